// The exact request texts of the session pages that no page test pins whole: the login page's data and
// lock info, the account service's query and binding (a url on one line, its last line open), the broker
// settings list and the message editor's info.
#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "config/id_convertor.h"
#include "kit/app_paths.h"
#include "platform/ui/view_animation.h"
#include "support/qt_gui_app.h"
#include "support/scoped_user_defaults.h"
#include "support/temp_dir.h"
#include "trade/kit/trade_request.h"
#include "trade/session/broker_settings.h"
#include "trade/session/lock_pages.h"
#include "trade/session/wt_login_gj.h"
#include "ui/page_view.h"

namespace {

class SessionRequestTextsTest : public ::testing::Test {
 public:
  void SetUp() override {
    VZViewAnimation::setAnimationsEnabled(false);
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
    g_strPlatformDocumentsPath = m_documents.path();
  }
  void TearDown() override {
    m_pages.clear();
    g_strPlatformDocumentsPath.clear();
    VZSetTradeRequestSink(nullptr);
    VZViewAnimation::setAnimationsEnabled(true);
  }
  static void SetAccount(const std::u16string& account) {
    CVZString16 a(reinterpret_cast<const unsigned short*>(account.data()), int(account.size()));
    VZGetIDConvertor()->SetUserAccount(a);
  }
  // The login form on a page 2602, shown.
  WtLoginGj* Login() {
    auto* page = new PageView;
    page->setTag(2602);
    m_pages.emplace_back(page);
    auto* login = new WtLoginGj(page);
    login->setPageId(2602);
    login->setGeometry(0, 0, 320, 367);
    auto* table = new VZTableView(VZTableViewStyle::Grouped, login);
    table->setGeometry(0, 0, 320, 367);
    login->setGroupedTable(table);
    login->onFinishInflate();
    login->willAppear();
    login->didAppear();
    sent.clear();
    return login;
  }
  template <class T>
  T* Page() {
    auto* page = new T(nullptr);
    m_pages.emplace_back(page);
    return page;
  }
  // No number on record: the binding alert comes up and takes the typed one.
  void Bind(WtLoginGj* login, const char* mobile) {
    login->parseHostReply("<query_account><item ckmobile=\"\"/></query_account>");
    ASSERT_NE(login->bindMobile(), nullptr);
    ASSERT_NE(login->bindMobile()->field(), nullptr);
    sent.clear();
    QTest::keyClicks(login->bindMobile()->field(), mobile);
    login->didSumbitBind();
  }

  vztest::ScopedUserDefaults m_defaults;
  vztest::TempDir m_documents;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  std::vector<TradeRequest> sent;
  std::vector<std::unique_ptr<QWidget>> m_pages;
};

struct SentCase {
  const char* asked;
  std::u16string account;
  // Does what the row asks; the instance id of the component that sends.
  std::function<int(SessionRequestTextsTest&)> ask;
  int requestType;
  int pageId;
  bool sealed;
  // "{i}" stands for the instance id; "{device}" for the device-info line.
  const char* text;
};

TEST_F(SessionRequestTextsTest, EachRequestGoesAsItsServerReadsIt) {
  const int kLock = static_cast<int>(kTradeRequestLock);
  const int kBusiness = static_cast<int>(kTradeRequestBusiness);
  const SentCase kCases[] = {
      {"the login page asks its data under the mobile account", u"13812345678",
       [](SessionRequestTextsTest& t) {
         WtLoginGj* login = t.Login();
         login->requestData(false);
         return int(login->getInstanceId());
       },
       kTradeRequestPlain, 2616, false, "[{i}]\r\nid=1818\r\nmobile=13812345678\r\n"},
      {"the login page asks the lock info", u"880001",
       [](SessionRequestTextsTest& t) {
         WtLoginGj* login = t.Login();
         login->requestKillInfo();
         return int(login->getInstanceId());
       },
       kLock, 2602, false, "[{i}]\r\nid=20307\r\n"},
      {"the binding asks the account service, the account encoded", u"mx bob&x=1",
       [](SessionRequestTextsTest& t) {
         WtLoginGj* login = t.Login();
         login->startBinding();
         return int(login->getInstanceId());
       },
       kTradeRequestPlain, 1002, false,
       "[{i}]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=query_account&notcheck=1&account=mx%20bob%26x%"
       "3D1"},
      // No app password digest is on record here: "passwd=" goes empty.
      {"the binding sends the number", u"mx_bob",
       [](SessionRequestTextsTest& t) {
         WtLoginGj* login = t.Login();
         t.Bind(login, "13812345678");
         return int(login->getInstanceId());
       },
       kTradeRequestPlain, 1002, true,
       "[{i}]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=pa_modify_active_info&account=mx_bob&passwd="
       "&mode=2&mobile=13812345678&source=001007&ismobile=1&type=1"},
      {"the second confirmation sends it again with secflag", u"mx_bob",
       [](SessionRequestTextsTest& t) {
         WtLoginGj* login = t.Login();
         t.Bind(login, "13812345678");
         t.sent.clear();
         login->clickedButtonAtIndex(nullptr, 1);
         return int(login->getInstanceId());
       },
       kTradeRequestPlain, 1002, true,
       "[{i}]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=pa_modify_active_info&account=mx_bob&passwd="
       "&mode=2&mobile=13812345678&source=001007&ismobile=1&type=1&secflag=1"},
      {"the broker settings list", u"880001",
       [](SessionRequestTextsTest& t) {
         auto* settings = t.Page<TableServiceHallSetting>();
         settings->setPageId(2015);
         settings->requestData(false);
         return int(settings->getInstanceId());
       },
       kTradeRequestPlain, 2015, false, "[{i}]\r\nid=1022\r\nstartrow=0\r\n{device}"},
      {"the message editor asks the info", u"880001",
       [](SessionRequestTextsTest& t) {
         auto* editor = t.Page<InfoModify>();
         editor->setPageId(2620);
         editor->requestKillInfo();
         return int(editor->getInstanceId());
       },
       kBusiness, 2620, false, "[{i}]\r\nid=20307\r\n"},
  };
  const QString device = VZTradeDeviceLine();
  ASSERT_TRUE(device.startsWith("HDInfo=") && device.endsWith("\r\n")) << device.toStdString();
  for (const SentCase& c : kCases) {
    SCOPED_TRACE(c.asked);
    SetAccount(c.account);
    sent.clear();
    const int instance = c.ask(*this);
    ASSERT_EQ(sent.size(), 1u);
    const TradeRequest& r = sent.back();
    QString expected = QString::fromUtf8(c.text);
    expected.replace("{i}", QString::number(instance)).replace("{device}", device);
    EXPECT_EQ(r.text.toStdString(), expected.toStdString());
    EXPECT_EQ(r.requestType, c.requestType);
    EXPECT_EQ(r.pageId, c.pageId);
    EXPECT_EQ(r.sealed, c.sealed);
    EXPECT_FALSE(r.queue);
  }
}

}  // namespace

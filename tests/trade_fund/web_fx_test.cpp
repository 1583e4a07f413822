// The fund risk pages: the GB18030 JSON answer to the saved copy (cut after "</html>", owner-only, under
// the app's scheme), the request texts of both pages, the info value and the pending flag, the afterTest
// call's literals, the questionnaire's link table and the submit's answer.
#include "trade/fund/web_fx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "kit/app_paths.h"
#include "kit/text_codec.h"
#include "platform_web/web_engine_test_env.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "trade/kit/trade_logout.h"
#include "trade/kit/trade_request.h"

namespace {

// A text answer whose units carry the JSON's GB18030 bytes, two per unit, as the decoder leaves them.
std::unique_ptr<CVZStuffTextStruct> JsonAnswer(const QString& json) {
  std::string bytes;
  VZString16ToGB18030(reinterpret_cast<const unsigned short*>(json.utf16()), int(json.size()), bytes);
  // The byte count is rounded up to whole units and one zero unit is added: 5 bytes take 3 units
  // plus the zero one, 4 in all. With an odd count the last byte shares its unit with a zero byte.
  std::vector<unsigned short> units((bytes.size() + 1) / 2 + 1, 0);
  std::memcpy(units.data(), bytes.data(), bytes.size());
  auto text = std::make_unique<CVZStuffTextStruct>();
  // The length includes the closing zero unit, so the reader under test meets zero padding after
  // the JSON and has to cope with it.
  text->SetStrText(units.data(), int(units.size()));
  return text;
}

// Base64 has no quotes, backslashes or percent signs, so the page can be put between the JSON's
// quotes without escaping.
QString PageJson(const QByteArray& html) {
  return QString("{\"extend_return\":{\"data\":\"%1\"}}").arg(QString::fromLatin1(html.toBase64()));
}

// Each test gets an empty documents folder, a recorder for UI calls and a sink that keeps the
// trade requests. All three are installed through globals, so TearDown has to put them back before
// the members they point to are gone.
class WebFXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_strPlatformDocumentsPath = dir.path();
    m_old = VZSetUiServices(&ui);
    // The sink only records the request and reports 1. No answer comes back by itself; a test
    // hands one to the page with setData.
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    // The sink's lambda holds this fixture's address, so it must not outlive the test.
    VZSetTradeRequestSink(nullptr);
    VZSetUiServices(m_old);
    g_strPlatformDocumentsPath.clear();
  }
  // The first line of a request text is the sending page's instance id in brackets. It is read
  // from the page, so the expected texts do not depend on how many components were made before.
  QString Id(CompView* page) const { return QString("[%1]\r\n").arg(page->getInstanceId()); }

  vztest::TempDir dir;
  CVZRecordingUiServices ui;
  IVZUiServices* m_old = nullptr;
  std::vector<TradeRequest> sent;
};

TEST_F(WebFXTest, TheAnswersJsonReadsAsGb18030AndThePageIsCutAfterItsEnd) {
  const QString json =
      "{\"extend_return\":{\"retcode\":1,\"jj_fxjb_cur\":\" 积极型 \\n\",\"jj_fxjb_score\":\"65\"}}";
  // The answer object is gone at the end of this statement, so the map has to hold its own copies
  // of the values.
  const std::optional<QVariantMap> result = VZWebFXAnswer(*JsonAnswer(json));
  ASSERT_TRUE(result);
  // The JSON holds the number 1 here and the text "1" two checks below; both must read as "1".
  EXPECT_EQ(VZWebFXRetcode(*result), "1");
  EXPECT_EQ(result->value("jj_fxjb_cur").toString().trimmed(), "积极型");
  EXPECT_EQ(VZWebFXRetcode({{"retcode", "1"}}), "1") << "a text retcode";
  // An empty optional in page means that the answer itself reads well but gives no page.
  struct Case {
    const char* what;
    QString json;
    std::optional<QByteArray> page;
  } cases[] = {
      {"trailer cut", PageJson("<html>页</html> trailer"), QByteArray("<html>页</html>")},
      {"no end: all", PageJson("<p>x</p>"), QByteArray("<p>x</p>")},
      {"bad Base64", "{\"extend_return\":{\"data\":\"@@@\"}}", std::nullopt},
      {"no data", "{\"extend_return\":{}}", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<QVariantMap> r = VZWebFXAnswer(*JsonAnswer(c.json));
    // Even the rows without a page must get past this point: bad Base64 and a missing data field
    // are found by VZWebFXPage, not by VZWebFXAnswer. It also guards the dereference below.
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(VZWebFXPage(*r), c.page) << c.what;
  }
  // An answer is refused as a whole when its JSON has no extend_return, when it is not JSON, and
  // when the text is empty.
  EXPECT_FALSE(VZWebFXAnswer(*JsonAnswer("{\"other\":1}"))) << "no extend_return";
  EXPECT_FALSE(VZWebFXAnswer(*JsonAnswer("not json")));
  EXPECT_FALSE(VZWebFXAnswer(CVZStuffTextStruct()));
}

TEST_F(WebFXTest, ThePageAnswerIsSavedOwnerOnlyAndShownUnderTheAppsScheme) {
  WebFXCX page;
  page.onFinishInflate();
  page.willAppear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].requestType, kTradeRequestWeb);
  // The page's own request is queued, unlike the info request, which goes out with queue false.
  EXPECT_TRUE(sent[0].queue);
  EXPECT_EQ(sent[0].text, Id(&page) +
                              "id=20515\r\nwt_url=param*html/fxpc/wv_risk_level_new.html|cmd*ajax_html|"
                              "&cmd=cmd_generic_dt&\r\n");
  // The answer is freed as soon as this statement ends, so setData must be done with it when it
  // returns.
  page.setData(JsonAnswer(PageJson("<html><body>等级</body></html>tail")).get());
  QFile saved(dir.File("wv_risk_level.html").c_str());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), "<html><body>等级</body></html>");
  // The mask covers reading by group and others and writing by others; the owner's bits are left
  // out of the comparison.
  EXPECT_EQ(QFileInfo(saved).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
  // The address is built from the file name under the risk host and shows nothing of the documents
  // folder, where the copy really lies.
  EXPECT_EQ(VZWebFXFileUrl(kWebFXLevelFile).toString(), "vzcache://risk/wv_risk_level.html");
  // The trading logout removes the copies.
  VZTradeLogoutReset();
  EXPECT_FALSE(QFile::exists(dir.File("wv_risk_level.html").c_str()));
}

TEST_F(WebFXTest, TheInfoRequestAndItsAnswer) {
  // The value runs from behind "req_risk_info^" to the next double quote, with "&amp;" turned into
  // "&". Without the marker or the closing quote there is no value, rather than the rest of the
  // text.
  struct Case {
    const char* what;
    QString html;
    std::optional<QString> value;
  } cases[] = {
      {"escaped ampersand", "<a href=\"x.html?action=req_risk_info^param*a|cmd*b|&amp;acc=1\">",
       "param*a|cmd*b|&acc=1"},
      {"no marker", "<a href=\"x.html\">", std::nullopt},
      {"no quote after it", "action=req_risk_info^abc", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(VZWebFXInfoValue(c.html), c.value) << c.what;
  // willAppear is left out on purpose for the counts below: whatever reaches the sink comes from
  // requestInfo.
  WebFXCX page;
  page.onFinishInflate();
  // A load that names no info request leaves the next answer a page.
  page.requestInfo("<p>nothing</p>");
  EXPECT_FALSE(page.isRequestingInfo());
  EXPECT_TRUE(sent.empty());
  page.requestInfo(cases[0].html);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].queue);
  EXPECT_EQ(sent[0].text, Id(&page) + "id=20515\r\nwt_url=param*a|cmd*b|&acc=1\r\n");
  EXPECT_TRUE(page.isRequestingInfo());
  // Pages and info results both arrive through setData. The pending flag decides which one this
  // is, and the answer clears it.
  page.setData(JsonAnswer("{\"extend_return\":{\"retcode\":1,\"jj_fxjb_cur\":\"积极型\"}}").get());
  EXPECT_FALSE(page.isRequestingInfo());
  EXPECT_FALSE(QFile::exists(dir.File("wv_risk_level.html").c_str())) << "a result, not a page";
  // The script's arguments are string literals: a quote in the level cannot end one.
  EXPECT_EQ(VZWebFXAfterTest({"1", "积极'); alert('x", ""}), "afterTest(\"1\",\"积极'); alert('x\", \"\");");
  EXPECT_EQ(VZWebFXAfterTest({"-1"}), "afterTest(\"-1\");");
}

TEST_F(WebFXTest, TheQuestionnairesLinksAndItsSubmit) {
  WebFXCP page;
  page.onFinishInflate();
  page.willAppear();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Id(&page) +
                              "id=20514\r\nwt_url=param*html/fxpc/wv_ask_new.html|cmd*ajax_html|"
                              "&cmd=cmd_generic_dt&\r\n");
  // The page was asked for on the first appearance, so the count must stay at 1. Only an accepted
  // submit makes it load again, as checked at the end.
  page.willAppear();
  EXPECT_EQ(sent.size(), 1u) << "another return keeps the page";
  // An empty sentUrl means that no request goes out, an empty alert that none is shown. In the
  // encoded links %5E is the "^" after the action's name. The submit's %C6%C0 is 评 in GB18030,
  // while the alert's text is UTF-8, so the two actions decode their bytes differently.
  struct Case {
    const char* what;
    QUrl url;
    bool loads;
    QString sentUrl;
    QString alert;
  } cases[] = {
      {"plain load", QUrl("vzcache://risk/other.html"), true, {}, {}},
      {"submit",
       QUrl::fromEncoded("vzcache://risk/s.html?action=req_risk_ask%5Eparam*a|%C6%C0*1"),
       false,
       QString::fromUtf8("param*a|评*1"),
       {}},
      {"submit without its marker", QUrl("vzcache://risk/s.html?action=req_risk_ask"), false, {}, {}},
      {"alert",
       QUrl::fromEncoded("vzcache://risk/a.html?action=risk_ask_alert%5E%E8%AF%B7%E7%AD%94%E9%A2%98"),
       false,
       {},
       QString::fromUtf8("请答题")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One page serves all the rows, so both logs are emptied to keep a row from seeing the calls
    // of the one before.
    sent.clear();
    ui.calls.clear();
    EXPECT_EQ(page.shouldStartLoad(c.url), c.loads);
    if (c.sentUrl.isEmpty()) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].text, Id(&page) + "id=20514\r\nwt_url=" + c.sentUrl + "\r\n");
    }
    // value(0) of an empty list is an empty string, so this one comparison also proves that no
    // alert was shown.
    EXPECT_EQ(ui.calls.filter("ShowAlert").value(0),
              c.alert.isEmpty() ? QString() : "ShowAlert 提示信息 " + c.alert + " 确定");
  }
  EXPECT_FALSE(page.shouldStartLoad(QUrl()));
  // A refused submit goes to afterTest; an accepted one opens the level page and reloads next time.
  page.submitAnswer("x");
  // Retcode 0 ends the submit as well, so the flag clears, but the level page is not opened.
  page.setData(JsonAnswer("{\"extend_return\":{\"retcode\":0}}").get());
  EXPECT_FALSE(page.isSubmitting());
  EXPECT_TRUE(ui.calls.filter("GoToPageWithId").isEmpty());
  page.submitAnswer("x");
  // Here the retcode comes as text, and it has to count as accepted just like the number 1.
  page.setData(JsonAnswer("{\"extend_return\":{\"retcode\":\"1\"}}").get());
  EXPECT_EQ(ui.calls.filter("GoToPageWithId 2643").size(), 1);
  EXPECT_TRUE(page.reloadsNextTime());
}

}  // namespace

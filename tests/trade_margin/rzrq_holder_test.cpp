// The grid-holder family over recorded UI services and a real app frame: the back item and title, the
// cancel members' row notifications (only while shown), their confirm alerts and cancel texts byte for
// byte, the server confirm steps and the text table of each member.
#include "trade/margin/rzrq_holder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_test_support.h"
#include "comm/answer_structs.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "ui/qs_config_loader.h"

namespace {

// A collateral transfer row as the grid posts it.
const QStringList kCollateralIds{"2109", "2102", "2103", "2126", "2135"};
// Cell i belongs to kCollateralIds[i]. The blanks around 0042 are deliberate: they show whether a
// text sends the cell trimmed or as it stands.
const QStringList kCollateralRow{"转入", "600000", "浦发银行", "100", " 0042 "};
// A fund order row.
const QStringList kFundIds{"2606", "2607", "2201", "2625", "2135", "2139", "2105", "2106"};
// The blanks and the line break in cells 0, 4 and 5 sit in exactly the values the cancel request
// sends, so its trimming can be checked.
const QStringList kFundRow{" 000001 ", "华夏成长", "申购", "1000", "88\n", "1 ", "x", "y"};

// Wraps the object as a notification carries it. The tests look for alerts and requests straight
// after, so they rely on the observers having run by the time Post returns.
QVariantMap Post(const char* name, const QVariant& object) {
  QVariantMap info{{kVZNotificationObjectKey, object}};
  VZNotificationCenter::Default().Post(QString::fromLatin1(name), info);
  return info;
}

// Shows members over a real window, so confirm alerts can be found and clicked, while requests and
// UI calls are only recorded.
class RZRQHolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                               "/bundle/files/qsconfig.plist");
    m_oldUi = VZSetUiServices(&ui);
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
    m_window.resize(320, 480);
    // The layers need a root view and a shown window before a member can raise its alert, since
    // Alert() looks only among m_window's children.
    m_layers->setRootView(new VZView);
    m_window.show();
  }
  void TearDown() override {
    // A test may end with an alert still open or closing. Such alerts are deleted while the sink
    // and the recording services are still in place.
    for (TradeConfirmAlert* alert : m_window.findChildren<TradeConfirmAlert*>()) delete alert;
    VZSetTradeRequestSink(nullptr);
    VZSetUiServices(m_oldUi);
  }
  // Takes a member through the steps up to being shown. The page id comes before onFinishInflate,
  // and didAppear must run because row notifications are heard only while the member is shown.
  // There is no parent, so the returned pointer is the sole owner.
  template <class T>
  std::unique_ptr<T> Shown(int pageId) {
    auto member = std::make_unique<T>(VZNibDecoding{}, nullptr);
    member->setPageId(pageId);
    member->onFinishInflate();
    member->didAppear();
    return member;
  }
  // The one confirm alert on screen; null when none.
  TradeConfirmAlert* Alert() {
    TradeConfirmAlert* shown = nullptr;
    // An alert on its way out can still be a child of the window, so only those reporting isShown
    // count. Two shown at once fail the test, and the later one is returned.
    for (TradeConfirmAlert* alert : m_window.findChildren<TradeConfirmAlert*>())
      if (alert->isShown()) {
        EXPECT_EQ(shown, nullptr) << "one alert at a time";
        shown = alert;
      }
    return shown;
  }
  // A touch of the alert's button; back once the alert has gone.
  static void Click(TradeConfirmAlert* alert, int button) {
    // A failed ASSERT leaves only this function, and the calling test goes on. Tests that read the
    // alert themselves therefore check it for null first.
    ASSERT_NE(alert, nullptr);
    // The alert may be deleted while it closes. QPointer turns null in that case, so the wait
    // below does not touch a dead object.
    QPointer<TradeConfirmAlert> held(alert);
    alert->clickButton(button);
    // Waiting matters because the next Alert() call would otherwise still find this one.
    EXPECT_TRUE(vztest::RunLoopUntil([&] { return held.isNull() || !held->isShown(); }));
  }
  // Delivers a server text the way an answer would. The length is in UTF-16 units, and the struct
  // lives on the stack, so it is valid only during setData.
  static void Text(CompView* view, int id, const std::u16string& body, unsigned long type = 0) {
    CVZStuffTextStruct text;
    text.SetTextId(id);
    text.SetType(type);
    text.SetStrText(reinterpret_cast<const unsigned short*>(body.data()), static_cast<int>(body.size()));
    view->setData(&text);
  }
  // The prefix becomes part of a regular expression, so characters with a special meaning there
  // would act as a pattern.
  QStringList Calls(const QString& prefix) const { return ui.calls.filter(QRegularExpression("^" + prefix)); }
  QStringList SentTexts() const {
    QStringList texts;
    for (const TradeRequest& r : sent) texts << r.text;
    return texts;
  }

  // Declared first, so the frame exists before the window and its layers and is destroyed after
  // them.
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  CVZRecordingUiServices ui;
  IVZUiServices* m_oldUi = nullptr;
  std::vector<TradeRequest> sent;
  QWidget m_window;
  VZWindowLayers* m_layers = new VZWindowLayers(&m_window);
};

TEST(RZRQCancelTextsTest, MessagesAndRequestsByteForByte) {
  // A kept row is the ids, the cells and a count, which is 2 when both lists came. The texts find
  // cells by id and not by position: 2135 is last in the row yet goes out as the first pair.
  const RZRQKeptRow collateral{kCollateralIds, kCollateralRow, 2};
  EXPECT_EQ(VZCollateralCancelMessage(collateral),
            "        1.操作类别: 转入\n        2.证券代码: 600000\n        3.证券名称: 浦发银行\n"
            "        4.划转数量: 100\n        您是否确认以上撤单委托?");
  EXPECT_EQ(VZCollateralCancelText(7, collateral),
            "[7]\r\nid=1965\r\nreqctrl=5114\r\nctrlcount=2\r\nctrlid_0=2135\r\nctrlvalue_0= 0042 \r\n"
            "ctrlid_1=2102\r\nctrlvalue_1=600000\r\n")
      << "the collateral cancel goes untrimmed";

  const RZRQKeptRow fund{kFundIds, kFundRow, 2};
  // The message shows cells as they came, so two blanks stand before 000001: one after the colon
  // and one from the cell. Only the request trims.
  EXPECT_EQ(VZFundCancelMessage(fund),
            "        1.基金代码:  000001 \n        2.基金名称: 华夏成长\n        3.操作: 申购\n"
            "        4.委托份额: 1000\n        您是否确认撤销以上委托?");
  EXPECT_EQ(VZFundCancelText(9, fund),
            "[9]\r\nid=2031\r\nreqctrl=2026\r\nctrlcount=3\r\nctrlid_0=36676\r\nctrlvalue_0=000001\r\n"
            "ctrlid_1=2135\r\nctrlvalue_1=88\r\nctrlid_2=2141\r\nctrlvalue_2=1\r\n")
      << "trimmed, 2139 travels as 2141";
  // The message and the request have separate needs. Seven values give no message, but 2606, 2135
  // and 2139 sit at indexes 0, 4 and 5, so the request can still be built.
  const RZRQKeptRow seven{kFundIds.mid(0, 7), kFundRow.mid(0, 7), 2};
  EXPECT_EQ(VZFundCancelMessage(seven), "") << "seven values or fewer: an empty message";
  // An order by amount names its amount; a redemption its units.
  const QStringList withAmount = kFundIds + QStringList{"2624"};
  const RZRQKeptRow purchase{
      withAmount, {"000001", "华夏成长", "申购", "0.00", "88", "1", "x", "y", "5000.00"}, 2};
  EXPECT_EQ(VZFundCancelMessage(purchase),
            "        1.基金代码: 000001\n        2.基金名称: 华夏成长\n        3.操作: 申购\n"
            "        4.委托金额: 5000.00\n        您是否确认撤销以上委托?");
  const RZRQKeptRow redeem{
      withAmount, {"000001", "华夏成长", "赎回", "300.00", "88", "1", "x", "y", "0.00"}, 2};
  EXPECT_TRUE(VZFundCancelMessage(redeem).contains("4.委托份额: 300.00"));
  EXPECT_TRUE(VZFundCancelText(9, seven).has_value());

  // A row without a needed column: the line shows empty and nothing goes out.
  const RZRQKeptRow noOrder{kCollateralIds.mid(0, 4), kCollateralRow.mid(0, 4), 2};
  EXPECT_TRUE(VZCollateralCancelMessage(noOrder).contains("4.划转数量: 100\n"));
  EXPECT_FALSE(VZCollateralCancelText(7, noOrder).has_value());
  // The ids still list 2139 at index 5, but the row ends at index 4. Finding the id is not enough;
  // its cell must exist too.
  const RZRQKeptRow shortRow{kFundIds, kFundRow.mid(0, 5), 2};
  EXPECT_FALSE(VZFundCancelText(9, shortRow).has_value()) << "no cell for 2139";
  const RZRQKeptRow onePart{kFundIds, {}, 1};
  EXPECT_FALSE(VZFundCancelText(9, onePart).has_value());
}

TEST_F(RZRQHolderTest, AHolderGivesTheBackItemAndTheTitleFromItsSection) {
  auto holder = Shown<RZRQHolder>(2670);
  ASSERT_NE(holder->naviBackButton(), nullptr);
  EXPECT_NE(holder->naviBackButton()->customView(), nullptr);
  // The back item is expected to be set once, even though the holder has gone through both
  // onFinishInflate and didAppear.
  EXPECT_EQ(Calls("SetCurNaviLeftBtn").size(), 1u);
  EXPECT_EQ(Calls("SetCurTitle"), QStringList{"SetCurTitle 担保品划转撤单 "});
  ui.calls.clear();
  auto fund = Shown<FundCancellation>(2637);
  EXPECT_EQ(fund->naviBackButton(), nullptr);
  EXPECT_TRUE(Calls("SetCurNaviLeftBtn").isEmpty()) << "the fund grid gives that page its back button";
  EXPECT_EQ(Calls("SetCurTitle"), QStringList{"SetCurTitle 基金撤单 "});
  // The fund member sets no left item on appearing, but leaving makes one call that does touch it.
  fund->willDisappear();
  EXPECT_EQ(Calls("SetCurNaviLeftBtn").size(), 1u);
  ui.calls.clear();
  fund->refresh();
  EXPECT_EQ(Calls("RunCurPageHook").size(), 4u) << "the page's appearance runs again";
}

TEST_F(RZRQHolderTest, TrustCancelSendsTheRowAtOnceAndConfirmsTheServersText) {
  auto trust = Shown<TrustCancel>(2655);
  const int id = trust->getInstanceId();
  // The post holds only the row's index. It goes out unchanged as index=3, and the server's answer
  // supplies the text to confirm.
  Post("RZRQ_WTCD_Notification", QVariantMap{{"fundIndex", "3"}});
  EXPECT_EQ(Alert(), nullptr) << "no local alert";
  ASSERT_EQ(SentTexts(),
            QStringList{QString("[%1]\r\nid=2012\r\nreqtype=196608\r\nkeydown=ok\r\nindex=3\r\n").arg(id)});

  Text(trust.get(), 3024, u"  撤单 600000\n100股 ");
  TradeConfirmAlert* alert = Alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "委托撤单确认");
  // The server text is split at blanks and line breaks, and empty pieces are dropped. Each word
  // gets its own line with eight blanks before it, so two blanks, two words, a break and a third
  // word give three lines.
  EXPECT_EQ(alert->message(), "        撤单\n        600000\n        100股\n");
  Click(alert, 1);
  EXPECT_EQ(sent.size(), 1u) << "取消 sends nothing";
  Text(trust.get(), 3024, u"撤单");
  // Button 0 is the confirming one and button 1 the cancelling one. The confirmation needs only id
  // 2013 and does not repeat the index.
  Click(Alert(), 0);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].text, QString("[%1]\r\nid=2013\r\n").arg(id));
  EXPECT_EQ(sent[1].requestType, kTradeRequestBusiness);
  EXPECT_FALSE(sent[1].queue);

  trust->willDisappear();
  // The first post has the valid form that was sent on earlier, so the unchanged count is due to
  // the page being hidden and not to the data.
  Post("RZRQ_WTCD_Notification", QVariantMap{{"fundIndex", "1"}});
  Post("RZRQ_WTCD_Notification", QVariantList{"1"});
  EXPECT_EQ(sent.size(), 2u) << "a hidden page hears no rows";
}

TEST_F(RZRQHolderTest, CollateralCancelConfirmsTheKeptRowAndAgainOnTheServersText) {
  auto collateral = Shown<CollateralCancel>(2670);
  const int id = collateral->getInstanceId();
  Post("RZRQ_DBPHZCD_Notification", QVariantList{kCollateralIds, kCollateralRow});
  EXPECT_EQ(Alert(), nullptr) << "the row must come in a dictionary";
  // DBPHZCD_PARA must hold the list of ids and cells. A plain string under the right key is
  // ignored and opens no alert.
  Post("RZRQ_DBPHZCD_Notification", QVariantMap{{"DBPHZCD_PARA", "600000"}});
  EXPECT_EQ(Alert(), nullptr);
  Post("RZRQ_DBPHZCD_Notification",
       QVariantMap{{"DBPHZCD_PARA", QVariantList{kCollateralIds, kCollateralRow}}});
  TradeConfirmAlert* alert = Alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "担保品划转撤单确认");
  EXPECT_TRUE(alert->message().startsWith("        1.操作类别: 转入\n"));
  // The message label has no name to look up, so it is found by its text. Left alignment keeps the
  // numbered lines in a column.
  for (QLabel* label : alert->findChildren<QLabel*>())
    if (label->text() == alert->message()) {
      EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
    }
  Click(alert, 0);
  const QString cancel =
      QString(
          "[%1]\r\nid=1965\r\nreqctrl=5114\r\nctrlcount=2\r\nctrlid_0=2135\r\nctrlvalue_0= 0042 "
          "\r\nctrlid_1=2102\r\nctrlvalue_1=600000\r\n")
          .arg(id);
  ASSERT_EQ(SentTexts(), QStringList{cancel});

  // Text 3016 opens a second alert with the server's words, but it carries no row. Its OK depends
  // on the row kept from the notification.
  Text(collateral.get(), 3016, u"撤销 转入 600000");
  ASSERT_NE(Alert(), nullptr);
  EXPECT_EQ(Alert()->title(), "担保品划转撤单确认");
  EXPECT_EQ(Alert()->message(), "        撤销\n        转入\n        600000\n");
  Click(Alert(), 0);
  EXPECT_EQ(SentTexts(), (QStringList{cancel, cancel})) << "the server's confirm sends the kept row again";

  // Leaving and coming back keeps the row.
  collateral->willDisappear();
  collateral->didAppear();
  // No row is posted after the return, so the third request can only come from the row kept before
  // leaving.
  Text(collateral.get(), 3016, u"again");
  Click(Alert(), 0);
  EXPECT_EQ(sent.size(), 3u);
}

TEST_F(RZRQHolderTest, FundCancellationAsksEvenWithoutLinesAndSendsOnlyWithARow) {
  auto fund = Shown<FundCancellation>(2637);
  const int id = fund->getInstanceId();
  // This member takes the list directly as the posted object, whereas the collateral member wants
  // it inside a dictionary. With seven values the message is empty, yet the alert still opens and
  // its OK sends.
  Post("KFSJJ_JJCD_Notification", QVariantList{kFundIds.mid(0, 7), kFundRow.mid(0, 7)});
  ASSERT_NE(Alert(), nullptr);
  EXPECT_EQ(Alert()->title(), "基金撤单确认");
  EXPECT_EQ(Alert()->message(), "");
  Click(Alert(), 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text,
            QString("[%1]\r\nid=2031\r\nreqctrl=2026\r\nctrlcount=3\r\nctrlid_0=36676\r\nctrlvalue_0="
                    "000001\r\nctrlid_1=2135\r\nctrlvalue_1=88\r\nctrlid_2=2141\r\nctrlvalue_2=1\r\n")
                .arg(id));
  // The short post replaces the row kept before. Had the old one stayed, this OK would have sent
  // the 000001 cancel again.
  Post("KFSJJ_JJCD_Notification", QVariantList{kFundIds});
  ASSERT_NE(Alert(), nullptr);
  Click(Alert(), 0);
  EXPECT_EQ(sent.size(), 1u) << "a kept array of one element sends nothing";
  Post("KFSJJ_JJCD_Notification", QVariantMap{{"a", 1}});
  EXPECT_EQ(Alert(), nullptr);
}

TEST_F(RZRQHolderTest, EachMemberActsOnItsTextIds) {
  struct Case {
    int id;
    unsigned long type;
    // Per member (trust, collateral, fund): the calls that follow, joined by ";".
    const char* expected[3];
  } cases[] = {
      {3000, 0, {"GoToPageWithId 2602", "GoToPageWithId 2602", "GoToPageWithId 2602"}},
      {3004, 0, {"SetCurPageNeedRequest", "SetCurPageNeedRequest", "SetCurPageNeedRequest"}},
      {3006,
       16,
       {"SetCurPageNeedRequest;ShowAlert 信息提示 t 确定", "SetCurPageNeedRequest;ShowTip",
        "SetCurPageNeedRequest;ShowAlert 信息提示 t 确定"}},
      {3008, 0, {"SetCurPageNeedRequest", "SetCurPageNeedRequest", ""}},
      {3050, 16, {"GoToPageWithId 2608", "", "GoToPageWithId 2608"}},
      {3051, 0, {"", "GoToPageWithId 2608", ""}},
      {3099, 32, {"ShowAlert 信息提示 t 确定", "ShowTip", "ShowAlert 信息提示 t 确定"}},
  };
  // All three are alive together, but each text goes straight to one member through setData, so
  // the recorded calls are that member's alone.
  std::unique_ptr<RZRQCancelBase> members[] = {Shown<TrustCancel>(2655), Shown<CollateralCancel>(2670),
                                               Shown<FundCancellation>(2637)};
  for (const Case& c : cases) {
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(std::to_string(c.id) + " member " + std::to_string(m));
      ui.calls.clear();
      // Cleared for each case, so the isRZRQXYLogin value checked for 3051 must have been set by
      // that very text.
      ui.m_publicValues.clear();
      // The body has a blank on either side, while the expected alerts show a bare t, so the text
      // must be trimmed before it is shown.
      Text(members[m].get(), c.id, u" t ", c.type);
      QStringList calls;
      for (const QString& call : ui.calls) {
        // Keeps the call's name and page id and drops its parameters. Both spellings of the page
        // call are folded into one, so the table does not tell them apart.
        if (call.startsWith("GoToPageWithId") || call.startsWith("GogoPageWithId"))
          calls << call.section(' ', 0, 1).replace("GogoPageWithId", "GoToPageWithId");
        else if (call.startsWith("ShowTip"))
          calls << "ShowTip";
        else if (call.startsWith("SetCurPageNeedRequest") || call.startsWith("ShowAlert"))
          calls << call;
      }
      EXPECT_EQ(calls.join(";"), QString::fromUtf8(c.expected[m]));
      if (c.id == 3051 && m == 1) {
        EXPECT_EQ(ui.m_publicValues.value("isRZRQXYLogin").toString(), "FALSE");
      }
    }
  }
  EXPECT_EQ(members[0]->ProcessTipAndSwitchId(nullptr), 0);
  // None of these texts may send a request on its own; the members only switch pages, mark the
  // page or show something.
  EXPECT_TRUE(sent.empty());
}

}  // namespace

// The fund list table over recorded UI services and real decoded table answers: the type from the nib
// label, the request texts of the seven types (the month's trades by the test clock), the column lists
// by data id (a null cell keeps its row), the no-results text, the row colours, the taps and the posts,
// the text answers, the re-ask and reload notifications, and leaving the page.
#include "trade/fund/kfsjj_table.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <vector>

#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "trade/fund/fund_nib_classes.h"
#include "trade_kit/recording_effects.h"
#include "trade_kit/typed_table_fixture.h"

namespace {

using Column = tradetest::TableColumn;
using KfsjjTableAnswer = tradetest::TableAnswer;

// Feeds KFSJJTable decoded answers for its different list types and checks the requests, rows,
// titles, colours and notifications that result. Make builds a table from a type name, and the
// table asks for its list on appearing. setData then fills its columns by data id, and later taps,
// texts or notifications work on those rows. Requests are read from sent, watched notifications
// from posts, page changes from ui and text effects from the effects class here, so a check on a
// later step clears or counts what came before it.
class KfsjjTableRecordingEffects : public tradetest::RecordingEffectsBase {
 public:
  void ShowTip(const QString& text) override { calls << "tip " + text; }
  // The title is dropped and the text kept, so a server text shown either way would turn up in
  // calls and break the comparison there.
  void ShowAlert(const QString&, const QString& text) override { calls << "alert " + text; }
};

class KFSJJTableTest : public tradetest::TypedTableTest<KFSJJTable, KfsjjTableRecordingEffects, 2633> {
 protected:
  void SetUp() override {
    TypedTableTest::SetUp();
    // Registered before a table is made, since the nib's own classes, the cell among them, must be
    // known when a nib is loaded.
    VZRegisterTradeFundNibClasses();
  }
};

// One entry per data id, each with three rows, so index r across all entries is one holding:
// 1000.00 at 1.2345 makes 1234.50. The first code has blanks around it to show trimming, and the
// last column has a zero, a negative and a text that is no number for the colours.
const std::vector<Column> kHoldings = {
    {2607, {u"华夏成长", u"嘉实增长", u"南方稳健"}},
    {2606, {u" 000001 ", u"070002", u"202001"}},
    {2616, {u"1000.00", u"200.00", u"50.00"}},
    {2626, {u"1.2345", u"0.9876", u"1.0000"}},
    {2618, {u"1234.50", u"197.52", u"50.00"}},
    {2634, {u"a", u"b", u"c"}},
    {2125, {u"x", u"y", u"z"}},
    {2147, {u"0.00", u"-12.50", u"n/a"}},
};

TEST_F(KFSJJTableTest, EachTypeAsksItsListOnAppearing) {
  const QDateTime march2(QDate(2026, 3, 2), QTime(10, 30));
  // The clock stands at 2 March 2026, so the month's trades run from the first of that month to
  // the day itself: 20260301 to 20260302.
  CVZScopedTestClock clock(march2.toSecsSinceEpoch());
  struct Case {
    const char* name;
    int type;
    QString body;
  } cases[] = {
      {"jijinshuhui", 0, "id=2027\r\n"},
      {"jjinchedan", 1, "id=2031\r\n"},
      {"jjinchicang", 2, "id=2027\r\n"},
      {"dangriweituo", 3, "id=2032\r\n"},
      {"lishichengjiao", 4,
       "id=2033\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36633\r\nctrlvalue_0=20260301\r\nctrlid_1="
       "36634\r\n"
       "ctrlvalue_1=20260302\r\n"},
      {"fenhongshezhi", 5, "id=2027\r\n"},
      {"chauxnweidaoqi", 6, "id=2009\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied before Make, because the request goes out while the table appears.
    sent.clear();
    Make(c.name);
    EXPECT_EQ(table->tableType(), c.type);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Id() + c.body);
    EXPECT_EQ(sent[0].requestType, kTradeRequestBusiness);
    EXPECT_TRUE(sent[0].queue) << "queued for the page's flush";
  }
  // A name of no type is a configuration error; the type stays.
  const int before = VZTraceAssertionCount();
  Make("jijin");
  EXPECT_EQ(table->tableType(), 0);
  // The counter runs on across tests, so the difference is checked and not the value.
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
}

TEST_F(KFSJJTableTest, ColumnsFillByDataIdAndANullCellKeepsItsRow) {
  Make("jjinchedan");
  // The answer leaves out 2140, a column of this type, and has an empty code in its second row.
  // The first must give an empty column, the second an empty string in its place; if it were
  // skipped, 202001 would slide up to the wrong fund.
  KfsjjTableAnswer answer({{2607, {u"华夏成长", u"嘉实增长", u"南方稳健"}},
                           {2606, {u"000001", u"", u"202001"}},
                           {2139, {u"c1", u"c2", u"c3"}},
                           {2135, {u"k1", u"k2", u"k3"}}});
  table->setData(answer.data());
  ASSERT_EQ(table->numberOfRowsInSection(nullptr, 0), 3);
  EXPECT_EQ(table->columns()[1], (QStringList{"000001", "", "202001"}));
  EXPECT_TRUE(table->columns()[2].isEmpty()) << "2140 is not in the answer";
  // A cancel tap hands the row's own 2139 and 2135 on.
  Watch(kKFSJJCancelNotification);
  table->didSelectRowAtIndexPath(nullptr, {0, 2});
  ASSERT_EQ(posts[kKFSJJCancelNotification].size(), 1);
  // The post holds two parallel lists, the data ids and the tapped row's values, where entry k of
  // one belongs to entry k of the other: 2139 goes with c3. The absent 2140 is in neither, so a
  // receiver has to look values up by id and not by a fixed position.
  const QVariantList kept = posts[kKFSJJCancelNotification][0].toList();
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept[0].toStringList(), (QStringList{"2607", "2606", "2139", "2135"}));
  EXPECT_EQ(kept[1].toStringList(), (QStringList{QString::fromUtf8("南方稳健"), "202001", "c3", "k3"}));
  EXPECT_FALSE(table->tipLabel()->isVisibleTo(table));
}

TEST_F(KFSJJTableTest, TheColumnTitlesStandOverTheValuesTheyName) {
  Make("dangriweituo");
  EXPECT_EQ(table->heightForHeaderInSection(nullptr, 0), 0) << "no titles before an answer";
  // The day's orders: 2139 is no column of the type, so the titles run on as the values do.
  KfsjjTableAnswer answer(
      {{2607, {u"华夏成长"}},
       {2606, {u"000001"}},
       {2140, {u"20261219"}},
       {2201, {u"申购"}},
       {2105, {u"已报"}},
       {2624, {u"5000.00"}},
       {2625, {u"0.00"}}},
      0, {u"基金名称", u"基金代码", u"委托日期", u"操作", u"状态", u"委托金额", u"委托份额"});
  table->setData(answer.data());
  EXPECT_EQ(table->heightForHeaderInSection(nullptr, 0), kTradeListHeaderHeight);
  // The header is handed over without a parent to free it here, so the test owns it.
  std::unique_ptr<QWidget> header(table->viewForHeaderInSection(nullptr, 0));
  ASSERT_TRUE(header);
  // Column k of the cells at x = 80 k: one value over the full height (the date), or two lines.
  std::map<std::pair<int, int>, QString> at;
  // Labels are keyed by position. Two on the same spot would overwrite each other, and the
  // comparison would then miss a title.
  for (QLabel* label : header->findChildren<QLabel*>()) at[{label->x(), label->y()}] = label->text();
  // Seven titles fill four columns as 2 + 1 + 2 + 2: the date stands alone at x = 80, and the
  // others have a second line at y = 15.
  const std::map<std::pair<int, int>, QString> expected = {
      {{0, 0}, QString::fromUtf8("基金名称")},   {{0, 15}, QString::fromUtf8("基金代码")},
      {{80, 0}, QString::fromUtf8("委托日期")},  {{160, 0}, QString::fromUtf8("操作")},
      {{160, 15}, QString::fromUtf8("状态")},    {{240, 0}, QString::fromUtf8("委托金额")},
      {{240, 15}, QString::fromUtf8("委托份额")}};
  EXPECT_EQ(at, expected);
  // An answer without titles, or without rows, shows none.
  KfsjjTableAnswer untitled({{2607, {u"华夏成长"}}});
  // The same table takes a second answer, so a height of 0 shows that the earlier titles are not
  // kept.
  table->setData(untitled.data());
  EXPECT_EQ(table->heightForHeaderInSection(nullptr, 0), 0);
}

TEST_F(KFSJJTableTest, HoldingsRowsAreColouredAndATapOpensTheRedemption) {
  Make("jjinchicang", 2620);
  KfsjjTableAnswer answer(kHoldings);
  table->setData(answer.data());
  ASSERT_EQ(table->numberOfRowsInSection(nullptr, 0), 3);
  // Only a negative value is black. 0.00 is red, and so is n/a, which is no number and so does not
  // count as negative.
  const QColor expected[] = {Qt::red, Qt::black, Qt::red};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    VZTableViewCell* cell = table->cellForRowAtIndexPath(table->tableView(), {0, r});
    auto* fund = qobject_cast<KFSJJTableCell*>(cell);
    ASSERT_NE(fund, nullptr) << "the nib's cell";
    EXPECT_EQ(fund->reuseIdentifier(), "KFSJJTableCell");
    EXPECT_EQ(fund->label(0)->text(), table->columns()[0][r]);
    EXPECT_EQ(fund->label(7)->palette().color(QPalette::WindowText), expected[r]);
    // The cell was asked for directly and not by the table view, so the test frees it once its
    // labels have been read.
    delete cell;
  }
  table->didSelectRowAtIndexPath(nullptr, {0, 0});
  // The answer held this code with blanks on both sides; it is published trimmed.
  EXPECT_EQ(ui.m_publicValues.value(kKFSJJHoldingCodeKey).toString(), "000001");
  EXPECT_EQ(ui.calls.filter(QRegularExpression("^GoToPageWithId")), QStringList{"GoToPageWithId 2635 {}"});
  ui.calls.clear();
  table->didSelectRowAtIndexPath(nullptr, {0, 5});
  EXPECT_TRUE(ui.calls.filter(QRegularExpression("^GoToPageWithId")).isEmpty()) << "no row there";
}

TEST_F(KFSJJTableTest, RedemptionAndDividendListsAreHandedToTheirForms) {
  // Watched before the tables are made, because the list is posted as soon as setData takes the
  // answer, without a tap.
  Watch(kKFSJJRedeemDataNotification);
  Watch(kKFSJJDividendDataNotification);
  Watch(kKFSJJRedeemNotification);
  Watch(kKFSJJDividendNotification);
  Make("jijinshuhui");
  KfsjjTableAnswer held(kHoldings);
  table->setData(held.data());
  ASSERT_EQ(posts[kKFSJJRedeemDataNotification].size(), 1);
  const QVariantMap redeem = posts[kKFSJJRedeemDataNotification][0].toMap();
  EXPECT_EQ(redeem.value("fundName").toStringList().size(), 3);
  EXPECT_EQ(redeem.value("fundCode").toStringList().value(1), "070002");
  table->didSelectRowAtIndexPath(nullptr, {0, 1});
  // The tap hands on only the row number, as text, which points into the lists posted earlier: 1
  // is 070002. value(0) on an empty list gives an invalid value, so a missing post fails the check
  // and does not crash.
  EXPECT_EQ(posts[kKFSJJRedeemNotification].value(0).toMap().value("fundIndex").toString(), "1");

  Make("fenhongshezhi");
  // The code comes before the name here, the reverse of the holdings, and both must still land
  // under their own keys.
  KfsjjTableAnswer dividends({{2606, {u"000001", u"070002"}},
                              {2607, {u"华夏成长", u"嘉实增长"}},
                              {2633, {u"红利再投资", u"现金分红"}}});
  table->setData(dividends.data());
  ASSERT_EQ(posts[kKFSJJDividendDataNotification].size(), 1);
  const QVariantMap dividend = posts[kKFSJJDividendDataNotification][0].toMap();
  EXPECT_EQ(dividend.value("fundName").toStringList(),
            (QStringList{QString::fromUtf8("华夏成长"), QString::fromUtf8("嘉实增长")}));
  EXPECT_EQ(dividend.value("fundCode").toStringList(), (QStringList{"000001", "070002"}));
  EXPECT_EQ(dividend.value("shareType").toStringList().value(1), QString::fromUtf8("现金分红"));
  table->didSelectRowAtIndexPath(nullptr, {0, 0});
  EXPECT_EQ(posts[kKFSJJDividendNotification].value(0).toMap().value("fundIndex").toString(), "0");
  // The one post is still the first table's, as the watch has been on since the start of the test.
  EXPECT_EQ(posts[kKFSJJRedeemDataNotification].size(), 1) << "only the redemption list posts it";
}

TEST_F(KFSJJTableTest, TextAnswersEmptyTheListAndShowTheTableOwnText) {
  struct Case {
    int id;
    unsigned long type;
    QStringList calls;
  } cases[] = {
      {3000, 16, {"var WtLogin=0", "page 2602"}},
      {3004, 16, {"refresh"}},
      {3008, 32, {"refresh"}},
      {3050, 16, {}},
      {1234, 16, {}},
  };
  // Every row fills a table first, so the later count of 0 is the work of the text and not of a
  // table that never had rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Make("jjinchicang");
    KfsjjTableAnswer answer(kHoldings);
    table->setData(answer.data());
    ASSERT_EQ(table->numberOfRowsInSection(nullptr, 0), 3);
    ui.calls.clear();
    Text(c.id, u"服务器的话");
    EXPECT_EQ(effects->calls, c.calls) << "the server's text is never shown";
    EXPECT_EQ(table->numberOfRowsInSection(nullptr, 0), 0);
    EXPECT_TRUE(table->tipLabel()->isVisibleTo(table));
    EXPECT_EQ(table->tipLabel()->text(), QString::fromUtf8("没有符合条件的结果"));
    EXPECT_EQ(table->tipLabel()->geometry(), QRect(10, 44, 300, 44));
    // 3050 changes the page through the UI services and leaves the effects empty, whereas 3000
    // goes to its page through the effects; hence the separate check.
    if (c.id == 3050) {
      EXPECT_EQ(ui.calls.filter(QRegularExpression("^GoToPageWithId")),
                QStringList{"GoToPageWithId 2608 {}"});
    }
  }
  // An answer without the first column shows the text too.
  Make("jjinchicang");
  // There is a code but no 2607. Rows are counted by the first column, so the list is empty in
  // spite of the code.
  KfsjjTableAnswer nameless({{2606, {u"000001"}}});
  table->setData(nameless.data());
  EXPECT_TRUE(table->tipLabel()->isVisibleTo(table));
}

TEST_F(KFSJJTableTest, NotificationsReAskOrRedrawWhileShownAndLeavingEmptiesTheList) {
  Make("lishichengjiao", 2603);
  KfsjjTableAnswer answer({{2607, {u"华夏成长"}}});
  table->setData(answer.data());
  // Removes the request made on appearing; what is counted from here on comes from the
  // notifications.
  sent.clear();
  VZNotificationCenter& centre = VZNotificationCenter::Default();
  centre.Post(kKFSJJRequestNotification, {{kVZNotificationObjectKey, QVariantMap{{"a", "b"}}}});
  EXPECT_TRUE(sent.empty()) << "a dictionary is ignored";
  centre.Post(kKFSJJReloadNotification);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(table->numberOfRowsInSection(nullptr, 0), 1);
  // The posted text is sent as it stands behind the instance line: ctrlcount says 2 with a single
  // pair following, and the table neither checks nor completes it.
  const QString body = "id=2033\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36633\r\nctrlvalue_0=20260101\r\n";
  centre.Post(kKFSJJRequestNotification, {{kVZNotificationObjectKey, body}});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, Id() + body);
  // A re-ask goes out at once, unlike the request on appearing, which is queued.
  EXPECT_FALSE(sent[0].queue);
  // The title of its configuration entry.
  EXPECT_EQ(ui.calls.filter(QRegularExpression("^SetCurTitle")).value(0),
            QString::fromUtf8("SetCurTitle 本月基金成交 "));
  table->willDisappear();
  EXPECT_EQ(table->numberOfRowsInSection(nullptr, 0), 0);
  // Leaving empties the list without the no-results text, while a text answer empties it and shows
  // that text.
  EXPECT_FALSE(table->tipLabel()->isVisibleTo(table));
  sent.clear();
  // The same post that sent a request above, so the silence now is due to leaving and not to the
  // text.
  centre.Post(kKFSJJRequestNotification, {{kVZNotificationObjectKey, body}});
  EXPECT_TRUE(sent.empty()) << "no observer after the page left";
}

}  // namespace

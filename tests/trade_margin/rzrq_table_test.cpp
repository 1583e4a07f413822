// The margin list table over recorded UI services and real decoded table answers: the type names and
// their request texts, the column slots by data id with every row kept aligned, the row colours, the
// taps by type, and the text answers with their 1.0 s login steps.
#include "trade/margin/rzrq_table.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <vector>

#include "kit/vz_trace.h"
#include "trade/margin/margin_nib_classes.h"
#include "trade_kit/recording_effects.h"
#include "trade_kit/typed_table_fixture.h"

namespace {

using RzrqTableColumn = tradetest::TableColumn;
using RzrqTableAnswer = tradetest::TableAnswer;

class RecordingEffects : public tradetest::RecordingEffectsBase {
 public:
  void SetPublicValue(const QString& key, const QString& value) override { calls << key + "=" + value; }
  void ShowTip(const QString& text) override { calls << "tip " + text; }
  QString NormalName(const QString& key) override { return key; }
  void StartOneShot(int ms, std::function<void()> fn) override {
    calls << QString("after %1").arg(ms);
    fn();
  }
};

class RZRQTableTest : public tradetest::TypedTableTest<RZRQTable, RecordingEffects, 2671> {
 protected:
  void SetUp() override {
    TypedTableTest::SetUp();
    VZRegisterTradeMarginNibClasses();
  }
};

// A stock list of two rows: the second lacks its available amount and its code; the third value (2147)
// is negative in row 0.
const std::vector<RzrqTableColumn> kStocks = {
    {2103, {u"平安银行", u"万科A"}}, {2125, {u"a", u"b"}},    {2147, {u"-3.50", u"0"}}, {3616, {u"1", u"2"}},
    {2117, {u"100", u"200"}},        {2121, {u" 300 ", u""}}, {2122, {u"x", u"y"}},     {2124, {u"p", u"q"}},
    {2102, {u" 000001\r\n"}},
};

TEST_F(RZRQTableTest, EachTypeNameAsksItsList) {
  struct Case {
    const char* name;
    QString body;
  } cases[] = {
      {"rongquanmaichu", "id=2010\r\n"},
      {"zhijiehuanquan", "id=1978\r\nreqctrl=5113\r\n"},
      {"danbaopinzhuanru", "id=20110\r\nstartrow=0\r\n"},
      {"danbaopinzhuanchu", "id=2010\r\n"},
      {"danbaopinchedan", "id=1963\r\n"},
      {"rongzifuzhaiminxichaxun", "id=1975\r\nreqctrl=5113\r\n"},
      {"rongquanfuzhaiminxichaxun", "id=1978\r\nreqctrl=5113\r\n"},
      {"weituochedan", "id=2012\r\n"},
      {"maiquanhuanquan", "id=1978\r\nreqctrl=5113\r\n"},
      {"danbaopinmaichu", "id=2010\r\n"},
      {"maiquanhuankuan", "id=2010\r\n"},
      {"dangrichengjiao", "id=2014\r\n"},
      {"dangriweituo", "id=2015\r\n"},
      {"xinyongzijingupiao", "id=2010\r\n"},
  };
  int type = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    Make(c.name);
    EXPECT_EQ(table->tableType(), type++);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Id() + c.body);
    EXPECT_TRUE(sent[0].queue);
  }
  for (const char* wrong : {"dangriweituo ", "weituo"}) {
    const int before = VZTraceAssertionCount();
    Make(wrong);
    EXPECT_EQ(table->tableType(), 0) << wrong;
    EXPECT_EQ(VZTraceAssertionCount(), before + 1) << wrong;
  }
}

TEST_F(RZRQTableTest, RowsKeepOneValuePerSlotAndAreColouredByTheThirdValue) {
  Make("danbaopinmaichu");
  RzrqTableAnswer answer(kStocks);
  table->setData(answer.data());
  ASSERT_EQ(table->numberOfRowsInSection(nullptr, 0), 2);
  EXPECT_EQ(table->columns()[8], (QStringList{" 000001\r\n", ""})) << "the short column is padded";
  EXPECT_EQ(table->rowValues(1).size(), 9);
  const QColor expected[] = {Qt::blue, Qt::red};
  for (int r = 0; r < 2; ++r) {
    VZTableViewCell* cell = table->cellForRowAtIndexPath(table->tableView(), {0, r});
    auto* margin = qobject_cast<RZRQTableCell*>(cell);
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ(margin->reuseIdentifier(), "RZRQTableCell");
    EXPECT_EQ(margin->label(0)->palette().color(QPalette::WindowText), expected[r]) << r;
    delete cell;
  }
  // Seven values or fewer, and the debt lists, stay black.
  RzrqTableAnswer few({{2103, {u"平安银行"}}, {2125, {u"a"}}, {2147, {u"-1"}}});
  table->setData(few.data());
  VZTableViewCell* cell = table->cellForRowAtIndexPath(table->tableView(), {0, 0});
  EXPECT_EQ(qobject_cast<RZRQTableCell*>(cell)->label(0)->palette().color(QPalette::WindowText),
            QColor(Qt::black));
  delete cell;
  // Without the first column there are no rows, whatever the others hold.
  RzrqTableAnswer nameless({{2102, {u"000001"}}, {2147, {u"1"}}});
  table->setData(nameless.data());
  EXPECT_EQ(table->numberOfRowsInSection(nullptr, 0), 0);
  EXPECT_TRUE(table->tipLabel()->isVisibleTo(table));
  EXPECT_EQ(table->tipLabel()->text(), QString::fromUtf8("没有符合条件的结果"));
}

TEST_F(RZRQTableTest, TapsByType) {
  QVariantList& trade = Watch(kRZRQTradeNotification);
  QVariantList& cancel = Watch(kRZRQCancelNotification);
  QVariantList& collateral = Watch(kRZRQCollateralCancelNotification);
  struct Case {
    const char* name;
    int row;
    int trades;
    QString page;
  } cases[] = {
      {"rongquanmaichu", 0, 1, {}},
      {"maiquanhuanquan", 0, 1, {}},
      {"zhijiehuanquan", 0, 1, {}},
      {"danbaopinzhuanchu", 0, 1, {}},
      {"rongquanmaichu", 1, 0, {}},  // no code in row 1
      {"dangrichengjiao", 0, 0, {}},
      {"dangriweituo", 0, 0, {}},
      {"xinyongzijingupiao", 0, 0, {}},
      {"rongzifuzhaiminxichaxun", 0, 0, "GoToPageWithId 2659 {\"RZRQ_FUNDCODE\":\"000001\"}"},
      {"rongquanfuzhaiminxichaxun", 0, 0, "GoToPageWithId 2658 {\"RZRQ_FUNDCODE\":\"000001\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.row));
    Make(c.name);
    RzrqTableAnswer answer(kStocks);
    table->setData(answer.data());
    trade.clear();
    ui.calls.clear();
    table->didSelectRowAtIndexPath(nullptr, {0, c.row});
    ASSERT_EQ(trade.size(), c.trades);
    if (c.trades) {
      EXPECT_EQ(trade[0].toMap(), (QVariantMap{{"RZRQ_FUNDCODE", "000001"}}));
    }
    EXPECT_EQ(Pages(), c.page.isEmpty() ? QStringList() : QStringList{c.page});
  }
  Make("maiquanhuankuan");
  RzrqTableAnswer stocks(kStocks);
  table->setData(stocks.data());
  trade.clear();
  table->didSelectRowAtIndexPath(nullptr, {0, 0});
  EXPECT_EQ(trade.value(0).toMap(), (QVariantMap{{"RZRQ_FUNDCODE", "000001"}, {"AVAIL_AMOUNT_PARA", "300"}}));

  // The collateral transfer-in list has its code in slot 7.
  Make("danbaopinzhuanru");
  RzrqTableAnswer in({{2103, {u"平安银行"}}, {2102, {u"000002"}}});
  table->setData(in.data());
  trade.clear();
  table->didSelectRowAtIndexPath(nullptr, {0, 0});
  EXPECT_EQ(trade.value(0).toMap().value("RZRQ_FUNDCODE").toString(), "000002");

  Make("weituochedan");
  RzrqTableAnswer orders({{2103, {u"a", u"b", u"c", u"d"}}});
  table->setData(orders.data());
  table->didSelectRowAtIndexPath(nullptr, {0, 3});
  EXPECT_EQ(cancel.value(0).toMap().value("fundIndex").toString(), "3");

  Make("danbaopinchedan");
  RzrqTableAnswer transfers(
      {{2103, {u"平安银行", u"万科A"}}, {2102, {u"000001", u"000002"}}, {2135, {u"k1"}}});
  table->setData(transfers.data());
  table->didSelectRowAtIndexPath(nullptr, {0, 1});
  const QVariantList pair = collateral.value(0).toMap().value("DBPHZCD_PARA").toList();
  ASSERT_EQ(pair.size(), 2);
  // The slots the answer filled, the short 2135 kept as the row's own empty value.
  EXPECT_EQ(pair[0].toStringList(), (QStringList{"2103", "2102", "2135"}));
  EXPECT_EQ(pair[1].toStringList(), (QStringList{QString::fromUtf8("万科A"), "000002", ""}));
}

TEST_F(RZRQTableTest, TextAnswersEmptyTheListAndLostLoginsOpenTheirPagesAfterOneSecond) {
  struct Case {
    int id;
    unsigned long type;
    QStringList calls;
  } cases[] = {
      {3000,
       16,
       {"var WtLogin=0", "isRZRQXYLogin=FALSE", "tip rzrq_network_disconnect_alert", "after 1000",
        "page 2602", "tip 服务器的话"}},
      {3051,
       16,
       {"isRZRQXYLogin=FALSE", "tip rzrq_network_disconnect_alert", "after 1000", "page 2608",
        "tip 服务器的话"}},
      {3004, 16, {"refresh", "tip 服务器的话"}},
      {3006, 32, {"refresh", "tip 服务器的话"}},
      {3008, 1, {"refresh"}},
      {3050, 16, {}},
      {1234, 32, {"tip 服务器的话"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Make("dangriweituo");
    RzrqTableAnswer answer(kStocks);
    table->setData(answer.data());
    ASSERT_EQ(table->numberOfRowsInSection(nullptr, 0), 2);
    Text(c.id, u"服务器的话", c.type);
    EXPECT_EQ(effects->calls, c.calls);
    EXPECT_EQ(table->numberOfRowsInSection(nullptr, 0), 0);
    EXPECT_TRUE(table->tipLabel()->isVisibleTo(table));
  }
}

}  // namespace

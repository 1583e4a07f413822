// The holding-account summary over a real app frame, from its nibs: a one-row fund summary, the
// controller's totals, row 3's text with the rate, the sync time formats, the lost session and the
// virtual variant.
#include "config/setting_vars_proxy.h"
#include "holdings/holdings_test_decimal.h"
#include "market/market_test_support.h"
#include "pages/selfstock/holdings/hold_store.h"
#include "pages/selfstock/holdings/holdings_nib_classes.h"
#include "support/qt_gui_app.h"

namespace {

using markettest::Decoded;

// Drives the holdings summary as a table would: figures go in through setData, update or
// setStrSjtbsj, then cells are requested and their labels, colours and buttons read. The fund file
// built here has one record with four values; today's profit, the fifth, comes with update.
// Section 0 holds the sync row and section 1 the figures. Clicks on a cell's buttons travel
// through holdStore to the fixture's delegate, which records them. Cells are requested again after
// a change, since the tests read the new state from a new cell.
std::vector<uint8_t> SummaryFundFile() {
  CVZTableFileBuilder b(1, 0);
  const int assets = b.AddField(kFieldTypeText | 36628, 24);
  const int cash = b.AddField(kFieldTypeText | 36625, 24);
  const int value = b.AddField(kFieldTypeText | 36626, 24);
  const int profit = b.AddField(kFieldTypeText | 36629, 24);
  b.SetRecordCount(1);
  b.AddTextCell(assets, u"120000.00", 8);
  b.AddTextCell(cash, u"20000.00", 8);
  b.AddTextCell(value, u"100000.00", 8);
  b.AddTextCell(profit, u"-1500.00", 8);
  return b.Build();
}

// Records what the cell buttons report. The rate starts at -1, which no test passes in, so a call
// that never came cannot look like a result.
struct Delegate : ChiCangDelegate {
  void didSynchro() override { ++syncs; }
  void didCompareTo(VZDecimal r) override { rate = r; }
  int syncs = 0;
  VZDecimal rate = Dec("-1");
};

class HoldingsSummaryTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    VZRegisterHoldingsNibClasses();
  }
  holdStore* Summary(const char* nib) {
    holdStore* s = Load<holdStore>(nib, 2254);
    // A failed load is passed on as null for the caller's ASSERT_NE to stop at. The other steps
    // need a summary whose inflation is finished.
    if (s) {
      s->onFinishInflate();
      s->setDelegate(&m_delegate);
    }
    return s;
  }
  // A cell as the table would get it; the fixture keeps it.
  VZTableViewCell* CellAt(holdStore* s, int section, int row) {
    // The unique_ptr takes ownership of the returned cell. Growing the vector moves the pointers
    // and not the cells, so a cell from an earlier call stays valid until the fixture goes.
    m_cells.emplace_back(s->cellForRowAtIndexPath(s->tableView(), {section, row}));
    return m_cells.back().get();
  }
  // The cast yields null when the row has another cell class.
  TableCellNormal* Figure(holdStore* s, int row) { return qobject_cast<TableCellNormal*>(CellAt(s, 1, row)); }
  holdStoreTableCell* Sync(holdStore* s) { return qobject_cast<holdStoreTableCell*>(CellAt(s, 0, 0)); }
  Delegate m_delegate;
  std::vector<std::unique_ptr<VZTableViewCell>> m_cells;
};

TEST(HoldStoreRulesTest, TimesRowThreeAndColours) {
  // The length of the text picks the format: 12 digits give date and time, 8 give the date, and 7
  // or none give an empty text.
  EXPECT_EQ(VZHoldStoreTimeText("202612161030"), "2026-12-16 10:30");
  EXPECT_EQ(VZHoldStoreTimeText("20261216"), "2026-12-16");
  EXPECT_EQ(VZHoldStoreTimeText("2026121"), "");
  EXPECT_EQ(VZHoldStoreTimeText(""), "");
  // The fourth value is shown with the rate, a fraction, as a percentage: 0.5 becomes 50.00%. The
  // first value must be above zero; with 0 or -5 the text is empty.
  EXPECT_EQ(VZHoldStoreProfitText({"20.00", "10.00", "10.00", "10.00", "1.00"}, Dec("0.5")), "10.00(50.00%)");
  EXPECT_EQ(VZHoldStoreProfitText({"0", "10.00", "10.00", "10.00", "1.00"}, Dec("0.5")), "");
  EXPECT_EQ(VZHoldStoreProfitText({"-5", "10.00", "10.00", "10.00", "1.00"}, Dec("0.5")), "");
  EXPECT_EQ(VZHoldStoreValueColour("0.01"), QColor(Qt::red));
  EXPECT_EQ(VZHoldStoreValueColour("-0.01"), QColor(0, 51, 153));
  // Zero is neither gain nor loss, so the result holds no colour and tests false.
  EXPECT_FALSE(VZHoldStoreValueColour("0.00"));
}

TEST_F(HoldingsSummaryTest, AOneRowFundSummaryFillsFourRowsAndTheTotalsAllFive) {
  holdStore* s = Summary("HoldingsSummary");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->tableView(), nullptr);
  EXPECT_EQ(s->numberOfSectionsInTableView(s->tableView()), 2);
  EXPECT_EQ(s->heightForHeaderInSection(s->tableView(), 1), 15);
  Decoded fund(SummaryFundFile());
  s->setData(fund.answer());
  EXPECT_EQ(s->values(), (QStringList{"120000.00", "20000.00", "100000.00", "-1500.00"}));
  TableCellNormal* cash = Figure(s, 1);
  ASSERT_NE(cash, nullptr);
  EXPECT_EQ(cash->name()->text(), "资金余额");
  EXPECT_EQ(cash->value()->text(), "20000.00");
  // No rate has been given yet, so the percentage is 0.00%. The text appears at all because the
  // total, 120000.00, is above zero.
  EXPECT_EQ(Figure(s, 3)->value()->text(), "-1500.00(0.00%)");
  EXPECT_EQ(Figure(s, 4)->value()->text(), "") << "today's profit waits for the controller";

  s->update({"30.00", "10.00", "20.00", "10.00", "-2.00"}, Dec("0.5"));
  EXPECT_EQ(Figure(s, 3)->value()->text(), "10.00(50.00%)");
  EXPECT_EQ(Figure(s, 3)->value()->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(Figure(s, 4)->value()->palette().color(QPalette::WindowText), QColor(0, 51, 153));
  auto* compare = qobject_cast<VZButton*>(VZViewWithTagWithoutSelf(Figure(s, 3), 3));
  ASSERT_NE(compare, nullptr);
  emit compare->clicked();
  // The delegate receives the fraction itself, not the 50.00 shown in the row.
  EXPECT_EQ(m_delegate.rate, Dec("0.5"));

  s->setStrSjtbsj("202612160930");
  holdStoreTableCell* sync = Sync(s);
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->label()->text(), "2026-12-16 09:30");
  EXPECT_EQ(sync->titleLabel()->text(), "同步于：");
  // isHidden tells whether the button was hidden explicitly, so it works on a cell that is not on
  // screen.
  EXPECT_FALSE(sync->freshBtn()->isHidden());
  emit sync->freshBtn()->clicked();
  EXPECT_EQ(m_delegate.syncs, 1);
}

TEST_F(HoldingsSummaryTest, ALostSessionEndsTheLoginAndLeavesTheValuesEmpty) {
  holdStore* s = Summary("HoldingsSummary");
  ASSERT_NE(s, nullptr);
  // The login is set to 1 first, so the 0 read below must come from setData.
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  CVZStuffTextStruct lost;
  lost.SetTextId(3000);
  s->setData(&lost);
  // -1 is neither login state, so a read that stores nothing fails the comparison with 0.
  int wt = -1;
  QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", wt, "default");
  EXPECT_EQ(wt, 0);
  EXPECT_TRUE(s->values().isEmpty());
}

TEST_F(HoldingsSummaryTest, TheVirtualVariantHasNoSyncButtonAndNoHeader) {
  holdStore* s = Summary("HoldingsSummaryVirtual");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isVirtual());
  EXPECT_EQ(s->heightForHeaderInSection(s->tableView(), 1), 0);
  EXPECT_EQ(s->viewForHeaderInSection(s->tableView(), 1), nullptr);
  // The caller owns the returned header. This second summary gets the first one's table view, so
  // the differing answer comes from the summary and not from the table.
  std::unique_ptr<QWidget> header(Summary("HoldingsSummary")->viewForHeaderInSection(s->tableView(), 1));
  EXPECT_NE(header, nullptr) << "the synchronised summary's header";
  holdStoreTableCell* sync = Sync(s);
  ASSERT_NE(sync, nullptr);
  EXPECT_TRUE(sync->freshBtn()->isHidden());
}

}  // namespace

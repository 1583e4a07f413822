// The holdings quote grid: its arithmetic against hand-computed values (the row recomputation, the no-trade
// rule, the totals, the two amounts single precision got wrong), the 1307 texts, and the grid of the
// holdings nib over a real app frame taking a stocklist, a quote answer and a positions answer.
#include "config/setting_vars_proxy.h"
#include "holdings/holdings_test_decimal.h"
#include "market/market_test_support.h"
#include "pages/selfstock/holdings/ex_data_grid.h"
#include "pages/selfstock/holdings/hold_store.h"
#include "pages/selfstock/holdings/holdings_nib_classes.h"
#include "platform/ui/view_animation.h"
#include "support/qt_gui_app.h"
#include "ui/look.h"

namespace {

using markettest::Decoded;

// Listed in cell order, so a position here is an index into a row: name 0, profit 1, ratio 2, rise
// 3, price 4, change 5, cost 6, holding 7, market value 8. The literal indexes in the tests below
// rely on it.
const QStringList kColumnIds = {"2103", "2147", "2124", "34818", "10", "34821", "2122", "2117", "2125"};
// The order of a quote's four values: last price, previous close, rise in percent, change in
// price.
const QStringList kQuoteIds = {"10", "6", "34818", "34821"};

// A row as it stands before any quote: only the name, the cost (cell 6) and the holding (cell 7)
// are known. The arguments come in the opposite order to the cells.
QStringList Row(const QString& mount, const QString& cost) {
  return {"A", "--", "--", "--", "--", "--", cost, mount, "--"};
}

// The holding, the cost and the quote go in; the members after the quote are the expected cells.
// The last one expects the gain colour when true and the loss colour when false.
struct RecomputeCase {
  const char* what;
  const char* mount;
  const char* cost;
  QStringList quote;
  const char* value;
  const char* profit;
  const char* ratio;
  const char* price;
  const char* change;
  bool red;
};

class HoldingsRecomputeTest : public ::testing::TestWithParam<RecomputeCase> {};

TEST_P(HoldingsRecomputeTest, GivesTheHandComputedCells) {
  const RecomputeCase& c = GetParam();
  QStringList row = Row(c.mount, c.cost);
  QStringList quote = c.quote;
  // This has to run before the recomputation, which takes its price from the quote. It replaces a
  // "--" price with the previous close, so the no-trade row is valued at 9.80 and not at nothing.
  VZHoldingsPriceAtPreClose(quote, kQuoteIds);
  QColor colour;
  ASSERT_TRUE(VZHoldingsRecomputeRow(row, quote, 4, 9, colour)) << c.what;
  EXPECT_EQ(row[8], c.value) << c.what;
  EXPECT_EQ(row[1], c.profit) << c.what;
  EXPECT_EQ(row[2], c.ratio) << c.what;
  EXPECT_EQ(row[4], c.price) << c.what;
  EXPECT_EQ(row[5], c.change) << c.what;
  // The rise is copied from the quote as text, not computed, so it stays "--" on a day without
  // trade, while the price and the change become numbers.
  EXPECT_EQ(row[3], quote[2]) << c.what;
  EXPECT_EQ(colour, c.red ? kVZHoldingsGainColour : kVZHoldingsLossColour) << c.what;
}

// Value is holding times price, profit is value less holding times cost, and the ratio is profit
// over cost: 100 at 9.000 priced 9.80 gives 980, 80 and 80 / 900 = 8.89%. With a cost of 0 the
// whole value is profit, and the ratio is set to 0.00% instead of dividing by zero. A profit of
// 0.001 shows as 0.00 and takes the loss colour, though its ratio still reads 0.01%. The change is
// the quote's own, written with three places.
INSTANTIATE_TEST_SUITE_P(Rows, HoldingsRecomputeTest,
                         ::testing::Values(RecomputeCase{"a gain",
                                                         "10",
                                                         "10.000",
                                                         {"10.50", "10.00", "+5.00%", "+0.5"},
                                                         "105.00",
                                                         "5.00",
                                                         "5.00%",
                                                         "10.50",
                                                         "0.500",
                                                         true},
                                           RecomputeCase{"a loss",
                                                         "10",
                                                         "10.000",
                                                         {"9.50", "10.00", "-5.00%", "-0.5"},
                                                         "95.00",
                                                         "-5.00",
                                                         "-5.00%",
                                                         "9.50",
                                                         "-0.500",
                                                         false},
                                           RecomputeCase{"no cost",
                                                         "10",
                                                         "0",
                                                         {"9.50", "10.00", "-5.00%", "-0.5"},
                                                         "95.00",
                                                         "95.00",
                                                         "0.00%",
                                                         "9.50",
                                                         "-0.500",
                                                         true},
                                           RecomputeCase{"a thousandth is no gain",
                                                         "1",
                                                         "10.000",
                                                         {"10.001", "10.00", "0", "0"},
                                                         "10.00",
                                                         "0.00",
                                                         "0.01%",
                                                         "10.00",
                                                         "0.000",
                                                         false},
                                           RecomputeCase{"no trade today",
                                                         "100",
                                                         "9.000",
                                                         {"--", "9.80", "--", "--"},
                                                         "980.00",
                                                         "80.00",
                                                         "8.89%",
                                                         "9.80",
                                                         "0.000",
                                                         true},
                                           RecomputeCase{"single precision's 970364.19",
                                                         "123456",
                                                         "7.000",
                                                         {"7.86", "7.80", "+0.77%", "+0.06"},
                                                         "970364.16",
                                                         "106172.16",
                                                         "12.29%",
                                                         "7.86",
                                                         "0.060",
                                                         true},
                                           RecomputeCase{"single precision's 10549.93",
                                                         "50000",
                                                         "32.999",
                                                         {"33.21", "33.00", "+0.64%", "+0.21"},
                                                         "1660500.00",
                                                         "10550.00",
                                                         "0.64%",
                                                         "33.21",
                                                         "0.210",
                                                         true}));

TEST(HoldingsGridRulesTest, AQuoteOfAnotherShapeLeavesTheRow) {
  QStringList row = Row("10", "10.000");
  const QStringList before = row;
  QColor colour;
  // The first call passes a count that agrees with its list, but three values are not a quote; the
  // second passes a count of 5 for four values; the third gives 8 columns instead of 9. Each is
  // turned down before a cell is touched, so no row is left half updated.
  EXPECT_FALSE(VZHoldingsRecomputeRow(row, {"1", "2", "3"}, 3, 9, colour));
  EXPECT_FALSE(VZHoldingsRecomputeRow(row, {"1", "2", "3", "4"}, 5, 9, colour));
  EXPECT_FALSE(VZHoldingsRecomputeRow(row, {"1", "2", "3", "4"}, 4, 8, colour));
  EXPECT_EQ(row, before);
}

TEST(HoldingsGridRulesTest, TotalsAddTheShownCells) {
  // The totals come from the cells' text. Holding times cost is 10 x 10.000 + 20 x 10.100 = 302,
  // the values add up to 305 and the profits to 3. Today's profit is change times holding, 0.100 x
  // 10 - 0.050 x 20, which cancels to 0.
  const QList<QStringList> rows = {
      {"A", "5.00", "5.00%", "+1%", "10.50", "0.100", "10.000", "10", "105.00"},
      {"B", "-2.00", "-1.00%", "-1%", "10.00", "-0.050", "10.100", "20", "200.00"}};
  const VZHoldingsTotals t = VZHoldingsSum(rows, kColumnIds);
  EXPECT_EQ(t.names, (QStringList{"A", "B"}));
  EXPECT_EQ(t.values, (QStringList{"105.00", "200.00"}));
  EXPECT_EQ(t.marketValue, Dec("305"));
  EXPECT_EQ(t.profit, Dec("3"));
  EXPECT_EQ(t.todayProfit, Dec("0"));
  EXPECT_EQ(t.cost, Dec("302"));
  // The rate is a fraction rounded to four places, 0.00993 to 0.0099, which is a percentage with
  // two places.
  EXPECT_EQ(t.rate, Dec("0.0099")) << "3 / 302 rounded as a row's ratio";
  QStringList lacking = kColumnIds;
  // The replaced id is the ratio column, whose cells are not added up. Its absence alone still
  // empties the whole result, so all the totals come or none do.
  lacking[2] = "9999";
  const VZHoldingsTotals none = VZHoldingsSum(rows, lacking);
  EXPECT_TRUE(none.names.isEmpty());
  EXPECT_EQ(none.marketValue, Dec("0"));
  EXPECT_EQ(none.rate, Dec("0"));
}

struct RatioCase {
  const char* mount;
  const char* cost;
  const char* price;
  const char* ratio;
};

// One holding's ratio reads the same in its row and in the account's summary, rounded once, half away
// from zero.
TEST(HoldingsGridRulesTest, TheRowAndTheSummaryShowTheSameRatio) {
  const RatioCase cases[] = {
      {"100", "8.000", "8.010", "0.13%"},       // 0.125%, half-way: single precision showed 0.12%
      {"100", "8.000", "7.990", "-0.13%"},      // the same loss
      {"200", "4.000", "4.005", "0.13%"},       // a price with three places
      {"100", "8.000", "8.030", "0.38%"},       // 0.375%
      {"100", "8.000", "7.970", "-0.38%"},      //
      {"100", "2.000", "2.001", "0.05%"},       // 0.05% exactly
      {"100", "20.000", "20.001", "0.01%"},     // 0.005%, half-way at the last place
      {"100", "20.000", "19.999", "-0.01%"},    //
      {"1000", "8.001", "8.010", "0.11%"},      // 0.11249%: just under half-way
      {"100", "12.500", "12.484", "-0.13%"},    // -0.128%
      {"1000", "20.000", "10.000", "-50.00%"},  // a deep loss
      {"100", "10.000", "10.000", "0.00%"},     //
  };
  // The price is passed as the previous close too, and rise and change are zero, so nothing but
  // holding, cost and price can affect the ratio.
  for (const RatioCase& c : cases) {
    const std::string what = std::string(c.mount) + " at " + c.cost + " priced " + c.price;
    QStringList row = Row(c.mount, c.cost);
    QColor colour;
    ASSERT_TRUE(VZHoldingsRecomputeRow(row, {c.price, c.price, "0", "0"}, 4, 9, colour)) << what;
    EXPECT_EQ(row[kVZHoldColRatio], c.ratio) << what;
    // The first case shows why the rate is rounded where it is made: 1 / 800 is 0.00125, rounded
    // to 0.0013 and shown as 0.13%. Rounding at a second point, or from a binary fraction slightly
    // below the half, could make the summary read 0.12% next to a row with 0.13%.
    const VZHoldingsTotals t = VZHoldingsSum({row}, kColumnIds);
    // The summary takes the value and profit cells as the row shows them, and the ratio from the
    // totals, so the two ways to the percentage meet in one text.
    const QString summary =
        VZHoldStoreProfitText({"1", "0", row[kVZHoldColValue], row[kVZHoldColProfit], "0"}, t.rate);
    EXPECT_EQ(summary, row[kVZHoldColProfit] + '(' + c.ratio + ')') << what;
  }
}

TEST(HoldingsGridRulesTest, QuoteRequestsListTheCodesInRowOrder) {
  EXPECT_EQ(VZHoldingsQuoteText(12, {"600000", "000001"}),
            "[12]\r\nid=1307\r\nstocklist=600000|000001\r\nrowcount=2\r\n");
  // Without codes the text is still well formed, with an empty list and a count of 0.
  EXPECT_EQ(VZHoldingsQuoteText(12, {}), "[12]\r\nid=1307\r\nstocklist=\r\nrowcount=0\r\n");
  const QList<QStringList> rows =
      VZHoldingsGridRows({{"A", "600000", "100", "10.000"}, {"B", "000001", "", ""}}, 9);
  // Empty fields become "--" in the grid, and the columns that only a quote can fill start the
  // same way.
  EXPECT_EQ(rows[1], (QStringList{"B", "--", "--", "--", "--", "--", "--", "--", "--"}));
  // The codes have no column of their own, so they are passed beside the rows and matched by
  // position. The placeholder "--" goes back out as it stands and does not return to empty text.
  EXPECT_EQ(VZHoldingsGridStockList(rows, {"600000", "000001"}, kColumnIds),
            "A|600000|100|10.000#B|000001|--|--");
  // If the needed columns cannot be found by id, the result is an empty string and not a list with
  // fields missing.
  EXPECT_EQ(VZHoldingsGridStockList(rows, {"600000"}, {"2103"}), "");
}

// Records what the grid reports.
struct Totals : ExTableDelegate {
  // Only this callback counts, so one report that makes both calls adds one to the counter.
  void updateStockRate(QStringList& n, QStringList& v) override {
    names = n;
    values = v;
    ++calls;
  }
  void update(VZDecimal t, VZDecimal g, VZDecimal d, VZDecimal r) override {
    total = t;
    gain = g;
    today = d;
    rate = r;
  }
  QStringList names, values;
  // The figures start at -1 so that a reported zero can be told from no report at all.
  VZDecimal total = Dec("-1"), gain = Dec("-1"), today = Dec("-1"), rate = Dec("-1");
  int calls = 0;
};

// Builds a quote answer with one record per stock, its fields in the order of kQuoteIds. Each
// field number is the text type combined with the data id, and the values stay text, so "--" can
// be sent as a price.
std::vector<uint8_t> QuoteFile(const std::vector<std::array<std::u16string, 4>>& rows) {
  CVZTableFileBuilder b(1, 0);
  const int last = b.AddField(kFieldTypeText | 10, 16);
  const int pre = b.AddField(kFieldTypeText | 6, 16);
  const int rise = b.AddField(kFieldTypeText | 34818, 16);
  const int change = b.AddField(kFieldTypeText | 34821, 16);
  b.SetRecordCount(static_cast<uint32_t>(rows.size()));
  for (const auto& r : rows) {
    b.AddTextCell(last, r[0], 8);
    b.AddTextCell(pre, r[1], 8);
    b.AddTextCell(rise, r[2], 8);
    b.AddTextCell(change, r[3], 8);
  }
  return b.Build();
}

class HoldingsGridTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    VZRegisterHoldingsNibClasses();
    m_grid = Load<ExQXDataGridComponent>("HoldingsQuoteGrid", 2254);
    ASSERT_NE(m_grid, nullptr);
    // The grid reports to a member of the fixture, which collects the totals of every call a test
    // makes.
    m_grid->setDelegate(&m_totals);
  }
  // Finds a cell's label by its place among the direct children: the left part holds one label per
  // row, the right part the other eight columns row by row. Row 1, column 6 is label 1 x 8 + 6 - 1
  // = 13. This relies on the labels being the only QLabel children and created in that order. It
  // searches anew on each call, so a rebuilt grid is no problem, and gives null past the end.
  QLabel* Cell(int row, int column) {
    VZView* content = column == 0 ? m_grid->vLeftContent() : m_grid->vRightContent();
    const QList<QLabel*> labels = content->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    const int index = column == 0 ? row : row * 8 + column - 1;
    return index < labels.size() ? labels[index] : nullptr;
  }

  ExQXDataGridComponent* m_grid = nullptr;
  Totals m_totals;
};

TEST_F(HoldingsGridTest, TakesItsSettingsFromTheNib) {
  EXPECT_EQ(m_grid->cellHeight(), 28);
  EXPECT_EQ(m_grid->dataIdAry(), kQuoteIds);
  ASSERT_NE(m_grid->dataSource(), nullptr);
  EXPECT_EQ(m_grid->dataSource()->titles,
            (QStringList{"名称", "盈亏", "盈亏比例", "涨幅", "现价", "涨跌", "成本价", "持仓", "市值"}));
  ASSERT_NE(m_grid->leftArrow(), nullptr);
  // The left arrow starts dim because the columns rest at offset 0, with nothing to scroll back
  // to.
  EXPECT_DOUBLE_EQ(VZAlpha(m_grid->leftArrow()), 0.4);
}

TEST_F(HoldingsGridTest, AStockListThenQuotesRecomputeTheRowsAndReportTheTotals) {
  m_grid->parserData("A|600000|10|10.000#B|000001|20|10.100");
  EXPECT_EQ(
      m_grid->quoteRequestText(),
      QString("[%1]\r\nid=1307\r\nstocklist=600000|000001\r\nrowcount=2\r\n").arg(m_grid->getInstanceId()));
  EXPECT_EQ(m_totals.calls, 1) << "totals are reported at once";
  EXPECT_EQ(Cell(0, 0)->text(), "A");
  EXPECT_EQ(Cell(1, 6)->text(), "10.100");
  // The list brings only name, code, holding and cost; profit stays a placeholder until a quote
  // arrives.
  EXPECT_EQ(Cell(1, 1)->text(), "--");

  // Records are matched to rows by position, as the table carries no codes. A is worth 10 x 10.50
  // = 105 with a profit of 5; B has no trade, so it is valued at 20 x 10.00 = 200 against a cost
  // of 202. Today's profit uses each quote's own change, 0.1 x 10 - 0.05 x 20 = 0.
  Decoded quotes(QuoteFile({{u"10.50", u"10.40", u"+0.96%", u"0.1"}, {u"--", u"10.00", u"--", u"-0.05"}}));
  m_grid->setData(quotes.answer());
  EXPECT_EQ(Cell(0, 1)->text(), "5.00");
  EXPECT_EQ(Cell(0, 8)->text(), "105.00");
  EXPECT_EQ(Cell(1, 4)->text(), "10.00") << "no trade: the previous close";
  EXPECT_EQ(Cell(1, 1)->text(), "-2.00");
  // The colour is set for the whole row and not just the profit cell, so B's name in column 0
  // shows the loss colour as well.
  EXPECT_EQ(Cell(0, 1)->palette().color(QPalette::WindowText), kVZHoldingsGainColour);
  EXPECT_EQ(Cell(1, 0)->palette().color(QPalette::WindowText), kVZHoldingsLossColour);
  EXPECT_EQ(m_totals.names, (QStringList{"A", "B"}));
  EXPECT_EQ(m_totals.total, Dec("305"));
  EXPECT_EQ(m_totals.gain, Dec("3"));
  EXPECT_EQ(m_totals.today, Dec("0"));
  EXPECT_EQ(m_totals.rate, Dec("0.0099"));
  // The quotes changed the price cells only; the list that would be saved is the one that was
  // loaded.
  EXPECT_EQ(m_grid->getStockListString(), "A|600000|10|10.000#B|000001|20|10.100");

  // A quote of another row count is not used; the totals still come.
  Decoded one(QuoteFile({{u"99.00", u"98", u"+1%", u"1"}}));
  // One record for two rows cannot be matched by position, so the old cells stay. The delegate is
  // told all the same, which makes the third report after the list and the first quote.
  m_grid->setData(one.answer());
  EXPECT_EQ(Cell(0, 8)->text(), "105.00");
  EXPECT_EQ(m_totals.calls, 3);
}

TEST_F(HoldingsGridTest, AnEmptyListAsksForNothingAndReportsZero) {
  m_grid->parserData("");
  EXPECT_EQ(m_grid->quoteRequestText(),
            QString("[%1]\r\nid=1307\r\nstocklist=\r\nrowcount=0\r\n").arg(m_grid->getInstanceId()));
  EXPECT_TRUE(m_totals.names.isEmpty());
  EXPECT_EQ(m_totals.total, Dec("0"));
  // The label still exists but shows a space. Clearing the list has to blank the old cells and not
  // leave a "--" behind.
  EXPECT_EQ(Cell(0, 0)->text(), " ");
}

TEST_F(HoldingsGridTest, MoreRowsThanConfiguredRebuildTheViews) {
  QStringList rows;
  // The codes run from 600000 to 600011, the number being padded to two digits so that each code
  // has six.
  for (int i = 0; i < 12; ++i) rows << QString("S%1|6000%2|100|1.000").arg(i).arg(i, 2, 10, QChar('0'));
  m_grid->parserData(rows.join('#'));
  EXPECT_EQ(m_grid->rows(), 12);
  ASSERT_NE(Cell(11, 0), nullptr);
  EXPECT_EQ(Cell(11, 0)->text(), "S11");
  // This is label 11 x 8 + 6 = 94 of the right part, so both halves have to grow together when the
  // rows exceed what the nib set up.
  EXPECT_EQ(Cell(11, 7)->text(), "100");
}

TEST_F(HoldingsGridTest, APositionsAnswerGivesWholeRowsAndALostSessionEndsTheLogin) {
  CVZTableFileBuilder b(1, 0);
  // The fields are deliberately not in column order, so the grid has to find each by its id. The
  // code has an id but no column; it goes to stockCode() instead of a cell.
  const int code = b.AddField(kFieldTypeText | 2102, 16);
  const int name = b.AddField(kFieldTypeText | 2103, 24);
  const int mount = b.AddField(kFieldTypeText | 2117, 16);
  const int cost = b.AddField(kFieldTypeText | 2122, 16);
  b.SetRecordCount(1);
  b.AddTextCell(code, u"600036", 8);
  b.AddTextCell(name, u"招商银行", 8);
  b.AddTextCell(mount, u"300", 8);
  b.AddTextCell(cost, u"30.500", 12);
  Decoded positions(b.Build());
  m_grid->setDataByProxy(positions.answer());
  EXPECT_EQ(m_grid->stockCode(), QStringList{"600036"});
  EXPECT_EQ(Cell(0, 0)->text(), "招商银行");
  // The answer carries no prices, so the market value waits for a quote, just as after a stock
  // list.
  EXPECT_EQ(Cell(0, 8)->text(), "--");
  EXPECT_EQ(m_grid->getStockListString(), "招商银行|600036|300|30.500");

  // The login variable is set to 1 first, so that the 0 read below has to come from the grid's
  // handling of text id 3000.
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  CVZStuffTextStruct lost;
  lost.SetTextId(3000);
  m_grid->setDataByProxy(&lost);
  // Starts at -1, so a failed read cannot pass for the expected 0.
  int wt = -1;
  EXPECT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", wt, "default"));
  EXPECT_EQ(wt, 0);
  EXPECT_EQ(Cell(0, 0)->text(), "招商银行") << "the rows stay";
}

TEST_F(HoldingsGridTest, TitlesAndRowsDoNothing) {
  m_grid->parserData("A|600000|10|10.000");
  // The grid inherits handlers for titles and rows, and here they must have no effect: no sort id
  // is set, so the stored order and with it the match between rows, codes and quotes stays intact.
  m_grid->presstitlebuttonDown(m_grid->titleButton(1));
  m_grid->didSelectRowAtIndexEnd(0, m_grid->vLeft());
  EXPECT_EQ(m_grid->sortDataId(), -1);
  EXPECT_EQ(Cell(0, 0)->text(), "A");
}

}  // namespace

namespace {

TEST_F(HoldingsGridTest, TheColumnsSnapToWholeCellsAndTheArrowsShowWhatIsLeft) {
  m_grid->parserData("A|600000|10|10.000");
  const struct {
    double offset;
    double snapped;
    double left;
    double right;
  } cases[] = {{130, 160, 1.0, 1.0}, {20, 0, 0.4, 1.0}, {400, 400, 1.0, 0.4}, {80, 80, 1.0, 1.0}};
  for (const auto& c : cases) {
    // The offset is set without animation and the end of the scroll is then reported by hand,
    // since there is no real drag whose slowing down would call the handler.
    m_grid->vRight()->setContentOffset(QPointF(c.offset, 0), false);
    m_grid->scrollViewDidEndDecelerating(m_grid->vRight());
    // The expected value is the offset the grid settles on, not the one it was given; the arrows
    // below are judged by the settled one, which is why 20 leaves the left arrow dim.
    EXPECT_EQ(m_grid->restOffset(), c.snapped) << c.offset;
    EXPECT_DOUBLE_EQ(VZAlpha(m_grid->leftArrow()), c.left) << c.offset;
    EXPECT_DOUBLE_EQ(VZAlpha(m_grid->rightArrow()), c.right) << c.offset;
  }
}

}  // namespace

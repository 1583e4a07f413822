// The order queue model: sides by the buy bit, big orders by the low two bits, totals from each side's
// last row, the big-order share and the bar fractions; short or missing columns never read past their end.
#include <gtest/gtest.h>

#include "pages/quote/trade_quene_model.h"

namespace {

// The tests turn rows of text cells into an MMDLData, pass it to a ModelTradeQuene through
// calculateData and read the figures back by side: 0 for rows without the 0x1000 bit in attr, 1
// for rows with it. Four tests build their data with Record(); the one for short columns fills the
// lists by hand, and the last checks only the number parsing. A model keeps its figures from one
// call to the next, so the tests that call it repeatedly depend on the order of those calls.
struct Row {
  const char* vol;
  const char* attr;
  const char* count;
  const char* record;
};

// The row count goes to AllocMutableArray and the cells are appended after it, one to each of the
// six lists, so an index means the same row in all of them. Time and price are fixed because no
// check here reads them.
MMDLData Record(const std::vector<Row>& rows) {
  MMDLData d;
  d.AllocMutableArray(static_cast<int>(rows.size()));
  for (const Row& r : rows) {
    d.m_pTime.append("093000");
    d.m_pPrice.append("10.00");
    d.m_pVol.append(QString::fromLatin1(r.vol));
    d.m_pAttribut.append(QString::fromLatin1(r.attr));
    d.m_pCount.append(QString::fromLatin1(r.count));
    d.m_pRecord.append(QString::fromLatin1(r.record));
  }
  return d;
}

// Rows 0 and 1 fall on side 0 and rows 2 and 3 on side 1. Side 0 takes 600 and 2 from its last
// row, giving 600 / 2 = 300 per deal and a big share of 500 / 600. Big-order indexes count within
// the side's own list: 4097 is row 2 of the answer but index 0 of side 1. The larger side fills
// its bar, and the other gets 350 / 600.
TEST(TradeQueneModel, TheWorkedExample) {
  // 4097 = 0x1001, 4096 = 0x1000.
  const MMDLData d = Record(
      {{"100", "0", "", ""}, {"500", "1", "600", "2"}, {"300", "4097", "", ""}, {"50", "4096", "350", "2"}});
  ModelTradeQuene m;
  m.calculateData(&d);
  EXPECT_EQ(m.getAryStockDealList(0), (QList<long long>{100, 500}));
  EXPECT_EQ(m.getAryBigCountIndexList(0), (QList<int>{1}));
  EXPECT_EQ(m.getBigCountStock(0), 500);
  EXPECT_DOUBLE_EQ(m.getStockCount(0), 600);
  EXPECT_EQ(m.getDealCount(0), 2);
  EXPECT_DOUBLE_EQ(m.getStockCountPerDeal(0), 300.0);
  EXPECT_DOUBLE_EQ(m.getBigCountPercent(0), 500.0 / 600);
  EXPECT_EQ(m.getAryStockDealList(1), (QList<long long>{300, 50}));
  EXPECT_EQ(m.getAryBigCountIndexList(1), (QList<int>{0}));
  EXPECT_EQ(m.getBigCountStock(1), 300);
  EXPECT_DOUBLE_EQ(m.getStockCount(1), 350);
  EXPECT_DOUBLE_EQ(m.getStockCountPerDeal(1), 175.0);
  EXPECT_DOUBLE_EQ(m.getBigCountPercent(1), 300.0 / 350);
  EXPECT_DOUBLE_EQ(m.getBarWidthPercent(0), 1.0);
  EXPECT_DOUBLE_EQ(m.getBarWidthPercent(1), 350.0 / 600);
  EXPECT_EQ(m.getStrSellOrBuy(0), "卖①");
  EXPECT_EQ(m.getStrSellOrBuy(7), "买①");
  EXPECT_EQ(m.getBigCountNum(0), 0);
}

// The two bits must be exactly 01: 5 (binary 101) is big, while 2 (10) and 3 (11) are not. The
// text "abc" has no leading number and counts as 0.
TEST(TradeQueneModel, BigOrdersAreThoseWhoseLowTwoBitsAreOne) {
  struct Case {
    const char* attr;
    bool big;
  } cases[] = {{"0", false}, {"1", true},    {"2", false},  {"3", false},
               {"5", true},  {"abc", false}, {"4097", true}};
  for (const Case& c : cases) {
    const MMDLData d = Record({{"10", c.attr, "10", "1"}});
    ModelTradeQuene m;
    m.calculateData(&d);
    // 4097 carries the 0x1000 bit, so its big order is looked up on side 1; the other attributes
    // stay below that bit.
    const int side = QString::fromLatin1(c.attr) == "4097" ? 1 : 0;
    EXPECT_EQ(m.getAryBigCountIndexList(side).size(), c.big ? 1 : 0) << c.attr;
  }
}

TEST(TradeQueneModel, SharesAndBarFractions) {
  {
    // Big volume beyond the queue total: the share stops at 1.
    const MMDLData d = Record({{"900", "1", "300", "1"}});
    // 900 / 300 would give 3, which is cut to 1.
    ModelTradeQuene m;
    m.calculateData(&d);
    EXPECT_DOUBLE_EQ(m.getBigCountPercent(0), 1.0);
  }
  {
    const MMDLData d = Record({{"400", "0", "400", "1"}, {"400", "4096", "400", "1"}});
    ModelTradeQuene m;
    m.calculateData(&d);
    EXPECT_DOUBLE_EQ(m.getBarWidthPercent(0), 1.0) << "equal volumes: both full";
    EXPECT_DOUBLE_EQ(m.getBarWidthPercent(1), 1.0);
  }
  {
    // With both totals 0 there is no larger side to scale by, so both bars are 0 rather than the
    // result of 0 / 0.
    const MMDLData d = Record({{"0", "0", "0", "0"}, {"0", "4096", "0", "0"}});
    ModelTradeQuene m;
    m.calculateData(&d);
    EXPECT_DOUBLE_EQ(m.getBarWidthPercent(0), 0);
    EXPECT_DOUBLE_EQ(m.getBarWidthPercent(1), 0);
    EXPECT_DOUBLE_EQ(m.getStockCountPerDeal(0), 0) << "no orders: no division";
  }
  {
    // The empty totals in the first row do no harm, since the side's last row supplies 100 and 2.
    const MMDLData d = Record({{"30", "4096", "", ""}, {"70", "4097", "100", "2"}});
    ModelTradeQuene m;
    m.calculateData(&d);
    EXPECT_TRUE(m.getAryStockDealList(0).isEmpty()) << "buy side only";
    EXPECT_DOUBLE_EQ(m.getStockCount(0), 0);
    EXPECT_DOUBLE_EQ(m.getBarWidthPercent(0), 0);
    EXPECT_DOUBLE_EQ(m.getBarWidthPercent(1), 1.0);
    EXPECT_DOUBLE_EQ(m.getStockCountPerDeal(1), 50.0);
  }
}

TEST(TradeQueneModel, NullKeepsTheFiguresAndClearEmpties) {
  const MMDLData d = Record({{"100", "0", "600", "2"}});
  ModelTradeQuene m;
  m.calculateData(&d);
  // A null answer leaves the earlier figures standing, unlike an answer with no rows, which
  // empties the lists.
  m.calculateData(nullptr);
  EXPECT_DOUBLE_EQ(m.getStockCount(0), 600);
  EXPECT_EQ(m.getAryStockDealList(0).size(), 1);
  m.clearData();
  EXPECT_DOUBLE_EQ(m.getStockCount(0), 0);
  EXPECT_DOUBLE_EQ(m.getBarWidthPercent(0), 0);
  EXPECT_TRUE(m.getAryStockDealList(0).isEmpty());
}

// Columns shorter than the row count: rows without volume or attributes are skipped, and a side's totals
// count only when its last counted row has them.
TEST(TradeQueneModel, ShortColumnsAreNeverReadPastTheirEnd) {
  // Four rows are announced, but the lists hold 3, 2, 1 and 1 cells. Row 2 has a volume and no
  // attribute, so only rows 0 and 1 count. The 500 in row 0 is not used as a fallback, so the
  // total stays 0 and the share is 0 too, although the big volume of 200 is still summed.
  MMDLData d;
  d.AllocMutableArray(4);
  d.m_pVol = {"100", "200", "300"};
  d.m_pAttribut = {"0", "1"};
  d.m_pCount = {"500"};
  d.m_pRecord = {"2"};
  ModelTradeQuene m;
  m.calculateData(&d);
  EXPECT_EQ(m.getAryStockDealList(0), (QList<long long>{100, 200}));
  EXPECT_DOUBLE_EQ(m.getStockCount(0), 0) << "the last counted row (1) has no totals";
  EXPECT_EQ(m.getBigCountStock(0), 200);
  EXPECT_DOUBLE_EQ(m.getBigCountPercent(0), 0);

  // A negative row count becomes 0. The same model is used again to show that an answer without
  // rows removes the lists of the previous one.
  MMDLData empty;
  empty.AllocMutableArray(-3);
  EXPECT_EQ(empty.m_nSize, 0);
  m.calculateData(&empty);
  EXPECT_TRUE(m.getAryStockDealList(0).isEmpty());
}

// Parsing stops at the first character that cannot belong to the number; leading blanks and a sign
// are accepted, and text without a leading number gives 0.
TEST(TradeQueneModel, CellsReadAsLeadingIntegers) {
  EXPECT_EQ(VZLeadingInt("12abc"), 12);
  EXPECT_EQ(VZLeadingInt(" -7"), -7);
  EXPECT_EQ(VZLeadingInt(""), 0);
  EXPECT_EQ(VZLeadingInt("x1"), 0);
  EXPECT_DOUBLE_EQ(VZLeadingDouble("12.5%"), 12.5);
}

}  // namespace

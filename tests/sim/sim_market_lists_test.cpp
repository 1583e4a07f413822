// The market lists of the simulated market, decoded by the client's decoder: every smart-selection
// criterion with its statistic column and ordering, an unknown criterion empty, the wave list's 20 rows,
// and the global-market lists in their own column ids (four-decimal fund values, foreign futures by
// exchange in column 73), paged with the extras.
#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "market/sim_market.h"
#include "market/sim_market_lists.h"

namespace {

using vzsim::SimMarket;
using Request = std::map<std::string, std::string>;

// Twelve of these rows are stocks, eight under 17 and four under 33; the other two are the index
// and the sector. The tests below expect totals of exactly 12, so adding or removing a stock here
// means changing those counts too.
const char kMarketListsList[] =
    "16 000001 上证指数\n"
    "24 880301 银行板块\n"
    "17 600000 浦发银行\n"
    "17 600036 招商银行\n"
    "17 601398 工商银行\n"
    "17 600030 中信证券\n"
    "17 601318 中国平安\n"
    "17 600519 贵州茅台\n"
    "17 600028 中国石化\n"
    "17 600104 上汽集团\n"
    "33 000002 万科A\n"
    "33 000858 五粮液\n"
    "33 002415 海康威视\n"
    "33 300750 宁德时代\n";

// Decodes one answer and reads its cells by column id and row. The readers tolerate a missing
// table or column: rows come back as 0, text as empty and an extra as -999, so a test fails on an
// expectation instead of a null pointer.
struct MarketListsTable {
  explicit MarketListsTable(const std::string& bytes) : file(bytes.data(), static_cast<int>(bytes.size())) {
    // The cast gives null when the answer decodes to another kind of struct, which is why tests
    // assert on table first.
    table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  }
  // Tells only whether the column exists; one with no rows still counts, so a criterion that picks
  // nothing can pass the column check.
  bool Has(int id) const { return table && table->GetBodyText() && table->GetBodyText()->FindObj(id); }
  int Rows(int id) const { return Has(id) ? table->GetBodyText()->FindObj(id)->GetSize() : 0; }
  QString Text(int id, int row) const {
    const CVZString16* s = Has(id) ? table->GetBodyText()->FindObj(id)->GetAt(row) : nullptr;
    // The length is passed explicitly, so the text need not end in a zero.
    return s && s->Ptr() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength())
                         : QString();
  }
  double Number(int id, int row) const { return Text(id, row).remove('%').remove('+').toDouble(); }
  long Extra(int id) const {
    // The fallback is -999 because 0 is a valid first row and a valid total.
    const long* v = table && table->GetExIntText() ? table->GetExIntText()->FindObj(id) : nullptr;
    return v ? *v : -999;
  }
  CVZMobileDbFile file;
  CVZStuffTableStruct* table = nullptr;
};

class SimMarketListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_market.AddStockList(kMarketListsList, error)) << error;
  }
  // Every request goes out with the same final argument, so two answers within a test differ only
  // by what was asked.
  std::string Answer(long id, Request request) {
    return vzsim::BuildSimMarketListAnswer(m_market, id, request, 120);
  }
  SimMarket m_market;
};

TEST_F(SimMarketListsTest, EveryCriterionAnswersWithItsStatisticColumn) {
  struct Case {
    const char* criterion;
    int statistic;
    // With 0 the row count and the sorting are both left unchecked, since such a criterion may
    // pick only some of the stocks.
    int order;  // 1 descending, -1 ascending, 0 any
  };
  const Case cases[] = {
      {"涨幅5日", 35292, 1},  {"涨幅250日", 35281, 1}, {"跌幅10日", 35273, -1}, {"跌幅100日", 35295, -1},
      {"换手30日", 35294, 1}, {"换手60日", 35288, 1},  {"新高5日", 34821, 0},   {"新高250日", 34821, 0},
      {"KDJ", 34821, 0},      {"BOLL", 34821, 0},      {"MACD", 34821, 0},
  };
  int picked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criterion);
    MarketListsTable t(Answer(1258, {{"xuangu", c.criterion}, {"startrow", "0"}, {"rowcount", "40"}}));
    ASSERT_NE(t.table, nullptr);
    EXPECT_TRUE(t.Has(55) && t.Has(4) && t.Has(10) && t.Has(34818) && t.Has(c.statistic));
    EXPECT_EQ(t.Extra(34055), 0);
    // Holds because the 40 rows asked for exceed the 12 stocks, so the page is the whole list.
    EXPECT_EQ(t.Extra(34056), t.Rows(55));
    picked += t.Rows(55);
    if (c.order == 0) continue;
    EXPECT_EQ(t.Rows(55), 12) << "every stock has a figure";
    // Compares neighbouring rows, with ties allowed.
    for (int r = 1; r < t.Rows(c.statistic); ++r)
      EXPECT_TRUE(c.order > 0 ? t.Number(c.statistic, r - 1) >= t.Number(c.statistic, r)
                              : t.Number(c.statistic, r - 1) <= t.Number(c.statistic, r))
          << r;
  }
  // The six ordered criteria alone give 6 * 12 = 72 rows, so passing 72 takes at least one pick
  // from the unordered ones.
  EXPECT_GT(picked, 12 * 6) << "the picks are not all empty";
  MarketListsTable none(Answer(1258, {{"xuangu", "涨幅7日"}}));
  EXPECT_EQ(none.Extra(34056), 0);
}

TEST_F(SimMarketListsTest, PagesComeFromStartRowAndRowCount) {
  MarketListsTable first(Answer(1258, {{"xuangu", "涨幅5日"}, {"startrow", "0"}, {"rowcount", "5"}}));
  MarketListsTable second(Answer(1258, {{"xuangu", "涨幅5日"}, {"startrow", "5"}, {"rowcount", "5"}}));
  EXPECT_EQ(first.Rows(55), 5);
  EXPECT_EQ(second.Extra(34055), 5);
  // The total counts the whole list, not the page: 12, although five rows were asked for from row
  // 5.
  EXPECT_EQ(second.Extra(34056), 12);
  EXPECT_NE(first.Text(4, 0), second.Text(4, 0));
  MarketListsTable wave(
      Answer(1291, {{"startrow", "0"}, {"rowcount", "20"}, {"cmd", "reqtype=cs_wlh_query_func&cf_id=3"}}));
  ASSERT_NE(wave.table, nullptr);
  for (int r = 0; r < wave.Rows(34818); ++r) EXPECT_GT(wave.Number(34818, r), 0) << "risers only";
}

TEST_F(SimMarketListsTest, TheGlobalListsUseTheirOwnColumnIds) {
  struct Case {
    long id;
    std::vector<int> columns;
    // Columns that must not appear, so a list answering with another list's layout fails even if
    // its own columns are there too.
    std::vector<int> absent;
  };
  const Case cases[] = {
      {1300, {34563, 4, 34564, 34568, 34567}, {55, 10, 34818}},
      {1302, {55, 4, 10, 34822, 34823}, {34818, 34821}},
      {1303, {55, 4, 10, 34818, 34820}, {34821}},
      {1304, {55, 4, 10, 34313, 34387}, {34818, 34821}},
      {1305, {55, 4, 10, 34818, 34820}, {34821}},
      {1306, {73, 59, 4, 10, 34818, 34820}, {55, 34821}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    MarketListsTable t(Answer(c.id, {{"startrow", "0"}, {"rowcount", "40"}}));
    ASSERT_NE(t.table, nullptr);
    for (int id : c.columns) EXPECT_TRUE(t.Has(id)) << id;
    for (int id : c.absent) EXPECT_FALSE(t.Has(id)) << id;
    EXPECT_GT(t.Extra(34056), 5);
  }
  MarketListsTable fund(Answer(1300, {}));
  const QString value = fund.Text(34564, 0);
  // Counts the characters after the point: "1.2345" has size 6 and its point at 1, giving 6 - 1 -
  // 1 = 4.
  EXPECT_EQ(value.size() - value.indexOf('.') - 1, 4) << value.toStdString();
  MarketListsTable foreign(Answer(1306, {{"rowcount", "15"}}));
  EXPECT_EQ(foreign.Rows(73), 15);
  EXPECT_EQ(foreign.Text(73, 0), "COMEX");
  // One more than the 15 rows asked for, which shows the page was cut while the total was not.
  EXPECT_EQ(foreign.Extra(34056), 16);
}

}  // namespace

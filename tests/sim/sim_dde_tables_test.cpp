// The DDE answers of the simulated market, decoded by the client's decoder: the stock and instant
// rankings sorted by each DDE field in both orders with the sort echo, the sector ranking by the members'
// net volume, a sector's stocks for the landscape grid, and the ranking's extra grid columns.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "market/sim_dde_tables.h"
#include "market/sim_market.h"
#include "market/sim_market_tables.h"

namespace {

using vzsim::SimMarket;
using vzsim::SimTableRequest;

// One security a line: market, code, name. The row counts expected below depend on this list,
// which has one index, two sectors and seven stocks, so a line added here changes them.
const char kList[] =
    "16 000001 上证指数\n"
    "24 880301 银行板块\n"
    "24 880302 证券板块\n"
    "17 600000 浦发银行\n"
    "17 600036 招商银行\n"
    "17 601398 工商银行\n"
    "17 600030 中信证券\n"
    "17 600519 贵州茅台\n"
    "33 000002 万科A\n"
    "33 300750 宁德时代\n";

struct Table {
  // The cast gives null when the bytes decode to something other than a table. The helpers below
  // allow for that and report no rows or empty text, so a wrong answer fails an expectation
  // instead of crashing.
  explicit Table(const std::string& bytes) : file(bytes.data(), static_cast<int>(bytes.size())) {
    table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  }
  // A missing column counts as 0 rows. Comparing Rows(id) with Rows() therefore checks both that
  // the column was sent and that it is as long as column 55.
  int Rows(int id = 55) const {
    auto* column = table && table->GetBodyText() ? table->GetBodyText()->FindObj(id) : nullptr;
    return column ? column->GetSize() : 0;
  }
  QString Text(int id, int row) const {
    auto* column = table && table->GetBodyText() ? table->GetBodyText()->FindObj(id) : nullptr;
    const CVZString16* s = column ? column->GetAt(row) : nullptr;
    return s && s->Ptr() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength())
                         : QString();
  }
  // -999 stands for a value the answer does not carry, which lets a test check that something was
  // left out.
  long Extra(int id) const {
    const long* v = table && table->GetExIntText() ? table->GetExIntText()->FindObj(id) : nullptr;
    return v ? *v : -999;
  }
  CVZMobileDbFile file;
  CVZStuffTableStruct* table = nullptr;
};

class SimDDETablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_market.AddStockList(kList, error)) << error;
  }
  std::string Answer(long id, SimTableRequest request, int minute = 100) {
    return vzsim::BuildSimMarketTableAnswer(m_market, id, request, minute);
  }
  SimMarket m_market;
};

TEST_F(SimDDETablesTest, StockRankingsSortByEachFieldBothWays) {
  const int fields[] = {34370, 34371, 34372, 34373, 34374, 34375, 3240, 3241, 3243, 3244, 34379, 34313};
  for (long request : {1286L, 1288L}) {
    for (int sort : fields) {
      for (int order : {0, 1}) {
        // Order 0 asks for the largest first and 1 for the smallest first. The echo in 33280 is
        // the other way round, so order 0 must come back as 1.
        Table t(Answer(request, {{"startrow", "0"},
                                 {"rowcount", "40"},
                                 {"sortid", std::to_string(sort)},
                                 {"sortorder", std::to_string(order)}}));
        ASSERT_NE(t.table, nullptr);
        ASSERT_EQ(t.Rows(sort), 7) << sort << ": the stocks, no index or sector";
        EXPECT_EQ(t.Extra(33283), sort);
        EXPECT_EQ(t.Extra(33280), 1 - order) << "1 descending";
        // The number of rows in the whole ranking, not in the page sent.
        EXPECT_EQ(t.Extra(34056), 7);
        for (int r = 1; r < t.Rows(sort); ++r) {
          const double a = t.Text(sort, r - 1).remove('%').toDouble(),
                       b = t.Text(sort, r).remove('%').toDouble();
          // Equal neighbours pass in both orders, so ties may fall either way.
          EXPECT_TRUE(order == 0 ? a >= b : a <= b) << sort << " row " << r;
        }
      }
    }
  }
  // Rows count from 0, so a page of four from row 4 of seven holds rows 4, 5 and 6. A page past
  // the end is short, not padded.
  Table page(Answer(1286, {{"startrow", "4"}, {"rowcount", "4"}}));
  EXPECT_EQ(page.Rows(), 3);
  EXPECT_EQ(page.Extra(34055), 4);
  EXPECT_EQ(page.Extra(33283), 34370) << "the default sort";
}

TEST_F(SimDDETablesTest, SectorsAndASectorsStocks) {
  Table sectors(
      Answer(1287, {{"sortid", "34385"}, {"sortorder", "0"}, {"rowcount", "40"}, {"startrow", "0"}}));
  ASSERT_EQ(sectors.Rows(), 2);
  EXPECT_EQ(sectors.Rows(34385), 2);
  EXPECT_EQ(sectors.Rows(34313), 2);
  EXPECT_TRUE(sectors.Text(4, 0).startsWith("8803"));

  Table none(Answer(1290, {{"rowcount", "20"}}));
  EXPECT_EQ(none.Extra(34056), 0) << "no sector asked";
  Table members(
      Answer(1290, {{"rowcount", "20"}, {"stockcode", "880301"}, {"sortid", "34818"}, {"sortorder", "0"}}));
  // Without this check the column loop would also pass on an empty answer, with 0 equal to 0.
  ASSERT_GT(members.Rows(), 0);
  for (int id : {4, 10, 34818, 34821, 34819, 13, 19, 34312, 34311, 48})
    EXPECT_EQ(members.Rows(id), members.Rows()) << id;
  // A sort id of -1 asks for the list unsorted. The echo field must then be absent altogether,
  // which Extra reports as -999.
  Table unsorted(Answer(1290, {{"rowcount", "20"}, {"stockcode", "880301"}, {"sortid", "-1"}}));
  EXPECT_EQ(unsorted.Extra(33283), -999) << "an unsorted list echoes no sort";
}

TEST_F(SimDDETablesTest, TheRankingCarriesTheGridsColumns) {
  Table t(Answer(
      1208,
      {{"startrow", "0"}, {"rowcount", "20"}, {"marketid", "0"}, {"sortid", "10"}, {"sortorder", "0"}}));
  // Guards the loop below, which would find equal lengths in an answer without rows.
  ASSERT_GT(t.Rows(), 0);
  for (int id : {55, 4, 10, 34818, 34821, 34819, 13, 19, 34312, 34311, 48, 34304})
    EXPECT_EQ(t.Rows(id), t.Rows()) << id;
}

}  // namespace

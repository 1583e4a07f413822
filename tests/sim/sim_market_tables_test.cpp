// The market tables of the simulated market, decoded by the client's decoder: rowcount rows from startrow
// with the paging extras, the ranking sorted by each of the picker's criteria in both orders with its sort
// extras (33280 the inverse of the asked order), the sectors of market 24 and their stocks, and the same
// page moving with the day.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "config/node_manager.h"
#include "market/sim_market.h"
#include "market/sim_market_tables.h"
#include "server/sim_behaviour.h"

namespace {

using vzsim::SimMarket;
using vzsim::SimTableRequest;

const char kMarketTablesList[] =
    "16 000001 上证指数\n"
    "32 399001 深证成指\n"
    "24 880301 银行板块\n"
    "24 880302 证券板块\n"
    "24 880303 保险板块\n"
    "17 600000 浦发银行\n"
    "17 600036 招商银行\n"
    "17 601398 工商银行\n"
    "17 600030 中信证券\n"
    "17 601318 中国平安\n"
    "17 600519 贵州茅台\n"
    "33 000002 万科A\n"
    "33 002415 海康威视\n"
    "33 300750 宁德时代\n";

struct MarketTablesTable {
  explicit MarketTablesTable(const std::string& bytes) : file(bytes.data(), static_cast<int>(bytes.size())) {
    table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  }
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
  long Extra(int id) const {
    const long* v = table && table->GetExIntText() ? table->GetExIntText()->FindObj(id) : nullptr;
    return v ? *v : -999;
  }
  unsigned long Colour(int id, int row) const {
    auto* column = table && table->GetBodyTextClr() ? table->GetBodyTextClr()->FindObj(id) : nullptr;
    return column && row < column->GetSize() ? column->GetAt(row) : 0;
  }
  CVZMobileDbFile file;
  CVZStuffTableStruct* table = nullptr;
};

class SimMarketTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_market.AddStockList(kMarketTablesList, error)) << error;
  }
  std::string Answer(long id, SimTableRequest request, int minute = 100) {
    return vzsim::BuildSimMarketTableAnswer(m_market, id, request, minute);
  }
  SimMarket m_market;
};

TEST_F(SimMarketTablesTest, TheRankingPagesRowsFromTheAskedFirstRow) {
  MarketTablesTable first(Answer(
      1208,
      {{"startrow", "0"}, {"rowcount", "4"}, {"marketid", "0"}, {"sortid", "34818"}, {"sortorder", "0"}}));
  ASSERT_NE(first.table, nullptr);
  EXPECT_EQ(first.Rows(), 4);
  EXPECT_EQ(first.Extra(34056), 9) << "the A shares of the list";
  EXPECT_EQ(first.Extra(34055), 0);
  EXPECT_EQ(first.Extra(33283), 34818);
  EXPECT_EQ(first.Extra(33280), 1) << "the inverse of sortorder=0";
  MarketTablesTable rest(Answer(1208, {{"startrow", "8"}, {"rowcount", "4"}, {"sortorder", "1"}}));
  EXPECT_EQ(rest.Rows(), 1);
  EXPECT_EQ(rest.Extra(34055), 8);
  EXPECT_EQ(rest.Extra(33280), 0);
  // Every row has its code, price, rise and change, coloured by the sign of the change.
  for (int r = 0; r < first.Rows(); ++r) {
    EXPECT_FALSE(first.Text(4, r).isEmpty());
    const QString rise = first.Text(34818, r);
    const unsigned long colour = first.Colour(34818, r);
    // Colours decode through a node manager's palette; without one every colour reads 0.
    if (rise.startsWith('-') && VZGetNodeManager()) {
      EXPECT_NE(colour, first.Colour(55, r)) << "falls are coloured";
    }
  }
}

// The huge-start-row fault: the rows asked for, reported from a first row and total near INT_MAX.
TEST_F(SimMarketTablesTest, AHugeRowsRequestReportsRowsNearIntMax) {
  MarketTablesTable huge(Answer(1208, {{"startrow", "0"}, {"rowcount", "4"}, {vzsim::kSimHugeRowsKey, "1"}}));
  ASSERT_NE(huge.table, nullptr);
  EXPECT_EQ(huge.Rows(), 4);
  EXPECT_EQ(huge.Extra(34056), vzsim::kSimHugeTotal);
  EXPECT_EQ(huge.Extra(34055), vzsim::kSimHugeFirstRow);
}

// Every criterion of the picker in both orders: the sorted column is there and ordered.
TEST_F(SimMarketTablesTest, EachCriterionSortsBothWays) {
  const int criteria[] = {34818, 10, 1110, 34819, 49, 34312, 34311, 48, 13, 19, 34304, 34305, 34306, 34307};
  for (int sort : criteria) {
    for (int order : {0, 1}) {
      MarketTablesTable t(Answer(1208, {{"startrow", "0"},
                                        {"rowcount", "40"},
                                        {"marketid", "0"},
                                        {"sortid", std::to_string(sort)},
                                        {"sortorder", std::to_string(order)}}));
      ASSERT_NE(t.table, nullptr) << sort;
      ASSERT_EQ(t.Rows(sort), 9) << sort << " has its column";
      EXPECT_EQ(t.Extra(33283), sort);
      EXPECT_EQ(t.Extra(33280), 1 - order);
      if (sort == 19 || sort == 34306 || sort == 34307) continue;  // amounts in 万 and 亿 units
      for (int r = 1; r < t.Rows(sort); ++r) {
        const double a = t.Text(sort, r - 1).remove('%').remove('+').toDouble();
        const double b = t.Text(sort, r).remove('%').remove('+').toDouble();
        if (order == 0) {
          EXPECT_GE(a + 0.005, b) << sort << " row " << r;
        }
        if (order == 1) {
          EXPECT_LE(a - 0.005, b) << sort << " row " << r;
        }
      }
    }
  }
}

TEST_F(SimMarketTablesTest, MarketsFilterByTheirCodes) {
  struct Case {
    const char* market;
    int rows;
  };
  for (const Case& c : {Case{"1", 6}, Case{"3", 3}, Case{"13", 1}, Case{"15", 1}, Case{"11", 0}}) {
    MarketTablesTable t(Answer(1208, {{"marketid", c.market}}));
    EXPECT_EQ(t.Extra(34056), c.rows) << c.market;
  }
}

TEST_F(SimMarketTablesTest, IndicesSectorsAndTheSectorsStocks) {
  MarketTablesTable indices(Answer(1206, {{"startrow", "0"}, {"rowcount", "40"}}));
  EXPECT_EQ(indices.Rows(), 2);
  EXPECT_EQ(indices.Text(4, 0), "000001");
  MarketTablesTable sectors(Answer(1209, {{"startrow", "0"}, {"rowcount", "40"}}));
  EXPECT_EQ(sectors.Rows(), 3);
  EXPECT_EQ(sectors.Extra(34056), 3);
  MarketTablesTable head(Answer(1243, {{"stockcode", "880301"}}));
  EXPECT_EQ(head.Rows(), 1);
  EXPECT_EQ(head.Text(55, 0), "银行板块");
  EXPECT_EQ(head.Text(4, 0), "880301");
  MarketTablesTable banks(Answer(1244, {{"startrow", "0"}, {"rowcount", "40"}, {"stockcode", "880301"}}));
  const auto members = vzsim::SimSectorMembers(m_market, m_market.Security("880301"));
  EXPECT_EQ(banks.Rows(), static_cast<int>(members.size()));
  QStringList codes;
  for (int r = 0; r < banks.Rows(); ++r) codes << banks.Text(4, r);
  for (const char* bank : {"600000", "600036", "601398"}) EXPECT_TRUE(codes.contains(bank)) << bank;
  for (const vzsim::SimSecurity* s : members) EXPECT_EQ(m_market.SectorOf(*s)->code, "880301");
  MarketTablesTable none(Answer(1244, {{"stockcode", "999999"}}));
  EXPECT_EQ(none.Rows(), 0);
  EXPECT_EQ(none.Extra(34056), 0);
}

TEST_F(SimMarketTablesTest, ThePageMovesWithTheDayAndTheSameSeedGivesTheSameMarket) {
  const SimTableRequest page = {{"startrow", "0"}, {"rowcount", "40"}, {"sortid", "10"}};
  MarketTablesTable early(Answer(1208, page, 10));
  MarketTablesTable late(Answer(1208, page, 200));
  bool moved = false;
  for (int r = 0; r < early.Rows(); ++r) moved = moved || early.Text(10, r) != late.Text(10, r);
  EXPECT_TRUE(moved);
  SimMarket again;
  std::string error;
  ASSERT_TRUE(again.AddStockList(kMarketTablesList, error));
  EXPECT_EQ(vzsim::BuildSimMarketTableAnswer(again, 1208, page, 10), Answer(1208, page, 10));
  EXPECT_TRUE(vzsim::BuildSimMarketTableAnswer(again, 1201, page, 10).empty());
}

// The rankings keep their order between pages and make it again when the day moves on: every page, asked
// in any order of minutes, sorts, criteria and markets, has the bytes a market asked for it first gives,
// and so has a market whose day paths were made on the side and whose orders were made ahead of the ask.
TEST_F(SimMarketTablesTest, KeptOrdersAnswerAsAFreshSortDoes) {
  struct Ask {
    long id;
    SimTableRequest request;
    int minute;
  };
  const Ask asks[] = {
      {1208, {{"startrow", "0"}, {"rowcount", "4"}, {"sortid", "34818"}}, 100},
      {1208, {{"startrow", "4"}, {"rowcount", "4"}, {"sortid", "34818"}}, 100},
      {1208, {{"startrow", "4"}, {"rowcount", "4"}, {"sortid", "34818"}}, 180},
      {1208, {{"startrow", "0"}, {"rowcount", "4"}, {"sortid", "34818"}, {"sortorder", "1"}}, 180},
      {1208, {{"startrow", "0"}, {"rowcount", "40"}, {"sortid", "48"}, {"marketid", "0"}}, 180},
      {1208, {{"startrow", "0"}, {"rowcount", "40"}, {"sortid", "48"}, {"marketid", "2"}}, 180},
      {1208, {{"startrow", "0"}, {"rowcount", "4"}, {"sortid", "34818"}}, 20},
      {1209, {{"startrow", "0"}, {"rowcount", "2"}}, 60},
      {1209, {{"startrow", "2"}, {"rowcount", "2"}}, 61},
      {1244, {{"stockcode", "880301"}, {"startrow", "0"}, {"rowcount", "40"}}, 61},
      {1244, {{"stockcode", "880302"}, {"startrow", "0"}, {"rowcount", "40"}}, 61},
  };
  SimMarket ahead;
  std::string aheadError;
  ASSERT_TRUE(ahead.AddStockList(kMarketTablesList, aheadError));
  std::map<const vzsim::SimSecurity*, std::vector<vzsim::SimMinute>> paths;
  for (const vzsim::SimSecurity* security : ahead.Listed())
    paths.emplace(security, ahead.MakeDayPath(*security, 0));
  ahead.KeepDayPaths(std::move(paths), 0);
  for (const Ask& a : asks) {
    vzsim::SimKeepRankings(ahead, a.minute);
    SimMarket fresh;
    std::string error;
    ASSERT_TRUE(fresh.AddStockList(kMarketTablesList, error));
    const std::string kept = Answer(a.id, a.request, a.minute);
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(kept, vzsim::BuildSimMarketTableAnswer(fresh, a.id, a.request, a.minute))
        << a.id << " at " << a.minute;
    EXPECT_EQ(kept, vzsim::BuildSimMarketTableAnswer(ahead, a.id, a.request, a.minute))
        << a.id << " at " << a.minute << ", made ahead";
  }
}

}  // namespace

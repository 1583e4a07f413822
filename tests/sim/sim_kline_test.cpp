// The K-line answer of the simulated market, read back by the client's decoder: the last N bars or the N
// ending at an end time, the two ex-rights days of 600000, week bars in both price forms, minute bars
// in the packed time form, and the indicator columns of a "tech=" request.
#include <gtest/gtest.h>

#include <QDate>

#include <memory>
#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/curve_data.h"
#include "market/sim_market.h"
#include "quote/sim_kline.h"

namespace {

using vzsim::SimKLineAsk;
using vzsim::SimMarket;

struct Decoded {
  explicit Decoded(const std::string& bytes) : file(bytes.data(), static_cast<int>(bytes.size())) {
    curve = dynamic_cast<CVZStuffCurveStruct*>(file.GetDataReady());
  }
  CVZCurveData* data() const { return curve ? curve->GetCurveData() : nullptr; }
  int bars() const {
    CVZCurveDataItem* t = data()->GetCurveDataItemWithID(1, 1);
    return t ? t->GetDataItemLength() : 0;
  }
  double at(unsigned short id, int i, int set = 1) const { return data()->GetCurveDataItemVal(id, i, set); }
  CVZMobileDbFile file;
  CVZStuffCurveStruct* curve = nullptr;
};

std::unique_ptr<SimMarket> Market() {
  auto market = std::make_unique<SimMarket>();
  std::string error;
  EXPECT_TRUE(market->AddStockList("16 000001 上证指数\n17 600000 浦发银行\n17 600519 贵州茅台\n", error))
      << error;
  return market;
}

SimKLineAsk Ask(const std::string& code, int period, int count) {
  SimKLineAsk ask;
  ask.code = code;
  ask.nPeriod = period;
  ask.nCount = count;
  return ask;
}

TEST(SimKLineTest, DayBarsEndTodayAndAnEndTimeGivesTheBarsUpToIt) {
  auto market = Market();
  Decoded day(vzsim::BuildSimKLineAnswer(*market, Ask("600519", 5, 100), 100));
  ASSERT_TRUE(day.data());
  EXPECT_EQ(day.bars(), 100);
  const QDate today = QDate::currentDate();
  EXPECT_EQ(day.at(1, 99), today.year() * 10000 + today.month() * 100 + today.day());
  EXPECT_EQ(day.at(32769, 0, 0), 5);
  EXPECT_EQ(day.at(32773, 0, 0), 2);
  EXPECT_EQ(day.curve->GetUseingNewTimeType(), 0);
  for (int i = 0; i < 100; ++i) {
    EXPECT_LE(day.at(9, i), std::min(day.at(7, i), day.at(11, i))) << i;
    EXPECT_GE(day.at(8, i), std::max(day.at(7, i), day.at(11, i))) << i;
    EXPECT_GT(day.at(13, i), 0) << i;
  }
  SimKLineAsk older = Ask("600519", 5, 101);
  older.bHasEnd = true;
  older.nEndTime = static_cast<uint32_t>(day.at(1, 0));
  Decoded history(vzsim::BuildSimKLineAnswer(*market, older, 100));
  EXPECT_EQ(history.bars(), 101);
  EXPECT_EQ(history.at(1, 100), day.at(1, 0));
  EXPECT_EQ(history.at(11, 100), day.at(11, 0));
  // The whole history runs out: a window past its start brings what there is.
  older.nCount = 10000;
  EXPECT_EQ(Decoded(vzsim::BuildSimKLineAnswer(*market, older, 100)).bars(),
            vzsim::kSimKLineHistoryDays - 99);
}

TEST(SimKLineTest, Stock600000HasTwoExRightsDaysAndWeekBarsInBothForms) {
  auto market = Market();
  Decoded day(vzsim::BuildSimKLineAnswer(*market, Ask("600000", 5, 400), 100));
  ASSERT_TRUE(day.data());
  CVZCurveDataItem* dates = day.data()->GetCurveDataItemWithID(1, 0);
  ASSERT_TRUE(dates);
  EXPECT_EQ(dates->GetDataItemLength(), 2);
  EXPECT_NEAR(day.at(463, 0, 0), 0.3, 1e-6);
  EXPECT_NEAR(day.at(454, 0, 0), 0.1, 1e-6);
  Decoded other(vzsim::BuildSimKLineAnswer(*market, Ask("600519", 5, 400), 100));
  EXPECT_EQ(other.data()->GetCurveDataItemWithID(1, 0), nullptr);

  SimKLineAsk week = Ask("600000", 6, 100);
  week.nFuquan = 67;
  Decoded exRights(vzsim::BuildSimKLineAnswer(*market, week, 100));
  week.nFuquan = 81;
  Decoded adjusted(vzsim::BuildSimKLineAnswer(*market, week, 100));
  ASSERT_EQ(exRights.bars(), adjusted.bars());
  EXPECT_GT(exRights.bars(), 60);
  EXPECT_EQ(exRights.at(32769, 0, 0), 6);
  // Before the first ex-rights day the traded prices were higher; the newest weeks are the same.
  EXPECT_GT(exRights.at(11, 0), adjusted.at(11, 0) + 0.1);
  EXPECT_EQ(exRights.at(11, exRights.bars() - 1), adjusted.at(11, adjusted.bars() - 1));
}

TEST(SimKLineTest, MinuteBarsOfTodayArePackedAndTechAnswersCarryTheirColumns) {
  auto market = Market();
  Decoded five(vzsim::BuildSimKLineAnswer(*market, Ask("600000", 1, 100), 100));
  ASSERT_TRUE(five.data());
  // Today's 21 bars come after the earlier days'.
  EXPECT_EQ(five.bars(), 100);
  EXPECT_EQ(five.curve->GetUseingNewTimeType(), 1);
  EXPECT_GT(five.at(1, 0), 1e9);  // yymmddhhmm

  SimKLineAsk tech = Ask("600000", 5, 100);
  tech.tech = "DDJE";
  Decoded ddje(vzsim::BuildSimKLineAnswer(*market, tech, 100));
  EXPECT_NE(ddje.data()->GetStrWithID(33282), nullptr);
  EXPECT_NE(ddje.data()->GetCurveDataItemWithID(33009, 1), nullptr);
  EXPECT_EQ(ddje.data()->GetCurveDataItemWithID(7, 1), nullptr);
  EXPECT_EQ(ddje.bars(), 100);
  tech.tech = "BBD";
  EXPECT_NE(Decoded(vzsim::BuildSimKLineAnswer(*market, tech, 100)).data()->GetCurveDataItemWithID(34380, 1),
            nullptr);
  tech.code = "1A0001";
  EXPECT_NE(Decoded(vzsim::BuildSimKLineAnswer(*market, tech, 100)).data()->GetCurveDataItemWithID(32975, 1),
            nullptr);
}

}  // namespace

namespace {

TEST(SimKLineHistoryTest, EveryPeriodHoldsItsDepthAndStocksCarryTheirCirculatingShares) {
  auto market = Market();
  struct Case {
    int period;
    int held;
  };
  // Minute periods hold at least 300 bars, the day 600; week and month follow from the days.
  for (const Case& c : {Case{0, 300}, Case{1, 300}, Case{2, 300}, Case{3, 300}, Case{4, 300}, Case{5, 600}}) {
    SCOPED_TRACE(c.period);
    Decoded all(vzsim::BuildSimKLineAnswer(*market, Ask("600000", c.period, 100000), 100));
    ASSERT_TRUE(all.data());
    EXPECT_GE(all.bars(), c.held);
    for (int i = 1; i < all.bars(); ++i) ASSERT_GT(all.at(1, i), all.at(1, i - 1)) << i;
    EXPECT_GT(all.at(407, 0), 0);
    EXPECT_EQ(all.at(407, 0), all.at(407, all.bars() - 1));
    // The newest N, and the N up to the oldest of them.
    Decoded newest(vzsim::BuildSimKLineAnswer(*market, Ask("600000", c.period, 100), 100));
    ASSERT_EQ(newest.bars(), 100);
    EXPECT_EQ(newest.at(1, 99), all.at(1, all.bars() - 1));
    SimKLineAsk older = Ask("600000", c.period, 101);
    older.bHasEnd = true;
    // Minute times go back in their packed form, as the chart sends them.
    older.nEndTime =
        c.period < 5 ? ConvertOldFormatToNewTime(newest.at(1, 0)) : static_cast<uint32_t>(newest.at(1, 0));
    Decoded before(vzsim::BuildSimKLineAnswer(*market, older, 100));
    ASSERT_EQ(before.bars(), 101);
    EXPECT_EQ(before.at(1, 100), newest.at(1, 0));
    EXPECT_EQ(before.at(1, 0), all.at(1, all.bars() - 200));
  }
  for (int period : {6, 7}) {
    Decoded grouped(vzsim::BuildSimKLineAnswer(*market, Ask("600000", period, 100000), 100));
    EXPECT_GT(grouped.bars(), period == 6 ? 100 : 20);
  }
  // An index has no circulating shares.
  Decoded index(vzsim::BuildSimKLineAnswer(*market, Ask("000001", 5, 10), 100));
  EXPECT_EQ(index.at(407, 0), 0);
}

}  // namespace

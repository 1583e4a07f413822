// vz-sim's market is one continuous history: a day's bar keeps its figures whatever the clock, the next
// day's previous close is its close, and before the open the quotes, the K-line and the rankings all show the
// last session as it ended.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "trade/stock/sim_trade_history.h"

namespace {

using vzsim::SimMarket;

const char kHistoryList[] =
    "16 1A0001 上证指数\n"
    "32 399006 创业板指\n"
    "17 600000 浦发银行\n"
    "17 600519 贵州茅台\n"
    "33 300750 宁德时代\n"
    "17 603999 读者传媒\n"
    "33 002888 惠威科技\n"
    "33 300999 金龙鱼\n"
    "17 688981 中芯国际\n";
const char* const kCodes[] = {"1A0001", "399006", "600000", "600519", "300750",
                              "603999", "002888", "300999", "688981"};

struct Seen {
  int nBarDate = 0;
  std::map<std::string, vzsim::SimQuote> quotes;
  std::map<std::string, std::vector<vzsim::SimDailyBar>> bars;
  std::vector<const vzsim::SimSecurity*> risers;
};

auto Figures(const vzsim::SimDailyBar& b) {
  return std::make_tuple(b.dOpen, b.dHigh, b.dLow, b.dClose, b.dVolume, b.dAmount);
}

class SimMarketHistoryTest : public testing::Test {
 protected:
  void TearDown() override { vzsim::SimPinClock("today", 90); }

  // The market as a server answers at the moment: it follows the clock's last bar.
  Seen At(SimMarket& market, const std::string& moment) {
    EXPECT_TRUE(vzsim::SimPinClock(moment, 90)) << moment;
    const vzsim::SimMoment now = vzsim::SimNow();
    Seen seen;
    seen.nBarDate = vzsim::SimBarDate(now);
    market.FollowDate(seen.nBarDate);
    const int minute = vzsim::SimSessionPoints(now) - 1;
    for (const char* code : kCodes) {
      const vzsim::SimSecurity& s = market.Security(code);
      seen.quotes[code] = market.QuoteAt(s, minute);
      seen.bars[code] = market.DailyHistory(s, 150, minute);
    }
    seen.risers = market.RankByRise(minute, false, false, 5);
    return seen;
  }
};

TEST_F(SimMarketHistoryTest, ADayKeepsItsBarAndTheNextDayOpensFromItsClose) {
  struct Step {
    const char* moment;
    int nBarDate;
    bool bClosed;  // the shown day's session is over
  };
  const std::vector<std::vector<Step>> walks = {
      {{"20261225 15:05:00", 20261225, true},
       {"20261228 08:50:00", 20261225, true},
       {"20261228 09:31:00", 20261228, false}},
      {{"20261231 15:05:00", 20261231, true},
       {"20270104 08:50:00", 20261231, true},
       {"20270104 09:31:00", 20270104, false}},
  };
  for (const std::vector<Step>& walk : walks) {
    SimMarket market;
    std::string error;
    ASSERT_TRUE(market.AddStockList(kHistoryList, error)) << error;
    std::vector<Seen> seen;
    for (const Step& step : walk) {
      seen.push_back(At(market, step.moment));
      const Seen& now = seen.back();
      ASSERT_EQ(now.nBarDate, step.nBarDate) << step.moment;
      for (const char* code : kCodes) {
        const std::vector<vzsim::SimDailyBar>& bars = now.bars.at(code);
        const vzsim::SimQuote& q = now.quotes.at(code);
        const std::string what = std::string(step.moment) + " " + code;
        // The K-line's last bar is the shown day, the quote its figures, counted from the day before's close.
        ASSERT_EQ(bars.back().nDate, step.nBarDate) << what;
        EXPECT_EQ(bars.back().dClose, q.dLast) << what;
        EXPECT_EQ(bars.back().dHigh, q.dHigh) << what;
        EXPECT_EQ(bars.back().dVolume, q.dVolume) << what;
        EXPECT_DOUBLE_EQ(bars[bars.size() - 2].dClose, q.dPreClose) << what;
        for (const vzsim::SimDailyBar& b : bars) {
          EXPECT_LE(b.dLow, std::min(b.dOpen, b.dClose)) << what << " " << b.nDate;
          EXPECT_GE(b.dHigh, std::max(b.dOpen, b.dClose)) << what << " " << b.nDate;
        }
      }
    }
    // Every day two moments both show has the same bar, the shown day's while it trades excepted.
    for (size_t a = 0; a < seen.size(); ++a) {
      for (size_t b = a + 1; b < seen.size(); ++b) {
        for (const char* code : kCodes) {
          std::map<int, vzsim::SimDailyBar> earlier;
          for (const vzsim::SimDailyBar& bar : seen[a].bars.at(code)) earlier[bar.nDate] = bar;
          int common = 0;
          for (const vzsim::SimDailyBar& bar : seen[b].bars.at(code)) {
            const bool trading = !walk[b].bClosed && bar.nDate == seen[b].nBarDate;
            auto same = earlier.find(bar.nDate);
            if (trading || same == earlier.end()) continue;
            ++common;
            EXPECT_EQ(Figures(same->second), Figures(bar))
                << code << " " << bar.nDate << " at " << walk[a].moment << " and " << walk[b].moment;
          }
          EXPECT_GE(common, 140) << code;
        }
      }
    }
    // Before the open the quotes and the ranking are the last session's as it closed; after it a new day
    // counts from that close.
    for (const char* code : kCodes) {
      const vzsim::SimQuote &closed = seen[0].quotes.at(code), &before = seen[1].quotes.at(code),
                            &open = seen[2].quotes.at(code);
      EXPECT_EQ(std::make_tuple(before.dPreClose, before.dOpen, before.dLast, before.dVolume),
                std::make_tuple(closed.dPreClose, closed.dOpen, closed.dLast, closed.dVolume))
          << code;
      EXPECT_DOUBLE_EQ(open.dPreClose, closed.dLast) << code;
    }
    EXPECT_EQ(seen[1].risers, seen[0].risers);
  }
}

TEST_F(SimMarketHistoryTest, DaysAwayFromTheAnchorKeepTheLimitsAndTheirSessions) {
  SimMarket market;
  std::string error;
  ASSERT_TRUE(market.AddStockList(kHistoryList, error)) << error;
  const Seen later = At(market, "20270601 15:05:00");
  for (const char* code : kCodes) {
    const vzsim::SimSecurity& s = market.Security(code);
    const std::vector<vzsim::SimMinute>& path = market.DayPath(s);
    const vzsim::SimQuote& q = later.quotes.at(code);
    const int percent = s.bIndex ? 10 : vzsim::SimLimitPercent(s);
    const int64_t pre = vzsim::SimFen(q.dPreClose);
    for (const vzsim::SimMinute& m : path) {
      EXPECT_LE(vzsim::SimFen(m.dPrice), vzsim::SimLimitFen(pre, percent, true)) << code;
      EXPECT_GE(vzsim::SimFen(m.dPrice), vzsim::SimLimitFen(pre, percent, false)) << code;
    }
    for (size_t i = 1; i < path.size(); ++i) EXPECT_GT(path[i].dVolume, path[i - 1].dVolume) << code << i;
    const std::vector<vzsim::SimDailyBar>& bars = later.bars.at(code);
    for (size_t i = 1; i < bars.size(); ++i) {
      const int64_t before = vzsim::SimFen(bars[i - 1].dClose), close = vzsim::SimFen(bars[i].dClose);
      EXPECT_LE(close, vzsim::SimLimitFen(before, percent, true)) << code << " " << bars[i].nDate;
      EXPECT_GE(close, vzsim::SimLimitFen(before, percent, false)) << code << " " << bars[i].nDate;
    }
  }
}

// The trading ledger's past: a closed day's deals are the same whichever day asks for them, on trading
// days only, priced inside that day's bar.
TEST_F(SimMarketHistoryTest, AClosedDaysDealsStayWhatTheyWereWhateverDayAsks) {
  auto deals = [](int from, int to) {
    const int today = vzsim::SimNowDate();
    std::vector<std::tuple<int, std::string, bool, int64_t, int64_t, int>> out;
    for (const vzsim::SimHistoryDeal& d : vzsim::SimHistoryOf("880001", from, to, today))
      out.emplace_back(d.nDate, d.code, d.bBuy, d.nPriceFen, d.nAmount, d.nContract);
    return out;
  };
  std::vector<std::vector<std::tuple<int, std::string, bool, int64_t, int64_t, int>>> seen;
  for (const char* moment : {"20261226 10:00:00", "20261228 08:50:00", "20261228 10:00:00",
                             "20270104 09:31:00", "20270601 10:00:00"}) {
    ASSERT_TRUE(vzsim::SimPinClock(moment, 90));
    vzsim::SimMarketPointsNow();
    seen.push_back(deals(20261201, 20261225));
    EXPECT_EQ(seen.back(), seen.front()) << moment;
  }
  ASSERT_EQ(seen.front().size(), 19u * vzsim::kSimHistoryDealsADay);
  vzsim::SimMarket& market = vzsim::TheSimMarket();
  for (const auto& [date, code, buy, priceFen, amount, contract] : seen.front()) {
    EXPECT_TRUE(vzsim::SimIsTradingDay(date)) << date;
    const vzsim::SimDailyBar bar =
        market.BarOfDay(market.Security(code), vzsim::SimTradingDaysFrom(vzsim::SimHistoryAnchor(), date));
    EXPECT_GE(priceFen, vzsim::SimFen(bar.dLow)) << date << code;
    EXPECT_LE(priceFen, vzsim::SimFen(bar.dHigh)) << date << code;
  }
  // Today is not yet history.
  ASSERT_TRUE(vzsim::SimPinClock("20261225 14:00:00", 90));
  EXPECT_TRUE(deals(20261225, 20261225).empty());
}

}  // namespace

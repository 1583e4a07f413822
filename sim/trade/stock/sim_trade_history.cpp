/*
 * Works out past deals on demand instead of storing them: it walks the trading days of the clipped
 * range and takes code, side, price and amount of each deal from one hash of account, date and
 * deal index.
 */
#include "trade/stock/sim_trade_history.h"

#include <QDate>

#include <algorithm>
#include <iterator>

#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "server/sim_hash.h"

namespace vzsim {

namespace {

// Codes the seeded history trades.
const char* const kHistoryCodes[] = {"600000", "600036", "000001", "600519", "000002"};

// Days since 2000-01-01, for instance 7305 for 20200101.
int DayNumber(int date) {
  const QDate day(date / 10000, date / 100 % 100, date % 100);
  return static_cast<int>(day.toJulianDay() - QDate(2000, 1, 1).toJulianDay());
}

}  // namespace

std::vector<SimHistoryDeal> SimHistoryOf(const std::string& account, int from, int to, int today) {
  std::vector<SimHistoryDeal> deals;
  // Clipping may leave from behind to; the loop then does not run and the list is empty.
  from = std::max(from, kSimHistoryFirstDay);
  to = std::min(to, SimAddDays(today, -1));
  SimMarket& market = TheSimMarket();
  const int anchor = SimHistoryAnchor();
  for (int date = from; date <= to; date = SimAddDays(date, 1)) {
    if (!SimIsTradingDay(date)) continue;
    const int day = SimTradingDaysFrom(anchor, date);
    for (int k = 0; k < kSimHistoryDealsADay; ++k) {
      const uint32_t h = SimHash32(account + "/" + std::to_string(date) + "/" + std::to_string(k));
      SimHistoryDeal d;
      d.nDate = date;
      d.code = kHistoryCodes[h % std::size(kHistoryCodes)];
      d.bBuy = ((h >> 8) & 1u) == 0;
      // Inside the day's range of its stock.
      const SimDailyBar bar = market.BarOfDay(market.Security(d.code), day);
      const int64_t low = SimFen(bar.dLow), high = SimFen(bar.dHigh);
      // The + 1 makes the high itself reachable and avoids a division by zero when low equals
      // high.
      d.nPriceFen = low + static_cast<int64_t>((h >> 12) % static_cast<uint32_t>(high - low + 1));
      d.nAmount = 100 * (1 + static_cast<int64_t>((h >> 20) % 9));
      // Ten numbers are set aside per calendar day, so an account's contracts never collide: day
      // 7305 has 1073050 to 1073059.
      d.nContract = 1000000 + DayNumber(date) * kSimHistoryDealsADay + k;
      deals.push_back(d);
    }
  }
  return deals;
}

}  // namespace vzsim

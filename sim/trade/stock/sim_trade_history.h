// The trading ledger's past: the deals an account made on the trading days before today. A day's deals are
// drawn from the account and the day alone and priced inside that day's bar of the market, so they are the
// same whatever day they are asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vzsim {

// One deal of the seeded history.
struct SimHistoryDeal {
  int nDate = 0;  // yyyymmdd
  std::string code;
  bool bBuy = true;
  int64_t nPriceFen = 0;
  int64_t nAmount = 0;
  int nContract = 0;
};

// An active account's ten deals a trading day.
inline constexpr int kSimHistoryDealsADay = 10;
// The first day the seeded accounts traded.
inline constexpr int kSimHistoryFirstDay = 20200101;

// The deals of the trading days from .. to (yyyymmdd, both included) before today, oldest first.
std::vector<SimHistoryDeal> SimHistoryOf(const std::string& account, int from, int to, int today);

}  // namespace vzsim

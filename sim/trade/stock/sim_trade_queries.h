// The stock query businesses of the simulated broker, on the one ledger: today's cancellable orders
// (1806) and the cancel (the row index the list sent → 3024 naming the order → 1822 cancels it, frees its
// cash or shares → 3008), the fund figures (1807, at model prices), the positions (1808), the query
// menu's empty answer (1809), today's deals and orders (1810, 1811), and a date range of a history seeded
// per account (1824 deals, 1825 orders; 95 deals over 60 days) turned by keydown pages of 40 (1812, 1813).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vzsim {

class SimTradeDispatcher;

// One deal of the seeded history.
struct SimHistoryDeal {
  int nDate = 0;  // yyyymmdd
  std::string code;
  bool bBuy = true;
  int64_t nPriceFen = 0;
  int64_t nAmount = 0;
  int nContract = 0;
};

inline constexpr int kSimHistoryDeals = 95;
inline constexpr int kSimHistoryDays = 60;
inline constexpr int kSimHistoryPageRows = 40;

// The history of an account as of today (yyyymmdd), oldest first; the same for the same account.
std::vector<SimHistoryDeal> SimHistoryOf(const std::string& account, int today);
// Today's local date as yyyymmdd.
int SimToday();

void AddSimTradeQueryBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

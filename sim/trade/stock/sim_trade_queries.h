// The stock query businesses of the simulated broker, on the one ledger: today's cancellable orders
// (1806) and the cancel (the row index the list sent → 3024 naming the order → 1822 cancels it, frees its
// cash or shares → 3008), the fund figures (1807, at model prices), the positions (1808), the query
// menu's empty answer (1809), today's deals and orders (1810, 1811), and a date range of a history seeded
// per account (1824 deals, 1825 orders; 95 deals over 60 days) turned by keydown pages of 40 (1812, 1813).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trade/stock/sim_trade_history.h"

namespace vzsim {

class SimTradeDispatcher;

inline constexpr int kSimHistoryPageRows = 40;

// Today's local date as yyyymmdd.
int SimToday();

void AddSimTradeQueryBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

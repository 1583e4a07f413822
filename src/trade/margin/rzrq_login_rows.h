// The credit pages' text rows of a lost session: 3000 clears `WtLogin`, 3051 leaves it; both set
// "isRZRQXYLogin" "FALSE", show the session-lost tip and open the trading login (2602) or the credit
// login (2608) after 1.0 s.
#pragma once

#include <vector>

#include "trade/kit/trade_text_handler.h"

inline constexpr int kRZRQLoginDelayMs = 1000;

std::vector<TradeTextRow> VZRZRQLoginRows();

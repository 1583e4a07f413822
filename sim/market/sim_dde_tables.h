// The money-flow (DDE) answers from the simulated market: the DDE fields of each security as the day
// stands (big-order net volume 34370 and its 5- and 10-day sums 34371/34372, red days in 5 and 10 days
// 34373/34374, red days in a row 34375, instant volume ratio 3240, 1-, 3- and 5-minute moves
// 3241/3243/3244, institutional flow 34379; for sectors the members' net volume 34385 and the rise
// 34313), and the tables built on them: stocks by DDE (1286, 1288), sectors by DDE (1287) and a
// sector's stocks for the landscape grid (1290). Each is the requested page, sorted by sortid (sortorder
// 1 ascending) with the extras 34056, 34055, 33283 and 33280 (1 descending) as the market tables have.
#pragma once

#include <string>
#include <vector>

#include "market/sim_market.h"
#include "market/sim_market_tables.h"

namespace vzsim {

// The value of a DDE field (or of the quote ids 10, 34818, 34821, 34313) for the security at minute.
double SimDDEField(SimMarket& market, const SimSecurity& security, int dataId, int minute);
// Its cell text and colour index.
std::string SimDDEText(int dataId, double value);

bool IsSimDDETable(long requestId);
std::string BuildSimDDETableAnswer(SimMarket& market, long requestId, const SimTableRequest& request,
                                   int minute);

}  // namespace vzsim

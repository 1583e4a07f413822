// The market lists' answers from the simulated market: the smart stock selection (request 1258, by its
// "xuangu=" criterion: risers, fallers, turnover and new highs over 5 to 250 days, KDJ, BOLL and MACD
// picks, each with its statistic column), the red-green wave selection (1291), and the lists of the
// global-market menu in their own column ids: open-end funds with four-decimal net values (1300),
// domestic futures (1302), currency pairs (1303), Hong Kong (1304) and US stocks (1305), and foreign
// futures by exchange in column 73 (1306). Each is a table file of rowcount rows from startrow with the
// extras 34056 (total rows) and 34055 (first row); rises are red and falls green.
#pragma once

#include <map>
#include <string>

namespace vzsim {

class SimMarket;

// Whether the request id is one of the market lists'.
bool IsSimMarketList(long requestId);
// The table answer file of the request (its lines by key) as the day stands at minute; empty for another
// request id.
std::string BuildSimMarketListAnswer(SimMarket& market, long requestId,
                                     const std::map<std::string, std::string>& request, int minute);

}  // namespace vzsim

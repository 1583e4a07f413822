// The market tables' answers from the simulated market: the index list (request 1206), the market ranking
// (1208: the picker's markets and fourteen criteria, both orders), the sector ranking (1209), the sector's
// own row (1243) and the sector's stocks (1244). Each is a table file of rowcount rows from startrow with
// the extras 34056 (total rows) and 34055 (first row), and for the ranking 33283 (the sort data id) and
// 33280 (1 descending, the inverse of the request's sortorder); rises are red and falls green.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vzsim {

class SimMarket;

// The request's lines (startrow=, rowcount=, marketid=, sortid=, sortorder=, stockcode=) by key.
using SimTableRequest = std::map<std::string, std::string>;
// The whole decimal number of a request line; fallback when the line is missing, empty or not one.
int SimTableInt(const SimTableRequest& request, const char* key, int fallback);
// The most rows one table answer carries.
inline constexpr int kSimTableMaxRows = 200;

// A request line no client sends: when present the answer reports kSimHugeFirstRow and kSimHugeTotal
// (sim_behaviour.h) as its first row and total, its rows those asked for.
inline constexpr char kSimHugeRowsKey[] = "\x01huge-rows";

// Whether the request id is one of the market tables'.
bool IsSimMarketTable(long requestId);
// The table answer file of the request as the day stands at minute; empty for another request id.
std::string BuildSimMarketTableAnswer(SimMarket& market, long requestId, const SimTableRequest& request,
                                      int minute);

// Makes, for minute, the rankings' kept orders that a page was read from since they were made, and the
// ranking page's first one (the whole A-share market by rise, highest first), so that the next page asked
// of them is answered from a kept order.
void SimKeepRankings(SimMarket& market, int minute);

// The quote rows (name, code, latest, rise, change) of the codes in their order, paged as the tables are.
// With a "columnorder" line (the self-selected grid) the columns are the ids it names, in its order,
// sorted by "sortid" and "sortorder" (1 ascending; -1 keeps the codes' order) with the sort extras.
std::string BuildSimCodesTableAnswer(SimMarket& market, const std::vector<std::string>& codes,
                                     const SimTableRequest& request, int minute);

}  // namespace vzsim

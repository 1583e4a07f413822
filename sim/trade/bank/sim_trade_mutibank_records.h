// The ledger's multi-bank lists: 20013 a row per fund account; 20015 (bank transfers), 20017 (internal
// transfers) and 20019 (fund flows) the seeded records and those the session booked, paged by the first
// row and the row count, answered with the total and the first row, the page turns alike. Every list's rows
// are gathered first (SimTradeFundRecordsOf) and then paged (SimTradeRecordPage), so a filter or a sort
// fits between the two. The fund accounts' money is read and moved here for the other multi-bank files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trade/sim_trade_ledger.h"

namespace vzsim {

class SimTradeDispatcher;
struct SimTradeAsk;
struct SimTradeReply;

// A text column of a record list: data id and title.
struct SimTradeRecordColumn {
  uint16_t id;
  const char* title;
};
// The columns of a record list (20015, 20017 or 20019), in answer order; empty for another id.
const std::vector<SimTradeRecordColumn>& SimTradeRecordColumns(long list);

// A table answer of text columns, row by row, with 34056 = rows and 34055 = 0.
SimTradeReply SimTradeTextTable(const std::vector<SimTradeRecordColumn>& columns,
                                const std::vector<std::vector<std::string>>& rows);

// The rows of a record list, oldest first: the seeded and booked records, and for 20015 and 20019 the
// bank transfers too.
std::vector<SimTradeFundRecord> SimTradeFundRecordsOf(const SimTradeAccount& account, long list);
// One page of rows as the list's table answer (34056 = rows.size(), 34055 = first).
SimTradeReply SimTradeRecordPage(long list, const std::vector<SimTradeFundRecord>& rows, size_t first,
                                 size_t count);

// A fund account's balance and what may leave it (the main one is the securities cash).
int64_t SimFundBalance(const SimTradeAccount& account, size_t fund);
int64_t SimFundAvailable(const SimTradeAccount& account, size_t fund);
// Moves money between two fund accounts and books the internal-transfer record and both flows under
// the business name given.
void SimFundMove(SimTradeAccount& account, size_t from, size_t to, int64_t fen, const std::string& business);
// "<bank>(<account>)".
std::string SimFundName(const SimTradeFundAccount& fund);

// "trade-fund-records <account> <yzzz|nbhz|zjls> <count> [days=<n>] [fund=<index>]": count seeded
// records of that list, spread over the last n days (0: all today) and ending today. 1, or 0 with a
// message.
int ParseSimTradeFundRecordsLine(const std::string& rest, SimTradeBook& book, std::string& error);

void AddSimTradeMutiBankRecordBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

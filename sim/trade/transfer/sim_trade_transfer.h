// The share-transfer businesses (market 22): the order kinds 20102–20107 and the positions 20101.
// A lookup (with the code) answers the name, the last price as "\n<price>\n" of the value type, the
// buyable amount from the free cash, the sellable shares and the limits at ±30 % of the previous close;
// a price lookup (the price beside the code) recomputes the buyable amount at that price. An order
// (kinds 20106/20107 also need the agreement number and the seat) is kept per connection and answered
// with its confirmation text (3016 buy, 3020 sell); the confirm books it at once on the ledger's
// share-transfer positions and answers 3004 of type 16.
// Intention orders (20102/20103) rest on the day's orders instead, holding their cash or shares.
// The lists: the day's intention quotes (20108), the open orders (20109; a row's cancel with
// "keydown=ok" and its index answers the confirmation text 3024, the cancel's confirm cancels it, 3008)
// and the day's orders (20100), each with the code filter.
// The positions are seeded by "trade-xsb <account> position=<code>:<shares>:<cost yuan>" lines.
#pragma once

#include <string>

namespace vzsim {

class SimTradeDispatcher;
struct SimTradeBook;

void AddSimTradeTransferBusinesses(SimTradeDispatcher& table);
int ParseSimTradeTransferLine(const std::string& rest, SimTradeBook& book, std::string& error);

}  // namespace vzsim

// The ledger's multi-bank side: every bank of an account (the single-bank side's list, with its password
// needs) is bound to the account's fund accounts in 人民币, 美元 and 港币; the main 人民币 fund account is
// the securities cash. 20000/20021 (bank to securities, start and bank change) and 20004/20022 (securities
// to bank) answer the chosen bank's form; 20001/20005 check a transfer and answer its confirmation text
// (3045/3046) or a refusal; 20002/20006 book it and answer 3004; 20003 answers the bank balance.
// Money is integer fen; passwords never go into the record.
#pragma once

#include <string>

namespace vzsim {

class SimTradeDispatcher;
struct SimTradeBook;

// "trade-fund-account <account> <number> <currency> (main | balance=<yuan> available=<yuan>)": one fund
// account of the account, in list order. 1, or 0 with a message.
int ParseSimTradeFundAccountLine(const std::string& rest, SimTradeBook& book, std::string& error);

void AddSimTradeMutiBankBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

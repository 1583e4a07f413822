// The ledger's bank side: the banks bound to each test account (name, password, balance in fen, which
// passwords the bank asks for) and the single-bank transfer businesses. 1826 (bank to securities) and
// 1828 (securities to bank) answer the form of the chosen bank, a bank change, the balance query and the
// transfer, which is checked and answered with a confirmation text (3014, 3015); the confirms 1830 and
// 1831 then move the money on both sides and add a row to the transfer history 1829. Money is integer fen;
// passwords never go into the record.
#pragma once

#include <string>

namespace vzsim {

class SimTradeDispatcher;
struct SimTradeBook;

// "trade-bank <account> <name> password=<text> balance=<yuan>[.<fen>] [transfer-password=0|1]
//  [query=both|bank]": one bank of the account, in list order. 1, or 0 with a message.
int ParseSimTradeBankLine(const std::string& rest, SimTradeBook& book, std::string& error);

void AddSimTradeBankBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

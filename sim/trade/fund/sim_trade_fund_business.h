// The money-fund and listed-fund (LOF) side of the simulated broker, on the one ledger. Ten money funds
// (net value 1.0000, a 7-day yield, a minimum purchase) and twelve listed funds of both markets, of the
// open-end catalogue's companies; each account's holdings come from "trade-money-fund" and "trade-lof"
// lines. Money funds: the list 20404 (filtered and paged as the catalogue), lookups 20401/20405, submits
// 20402/20406 (the code with the buy amount or the sell shares) answered by a 3016 confirmation text, or
// first by a yes-or-no question for an amount below the minimum, whose answer (the changed-value reqtype)
// brings the 3016; confirms 20403/20407 book and answer 3004. Listed funds: the form's opening 20610,
// lookup 20601, submits 20604/20602/20606 and confirms 20605/20603/20607, the conversion 20608 (code out,
// code in and units; within one company) and 20609, the holdings 20503.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vzsim {

class SimTradeDispatcher;
struct SimTradeBook;

struct SimListedFund {
  std::string code;
  std::string name;
  std::string companyCode;
  std::string companyName;
  // Ten-thousandths of a yuan.
  int64_t nNav = 0;
  int64_t nMinimumFen = 0;
  std::string yield;
  std::string status;
  std::string type;
};

const std::vector<SimListedFund>& SimMoneyFunds();
const std::vector<SimListedFund>& SimLOFs();

// One "trade-money-fund" or "trade-lof" line (the rest after the keyword):
//   trade-money-fund <account> holding=<code>:<units>...      trade-lof <account> holding=<code>:<units>...
// 1, or 0 with a message.
int ParseSimTradeMoneyFundLine(const std::string& rest, SimTradeBook& book, std::string& error);
int ParseSimTradeLOFLine(const std::string& rest, SimTradeBook& book, std::string& error);
void AddSimTradeFundBusinessBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

// The credit account's collateral transfers, direct repayment and market-order types on the simulated
// broker: 2020 the market-order types per market; 20110 the ordinary account's positions that may move
// in; 1959/1960 and 1961/1962 a transfer in or out (lookup, submit with its 3016/3020 confirmation
// text, confirm with 3004); 1963 the day's resting transfers and 1965 their cancel (the moved shares are
// held until the day ends, so a cancel frees them); 1966/1967 the repayment of financing debt with its
// interest; 2012 with keydown a margin order's cancel confirmation (3024) and 2013 its cancel. Every one
// answers 3051 before a credit login.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vzsim {

class SimTradeDispatcher;

// A transfer of the day; the contract numbers its cancel.
struct SimCollateralTransfer {
  int nContract = 0;
  bool bIn = true;
  std::string code;
  std::string name;
  int64_t nShares = 0;
  bool bCancelled = false;
};

// The credit side the lists do not derive: the day's transfers, the cash repaid and the lent shares
// returned so far.
struct SimCreditDay {
  std::vector<SimCollateralTransfer> transfers;
  int64_t nRepaidFen = 0;
  std::map<std::string, int64_t> returnedShares;
};

SimCreditDay& SimCreditDayOf(const std::string& account);
void AddSimTradeMarginCollateralBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

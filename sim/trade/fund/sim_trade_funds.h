// The open-end fund side of the simulated broker, on the one ledger: a catalogue of thirty funds of six
// companies (net values with four decimals, status, type, minimums, charge types, dividend modes, risk
// levels) and each account's fund holdings, orders and trades from the configuration's "trade-fund"
// lines. One request id answers several requests: 2027 with the fund-lookup reqctrl is the catalogue
// (filtered by code prefix and company, paged by first row and row count, led by its total and first
// row), 2027 without it the account's holdings. The company lists 2026, 2023 and 2036; cancellable orders
// 2031, the day's orders 2032, trades between a start and an end date 2033, not-yet-due orders 2009 and a
// fund's detail 20117 (by its code). Amounts are integer fen, units hundredths, net values
// ten-thousandths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vzsim {

class SimTradeDispatcher;
struct SimTradeBook;

struct SimFund {
  std::string code;
  std::string name;
  std::string companyCode;
  std::string companyName;
  int64_t nNav = 0;
  std::string status;
  std::string type;
  int64_t nMinimumFen = 0;
  std::string charge;
  int nDividendMode = 0;
  std::string risk;
};

// The catalogue in code order, and one fund by code (null when none).
const std::vector<SimFund>& SimFundCatalogue();
const SimFund* SimFindFund(const std::string& code);
// Ten-thousandths as "1.2345"; hundredths as "100.00".
std::string SimNavText(int64_t nav);
std::string SimUnitsText(int64_t units);
// The value of units at a net value, in fen, rounded half up.
int64_t SimFundValueFen(int64_t units, int64_t nav);
// Today as yyyymmdd (the simulator's local date).
int SimFundToday();

// One "trade-fund" line (the rest after the keyword):
//   trade-fund <account> [holding=<code>:<units>:<cost nav>[:<dividend 0|1>]]...
//       [order=<code>:<operation>:<amount yuan>[:<yyyymmdd>|today]]...
//       [trade=<code>:<operation>:<units>:<nav>[:<yyyymmdd>|today]]...
// 1, or 0 with a message.
int ParseSimTradeFundLine(const std::string& rest, SimTradeBook& book, std::string& error);
void AddSimTradeFundBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

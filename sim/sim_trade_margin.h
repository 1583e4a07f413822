// The simulated broker's credit (margin) account of each customer, made from the account number over
// the market model's A shares: collateral holdings, financing and lending debts, the day's orders and
// trades, the credit limit, available funds and the collateral ratio, all in integer fen. Its lists
// answer as tables with titles and the list columns' data ids, paged by 36694/36695 with the total
// (34056), first row (34055) and a sort echo (33283/33280); reqctrl 5100 filters by code (2102). Every
// list answers 3051 before a credit login.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vzsim {

class SimTradeDispatcher;
struct SimTradeAsk;
struct SimTradeReply;

// The margin grids' paging and filter pairs may lie past the ctrlcount the page wrote: scan this many.
inline constexpr long kSimMarginScannedPairs = 6;
// The financing and lending targets the margin grid pages ask for.
inline constexpr long kSimMarginFinancingTargets = 1986;
inline constexpr long kSimMarginLendingTargets = 2011;

struct SimCreditPosition {
  std::string code;
  std::string name;
  int64_t nShares = 0;
  int64_t nAvailable = 0;
  int64_t nPriceFen = 0;
  int64_t nCostFen = 0;
};

// An order the customer placed and confirmed today (sim_trade_margin_orders).
struct SimCreditOrder {
  std::string code, name, business, time, number;
  int64_t nPriceFen = 0;
  int64_t nAmount = 0;
  // The contract number when it is not the order number.
  std::string contract;
  bool bDone = false;
  bool bCancelled = false;
  bool Cancellable() const { return !bDone && !bCancelled; }
};

struct SimCreditAccount {
  std::vector<SimCreditPosition> collateral;
  std::vector<SimCreditPosition> financing;  // nShares bought on credit, nCostFen the debt per share
  std::vector<SimCreditPosition> lending;    // nShares lent and not yet returned
  int64_t nLimitFen = 0;
  int64_t nAvailableFen = 0;
  // Collateral value over debts, in hundredths of a percent.
  int64_t nRatioBasis = 0;
  std::vector<SimCreditOrder> orders;
  // Financing still open to use, and the debts in all.
  int64_t nSafeFen = 0;
  int64_t nLiabilitiesFen = 0;
};

SimCreditAccount SimCreditAccountOf(const std::string& account);
// The day's orders of the account that can still be cancelled, in the list's order.
std::vector<SimCreditOrder> SimCreditCancellable(const std::string& account);
// Marks the order with that number cancelled: it leaves the cancel list and shows "已撤".
void SimCancelCreditOrder(const std::string& account, const std::string& number);

// A margin list of other businesses: the columns (data id, title) and rows (cells by data id), paged,
// filtered and echoed as every margin list, 3051 before a credit login.
using SimMarginRow = std::map<uint16_t, std::string>;
struct SimMarginColumn {
  uint16_t id;
  const char16_t* title;
};
std::vector<SimTradeReply> SimMarginList(SimTradeAsk& ask, const std::vector<SimMarginColumn>& columns,
                                         std::vector<SimMarginRow> rows);
// The day's confirmed orders and what they moved (sim_trade_margin_orders).
void SimApplyCreditOrders(const std::string& account, SimCreditAccount& credit);
void AddSimTradeMarginBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

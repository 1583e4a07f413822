// The simulated broker's credit (margin) account of each customer, made from the account number over
// the market model's A shares: collateral holdings, financing and lending debts, the day's orders and
// trades, the credit limit, available funds and the collateral ratio, all in integer fen. Its lists
// answer as tables with titles and the list columns' data ids, paged by 36694/36695 with the total
// (34056), first row (34055) and a sort echo (33283/33280); reqctrl 5100 filters by code (2102). Every
// list answers 3051 before a credit login.
#pragma once

#include <algorithm>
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

struct SimCreditPosition {
  std::string code;
  std::string name;
  int64_t nShares = 0;
  int64_t nAvailable = 0;
  int64_t nPriceFen = 0;
  int64_t nCostFen = 0;
  // Financing: the contract's interest and the cash repaid on it; lending: the shares returned.
  int64_t nInterestFen = 0;
  int64_t nRepaidFen = 0;
  int64_t nReturned = 0;
  // What is still owed: financing in cash (debt and interest less the repaid), lending in shares.
  int64_t OwedFen() const { return std::max<int64_t>(0, nShares * nCostFen + nInterestFen - nRepaidFen); }
  int64_t OwedShares() const { return std::max<int64_t>(0, nShares - nReturned); }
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
  // The business's row of the order form (-1: an order of the seeded day), and when it filled.
  int nKind = -1;
  std::string dealTime;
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
  // Financing still open to use.
  int64_t nSafeFen = 0;
  // The debts as every page shows them: financing and its interest, the lent shares at their price and
  // their fees, other fees; nLiabilitiesFen is their sum.
  int64_t nFinancingFen = 0, nInterestFen = 0, nLendingFen = 0, nLendingFeesFen = 0, nOtherFeesFen = 0;
  int64_t nLiabilitiesFen = 0;
  // The collateral's market value, and the cash that may leave the account (available less what is held).
  int64_t nMarketFen = 0;
  int64_t nWithdrawableFen = 0;
  // The cash resting buys hold (already out of the available).
  int64_t nFrozenFen = 0;
};

// The credit account after the day's business: orders (cash and debts move on their fill; a resting
// buy holds its cash or financing), repayments, returns and the bank transfers (creditCashFen).
// A financing contract's principal and interest still owed.
int64_t SimCreditPrincipalOwed(const SimCreditPosition& p);
int64_t SimCreditInterestOwed(const SimCreditPosition& p);

SimCreditAccount SimCreditAccountOf(const std::string& account, int64_t creditCashFen = 0);
// The same for the session's account, its bank transfers counted.
SimCreditAccount SimCreditAccountOf(const SimTradeAsk& ask);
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
// The day's confirmed orders, and the cash, shares and debts the filled ones moved
// (sim_trade_margin_orders); the proceeds of the filled 卖券还款, which repay financing.
int64_t SimApplyCreditOrders(const std::string& account, SimCreditAccount& credit);
// Fills the resting orders the market's last price at minute reaches; the lines say what filled.
std::vector<std::string> FillSimCreditOrdersAt(int minute);
// Whether the order of that number was cancelled.
bool SimCreditOrderCancelled(const std::string& account, const std::string& number);
void AddSimTradeMarginBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim

// The simulated broker's ledger: its branch and account-type lists in the server's order and the test
// accounts with their passwords, credit and lock flags, mobile number, cash and positions. The trading
// businesses read and change it; it lives as long as the simulator, across connections, seeded from the
// configuration's "trade-…" lines (see answers.conf). Money is integer fen throughout, order prices
// integer li, so a fund's 0.001 step is exact.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vzsim {

struct SimConfig;

struct SimTradePosition {
  std::string code;
  int64_t nShares = 0;
  // The average cost of one share.
  int64_t nCostFen = 0;
  // Held by resting sell orders.
  int64_t nFrozen = 0;
  // Bought today: A shares settle T+1, so these are held but not yet sellable.
  int64_t nBoughtToday = 0;
  // What the shares held cost in all, commissions included (-1: nShares × nCostFen). The average rounds
  // to the fen; a profit counted from it would be off by up to half a fen a share.
  int64_t nCostTotalFen = -1;
};

// The exact cost of the shares held.
inline int64_t SimTradeHeldCostFen(const SimTradePosition& p) {
  return p.nCostTotalFen >= 0 ? p.nCostTotalFen : p.nShares * p.nCostFen;
}

// The shares of a position that can be sold (or moved) today.
inline int64_t SimTradeSellable(const SimTradePosition& p) {
  const int64_t free = p.nShares - p.nFrozen - p.nBoughtToday;
  return free > 0 ? free : 0;
}

// An order the broker booked: it fills at once when the book meets it, else on the tick that reaches it.
struct SimTradeOrder {
  int nContract = 0;
  std::string code;
  bool bBuy = true;
  bool bMarket = false;
  // Prices in li (a thousandth of a yuan): funds and bonds trade in steps of 0.001 yuan.
  int64_t nPriceLi = 0;
  int64_t nAmount = 0;
  // Cash a buy holds until it fills (price × amount + commission).
  int64_t nFrozenFen = 0;
  bool bFilled = false;
  int64_t nFillLi = 0;
  bool bCancelled = false;
  // The market minute the order was booked at; the clock's time then and at its fill (09:25:00 for an
  // order of the call auction the open met).
  int nMinute = 0;
  std::string time;
  std::string dealTime;
};

// A bank bound to the account; the balance is the bank side of the ledger.
struct SimTradeBank {
  std::string name;
  std::string password;
  int64_t nBalanceFen = 0;
  // The bank asks for its password to transfer.
  bool bTransferPassword = true;
  // The balance query takes the bank password alone (no fund password).
  bool bQueryBankOnly = false;
};

// Today (yyyymmdd) and the time of day (hh:mm:ss) of the simulator's clock.
int SimTradeToday();
std::string SimTradeTimeNow();

// One booked bank transfer, as the history lists it.
struct SimTradeBankTransfer {
  bool bIn = true;
  int64_t nFen = 0;
  std::string bank;
  int nDate = SimTradeToday();
  std::string time = SimTradeTimeNow();
};

// A fund account of the account in one currency; the main 人民币 one is the securities cash.
struct SimTradeFundAccount {
  std::string number;
  std::string currency;
  bool bMain = false;
  int64_t nBalanceFen = 0;
  int64_t nAvailableFen = 0;
  // The bank it is kept at in the lists (the account's first bank unless named).
  std::string bank;
  // Money goes out of it without the fund password.
  bool bNoPassword = false;
};

// One row of the multi-bank record lists: its list's request id (20015 bank transfers, 20017 internal
// transfers, 20019 fund flows), day and time, the fund account it concerns (its index, which the
// account-row control names), the amount, and the list's text columns by data id.
struct SimTradeFundRecord {
  long nList = 0;
  int nDate = 0;
  std::string time;
  size_t nFund = 0;
  int64_t nFen = 0;
  std::map<uint16_t, std::string> cells;
};

// An open-end fund holding: units in hundredths, the cost net value in ten-thousandths of a yuan.
struct SimFundHolding {
  std::string code;
  int64_t nUnits = 0;
  int64_t nCostNav = 0;
  // 0 cash dividends, 1 reinvested.
  int nDividendMode = 0;
  // Units bought today: the fund company confirms them the next trading day.
  int64_t nPendingUnits = 0;
};

// A fund order (subscription, purchase or redemption) of a day (yyyymmdd); cancellable while it rests.
struct SimFundOrder {
  int nContract = 0;
  std::string code;
  // "认购", "申购" or "赎回".
  std::string operation;
  int64_t nAmountFen = 0;
  int64_t nUnits = 0;
  int nDate = 0;
  bool bCancelled = false;
  bool bDone = false;
};

// A fund trade of a day: units in hundredths at a net value in ten-thousandths.
struct SimFundTrade {
  int nContract = 0;
  std::string code;
  std::string operation;
  int64_t nUnits = 0;
  int64_t nNav = 0;
  int nDate = 0;
};

struct SimTradeAccount {
  std::string account;
  // Rows of the branch and account-type lists the account belongs to.
  int nBranch = 0;
  int nAccountType = 0;
  std::string tradePassword;
  // Empty: the broker asks for none and takes whatever comes.
  std::string txPassword;
  std::string dynPassword;
  // The account has a credit (margin) account beside it.
  bool bCredit = false;
  // Under the account-lock service: the plain login is refused and the lock login taken.
  bool bLocked = false;
  std::string mobile;
  // The code an SMS-code request "sends"; a 15-field login must carry it.
  std::string smsCode = "888888";
  // The fund account and the dynamic session id the automatic 14-field re-login carries; the id is
  // issued by the dynamic-session request after a login (empty until then).
  std::string fundAccount;
  std::string dynSessionId;
  // The account-lock service's state (0, 1 or 2; -1: none configured) and the reserved message.
  int nLockState = -1;
  std::string lockInfo = "澄川证券欢迎您";
  int64_t nCashFen = 0;
  // The part of the cash resting buy orders hold.
  int64_t nFrozenFen = 0;
  std::vector<SimTradePosition> positions;
  // The credit account's number (the account's own when empty); its password is the trading password.
  std::string creditAccount;
  // The broker demands a new communication password: logins get text id 3045 until it is changed.
  bool bForceTxChange = false;
  // The open-end fund access notice (text id 3058); empty: access is granted silently (3049).
  std::string fundTip;
  std::vector<SimTradeOrder> orders;
  std::vector<SimTradeBank> banks;
  std::vector<SimTradeBankTransfer> bankTransfers;
  // Bound to every bank of the account.
  std::vector<SimTradeFundAccount> fundAccounts;
  // The seeded and booked multi-bank records, oldest first (bank transfers are read from bankTransfers).
  std::vector<SimTradeFundRecord> fundRecords;
  std::vector<SimFundHolding> fundHoldings;
  std::vector<SimFundOrder> fundOrders;
  std::vector<SimFundTrade> fundTrades;
  // Money-fund and listed-fund holdings (the cost net value unused).
  std::vector<SimFundHolding> moneyFundHoldings;
  std::vector<SimFundHolding> lofHoldings;
  // The risk level the fund questionnaire gave (1 保守型 … 4 激进型); funds above it ask first.
  int nFundRiskLevel = 3;
  // The score of the last accepted questionnaire; 0 before one.
  int nFundRiskScore = 0;
  // Share-transfer positions (market 22), apart from the exchange positions.
  std::vector<SimTradePosition> xsbPositions;
  // Share-transfer orders of the day: maker orders fill at once, intention orders rest until cancelled.
  std::vector<SimTradeOrder> xsbOrders;
  // The credit account's cash moved in (+) or out (-) by its bank transfers, and those transfers.
  int64_t nCreditCashFen = 0;
  std::vector<SimTradeBankTransfer> creditTransfers;
};

struct SimTradeBook {
  // Names by row, in row order.
  std::vector<std::string> branches;
  std::vector<std::string> accountTypes;
  std::map<std::string, SimTradeAccount> accounts;
  // The broker's tips (a small HTML text) sent as text id 3046 after a typed login; empty: none.
  std::string tips;
  // Codes whose orders the broker warns of first (text id 3047) until the customer acknowledges.
  std::set<std::string> riskCodes;
  int nNextContract = 1;

  // The branch names of the last branch-list upload (2017), which the login page lists first.
  std::vector<std::string> savedBranches;

  // The login page's branch list: the saved branches, then the broker's own not among them.
  std::vector<std::string> ShownBranches() const;
  // The row of branches a row of the shown list stands for; -1 for a saved branch of another broker or
  // a row out of range.
  int BranchRowOfShown(int shownRow) const;

  bool Empty() const { return accounts.empty(); }
  SimTradeAccount* Find(const std::string& account);
  const SimTradeAccount* Find(const std::string& account) const;
  // The first account with this mobile number, or null.
  const SimTradeAccount* FindByMobile(const std::string& mobile) const;
};

// One "trade-branch", "trade-account-type" or "trade-account" line (keyword and the rest):
//   trade-branch <row> <payload>         trade-account-type <row> <payload>      trade-tips <payload>
//   trade-risk-code <code>
//   trade-account <account> branch=<row> type=<row> password=<text> [tx-password=<text>]
//       [dyn-password=<text>] [credit=0|1] [lock=0|1] [mobile=<text>] [sms-code=<text>] [fund=<text>]
//       [cash=<yuan>[.<fen>]] [position=<code>:<shares>:<cost yuan>[.<fen>]]...
//       [credit-account=<text>] [force-tx=0|1] [fund-tip=<text>]
//       [lock-state=0|1|2] [lock-info=<line>|<line>...]
// 1, or 0 with a message; -1 when the keyword is none of these.
int ParseSimTradeConfigLine(const std::string& keyword, const std::string& rest, SimTradeBook& book,
                            std::string& error);

// An amount of yuan with at most two decimals ("1234.5", "-0.01") as fen, exactly; false for anything else.
bool ParseSimFen(const std::string& text, int64_t& fen);
// A count of whole shares: digits only; -1 for anything else ("100.5" is refused, never read as 100).
int64_t ParseSimWholeShares(const std::string& text);
// Fen as yuan with two decimals ("12.30").
std::string SimFenText(int64_t fen);

// Price steps: a stock's price is whole fen, a fund's or bond's (codes 1xxxxx and 5xxxxx) whole li.
inline constexpr int64_t kSimLiPerFen = 10;
// The decimals of a price of that code: 3 for exchange funds and bonds, else 2.
int SimTradePricePlaces(const std::string& code);
// A price with at most `places` decimals ("1.995", "7.85", "12") as li, exactly; -1 for anything else.
int64_t ParseSimPriceLi(const std::string& text, int places);
// Li as yuan with `places` decimals ("1.995", "7.85"); a stock's li are whole fen.
std::string SimPriceText(int64_t li, int places);
// What a deal of amount at li costs in fen, half up, as a broker rounds the money that moves.
int64_t SimDealValueFen(int64_t li, int64_t amount);

// The live ledger of this configuration, seeded from its book on first use.
SimTradeBook& SimTradeLedger(const SimConfig& config);

}  // namespace vzsim

// The simulated broker's ledger: its branch and account-type lists in the server's order and the test
// accounts with their passwords, credit and lock flags, mobile number, cash and positions. The trading
// businesses read and change it; it lives as long as the simulator, across connections, seeded from the
// configuration's "trade-…" lines (see answers.conf). Money is integer fen throughout.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vzsim {

struct SimConfig;

struct SimTradePosition {
  std::string code;
  int64_t nShares = 0;
  // The average cost of one share.
  int64_t nCostFen = 0;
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
  std::vector<SimTradePosition> positions;
};

struct SimTradeBook {
  // Names by row, in row order.
  std::vector<std::string> branches;
  std::vector<std::string> accountTypes;
  std::map<std::string, SimTradeAccount> accounts;
  // The broker's tips (a small HTML text) sent as text id 3046 after a typed login; empty: none.
  std::string tips;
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
//   trade-account <account> branch=<row> type=<row> password=<text> [tx-password=<text>]
//       [dyn-password=<text>] [credit=0|1] [lock=0|1] [mobile=<text>] [sms-code=<text>] [fund=<text>]
//       [cash=<yuan>[.<fen>]] [position=<code>:<shares>:<cost yuan>[.<fen>]]...
//       [lock-state=0|1|2] [lock-info=<line>|<line>...]
// 1, or 0 with a message; -1 when the keyword is none of these.
int ParseSimTradeConfigLine(const std::string& keyword, const std::string& rest, SimTradeBook& book,
                            std::string& error);

// An amount of yuan with at most two decimals ("1234.5", "-0.01") as fen, exactly; false for anything else.
bool ParseSimFen(const std::string& text, int64_t& fen);
// Fen as yuan with two decimals ("12.30").
std::string SimFenText(int64_t fen);

// The live ledger of this configuration, seeded from its book on first use.
SimTradeBook& SimTradeLedger(const SimConfig& config);

}  // namespace vzsim

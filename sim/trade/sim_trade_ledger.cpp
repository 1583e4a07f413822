/*
 * Reads the configuration's trade lines into a SimTradeBook, converts money and prices between
 * text and integers, and hands out the live book of a configuration. ParseSimTradeConfigLine picks
 * a parser by keyword; an account is built in a local SimTradeAccount and stored only once its
 * whole line has parsed. SimTradeLedger copies the parsed book on first use, so the configuration
 * has to be read before that call, and later trading changes the copy alone. The number parsers
 * refuse malformed text instead of reading its leading digits.
 */
#include "trade/sim_trade_ledger.h"

#include "trade/sim_trade_dispatch.h"

#include <algorithm>

#include <cstdlib>
#include <limits>
#include <sstream>

#include "server/sim_config.h"
#include "trade/bank/sim_trade_bank.h"
#include "trade/bank/sim_trade_mutibank.h"
#include "trade/bank/sim_trade_mutibank_records.h"
#include "trade/fund/sim_trade_fund_business.h"
#include "trade/fund/sim_trade_funds.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/transfer/sim_trade_transfer.h"

namespace vzsim {

namespace {

constexpr int64_t kFenPerYuan = 100;

// Four digits at most keep a row at 9999 or below, which bounds the list ParseNamedRow grows and
// keeps atoi in range.
bool ParseRow(const std::string& text, int& row) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  row = std::atoi(text.c_str());
  return true;
}

// Fifteen digits at most keep the result below 10^15, so callers can scale it by 100 or 1000
// within int64_t. An empty text, a sign or a blank fails and leaves value as it was.
bool ParseCount(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 15) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

bool ParseNamedRow(const std::string& rest, std::vector<std::string>& names, std::string& error) {
  std::istringstream in(rest);
  std::string rowText;
  in >> rowText;
  int row = 0;
  if (!ParseRow(rowText, row)) {
    error = "expected a row number";
    return false;
  }
  std::string written;
  // The rest of the line is taken whole, so blanks inside the payload still reach ParsePayload.
  std::getline(in, written);
  const size_t start = written.find_first_not_of(" \t");
  std::string name;
  if (start == std::string::npos || !ParsePayload(written.substr(start), name) || name.empty()) {
    error = "expected a name";
    return false;
  }
  // Rows may come in any order: row 3 on an empty list makes four entries, and 0 to 2 stay empty
  // names until their own lines arrive. A repeated row replaces the earlier name.
  if (names.size() <= static_cast<size_t>(row)) names.resize(static_cast<size_t>(row) + 1);
  names[static_cast<size_t>(row)] = name;
  return true;
}

// Splits at the first two colons: "600000:100:7.85" gives code 600000, 100 shares and a cost of
// 785 fen. ParseSimFen takes negative amounts, hence the separate test of the cost. On failure
// position may be half filled, so the caller has to drop it.
bool ParsePosition(const std::string& text, SimTradePosition& position) {
  const size_t first = text.find(':');
  const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos || first == 0) return false;
  position.code = text.substr(0, first);
  return ParseCount(text.substr(first + 1, second - first - 1), position.nShares) &&
         ParseSimFen(text.substr(second + 1), position.nCostFen) && position.nCostFen >= 0;
}

// Sets one key=value field and returns false for an unknown key or a bad value, which makes
// ParseAccount give up the line.
bool ApplyAccountField(const std::string& key, const std::string& value, SimTradeAccount& account) {
  if (key == "branch") return ParseRow(value, account.nBranch);
  if (key == "type") return ParseRow(value, account.nAccountType);
  if (key == "credit" || key == "lock" || key == "force-tx") {
    // Tested before the assignment, so that a value such as "yes" is an error and not silently
    // read as off.
    if (value != "0" && value != "1") return false;
    (key == "credit" ? account.bCredit
     : key == "lock" ? account.bLocked
                     : account.bForceTxChange) = value == "1";
    return true;
  }
  if (key == "cash") return ParseSimFen(value, account.nCashFen);
  if (key == "lock-state") {
    if (value != "0" && value != "1" && value != "2") return false;
    account.nLockState = value[0] - '0';
    return true;
  }
  if (key == "lock-info") {
    account.lockInfo = value;
    // Fields are split at whitespace, so a value cannot hold a line break itself; '|' stands for
    // one.
    for (char& c : account.lockInfo)
      if (c == '|') c = '\n';
    return true;
  }
  if (key == "position") {
    SimTradePosition position;
    if (!ParsePosition(value, position)) return false;
    // Each position= field adds a holding. Its total cost stays -1, so SimTradeHeldCostFen
    // computes it as shares times average cost.
    account.positions.push_back(position);
    return true;
  }
  std::string* text = key == "password"         ? &account.tradePassword
                      : key == "tx-password"    ? &account.txPassword
                      : key == "dyn-password"   ? &account.dynPassword
                      : key == "mobile"         ? &account.mobile
                      : key == "sms-code"       ? &account.smsCode
                      : key == "fund"           ? &account.fundAccount
                      : key == "credit-account" ? &account.creditAccount
                      : key == "fund-tip"       ? &account.fundTip
                                                : nullptr;
  if (!text) return false;
  *text = value;
  return true;
}

// Works on a local account, so a line that fails at its last field leaves the book untouched.
// Returns 1 when stored, 0 with the message set.
int ParseAccount(const std::string& rest, SimTradeBook& book, std::string& error) {
  std::istringstream in(rest);
  SimTradeAccount account;
  in >> account.account;
  if (account.account.empty()) {
    error = "expected an account";
    return 0;
  }
  bool hasPassword = false;
  for (std::string field; in >> field;) {
    // Only the first '=' separates, so a value may itself contain '='. Without one, key is the
    // whole field and the error names it.
    const size_t equals = field.find('=');
    const std::string key = field.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : field.substr(equals + 1);
    if (equals == std::string::npos || !ApplyAccountField(key, value, account)) {
      error = "bad account field " + key;
      return 0;
    }
    hasPassword = hasPassword || key == "password";
  }
  // Refuses an empty "password=" as well as a missing one.
  if (!hasPassword || account.tradePassword.empty()) {
    error = "an account needs password=";
    return 0;
  }
  // A second line for the same account replaces the first entirely; fields of the two are not
  // merged.
  book.accounts[account.account] = account;
  return 1;
}

}  // namespace

// The pointer leads into the map, so changes through it are changes to the ledger, and adding
// other accounts does not invalidate it.
SimTradeAccount* SimTradeBook::Find(const std::string& account) {
  auto found = accounts.find(account);
  return found == accounts.end() ? nullptr : &found->second;
}

const SimTradeAccount* SimTradeBook::Find(const std::string& account) const {
  auto found = accounts.find(account);
  return found == accounts.end() ? nullptr : &found->second;
}

const SimTradeAccount* SimTradeBook::FindByMobile(const std::string& mobile) const {
  // Accounts without a mobile number hold an empty string, which an empty query would otherwise
  // match.
  if (mobile.empty()) return nullptr;
  for (const auto& [name, account] : accounts)
    if (account.mobile == mobile) return &account;
  return nullptr;
}

// The result -1 leaves error untouched and says the keyword belongs elsewhere, while 0 means the
// keyword is known but its line is bad.
int ParseSimTradeConfigLine(const std::string& keyword, const std::string& rest, SimTradeBook& book,
                            std::string& error) {
  if (keyword == "trade-branch") return ParseNamedRow(rest, book.branches, error) ? 1 : 0;
  if (keyword == "trade-account-type") return ParseNamedRow(rest, book.accountTypes, error) ? 1 : 0;
  if (keyword == "trade-account") return ParseAccount(rest, book, error);
  if (keyword == "trade-bank") return ParseSimTradeBankLine(rest, book, error);
  if (keyword == "trade-fund-account") return ParseSimTradeFundAccountLine(rest, book, error);
  if (keyword == "trade-fund-records") return ParseSimTradeFundRecordsLine(rest, book, error);
  if (keyword == "trade-fund") return ParseSimTradeFundLine(rest, book, error);
  if (keyword == "trade-money-fund") return ParseSimTradeMoneyFundLine(rest, book, error);
  if (keyword == "trade-lof") return ParseSimTradeLOFLine(rest, book, error);
  if (keyword == "trade-xsb") return ParseSimTradeTransferLine(rest, book, error);
  if (keyword == "trade-tips") {
    if (ParsePayload(rest, book.tips) && !book.tips.empty()) return 1;
    error = "expected the tips text";
    return 0;
  }
  if (keyword == "trade-risk-code") {
    std::istringstream in(rest);
    std::string code;
    in >> code;
    if (code.size() == 6) {
      book.riskCodes.insert(code);
      return 1;
    }
    error = "expected a six-character code";
    return 0;
  }
  return -1;
}

// Twelve digits at most, so the running value cannot overflow int64_t.
int64_t ParseSimWholeShares(const std::string& text) {
  if (text.empty() || text.size() > 12) return -1;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool ParseSimFen(const std::string& text, int64_t& fen) {
  size_t at = 0;
  // The sign is kept apart because "-0.01" has a whole part of zero, which could not carry it; it
  // is applied to the finished sum.
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  const size_t dot = text.find('.', at);
  const std::string whole = text.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
  const std::string part = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  int64_t yuan = 0;
  if (!ParseCount(whole, yuan) || part.size() > 2 || (dot != std::string::npos && part.empty())) return false;
  int64_t cents = 0;
  // Missing decimals count as zeros: "1234.5" gives cents 50 and so 123450 fen. "5." and ".5" are
  // both refused above.
  for (size_t i = 0; i < 2; ++i) {
    const char c = i < part.size() ? part[i] : '0';
    if (c < '0' || c > '9') return false;
    cents = cents * 10 + (c - '0');
  }
  if (yuan > (std::numeric_limits<int64_t>::max() - cents) / kFenPerYuan) return false;
  fen = yuan * kFenPerYuan + cents;
  if (negative) fen = -fen;
  return true;
}

std::string SimFenText(int64_t fen) {
  const bool negative = fen < 0;
  // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive counterpart
  // does not fit the signed type.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
  std::string cents = std::to_string(magnitude % kFenPerYuan);
  // Pads to two digits, so that 1205 fen reads "12.05" and not "12.5".
  if (cents.size() < 2) cents.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / kFenPerYuan) + "." + cents;
}

int SimTradePricePlaces(const std::string& code) {
  const bool fundOrBond = code.size() == 6 && (code[0] == '1' || code[0] == '5');
  return fundOrBond ? 3 : 2;
}

// Shifts in three decimals whatever places is: "7.85" runs 7, 78, 785, 7850 li. places only limits
// how many may be written, so "1.995" is refused for a stock. A minus sign fails in ParseCount,
// which leaves -1 free to mean an error.
int64_t ParseSimPriceLi(const std::string& text, int places) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string part = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  int64_t yuan = 0;
  if (!ParseCount(whole, yuan) || part.size() > static_cast<size_t>(places) ||
      (dot != std::string::npos && part.empty()))
    return -1;
  int64_t li = yuan;
  for (size_t i = 0; i < 3; ++i) {
    const char c = i < part.size() ? part[i] : '0';
    if (c < '0' || c > '9') return -1;
    li = li * 10 + (c - '0');
  }
  return li;
}

std::string SimPriceText(int64_t li, int places) {
  // With two places the last li digit is dropped by the division: 7850 li become 785 fen, "7.85".
  if (places < 3) return SimFenText(li / kSimLiPerFen);
  const bool negative = li < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(li) : static_cast<uint64_t>(li);
  std::string part = std::to_string(magnitude % 1000);
  part.insert(0, 3 - part.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / 1000) + "." + part;
}

// Adding half a fen before the division rounds up from the half: one share at 1995 li is 1995 + 5
// = 2000, so 200 fen.
int64_t SimDealValueFen(int64_t li, int64_t amount) {
  return (li * amount + kSimLiPerFen / 2) / kSimLiPerFen;
}

std::vector<std::string> SimTradeBook::ShownBranches() const {
  std::vector<std::string> shown = savedBranches;
  for (const std::string& name : branches)
    if (std::find(shown.begin(), shown.end(), name) == shown.end()) shown.push_back(name);
  return shown;
}

// Translates through the name, as the shown order differs from the broker's. With saved B, X and
// own branches A, B the shown list is B, X, A: row 0 gives 1, row 1 gives -1 and row 2 gives 0.
int SimTradeBook::BranchRowOfShown(int shownRow) const {
  const std::vector<std::string> shown = ShownBranches();
  if (shownRow < 0 || static_cast<size_t>(shownRow) >= shown.size()) return -1;
  const auto found = std::find(branches.begin(), branches.end(), shown[static_cast<size_t>(shownRow)]);
  return found == branches.end() ? -1 : static_cast<int>(found - branches.begin());
}

// Books are keyed by the address of the configuration, so a copy of a SimConfig gets a ledger of
// its own. The reference stays valid when further ledgers are added, since map elements do not
// move.
SimTradeBook& SimTradeLedger(const SimConfig& config) {
  static std::map<const SimConfig*, SimTradeBook> ledgers;
  auto found = ledgers.find(&config);
  if (found != ledgers.end()) return found->second;
  return ledgers[&config] = config.tradeBook;
}

}  // namespace vzsim

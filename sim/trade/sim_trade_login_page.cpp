/*
 * Answers the requests around the trading login with control records or a text, and keeps the
 * state they touch. Page data and branch lookup build the same set of controls through PageData
 * and only read the ledger. Logout and dynamic session work on the account the connection is
 * logged in with: one clears the session, the other stores a new id on the ledger account. Each
 * handler leaves its line in ask.record, and AddSimTradeLoginPageBusinesses ties the handlers to
 * their request ids.
 */
#include "trade/sim_trade_login_page.h"

#include "comm/control_types.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_lock.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// The line break goes before every name but the first, so there is no empty row at the end, and an
// empty list gives an empty text.
std::u16string Lines(const std::vector<std::string>& names) {
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) joined += (i ? "\n" : "") + names[i];
  return U16(joined);
}

// Account-type titles start with their row mark (the row's digit), which the client's picker leaves out.
std::u16string TypeLines(const std::vector<std::string>& names) {
  // The mark is one hexadecimal digit: row 10 gets "A", and row 16 starts again at "0".
  std::vector<std::string> marked;
  for (size_t i = 0; i < names.size(); ++i)
    marked.push_back(std::string(1, "0123456789ABCDEF"[i % 16]) + names[i]);
  return Lines(marked);
}

VZCtrlRecord TradeLoginPageControl(uint16_t id, uint32_t type, const std::u16string& text) {
  VZCtrlRecord record;
  record.nId = id;
  record.nType = type;
  record.nColourIndex = kWhitePageBlack;
  record.text = text;
  return record;
}

// The page's controls with branch row and account-type row preselected.
std::vector<SimTradeReply> PageData(const SimTradeBook& ledger, int branch, int accountType,
                                    const std::string& defaultAccount) {
  // A list's preselected row travels in the row bits of its type; the mask keeps a row out of
  // range from changing the other type bits. An empty default account is sent as the word "null".
  const std::vector<VZCtrlRecord> controls = {
      TradeLoginPageControl(kTradeCtrlBranch,
                            kVZCtrlTypeList | (static_cast<uint32_t>(branch) & kVZCtrlTypeRowMask),
                            Lines(ledger.ShownBranches())),
      TradeLoginPageControl(kTradeCtrlAccountTypes,
                            kVZCtrlTypeList | (static_cast<uint32_t>(accountType) & kVZCtrlTypeRowMask),
                            TypeLines(ledger.accountTypes)),
      TradeLoginPageControl(kTradeCtrlDefaultAccount, kVZCtrlTypeValue,
                            U16(defaultAccount.empty() ? "null" : defaultAccount)),
      TradeLoginPageControl(kTradeCtrlCreditFlag, kVZCtrlTypeValue, u"0"),
  };
  return {SimTradeControls(controls)};
}

// The row of the shown list a ledger branch stands at.
int ShownRowOf(const SimTradeBook& ledger, int branchRow) {
  // Turns BranchRowOfShown round by trying each shown row until one maps to the wanted ledger row.
  // A branch that is not shown falls back to row 0.
  const std::vector<std::string> shown = ledger.ShownBranches();
  for (size_t i = 0; i < shown.size(); ++i)
    if (ledger.BranchRowOfShown(static_cast<int>(i)) == branchRow) return static_cast<int>(i);
  return 0;
}

std::vector<SimTradeReply> AnswerPageData(SimTradeAsk& ask) {
  const std::string mobile = ask.Value("mobile");
  const SimTradeAccount* account = ask.ledger.FindByMobile(mobile);
  const std::vector<std::string> shown = ask.ledger.ShownBranches();
  // An unknown mobile number is recorded as account "null", and the list is tested first because
  // front() needs at least one branch.
  ask.record = "trade page-data mobile=" + mobile + " account=" + (account ? account->account : "null") +
               " first-branch=" + (shown.empty() ? std::string() : shown.front());
  // nBranch is a row of the whole ledger, while the control counts the shown rows, hence the
  // translation.
  return account ? PageData(ask.ledger, ShownRowOf(ask.ledger, account->nBranch), account->nAccountType,
                            account->account)
                 : PageData(ask.ledger, 0, 0, std::string());
}

std::vector<SimTradeReply> AnswerBranchLookup(SimTradeAsk& ask) {
  // The chosen branch row comes as the value of the branch control.
  const int branch = static_cast<int>(ask.Number("ctrlvalue_0"));
  // The row is passed on as it came, without ShownRowOf; the account type returns to row 0 and the
  // default account to "null".
  ask.record = "trade branch-lookup branch=" + std::to_string(branch);
  return PageData(ask.ledger, branch, 0, std::string());
}

std::vector<SimTradeReply> AnswerLogout(SimTradeAsk& ask) {
  // Any other reqctrl leaves here, before the record is written and with the session still open.
  if (ask.Number("reqctrl") != kTradeReqCtrlLogout) return {SimTradeText("不支持的操作", std::nullopt)};
  // Must come before End(), which clears the account this line names.
  ask.record = "trade logout account=" + ask.session.account;
  ask.session.End();
  return {SimTradeText("您已退出交易", std::nullopt)};
}

std::vector<SimTradeReply> AnswerDynamicSession(SimTradeAsk& ask) {
  // One counter for all connections of the process, so an account's ids do not repeat during a
  // run: account 1001 asking first gets "DS1001-1", and its next id has a higher number.
  static int issued = 0;
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  // An account without a fund account of its own shows the login account in its place.
  const std::string fund =
      account && !account->fundAccount.empty() ? account->fundAccount : ask.session.account;
  const std::string id = "DS" + ask.session.account + "-" + std::to_string(++issued);
  // Only the latest id is kept; a second request replaces the first one's.
  if (account) account->dynSessionId = id;
  ask.record = "trade dynamic-session account=" + ask.session.account + " id=" + id;
  const std::vector<VZCtrlRecord> controls = {
      TradeLoginPageControl(kTradeCtrlFundAccount, kVZCtrlTypeDisplay, U16(fund)),
      TradeLoginPageControl(kTradeCtrlDynamicSession, kVZCtrlTypeDisplay, U16(id)),
  };
  return {SimTradeControls(controls)};
}

std::vector<SimTradeReply> AnswerLockInfo(SimTradeAsk& ask) {
  return SimAnswerLockState(ask);
}

}  // namespace

// The two handlers added with true here read the session's account; page data and branch lookup do
// without it.
void AddSimTradeLoginPageBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdTradeLoginPage, false, AnswerPageData);
  table.Add(kRequestIdTradeBranchLookup, false, AnswerBranchLookup);
  table.Add(kRequestIdTradeLogout, true, AnswerLogout);
  table.Add(kRequestIdDynamicSession, true, AnswerDynamicSession);
  table.Add(kRequestIdLockInfo, false, AnswerLockInfo);
}

}  // namespace vzsim

/*
 * Answers the account-lock requests for the account the session last named in a login. The
 * handlers find that account through LastAccount, write a record line before they decide, and then
 * read or change its lock fields in the ledger. Since the ledger outlives the connection, a lock
 * switched on here governs later logins on other connections too. An account whose nLockState is
 * negative has no lock service and is turned away or given an empty text.
 */
#include "trade/sim_trade_lock.h"

#include <string>

#include "comm/request_ids.h"
#include "comm/trade_text_ids.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

bool SixDigits(const std::string& code) {
  return code.size() == 6 && code.find_first_not_of("0123456789") == std::string::npos;
}

// Null when no login has named an account yet or the ledger has none of that name, so callers test
// it before use.
SimTradeAccount* LastAccount(SimTradeAsk& ask) {
  return ask.ledger.Find(ask.session.lastAccount);
}

// %XX escapes undone; a malformed escape leaves nothing.
bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%41" passes with 0 + 2 < 3, while "%4" stops here.
    // What was decoded before a bad escape stays in out, and AnswerInfoModify ignores it.
    if (i + 2 >= text.size()) return false;
    const std::string hex = text.substr(i + 1, 2);
    // Tested ahead of stoi, which would throw on "zz" and accept a sign as in "+4".
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    out += static_cast<char>(std::stoi(hex, nullptr, 16));
    i += 2;
  }
  return true;
}

// A failed conversion gives an empty string, which AnswerInfoModify refuses just as it does an
// empty message.
std::string Gb18030ToUtf8(const std::string& bytes) {
  CVZString16 units;
  if (!bytes.empty() && !VZGB18030ToString16(bytes.data(), static_cast<int>(bytes.size()), units))
    return std::string();
  std::string utf8;
  if (units.GetLength() > 0) VZString16ToUTF8(units, utf8);
  return utf8;
}

// Serves three requests, told apart by nRequestId; clock synchronisation alone needs a second
// code. An id registered for this handler without a branch below would be answered as a
// synchronisation.
std::vector<SimTradeReply> AnswerCodes(SimTradeAsk& ask) {
  const bool two = ask.nRequestId == kRequestIdLockSync;
  const std::string current = ask.Value("ctrlvalue_0");
  const std::string next = two ? ask.Value("ctrlvalue_1") : std::string();
  SimTradeAccount* account = LastAccount(ask);
  const bool good = SixDigits(current) && (!two || SixDigits(next));
  // The codes themselves are never recorded.
  ask.record = "trade lock request=" + std::to_string(ask.nRequestId) +
               " account=" + ask.session.lastAccount + " codes=" + (good ? "good" : "bad");
  if (!account || account->nLockState < 0) return {SimTradeText("该账户未开通连心锁服务", std::nullopt)};
  if (!good) return {SimTradeText("动态口令错误，请重新输入", std::nullopt)};
  // Any accepted code, whichever request brought it, puts the state back to 0.
  account->nLockState = 0;
  if (ask.nRequestId == kRequestIdLockOn) {
    // From here on SimCheckLogin refuses the plain logins of this account and takes the lock
    // login.
    account->bLocked = true;
    return {SimTradeText("连心锁已开启", std::nullopt)};
  }
  if (ask.nRequestId == kRequestIdLockOff) {
    account->bLocked = false;
    return {SimTradeText("连心锁已关闭", std::nullopt)};
  }
  return {SimTradeText("令牌时钟同步成功", std::nullopt)};
}

std::vector<SimTradeReply> AnswerInfo(SimTradeAsk& ask) {
  SimTradeAccount* account = LastAccount(ask);
  ask.record = "trade lock-info-text request=" + std::to_string(ask.nRequestId) +
               " account=" + ask.session.lastAccount;
  // Without the service there is no message: an empty text, which no page shows (the positions page asks
  // after every trading login it sees).
  if (!account || account->nLockState < 0) return {SimTradeText(std::string(), std::nullopt)};
  // Titled "安全信息" and of a type no page shows as a tip: the positions page shows it in its alert.
  SimTradeReply reply;
  reply.nType = VZTextAnswerType(0);
  reply.data =
      VZEncodeTextPage(U16("安全信息"), U16(account->lockInfo), kTradeTextLockInfo).value_or(std::string());
  return {reply};
}

// Undoes the percent escapes first and converts the resulting bytes second, because one GB18030
// character may span several escapes.
std::vector<SimTradeReply> AnswerInfoModify(SimTradeAsk& ask) {
  SimTradeAccount* account = LastAccount(ask);
  std::string bytes;
  const bool decoded = Unescape(ask.Value("ctrlvalue_0"), bytes);
  const std::string text = decoded ? Gb18030ToUtf8(bytes) : std::string();
  ask.record = "trade lock-info-modify account=" + ask.session.lastAccount + " info=" + text;
  if (!account || account->nLockState < 0) return {SimTradeText("该账户未开通连心锁服务", std::nullopt)};
  if (text.empty()) return {SimTradeText("预留信息有误", std::nullopt)};
  account->lockInfo = text;
  return {SimTradeText("预留信息修改成功", kTradeTextLockInfoModified)};
}

}  // namespace

// The text id is the base plus the state, so state 1 gives 3081 + 1 = 3082. This relies on
// nLockState staying within 0 to 2, as the configuration parser ensures.
std::vector<SimTradeReply> SimAnswerLockState(SimTradeAsk& ask) {
  const SimTradeAccount* account = LastAccount(ask);
  const bool send = account && account->nLockState >= 0 && !ask.session.bLockStateSent;
  ask.record = "trade lock-info account=" + ask.session.lastAccount +
               (send ? " state=" + std::to_string(account->nLockState) : std::string(" state=none"));
  if (!send) return {SimTradeText(std::string(), std::nullopt)};
  // Set only when a state really goes out, so a query made before any login does not use up the
  // one answer.
  ask.session.bLockStateSent = true;
  return {SimTradeText(std::string(), kTradeTextLockState + account->nLockState)};
}

void AddSimTradeLockBusinesses(SimTradeDispatcher& table) {
  for (long id : {kRequestIdLockSync, kRequestIdLockOff, kRequestIdLockOn}) table.Add(id, false, AnswerCodes);
  for (long id : {kRequestIdReservedInfo, kRequestIdLockInfoChanged}) table.Add(id, false, AnswerInfo);
  table.Add(kRequestIdLockInfoModify, false, AnswerInfoModify);
}

}  // namespace vzsim

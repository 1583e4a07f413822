/*
 * Handles the credit login, fund access and password changes of an account found in the ledger.
 * The credit login opens no new session but marks the present one as credit. The three password
 * changes run through AnswerChange, which a ChangeKind tells what reqctrl to expect, which
 * password to replace and what to answer. New passwords are written straight to the ledger
 * account, so the next check against it already uses them.
 */
#include "trade/sim_trade_settings.h"

#include "comm/request_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"

namespace vzsim {

namespace {

std::vector<SimTradeReply> AnswerCreditLogin(SimTradeAsk& ask) {
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const std::string credit = ask.Value("ctrlvalue_0");
  // An account without a separate credit account uses its own number as one. With no account the
  // text is empty, and the !account test below refuses the request.
  const std::string own = account && !account->creditAccount.empty() ? account->creditAccount
                          : account                                  ? account->account
                                                                     : std::string();
  std::string result;
  std::vector<SimTradeReply> replies;
  // The order matters: a missing account has to be refused before the last test reads its trading
  // password.
  if (ask.Number("reqctrl") != kTradeReqCtrlCreditLogin) {
    result = "refused";
    replies = {SimTradeText("不支持的操作", std::nullopt)};
  } else if (!account || !account->bCredit || credit != own) {
    result = "no-credit";
    replies = {SimTradeText("该账户未开通融资融券", kTradeTextCreditSessionLost)};
  } else if (ask.Value("ctrlvalue_1") != account->tradePassword) {
    result = "wrong-password";
    replies = {SimTradeText("信用账号或密码错误", kTradeTextCreditRefused)};
  } else {
    result = "accepted";
    // Only the flag changes; the session keeps its account and generation, so a drop still ends
    // it.
    ask.session.bCredit = true;
    replies = {SimTradeText("信用账户登录成功", kTradeTextCreditLoggedIn)};
  }
  ask.record =
      "trade credit-login account=" + ask.session.account + " credit=" + credit + " result=" + result;
  return replies;
}

std::vector<SimTradeReply> AnswerFundAccess(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  // The notice decides both text and id: with one, its text goes out under the tip id, otherwise
  // an empty text under the plain id.
  const bool notice = account && !account->fundTip.empty();
  ask.record = "trade fund-access account=" + ask.session.account +
               " text=" + std::to_string(notice ? kTradeTextCreditTargetTip : kTradeTextCreditTarget);
  return {notice ? SimTradeText(account->fundTip, kTradeTextCreditTargetTip)
                 : SimTradeText(std::string(), kTradeTextCreditTarget)};
}

// The checks of a change: the old password against the kept one (an empty kept one takes any), the new
// one not empty and typed twice alike. The refusal's text, or empty when the change is taken.
std::string ChangeRefusal(const SimTradeAsk& ask, const std::string& kept) {
  // The first failed check gives the text, so a wrong old password is reported even when the new
  // ones differ too.
  if (!kept.empty() && ask.Value("ctrlvalue_0") != kept) return "原密码错误";
  if (ask.Value("ctrlvalue_1").empty()) return "新密码不能为空";
  if (ask.Value("ctrlvalue_1") != ask.Value("ctrlvalue_2")) return "两次输入的新密码不一致";
  return std::string();
}

// The text id that ends the trading login and asks for a new one.

struct ChangeKind {
  const char* name;
  long reqctrl;
  // Chooses the password that is checked and replaced: txPassword when true, tradePassword when
  // false.
  bool tx;
  const char* done;
  // The id the done text carries: a change that ends the login asks for a new one (3002).
  std::optional<int32_t> doneId = std::nullopt;
};

// Gathers the refusal first and writes the password only when there is none. A missing account
// always yields a refusal, so the pointer is not null where the password is set.
std::vector<SimTradeReply> AnswerChange(SimTradeAsk& ask, const ChangeKind& kind, SimTradeAccount* account) {
  std::string refusal;
  if (ask.Number("reqctrl") != kind.reqctrl) {
    refusal = "不支持的操作";
  } else if (!account) {
    refusal = "账户不存在";
  } else {
    refusal = ChangeRefusal(ask, kind.tx ? account->txPassword : account->tradePassword);
  }
  // AnswerForcedTxPassword searches this line for "result=changed"; rewording it here would leave
  // the forced change pending after a success.
  ask.record = std::string("trade password-change kind=") + kind.name +
               " account=" + (account ? account->account : std::string("-")) +
               " result=" + (refusal.empty() ? "changed" : "refused");
  if (!refusal.empty()) return {SimTradeText(refusal, std::nullopt)};
  (kind.tx ? account->txPassword : account->tradePassword) = ask.Value("ctrlvalue_1");
  return {SimTradeText(kind.done, kind.doneId)};
}

std::vector<SimTradeReply> AnswerChangePassword(SimTradeAsk& ask) {
  // No doneId is given, so the answer carries no text id and the session goes on.
  return AnswerChange(ask, {"trade", kTradeReqCtrlChangePassword, false, "交易密码修改成功"},
                      ask.ledger.Find(ask.session.account));
}

std::vector<SimTradeReply> AnswerChangeTxPassword(SimTradeAsk& ask) {
  return AnswerChange(ask, {"tx", kTradeReqCtrlChangeTxPassword, true, "通讯密码修改成功"},
                      ask.ledger.Find(ask.session.account));
}

// Before any session: the account whose login asked for the change.
std::vector<SimTradeReply> AnswerForcedTxPassword(SimTradeAsk& ask) {
  // Without a waiting login the account stays null, and AnswerChange refuses with its text for a
  // missing account.
  SimTradeAccount* account =
      ask.session.forcedAccount.empty() ? nullptr : ask.ledger.Find(ask.session.forcedAccount);
  std::vector<SimTradeReply> replies = AnswerChange(ask,
                                                    {"forced-tx", kTradeReqCtrlForcedTxPassword, true,
                                                     "通讯密码修改成功，请重新登录", kTradeTextLoginAgain},
                                                    account);
  // AnswerChange returns only the replies, so success is read back from its record. Both marks are
  // then cleared, the account's and the connection's; after a refusal both stay and the change can
  // be tried again.
  if (account && ask.record.find("result=changed") != std::string::npos) {
    account->bForceTxChange = false;
    ask.session.forcedAccount.clear();
  }
  return replies;
}

}  // namespace

// The forced change is the one handler added with false: it runs while no session is open and
// takes its account from forcedAccount.
void AddSimTradeSettingsBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdCreditLogin, true, AnswerCreditLogin);
  table.Add(kRequestIdFundAccess, true, AnswerFundAccess);
  table.Add(kRequestIdTradeChangePassword, true, AnswerChangePassword);
  table.Add(kRequestIdTradeChangeTxPassword, true, AnswerChangeTxPassword);
  table.Add(kRequestIdTradeForcedTxPassword, false, AnswerForcedTxPassword);
}

}  // namespace vzsim

/*
 * Moves money between the fund accounts of one account in two steps: an ask that checks the
 * request and answers a confirmation text, then a confirm that books it. What was asked waits in a
 * static map keyed by the session, a full transfer for the internal move but only a flag for the
 * collection. Each confirm uses up what was waiting and works from the funds available at that
 * moment. All booking goes through SimFundMove, which changes the balances and writes the records.
 */
#include "trade/bank/sim_trade_mutibank_inner.h"

#include <map>
#include <optional>

#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "server/sim_texts.h"
#include "trade/bank/sim_trade_mutibank_records.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

constexpr const char* kRmb = "人民币";

struct InnerPending {
  // Positions in the account's fundAccounts, not account numbers; they hold as long as that list
  // keeps its order.
  size_t nOut = 0, nIn = 0;
  int64_t nFen = 0;
};

// What one connection left to confirm.
struct InnerState {
  std::optional<InnerPending> transfer;
  // Only notes that a collection was asked; the accounts and amounts are worked out again at the
  // confirm.
  bool bCollect = false;
};

std::map<const SimTradeSession*, InnerState>& TradeMutibankInnerStates() {
  static std::map<const SimTradeSession*, InnerState> states;
  return states;
}

// Gives null both for an unknown account and for one without fund accounts, so callers that get a
// pointer may index row 0.
SimTradeAccount* AccountWithFunds(SimTradeAsk& ask) {
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  return account && !account->fundAccounts.empty() ? account : nullptr;
}

// Appends to ask.record, so the caller has to set the record's opening text first.
std::vector<SimTradeReply> NoFunds(SimTradeAsk& ask) {
  ask.record += " no-funds";
  return {SimTradeText("未开通多银行业务", std::nullopt)};
}

// Currencies other than 美元 and 港币 fall to R.
std::string CurrencyCode(const std::string& currency) {
  if (currency == "美元") return "2";
  if (currency == "港币") return "1";
  return "R";
}

// A fund account's index as a control names it, when it names one.
std::optional<size_t> IndexOf(const SimTradeAsk& ask, uint16_t ctrl, const SimTradeAccount& account) {
  bool found = false;
  const std::string text = ask.ControlValue(ctrl, &found);
  char* end = nullptr;
  const long index = std::strtol(text.c_str(), &end, 10);
  // Missing, empty, non-numeric, negative and too large values all give nullopt. With three fund
  // accounts 0 to 2 are accepted and 3 is not, so a returned index can be used without a further
  // check.
  if (!found || text.empty() || *end != '\0' || index < 0 || size_t(index) >= account.fundAccounts.size())
    return std::nullopt;
  return size_t(index);
}

std::vector<SimTradeReply> TradeMutibankInnerAccounts(SimTradeAsk& ask, bool change) {
  ask.record = "trade mutibank-inner-accounts id=" +
               std::to_string(change ? kRequestIdInnerTransferChange : kRequestIdInnerTransferLookup);
  SimTradeAccount* account = AccountWithFunds(ask);
  if (!account) return NoFunds(ask);
  // The first lookup names no account and shows row 0; a change has to name a valid row.
  size_t out = 0;
  if (change) {
    const std::optional<size_t> asked = IndexOf(ask, kTradeCtrlAccountRow, *account);
    if (!asked) return SimTradeRefusal(ask, "资金账户选择错误");
    out = *asked;
  }
  std::string lines;
  for (const SimTradeFundAccount& f : account->fundAccounts)
    lines += f.number + " " + f.bank + CurrencyCode(f.currency) + "\n";
  const SimTradeFundAccount& chosen = account->fundAccounts[out];
  // The funds and the password flag describe the chosen out account, while the list carries all
  // the fund accounts. The hidden bit on the flag control tells the form that this account needs
  // no fund password.
  const std::vector<VZCtrlRecord> controls = {
      SimTradeControl(kTradeFieldMoneyMoved, kVZCtrlTypeValue,
                      "可转资金\n" + SimFenText(SimFundAvailable(*account, out)) + "\n"),
      SimTradeControl(kTradeCtrlFundPasswordFlag,
                      kVZCtrlTypeValue | (chosen.bNoPassword ? kVZCtrlTypeHidden : 0), ""),
      SimTradeControl(kTradeCtrlAccountList, kVZCtrlTypeList, lines),
  };
  ask.record += " out=" + std::to_string(out);
  return {SimTradeControls(controls)};
}

std::vector<SimTradeReply> TradeMutibankInnerTransfer(SimTradeAsk& ask) {
  ask.record = "trade mutibank-inner-transfer";
  SimTradeAccount* account = AccountWithFunds(ask);
  if (!account) return NoFunds(ask);
  // The out account's row arrives in kTradeCtrlRefreshFlag here, not in kTradeCtrlAccountRow as in
  // the account change.
  const std::optional<size_t> out = IndexOf(ask, kTradeCtrlRefreshFlag, *account),
                              in = IndexOf(ask, kTradeCtrlInAccount, *account);
  if (!out || !in) return SimTradeRefusal(ask, "资金账户选择错误");
  ask.record += " out=" + std::to_string(*out) + " in=" + std::to_string(*in);
  if (*out == *in) return SimTradeRefusal(ask, "不允许自身划转");
  const SimTradeFundAccount& from = account->fundAccounts[*out];
  const SimTradeFundAccount& to = account->fundAccounts[*in];
  // The amount is booked unchanged on both sides, without any conversion, so both accounts must
  // hold the same currency.
  if (from.currency != to.currency) return SimTradeRefusal(ask, "币种不同的账户之间不能划转");
  // The fund password is compared with the account's trade password, and only the out account
  // decides whether it is needed.
  if (!from.bNoPassword && ask.ControlValue(kTradeCtrlFundPassword) != account->tradePassword)
    return SimTradeRefusal(ask, "资金密码错误");
  int64_t fen = 0;
  // fen is filled by the parse on the left of the ||, so the test for zero and negative amounts
  // sees the parsed value.
  if (!ParseSimFen(ask.ControlValue(kTradeFieldFundOrderMoney), fen) || fen <= 0)
    return SimTradeRefusal(ask, "划转金额格式错误");
  ask.record += " amount=" + SimFenText(fen);
  if (fen > SimFundAvailable(*account, *out)) return SimTradeRefusal(ask, "划转金额超过可转资金");
  // Nothing is booked yet. A later accepted ask on the same session replaces this one, so a
  // confirm applies to the latest.
  TradeMutibankInnerStates()[&ask.session].transfer = InnerPending{*out, *in, fen};
  ask.record += " result=asked";
  return {SimTradeConfirmText("您将从" + SimFundName(from) + "划转" + SimFenText(fen) + "元(" +
                                  from.currency + ")到" + SimFundName(to) + "，请确认。",
                              kTradeTextMultiBankOutConfirm)};
}

std::vector<SimTradeReply> TradeMutibankInnerConfirm(SimTradeAsk& ask) {
  ask.record = "trade mutibank-inner-confirm";
  SimTradeAccount* account = AccountWithFunds(ask);
  InnerState& state = TradeMutibankInnerStates()[&ask.session];
  // Covers a confirm without an ask and a second confirm of the same transfer.
  if (!account || !state.transfer) return SimTradeRefusal(ask, "没有待确认的划转");
  const InnerPending p = *state.transfer;
  // Cleared before the funds check, so a confirm that fails there also uses up the ask. Copying it
  // to p first keeps the numbers for the booking.
  state.transfer.reset();
  // Checked again: the out account may have paid since the ask.
  if (p.nFen > SimFundAvailable(*account, p.nOut)) return SimTradeRefusal(ask, "可转资金不足");
  SimFundMove(*account, p.nOut, p.nIn, p.nFen, "资金内部划转");
  ask.record += " out=" + std::to_string(p.nOut) + " in=" + std::to_string(p.nIn) +
                " amount=" + SimFenText(p.nFen) +
                " out-balance=" + SimFenText(SimFundBalance(*account, p.nOut)) +
                " in-balance=" + SimFenText(SimFundBalance(*account, p.nIn));
  return {SimTradeText("划转已受理", kTradeTextBuyAccepted)};
}

// The 人民币 fund accounts other than the main one that hold money to collect, and the main one's index.
std::vector<size_t> Collectable(const SimTradeAccount& account, size_t& main) {
  std::vector<size_t> from;
  // The list's size stands for "no main account found", as no valid index can equal it.
  main = account.fundAccounts.size();
  for (size_t i = 0; i < account.fundAccounts.size(); ++i) {
    const SimTradeFundAccount& f = account.fundAccounts[i];
    // With a main 人民币 account at 0, 50.00 in 人民币 at 1, a 美元 account at 2 and an empty 人民币 account
    // at 3, the result is {1} and main is 0.
    if (f.currency != kRmb) continue;
    if (f.bMain)
      main = i;
    else if (SimFundAvailable(account, i) > 0)
      from.push_back(i);
  }
  // Without a 人民币 main account there is nowhere to collect to, so the result is empty even if
  // other accounts hold money. A non-empty result therefore means main is a valid index.
  return main < account.fundAccounts.size() ? from : std::vector<size_t>();
}

std::vector<SimTradeReply> CollectList(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  std::vector<size_t> rows;
  // Lists each 人民币 account, including the main one and those with nothing to give, which
  // Collectable leaves out. The null test in the loop condition gives an unknown account an empty
  // table.
  for (size_t i = 0; account && i < account->fundAccounts.size(); ++i)
    if (account->fundAccounts[i].currency == kRmb) rows.push_back(i);
  ask.record = "trade mutibank-collect-list rows=" + std::to_string(rows.size());
  std::vector<std::vector<std::string>> cells;
  for (size_t i : rows) {
    const SimTradeFundAccount& f = account->fundAccounts[i];
    cells.push_back({SimFundName(f) + (f.bMain ? "*" : ""), SimFenText(SimFundAvailable(*account, i))});
  }
  return {SimTradeTextTable({{kTradeFieldFundAccount, "资金账户"}, {kTradeFieldUsableCash, "可归集资金"}},
                            cells)};
}

std::vector<SimTradeReply> Collect(SimTradeAsk& ask) {
  ask.record = "trade mutibank-collect";
  SimTradeAccount* account = AccountWithFunds(ask);
  if (!account) return NoFunds(ask);
  size_t main = 0;
  const std::vector<size_t> from = Collectable(*account, main);
  // Past this line main is a valid index, which the confirmation text below depends on.
  if (from.empty()) return SimTradeRefusal(ask, "没有可归集的资金");
  int64_t total = 0;
  // The amounts can be summed because Collectable returns accounts of one currency.
  for (size_t i : from) total += SimFundAvailable(*account, i);
  TradeMutibankInnerStates()[&ask.session].bCollect = true;
  ask.record += " accounts=" + std::to_string(from.size()) + " amount=" + SimFenText(total) + " result=asked";
  return {SimTradeConfirmText("您将把" + std::to_string(from.size()) + "个账户的资金共" + SimFenText(total) +
                                  "元(人民币)归集到主资金账户" + SimFundName(account->fundAccounts[main]) +
                                  "，请确认。",
                              kTradeTextMultiBankInConfirm)};
}

std::vector<SimTradeReply> CollectConfirm(SimTradeAsk& ask) {
  ask.record = "trade mutibank-collect-confirm";
  SimTradeAccount* account = AccountWithFunds(ask);
  InnerState& state = TradeMutibankInnerStates()[&ask.session];
  // A request without the confirm value in reqctrl is refused and leaves the flag set, so the
  // collection can still be confirmed.
  if (!account || !state.bCollect || ask.Number("reqctrl", 0) != kTradeReqCtrlConfirm)
    return SimTradeRefusal(ask, "没有待确认的归集");
  state.bCollect = false;
  size_t main = 0;
  int64_t total = 0;
  // The list is complete, and main is set, before the first move. A move changes balances and adds
  // records but leaves fundAccounts in place, so the remaining indexes stay right.
  for (size_t i : Collectable(*account, main)) {
    // Read before the move, which takes the account's available amount down to zero.
    const int64_t fen = SimFundAvailable(*account, i);
    SimFundMove(*account, i, main, fen, "资金归集");
    total += fen;
  }
  // The cash logged is the main account's balance after all the moves, as the main fund account
  // keeps its money in nCashFen.
  ask.record += " amount=" + SimFenText(total) + " cash=" + SimFenText(account->nCashFen);
  return {SimTradeText("资金归集已受理", kTradeTextBuyAccepted)};
}

}  // namespace

void AddSimTradeMutiBankInnerBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdInnerTransferLookup, true,
            [](SimTradeAsk& ask) { return TradeMutibankInnerAccounts(ask, false); });
  table.Add(kRequestIdInnerTransferChange, true,
            [](SimTradeAsk& ask) { return TradeMutibankInnerAccounts(ask, true); });
  table.Add(kRequestIdInnerTransfer, true, TradeMutibankInnerTransfer);
  table.Add(kRequestIdInnerTransferConfirm, true, TradeMutibankInnerConfirm);
  table.Add(kRequestIdMultiBankCollectList, true, CollectList);
  table.Add(kRequestIdMultiBankCollect, true, Collect);
  table.Add(kRequestIdMultiBankCollectConfirm, true, CollectConfirm);
}

}  // namespace vzsim

/*
 * Moves shares between a customer's ordinary and credit accounts, repays financing debt in cash,
 * returns lent shares and cancels margin orders. These go in two steps: the submit checks the
 * request and parks what it agreed under the session, and the confirm takes that entry, so a
 * confirm without a submit finds nothing. Transfers, repayments and returns are booked in the
 * account's SimCreditDay, not in a stored credit account. Each answer is wrapped so that a session
 * without a credit login is turned away first. Registration must come after the margin lists',
 * because the order list registered there is wrapped here.
 */
#include "trade/margin/sim_trade_margin_collateral.h"

#include <algorithm>
#include <map>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "server/sim_texts.h"
#include "trade/margin/sim_trade_margin.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// Contract numbers count up from here by the account's transfers so far: the first is 70001, the
// third 70003. Cancelled transfers must stay in the list, since removing one would shrink the
// count and hand out a number already in use.
constexpr int kFirstContract = 70001;
// Two entries parted by a semicolon, each a head up to the # and then pairs of number and name
// parted by bars. The first entry offers three order types, the second lacks 本方最优价格. The text is
// sent as it stands, so the separators are part of the answer.
constexpr char kMarketTypes[] =
    "0 1#0|限价委托|1|对手方最优价格|2|本方最优价格|;1 1#0|限价委托|1|对手方最优价格|";

// The data ids serve as column keys, and the title says what the cell holds:
// kTradeFieldMarketValue carries the share balance and kTradeFieldProfitRatio a price. InList must
// fill its rows under these same ids.
const SimMarginColumn kInColumns[] = {{kTradeFieldName, u"证券名称"},
                                      {kTradeFieldCode, u"证券代码"},
                                      {kTradeFieldMarketValue, u"股份余额"},
                                      {kTradeFieldUsableShares, u"可用数量"},
                                      {kTradeFieldProfitRatio, u"最新价"}};
// Transfers fills its rows under these ids. The contract column shows the number that
// TransferCancel asks back together with the code.
const SimMarginColumn kTransferColumns[] = {
    {kTradeFieldOperation, u"操作类别"},   {kTradeFieldCode, u"证券代码"}, {kTradeFieldName, u"证券名称"},
    {kTradeFieldOrderAmount, u"划转数量"}, {kTradeFieldState, u"状态"},    {kTradeFieldContract, u"合同号"}};

VZCtrlRecord TradeMarginCollateralControl(uint16_t id, const std::string& text) {
  return SimTradeControl(id, kVZCtrlTypeDisplay, text);
}

std::vector<SimTradeReply> TradeMarginCollateralControls(const std::vector<VZCtrlRecord>& controls) {
  return {SimTradeControls(controls)};
}

// Finds a listed A share by its code. Null stands for an unknown code as well as for a listed
// security that is not an A share, so the lookups answer both as a code that does not exist.
const SimSecurity* ShareOf(const std::string& code) {
  for (const SimSecurity* s : TheSimMarket().Listed())
    if (s->code == code && SimIsAShare(*s)) return s;
  return nullptr;
}

// A transfer that passed the submit's checks and waits for its confirm. PendingReturns reuses the
// type for lent shares going back, where bIn is set to false and not read.
struct PendingTransfer {
  bool bIn = true;
  std::string code;
  int64_t nShares = 0;
};
struct PendingRepay {
  int64_t nFen = 0;
};

// Keyed by session, so two sessions of one account do not confirm each other's transfer. There is
// one entry per session: a second submit overwrites the first.
std::map<const SimTradeSession*, PendingTransfer>& PendingTransfers() {
  static std::map<const SimTradeSession*, PendingTransfer> pending;
  return pending;
}

std::map<const SimTradeSession*, PendingRepay>& PendingRepays() {
  static std::map<const SimTradeSession*, PendingRepay> pending;
  return pending;
}

// The order number a cancel confirmation waits for.
std::map<const SimTradeSession*, std::string>& PendingOrderCancels() {
  static std::map<const SimTradeSession*, std::string> pending;
  return pending;
}

// Sums the shares of one code resting in one direction. Cancelled transfers are skipped, which is
// how cancelling an outgoing transfer frees its shares: with 300 and 200 resting, cancelling the
// 200 brings the sum from 500 to 300.
int64_t Resting(const SimCreditDay& day, bool in, const std::string& code) {
  int64_t shares = 0;
  for (const SimCollateralTransfer& t : day.transfers)
    if (!t.bCancelled && t.bIn == in && t.code == code) shares += t.nShares;
  return shares;
}

// What may move: the ordinary position's free shares (in), or the credit collateral's available less
// what rests to go out.
int64_t Movable(SimTradeAsk& ask, bool in, const std::string& code) {
  // The incoming side takes no Resting off, because TransferConfirm marks those shares on the
  // ordinary position itself, in nFrozen.
  if (in) {
    const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
    if (!account) return 0;
    for (const SimTradePosition& p : account->positions)
      if (p.code == code) return SimTradeSellable(p);
    return 0;
  }
  // TransferConfirm marks nothing on the credit position for an outgoing transfer, so what rests
  // is taken off here. With 1000 available and 400 resting, 600 may still go; the floor of zero
  // covers available shares that fell below what rests.
  const SimCreditAccount credit = SimCreditAccountOf(ask);
  for (const SimCreditPosition& p : credit.collateral)
    if (p.code == code)
      return std::max<int64_t>(0, p.nAvailable - Resting(SimCreditDayOf(ask.session.account), false, code));
  return 0;
}

// Gives the ledger's own position, not a copy, so that booking and cancelling a transfer can
// change its nFrozen. It is null when the account or the code is not there, and the callers then
// leave the ledger alone.
SimTradePosition* OrdinaryPosition(SimTradeAsk& ask, const std::string& code) {
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (!account) return nullptr;
  for (SimTradePosition& p : account->positions)
    if (p.code == code) return &p;
  return nullptr;
}

// 1959 / 1961: the lookup (reqtype 262144) or the submit (reqctrl 5113).
std::vector<SimTradeReply> TradeMarginCollateralTransfer(SimTradeAsk& ask, bool in) {
  const std::string code = ask.ControlValue(kTradeFieldCode);
  const SimSecurity* security = ShareOf(code);
  // An unknown code skips Movable and counts as zero. Both paths below refuse the missing security
  // before that zero could reach the page or the amount check.
  const int64_t movable = security ? Movable(ask, in, code) : 0;
  const std::string what = in ? "in" : "out";
  if (ask.Number("reqtype") == kTradeReqTypeValueChanged) {
    ask.record = "trade collateral-lookup " + what + " code=" + code + " movable=" + std::to_string(movable);
    if (!security) return {SimTradeText("证券代码" + code + "不存在", kTradeTextBuyBadCode)};
    // The free shares go out twice: in kTradeCtrlMoveShares, the control the submit reads its
    // amount from, and in kTradeCtrlMovableShares. A lookup leaves nothing pending.
    return TradeMarginCollateralControls(
        {TradeMarginCollateralControl(kTradeFieldCode, code),
         TradeMarginCollateralControl(kTradeFieldName, security->name),
         TradeMarginCollateralControl(kTradeCtrlMarginInfo,
                                      std::string(in ? "可转入" : "可转出") + std::to_string(movable) + "股"),
         TradeMarginCollateralControl(kTradeCtrlSeat, ""),
         TradeMarginCollateralControl(kTradeCtrlOrderConfirmFlag, ""),
         TradeMarginCollateralControl(kTradeCtrlMoveShares, std::to_string(movable)),
         TradeMarginCollateralControl(kTradeCtrlMovableShares, std::to_string(movable))});
  }
  const std::string amount = ask.ControlValue(kTradeCtrlMoveShares);
  // Seat and account are written to the record and take no part in the checks below.
  ask.record = "trade collateral-submit " + what + " code=" + code + " shares=" + amount +
               " seat=" + ask.ControlValue(kTradeCtrlSeat) +
               " account=" + ask.ControlValue(kTradeCtrlOrderConfirmFlag);
  const int64_t shares = ParseSimWholeShares(amount);
  if (!security) return {SimTradeText("证券代码" + code + "不存在", kTradeTextBuyBadCode)};
  // A negative count is answered as text that is no whole number. Zero goes on to the next test
  // and gets the same refusal as too many shares.
  if (shares < 0) return {SimTradeText("划转数量必须是整数股", kTradeTextBuyBadCode)};
  if (shares <= 0 || shares > movable) return {SimTradeText("划转数量超过可用数量", kTradeTextBuyBadCode)};
  // Nothing is booked or held yet. The checked code and amount wait here, and the confirm reads
  // them from this entry, not from its own request.
  PendingTransfers()[&ask.session] = PendingTransfer{in, code, shares};
  const std::string text = std::string("操作类别: ") + (in ? "担保品转入" : "担保品转出") +
                           "\n证券代码: " + code + "\n证券名称: " + security->name +
                           "\n划转数量: " + std::to_string(shares) + (in ? "\n确认转入吗?" : "\n确认转出吗?");
  return {SimTradeConfirmText(text, in ? kTradeTextBuyConfirm : kTradeTextSellConfirm)};
}

// 1960 / 1962: the confirm books the transfer; the shares rest until the day ends.
std::vector<SimTradeReply> TransferConfirm(SimTradeAsk& ask, bool in) {
  auto found = PendingTransfers().find(&ask.session);
  // The direction must match too, so confirming a transfer in cannot book a waiting transfer out.
  // On a mismatch the entry stays for its own confirm.
  if (found == PendingTransfers().end() || found->second.bIn != in) {
    ask.record = "trade collateral-confirm result=nothing-pending";
    return {SimTradeText("没有待确认的划转", kTradeTextBuyBadCode)};
  }
  // Copied before the erase, which invalidates the iterator. The entry is spent even when the
  // check below refuses it, and a repeated confirm cannot book it twice.
  const PendingTransfer pending = found->second;
  PendingTransfers().erase(found);
  // Checked again because other business may have used the shares since the submit: if 500 were
  // free then and 200 are now, a transfer of 400 is refused here.
  if (pending.nShares > Movable(ask, in, pending.code))
    return {SimTradeText("划转数量超过可用数量", kTradeTextBuyBadCode)};
  SimCreditDay& day = SimCreditDayOf(ask.session.account);
  // Taken before the push below, while the size still counts just the earlier transfers.
  const int contract = kFirstContract + int(day.transfers.size());
  const SimSecurity* security = ShareOf(pending.code);
  day.transfers.push_back(
      {contract, in, pending.code, security ? security->name : std::string(), pending.nShares, false});
  // Incoming shares are frozen in the ordinary account and are not added to the collateral here.
  // Outgoing ones need no mark, as Movable subtracts them through Resting.
  if (in)
    if (SimTradePosition* p = OrdinaryPosition(ask, pending.code)) p->nFrozen += pending.nShares;
  ask.record = "trade collateral-confirm " + std::string(in ? "in" : "out") + " code=" + pending.code +
               " shares=" + std::to_string(pending.nShares) + " contract=" + std::to_string(contract);
  return {SimTradeText("划转委托已提交，合同号: " + std::to_string(contract), kTradeTextBuyAccepted)};
}

// Lists the ordinary account's positions that are A shares. The balance column is the whole
// holding, while the usable column is the same SimTradeSellable figure that Movable gives for a
// transfer in. An account the ledger does not know yields an empty list.
std::vector<SimTradeReply> InList(SimTradeAsk& ask) {
  std::vector<SimMarginRow> rows;
  if (const SimTradeAccount* account = ask.ledger.Find(ask.session.account))
    for (const SimTradePosition& p : account->positions) {
      const SimSecurity* s = ShareOf(p.code);
      if (!s) continue;
      rows.push_back({{kTradeFieldName, s->name},
                      {kTradeFieldCode, p.code},
                      {kTradeFieldMarketValue, std::to_string(p.nShares)},
                      {kTradeFieldUsableShares, std::to_string(SimTradeSellable(p))},
                      {kTradeFieldProfitRatio, SimFenText(SimFen(s->dPreClose))}});
    }
  return SimMarginList(ask, std::vector<SimMarginColumn>(std::begin(kInColumns), std::end(kInColumns)), rows);
}

// A transfer is either resting or cancelled, and cancelled ones drop out, so the state cell can be
// a fixed text.
std::vector<SimTradeReply> Transfers(SimTradeAsk& ask) {
  std::vector<SimMarginRow> rows;
  for (const SimCollateralTransfer& t : SimCreditDayOf(ask.session.account).transfers)
    if (!t.bCancelled)
      rows.push_back({{kTradeFieldOperation, t.bIn ? "担保品转入" : "担保品转出"},
                      {kTradeFieldCode, t.code},
                      {kTradeFieldName, t.name},
                      {kTradeFieldOrderAmount, std::to_string(t.nShares)},
                      {kTradeFieldState, "已报"},
                      {kTradeFieldContract, std::to_string(t.nContract)}});
  return SimMarginList(
      ask, std::vector<SimMarginColumn>(std::begin(kTransferColumns), std::end(kTransferColumns)), rows);
}

// 1965 reqctrl 5114: the resting transfer of that contract and code goes, its shares freed.
std::vector<SimTradeReply> TransferCancel(SimTradeAsk& ask) {
  const std::string contract = ask.ControlValue(kTradeFieldContract),
                    code = ask.ControlValue(kTradeFieldCode);
  ask.record = "trade collateral-cancel contract=" + contract + " code=" + code;
  for (SimCollateralTransfer& t : SimCreditDayOf(ask.session.account).transfers) {
    // Contract and code must both match, and a transfer already cancelled is passed over, so a
    // repeated cancel cannot free its shares twice. The contract is compared as text: 070001 would
    // not match 70001.
    if (t.bCancelled || std::to_string(t.nContract) != contract || t.code != code) continue;
    t.bCancelled = true;
    // Undoes the freeze TransferConfirm put on the ordinary position; the floor keeps nFrozen from
    // going negative. An outgoing transfer needs nothing more, as Resting skips it from now on.
    if (t.bIn)
      if (SimTradePosition* p = OrdinaryPosition(ask, t.code))
        p->nFrozen = std::max<int64_t>(0, p->nFrozen - t.nShares);
    ask.record += " result=cancelled";
    return {SimTradeText("撤单成功", kTradeTextBuyAccepted)};
  }
  ask.record += " result=unknown";
  return {SimTradeText("没有可撤销的划转委托", kTradeTextBuyBadCode)};
}

// 1966: the balance (reqctrl 5118) or the repayment's submit (reqctrl 5113, 36645 the amount).
std::vector<SimTradeReply> Repay(SimTradeAsk& ask) {
  const SimCreditAccount credit = SimCreditAccountOf(ask);
  const int64_t owed = credit.nFinancingFen + credit.nInterestFen;
  const int64_t balance = credit.nAvailableFen;
  // Anything but the submit's reqctrl is answered as a balance query, which leaves a waiting
  // repayment untouched.
  if (ask.Number("reqctrl") != kTradeReqCtrlRefresh) {
    ask.record = "trade repay-balance owed=" + SimFenText(owed) + " balance=" + SimFenText(balance) +
                 " debt=" + SimFenText(credit.nFinancingFen) + " interest=" + SimFenText(credit.nInterestFen);
    return TradeMarginCollateralControls(
        {TradeMarginCollateralControl(kTradeCtrlRepayBalance, SimFenText(balance)),
         TradeMarginCollateralControl(kTradeCtrlFinancingDebt, SimFenText(credit.nFinancingFen)),
         TradeMarginCollateralControl(kTradeCtrlDebtInterest, SimFenText(credit.nInterestFen)),
         TradeMarginCollateralControl(kTradeCtrlDebtOwed, SimFenText(owed))});
  }
  const std::string amount = ask.ControlValue(kTradeCtrlRepayAmount);
  ask.record = "trade repay-submit amount=" + amount;
  int64_t fen = 0;
  // The order of the tests decides which text the customer sees, with cash tested before debt.
  // With 80000 fen of cash and 50000 owed, 60000 passes the cash test and is refused against the
  // debt. The separate test for no debt avoids a refusal that names a total of zero.
  if (!ParseSimFen(amount, fen) || fen <= 0) return {SimTradeText("还款金额不正确", kTradeTextBuyBadCode)};
  if (fen > balance) return {SimTradeText("还款金额超过可用资金", kTradeTextBuyBadCode)};
  if (owed == 0) return {SimTradeText("没有需要偿还的融资负债", kTradeTextBuyBadCode)};
  if (fen > owed) return {SimTradeText("还款金额超过应还总额" + SimFenText(owed), kTradeTextBuyBadCode)};
  PendingRepays()[&ask.session] = PendingRepay{fen};
  return {SimTradeConfirmText("还款金额: " + SimFenText(fen) + "\n确认直接还款吗?", kTradeTextBuyConfirm)};
}

std::vector<SimTradeReply> RepayConfirm(SimTradeAsk& ask) {
  auto found = PendingRepays().find(&ask.session);
  if (found == PendingRepays().end()) return {SimTradeText("没有待确认的还款", kTradeTextBuyBadCode)};
  SimCreditDay& day = SimCreditDayOf(ask.session.account);
  // Adds to the running sum, so repayments of 30000 and 20000 fen stand as 50000. Neither the cash
  // nor the debt is changed here.
  day.nRepaidFen += found->second.nFen;
  ask.record = "trade repay-confirm fen=" + std::to_string(found->second.nFen) +
               " repaid=" + SimFenText(day.nRepaidFen);
  PendingRepays().erase(found);
  return {SimTradeText("还款成功", kTradeTextBuyAccepted)};
}

// A map of its own keeps a return away from TransferConfirm. Both use PendingTransfer, and with
// bIn false a return would pass there as a transfer out.
std::map<const SimTradeSession*, PendingTransfer>& PendingReturns() {
  static std::map<const SimTradeSession*, PendingTransfer> pending;
  return pending;
}

// 1968: the lent security's lookup (reqtype 262144) or the return's submit (reqctrl 5113).
std::vector<SimTradeReply> Return(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeFieldCode);
  const SimCreditAccount credit = SimCreditAccountOf(ask);
  int64_t owed = 0;
  // A code with no lending position leaves owed at zero. The submit then refuses whatever amount
  // is asked, so it needs no check of the code itself.
  for (const SimCreditPosition& p : credit.lending)
    if (p.code == code) owed = p.OwedShares();
  if (ask.Number("reqtype") == kTradeReqTypeValueChanged) {
    ask.record = "trade return-lookup code=" + code + " owed=" + std::to_string(owed);
    const SimSecurity* security = ShareOf(code);
    if (!security) return {SimTradeText("证券代码" + code + "不存在", kTradeTextBuyBadCode)};
    return TradeMarginCollateralControls(
        {TradeMarginCollateralControl(kTradeFieldCode, code),
         TradeMarginCollateralControl(kTradeFieldName, security->name),
         TradeMarginCollateralControl(kTradeCtrlLentSharesOwed, std::to_string(owed)),
         TradeMarginCollateralControl(kTradeCtrlMovableShares, std::to_string(owed))});
  }
  const int64_t shares = ParseSimWholeShares(ask.ControlValue(kTradeCtrlMoveShares));
  ask.record = "trade return-submit code=" + code + " shares=" + ask.ControlValue(kTradeCtrlMoveShares);
  if (shares < 0) return {SimTradeText("还券数量必须是整数股", kTradeTextBuyBadCode)};
  if (shares <= 0 || shares > owed) return {SimTradeText("还券数量超过负债数量", kTradeTextBuyBadCode)};
  PendingReturns()[&ask.session] = PendingTransfer{false, code, shares};
  return {
      SimTradeConfirmText("证券代码: " + code + "\n还券数量: " + std::to_string(shares) + "\n确认直接还券吗?",
                          kTradeTextSellConfirm)};
}

std::vector<SimTradeReply> ReturnConfirm(SimTradeAsk& ask) {
  auto found = PendingReturns().find(&ask.session);
  if (found == PendingReturns().end()) return {SimTradeText("没有待确认的还券", kTradeTextBuyBadCode)};
  // Returned shares add up per code, and the first return of a code starts from zero. The lending
  // position itself is not changed here.
  SimCreditDayOf(ask.session.account).returnedShares[found->second.code] += found->second.nShares;
  ask.record =
      "trade return-confirm code=" + found->second.code + " shares=" + std::to_string(found->second.nShares);
  PendingReturns().erase(found);
  return {SimTradeText("还券成功", kTradeTextBuyAccepted)};
}

// 2012: the list of cancellable orders, or with keydown=ok the confirmation of the row at index.
std::vector<SimTradeReply> OrderCancel(SimTradeAsk& ask,
                                       std::function<std::vector<SimTradeReply>(SimTradeAsk&)> list) {
  // Both marks are needed for a cancel. Without them the request is for the plain list and goes to
  // the answer that was registered earlier.
  if (ask.Value("keydown") != "ok" || ask.Number("reqtype") != kTradeReqTypeKeyDown) return list(ask);
  const long index = ask.Number("index", -1);
  ask.record = "trade margin-cancel index=" + std::to_string(index);
  // The rows as the cancel list lists them: the day's orders still open.
  const std::vector<SimCreditOrder> open = SimCreditCancellable(ask.session.account);
  // A missing index reads as -1 and is refused like one past the end, which keeps the subscript
  // below in range even if the list got shorter since the page showed it.
  if (index < 0 || index >= long(open.size()))
    return {SimTradeText("没有可撤销的委托", kTradeTextBuyBadCode)};
  const SimCreditOrder& o = open[size_t(index)];
  // The number is kept and not the row, because rows move up when an order fills or is cancelled,
  // and the same index could mean another order by the time of the confirm.
  PendingOrderCancels()[&ask.session] = o.number;
  const std::string code = o.code, name = o.name, number = o.number;
  return {SimTradeConfirmText(
      "证券代码: " + code + "\n证券名称: " + name + "\n委托编号: " + number + "\n确认撤单吗?",
      kTradeTextCancelConfirm)};
}

std::vector<SimTradeReply> OrderCancelConfirm(SimTradeAsk& ask) {
  auto found = PendingOrderCancels().find(&ask.session);
  if (found == PendingOrderCancels().end()) return {SimTradeText("没有待确认的撤单", kTradeTextBuyBadCode)};
  ask.record = "trade margin-cancel-confirm number=" + found->second;
  SimCancelCreditOrder(ask.session.account, found->second);
  PendingOrderCancels().erase(found);
  return {SimTradeText("撤单委托已提交", kTradeTextBuyAccepted)};
}

using Answer = std::function<std::vector<SimTradeReply>(SimTradeAsk&)>;

// Every one of these needs the credit login.
Answer Credit(Answer answer) {
  // The answer is captured by copy, so the wrapper stays usable after the registration that built
  // it. On a refusal the wrapped answer does not run, and whatever is pending stays as it was.
  return [answer](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    if (!ask.session.bCredit) {
      ask.record = "trade margin request=" + std::to_string(ask.nRequestId) + " result=no-credit-login";
      return {SimTradeText("信用账户未登录，请重新登录", kTradeTextCreditSessionLost)};
    }
    return answer(ask);
  };
}

}  // namespace

// Kept by account, unlike the pending maps, so a transfer booked in one session shows in another
// session of the same account. An empty day is made on first use. The reference stays good while
// other accounts are added, since a std::map does not move its entries.
SimCreditDay& SimCreditDayOf(const std::string& account) {
  static std::map<std::string, SimCreditDay> days;
  return days[account];
}

void AddSimTradeMarginCollateralBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdCreditMarketTypes, true, Credit([](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
              ask.record = "trade margin-market-types";
              return {SimTradeConfirmText(kMarketTypes, 0)};
            }));
  table.Add(kRequestIdCollateralInList, true, Credit(InList));
  table.Add(kRequestIdCollateralIn, true,
            Credit([](SimTradeAsk& ask) { return TradeMarginCollateralTransfer(ask, true); }));
  table.Add(kRequestIdCollateralOut, true,
            Credit([](SimTradeAsk& ask) { return TradeMarginCollateralTransfer(ask, false); }));
  table.Add(kRequestIdCollateralInConfirm, true,
            Credit([](SimTradeAsk& ask) { return TransferConfirm(ask, true); }));
  table.Add(kRequestIdCollateralOutConfirm, true,
            Credit([](SimTradeAsk& ask) { return TransferConfirm(ask, false); }));
  table.Add(kRequestIdCollateralTransfers, true, Credit(Transfers));
  table.Add(kRequestIdCollateralCancel, true, Credit([](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
              // A request with another reqctrl is refused before a transfer is looked for.
              if (ask.Number("reqctrl") != kTradeReqCtrlBalanceQuery)
                return {SimTradeText("请求不正确", kTradeTextBuyBadCode)};
              return TransferCancel(ask);
            }));
  table.Add(kRequestIdDirectRepay, true, Credit(Repay));
  table.Add(kRequestIdDirectRepayConfirm, true, Credit(RepayConfirm));
  table.Add(kRequestIdDirectReturn, true, Credit(Return));
  table.Add(kRequestIdDirectReturnConfirm, true, Credit(ReturnConfirm));
  // The order list of 2012 stays the margin lists'; the keydown form is its cancel.
  if (const SimTradeBusiness* list = table.Find(kRequestIdCreditOrderCancel)) {
    // Copied out before the Add under the same id, which may replace the entry that list points
    // to. The copy lives on in the lambda below.
    Answer listed = list->answer;
    table.Add(kRequestIdCreditOrderCancel, true,
              Credit([listed](SimTradeAsk& ask) { return OrderCancel(ask, listed); }));
  }
  table.Add(kRequestIdCreditOrderCancelConfirm, true, Credit(OrderCancelConfirm));
}

}  // namespace vzsim

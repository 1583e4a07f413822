/*
 * Takes six kinds of margin order from entry to fill and works out what they do to the credit
 * account. An order passes a lookup, a checked submit that is parked under the session, and a
 * confirm that books it under the account, where it fills at once or rests until a later tick
 * reaches its price. Booked orders are the lasting record: SimApplyCreditOrders replays them over
 * the account it is given, so a cancelled order's hold falls away by itself. A kind is its row in
 * kKinds, and that number picks the branch that limits, holds or settles the order.
 */
#include "trade/margin/sim_trade_margin_orders.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "quote/sim_quote_book.h"
#include "server/sim_config.h"
#include "server/sim_texts.h"
#include "trade/margin/sim_trade_margin.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "trade/stock/sim_trade_order_form.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// Buys go by lots of kLot shares. kMaxAmount also bounds the product of price and amount: at
// 100000 fen a share it is 10^13, well inside int64_t.
constexpr int64_t kLot = 100, kMaxAmount = 100000000;

// One business of the form: its order id, market-price id (-1: none), confirm id and side.
struct TradeMarginOrdersKind {
  const char* business;
  long orderId, marketId, confirmId;
  bool buy;
};
// The row number is the kind stored in an order's nKind and the case label in Allowed, Hold and
// Filled, so rows must not be reordered. The side picks the amount control, the refusal and
// confirmation texts, the lot rule and the side of the book.
const TradeMarginOrdersKind kKinds[6] = {
    {"融资买入", kRequestIdMarginFinancingBuy, kRequestIdMarginFinancingBuyMarket,
     kRequestIdMarginFinancingBuyConfirm, true},
    {"融券卖出", kRequestIdMarginShortSell, -1, kRequestIdMarginShortSellConfirm, false},
    {"卖券还款", kRequestIdMarginSellToRepay, kRequestIdMarginSellToRepayMarket,
     kRequestIdMarginSellToRepayConfirm, false},
    {"买券还券", kRequestIdMarginBuyToReturn, kRequestIdMarginBuyToReturnMarket,
     kRequestIdMarginBuyToReturnConfirm, true},
    {"担保品买入", kRequestIdCollateralBuy, kRequestIdCollateralBuyMarket, kRequestIdCollateralBuyConfirm,
     true},
    {"担保品卖出", kRequestIdCollateralSell, kRequestIdCollateralSellMarket, kRequestIdCollateralSellConfirm,
     false},
};

// An order that passed OrderAnswer's checks and waits for its confirm. For a market order
// nPriceFen is the last price at the submit, and it is booked at that price.
struct TradeMarginOrdersPending {
  int kind = 0;
  bool market = false;
  std::string code, name;
  int64_t nPriceFen = 0, nAmount = 0;
};

// The confirmed orders, by account; what they move is read from them.
struct Moves {
  std::vector<SimCreditOrder> orders;
  // The next order number of this account. It is used up by booking and not by submitting, so an
  // order that is never confirmed leaves no gap.
  int nNext = 70001;
};

// Kept by account, so a booked order does not depend on the session that placed it.
std::map<std::string, Moves>& AccountMoves() {
  static std::map<std::string, Moves> moves;
  return moves;
}

// The code each session last looked up with success. A price change arrives without a code, and
// OrderBusiness then takes it from here.
std::map<const SimTradeSession*, std::string>& LastCodes() {
  static std::map<const SimTradeSession*, std::string> codes;
  return codes;
}

std::map<const SimTradeSession*, TradeMarginOrdersPending>& TradeMarginOrdersPendingOrders() {
  static std::map<const SimTradeSession*, TradeMarginOrdersPending> pending;
  return pending;
}

// Reads the first position of that code, either its available shares or its whole count. A code
// not in the list gives 0, which makes OrderAnswer refuse whatever amount is asked.
int64_t SharesIn(const std::vector<SimCreditPosition>& list, const std::string& code, bool available) {
  for (const SimCreditPosition& p : list)
    if (p.code == code) return available ? p.nAvailable : p.nShares;
  return 0;
}

// How many shares the business allows at the price.
int64_t Allowed(const SimCreditAccount& a, int kind, const std::string& code, int64_t priceFen) {
  switch (kind) {
    case 0:
      // Whole lots the open financing pays for: 1000000 fen at 1234 gives 810 shares, cut to 800.
      // Hold subtracts from nSafeFen without a floor, hence the floor here, and the price test
      // prevents a division by zero.
      return priceFen > 0 ? std::max<int64_t>(0, a.nSafeFen) / priceFen / kLot * kLot : 0;
    case 1:
      // A flat ceiling per order, whatever the code or price.
      return 10000;
    case 2:
    case 5:
      // Both sales of collateral are bound by the available shares. Shares bought today cannot be
      // sold today, because MoveShares leaves them out of nAvailable.
      return SharesIn(a.collateral, code, true);
    case 3:
      return SharesIn(a.lending, code, false);
    default:
      // 担保品买入 is sized in the same way from cash: 500000 fen at 2600 gives 192 shares, cut to 100.
      return priceFen > 0 ? std::max<int64_t>(0, a.nAvailableFen) / priceFen / kLot * kLot : 0;
  }
}

std::vector<SimTradeReply> NoCreditLogin(SimTradeAsk& ask) {
  ask.record = "trade margin-order request=" + std::to_string(ask.nRequestId) + " result=no-credit-login";
  return {SimTradeText("信用账户未登录，请重新登录", kTradeTextCreditSessionLost)};
}

// Answers a code or price change by filling the form: name, price, limits and how many shares the
// account allows at that price. The caller must have set ask.record, since the result is appended
// to it.
std::vector<SimTradeReply> LookupAnswer(SimTradeAsk& ask, int kind, const std::string& code,
                                        int64_t askedFen) {
  // Margin orders book whole fen.
  const std::optional<SimFormQuote> quote = SimFormQuoteOf(ask, code, askedFen * kSimLiPerFen);
  if (!quote) return {SimTradeText("证券代码" + code + "不存在", std::nullopt)};
  // Remembered once the quote is found, so a code without one is not kept for a later price
  // change.
  LastCodes()[&ask.session] = code;
  const SimSecurity* security = quote->security;
  // Integer division drops anything below a fen, so the price shown and the price Allowed divides
  // by are the same whole number.
  const int64_t priceFen = quote->priceLi / kSimLiPerFen;
  const SimCreditAccount credit = SimCreditAccountOf(ask);
  const int64_t able = Allowed(credit, kind, code, priceFen);
  const bool shanghai = security->nMarket < kSimMarketShenzhenIndex;
  std::vector<VZCtrlRecord> controls = {
      SimTradeControl(kTradeFieldCode, kVZCtrlTypeDisplay, kWhitePageBlack, code),
      SimTradeControl(kTradeFieldName, kVZCtrlTypeDisplay, kWhitePageBlack, security->name),
      SimTradeControl(kTradeFieldOrderPrice, kVZCtrlTypeValue, kWhitePageBlack, SimFenText(priceFen)),
      SimTradeControl(kTradeFieldProfitRatio, kVZCtrlTypeDisplay, kWhitePageBlack,
                      SimFenText(quote->lastLi / kSimLiPerFen)),
  };
  SimAppendFormLimits(controls, *quote, able, kKinds[kind].buy);
  // The strategy lists of the margin menu: Shanghai 0, Shenzhen 1.
  controls.push_back(
      SimTradeControl(kTradeCtrlMarketIndex, kVZCtrlTypeDisplay, kWhitePageBlack, shanghai ? "0" : "1"));
  ask.record +=
      " name=" + security->name + " price=" + SimFenText(priceFen) + " able=" + std::to_string(able);
  return {SimTradeControls(controls)};
}

// Turns hundredths of a percent into text: 13005 gives 130.05%. Without the padding to two digits
// it would read 130.5%.
std::string Percent(int64_t basis) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld%%", static_cast<long long>(basis / 100),
                static_cast<long long>(basis % 100));
  return text;
}

std::vector<SimTradeReply> FundsAnswer(SimTradeAsk& ask) {
  if (!ask.session.bCredit) return NoCreditLogin(ask);
  const SimCreditAccount a = SimCreditAccountOf(ask);
  ask.record = "trade margin-funds available=" + SimFenText(a.nAvailableFen) +
               " safe=" + SimFenText(a.nSafeFen) + " liabilities=" + SimFenText(a.nLiabilitiesFen) +
               " ratio=" + Percent(a.nRatioBasis);
  // kTradeCtrlMarginAvailable carries nSafeFen, the financing still open, and not cash. The two
  // debt controls both carry the total of the liabilities.
  return {SimTradeControls({
      SimTradeControl(kTradeCtrlMarginUsableCash, kVZCtrlTypeDisplay, kWhitePageBlack,
                      SimFenText(a.nAvailableFen)),
      SimTradeControl(kTradeCtrlCollateralRatio, kVZCtrlTypeDisplay, kWhitePageBlack, Percent(a.nRatioBasis)),
      SimTradeControl(kTradeCtrlMarginAvailable, kVZCtrlTypeDisplay, kWhitePageBlack, SimFenText(a.nSafeFen)),
      SimTradeControl(kTradeCtrlFinancingDebt, kVZCtrlTypeDisplay, kWhitePageBlack,
                      SimFenText(a.nLiabilitiesFen)),
      SimTradeControl(kTradeCtrlDebtOwed, kVZCtrlTypeDisplay, kWhitePageBlack, SimFenText(a.nLiabilitiesFen)),
  })};
}

// Checks a submitted order and, if it stands, parks it and asks for the confirm; nothing is booked
// or held here. The tests build on each other: the price range needs a known security, and Allowed
// needs a valid price.
std::vector<SimTradeReply> OrderAnswer(SimTradeAsk& ask, int kind, bool market) {
  const TradeMarginOrdersKind& k = kKinds[kind];
  const int32_t* refusals = k.buy ? kTradeTextBuyRefusals : kTradeTextSellRefusals;
  const std::string code = ask.ControlValue(kTradeFieldCode);
  const std::string priceText = ask.ControlValue(kTradeFieldOrderPrice);
  const std::string amountText = ask.ControlValue(k.buy ? kTradeCtrlBuyAmount : kTradeCtrlSellAmount);
  ask.record = "trade margin-order request=" + std::to_string(ask.nRequestId) + " code=" + code +
               " price=" + priceText + " amount=" + amountText +
               (market ? " strategy=" + ask.ControlValue(kTradeCtrlMarketStrategy) : "");
  if (const char* closed = SimOrderRefusalNow()) {
    ask.record += " result=closed";
    return {SimTradeText(closed, refusals[2])};
  }
  const SimSecurity* security = SimTradable(code);
  if (!security) {
    ask.record += " result=no-code";
    return {SimTradeText("证券代码" + code + "不存在", refusals[0])};
  }
  const SimQuote quote = TheSimMarket().QuoteAt(*security, SimTradeMinute(ask));
  // A market order takes the last price, which then serves for the share limit and the booking. A
  // limit order starts at -1 until ParseSimFen fills in its price.
  int64_t priceFen = market ? SimFen(quote.dLast) : -1;
  // The bounds are inclusive, so a price exactly at the lower or upper limit passes. Market orders
  // skip the test.
  if (!market && (!ParseSimFen(priceText, priceFen) || priceFen < SimTradeLimitFen(*security, false) ||
                  priceFen > SimTradeLimitFen(*security, true))) {
    ask.record += " result=bad-price";
    return {SimTradeText("委托价格超出涨跌停范围", refusals[1])};
  }
  const int64_t amount = ParseSimWholeShares(amountText);
  // Buys, 买券还券 among them, must come in whole lots, while sales need not: 150 shares are refused
  // for a buy and pass here for a sale.
  if (amount <= 0 || amount > kMaxAmount || (k.buy && amount % kLot != 0)) {
    ask.record += " result=bad-amount";
    return {SimTradeText(k.buy ? "买入数量必须为100的整数倍" : "委托数量不正确", refusals[2])};
  }
  const SimCreditAccount credit = SimCreditAccountOf(ask);
  // Measured against the account with the holds of earlier orders taken off, so a second 担保品买入
  // sees the cash less what a resting first one holds.
  if (amount > Allowed(credit, kind, code, priceFen)) {
    ask.record += " result=over";
    return {SimTradeText(kind == 0   ? "融资额度不足"
                         : kind == 4 ? "可用资金不足"
                                     : "可用数量不足",
                         refusals[2])};
  }
  TradeMarginOrdersPending p{kind, market, code, security->name, priceFen, amount};
  // One order waits per session. A new submit replaces it, whatever its kind.
  TradeMarginOrdersPendingOrders()[&ask.session] = p;
  ask.record += " result=confirm";
  const std::string text = std::string("操作类别：") + k.business + "\n证券代码：" + code + "\n证券名称：" +
                           security->name + "\n委托价格：" + (market ? "市价" : SimFenText(priceFen)) +
                           "\n委托数量：" + std::to_string(static_cast<long long>(amount)) + "\n您确认要" +
                           k.business + "吗？";
  return {SimTradeConfirmText(
      text, market ? kTradeTextMarketConfirm : (k.buy ? kTradeTextBuyConfirm : kTradeTextSellConfirm))};
}

// An order meets the book at minute: a buy at or over the best ask, a sell at or under the best bid; on a
// later tick, the last price reaching it. None outside the continuous sessions.
bool MeetsBook(const SimCreditOrder& o, bool market, int minute, bool tick = false) {
  const SimSecurity* security = SimTradable(o.code);
  // The session test reads the clock and not minute. It comes before the market case, so a market
  // order confirmed outside the continuous sessions rests as well.
  if (!security || !SimDealAllowed(SimNow())) return false;
  if (market) return true;
  if (tick) {
    // Ticks come from FillSimCreditOrdersAt, which passes market as false. A market order that
    // rested is then judged by its stored price, like a limit order.
    const int64_t last = SimFen(TheSimMarket().QuoteAt(*security, minute).dLast);
    return kKinds[o.nKind].buy ? last <= o.nPriceFen : last >= o.nPriceFen;
  }
  // At booking the best level alone is read and its size is not compared, so an order fills whole
  // or not at all. A buy at 1005 fen meets an ask of 1004 but not one of 1006, and an empty side
  // meets nothing.
  const SimBook book = TheSimMarket().BookAt(*security, minute, 1);
  if (kKinds[o.nKind].buy) return !book.asks.empty() && o.nPriceFen >= SimFen(book.asks[0].dPrice);
  return !book.bids.empty() && o.nPriceFen <= SimFen(book.bids[0].dPrice);
}

// Marks the whole amount as filled. The settlement uses the order's own nPriceFen and not the
// price that met it: a buy at 1005 fen against an ask of 1004 costs 1005 a share.
void FillCredit(SimCreditOrder& o) {
  o.bDone = true;
  o.dealTime = SimTradeTimeNow();
}

// Books a confirmed order under the account and fills it at once if it meets the book. The
// returned reference points into m.orders and holds until another order is added there, so the
// caller has to copy what it wants to keep.
const SimCreditOrder& TradeMarginOrdersBook(const SimTradeAsk& ask, const TradeMarginOrdersPending& p) {
  Moves& m = AccountMoves()[ask.session.account];
  SimCreditOrder o;
  o.code = p.code;
  o.name = p.name;
  o.business = kKinds[p.kind].business;
  o.time = SimTradeTimeNow();
  // The order number is its contract number too.
  o.number = std::to_string(m.nNext++);
  o.nPriceFen = p.nPriceFen;
  o.nAmount = p.nAmount;
  o.nKind = p.kind;
  // nKind must be set before this call, because MeetsBook uses it as an index into kKinds to find
  // the side. An order with the default of -1 must not get there.
  if (MeetsBook(o, p.market, SimTradeMinute(ask))) FillCredit(o);
  m.orders.push_back(o);
  return m.orders.back();
}

// The pointer leads into the list itself, so changes through it stay, and it must not be used
// after the list grows.
SimCreditPosition* CreditPositionIn(std::vector<SimCreditPosition>& list, const std::string& code) {
  for (SimCreditPosition& p : list)
    if (p.code == code) return &p;
  return nullptr;
}

// Shares bought today are held but, T+1, not yet available; shares sold leave both.
void MoveShares(std::vector<SimCreditPosition>& list, const SimCreditOrder& o, bool in) {
  SimCreditPosition* p = CreditPositionIn(list, o.code);
  // A code new to the list starts at zero shares, so the average below comes out as the order's
  // own price. The pointer is taken after the push, which may move the list's elements.
  if (!p && in) {
    list.push_back(SimCreditPosition{o.code, o.name, 0, 0, o.nPriceFen, o.nPriceFen});
    p = &list.back();
  }
  // A sale of a code that is not in the list changes nothing.
  if (!p) return;
  if (in) {
    // Average cost weighted by shares, worked out before nShares is raised: 100 at 1000 fen and
    // 200 at 1300 give 360000 / 300 = 1200. Fractions of a fen are dropped. Booked amounts are
    // above zero, and so is the divisor.
    p->nCostFen = (p->nShares * p->nCostFen + o.nAmount * o.nPriceFen) / (p->nShares + o.nAmount);
    p->nShares += o.nAmount;
  } else {
    // A sale leaves the cost per share as it was, and the floors keep both counts from going
    // negative.
    p->nShares = std::max<int64_t>(0, p->nShares - o.nAmount);
    p->nAvailable = std::max<int64_t>(0, p->nAvailable - o.nAmount);
  }
}

// A resting order holds what its fill will use: a buy its cash (or financing), a sell its shares.
void Hold(SimCreditAccount& credit, const SimCreditOrder& o) {
  const int64_t value = o.nPriceFen * o.nAmount;
  // 融券卖出 falls to the default and holds nothing, since its fill uses neither the account's cash
  // nor its collateral.
  switch (o.nKind) {
    case 0:
      credit.nSafeFen -= value;
      break;
    case 2:
    case 5:
      // Just the available count falls. The shares stay in nShares until the fill, so the holding
      // still shows in full while the order rests.
      if (SimCreditPosition* p = CreditPositionIn(credit.collateral, o.code))
        p->nAvailable = std::max<int64_t>(0, p->nAvailable - o.nAmount);
      break;
    case 3:
    case 4:
      // The cash passes from available to frozen and the two keep their sum: 500000 fen with a
      // hold of 120000 becomes 380000 and 120000.
      credit.nAvailableFen -= value;
      credit.nFrozenFen += value;
      break;
    default:
      break;
  }
}

// What a filled order moved; the proceeds of a 卖券还款, which repay financing.
int64_t Filled(SimCreditAccount& credit, const SimCreditOrder& o) {
  const int64_t value = o.nPriceFen * o.nAmount;
  switch (o.nKind) {
    case 0:  // borrowed funds buy collateral: a financing contract of the day
      MoveShares(credit.collateral, o, true);
      // Each fill opens a contract of its own, even for a code already financed, while the shares
      // merge into one collateral position.
      credit.financing.push_back(SimCreditPosition{o.code, o.name, o.nAmount, 0, o.nPriceFen, o.nPriceFen});
      return 0;
    case 1:  // borrowed shares sold: the share debt grows, the proceeds stay held against it
      MoveShares(credit.lending, o, true);
      return 0;
    case 2:
      MoveShares(credit.collateral, o, false);
      // The cash is not credited here. The value goes back to SimApplyCreditOrders, which adds up
      // such sales and returns the sum to its caller.
      return value;
    case 3:  // bought to return: cash goes, the share debt shrinks
      credit.nAvailableFen -= value;
      // nShares stays and nReturned grows to at most that count, so OwedShares ends at 0: with
      // 1000 lent and 300 returned, buying 800 sets nReturned to 1000.
      if (SimCreditPosition* p = CreditPositionIn(credit.lending, o.code))
        p->nReturned = std::min(p->nShares, p->nReturned + o.nAmount);
      return 0;
    case 4:
      credit.nAvailableFen -= value;
      MoveShares(credit.collateral, o, true);
      return 0;
    default:
      // The proceeds of 担保品卖出 become available cash at once, in contrast to those of 卖券还款.
      credit.nAvailableFen += value;
      MoveShares(credit.collateral, o, false);
      return 0;
  }
}

std::vector<SimTradeReply> ConfirmAnswer(SimTradeAsk& ask, int kind, bool market) {
  auto it = TradeMarginOrdersPendingOrders().find(&ask.session);
  ask.record = "trade margin-confirm request=" + std::to_string(ask.nRequestId) +
               " reqctrl=" + std::to_string(ask.Number("reqctrl", 0));
  // Kind and market must both match the parked order, so a confirm from one form cannot book an
  // order of another. On a mismatch the order stays parked.
  if (it == TradeMarginOrdersPendingOrders().end() || it->second.kind != kind ||
      it->second.market != market) {
    ask.record += " result=nothing-pending";
    return {SimTradeText("没有待确认的委托",
                         kKinds[kind].buy ? kTradeTextBuyRefusals[0] : kTradeTextSellRefusals[0])};
  }
  // Copied and erased before the test for a closed market, so a repeated confirm finds nothing,
  // and an order refused there has to be entered again.
  const TradeMarginOrdersPending p = it->second;
  TradeMarginOrdersPendingOrders().erase(it);
  if (const char* closed = SimOrderRefusalNow()) {
    ask.record += " result=closed";
    return {SimTradeText(closed, kKinds[kind].buy ? kTradeTextBuyRefusals[0] : kTradeTextSellRefusals[0])};
  }
  const SimCreditOrder& booked = TradeMarginOrdersBook(ask, p);
  const std::string number = booked.number;
  ask.record += " result=booked code=" + p.code + " amount=" + std::to_string(p.nAmount) +
                " price=" + SimFenText(p.nPriceFen) + " number=" + number +
                (booked.bDone ? " filled" : " resting");
  return {SimTradeText(std::string(kKinds[kind].business) + "委托已提交，合同号：" + number,
                       kKinds[kind].buy ? kTradeTextBuyAccepted : kTradeTextSellAccepted)};
}

// Serves both the form's lookups and its submit under one id. The value change is tested first, so
// a lookup is not taken for an order.
std::vector<SimTradeReply> OrderBusiness(SimTradeAsk& ask, int kind) {
  if (!ask.session.bCredit) return NoCreditLogin(ask);
  if (ask.Number("reqtype", 0) == kTradeReqTypeValueChanged) {
    // found tells whether the code control was sent at all, so an empty code still counts as a
    // code change and not as a price change.
    bool found = false;
    const std::string code = ask.ControlValue(kTradeFieldCode, &found);
    if (found) {
      ask.record = "trade margin-lookup request=" + std::to_string(ask.nRequestId) + " code=" + code;
      return LookupAnswer(ask, kind, code, 0);
    }
    const std::string price = ask.ControlValue(kTradeFieldOrderPrice);
    const auto last = LastCodes().find(&ask.session);
    const std::string lastCode = last == LastCodes().end() ? std::string() : last->second;
    ask.record = "trade margin-price request=" + std::to_string(ask.nRequestId) + " code=" + lastCode +
                 " asked=" + price;
    if (lastCode.empty()) return {SimTradeText("请先输入证券代码", std::nullopt)};
    int64_t fen = 0;
    // A price that does not parse is passed on as 0, so the form still gets an answer while the
    // customer is typing.
    return LookupAnswer(ask, kind, lastCode, ParseSimFen(price, fen) ? fen : 0);
  }
  if (ask.Number("reqctrl", 0) == kTradeReqCtrlRefresh) return OrderAnswer(ask, kind, false);
  ask.record = "trade margin-order request=" + std::to_string(ask.nRequestId) + " result=unknown";
  return {SimTradeText("不支持的操作", std::nullopt)};
}

// The market form has one id for submit and confirm, told apart by reqctrl. Both pass market as
// true, which keeps its parked order away from the limit form's confirm.
std::vector<SimTradeReply> MarketBusiness(SimTradeAsk& ask, int kind) {
  if (!ask.session.bCredit) return NoCreditLogin(ask);
  if (ask.Number("reqctrl", 0) == kTradeReqCtrlMarketOrder) return ConfirmAnswer(ask, kind, true);
  return OrderAnswer(ask, kind, true);
}

}  // namespace

// Replays the account's orders in booking order over the holdings and cash already in credit. A
// second call on the same credit would move everything twice. An account without orders is left
// unchanged and gives 0.
int64_t SimApplyCreditOrders(const std::string& account, SimCreditAccount& credit) {
  const auto it = AccountMoves().find(account);
  if (it == AccountMoves().end()) return 0;
  int64_t sold = 0;
  // Each order is a copy, so the cancelled mark set below reaches credit.orders and not the stored
  // order. FillSimCreditOrdersAt therefore asks SimCreditOrderCancelled itself.
  for (SimCreditOrder o : it->second.orders) {
    // A filled order is not turned into a cancelled one, even if its number was marked, so its
    // cash and shares still count.
    if (!o.bDone && SimCreditOrderCancelled(account, o.number)) o.bCancelled = true;
    credit.orders.push_back(o);
    if (o.bCancelled) continue;
    if (o.bDone)
      sold += Filled(credit, o);
    else
      Hold(credit, o);
  }
  // Emptied collateral positions go after the loop, so a sale and a later purchase of the same
  // code work on one entry.
  const auto empty = [](const SimCreditPosition& p) { return p.nShares == 0; };
  credit.collateral.erase(std::remove_if(credit.collateral.begin(), credit.collateral.end(), empty),
                          credit.collateral.end());
  return sold;
}

// Changes the stored orders by reference, so a fill lasts, and bDone keeps an order from filling
// again on the next tick. An order that does not fill is left as it was.
std::vector<std::string> FillSimCreditOrdersAt(int minute) {
  std::vector<std::string> lines;
  for (auto& [account, moves] : AccountMoves())
    for (SimCreditOrder& o : moves.orders) {
      if (o.bDone || o.bCancelled || SimCreditOrderCancelled(account, o.number) ||
          !MeetsBook(o, false, minute, true))
        continue;
      FillCredit(o);
      lines.push_back("trade margin-fill account=" + account + " number=" + o.number + " code=" + o.code +
                      " amount=" + std::to_string(o.nAmount) + " price=" + SimFenText(o.nPriceFen));
    }
  return lines;
}

// The lambdas capture kind by value, since the loop variable is gone when a request arrives. The
// login is tested in the answers themselves, except for the confirm, where the lambda does it.
void AddSimTradeMarginOrderBusinesses(SimTradeDispatcher& table) {
  for (int kind = 0; kind < 6; ++kind) {
    const TradeMarginOrdersKind& k = kKinds[kind];
    table.Add(k.orderId, true, [kind](SimTradeAsk& ask) { return OrderBusiness(ask, kind); });
    if (k.marketId > 0)
      table.Add(k.marketId, true, [kind](SimTradeAsk& ask) { return MarketBusiness(ask, kind); });
    table.Add(k.confirmId, true, [kind](SimTradeAsk& ask) {
      if (!ask.session.bCredit) return NoCreditLogin(ask);
      return ConfirmAnswer(ask, kind, false);
    });
  }
  table.Add(kRequestIdMarginFunds, true, FundsAnswer);
}

}  // namespace vzsim

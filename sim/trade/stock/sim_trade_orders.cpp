#include "trade/stock/sim_trade_orders.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "server/sim_config.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "trade/stock/sim_trade_order_form.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

constexpr int kTradeOrdersShanghaiBonds = 19, kTradeOrdersShenzhenBonds = 35;
constexpr int64_t kTradeOrdersLot = 100, kBondLot = 10;
constexpr int64_t kTradeOrdersMaxAmount = 100000000;
constexpr int kTradeOrdersBookLevels = 5;

// An order waiting for the customer's confirm (and first, for a risk code, for the acknowledgement).
struct TradeOrdersPending {
  SimTradeOrder order;
  std::string name;
  bool bAwaitingAck = false;
};

std::map<const SimTradeSession*, TradeOrdersPending>& TradeOrdersPendingOrders() {
  static std::map<const SimTradeSession*, TradeOrdersPending> pending;
  return pending;
}

// The market's prices are whole fen.
int64_t MarketLi(double price) {
  return SimFen(price) * kSimLiPerFen;
}

std::string PriceText(const SimTradeOrder& o, int64_t li) {
  return SimPriceText(li, SimTradePricePlaces(o.code));
}

SimTradePosition* PositionOf(SimTradeAccount& account, const std::string& code) {
  for (SimTradePosition& p : account.positions)
    if (p.code == code) return &p;
  return nullptr;
}

std::string ConfirmationText(const TradeOrdersPending& p) {
  const SimTradeOrder& o = p.order;
  std::string text = std::string("操作类别：") + (o.bBuy ? "买入" : "卖出") + "\n证券代码：" + o.code +
                     "\n证券名称：" + p.name + "\n价格：" + (o.bMarket ? "市价" : PriceText(o, o.nPriceLi)) +
                     "\n数量：" + std::to_string(static_cast<long long>(o.nAmount)) + "\n您确认要" +
                     (o.bBuy ? "买入" : "卖出") + "吗？";
  return text;
}

int32_t ConfirmationId(const SimTradeOrder& o) {
  if (o.bMarket) return kTradeTextMarketConfirm;
  return o.bBuy ? kTradeTextBuyConfirm : kTradeTextSellConfirm;
}

std::string LedgerLine(const SimTradeAccount& a) {
  return " cash=" + SimFenText(a.nCashFen) + " frozen=" + SimFenText(a.nFrozenFen);
}

// Settles a fill at fillLi: cash, frozen cash and the position.
void Fill(SimTradeAccount& account, SimTradeOrder& order, int64_t fillLi) {
  order.dealTime = SimTradeTimeNow();
  const int64_t value = SimDealValueFen(fillLi, order.nAmount);
  const int64_t commission = SimTradeCommission(value);
  SimTradePosition* position = PositionOf(account, order.code);
  if (order.bBuy) {
    const int64_t cost = value + commission;
    account.nFrozenFen -= order.nFrozenFen;
    account.nCashFen -= cost;
    if (!position) {
      account.positions.push_back(SimTradePosition{order.code, 0, 0, 0, 0});
      position = &account.positions.back();
    }
    const int64_t shares = position->nShares + order.nAmount;
    // The exact total, and the average from it rounded to the fen.
    const int64_t total = SimTradeHeldCostFen(*position) + cost;
    position->nCostTotalFen = total;
    position->nCostFen = (total + shares / 2) / shares;
    position->nShares = shares;
    position->nBoughtToday += order.nAmount;
  } else {
    account.nCashFen += value - commission - SimTradeStampDuty(value);
    if (position) {
      // The shares left keep their part of the cost.
      const int64_t held = position->nShares, left = held - order.nAmount,
                    total = SimTradeHeldCostFen(*position);
      position->nCostTotalFen = held > 0 && left > 0 ? (total * left + held / 2) / held : 0;
      position->nShares = left;
      position->nFrozen -= order.nAmount;
    }
  }
  order.nFrozenFen = 0;
  order.bFilled = true;
  order.nFillLi = fillLi;
}

std::string OrderLine(const SimTradeAccount& account, const SimTradeOrder& o) {
  return std::string("trade ") + (o.bBuy ? "buy" : "sell") + "-order account=" + account.account +
         " contract=" + std::to_string(o.nContract) + " code=" + o.code +
         " price=" + (o.bMarket ? std::string("market") : PriceText(o, o.nPriceLi)) +
         " amount=" + std::to_string(static_cast<long long>(o.nAmount)) + " time=" + o.time +
         (o.bFilled ? " status=filled fill=" + PriceText(o, o.nFillLi) + " deal-time=" + o.dealTime
                    : std::string(" status=resting")) +
         LedgerLine(account);
}

// The checks of a submit; a refusal's reply, or none.
std::optional<SimTradeReply> Check(const SimTradeAsk& ask, const SimTradeAccount* account,
                                   TradeOrdersPending& p) {
  SimTradeOrder& o = p.order;
  const int32_t* refusals = o.bBuy ? kTradeTextBuyRefusals : kTradeTextSellRefusals;
  const SimSecurity* security = SimTradable(o.code);
  if (!security) return SimTradeText("证券代码" + o.code + "不存在", refusals[0]);
  p.name = security->name;
  const int64_t upperFen = SimTradeLimitFen(*security, true), lowerFen = SimTradeLimitFen(*security, false);
  const int64_t upper = upperFen * kSimLiPerFen, lower = lowerFen * kSimLiPerFen;
  if (o.bMarket) {
    o.nPriceLi = o.bBuy ? upper : lower;
  } else if (o.nPriceLi < 0) {
    return SimTradeText("委托价格格式错误", refusals[1]);
  } else if (o.nPriceLi > upper || o.nPriceLi < lower) {
    return SimTradeText("委托价格超出涨跌停限制(" + SimFenText(lowerFen) + "-" + SimFenText(upperFen) + ")",
                        refusals[1]);
  }
  const bool bond =
      security->nMarket == kTradeOrdersShanghaiBonds || security->nMarket == kTradeOrdersShenzhenBonds;
  const int64_t lot = bond ? kBondLot : kTradeOrdersLot;
  if (o.nAmount <= 0 || o.nAmount > kTradeOrdersMaxAmount) return SimTradeText("委托数量错误", refusals[2]);
  if (!account) return SimTradeText("账户不存在", refusals[2]);
  if (o.bBuy) {
    if (o.nAmount % lot != 0)
      return SimTradeText("买入数量必须为" + std::to_string(static_cast<long long>(lot)) + "的整数倍",
                          refusals[2]);
    const int64_t value = SimDealValueFen(o.nPriceLi, o.nAmount);
    o.nFrozenFen = value + SimTradeCommission(value);
    if (o.nFrozenFen > SimTradeFreeCash(*account)) return SimTradeText("可用资金不足", refusals[2]);
  } else if (o.nAmount > SimTradeFreeShares(*account, o.code)) {
    return SimTradeText("可用股份不足", refusals[2]);
  }
  (void)ask;
  return std::nullopt;
}

std::vector<SimTradeReply> TradeOrdersConfirm(SimTradeAsk& ask, bool buy) {
  const std::string side = buy ? "buy" : "sell";
  ask.record = "trade " + side + "-confirm reqctrl=" + std::to_string(ask.Number("reqctrl", 0));
  if (buy) ask.record += " confirm=" + ask.ControlValue(kTradeCtrlOrderConfirmFlag);
  auto found = TradeOrdersPendingOrders().find(&ask.session);
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const long expected = buy ? kTradeReqCtrlBuy : kTradeReqCtrlSell;
  if (found == TradeOrdersPendingOrders().end() || found->second.order.bBuy != buy ||
      found->second.bAwaitingAck || ask.Number("reqctrl", 0) != expected || !account) {
    return {SimTradeText("没有待确认的委托", buy ? kTradeTextBuyRefused : kTradeTextSellRefused)};
  }
  TradeOrdersPending p = found->second;
  TradeOrdersPendingOrders().erase(found);
  // The close may have come between the submit and its confirmation.
  if (const char* closed = SimOrderRefusalNow()) {
    ask.record += " refused";
    return {SimTradeText(closed, buy ? kTradeTextBuyRefused : kTradeTextSellRefused)};
  }
  // The ledger may have moved since the submit: checked again.
  if (std::optional<SimTradeReply> refused = Check(ask, account, p))
    return {
        SimTradeText("委托失败：可用资金或股份已变动", buy ? kTradeTextBuyRefused : kTradeTextSellRefused)};
  SimTradeOrder order = p.order;
  order.nContract = ask.ledger.nNextContract++;
  order.nMinute = SimTradeMinute(ask);
  order.time = SimTradeTimeNow();
  if (order.bBuy) {
    account->nFrozenFen += order.nFrozenFen;
  } else if (SimTradePosition* position = PositionOf(*account, order.code)) {
    position->nFrozen += order.nAmount;
  }
  const SimSecurity* security = SimTradable(order.code);
  const SimBook book = TheSimMarket().BookAt(*security, SimTradeMinute(ask), kTradeOrdersBookLevels);
  // Outside the continuous sessions the order waits (已报) for a later one.
  if (!SimDealAllowed(SimNow())) {
  } else if (order.bBuy && !book.asks.empty() &&
             (order.bMarket || order.nPriceLi >= MarketLi(book.asks[0].dPrice))) {
    Fill(*account, order, MarketLi(book.asks[0].dPrice));
  } else if (!order.bBuy && !book.bids.empty() &&
             (order.bMarket || order.nPriceLi <= MarketLi(book.bids[0].dPrice))) {
    Fill(*account, order, MarketLi(book.bids[0].dPrice));
  }
  account->orders.push_back(order);
  ask.record += " " + OrderLine(*account, order).substr(6);
  return {SimTradeText("委托已受理，合同号：" + std::to_string(order.nContract),
                       buy ? kTradeTextBuyAccepted : kTradeTextSellAccepted)};
}

std::vector<SimTradeReply> RiskAck(SimTradeAsk& ask) {
  ask.record = "trade risk-ack";
  auto found = TradeOrdersPendingOrders().find(&ask.session);
  if (found == TradeOrdersPendingOrders().end() || !found->second.bAwaitingAck)
    return {SimTradeText("没有待确认的委托", std::nullopt)};
  found->second.bAwaitingAck = false;
  ask.record += " code=" + found->second.order.code;
  return {SimTradeConfirmText(ConfirmationText(found->second), ConfirmationId(found->second.order))};
}

}  // namespace

int64_t SimTradeCommission(int64_t valueFen) {
  const int64_t rate = (valueFen * 3 + 5000) / 10000;
  return rate < 500 ? 500 : rate;
}

int64_t SimTradeStampDuty(int64_t valueFen) {
  return (valueFen + 500) / 1000;
}

int64_t SimTradeFreeCash(const SimTradeAccount& account) {
  return account.nCashFen - account.nFrozenFen;
}

int64_t SimTradeFreeShares(const SimTradeAccount& account, const std::string& code) {
  for (const SimTradePosition& p : account.positions)
    if (p.code == code) return SimTradeSellable(p);
  return 0;
}

std::vector<SimTradeReply> AnswerSimTradeSubmit(SimTradeAsk& ask, bool buy) {
  TradeOrdersPending p;
  SimTradeOrder& o = p.order;
  o.bBuy = buy;
  o.code = ask.ControlValue(kTradeFieldCode);
  o.bMarket = ask.Number("ctrlcount") == 4 && !ask.ControlValue(kTradeCtrlStrategy).empty();
  o.nPriceLi = ParseSimPriceLi(ask.ControlValue(kTradeFieldOrderPrice), SimTradePricePlaces(o.code));
  o.nAmount = ParseSimWholeShares(ask.ControlValue(buy ? kTradeCtrlBuyAmount : kTradeCtrlSellAmount));
  ask.record = std::string("trade ") + (buy ? "buy" : "sell") + "-submit code=" + o.code +
               " price=" + ask.ControlValue(kTradeFieldOrderPrice) +
               " amount=" + ask.ControlValue(buy ? kTradeCtrlBuyAmount : kTradeCtrlSellAmount) +
               (o.bMarket ? " strategy=" + ask.ControlValue(kTradeCtrlStrategy) : std::string());
  TradeOrdersPendingOrders().erase(&ask.session);
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (const char* closed = SimOrderRefusalNow()) {
    ask.record += " refused";
    return {SimTradeText(closed, (buy ? kTradeTextBuyRefusals : kTradeTextSellRefusals)[2])};
  }
  if (std::optional<SimTradeReply> refused = Check(ask, account, p)) {
    ask.record += " refused";
    return {*refused};
  }
  p.bAwaitingAck = ask.ledger.riskCodes.count(o.code) > 0;
  TradeOrdersPendingOrders()[&ask.session] = p;
  if (p.bAwaitingAck) {
    ask.record += " risk";
    return {SimTradeConfirmText(p.name + "为风险警示证券，投资者应充分了解其风险。\n请确认是否继续委托。",
                                kTradeTextRiskWarning)};
  }
  ask.record += " confirm";
  return {SimTradeConfirmText(ConfirmationText(p), ConfirmationId(o))};
}

std::vector<std::string> FillSimTradeOrdersAt(const SimConfig& config, int minute) {
  std::vector<std::string> lines;
  const SimMoment now = SimNow();
  const SimSession session = SimSessionAt(now);
  const bool matched = session != SimSession::Holiday && now.nSecond >= kSimAuctionMatch;
  if (!matched) return lines;
  const std::string auctionOpen = SimTimeText(kSimAuctionOpen), auctionMatch = SimTimeText(kSimAuctionMatch);
  SimTradeBook& ledger = SimTradeLedger(config);
  for (auto& entry : ledger.accounts) {
    SimTradeAccount& account = entry.second;
    for (SimTradeOrder& order : account.orders) {
      if (order.bFilled || order.bCancelled) continue;
      const SimSecurity* security = SimTradable(order.code);
      if (!security) continue;
      // The call auction matches at 09:25 at the open: its orders that the open meets fill there.
      if (order.time >= auctionOpen && order.time < auctionMatch) {
        const int64_t open = MarketLi(TheSimMarket().QuoteAt(*security, 0).dOpen);
        if ((order.bBuy && open <= order.nPriceLi) || (!order.bBuy && open >= order.nPriceLi)) {
          Fill(account, order, open);
          order.dealTime = auctionMatch;
          lines.push_back(OrderLine(account, order));
          continue;
        }
      }
      if (!SimDealAllowed(now)) continue;
      const int64_t last = MarketLi(TheSimMarket().QuoteAt(*security, minute).dLast);
      if ((order.bBuy && last <= order.nPriceLi) || (!order.bBuy && last >= order.nPriceLi)) {
        Fill(account, order, order.nPriceLi);
        lines.push_back(OrderLine(account, order));
      }
    }
  }
  return lines;
}

void AddSimTradeOrderBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdTradeBuyConfirm, true, [](SimTradeAsk& ask) { return TradeOrdersConfirm(ask, true); });
  table.Add(kRequestIdTradeSellConfirm, true,
            [](SimTradeAsk& ask) { return TradeOrdersConfirm(ask, false); });
  table.Add(kRequestIdTradeRiskAck, true, RiskAck);
}

}  // namespace vzsim

#include "trade/stock/sim_trade_order_form.h"

#include <cmath>
#include <map>

#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "quote/sim_quote_book.h"
#include "server/sim_config.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "trade/stock/sim_trade_orders.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

const char* SimOrderRefusalNow() {
  switch (SimSessionAt(SimNow())) {
    case SimSession::Holiday:
      return kSimNotTradingDayText;
    case SimSession::BeforeAuction:
    case SimSession::Closed:
      return kSimOutOfHoursText;
    default:
      return nullptr;
  }
}

namespace {

constexpr int64_t kTradeOrderFormLot = 100;
// Markets of the stock list that take orders: A and B shares, bonds, funds.
constexpr int kShanghaiMarkets[] = {17, 18, 19, 20};
constexpr int kShenzhenMarkets[] = {33, 34, 35, 36};
constexpr int kShanghaiBonds = 19, kShenzhenBonds = 35;

// The market-price strategies by market code: key, name.
const char* const kStrategies =
    "SH$1#a|最优五档即时成交剩余撤销|b|最优五档即时成交剩余转限价;"
    "SZ$1#a|对手方最优价格|b|本方最优价格|c|即时成交剩余撤销|d|最优五档即时成交剩余撤销|e|全额成交或撤销";

// The code each connection's form last looked up: a price change names only the price.
std::map<const SimTradeSession*, std::string>& TradeOrderFormLastCodes() {
  static std::map<const SimTradeSession*, std::string> codes;
  return codes;
}

// A typed price in li at the places of the code's market; -1 for anything else ("7.855" for a stock).
int64_t ParseFormPriceLi(const std::string& text, const std::string& code) {
  return ParseSimPriceLi(text, SimTradePricePlaces(code));
}

int64_t FreeShares(const SimTradeAccount* account, const std::string& code) {
  return account ? SimTradeFreeShares(*account, code) : 0;
}

std::vector<SimTradeReply> TradeOrderFormFormControls(SimTradeAsk& ask, bool buy, const std::string& code,
                                                      int64_t askedLi) {
  const std::optional<SimFormQuote> quote = SimFormQuoteOf(ask, code, askedLi);
  if (!quote) return {SimTradeText("证券代码" + code + "不存在", std::nullopt)};
  TradeOrderFormLastCodes()[&ask.session] = code;
  const SimSecurity* security = quote->security;
  const int64_t priceLi = quote->priceLi;
  const int places = SimTradePricePlaces(code);
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const int64_t able = buy ? (account && priceLi > 0 ? SimTradeFreeCash(*account) * kSimLiPerFen / priceLi /
                                                           kTradeOrderFormLot * kTradeOrderFormLot
                                                     : 0)
                           : FreeShares(account, code);
  const bool shanghai = security->nMarket < kSimMarketShenzhenIndex;
  std::vector<VZCtrlRecord> controls = {
      SimTradeControl(kTradeFieldName, kVZCtrlTypeDisplay, kWhitePageBlack, security->name),
      SimTradeControl(kTradeFieldOrderPrice, kVZCtrlTypeValue, kWhitePageBlack,
                      SimPriceText(priceLi, places)),
  };
  SimAppendFormLimits(controls, *quote, able, buy);
  controls.push_back(
      SimTradeControl(kTradeCtrlOrderMarket, kVZCtrlTypeDisplay, kWhitePageBlack, shanghai ? "SH" : "SZ"));
  if (security->nMarket == kShanghaiBonds || security->nMarket == kShenzhenBonds) {
    // A year's coupon of 3 % on the 100 face, accrued over the days since the last payment.
    const int64_t interestFen = 3 * 100 * (static_cast<int64_t>(code.back() - '0') * 30 + 45) / 365;
    controls.push_back(SimTradeControl(kTradeCtrlOrderBondFullPrice, kVZCtrlTypeDisplay, kWhitePageBlack,
                                       SimPriceText(priceLi + interestFen * kSimLiPerFen, places)));
    controls.push_back(SimTradeControl(kTradeCtrlOrderBondInterest, kVZCtrlTypeDisplay, kWhitePageRed,
                                       SimFenText(interestFen)));
  }
  ask.record +=
      " name=" + security->name + " price=" + SimPriceText(priceLi, places) + " able=" + std::to_string(able);
  return {SimTradeControls(controls)};
}

std::vector<SimTradeReply> TradeOrderFormAnswerForm(SimTradeAsk& ask, bool buy) {
  const long reqctrl = ask.Number("reqctrl", 0);
  const std::string side = buy ? "buy" : "sell";
  if (reqctrl == (buy ? kTradeReqCtrlBuyLookup : kTradeReqCtrlSellLookup) &&
      ask.Number("reqtype") == kTradeReqTypeValueChanged) {
    const std::string code = ask.ControlValue(kTradeFieldCode);
    ask.record = "trade " + side + "-lookup code=" + code;
    return TradeOrderFormFormControls(ask, buy, code, 0);
  }
  if (reqctrl == (buy ? kTradeReqCtrlBuyPriceChange : kTradeReqCtrlSellPriceChange)) {
    const std::string price = ask.ControlValue(kTradeFieldOrderPrice);
    const auto last = TradeOrderFormLastCodes().find(&ask.session);
    const std::string code = last == TradeOrderFormLastCodes().end() ? std::string() : last->second;
    ask.record = "trade " + side + "-price code=" + code + " asked=" + price;
    if (code.empty()) return {SimTradeText("请先输入证券代码", std::nullopt)};
    return TradeOrderFormFormControls(ask, buy, code, ParseFormPriceLi(price, code));
  }
  if (reqctrl == (buy ? kTradeReqCtrlBuy : kTradeReqCtrlSell) && ask.Value("reqtype").empty())
    return AnswerSimTradeSubmit(ask, buy);
  if (reqctrl == 0 && !ask.Value("ctrlcount").empty()) {
    const std::string code = ask.ControlValue(kTradeFieldCode);
    ask.record = "trade " + side + "-refresh code=" + code;
    // A form without a code asks too: it gets no controls.
    if (code.empty()) return {SimTradeControls({})};
    return TradeOrderFormFormControls(ask, buy, code,
                                      ParseFormPriceLi(ask.ControlValue(kTradeFieldOrderPrice), code));
  }
  ask.record = "trade " + side + " reqctrl=" + std::to_string(reqctrl);
  return {SimTradeText("不支持的操作", std::nullopt)};
}

std::vector<SimTradeReply> AnswerStrategies(SimTradeAsk& ask) {
  ask.record = "trade strategies";
  SimTradeReply reply;
  // A text of type 0: the client keeps it instead of showing it.
  reply.nType = VZTextAnswerType(0);
  reply.data = VZEncodeTextPage(std::u16string(), U16(kStrategies), std::nullopt).value_or(std::string());
  return {reply};
}

}  // namespace

const SimSecurity* SimTradable(const std::string& code) {
  SimMarket& market = TheSimMarket();
  for (int m : kShanghaiMarkets)
    if (const SimSecurity* s = market.Find(m, code)) return s;
  for (int m : kShenzhenMarkets)
    if (const SimSecurity* s = market.Find(m, code)) return s;
  return nullptr;
}

int64_t SimTradeLimitFen(const SimSecurity& security, bool up) {
  return SimLimitFen(SimFen(security.dPreClose), 10, up);
}

std::optional<SimFormQuote> SimFormQuoteOf(const SimTradeAsk& ask, const std::string& code, int64_t askedLi) {
  const SimSecurity* security = SimTradable(code);
  if (!security) return std::nullopt;
  SimMarket& market = TheSimMarket();
  const int minute = SimTradeMinute(ask);
  SimFormQuote quote;
  quote.security = security;
  quote.book = BuildSimFormBook(market, *security, minute);
  // The market's prices are whole fen.
  quote.lastLi = SimFen(market.QuoteAt(*security, minute).dLast) * kSimLiPerFen;
  quote.priceLi = askedLi > 0 ? askedLi : quote.lastLi;
  return quote;
}

void SimAppendFormLimits(std::vector<VZCtrlRecord>& controls, const SimFormQuote& quote, int64_t able,
                         bool buy) {
  controls.push_back(SimTradeControl(
      buy ? kTradeCtrlOrderBuyAble : kTradeCtrlOrderSellAble, kVZCtrlTypeDisplay, kWhitePageBlack,
      std::to_string(static_cast<long long>(able)) + "\n" + (buy ? "可买" : "可卖")));
  controls.push_back(SimTradeControl(kTradeCtrlOrderUpperLimit, kVZCtrlTypeDisplay, kWhitePageRed,
                                     SimFenText(SimTradeLimitFen(*quote.security, true))));
  controls.push_back(SimTradeControl(kTradeCtrlOrderLowerLimit, kVZCtrlTypeDisplay, kWhitePageGreen,
                                     SimFenText(SimTradeLimitFen(*quote.security, false))));
  controls.push_back(
      SimTradeControl(kTradeCtrlOrderBookAsks, kVZCtrlTypeBook, kWhitePageBlack, quote.book.asks));
  controls.push_back(
      SimTradeControl(kTradeCtrlOrderBookBids, kVZCtrlTypeBook, kWhitePageBlack, quote.book.bids));
}

void AddSimTradeOrderFormBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdTradeBuy, true, [](SimTradeAsk& ask) { return TradeOrderFormAnswerForm(ask, true); });
  table.Add(kRequestIdTradeSell, true, [](SimTradeAsk& ask) { return TradeOrderFormAnswerForm(ask, false); });
  table.Add(kRequestIdTradeStrategies, true, AnswerStrategies);
}

}  // namespace vzsim

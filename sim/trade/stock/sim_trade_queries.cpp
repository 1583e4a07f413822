#include "trade/stock/sim_trade_queries.h"

#include <ctime>
#include <map>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "server/sim_config.h"
#include "server/sim_hash.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "trade/stock/sim_trade_order_form.h"
#include "trade/stock/sim_trade_orders.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// A cancel waiting for its confirm, by connection: the contract.
std::map<const SimTradeSession*, int>& PendingCancels() {
  static std::map<const SimTradeSession*, int> pending;
  return pending;
}

// The history query a connection pages through.
struct HistoryQuery {
  bool bDeals = true;
  int nBegin = 0, nEnd = 0;
  int nStart = 0;
};
std::map<const SimTradeSession*, HistoryQuery>& HistoryQueries() {
  static std::map<const SimTradeSession*, HistoryQuery> queries;
  return queries;
}

std::string ClockText(int minute) {
  const int total = minute < 121 ? 9 * 60 + 30 + minute : 13 * 60 + (minute - 121);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:00", total / 60 % 100, total % 60);
  return text;
}

// Orders and deals are timed by the clock; a seeded one without a time by its market minute.
std::string TimeOf(const std::string& time, int minute) {
  return time.empty() ? ClockText(minute) : time;
}

std::string TradeQueriesNameOf(const std::string& code) {
  const SimSecurity* security = SimTradable(code);
  return security ? security->name : code;
}

int64_t LastFen(const SimTradeAsk& ask, const std::string& code) {
  const SimSecurity* security = SimTradable(code);
  return security ? SimFen(TheSimMarket().QuoteAt(*security, SimTradeMinute(ask)).dLast) : 0;
}

std::string TradeQueriesCount(int64_t n) {
  return std::to_string(static_cast<long long>(n));
}

uint8_t SideColour(bool buy) {
  return buy ? kWhitePageRed : kWhitePageGreen;
}

// A list answer: its fields by data id, and one row of texts per entry (in the fields' order).
struct ListAnswer {
  std::vector<uint16_t> ids;
  std::vector<std::vector<std::string>> rows;
  std::vector<uint8_t> colours;
  int nTotal = -1;  // kDataIdTotalRows; the row count when -1
  int nFirst = 0;   // kDataIdStartRow
};

SimTradeReply TradeQueriesBuild(const ListAnswer& a) {
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, a.nTotal >= 0 ? a.nTotal : static_cast<int32_t>(a.rows.size()));
  b.AddHeadInt(kDataIdStartRow, a.nFirst);
  std::vector<int> fields;
  for (uint16_t id : a.ids) fields.push_back(b.AddField(kFieldTypeText | id, 64));
  b.SetRecordCount(static_cast<uint32_t>(a.rows.size()));
  for (size_t r = 0; r < a.rows.size(); ++r)
    for (size_t f = 0; f < fields.size(); ++f)
      b.AddTextCell(fields[f], U16(a.rows[r][f]), f == 0 ? a.colours[r] : kWhitePageBlack);
  const std::vector<uint8_t> file = b.Build();
  return SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())};
}

std::vector<const SimTradeOrder*> Cancellable(const SimTradeAccount& account) {
  std::vector<const SimTradeOrder*> open;
  for (const SimTradeOrder& o : account.orders)
    if (!o.bFilled && !o.bCancelled) open.push_back(&o);
  return open;
}

std::string StatusOf(const SimTradeOrder& o) {
  return o.bFilled ? "已成" : o.bCancelled ? "已撤" : "已报";
}

// An order's price with its code's decimals.
std::string PriceOf(const SimTradeOrder& o, int64_t li) {
  return SimPriceText(li, SimTradePricePlaces(o.code));
}

std::vector<std::string> OrderRow(const SimTradeOrder& o) {
  return {TradeQueriesNameOf(o.code),
          o.code,
          TimeOf(o.time, o.nMinute),
          o.bMarket ? "市价" : PriceOf(o, o.nPriceLi),
          PriceOf(o, o.bFilled ? o.nFillLi : 0),
          TradeQueriesCount(o.nAmount),
          TradeQueriesCount(o.bFilled ? o.nAmount : 0),
          o.bBuy ? "买入" : "卖出",
          StatusOf(o)};
}
const std::vector<uint16_t> kOrderIds = {kTradeFieldName,       kTradeFieldCode,      kTradeFieldOrderTime,
                                         kTradeFieldOrderPrice, kTradeFieldDealPrice, kTradeFieldOrderAmount,
                                         kTradeFieldDealAmount, kTradeFieldOperation, kTradeFieldState};

// ---- Cancel

std::vector<SimTradeReply> CancelList(SimTradeAsk& ask) {
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const std::vector<const SimTradeOrder*> open =
      account ? Cancellable(*account) : std::vector<const SimTradeOrder*>();
  if (ask.Value("keydown") == "ok") {
    const long index = ask.Number("index", -1);
    ask.record = "trade cancel-ask index=" + ask.Value("index");
    if (index < 0 || index >= static_cast<long>(open.size()))
      return {SimTradeText("没有撤单信息", std::nullopt)};
    const SimTradeOrder& o = *open[static_cast<size_t>(index)];
    PendingCancels()[&ask.session] = o.nContract;
    ask.record += " contract=" + std::to_string(o.nContract);
    const std::string text = "合同号：" + std::to_string(o.nContract) + "\n" + TradeQueriesNameOf(o.code) +
                             "（" + o.code + "）\n" + (o.bBuy ? "买入" : "卖出") +
                             TradeQueriesCount(o.nAmount) + "股，价格" + PriceOf(o, o.nPriceLi) +
                             "\n您确认要撤单吗？";
    return {SimTradeConfirmText(text, kTradeTextCancelConfirm)};
  }
  ask.record = "trade cancel-list rows=" + std::to_string(open.size());
  if (open.empty()) return {SimTradeText("没有撤单信息", std::nullopt)};
  ListAnswer a;
  a.ids = kOrderIds;
  for (const SimTradeOrder* o : open) {
    a.rows.push_back(OrderRow(*o));
    a.colours.push_back(SideColour(o->bBuy));
  }
  return {TradeQueriesBuild(a)};
}

SimTradePosition* TradeQueriesPositionOf(SimTradeAccount& account, const std::string& code) {
  for (SimTradePosition& p : account.positions)
    if (p.code == code) return &p;
  return nullptr;
}

std::vector<SimTradeReply> CancelConfirm(SimTradeAsk& ask) {
  ask.record = "trade cancel reqctrl=" + ask.Value("reqctrl");
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  auto found = PendingCancels().find(&ask.session);
  if (found == PendingCancels().end() || !account || ask.Number("reqctrl") != kTradeReqCtrlCancelConfirm)
    return {SimTradeText("没有待确认的撤单", kTradeTextCancelFailed)};
  const int contract = found->second;
  PendingCancels().erase(found);
  for (SimTradeOrder& o : account->orders) {
    if (o.nContract != contract) continue;
    if (o.bFilled || o.bCancelled) break;
    o.bCancelled = true;
    if (o.bBuy) {
      account->nFrozenFen -= o.nFrozenFen;
      o.nFrozenFen = 0;
    } else if (SimTradePosition* p = TradeQueriesPositionOf(*account, o.code)) {
      p->nFrozen -= o.nAmount;
    }
    ask.record += " contract=" + std::to_string(contract) + " cash=" + SimFenText(account->nCashFen) +
                  " frozen=" + SimFenText(account->nFrozenFen);
    return {SimTradeText("撤单成功，合同号：" + std::to_string(contract), kTradeTextCancelled)};
  }
  return {SimTradeText("该委托已成交或已撤销，不能撤单", kTradeTextCancelFailed)};
}

// ---- TradeQueriesFunds and positions

std::vector<SimTradeReply> TradeQueriesFunds(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  ask.record = "trade funds reqctrl=" + ask.Value("reqctrl");
  if (!account) return {SimTradeText("账户不存在", std::nullopt)};
  int64_t market = 0, profit = 0;
  for (const SimTradePosition& p : account->positions) {
    const int64_t last = LastFen(ask, p.code);
    market += last * p.nShares;
    profit += last * p.nShares - SimTradeHeldCostFen(p);
  }
  const int64_t free = SimTradeFreeCash(*account);
  CVZTableFileBuilder b(1, 0);
  const uint16_t ids[] = {kTradeFieldAccountBalance,     kTradeFieldAccountWithdrawable,
                          kTradeFieldAccountFrozen,      kTradeFieldAccountAvailable,
                          kTradeFieldAccountMarketValue, kTradeFieldAccountCurrency,
                          kTradeFieldAccountTotal,       kTradeFieldAccountProfit};
  const std::string values[] = {SimFenText(account->nCashFen),
                                SimFenText(free),
                                SimFenText(account->nFrozenFen),
                                SimFenText(free),
                                SimFenText(market),
                                "人民币",
                                SimFenText(account->nCashFen + market),
                                SimFenText(profit)};
  b.SetRecordCount(1);
  for (size_t i = 0; i < std::size(ids); ++i) {
    const int field = b.AddField(kFieldTypeText | ids[i], 64);
    b.AddTextCell(field, U16(values[i]), i == 7 ? ColourAgainst(double(profit), 0) : kWhitePageBlack);
  }
  ask.record +=
      " cash=" + values[0] + " available=" + values[3] + " market=" + values[4] + " profit=" + values[7];
  const std::vector<uint8_t> file = b.Build();
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

// A fund's or bond's average cost to the li, from the exact total; a stock's as the ledger keeps it.
std::string CostText(const SimTradePosition& p) {
  const int places = SimTradePricePlaces(p.code);
  if (places < 3) return SimFenText(p.nCostFen);
  const int64_t li = (SimTradeHeldCostFen(p) * kSimLiPerFen + p.nShares / 2) / p.nShares;
  return SimPriceText(li, places);
}

std::vector<SimTradeReply> Positions(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  ListAnswer a;
  // Each row's code, shares, last price and profit, for the record.
  std::string held;
  // The last price goes under the profit-percent id, where the positions list reads it.
  a.ids = {kTradeFieldName,         kTradeFieldCode,          kTradeFieldShares,
           kTradeFieldCostPrice,    kTradeFieldProfitPercent, kTradeFieldMarketValue,
           kTradeFieldUsableShares, kTradeFieldProfit,        kTradeFieldProfitRatio};
  if (account) {
    for (const SimTradePosition& p : account->positions) {
      if (p.nShares <= 0) continue;
      const int64_t last = LastFen(ask, p.code);
      const int64_t cost = SimTradeHeldCostFen(p);
      const int64_t profit = last * p.nShares - cost;
      // Percent with two decimals, rounded half away from zero, from integer fen.
      const int64_t hundredths =
          cost > 0 ? (profit * 10000 + (profit >= 0 ? cost / 2 : -cost / 2)) / cost : 0;
      const std::string rate =
          (hundredths < 0 ? "-" : "") + SimFenText(hundredths < 0 ? -hundredths : hundredths) + "%";
      a.rows.push_back({TradeQueriesNameOf(p.code), p.code, TradeQueriesCount(p.nShares), CostText(p),
                        SimFenText(last), SimFenText(last * p.nShares),
                        TradeQueriesCount(SimTradeSellable(p)), SimFenText(profit), rate});
      a.colours.push_back(ColourAgainst(double(profit), 0));
      held += " " + p.code + "=" + TradeQueriesCount(p.nShares) + "@" + SimFenText(last) + ":" +
              SimFenText(profit);
    }
  }
  ask.record = "trade positions rows=" + std::to_string(a.rows.size()) + held;
  return {TradeQueriesBuild(a)};
}

// ---- Today

std::vector<SimTradeReply> TodayDeals(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  ListAnswer a;
  // As the deals lists read them: the time under the deal-number id, the money under the shares id and
  // the contract under the deal-value id.
  a.ids = {kTradeFieldName,       kTradeFieldCode,   kTradeFieldDealNumber, kTradeFieldDealPrice,
           kTradeFieldDealAmount, kTradeFieldShares, kTradeFieldOperation,  kTradeFieldDealValue};
  if (account) {
    for (const SimTradeOrder& o : account->orders) {
      if (!o.bFilled) continue;
      a.rows.push_back({TradeQueriesNameOf(o.code), o.code, TimeOf(o.dealTime, o.nMinute),
                        PriceOf(o, o.nFillLi), TradeQueriesCount(o.nAmount),
                        SimFenText(SimDealValueFen(o.nFillLi, o.nAmount)), o.bBuy ? "买入" : "卖出",
                        std::to_string(o.nContract)});
      a.colours.push_back(SideColour(o.bBuy));
    }
  }
  ask.record = "trade today-deals rows=" + std::to_string(a.rows.size());
  return {TradeQueriesBuild(a)};
}

std::vector<SimTradeReply> TodayOrders(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  ListAnswer a;
  a.ids = kOrderIds;
  if (account) {
    for (const SimTradeOrder& o : account->orders) {
      a.rows.push_back(OrderRow(o));
      a.colours.push_back(SideColour(o.bBuy));
    }
  }
  ask.record = "trade today-orders rows=" + std::to_string(a.rows.size());
  return {TradeQueriesBuild(a)};
}

// ---- History

std::vector<SimHistoryDeal> InRange(const SimTradeAsk& ask, int begin, int end) {
  // The days before today: today's deals are the day's own list.
  return SimHistoryOf(ask.session.account, begin, end, SimToday());
}

SimTradeReply HistoryPage(const SimTradeAsk& ask, const HistoryQuery& q) {
  const std::vector<SimHistoryDeal> rows = InRange(ask, q.nBegin, q.nEnd);
  ListAnswer a;
  if (q.bDeals)
    a.ids = {kTradeFieldName,       kTradeFieldCode,   kTradeFieldDate,      kTradeFieldDealPrice,
             kTradeFieldDealAmount, kTradeFieldShares, kTradeFieldOperation, kTradeFieldDealValue};
  else
    a.ids = kOrderIds;
  a.nTotal = static_cast<int>(rows.size());
  a.nFirst = q.nStart;
  for (int i = q.nStart; i < a.nTotal && i < q.nStart + kSimHistoryPageRows; ++i) {
    const SimHistoryDeal& d = rows[static_cast<size_t>(i)];
    const std::string price = SimFenText(d.nPriceFen), amount = TradeQueriesCount(d.nAmount),
                      op = d.bBuy ? "买入" : "卖出";
    if (q.bDeals)
      a.rows.push_back({TradeQueriesNameOf(d.code), d.code, std::to_string(d.nDate), price, amount,
                        SimFenText(d.nPriceFen * d.nAmount), op, std::to_string(d.nContract)});
    else
      a.rows.push_back({TradeQueriesNameOf(d.code), d.code, std::to_string(d.nDate), price, price, amount,
                        amount, op, "已成"});
    a.colours.push_back(SideColour(d.bBuy));
  }
  return TradeQueriesBuild(a);
}

std::vector<SimTradeReply> HistoryQueryAnswer(SimTradeAsk& ask, bool deals) {
  HistoryQuery q;
  q.bDeals = deals;
  for (const auto& [id, text] : ask.CountedControls()) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    const long value = text.empty() || !end || *end != '\0' ? 0 : number;
    if (id == kTradeCtrlStartDate) q.nBegin = static_cast<int>(value);
    if (id == kTradeCtrlEndDate) q.nEnd = static_cast<int>(value);
  }
  ask.record = std::string("trade history-") + (deals ? "deals" : "orders") +
               " reqctrl=" + ask.Value("reqctrl") + " rowcount=" + ask.Value("rowcount") +
               " begin=" + std::to_string(q.nBegin) + " end=" + std::to_string(q.nEnd);
  if (q.nBegin <= 0 || q.nEnd < q.nBegin) return {SimTradeText("查询日期不合法", std::nullopt)};
  HistoryQueries()[&ask.session] = q;
  ask.record += " rows=" + std::to_string(InRange(ask, q.nBegin, q.nEnd).size());
  return {HistoryPage(ask, q)};
}

std::vector<SimTradeReply> HistoryPages(SimTradeAsk& ask, bool deals) {
  auto found = HistoryQueries().find(&ask.session);
  ask.record =
      std::string("trade history-") + (deals ? "deal" : "order") + "-page keydown=" + ask.Value("keydown");
  if (found == HistoryQueries().end() || found->second.bDeals != deals) {
    // No range asked for yet: an empty page.
    ListAnswer none;
    none.ids = {kTradeFieldName};
    return {TradeQueriesBuild(none)};
  }
  HistoryQuery& q = found->second;
  const int total = static_cast<int>(InRange(ask, q.nBegin, q.nEnd).size());
  const std::string keydown = ask.Value("keydown");
  if (keydown == "0" && q.nStart + kSimHistoryPageRows < total) q.nStart += kSimHistoryPageRows;
  if (keydown == "1") q.nStart = std::max(0, q.nStart - kSimHistoryPageRows);
  if (keydown.empty())
    q.nStart = static_cast<int>(std::max(0L, std::min<long>(ask.Number("startrow"), total)));
  ask.record += " rows=" + std::to_string(q.nStart + 1) + "-" +
                std::to_string(std::min(total, q.nStart + kSimHistoryPageRows));
  return {HistoryPage(ask, q)};
}

}  // namespace

int SimToday() {
  return SimNowDate();
}

void AddSimTradeQueryBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdTradeCancelList, true, CancelList);
  table.Add(kRequestIdTradeCancel, true, CancelConfirm);
  table.Add(kRequestIdTradeFunds, true, TradeQueriesFunds);
  table.Add(kRequestIdTradePositions, true, Positions);
  table.Add(kRequestIdTradeMenu, true, [](SimTradeAsk& ask) {
    ask.record = "trade query-menu";
    return std::vector<SimTradeReply>{SimTradeText(std::string(), std::nullopt)};
  });
  table.Add(kRequestIdTradeTodayDeals, true, TodayDeals);
  table.Add(kRequestIdTradeTodayOrders, true, TodayOrders);
  table.Add(kRequestIdTradeHistoryDeals, true,
            [](SimTradeAsk& ask) { return HistoryQueryAnswer(ask, true); });
  table.Add(kRequestIdTradeHistoryOrders, true,
            [](SimTradeAsk& ask) { return HistoryQueryAnswer(ask, false); });
  table.Add(kRequestIdTradeHistoryDealPages, true, [](SimTradeAsk& ask) { return HistoryPages(ask, true); });
  table.Add(kRequestIdTradeHistoryOrderPages, true,
            [](SimTradeAsk& ask) { return HistoryPages(ask, false); });
}

}  // namespace vzsim

/*
 * Answers the share-transfer requests of the simulated broker from the session's account in the
 * ledger: lookups, buys and sells, lists of positions, quotes and orders, and cancels. An order
 * takes two requests: the first checks it and parks it under the session, the second rests it with
 * cash or shares frozen, or fills it at once. A cancel also takes two, the chosen row being kept
 * as a contract number in between. AnswerKind and Cancels choose the step from reqctrl, and the
 * lists go out as table files. Sums are in whole fen, while booked orders hold their prices in li.
 */
#include "trade/transfer/sim_trade_transfer.h"

#include <map>
#include <sstream>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "server/sim_config.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "trade/stock/sim_trade_orders.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

constexpr int kMarketShareTransfer = 22;
// Share-transfer prices move up to 30 % a day.
constexpr int kLimitPercent = 30;

// What the order step hands to the confirm step. Nothing is frozen or booked while an order waits
// here, so cash and shares are checked at the confirmation.
struct PendingOrder {
  long kind = 0;
  std::string code;
  int64_t nPriceFen = 0;
  int64_t nAmount = 0;
};

// Holds at most one waiting order per session, keyed by the session's address. A second order sent
// before the confirmation replaces the first.
std::map<const SimTradeSession*, PendingOrder>& TradeTransferPending() {
  static std::map<const SimTradeSession*, PendingOrder> orders;
  return orders;
}

// Relies on the request ids alternating from the intention buy on: offset 0 is a buy, 1 a sell, 2
// a buy again. A new kind put in between must keep that parity.
bool IsBuy(long kind) {
  return (kind - kRequestIdXSBIntentionBuy) % 2 == 0;
}

// Tells a control that was not sent from one sent empty, which the value alone would not show.
bool HasControl(const SimTradeAsk& ask, long ctrlId) {
  bool found = false;
  ask.ControlValue(ctrlId, &found);
  return found;
}

// The pointer goes into the account's vector, so it holds only until a position is added. A
// position sold down to zero shares is still found.
SimTradePosition* FindPosition(SimTradeAccount& account, const std::string& code) {
  for (SimTradePosition& p : account.xsbPositions)
    if (p.code == code) return &p;
  return nullptr;
}

// Takes the quote at the request's minute and turns it into fen, so that the sums built on it stay
// in integers.
int64_t TradeTransferLastFen(const SimTradeAsk& ask, const SimSecurity& security) {
  const int minute = SimTradeMinute(ask);
  return SimFen(TheSimMarket().QuoteAt(security, minute).dLast);
}

// Answers the name, the price limits and the most the account can buy and sell. An account that is
// not found gives zero for both amounts instead of an error.
std::vector<SimTradeReply> TradeTransferLookup(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeCtrlShareCode);
  const SimSecurity* security = TheSimMarket().Find(kMarketShareTransfer, code);
  ask.record = "trade xsb-lookup id=" + std::to_string(ask.nRequestId) + " code=" + code;
  if (!security) return {SimTradeText("证券代码" + code + "不存在", std::nullopt)};
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const bool priced = HasControl(ask, kTradeCtrlSharePrice);
  int64_t priceFen = TradeTransferLastFen(ask, *security);
  // A price that was sent but can't be parsed becomes 0, which the next line reads as nothing
  // buyable and which keeps the division from running on zero.
  if (priced && !ParseSimFen(ask.ControlValue(kTradeCtrlSharePrice), priceFen)) priceFen = 0;
  // Rounds down to whole hundreds: 1,000,000 fen of free cash at 333 fen pays for 3003 shares, so
  // 3000 is answered.
  const int64_t buyable = account && priceFen > 0 ? SimTradeFreeCash(*account) / priceFen / 100 * 100 : 0;
  const SimTradePosition* held = account ? FindPosition(*account, code) : nullptr;
  // Frozen shares are already promised to resting sell orders and can't be offered twice.
  const int64_t sellable = held ? held->nShares - held->nFrozen : 0;
  // The limits come from the previous close, not from the last price or the price the customer
  // typed.
  const int64_t preFen = SimFen(security->dPreClose);
  // A priced lookup answers all but the price, which stays as the customer (or the intention) gave it.
  std::vector<VZCtrlRecord> controls = {
      SimTradeControl(kTradeCtrlOrderBuyAble, kVZCtrlTypeDisplay,
                      std::to_string(static_cast<long long>(buyable))),
      SimTradeControl(kTradeFieldName, kVZCtrlTypeDisplay, security->name),
      SimTradeControl(kTradeCtrlOrderSellAble, kVZCtrlTypeDisplay,
                      std::to_string(static_cast<long long>(sellable))),
      SimTradeControl(kTradeCtrlOrderUpperLimit, kVZCtrlTypeDisplay,
                      SimFenText(SimLimitFen(preFen, kLimitPercent, true))),
      SimTradeControl(kTradeCtrlOrderLowerLimit, kVZCtrlTypeDisplay,
                      SimFenText(SimLimitFen(preFen, kLimitPercent, false))),
  };
  // Without a price from the customer, the last price that buyable was worked out from is sent
  // along, so the two figures agree.
  if (!priced)
    controls.push_back(
        SimTradeControl(kTradeFieldOrderPrice, kVZCtrlTypeValue, "\n" + SimFenText(priceFen) + "\n"));
  ask.record += " price=" + SimFenText(priceFen) + " buyable=" + std::to_string(buyable) +
                " sellable=" + std::to_string(sellable);
  return {SimTradeControls(controls)};
}

// First step of an order: checks the form, parks the order under the session and answers the
// confirmation text. The account is not looked at here.
std::vector<SimTradeReply> TradeTransferOrder(SimTradeAsk& ask) {
  PendingOrder order;
  order.kind = ask.nRequestId;
  order.code = ask.ControlValue(kTradeCtrlShareCode);
  const std::string amount = ask.ControlValue(kTradeCtrlShareAmount);
  ask.record = "trade xsb-order id=" + std::to_string(ask.nRequestId) + " code=" + order.code +
               " price=" + ask.ControlValue(kTradeCtrlSharePrice) + " amount=" + amount;
  const SimSecurity* security = TheSimMarket().Find(kMarketShareTransfer, order.code);
  if (!security) return {SimTradeText("证券代码" + order.code + "不存在", 3017)};
  char* end = nullptr;
  // strtoll stops at the first character that is no digit, so "100x" leaves end on the "x" and is
  // refused below. Empty text needs its own test, because there end already points at the
  // terminator.
  order.nAmount = std::strtoll(amount.c_str(), &end, 10);
  if (!ParseSimFen(ask.ControlValue(kTradeCtrlSharePrice), order.nPriceFen) || order.nPriceFen <= 0 ||
      amount.empty() || *end != '\0' || order.nAmount <= 0)
    return {SimTradeText("委托价格或数量不正确", 3017)};
  // True for the last two kinds, the agreed buy and sell, which must also name an agreement number
  // and the other side's seat. Both go into the confirmation text and the record but are not kept
  // in the pending order.
  const bool confirmKind = ask.nRequestId >= kRequestIdXSBAgreedSell - 1;
  const std::string number = ask.ControlValue(kTradeCtrlShareAgreement),
                    seat = ask.ControlValue(kTradeCtrlShareSeat);
  if (confirmKind) ask.record += " number=" + number + " seat=" + seat;
  if (confirmKind && (number.empty() || seat.empty()))
    return {SimTradeText("请输入约定编号和对方席位", 3017)};
  const bool buy = IsBuy(ask.nRequestId);
  std::string text = "证券代码：" + order.code + "\n证券名称：" + security->name + "\n委托价格：" +
                     SimFenText(order.nPriceFen) + "\n委托数量：" + amount + "\n";
  if (confirmKind) text += "约定编号：" + number + "\n对方席位：" + seat + "\n";
  text += buy ? "确认买入吗？" : "确认卖出吗？";
  // Stored after all checks have passed, so the confirm step can rely on a positive price and
  // amount and on a code the market knows.
  TradeTransferPending()[&ask.session] = order;
  return {SimTradeConfirmText(text, buy ? kTradeTextBuyConfirm : kTradeTextSellConfirm)};
}

// Intention orders wait for a counterparty; the others meet the maker's quote at once.
bool IsIntention(long kind) {
  return kind == kRequestIdXSBIntentionBuy || kind == kRequestIdXSBIntentionBuy + 1;
}

// Leaves the filled and cancelled flags and the frozen cash at their defaults; the callers set
// what applies to them.
SimTradeOrder Booked(const PendingOrder& order, int contract) {
  SimTradeOrder booked;
  booked.nContract = contract;
  booked.code = order.code;
  booked.bBuy = IsBuy(order.kind);
  // The ledger keeps prices in li; share-transfer prices are whole fen.
  booked.nPriceLi = order.nPriceFen * kSimLiPerFen;
  booked.nAmount = order.nAmount;
  return booked;
}

// Books a resting intention order: a buy holds its cash, a sell its shares.
std::vector<SimTradeReply> Rest(SimTradeAsk& ask, SimTradeAccount& account, const PendingOrder& order) {
  const int64_t valueFen = order.nPriceFen * order.nAmount;
  SimTradePosition* held = FindPosition(account, order.code);
  // Booked with contract 0 for now. The real number is drawn once the checks have passed, so a
  // refused order uses none up.
  SimTradeOrder booked = Booked(order, 0);
  if (booked.bBuy) {
    if (SimTradeFreeCash(account) < valueFen) return {SimTradeText("可用资金不足", 3005)};
    // The order remembers how much it froze, so that a cancel can give back exactly that sum.
    booked.nFrozenFen = valueFen;
    account.nFrozenFen += valueFen;
  } else {
    if (!held || held->nShares - held->nFrozen < order.nAmount) return {SimTradeText("可卖数量不足", 3007)};
    held->nFrozen += order.nAmount;
  }
  booked.nContract = ask.ledger.nNextContract++;
  account.xsbOrders.push_back(booked);
  ask.record += " code=" + order.code + " amount=" + std::to_string(order.nAmount) +
                " contract=" + std::to_string(booked.nContract) + " resting";
  return {SimTradeText("委托已提交，合同号：" + std::to_string(booked.nContract), kTradeTextBuyAccepted)};
}

// Second step of an order. Direction and kind come from the parked order; the id of this request
// goes into the record alone.
std::vector<SimTradeReply> TradeTransferConfirm(SimTradeAsk& ask) {
  auto pending = TradeTransferPending().find(&ask.session);
  ask.record = "trade xsb-confirm id=" + std::to_string(ask.nRequestId);
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (pending == TradeTransferPending().end() || !account) return {SimTradeText("没有待确认的委托", 3017)};
  // Copied before the erase, which would leave a reference into the map dangling. The entry goes
  // before the cash and share checks, so a refused order must be entered again and a repeated
  // confirmation can't book it twice.
  const PendingOrder order = pending->second;
  TradeTransferPending().erase(pending);
  const int64_t valueFen = order.nPriceFen * order.nAmount;
  SimTradePosition* held = FindPosition(*account, order.code);
  // An intention order leaves here, before any cash or shares change hands.
  if (IsIntention(order.kind)) return Rest(ask, *account, order);
  if (IsBuy(order.kind)) {
    if (SimTradeFreeCash(*account) < valueFen) return {SimTradeText("可用资金不足", 3005)};
    account->nCashFen -= valueFen;
    if (!held) {
      // Starts with zero shares, so the average below comes out as the price of this purchase. The
      // pointer is taken again after the push, as the position did not exist before.
      account->xsbPositions.push_back(SimTradePosition{order.code, 0, order.nPriceFen, 0});
      held = &account->xsbPositions.back();
    }
    // Average cost weighted by shares, cut to whole fen: 100 shares at 500 fen plus 100 at 601
    // give 110100 / 200 = 550. It must run before the share count grows, since it needs the old
    // count.
    held->nCostFen = (held->nCostFen * held->nShares + valueFen) / (held->nShares + order.nAmount);
    held->nShares += order.nAmount;
  } else {
    if (!held || held->nShares - held->nFrozen < order.nAmount) return {SimTradeText("可卖数量不足", 3007)};
    // The average cost stays as it was. A position sold out keeps its entry with zero shares; the
    // position list skips it, and a later buy starts its cost afresh.
    held->nShares -= order.nAmount;
    account->nCashFen += valueFen;
  }
  const int contract = ask.ledger.nNextContract++;
  SimTradeOrder booked = Booked(order, contract);
  // Filled in full at the customer's own price, so the order never counts as open and can't be
  // cancelled.
  booked.bFilled = true;
  booked.nFillLi = order.nPriceFen * kSimLiPerFen;
  account->xsbOrders.push_back(booked);
  ask.record += " code=" + order.code + " amount=" + std::to_string(order.nAmount) +
                " contract=" + std::to_string(contract);
  return {SimTradeText("委托已提交，合同号：" + std::to_string(contract), kTradeTextBuyAccepted)};
}

// One table column with its values from top to bottom; cells[r] belongs to row r, so every column
// of a table needs the same number of cells.
struct TradeTransferColumn {
  uint16_t id;
  std::u16string title;
  std::vector<std::u16string> cells;
};

// Turns the columns into a table file. At least one column is required, because the row count is
// read from the first one.
SimTradeReply TableReply(const std::vector<TradeTransferColumn>& columns) {
  CVZTableFileBuilder b(1, 0);
  std::vector<int> fields;
  for (const TradeTransferColumn& c : columns) {
    const int field = b.AddField(kFieldTypeText | c.id, 24);
    b.SetColumnTitle(field, c.title);
    fields.push_back(field);
  }
  b.SetRecordCount(static_cast<uint32_t>(columns[0].cells.size()));
  // Cells are added row by row although they are stored by column, each under the field number
  // that AddField returned.
  for (size_t r = 0; r < columns[0].cells.size(); ++r)
    for (size_t i = 0; i < columns.size(); ++i)
      b.AddTextCell(fields[i], columns[i].cells[r], kWhitePageBlack);
  const std::vector<uint8_t> file = b.Build();
  return SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())};
}

// The lists answer an empty table when nothing matches: the grid shows its own empty-list text.

// The code filter of the lists: codes that begin with it; none or empty keeps every row.
bool PassesFilter(const SimTradeAsk& ask, const std::string& code) {
  const std::string filter = ask.ControlValue(kTradeFieldCode);
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test:
  // "4300" keeps "430002", while "0002" does not.
  return filter.empty() || code.rfind(filter, 0) == 0;
}

// Lists the positions that still have shares, valued at the current price.
std::vector<SimTradeReply> TradeTransferPositions(SimTradeAsk& ask) {
  ask.record = "trade xsb-positions";
  std::string usable;
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  std::vector<TradeTransferColumn> columns = {
      {kTradeFieldCode, u"证券代码", {}},          {kTradeFieldName, u"证券名称", {}},
      {kTradeFieldMarketValue, u"参考市值", {}},   {kTradeFieldProfit, u"参考盈亏", {}},
      {kTradeFieldProfitPercent, u"盈亏比例", {}}, {kTradeFieldShares, u"证券数量", {}},
      {kTradeFieldUsableShares, u"可用数量", {}},  {kTradeFieldCostPrice, u"成本价", {}},
      {kTradeFieldProfitRatio, u"当前价", {}}};
  // Loops over a copy, and an account that is not found counts as having no positions.
  for (const SimTradePosition& p : account ? account->xsbPositions : std::vector<SimTradePosition>()) {
    if (p.nShares <= 0 || !PassesFilter(ask, p.code)) continue;
    const SimSecurity* security = TheSimMarket().Find(kMarketShareTransfer, p.code);
    // A code the market doesn't know is valued at its cost, which makes its gain zero.
    const int64_t lastFen = security ? TradeTransferLastFen(ask, *security) : p.nCostFen;
    const int64_t valueFen = lastFen * p.nShares;
    const int64_t gainFen = (lastFen - p.nCostFen) * p.nShares;
    // Adding half the divisor with the sign of the gain rounds before the cut: a gain of 100 on a
    // cost of 300 gives 2000300 / 600 = 3333, shown as 33.33, and a loss of 200 gives -6667. A
    // cost of zero answers 0 rather than dividing by it.
    const int64_t costFen = p.nCostFen * p.nShares;
    // Hundredths of a percent, half away from zero.
    const int64_t basis =
        costFen > 0 ? (gainFen * 10000 * 2 + (gainFen >= 0 ? costFen : -costFen)) / (2 * costFen) : 0;
    // Must follow the order of the columns above, as the cells are matched by index. Entry 6, the
    // usable shares, is also read for the record below.
    const std::string texts[] = {p.code,
                                 security ? security->name : p.code,
                                 SimFenText(valueFen),
                                 SimFenText(gainFen),
                                 SimFenText(basis),
                                 std::to_string(p.nShares),
                                 std::to_string(p.nShares - p.nFrozen),
                                 SimFenText(p.nCostFen),
                                 SimFenText(lastFen)};
    for (size_t i = 0; i < columns.size(); ++i) columns[i].cells.push_back(U16(texts[i]));
    usable += " " + p.code + ":" + texts[6];
  }
  ask.record += " rows=" + std::to_string(columns[0].cells.size()) + usable;
  // This list answers a text when no row is left, whether nothing is held, all is sold or the
  // filter removed everything.
  if (columns[0].cells.empty()) return {SimTradeText("没有股份转让持仓", std::nullopt)};
  return {TableReply(columns)};
}

// Falls back to the code, so a row or a confirmation text still names something when the market
// lacks the security.
std::string SecurityName(const std::string& code) {
  const SimSecurity* security = TheSimMarket().Find(kMarketShareTransfer, code);
  return security ? security->name : code;
}

// The day's intention quotes: two per share-transfer security of the seed, at ±2 % of its last price.
std::vector<SimTradeReply> Intentions(SimTradeAsk& ask) {
  // percent is the signed distance from the last price. The amounts are for show: no order placed
  // here reduces them.
  struct Quote {
    const char* code;
    const char* kind;
    int percent;
    int64_t amount;
    const char* number;
    const char* seat;
  };
  static const Quote kQuotes[] = {
      {"430002", "意向卖出", 2, 2000, "100001", "0020891"},
      {"430002", "定价买入", -2, 1000, "100002", "0020763"},
      {"430003", "意向买入", -2, 3000, "100003", "0020512"},
      {"430003", "定价卖出", 2, 1500, "100004", "0020891"},
      {"430005", "意向卖出", 1, 1000, "100005", "0021034"},
      {"430005", "意向买入", -1, 2000, "100006", "0020763"},
  };
  std::vector<TradeTransferColumn> columns = {
      {kTradeFieldCode, u"证券代码", {}},    {kTradeFieldName, u"证券名称", {}},
      {kTradeFieldOperation, u"类别", {}},   {kTradeFieldOrderPrice, u"价格", {}},
      {kTradeFieldOrderAmount, u"数量", {}}, {kTradeCtrlShareAgreement, u"约定号", {}},
      {kTradeCtrlShareSeat, u"席位", {}}};
  for (const Quote& q : kQuotes) {
    const SimSecurity* security = TheSimMarket().Find(kMarketShareTransfer, q.code);
    // Quotes for securities the market lacks are dropped, so the table may have fewer rows than
    // the seed.
    if (!security || !PassesFilter(ask, q.code)) continue;
    const int64_t last = TradeTransferLastFen(ask, *security);
    // Adding 50 rounds to the nearest fen: at a last price of 505, +2 % gives 51560 / 100 = 515
    // and -2 % gives 49540 / 100 = 495.
    const int64_t price = (last * (100 + q.percent) + 50) / 100;
    const std::string texts[] = {
        q.code, security->name, q.kind, SimFenText(price), std::to_string(q.amount), q.number, q.seat};
    for (size_t i = 0; i < columns.size(); ++i) columns[i].cells.push_back(U16(texts[i]));
  }
  ask.record = "trade xsb-intentions rows=" + std::to_string(columns[0].cells.size()) +
               " filter=" + ask.ControlValue(kTradeFieldCode);
  return {TableReply(columns)};
}

// Shared by the day's orders and the cancel list. AddOrderRow fills the cells by position, so a
// change of order here has to be made there too.
std::vector<TradeTransferColumn> OrderColumns() {
  return {{kTradeFieldCode, u"证券代码", {}},
          {kTradeFieldName, u"证券名称", {}},
          {kTradeFieldOperation, u"买卖", {}},
          {kTradeFieldOrderPrice, u"委托价格", {}},
          {kTradeFieldOrderAmount, u"委托数量", {}},
          {kTradeFieldContract, u"合同号", {}},
          {kTradeFieldState, u"状态", {}}};
}

void AddOrderRow(std::vector<TradeTransferColumn>& columns, const SimTradeOrder& o) {
  // Cancelled is tested first, then filled; an order with neither flag is still resting.
  const char* state = o.bCancelled ? "已撤" : o.bFilled ? "已成" : "已报";
  const std::string texts[] = {o.code,
                               SecurityName(o.code),
                               o.bBuy ? "买入" : "卖出",
                               SimFenText(o.nPriceLi / kSimLiPerFen),
                               std::to_string(o.nAmount),
                               std::to_string(o.nContract),
                               state};
  for (size_t i = 0; i < columns.size(); ++i) columns[i].cells.push_back(U16(texts[i]));
}

bool IsOpen(const SimTradeOrder& o) {
  return !o.bFilled && !o.bCancelled;
}

// The open orders the list shows, in its order, after the code filter.
std::vector<SimTradeOrder*> OpenOrders(SimTradeAsk& ask, SimTradeAccount& account) {
  // The place in this vector is the row index a cancel sends back. The pointers go into the
  // account's orders and hold until one is added.
  std::vector<SimTradeOrder*> open;
  for (SimTradeOrder& o : account.xsbOrders)
    if (IsOpen(o) && PassesFilter(ask, o.code)) open.push_back(&o);
  return open;
}

// Shows all orders in the sequence they were booked, filled and cancelled ones included, unlike
// the cancel list with its open orders.
std::vector<SimTradeReply> DayOrders(SimTradeAsk& ask) {
  std::vector<TradeTransferColumn> columns = OrderColumns();
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  for (const SimTradeOrder& o : account ? account->xsbOrders : std::vector<SimTradeOrder>())
    if (PassesFilter(ask, o.code)) AddOrderRow(columns, o);
  ask.record = "trade xsb-day-orders rows=" + std::to_string(columns[0].cells.size());
  return {TableReply(columns)};
}

// The row a cancel names, kept per connection until its confirmation.
std::map<const SimTradeSession*, int>& PendingCancel() {
  // Keeps the contract number and not the row index, because the open list can change before the
  // confirmation and the same index would then mean another order.
  static std::map<const SimTradeSession*, int> contracts;
  return contracts;
}

// First step of a cancel: finds the order behind the chosen row and asks for confirmation. Nothing
// is released yet.
std::vector<SimTradeReply> CancelRow(SimTradeAsk& ask, SimTradeAccount& account) {
  const long index = ask.Number("index", -1);
  // Builds the list again with this request's code filter, so the index fits only if the filter is
  // the one the list was shown with. Rows count from 0, and a missing index becomes -1 and is
  // refused.
  const std::vector<SimTradeOrder*> open = OpenOrders(ask, account);
  ask.record = "trade xsb-cancel-row index=" + std::to_string(index);
  if (index < 0 || index >= static_cast<long>(open.size())) return {SimTradeText("没有可撤的委托", 3017)};
  const SimTradeOrder& o = *open[static_cast<size_t>(index)];
  PendingCancel()[&ask.session] = o.nContract;
  ask.record += " contract=" + std::to_string(o.nContract);
  return {SimTradeConfirmText("合同号：" + std::to_string(o.nContract) + "\n证券代码：" + o.code +
                                  "\n证券名称：" + SecurityName(o.code) + "\n" + (o.bBuy ? "买入" : "卖出") +
                                  "：" + std::to_string(o.nAmount) + "股，价格" +
                                  SimFenText(o.nPriceLi / kSimLiPerFen) + "\n确认撤单吗？",
                              kTradeTextCancelConfirm)};
}

// Second step of a cancel: marks the order and releases what Rest froze for it.
std::vector<SimTradeReply> TradeTransferCancelConfirm(SimTradeAsk& ask, SimTradeAccount& account) {
  auto pending = PendingCancel().find(&ask.session);
  ask.record = "trade xsb-cancel-confirm";
  if (pending == PendingCancel().end()) return {SimTradeText("没有待确认的撤单", 3017)};
  const int contract = pending->second;
  // Removed before the search, so one confirmation serves one cancel whatever the outcome.
  PendingCancel().erase(pending);
  for (SimTradeOrder& o : account.xsbOrders) {
    // Tested again here, since the order may have been cancelled after the row was chosen.
    if (o.nContract != contract || !IsOpen(o)) continue;
    o.bCancelled = true;
    if (o.bBuy) {
      account.nFrozenFen -= o.nFrozenFen;
    } else if (SimTradePosition* held = FindPosition(account, o.code)) {
      // Capped at what is frozen, so the count can't fall below zero.
      held->nFrozen -= std::min(held->nFrozen, o.nAmount);
    }
    ask.record += " contract=" + std::to_string(contract);
    return {SimTradeText("撤单成功，合同号：" + std::to_string(contract), kTradeTextCancelled)};
  }
  return {SimTradeText("该委托已不能撤单", 3017)};
}

// One request id serves the list and both cancel steps. The confirmation is recognised by reqctrl
// first, then a chosen row by keydown; anything else gets the list.
std::vector<SimTradeReply> Cancels(SimTradeAsk& ask) {
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (!account) return {SimTradeSessionLost()};
  if (ask.Number("reqctrl", 0) == kTradeReqCtrlShareTransferCancel)
    return TradeTransferCancelConfirm(ask, *account);
  if (ask.Value("keydown") == "ok") return CancelRow(ask, *account);
  std::vector<TradeTransferColumn> columns = OrderColumns();
  for (const SimTradeOrder* o : OpenOrders(ask, *account)) AddOrderRow(columns, *o);
  ask.record = "trade xsb-cancels rows=" + std::to_string(columns[0].cells.size());
  // Puts the listed contract numbers into the record. They are plain digits, so narrowing each
  // character loses nothing.
  for (const TradeTransferColumn& c : columns)
    if (c.id == kTradeFieldContract)
      for (const std::u16string& cell : c.cells) ask.record += " " + std::string(cell.begin(), cell.end());
  return {TableReply(columns)};
}

// The request id says which kind of order it is, and reqctrl says which step, so all order kinds
// share this one handler.
std::vector<SimTradeReply> AnswerKind(SimTradeAsk& ask) {
  // The share transfer's lookup, order and confirm carry the fund forms' reqctrl values.
  switch (ask.Number("reqctrl", 0)) {
    case kTradeReqCtrlShareLookup:
      return TradeTransferLookup(ask);
    case kTradeReqCtrlShareOrder:
      return TradeTransferOrder(ask);
    case kTradeReqCtrlShareConfirm:
      return TradeTransferConfirm(ask);
    default:
      ask.record = "trade xsb id=" + std::to_string(ask.nRequestId) + " reqctrl=" + ask.Value("reqctrl");
      return {SimTradeText("不支持的操作", std::nullopt)};
  }
}

}  // namespace

void AddSimTradeTransferBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdXSBPositions, true, TradeTransferPositions);
  table.Add(kRequestIdXSBIntentions, true, Intentions);
  table.Add(kRequestIdXSBCancels, true, Cancels);
  table.Add(kRequestIdXSBDayOrders, true, DayOrders);
  // Needs the order kinds to be consecutive ids from the intention buy to the agreed sell.
  for (long kind = kRequestIdXSBIntentionBuy; kind <= kRequestIdXSBAgreedSell; ++kind)
    table.Add(kind, true, AnswerKind);
}

// Reads an owner followed by any number of position fields and adds them to that owner's account.
// Returns 1 on success, or 0 with error set; positions read before a bad field stay in the
// account.
int ParseSimTradeTransferLine(const std::string& rest, SimTradeBook& book, std::string& error) {
  std::istringstream in(rest);
  std::string owner;
  in >> owner;
  SimTradeAccount* account = book.Find(owner);
  if (!account) {
    error = "trade-xsb needs an account given before it";
    return 0;
  }
  for (std::string field; in >> field;) {
    // position=<code>:<shares>:<cost yuan>
    const size_t first = field.find(':'), second = field.find(':', first + 1);
    if (field.rfind("position=", 0) != 0 || first == std::string::npos || second == std::string::npos) {
      error = "bad share-transfer field " + field;
      return 0;
    }
    SimTradePosition position;
    position.code = field.substr(9, first - 9);
    char* end = nullptr;
    const std::string shares = field.substr(first + 1, second - first - 1);
    position.nShares = std::strtoll(shares.c_str(), &end, 10);
    if (shares.empty() || *end != '\0' || !ParseSimFen(field.substr(second + 1), position.nCostFen)) {
      error = "bad share-transfer position " + field;
      return 0;
    }
    account->xsbPositions.push_back(position);
  }
  return 1;
}

}  // namespace vzsim

/*
 * Serves quoted repo on the simulated broker: products, buying, early repurchase, reservations,
 * stopping renewal, cancels and histories. TradeRepoAnswer sends a request to an action or to
 * List, which builds its rows from the account's TradeRepoBook, seeded by BookOf on first use. A
 * buy takes three steps: Buy checks and parks it per session, Commit freezes the cash and records
 * the order, SimRepoDayEnd fills it, taking the cash and adding a trade and a holding. Contract
 * and deal numbers share one ledger counter. Money is integer fen, dates are yyyymmdd integers.
 */
#include "trade/repo/sim_trade_repo.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "trade/stock/sim_trade_orders.h"
#include "trade/stock/sim_trade_queries.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// One row of the fixed product table. Holdings, orders and trades keep only the code and look the
// terms up again through FindProduct, so changing a yield here also changes what older rows show.
struct Product {
  const char* code;
  const char* name;
  int days;
  // Thousandths of a percent a year: to maturity, on early termination.
  int64_t yield, earlyYield;
  // Lower and upper bound of a single buy, both inclusive. The table is const, so a purchase does
  // not use up the quota.
  int64_t minimumFen, quotaFen;
  // Buy refuses an automatic renewal for a product where this is false.
  bool autoRenewal;
};

// The rows are positional and must follow the field order of Product. The first reads: 7 days,
// 3.200% to maturity, 1.500% on early termination, from 1000.00 to 500000.00 yuan. BookOf seeds
// its rows with codes 205001, 205003 and 205004; without their entry here those rows would show
// the bare code as name and zero yields.
const Product kProducts[] = {
    {"205001", "报价回购7天", 7, 3200, 1500, 100000, 50000000, true},
    {"205002", "报价回购14天", 14, 3500, 1600, 100000, 30000000, false},
    {"205003", "报价回购28天", 28, 3800, 1700, 100000, 20000000, true},
    {"205004", "报价回购63天", 63, 4000, 1800, 1000000, 10000000, false},
    {"205005", "报价回购91天", 91, 4200, 1900, 1000000, 10000000, false},
};

// A filled purchase still running. nDeal is the number the client sends back to pick the row;
// nContract links it to its order. endDate is the renewal end as typed text, and nReserveDate
// counts only while bReserved is set.
struct TradeRepoHolding {
  int nDeal = 0;
  int nContract = 0;
  std::string code;
  int64_t nFen = 0;
  int nOrderDate = 0;
  int nTradeDate = 0;
  bool bAuto = false;
  std::string endDate;
  bool bReserved = false;
  int nReserveDate = 0;
};

// A buy through its whole life. While parked by Buy it has neither contract number nor date;
// Commit fills in both. With both flags false it is open and its cash is frozen; it leaves that
// state once, either cancelled by the client or filled at day end.
struct Order {
  int nContract = 0;
  std::string code;
  int64_t nFen = 0;
  int nDate = 0;
  bool bAuto = false;
  std::string endDate;
  bool bCancelled = false;
  bool bFilled = false;
};

struct TradeRepoTrade {
  int nDeal = 0;
  int nContract = 0;
  std::string code;
  int64_t nFen = 0;
  int nDate = 0;
};

// The repo state of one account. The ledger is borrowed, not owned, and must outlive the book:
// SimRepoDayEnd runs without a request and reaches the cash and the number counter through this
// pointer.
struct TradeRepoBook {
  SimTradeBook* ledger = nullptr;
  std::string account;
  std::vector<TradeRepoHolding> holdings;
  std::vector<Order> orders;
  std::vector<TradeRepoTrade> trades;
};

// Keyed by ledger address and account, so the same account number in two ledgers gets two books. A
// std::map keeps its elements in place, so a reference from BookOf stays valid when other books
// are added.
std::map<std::pair<const SimTradeBook*, std::string>, TradeRepoBook>& Books() {
  static std::map<std::pair<const SimTradeBook*, std::string>, TradeRepoBook> books;
  return books;
}

// A buy waiting for its commit, per connection.
std::map<const SimTradeSession*, Order>& TradeRepoPending() {
  static std::map<const SimTradeSession*, Order> pending;
  return pending;
}

// Returns null for an unknown code. Buy and Lookup refuse then, while the row builders fall back
// to the code as name and a zero yield.
const Product* FindProduct(const std::string& code) {
  for (const Product& p : kProducts)
    if (code == p.code) return &p;
  return nullptr;
}

// Lets mktime normalise a day outside the month: 20240130 plus 3 gives day 33 of January, which
// becomes 20240202. Negative shifts work the same way.
int ShiftDate(int date, int days) {
  std::tm t{};
  t.tm_year = date / 10000 - 1900;
  t.tm_mon = date / 100 % 100 - 1;
  t.tm_mday = date % 100 + days;
  // Noon with an undecided daylight flag keeps a clock change of an hour from moving the result to
  // a neighbouring day.
  t.tm_hour = 12;
  t.tm_isdst = -1;
  std::mktime(&t);
  return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

std::string YieldText(int64_t thousandths) {
  std::string fraction = std::to_string(thousandths % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(thousandths / 1000) + "." + fraction;
}

// Interest of fen over days at a yearly yield in thousandths of a percent, rounded down to the fen.
int64_t Interest(int64_t fen, int64_t yield, int days) {
  // Multiplies before the one division, so only the final result is cut. 2000000 fen at 3800 for
  // 28 days is 212800000000 / 36500000 = 5830 fen. The LL keeps the divisor in 64 bits.
  return fen * yield * days / (100000LL * 365);
}

// Finds the account's book or creates it with sample data. Creation takes three numbers from the
// ledger's counter and happens on whichever request needs the book first, even a plain list. The
// seeds do not touch the account's cash or frozen amount.
TradeRepoBook& BookOf(SimTradeAsk& ask) {
  const auto key = std::make_pair(static_cast<const SimTradeBook*>(&ask.ledger), ask.session.account);
  auto found = Books().find(key);
  if (found != Books().end()) return found->second;
  TradeRepoBook& book = Books()[key];
  book.ledger = &ask.ledger;
  book.account = ask.session.account;
  const int today = SimToday();
  // Two products not yet due (one renewing, one reserved) and yesterday's order of a product since repaid.
  const TradeRepoHolding seeded[] = {
      {ask.ledger.nNextContract++, 0, "205003", 2000000, ShiftDate(today, -3), ShiftDate(today, -3), true,
       std::to_string(ShiftDate(today, 362)), false, 0},
      {ask.ledger.nNextContract++, 0, "205004", 5000000, ShiftDate(today, -10), ShiftDate(today, -10), false,
       "", true, ShiftDate(today, 1)},
  };
  // Each seed is copied so that its contract number can be set equal to its deal number. The
  // matching order is entered as already filled, which keeps SimRepoDayEnd from charging for it
  // and TradeRepoCancel from accepting it.
  for (TradeRepoHolding h : seeded) {
    h.nContract = h.nDeal;
    book.holdings.push_back(h);
    book.orders.push_back({h.nContract, h.code, h.nFen, h.nOrderDate, h.bAuto, h.endDate, false, true});
    book.trades.push_back({h.nDeal, h.nContract, h.code, h.nFen, h.nTradeDate});
  }
  // This order and trade get no holding, so they show up in the histories but cannot be
  // repurchased or reserved.
  const int yesterday = ShiftDate(today, -1);
  const int contract = ask.ledger.nNextContract++;
  book.orders.push_back({contract, "205001", 1000000, yesterday, false, "", false, true});
  book.trades.push_back({contract, contract, "205001", 1000000, yesterday});
  return book;
}

VZCtrlRecord TradeRepoControl(uint16_t id, const std::string& text) {
  return SimTradeControl(id, kVZCtrlTypeDisplay, text);
}

struct TradeRepoColumn {
  uint16_t id;
  std::u16string title;
};
using TradeRepoRow = std::map<uint16_t, std::string>;

// Builds the answer file from sparse rows: the columns decide what is shown and in which order. A
// row may carry more ids than there are columns, as HoldingRow does for several lists, and the
// extras are ignored.
SimTradeReply TradeRepoTable(const std::vector<TradeRepoColumn>& columns,
                             const std::vector<TradeRepoRow>& rows) {
  CVZTableFileBuilder b(1, 0);
  // The whole list goes out in one answer, so the total equals the number of records and the start
  // row is 0.
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(rows.size()));
  b.AddHeadInt(kDataIdStartRow, 0);
  std::vector<int> fields;
  for (const TradeRepoColumn& c : columns) {
    const int field = b.AddField(kFieldTypeText | c.id, 24);
    b.SetColumnTitle(field, c.title);
    fields.push_back(field);
  }
  b.SetRecordCount(static_cast<uint32_t>(rows.size()));
  for (const TradeRepoRow& row : rows)
    for (size_t i = 0; i < columns.size(); ++i) {
      // A column the row has no value for still gets an empty cell, so each record has a cell for
      // each column.
      auto cell = row.find(columns[i].id);
      b.AddTextCell(fields[i], U16(cell == row.end() ? std::string() : cell->second), kWhitePageBlack);
    }
  const std::vector<uint8_t> file = b.Build();
  return SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())};
}

const std::vector<TradeRepoColumn> kProductColumns = {{kTradeFieldCode, u"产品代码"},
                                                      {kTradeFieldName, u"产品名称"},
                                                      {kTradeFieldRepoTerm, u"期限(天)"},
                                                      {kTradeFieldRepoYield, u"到期年收益率"},
                                                      {kTradeFieldRepoEarlyYield, u"提前终止年收益率"},
                                                      {kTradeFieldRepoMinimum, u"最低金额"},
                                                      {kTradeFieldRepoQuota, u"可用额度"},
                                                      {kTradeFieldRepoAutoRenewal, u"自动续约"}};
// Shared by the lists of running holdings: early repurchase, reserving, stopping renewal and the
// not-due query. The ids must match the keys HoldingRow sets, or the column stays blank.
const std::vector<TradeRepoColumn> kHoldingColumns = {
    {kTradeFieldCode, u"产品代码"},          {kTradeFieldName, u"产品名称"},
    {kTradeFieldDate, u"成交日期"},          {kTradeFieldDealValue, u"成交金额"},
    {kTradeFieldRepoYield, u"到期年收益率"}, {kTradeFieldRepoEarlyYield, u"提前终止年收益率"},
    {kTradeFieldMaturityDate, u"到期日期"},  {kTradeFieldRepoMoney, u"购回金额"},
    {kTradeFieldRepoOrderDate, u"委托日期"}, {kTradeFieldRepoAutoRenewal, u"自动续约"},
    {kTradeFieldRepoDealNumber, u"成交编号"}};
// Here the deal value column is titled as the repurchase amount; List overwrites that cell before
// the row is added.
const std::vector<TradeRepoColumn> kReservedColumns = {{kTradeFieldCode, u"产品代码"},
                                                       {kTradeFieldName, u"产品名称"},
                                                       {kTradeFieldRepoReservationDate, u"预约日期"},
                                                       {kTradeFieldDealValue, u"购回金额"},
                                                       {kTradeFieldRepoYield, u"到期年收益率"},
                                                       {kTradeFieldRepoEarlyYield, u"提前终止年收益率"},
                                                       {kTradeFieldDate, u"成交日期"},
                                                       {kTradeFieldRepoDealNumber, u"成交编号"}};
// The order columns are reused for repo: the amount holds money and the price holds the yearly
// yield.
const std::vector<TradeRepoColumn> kTradeRepoOrderColumns = {
    {kTradeFieldCode, u"产品代码"},          {kTradeFieldName, u"产品名称"},
    {kTradeFieldRepoOrderDate, u"委托日期"}, {kTradeFieldOrderAmount, u"委托数量"},
    {kTradeFieldOrderPrice, u"委托价格"},    {kTradeFieldState, u"委托状态"},
    {kTradeFieldContract, u"合同号"}};
const std::vector<TradeRepoColumn> kTradeRepoTradeColumns = {
    {kTradeFieldCode, u"产品代码"},      {kTradeFieldName, u"产品名称"},
    {kTradeFieldDate, u"成交日期"},      {kTradeFieldDealValue, u"成交金额"},
    {kTradeFieldRepoYield, u"年收益率"}, {kTradeFieldRepoDealNumber, u"成交编号"},
    {kTradeFieldContract, u"合同号"}};
const std::vector<TradeRepoColumn> kCollateralColumns = {{kTradeFieldCode, u"证券代码"},
                                                         {kTradeFieldName, u"证券名称"},
                                                         {kTradeFieldShares, u"质押数量"},
                                                         {kTradeFieldMarketValue, u"折算金额"},
                                                         {kTradeFieldRepoDealNumber, u"成交编号"}};

// Fills the cells for both the running and the reserved list. Maturity is the trade date plus the
// term, and the repurchase money is the principal with interest for the full term, whatever the
// day today.
TradeRepoRow HoldingRow(const TradeRepoHolding& h) {
  const Product* p = FindProduct(h.code);
  const int days = p ? p->days : 0;
  const int64_t yield = p ? p->yield : 0;
  TradeRepoRow row = {{kTradeFieldCode, h.code},
                      {kTradeFieldName, p ? p->name : h.code},
                      {kTradeFieldDate, std::to_string(h.nTradeDate)},
                      {kTradeFieldDealValue, SimFenText(h.nFen)},
                      {kTradeFieldRepoYield, YieldText(yield)},
                      {kTradeFieldRepoEarlyYield, YieldText(p ? p->earlyYield : 0)},
                      {kTradeFieldMaturityDate, std::to_string(ShiftDate(h.nTradeDate, days))},
                      {kTradeFieldRepoMoney, SimFenText(h.nFen + Interest(h.nFen, yield, days))},
                      {kTradeFieldRepoOrderDate, std::to_string(h.nOrderDate)},
                      {kTradeFieldRepoAutoRenewal, h.bAuto ? "是" : "否"},
                      {kTradeFieldRepoDealNumber, std::to_string(h.nDeal)}};
  // Set only for a reserved holding, since nReserveDate keeps its old value after a reservation is
  // cancelled.
  if (h.bReserved) row[kTradeFieldRepoReservationDate] = std::to_string(h.nReserveDate);
  return row;
}

// The state text tests cancelled first, then filled; an order with neither flag shows as reported.
TradeRepoRow TradeRepoOrderRow(const Order& o) {
  const Product* p = FindProduct(o.code);
  return {{kTradeFieldCode, o.code},
          {kTradeFieldName, p ? p->name : o.code},
          {kTradeFieldRepoOrderDate, std::to_string(o.nDate)},
          {kTradeFieldOrderAmount, SimFenText(o.nFen)},
          {kTradeFieldOrderPrice, YieldText(p ? p->yield : 0)},
          {kTradeFieldState, o.bCancelled ? "已撤"
                             : o.bFilled  ? "已成"
                                          : "已报"},
          {kTradeFieldContract, std::to_string(o.nContract)}};
}

TradeRepoRow TradeRow(const TradeRepoTrade& t) {
  const Product* p = FindProduct(t.code);
  return {{kTradeFieldCode, t.code},
          {kTradeFieldName, p ? p->name : t.code},
          {kTradeFieldDate, std::to_string(t.nDate)},
          {kTradeFieldDealValue, SimFenText(t.nFen)},
          {kTradeFieldRepoYield, YieldText(p ? p->yield : 0)},
          {kTradeFieldRepoDealNumber, std::to_string(t.nDeal)},
          {kTradeFieldContract, std::to_string(t.nContract)}};
}

// Used for each accepted action, not just a buy: commit, cancel and the row actions answer with
// the same text id.
SimTradeReply Done(const std::string& text) {
  return SimTradeText(text, kTradeTextBuyAccepted);
}

// A refusal carries no text id, which sets it apart from the answers built by Done and Buy.
SimTradeReply TradeRepoRefusal(const std::string& text) {
  return SimTradeText(text, std::nullopt);
}

// Fills the buy form's usable cash when the page opens. An account the ledger does not know shows
// zero instead of an error.
std::vector<SimTradeReply> Open(SimTradeAsk& ask) {
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const int64_t cash = account ? SimTradeFreeCash(*account) : 0;
  ask.record = "trade repo-open cash=" + SimFenText(cash);
  return {SimTradeControls({TradeRepoControl(kTradeCtrlRepoUsableCash, SimFenText(cash))})};
}

// Runs when the product code on the form changes and fills in name, usable cash, limits and the
// renewal flag. The flag goes out as 1 or 0, the same coding Buy reads back.
std::vector<SimTradeReply> Lookup(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeFieldCode);
  ask.record = "trade repo-lookup code=" + code;
  const Product* p = FindProduct(code);
  if (!p) return {TradeRepoRefusal("产品代码" + code + "不存在")};
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  return {SimTradeControls(
      {TradeRepoControl(kTradeFieldCode, p->code), TradeRepoControl(kTradeFieldName, p->name),
       TradeRepoControl(kTradeCtrlRepoUsableCash, SimFenText(account ? SimTradeFreeCash(*account) : 0)),
       TradeRepoControl(kTradeCtrlRepoMinimum, SimFenText(p->minimumFen)),
       TradeRepoControl(kTradeCtrlRepoQuota, SimFenText(p->quotaFen)),
       TradeRepoControl(kTradeCtrlRepoAutoRenewal, p->autoRenewal ? "1" : "0")})};
}

// Tests length and digits only; the calendar is not consulted.
bool EightDigits(const std::string& text) {
  return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

// First step of a purchase: checks the form and returns a confirmation text. Nothing is frozen or
// recorded in the book yet; the order only waits in TradeRepoPending for Commit.
std::vector<SimTradeReply> Buy(SimTradeAsk& ask) {
  Order order;
  order.code = ask.ControlValue(kTradeFieldCode);
  const std::string amount = ask.ControlValue(kTradeCtrlRepoAmount);
  order.bAuto = ask.ControlValue(kTradeCtrlRepoAutoRenewal) == "1";
  order.endDate = ask.ControlValue(kTradeFieldRepoEndDate);
  ask.record = "trade repo-buy code=" + order.code + " amount=" + amount +
               " auto=" + (order.bAuto ? "1" : "0") + " end=" + order.endDate;
  const Product* p = FindProduct(order.code);
  if (!p) return {TradeRepoRefusal("产品代码" + order.code + "不存在")};
  // ParseSimFen writes the amount straight into the order, so the limit checks below rely on this
  // line having passed.
  if (!ParseSimFen(amount, order.nFen) || order.nFen <= 0) return {TradeRepoRefusal("买入金额不正确")};
  if (order.nFen < p->minimumFen)
    return {TradeRepoRefusal("买入金额低于最低金额" + SimFenText(p->minimumFen))};
  if (order.nFen > p->quotaFen) return {TradeRepoRefusal("买入金额超过可用额度")};
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (!account || SimTradeFreeCash(*account) < order.nFen) return {TradeRepoRefusal("可用资金不足")};
  if (order.bAuto && (!p->autoRenewal || !EightDigits(order.endDate)))
    return {TradeRepoRefusal("自动续约终止日期不正确")};
  // An end date typed without automatic renewal is dropped, so a stored date means renewal was
  // chosen when buying.
  if (!order.bAuto) order.endDate.clear();
  // One slot per session: a second buy before the commit replaces the first. A refused buy returns
  // earlier and leaves the previous pending order in place.
  TradeRepoPending()[&ask.session] = order;
  // Label:value pieces apart by blanks: the client shows one a line.
  std::string text = std::string("产品代码:") + p->code + " 产品名称:" + p->name +
                     " 买入金额:" + SimFenText(order.nFen) + " 到期年收益率:" + YieldText(p->yield) + "%" +
                     " 自动续约:" + (order.bAuto ? "是 终止日期:" + order.endDate : std::string("否"));
  return {SimTradeConfirmText(text, kTradeTextRepoConfirm)};
}

// Second step: turns the session's parked order into a real one. It freezes the amount but leaves
// nCashFen alone; the cash itself is taken in SimRepoDayEnd.
std::vector<SimTradeReply> Commit(SimTradeAsk& ask) {
  auto pending = TradeRepoPending().find(&ask.session);
  ask.record = "trade repo-commit";
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (pending == TradeRepoPending().end() || !account) return {TradeRepoRefusal("没有待确认的委托")};
  // Copied out before the erase, which invalidates the iterator. Erasing ahead of the cash check
  // means an order is used up by one commit: a repeated commit is refused, and after a cash
  // refusal the client must start again with Buy.
  Order order = pending->second;
  TradeRepoPending().erase(pending);
  // Checked again because other orders may have tied up cash since Buy looked.
  if (SimTradeFreeCash(*account) < order.nFen) return {TradeRepoRefusal("可用资金不足")};
  // Fetched before the contract number is drawn, so that the seeds of a new book take the lower
  // numbers.
  TradeRepoBook& book = BookOf(ask);
  order.nContract = ask.ledger.nNextContract++;
  order.nDate = SimToday();
  account->nFrozenFen += order.nFen;
  book.orders.push_back(order);
  ask.record += " code=" + order.code + " amount=" + SimFenText(order.nFen) +
                " contract=" + std::to_string(order.nContract);
  return {Done("报价回购委托已提交，合同号：" + std::to_string(order.nContract))};
}

// Compares the deal number as text, so it must arrive without padding or blanks. The returned
// pointer goes into the vector and is good only until holdings are added or erased.
TradeRepoHolding* FindHolding(TradeRepoBook& book, const std::string& code, const std::string& deal) {
  for (TradeRepoHolding& h : book.holdings)
    if (h.code == code && std::to_string(h.nDeal) == deal) return &h;
  return nullptr;
}

// Carries out an action on one holding, chosen by request id: stop renewal, reserve, cancel the
// reservation, and otherwise early repurchase. Each branch above the last one returns, so reaching
// the end means early repurchase.
std::vector<SimTradeReply> RowBusiness(SimTradeAsk& ask) {
  TradeRepoBook& book = BookOf(ask);
  const std::string code = ask.ControlValue(kTradeFieldCode);
  const long id = ask.nRequestId;
  // These three requests send the deal number under a control id of their own; stopping renewal
  // sends it under the table field's id.
  const bool repoPair =
      id == kRequestIdRepoEarly || id == kRequestIdRepoReserve || id == kRequestIdRepoReserveCancel;
  const std::string deal = ask.ControlValue(repoPair ? kTradeCtrlRepoDealNumber : kTradeFieldRepoDealNumber);
  ask.record = "trade repo-business id=" + std::to_string(id) + " code=" + code + " deal=" + deal;
  TradeRepoHolding* h = FindHolding(book, code, deal);
  if (!h) return {TradeRepoRefusal("没有该笔报价回购")};
  const int today = SimToday();
  if (id == kRequestIdRepoStopRenewal) {
    if (!h->bAuto) return {TradeRepoRefusal("该产品未设置自动续约")};
    h->bAuto = false;
    return {Done("终止自动续约已受理")};
  }
  if (id == kRequestIdRepoReserve) {
    if (h->bReserved) return {TradeRepoRefusal("该产品已预约提前购回")};
    h->bReserved = true;
    // The reservation is dated the next calendar day; weekends and holidays are not considered.
    h->nReserveDate = ShiftDate(today, 1);
    return {Done("预约提前购回已受理")};
  }
  if (id == kRequestIdRepoReserveCancel) {
    if (!h->bReserved) return {TradeRepoRefusal("该产品没有预约")};
    h->bReserved = false;
    return {Done("预约撤销已受理")};
  }
  // Early repurchase: the principal and the early yield for the days held come back as cash.
  const Product* p = FindProduct(h->code);
  const int64_t back = h->nFen + Interest(h->nFen, p ? p->earlyYield : 0, 1);
  if (SimTradeAccount* account = ask.ledger.Find(ask.session.account)) account->nCashFen += back;
  // The pointer offset gives the index to erase. Afterwards h no longer points at this holding, so
  // the amount is worked out before. The order and trade stay in the book for the histories.
  book.holdings.erase(book.holdings.begin() + (h - book.holdings.data()));
  ask.record += " back=" + SimFenText(back);
  return {Done("提前购回已受理，返还资金" + SimFenText(back))};
}

// Withdraws an order that was committed today and is still open. Code and contract number must
// both match.
std::vector<SimTradeReply> TradeRepoCancel(SimTradeAsk& ask) {
  TradeRepoBook& book = BookOf(ask);
  const std::string code = ask.ControlValue(kTradeFieldCode),
                    contract = ask.ControlValue(kTradeFieldContract);
  ask.record = "trade repo-cancel code=" + code + " contract=" + contract;
  for (Order& o : book.orders) {
    if (o.code != code || std::to_string(o.nContract) != contract) continue;
    if (o.bCancelled || o.bFilled || o.nDate != SimToday()) return {TradeRepoRefusal("该委托不能撤单")};
    o.bCancelled = true;
    // Gives back what Commit froze. The floor of zero keeps the frozen amount from going negative.
    if (SimTradeAccount* account = ask.ledger.Find(ask.session.account))
      account->nFrozenFen = std::max<int64_t>(0, account->nFrozenFen - o.nFen);
    return {Done("撤单已受理")};
  }
  return {TradeRepoRefusal("没有该笔委托")};
}

// Both ends count, and yyyymmdd integers compare in calendar order. An empty field parses as 0: an
// empty start sets no lower limit, while an empty end matches nothing.
bool TradeRepoInRange(int date, const SimTradeAsk& ask) {
  const long start = std::strtol(ask.ControlValue(kTradeCtrlHistoryStartDate).c_str(), nullptr, 10);
  const long end = std::strtol(ask.ControlValue(kTradeCtrlHistoryEndDate).c_str(), nullptr, 10);
  return date >= start && date <= end;
}

// Answers the table requests; the id picks the columns and the filter. The lists that offer an
// action use the state that action needs, so a reserved holding appears under cancel reservation
// but not under early repurchase or reserve.
std::vector<SimTradeReply> List(SimTradeAsk& ask) {
  TradeRepoBook& book = BookOf(ask);
  const int today = SimToday();
  const long id = ask.nRequestId;
  std::vector<TradeRepoRow> rows;
  const std::vector<TradeRepoColumn>* columns = &kHoldingColumns;
  switch (id) {
    case kRequestIdRepoProducts:
      columns = &kProductColumns;
      for (const Product& p : kProducts)
        rows.push_back({{kTradeFieldCode, p.code},
                        {kTradeFieldName, p.name},
                        {kTradeFieldRepoTerm, std::to_string(p.days)},
                        {kTradeFieldRepoYield, YieldText(p.yield)},
                        {kTradeFieldRepoEarlyYield, YieldText(p.earlyYield)},
                        {kTradeFieldRepoMinimum, SimFenText(p.minimumFen)},
                        {kTradeFieldRepoQuota, SimFenText(p.quotaFen)},
                        {kTradeFieldRepoAutoRenewal, p.autoRenewal ? "是" : "否"}});
      break;
    case kRequestIdRepoEarly:
    case kRequestIdRepoReserve:
      for (const TradeRepoHolding& h : book.holdings)
        if (!h.bReserved) rows.push_back(HoldingRow(h));
      break;
    case kRequestIdRepoReserveCancel:
      columns = &kReservedColumns;
      for (const TradeRepoHolding& h : book.holdings)
        if (h.bReserved) {
          // For the seeded 5000000 fen of 205004 the cell becomes 5034520: 63 days at 4.000% add
          // 34520 fen.
          TradeRepoRow row = HoldingRow(h);
          // The reservation lists what comes back at maturity as its amount.
          row[kTradeFieldDealValue] = row[kTradeFieldRepoMoney];
          rows.push_back(row);
        }
      break;
    case kRequestIdRepoStopRenewal:
      for (const TradeRepoHolding& h : book.holdings)
        if (h.bAuto) rows.push_back(HoldingRow(h));
      break;
    case kRequestIdNotDue:
      for (const TradeRepoHolding& h : book.holdings) rows.push_back(HoldingRow(h));
      break;
    case kRequestIdRepoCollateral:
      columns = &kCollateralColumns;
      for (const TradeRepoHolding& h : book.holdings) {
        // Government bonds at a 1.1 cover, face value 100 a piece.
        const bool first = h.nDeal % 2 == 0;
        // Even deal numbers show the first bond, odd ones the second. A holding of 2000000 fen is
        // covered by 2200000 fen, which at 10000 fen a piece makes 220 pieces.
        rows.push_back({{kTradeFieldCode, first ? "019547" : "019666"},
                        {kTradeFieldName, first ? "16国债19" : "22国债01"},
                        {kTradeFieldShares, std::to_string(h.nFen * 11 / 10 / 10000)},
                        {kTradeFieldMarketValue, SimFenText(h.nFen * 11 / 10)},
                        {kTradeFieldRepoDealNumber, std::to_string(h.nDeal)}});
      }
      break;
    case kRequestIdRepoDayOrders:
    case kRequestIdRepoCancel:
    case kRequestIdRepoHistoryOrders:
      columns = &kTradeRepoOrderColumns;
      for (const Order& o : book.orders) {
        // History takes the date range with orders in any state, the cancel page only today's open
        // orders, and the day list all of today's.
        const bool shown = id == kRequestIdRepoHistoryOrders ? TradeRepoInRange(o.nDate, ask)
                           : id == kRequestIdRepoCancel      ? o.nDate == today && !o.bCancelled && !o.bFilled
                                                             : o.nDate == today;
        if (shown) rows.push_back(TradeRepoOrderRow(o));
      }
      break;
    // Reached by the day and history trade requests, the two registered ids without a case of
    // their own.
    default:
      columns = &kTradeRepoTradeColumns;
      for (const TradeRepoTrade& t : book.trades)
        if (id == kRequestIdRepoHistoryTrades ? TradeRepoInRange(t.nDate, ask) : t.nDate == today)
          rows.push_back(TradeRow(t));
      break;
  }
  ask.record = "trade repo-list id=" + std::to_string(id) + " rows=" + std::to_string(rows.size());
  if (id == kRequestIdRepoHistoryOrders || id == kRequestIdRepoHistoryTrades)
    ask.record += " from=" + ask.ControlValue(kTradeCtrlHistoryStartDate) +
                  " to=" + ask.ControlValue(kTradeCtrlHistoryEndDate);
  // An empty list is an empty table: the grid says so itself.
  return {TradeRepoTable(*columns, rows)};
}

// One id can serve both a page's list and its action: the refresh control marks the action,
// anything else gets the list.
std::vector<SimTradeReply> TradeRepoAnswer(SimTradeAsk& ask) {
  switch (ask.nRequestId) {
    case kRequestIdRepoOpen:
      return Open(ask);
    case kRequestIdRepoLookup:
      // The lookup id also carries the buy. A changed field is tested first, so a request with
      // both marks is a lookup.
      if (ask.Number("reqtype") == kTradeReqTypeValueChanged) return Lookup(ask);
      if (ask.Number("reqctrl") == kTradeReqCtrlRefresh) return Buy(ask);
      ask.record = "trade repo-lookup unknown";
      return {TradeRepoRefusal("不支持的操作")};
    case kRequestIdRepoCommit:
      return Commit(ask);
    case kRequestIdRepoCancel:
      if (ask.Number("reqctrl") == kTradeReqCtrlRefresh) return TradeRepoCancel(ask);
      return List(ask);
    case kRequestIdRepoEarly:
    case kRequestIdRepoReserve:
    case kRequestIdRepoReserveCancel:
    case kRequestIdRepoStopRenewal:
      if (ask.Number("reqctrl") == kTradeReqCtrlRefresh) return RowBusiness(ask);
      return List(ask);
    default:
      return List(ask);
  }
}

}  // namespace

// Last step of a purchase: fills the open orders of one account, or of every book when the account
// is empty, and returns how many were filled. Books exist only for accounts that have used a
// request needing one.
int SimRepoDayEnd(const std::string& account) {
  int booked = 0;
  for (auto& [key, book] : Books()) {
    if (!account.empty() && book.account != account) continue;
    SimTradeAccount* owner = book.ledger->Find(book.account);
    for (Order& o : book.orders) {
      if (o.bCancelled || o.bFilled) continue;
      // Setting the flag makes a repeated day end skip this order instead of charging twice.
      o.bFilled = true;
      if (owner) {
        // The freeze is released and the cash taken by the same amount: for 1000000 fen, both
        // nFrozenFen and nCashFen drop by 1000000.
        owner->nFrozenFen = std::max<int64_t>(0, owner->nFrozenFen - o.nFen);
        owner->nCashFen -= o.nFen;
      }
      // The deal gets a number of its own, separate from the contract number. The order loop stays
      // valid because the new rows go into the other two vectors.
      const int deal = book.ledger->nNextContract++;
      book.trades.push_back({deal, o.nContract, o.code, o.nFen, o.nDate});
      // Order and trade date are both the order's date, so the term runs from that day even when
      // the day end comes later.
      book.holdings.push_back(
          {deal, o.nContract, o.code, o.nFen, o.nDate, o.nDate, o.bAuto, o.endDate, false, 0});
      ++booked;
    }
  }
  return booked;
}

// Registers the repo requests on top of what the table already holds. Some ids may be in use by
// other pages, so this must run after those are added: a handler registered later is not seen
// here.
void AddSimTradeRepoBusinesses(SimTradeDispatcher& table) {
  const long ids[] = {kRequestIdRepoOpen,          kRequestIdRepoLookup,
                      kRequestIdRepoProducts,      kRequestIdRepoCommit,
                      kRequestIdRepoEarly,         kRequestIdRepoReserve,
                      kRequestIdRepoReserveCancel, kRequestIdRepoStopRenewal,
                      kRequestIdRepoDayOrders,     kRequestIdNotDue,
                      kRequestIdRepoCancel,        kRequestIdRepoCollateral,
                      kRequestIdRepoHistoryOrders, kRequestIdRepoDayTrades,
                      kRequestIdRepoHistoryTrades};
  for (long id : ids) {
    const SimTradeBusiness* earlier = table.Find(id);
    std::function<std::vector<SimTradeReply>(SimTradeAsk&)> other;
    // The handler is copied before Add is called, so the new closure does not depend on the old
    // table entry.
    if (earlier) other = earlier->answer;
    table.Add(id, true, [other](SimTradeAsk& ask) {
      // Pages outside the repo range go to the earlier handler. Where there was none, repo answers
      // whatever the page.
      if (other && (ask.nPageId < kSimRepoFirstPage || ask.nPageId > kSimRepoLastPage)) return other(ask);
      return TradeRepoAnswer(ask);
    });
  }
}

}  // namespace vzsim

#include "trade/repo/sim_trade_repo.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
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

constexpr long kReqtypeLookup = 262144, kReqctrlBusiness = 5113;
constexpr long kTradeRepoCtrlCode = 2102, kTradeRepoCtrlAmount = 36666, kCtrlAuto = 36670,
               kCtrlEndDate = 2278, kCtrlDeal = 2130, kTradeRepoCtrlContract = 2135, kCtrlRepoDeal = 36673,
               kCtrlStart = 3619, kTradeRepoCtrlEnd = 3620;
constexpr int kTradeRepoTextConfirm = 3048, kTradeRepoTextDone = 3004;

struct Product {
  const char* code;
  const char* name;
  int days;
  // Thousandths of a percent a year: to maturity, on early termination.
  int64_t yield, earlyYield;
  int64_t minimumFen, quotaFen;
  bool autoRenewal;
};

const Product kProducts[] = {
    {"205001", "报价回购7天", 7, 3200, 1500, 100000, 50000000, true},
    {"205002", "报价回购14天", 14, 3500, 1600, 100000, 30000000, false},
    {"205003", "报价回购28天", 28, 3800, 1700, 100000, 20000000, true},
    {"205004", "报价回购63天", 63, 4000, 1800, 1000000, 10000000, false},
    {"205005", "报价回购91天", 91, 4200, 1900, 1000000, 10000000, false},
};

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

struct TradeRepoBook {
  SimTradeBook* ledger = nullptr;
  std::string account;
  std::vector<TradeRepoHolding> holdings;
  std::vector<Order> orders;
  std::vector<TradeRepoTrade> trades;
};

std::map<std::pair<const SimTradeBook*, std::string>, TradeRepoBook>& Books() {
  static std::map<std::pair<const SimTradeBook*, std::string>, TradeRepoBook> books;
  return books;
}

// A buy waiting for its commit, per connection.
std::map<const SimTradeSession*, Order>& TradeRepoPending() {
  static std::map<const SimTradeSession*, Order> pending;
  return pending;
}

const Product* FindProduct(const std::string& code) {
  for (const Product& p : kProducts)
    if (code == p.code) return &p;
  return nullptr;
}

int ShiftDate(int date, int days) {
  std::tm t{};
  t.tm_year = date / 10000 - 1900;
  t.tm_mon = date / 100 % 100 - 1;
  t.tm_mday = date % 100 + days;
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
  return fen * yield * days / (100000LL * 365);
}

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
  for (TradeRepoHolding h : seeded) {
    h.nContract = h.nDeal;
    book.holdings.push_back(h);
    book.orders.push_back({h.nContract, h.code, h.nFen, h.nOrderDate, h.bAuto, h.endDate, false, true});
    book.trades.push_back({h.nDeal, h.nContract, h.code, h.nFen, h.nTradeDate});
  }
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

SimTradeReply TradeRepoTable(const std::vector<TradeRepoColumn>& columns,
                             const std::vector<TradeRepoRow>& rows) {
  CVZTableFileBuilder b(1, 0);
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
      auto cell = row.find(columns[i].id);
      b.AddTextCell(fields[i], U16(cell == row.end() ? std::string() : cell->second), kWhitePageBlack);
    }
  const std::vector<uint8_t> file = b.Build();
  return SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())};
}

const std::vector<TradeRepoColumn> kProductColumns = {
    {2102, u"产品代码"},         {2103, u"产品名称"}, {2143, u"期限(天)"}, {2276, u"到期年收益率"},
    {2277, u"提前终止年收益率"}, {2144, u"最低金额"}, {2145, u"可用额度"}, {2146, u"自动续约"}};
const std::vector<TradeRepoColumn> kHoldingColumns = {
    {2102, u"产品代码"},     {2103, u"产品名称"},         {2141, u"成交日期"}, {2131, u"成交金额"},
    {2276, u"到期年收益率"}, {2277, u"提前终止年收益率"}, {2195, u"到期日期"}, {2624, u"购回金额"},
    {2139, u"委托日期"},     {2146, u"自动续约"},         {2130, u"成交编号"}};
const std::vector<TradeRepoColumn> kReservedColumns = {
    {2102, u"产品代码"},     {2103, u"产品名称"},         {2196, u"预约日期"}, {2131, u"购回金额"},
    {2276, u"到期年收益率"}, {2277, u"提前终止年收益率"}, {2141, u"成交日期"}, {2130, u"成交编号"}};
const std::vector<TradeRepoColumn> kTradeRepoOrderColumns = {
    {2102, u"产品代码"}, {2103, u"产品名称"}, {2139, u"委托日期"}, {2126, u"委托数量"},
    {2127, u"委托价格"}, {2105, u"委托状态"}, {2135, u"合同号"}};
const std::vector<TradeRepoColumn> kTradeRepoTradeColumns = {
    {2102, u"产品代码"}, {2103, u"产品名称"}, {2141, u"成交日期"}, {2131, u"成交金额"},
    {2276, u"年收益率"}, {2130, u"成交编号"}, {2135, u"合同号"}};
const std::vector<TradeRepoColumn> kCollateralColumns = {
    {2102, u"证券代码"}, {2103, u"证券名称"}, {2117, u"质押数量"}, {2125, u"折算金额"}, {2130, u"成交编号"}};

TradeRepoRow HoldingRow(const TradeRepoHolding& h) {
  const Product* p = FindProduct(h.code);
  const int days = p ? p->days : 0;
  const int64_t yield = p ? p->yield : 0;
  TradeRepoRow row = {{2102, h.code},
                      {2103, p ? p->name : h.code},
                      {2141, std::to_string(h.nTradeDate)},
                      {2131, SimFenText(h.nFen)},
                      {2276, YieldText(yield)},
                      {2277, YieldText(p ? p->earlyYield : 0)},
                      {2195, std::to_string(ShiftDate(h.nTradeDate, days))},
                      {2624, SimFenText(h.nFen + Interest(h.nFen, yield, days))},
                      {2139, std::to_string(h.nOrderDate)},
                      {2146, h.bAuto ? "是" : "否"},
                      {2130, std::to_string(h.nDeal)}};
  if (h.bReserved) row[2196] = std::to_string(h.nReserveDate);
  return row;
}

TradeRepoRow TradeRepoOrderRow(const Order& o) {
  const Product* p = FindProduct(o.code);
  return {{2102, o.code},
          {2103, p ? p->name : o.code},
          {2139, std::to_string(o.nDate)},
          {2126, SimFenText(o.nFen)},
          {2127, YieldText(p ? p->yield : 0)},
          {2105, o.bCancelled ? "已撤"
                 : o.bFilled  ? "已成"
                              : "已报"},
          {2135, std::to_string(o.nContract)}};
}

TradeRepoRow TradeRow(const TradeRepoTrade& t) {
  const Product* p = FindProduct(t.code);
  return {{2102, t.code},
          {2103, p ? p->name : t.code},
          {2141, std::to_string(t.nDate)},
          {2131, SimFenText(t.nFen)},
          {2276, YieldText(p ? p->yield : 0)},
          {2130, std::to_string(t.nDeal)},
          {2135, std::to_string(t.nContract)}};
}

SimTradeReply Done(const std::string& text) {
  return SimTradeText(text, kTradeRepoTextDone);
}

SimTradeReply TradeRepoRefusal(const std::string& text) {
  return SimTradeText(text, std::nullopt);
}

std::vector<SimTradeReply> Open(SimTradeAsk& ask) {
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const int64_t cash = account ? SimTradeFreeCash(*account) : 0;
  ask.record = "trade repo-open cash=" + SimFenText(cash);
  return {SimTradeControls({TradeRepoControl(36667, SimFenText(cash))})};
}

std::vector<SimTradeReply> Lookup(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeRepoCtrlCode);
  ask.record = "trade repo-lookup code=" + code;
  const Product* p = FindProduct(code);
  if (!p) return {TradeRepoRefusal("产品代码" + code + "不存在")};
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  return {SimTradeControls({TradeRepoControl(2102, p->code), TradeRepoControl(2103, p->name),
                            TradeRepoControl(36667, SimFenText(account ? SimTradeFreeCash(*account) : 0)),
                            TradeRepoControl(36668, SimFenText(p->minimumFen)),
                            TradeRepoControl(36669, SimFenText(p->quotaFen)),
                            TradeRepoControl(36670, p->autoRenewal ? "1" : "0")})};
}

bool EightDigits(const std::string& text) {
  return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

std::vector<SimTradeReply> Buy(SimTradeAsk& ask) {
  Order order;
  order.code = ask.ControlValue(kTradeRepoCtrlCode);
  const std::string amount = ask.ControlValue(kTradeRepoCtrlAmount);
  order.bAuto = ask.ControlValue(kCtrlAuto) == "1";
  order.endDate = ask.ControlValue(kCtrlEndDate);
  ask.record = "trade repo-buy code=" + order.code + " amount=" + amount +
               " auto=" + (order.bAuto ? "1" : "0") + " end=" + order.endDate;
  const Product* p = FindProduct(order.code);
  if (!p) return {TradeRepoRefusal("产品代码" + order.code + "不存在")};
  if (!ParseSimFen(amount, order.nFen) || order.nFen <= 0) return {TradeRepoRefusal("买入金额不正确")};
  if (order.nFen < p->minimumFen)
    return {TradeRepoRefusal("买入金额低于最低金额" + SimFenText(p->minimumFen))};
  if (order.nFen > p->quotaFen) return {TradeRepoRefusal("买入金额超过可用额度")};
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (!account || SimTradeFreeCash(*account) < order.nFen) return {TradeRepoRefusal("可用资金不足")};
  if (order.bAuto && (!p->autoRenewal || !EightDigits(order.endDate)))
    return {TradeRepoRefusal("自动续约终止日期不正确")};
  if (!order.bAuto) order.endDate.clear();
  TradeRepoPending()[&ask.session] = order;
  // Label:value pieces apart by blanks: the client shows one a line.
  std::string text = std::string("产品代码:") + p->code + " 产品名称:" + p->name +
                     " 买入金额:" + SimFenText(order.nFen) + " 到期年收益率:" + YieldText(p->yield) + "%" +
                     " 自动续约:" + (order.bAuto ? "是 终止日期:" + order.endDate : std::string("否"));
  return {SimTradeConfirmText(text, kTradeRepoTextConfirm)};
}

std::vector<SimTradeReply> Commit(SimTradeAsk& ask) {
  auto pending = TradeRepoPending().find(&ask.session);
  ask.record = "trade repo-commit";
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (pending == TradeRepoPending().end() || !account) return {TradeRepoRefusal("没有待确认的委托")};
  Order order = pending->second;
  TradeRepoPending().erase(pending);
  if (SimTradeFreeCash(*account) < order.nFen) return {TradeRepoRefusal("可用资金不足")};
  TradeRepoBook& book = BookOf(ask);
  order.nContract = ask.ledger.nNextContract++;
  order.nDate = SimToday();
  account->nFrozenFen += order.nFen;
  book.orders.push_back(order);
  ask.record += " code=" + order.code + " amount=" + SimFenText(order.nFen) +
                " contract=" + std::to_string(order.nContract);
  return {Done("报价回购委托已提交，合同号：" + std::to_string(order.nContract))};
}

TradeRepoHolding* FindHolding(TradeRepoBook& book, const std::string& code, const std::string& deal) {
  for (TradeRepoHolding& h : book.holdings)
    if (h.code == code && std::to_string(h.nDeal) == deal) return &h;
  return nullptr;
}

std::vector<SimTradeReply> RowBusiness(SimTradeAsk& ask) {
  TradeRepoBook& book = BookOf(ask);
  const std::string code = ask.ControlValue(kTradeRepoCtrlCode);
  const long id = ask.nRequestId;
  const bool repoPair = id == kSimRepoEarly || id == kSimRepoReserve || id == kSimRepoReserveCancel;
  const std::string deal = ask.ControlValue(repoPair ? kCtrlRepoDeal : kCtrlDeal);
  ask.record = "trade repo-business id=" + std::to_string(id) + " code=" + code + " deal=" + deal;
  TradeRepoHolding* h = FindHolding(book, code, deal);
  if (!h) return {TradeRepoRefusal("没有该笔报价回购")};
  const int today = SimToday();
  if (id == kSimRepoStopRenewal) {
    if (!h->bAuto) return {TradeRepoRefusal("该产品未设置自动续约")};
    h->bAuto = false;
    return {Done("终止自动续约已受理")};
  }
  if (id == kSimRepoReserve) {
    if (h->bReserved) return {TradeRepoRefusal("该产品已预约提前购回")};
    h->bReserved = true;
    h->nReserveDate = ShiftDate(today, 1);
    return {Done("预约提前购回已受理")};
  }
  if (id == kSimRepoReserveCancel) {
    if (!h->bReserved) return {TradeRepoRefusal("该产品没有预约")};
    h->bReserved = false;
    return {Done("预约撤销已受理")};
  }
  // Early repurchase: the principal and the early yield for the days held come back as cash.
  const Product* p = FindProduct(h->code);
  const int64_t back = h->nFen + Interest(h->nFen, p ? p->earlyYield : 0, 1);
  if (SimTradeAccount* account = ask.ledger.Find(ask.session.account)) account->nCashFen += back;
  book.holdings.erase(book.holdings.begin() + (h - book.holdings.data()));
  ask.record += " back=" + SimFenText(back);
  return {Done("提前购回已受理，返还资金" + SimFenText(back))};
}

std::vector<SimTradeReply> TradeRepoCancel(SimTradeAsk& ask) {
  TradeRepoBook& book = BookOf(ask);
  const std::string code = ask.ControlValue(kTradeRepoCtrlCode),
                    contract = ask.ControlValue(kTradeRepoCtrlContract);
  ask.record = "trade repo-cancel code=" + code + " contract=" + contract;
  for (Order& o : book.orders) {
    if (o.code != code || std::to_string(o.nContract) != contract) continue;
    if (o.bCancelled || o.bFilled || o.nDate != SimToday()) return {TradeRepoRefusal("该委托不能撤单")};
    o.bCancelled = true;
    if (SimTradeAccount* account = ask.ledger.Find(ask.session.account))
      account->nFrozenFen = std::max<int64_t>(0, account->nFrozenFen - o.nFen);
    return {Done("撤单已受理")};
  }
  return {TradeRepoRefusal("没有该笔委托")};
}

bool TradeRepoInRange(int date, const SimTradeAsk& ask) {
  const long start = std::strtol(ask.ControlValue(kCtrlStart).c_str(), nullptr, 10);
  const long end = std::strtol(ask.ControlValue(kTradeRepoCtrlEnd).c_str(), nullptr, 10);
  return date >= start && date <= end;
}

std::vector<SimTradeReply> List(SimTradeAsk& ask) {
  TradeRepoBook& book = BookOf(ask);
  const int today = SimToday();
  const long id = ask.nRequestId;
  std::vector<TradeRepoRow> rows;
  const std::vector<TradeRepoColumn>* columns = &kHoldingColumns;
  switch (id) {
    case kSimRepoProducts:
      columns = &kProductColumns;
      for (const Product& p : kProducts)
        rows.push_back({{2102, p.code},
                        {2103, p.name},
                        {2143, std::to_string(p.days)},
                        {2276, YieldText(p.yield)},
                        {2277, YieldText(p.earlyYield)},
                        {2144, SimFenText(p.minimumFen)},
                        {2145, SimFenText(p.quotaFen)},
                        {2146, p.autoRenewal ? "是" : "否"}});
      break;
    case kSimRepoEarly:
    case kSimRepoReserve:
      for (const TradeRepoHolding& h : book.holdings)
        if (!h.bReserved) rows.push_back(HoldingRow(h));
      break;
    case kSimRepoReserveCancel:
      columns = &kReservedColumns;
      for (const TradeRepoHolding& h : book.holdings)
        if (h.bReserved) {
          TradeRepoRow row = HoldingRow(h);
          // The reservation lists what comes back at maturity as its amount.
          row[2131] = row[2624];
          rows.push_back(row);
        }
      break;
    case kSimRepoStopRenewal:
      for (const TradeRepoHolding& h : book.holdings)
        if (h.bAuto) rows.push_back(HoldingRow(h));
      break;
    case kSimRepoNotDue:
      for (const TradeRepoHolding& h : book.holdings) rows.push_back(HoldingRow(h));
      break;
    case kSimRepoCollateral:
      columns = &kCollateralColumns;
      for (const TradeRepoHolding& h : book.holdings) {
        // Government bonds at a 1.1 cover, face value 100 a piece.
        const bool first = h.nDeal % 2 == 0;
        rows.push_back({{2102, first ? "019547" : "019666"},
                        {2103, first ? "16国债19" : "22国债01"},
                        {2117, std::to_string(h.nFen * 11 / 10 / 10000)},
                        {2125, SimFenText(h.nFen * 11 / 10)},
                        {2130, std::to_string(h.nDeal)}});
      }
      break;
    case kSimRepoDayOrders:
    case kSimRepoCancel:
    case kSimRepoHistoryOrders:
      columns = &kTradeRepoOrderColumns;
      for (const Order& o : book.orders) {
        const bool shown = id == kSimRepoHistoryOrders ? TradeRepoInRange(o.nDate, ask)
                           : id == kSimRepoCancel      ? o.nDate == today && !o.bCancelled && !o.bFilled
                                                       : o.nDate == today;
        if (shown) rows.push_back(TradeRepoOrderRow(o));
      }
      break;
    default:
      columns = &kTradeRepoTradeColumns;
      for (const TradeRepoTrade& t : book.trades)
        if (id == kSimRepoHistoryTrades ? TradeRepoInRange(t.nDate, ask) : t.nDate == today)
          rows.push_back(TradeRow(t));
      break;
  }
  ask.record = "trade repo-list id=" + std::to_string(id) + " rows=" + std::to_string(rows.size());
  if (id == kSimRepoHistoryOrders || id == kSimRepoHistoryTrades)
    ask.record += " from=" + ask.ControlValue(kCtrlStart) + " to=" + ask.ControlValue(kTradeRepoCtrlEnd);
  // An empty list is an empty table: the grid says so itself.
  return {TradeRepoTable(*columns, rows)};
}

std::vector<SimTradeReply> TradeRepoAnswer(SimTradeAsk& ask) {
  switch (ask.nRequestId) {
    case kSimRepoOpen:
      return Open(ask);
    case kSimRepoLookup:
      if (ask.Number("reqtype") == kReqtypeLookup) return Lookup(ask);
      if (ask.Number("reqctrl") == kReqctrlBusiness) return Buy(ask);
      ask.record = "trade repo-lookup unknown";
      return {TradeRepoRefusal("不支持的操作")};
    case kSimRepoCommit:
      return Commit(ask);
    case kSimRepoCancel:
      if (ask.Number("reqctrl") == kReqctrlBusiness) return TradeRepoCancel(ask);
      return List(ask);
    case kSimRepoEarly:
    case kSimRepoReserve:
    case kSimRepoReserveCancel:
    case kSimRepoStopRenewal:
      if (ask.Number("reqctrl") == kReqctrlBusiness) return RowBusiness(ask);
      return List(ask);
    default:
      return List(ask);
  }
}

}  // namespace

int SimRepoDayEnd(const std::string& account) {
  int booked = 0;
  for (auto& [key, book] : Books()) {
    if (!account.empty() && book.account != account) continue;
    SimTradeAccount* owner = book.ledger->Find(book.account);
    for (Order& o : book.orders) {
      if (o.bCancelled || o.bFilled) continue;
      o.bFilled = true;
      if (owner) {
        owner->nFrozenFen = std::max<int64_t>(0, owner->nFrozenFen - o.nFen);
        owner->nCashFen -= o.nFen;
      }
      const int deal = book.ledger->nNextContract++;
      book.trades.push_back({deal, o.nContract, o.code, o.nFen, o.nDate});
      book.holdings.push_back(
          {deal, o.nContract, o.code, o.nFen, o.nDate, o.nDate, o.bAuto, o.endDate, false, 0});
      ++booked;
    }
  }
  return booked;
}

void AddSimTradeRepoBusinesses(SimTradeDispatcher& table) {
  const long ids[] = {kSimRepoOpen,          kSimRepoLookup,    kSimRepoProducts,      kSimRepoCommit,
                      kSimRepoEarly,         kSimRepoReserve,   kSimRepoReserveCancel, kSimRepoStopRenewal,
                      kSimRepoDayOrders,     kSimRepoNotDue,    kSimRepoCancel,        kSimRepoCollateral,
                      kSimRepoHistoryOrders, kSimRepoDayTrades, kSimRepoHistoryTrades};
  for (long id : ids) {
    const SimTradeBusiness* earlier = table.Find(id);
    std::function<std::vector<SimTradeReply>(SimTradeAsk&)> other;
    if (earlier) other = earlier->answer;
    table.Add(id, true, [other](SimTradeAsk& ask) {
      if (other && (ask.nPageId < kSimRepoFirstPage || ask.nPageId > kSimRepoLastPage)) return other(ask);
      return TradeRepoAnswer(ask);
    });
  }
}

}  // namespace vzsim

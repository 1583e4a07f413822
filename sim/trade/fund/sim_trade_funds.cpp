/*
 * Answers the fund queries of the simulated broker and fills an account's funds from configuration
 * text. Each query handler finds the session's account or the fixed catalogue, turns what it
 * selects into text columns, writes a line to ask.record and returns a table or a short message.
 * Cancel is the one handler here that changes the ledger. Money is held in fen, units in
 * hundredths and net values in ten-thousandths, all as integers, so each must go through its own
 * text function. The account must already exist in the book before ParseSimTradeFundLine can add
 * to it.
 */
#include "trade/fund/sim_trade_funds.h"

#include <QDate>

#include <algorithm>
#include <sstream>
#include <utility>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "market/sim_clock.h"
#include "server/sim_texts.h"
#include "trade/fund/sim_trade_fund_table.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

// Calendar days from a subscription order to the due date that NotDue shows.
constexpr int kSubscribeDays = 30;

// On failure out keeps its earlier value, so callers must test the result.
bool ParseFixed(const std::string& text, int decimals, int64_t& out) {
  const std::optional<int64_t> value = SimFundFixed(text, decimals);
  if (value) out = *value;
  return value.has_value();
}

// Pads with zeros until one digit stands before the point: 5 at two decimals becomes "005", then
// "0.05". Adding 1 before negating keeps the smallest int64_t from overflowing, and -150 still
// gives "-1.50".
std::string TradeFundsFixed(int64_t value, int decimals) {
  const bool negative = value < 0;
  uint64_t magnitude = negative ? uint64_t(-(value + 1)) + 1 : uint64_t(value);
  std::string digits = std::to_string(magnitude);
  if (int(digits.size()) <= decimals) digits.insert(0, size_t(decimals + 1) - digits.size(), '0');
  digits.insert(digits.size() - size_t(decimals), ".");
  return (negative ? "-" : "") + digits;
}

// Gives the date as a yyyymmdd integer, so plain integer comparison orders dates. Empty text means
// today, which is why Trades tests for an absent bound before calling this.
bool ParseDate(const std::string& text, int& date) {
  if (text.empty() || text == "today") {
    date = SimFundToday();
    return true;
  }
  if (text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  date = std::stoi(text);
  return true;
}

// An empty piece between two marks is kept, but one after a final mark is dropped: "a:b:" gives
// two parts. ApplyFundField picks the form of a field by this count.
std::vector<std::string> TradeFundsSplit(const std::string& text, char mark) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, mark)) parts.push_back(part);
  return parts;
}

bool KnownOperation(const std::string& op) {
  return op == "认购" || op == "申购" || op == "赎回";
}

std::string DividendText(int mode) {
  return mode ? "红利再投资" : "现金分红";
}

// Null when the ledger has no such account; the listing handlers then answer with an empty table.
const SimTradeAccount* TradeFundsAccount(const SimTradeAsk& ask) {
  return ask.ledger.Find(ask.session.account);
}

// The catalogue's columns, as its list and a fund's detail show them, and one fund's row.
std::vector<SimFundColumn> CatalogueColumns() {
  // The order here is tied to AddCatalogueRow, which fills cells by position; a column added or
  // moved here needs the same change there.
  return {{kTradeFieldFundName, u"基金名称", {}},
          {kTradeFieldFundCode, u"基金代码", {}},
          {kTradeFieldFundListNav, u"净值", {}},
          {kTradeFieldFundStatus, u"状态", {}},
          {kTradeFieldFundType, u"类型", {}},
          {kTradeFieldFundCompany, u"基金公司", {}},
          {kTradeFieldFundMinimum, u"最低申购", {}},
          {kTradeFieldFundCharge, u"收费方式", {}},
          {kTradeFieldFundDividendMode, u"分红方式", {}},
          {kTradeFieldFundRisk, u"风险等级", {}}};
}

void AddCatalogueRow(std::vector<SimFundColumn>& columns, const SimFund& f) {
  SimAddFundRow(columns, {f.name, f.code, SimNavText(f.nNav), f.status, f.type, f.companyName,
                          SimFenText(f.nMinimumFen), f.charge, DividendText(f.nDividendMode), f.risk});
}

// The catalogue, filtered by a code prefix and a company code, one page of it.
std::vector<SimTradeReply> Catalogue(SimTradeAsk& ask) {
  // The pointers lead into the static catalogue, so they stay valid while the page is built.
  const std::vector<const SimFund*> shown =
      SimFundsAsked(ask, SimFundCatalogue(), [](const SimFund&) { return true; });
  const int total = int(shown.size());
  const SimFundPage page = SimFundPageAsked(ask, total);
  std::vector<SimFundColumn> columns = CatalogueColumns();
  // The end is capped at the total, so a last page can be short: 30 funds from row 20 with 20 rows
  // asked give 10.
  for (int i = page.first; i < std::min(total, page.first + page.rows); ++i)
    AddCatalogueRow(columns, *shown[size_t(i)]);
  ask.record =
      "trade fund-list code=" + ask.ControlValue(kTradeCtrlFundCode) +
      " company=" + ask.ControlValue(kTradeCtrlFundCompany) + " first=" + std::to_string(page.first) +
      " rows=" + std::to_string(std::min(page.rows, total - page.first)) + " total=" + std::to_string(total);
  return {SimFundTable(columns, std::make_pair(total, page.first))};
}

std::vector<SimTradeReply> TradeFundsHoldings(SimTradeAsk& ask) {
  const SimTradeAccount* account = TradeFundsAccount(ask);
  // The usable units and the net value: the conversion form reads them.
  std::vector<SimFundColumn> columns = {{kTradeFieldFundName, u"基金名称", {}},
                                        {kTradeFieldFundCode, u"基金代码", {}},
                                        {kTradeFieldFundUnits, u"份额", {}},
                                        {kTradeFieldFundUsableUnits, u"可用份额", {}},
                                        {kTradeFieldFundNav, u"净值", {}},
                                        {kTradeFieldFundCostNav, u"成本价", {}},
                                        {kTradeFieldMarketValue, u"市值", {}},
                                        {kTradeFieldProfit, u"浮动盈亏", {}},
                                        {kTradeFieldFundDividendMode, u"分红方式", {}}};
  int rows = 0;
  // The conditional yields a temporary copy that lives for the whole loop, and an empty vector
  // when there is no account. The loops over orders and trades below rely on the same form.
  for (const SimFundHolding& h : account ? account->fundHoldings : std::vector<SimFundHolding>()) {
    const SimFund* fund = SimFindFund(h.code);
    // Without a catalogue entry there is no name or current net value, so the holding is left out
    // and not counted.
    if (!fund) continue;
    // Value and cost are each rounded to fen before the subtraction, so the profit shown is
    // exactly the difference of the two rounded figures.
    const int64_t value = SimFundValueFen(h.nUnits, fund->nNav);
    const int64_t cost = SimFundValueFen(h.nUnits, h.nCostNav);
    SimAddFundRow(columns, {fund->name, h.code, SimUnitsText(h.nUnits), SimUnitsText(h.nUnits),
                            SimNavText(fund->nNav), SimNavText(h.nCostNav), SimFenText(value),
                            SimFenText(value - cost), DividendText(h.nDividendMode)});
    ++rows;
  }
  ask.record = "trade fund-holdings account=" + ask.session.account + " rows=" + std::to_string(rows);
  return {SimFundTable(columns, std::make_pair(rows, 0))};
}

std::vector<SimTradeReply> Companies(SimTradeAsk& ask) {
  std::vector<SimFundColumn> columns = {{kTradeFieldFundCompany, u"基金公司", {}},
                                        {kTradeFieldFundCompanyCode, u"公司代码", {}}};
  for (const SimFund& fund : SimFundCatalogue()) {
    const std::u16string code = U16(fund.companyCode);
    // A company appears once, at its first fund in catalogue order. Both columns are pushed only
    // after this test, which keeps name and code on the same row.
    if (std::find(columns[1].cells.begin(), columns[1].cells.end(), code) != columns[1].cells.end()) continue;
    columns[0].cells.push_back(U16(fund.companyName));
    columns[1].cells.push_back(code);
  }
  ask.record = "trade fund-companies id=" + std::to_string(ask.nRequestId) +
               " rows=" + std::to_string(columns[0].cells.size());
  return {SimFundTable(columns)};
}

// Serves two lists. The cancellable one keeps orders that are neither cancelled nor done, while
// the day list keeps today's orders in whatever state. An uncancelled order from yesterday counts
// as done and so appears in neither.
std::vector<SimTradeReply> Orders(SimTradeAsk& ask, bool cancellableOnly) {
  const SimTradeAccount* account = TradeFundsAccount(ask);
  std::vector<SimFundColumn> columns = {
      {kTradeFieldFundName, u"基金名称", {}},       {kTradeFieldFundCode, u"基金代码", {}},
      {kTradeFieldOrderTime, u"委托日期", {}},      {kTradeFieldOrderNumber, u"委托编号", {}},
      {kTradeFieldFundOperation, u"操作", {}},      {kTradeFieldState, u"状态", {}},
      {kTradeFieldFundOrderMoney, u"委托金额", {}}, {kTradeFieldFundOrderUnits, u"委托份额", {}},
      {kTradeFieldContract, u"合同号", {}}};
  const int today = SimFundToday();
  int rows = 0;
  for (const SimFundOrder& o : account ? account->fundOrders : std::vector<SimFundOrder>()) {
    // An order of a day gone by is confirmed: only today's may still be cancelled.
    const bool done = o.bDone || (!o.bCancelled && o.nDate < today);
    const bool rests = !o.bCancelled && !done;
    if (cancellableOnly ? !rests : o.nDate != today) continue;
    const SimFund* fund = SimFindFund(o.code);
    const std::string state = o.bCancelled ? "已撤" : done ? "已成" : "已报";
    // The order number is the date followed directly by the contract: 20240105 and 7 give
    // "202401057". The name falls back to the code when the fund is unknown.
    SimAddFundRow(columns, {fund ? fund->name : o.code, o.code, std::to_string(o.nDate),
                            std::to_string(o.nDate) + std::to_string(o.nContract), o.operation, state,
                            SimFenText(o.nAmountFen), SimUnitsText(o.nUnits), std::to_string(o.nContract)});
    ++rows;
  }
  ask.record = std::string("trade fund-orders kind=") + (cancellableOnly ? "cancellable" : "day") +
               " account=" + ask.session.account + " rows=" + std::to_string(rows);
  return {SimFundTable(columns, std::make_pair(rows, 0))};
}

// The cancel of a resting order, named by its fund code, contract and order number;
// the form's ask for the list carries none of them. The page asks again for its list on 3004.
std::vector<SimTradeReply> Cancel(SimTradeAsk& ask) {
  // The flag tells an ask that carries a contract from the form's plain ask for its list; both
  // arrive under the same request id.
  bool named = false;
  const std::string contract = ask.ControlValue(kTradeFieldContract, &named);
  if (!named) return Orders(ask, true);
  const std::string code = ask.ControlValue(kTradeCtrlFundCode);
  ask.record = "trade fund-cancel account=" + ask.session.account + " code=" + code + " contract=" + contract;
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (!account) return SimTradeRefusal(ask, "该委托不可撤单");
  for (SimFundOrder& o : account->fundOrders) {
    // The state tests mirror those of the cancellable list, so an order that list leaves out as
    // done or cancelled is refused here too. Code and contract must both match, and the contract
    // is compared as text, so "007" does not name contract 7.
    if (o.bCancelled || o.bDone || o.nDate < SimFundToday() || o.code != code ||
        std::to_string(o.nContract) != contract)
      continue;
    // The loop variable is a reference, so the ledger's own order is marked. It stays in the
    // account, and the day list then shows it as cancelled.
    o.bCancelled = true;
    ask.record += " result=accepted";
    return {SimTradeText("撤单成功", kTradeTextBuyAccepted)};
  }
  return SimTradeRefusal(ask, "该委托不可撤单");
}

std::vector<SimTradeReply> Trades(SimTradeAsk& ask) {
  const SimTradeAccount* account = TradeFundsAccount(ask);
  // Absent bounds leave the range open, as every eight-digit date lies between these two. Both
  // ends are inclusive, and a start after the end gives an empty table.
  int from = 0, to = 99999999;
  const std::string fromText = ask.ControlValue(kTradeCtrlStartDate),
                    toText = ask.ControlValue(kTradeCtrlEndDate);
  if ((!fromText.empty() && !ParseDate(fromText, from)) || (!toText.empty() && !ParseDate(toText, to)))
    return {SimTradeText("日期格式错误", std::nullopt)};
  std::vector<SimFundColumn> columns = {
      {kTradeFieldFundName, u"基金名称", {}},  {kTradeFieldFundCode, u"基金代码", {}},
      {kTradeFieldDate, u"成交日期", {}},      {kTradeFieldDealNumber, u"成交编号", {}},
      {kTradeFieldFundOperation, u"操作", {}}, {kTradeFieldDealUnits, u"成交份额", {}},
      {kTradeFieldDealValue, u"成交净值", {}}, {kTradeFieldDealAmount, u"成交金额", {}},
      {kTradeFieldContract, u"合同号", {}}};
  int rows = 0;
  for (const SimFundTrade& t : account ? account->fundTrades : std::vector<SimFundTrade>()) {
    if (t.nDate < from || t.nDate > to) continue;
    const SimFund* fund = SimFindFund(t.code);
    SimAddFundRow(columns,
                  {fund ? fund->name : t.code, t.code, std::to_string(t.nDate),
                   "T" + std::to_string(t.nContract), t.operation, SimUnitsText(t.nUnits), SimNavText(t.nNav),
                   SimFenText(SimFundValueFen(t.nUnits, t.nNav)), std::to_string(t.nContract)});
    ++rows;
  }
  ask.record = "trade fund-trades account=" + ask.session.account + " from=" + std::to_string(from) +
               " to=" + std::to_string(to) + " rows=" + std::to_string(rows);
  return {SimFundTable(columns, std::make_pair(rows, 0))};
}

// Lists the account's subscription orders that were not cancelled. The expected units are amount *
// 10000 / net value, rounded by adding half the divisor: 100000 fen at 1.2500 is 1000000000 /
// 12500 = 80000, shown as 800.00. A net value of zero gives 0 units instead of a division by zero.
std::vector<SimTradeReply> NotDue(SimTradeAsk& ask) {
  const SimTradeAccount* account = TradeFundsAccount(ask);
  std::vector<SimFundColumn> columns = {{kTradeFieldCode, u"基金代码", {}},
                                        {kTradeFieldName, u"基金名称", {}},
                                        {kTradeFieldDate, u"委托日期", {}},
                                        {kTradeFieldDueDate, u"到期日期", {}},
                                        {kTradeFieldSubscribedMoney, u"委托金额", {}},
                                        {kTradeFieldExpectedUnits, u"预计份额", {}},
                                        {kTradeFieldDealValue, u"净值", {}},
                                        {kTradeFieldDueState, u"状态", {}}};
  int rows = 0;
  for (const SimFundOrder& o : account ? account->fundOrders : std::vector<SimFundOrder>()) {
    if (o.operation != "认购" || o.bCancelled) continue;
    const SimFund* fund = SimFindFund(o.code);
    if (!fund) continue;
    // Going through QDate carries the 30 days over month ends: 20240115 becomes 20240214, which
    // adding to the integer would not give.
    const QDate ordered = QDate::fromString(QString::number(o.nDate), QStringLiteral("yyyyMMdd"));
    const QString due = ordered.addDays(kSubscribeDays).toString(QStringLiteral("yyyyMMdd"));
    // The expected units: the amount at the net value, in hundredths.
    const int64_t units = fund->nNav > 0 ? (o.nAmountFen * 10000 + fund->nNav / 2) / fund->nNav : 0;
    SimAddFundRow(columns,
                  {o.code, fund->name, std::to_string(o.nDate), due.toStdString(), SimFenText(o.nAmountFen),
                   SimUnitsText(units), SimNavText(fund->nNav), o.bDone ? "已确认" : "未到期"});
    ++rows;
  }
  ask.record = "trade fund-not-due account=" + ask.session.account + " rows=" + std::to_string(rows);
  return {SimFundTable(columns, std::make_pair(rows, 0))};
}

// Needs the full code, unlike the catalogue's prefix filter, and answers one row in the same
// columns without the paging head.
std::vector<SimTradeReply> Detail(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeCtrlFundCode);
  const SimFund* fund = SimFindFund(code);
  ask.record = "trade fund-detail code=" + code + (fund ? " found" : " none");
  if (!fund) return {SimTradeText("没有该基金", std::nullopt)};
  std::vector<SimFundColumn> columns = CatalogueColumns();
  AddCatalogueRow(columns, *fund);
  return {SimFundTable(columns)};
}

// Reads holding=code:units:cost[:1], order=code:operation:quantity[:date] and
// trade=code:operation:units:net value[:date]. A record is built aside and appended only when all
// its parts parse, so a bad field adds nothing; every failure falls through to the shared error at
// the end.
bool ApplyFundField(const std::string& key, const std::string& value, SimTradeBook& book,
                    SimTradeAccount& account, std::string& error) {
  const std::vector<std::string> parts = TradeFundsSplit(value, ':');
  if (key == "holding" && (parts.size() == 3 || parts.size() == 4)) {
    SimFundHolding h;
    h.code = parts[0];
    // Only "1" as the fourth part selects reinvestment; an absent or different part means cash.
    h.nDividendMode = parts.size() == 4 && parts[3] == "1" ? 1 : 0;
    if (SimFindFund(h.code) && ParseFixed(parts[1], 2, h.nUnits) && ParseFixed(parts[2], 4, h.nCostNav)) {
      account.fundHoldings.push_back(h);
      return true;
    }
  } else if (key == "order" && (parts.size() == 3 || parts.size() == 4)) {
    SimFundOrder o;
    o.code = parts[0];
    o.operation = parts[1];
    const bool redeem = o.operation == "赎回";
    // A redemption's third part is units with up to two decimals; for the other operations it is
    // money read into fen. The field not given keeps its default.
    if (SimFindFund(o.code) && KnownOperation(o.operation) &&
        (redeem ? ParseFixed(parts[2], 2, o.nUnits) : ParseSimFen(parts[2], o.nAmountFen)) &&
        ParseDate(parts.size() == 4 ? parts[3] : std::string(), o.nDate)) {
      // The number is drawn after the checks, so a rejected field uses none up. Trades draw from
      // the same counter, which keeps numbers distinct across both kinds and across the book's
      // accounts.
      o.nContract = book.nNextContract++;
      account.fundOrders.push_back(o);
      return true;
    }
  } else if (key == "trade" && (parts.size() == 4 || parts.size() == 5)) {
    SimFundTrade t;
    t.code = parts[0];
    t.operation = parts[1];
    if (SimFindFund(t.code) && KnownOperation(t.operation) && ParseFixed(parts[2], 2, t.nUnits) &&
        ParseFixed(parts[3], 4, t.nNav) && ParseDate(parts.size() == 5 ? parts[4] : std::string(), t.nDate)) {
      t.nContract = book.nNextContract++;
      account.fundTrades.push_back(t);
      return true;
    }
  }
  error = "bad fund field " + key + "=" + value;
  return false;
}

}  // namespace

// Built on the first call and constant afterwards, so pointers and references into it hold for the
// rest of the run. Six companies times five kinds make 30 funds, sorted by code.
const std::vector<SimFund>& SimFundCatalogue() {
  static const std::vector<SimFund> kFunds = [] {
    struct Company {
      const char* code;
      const char* name;
      const char* shortName;
    } companies[] = {{"10001", "华夏基金", "华夏"}, {"10002", "嘉实基金", "嘉实"},
                     {"10003", "南方基金", "南方"}, {"10004", "易方达基金", "易方达"},
                     {"10005", "博时基金", "博时"}, {"10006", "广发基金", "广发"}};
    struct Kind {
      const char* suffix;
      const char* type;
      const char* risk;
      int64_t minimumFen;
    } kinds[] = {{"成长混合", "混合型", "中高", 100000},
                 {"稳健债券", "债券型", "中低", 100000},
                 {"货币A", "货币型", "低", 10000},
                 {"沪深300指数", "指数型", "中高", 100000},
                 {"新兴产业股票", "股票型", "高", 100000}};
    std::vector<SimFund> funds;
    for (int c = 0; c < 6; ++c)
      for (int k = 0; k < 5; ++k) {
        // Everything that varies comes from the two indexes, so each run gives the same funds.
        // Company 1 with kind 2 gets 2000 + 22 + 1, code "002023". For company 0 with kind 1 the
        // net value is 8000 + 7919 = 15919, shown as 1.5919.
        SimFund f;
        char code[8];
        std::snprintf(code, sizeof code, "%06d", 100 * (c + 1) * 10 + 11 * k + 1);
        f.code = code;
        f.name = std::string(companies[c].shortName) + kinds[k].suffix;
        f.companyCode = companies[c].code;
        f.companyName = companies[c].name;
        // Money funds stay at 1.0000; the others spread between 0.8 and 3.2.
        f.nNav = k == 2 ? 10000 : 8000 + (c * 5 + k) * 7919 % 24000;
        // The stock fund of each company is in its subscription period, and one index fund,
        // "006034", has purchases suspended, so the catalogue holds all three states.
        f.status = k == 4 ? "认购期" : (c == 5 && k == 3) ? "暂停申购" : "正常";
        f.type = kinds[k].type;
        f.nMinimumFen = kinds[k].minimumFen;
        f.charge = (c + k) % 2 ? "后端收费" : "前端收费";
        f.nDividendMode = k % 2;
        f.risk = kinds[k].risk;
        funds.push_back(f);
      }
    std::sort(funds.begin(), funds.end(), [](const SimFund& a, const SimFund& b) { return a.code < b.code; });
    return funds;
  }();
  return kFunds;
}

// Matches the whole code and returns null when there is none; callers may keep the pointer, as the
// catalogue never moves.
const SimFund* SimFindFund(const std::string& code) {
  for (const SimFund& fund : SimFundCatalogue())
    if (fund.code == code) return &fund;
  return nullptr;
}

std::string SimNavText(int64_t nav) {
  return TradeFundsFixed(nav, 4);
}

std::string SimUnitsText(int64_t units) {
  return TradeFundsFixed(units, 2);
}

// 100.00 units at 1.2345 are 10000 * 12345 = 123450000, which gives 12345 fen, or 123.45 yuan.
int64_t SimFundValueFen(int64_t units, int64_t nav) {
  // hundredths × ten-thousandths = millionths of a yuan; fen are ten-thousandths of that.
  const int64_t millionths = units * nav;
  // Integer division cuts toward zero, so a negative amount is rounded as its positive counterpart
  // and negated; halves go away from zero on both sides.
  return millionths >= 0 ? (millionths + 5000) / 10000 : -((-millionths + 5000) / 10000);
}

// The one source of the current date for this code, in the yyyymmdd form of the nDate fields it is
// compared with.
int SimFundToday() {
  return SimNowDate();
}

// The line is an account name followed by key=value fields separated by blanks, so a field cannot
// contain one. Returns 1 on success, also when no field follows the name, and 0 with error set
// otherwise. Fields are applied in turn, and those before a bad one stay in the account.
int ParseSimTradeFundLine(const std::string& rest, SimTradeBook& book, std::string& error) {
  std::istringstream in(rest);
  std::string owner;
  in >> owner;
  SimTradeAccount* account = book.Find(owner);
  if (!account) {
    error = "trade-fund needs an account given before it";
    return 0;
  }
  for (std::string field; in >> field;) {
    const size_t equals = field.find('=');
    // A field without "=" never reaches ApplyFundField, so its message is made below; the comma
    // expression sets it and yields 0.
    if (equals == std::string::npos ||
        !ApplyFundField(field.substr(0, equals), field.substr(equals + 1), book, *account, error))
      return error.empty() ? (error = "bad fund field " + field, 0) : 0;
  }
  return 1;
}

void AddSimTradeFundBusinesses(SimTradeDispatcher& table) {
  // One request id carries two queries: the lookup reqctrl asks for the catalogue, and any other
  // value gets the account's holdings.
  table.Add(kRequestIdFundList, true, [](SimTradeAsk& ask) {
    return ask.Number("reqctrl") == kTradeReqCtrlFundLookup ? Catalogue(ask) : TradeFundsHoldings(ask);
  });
  for (long id :
       {kRequestIdFundCompaniesPurchase, kRequestIdFundCompaniesSubscribe, kRequestIdFundCompaniesList})
    table.Add(id, true, Companies);
  // Bound to Cancel, not to the list, because the same id brings both the list ask and the cancel
  // itself.
  table.Add(kRequestIdFundCancellable, true, Cancel);
  table.Add(kRequestIdFundDayOrders, true, [](SimTradeAsk& ask) { return Orders(ask, false); });
  table.Add(kRequestIdFundTrades, true, Trades);
  table.Add(kRequestIdNotDue, true, NotDue);
  table.Add(kRequestIdFundHistoryDetail, true, Detail);
}

}  // namespace vzsim

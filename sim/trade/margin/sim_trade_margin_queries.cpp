/*
 * Answers the credit account's list, transfer, asset and password requests by putting handlers
 * into the dispatcher's table. The deal lists share one path: the history of the asked dates is
 * gathered, filtered, turned into rows of texts keyed by field id, and cut to the asked page by
 * one table builder. Transfers take two requests: the first checks the amount and parks it under
 * the session, the confirm takes it out again and moves the money. Some requests were already
 * answered by handlers registered earlier; those are copied out of the table before being replaced
 * and serve as the fallback, so this registration has to run after theirs.
 */
#include "trade/margin/sim_trade_margin_queries.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "market/sim_market.h"
#include "server/sim_texts.h"
#include "trade/fund/sim_trade_funds.h"
#include "trade/margin/sim_trade_margin.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "trade/stock/sim_trade_order_form.h"
#include "trade/stock/sim_trade_queries.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// Caps the bank names the transfer form lists; an account with fewer banks lists just those.
constexpr int kCreditBanks = 2;

// The id does two jobs: it goes out as the field's id and it is the key under which a row keeps
// its text, so a column and the cells meant for it must use the same one.
struct TradeMarginQueriesColumn {
  uint16_t id;
  const char16_t* title;
};
using TradeMarginQueriesRow = std::map<uint16_t, std::string>;
using TradeMarginQueriesAnswer = std::function<std::vector<SimTradeReply>(SimTradeAsk&)>;

// A transfer that passed its checks and waits for the confirm. bIn is true from bank to credit
// account; nFen is the amount in fen, so 500.00 yuan is 50000.
struct TradeMarginQueriesPending {
  bool bIn = true;
  int64_t nFen = 0;
};

// Keyed by the session's address, with one slot per session: asking for another transfer
// overwrites the one before, and the confirm removes it. The map is a function-local static, so it
// is shared by all sessions and lives as long as the process.
std::map<const SimTradeSession*, TradeMarginQueriesPending>& TradeMarginQueriesPendingTransfers() {
  static std::map<const SimTradeSession*, TradeMarginQueriesPending> pending;
  return pending;
}

// Tests for the start date's control alone. The end date plays no part, and the returned value is
// ignored.
bool HasRange(const SimTradeAsk& ask) {
  bool found = false;
  ask.ControlValue(kTradeCtrlStartDate, &found, kSimMarginScannedPairs);
  return found;
}

// A paged table of titled text columns; 2109 (operation) and amounts coloured by the row's side.
std::vector<SimTradeReply> TradeMarginQueriesTable(SimTradeAsk& ask, const std::string& what,
                                                   const std::vector<TradeMarginQueriesColumn>& columns,
                                                   const std::vector<TradeMarginQueriesRow>& rows,
                                                   const std::vector<uint8_t>& colours = {}) {
  // The sizes are kept as signed long so that the clamps and subtractions below stay in one signed
  // type.
  const long total = static_cast<long>(rows.size());
  // A first row past the end is pulled back to total, which makes an empty page instead of an
  // index outside rows; a negative one becomes 0.
  const long first =
      std::clamp(SimTradeControlNumber(ask, kTradeCtrlFirstRow, 0, kSimMarginScannedPairs), 0L, total);
  // A request without a row count gets the maximum, and a larger or negative count is brought into
  // 0 to kSimTradeMaxRows.
  const long asked =
      std::clamp(SimTradeControlNumber(ask, kTradeCtrlRowCount, kSimTradeMaxRows, kSimMarginScannedPairs), 0L,
                 kSimTradeMaxRows);
  // The last page may be short: with total 45, first 40 and asked 20, last is min(45, 60) = 45 and
  // five rows go out.
  const long last = std::min(total, first + asked);
  ask.record += " " + what + " first=" + std::to_string(first) + " rows=" + std::to_string(last - first) +
                " total=" + std::to_string(total);
  CVZTableFileBuilder b(1, 0);
  // The head carries the size of the whole list, not of this page, next to the page's first row;
  // the row count of the page itself is set separately below.
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(total));
  b.AddHeadInt(kDataIdStartRow, static_cast<int32_t>(first));
  std::vector<int> fields;
  for (const TradeMarginQueriesColumn& c : columns) {
    // The field index is kept in the same order as columns, so fields[i] and columns[i] stay a
    // pair when the cells are written. The type bits are joined to the id in one number.
    fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | c.id), 24));
    b.SetColumnTitle(fields.back(), c.title);
  }
  // Must equal the number of turns the loop below makes, since each turn fills one record.
  b.SetRecordCount(static_cast<uint32_t>(last - first));
  for (long r = first; r < last; ++r) {
    const TradeMarginQueriesRow& row = rows[static_cast<size_t>(r)];
    // Colours are looked up by the row's place in the whole list, not on the page, so callers fill
    // them in step with rows. A list passed without colours falls through to black.
    const uint8_t colour =
        static_cast<size_t>(r) < colours.size() ? colours[static_cast<size_t>(r)] : kWhitePageBlack;
    for (size_t i = 0; i < columns.size(); ++i) {
      // A row need not have every column: a missing key gives an empty cell, which keeps the other
      // cells in their places.
      auto cell = row.find(columns[i].id);
      // Operation, money moved and deal value take the side's colour; the other columns stay black
      // even in a coloured list.
      const bool sided = columns[i].id == kTradeFieldOperation || columns[i].id == kTradeFieldMoneyMoved ||
                         columns[i].id == kTradeFieldDealValue;
      b.AddTextCell(fields[i], U16(cell == row.end() ? std::string() : cell->second),
                    sided ? colour : kWhitePageBlack);
    }
  }
  // The built file is binary. It is copied by iterators, so zero bytes inside it survive in the
  // string.
  const std::vector<uint8_t> file = b.Build();
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

// A deal of the credit history and the business it was.
struct CreditDeal {
  // The side used for signs, colours and filters is deal.bBuy; business is the text shown to the
  // user.
  SimHistoryDeal deal;
  std::string business;
};

// The credit account's history: the deals of the days before under a key of its own, so they differ
// from the stock account's, and today's trades as the day's list has them. A query without dates is
// today's, as the date pages start.
std::vector<CreditDeal> CreditHistory(const SimTradeAsk& ask) {
  std::vector<CreditDeal> rows;
  const int today = SimToday();
  // A missing end date also means today, so a start date alone asks for everything from that day
  // on up to today.
  const long begin = SimTradeControlNumber(ask, kTradeCtrlStartDate, today, kSimMarginScannedPairs),
             end = SimTradeControlNumber(ask, kTradeCtrlEndDate, today, kSimMarginScannedPairs);
  // Rows taken from here have just two business texts, chosen by side, while today's orders
  // further down bring their own.
  for (const SimHistoryDeal& d :
       SimHistoryOf(ask.session.account + "/credit", static_cast<int>(begin), static_cast<int>(end), today))
    rows.push_back({d, d.bBuy ? "融资买入" : "担保品卖出"});
  // Today's orders are added after the earlier days, and just when the range includes today; a
  // range that ended yesterday stops here.
  if (today < begin || today > end) return rows;
  for (const SimCreditOrder& o : SimCreditAccountOf(ask).orders) {
    // Orders not yet done are no deals and stay out of every list built on this history.
    if (!o.bDone) continue;
    SimHistoryDeal d;
    d.nDate = today;
    d.code = o.code;
    // The side is read from the business text: 融资买入 contains 买 and counts as a buy, 融券卖出 does not
    // and counts as a sell. A new business name therefore decides its own sign and colour by
    // whether it has that character.
    d.bBuy = o.business.find("买") != std::string::npos;
    d.nPriceFen = o.nPriceFen;
    d.nAmount = o.nAmount;
    // The contract text wins, and the order's number stands in when it is empty. atoi reads
    // leading digits, so a text that starts with none gives 0.
    d.nContract = std::atoi((o.contract.empty() ? o.number : o.contract).c_str());
    rows.push_back({d, o.business});
  }
  return rows;
}

// A code the market doesn't know is shown as itself, so the name column is not left blank.
std::string NameOf(const std::string& code) {
  const SimSecurity* s = SimTradable(code);
  return s ? s->name : code;
}

// The lists of the credit history's deals: which deals, whose columns, coloured by side (buys red,
// sells green, as every trading list) or black.
struct CreditDealList {
  // Describes a list as a choice of columns over the common deal row. Adding a column needs a key
  // that CreditDealRow fills, or its cells come out empty; what is the word written to the
  // request's record.
  const char* what;
  std::vector<TradeMarginQueriesColumn> columns;
  bool bSided = true;
};

const CreditDealList kHistoryTrades{"history",
                                    {{kTradeFieldName, u"证券名称"},
                                     {kTradeFieldDate, u"成交日期"},
                                     {kTradeFieldDealPrice, u"成交价格"},
                                     {kTradeFieldDealAmount, u"成交数量"},
                                     {kTradeFieldDealValue, u"成交金额"},
                                     {kTradeFieldOperation, u"买卖方向"},
                                     {kTradeFieldDealNumber, u"成交编号"},
                                     {kTradeFieldCode, u"证券代码"}}};
// Drawn from the same deals as the trades list. The order price and amount repeat the deal's, so
// every row reads as a fully filled order.
const CreditDealList kHistoryOrders{"history",
                                    {{kTradeFieldName, u"证券名称"},
                                     {kTradeFieldDate, u"委托日期"},
                                     {kTradeFieldOrderPrice, u"委托价格"},
                                     {kTradeFieldOrderAmount, u"委托数量"},
                                     {kTradeFieldDealAmount, u"成交数量"},
                                     {kTradeFieldOperation, u"买卖方向"},
                                     {kTradeFieldState, u"状态"},
                                     {kTradeFieldContract, u"委托编号"},
                                     {kTradeFieldCode, u"证券代码"}}};
// The closing false turns the side colours off: all rows of one request are of one side, and the
// table gets no colours and paints black.
const CreditDealList kRepaidDebts{"repaid",
                                  {{kTradeFieldName, u"证券名称"},
                                   {kTradeFieldOpenDate, u"开仓日期"},
                                   {kTradeFieldDebt, u"负债金额"},
                                   {kTradeFieldDebtRepaid, u"已还金额"},
                                   {kTradeFieldDebtOwed, u"未还金额"},
                                   {kTradeFieldDebtContract, u"合约编号"},
                                   {kTradeFieldCode, u"证券代码"}},
                                  false};
// Fee and money moved stand side by side here; the second already has the first in it, as
// DealMoved works it out.
const CreditDealList kDeliveryNoteList{"notes",
                                       {{kTradeFieldDate, u"成交日期"},
                                        {kTradeFieldName, u"证券名称"},
                                        {kTradeFieldOperation, u"业务"},
                                        {kTradeFieldDealAmount, u"成交数量"},
                                        {kTradeFieldDealPrice, u"成交价格"},
                                        {kTradeFieldFee, u"费用"},
                                        {kTradeFieldMoneyMoved, u"清算金额"},
                                        {kTradeFieldCode, u"证券代码"}}};
const CreditDealList kCashFlowList{"flow",
                                   {{kTradeFieldDate, u"日期"},
                                    {kTradeFieldOperation, u"业务"},
                                    {kTradeFieldMoneyMoved, u"发生金额"},
                                    {kTradeFieldCashBalance, u"资金余额"},
                                    {kTradeFieldName, u"证券名称"},
                                    {kTradeFieldCode, u"证券代码"}}};

// A deal's fee, and the cash it moved (a buy's value and fee out, a sell's value less the fee in).
int64_t DealFee(const SimHistoryDeal& d) {
  // Three ten-thousandths of the value, with a floor of 500 fen. Multiplying before dividing keeps
  // the fraction: 1000 shares at 1000 fen are 1000000 fen, giving 300 and so 500; 10000 shares are
  // 10000000 fen, giving 3000.
  return std::max<int64_t>(500, d.nPriceFen * d.nAmount * 3 / 10000);
}

// With 10000 shares at 1000 fen, a buy moves -(10000000 + 3000) = -10003000 fen and a sell
// 10000000 - 3000 = 9997000 fen.
int64_t DealMoved(const SimHistoryDeal& d) {
  const int64_t value = d.nPriceFen * d.nAmount;
  return d.bBuy ? -(value + DealFee(d)) : value - DealFee(d);
}

// Every cell a list of deals may show, the cash balance before the deal given.
TradeMarginQueriesRow CreditDealRow(const CreditDeal& c, int64_t balance) {
  // Fills the keys of all the deal lists at once and leaves the choice to the list's columns. For
  // the debt columns the deal's whole value counts as both debt and repaid sum, with 0.00 owed,
  // and the contract number gets a prefix by side.
  const SimHistoryDeal& d = c.deal;
  const std::string value = SimFenText(d.nPriceFen * d.nAmount);
  return {{kTradeFieldName, NameOf(d.code)},
          {kTradeFieldCode, d.code},
          {kTradeFieldDate, std::to_string(d.nDate)},
          {kTradeFieldOpenDate, std::to_string(d.nDate)},
          {kTradeFieldOperation, c.business},
          {kTradeFieldDealPrice, SimFenText(d.nPriceFen)},
          {kTradeFieldDealAmount, std::to_string(d.nAmount)},
          {kTradeFieldDealValue, value},
          {kTradeFieldDealNumber, std::to_string(d.nContract)},
          {kTradeFieldOrderPrice, SimFenText(d.nPriceFen)},
          {kTradeFieldOrderAmount, std::to_string(d.nAmount)},
          {kTradeFieldState, "已成"},
          {kTradeFieldContract, std::to_string(d.nContract)},
          {kTradeFieldDebt, value},
          {kTradeFieldDebtRepaid, value},
          {kTradeFieldDebtOwed, "0.00"},
          {kTradeFieldDebtContract, (d.bBuy ? "RZ" : "RQ") + std::to_string(d.nContract)},
          {kTradeFieldMoneyMoved, SimFenText(DealMoved(d))},
          {kTradeFieldFee, SimFenText(DealFee(d))},
          {kTradeFieldCashBalance, SimFenText(balance)}};
}

// One list of the credit history's deals that keep passes, the running balance starting at the cash.
std::vector<SimTradeReply> CreditDeals(SimTradeAsk& ask, const CreditDealList& list,
                                       const std::function<bool(const SimHistoryDeal&)>& keep) {
  std::vector<TradeMarginQueriesRow> rows;
  std::vector<uint8_t> colours;
  // Each row shows the running figure, then its deal is taken back out for the next. With
  // 100000.00 in cash and a first row that moved -10005.00, that row shows 100000.00 and the
  // following one 110005.00.
  int64_t balance = SimCreditAccountOf(ask).nAvailableFen;
  for (const CreditDeal& c : CreditHistory(ask)) {
    // A deal that is filtered out is skipped before rows, colours and balance are touched, so rows
    // and colours stay aligned and the balance follows the shown deals alone.
    if (!keep(c.deal)) continue;
    rows.push_back(CreditDealRow(c, balance));
    if (list.bSided) colours.push_back(c.deal.bBuy ? kWhitePageRed : kWhitePageGreen);
    balance -= DealMoved(c.deal);
  }
  return TradeMarginQueriesTable(ask, list.what, list.columns, rows, colours);
}

// Sets the record with the dates as they were sent, before any default; the table builder appends
// the page figures to it, so the assignment has to come first.
std::vector<SimTradeReply> TradeMarginQueriesHistory(SimTradeAsk& ask, bool trades) {
  ask.record = std::string("trade margin-history kind=") + (trades ? "trades" : "orders") +
               " begin=" + ask.ControlValue(kTradeCtrlStartDate, nullptr, kSimMarginScannedPairs) +
               " end=" + ask.ControlValue(kTradeCtrlEndDate, nullptr, kSimMarginScannedPairs);
  return CreditDeals(ask, trades ? kHistoryTrades : kHistoryOrders,
                     [](const SimHistoryDeal&) { return true; });
}

// Repaid debts of the range: the history's buys (financing) or sells (lending), repaid the same day.
std::vector<SimTradeReply> Repaid(SimTradeAsk& ask, bool financing) {
  ask.record = std::string("trade margin-debts kind=") + (financing ? "financing" : "lending") + " closed=1";
  // Today's contracts are still open.
  return CreditDeals(ask, kRepaidDebts, [financing](const SimHistoryDeal& d) {
    return d.bBuy == financing && d.nDate != SimToday();
  });
}

// The cash flow, the fund detail and the delivery notes of the range, from the credit history.
std::vector<SimTradeReply> Flow(SimTradeAsk& ask, long kind) {
  ask.record = "trade margin-flow request=" + std::to_string(kind);
  // The cash flow without a range is the day's own; the history pages send their range.
  const bool todayOnly = kind == kRequestIdMarginCashFlow && !HasRange(ask);
  // The delivery notes have columns of their own; the cash flow and the fund detail share one
  // list.
  return CreditDeals(ask, kind == kRequestIdMarginDeliveryNotes ? kDeliveryNoteList : kCashFlowList,
                     [todayOnly](const SimHistoryDeal& d) { return !todayOnly || d.nDate == SimToday(); });
}

int64_t CreditCash(const SimTradeAsk& ask) {
  return SimCreditAccountOf(ask).nAvailableFen;
}

// What may leave for the bank: the withdrawable cash.
int64_t CreditWithdrawable(const SimTradeAsk& ask) {
  // The form's shown limit, the first check and the check at the confirm all go through here, so
  // the three can't drift apart.
  return SimCreditAccountOf(ask).nWithdrawableFen;
}

std::vector<SimTradeReply> FundHistoryDetail(SimTradeAsk& ask) {
  ask.record = "trade fund-history-detail";
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  // Without dates the bounds are 0 and 99999999, which lets through the whole list, unlike the
  // credit history where a missing date means today.
  const long begin = SimTradeControlNumber(ask, kTradeCtrlStartDate, 0, kSimMarginScannedPairs),
             end = SimTradeControlNumber(ask, kTradeCtrlEndDate, 99999999, kSimMarginScannedPairs);
  std::vector<TradeMarginQueriesRow> rows;
  // An unknown account gives an empty list, and so a table with titles and no rows, instead of a
  // refusal. The conditional makes a temporary copy, which the range-for keeps alive for the loop.
  for (const SimFundTrade& t : account ? account->fundTrades : std::vector<SimFundTrade>()) {
    if (t.nDate < begin || t.nDate > end) continue;
    // The deal value field carries the net asset value in this table, as its title says. It is one
    // of the side-coloured fields, but no colours are passed, so it stays black.
    rows.push_back({{kTradeFieldDate, std::to_string(t.nDate)},
                    {kTradeFieldFundCode, t.code},
                    {kTradeFieldFundOperation, t.operation},
                    {kTradeFieldDealUnits, SimUnitsText(t.nUnits)},
                    {kTradeFieldDealValue, SimNavText(t.nNav)},
                    {kTradeFieldContract, std::to_string(t.nContract)}});
  }
  return TradeMarginQueriesTable(ask, "detail",
                                 {{kTradeFieldDate, u"日期"},
                                  {kTradeFieldFundCode, u"基金代码"},
                                  {kTradeFieldFundOperation, u"业务"},
                                  {kTradeFieldDealUnits, u"份额"},
                                  {kTradeFieldDealValue, u"净值"},
                                  {kTradeFieldContract, u"合同号"}},
                                 rows);
}

// ---- transfers

SimTradeBank* CreditBank(SimTradeAccount& account) {
  // Points into the account's own list, so a change made through it is booked at once. Null means
  // the account has no bank, and each caller has to check for that.
  return account.banks.empty() ? nullptr : &account.banks.front();
}

std::vector<SimTradeReply> TransferForm(SimTradeAsk& ask, SimTradeAccount& account, bool in) {
  ask.record += " form";
  std::string names;
  // Each name ends in a line break, the last one too.
  for (size_t i = 0; i < account.banks.size() && i < size_t(kCreditBanks); ++i)
    names += account.banks[i].name + "\n";
  // Both directions send both password controls; the one a direction doesn't need is marked
  // hidden, not left out.
  std::vector<VZCtrlRecord> controls = {SimTradeControl(kTradeCtrlCreditBanks, kVZCtrlTypeDisplay, names)};
  if (in) {
    // The bank to credit account form asks no fund password.
    controls.push_back(SimTradeControl(kTradeCtrlCreditBankPassword, kVZCtrlTypeValue, ""));
    controls.push_back(
        SimTradeControl(kTradeCtrlCreditFundPassword, kVZCtrlTypeValue | kVZCtrlTypeHidden, ""));
    controls.push_back(SimTradeControl(kTradeCtrlCreditTransferAmount, kVZCtrlTypeValue, ""));
  } else {
    controls.push_back(
        SimTradeControl(kTradeCtrlCreditBankPassword, kVZCtrlTypeValue | kVZCtrlTypeHidden, ""));
    controls.push_back(SimTradeControl(kTradeCtrlCreditFundPassword, kVZCtrlTypeValue, ""));
    // Label and amount travel in one display text, split by line breaks, for example 可转金额 and then
    // 1234.56.
    controls.push_back(SimTradeControl(kTradeCtrlCreditTransferable, kVZCtrlTypeDisplay,
                                       "可转金额\n" + SimFenText(CreditWithdrawable(ask)) + "\n"));
    controls.push_back(SimTradeControl(kTradeCtrlCreditTransferAmount, kVZCtrlTypeValue, ""));
  }
  return {SimTradeControls(controls)};
}

std::vector<SimTradeReply> TradeMarginQueriesTransfer(SimTradeAsk& ask, SimTradeAccount& account, bool in) {
  ask.record += " transfer";
  SimTradeBank* bank = CreditBank(account);
  if (!bank) return SimTradeRefusal(ask, "未开通信用银证转账");
  // Into the credit account the bank's password is asked for, and just for a bank that wants one;
  // outwards the account's trading password serves as the fund password.
  if (in && bank->bTransferPassword &&
      ask.ControlValue(kTradeCtrlCreditBankPassword, nullptr, kSimMarginScannedPairs) != bank->password)
    return SimTradeRefusal(ask, "银行密码错误");
  if (!in && ask.ControlValue(kTradeCtrlCreditFundPassword, nullptr, kSimMarginScannedPairs) !=
                 account.tradePassword)
    return SimTradeRefusal(ask, "资金密码错误");
  int64_t fen = 0;
  // Text that doesn't parse, zero and negative amounts all get the same refusal. Stopping
  // negatives here matters, since the confirm adds and subtracts the figure as it stands and would
  // move the money the other way.
  if (!ParseSimFen(ask.ControlValue(kTradeCtrlCreditTransferAmount, nullptr, kSimMarginScannedPairs), fen) ||
      fen <= 0)
    return SimTradeRefusal(ask, "转账金额格式错误");
  ask.record += " amount=" + SimFenText(fen);
  // An amount equal to the whole balance passes; one fen more is refused. The outward limit below
  // works the same way.
  if (in && fen > bank->nBalanceFen) return SimTradeRefusal(ask, "转账金额超过银行余额");
  if (!in && fen > CreditWithdrawable(ask)) return SimTradeRefusal(ask, "转账金额超过可转金额");
  // No money moves yet. The confirm takes direction and amount from this entry, not from its own
  // request, so what is booked is what the text below shows.
  TradeMarginQueriesPendingTransfers()[&ask.session] = TradeMarginQueriesPending{in, fen};
  ask.record += " result=asked";
  return {
      SimTradeConfirmText(in ? "您将从" + bank->name + "转入信用账户" + SimFenText(fen) + "元，请确认。"
                             : "您将从信用账户转出" + SimFenText(fen) + "元到" + bank->name + "，请确认。",
                          in ? kTradeTextBankInConfirm : kTradeTextBankOutConfirm)};
}

std::vector<SimTradeReply> TradeMarginQueriesBalance(SimTradeAsk& ask, SimTradeAccount& account) {
  ask.record += " balance";
  SimTradeBank* bank = CreditBank(account);
  if (!bank) return SimTradeRefusal(ask, "未开通信用银证转账");
  // The query's last 36706 pair holds the bank password.
  std::string password;
  // Each match overwrites the one before, so the last pair wins; stopping at the first would pick
  // up another field sent under the same id. With no pair at all the password compared is empty.
  for (const auto& [id, value] : ask.CountedControls(kSimMarginScannedPairs))
    if (id == kTradeCtrlCreditQueryBankPassword) password = value;
  if (password != bank->password) return SimTradeRefusal(ask, "银行密码错误");
  ask.record += " result=answered";
  return {SimTradeText(bank->name + "余额：" + SimFenText(bank->nBalanceFen) + "元", std::nullopt)};
}

// Does its own credit login check instead of using the common wrapper, which keeps the transfer's
// wording in the record on a refusal. The control number then picks the step: the refresh value
// checks a transfer, the balance query is taken for the inward direction, and anything else gets
// the form.
TradeMarginQueriesAnswer TransferBusiness(bool in) {
  return [in](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    ask.record = std::string("trade credit-transfer kind=") + (in ? "b2c" : "c2b");
    SimTradeAccount* account = ask.ledger.Find(ask.session.account);
    if (!ask.session.bCredit || !account)
      return {SimTradeText("信用账户未登录，请重新登录", kTradeTextCreditSessionLost)};
    const long reqctrl = ask.Number("reqCtrl", 0);
    if (reqctrl == kTradeReqCtrlRefresh) return TradeMarginQueriesTransfer(ask, *account, in);
    if (in && reqctrl == kTradeReqCtrlBalanceQuery) return TradeMarginQueriesBalance(ask, *account);
    return TransferForm(ask, *account, in);
  };
}

// Does the second step. The parked transfer must be of this business's direction: an inward one
// can't be booked by the outward confirm, and it stays parked when that is tried.
TradeMarginQueriesAnswer ConfirmBusiness(bool in) {
  return [in](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    ask.record = std::string("trade credit-confirm kind=") + (in ? "b2c" : "c2b");
    SimTradeAccount* account = ask.ledger.Find(ask.session.account);
    auto pending = TradeMarginQueriesPendingTransfers().find(&ask.session);
    // The order of the tests matters: the entry is read only after the comparison with end() has
    // shown that there is one.
    if (!account || pending == TradeMarginQueriesPendingTransfers().end() || pending->second.bIn != in)
      return SimTradeRefusal(ask, "没有待确认的转账");
    // Copied out first, because erasing makes the iterator invalid.
    const TradeMarginQueriesPending p = pending->second;
    // Taken out before the balance check, so one request is booked at most once. A second confirm,
    // or one after 余额不足, finds nothing and the user has to ask again.
    TradeMarginQueriesPendingTransfers().erase(pending);
    SimTradeBank* bank = CreditBank(*account);
    // Checked again because the balances may have changed between the question and the confirm.
    if (!bank || (in ? p.nFen > bank->nBalanceFen : p.nFen > CreditWithdrawable(ask)))
      return SimTradeRefusal(ask, "余额不足");
    // The two figures move by the same amount in opposite directions: 50000 fen inward take 50000
    // from the bank and add 50000 to the credit cash. Change them together or the sum no longer
    // holds.
    bank->nBalanceFen += in ? -p.nFen : p.nFen;
    account->nCreditCashFen += in ? p.nFen : -p.nFen;
    // The record list also supplies the serial number below: it is the list's size after this
    // line, so the first transfer is number 1.
    account->creditTransfers.push_back(SimTradeBankTransfer{in, p.nFen, bank->name});
    ask.record += " amount=" + SimFenText(p.nFen) + " credit-cash=" + SimFenText(CreditCash(ask));
    return {SimTradeText("转账成功，流水号" + std::to_string(account->creditTransfers.size()), std::nullopt)};
  };
}

// Lists the account's booked transfers; pending and refused ones were not added to that list, so
// the state is a fixed 成功.
std::vector<SimTradeReply> Records(SimTradeAsk& ask) {
  ask.record = "trade credit-records";
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  std::vector<TradeMarginQueriesRow> rows;
  std::vector<uint8_t> colours;
  int n = 0;
  for (const SimTradeBankTransfer& t :
       account ? account->creditTransfers : std::vector<SimTradeBankTransfer>()) {
    const std::string kind = t.bIn ? "银行转证券" : "证券转银行";
    // The time is made up from the row's position, since it is not read from the transfer:
    // 09:30:00, 09:31:00 and so on to 09:39:00, then from 09:30:00 again at the eleventh row.
    rows.push_back({{kTradeFieldTransferKind, kind},
                    {kTradeFieldOperation, t.bIn ? "转入" : "转出"},
                    {kTradeFieldMoneyMoved, SimFenText(t.nFen)},
                    {kTradeFieldState, "成功"},
                    {kTradeFieldOrderTime, "09:3" + std::to_string(n++ % 10) + ":00"},
                    {kTradeFieldBank, t.bank}});
    colours.push_back(t.bIn ? kWhitePageRed : kWhitePageGreen);
  }
  return TradeMarginQueriesTable(ask, "records",
                                 {{kTradeFieldTransferKind, u"类型"},
                                  {kTradeFieldOperation, u"操作"},
                                  {kTradeFieldMoneyMoved, u"转账金额"},
                                  {kTradeFieldState, u"状态"},
                                  {kTradeFieldOrderTime, u"时间"},
                                  {kTradeFieldBank, u"银行"}},
                                 rows, colours);
}

// ---- assets and passwords

std::vector<SimTradeReply> Assets(SimTradeAsk& ask) {
  ask.record = "trade credit-assets reqctrl=" + ask.Value("reqctrl");
  // One copy of the account feeds all the figures, so the totals agree with the parts shown beside
  // them.
  const SimCreditAccount credit = SimCreditAccountOf(ask);
  const int64_t market = credit.nMarketFen, financing = credit.nFinancingFen, lending = credit.nLendingFen;
  const int64_t cash = credit.nAvailableFen, interest = credit.nInterestFen, fees = credit.nLendingFeesFen,
                other = credit.nOtherFeesFen, debts = credit.nLiabilitiesFen;
  const int64_t total = market + cash;
  // The array's order is the order on the page. The ratio is a whole percentage cut down, 300000
  // over debts of 200000 giving 150%, and 0% stands for no debts, which also avoids dividing by
  // zero. Half of the credit limit goes to each kind of debt: with a limit of 1000000 and 200000
  // financed, 500000 - 200000 = 300000 is left.
  const std::pair<const char*, std::string> items[] = {
      {"总资产", SimFenText(total)},
      {"净资产", SimFenText(total - debts)},
      {"证券市值", SimFenText(market)},
      {"总负债", SimFenText(debts)},
      {"可用资金", SimFenText(cash)},
      {"可取资金", SimFenText(credit.nWithdrawableFen)},
      {"冻结资金", SimFenText(credit.nFrozenFen)},
      {"维持担保比例", std::to_string(debts ? total * 100 / debts : 0) + "%"},
      {"授信额度", SimFenText(credit.nLimitFen)},
      {"可用额度", SimFenText(credit.nSafeFen)},
      {"融资负债", SimFenText(financing)},
      {"融资利息", SimFenText(interest)},
      {"融券负债", SimFenText(lending)},
      {"融券费用", SimFenText(fees)},
      {"其他费用", SimFenText(other)},
      {"融券卖出资金", SimFenText(lending)},
      {"融资可用额度", SimFenText(credit.nLimitFen / 2 - financing)},
      {"融券可用额度", SimFenText(credit.nLimitFen / 2 - lending)},
      {"担保资产", SimFenText(total)},
      {"币种", "人民币"},
  };
  ask.record += " cash=" + SimFenText(cash);
  std::vector<TradeMarginQueriesRow> rows;
  // Each pair becomes a row of two cells, so the figures run down the page instead of across it.
  for (const auto& [name, value] : items)
    rows.push_back({{kTradeFieldItem, name}, {kTradeFieldItemValue, value}});
  return TradeMarginQueriesTable(ask, "items", {{kTradeFieldItem, u"项目"}, {kTradeFieldItemValue, u"金额"}},
                                 rows);
}

// Tests the kind, then the old password, then that the new one isn't empty; the first failure
// answers. The record names the kind and the outcome, not the passwords.
std::vector<SimTradeReply> Password(SimTradeAsk& ask) {
  const long kind = SimTradeControlNumber(ask, kTradeCtrlCreditPasswordKind, 0, kSimMarginScannedPairs);
  ask.record = "trade credit-password kind=" + std::to_string(kind);
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (!account || (kind != kTradeCreditPasswordTrading && kind != kTradeCreditPasswordFund))
    return SimTradeRefusal(ask, "密码类别错误");
  // Both credit passwords are the trading password here; the change is answered, not kept.
  if (ask.ControlValue(kTradeCtrlCreditOldPassword, nullptr, kSimMarginScannedPairs) !=
      account->tradePassword)
    return SimTradeRefusal(ask, "原密码错误");
  if (ask.ControlValue(kTradeCtrlCreditNewPassword, nullptr, kSimMarginScannedPairs).empty())
    return SimTradeRefusal(ask, "新密码不能为空");
  ask.record += " result=accepted";
  return {SimTradeText(kind == kTradeCreditPasswordTrading ? "交易密码修改成功" : "资金密码修改成功",
                       std::nullopt)};
}

// The history pages, whose list asks before its first query.
bool OnHistoryPage(const SimTradeAsk& ask) {
  return ask.nPageId == kPageMarginHistoryTrades || ask.nPageId == kPageMarginHistoryOrders;
}

// A dated form of a list beside its undated one; the history pages' lists are dated (today when they
// carry no dates).
TradeMarginQueriesAnswer Dated(TradeMarginQueriesAnswer dated, TradeMarginQueriesAnswer undated) {
  // The condition is all three tests joined, then the choice. The last one sends undated requests
  // to the dated form when no older handler exists, because calling an empty std::function throws.
  return [dated, undated](SimTradeAsk& ask) {
    return HasRange(ask) || OnHistoryPage(ask) || !undated ? dated(ask) : undated(ask);
  };
}

// The login is tested at each request, not at registration, and the wrapped answer doesn't run
// without it.
TradeMarginQueriesAnswer TradeMarginQueriesCredit(TradeMarginQueriesAnswer answer) {
  return [answer](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    if (!ask.session.bCredit) {
      ask.record = "trade margin request=" + std::to_string(ask.nRequestId) + " result=no-credit-login";
      return {SimTradeText("信用账户未登录，请重新登录", kTradeTextCreditSessionLost)};
    }
    return answer(ask);
  };
}

// Returns a copy of the handler the table holds now, or an empty function. It must be called
// before the same id is added again: a lookup made later would find the new handler, which would
// then call itself.
TradeMarginQueriesAnswer Older(const SimTradeDispatcher& table, long id) {
  const SimTradeBusiness* business = table.Find(id);
  return business ? business->answer : TradeMarginQueriesAnswer();
}

}  // namespace

void AddSimTradeMarginQueryBusinesses(SimTradeDispatcher& table) {
  // The credit check wraps the dated branch; the older handler is passed on as it was registered.
  // The argument is evaluated before Add runs, so Older still sees the earlier entry.
  table.Add(kRequestIdMarginTrades, true,
            Dated(TradeMarginQueriesCredit([](SimTradeAsk& a) { return TradeMarginQueriesHistory(a, true); }),
                  Older(table, kRequestIdMarginTrades)));
  table.Add(
      kRequestIdMarginOrders, true,
      Dated(TradeMarginQueriesCredit([](SimTradeAsk& a) { return TradeMarginQueriesHistory(a, false); }),
            Older(table, kRequestIdMarginOrders)));
  // Both older handlers are fetched ahead of the two Add calls that replace them.
  const TradeMarginQueriesAnswer financing = Older(table, kRequestIdFinancingDebts),
                                 lending = Older(table, kRequestIdLendingDebts);
  // The closed flag (36647=1) asks for the repaid debts, dated or not: the repaid pages' first text has no
  // range.
  const auto debts = [](TradeMarginQueriesAnswer open, bool ofFinancing) -> TradeMarginQueriesAnswer {
    // With the flag at any other value the open debts' older handler answers, and if there was
    // none the reply list is empty.
    return [open, ofFinancing](SimTradeAsk& a) {
      if (SimTradeControlNumber(a, kTradeCtrlStrategy, 0, kSimMarginScannedPairs) == 1)
        return TradeMarginQueriesCredit([ofFinancing](SimTradeAsk& b) { return Repaid(b, ofFinancing); })(a);
      return open ? open(a) : std::vector<SimTradeReply>();
    };
  };
  table.Add(kRequestIdFinancingDebts, true, debts(financing, true));
  table.Add(kRequestIdLendingDebts, true, debts(lending, false));
  // The lambda captures kind by value, so each of the three entries keeps its own request id after
  // the loop has moved on.
  for (long kind : {kRequestIdMarginCashFlow, kRequestIdMarginFundDetail, kRequestIdMarginDeliveryNotes})
    table.Add(kind, true, TradeMarginQueriesCredit([kind](SimTradeAsk& a) { return Flow(a, kind); }));
  // Reads the fund trades of the ordinary account, so no credit login is asked for.
  table.Add(kRequestIdFundHistoryDetail, true,
            Dated(FundHistoryDetail, Older(table, kRequestIdFundHistoryDetail)));
  table.Add(kRequestIdCreditBankToCredit, true, TransferBusiness(true));
  table.Add(kRequestIdCreditToBank, true, TransferBusiness(false));
  // The confirms have no login check of their own, so they get the wrapper that the two first
  // steps above do without.
  table.Add(kRequestIdCreditBankToCreditConfirm, true, TradeMarginQueriesCredit(ConfirmBusiness(true)));
  table.Add(kRequestIdCreditToBankConfirm, true, TradeMarginQueriesCredit(ConfirmBusiness(false)));
  // 2011 without paging pairs is the transfer records; the lending targets' grid always pages.
  const TradeMarginQueriesAnswer targets = Older(table, kRequestIdCreditRecords);
  table.Add(kRequestIdCreditRecords, true, [targets](SimTradeAsk& ask) {
    bool paged = false;
    ask.ControlValue(kTradeCtrlRowCount, &paged, kSimMarginScannedPairs);
    // The mere presence of the row count decides, whatever its value. If no targets handler was
    // registered earlier, a paged request gets the transfer records too.
    return paged && targets ? targets(ask) : TradeMarginQueriesCredit(Records)(ask);
  });
  table.Add(kRequestIdCreditAssets, true, TradeMarginQueriesCredit(Assets));
  // The account service asks 2016 in plain texts too.
  table.AddSealed(kRequestIdCreditPassword, Password);
}

}  // namespace vzsim

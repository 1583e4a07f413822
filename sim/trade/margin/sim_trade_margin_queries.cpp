#include "trade/margin/sim_trade_margin_queries.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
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

constexpr long kCtrlBegin = 36633, kCtrlEnd = 36634, kCtrlClosed = 36647,
               kTradeMarginQueriesCtrlFirstRow = 36694, kTradeMarginQueriesCtrlRows = 36695;
constexpr long kTransferReqCtrl = 5113, kBalanceReqCtrl = 5114;
constexpr long kTradeMarginQueriesConfirmIn = 1997, kTradeMarginQueriesConfirmOut = 1999;
constexpr long kCashFlow = 20114, kFundDetail = 20113, kDeliveryNotes = 20115, kFundHistoryDetail = 20117;
constexpr int32_t kTradeMarginQueriesTextConfirmIn = 3014, kTradeMarginQueriesTextConfirmOut = 3015,
                  kTradeMarginQueriesTextCreditLost = 3051;
constexpr uint16_t kListCtrl = 36701, kBankPassword = 36702, kFundPassword = 36703, kAmount = 36704,
                   kTransferable = 36705, kQueryBank = 36706;
constexpr int kCreditBanks = 2;
constexpr long kTradingKind = 1558, kFundKind = 1560;

struct TradeMarginQueriesColumn {
  uint16_t id;
  const char16_t* title;
};
using TradeMarginQueriesRow = std::map<uint16_t, std::string>;
using TradeMarginQueriesAnswer = std::function<std::vector<SimTradeReply>(SimTradeAsk&)>;

struct TradeMarginQueriesPending {
  bool bIn = true;
  int64_t nFen = 0;
};

std::map<const SimTradeSession*, TradeMarginQueriesPending>& TradeMarginQueriesPendingTransfers() {
  static std::map<const SimTradeSession*, TradeMarginQueriesPending> pending;
  return pending;
}

bool HasRange(const SimTradeAsk& ask) {
  bool found = false;
  ask.ControlValue(kCtrlBegin, &found, kSimMarginScannedPairs);
  return found;
}

// A paged table of titled text columns; 2109 (operation) and amounts coloured by the row's side.
std::vector<SimTradeReply> TradeMarginQueriesTable(SimTradeAsk& ask, const std::string& what,
                                                   const std::vector<TradeMarginQueriesColumn>& columns,
                                                   const std::vector<TradeMarginQueriesRow>& rows,
                                                   const std::vector<uint8_t>& colours = {}) {
  const long total = static_cast<long>(rows.size());
  const long first = std::clamp(
      SimTradeControlNumber(ask, kTradeMarginQueriesCtrlFirstRow, 0, kSimMarginScannedPairs), 0L, total);
  const long asked = std::clamp(
      SimTradeControlNumber(ask, kTradeMarginQueriesCtrlRows, kSimTradeMaxRows, kSimMarginScannedPairs), 0L,
      kSimTradeMaxRows);
  const long last = std::min(total, first + asked);
  ask.record += " " + what + " first=" + std::to_string(first) + " rows=" + std::to_string(last - first) +
                " total=" + std::to_string(total);
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(total));
  b.AddHeadInt(kDataIdStartRow, static_cast<int32_t>(first));
  std::vector<int> fields;
  for (const TradeMarginQueriesColumn& c : columns) {
    fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | c.id), 24));
    b.SetColumnTitle(fields.back(), c.title);
  }
  b.SetRecordCount(static_cast<uint32_t>(last - first));
  for (long r = first; r < last; ++r) {
    const TradeMarginQueriesRow& row = rows[static_cast<size_t>(r)];
    const uint8_t colour =
        static_cast<size_t>(r) < colours.size() ? colours[static_cast<size_t>(r)] : kWhitePageBlack;
    for (size_t i = 0; i < columns.size(); ++i) {
      auto cell = row.find(columns[i].id);
      const bool sided = columns[i].id == 2109 || columns[i].id == 2110 || columns[i].id == 2131;
      b.AddTextCell(fields[i], U16(cell == row.end() ? std::string() : cell->second),
                    sided ? colour : kWhitePageBlack);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

// A deal of the credit history and the business it was.
struct CreditDeal {
  SimHistoryDeal deal;
  std::string business;
};

// The credit account's history: the deals of the days before under a key of its own, so they differ
// from the stock account's, and today's trades as the day's list has them. A query without dates is
// today's, as the date pages start.
std::vector<CreditDeal> CreditHistory(const SimTradeAsk& ask) {
  std::vector<CreditDeal> rows;
  const int today = SimToday();
  const long begin = SimTradeControlNumber(ask, kCtrlBegin, today, kSimMarginScannedPairs),
             end = SimTradeControlNumber(ask, kCtrlEnd, today, kSimMarginScannedPairs);
  for (const SimHistoryDeal& d : SimHistoryOf(ask.session.account + "/credit", today))
    if (d.nDate >= begin && d.nDate <= end && d.nDate != today)
      rows.push_back({d, d.bBuy ? "融资买入" : "担保品卖出"});
  if (today < begin || today > end) return rows;
  for (const SimCreditOrder& o : SimCreditAccountOf(ask).orders) {
    if (!o.bDone) continue;
    SimHistoryDeal d;
    d.nDate = today;
    d.code = o.code;
    d.bBuy = o.business.find("买") != std::string::npos;
    d.nPriceFen = o.nPriceFen;
    d.nAmount = o.nAmount;
    d.nContract = std::atoi((o.contract.empty() ? o.number : o.contract).c_str());
    rows.push_back({d, o.business});
  }
  return rows;
}

std::string NameOf(const std::string& code) {
  const SimSecurity* s = SimTradable(code);
  return s ? s->name : code;
}

std::vector<SimTradeReply> TradeMarginQueriesHistory(SimTradeAsk& ask, bool trades) {
  ask.record = std::string("trade margin-history kind=") + (trades ? "trades" : "orders") +
               " begin=" + ask.ControlValue(kCtrlBegin, nullptr, kSimMarginScannedPairs) +
               " end=" + ask.ControlValue(kCtrlEnd, nullptr, kSimMarginScannedPairs);
  std::vector<TradeMarginQueriesRow> rows;
  std::vector<uint8_t> colours;
  for (const CreditDeal& c : CreditHistory(ask)) {
    const SimHistoryDeal& d = c.deal;
    const std::string op = c.business;
    TradeMarginQueriesRow row{{2103, NameOf(d.code)},
                              {2102, d.code},
                              {2141, std::to_string(d.nDate)},
                              {2129, SimFenText(d.nPriceFen)},
                              {2128, std::to_string(d.nAmount)},
                              {2109, op}};
    if (trades) {
      row[2131] = SimFenText(d.nPriceFen * d.nAmount);
      row[2142] = std::to_string(d.nContract);
    } else {
      row[2127] = SimFenText(d.nPriceFen);
      row[2126] = std::to_string(d.nAmount);
      row[2105] = "已成";
      row[2135] = std::to_string(d.nContract);
    }
    rows.push_back(row);
    colours.push_back(d.bBuy ? kWhitePageRed : kWhitePageGreen);
  }
  if (trades)
    return TradeMarginQueriesTable(ask, "history",
                                   {{2103, u"证券名称"},
                                    {2141, u"成交日期"},
                                    {2129, u"成交价格"},
                                    {2128, u"成交数量"},
                                    {2131, u"成交金额"},
                                    {2109, u"买卖方向"},
                                    {2142, u"成交编号"},
                                    {2102, u"证券代码"}},
                                   rows, colours);
  return TradeMarginQueriesTable(ask, "history",
                                 {{2103, u"证券名称"},
                                  {2141, u"委托日期"},
                                  {2127, u"委托价格"},
                                  {2126, u"委托数量"},
                                  {2128, u"成交数量"},
                                  {2109, u"买卖方向"},
                                  {2105, u"状态"},
                                  {2135, u"委托编号"},
                                  {2102, u"证券代码"}},
                                 rows, colours);
}

// Repaid debts of the range: the history's buys (financing) or sells (lending), repaid the same day.
std::vector<SimTradeReply> Repaid(SimTradeAsk& ask, bool financing) {
  ask.record = std::string("trade margin-debts kind=") + (financing ? "financing" : "lending") + " closed=1";
  std::vector<TradeMarginQueriesRow> rows;
  for (const CreditDeal& c : CreditHistory(ask)) {
    const SimHistoryDeal& d = c.deal;
    // Today's contracts are still open.
    if (d.bBuy != financing || d.nDate == SimToday()) continue;
    const std::string debt = SimFenText(d.nPriceFen * d.nAmount);
    rows.push_back({{2103, NameOf(d.code)},
                    {2102, d.code},
                    {2112, std::to_string(d.nDate)},
                    {3723, debt},
                    {3849, debt},
                    {3730, "0.00"},
                    {2196, (financing ? "RZ" : "RQ") + std::to_string(d.nContract)}});
  }
  return TradeMarginQueriesTable(ask, "repaid",
                                 {{2103, u"证券名称"},
                                  {2112, u"开仓日期"},
                                  {3723, u"负债金额"},
                                  {3849, u"已还金额"},
                                  {3730, u"未还金额"},
                                  {2196, u"合约编号"},
                                  {2102, u"证券代码"}},
                                 rows);
}

int64_t CreditCash(const SimTradeAsk& ask) {
  return SimCreditAccountOf(ask).nAvailableFen;
}

// What may leave for the bank: the withdrawable cash.
int64_t CreditWithdrawable(const SimTradeAsk& ask) {
  return SimCreditAccountOf(ask).nWithdrawableFen;
}

// The cash flow, the fund detail and the delivery notes of the range, from the credit history.
std::vector<SimTradeReply> Flow(SimTradeAsk& ask, long kind) {
  ask.record = "trade margin-flow request=" + std::to_string(kind);
  std::vector<TradeMarginQueriesRow> rows;
  std::vector<uint8_t> colours;
  int64_t balance = CreditCash(ask);
  // The cash flow without a range is the day's own; the history pages send their range.
  const bool todayOnly = kind == kCashFlow && !HasRange(ask);
  const int today = SimToday();
  for (const CreditDeal& c : CreditHistory(ask)) {
    const SimHistoryDeal& d = c.deal;
    if (todayOnly && d.nDate != today) continue;
    const int64_t value = d.nPriceFen * d.nAmount;
    const int64_t fee = std::max<int64_t>(500, value * 3 / 10000);
    const int64_t moved = d.bBuy ? -(value + fee) : value - fee;
    rows.push_back({{2141, std::to_string(d.nDate)},
                    {2103, NameOf(d.code)},
                    {2102, d.code},
                    {2109, c.business},
                    {2110, SimFenText(moved)},
                    {2128, std::to_string(d.nAmount)},
                    {2129, SimFenText(d.nPriceFen)},
                    {2134, SimFenText(fee)},
                    {2119, SimFenText(balance)}});
    // Coloured by side, buys red and sells green, as every trading list.
    colours.push_back(d.bBuy ? kWhitePageRed : kWhitePageGreen);
    balance -= moved;
  }
  if (kind == kDeliveryNotes)
    return TradeMarginQueriesTable(ask, "notes",
                                   {{2141, u"成交日期"},
                                    {2103, u"证券名称"},
                                    {2109, u"业务"},
                                    {2128, u"成交数量"},
                                    {2129, u"成交价格"},
                                    {2134, u"费用"},
                                    {2110, u"清算金额"},
                                    {2102, u"证券代码"}},
                                   rows, colours);
  return TradeMarginQueriesTable(ask, "flow",
                                 {{2141, u"日期"},
                                  {2109, u"业务"},
                                  {2110, u"发生金额"},
                                  {2119, u"资金余额"},
                                  {2103, u"证券名称"},
                                  {2102, u"证券代码"}},
                                 rows, colours);
}

std::vector<SimTradeReply> FundHistoryDetail(SimTradeAsk& ask) {
  ask.record = "trade fund-history-detail";
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const long begin = SimTradeControlNumber(ask, kCtrlBegin, 0, kSimMarginScannedPairs),
             end = SimTradeControlNumber(ask, kCtrlEnd, 99999999, kSimMarginScannedPairs);
  std::vector<TradeMarginQueriesRow> rows;
  for (const SimFundTrade& t : account ? account->fundTrades : std::vector<SimFundTrade>()) {
    if (t.nDate < begin || t.nDate > end) continue;
    rows.push_back({{2141, std::to_string(t.nDate)},
                    {2606, t.code},
                    {2201, t.operation},
                    {2132, SimUnitsText(t.nUnits)},
                    {2131, SimNavText(t.nNav)},
                    {2135, std::to_string(t.nContract)}});
  }
  return TradeMarginQueriesTable(ask, "detail",
                                 {{2141, u"日期"},
                                  {2606, u"基金代码"},
                                  {2201, u"业务"},
                                  {2132, u"份额"},
                                  {2131, u"净值"},
                                  {2135, u"合同号"}},
                                 rows);
}

// ---- transfers

SimTradeBank* CreditBank(SimTradeAccount& account) {
  return account.banks.empty() ? nullptr : &account.banks.front();
}

std::vector<SimTradeReply> TransferForm(SimTradeAsk& ask, SimTradeAccount& account, bool in) {
  ask.record += " form";
  std::string names;
  for (size_t i = 0; i < account.banks.size() && i < size_t(kCreditBanks); ++i)
    names += account.banks[i].name + "\n";
  std::vector<VZCtrlRecord> controls = {SimTradeControl(kListCtrl, 0, names)};
  if (in) {
    // The bank to credit account form asks no fund password.
    controls.push_back(SimTradeControl(kBankPassword, kVZCtrlTypeValue, ""));
    controls.push_back(SimTradeControl(kFundPassword, kVZCtrlTypeValue | kVZCtrlTypeHidden, ""));
    controls.push_back(SimTradeControl(kAmount, kVZCtrlTypeValue, ""));
  } else {
    controls.push_back(SimTradeControl(kBankPassword, kVZCtrlTypeValue | kVZCtrlTypeHidden, ""));
    controls.push_back(SimTradeControl(kFundPassword, kVZCtrlTypeValue, ""));
    controls.push_back(
        SimTradeControl(kTransferable, 0, "可转金额\n" + SimFenText(CreditWithdrawable(ask)) + "\n"));
    controls.push_back(SimTradeControl(kAmount, kVZCtrlTypeValue, ""));
  }
  return {SimTradeControls(controls)};
}

std::vector<SimTradeReply> TradeMarginQueriesTransfer(SimTradeAsk& ask, SimTradeAccount& account, bool in) {
  ask.record += " transfer";
  SimTradeBank* bank = CreditBank(account);
  if (!bank) return SimTradeRefusal(ask, "未开通信用银证转账");
  if (in && bank->bTransferPassword &&
      ask.ControlValue(kBankPassword, nullptr, kSimMarginScannedPairs) != bank->password)
    return SimTradeRefusal(ask, "银行密码错误");
  if (!in && ask.ControlValue(kFundPassword, nullptr, kSimMarginScannedPairs) != account.tradePassword)
    return SimTradeRefusal(ask, "资金密码错误");
  int64_t fen = 0;
  if (!ParseSimFen(ask.ControlValue(kAmount, nullptr, kSimMarginScannedPairs), fen) || fen <= 0)
    return SimTradeRefusal(ask, "转账金额格式错误");
  ask.record += " amount=" + SimFenText(fen);
  if (in && fen > bank->nBalanceFen) return SimTradeRefusal(ask, "转账金额超过银行余额");
  if (!in && fen > CreditWithdrawable(ask)) return SimTradeRefusal(ask, "转账金额超过可转金额");
  TradeMarginQueriesPendingTransfers()[&ask.session] = TradeMarginQueriesPending{in, fen};
  ask.record += " result=asked";
  return {
      SimTradeConfirmText(in ? "您将从" + bank->name + "转入信用账户" + SimFenText(fen) + "元，请确认。"
                             : "您将从信用账户转出" + SimFenText(fen) + "元到" + bank->name + "，请确认。",
                          in ? kTradeMarginQueriesTextConfirmIn : kTradeMarginQueriesTextConfirmOut)};
}

std::vector<SimTradeReply> TradeMarginQueriesBalance(SimTradeAsk& ask, SimTradeAccount& account) {
  ask.record += " balance";
  SimTradeBank* bank = CreditBank(account);
  if (!bank) return SimTradeRefusal(ask, "未开通信用银证转账");
  // The query's last 36706 pair holds the bank password.
  std::string password;
  for (long i = 0; i < std::max(ask.Number("ctrlcount"), kSimMarginScannedPairs); ++i)
    if (ask.Number("ctrlid_" + std::to_string(i), -1) == kQueryBank)
      password = ask.Value("ctrlvalue_" + std::to_string(i));
  if (password != bank->password) return SimTradeRefusal(ask, "银行密码错误");
  ask.record += " result=answered";
  return {SimTradeText(bank->name + "余额：" + SimFenText(bank->nBalanceFen) + "元", std::nullopt)};
}

TradeMarginQueriesAnswer TransferBusiness(bool in) {
  return [in](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    ask.record = std::string("trade credit-transfer kind=") + (in ? "b2c" : "c2b");
    SimTradeAccount* account = ask.ledger.Find(ask.session.account);
    if (!ask.session.bCredit || !account)
      return {SimTradeText("信用账户未登录，请重新登录", kTradeMarginQueriesTextCreditLost)};
    const long reqctrl = ask.Number("reqCtrl", 0);
    if (reqctrl == kTransferReqCtrl) return TradeMarginQueriesTransfer(ask, *account, in);
    if (in && reqctrl == kBalanceReqCtrl) return TradeMarginQueriesBalance(ask, *account);
    return TransferForm(ask, *account, in);
  };
}

TradeMarginQueriesAnswer ConfirmBusiness(bool in) {
  return [in](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    ask.record = std::string("trade credit-confirm kind=") + (in ? "b2c" : "c2b");
    SimTradeAccount* account = ask.ledger.Find(ask.session.account);
    auto pending = TradeMarginQueriesPendingTransfers().find(&ask.session);
    if (!account || pending == TradeMarginQueriesPendingTransfers().end() || pending->second.bIn != in)
      return SimTradeRefusal(ask, "没有待确认的转账");
    const TradeMarginQueriesPending p = pending->second;
    TradeMarginQueriesPendingTransfers().erase(pending);
    SimTradeBank* bank = CreditBank(*account);
    if (!bank || (in ? p.nFen > bank->nBalanceFen : p.nFen > CreditWithdrawable(ask)))
      return SimTradeRefusal(ask, "余额不足");
    bank->nBalanceFen += in ? -p.nFen : p.nFen;
    account->nCreditCashFen += in ? p.nFen : -p.nFen;
    account->creditTransfers.push_back(SimTradeBankTransfer{in, p.nFen, bank->name});
    ask.record += " amount=" + SimFenText(p.nFen) + " credit-cash=" + SimFenText(CreditCash(ask));
    return {SimTradeText("转账成功，流水号" + std::to_string(account->creditTransfers.size()), std::nullopt)};
  };
}

std::vector<SimTradeReply> Records(SimTradeAsk& ask) {
  ask.record = "trade credit-records";
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  std::vector<TradeMarginQueriesRow> rows;
  std::vector<uint8_t> colours;
  int n = 0;
  for (const SimTradeBankTransfer& t :
       account ? account->creditTransfers : std::vector<SimTradeBankTransfer>()) {
    const std::string kind = t.bIn ? "银行转证券" : "证券转银行";
    rows.push_back({{999, kind},
                    {2109, t.bIn ? "转入" : "转出"},
                    {2110, SimFenText(t.nFen)},
                    {2105, "成功"},
                    {2140, "09:3" + std::to_string(n++ % 10) + ":00"},
                    {2138, t.bank}});
    colours.push_back(t.bIn ? kWhitePageRed : kWhitePageGreen);
  }
  return TradeMarginQueriesTable(ask, "records",
                                 {{999, u"类型"},
                                  {2109, u"操作"},
                                  {2110, u"转账金额"},
                                  {2105, u"状态"},
                                  {2140, u"时间"},
                                  {2138, u"银行"}},
                                 rows, colours);
}

// ---- assets and passwords

std::vector<SimTradeReply> Assets(SimTradeAsk& ask) {
  ask.record = "trade credit-assets reqctrl=" + ask.Value("reqctrl");
  const SimCreditAccount credit = SimCreditAccountOf(ask);
  const int64_t market = credit.nMarketFen, financing = credit.nFinancingFen, lending = credit.nLendingFen;
  const int64_t cash = credit.nAvailableFen, interest = credit.nInterestFen, fees = credit.nLendingFeesFen,
                other = credit.nOtherFeesFen, debts = credit.nLiabilitiesFen;
  const int64_t total = market + cash;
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
  for (const auto& [name, value] : items) rows.push_back({{98, name}, {99, value}});
  return TradeMarginQueriesTable(ask, "items", {{98, u"项目"}, {99, u"金额"}}, rows);
}

std::vector<SimTradeReply> Password(SimTradeAsk& ask) {
  const long kind = SimTradeControlNumber(ask, 36710, 0, kSimMarginScannedPairs);
  ask.record = "trade credit-password kind=" + std::to_string(kind);
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (!account || (kind != kTradingKind && kind != kFundKind)) return SimTradeRefusal(ask, "密码类别错误");
  // Both credit passwords are the trading password here; the change is answered, not kept.
  if (ask.ControlValue(36708, nullptr, kSimMarginScannedPairs) != account->tradePassword)
    return SimTradeRefusal(ask, "原密码错误");
  if (ask.ControlValue(36709, nullptr, kSimMarginScannedPairs).empty())
    return SimTradeRefusal(ask, "新密码不能为空");
  ask.record += " result=accepted";
  return {SimTradeText(kind == kTradingKind ? "交易密码修改成功" : "资金密码修改成功", std::nullopt)};
}

// The history pages, whose list asks before its first query.
bool OnHistoryPage(const SimTradeAsk& ask) {
  return ask.nPageId == kPageMarginHistoryTrades || ask.nPageId == kPageMarginHistoryOrders;
}

// A dated form of a list beside its undated one; the history pages' lists are dated (today when they
// carry no dates).
TradeMarginQueriesAnswer Dated(TradeMarginQueriesAnswer dated, TradeMarginQueriesAnswer undated) {
  return [dated, undated](SimTradeAsk& ask) {
    return HasRange(ask) || OnHistoryPage(ask) || !undated ? dated(ask) : undated(ask);
  };
}

TradeMarginQueriesAnswer TradeMarginQueriesCredit(TradeMarginQueriesAnswer answer) {
  return [answer](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    if (!ask.session.bCredit) {
      ask.record = "trade margin request=" + std::to_string(ask.nRequestId) + " result=no-credit-login";
      return {SimTradeText("信用账户未登录，请重新登录", kTradeMarginQueriesTextCreditLost)};
    }
    return answer(ask);
  };
}

TradeMarginQueriesAnswer Older(const SimTradeDispatcher& table, long id) {
  const SimTradeBusiness* business = table.Find(id);
  return business ? business->answer : TradeMarginQueriesAnswer();
}

}  // namespace

void AddSimTradeMarginQueryBusinesses(SimTradeDispatcher& table) {
  table.Add(2014, true,
            Dated(TradeMarginQueriesCredit([](SimTradeAsk& a) { return TradeMarginQueriesHistory(a, true); }),
                  Older(table, 2014)));
  table.Add(
      2015, true,
      Dated(TradeMarginQueriesCredit([](SimTradeAsk& a) { return TradeMarginQueriesHistory(a, false); }),
            Older(table, 2015)));
  const TradeMarginQueriesAnswer financing = Older(table, 1975), lending = Older(table, 1978);
  // The closed flag (36647=1) asks for the repaid debts, dated or not: the repaid pages' first text has no
  // range.
  const auto debts = [](TradeMarginQueriesAnswer open, bool ofFinancing) -> TradeMarginQueriesAnswer {
    return [open, ofFinancing](SimTradeAsk& a) {
      if (SimTradeControlNumber(a, kCtrlClosed, 0, kSimMarginScannedPairs) == 1)
        return TradeMarginQueriesCredit([ofFinancing](SimTradeAsk& b) { return Repaid(b, ofFinancing); })(a);
      return open ? open(a) : std::vector<SimTradeReply>();
    };
  };
  table.Add(1975, true, debts(financing, true));
  table.Add(1978, true, debts(lending, false));
  for (long kind : {kCashFlow, kFundDetail, kDeliveryNotes})
    table.Add(kind, true, TradeMarginQueriesCredit([kind](SimTradeAsk& a) { return Flow(a, kind); }));
  table.Add(kFundHistoryDetail, true, Dated(FundHistoryDetail, Older(table, kFundHistoryDetail)));
  table.Add(kSimCreditBankToCredit, true, TransferBusiness(true));
  table.Add(kSimCreditToBank, true, TransferBusiness(false));
  table.Add(kTradeMarginQueriesConfirmIn, true, TradeMarginQueriesCredit(ConfirmBusiness(true)));
  table.Add(kTradeMarginQueriesConfirmOut, true, TradeMarginQueriesCredit(ConfirmBusiness(false)));
  // 2011 without paging pairs is the transfer records; the lending targets' grid always pages.
  const TradeMarginQueriesAnswer targets = Older(table, kSimCreditRecords);
  table.Add(kSimCreditRecords, true, [targets](SimTradeAsk& ask) {
    bool paged = false;
    ask.ControlValue(kTradeMarginQueriesCtrlRows, &paged, kSimMarginScannedPairs);
    return paged && targets ? targets(ask) : TradeMarginQueriesCredit(Records)(ask);
  });
  table.Add(kSimCreditAssets, true, TradeMarginQueriesCredit(Assets));
  // The account service asks 2016 in plain texts too.
  table.AddSealed(kSimCreditPassword, Password);
}

}  // namespace vzsim

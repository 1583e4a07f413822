/*
 * Answers the credit account's list requests: collateral, debts, orders, trades and target shares.
 * Nothing of the account is stored here except the cancelled order numbers. Each request rebuilds
 * it from a hash of the account name, then lays the day's repayments, returned shares,
 * cancellations and orders over it, so the same account shows the same holdings every time. A list
 * function turns the account into rows keyed by field id, and one shared table function filters,
 * pages and encodes them. The rebuild order matters: debts are settled before the totals are
 * summed.
 */
#include "trade/margin/sim_trade_margin.h"

#include <map>
#include <set>

#include <algorithm>
#include <cstdlib>
#include <functional>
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
#include "server/sim_hash.h"
#include "server/sim_texts.h"
#include "trade/margin/sim_trade_margin_collateral.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

// Upper bound of both target lists; with fewer A shares in the market the lists are simply
// shorter.
constexpr int kTargetCount = 45;

using TradeMarginRow = SimMarginRow;
using TradeMarginColumn = SimMarginColumn;

// The list columns: the margin list table's slots, titled.
const TradeMarginColumn kTradeMarginStockColumns[] = {
    {kTradeFieldName, u"证券名称"},    {kTradeFieldMarketValue, u"股份余额"},
    {kTradeFieldProfit, u"浮动盈亏"},  {kTradeFieldProfitPercent, u"折算率"},
    {kTradeFieldShares, u"市值"},      {kTradeFieldUsableShares, u"可用数量"},
    {kTradeFieldCostPrice, u"成本价"}, {kTradeFieldProfitRatio, u"最新价"},
    {kTradeFieldCode, u"证券代码"}};
// The ids are slots of a shared table, so a slot's name need not fit its content: here the market
// value slot carries the number of owed shares. The title tells what is shown. Each id must also
// be a key that DebtRow fills, otherwise the cell stays blank.
const TradeMarginColumn kDebtColumns[] = {{kTradeFieldName, u"证券名称"},
                                          {kTradeFieldMarketValue, u"负债数量"},
                                          {kTradeFieldLendingReturned, u"已还数量"},
                                          {kTradeFieldLendingDebt, u"负债金额"},
                                          {kTradeFieldLendingInterest, u"利息"},
                                          {kTradeFieldOpenDate, u"开仓日期"},
                                          {kTradeFieldMaturityDate, u"到期日期"},
                                          {kTradeFieldDebtContract, u"合约编号"},
                                          {kTradeFieldCode, u"证券代码"}};
// Matches the financing branch of DebtRow. Amount, repaid and owed are principal and cash figures
// in yuan text, while interest has its own column and is not part of the owed one.
const TradeMarginColumn kFinancingColumns[] = {
    {kTradeFieldName, u"证券名称"},          {kTradeFieldDebt, u"融资金额"},
    {kTradeFieldDebtRepaid, u"已还金额"},    {kTradeFieldDebtOwed, u"未还金额"},
    {kTradeFieldFinancingInterest, u"利息"}, {kTradeFieldOpenDate, u"开仓日期"},
    {kTradeFieldMaturityDate, u"到期日期"},  {kTradeFieldDebtContract, u"合约编号"},
    {kTradeFieldCode, u"证券代码"}};
// Shared by the full order list and the cancel list, so a change here shows in both.
const TradeMarginColumn kOrderColumns[] = {
    {kTradeFieldName, u"证券名称"},        {kTradeFieldOrderTime, u"委托时间"},
    {kTradeFieldOrderPrice, u"委托价格"},  {kTradeFieldDealPrice, u"成交价格"},
    {kTradeFieldOrderAmount, u"委托数量"}, {kTradeFieldDealAmount, u"成交数量"},
    {kTradeFieldOperation, u"买卖方向"},   {kTradeFieldState, u"状态"},
    {kTradeFieldContract, u"委托编号"},    {kTradeFieldCode, u"证券代码"},
    {kTradeFieldOrderNumber, u"合同号"}};
// The deal number slot carries the time of the trade, as its title says.
const TradeMarginColumn kTradeColumns[] = {
    {kTradeFieldName, u"证券名称"},      {kTradeFieldDealNumber, u"成交时间"},
    {kTradeFieldDealPrice, u"成交价格"}, {kTradeFieldDealAmount, u"成交数量"},
    {kTradeFieldDealValue, u"成交金额"}, {kTradeFieldOperation, u"买卖方向"},
    {kTradeFieldProfitRatio, u"最新价"}, {kTradeFieldCode, u"证券代码"}};
// The profit percent slot carries the margin ratio and the usable shares slot the lendable
// quantity, which is "--" in the financing list.
const TradeMarginColumn kTargetColumns[] = {
    {kTradeFieldName, u"证券名称"},         {kTradeFieldCode, u"证券代码"},
    {kTradeFieldProfitRatio, u"最新价"},    {kTradeFieldProfitPercent, u"保证金比例"},
    {kTradeFieldUsableShares, u"可融数量"}, {kTradeFieldState, u"状态"}};

// The well-known A shares: the credit accounts hold them and the target lists name them.
std::vector<const SimSecurity*> Shares() {
  // Keeps the market's own order, on which the account's pick of shares depends: another order or
  // another number of shares gives every account different holdings.
  std::vector<const SimSecurity*> shares;
  for (const SimSecurity* s : TheSimMarket().WellKnown())
    if (SimIsAShare(*s)) shares.push_back(s);
  return shares;
}

// Builds one holding from the next step of a number sequence. The seed is passed by reference and
// moves on with each call, so the results depend on the order of the calls; an extra call in
// between would change all later holdings of the account.
SimCreditPosition Position(const SimSecurity& s, uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  SimCreditPosition p;
  p.code = s.code;
  p.name = s.name;
  // Whole lots of 100 shares, from 100 to 5000. A remainder of 0 still gives one lot, so no
  // holding starts empty.
  p.nShares = 100 * (1 + static_cast<int64_t>(seed % 50));
  // One bit of the seed decides whether a single lot is unavailable. A holding of just 100 shares
  // can therefore have 0 available.
  p.nAvailable = p.nShares - 100 * static_cast<int64_t>((seed >> 8) % 2);
  p.nPriceFen = SimFen(s.dPreClose);
  // Cost within ±10 % of the price: some gain, some lose.
  p.nCostFen = p.nPriceFen * (90 + static_cast<int64_t>((seed >> 4) % 21)) / 100;
  return p;
}

// Note the crossed slots: the market value slot takes the share count and the shares slot takes
// the value, in line with the column titles. With 200 shares at 1000 fen and a cost of 950, the
// value is 200000 fen and the profit 10000.
TradeMarginRow StockRow(const SimCreditPosition& p) {
  const int64_t value = p.nShares * p.nPriceFen;
  return {{kTradeFieldName, p.name},
          {kTradeFieldMarketValue, std::to_string(p.nShares)},
          {kTradeFieldProfit, SimFenText(value - p.nShares * p.nCostFen)},
          {kTradeFieldProfitPercent, "0.70"},
          {kTradeFieldShares, SimFenText(value)},
          {kTradeFieldUsableShares, std::to_string(p.nAvailable)},
          {kTradeFieldCostPrice, SimFenText(p.nCostFen)},
          {kTradeFieldProfitRatio, SimFenText(p.nPriceFen)},
          {kTradeFieldCode, p.code}};
}

// The index i becomes part of the contract number, so the first financing debt is RZ1000 and the
// first lending debt RQ2000. Callers must pass the position in the full list; numbering a filtered
// list would give a contract another number.
TradeMarginRow DebtRow(const SimCreditPosition& p, size_t i, bool financing) {
  if (financing)
    return {{kTradeFieldName, p.name},
            {kTradeFieldDebt, SimFenText(p.nShares * p.nCostFen)},
            {kTradeFieldDebtRepaid, SimFenText(p.nRepaidFen)},
            {kTradeFieldDebtOwed, SimFenText(SimCreditPrincipalOwed(p))},
            {kTradeFieldFinancingInterest, SimFenText(SimCreditInterestOwed(p))},
            {kTradeFieldOpenDate, "20261201"},
            {kTradeFieldMaturityDate, "20270601"},
            {kTradeFieldDebtContract, "RZ" + std::to_string(1000 + i)},
            {kTradeFieldCode, p.code}};
  // A lending debt is counted in shares and valued at the current price, not at cost, so its
  // amount falls as shares are returned. The interest shown is 0.5 % of that amount: 200000 fen
  // owed gives 1000 fen.
  const int64_t debt = p.OwedShares() * p.nPriceFen;
  return {{kTradeFieldName, p.name},
          {kTradeFieldMarketValue, std::to_string(p.OwedShares())},
          {kTradeFieldLendingReturned, std::to_string(p.nReturned)},
          {kTradeFieldLendingDebt, SimFenText(debt)},
          {kTradeFieldLendingInterest, SimFenText(debt * 50 / 10000)},
          {kTradeFieldOpenDate, "20261201"},
          {kTradeFieldMaturityDate, "20270601"},
          {kTradeFieldDebtContract, "RQ" + std::to_string(2000 + i)},
          {kTradeFieldCode, p.code}};
}

// Takes the rows by value because the code filter removes some of them. Filtering comes first, so
// the total in the head and the paging both refer to the filtered list.
std::vector<SimTradeReply> TradeMarginTable(SimTradeAsk& ask, const std::vector<TradeMarginColumn>& columns,
                                            std::vector<TradeMarginRow> rows) {
  if (ask.Number("reqctrl") == kTradeReqCtrlFilterByCode) {
    // An empty code leaves the list whole. Otherwise only exact matches stay, and a row without a
    // code cell is dropped.
    bool found = false;
    const std::string code = ask.ControlValue(kTradeFieldCode, &found, kSimMarginScannedPairs);
    if (!code.empty())
      rows.erase(std::remove_if(rows.begin(), rows.end(),
                                [&](const TradeMarginRow& r) {
                                  return r.count(kTradeFieldCode) ? r.at(kTradeFieldCode) != code : true;
                                }),
                 rows.end());
  }
  const long total = static_cast<long>(rows.size());
  // Clamping to the total keeps a negative or too large first row inside the list: a start of 60
  // in a list of 45 becomes 45 and yields an empty page.
  const long first =
      std::clamp(SimTradeControlNumber(ask, kTradeCtrlFirstRow, 0, kSimMarginScannedPairs), 0L, total);
  const long rowsAsked =
      std::clamp(SimTradeControlNumber(ask, kTradeCtrlRowCount, kSimTradeMaxRows, kSimMarginScannedPairs), 0L,
                 kSimTradeMaxRows);
  // The last page may be short: 45 rows, starting at 40 with 20 asked for, end at 45 and give 5
  // rows.
  const long last = std::min(total, first + rowsAsked);
  ask.record = "trade margin request=" + std::to_string(ask.nRequestId) + " first=" + std::to_string(first) +
               " rows=" + std::to_string(last - first) + " total=" + std::to_string(total);
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(total));
  b.AddHeadInt(kDataIdStartRow, static_cast<int32_t>(first));
  // The list is kept in code order: the echo says so.
  b.AddHeadInt(kDataIdSortColumn, kTradeFieldCode);
  b.AddHeadInt(kDataIdSortOrder, 0);
  // Holds the builder's field index for each column, in the same order as the columns, so that the
  // cell loop can use one index for both.
  std::vector<int> fields;
  for (const TradeMarginColumn& c : columns) {
    fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | c.id), 24));
    b.SetColumnTitle(fields.back(), c.title);
  }
  b.SetRecordCount(static_cast<uint32_t>(last - first));
  for (long r = first; r < last; ++r) {
    const TradeMarginRow& row = rows[static_cast<size_t>(r)];
    for (size_t i = 0; i < columns.size(); ++i) {
      // A slot the row does not fill becomes an empty black cell instead of an error.
      auto cell = row.find(columns[i].id);
      const std::string text = cell == row.end() ? std::string() : cell->second;
      // Only the profit column is coloured, by the Chinese market's habit of red for gains and
      // green for losses. The sign is read from the text, so a profit of zero is red as well.
      const uint8_t colour = columns[i].id == kTradeFieldProfit && !text.empty()
                                 ? (text[0] == '-' ? kWhitePageGreen : kWhitePageRed)
                                 : kWhitePageBlack;
      b.AddTextCell(fields[i], U16(text), colour);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

// Takes the array by reference so that its length N is deduced; a column added to a table needs no
// count changed elsewhere.
template <size_t N>
std::vector<TradeMarginColumn> Columns(const TradeMarginColumn (&columns)[N]) {
  return std::vector<TradeMarginColumn>(columns, columns + N);
}

using Lister = std::function<std::vector<TradeMarginRow>(const SimCreditAccount&)>;

// Joins a column set and a list function into one request handler. Both are captured by value,
// since the handler is kept in the dispatcher long after this call has returned.
std::function<std::vector<SimTradeReply>(SimTradeAsk&)> Business(std::vector<TradeMarginColumn> columns,
                                                                 Lister list) {
  return [columns, list](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    // Checked on each request and before the account is built, so a session without a credit login
    // gets the text answer and no rows.
    if (!ask.session.bCredit) {
      ask.record = "trade margin request=" + std::to_string(ask.nRequestId) + " result=no-credit-login";
      return {SimTradeText("信用账户未登录，请重新登录", kTradeTextCreditSessionLost)};
    }
    return TradeMarginTable(ask, columns, list(SimCreditAccountOf(ask)));
  };
}

std::vector<TradeMarginRow> TradeMarginStocks(const SimCreditAccount& a) {
  std::vector<TradeMarginRow> rows;
  for (const SimCreditPosition& p : a.collateral) rows.push_back(StockRow(p));
  return rows;
}

// Settled contracts stay in the list with nothing owed, which keeps the index and so the contract
// numbers of the others unchanged.
std::vector<TradeMarginRow> Debts(const std::vector<SimCreditPosition>& list, bool financing) {
  std::vector<TradeMarginRow> rows;
  for (size_t i = 0; i < list.size(); ++i) rows.push_back(DebtRow(list[i], i, financing));
  return rows;
}

// An order shows either its full amount as dealt or none, as there are no partial fills. Done is
// tested before cancelled, so a filled order reads as filled whatever the other flag says. Without
// a contract of its own an order shows its number in that column too.
std::vector<TradeMarginRow> TradeMarginOrders(const SimCreditAccount& a) {
  std::vector<TradeMarginRow> rows;
  for (const SimCreditOrder& o : a.orders)
    rows.push_back({{kTradeFieldName, o.name},
                    {kTradeFieldOrderTime, o.time},
                    {kTradeFieldOrderPrice, SimFenText(o.nPriceFen)},
                    {kTradeFieldDealPrice, o.bDone ? SimFenText(o.nPriceFen) : "0.00"},
                    {kTradeFieldOrderAmount, std::to_string(o.nAmount)},
                    {kTradeFieldDealAmount, o.bDone ? std::to_string(o.nAmount) : "0"},
                    {kTradeFieldOperation, o.business},
                    {kTradeFieldState, o.bDone        ? "已成"
                                       : o.bCancelled ? "已撤"
                                                      : "已报"},
                    {kTradeFieldContract, o.number},
                    {kTradeFieldOrderNumber, o.contract.empty() ? o.number : o.contract},
                    {kTradeFieldCode, o.code}});
  return rows;
}

// The cancel list: only the orders still open.
std::vector<TradeMarginRow> CancellableOrders(const SimCreditAccount& a) {
  // Works on a copy with only the open orders in it, so that TradeMarginOrders formats both lists
  // alike.
  SimCreditAccount open = a;
  open.orders.clear();
  for (const SimCreditOrder& o : a.orders)
    if (o.Cancellable()) open.orders.push_back(o);
  return TradeMarginOrders(open);
}

// Cancelled order numbers by account, created at first use and kept for as long as the process
// runs. They are needed because the orders themselves are made anew on each request.
std::map<std::string, std::set<std::string>>& CancelledNumbers() {
  static std::map<std::string, std::set<std::string>> numbers;
  return numbers;
}

// The seeded day has got to that time: a trading day, the clock at or past it.
bool DayReached(const std::string& time) {
  // Times are compared as text, which is right only for zero-padded hours, minutes and seconds,
  // such as "09:31:05".
  return SimIsTradingDay(SimNowDate()) && SimNowTimeText() >= time;
}

// The day's first orders, made from the collateral: every second one filled.
void SeedDayOrders(SimCreditAccount& credit) {
  // At most six orders, a minute apart. The index is a single digit appended to "09:3", so a limit
  // above ten would produce malformed times.
  for (size_t i = 0; i < credit.collateral.size() && i < 6; ++i) {
    const SimCreditPosition& p = credit.collateral[i];
    SimCreditOrder o;
    o.code = p.code;
    o.name = p.name;
    o.business = i % 3 == 0 ? "融资买入" : "担保品卖出";
    o.time = "09:3" + std::to_string(i) + ":00";
    // An order the day has not reached is not booked yet.
    if (!DayReached(o.time)) continue;
    // Number and contract come from the index alone, so an order has the same number on every
    // rebuild and a cancellation noted earlier still finds it.
    o.number = std::to_string(50000 + i);
    o.contract = std::to_string(80000 + i);
    o.nPriceFen = p.nPriceFen;
    o.nAmount = 100;
    o.dealTime = "09:3" + std::to_string(i) + ":05";
    // Odd orders fill five seconds after they are placed. The order of 09:31:00 is thus open until
    // 09:31:05 and filled from then on, while that of 09:32:00 stays open.
    o.bDone = i % 2 == 1 && DayReached(o.dealTime);
    if (!o.bDone) o.dealTime.clear();
    credit.orders.push_back(o);
  }
}

// The day's trades: the filled orders, each at its order's price.
std::vector<TradeMarginRow> TradeMarginTrades(const SimCreditAccount& a) {
  std::vector<TradeMarginRow> rows;
  for (const SimCreditOrder& o : a.orders) {
    if (!o.bDone) continue;
    rows.push_back({{kTradeFieldName, o.name},
                    {kTradeFieldDealNumber, o.dealTime},
                    {kTradeFieldDealPrice, SimFenText(o.nPriceFen)},
                    {kTradeFieldDealAmount, std::to_string(o.nAmount)},
                    {kTradeFieldDealValue, SimFenText(o.nAmount * o.nPriceFen)},
                    {kTradeFieldOperation, o.business},
                    {kTradeFieldProfitRatio, SimFenText(o.nPriceFen)},
                    {kTradeFieldCode, o.code}});
  }
  return rows;
}

// Both target lists name the same shares at the previous close. Lending shows a ratio of 0.50 and
// a quantity from 1000 to 7000 that repeats every seven rows; financing shows 1.00 and no
// quantity.
std::vector<TradeMarginRow> TradeMarginTargets(bool lending) {
  std::vector<TradeMarginRow> rows;
  const std::vector<const SimSecurity*> shares = Shares();
  for (size_t i = 0; i < shares.size() && rows.size() < size_t(kTargetCount); ++i) {
    const SimSecurity& s = *shares[i];
    rows.push_back({{kTradeFieldName, s.name},
                    {kTradeFieldCode, s.code},
                    {kTradeFieldProfitRatio, SimFenText(SimFen(s.dPreClose))},
                    {kTradeFieldProfitPercent, lending ? "0.50" : "1.00"},
                    {kTradeFieldUsableShares, lending ? std::to_string(1000 * (1 + i % 7)) : "--"},
                    {kTradeFieldState, "正常"}});
  }
  return rows;
}

}  // namespace

std::vector<SimTradeReply> SimMarginList(SimTradeAsk& ask, const std::vector<SimMarginColumn>& columns,
                                         std::vector<SimMarginRow> rows) {
  // Sends ready-made rows through the same handler as the built-in lists, so they get the same
  // login check, code filter and paging. The account passed to the list function is ignored.
  return Business(columns, [rows](const SimCreditAccount&) { return rows; })(ask);
}

namespace {

// Cash repaid settles the oldest contract first, its interest and principal in proportion, so both fall.
// The part of fen no contract needed.
int64_t RepayContracts(std::vector<SimCreditPosition>& financing, int64_t fen) {
  // List order stands for age. With 1000 fen against debts of 600 and 700, the first is cleared,
  // the second gets 400 and 0 is returned; with 1500 fen both are cleared and 200 comes back.
  for (SimCreditPosition& p : financing) {
    const int64_t paid = std::min(fen, p.OwedFen());
    p.nRepaidFen += paid;
    fen -= paid;
  }
  return fen;
}

// A contract's principal and interest still owed: the repaid cash taken from both in proportion.
void OwedParts(const SimCreditPosition& p, int64_t& principal, int64_t& interest) {
  // Principal falls by its share of the repaid cash: a debt of 100000 with 860 interest and 50430
  // repaid leaves 50000. Interest takes the rest of the owed sum instead of its own division, so
  // rounding never makes the two parts differ from the whole. The test for a total of zero avoids
  // dividing by it.
  const int64_t debt = p.nShares * p.nCostFen, total = debt + p.nInterestFen;
  principal = total > 0 ? debt - p.nRepaidFen * debt / total : 0;
  interest = p.OwedFen() - principal;
}

}  // namespace

int64_t SimCreditPrincipalOwed(const SimCreditPosition& p) {
  int64_t principal = 0, interest = 0;
  OwedParts(p, principal, interest);
  return principal;
}

int64_t SimCreditInterestOwed(const SimCreditPosition& p) {
  int64_t principal = 0, interest = 0;
  OwedParts(p, principal, interest);
  return interest;
}

// Rebuilds the whole account from its name, the given credit cash and the day's records. The steps
// depend on each other: holdings, then returned shares and orders, then repayments, then the sums.
SimCreditAccount SimCreditAccountOf(const std::string& account, int64_t creditCashFen) {
  uint32_t seed = SimHash32(account);
  const std::vector<const SimSecurity*> shares = Shares();
  SimCreditAccount credit;
  // Read before Position moves the seed on. An empty market gives 0 here and skips the loop below,
  // so nothing is divided by zero and the account has no holdings.
  const size_t offset = shares.empty() ? 0 : seed % shares.size();
  for (size_t i = 0; i < shares.size() && i < 12; ++i) {
    // Steps through the shares three at a time and wraps round. A share can come up twice when the
    // market is small: with 30 shares, the first and the eleventh pick are the same.
    const SimSecurity& s = *shares[(offset + i * 3) % shares.size()];
    SimCreditPosition p = Position(s, seed);
    // The first eight picks are collateral, the next two financing debts and the last two lending
    // debts. With fewer shares the debts are the first to go missing.
    if (i < 8) {
      credit.collateral.push_back(p);
    } else if (i < 10) {
      // Interest is fixed at 0.86 % of the financed amount: 1000 shares at a cost of 1000 fen give
      // 8600 fen.
      p.nInterestFen = p.nShares * p.nCostFen * 86 / 10000;
      credit.financing.push_back(p);
    } else {
      credit.lending.push_back(p);
    }
  }
  credit.nLimitFen = 50000000;  // 500 000.00
  // The seed has moved on once per holding by now but still depends only on the account, so the
  // starting cash is stable too.
  credit.nAvailableFen = 1234567 + static_cast<int64_t>(seed % 100000) + creditCashFen;
  const SimCreditDay& day = SimCreditDayOf(account);
  for (SimCreditPosition& p : credit.lending) {
    // Returned shares are recorded by code and capped at the contract's size, so returning too
    // many cannot make the debt negative.
    const auto returned = day.returnedShares.find(p.code);
    if (returned != day.returnedShares.end()) p.nReturned = std::min(p.nShares, returned->second);
  }
  // Needs the collateral filled in, as the orders are made from it.
  SeedDayOrders(credit);
  // Only orders not yet filled can be marked as cancelled.
  for (SimCreditOrder& o : credit.orders)
    if (!o.bDone && SimCreditOrderCancelled(account, o.number)) o.bCancelled = true;
  // Runs before the sums below, so that they include whatever it changes in the account. The
  // amount it returns goes towards the financing debts.
  const int64_t sold = SimApplyCreditOrders(account, credit);
  // Cash repayments leave the available cash, then join the sales money to settle contracts. With
  // 1000 repaid, 500 from sales and 1200 owed, cash drops by 1000 and gets 300 back.
  credit.nAvailableFen -= day.nRepaidFen;
  // What the sales repaid beyond the debts is cash.
  credit.nAvailableFen += RepayContracts(credit.financing, day.nRepaidFen + sold);
  // Must follow the repayment above, or the sums would show the debts as they were before it.
  for (const SimCreditPosition& p : credit.financing) {
    credit.nFinancingFen += SimCreditPrincipalOwed(p);
    credit.nInterestFen += SimCreditInterestOwed(p);
  }
  for (const SimCreditPosition& p : credit.lending) credit.nLendingFen += p.OwedShares() * p.nPriceFen;
  // The same 0.5 % as in the debt rows, but taken once on the sum, so it can differ by a few fen
  // from the rounded rows added up.
  credit.nLendingFeesFen = credit.nLendingFen * 50 / 10000;
  // A flat 12 yuan as long as some principal or lent share is owed.
  credit.nOtherFeesFen = credit.nLendingFen > 0 || credit.nFinancingFen > 0 ? 1200 : 0;
  credit.nLiabilitiesFen = credit.nFinancingFen + credit.nInterestFen + credit.nLendingFen +
                           credit.nLendingFeesFen + credit.nOtherFeesFen;
  for (const SimCreditPosition& p : credit.collateral) credit.nMarketFen += p.nShares * p.nPriceFen;
  credit.nSafeFen += credit.nLimitFen - credit.nFinancingFen - credit.nLendingFen;
  // Hundredths of a percent: assets of 30000000 fen against liabilities of 12000000 give 25000,
  // which is 250 %. Without liabilities the ratio is 0, which means no debt and not a poor ratio.
  credit.nRatioBasis = credit.nLiabilitiesFen > 0
                           ? (credit.nMarketFen + credit.nAvailableFen) * 10000 / credit.nLiabilitiesFen
                           : 0;
  // A thousand yuan stays as the account's reserve.
  credit.nWithdrawableFen = std::max<int64_t>(0, credit.nAvailableFen - 100000);
  return credit;
}

SimCreditAccount SimCreditAccountOf(const SimTradeAsk& ask) {
  // An account the ledger does not know counts as having no credit cash, and its holdings are
  // still derived from the name.
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  return SimCreditAccountOf(ask.session.account, account ? account->nCreditCashFen : 0);
}

// Rebuilds the account to find its open orders, so the result follows the clock: an order that has
// filled since the last call is gone from it.
std::vector<SimCreditOrder> SimCreditCancellable(const std::string& account) {
  std::vector<SimCreditOrder> open;
  for (const SimCreditOrder& o : SimCreditAccountOf(account).orders)
    if (o.Cancellable()) open.push_back(o);
  return open;
}

void SimCancelCreditOrder(const std::string& account, const std::string& number) {
  // Only notes the number, without checking that such an order exists or is open. Noting it twice
  // changes nothing, and the order shows as cancelled when the account is next built.
  CancelledNumbers()[account].insert(number);
}

bool SimCreditOrderCancelled(const std::string& account, const std::string& number) {
  // Looks up with find, because indexing the map would add an empty entry for each account asked
  // about.
  const auto cancelled = CancelledNumbers().find(account);
  return cancelled != CancelledNumbers().end() && cancelled->second.count(number) > 0;
}

// Ties each request id to its columns and list function. A new list needs a column table, a
// function from account to rows and one line here; login check and paging come with Business.
void AddSimTradeMarginBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdMarginStocks, true, Business(Columns(kTradeMarginStockColumns), TradeMarginStocks));
  table.Add(kRequestIdLendingDebts, true, Business(Columns(kDebtColumns), [](const SimCreditAccount& a) {
              return Debts(a.lending, false);
            }));
  table.Add(kRequestIdFinancingDebts, true,
            Business(Columns(kFinancingColumns),
                     [](const SimCreditAccount& a) { return Debts(a.financing, true); }));
  table.Add(kRequestIdCreditOrderCancel, true, Business(Columns(kOrderColumns), CancellableOrders));
  table.Add(kRequestIdMarginOrders, true, Business(Columns(kOrderColumns), TradeMarginOrders));
  table.Add(kRequestIdMarginTrades, true, Business(Columns(kTradeColumns), TradeMarginTrades));
  table.Add(
      kRequestIdMarginFinancingTargets, true,
      Business(Columns(kTargetColumns), [](const SimCreditAccount&) { return TradeMarginTargets(false); }));
  // The credit records request is answered with the lending targets, the counterpart of the
  // financing targets above.
  table.Add(kRequestIdCreditRecords, true, Business(Columns(kTargetColumns), [](const SimCreditAccount&) {
              return TradeMarginTargets(true);
            }));
}

}  // namespace vzsim

/*
 * Builds the rows of the three record lists and pages them, and holds the balance rules and the
 * booking that the other multi-bank code uses. Internal moves and seeded rows are stored in the
 * account's fundRecords, while bank transfers stay in bankTransfers and become rows when a list is
 * read. SimTradeFundRecordsOf joins the two sources and sorts them, and SimTradeRecordPage cuts
 * out a page and writes it as a table file. Columns and cells meet by field id. The main fund
 * account has no money of its own: its figures are the account's cash.
 */
#include "trade/bank/sim_trade_mutibank_records.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <sstream>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "market/sim_clock.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

constexpr size_t kTradeMutibankRecordsDefaultRows = 10;
constexpr const char* kTradeMutibankRecordsDone = "成功";

// A field id has no fixed meaning across the lists: kTradeFieldMoneyMoved is the currency here,
// the state for internal transfers and the fund account in the flow. A column added here needs a
// cell with the same id in BankRecord, or it stays blank.
const std::vector<SimTradeRecordColumn> kBankColumns = {
    {kTradeFieldBusiness, "业务名称"}, {kTradeFieldDealNumber, "日期"}, {kTradeFieldOperation, "转账金额"},
    {kTradeFieldState, "银行"},        {kTradeFieldMoneyMoved, "币种"}, {kTradeFieldRecordState, "状态"}};
const std::vector<SimTradeRecordColumn> kInnerColumns = {
    {kTradeFieldBusiness, "业务名称"},    {kTradeFieldOrderTime, "日期"},
    {kTradeFieldOutAccount, "转出账户"},  {kTradeFieldInAccount, "转入账户"},
    {kTradeFieldInnerAmount, "划转金额"}, {kTradeFieldInnerCurrency, "币种"},
    {kTradeFieldMoneyMoved, "状态"}};
const std::vector<SimTradeRecordColumn> kFlowColumns = {{kTradeFieldFlowSummary, "业务摘要"},
                                                        {kTradeFieldDealNumber, "日期"},
                                                        {kTradeFieldOperation, "发生金额"},
                                                        {kTradeFieldMoneyMoved, "资金账户"},
                                                        {kTradeFieldRecordState, "币种"}};

// Splits the whole number by division: 20240105 gives 2024, 01 and 05, written as 2024-01-05.
std::string DateText(int date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return text;
}

// Falls back to index 0 when no account is marked as main; with an empty list that index is not
// valid, so CurrencyOf and NumberOf check it again.
size_t MainFund(const SimTradeAccount& account) {
  for (size_t i = 0; i < account.fundAccounts.size(); ++i)
    if (account.fundAccounts[i].bMain) return i;
  return 0;
}

const std::string& CurrencyOf(const SimTradeAccount& account, size_t fund) {
  // Static because the function returns a reference, which has to outlive the call.
  static const std::string rmb = "人民币";
  return fund < account.fundAccounts.size() ? account.fundAccounts[fund].currency : rmb;
}

// An account without fund accounts shows its own number instead.
const std::string NumberOf(const SimTradeAccount& account, size_t fund) {
  return fund < account.fundAccounts.size() ? account.fundAccounts[fund].number : account.account;
}

// Sets the fields that code filters, sorts and colours by; the callers add the cells, which hold
// only display text.
SimTradeFundRecord Record(long list, int date, const std::string& time, size_t fund, int64_t fen) {
  SimTradeFundRecord r;
  r.nList = list;
  r.nDate = date;
  r.time = time;
  r.nFund = fund;
  r.nFen = fen;
  return r;
}

// The amount is positive in both directions, and the business name tells which way the money went.
// The row is filed under the main fund account.
SimTradeFundRecord BankRecord(const SimTradeAccount& account, const SimTradeBankTransfer& t) {
  SimTradeFundRecord r =
      Record(kRequestIdMultiBankTransferRecords, t.nDate, t.time, MainFund(account), t.nFen);
  r.cells = {{kTradeFieldBusiness, t.bIn ? "银行转证券" : "证券转银行"},
             {kTradeFieldDealNumber, DateText(t.nDate)},
             {kTradeFieldOperation, SimFenText(t.nFen)},
             {kTradeFieldState, t.bank},
             {kTradeFieldMoneyMoved, CurrencyOf(account, r.nFund)},
             {kTradeFieldRecordState, kTradeMutibankRecordsDone}};
  return r;
}

// The sign carries the direction: positive is money into the fund account, negative is money out.
// The page takes the row's colour from it.
SimTradeFundRecord FlowRecord(const SimTradeAccount& account, size_t fund, int date, const std::string& time,
                              int64_t signedFen, const std::string& business) {
  SimTradeFundRecord r = Record(kRequestIdFundFlowRecords, date, time, fund, signedFen);
  r.cells = {{kTradeFieldFlowSummary, business},
             {kTradeFieldDealNumber, DateText(date)},
             {kTradeFieldOperation, SimFenText(signedFen)},
             {kTradeFieldMoneyMoved, NumberOf(account, fund)},
             {kTradeFieldRecordState, CurrencyOf(account, fund)}};
  return r;
}

// Filed under the out account, with a positive amount; the two account cells show the direction.
SimTradeFundRecord InnerRecord(const SimTradeAccount& account, size_t from, size_t to, int date,
                               const std::string& time, int64_t fen, const std::string& business) {
  SimTradeFundRecord r = Record(kRequestIdInnerTransferRecords, date, time, from, fen);
  r.cells = {{kTradeFieldBusiness, business},
             {kTradeFieldOrderTime, DateText(date)},
             {kTradeFieldOutAccount, NumberOf(account, from)},
             {kTradeFieldInAccount, NumberOf(account, to)},
             {kTradeFieldInnerAmount, SimFenText(fen)},
             {kTradeFieldInnerCurrency, CurrencyOf(account, from)},
             {kTradeFieldMoneyMoved, kTradeMutibankRecordsDone}};
  return r;
}

// A seeded record of the list: amounts and banks vary by row so pages differ.
SimTradeFundRecord Seeded(const SimTradeAccount& account, long list, size_t row, int date, size_t fund) {
  char time[16];
  // The minute follows the row and wraps after 60, so row 5 is 09:05:00 and row 65 is the same.
  std::snprintf(time, sizeof time, "09:%02zu:00", row % 60);
  // Row 5 gives 6 * 10000 + 1 * 25 = 60025 fen, that is 600.25 yuan. Even rows are money in and
  // odd rows money out.
  const int64_t fen = int64_t(row + 1) * 10000 + int64_t(row % 4) * 25;
  const bool in = row % 2 == 0;
  if (list == kRequestIdInnerTransferRecords) {
    // The in account is the next one in the list, wrapping to the first. With a single fund
    // account, or none, both sides are the same index.
    const size_t to = account.fundAccounts.size() > 1 ? (fund + 1) % account.fundAccounts.size() : fund;
    return InnerRecord(account, fund, to, date, time, fen, "资金内部划转");
  }
  if (list == kRequestIdFundFlowRecords)
    return FlowRecord(account, fund, date, time, in ? fen : -fen, in ? "银行转证券" : "证券转银行");
  // Rows go through the account's banks in turn; the empty case avoids a remainder by zero.
  const std::string bank =
      account.banks.empty() ? std::string() : account.banks[row % account.banks.size()].name;
  SimTradeBankTransfer t{in, fen, bank, date, time};
  SimTradeFundRecord r = BankRecord(account, t);
  // BankRecord files the row under the main account; this puts it under the one the seed line
  // chose.
  r.nFund = fund;
  return r;
}

int AddDays(int date, int days) {
  // QDate carries across months and leap years: 20240301 less one day is 20240229.
  const QDate d = QDate(date / 10000, date / 100 % 100, date % 100).addDays(days);
  return d.year() * 10000 + d.month() * 100 + d.day();
}

size_t TradeMutibankRecordsCount(const SimTradeAsk& ask, long ctrl, size_t fallback) {
  bool found = false;
  const std::string text = ask.ControlValue(ctrl, &found);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Only a plain whole number from zero up is taken. Empty text is tested apart, since strtol
  // leaves end on the closing null for it too.
  return !found || text.empty() || *end != '\0' || value < 0 ? fallback : size_t(value);
}

std::vector<SimTradeReply> FundList(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  // An unknown account counts as zero rows, so the loop below never touches the null pointer.
  const size_t n = account ? account->fundAccounts.size() : 0;
  ask.record = "trade mutibank-funds rows=" + std::to_string(n);
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < n; ++i) {
    const SimTradeFundAccount& f = account->fundAccounts[i];
    const std::string available = SimFenText(SimFundAvailable(*account, i));
    // The cells follow the column order given below. One amount fills both the usable and the
    // withdrawable column, and the balance travels under kTradeFieldOpenDate.
    rows.push_back({SimFundName(f), f.bMain ? "(主)" : "", SimFenText(SimFundBalance(*account, i)),
                    f.currency, available, available});
  }
  return {SimTradeTextTable({{kTradeFieldFundAccount, "资金账户"},
                             {kTradeFieldBank, "主账户"},
                             {kTradeFieldOpenDate, "资金余额"},
                             {kTradeFieldCurrency, "币种"},
                             {kTradeFieldUsableCash, "可用资金"},
                             {kTradeFieldMoneyMoved, "可取资金"}},
                            rows)};
}

// Pages the whole list without date or account limits. The total is the full row count, so the
// client can tell how many pages there are.
std::vector<SimTradeReply> RecordList(SimTradeAsk& ask, long list) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const std::vector<SimTradeFundRecord> rows =
      account ? SimTradeFundRecordsOf(*account, list) : std::vector<SimTradeFundRecord>();
  const size_t first = TradeMutibankRecordsCount(ask, kTradeCtrlBankFirstRow, 0);
  size_t count = TradeMutibankRecordsCount(ask, kTradeCtrlBankRowCount, kTradeMutibankRecordsDefaultRows);
  // A count of 0 would show nothing, so it becomes the default page size.
  if (count == 0) count = kTradeMutibankRecordsDefaultRows;
  ask.record = "trade mutibank-records id=" + std::to_string(list) + " total=" + std::to_string(rows.size()) +
               " first=" + std::to_string(first) + " rows=" + std::to_string(count);
  if (ask.Number("reqctrl", 0) == kTradeReqCtrlFilterByCode) ask.record += " turn";
  return {SimTradeRecordPage(list, rows, first, count)};
}

// Maps the short names of the seed lines to list ids; list is left unchanged when the name is
// unknown.
bool ListOfName(const std::string& name, long& list) {
  if (name == "yzzz")
    list = kRequestIdMultiBankTransferRecords;
  else if (name == "nbhz")
    list = kRequestIdInnerTransferRecords;
  else if (name == "zjls")
    list = kRequestIdFundFlowRecords;
  else
    return false;
  return true;
}

}  // namespace

int SimTradeToday() {
  return SimNowDate();
}

std::string SimTradeTimeNow() {
  return SimNowTimeText();
}

// Puts all rows on a single page, hence start row 0 and a total equal to the record count.
SimTradeReply SimTradeTextTable(const std::vector<SimTradeRecordColumn>& columns,
                                const std::vector<std::vector<std::string>>& rows) {
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(rows.size()));
  b.AddHeadInt(kDataIdStartRow, 0);
  std::vector<int> fields;
  for (const SimTradeRecordColumn& c : columns) {
    fields.push_back(b.AddField(kFieldTypeText | c.id, 64));
    b.SetColumnTitle(fields.back(), U16(c.title));
  }
  b.SetRecordCount(static_cast<uint32_t>(rows.size()));
  for (const std::vector<std::string>& row : rows)
    for (size_t c = 0; c < columns.size(); ++c)
      b.AddTextCell(fields[c], U16(c < row.size() ? row[c] : std::string()), kWhitePageBlack);
  const std::vector<uint8_t> file = b.Build();
  return SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())};
}

const std::vector<SimTradeRecordColumn>& SimTradeRecordColumns(long list) {
  // An unknown list gives this empty set, so its page has no columns; static because a reference
  // is returned.
  static const std::vector<SimTradeRecordColumn> none;
  if (list == kRequestIdMultiBankTransferRecords) return kBankColumns;
  if (list == kRequestIdInnerTransferRecords) return kInnerColumns;
  if (list == kRequestIdFundFlowRecords) return kFlowColumns;
  return none;
}

std::vector<SimTradeFundRecord> SimTradeFundRecordsOf(const SimTradeAccount& account, long list) {
  std::vector<SimTradeFundRecord> rows;
  for (const SimTradeFundRecord& r : account.fundRecords)
    if (r.nList == list) rows.push_back(r);
  // Bank transfers are turned into rows on each read, so they need no copy in fundRecords. One
  // transfer gives a row in the transfer list and another, signed, in the fund flow. The internal
  // transfer list takes nothing from here.
  for (const SimTradeBankTransfer& t : account.bankTransfers) {
    if (list == kRequestIdMultiBankTransferRecords) rows.push_back(BankRecord(account, t));
    if (list == kRequestIdFundFlowRecords)
      rows.push_back(FlowRecord(account, MainFund(account), t.nDate, t.time, t.bIn ? t.nFen : -t.nFen,
                                t.bIn ? "银行转证券" : "证券转银行"));
  }
  // Oldest first, by date and then by time. Times compare as text, which is right only while they
  // have a fixed width, like 09:05:00. Being stable, the sort keeps rows of the same moment in
  // stored order, so the out row of a move stays ahead of its in row.
  std::stable_sort(rows.begin(), rows.end(), [](const SimTradeFundRecord& a, const SimTradeFundRecord& b) {
    return a.nDate != b.nDate ? a.nDate < b.nDate : a.time < b.time;
  });
  return rows;
}

SimTradeReply SimTradeRecordPage(long list, const std::vector<SimTradeFundRecord>& rows, size_t first,
                                 size_t count) {
  const std::vector<SimTradeRecordColumn>& columns = SimTradeRecordColumns(list);
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(rows.size()));
  b.AddHeadInt(kDataIdStartRow, static_cast<int32_t>(first));
  std::vector<int> fields;
  for (const SimTradeRecordColumn& c : columns) {
    fields.push_back(b.AddField(kFieldTypeText | c.id, 64));
    b.SetColumnTitle(fields.back(), U16(c.title));
  }
  const size_t end = std::min(rows.size(), first + count);
  // With 12 rows, first 10 and count 10, end is 12 and two rows are shown. When first lies past
  // the end, 0 is used because the unsigned difference would wrap.
  const size_t shown = first < end ? end - first : 0;
  b.SetRecordCount(static_cast<uint32_t>(shown));
  for (size_t r = first; r < end; ++r) {
    // Money in is red, money out green, as the transfer history shows it.
    const uint8_t colour = rows[r].nFen >= 0 ? kWhitePageRed : kWhitePageGreen;
    for (size_t c = 0; c < columns.size(); ++c) {
      auto cell = rows[r].cells.find(columns[c].id);
      // The colour is used on the fund flow only; the other lists hold positive amounts in both
      // directions and stay black.
      b.AddTextCell(fields[c], U16(cell == rows[r].cells.end() ? std::string() : cell->second),
                    list == kRequestIdFundFlowRecords ? colour : kWhitePageBlack);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  return SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())};
}

// An index outside the list gives 0. Read the main account through here, since its money is in
// nCashFen and not in its own nBalanceFen.
int64_t SimFundBalance(const SimTradeAccount& account, size_t fund) {
  if (fund >= account.fundAccounts.size()) return 0;
  return account.fundAccounts[fund].bMain ? account.nCashFen : account.fundAccounts[fund].nBalanceFen;
}

int64_t SimFundAvailable(const SimTradeAccount& account, size_t fund) {
  if (fund >= account.fundAccounts.size()) return 0;
  // Frozen cash still counts in the main account's balance but cannot be moved: 1000.00 cash with
  // 300.00 frozen leaves 700.00.
  return account.fundAccounts[fund].bMain ? account.nCashFen - account.nFrozenFen
                                          : account.fundAccounts[fund].nAvailableFen;
}

// Checks nothing: the caller must pass two valid indexes of the same currency and an amount the
// out account can give. The two changes cancel out, so the account's total stays the same.
void SimFundMove(SimTradeAccount& account, size_t from, size_t to, int64_t fen, const std::string& business) {
  auto change = [&account](size_t fund, int64_t delta) {
    SimTradeFundAccount& f = account.fundAccounts[fund];
    // Only the cash changes for the main account. The frozen part is untouched, so the available
    // amount moves by the same delta.
    if (f.bMain) {
      account.nCashFen += delta;
      return;
    }
    f.nBalanceFen += delta;
    f.nAvailableFen += delta;
  };
  change(from, -fen);
  change(to, fen);
  // Read once, so the three records of a move carry the same moment and sort together.
  const int date = SimTradeToday();
  const std::string time = SimTradeTimeNow();
  // One row for the internal transfer list and two for the fund flow, negative for the out account
  // and positive for the in account.
  account.fundRecords.push_back(InnerRecord(account, from, to, date, time, fen, business));
  account.fundRecords.push_back(FlowRecord(account, from, date, time, -fen, business));
  account.fundRecords.push_back(FlowRecord(account, to, date, time, fen, business));
}

std::string SimFundName(const SimTradeFundAccount& fund) {
  return fund.bank + "(" + fund.number + ")";
}

// Reads "<account> <list> <count>" and then optional days= and fund= in either order. It returns 1
// after adding the rows, or 0 with a message; since all checks come before the first row is added,
// a refused line leaves the account unchanged. Balances are not touched.
int ParseSimTradeFundRecordsLine(const std::string& rest, SimTradeBook& book, std::string& error) {
  std::istringstream in(rest);
  std::string owner, name;
  // Stays -1 when the line ends before the count, which the check below refuses.
  long count = -1;
  in >> owner >> name >> count;
  SimTradeAccount* account = book.Find(owner);
  long list = 0;
  if (!account || !ListOfName(name, list) || count < 0) {
    error = "trade-fund-records needs an account given before it, yzzz, nbhz or zjls, and a count";
    return 0;
  }
  // Without these fields all rows fall on today and belong to fund account 0.
  long days = 0, fund = 0;
  for (std::string field; in >> field;) {
    const bool isDays = field.rfind("days=", 0) == 0, isFund = field.rfind("fund=", 0) == 0;
    char* end = nullptr;
    // Both prefixes are five characters long, so the number starts at the same place in either
    // field.
    const long value = std::strtol(field.c_str() + 5, &end, 10);
    if ((!isDays && !isFund) || *end != '\0' || value < 0) {
      error = "bad fund record field " + field;
      return 0;
    }
    (isDays ? days : fund) = value;
  }
  // The lower bound of 1 lets fund 0 through for an account without fund accounts; its rows then
  // show the account's own number and 人民币.
  if (size_t(fund) >= std::max<size_t>(account->fundAccounts.size(), 1)) {
    error = "fund= names a fund account given before the records";
    return 0;
  }
  const int today = SimTradeToday();
  for (long i = 0; i < count; ++i) {
    // Spread evenly from days back to today, the last one today.
    const long back = count > 1 ? days * (count - 1 - i) / (count - 1) : 0;
    account->fundRecords.push_back(
        Seeded(*account, list, size_t(i), AddDays(today, int(-back)), size_t(fund)));
  }
  return 1;
}

void AddSimTradeMutiBankRecordBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdMultiBankFunds, true, FundList);
  // The lambda copies list, because the loop variable is gone by the time a request runs it.
  for (long list :
       {kRequestIdMultiBankTransferRecords, kRequestIdInnerTransferRecords, kRequestIdFundFlowRecords})
    table.Add(list, true, [list](SimTradeAsk& ask) { return RecordList(ask, list); });
}

}  // namespace vzsim

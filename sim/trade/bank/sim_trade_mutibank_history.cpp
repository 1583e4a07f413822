/*
 * Answers the three history forms: AccountList fills a form's fund account list, and
 * TradeMutibankHistoryHistory serves the matching records one page at a time. A search stores its
 * dates and account row in a static map, per session and request id, and a page turn reads them
 * back. The rows come sorted from SimTradeFundRecordsOf and are filtered afresh on each request,
 * then the asked slice is built into a table file. A search has to come before its page turns, or
 * they run without limits.
 */
#include "trade/bank/sim_trade_mutibank_history.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "comm/answer_format.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "server/sim_texts.h"
#include "trade/bank/sim_trade_mutibank_records.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

constexpr long kLookups[] = {kRequestIdMultiBankTransferHistory, kRequestIdInnerTransferHistory,
                             kRequestIdFundFlowHistory};
constexpr size_t kTradeMutibankHistoryDefaultRows = 10;
// The lists come oldest first: the echo names the date column, ascending.
constexpr int32_t kSortOrderUp = 0;

// What the last search of a list asked; the page turns carry only their rows. A list asked
// without the date or account controls is not limited by them.
struct HistoryFilter {
  // Dates are whole numbers in year, month, day order, such as 20240105, so plain comparison
  // orders them. The defaults let all such dates through.
  int from = 0;
  int to = 99991231;
  // Tells a chosen row 0 from no row sent, since fund is 0 in both cases.
  bool bFund = false;
  size_t fund = 0;
};

// Keyed by the session's address, so two connections searching the same list keep separate
// filters.
std::map<const SimTradeSession*, std::map<long, HistoryFilter>>& Filters() {
  static std::map<const SimTradeSession*, std::map<long, HistoryFilter>> filters;
  return filters;
}

// A whole number control, or the fallback when it is missing, empty or not a number.
long TradeMutibankHistoryNumber(const SimTradeAsk& ask, long ctrl, long fallback, bool* found = nullptr) {
  // found reports only that the control was sent, even when its text is then rejected. FilterOf
  // needs this to tell an empty date from a missing one.
  bool sent = false;
  const std::string text = ask.ControlValue(ctrl, &sent);
  if (found) *found = sent;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so 20240105x fails the *end test. Empty
  // text needs its own test because strtol leaves end on the closing null there too. Refusing
  // negatives lets the callers cast the result to size_t.
  return !sent || text.empty() || *end != '\0' || value < 0 ? fallback : value;
}

HistoryFilter FilterOf(const SimTradeAsk& ask) {
  const int today = SimTradeToday();
  HistoryFilter f;
  bool sent = false;
  // An empty date is today's.
  const long from = TradeMutibankHistoryNumber(ask, kTradeCtrlHistoryStartDate, today, &sent);
  // A date that was not sent keeps its open limit; one sent empty or unreadable becomes today.
  if (sent) f.from = static_cast<int>(from);
  const long to = TradeMutibankHistoryNumber(ask, kTradeCtrlHistoryEndDate, today, &sent);
  if (sent) f.to = static_cast<int>(to);
  f.fund = static_cast<size_t>(TradeMutibankHistoryNumber(ask, kTradeCtrlAccountRow, 0, &f.bFund));
  return f;
}

// Gives kTradeFieldDealNumber for bank transfers and the fund flow, kTradeFieldOrderTime for
// internal transfers, and 0 for a list without columns.
uint16_t DateColumn(long list) {
  for (const SimTradeRecordColumn& c : SimTradeRecordColumns(list))
    if (c.id == kTradeFieldOrderTime || c.id == kTradeFieldDealNumber) return c.id;
  return 0;
}

// One page of the rows in the list's columns, with the paging numbers and the sort echo.
SimTradeReply TradeMutibankHistoryPage(long list, const std::vector<SimTradeFundRecord>& rows, size_t first,
                                       size_t count) {
  const std::vector<SimTradeRecordColumn>& columns = SimTradeRecordColumns(list);
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(rows.size()));
  b.AddHeadInt(kDataIdStartRow, static_cast<int32_t>(first));
  b.AddHeadInt(kDataIdSortColumn, DateColumn(list));
  b.AddHeadInt(kDataIdSortOrder, kSortOrderUp);
  std::vector<int> fields;
  for (const SimTradeRecordColumn& c : columns) {
    fields.push_back(b.AddField(kFieldTypeText | c.id, 64));
    b.SetColumnTitle(fields.back(), U16(c.title));
  }
  const size_t end = std::min(rows.size(), first + count);
  // With 25 rows, first 20 and count 10, end is 25 and five rows are shown. With first 30, end is
  // still 25: the test keeps the unsigned difference from wrapping, and the loop below does not
  // run.
  b.SetRecordCount(static_cast<uint32_t>(first < end ? end - first : 0));
  for (size_t r = first; r < end; ++r) {
    // Money in is red, money out green on the fund flow.
    const uint8_t colour = list != kRequestIdFundFlowRecords
                               ? kWhitePageBlack
                               : (rows[r].nFen >= 0 ? kWhitePageRed : kWhitePageGreen);
    for (size_t c = 0; c < columns.size(); ++c) {
      auto cell = rows[r].cells.find(columns[c].id);
      // A column the record has no cell for is written as empty text.
      b.AddTextCell(fields[c], U16(cell == rows[r].cells.end() ? std::string() : cell->second), colour);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  return SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())};
}

// 20015, 20017, 20019 and the flow's search 20020 (the flow's rows).
std::vector<SimTradeReply> TradeMutibankHistoryHistory(SimTradeAsk& ask) {
  // The search id has no columns or records of its own, so both are looked up under the records
  // id. The filter stays under the id that was asked.
  const long list = ask.nRequestId == kRequestIdFundFlowSearch ? kRequestIdFundFlowRecords : ask.nRequestId;
  const bool turn = ask.Number("reqctrl", 0) == kTradeReqCtrlFilterByCode;
  std::map<long, HistoryFilter>& kept = Filters()[&ask.session];
  if (!turn) kept[ask.nRequestId] = FilterOf(ask);
  // A page turn with no earlier search of this id gets a new, open filter here and pages through
  // the whole list.
  const HistoryFilter f = kept[ask.nRequestId];
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  // Filtering comes before paging, so the total sent back counts the matching rows and not the
  // whole list.
  std::vector<SimTradeFundRecord> rows;
  if (account)
    for (const SimTradeFundRecord& r : SimTradeFundRecordsOf(*account, list))
      if (r.nDate >= f.from && r.nDate <= f.to && (!f.bFund || r.nFund == f.fund)) rows.push_back(r);
  const size_t first = static_cast<size_t>(TradeMutibankHistoryNumber(ask, kTradeCtrlBankFirstRow, 0));
  size_t count = static_cast<size_t>(
      TradeMutibankHistoryNumber(ask, kTradeCtrlBankRowCount, kTradeMutibankHistoryDefaultRows));
  // A count of 0 would give an empty page, so it is treated like a missing one.
  if (count == 0) count = kTradeMutibankHistoryDefaultRows;
  ask.record = "trade mutibank-records id=" + std::to_string(ask.nRequestId) +
               " total=" + std::to_string(rows.size()) + " first=" + std::to_string(first) +
               " rows=" + std::to_string(count) + (turn ? " turn" : "") + " from=" + std::to_string(f.from) +
               " to=" + std::to_string(f.to) +
               " fund=" + (f.bFund ? std::to_string(f.fund) : std::string("all"));
  return {TradeMutibankHistoryPage(list, rows, first, count)};
}

std::vector<SimTradeReply> AccountList(SimTradeAsk& ask) {
  ask.record = "trade mutibank-accounts id=" + std::to_string(ask.nRequestId);
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  std::string lines;
  // An unknown account gives an empty list here, not a refusal.
  if (account)
    for (const SimTradeFundAccount& fund : account->fundAccounts)
      lines += SimFundName(fund) + " " + fund.currency + "\n";
  ask.record += " accounts=" + std::to_string(account ? account->fundAccounts.size() : 0);
  VZCtrlRecord list;
  list.nId = kTradeCtrlAccountList;
  list.nType = kVZCtrlTypeList;
  list.nColourIndex = kWhitePageBlack;
  list.text = U16(lines);
  return {SimTradeControls({list})};
}

}  // namespace

void AddSimTradeMutiBankHistoryBusinesses(SimTradeDispatcher& table) {
  for (long id : kLookups) table.Add(id, true, AccountList);
  for (long id : {kRequestIdMultiBankTransferRecords, kRequestIdInnerTransferRecords,
                  kRequestIdFundFlowRecords, kRequestIdFundFlowSearch})
    table.Add(id, true, TradeMutibankHistoryHistory);
}

}  // namespace vzsim

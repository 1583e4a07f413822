/*
 * Makes up an account's new-share subscriptions and answers two table requests from them, the
 * allotted numbers and the wins. SimNewSharesOf rebuilds the list from the account on each
 * request, so nothing is stored. TradeNewSharesAnswer then filters it if wins are asked for, cuts
 * out the wanted rows and writes them as a table file, with a column table giving the ids, titles
 * and cell texts.
 */
#include "trade/stock/sim_trade_new_shares.h"

#include <algorithm>
#include <cstdio>

#include <QDate>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "server/sim_hash.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

// Used in turn by row, so even places go with the "7" codes and odd ones with the "30" codes. The
// row number added behind keeps names apart once the eight repeat: row 8 becomes "沪新股9".
const char* const kNames[] = {"沪新股", "深新股", "创新股", "科新股", "新能源", "新材料", "智造", "生物"};

std::string TradeNewSharesNumber(int64_t value) {
  return std::to_string(value);
}

// One column of an answer; text makes its cell from a share. The lambdas in the tables capture
// nothing, which lets them serve as plain function pointers.
struct TradeNewSharesColumn {
  uint16_t id;
  const char16_t* title;
  std::string (*text)(const SimNewShare&);
};

const TradeNewSharesColumn kAllotmentColumns[] = {
    {kTradeFieldName, u"证券名称", [](const SimNewShare& s) { return s.name; }},
    {kTradeFieldCode, u"证券代码", [](const SimNewShare& s) { return s.code; }},
    {kTradeFieldOrderTime, u"配号日期", [](const SimNewShare& s) { return s.date; }},
    {kTradeFieldOrderAmount, u"申购数量",
     [](const SimNewShare& s) { return TradeNewSharesNumber(s.nApplied); }},
    {kTradeFieldAllotFirstNumber, u"起始配号",
     [](const SimNewShare& s) { return TradeNewSharesNumber(s.nFirstNumber); }},
    {kTradeFieldAllotNumbers, u"配号数量",
     [](const SimNewShare& s) { return TradeNewSharesNumber(s.nNumbers); }},
};

// The money is won shares times the price in fen: 500 shares at 1234 fen make 617000 fen.
const TradeNewSharesColumn kWinColumns[] = {
    {kTradeFieldName, u"证券名称", [](const SimNewShare& s) { return s.name; }},
    {kTradeFieldCode, u"证券代码", [](const SimNewShare& s) { return s.code; }},
    {kTradeFieldWonShares, u"中签数量", [](const SimNewShare& s) { return TradeNewSharesNumber(s.nWon); }},
    {kTradeFieldWonMoney, u"中签金额", [](const SimNewShare& s) { return SimFenText(s.nWon * s.nPriceFen); }},
    {kTradeFieldOrderTime, u"中签日期", [](const SimNewShare& s) { return s.date; }},
    {kTradeFieldOrderAmount, u"申购数量",
     [](const SimNewShare& s) { return TradeNewSharesNumber(s.nApplied); }},
};

// N comes from the column table, so a column added there appears in the answer without a change
// here.
template <size_t N>
std::vector<SimTradeReply> TradeNewSharesAnswer(SimTradeAsk& ask, const TradeNewSharesColumn (&columns)[N],
                                                bool wins) {
  std::vector<SimNewShare> all = SimNewSharesOf(ask.session.account);
  // Filtering comes before counting, so the total and the row numbers of the wins answer refer to
  // wins alone.
  if (wins)
    all.erase(std::remove_if(all.begin(), all.end(), [](const SimNewShare& s) { return s.nWon == 0; }),
              all.end());
  const long total = static_cast<long>(all.size());
  // Both numbers come from the client and are clamped: with 10 shares, first row 8 and 5 rows
  // asked, rows 8 and 9 go out. A row count of 0 yields the totals and titles without rows.
  const long first = std::clamp(SimTradeControlNumber(ask, kTradeCtrlFirstRow, 0), 0L, total);
  const long rows = std::clamp(SimTradeControlNumber(ask, kTradeCtrlRowCount, 0), 0L, kSimTradeMaxRows);
  const long last = std::min(total, first + rows);
  ask.record = std::string("trade new-shares request=") + std::to_string(ask.nRequestId) +
               " first=" + std::to_string(first) + " rows=" + std::to_string(last - first) +
               " total=" + std::to_string(total);
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(total));
  b.AddHeadInt(kDataIdStartRow, static_cast<int32_t>(first));
  std::vector<int> fields;
  for (const TradeNewSharesColumn& c : columns) {
    // The index AddField returns is kept in column order, because the cells below are addressed by
    // it.
    fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | c.id), 24));
    b.SetColumnTitle(fields.back(), c.title);
  }
  b.SetRecordCount(static_cast<uint32_t>(last - first));
  for (long r = first; r < last; ++r) {
    const SimNewShare& share = all[static_cast<size_t>(r)];
    for (size_t i = 0; i < N; ++i) {
      // Won lots show red; the rest black.
      const uint8_t colour =
          wins && (columns[i].id == kTradeFieldWonShares || columns[i].id == kTradeFieldWonMoney)
              ? kWhitePageRed
              : kWhitePageBlack;
      b.AddTextCell(fields[i], U16(columns[i].text(share)), colour);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  // Built from the byte range, so zero bytes inside the file do not cut it short.
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

}  // namespace

std::vector<SimNewShare> SimNewSharesOf(const std::string& account) {
  // The seed depends on the account alone: amounts, numbers, wins and prices repeat at each call,
  // while the dates move with the current day.
  uint32_t seed = SimHash32(account);
  std::vector<SimNewShare> shares;
  for (int i = 0; i < kSimNewShareCount; ++i) {
    // A linear congruential step; the unsigned arithmetic wraps at 32 bits, which is well defined.
    seed = seed * 1103515245u + 12345u;
    SimNewShare s;
    const bool shanghai = i % 2 == 0;
    char code[8];
    // Six digits either way, which fit the buffer with their end mark: rows 0, 1 and 2 give
    // 730000, 301003 and 730014.
    std::snprintf(code, sizeof code, shanghai ? "7%05d" : "30%04d", shanghai ? 30000 + i * 7 : 1000 + i * 3);
    s.code = code;
    s.name = std::string(kNames[i % 8]) + std::to_string(i + 1);
    // One subscription a day, the newest two days back: its numbers and its lottery are out by today.
    s.date = QDate::currentDate().addDays(-2 - i).toString(QStringLiteral("yyyyMMdd")).toStdString();
    // From 500 to 10000 shares in steps of 500, with one number for each 500: a remainder of 2
    // gives 1500 shares and 3 numbers.
    s.nApplied = 500 * (1 + static_cast<int64_t>(seed % 20));
    s.nNumbers = s.nApplied / 500;
    s.nFirstNumber = 100000000 + static_cast<int64_t>(seed % 900000) * 10;
    // Takes higher bits than the amount does; a win is always 500 shares, which the smallest
    // subscription covers.
    s.nWon = (seed >> 8) % 3 == 0 ? 500 : 0;
    // 500 to 3499 fen, that is 5.00 to 34.99 yuan.
    s.nPriceFen = 500 + static_cast<int64_t>(seed % 3000);
    shares.push_back(s);
  }
  return shares;
}

// Both requests share one function and differ in the column table and the wins flag.
void AddSimTradeNewShareBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdNewShareAllotments, true,
            [](SimTradeAsk& ask) { return TradeNewSharesAnswer(ask, kAllotmentColumns, false); });
  table.Add(kRequestIdNewShareWins, true,
            [](SimTradeAsk& ask) { return TradeNewSharesAnswer(ask, kWinColumns, true); });
}

}  // namespace vzsim

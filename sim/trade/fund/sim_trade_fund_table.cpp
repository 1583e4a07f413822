/*
 * Builds the text tables the fund answers are sent as, and reads decimals and page requests from
 * text. Callers make columns, append rows to them and hand them to SimFundTable, which encodes
 * them into one file answer. Nothing is kept between calls.
 */
#include "trade/fund/sim_trade_fund_table.h"

#include <algorithm>
#include <cstdlib>

#include "comm/answer_format.h"
#include "comm/data_ids.h"
#include "comm/packet_head.h"
#include "comm/trade_field_ids.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

constexpr int kDefaultRows = 20, kMostRows = 200;

}  // namespace

void SimAddFundRow(std::vector<SimFundColumn>& columns, std::initializer_list<std::string> cells) {
  auto cell = cells.begin();
  for (size_t c = 0; c < columns.size() && cell != cells.end(); ++c, ++cell)
    columns[c].cells.push_back(U16(*cell));
}

SimTradeReply SimFundTable(const std::vector<SimFundColumn>& columns,
                           std::optional<std::pair<int, int>> totalAndFirst) {
  CVZTableFileBuilder b(1, 0);
  if (totalAndFirst) {
    b.AddHeadInt(kDataIdTotalRows, totalAndFirst->first);
    b.AddHeadInt(kDataIdStartRow, totalAndFirst->second);
  }
  std::vector<int> fields;
  size_t rows = 0;
  // Columns may differ in length: the longest sets the record count, and shorter ones are filled
  // with empty text.
  for (const SimFundColumn& c : columns) {
    fields.push_back(b.AddField(kFieldTypeText | c.id, 24));
    b.SetColumnTitle(fields.back(), c.title);
    rows = std::max(rows, c.cells.size());
  }
  b.SetRecordCount(static_cast<uint32_t>(rows));
  for (size_t r = 0; r < rows; ++r)
    for (size_t i = 0; i < columns.size(); ++i)
      b.AddTextCell(fields[i], r < columns[i].cells.size() ? columns[i].cells[r] : u"", kWhitePageBlack);
  const std::vector<uint8_t> file = b.Build();
  return SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())};
}

// "1.5" at two decimals becomes 150, and "5." becomes 500. A sign, an empty whole part, a second
// dot or too many places give nothing; twelve whole digits at most keep stoll in range at the two
// or four places used.
std::optional<int64_t> SimFundFixed(const std::string& text, int decimals) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 12 || int(part.size()) > decimals) return std::nullopt;
  for (char c : whole + part)
    if (c < '0' || c > '9') return std::nullopt;
  part.append(size_t(decimals) - part.size(), '0');
  return std::stoll(whole + part);
}

SimFundPage SimFundPageAsked(const SimTradeAsk& ask, int total) {
  const std::string firstText = ask.ControlValue(kTradeCtrlFirstRow),
                    rowsText = ask.ControlValue(kTradeCtrlRowCount);
  SimFundPage page;
  page.first = firstText.empty() ? 0 : std::max(0, std::atoi(firstText.c_str()));
  page.rows = rowsText.empty() ? kDefaultRows : std::clamp(std::atoi(rowsText.c_str()), 1, kMostRows);
  // With 45 funds and 20 rows, an ask for row 100 lands on 44 / 20 * 20 = 40. Rows are at least 1,
  // so the division holds.
  if (page.first >= total) page.first = total == 0 ? 0 : (total - 1) / page.rows * page.rows;
  return page;
}

}  // namespace vzsim

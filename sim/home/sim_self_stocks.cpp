/*
 * Keeps each user's ordered stock codes in memory and builds the binary and XML answers about
 * them. A request text is parsed into a SimControlRequest, whose code or list a caller can apply
 * to the SimSelfStocks of the session's user; the Build functions only read that list. The user
 * comes from the configured passport text, and the same lookup selects both the stock list and the
 * desktop columns. Adding, committing and seeding all pass through Add, which is where the rules
 * for a valid list are kept.
 */
#include "home/sim_self_stocks.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "comm/answer_format.h"
#include "kit/byte_order.h"
#include "market/sim_market.h"
#include "server/sim_config.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

// Upper limit for one page, whatever row count is asked for.
constexpr int kMaxPageRows = 200;
// The client shows the reply's text as a tip when the text id is the add's success.
constexpr int32_t kAddSuccessTextId = 1000;
constexpr size_t kMaxCodeLength = 16;

// Writes the count of UTF-16 units, not bytes, as 16 bits and then the units, all little-endian.
// The count limits a text to 65535 units.
void PutUnits(std::string& out, const std::u16string& text) {
  VZAppendLE16(out, static_cast<uint16_t>(text.size()));
  for (char16_t unit : text) VZAppendLE16(out, static_cast<uint16_t>(unit));
}

}  // namespace

SimControlRequest ParseSimControlRequest(const std::string& text) {
  SimControlRequest request;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // getline splits at the line feed only, so the carriage return of a CRLF text must go, or it
    // would end up in the code and make the number check fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("reqctrl=", 0) == 0) {
      char* end = nullptr;
      const long ctrl = std::strtol(line.c_str() + 8, &end, 10);
      // The whole rest of the line must be a positive number; "reqctrl=14x" is ignored and leaves
      // nCtrl as it was.
      if (end && *end == '\0' && ctrl > 0) request.nCtrl = ctrl;
    } else if (line.rfind("stockcode=", 0) == 0) {
      request.code = line.substr(10);
    } else if (line.rfind("selfstock=", 0) == 0) {
      // Set even for an empty value, so a commit that clears the list differs from a text without
      // the line.
      request.bHasList = true;
      request.list = line.substr(10);
    }
  }
  return request;
}

// The list stays free of duplicates and keeps the order of adding. The length limit counts bytes;
// a refused code leaves the list unchanged.
bool SimSelfStocks::Add(const std::string& code) {
  if (code.empty() || code.size() > kMaxCodeLength) return false;
  if (std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end()) return false;
  m_codes.push_back(code);
  return true;
}

bool SimSelfStocks::Remove(const std::string& code) {
  const auto at = std::find(m_codes.begin(), m_codes.end(), code);
  if (at == m_codes.end()) return false;
  m_codes.erase(at);
  return true;
}

// Starts from an empty list and adds part by part, so the first of two equal codes sets the
// position: "B|A|B|" gives B, A. A list without codes clears everything.
void SimSelfStocks::Replace(const std::string& list) {
  m_codes.clear();
  std::istringstream parts(list);
  std::string code;
  while (std::getline(parts, code, '|')) {
    // The client's empty list is a single space.
    code.erase(0, code.find_first_not_of(' '));
    // For a part of spaces only, the previous step has emptied the string; npos + 1 is then 0, so
    // this erases nothing and Add refuses the empty code.
    code.erase(code.find_last_not_of(' ') + 1);
    Add(code);
  }
}

// The order is fixed: an empty text, the tip, a 16-bit 1, then the 32-bit text id. Both texts
// carry their length, so the empty one still takes two bytes.
std::string BuildSimSelfStockAddReply(const std::string& code) {
  std::string page;
  PutUnits(page, std::u16string());
  PutUnits(page, QString::fromUtf8(("已添加自选股 " + code).c_str()).toStdU16String());
  char flag[2];
  VZWriteLE16(flag, 1);
  page.append(flag, 2);
  char id[4];
  VZWriteLE32(id, static_cast<uint32_t>(kAddSuccessTextId));
  page.append(id, 4);
  return page;
}

std::string BuildSimSelfStocksAnswer(const SimSelfStocks& stocks) {
  CVZTableFileBuilder b(1, 0);
  const int code = b.AddField(kFieldTypeText | kDataIdCode, 16);
  b.SetRecordCount(static_cast<int>(stocks.Codes().size()));
  for (const std::string& c : stocks.Codes())
    b.AddTextCell(code, QString::fromStdString(c).toStdU16String(), 0);
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

std::string BuildSimSelfStocksPage(const SimSelfStocks& stocks, SimMarket& market, int startRow,
                                   int rowCount) {
  const int total = static_cast<int>(stocks.Codes().size());
  // A start beyond the end becomes the total and gives no rows. With 450 codes, start 300 and 500
  // rows asked for, the count is min(500, 200, 150) = 150; a negative row count becomes 0.
  const int first = std::max(0, std::min(startRow, total));
  const int count = std::max(0, std::min({rowCount, kMaxPageRows, total - first}));
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, total);
  // Reports the clamped first row, not the requested one, so it matches the rows that follow.
  b.AddHeadInt(kDataIdStartRow, first);
  const int name = b.AddField(kFieldTypeText | kDataIdName, 24);
  const int code = b.AddField(kFieldTypeText | kDataIdCode, 16);
  b.SetRecordCount(static_cast<uint32_t>(count));
  for (int i = first; i < first + count; ++i) {
    const std::string& c = stocks.Codes()[static_cast<size_t>(i)];
    b.AddTextCell(name, U16(market.Security(c).name), 0);
    b.AddTextCell(code, U16(c), 0);
  }
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

// Takes the text after the first "userid=" up to the line's end, or to the end of the passport
// when no line break follows.
std::string SimSessionUser(const SimConfig& config) {
  const std::string& passport = config.sessionPassport;
  const size_t at = passport.find("userid=");
  if (at == std::string::npos) return std::string();
  const size_t from = at + 7;
  const size_t end = passport.find_first_of("\r\n", from);
  return passport.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string BuildSimDesktopColumnsAnswer(const SimConfig& config, const std::string& url) {
  if (url.find("reqtype=cc_query_zxgth") == std::string::npos ||
      url.find("type=hq,392,0") == std::string::npos)
    return std::string();
  auto columns = config.desktopColumns.find(SimSessionUser(config));
  if (columns == config.desktopColumns.end()) return std::string();
  return "<?xml version=\"1.0\" encoding=\"GBK\"?><cc_query_zxgth><item version=\"1.0\" max_version=\"0\">"
         "<![CDATA[" +
         columns->second + "]]></item></cc_query_zxgth>";
}

SimSelfStocks& SimSelfStocksOfUser(const SimConfig& config) {
  // A std::map keeps its elements in place, so a returned reference stays valid when other users'
  // lists are added.
  static std::map<std::string, SimSelfStocks> lists;
  const std::string user = SimSessionUser(config);
  auto it = lists.find(user);
  // Seeding happens only when the entry is created, so a list the user has emptied is not filled
  // again. Without a user id the key is "", which is one shared list.
  if (it != lists.end()) return it->second;
  SimSelfStocks& list = lists[user];
  auto seed = config.selfStockSeeds.find(user);
  if (seed != config.selfStockSeeds.end())
    for (const std::string& code : seed->second) list.Add(code);
  return list;
}

}  // namespace vzsim

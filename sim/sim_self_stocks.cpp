/*
 * Turns a control text into a request, keeps the added codes of a connection and encodes the two
 * replies that belong to them. The code that ParseSimControlRequest finds is what Add stores and
 * BuildSimSelfStockAddReply names in its tip. BuildSimSelfStocksAnswer later writes the stored
 * codes in the order they were added.
 */
#include "sim_self_stocks.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "comm/answer_format.h"
#include "kit/byte_order.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

constexpr int kCodeId = 4;
// The client shows the reply's text as a tip when the text id is the add's success.
constexpr int32_t kAddSuccessTextId = 1000;
constexpr size_t kMaxCodeLength = 16;

void PutUnits(std::string& out, const std::u16string& text) {
  char length[2];
  // The length counts UTF-16 units, not bytes: the tip for 600000 has 13 units, so 13 is written
  // and 26 bytes follow.
  VZWriteLE16(length, static_cast<uint16_t>(text.size()));
  out.append(length, 2);
  for (char16_t unit : text) {
    char bytes[2];
    VZWriteLE16(bytes, static_cast<uint16_t>(unit));
    out.append(bytes, 2);
  }
}

}  // namespace

SimControlRequest ParseSimControlRequest(const std::string& text) {
  SimControlRequest request;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // getline removes only the line feed; a carriage return left behind would fail the number
    // check and become part of the code.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("reqctrl=", 0) == 0) {
      char* end = nullptr;
      const long ctrl = std::strtol(line.c_str() + 8, &end, 10);
      // The whole rest of the line must be a positive number: "1401x" leaves nCtrl as it was.
      if (end && *end == '\0' && ctrl > 0) request.nCtrl = ctrl;
    } else if (line.rfind("stockcode=", 0) == 0) {
      request.code = line.substr(10);
    }
  }
  return request;
}

bool SimSelfStocks::Add(const std::string& code) {
  // A refused code, whether empty, too long or already there, leaves the list unchanged.
  if (code.empty() || code.size() > kMaxCodeLength) return false;
  if (std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end()) return false;
  m_codes.push_back(code);
  return true;
}

std::string BuildSimSelfStockAddReply(const std::string& code) {
  std::string page;
  // The order is fixed: an empty text, the tip, a 16-bit 1, then the 32-bit text id. For 600000
  // that makes 2 + 28 + 2 + 4 = 36 bytes.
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
  const int code = b.AddField(kFieldTypeText | kCodeId, 16);
  b.SetRecordCount(static_cast<int>(stocks.Codes().size()));
  for (const std::string& c : stocks.Codes()) b.AddTextCell(code, QString::fromStdString(c).toStdU16String(), 0);
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

}  // namespace vzsim

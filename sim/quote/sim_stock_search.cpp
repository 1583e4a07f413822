/*
 * Answers a search by scanning two sources in turn, the fixed cloud-only codes and then the
 * model's listed securities, and writing the matches as a two-column table. Both go through the
 * same case-blind substring test on code and name.
 */
#include "quote/sim_stock_search.h"

#include <QString>

#include <vector>

#include "comm/answer_format.h"
#include "market/sim_market.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

struct Match {
  std::u16string name;
  std::u16string code;
};

QString Text(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool Matches(const QString& typed, const std::string& code, const std::string& name) {
  return Text(code).contains(typed, Qt::CaseInsensitive) || Text(name).contains(typed, Qt::CaseInsensitive);
}

}  // namespace

std::string BuildSimCloudSearchAnswer(SimMarket& market, const std::string& typed, int rows) {
  const QString text = Text(typed).trimmed();
  std::vector<Match> found;
  // An empty string is contained in every string, so blank input would match everything; this test
  // makes it an answer with no rows.
  if (!text.isEmpty()) {
    for (const auto& [code, name] : kSimCloudOnlyCodes) {
      if (Matches(text, code, name))
        found.push_back({Text(name).toStdU16String(), Text(code).toStdU16String()});
    }
    for (const SimSecurity* security : market.Listed()) {
      // The cloud-only matches are already counted here, so they take their places ahead of listed
      // stocks.
      if (static_cast<int>(found.size()) >= rows) break;
      if (Matches(text, security->code, security->name))
        found.push_back({Text(security->name).toStdU16String(), Text(security->code).toStdU16String()});
    }
  }
  // The first loop has no limit of its own: with rows at 1 and both cloud codes matching, the
  // second is cut here.
  if (static_cast<int>(found.size()) > rows) found.resize(static_cast<size_t>(rows));
  CVZTableFileBuilder b(1, 0);
  const int name = b.AddField(kFieldTypeText | kDataIdName, 24);
  const int code = b.AddField(kFieldTypeText | kDataIdSearchCode, 16);
  b.SetRecordCount(static_cast<int>(found.size()));
  for (const Match& match : found) {
    b.AddTextCell(name, match.name, 0);
    b.AddTextCell(code, match.code, 0);
  }
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

}  // namespace vzsim

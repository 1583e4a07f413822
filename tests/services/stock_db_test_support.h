// Fixtures of the stock-list and statistics database tests: fresh app folders whose bundle holds the real
// seed databases, stock-list update answers built with the answer-file encoder, and readers that look at
// a database file through a connection of their own.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/smart_buffer.h"
#include "kit/vz_database.h"
#include "kit/vz_string.h"
#include "services/sql_query_data.h"
#include "services/stock_database.h"
#include "services/stock_list_update.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "wire_encode/answer_builder.h"

namespace stockdbtest {

// App folders for one test; the bundle holds the seed "tolva.db" and "cbas.db" unless told otherwise.
class SeededFolders {
 public:
  explicit SeededFolders(bool withSeeds = true) {
    if (!withSeeds) return;
    for (const char* name : {kMainDbName, kCbasDbName}) {
      std::filesystem::copy_file(std::string(vztest::BundleDir()) + "/" + name,
                                 m_folders.bundle().File(name));
    }
  }
  std::string Document(const std::string& name) const { return m_folders.documents().File(name); }
  std::string Bundle(const std::string& name) const { return m_folders.bundle().File(name); }

 private:
  vztest::ScopedAppFolders m_folders;
};

inline CVZString8 S8(const std::string& text) {
  CVZString8 s;
  s = text.c_str();
  return s;
}

inline CVZString16 S16(const std::u16string& text) {
  return CVZString16(reinterpret_cast<const unsigned short*>(text.data()), static_cast<int>(text.size()));
}

inline std::string Utf8(const CVZString16* text) {
  if (!text || !text->Ptr()) return std::string();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength()).toStdString();
}

inline std::string Text8(const CVZString8& text) {
  return text.Ptr() ? std::string(text.Ptr(), static_cast<size_t>(text.GetLength())) : std::string();
}

inline CVZSmartBuffer Buffer(const std::vector<uint8_t>& bytes) {
  CVZSmartBuffer buffer;
  buffer.Append(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  return buffer;
}

// One row of an update answer: operation, code, name, pinyin initials, market.
struct UpdateRow {
  std::u16string op;
  std::u16string code;
  std::u16string name;
  std::u16string pinyin;
  std::u16string market;
};

struct UpdateAnswer {
  int version = 120;
  int market = 17;
  bool withOperate = true;
  bool withVersion = true;
  bool withMarket = true;
  std::vector<UpdateRow> rows;
};

// The table answer file the quote server sends for a stock-list update.
inline std::vector<uint8_t> BuildUpdateAnswer(const UpdateAnswer& answer) {
  CVZTableFileBuilder b;
  const int op = answer.withOperate ? b.AddField(kFieldTypeText | kDataIdListOperation, 2) : -1;
  const int code = b.AddField(kFieldTypeText | kDataIdCode, 16);
  const int name = b.AddField(kFieldTypeText | kDataIdName, 24);
  const int pinyin = b.AddField(kFieldTypeText | kDataIdListPinyin, 16);
  const int market = b.AddField(kFieldTypeText | kDataIdListMarket, 8);
  if (answer.withVersion) b.AddHeadInt(kDataIdListVersion, answer.version);
  if (answer.withMarket) b.AddHeadInt(kDataIdListMarketOf, answer.market);
  b.SetRecordCount(static_cast<uint32_t>(answer.rows.size()));
  for (const UpdateRow& row : answer.rows) {
    if (op >= 0) b.AddTextCell(op, row.op, 0);
    b.AddTextCell(code, row.code, 0);
    b.AddTextCell(name, row.name, 0);
    b.AddTextCell(pinyin, row.pinyin, 0);
    b.AddTextCell(market, row.market, 0);
  }
  return b.Build();
}

// A table answer of codes only (the self-stock list), or of names only when withCodes is false.
inline std::vector<uint8_t> BuildCodeList(const std::vector<std::u16string>& codes, bool withCodes = true) {
  CVZTableFileBuilder b;
  const int field = b.AddField(kFieldTypeText | (withCodes ? kDataIdCode : kDataIdName), 16);
  b.SetRecordCount(static_cast<uint32_t>(codes.size()));
  for (const std::u16string& code : codes) b.AddTextCell(field, code, 0);
  return b.Build();
}

// The rows of a query on a database file of the document folder, read through a connection of its own;
// each cell as UTF-8, NULL as "<null>".
inline std::vector<std::vector<std::string>> Select(const char* file, const std::string& sql) {
  CVZDatabase db;
  std::vector<std::vector<std::string>> rows;
  if (!db.InitializeDatabase(file)) return rows;
  CVZStatement statement;
  statement.InitWithDatabase(&db);
  if (!statement.Query(sql.c_str())) return rows;
  while (statement.NextResult() == kVZSqlRow) {
    std::vector<std::string> row;
    for (int c = 0; c < statement.GetColCount(); ++c) {
      CVZString16 cell;
      row.push_back(statement.GetRecordContextOnCol(c, cell) ? Utf8(&cell) : std::string("<null>"));
    }
    rows.push_back(row);
  }
  return rows;
}

// Runs fixed SQL on a database file of the document folder through a connection of its own.
inline int Exec(const char* file, const std::string& sql) {
  CVZDatabase db;
  return db.InitializeDatabase(file) && db.ExecSql(sql.c_str());
}

inline std::string Version(const std::string& name) {
  auto rows = Select(kMainDbName, "select version from jw_version where name = '" + name + "'");
  return rows.empty() ? std::string("<none>") : rows[0][0];
}

}  // namespace stockdbtest

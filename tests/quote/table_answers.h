// Table answers built directly as the decoder leaves them, for tests that need colour values no wire
// colour index gives (0xFF000000, 0x000001): one text per column and row, colours packed 0x00RRGGBB.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "comm/answer_structs.h"
#include "kit/vz_string.h"
#include "pages/quote/quote_head.h"

namespace tabletest {

// One column: {data id, texts of the rows, colours of the rows (empty: no colour column)}.
struct Column {
  int dataId;
  std::vector<QString> texts;
  std::vector<unsigned long> colours;
};

inline CVZString16* Text16(const QString& text) {
  auto* s = new CVZString16();
  const std::u16string units = text.toStdU16String();
  *s = reinterpret_cast<const unsigned short*>(units.c_str());
  return s;
}

// A table answer; the extra string 4 only for a non-null code.
inline std::unique_ptr<CVZStuffTableStruct> Table(const QString& code, const std::vector<Column>& columns,
                                                  bool pushed = false) {
  auto table = std::make_unique<CVZStuffTableStruct>();
  if (!code.isNull()) {
    std::unique_ptr<CVZString16> c(Text16(code));
    table->AddExStringText(kVZQuoteExCode, c.get());
  }
  size_t rows = 0;
  for (const Column& column : columns) {
    auto* texts = new CVZArrayPtr<CVZString16>();
    for (const QString& text : column.texts) texts->Add(Text16(text));
    table->AddBodyText(column.dataId, texts);
    rows = std::max(rows, column.texts.size());
    if (column.colours.empty()) continue;
    auto* colours = new CVZArray<unsigned long>();
    for (unsigned long colour : column.colours) colours->Add(colour);
    table->AddBodyTextClr(column.dataId, colours);
  }
  table->SetRowCol(static_cast<int>(rows), static_cast<int>(columns.size()));
  table->SetRealData(pushed ? 1 : 0);
  return table;
}

}  // namespace tabletest

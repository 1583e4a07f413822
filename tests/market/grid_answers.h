// Table answers of any data-id columns for the landscape grid and the DDE tests: numbered rows whose
// texts name their id and row, with the paging and sort extras the test asks for.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "market_test_support.h"

namespace markettest {

// The text of the cell of id on row r; an empty text is sent as an empty cell.
using CellFn = std::function<std::u16string(int id, int row)>;

inline std::u16string NumberedCell(int id, int row) {
  if (id == 55) return (u"股票" + QString::number(row).toStdU16String());
  if (id == 4) return QString("6%1").arg(row, 5, 10, QChar('0')).toStdU16String();
  return QString("%1.%2").arg(id).arg(row).toStdU16String();
}

inline std::vector<uint8_t> GridFile(const std::vector<int>& ids, int first, int count, const Extras& extras,
                                     const CellFn& cell = NumberedCell) {
  CVZTableFileBuilder b(1, 0);
  for (const auto& e : extras.ints) b.AddHeadInt(e.first, e.second);
  std::vector<int> fields;
  for (int id : ids) fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | id), 24));
  b.SetRecordCount(static_cast<uint32_t>(count));
  for (int r = first; r < first + count; ++r)
    for (size_t i = 0; i < ids.size(); ++i)
      b.AddTextCell(fields[i], cell(ids[i], r), (r % 2) ? kGreen : kRed);
  return b.Build();
}

}  // namespace markettest

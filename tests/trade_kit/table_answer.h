// A table answer file of text columns (a short column has fewer records), built by the server side's
// encoder and decoded by the comm layer; the decoded answer lives as long as the file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "wire_encode/answer_builder.h"

namespace tradetest {

// A column: its data id and its cells.
using TableColumn = std::pair<uint16_t, std::vector<std::u16string>>;

struct TableAnswer {
  // titles: the columns' titles in order (none when empty).
  explicit TableAnswer(const std::vector<TableColumn>& columns, uint8_t colour = 0,
                       const std::vector<std::u16string>& titles = {}) {
    CVZTableFileBuilder b(1, 0);
    std::vector<int> fields;
    size_t rows = 0;
    for (const TableColumn& c : columns) {
      fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | c.first), 24));
      if (fields.size() <= titles.size()) b.SetColumnTitle(fields.back(), titles[fields.size() - 1]);
      rows = std::max(rows, c.second.size());
    }
    b.SetRecordCount(uint32_t(rows));
    for (size_t r = 0; r < rows; ++r)
      for (size_t i = 0; i < columns.size(); ++i)
        b.AddTextCell(fields[i], r < columns[i].second.size() ? columns[i].second[r] : u"", colour);
    bytes = b.Build();
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
  }
  CVZStuffBaseStruct* data() { return file->GetDataReady(); }
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

}  // namespace tradetest

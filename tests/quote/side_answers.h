// Multi-row table answers for the side panel tests, written by the server side's encoder and read back by
// the client's decoder; and the texts of the requests the components sent.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "book_answers.h"
#include "comm/comm_manager.h"
#include "kit/smart_buffer.h"

namespace sidetest {

struct Column {
  uint16_t dataId;
  std::vector<std::u16string> texts;
  uint8_t colour = booktest::kFlat;
};

struct Answer {
  std::vector<Column> columns;
  const std::u16string* code = nullptr;
  std::vector<std::pair<uint16_t, int32_t>> ints;
};

// Rows as many as the longest column; a shorter column's missing cells are empty texts.
inline std::vector<uint8_t> TableOf(const Answer& a) {
  CVZTableFileBuilder b(1, 0);
  std::vector<int> fields;
  size_t rows = 0;
  for (const Column& c : a.columns) {
    fields.push_back(b.AddField(kFieldTypeText | c.dataId, 24));
    rows = std::max(rows, c.texts.size());
  }
  if (a.code) b.AddHeadString(kDataIdCode, *a.code);
  for (const auto& [id, value] : a.ints) b.AddHeadInt(id, value);
  b.SetRecordCount(static_cast<uint32_t>(rows));
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < a.columns.size(); ++c)
      b.AddTextCell(fields[c], r < a.columns[c].texts.size() ? a.columns[c].texts[r] : u"",
                    a.columns[c].colour);
  return b.Build();
}

inline QString TextOfBuffer(const CVZSmartBuffer* buffer) {
  if (!buffer) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer->GetBuffer()),
                            buffer->GetBufferLen() / 2);
}

// The texts of the requests sent since index from.
inline QStringList SentSince(CVZCommunicationManager* comm, int from) {
  QStringList texts;
  for (int i = from; i < comm->GetRequestCount(); ++i)
    texts.append(TextOfBuffer(comm->GetRequestAt(i)->m_pTextPart.get()));
  return texts;
}

inline std::vector<std::u16string> Numbers(int from, int count) {
  std::vector<std::u16string> out;
  for (int i = 0; i < count; ++i) out.push_back(QString::number(from + i).toStdU16String());
  return out;
}

}  // namespace sidetest

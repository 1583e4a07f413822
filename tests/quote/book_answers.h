// Table answers for the order book and sector strip tests, written by the server side's encoder and
// read back by the client's decoder, as the communication layer hands them to components.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/public_proxy.h"
#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "pages/quote/book_rules.h"
#include "pages/quote/quote_nib_classes.h"
#include "platform/ui/nib.h"
#include "support/test_paths.h"
#include "ui/elided_label.h"
#include "ui/look.h"
#include "wire_encode/answer_builder.h"

namespace booktest {

// Colour indexes of the node model.
constexpr uint8_t kFlat = 0, kRise = 1, kFall = 2, kName = 3;

struct Cell {
  uint16_t dataId;
  std::u16string text;
  uint8_t colour;
};

// One row of text cells; the extra string 4 only when code is given.
inline std::vector<uint8_t> TableOf(const std::vector<Cell>& cells, const std::u16string* code) {
  CVZTableFileBuilder b(1, 0);
  std::vector<int> fields;
  for (const Cell& c : cells) fields.push_back(b.AddField(kFieldTypeText | c.dataId, 24));
  if (code) b.AddHeadString(kDataIdCode, *code);
  b.SetRecordCount(1);
  for (size_t i = 0; i < cells.size(); ++i) b.AddTextCell(fields[i], cells[i].text, cells[i].colour);
  return b.Build();
}

// The decoded answer of the bytes, alive as long as the holder.
struct Decoded {
  explicit Decoded(const std::vector<uint8_t>& bytes)
      : file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())) {}
  CVZStuffBaseStruct* answer() const { return file.GetDataReady(); }
  CVZMobileDbFile file;
};

// The first object of the fixture nib tests/fixtures/quote/<name>.ui, awoken and taken from its nib.
template <class T>
T* LoadFixture(const QString& name) {
  VZRegisterQuoteNibClasses();
  const QString source = qEnvironmentVariable("VZ_SOURCE_DIR", QString(vztest::SourceDir()));
  std::unique_ptr<VZNib> nib = VZNib::Load(source + "/tests/fixtures/quote/" + name + ".ui");
  if (!nib) return nullptr;
  nib->Awake();
  return qobject_cast<T*>(nib->Take(0));
}

inline QColor ColourAt(uint8_t index) {
  return QX_Middle_Public_Proxy::GetColorAtIndex(index);
}

inline QColor TextColour(const QLabel* label) {
  return VZLabelColour(label);
}

// A cleared figure's pen: black, or white on a ground black does not read on (the fixtures' dark books).
inline QColor ClearedPen(const QLabel* label) {
  return VZContrast(Qt::black, VZGroundColour(label)) >= 3.0 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace booktest

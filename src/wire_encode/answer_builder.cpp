#include "wire_encode/answer_builder.h"

#include "comm/data_ids.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double kPowers[kJWLONGMaxExponent + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

uint16_t TypedKey(uint16_t id, uint16_t type) {
  return static_cast<uint16_t>((id & kFieldKeyIdMask) | type);
}

bool IsNullWord(uint32_t word) {
  return word == kJWLONGNull || word == kJWLONGNullAll;
}

}  // namespace

uint32_t VZPackJWLONG(uint32_t magnitude, int exponent, bool divide, bool negative) {
  uint32_t e = static_cast<uint32_t>(std::clamp(exponent, 0, kJWLONGMaxExponent));
  return (divide ? kJWLONGDivideBit : 0u) | (e << kJWLONGExponentShift) | (negative ? kJWLONGSignBit : 0u) |
         (magnitude & kJWLONGMagnitudeMask);
}

uint32_t VZJWLONGFromValue(double value, int decimals) {
  if (std::isnan(value)) return kJWLONGNull;
  const bool negative = value < 0;
  const double a = std::fabs(value);
  for (int d = std::clamp(decimals, 0, kJWLONGMaxExponent); d >= 0; --d) {
    double m = std::round(a * kPowers[d]);
    if (m > kJWLONGMaxMagnitude) continue;
    uint32_t word = VZPackJWLONG(static_cast<uint32_t>(m), d, d > 0, negative);
    if (!IsNullWord(word)) return word;
  }
  for (int e = 1; e <= kJWLONGMaxExponent; ++e) {
    double m = std::round(a / kPowers[e]);
    if (m <= kJWLONGMaxMagnitude) return VZPackJWLONG(static_cast<uint32_t>(m), e, false, negative);
  }
  return kJWLONGNull;
}

// ---- CVZAnswerBytes

CVZAnswerBytes& CVZAnswerBytes::U8(uint8_t v) {
  m_aBytes.push_back(v);
  return *this;
}

CVZAnswerBytes& CVZAnswerBytes::U16(uint16_t v) {
  m_aBytes.push_back(static_cast<uint8_t>(v));
  m_aBytes.push_back(static_cast<uint8_t>(v >> 8));
  return *this;
}

CVZAnswerBytes& CVZAnswerBytes::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) m_aBytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return *this;
}

CVZAnswerBytes& CVZAnswerBytes::F64(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) m_aBytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  return *this;
}

CVZAnswerBytes& CVZAnswerBytes::Units(const std::u16string& text) {
  for (char16_t c : text) U16(static_cast<uint16_t>(c));
  return *this;
}

CVZAnswerBytes& CVZAnswerBytes::Zeros(size_t n) {
  m_aBytes.insert(m_aBytes.end(), n, 0);
  return *this;
}

CVZAnswerBytes& CVZAnswerBytes::Raw(const std::vector<uint8_t>& bytes) {
  m_aBytes.insert(m_aBytes.end(), bytes.begin(), bytes.end());
  return *this;
}

// ---- CVZAnswerFileBuilderBase

CVZAnswerFileBuilderBase::CVZAnswerFileBuilderBase(const char* letters, int major, int minor) {
  m_szSignature[0] = letters[0];
  m_szSignature[1] = letters[1];
  m_szSignature[2] = static_cast<char>('0' + std::clamp(major, 0, 9));
  m_szSignature[3] = '.';
  m_szSignature[4] = static_cast<char>('0' + std::clamp(minor, 0, 9));
  m_szSignature[5] = 0;
}

int CVZAnswerFileBuilderBase::AddField(uint16_t key, uint8_t width) {
  m_aFields.push_back({key, width});
  return static_cast<int>(m_aFields.size()) - 1;
}

void CVZAnswerFileBuilderBase::PutValue(CVZAnswerBytes& body, int field, uint32_t raw) const {
  const Field& f = m_aFields.at(static_cast<size_t>(field));
  size_t valueSize = VZFieldType(f.nKey) == kFieldTypeInt16 ? kInt16Size : kInt32Size;
  size_t written = std::min<size_t>(valueSize, f.nWidth);
  for (size_t i = 0; i < written; ++i) body.U8(static_cast<uint8_t>(raw >> (8 * i)));
  body.Zeros(f.nWidth - written);
}

void CVZAnswerFileBuilderBase::PutText(CVZAnswerBytes& body, int field, const std::u16string& text) const {
  const Field& f = m_aFields.at(static_cast<size_t>(field));
  size_t units = std::min<size_t>(text.size(), f.nWidth / 2);
  body.Units(text.substr(0, units));
  body.Zeros(f.nWidth - units * 2);
}

std::vector<uint8_t> CVZAnswerFileBuilderBase::Assemble(const CVZAnswerBytes& headSection,
                                                        const CVZAnswerBytes& body,
                                                        uint16_t recordSize) const {
  CVZAnswerBytes out;
  for (char c : m_szSignature) out.U8(static_cast<uint8_t>(c));
  const size_t headEnd =
      kAnswerFileHeadSize + m_aFields.size() * kAnswerFieldDescriptorSize + headSection.Size();
  out.U32(m_nRecordCount).U32(0).S32(m_nFirstIndex);
  out.U16(m_bHeadSizeOverride ? m_nHeadSizeOverride : static_cast<uint16_t>(headEnd));
  out.U16(recordSize).U16(static_cast<uint16_t>(m_aFields.size()));
  for (const Field& f : m_aFields) out.U16(f.nKey).U8(f.nWidth).U8(0);
  out.Raw(headSection.Bytes()).Raw(body.Bytes());
  return out.Bytes();
}

// ---- CVZTableFileBuilder

CVZTableFileBuilder::CVZTableFileBuilder(int major, int minor)
    : CVZAnswerFileBuilderBase("tb", major, minor) {}

void CVZTableFileBuilder::SetColumnTitle(int field, const std::u16string& title) {
  if (field < 0) return;
  if (m_aColumnTitles.size() <= static_cast<size_t>(field)) m_aColumnTitles.resize(field + 1);
  m_aColumnTitles[field] = title;
  m_bColumnTitles = true;
}

void CVZTableFileBuilder::AddHeadString(uint16_t id, const std::u16string& text) {
  m_headItems.U16(TypedKey(id, kFieldTypeText)).S16(static_cast<int16_t>(text.size())).Units(text);
  ++m_nHeadItems;
}

void CVZTableFileBuilder::AddHeadInt(uint16_t id, int32_t value) {
  m_headItems.U16(TypedKey(id, kFieldTypeInt32)).S32(value);
  ++m_nHeadItems;
}

void CVZTableFileBuilder::AddColumnList(const std::vector<uint32_t>& ids) {
  m_headItems.U16(TypedKey(kDataIdColumnList, kFieldTypeArray)).U16(static_cast<uint16_t>(ids.size()));
  for (uint32_t id : ids) m_headItems.U32(id);
  ++m_nHeadItems;
}

void CVZTableFileBuilder::AddHeadKey(uint16_t key) {
  m_headItems.U16(key);
  ++m_nHeadItems;
}

void CVZTableFileBuilder::AddTextCell(int field, const std::u16string& text, uint8_t attribute) {
  PutText(m_body, field, text);
  m_body.U8(attribute);
}

void CVZTableFileBuilder::AddJWLONGCell(int field, uint32_t word, uint8_t attribute) {
  PutValue(m_body, field, word);
  m_body.U8(attribute);
}

void CVZTableFileBuilder::AddIntCell(int field, int32_t value, uint8_t attribute) {
  PutValue(m_body, field, static_cast<uint32_t>(value));
  m_body.U8(attribute);
}

void CVZTableFileBuilder::AddShortCell(int field, int16_t value, uint8_t attribute) {
  PutValue(m_body, field, static_cast<uint16_t>(value));
  m_body.U8(attribute);
}

std::vector<uint8_t> CVZTableFileBuilder::Build() const {
  CVZAnswerBytes head;
  head.U16(static_cast<uint16_t>(m_strTitle.size())).Units(m_strTitle);
  // Head items are read only behind the column titles, so either brings the title block.
  if (m_bColumnTitles || m_nHeadItems > 0) {
    for (size_t i = 0; i < m_aFields.size(); ++i) {
      const std::u16string title = i < m_aColumnTitles.size() ? m_aColumnTitles[i] : std::u16string();
      head.S16(static_cast<int16_t>(title.size())).Units(title);
    }
  }
  if (m_nHeadItems > 0) head.U16(static_cast<uint16_t>(m_nHeadItems)).Raw(m_headItems.Bytes());
  size_t recordSize = 0;
  for (const Field& f : m_aFields) recordSize += f.nWidth + kTableCellAttributeSize;
  return Assemble(head, m_body, static_cast<uint16_t>(recordSize));
}

// ---- CVZCurveFileBuilder

CVZCurveFileBuilder::CVZCurveFileBuilder(int major, int minor)
    : CVZAnswerFileBuilderBase("cv", major, minor) {}

void CVZCurveFileBuilder::AddHeadString(uint16_t id, const std::u16string& text) {
  m_headItems.U16(TypedKey(id, kFieldTypeText)).S16(static_cast<int16_t>(text.size())).Units(text);
  ++m_nHeadItems;
}

void CVZCurveFileBuilder::AddHeadJWLONG(uint16_t id, uint32_t word) {
  m_headItems.U16(TypedKey(id, kFieldTypeJWLONG)).U32(word);
  ++m_nHeadItems;
}

void CVZCurveFileBuilder::AddHeadInt(uint16_t id, int32_t value) {
  m_headItems.U16(TypedKey(id, kFieldTypeInt32)).S32(value);
  ++m_nHeadItems;
}

void CVZCurveFileBuilder::AddHeadShort(uint16_t id, int16_t value) {
  m_headItems.U16(TypedKey(id, kFieldTypeInt16)).S16(value);
  ++m_nHeadItems;
}

void CVZCurveFileBuilder::AddHeadDouble(uint16_t id, double value) {
  m_headItems.U16(TypedKey(id, kFieldTypeDouble)).F64(value);
  ++m_nHeadItems;
}

void CVZCurveFileBuilder::AddHeadArray(uint16_t id, const std::vector<int32_t>& values) {
  m_headItems.U16(TypedKey(id, kFieldTypeArray)).S16(static_cast<int16_t>(values.size()));
  if (!values.empty() && values.size() <= static_cast<size_t>(kMaxHeadArrayCount)) {
    for (int32_t v : values) m_headItems.S32(v);
  }
  ++m_nHeadItems;
}

void CVZCurveFileBuilder::AddHeadKey(uint16_t key) {
  m_headItems.U16(key);
  ++m_nHeadItems;
}

void CVZCurveFileBuilder::AddHeadBlock(uint16_t id, int16_t tag, int16_t subTag, int16_t valueCount,
                                       const std::vector<VZBlockSeries>& series) {
  CVZAnswerBytes inside;
  inside.S16(tag).S16(subTag).S16(static_cast<int16_t>(series.size())).S16(valueCount);
  for (const VZBlockSeries& s : series) {
    inside.U16(s.nKey);
    for (uint32_t w : s.aWords) inside.U32(w);
  }
  m_headItems.U16(TypedKey(id, kFieldTypeBlock));
  m_headItems.S16(static_cast<int16_t>(inside.Size() + kBlockSizeFieldSize)).Raw(inside.Bytes());
  ++m_nHeadItems;
}

void CVZCurveFileBuilder::AddExRightsBlock(uint16_t id, const VZExRightsEvents& events) {
  auto factorSeries = [&events](uint16_t factorId, const std::vector<double>& values) {
    VZBlockSeries s;
    s.nKey = TypedKey(factorId, kFieldTypeJWLONG);
    for (double v : values) s.aWords.push_back(VZJWLONGFromValue(v, events.nDecimals));
    return s;
  };
  VZBlockSeries dates;
  dates.nKey = TypedKey(kDataIdTime, kFieldTypeInt32);
  for (int32_t d : events.aDates) dates.aWords.push_back(static_cast<uint32_t>(d));
  std::vector<VZBlockSeries> series = {dates, factorSeries(kDataIdRightsPrice, events.aRightsPrice),
                                       factorSeries(kDataIdDividend, events.aDividend),
                                       factorSeries(kDataIdRightsRatio, events.aRightsRatio),
                                       factorSeries(kDataIdBonusRatio, events.aBonusRatio)};
  AddHeadBlock(id, kBlockExRightsTag, kBlockExRightsSubTag, static_cast<int16_t>(events.aDates.size()),
               series);
}

void CVZCurveFileBuilder::AddValue(int field, uint32_t raw) {
  PutValue(m_body, field, raw);
}

void CVZCurveFileBuilder::AddText(int field, const std::u16string& text) {
  PutText(m_body, field, text);
}

std::vector<uint8_t> CVZCurveFileBuilder::Build() const {
  CVZAnswerBytes head;
  head.U16(static_cast<uint16_t>(m_nHeadItems)).Raw(m_headItems.Bytes());
  size_t recordSize = 0;
  for (const Field& f : m_aFields) recordSize += f.nWidth;
  return Assemble(head, m_body, static_cast<uint16_t>(recordSize));
}

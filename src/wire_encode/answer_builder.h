// Encoders of the table ("tb") and curve ("cv") answer files, for the simulated broker's canned answers and
// for test fixtures. They write what they are given in the file's layout, byte by byte, little-endian;
// choosing the content, the counts and the order of the cells is the caller's part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comm/answer_format.h"

// The JWLONG word of its parts (magnitude cut to 27 bits, exponent to 0..7).
uint32_t VZPackJWLONG(uint32_t magnitude, int exponent, bool divide, bool negative);
// The word of value with the given decimals (rounded). A magnitude too large for 27 bits drops decimals,
// then takes a multiplying exponent; NaN and values beyond 134217727 x 10^7 give the null word.
uint32_t VZJWLONGFromValue(double value, int decimals);

// Little-endian byte sink.
class CVZAnswerBytes {
 public:
  CVZAnswerBytes& U8(uint8_t v);
  CVZAnswerBytes& U16(uint16_t v);
  CVZAnswerBytes& S16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  CVZAnswerBytes& U32(uint32_t v);
  CVZAnswerBytes& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  CVZAnswerBytes& F64(double v);
  CVZAnswerBytes& Units(const std::u16string& text);  // the units only
  CVZAnswerBytes& Zeros(size_t n);
  CVZAnswerBytes& Raw(const std::vector<uint8_t>& bytes);

  size_t Size() const { return m_aBytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return m_aBytes; }

 private:
  std::vector<uint8_t> m_aBytes;
};

// The parts both file kinds share: signature, counts and field descriptors.
class CVZAnswerFileBuilderBase {
 public:
  // Adds a field descriptor; returns its index.
  int AddField(uint16_t key, uint8_t width);
  void SetRecordCount(uint32_t count) { m_nRecordCount = count; }
  void SetFirstIndex(int32_t first) { m_nFirstIndex = first; }
  // Writes this head size instead of the true end of the head (for files that lie about it).
  void SetHeadSizeOverride(uint16_t headSize) {
    m_nHeadSizeOverride = headSize;
    m_bHeadSizeOverride = true;
  }
  int GetFieldCount() const { return static_cast<int>(m_aFields.size()); }

 protected:
  struct Field {
    uint16_t nKey;
    uint8_t nWidth;
  };
  CVZAnswerFileBuilderBase(const char* letters, int major, int minor);
  // Writes the value's bytes (at most the field's width), pads to the width.
  void PutValue(CVZAnswerBytes& body, int field, uint32_t raw) const;
  void PutText(CVZAnswerBytes& body, int field, const std::u16string& text) const;
  // Head, descriptors, then head section and body; the record size is given by the kind.
  std::vector<uint8_t> Assemble(const CVZAnswerBytes& headSection, const CVZAnswerBytes& body,
                                uint16_t recordSize) const;

  std::vector<Field> m_aFields;

 private:
  char m_szSignature[kAnswerFileSignatureSize] = {};
  uint32_t m_nRecordCount = 0;
  int32_t m_nFirstIndex = 0;
  uint16_t m_nHeadSizeOverride = 0;
  bool m_bHeadSizeOverride = false;
};

// Table files. Cells are written in the order given: record by record in the plain layout, descriptor by
// descriptor when the head carries a column id list (the transposed layout).
class CVZTableFileBuilder : public CVZAnswerFileBuilderBase {
 public:
  explicit CVZTableFileBuilder(int major = 1, int minor = 0);

  void SetTitle(const std::u16string& title) { m_strTitle = title; }
  // A column title of field; fields without one are written with length 0.
  void SetColumnTitle(int field, const std::u16string& title);
  void AddHeadString(uint16_t id, const std::u16string& text);
  void AddHeadInt(uint16_t id, int32_t value);
  void AddColumnList(const std::vector<uint32_t>& ids);
  // An item that is only its key (types without value bytes in tables).
  void AddHeadKey(uint16_t key);

  void AddTextCell(int field, const std::u16string& text, uint8_t attribute);
  void AddJWLONGCell(int field, uint32_t word, uint8_t attribute);
  void AddIntCell(int field, int32_t value, uint8_t attribute);
  void AddShortCell(int field, int16_t value, uint8_t attribute);

  std::vector<uint8_t> Build() const;

 private:
  std::u16string m_strTitle;
  std::vector<std::u16string> m_aColumnTitles;
  bool m_bColumnTitles = false;
  int m_nHeadItems = 0;
  CVZAnswerBytes m_headItems;
  CVZAnswerBytes m_body;
};

// One series of a nested block: its key and its values as raw 32-bit words.
struct VZBlockSeries {
  uint16_t nKey = 0;
  std::vector<uint32_t> aWords;
};

// The ex-rights events of a stock: dates yyyymmdd and the four factors of each event.
struct VZExRightsEvents {
  std::vector<int32_t> aDates;
  std::vector<double> aRightsPrice;  // A
  std::vector<double> aDividend;     // B
  std::vector<double> aRightsRatio;  // C
  std::vector<double> aBonusRatio;   // D
  int nDecimals = 4;                 // decimals of the factors' JWLONG words
};

// Curve files: head items, then records written field by field in descriptor order.
class CVZCurveFileBuilder : public CVZAnswerFileBuilderBase {
 public:
  explicit CVZCurveFileBuilder(int major = 1, int minor = 0);

  void AddHeadString(uint16_t id, const std::u16string& text);
  void AddHeadJWLONG(uint16_t id, uint32_t word);
  void AddHeadInt(uint16_t id, int32_t value);
  void AddHeadShort(uint16_t id, int16_t value);
  void AddHeadDouble(uint16_t id, double value);
  // The count is written as given; the values follow only for counts 1 to 100, as readers expect.
  void AddHeadArray(uint16_t id, const std::vector<int32_t>& values);
  void AddHeadKey(uint16_t key);
  // A nested block under data id: tag words, series count, value count, then the series.
  void AddHeadBlock(uint16_t id, int16_t tag, int16_t subTag, int16_t valueCount,
                    const std::vector<VZBlockSeries>& series);
  // The ex-rights block: dates (data id 1) and the factor series 456, 463, 455, 454.
  void AddExRightsBlock(uint16_t id, const VZExRightsEvents& events);

  // Record fields, in descriptor order: raw numeric words (16-bit fields take the low half) and texts.
  void AddValue(int field, uint32_t raw);
  void AddText(int field, const std::u16string& text);

  std::vector<uint8_t> Build() const;

 private:
  int m_nHeadItems = 0;
  CVZAnswerBytes m_headItems;
  CVZAnswerBytes m_body;
};

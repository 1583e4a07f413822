// Layout of the binary answer files ("tb" table files and "cv" curve files): head offsets, field-key bits,
// the packed number word, the data ids the decoders and the chart code act on, and the cell attributes.
// Decoders, the builder and the chart data code take every constant of the format from here.
#pragma once

#include <cstdint>

#include "comm/data_ids.h"

// File head: six signature bytes ("tb"/"cv", major digit, '.', minor digit, NUL), then the counts.
constexpr int kAnswerFileHeadSize = 24;
constexpr int kAnswerFileMinSize = 28;  // shorter files carry no answer
constexpr int kAnswerFileSignatureSize = 6;
constexpr int kAnswerHeadOffsetRecordCount = 6;
constexpr int kAnswerHeadOffsetReserved = 10;
constexpr int kAnswerHeadOffsetFirstIndex = 14;
constexpr int kAnswerHeadOffsetHeadSize = 18;
constexpr int kAnswerHeadOffsetRecordSize = 20;
constexpr int kAnswerHeadOffsetFieldCount = 22;
constexpr int kAnswerFieldDescriptorSize = 4;  // key (16 bits), width (8 bits), one unused byte

// File types told by the first two signature bytes.
constexpr int kDbFileTypeNone = 0;
constexpr int kDbFileTypeTable = 1;
constexpr int kDbFileTypeCurve = 2;

// Field keys: the data id is key & 0x8FFF, the value type key & 0x7000.
constexpr uint16_t kFieldKeyIdMask = 0x8FFF;
constexpr uint16_t kFieldKeyTypeMask = 0x7000;
constexpr uint16_t kFieldTypeText = 0x0000;    // UTF-16 text
constexpr uint16_t kFieldTypeJWLONG = 0x1000;  // packed number, 4 bytes
constexpr uint16_t kFieldTypeInt32 = 0x2000;
constexpr uint16_t kFieldTypeInt16 = 0x3000;
constexpr uint16_t kFieldTypeNone = 0x4000;    // no reader
constexpr uint16_t kFieldTypeDouble = 0x5000;  // curve head items only
constexpr uint16_t kFieldTypeArray = 0x6000;   // head items only
constexpr uint16_t kFieldTypeBlock = 0x7000;   // nested block, curve head items only

inline uint16_t VZFieldDataId(uint16_t key) {
  return static_cast<uint16_t>(key & kFieldKeyIdMask);
}
inline uint16_t VZFieldType(uint16_t key) {
  return static_cast<uint16_t>(key & kFieldKeyTypeMask);
}

// Bytes a field value occupies at the start of its width (text: none, it spans the width).
constexpr int kJWLONGSize = 4;
constexpr int kInt32Size = 4;
constexpr int kInt16Size = 2;
constexpr int kDoubleSize = 8;
constexpr int kTableCellAttributeSize = 1;  // table record fields end with an attribute byte

// The packed number word: 27-bit magnitude, sign, decimal exponent, divide flag.
constexpr uint32_t kJWLONGMagnitudeMask = 0x07FFFFFFu;
constexpr uint32_t kJWLONGSignBit = 0x08000000u;
constexpr uint32_t kJWLONGExponentMask = 0x70000000u;
constexpr int kJWLONGExponentShift = 28;
constexpr uint32_t kJWLONGDivideBit = 0x80000000u;
constexpr uint32_t kJWLONGNull = 0x80000000u;     // no value
constexpr uint32_t kJWLONGNullAll = 0xFFFFFFFFu;  // no value either
constexpr uint32_t kJWLONGMaxMagnitude = kJWLONGMagnitudeMask;
constexpr int kJWLONGMaxExponent = 7;

// Head-item and title limits.
constexpr int kMaxHeadItems = 100;  // more is logged, and read all the same
constexpr int kMaxColumnTitleUnits = 100;
constexpr int kMaxHeadArrayCount = 100;      // curve array items outside 1..100 carry only their count
constexpr int16_t kBlockExRightsTag = 1;     // first word of an ex-rights nested block
constexpr int16_t kBlockExRightsSubTag = 0;  // second word of an ex-rights nested block
constexpr int kBlockSizeFieldSize = 2;       // the block size counts its own field

// Curve periods: the array item sets 14; 10002 holds a state only below 6; times are packed outside 5..7.
constexpr int kPeriodFromArray = 14;
constexpr int kPeriodNoExRightsFrom = 6;
constexpr int kPeriodKeepTimeFrom = 5;
constexpr int kPeriodKeepTimeTo = 7;
constexpr int kPeriodUnset = -1;

// Ex-rights states held in x-data 10002.
constexpr int kExRightsUnadjusted = 0;
constexpr int kExRightsAdjusted = 10;

// Table cell attribute byte: colour index in the low nibble, unit code in the high nibble.
constexpr unsigned char kCellColourMask = 0x0F;
constexpr unsigned char kCellUnitMask = 0xF0;
constexpr unsigned char kCellUnitHands10k = 0x10;  // ten-thousand hands
constexpr unsigned char kCellUnitHands = 0x20;
constexpr unsigned char kCellUnit100m = 0x30;
constexpr unsigned char kCellUnit10k = 0x40;
constexpr unsigned char kCellUnitMoney = 0x80;      // currency sign in front
constexpr unsigned char kCellNullAttribute = 0x0F;  // what a null number is shown with
constexpr unsigned long kColumnTitleColour = 0xFFFFFF;

// String-table ids of the unit words.
constexpr int kStringIdCurrency = 197;
constexpr int kStringIdTenThousandHands = 200;
constexpr int kStringIdHands = 201;
constexpr int kStringIdHundredMillion = 202;
constexpr int kStringIdTenThousand = 203;

// Display text of a cell without value.
constexpr const char* kCellNullText = "--";

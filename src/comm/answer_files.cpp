#include "comm/answer_files.h"

#include <algorithm>
#include <cstdio>

#include "comm/answer_file_layout.h"
#include "comm/answer_reader.h"
#include "config/node_manager.h"
#include "config/string_table.h"
#include "kit/vz_base.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"

const long g_Multi[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

namespace {

constexpr double kTenThousand = 1e4;
constexpr double kHundredMillion = 1e8;
constexpr double kZeroBand = 0.000001;
constexpr int kMaxTextCellUnits = 255 / 2;

// ChangeValueFormat's unit letters.
constexpr char kUnitTenThousand = '@';
constexpr char kUnitHundredMillion = '0';
constexpr char kUnitTrillion = 'P';

// A cell's display text is assembled here and stored with one copy; conversions run for every cell.
class CCellText {
 public:
  void Clear() { m_aUnits.clear(); }
  void Append(const unsigned short* p) {
    for (; p && *p; ++p) m_aUnits.push_back(*p);
  }
  void Append(const CCellText& other) {
    m_aUnits.insert(m_aUnits.end(), other.m_aUnits.begin(), other.m_aUnits.end());
  }
  void AppendWord(int stringId) {
    CVZString16* word = VZGetStringWithId(stringId);
    VZ_ASSERT(NULL != word);
    if (word && word->Ptr()) m_aUnits.insert(m_aUnits.end(), word->Ptr(), word->Ptr() + word->GetLength());
  }
  // Appends to out (a fresh, empty out is filled with a single copy).
  void AppendTo(CVZString16& out) const {
    if (m_aUnits.empty()) return;
    const int n = static_cast<int>(m_aUnits.size());
    if (!out.Ptr()) {
      out.Copy(m_aUnits.data(), n);
    } else {
      out.Append(m_aUnits.data(), n);
    }
  }

 private:
  std::vector<unsigned short> m_aUnits;
};

// Formatted numbers are short: a NUL-terminated unit copy of printf output (cut at 63 characters).
struct CNumberText {
  unsigned short units[64];
};

template <class... Args>
void FormatNumber(CNumberText& out, const char* format, Args... args) {
  char digits[64];
  int n = std::snprintf(digits, sizeof digits, format, args...);
  n = std::clamp(n, 0, static_cast<int>(sizeof digits) - 1);
  for (int i = 0; i < n; ++i) out.units[i] = static_cast<unsigned char>(digits[i]);
  out.units[n] = 0;
}

unsigned long CellColour(unsigned char attribute) {
  CVZNodeManager* manager = VZGetNodeManager();
  return manager ? static_cast<unsigned long>(manager->GetColor(attribute & kCellColourMask)) : 0;
}

// Numeric cells: scaled by the unit code and shown with a scale word. The cell's own text (the value with
// the decimals the server sent) is given, or formatted here with ownDecimals only when it is shown.
void ConvertNumericCell(const unsigned short* ownText, int ownDecimals, unsigned char attribute,
                        CVZString16& out, double value) {
  thread_local CCellText cell;
  thread_local CCellText word;
  cell.Clear();
  word.Clear();
  const unsigned char unit = attribute & kCellUnitMask;
  double d = value;
  if (unit == kCellUnitHands10k || unit == kCellUnit10k) {
    d *= kTenThousand;
  } else if (unit == kCellUnit100m) {
    d *= kHundredMillion;
  }
  if (d > -kZeroBand && d < kZeroBand) d = 0;
  int decimals = 0;
  char scaledUnit = 0;
  ChangeValueFormat(d, decimals, scaledUnit, 0);

  CNumberText number;
  const unsigned short* numberText = number.units;
  bool ownTextShown = false;
  switch (scaledUnit) {
    case kUnitHundredMillion:
      word.AppendWord(kStringIdHundredMillion);
      break;
    case kUnitTenThousand:
      word.AppendWord(unit == kCellUnitHands10k ? kStringIdTenThousandHands : kStringIdTenThousand);
      break;
    case kUnitTrillion:
      word.AppendWord(kStringIdTenThousand);
      word.AppendWord(kStringIdHundredMillion);
      break;
    default:
      // Unscaled values keep the decimals the server sent.
      ownTextShown = unit != kCellUnitHands10k && unit != kCellUnit10k;
      if (unit == kCellUnitHands) word.AppendWord(kStringIdHands);
      break;
  }
  if (!ownTextShown) {
    FormatNumber(number, "%.*f", decimals, d);
  } else if (ownText) {
    numberText = ownText;
  } else {
    FormatNumber(number, "%.*f", ownDecimals, value);
  }
  if (unit == kCellUnitMoney) {
    // Money: the currency sign in front, any scale word behind the number.
    out.Empty();
    cell.AppendWord(kStringIdCurrency);
  }
  cell.Append(numberText);
  cell.Append(word);
  cell.AppendTo(out);
}

}  // namespace

// ---- JWLONG

int JWLONG::GetDecimal() const {
  if (!(m_nValue & kJWLONGDivideBit)) return 0;
  return static_cast<int>((m_nValue & kJWLONGExponentMask) >> kJWLONGExponentShift);
}

JWLONG::operator double() const {
  double magnitude = static_cast<double>(m_nValue & kJWLONGMagnitudeMask);
  double scale = static_cast<double>(g_Multi[(m_nValue & kJWLONGExponentMask) >> kJWLONGExponentShift]);
  double value = (m_nValue & kJWLONGDivideBit) ? magnitude / scale : magnitude * scale;
  return (m_nValue & kJWLONGSignBit) ? -value : value;
}

// ---- MobileDbFileFlag

int MobileDbFileFlag::CopyFromMem(const unsigned char* source, int length) {
  if (!source || length < kAnswerFileMinSize) return 0;
  std::memcpy(m_szFlag, source, kAnswerFileSignatureSize);
  m_nRecordCount = CVZAnswerCursor::Word32(source + kAnswerHeadOffsetRecordCount);
  m_nReserved = CVZAnswerCursor::Word32(source + kAnswerHeadOffsetReserved);
  m_nFirstIndex = static_cast<int32_t>(CVZAnswerCursor::Word32(source + kAnswerHeadOffsetFirstIndex));
  m_nHeadSize = CVZAnswerCursor::Word16(source + kAnswerHeadOffsetHeadSize);
  m_nRecordSize = CVZAnswerCursor::Word16(source + kAnswerHeadOffsetRecordSize);
  m_nFieldCount = CVZAnswerCursor::Word16(source + kAnswerHeadOffsetFieldCount);
  m_aFile.assign(source, source + length);
  return length;
}

int MobileDbFileFlag::GetDbFileType() const {
  if (m_szFlag[0] == 'c' && m_szFlag[1] == 'v') return kDbFileTypeCurve;
  if (m_szFlag[0] == 't' && m_szFlag[1] == 'b') return kDbFileTypeTable;
  return kDbFileTypeNone;
}

bool MobileDbFileFlag::IsVer(int major, int minor) const {
  if (major < 1 || major > 9 || minor < -1 || minor > 9) {
    VZ_ASSERT_FAIL();
    return false;
  }
  const unsigned char digit = static_cast<unsigned char>('0' + major);
  if (minor == -1) {
    bool knownType = (m_szFlag[0] == 'c' && m_szFlag[1] == 'v') || (m_szFlag[0] == 't' && m_szFlag[1] == 'b');
    return knownType && m_szFlag[2] == digit && m_szFlag[3] == '.';
  }
  return m_szFlag[0] == 'c' && m_szFlag[1] == 'v' && m_szFlag[2] == digit && m_szFlag[3] == '.' &&
         m_szFlag[4] == '0' + minor && m_szFlag[5] == 0;
}

// ---- CVZMobileDbFile

CVZMobileDbFile::CVZMobileDbFile(const char* data, int length) {
  if (!data || length <= 0) return;
  m_pFile = new MobileDbFileFlag;
  m_pFile->CopyFromMem(reinterpret_cast<const unsigned char*>(data), length);
  switch (m_pFile->GetDbFileType()) {
    case kDbFileTypeTable:
      StuffTablePage(0);
      break;
    case kDbFileTypeCurve:
      StuffCurvePage();
      break;
    default:
      break;
  }
}

CVZMobileDbFile::~CVZMobileDbFile() {
  DeleteAnswer();
  delete m_pFile;
}

void CVZMobileDbFile::DeleteAnswer() {
  delete m_pData;
  m_pData = nullptr;
  delete m_pFileInfo;
  m_pFileInfo = nullptr;
}

void CVZMobileDbFile::Fillter2EmptyWithOnlyUseCodeInfo(int dataId, CVZString16& text) {
  if (dataId == kDataIdCode || dataId == kDataIdName || dataId == kDataIdMarket) return;
  text.Empty();
}

void CVZMobileDbFile::ConvertField(const unsigned short* text, unsigned char attribute, CVZString16& out,
                                   unsigned long& colour, int numeric, double value) {
  colour = CellColour(attribute);
  if (numeric) {
    ConvertNumericCell(text ? text : VZU16(u""), 0, attribute, out, value);
    return;
  }
  thread_local CCellText cell;
  cell.Clear();
  cell.Append(text);
  switch (attribute & kCellUnitMask) {
    case kCellUnitHands10k:
      cell.AppendWord(kStringIdTenThousandHands);
      break;
    case kCellUnitHands:
      cell.AppendWord(kStringIdHands);
      break;
    case kCellUnit100m:
      cell.AppendWord(kStringIdHundredMillion);
      break;
    case kCellUnit10k:
      cell.AppendWord(kStringIdTenThousand);
      break;
    default:
      break;
  }
  cell.AppendTo(out);
}

void CVZMobileDbFile::ConvertField(JWLONG value, unsigned char attribute, CVZString16& out,
                                   unsigned long& colour) {
  CNumberText text;
  if (value.IsNull()) {
    FormatNumber(text, "%s", kCellNullText);
    ConvertField(text.units, kCellNullAttribute, out, colour, 0, 0.0);
    return;
  }
  colour = CellColour(attribute);
  ConvertNumericCell(nullptr, value.GetDecimal(), attribute, out, static_cast<double>(value));
}

void CVZMobileDbFile::ConvertField(int value, unsigned char attribute, CVZString16& out,
                                   unsigned long& colour) {
  CNumberText text;
  FormatNumber(text, "%d", value);
  ConvertField(text.units, attribute, out, colour, 0, 0.0);
}

void CVZMobileDbFile::ConvertField(short value, unsigned char attribute, CVZString16& out,
                                   unsigned long& colour) {
  ConvertField(static_cast<int>(value), attribute, out, colour);
}

// ---- tables

int CVZMobileDbFile::StuffTablePage(int onlyCodeInfo) {
  DeleteAnswer();
  if (!m_pFile || !m_pFile->GetFileData()) return 0;
  const unsigned char* file = m_pFile->GetFileData();
  const int64_t length = m_pFile->GetFileLength();

  std::vector<VZAnswerField> fields;
  if (!VZReadAnswerFields(*m_pFile, fields)) return 0;
  auto* table = new CVZStuffTableStruct;
  m_pData = table;
  m_pFileInfo = VZNewStampedFileInfo();

  // The head: title, column titles and head items, all inside the head size.
  const int64_t headEnd = std::min<int64_t>(m_pFile->m_nHeadSize, length);
  CVZAnswerCursor head(file, headEnd, VZAnswerFieldsEnd(fields.size()));
  std::vector<uint32_t> columnIds;
  bool listRead = false;
  bool headOk = true;
  {
    uint16_t titleLength = 0;
    CVZString16 title;
    headOk = head.U16(titleLength) && head.Units(titleLength, title);
    if (headOk && !title.IsEmpty()) table->SetTableTitle(&title);
  }
  if (headOk && !head.AtEnd()) {
    for (size_t i = 0; headOk && i < fields.size(); ++i) {
      int16_t titleLength = 0;
      CVZString16 title;
      headOk = head.S16(titleLength);
      if (headOk && titleLength >= 1 && titleLength <= kMaxColumnTitleUnits) {
        headOk = head.Units(titleLength, title);
        if (headOk) table->AddColTitle(&title, kColumnTitleColour);
      }
    }
  }
  if (headOk && !head.AtEnd()) {
    uint16_t itemCount = 0;
    headOk = head.U16(itemCount);
    VZ_ASSERT(itemCount <= kMaxHeadItems);
    for (int i = 0; headOk && i < itemCount; ++i) {
      uint16_t key = 0;
      headOk = head.U16(key);
      if (!headOk) break;
      const uint16_t id = VZFieldDataId(key);
      switch (VZFieldType(key)) {
        case kFieldTypeText: {
          int16_t textLength = 0;
          CVZString16 text;
          headOk = head.S16(textLength) && head.Units(textLength, text);
          if (!headOk) break;
          table->AddExStringText(id, &text);
          if (id == kDataIdCode) m_pFileInfo->m_strCode = text;
          break;
        }
        case kFieldTypeInt32: {
          int32_t value = 0;
          headOk = head.S32(value);
          if (headOk) table->AddExIntText(id, value);
          break;
        }
        case kFieldTypeArray: {
          if (id != kDataIdColumnList) break;
          uint16_t count = 0;
          headOk = head.U16(count) && head.Has(static_cast<int64_t>(count) * kInt32Size);
          if (!headOk) break;
          VZ_ASSERT(!listRead);
          listRead = true;
          columnIds.assign(count, 0);
          for (uint16_t c = 0; c < count; ++c) head.U32(columnIds[c]);
          break;
        }
        default:
          break;
      }
    }
  }
  // A head that runs past its end keeps what was read before.
  VZ_ASSERT(headOk);

  // The body: complete rows only.
  VZTableLayout layout;
  VZPlanTableBody(*m_pFile, fields, listRead && !columnIds.empty(), layout);
  VZ_ASSERT(!layout.bTruncated);
  const int rows = layout.nRows;
  const int columns = layout.nColumns;
  table->SetRowCol(rows, columns);

  std::vector<CVZArrayPtr<CVZString16>*> texts(columns);
  std::vector<CVZArray<unsigned long>*> colours(columns);
  std::vector<int> columnIdsUsed(columns);
  for (int c = 0; c < columns; ++c) {
    texts[c] = new CVZArrayPtr<CVZString16>;
    colours[c] = new CVZArray<unsigned long>;
    int reserve = layout.bTransposed ? layout.nCellRows : (fields[c].IsReadable() ? rows : 0);
    texts[c]->ResetSize(reserve);
    colours[c]->ResetSize(reserve);
    if (layout.bTransposed && static_cast<size_t>(c) < columnIds.size()) {
      columnIdsUsed[c] = static_cast<int>(columnIds[c]);
    } else if (static_cast<size_t>(c) < fields.size()) {
      columnIdsUsed[c] = fields[c].nId;
    } else {
      columnIdsUsed[c] = 0;
    }
  }

  CVZAnswerCursor body(file, length, m_pFile->m_nHeadSize);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const VZAnswerField& field = fields[layout.bTransposed ? r : c];
      if (!field.IsReadable()) continue;
      const int64_t at = body.Pos();
      if (!body.Has(std::max<int64_t>(field.nWidth + kTableCellAttributeSize, field.ValueSize()))) break;
      const unsigned char* p = file + at;
      const unsigned char attribute = p[field.nWidth];
      auto* text = new CVZString16;
      unsigned long colour = 0;
      switch (field.nType) {
        case kFieldTypeText: {
          // A width of at most 255 bytes: 127 units and the NUL fit.
          unsigned short raw[kMaxTextCellUnits + 1];
          int n = field.nWidth / 2;
          for (int i = 0; i < n; ++i) raw[i] = CVZAnswerCursor::Word16(p + 2 * i);
          while (n > 0 && (raw[n - 1] == ' ' || raw[n - 1] == 0)) --n;
          raw[n] = 0;
          ConvertField(raw, attribute, *text, colour, 0, 0.0);
          break;
        }
        case kFieldTypeJWLONG:
          ConvertField(JWLONG(CVZAnswerCursor::Word32(p)), attribute, *text, colour);
          break;
        case kFieldTypeInt32:
          ConvertField(static_cast<int>(static_cast<int32_t>(CVZAnswerCursor::Word32(p))), attribute, *text,
                       colour);
          break;
        default:
          ConvertField(static_cast<short>(CVZAnswerCursor::Word16(p)), attribute, *text, colour);
          break;
      }
      if (onlyCodeInfo) Fillter2EmptyWithOnlyUseCodeInfo(columnIdsUsed[c], *text);
      if (!texts[c]->Add(text)) delete text;
      colours[c]->Add(colour);
      body.SetPos(at + field.nWidth + kTableCellAttributeSize);
    }
  }

  for (int c = 0; c < columns; ++c) {
    table->AddColIndex(columnIdsUsed[c]);
    table->AddBodyText(columnIdsUsed[c], texts[c]);
    table->AddBodyTextClr(columnIdsUsed[c], colours[c]);
  }
  table->CopyMobileDbFileInfo(*m_pFileInfo);
  return 1;
}

/*
 * Turns the bytes of an answer file into display data. The constructor copies the file, picks the
 * table or curve decoder by signature and runs it; a decoder works from that copy, so it can run
 * again later. A table decode reads descriptors, then the head, then plans the body, and fills
 * cells strictly in file order with one cursor. Cell texts collect in one shared buffer and
 * colours in one array per column, and both go to the table at the end. The ConvertField overloads
 * use the same formatter for single values.
 */
#include "comm/answer_files.h"

#include <algorithm>
#include <memory>

#include "comm/answer_file_layout.h"
#include "comm/answer_reader.h"
#include "comm/cell_format.h"
#include "comm/data_ids.h"
#include "comm/table_texts.h"
#include "config/node_manager.h"
#include "config/string_table.h"
#include "kit/vz_base.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"

// Indexed by the 3-bit exponent of a JWLONG, so the eight entries cover every possible index.
const long g_Multi[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

namespace {

// A field width is one byte, so a text cell has at most 255 / 2 = 127 whole units.
constexpr int kMaxTextCellUnits = 255 / 2;
constexpr int kExpectedNumberUnits = 12;

// The public conversions append to out; a money number replaces what out held.
void AppendUnits(const CVZCellFormatter::Units& units, CVZString16& out) {
  if (units.empty()) return;
  const int n = static_cast<int>(units.size());
  if (!out.Ptr()) {
    out.Copy(units.data(), n);
  } else {
    out.Append(units.data(), n);
  }
}

// Shared by the table decode and the single-text filter, so that both keep the same columns.
bool KeepsTextWithOnlyCodeInfo(int dataId) {
  return dataId == kDataIdCode || dataId == kDataIdSearchCode || dataId == kDataIdName;
}

int UnitsLength(const unsigned short* text) {
  int n = 0;
  while (text && text[n]) ++n;
  return n;
}

}  // namespace

// ---- JWLONG

int JWLONG::GetDecimal() const {
  // The word 0xA0003039 holds magnitude 12345, exponent 2 and the divide bit: 123.45 with 2
  // decimals. Without that bit, 0x20003039 is 12345 * 100 = 1234500 and has none.
  if (!(m_nValue & kJWLONGDivideBit)) return 0;
  return static_cast<int>((m_nValue & kJWLONGExponentMask) >> kJWLONGExponentShift);
}

// ---- MobileDbFileFlag

int MobileDbFileFlag::CopyFromMem(const unsigned char* source, int length) {
  // The minimum covers the whole fixed head, so the reads below stay inside source. A refused file
  // leaves a new object's signature zeroed, which GetDbFileType reports as no known type.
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
  // A "cv2.1" signature matches both IsVer(2, -1) and IsVer(2, 1).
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
  // The result needs no check here: after a refused copy the type is none and the switch decodes
  // nothing.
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

// The pointers are reset because a decoder calls this first and may then return early;
// GetDataReady must give null at that point, not a deleted answer.
void CVZMobileDbFile::DeleteAnswer() {
  delete m_pData;
  m_pData = nullptr;
  delete m_pFileInfo;
  m_pFileInfo = nullptr;
}

void CVZMobileDbFile::Fillter2EmptyWithOnlyUseCodeInfo(int dataId, CVZString16& text) {
  if (KeepsTextWithOnlyCodeInfo(dataId)) return;
  text.Empty();
}

void CVZMobileDbFile::ConvertField(const unsigned short* text, unsigned char attribute, CVZString16& out,
                                   unsigned long& colour, int numeric, double value) {
  CVZCellFormatter formatter;
  CVZCellFormatter::Units units;
  colour = formatter.Colour(attribute);
  if (numeric) {
    if ((attribute & kCellUnitMask) == kCellUnitMoney) out.Empty();
    formatter.AppendNumeric(text, UnitsLength(text), attribute, value, units);
  } else {
    formatter.AppendText(text, UnitsLength(text), attribute, units);
  }
  AppendUnits(units, out);
}

void CVZMobileDbFile::ConvertField(JWLONG value, unsigned char attribute, CVZString16& out,
                                   unsigned long& colour) {
  CVZCellFormatter formatter;
  CVZCellFormatter::Units units;
  // A null number does not clear out, so its text is added behind what is there.
  if (!value.IsNull() && (attribute & kCellUnitMask) == kCellUnitMoney) out.Empty();
  // The colour follows the attribute that AppendJWLONG returns, not the one passed in, so
  // formatting has to come before the colour lookup.
  colour = formatter.Colour(formatter.AppendJWLONG(value.GetWord(), attribute, units));
  AppendUnits(units, out);
}

void CVZMobileDbFile::ConvertField(int value, unsigned char attribute, CVZString16& out,
                                   unsigned long& colour) {
  CVZCellFormatter formatter;
  CVZCellFormatter::Units units;
  colour = formatter.Colour(attribute);
  formatter.AppendInt(value, attribute, units);
  AppendUnits(units, out);
}

void CVZMobileDbFile::ConvertField(short value, unsigned char attribute, CVZString16& out,
                                   unsigned long& colour) {
  ConvertField(static_cast<int>(value), attribute, out, colour);
}

// ---- tables

int CVZMobileDbFile::StuffTablePage(int onlyCodeInfo) {
  // Pointers handed out earlier by GetDataReady are dead from here on, even when this decode
  // fails.
  DeleteAnswer();
  if (!m_pFile || !m_pFile->GetFileData()) return 0;
  const unsigned char* file = m_pFile->GetFileData();
  const int64_t length = m_pFile->GetFileLength();

  std::vector<VZAnswerField> fields;
  if (!VZReadAnswerFields(*m_pFile, fields)) return 0;
  auto* table = new CVZStuffTableStruct;
  m_pData = table;
  // Must exist before the head is read, because a code item there is stored in it.
  m_pFileInfo = VZNewStampedFileInfo();

  // The head: title, column titles and head items, all inside the head size.
  const int64_t headEnd = std::min<int64_t>(m_pFile->m_nHeadSize, length);
  // Starts right behind the descriptors and is bounded by the head size as well as the file, so a
  // wrong length in the head cannot read on into the body.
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
  // A head may end after the table title or after the column titles; that is not an error.
  if (headOk && !head.AtEnd()) {
    for (size_t i = 0; headOk && i < fields.size(); ++i) {
      int16_t titleLength = 0;
      CVZString16 title;
      headOk = head.S16(titleLength);
      // Each descriptor has a length word. One outside 1 to 100 adds no title and skips no text,
      // so the next length is read directly behind it.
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
          // Leaves just the switch; the loop then ends on headOk.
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
          // The whole list is checked at once, 12 bytes for 3 ids, so the reads in the loop below
          // need no check of their own and no ids are allocated that the head does not hold.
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
  // A non-empty column list turns the table round: each record becomes a column, named by the
  // list, and each descriptor a row.
  VZPlanTableBody(*m_pFile, fields, listRead && !columnIds.empty(), layout);
  // A cut body is reported, but decoding goes on with the clipped counts.
  VZ_ASSERT(!layout.bTruncated);
  const int rows = layout.nRows;
  const int columns = layout.nColumns;
  table->SetRowCol(rows, columns);

  auto texts = std::make_unique<CVZTableTexts>();
  std::vector<CVZArray<unsigned long>*> colours(columns);
  std::vector<int> columnIdsUsed(columns);
  for (int c = 0; c < columns; ++c) {
    // The record count sets the number of transposed columns and may exceed the list. Columns past
    // it take the descriptor id at the same index, or 0 when there is none.
    if (layout.bTransposed && static_cast<size_t>(c) < columnIds.size()) {
      columnIdsUsed[c] = static_cast<int>(columnIds[c]);
    } else if (static_cast<size_t>(c) < fields.size()) {
      columnIdsUsed[c] = fields[c].nId;
    } else {
      columnIdsUsed[c] = 0;
    }
    // Unreadable fields add no cells, so they reserve nothing: a whole column in the normal
    // layout, single rows in the transposed one.
    int reserve = layout.bTransposed ? layout.nCellRows : (fields[c].IsReadable() ? rows : 0);
    texts->AddColumn(columnIdsUsed[c], reserve);
    colours[c] = new CVZArray<unsigned long>;
    colours[c]->ResetSize(reserve);
  }

  // Texts take their width, numbers at most a number and two unit words in nearly every cell.
  int64_t expectedUnits = 0;
  for (int c = 0; c < columns && !layout.bTransposed; ++c) {
    if (fields[c].IsReadable())
      expectedUnits += fields[c].nType == kFieldTypeText ? fields[c].nWidth / 2 : kExpectedNumberUnits;
  }
  if (layout.bTransposed) expectedUnits = static_cast<int64_t>(fields.size()) * kExpectedNumberUnits;
  // Just a guess to save regrowth. The cap of four units per file byte keeps the reservation in
  // proportion to the file.
  texts->Reserve(static_cast<size_t>(std::min<int64_t>(expectedUnits * rows, length * 4)));
  CVZCellFormatter formatter;
  // The formatter appends straight into the buffer owned by texts, between BeginCell and EndCell.
  CVZTableTexts::Units& units = texts->Buffer();
  // Settled once per column, since the answer depends on the column id alone.
  std::vector<bool> keepText(columns, true);
  if (onlyCodeInfo) {
    for (int c = 0; c < columns; ++c) keepText[c] = KeepsTextWithOnlyCodeInfo(columnIdsUsed[c]);
  }
  CVZAnswerCursor body(file, length, m_pFile->m_nHeadSize);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const VZAnswerField& field = fields[layout.bTransposed ? r : c];
      // No bytes are stored for such a field, so the cursor must stay where it is.
      if (!field.IsReadable()) continue;
      const int64_t at = body.Pos();
      // The same measure the plan uses: the attribute byte lies behind the width, and a value may
      // be longer than both together.
      if (!body.Has(std::max<int64_t>(field.nWidth + kTableCellAttributeSize, field.ValueSize()))) break;
      const unsigned char* p = file + at;
      unsigned char attribute = p[field.nWidth];
      texts->BeginCell();
      // An emptied cell takes the default branch but still gets its EndCell and colour, so that
      // texts and colours stay in step.
      switch (keepText[c] ? field.nType : kFieldTypeNone) {
        case kFieldTypeText: {
          // A width of at most 255 bytes: 127 units. Trailing blanks and zero units go; a zero unit
          // inside ends the text.
          unsigned short raw[kMaxTextCellUnits];
          int n = field.nWidth / 2;
          for (int i = 0; i < n; ++i) raw[i] = CVZAnswerCursor::Word16(p + 2 * i);
          while (n > 0 && (raw[n - 1] == ' ' || raw[n - 1] == 0)) --n;
          // With the units A, B, 0, C, blank, the loop above drops the blank, this one stops at
          // the zero, and AB is shown.
          int shown = 0;
          while (shown < n && raw[shown]) ++shown;
          formatter.AppendText(raw, shown, attribute, units);
          break;
        }
        case kFieldTypeJWLONG:
          // The returned attribute replaces the stored one, because the colour is looked up from
          // it after the switch.
          attribute = formatter.AppendJWLONG(CVZAnswerCursor::Word32(p), attribute, units);
          break;
        case kFieldTypeInt32:
          formatter.AppendInt(static_cast<int32_t>(CVZAnswerCursor::Word32(p)), attribute, units);
          break;
        case kFieldTypeInt16:
          formatter.AppendInt(static_cast<int16_t>(CVZAnswerCursor::Word16(p)), attribute, units);
          break;
        default:
          // Emptied for codes-only decoding: the colour is still the cell's.
          if (field.nType == kFieldTypeJWLONG && JWLONG(CVZAnswerCursor::Word32(p)).IsNull())
            attribute = kCellNullAttribute;
          break;
      }
      texts->EndCell(c);
      colours[c]->Add(formatter.Colour(attribute));
      // Steps by the field, not by the value size: an int32 of width 4 moves 5 bytes. This has to
      // match the stride and cell size of the plan, or later cells would be read from the wrong
      // place.
      body.SetPos(at + field.nWidth + kTableCellAttributeSize);
    }
  }

  for (int c = 0; c < columns; ++c) {
    // Runs for every column, including those without cells, so the column order of the file is
    // kept.
    table->AddColIndex(columnIdsUsed[c]);
    table->AddBodyTextClr(columnIdsUsed[c], colours[c]);
  }
  // Gives up ownership of the texts; units refers into them and must not be used from here on.
  table->SetCellTexts(std::move(texts));
  // The table is given the contents, while m_pFileInfo stays with this object and is deleted with
  // the answer.
  table->CopyMobileDbFileInfo(*m_pFileInfo);
  // Means that an answer exists, not that it is complete: a broken head or a cut body also ends
  // here.
  return 1;
}

// Answer structs: the decoded form of one server answer as page components read it during the hand-off
// (table, curve, control, text, XML/JSON), and the file-info record of answer files. Every pointer field is
// owned by its struct; getters return null for what was never set. Readers copy what they keep.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comm/curve_data.h"
#include "comm/table_texts.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// Answer kinds (the base's kind field).
constexpr int kStuffKindTable = 1;
constexpr int kStuffKindCurve = 2;
constexpr int kStuffKindCtrl = 3;
constexpr int kStuffKindNotice = 4;
constexpr int kStuffKindText = 5;
constexpr int kStuffKindXml = 6;

constexpr int kStuffTableBuckets = 100;
constexpr int kStuffDefaultFileDate = 20100609;
constexpr int kStuffNoTextId = -1;

// Facts about one decoded answer file.
class CVZMobileDbFileInfo {
 public:
  void Clone(CVZMobileDbFileInfo& other);

  int32_t m_nDate = kStuffDefaultFileDate;  // yyyymmdd of decoding
  int32_t m_nTime = 0;                      // hhmmss of decoding
  int32_t m_nPeriod = -1;                   // curve period (0x8001 item; 14 with a 0x8002 array)
  int32_t m_nExtNumber = 0;                 // curve 0x8306 item
  int32_t m_nRecord = 0;                    // curve record count
  int32_t m_nIsFromStart = 1;               // 0 when a curve does not start at the series' first record
  CVZString16 m_strCode;                    // data id 4 text
  CVZString16 m_strExtText;                 // curve 0x8202 text
};

class CVZStuffBaseStruct {
 public:
  CVZStuffBaseStruct() = default;
  virtual ~CVZStuffBaseStruct();
  CVZStuffBaseStruct(const CVZStuffBaseStruct&) = delete;
  CVZStuffBaseStruct& operator=(const CVZStuffBaseStruct&) = delete;

  int IsTableData() const { return m_nKind == kStuffKindTable; }
  int IsCurveData() const { return m_nKind == kStuffKindCurve; }
  int IsCtrlData() const { return m_nKind == kStuffKindCtrl; }
  int IsNoticeData() const { return m_nKind == kStuffKindNotice; }
  int IsTextData() const { return m_nKind == kStuffKindText; }
  int IsXmlData() const { return m_nKind == kStuffKindXml; }
  int GetStuffKind() const { return m_nKind; }

  // 1 for an answer the server pushed for a registered instance id.
  void SetRealData(int real) { m_nRealData = real; }
  int IsRealData() const { return m_nRealData; }

  // Replaces the kept copy of the decoder's file info.
  void CopyMobileDbFileInfo(CVZMobileDbFileInfo& info);
  CVZMobileDbFileInfo* GetMobileDbFileInfo() const { return m_pFileInfo; }

 protected:
  int32_t m_nKind = 0;

 private:
  int32_t m_nRealData = 0;
  CVZMobileDbFileInfo* m_pFileInfo = nullptr;
};

class CVZStuffTextStruct : public CVZStuffBaseStruct {
 public:
  CVZStuffTextStruct() { m_nKind = kStuffKindText; }
  ~CVZStuffTextStruct() override;

  // Create the text on first use, empty it, then append n units (none for a null p or n <= 0).
  void SetStrTitle(const unsigned short* p, int n);
  void SetStrText(const unsigned short* p, int n);
  void SetTextId(int id) { m_nTextId = id; }
  void SetType(unsigned long type) { m_nType = type; }

  CVZString16* GetStrTitle() const { return m_pTitle; }
  CVZString16* GetStrText() const { return m_pText; }
  int GetTextId() const { return m_nTextId; }
  unsigned long GetType() const { return m_nType; }

 private:
  CVZString16* m_pTitle = nullptr;
  CVZString16* m_pText = nullptr;
  int32_t m_nTextId = kStuffNoTextId;
  uint32_t m_nType = 0;  // packet type & 0xF0 of text pages
};

// The bytes a text answer's units carry (a JSON or web-page answer: two per unit, low byte first), up to
// the first zero byte; empty without a text.
std::string VZTextAnswerBytes(const CVZStuffTextStruct& text);

// XML bodies: the text holds the document's bytes, two per unit, zero-terminated.
class CVZStuffXmlStruct : public CVZStuffTextStruct {
 public:
  CVZStuffXmlStruct() { m_nKind = kStuffKindXml; }
};

// Control pages: four parallel lists, one entry per control in page order.
class CVZStuffCtrlStruct : public CVZStuffBaseStruct {
 public:
  CVZStuffCtrlStruct() { m_nKind = kStuffKindCtrl; }
  ~CVZStuffCtrlStruct() override;

  void SetCount(unsigned char count) { m_nCount = count; }
  void SetFocus(unsigned char focus) { m_nFocus = focus; }
  unsigned char GetCount() const { return m_nCount; }
  unsigned char GetFocus() const { return m_nFocus; }

  void AddCtrlId(unsigned short id);
  void AddType(unsigned long type);
  void AddClrValue(unsigned long colour);
  // A new text of n units (empty for a null p or n <= 0).
  void AddStrText(const unsigned short* p, int n);

  CVZArray<unsigned short>* GetCtrlId() const { return m_pCtrlIds; }
  CVZArray<unsigned long>* GetType() const { return m_pTypes; }
  CVZArray<unsigned long>* GetClrValue() const { return m_pColours; }
  CVZArrayPtr<CVZString16>* GetStrText() const { return m_pTexts; }

 private:
  uint8_t m_nCount = 0;
  uint8_t m_nFocus = 0;
  CVZArray<unsigned short>* m_pCtrlIds = nullptr;
  CVZArray<unsigned long>* m_pTypes = nullptr;
  CVZArray<unsigned long>* m_pColours = nullptr;
  CVZArrayPtr<CVZString16>* m_pTexts = nullptr;
};

// Table answers: cells by column data id and row; the column index gives the display order.
class CVZStuffTableStruct : public CVZStuffBaseStruct {
 public:
  CVZStuffTableStruct() { m_nKind = kStuffKindTable; }
  ~CVZStuffTableStruct() override;

  // Appends the title's text to the table title (ignored for null).
  void SetTableTitle(const CVZString16* title);
  void AddColTitle(const CVZString16* title, unsigned long colour);
  void AddExIntText(int dataId, long value);
  void AddExStringText(int dataId, const CVZString16* text);
  void SetRowCol(int rows, int columns) {
    m_nRow = rows;
    m_nCol = columns;
  }
  // Take ownership of the list (and its strings); a list already under the id is freed with its strings.
  void AddBodyText(int dataId, CVZArrayPtr<CVZString16>* texts);
  // The decoder's cell texts, column by column in display order; they become body text lists (as
  // AddBodyText would add them) when GetBodyText is first called.
  void SetCellTexts(std::unique_ptr<CVZTableTexts> texts);
  void AddBodyTextClr(int dataId, CVZArray<unsigned long>* colours);
  void AddColIndex(long dataId);

  CVZString16* GetTableTitle() const { return m_pTitle; }
  CVZArrayPtr<CVZString16>* GetAryStrColTitle() const { return m_pColTitles; }
  CVZArray<unsigned long>* GetAryColTitleClr() const { return m_pColTitleColours; }
  CVZHashTable<long>* GetExIntText() const { return m_pExInts; }
  CVZHashTable<CVZString16>* GetExStringText() const { return m_pExStrings; }
  int GetRow() const { return m_nRow; }
  int GetCol() const { return m_nCol; }
  // Builds the strings of the decoder's cells on the first call (readers on one thread at a time).
  CVZHashTable<CVZArrayPtr<CVZString16> >* GetBodyText() const;
  // One cell's text without building the body lists: its units (not terminated) and their number, or
  // null and 0 for an empty cell or one that is not there. The units live as long as the struct.
  const unsigned short* GetCellText(long dataId, int row, int& length) const;
  // Cells in the column of that data id; -1 when no column has it.
  int GetCellCount(long dataId) const;
  CVZHashTable<CVZArray<unsigned long> >* GetBodyTextClr() const { return m_pBodyColours; }
  CVZArray<long>* GetColIndex() const { return m_pColIndex; }

 private:
  CVZString16* m_pTitle = nullptr;
  CVZArrayPtr<CVZString16>* m_pColTitles = nullptr;
  CVZArray<unsigned long>* m_pColTitleColours = nullptr;
  CVZHashTable<long>* m_pExInts = nullptr;
  CVZHashTable<CVZString16>* m_pExStrings = nullptr;
  int32_t m_nRow = 0;
  int32_t m_nCol = 0;
  static void PutBodyText(CVZHashTable<CVZArrayPtr<CVZString16> >*& table, int dataId,
                          CVZArrayPtr<CVZString16>* texts);
  // Moves the decoder's cells into body text lists.
  void BuildBodyTexts() const;

  mutable CVZHashTable<CVZArrayPtr<CVZString16> >* m_pBodyTexts = nullptr;
  CVZHashTable<CVZArray<unsigned long> >* m_pBodyColours = nullptr;
  CVZArray<long>* m_pColIndex = nullptr;
  // Cells not yet turned into body text lists.
  mutable std::unique_ptr<CVZTableTexts> m_pCellTexts;
};

// Curve answers: the chart data, owned until a chart takes it over with CloneToNewCurveData.
class CVZStuffCurveStruct : public CVZStuffBaseStruct {
 public:
  CVZStuffCurveStruct();
  ~CVZStuffCurveStruct() override;

  void SetRecord(int record) { m_nRecord = record; }
  void SetFirstIndex(int first) { m_nFirstIndex = first; }
  void SetUseingNewTimeType(int used) { m_nUseingNewTimeType = used; }
  int GetRecord() const { return m_nRecord; }
  int GetFirstIndex() const { return m_nFirstIndex; }
  CVZCurveData* GetCurveData() const { return m_pCurveData; }
  int GetUseingNewTimeType() const { return m_nUseingNewTimeType; }

  // Moves the chart data into target (whose own columns and x-data are freed); afterwards this struct has
  // no curve data. 1, or 0 (logged, nothing changed) without curve data or target.
  int CloneToNewCurveData(CVZCurveData* target);

 private:
  int32_t m_nRecord = 0;
  int32_t m_nFirstIndex = 0;
  CVZCurveData* m_pCurveData = nullptr;
  int32_t m_nUseingNewTimeType = 0;
};

// Chart data of time-sharing and K-line answers: columns of doubles keyed by data id (one per field, all of
// the record count), answer-level x-data series and texts, and the two bar-time forms. A CVZCurveData owns
// its lists and their items; VClone, VCloneXData and Init move lists between curves without copying values.
#pragma once

#include <cstdint>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// A point without value; GetStartNullDataLength also counts the signed-range marker as empty.
constexpr double kCurveNullValue = 4294967295.0;
constexpr double kCurveNullValueSigned = 2147483648.0;

// AppendCurveData / AppendCurveDataItem index that appends at the end.
constexpr int kCurveAppendIndex = 0xFFFFFFF;
// Written by index, a column grows by kCurveGrowStep only below this index; later points must fit.
constexpr int kCurveIndexGrowLimit = 2000;
constexpr int kCurveGrowStep = 10;
constexpr int kCurveListRoom = 10;  // first room of a column list and of a new column

// Bar times: decimal yymmddhhmm (yy from 1990) or yyyymmdd in chart data; packed on the wire.
constexpr int kPackedTimeYearBase = 90;  // packed years count from 1900
constexpr long kDecimalTimeMask = 0x60000000L;
constexpr long kDecimalTimeMin = 1400000000L;
constexpr double kIntradayTimeMin = 100000000.0;  // above: yymmddhhmm, else yyyymmdd
constexpr long kIntradayDateBase = 19900000L;     // yymmdd + this = yyyymmdd

// 1 when a 32-bit time is already in the decimal form, 0 when it is packed.
int VZIsOldMinuteTime(long t);
// The decimal form of a time that may be packed.
double ConvertNewTimeToOldFormat(long t);
// The packed form of a decimal yymmddhhmm time (0 for a value outside the unsigned 32-bit range).
uint32_t ConvertOldFormatToNewTime(double v);

class CVZCurveDataBase {
 public:
  virtual ~CVZCurveDataBase() = default;
  virtual int GetDataItemLength() { return 0; }
  virtual unsigned short GetID() { return 0; }
};

// One column of values with its data id (0 while unassigned) and decimals.
class CVZCurveDataItem : public CVZCurveDataBase {
 public:
  CVZCurveDataItem();
  ~CVZCurveDataItem() override;
  CVZCurveDataItem(const CVZCurveDataItem&) = delete;
  CVZCurveDataItem& operator=(const CVZCurveDataItem&) = delete;

  int GetDataItemLength() override;
  unsigned short GetID() override { return m_nID; }
  void SetID(unsigned short id) { m_nID = id; }
  void SetDecimal(int decimals) { m_nDecimal = decimals; }
  int GetDecimal() const { return m_nDecimal; }

  // Sets the room to n, keeping the values; refused (0) when n is below the count.
  int ReSetCvDataItemSize(int n);
  int GetDataItemMaxSize() const;
  // The values, null without array.
  double* GetCurveData() const;
  // kCurveAppendIndex appends; an index below the count replaces; below the room it writes there and the
  // points skipped over hold 0.0; at or beyond the room (or negative) it is refused. 1 or 0.
  int AppendCurveData(double value, int index);
  // Points 0 .. min(n, room) - 1 become the empty marker.
  void InitToNullData(int n);
  // Position of the first empty marker, or the count.
  int GetLengthExceptNullData();
  // Leading points that are empty (either marker); the count when all are.
  int GetStartNullDataLength();
  void ClearData();

 private:
  uint16_t m_nID = 0;
  int32_t m_nDecimal = 0;
  CVZArray<double>* m_pData = nullptr;
};

// One answer-level text with its data id.
class CVZCurveXDataStrItem : public CVZCurveDataBase {
 public:
  CVZCurveXDataStrItem();
  ~CVZCurveXDataStrItem() override;
  CVZCurveXDataStrItem(const CVZCurveXDataStrItem&) = delete;
  CVZCurveXDataStrItem& operator=(const CVZCurveXDataStrItem&) = delete;

  unsigned short GetStrID() const { return m_nID; }
  void SetStrID(unsigned short id) { m_nID = id; }
  CVZString16* GetStr() const { return m_pStr; }

 private:
  uint16_t m_nID = 0;
  CVZString16* m_pStr = nullptr;
};

// Answer-level packed numbers and raw structures: carried and freed with the x-data, filled by no decoder.
class CVZCurveXDataJWLONGItem : public CVZCurveDataBase {
 public:
  uint16_t m_nID = 0;
  uint32_t m_nValue = 0;
};

class CVZCurveXDataStructItem : public CVZCurveDataBase {
 public:
  uint16_t m_nID = 0;
  CVZArray<unsigned char> m_aBytes;
};

class CVZCurveData {
 public:
  // Zeroed head and one data column without id and without room.
  CVZCurveData();
  ~CVZCurveData();
  CVZCurveData(const CVZCurveData&) = delete;
  CVZCurveData& operator=(const CVZCurveData&) = delete;

  // Zeroes the head without freeing (after the lists were handed on).
  void Init();
  // Zeroes the four x-data list fields without freeing.
  void InitXData();

  // Frees the data columns and makes that many new ones, each with the room.
  void CreateCurveDataItem(int columns, int room);
  // Makes sure there is at least one data column, then gives every data column the room.
  void SetCurveDataItemSize(int room);
  void InitDurveDataToNullData(int n);

  void DestoryCvDataItem();
  // Frees the x-data columns, the strings and both item lists.
  void DestoryCvXDataIItem();
  void DestoryAllItem();

  // Copies the source's head: the lists are then shared and the caller clears one side.
  void VClone(CVZCurveData* source);
  // Frees this curve's x-data and takes the source's four x-data lists, clearing them in the source.
  void VCloneXData(CVZCurveData* source);

  // The data columns (1) or the x-data columns (0).
  CVZArrayPtr<CVZCurveDataItem>* GetDataItem(int dataColumns) const;
  CVZArrayPtr<CVZCurveXDataStrItem>* GetXDataStr() const { return m_pXDataStr; }
  CVZArrayPtr<CVZCurveXDataJWLONGItem>* GetXDataJWLONGItem() const { return m_pXDataJWLONG; }
  CVZArrayPtr<CVZCurveXDataStructItem>* GetXDataStruct() const { return m_pXDataStruct; }
  template <class T>
  static int GetCurveDataSize(const CVZArrayPtr<T>* list) {
    return list ? list->GetSize() : 0;
  }

  // Stores a value in the column of the id: the existing one, else the first column without id (which
  // takes the id), else a new column with room 10. Written by index, the room grows by 10 below 2000.
  int AppendCurveDataItem(double value, int index, unsigned short id, int dataColumns);
  static int FindID(CVZArrayPtr<CVZCurveDataItem>* list, int id);
  CVZCurveDataItem* GetCurveDataItemWithID(unsigned short id, int dataColumns) const;
  // The value at index, 0.0 when the column is missing or the index is not below its count.
  double GetCurveDataItemVal(unsigned short id, int index, int dataColumns) const;
  double* GetCurveDataItemValP(unsigned short id, int dataColumns) const;
  // The room of the first data column, 0 without data columns.
  int GetCurveDataItemSize() const;

  void SetCurveDataStart(int start) { m_nDataStart = start; }
  void SetCurveDataEnd(int end) { m_nDataEnd = end; }
  int GetCurveDataStart() const { return m_nDataStart; }
  int GetCurveDataEnd() const { return m_nDataEnd; }

  // kCurveAppendIndex appends a new text item; another index inserts it there (only below the count).
  int AppendCurveXDataStr(CVZString16& text, int index, unsigned short id);
  // The text of the first string item with the id, or null.
  CVZString16* GetStrWithID(unsigned short id) const;

 private:
  int32_t m_nDataStart = 0;
  int32_t m_nDataEnd = 0;
  CVZArrayPtr<CVZCurveDataItem>* m_pDataItems = nullptr;
  CVZArrayPtr<CVZCurveDataItem>* m_pXDataItems = nullptr;
  CVZArrayPtr<CVZCurveXDataStrItem>* m_pXDataStr = nullptr;
  CVZArrayPtr<CVZCurveXDataJWLONGItem>* m_pXDataJWLONG = nullptr;
  CVZArrayPtr<CVZCurveXDataStructItem>* m_pXDataStruct = nullptr;
};

/*
 * Stores chart values as columns of doubles found by data id, and converts bar times between a
 * packed bit form and decimal yymmddhhmm. Values enter through AppendCurveDataItem, which finds or
 * makes the column and hands the value to that column's AppendCurveData; the getters take the same
 * way back through FindID. Data columns and x-data columns share this code and differ only in the
 * list that dataColumns selects. The destructor frees whatever lists the curve still points to, so
 * after VClone one of the two curves has to be cleared with Init before either is destroyed.
 */
#include "comm/curve_data.h"

namespace {

// Packed time fields: minute, hour, day, month, year from 1900.
constexpr uint32_t kPackedMinuteMask = 0x3F;
constexpr uint32_t kPackedHourMask = 0x1F;
constexpr uint32_t kPackedDayMask = 0x1F;
constexpr uint32_t kPackedMonthMask = 0xF;
constexpr uint32_t kPackedYearMask = 0xFF;
constexpr int kPackedHourShift = 6;
constexpr int kPackedDayShift = 11;
constexpr int kPackedMonthShift = 16;
constexpr int kPackedYearShift = 20;

// Digit groups of the decimal yymmddhhmm form.
constexpr uint32_t kDecimalYear = 100000000u;
constexpr uint32_t kDecimalMonth = 1000000u;
constexpr uint32_t kDecimalDay = 10000u;
constexpr uint32_t kDecimalHour = 100u;

}  // namespace

// A packed time uses 28 bits, so it is at most 268435455 and stays below the decimal threshold.
// 1405151030 passes both tests and counts as decimal.
int VZIsOldMinuteTime(long t) {
  return ((t & kDecimalTimeMask) != 0 && t > kDecimalTimeMin) ? 1 : 0;
}

// Packed 109410974 holds year 104, month 5, day 15 and 10:30, and gives 1405151030, the year
// digits being 104 - 90 = 14. The sum is formed in double because year digits from 22 on exceed
// the signed 32-bit range.
double ConvertNewTimeToOldFormat(long t) {
  if (VZIsOldMinuteTime(t)) return static_cast<double>(t);
  uint32_t w = static_cast<uint32_t>(t);
  double minute = w & kPackedMinuteMask;
  double hour = (w >> kPackedHourShift) & kPackedHourMask;
  double day = (w >> kPackedDayShift) & kPackedDayMask;
  double month = (w >> kPackedMonthShift) & kPackedMonthMask;
  // The subtraction runs in int, so a packed year below 90 gives a negative number instead of
  // wrapping round as unsigned.
  double year =
      static_cast<double>(static_cast<int>((w >> kPackedYearShift) & kPackedYearMask) - kPackedTimeYearBase);
  return minute + hour * kDecimalHour + day * kDecimalDay + month * kDecimalMonth + year * kDecimalYear;
}

uint32_t ConvertOldFormatToNewTime(double v) {
  // Outside the unsigned 32-bit range the truncation has no meaning (and would be undefined).
  if (!(v >= 0.0 && v < 4294967296.0)) return 0;
  // NaN also fails the range test above and gives 0. From here each field is cut out by remainder
  // and division: 1405151030 yields 14, 5, 15, 10 and 30. The fields are masked rather than
  // checked, so minute digits of 75 would be stored as 11.
  uint32_t w = static_cast<uint32_t>(v);
  uint32_t yy = w / kDecimalYear;
  uint32_t month = (w % kDecimalYear) / kDecimalMonth;
  uint32_t day = (w % kDecimalMonth) / kDecimalDay;
  uint32_t hour = (w % kDecimalDay) / kDecimalHour;
  uint32_t minute = w % kDecimalHour;
  return (((yy + kPackedTimeYearBase) & kPackedYearMask) << kPackedYearShift) |
         ((month & kPackedMonthMask) << kPackedMonthShift) | ((day & kPackedDayMask) << kPackedDayShift) |
         ((hour & kPackedHourMask) << kPackedHourShift) | (minute & kPackedMinuteMask);
}

// ---- CVZCurveDataItem

CVZCurveDataItem::CVZCurveDataItem() : m_pData(new CVZArray<double>) {}

CVZCurveDataItem::~CVZCurveDataItem() {
  delete m_pData;
}

int CVZCurveDataItem::GetDataItemLength() {
  return m_pData ? m_pData->GetSize() : 0;
}

int CVZCurveDataItem::ReSetCvDataItemSize(int n) {
  if (!m_pData) m_pData = new CVZArray<double>;
  return m_pData->ResetSize(n);
}

int CVZCurveDataItem::GetDataItemMaxSize() const {
  return m_pData ? m_pData->GetAllocSize() : 0;
}

double* CVZCurveDataItem::GetCurveData() const {
  return m_pData ? m_pData->GetData() : nullptr;
}

int CVZCurveDataItem::AppendCurveData(double value, int index) {
  if (!m_pData) m_pData = new CVZArray<double>;
  // Tested before the range checks, which would otherwise take the append index for a position
  // beyond the room and refuse it.
  if (index == kCurveAppendIndex) return m_pData->Add(value);
  if (index < 0) return 0;
  if (index < m_pData->GetSize()) return m_pData->SetAtIndex(index, value);
  // Slots past the count are zero in the kit's arrays, so the points skipped over read 0.0.
  if (index < m_pData->GetAllocSize()) return m_pData->InsertAtIndexForce(index, value);
  return 0;
}

void CVZCurveDataItem::InitToNullData(int n) {
  if (!m_pData) return;
  int m = n < m_pData->GetAllocSize() ? n : m_pData->GetAllocSize();
  if (m <= 0) return;
  // Writing slot m - 1 raises the count to m, so the loop below stays within the counted points.
  // If the column already holds more than m points, those from m on keep their values.
  if (m > m_pData->GetSize()) m_pData->InsertAtIndexForce(m - 1, kCurveNullValue);
  double* values = m_pData->GetData();
  for (int i = 0; i < m; ++i) values[i] = kCurveNullValue;
}

// A gap ends the count: 5, marker, 7 gives 1. The signed marker is taken for a value here, unlike
// in GetStartNullDataLength.
int CVZCurveDataItem::GetLengthExceptNullData() {
  int n = GetDataItemLength();
  const double* values = GetCurveData();
  for (int i = 0; i < n; ++i) {
    if (values[i] == kCurveNullValue) return i;
  }
  return n;
}

int CVZCurveDataItem::GetStartNullDataLength() {
  int n = GetDataItemLength();
  const double* values = GetCurveData();
  for (int i = 0; i < n; ++i) {
    if (values[i] != kCurveNullValue && values[i] != kCurveNullValueSigned) return i;
  }
  return n;
}

void CVZCurveDataItem::ClearData() {
  if (m_pData) m_pData->RemoveAll();
}

// ---- CVZCurveXDataStrItem

CVZCurveXDataStrItem::CVZCurveXDataStrItem() : m_pStr(new CVZString16) {}

CVZCurveXDataStrItem::~CVZCurveXDataStrItem() {
  delete m_pStr;
}

// ---- CVZCurveData

namespace {

// The pointer comes by reference and is nulled, so a second call does nothing and a later append
// starts a new list.
template <class T>
void DestroyList(CVZArrayPtr<T>*& list) {
  if (!list) return;
  list->DestroyAll();
  delete list;
  list = nullptr;
}

}  // namespace

// The column has id 0, so the first id appended to the data columns claims it instead of adding a
// second column.
CVZCurveData::CVZCurveData() {
  CreateCurveDataItem(1, 0);
}

CVZCurveData::~CVZCurveData() {
  DestoryAllItem();
}

// Call this only when another curve holds the lists or they are already freed; otherwise they
// leak.
void CVZCurveData::Init() {
  m_nDataStart = 0;
  m_nDataEnd = 0;
  m_pDataItems = nullptr;
  InitXData();
}

void CVZCurveData::InitXData() {
  m_pXDataItems = nullptr;
  m_pXDataStr = nullptr;
  m_pXDataJWLONG = nullptr;
  m_pXDataStruct = nullptr;
}

void CVZCurveData::CreateCurveDataItem(int columns, int room) {
  DestoryCvDataItem();
  m_pDataItems = new CVZArrayPtr<CVZCurveDataItem>;
  if (columns > 0) m_pDataItems->ResetSize(columns);
  for (int i = 0; i < columns; ++i) {
    auto* item = new CVZCurveDataItem;
    item->ReSetCvDataItemSize(room);
    // An item the list refuses has no owner and must be deleted here; the curve then has fewer
    // columns than asked for.
    if (!m_pDataItems->Add(item)) {
      delete item;
      break;
    }
  }
}

void CVZCurveData::SetCurveDataItemSize(int room) {
  if (!m_pDataItems) m_pDataItems = new CVZArrayPtr<CVZCurveDataItem>;
  if (m_pDataItems->GetSize() == 0) {
    auto* item = new CVZCurveDataItem;
    if (!m_pDataItems->Add(item)) delete item;
  }
  // A column holding more points than the new room refuses the change and keeps its room, while
  // the others still take it.
  for (int i = 0; i < m_pDataItems->GetSize(); ++i) m_pDataItems->GetAt(i)->ReSetCvDataItemSize(room);
}

void CVZCurveData::InitDurveDataToNullData(int n) {
  if (!m_pDataItems) return;
  for (int i = 0; i < m_pDataItems->GetSize(); ++i) m_pDataItems->GetAt(i)->InitToNullData(n);
}

void CVZCurveData::DestoryCvDataItem() {
  DestroyList(m_pDataItems);
}

void CVZCurveData::DestoryCvXDataIItem() {
  DestroyList(m_pXDataItems);
  DestroyList(m_pXDataStr);
  DestroyList(m_pXDataJWLONG);
  DestroyList(m_pXDataStruct);
}

void CVZCurveData::DestoryAllItem() {
  DestoryCvDataItem();
  DestoryCvXDataIItem();
}

// The old list pointers are overwritten without being freed, so this curve must be emptied first.
// MargeCurveData calls DestoryAllItem before and Init on the source after, which keeps two
// destructors from freeing the same lists.
void CVZCurveData::VClone(CVZCurveData* source) {
  if (!source || source == this) return;
  m_nDataStart = source->m_nDataStart;
  m_nDataEnd = source->m_nDataEnd;
  m_pDataItems = source->m_pDataItems;
  m_pXDataItems = source->m_pXDataItems;
  m_pXDataStr = source->m_pXDataStr;
  m_pXDataJWLONG = source->m_pXDataJWLONG;
  m_pXDataStruct = source->m_pXDataStruct;
}

void CVZCurveData::VCloneXData(CVZCurveData* source) {
  // Without the test for the curve itself, the next step would free the very lists that are to be
  // taken over.
  if (!source || source == this) return;
  DestoryCvXDataIItem();
  m_pXDataItems = source->m_pXDataItems;
  m_pXDataStr = source->m_pXDataStr;
  m_pXDataJWLONG = source->m_pXDataJWLONG;
  m_pXDataStruct = source->m_pXDataStruct;
  source->InitXData();
}

CVZArrayPtr<CVZCurveDataItem>* CVZCurveData::GetDataItem(int dataColumns) const {
  return dataColumns ? m_pDataItems : m_pXDataItems;
}

int CVZCurveData::AppendCurveDataItem(double value, int index, unsigned short id, int dataColumns) {
  // A reference to the member itself, so a list created below remains in the curve.
  CVZArrayPtr<CVZCurveDataItem>*& list = dataColumns ? m_pDataItems : m_pXDataItems;
  if (!list) {
    list = new CVZArrayPtr<CVZCurveDataItem>;
    list->ResetSize(kCurveListRoom);
  }
  CVZCurveDataItem* item = nullptr;
  int pos = FindID(list, id);
  if (pos < 0) pos = FindID(list, 0);
  if (pos >= 0) {
    item = list->GetAt(pos);
    // The column keeps this id even if the value is refused further down.
    item->SetID(id);
  } else {
    item = new CVZCurveDataItem;
    item->SetID(id);
    item->ReSetCvDataItemSize(kCurveListRoom);
    if (!list->Add(item)) {
      delete item;
      return 0;
    }
  }
  // The room grows by one step per call. With room 10, index 10 raises it to 20 and is stored;
  // index 25 also raises it to 20 but is then refused.
  if (index != kCurveAppendIndex && index >= item->GetDataItemMaxSize() && index < kCurveIndexGrowLimit) {
    item->ReSetCvDataItemSize(item->GetDataItemMaxSize() + kCurveGrowStep);
  }
  return item->AppendCurveData(value, index);
}

// Gives the position of the first match, or -1. Searching for id 0 finds the first unassigned
// column, which AppendCurveDataItem relies on.
int CVZCurveData::FindID(CVZArrayPtr<CVZCurveDataItem>* list, int id) {
  if (!list) return -1;
  for (int i = 0; i < list->GetSize(); ++i) {
    CVZCurveDataItem* item = list->GetAt(i);
    if (item && item->GetID() == id) return i;
  }
  return -1;
}

CVZCurveDataItem* CVZCurveData::GetCurveDataItemWithID(unsigned short id, int dataColumns) const {
  CVZArrayPtr<CVZCurveDataItem>* list = GetDataItem(dataColumns);
  int pos = FindID(list, id);
  return pos >= 0 ? list->GetAt(pos) : nullptr;
}

double CVZCurveData::GetCurveDataItemVal(unsigned short id, int index, int dataColumns) const {
  CVZCurveDataItem* item = GetCurveDataItemWithID(id, dataColumns);
  if (!item || index < 0 || index >= item->GetDataItemLength()) return 0.0;
  return item->GetCurveData()[index];
}

double* CVZCurveData::GetCurveDataItemValP(unsigned short id, int dataColumns) const {
  CVZCurveDataItem* item = GetCurveDataItemWithID(id, dataColumns);
  return item ? item->GetCurveData() : nullptr;
}

// This is allocated room and may exceed the number of points; ConvertCQ cuts it down to the real
// counts before using it as a bar limit.
int CVZCurveData::GetCurveDataItemSize() const {
  if (!m_pDataItems || m_pDataItems->GetSize() == 0) return 0;
  CVZCurveDataItem* first = m_pDataItems->GetAt(0);
  return first ? first->GetDataItemMaxSize() : 0;
}

// Each call makes a new item, even for an id already present, and GetStrWithID then finds the one
// nearest the front. An index equal to the count is refused, since only the append index adds at
// the end.
int CVZCurveData::AppendCurveXDataStr(CVZString16& text, int index, unsigned short id) {
  if (!m_pXDataStr) {
    m_pXDataStr = new CVZArrayPtr<CVZCurveXDataStrItem>;
    m_pXDataStr->ResetSize(kCurveListRoom);
  }
  auto* item = new CVZCurveXDataStrItem;
  item->SetStrID(id);
  *item->GetStr() = text;
  int stored = 0;
  if (index == kCurveAppendIndex) {
    stored = m_pXDataStr->Add(item);
  } else if (index >= 0 && index < m_pXDataStr->GetSize()) {
    stored = m_pXDataStr->InsertAt(index, item);
  }
  if (!stored) delete item;
  return stored;
}

CVZString16* CVZCurveData::GetStrWithID(unsigned short id) const {
  if (!m_pXDataStr) return nullptr;
  for (int i = 0; i < m_pXDataStr->GetSize(); ++i) {
    CVZCurveXDataStrItem* item = m_pXDataStr->GetAt(i);
    if (item && item->GetStrID() == id) return item->GetStr();
  }
  return nullptr;
}

#include "config/setting_manager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "config/cookie_manager.h"
#include "config/ext_file.h"
#include "config/resource_files.h"
#include "config/setting_vars_proxy.h"
#include "kit/byte_order.h"
#include "kit/vz_file.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"

namespace {

constexpr char kWtLoginVariable[] = "WtLogin";
// Smallest growth step of the file memory.
constexpr int kFileMemoryGrowStep = 64 * 1024;

// Room for needed bytes in all, the content kept; 0 when the buffer cannot grow that far. Growth is by half
// the capacity at least, so a run of appends copies the file memory only a few times.
int EnsureRoom(CVZSmartBuffer& buf, int64_t needed) {
  int64_t have = buf.GetMaxLen();
  if (needed <= have) return 1;
  if (needed > INT32_MAX) return 0;
  int64_t grow = needed - have;
  int64_t step = have / 2 > kFileMemoryGrowStep ? have / 2 : kFileMemoryGrowStep;
  if (grow < step) grow = step;
  if (have + grow > INT32_MAX) grow = needed - have;
  return buf.ReAllocBuffer(static_cast<int>(grow));
}

int ReplaceBytes(CVZSmartBuffer& buf, const char* p, int n) {
  buf.Empty();
  if (n <= 0) return 1;
  return EnsureRoom(buf, n) && buf.Append(p, n);
}

int SameKey(const CVZString16& a, const CVZString16& b) {
  int n = a.GetLength();
  if (n != b.GetLength()) return 0;
  return n == 0 || std::memcmp(a.Ptr(), b.Ptr(), static_cast<size_t>(n) * sizeof(unsigned short)) == 0;
}

CVZString16 MakeText(const char16_t* text) {
  CVZString16 s;
  s = VZU16(text);
  return s;
}

CVZString8 SettingFileName() {
  CVZString8 name;
  name = kVZSettingFileName;
  return name;
}

VZSettingWriteHook g_writeHook = nullptr;

// Whether the n bytes at pos lie in one write page, where a kill cannot leave part of them.
bool InOnePage(int64_t pos, int64_t n) {
  return n > 0 && pos / kVZSettingWritePage == (pos + n - 1) / kVZSettingWritePage;
}

}  // namespace

VZSettingWriteHook VZSetSettingWriteHook(VZSettingWriteHook hook) {
  VZSettingWriteHook old = g_writeHook;
  g_writeHook = hook;
  return old;
}

// ---- CSettingIndexHead

int CSettingIndexHead::ToBuf(CVZSmartBuffer& buf) const {
  char image[kVZSettingIndexHeadSize];
  VZWriteLE32(image, m_nCapacity);
  VZWriteLE32(image + 4, m_nCount);
  ReplaceBytes(buf, image, kVZSettingIndexHeadSize);
  return buf.GetBufferLen();
}

int CSettingIndexHead::FromBuf(const char* p, int64_t len) {
  if (!p || len < kVZSettingIndexHeadSize) return 0;
  m_nCapacity = VZReadLE32s(p);
  m_nCount = VZReadLE32s(p + 4);
  return 1;
}

// ---- CSettingIndexUnit

int CSettingIndexUnit::SetKey(const CVZString16& key) {
  int n = key.GetLength();
  if (n < 1 || n > kVZSettingMaxKeyLength) return 0;
  std::memset(m_aKey, 0, sizeof m_aKey);
  std::memcpy(m_aKey, key.Ptr(), static_cast<size_t>(n) * sizeof(uint16_t));
  return 1;
}

int CSettingIndexUnit::GetKey(CVZString16& key) {
  m_aKey[kVZSettingKeyUnits - 1] = 0;
  int n = 0;
  while (m_aKey[n] != 0) ++n;
  key.Empty();
  if (n > 0) key.Append(m_aKey, n);
  return n;
}

int CSettingIndexUnit::ToBuf(CVZSmartBuffer& buf) const {
  char image[kVZSettingIndexUnitSize];
  for (int i = 0; i < kVZSettingKeyUnits; ++i) VZWriteLE16(image + 2 * i, m_aKey[i]);
  VZWriteLE16(image + kVZSettingUnitLengthOffset, m_sLength);
  VZWriteLE32(image + kVZSettingUnitOffsetOffset, m_nOffset);
  VZWriteLE16(image + kVZSettingUnitReservedOffset, m_nReserved);
  VZWriteLE16(image + kVZSettingUnitWriteCountOffset, m_nWriteCount);
  image[kVZSettingUnitInUseOffset] = static_cast<char>(m_bInUse);
  ReplaceBytes(buf, image, kVZSettingIndexUnitSize);
  VZ_ASSERT(buf.GetBufferLen() == kVZSettingIndexUnitSize);
  return buf.GetBufferLen();
}

int CSettingIndexUnit::FromBuf(const char* p, int64_t len) {
  if (!p || len < kVZSettingIndexUnitSize) return 0;
  for (int i = 0; i < kVZSettingKeyUnits; ++i) m_aKey[i] = VZReadLE16(p + 2 * i);
  m_sLength = VZReadLE16s(p + kVZSettingUnitLengthOffset);
  m_nOffset = VZReadLE32s(p + kVZSettingUnitOffsetOffset);
  m_nReserved = VZReadLE16(p + kVZSettingUnitReservedOffset);
  m_nWriteCount = VZReadLE16(p + kVZSettingUnitWriteCountOffset);
  m_bInUse = static_cast<uint8_t>(p[kVZSettingUnitInUseOffset]);
  return 1;
}

// ---- CSettingSegment

int CSettingSegment::SetBuffer(const char* p, int n) {
  if (!p || n < 0 || n > kVZSettingSegmentMaxBuffer) return 0;
  if (!m_pData) m_pData = std::make_unique<CVZSmartBuffer>(n);
  return ReplaceBytes(*m_pData, p, n);
}

int CSettingSegment::ToBuf(CVZSmartBuffer& buf) const {
  buf.Empty();
  int n = m_pData ? m_pData->GetBufferLen() : 0;
  // The signed 16-bit length field cannot describe more.
  if (n > kVZSettingMaxRecordLength) {
    VZ_ASSERT(n <= kVZSettingMaxRecordLength);
    return 0;
  }
  char head[kVZSettingSegmentDataOffset] = {};
  std::memcpy(head, kVZSettingSegmentBegin, kVZSettingMarkerSize);
  VZWriteLE16(head + kVZSettingSegmentLengthOffset, static_cast<int16_t>(n));
  char tail[kVZSettingMarkerSize + 1] = {};
  std::memcpy(tail, kVZSettingSegmentEnd, kVZSettingMarkerSize);
  int ok = EnsureRoom(buf, n + kVZSettingSegmentOverhead) && buf.Append(head, sizeof head) &&
           (n == 0 || buf.Append(m_pData->GetBuffer(), n)) && buf.Append(tail, sizeof tail);
  if (!ok) {
    buf.Empty();
    return 0;
  }
  return buf.GetBufferLen();
}

int CSettingSegment::Check(const char* p, int64_t avail) {
  if (!p || avail < kVZSettingSegmentOverhead) return -1;
  if (std::memcmp(p, kVZSettingSegmentBegin, kVZSettingMarkerSize) != 0) return -1;
  int n = VZReadLE16s(p + kVZSettingSegmentLengthOffset);
  if (n < 0 || static_cast<int64_t>(n) + kVZSettingSegmentOverhead > avail) return -1;
  if (std::memcmp(p + kVZSettingSegmentDataOffset + n, kVZSettingSegmentEnd, kVZSettingMarkerSize) != 0)
    return -1;
  return n;
}

int CSettingSegment::FromBuf(const char* p, int64_t avail) {
  m_bValid = 0;
  int n = Check(p, avail);
  if (n < 0 || !SetBuffer(p + kVZSettingSegmentDataOffset, n)) return 0;
  m_bValid = 1;
  return 1;
}

int CSettingSegment::GetLength() const {
  return (m_bValid && m_pData) ? m_pData->GetBufferLen() : -1;
}

int CSettingSegment::GetBuffer(CVZSmartBuffer& buf) const {
  if (!m_bValid || !m_pData) return 0;
  return ReplaceBytes(buf, m_pData->GetBuffer(), m_pData->GetBufferLen());
}

// ---- CVZSettingManager: loading

CVZSettingManager::CVZSettingManager() {
  Init();
  if (m_bEnabled) LoadLastSet();
}

CVZSettingManager::~CVZSettingManager() {
  m_pStockTable.reset();
  m_pKeyTable.reset();
  m_pFileMemory.reset();
}

int CVZSettingManager::Init() {
  m_bEnabled = 1;
  m_nHeadLength = 0;
  m_indexHead = CSettingIndexHead();
  m_pStockTable.reset();
  m_pKeyTable.reset();
  m_pFileMemory.reset();
  m_bTableChanged = 0;
  m_bDeadUnits = 0;
  return 1;
}

int CVZSettingManager::CreateStoreFile() {
  // The file is built whole and put in place in one step, so a crash never leaves a half-made store that
  // would not load again.
  const int64_t segmentStart = kVZExtFileHeadSize + kVZSettingIndexHeadSize +
                               static_cast<int64_t>(kVZSettingIndexUnitSize) * kVZSettingCapacity;
  CVZSmartBuffer image(static_cast<int>(segmentStart) + kVZSettingSegmentOverhead + 1);
  CVZSmartBuffer piece;

  VZExtFileHead head;
  char headImage[kVZExtFileHeadSize];
  head.CopyToMem(headImage);
  image.Append(headImage, kVZExtFileHeadSize);

  CSettingIndexHead index;
  index.m_nCapacity = kVZSettingCapacity;
  index.m_nCount = 1;
  index.ToBuf(piece);
  image.Append(piece.GetBuffer(), piece.GetBufferLen());

  CSettingIndexUnit first;
  first.SetKey(MakeText(kVZSettingFirstKey));
  first.m_sLength = 1;
  first.m_nOffset = static_cast<int32_t>(segmentStart);
  first.m_nReserved = 0;
  first.m_nWriteCount = 1;
  first.m_bInUse = 0;
  first.ToBuf(piece);
  image.Append(piece.GetBuffer(), piece.GetBufferLen());

  image.SetLength(static_cast<int>(segmentStart));  // the filler is zero
  CSettingSegment segment;
  segment.SetBuffer(kVZSettingFirstData, 1);
  segment.ToBuf(piece);
  image.Append(piece.GetBuffer(), piece.GetBufferLen());
  if (image.GetBufferLen() != segmentStart + kVZSettingSegmentOverhead + 1) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  return VZSaveFile(SettingFileName(), image.GetBuffer(), image.GetBufferLen());
}

int CVZSettingManager::LoadLastSet() {
  if (!m_bEnabled) return 0;
  std::unique_ptr<CVZSettingFile> file(VZNewSettingFileHandle());
  if (!file) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // The store lives in the document folder only: a missing file is made there (never read from the
  // bundle), and Open removes a file whose head is damaged so that it is made afresh. A file that exists
  // but will not open is left alone, since making a new one would throw its records away.
  std::string path = GetDocumentPathWithFile(kVZSettingFileName);
  if (path.empty()) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  VZRemoveStaleTempFiles(path);
  std::error_code error;
  if (!std::filesystem::exists(path, error) && !CreateStoreFile()) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (!file->Open(VZ_OPEN_READ)) {
    if (std::filesystem::exists(path, error) || !CreateStoreFile() || !file->Open(VZ_OPEN_READ)) {
      VZ_ASSERT_FAIL();
      file->Close();
      return 0;
    }
  }
  int64_t length = file->GetLength();
  int head = file->GetHeadLength();
  if (!(head < length && length <= kVZSettingMaxFileLength)) {
    VZ_ASSERT(head < length && length <= kVZSettingMaxFileLength);
    file->Close();
    return 0;
  }
  auto memory = std::make_unique<CVZSmartBuffer>(static_cast<int>(length));
  if (!memory->SetLength(static_cast<int>(length)) || !file->SeekToBegin()) {
    VZ_ASSERT_FAIL();
    file->Close();
    return 0;
  }
  int read = file->Read(memory->GetBuffer(), static_cast<unsigned int>(length));
  file->Close();
  if (read < 0) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  memory->SetLength(read);
  m_nHeadLength = head;
  m_pFileMemory = std::move(memory);
  MakeHashTableByFileMemory();
  return 1;
}

void CVZSettingManager::MakeHashTableByFileMemory() {
  if (!m_pFileMemory) return;
  if (!MakeKeyTable()) {
    m_pStockTable.reset();
    return;
  }
  LoadStockFileInfoTable();
}

int64_t CVZSettingManager::UnitPosition(int slot) const {
  return static_cast<int64_t>(m_nHeadLength) + kVZSettingIndexHeadSize +
         static_cast<int64_t>(kVZSettingIndexUnitSize) * slot;
}

int64_t CVZSettingManager::SegmentAreaStart() const {
  return UnitPosition(m_indexHead.m_nCapacity);
}

int CVZSettingManager::MakeKeyTable() {
  m_pKeyTable.reset();
  m_bDeadUnits = 0;
  if (!m_pFileMemory) return 0;
  const char* base = m_pFileMemory->GetBuffer();
  int64_t length = m_pFileMemory->GetBufferLen();
  CSettingIndexHead head;
  if (m_nHeadLength < 0 || m_nHeadLength >= length ||
      !head.FromBuf(base + m_nHeadLength, length - m_nHeadLength)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (head.m_nCount < 0 || head.m_nCount > kVZSettingMaxIndex || head.m_nCapacity < 0 ||
      head.m_nCapacity > kVZSettingMaxIndex) {
    VZ_ASSERT(head.m_nCount >= 0 && head.m_nCount <= kVZSettingMaxIndex && head.m_nCapacity >= 0 &&
              head.m_nCapacity <= kVZSettingMaxIndex);
    return 0;
  }
  // More used slots than slots would put units over segments, and an index area longer than the file
  // would put new segments where no unit may point.
  int64_t segmentStart = static_cast<int64_t>(m_nHeadLength) + kVZSettingIndexHeadSize +
                         static_cast<int64_t>(kVZSettingIndexUnitSize) * head.m_nCapacity;
  if (head.m_nCount > head.m_nCapacity || segmentStart > length) {
    VZ_ASSERT(head.m_nCount <= head.m_nCapacity && segmentStart <= length);
    return 0;
  }
  m_indexHead = head;
  m_pKeyTable = std::make_unique<CVZHashTable<CIndexId>>(head.m_nCount > 0 ? head.m_nCount : 1);
  CVZString16 key;
  for (int i = 0; i < head.m_nCount; ++i) {
    CSettingIndexUnit unit;
    if (!ReadUnit(i, unit)) {
      VZ_ASSERT_FAIL();
      continue;
    }
    if (!unit.m_bInUse || unit.GetKey(key) < 1) continue;
    if (IsDeadUnit(unit)) m_bDeadUnits = 1;
    auto* id = new CIndexId();
    id->m_nIndex = i;
    // A later unit of the same key replaces the earlier mapping.
    m_pKeyTable->Add(key.Ptr(), id);
  }
  return 1;
}

int CVZSettingManager::IsDeadUnit(const CSettingIndexUnit& unit) const {
  int64_t length = m_pFileMemory ? m_pFileMemory->GetBufferLen() : 0;
  if (!unit.m_bInUse || unit.m_nOffset < SegmentAreaStart()) return 0;
  return unit.m_nOffset >= length ||
         CSettingSegment::Check(m_pFileMemory->GetBuffer() + unit.m_nOffset, length - unit.m_nOffset) < 0;
}

int CVZSettingManager::FreeDeadUnits() {
  std::unique_ptr<CVZSettingFile> file(VZNewSettingFileHandle());
  if (!file || !file->Open(VZ_OPEN_READWRITE) || file->GetHeadLength() != m_nHeadLength) {
    VZ_ASSERT_FAIL();
    if (file) file->Close();
    return 0;
  }
  int ok = 1;
  for (int i = 0; i < m_indexHead.m_nCount; ++i) {
    CSettingIndexUnit unit;
    if (!ReadUnit(i, unit) || !IsDeadUnit(unit)) continue;
    unit.m_bInUse = 0;
    if (!WriteUnit(*file, i, unit)) ok = 0;
  }
  file->Close();
  // As the next load will see it: a key whose latest unit was dead reads its older copy, if any.
  MakeKeyTable();
  return ok && !m_bDeadUnits;
}

int CVZSettingManager::ReadUnit(int slot, CSettingIndexUnit& unit) const {
  if (!m_pFileMemory || slot < 0) return 0;
  int64_t pos = UnitPosition(slot);
  int64_t length = m_pFileMemory->GetBufferLen();
  if (pos < 0 || pos + kVZSettingIndexUnitSize > length) return 0;
  return unit.FromBuf(m_pFileMemory->GetBuffer() + pos, length - pos);
}

CVZSettingManager::RecordLookup CVZSettingManager::FindRecord(const CVZString16& key, CVZSmartBuffer* out) {
  RecordLookup r;
  if (!m_pKeyTable || !m_pFileMemory || key.GetLength() < 1) return r;
  auto* item = m_pKeyTable->Find(key.Ptr());
  if (!item) return r;
  r.state = RecordState::kDamaged;
  CIndexId* id = item->m_pValue;
  if (!id || id->m_nIndex < 0 || id->m_nIndex > kVZSettingMaxIndex || id->m_nIndex >= m_indexHead.m_nCount) {
    VZ_ASSERT_FAIL();
    return r;
  }
  CSettingIndexUnit unit;
  if (!ReadUnit(id->m_nIndex, unit)) {
    VZ_ASSERT_FAIL();
    return r;
  }
  r.slot = id->m_nIndex;
  r.unit = unit;
  int64_t length = m_pFileMemory->GetBufferLen();
  if (!unit.m_bInUse || unit.m_nOffset < SegmentAreaStart() || unit.m_nOffset >= length) {
    VZ_ASSERT_FAIL();
    return r;
  }
  CSettingSegment segment;
  if (!segment.FromBuf(m_pFileMemory->GetBuffer() + unit.m_nOffset, length - unit.m_nOffset)) {
    VZ_ASSERT_FAIL();
    return r;
  }
  if (unit.m_sLength < segment.GetLength())
    VZTraceAssertion(__FILE__, __LINE__, "pIndexUnit->m_sLength >= pSegment->GetLength()");
  if (out && !segment.GetBuffer(*out)) {
    VZ_ASSERT_FAIL();
    return r;
  }
  r.state = RecordState::kFound;
  r.length = segment.GetLength();
  return r;
}

// ---- records

int CVZSettingManager::GetRecordset(const CVZString16& key, CVZSmartBuffer& out) {
  if (key.GetLength() < 1) return 0;
  out.Empty();
  if (!m_pKeyTable || !m_pFileMemory) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (FindRecord(key, &out).state != RecordState::kFound) {
    out.Empty();
    return 0;
  }
  return 1;
}

int CVZSettingManager::SetRecordset(const CVZString16& key, const CVZSmartBuffer& data) {
  return SetRecordset(key, data.GetBuffer(), data.GetBufferLen());
}

int CVZSettingManager::SetRecordset(const CVZString16& key, const char* data, int len) {
  if (!m_pFileMemory) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  int keyLength = key.GetLength();
  if (!data || len <= 0 || len > kVZSettingMaxRecordLength || keyLength < 1 ||
      keyLength > kVZSettingMaxKeyLength)
    return 0;
  // Without a key table nothing stored now could be found again.
  if (!m_pKeyTable) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // A live unit whose segment lies cut off at or past the end (a truncated file) would read whatever is
  // appended there next; such units are freed before anything is written.
  if (m_bDeadUnits && !FreeDeadUnits()) return 0;
  if (m_indexHead.m_nCount >= m_indexHead.m_nCapacity) Recover(false);

  RecordLookup present = FindRecord(key, nullptr);
  // Overwriting the old bytes is safe only where one write lands whole or not at all: a shorter or equal
  // segment inside one page. Anything else moves, so the old record reads until the new one is complete.
  bool inPlace = present.state == RecordState::kFound && len <= present.length &&
                 InOnePage(present.unit.m_nOffset, static_cast<int64_t>(len) + kVZSettingSegmentOverhead);
  if (!inPlace) {
    int64_t end = static_cast<int64_t>(m_pFileMemory->GetBufferLen()) + len + kVZSettingSegmentOverhead;
    // A stored record that must move may compact a full index whatever share of it is live, since it
    // frees its own slot; a new key may not (it would only fill the index again).
    bool moves = present.state == RecordState::kFound;
    if (ShouldCompactBefore(end) || (moves && m_indexHead.m_nCount >= m_indexHead.m_nCapacity)) {
      Recover(true);
      present = FindRecord(key, nullptr);
      end = static_cast<int64_t>(m_pFileMemory->GetBufferLen()) + len + kVZSettingSegmentOverhead;
    }
    if (m_indexHead.m_nCount >= m_indexHead.m_nCapacity || end > kVZSettingMaxFileLength) {
      VZ_ASSERT(m_indexHead.m_nCount < m_indexHead.m_nCapacity && end <= kVZSettingMaxFileLength);
      return 0;
    }
  }

  std::unique_ptr<CVZSettingFile> file(VZNewSettingFileHandle());
  if (!file || !file->Open(VZ_OPEN_READWRITE)) {
    VZ_ASSERT_FAIL();
    if (file) file->Close();
    return 0;
  }
  if (file->GetHeadLength() != m_nHeadLength) {
    VZ_ASSERT(file->GetHeadLength() == m_nHeadLength);
    file->Close();
    return 0;
  }
  int ok =
      inPlace ? RewriteInPlace(*file, present, data, len) : StoreInNewSlot(*file, key, present, data, len);
  file->Close();
  return ok;
}

int CVZSettingManager::BeginBatch() {
  if (!m_pFileMemory) return 0;
  if (m_nBatchDepth == 0) m_pBeforeBatch = std::make_unique<CVZSmartBuffer>(*m_pFileMemory);
  ++m_nBatchDepth;
  return 1;
}

int CVZSettingManager::CommitBatch() {
  if (m_nBatchDepth <= 0) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (--m_nBatchDepth > 0) return 1;
  std::unique_ptr<CVZSmartBuffer> before = std::move(m_pBeforeBatch);
  if (!m_pFileMemory || !before) return 0;
  const int length = m_pFileMemory->GetBufferLen();
  if (length == before->GetBufferLen() &&
      std::memcmp(m_pFileMemory->GetBuffer(), before->GetBuffer(), static_cast<size_t>(length)) == 0)
    return 1;
  // The image is what the batch's writes one by one would have left in the file; it replaces the file
  // whole, so the old records read until the rename and the new ones after it.
  if (!VZSaveFile(SettingFileName(), m_pFileMemory->GetBuffer(), length)) {
    Fun_Vz_Trace_ToFile("record store: a save of several records failed; none of them was kept");
    m_pFileMemory = std::move(before);
    MakeKeyTable();
    return 0;
  }
  if (g_writeHook) g_writeHook();
  return 1;
}

int64_t CVZSettingManager::LiveSegmentBytes() const {
  int64_t live = 0;
  for (auto* item = m_pKeyTable->GetFirstHashItem(); item; item = m_pKeyTable->GetNextHashItem(item)) {
    CSettingIndexUnit unit;
    if (item->m_pValue && ReadUnit(item->m_pValue->m_nIndex, unit) && unit.m_sLength >= 0)
      live += unit.m_sLength + kVZSettingSegmentOverhead;
  }
  return live;
}

bool CVZSettingManager::ShouldCompactBefore(int64_t end) const {
  // Dead segments are the only room left to win; a file past the limit would not load again.
  if (end > kVZSettingMaxFileLength) return true;
  if (end <= kVZSettingCompactFileLength) return false;
  // Rewrites append, so a store rewritten often is mostly dead segments unless it is compacted.
  return 2 * LiveSegmentBytes() < m_pFileMemory->GetBufferLen() - SegmentAreaStart();
}

int CVZSettingManager::RewriteInPlace(CVZFile& file, const RecordLookup& present, const char* data, int len) {
  CSettingSegment segment;
  CVZSmartBuffer bytes;
  if (!segment.SetBuffer(data, len) || !segment.ToBuf(bytes)) return 0;
  CSettingIndexUnit unit = present.unit;
  unit.m_sLength = static_cast<int16_t>(len);
  ++unit.m_nWriteCount;
  if (static_cast<int64_t>(unit.m_nOffset) + bytes.GetBufferLen() > m_pFileMemory->GetBufferLen()) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // The segment is one piece (the caller checked it lies in one page), so it lands whole or not at all;
  // until the unit follows, its older length still covers the shorter segment.
  return WriteThrough(file, unit.m_nOffset, bytes) && WriteUnit(file, present.slot, unit);
}

int CVZSettingManager::StoreInNewSlot(CVZFile& file, const CVZString16& key, const RecordLookup& old,
                                      const char* data, int len) {
  int slot = m_indexHead.m_nCount;
  if (slot >= m_indexHead.m_nCapacity) return 0;
  CSettingSegment segment;
  CVZSmartBuffer bytes;
  if (!segment.SetBuffer(data, len) || !segment.ToBuf(bytes)) return 0;

  CSettingIndexUnit unit;
  unit.SetKey(key);
  unit.m_bInUse = 1;
  unit.m_nWriteCount =
      old.state == RecordState::kFound ? static_cast<uint16_t>(old.unit.m_nWriteCount + 1) : 0;
  unit.m_sLength = static_cast<int16_t>(len);
  unit.m_nOffset = m_pFileMemory->GetBufferLen();
  unit.m_nReserved = 0;

  // Segment, unit, then the count: the record exists only once the count covers its unit, so a failure
  // before that leaves the old record (if any) as the one that reads.
  CSettingIndexHead head = m_indexHead;
  head.m_nCount = slot + 1;
  if (!WriteThrough(file, unit.m_nOffset, bytes) || !WriteUnit(file, slot, unit) ||
      !WriteIndexHead(file, head))
    return 0;
  m_indexHead = head;
  auto* item = m_pKeyTable->Find(key.Ptr());
  if (item && item->m_pValue) {
    item->m_pValue->m_nIndex = slot;
  } else {
    auto* id = new CIndexId();
    id->m_nIndex = slot;
    m_pKeyTable->Add(key.Ptr(), id);
  }
  // The old unit is freed last; were that to fail, the later slot still wins at the next load.
  if (old.slot >= 0 && old.unit.m_bInUse) {
    CSettingIndexUnit freed = old.unit;
    freed.m_bInUse = 0;
    if (!WriteUnit(file, old.slot, freed)) return 0;
  }
  return 1;
}

int CVZSettingManager::WriteThrough(CVZFile& file, int64_t pos, const CVZSmartBuffer& bytes) {
  int64_t length = m_pFileMemory->GetBufferLen();
  int n = bytes.GetBufferLen();
  if (pos < 0 || pos > length || n <= 0 || pos + n > kVZSettingMaxFileLength) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // Room first, so the memory can always follow a write that reached the file.
  if (!EnsureRoom(*m_pFileMemory, pos + n)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // A batch lands with its commit: until then only the memory changes.
  if (m_nBatchDepth > 0) {
    if (pos + n > m_pFileMemory->GetBufferLen()) m_pFileMemory->SetLength(static_cast<int>(pos + n));
    std::memcpy(m_pFileMemory->GetBuffer() + pos, bytes.GetBuffer(), static_cast<size_t>(n));
    return 1;
  }
  // Piece by piece, each within one page and flushed on its own (one write call); the memory follows each
  // piece, so it holds what the file holds even when a later piece fails.
  for (int64_t done = 0; done < n;) {
    int64_t at = pos + done;
    int64_t piece = std::min<int64_t>(n - done, kVZSettingWritePage - at % kVZSettingWritePage);
    const char* from = bytes.GetBuffer() + done;
    if (!file.Seek(static_cast<long>(at), VZ_SEEK_BEGIN) ||
        !file.Write(from, static_cast<unsigned int>(piece)) || !file.Flush()) {
      VZ_ASSERT_FAIL();
      return 0;
    }
    if (at + piece > m_pFileMemory->GetBufferLen()) m_pFileMemory->SetLength(static_cast<int>(at + piece));
    std::memcpy(m_pFileMemory->GetBuffer() + at, from, static_cast<size_t>(piece));
    done += piece;
    if (g_writeHook) g_writeHook();
  }
  return 1;
}

int CVZSettingManager::WriteUnit(CVZFile& file, int slot, const CSettingIndexUnit& unit) {
  CVZSmartBuffer bytes;
  if (slot < 0 || slot >= m_indexHead.m_nCapacity || unit.ToBuf(bytes) != kVZSettingIndexUnitSize) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  return WriteThrough(file, UnitPosition(slot), bytes);
}

int CVZSettingManager::WriteIndexHead(CVZFile& file, const CSettingIndexHead& head) {
  CVZSmartBuffer bytes;
  head.ToBuf(bytes);
  return WriteThrough(file, m_nHeadLength, bytes);
}

int CVZSettingManager::RemoveRecordset(const CVZString16& key) {
  if (!m_pFileMemory || key.GetLength() < 1) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (!m_pKeyTable) return 1;
  auto* item = m_pKeyTable->Find(key.Ptr());
  if (!item || !item->m_pValue || item->m_pValue->m_nIndex < 0) return 1;
  int slot = item->m_pValue->m_nIndex;

  std::unique_ptr<CVZSettingFile> file(VZNewSettingFileHandle());
  if (!file || !file->Open(VZ_OPEN_READWRITE) || file->GetHeadLength() != m_nHeadLength) {
    VZ_ASSERT_FAIL();
    if (file) file->Close();
    return 0;
  }
  CSettingIndexUnit unit;
  if (ReadUnit(slot, unit) && unit.m_bInUse) {
    unit.m_bInUse = 0;
    if (!WriteUnit(*file, slot, unit)) {
      file->Close();
      return 0;
    }
  }
  m_pKeyTable->Remove(key.Ptr());
  // Older live units of the key (left by a move that could not free them) go too, so that none of them
  // comes back at the next load.
  int ok = 1;
  CVZString16 unitKey;
  for (int i = 0; i < m_indexHead.m_nCount; ++i) {
    if (i == slot || !ReadUnit(i, unit) || !unit.m_bInUse || unit.GetKey(unitKey) < 1 ||
        !SameKey(unitKey, key))
      continue;
    unit.m_bInUse = 0;
    if (!WriteUnit(*file, i, unit)) ok = 0;
  }
  file->Close();
  return ok;
}

int CVZSettingManager::Recover(bool force) {
  if (!m_pFileMemory || !m_pKeyTable) return 0;
  int count = m_indexHead.m_nCount;
  if (!force) {
    if (count <= kVZSettingRecoverMinCount) return 0;
    double live = static_cast<double>(m_pKeyTable->GetItemCount()) / static_cast<double>(count);
    if (live > kVZSettingRecoverMaxLiveRatio) return 0;
  }
  const int64_t segmentStart = SegmentAreaStart();
  const int64_t length = m_pFileMemory->GetBufferLen();
  const char* base = m_pFileMemory->GetBuffer();
  CVZSmartBuffer units(count > 0 ? count * kVZSettingIndexUnitSize : kVZSmartBufferMinStep);
  CVZSmartBuffer segments(static_cast<int>(length - segmentStart > 0 ? length - segmentStart : 1));
  CVZSmartBuffer piece;
  CVZString16 key;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    CSettingIndexUnit unit;
    if (!ReadUnit(i, unit)) {
      VZ_ASSERT_FAIL();
      continue;
    }
    if (!unit.m_bInUse || unit.GetKey(key) < 1) continue;
    // Only the unit the key reads from survives; an older live copy of it is dead weight.
    CIndexId* id = m_pKeyTable->FindObj(key.Ptr());
    if (!id || id->m_nIndex != i) continue;
    CSettingSegment segment;
    if (unit.m_nOffset < segmentStart || unit.m_nOffset >= length ||
        !segment.FromBuf(base + unit.m_nOffset, length - unit.m_nOffset)) {
      // A damaged record does not read; it is not carried on.
      VZ_ASSERT_FAIL();
      continue;
    }
    if (!segment.ToBuf(piece)) continue;
    unit.m_nOffset = static_cast<int32_t>(segmentStart + segments.GetBufferLen());
    unit.m_sLength = static_cast<int16_t>(segment.GetLength());
    if (!EnsureRoom(segments, static_cast<int64_t>(segments.GetBufferLen()) + piece.GetBufferLen()) ||
        !segments.Append(piece.GetBuffer(), piece.GetBufferLen())) {
      VZ_ASSERT_FAIL();
      return 0;
    }
    unit.ToBuf(piece);
    VZ_ASSERT(piece.GetBufferLen() == kVZSettingIndexUnitSize);
    if (!units.Append(piece.GetBuffer(), piece.GetBufferLen())) {
      VZ_ASSERT_FAIL();
      return 0;
    }
    ++kept;
  }

  int64_t total = segmentStart + segments.GetBufferLen();
  // Forced when the file is at its limit: nothing to win means nothing to rewrite.
  if (force && total >= length) return 0;
  auto image = std::make_unique<CVZSmartBuffer>(static_cast<int>(total));
  CSettingIndexHead head = m_indexHead;
  head.m_nCount = kept;
  head.ToBuf(piece);
  int ok = image->Append(base, m_nHeadLength) && image->Append(piece.GetBuffer(), piece.GetBufferLen()) &&
           (units.GetBufferLen() == 0 || image->Append(units.GetBuffer(), units.GetBufferLen())) &&
           image->SetLength(static_cast<int>(segmentStart)) &&
           (segments.GetBufferLen() == 0 || image->Append(segments.GetBuffer(), segments.GetBufferLen()));
  if (!ok || image->GetBufferLen() != total) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // The head's data length is not the store's to use; a stale one could make the shorter file look cut.
  if (m_nHeadLength >= kVZExtFileHeadSize) VZWriteLE32(image->GetBuffer() + kVZExtFileDataLengthOffset, 0);
  // One atomic replacement: a crash leaves the old file or the new one, and the dead tail is gone. Inside a
  // batch the commit writes it.
  if (m_nBatchDepth == 0 && !VZSaveFile(SettingFileName(), image->GetBuffer(), image->GetBufferLen())) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  m_pFileMemory = std::move(image);
  m_indexHead = head;
  // The cached-answer table in memory may hold entries not saved yet, so only the keys are rebuilt.
  MakeKeyTable();
  return 1;
}

// ---- cached answers

int CVZSettingManager::GetStockFileInfoKey(CVZString16& name, int id, const CVZString16& key) {
  int n = key.GetLength();
  if (n < 1) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "_%d", id);
  name.Empty();
  name.Append(key.Ptr(), n);
  name.Append(digits);
  return 1;
}

int CVZSettingManager::GetStockFileName(const CVZString16& name, CVZString8& fileName) {
  fileName.Empty();
  int n = name.GetLength();
  if (n < 1) return 0;
  const unsigned short* p = name.Ptr();
  CVZString16 safe;
  for (int i = 0; i < n; ++i) {
    unsigned short c = p[i];
    bool dotRun = c == '.' && ((i > 0 && p[i - 1] == '.') || (i + 1 < n && p[i + 1] == '.'));
    if (c == '/' || c == '\\' || c == '%' || c < 0x20 || c == 0x7F || dotRun) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned int>(c));
      safe.Append(escaped);
    } else {
      safe.Append(&c, 1);
    }
  }
  safe.GetUTF8(fileName);
  return fileName.GetLength() > 0 ? 1 : 0;
}

int CVZSettingManager::SaveStockData(int id, const CVZString16& key, const char* data, int len) {
  if (!m_pStockTable) return 0;
  int keyLength = key.GetLength();
  if (keyLength < 1 || keyLength > kVZSettingMaxKeyLength || !data || len < 1) return 0;
  CVZString16 name;
  CVZString8 fileName;
  if (!GetStockFileInfoKey(name, id, key) || !GetStockFileName(name, fileName)) return 0;
  // The file first: a failed write leaves no entry pointing at it.
  if (!VZSaveFile(fileName, data, len)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  m_bTableChanged = 1;
  if (!m_pStockTable->FindObj(name.Ptr())) {
    CVZTime clock;
    uint32_t stamp = VZTimeValToUInt(clock.GetCurrentLocalTime());
    m_pStockTable->Add(name.Ptr(), new CVZStockFileInfo(id, stamp, name));
    RecoverStockDataInLimit(kVZStockTableLimit, &name);
  }
  return 1;
}

int CVZSettingManager::GetStockData(int id, const CVZString16& key, CVZSmartBuffer& out) {
  CVZString16 name;
  if (!GetStockFileInfoKey(name, id, key)) return 0;
  if (!m_pStockTable) return 0;
  CVZStockFileInfo* entry = m_pStockTable->FindObj(name.Ptr());
  CVZString8 fileName;
  if (!entry || !GetStockFileName(entry->m_strName, fileName)) return 0;
  return VZGetFileContent(fileName, out);
}

void CVZSettingManager::RecoverStockDataInLimit(int limit, const CVZString16* keep) {
  if (limit < 1 || limit > kVZStockTableLimit || !m_pStockTable) {
    VZ_ASSERT(limit >= 1 && limit <= kVZStockTableLimit && m_pStockTable);
    limit = kVZStockTableLimit;
  }
  if (!m_pStockTable) return;
  while (m_pStockTable->GetItemCount() >= limit) {
    CVZHashTable<CVZStockFileInfo>::tagHashItem* oldest = nullptr;
    for (auto* item = m_pStockTable->GetFirstHashItem(); item; item = m_pStockTable->GetNextHashItem(item)) {
      if (!item->m_pValue || !item->m_szKey) continue;
      // The answer just saved never makes room for itself, even among equal stamps.
      if (keep && SameKey(item->m_pValue->m_strName, *keep)) continue;
      if (!oldest || item->m_pValue->m_nTimeStamp < oldest->m_pValue->m_nTimeStamp) oldest = item;
    }
    if (!oldest) break;
    CVZString8 fileName;
    if (GetStockFileName(oldest->m_pValue->m_strName, fileName)) VZDeleteFile(fileName);
    CVZString16 itemKey;
    itemKey = oldest->m_szKey;
    if (!m_pStockTable->Remove(itemKey.Ptr())) break;
    m_bTableChanged = 1;
  }
}

void CVZSettingManager::LoadStockFileInfoTable() {
  m_pStockTable = std::make_unique<CVZHashTable<CVZStockFileInfo>>(kVZStockTableBuckets);
  CVZSmartBuffer buf;
  if (GetRecordset(MakeText(kVZStockFileInfoTableKey), buf)) StockFileInfoTableFromBuf(buf);
}

int CVZSettingManager::SaveStockFileInfoTable() {
  if (!m_bTableChanged) return 1;
  CVZSmartBuffer buf(kVZStockTableSize);
  StockFileInfoTableToBuf(buf);
  // Kept set on failure so the next save tries again.
  if (!SetRecordset(MakeText(kVZStockFileInfoTableKey), buf)) return 0;
  m_bTableChanged = 0;
  return 1;
}

int CVZSettingManager::StockFileInfoTableToBuf(CVZSmartBuffer& buf) {
  buf.Empty();
  if (!m_pStockTable) return 1;
  if (!buf.SetLength(kVZStockTableSize)) return 0;
  int count = m_pStockTable->GetItemCount();
  if (count < 1 || count > kVZStockTableMaxEntries) {
    VZ_ASSERT(count >= 1 && count <= kVZStockTableMaxEntries);
    return 1;
  }
  char* p = buf.GetBuffer();
  m_nTableVersion = kVZStockTableVersion;
  VZWriteLE32(p, kVZStockTableVersion);
  VZWriteLE32(p + 4, count);
  int pos = 8;
  int written = 0;
  for (auto* item = m_pStockTable->GetFirstHashItem(); item && pos < kVZStockTableWriteEnd;
       item = m_pStockTable->GetNextHashItem(item)) {
    const CVZStockFileInfo* entry = item->m_pValue;
    int n = entry ? entry->m_strName.GetLength() : 0;
    if (n < 1 || n > kVZStockNameMaxUnits || pos + kVZStockEntryFixedSize + 2 * n > kVZStockTableSize) {
      VZ_ASSERT(n >= 1 && n <= kVZStockNameMaxUnits &&
                pos + kVZStockEntryFixedSize + 2 * n <= kVZStockTableSize);
      break;
    }
    VZWriteLE32(p + pos, entry->m_nId);
    VZWriteLE32(p + pos + 4, entry->m_nTimeStamp);
    VZWriteLE16(p + pos + 8, static_cast<int16_t>(n));
    const unsigned short* units = entry->m_strName.Ptr();
    for (int i = 0; i < n; ++i) VZWriteLE16(p + pos + kVZStockEntryFixedSize + 2 * i, units[i]);
    pos += kVZStockEntryFixedSize + 2 * n;
    ++written;
  }
  VZWriteLE32(p + 4, written);
  if (written != count) VZTraceAssertion(__FILE__, __LINE__, "i == nCount");
  return 1;
}

int CVZSettingManager::StockFileInfoTableFromBuf(const CVZSmartBuffer& buf) {
  m_pStockTable = std::make_unique<CVZHashTable<CVZStockFileInfo>>(kVZStockTableBuckets);
  int len = buf.GetBufferLen();
  const char* p = buf.GetBuffer();
  if (len <= 8) return 1;
  m_nTableVersion = VZReadLE32s(p);
  if (m_nTableVersion != kVZStockTableVersion) return 1;
  int count = VZReadLE32s(p + 4);
  if (count < 1 || count > kVZStockTableMaxEntries) {
    VZ_ASSERT(count >= 1 && count <= kVZStockTableMaxEntries);
    return 1;
  }
  int pos = 8;
  unsigned short units[kVZStockNameMaxUnits + 1];
  for (int i = 0; i < count; ++i) {
    if (len - pos < kVZStockEntryMinRoom) {
      VZ_ASSERT(len - pos >= kVZStockEntryMinRoom);
      break;
    }
    int n = VZReadLE16s(p + pos + 8);
    if (n < 1 || n > kVZStockNameMaxUnits || pos + kVZStockEntryFixedSize + 2 * n > len) {
      VZ_ASSERT(n >= 1 && n <= kVZStockNameMaxUnits && pos + kVZStockEntryFixedSize + 2 * n <= len);
      break;
    }
    int32_t id = VZReadLE32s(p + pos);
    uint32_t stamp = VZReadLE32(p + pos + 4);
    for (int u = 0; u < n; ++u) units[u] = VZReadLE16(p + pos + kVZStockEntryFixedSize + 2 * u);
    units[n] = 0;
    pos += kVZStockEntryFixedSize + 2 * n;
    CVZString16 name;
    name = units;
    if (name.GetLength() < 1) {
      VZ_ASSERT_FAIL();
      continue;
    }
    m_pStockTable->Add(name.Ptr(), new CVZStockFileInfo(id, stamp, name));
  }
  return 1;
}

void CVZSettingManager::SaveLastSetting() {
  SaveStockFileInfoTable();
  QX_Setting_Vars_Proxy::SetVariableValue(kWtLoginVariable, 0, kVZDefaultSegment);
}

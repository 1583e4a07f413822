// CVZSettingManager: the keyed binary record store. Named records (a key of 1 to 31 UTF-16 units and up to
// 32,767 bytes) live in "vzsettingfile.dat", held whole in memory and written through on every change;
// beside them it keeps cached answers as files of their own, listed in the record "StockFileInfoTable".
#pragma once

#include <cstdint>
#include <memory>

#include "config/config_upcalls.h"
#include "kit/smart_buffer.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

class CVZFile;

// Layout of "vzsettingfile.dat" behind its extended-file head; integers little-endian.
constexpr int kVZSettingIndexHeadSize = 8;
constexpr int kVZSettingIndexUnitSize = 75;
constexpr int kVZSettingKeyUnits = 32;
constexpr int kVZSettingMaxKeyLength = 31;
constexpr int kVZSettingUnitLengthOffset = 64;
constexpr int kVZSettingUnitOffsetOffset = 66;
constexpr int kVZSettingUnitReservedOffset = 70;
constexpr int kVZSettingUnitWriteCountOffset = 72;
constexpr int kVZSettingUnitInUseOffset = 74;
// A segment: begin marker, 0, signed 16-bit n, n data bytes, end marker, 0.
constexpr char kVZSettingSegmentBegin[] = "$%^&";
constexpr char kVZSettingSegmentEnd[] = "~!@#";
constexpr int kVZSettingMarkerSize = 4;
constexpr int kVZSettingSegmentLengthOffset = 5;
constexpr int kVZSettingSegmentDataOffset = 7;
constexpr int kVZSettingSegmentOverhead = 12;
// The segment's signed 16-bit length bounds a record; SetBuffer accepts more for other uses.
constexpr int kVZSettingMaxRecordLength = 32767;
constexpr int kVZSettingSegmentMaxBuffer = 99999;
// Slots of a new file; capacity, count and slot numbers read from a file must lie in 0..kVZSettingMaxIndex.
constexpr int kVZSettingCapacity = 500;
constexpr int kVZSettingMaxIndex = 90000;
// Files longer than this are not loaded, so the store never grows a file past it.
constexpr int64_t kVZSettingMaxFileLength = 9000000;
// Compaction needs more used slots than this and at most this share of them live.
constexpr int kVZSettingRecoverMinCount = 250;
constexpr double kVZSettingRecoverMaxLiveRatio = 0.8;
// A file that would grow past this with less than half of its segment area live is compacted first.
constexpr int64_t kVZSettingCompactFileLength = 1024 * 1024;
// Writes go in pieces that never cross a page of this size: a killed process leaves each such piece whole
// or not written at all, so a record is only ever rewritten in place when its segment lies in one page.
constexpr int64_t kVZSettingWritePage = 4096;
// Unit 0 of a new file: a free unit that holds the one-byte record "a".
constexpr char16_t kVZSettingFirstKey[] = u"test11";
constexpr char kVZSettingFirstData[] = "a";

// The cached-answer table as stored in its record.
constexpr char16_t kVZStockFileInfoTableKey[] = u"StockFileInfoTable";
constexpr int kVZStockTableSize = 19200;
constexpr int kVZStockTableVersion = 11;
constexpr int kVZStockTableMaxEntries = 199;
constexpr int kVZStockTableLimit = 200;
constexpr int kVZStockTableBuckets = 200;
constexpr int kVZStockNameMaxUnits = 44;
// id, stamp and name length in front of the name's units.
constexpr int kVZStockEntryFixedSize = 10;
// The writer starts no entry at or past this position, the reader none with less room than this left.
constexpr int kVZStockTableWriteEnd = 19105;
constexpr int kVZStockEntryMinRoom = 96;

// Called after each piece of a write reached the store's file (tests end the process there to see what a
// kill leaves); null, the default, calls nothing. Returns the hook it replaced.
using VZSettingWriteHook = void (*)();
VZSettingWriteHook VZSetSettingWriteHook(VZSettingWriteHook hook);

class CSettingIndexHead {
 public:
  static int Size() { return kVZSettingIndexHeadSize; }
  // Empties buf, appends capacity and count; buf's length.
  int ToBuf(CVZSmartBuffer& buf) const;
  // 0 for a null p or fewer than 8 bytes.
  int FromBuf(const char* p, int64_t len);

  int32_t m_nCapacity = 0;
  int32_t m_nCount = 0;
};

class CSettingIndexUnit {
 public:
  static int Size() { return kVZSettingIndexUnitSize; }
  // Keys of 1 to 31 units; 0 and no change for other lengths.
  int SetKey(const CVZString16& key);
  // The text up to the first zero unit (the last unit is forced to zero); its length.
  int GetKey(CVZString16& key);
  // Empties buf and appends the 75-byte image; buf's length.
  int ToBuf(CVZSmartBuffer& buf) const;
  // 0 for a null p or fewer than 75 bytes.
  int FromBuf(const char* p, int64_t len);

  uint16_t m_aKey[kVZSettingKeyUnits] = {};
  int16_t m_sLength = 0;
  int32_t m_nOffset = 0;
  uint16_t m_nReserved = 0;
  uint16_t m_nWriteCount = 1;
  uint8_t m_bInUse = 1;
};

class CSettingSegment {
 public:
  // Replaces the data; 0 for a null p, n below 0 or above kVZSettingSegmentMaxBuffer.
  int SetBuffer(const char* p, int n);
  // Empties buf and appends the n + 12 bytes; buf's length, 0 (buf empty) for data a segment cannot hold.
  int ToBuf(CVZSmartBuffer& buf) const;
  // The data length of the segment in the avail bytes at p, or -1 when its markers or length do not check.
  static int Check(const char* p, int64_t avail);
  // Parses a segment from the avail bytes at p and marks it valid; 0 when anything does not check.
  int FromBuf(const char* p, int64_t avail);
  // The data length of a valid segment, else -1.
  int GetLength() const;
  // 0 for a segment that is not valid, else buf's content becomes the data and 1.
  int GetBuffer(CVZSmartBuffer& buf) const;

  int m_bValid = 0;
  std::unique_ptr<CVZSmartBuffer> m_pData;
};

class CIndexId {
 public:
  int32_t m_nIndex = 0;
};

class CVZStockFileInfo {
 public:
  CVZStockFileInfo(int id, unsigned int stamp, const CVZString16& name)
      : m_nId(id), m_nTimeStamp(stamp), m_strName(name) {}

  int32_t m_nId;
  uint32_t m_nTimeStamp;
  CVZString16 m_strName;  // key_id
};

class CVZSettingManager : public IVZRecordStore {
 public:
  // Loads the file, creating it when it is missing or its head is damaged.
  CVZSettingManager();
  // Frees memory only; nothing is written.
  ~CVZSettingManager() override;
  CVZSettingManager(const CVZSettingManager&) = delete;
  CVZSettingManager& operator=(const CVZSettingManager&) = delete;

  // Drops everything loaded and enables loading; 1.
  int Init();

  // 1 with out holding the record's bytes; 0 (out emptied) when the key is not stored or its record is
  // damaged. An empty key gives 0 and leaves out as it was.
  int GetRecordset(const CVZString16& key, CVZSmartBuffer& out) override;
  // Stores len bytes (1 to 32,767) under the key. 1 when the record is on file; 0 when refused (no free
  // slot, the file at its size limit) or a write failed. The old bytes are overwritten only when the new
  // segment fits where they are and lies in one write page; otherwise the record moves (a new segment and
  // unit, committed by the count), compacting first when no slot is free. So a failure or a kill at any
  // point leaves the key reading its earlier record or the new one, never a mix.
  int SetRecordset(const CVZString16& key, const char* data, int len);
  int SetRecordset(const CVZString16& key, const CVZSmartBuffer& data) override;
  // Frees the key's unit; 1 also for a key not stored, 0 when the store is closed or the write failed.
  int RemoveRecordset(const CVZString16& key);

  // A save of several records: from BeginBatch to its CommitBatch, sets and removals change the memory only
  // (reads see them); the outermost commit replaces the file by the memory image in one atomic write, so a
  // kill leaves every change of the batch or none. Batches nest; only the outermost commit writes. Begin
  // gives 0 when the store is not loaded; Commit 0 when the file could not be replaced, the memory then
  // back at the state before the batch.
  int BeginBatch() override;
  int CommitBatch() override;

  // Saves a cached answer of len bytes (at least 1) as the file named by key and id; 1 when saved.
  int SaveStockData(int id, const CVZString16& key, const char* data, int len);
  // 1 when the table lists key and id and its file holds at least one byte, which replace out.
  int GetStockData(int id, const CVZString16& key, CVZSmartBuffer& out);

  // Saves the cached-answer table when it changed and resets the trading login variable "WtLogin".
  void SaveLastSetting();

  // name := key + "_" + decimal id; 0 for an empty key.
  static int GetStockFileInfoKey(CVZString16& name, int id, const CVZString16& key);
  // The document-folder file name of a cached answer: the UTF-8 of name with "%", separators, control
  // units and runs of dots written as %XX, so a name never reaches outside the folder. 0 (empty) for
  // an empty name or invalid UTF-16.
  static int GetStockFileName(const CVZString16& name, CVZString8& fileName);

  // Observers.
  int IsLoaded() const { return m_pFileMemory != nullptr; }
  int GetHeadLength() const { return m_nHeadLength; }
  const CSettingIndexHead& GetIndexHead() const { return m_indexHead; }
  int GetStockEntryCount() const { return m_pStockTable ? m_pStockTable->GetItemCount() : 0; }

 private:
  enum class RecordState { kNotFound, kFound, kDamaged };
  struct RecordLookup {
    RecordState state = RecordState::kNotFound;
    int slot = -1;
    CSettingIndexUnit unit;
    int length = -1;  // data length of a found record
  };

  int LoadLastSet();
  int CreateStoreFile();
  void MakeHashTableByFileMemory();
  int MakeKeyTable();
  int Recover(bool force);
  RecordLookup FindRecord(const CVZString16& key, CVZSmartBuffer* out);
  int ReadUnit(int slot, CSettingIndexUnit& unit) const;
  // A live unit in the segment area whose segment does not read.
  int IsDeadUnit(const CSettingIndexUnit& unit) const;
  int FreeDeadUnits();
  int64_t UnitPosition(int slot) const;
  // Bytes of the segments the key table reads from (their recorded lengths).
  int64_t LiveSegmentBytes() const;
  // Whether appending to reach end should compact first: a full index, or the size limits.
  bool ShouldCompactBefore(int64_t end) const;
  int64_t SegmentAreaStart() const;
  int WriteThrough(CVZFile& file, int64_t pos, const CVZSmartBuffer& bytes);
  int WriteUnit(CVZFile& file, int slot, const CSettingIndexUnit& unit);
  int WriteIndexHead(CVZFile& file, const CSettingIndexHead& head);
  int RewriteInPlace(CVZFile& file, const RecordLookup& present, const char* data, int len);
  int StoreInNewSlot(CVZFile& file, const CVZString16& key, const RecordLookup& old, const char* data,
                     int len);

  void LoadStockFileInfoTable();
  int SaveStockFileInfoTable();
  int StockFileInfoTableToBuf(CVZSmartBuffer& buf);
  int StockFileInfoTableFromBuf(const CVZSmartBuffer& buf);
  void RecoverStockDataInLimit(int limit, const CVZString16* keep = nullptr);

  int m_bEnabled = 0;
  int m_nHeadLength = 0;
  CSettingIndexHead m_indexHead;
  std::unique_ptr<CVZSmartBuffer> m_pFileMemory;
  std::unique_ptr<CVZHashTable<CIndexId>> m_pKeyTable;
  std::unique_ptr<CVZHashTable<CVZStockFileInfo>> m_pStockTable;
  int m_bTableChanged = 0;
  int m_bDeadUnits = 0;  // some live unit's segment does not read
  int m_nTableVersion = 0;
  // The open batches, and the memory image from before the outermost one.
  int m_nBatchDepth = 0;
  std::unique_ptr<CVZSmartBuffer> m_pBeforeBatch;
};

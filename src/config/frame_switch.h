// Two small page-id tables read at start-up: frame-id groups ("framegroup_bit.dat"), which tell the page
// variant to show for a stock of a given market, and frame switches ("hotkey_bit.dat"), kept by name and
// number. Both files are UTF-16 texts split at separator texts of the string table.
#pragma once

#include <memory>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// String-table ids of the separators: groups or records, units or fields, the two numbers of a unit.
constexpr int kVZStrIdGroupSeparator = 104;
constexpr int kVZStrIdUnitSeparator = 105;
constexpr int kVZStrIdGroupUnitSeparator = 111;

constexpr int kVZFrameSwitchBuckets = 50;
// A unit's market must lie in 0..254; 255 is refused.
constexpr int kVZMaxGroupMarket = 254;
// A switch record: unused field, name, first number, second number, optional text.
constexpr int kVZFrameSwitchMinFields = 4;

// Results of CVZFrameSwitchManager::LoadLastSet.
constexpr int kVZFrameSwitchLoaded = 1;
constexpr int kVZFrameSwitchNoFile = -1;
constexpr int kVZFrameSwitchNoTable = -3;

struct CVZFrameIdGroupUnit {
  unsigned char m_nMarket = 0;
  int m_nFrameId = 0;
};

// The page id of each variant of one kind of page, by market, in file order.
class CVZFrameIdGroup {
 public:
  CVZFrameIdGroup() = default;
  ~CVZFrameIdGroup();
  CVZFrameIdGroup(const CVZFrameIdGroup&) = delete;
  CVZFrameIdGroup& operator=(const CVZFrameIdGroup&) = delete;

  // Appends a unit; 1, or 0 when it could not be stored.
  int Add(unsigned char market, int frameId);
  // The frame id of the first unit of that market, or 0.
  int GetFrameID(unsigned char market) const;
  // 1 when some unit has that frame id.
  int FindFrameID(int frameId) const;

  int GetCount() const { return m_pUnits ? m_pUnits->GetSize() : 0; }
  const CVZFrameIdGroupUnit* GetAt(int i) const { return m_pUnits ? m_pUnits->GetAt(i) : nullptr; }

 private:
  std::unique_ptr<CVZArrayPtr<CVZFrameIdGroupUnit>> m_pUnits;
};

class CVZFrameIdGroupManager {
 public:
  // Loads "framegroup_bit.dat" at once.
  CVZFrameIdGroupManager();
  virtual ~CVZFrameIdGroupManager();
  CVZFrameIdGroupManager(const CVZFrameIdGroupManager&) = delete;
  CVZFrameIdGroupManager& operator=(const CVZFrameIdGroupManager&) = delete;

  // Reads resource kind 8 into a new group list; a missing or empty file leaves the list empty.
  void Load();
  // Replaces the group list with the groups of a file's bytes (UTF-16LE, an optional FF FE mark, an odd
  // last byte ignored). 1 when the text could be split, else 0 (logged unless there were no bytes) with an
  // empty list.
  int LoadFromBuffer(const char* data, int length);

  // The page id to show for a stock of market in place of frameId: the first group holding frameId
  // answers its unit of that market, else its unit of market 0; 0 when no group holds frameId or the group
  // has neither unit (callers then keep their page id).
  int GetFrameID(unsigned char market, int frameId) const;

  int GetGroupCount() const { return m_pGroups ? m_pGroups->GetSize() : 0; }
  const CVZFrameIdGroup* GetGroup(int i) const { return m_pGroups ? m_pGroups->GetAt(i) : nullptr; }

 private:
  void Clear();

  std::unique_ptr<CVZArrayPtr<CVZFrameIdGroup>> m_pGroups;
};

// One switch entry: two numbers and an optional text.
class CVZFrameSwitch {
 public:
  CVZFrameSwitch() = default;
  ~CVZFrameSwitch() = default;
  CVZFrameSwitch(const CVZFrameSwitch&) = delete;
  CVZFrameSwitch& operator=(const CVZFrameSwitch&) = delete;

  // Replaces the values; the text is copied only when it is not null and not empty, else the entry has
  // none. 1.
  int Set(int first, int second, const CVZString16* text);

  int GetFirst() const { return m_nFirst; }
  int GetSecond() const { return m_nSecond; }
  // Null when the entry has no text.
  const CVZString16* GetText() const { return m_pText.get(); }

 private:
  int m_nFirst = 0;
  int m_nSecond = 0;
  std::unique_ptr<CVZString16> m_pText;
};

class CVZFrameSwitchManager {
 public:
  // Init() at once.
  CVZFrameSwitchManager();
  virtual ~CVZFrameSwitchManager();
  CVZFrameSwitchManager(const CVZFrameSwitchManager&) = delete;
  CVZFrameSwitchManager& operator=(const CVZFrameSwitchManager&) = delete;

  // Creates the table when there is none and loads "hotkey_bit.dat" into it. 1.
  int Init();
  // Reads resource kind 2 into the table: -3 without a table, -1 when the file is missing or empty, else 1.
  int LoadLastSet();
  // Adds the records of a file's bytes (same encoding as the frame-id groups); later records replace
  // earlier ones of the same key. -3 without a table, -1 for no bytes, 0 when the text could not be split
  // (logged), else 1.
  int LoadFromBuffer(const char* data, int length);

  // key = name followed by "_<number>". 1.
  static int GetSwitchHashKey(CVZString16& key, const CVZString16& name, int number);

  // The entry of that name and first number, null when none.
  CVZFrameSwitch* GetSwitch(const CVZString16& name, int first) const;
  int GetCount() const { return m_pTable ? m_pTable->GetItemCount() : 0; }

 private:
  std::unique_ptr<CVZHashTable<CVZFrameSwitch>> m_pTable;
};

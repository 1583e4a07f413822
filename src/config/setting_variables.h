// Setting variables: named text values in named segments, held in memory only (every launch starts with
// none), plus the read-only "simple configuration" loaded from "simple_config.dat" that maps portrait
// page ids to landscape page ids and back.
#pragma once

#include <functional>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// The file of the simple configuration and the segments of it that are read.
inline constexpr const char* kVZSimpleConfigFile = "simple_config.dat";
inline constexpr const char* kVZSegPortraitToLandscape = "pid_p_to_l";
inline constexpr const char* kVZSegLandscapeToPortrait = "pid_l_to_p";
// The segment of the last stock code opened per kind, and its variables.
inline constexpr const char* kVZSegLastStockCode = "last_stockcode";
inline constexpr const char* kVZVarLastSectorCode = "l_stockcode_for_bankuai";  // kind 2
inline constexpr const char* kVZVarLastIndexCode = "l_stockcode_for_guzhi";     // kind 3
inline constexpr const char* kVZVarLastStockCode = "l_stockcode_for_gegu";      // kind 4
// Buckets of a segment's variable table.
constexpr int kVZSettingSegBuckets = 50;

// One named segment: variable name (each byte widened to one UTF-16 unit as the key) to text value.
class CSettingSeg {
 public:
  CSettingSeg() = default;
  CSettingSeg(const CSettingSeg&) = delete;
  CSettingSeg& operator=(const CSettingSeg&) = delete;
  ~CSettingSeg();

  // Ignores a null text or len of 0 or less.
  void SetSegName(const char* text, int len);
  void SetSegName(const CVZString8& name);
  void GetSegName(CVZString8& name) const;
  const CVZString8& GetSegName() const { return m_strName; }

  // Empties an existing table, else makes one with that many buckets. 1.
  int InitVariableTable(int buckets);
  // InitVariableTable(50), then the variables of the block content data. 0 for null data or len <= 0.
  int LoadFromDataNoSegName(const char* data, int len);
  // Lines split at lineSep, each line at every pairSep, empty pieces dropped; a line of exactly two
  // pieces stores the second under the first.
  static void SplitString(CVZHashTable<CVZString8>& table, const char* data, int len, const char* lineSep,
                          const char* pairSep);
  // The text between the first begin and the first end after it (at least one byte): 1 with pos and
  // contentLen set, else 0. A NUL byte ends the data.
  static int FindStringPosAndLen(const char* data, int len, const char* begin, const char* end, int& pos,
                                 int& contentLen);

  // Stores a copy of value under name (replacing an older value); nothing unless both are non-null.
  void SetSetting(const char* name, const char* value);
  int GetSetting(const char* name, CVZString8& value) const;
  int GetVariableCount() const { return m_pVariables ? m_pVariables->GetItemCount() : 0; }

 private:
  CVZString8 m_strName;
  CVZHashTable<CVZString8>* m_pVariables = nullptr;
};

// The segments of one set, in the order they were made or loaded.
class CSettingVariables {
 public:
  CSettingVariables();
  CSettingVariables(const CSettingVariables&) = delete;
  CSettingVariables& operator=(const CSettingVariables&) = delete;
  ~CSettingVariables();

  // The whole file (document folder, then bundle) through LoadFromData; missing or empty loads nothing.
  void LoadFromFile(const char* fileName);
  // Appends one segment per "<name>content</name>" block; a malformed or empty block ends the loading.
  void LoadFromData(const char* data, int len);
  // The first segment of that name, or null.
  CSettingSeg* GetSeg(const char* name) const;
  int GetSegCount() const;
  CSettingSeg* GetSegAt(int index) const;

  // Nothing unless name, value and segment are non-null; makes the segment when it is missing.
  void SetVariableValue(const char* name, const char* value, const char* segment);
  void SetVariableValue(const char* name, int value, const char* segment);
  // 1 and the value when the segment holds the name; 0 with value untouched otherwise.
  int GetVariableValue(const char* name, CVZString8& value, const char* segment) const;
  int GetVariableValue(const char* name, int& value, const char* segment) const;

 private:
  CVZArrayPtr<CSettingSeg>* m_pSegs = nullptr;
};

// The market kind of a stock code from the stock-list database: 2 sector, 3 index, 4 other listed code,
// 1 unknown. The app frame installs the database's lookup; without one every code is of kind 1. An
// empty function uninstalls.
void VZSetStockMarketTypeLookup(std::function<int(CVZString8& code)> lookup);

// The one process-wide holder of the setting variables, the current stock code and the simple
// configuration. Created by the app frame, before the other middle-layer managers.
class CSettingVariablesMgr {
 public:
  CSettingVariablesMgr();
  CSettingVariablesMgr(const CSettingVariablesMgr&) = delete;
  CSettingVariablesMgr& operator=(const CSettingVariablesMgr&) = delete;
  ~CSettingVariablesMgr();

  // Fresh empty variables and simple configuration, then loads "simple_config.dat" into the latter.
  void Init();

  void SetVariableValue(const char* name, const char* value, const char* segment);
  void SetVariableValue(const char* name, int value, const char* segment);
  int GetVariableValue(const char* name, CVZString8& value, const char* segment) const;
  int GetVariableValue(const char* name, int& value, const char* segment) const;

  // The current stock code becomes the 8-bit form of code, which is also kept as the last code of its
  // kind.
  void SetStockCode(const CVZString16& code);
  void SetLastStockCode(const CVZString8& code);
  void GetStockCode(CVZString16& code) const;

  // -1 when the simple configuration has no twin for the page.
  int GetLandscapePageIdFromPortrait(int pageId) const;
  int GetPortraitPageIdFromLandscape(int pageId) const;

  CSettingVariables* GetSimpleConfig() const { return m_pSimpleConfig; }

 private:
  int LookUpPageId(const char* segment, int pageId) const;

  CSettingVariables* m_pVariables = nullptr;
  CSettingVariables* m_pSimpleConfig = nullptr;
  CVZString8 m_strStockCode;
};

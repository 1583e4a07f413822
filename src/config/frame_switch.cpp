/*
 * Turns two UTF-16 resource texts into lookup tables: groups of page ids by market, and switch
 * entries hashed by name and number. Both loaders decode the bytes to a string, cut it level by
 * level at separator texts from the string table, and convert the numeric pieces. A malformed unit
 * or record is skipped alone; a text that cannot be split at the outermost level ends the load.
 * Both managers load in their constructors, so the string table and resources must be ready before
 * one is built.
 */
#include "config/frame_switch.h"

#include <climits>
#include <vector>

#include "config/node_model.h"
#include "config/resource_files.h"
#include "config/string_table.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"

namespace {

// Pieces of one split, deleted with the list.
struct Pieces {
  CVZArrayPtr<CVZString16> list;
  ~Pieces() { list.DestroyAll(); }
  int Size() const { return list.GetSize(); }
  CVZString16* At(int i) const { return list.GetAt(i); }
};

// The units of a file's bytes: little-endian UTF-16, a leading byte-order mark (first byte 0xFF) skipped
// and an odd last byte dropped. 0 when no unit is left.
int DecodeText(const char* data, int length, CVZString16& text) {
  text.Empty();
  if (!data || length <= 0) return 0;
  int start = 0;
  if (static_cast<unsigned char>(data[0]) == 0xFF) start = length >= 2 ? 2 : length;
  // With the bytes FF FE 41 00 42, start is 2 and units is (5 - 2) / 2 = 1: the unit 0x0041 is
  // kept and the last byte dropped.
  int units = (length - start) / 2;
  if (units <= 0) return 0;
  std::vector<unsigned short> wide(static_cast<size_t>(units));
  for (int i = 0; i < units; ++i) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data + start + 2 * i);
    wide[static_cast<size_t>(i)] = static_cast<unsigned short>(p[0] | (p[1] << 8));
  }
  text.Copy(wide.data(), units);
  return text.GetLength() > 0;
}

// The number a piece starts with, read as the files are written: leading blanks (line ends included), an
// optional sign, then digits; no digits read as 0 and an empty piece as -1. 0 when the number does not fit
// an int, so a long run of digits is refused rather than wrapped.
int ReadNumber(const CVZString16* piece, long& value) {
  int length = piece ? piece->GetLength() : 0;
  if (length < 1) {
    // The group loader refuses -1 as out of range, while the switch loader stores it as the
    // entry's number.
    value = -1;
    return 1;
  }
  const unsigned short* p = piece->Ptr();
  int i = 0;
  while (i < length && (p[i] == ' ' || (p[i] >= '\t' && p[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < length && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  long long magnitude = 0;
  for (; i < length && p[i] >= '0' && p[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (p[i] - '0');
    // Tested after each digit, so magnitude stays far below the limit of long long. The bound is
    // one above INT_MAX because INT_MIN has that magnitude; 2147483648 without a minus passes here
    // and is refused after the loop.
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return 0;
  }
  long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX || signedValue < INT_MIN) return 0;
  value = static_cast<long>(signedValue);
  return 1;
}

// Splits text at the string table's separator text of that id; 0 when it cannot (empty text, no such
// separator).
int SplitAt(CVZString16* text, int separatorId, Pieces& out) {
  return ParseSeparatorString(text, VZGetStringWithId(separatorId), out.list);
}

}  // namespace

// ---- frame-id groups ----

CVZFrameIdGroup::~CVZFrameIdGroup() {
  if (m_pUnits) m_pUnits->DestroyAll();
}

// The array is made for the first unit, so a group without units has a null m_pUnits, which
// GetCount and GetAt read as empty. A unit the array does not take is deleted here.
int CVZFrameIdGroup::Add(unsigned char market, int frameId) {
  if (!m_pUnits) m_pUnits = std::make_unique<CVZArrayPtr<CVZFrameIdGroupUnit>>();
  auto* unit = new CVZFrameIdGroupUnit;
  unit->m_nMarket = market;
  unit->m_nFrameId = frameId;
  if (!m_pUnits->Add(unit)) {
    delete unit;
    return 0;
  }
  return 1;
}

// With two units of one market the earlier in the file wins. 0 can mean "none" because the loader
// refuses frame ids below 1.
int CVZFrameIdGroup::GetFrameID(unsigned char market) const {
  for (int i = 0; i < GetCount(); ++i) {
    const CVZFrameIdGroupUnit* unit = GetAt(i);
    if (unit && unit->m_nMarket == market) return unit->m_nFrameId;
  }
  return 0;
}

int CVZFrameIdGroup::FindFrameID(int frameId) const {
  for (int i = 0; i < GetCount(); ++i) {
    const CVZFrameIdGroupUnit* unit = GetAt(i);
    if (unit && unit->m_nFrameId == frameId) return 1;
  }
  return 0;
}

CVZFrameIdGroupManager::CVZFrameIdGroupManager() {
  Load();
}

CVZFrameIdGroupManager::~CVZFrameIdGroupManager() {
  Clear();
}

void CVZFrameIdGroupManager::Clear() {
  if (m_pGroups) m_pGroups->DestroyAll();
  m_pGroups.reset();
}

void CVZFrameIdGroupManager::Load() {
  CVZSmartBuffer file;
  if (!VZGetBinaryResource(VZ_RES_FRAMEGROUP_BIT, file, -1, -1)) {
    Clear();
    return;
  }
  LoadFromBuffer(file.GetBuffer(), file.GetBufferLen());
}

int CVZFrameIdGroupManager::LoadFromBuffer(const char* data, int length) {
  Clear();
  // Made before the checks below, so every failing return leaves an empty list and none of the old
  // groups.
  m_pGroups = std::make_unique<CVZArrayPtr<CVZFrameIdGroup>>();
  if (!data || length <= 0) return 0;
  CVZString16 text;
  DecodeText(data, length, text);
  Pieces groups;
  if (!SplitAt(&text, kVZStrIdGroupSeparator, groups)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  for (int g = 0; g < groups.Size(); ++g) {
    CVZString16* groupText = groups.At(g);
    if (!groupText || groupText->GetLength() < 1) continue;
    Pieces units;
    SplitAt(groupText, kVZStrIdUnitSeparator, units);
    if (units.Size() < 2) continue;
    // The group stands from here on, even when none of its units turns out valid.
    auto* group = new CVZFrameIdGroup;
    if (!m_pGroups->Add(group)) {
      delete group;
      continue;
    }
    for (int u = 0; u < units.Size(); ++u) {
      CVZString16* unitText = units.At(u);
      if (!unitText || unitText->GetLength() < 1) continue;
      Pieces parts;
      SplitAt(unitText, kVZStrIdGroupUnitSeparator, parts);
      if (parts.Size() < 2) continue;
      long market = 0;
      long frameId = 0;
      if (!ReadNumber(parts.At(0), market) || !ReadNumber(parts.At(1), frameId)) continue;
      // Checked while still long: a cast to unsigned char would turn market 256 into 0, the market
      // GetFrameID falls back on.
      if (frameId <= 0 || market < 0 || market > kVZMaxGroupMarket) continue;
      group->Add(static_cast<unsigned char>(market), static_cast<int>(frameId));
    }
  }
  return 1;
}

// For a group with the units (0, 2205) and (16, 2210), market 16 with page 2205 gives 2210, and
// market 33 with page 2210 finds no unit of its own and gives 2205. Later groups holding the same
// page id are not asked.
int CVZFrameIdGroupManager::GetFrameID(unsigned char market, int frameId) const {
  for (int g = 0; g < GetGroupCount(); ++g) {
    const CVZFrameIdGroup* group = GetGroup(g);
    if (!group || !group->FindFrameID(frameId)) continue;
    int found = group->GetFrameID(market);
    return found != 0 ? found : group->GetFrameID(0);
  }
  return 0;
}

// ---- frame switches ----

int CVZFrameSwitch::Set(int first, int second, const CVZString16* text) {
  m_nFirst = first;
  m_nSecond = second;
  if (text && text->GetLength() > 0) {
    m_pText = std::make_unique<CVZString16>(text->Ptr(), text->GetLength());
  } else {
    m_pText.reset();
  }
  return 1;
}

CVZFrameSwitchManager::CVZFrameSwitchManager() {
  Init();
}

CVZFrameSwitchManager::~CVZFrameSwitchManager() = default;

// A second call keeps the table and loads over it, so entries whose records have left the file
// stay. The load result is dropped: 1 does not mean a file was read.
int CVZFrameSwitchManager::Init() {
  if (!m_pTable) m_pTable = std::make_unique<CVZHashTable<CVZFrameSwitch>>(kVZFrameSwitchBuckets);
  LoadLastSet();
  return 1;
}

int CVZFrameSwitchManager::LoadLastSet() {
  if (!m_pTable) return kVZFrameSwitchNoTable;
  CVZSmartBuffer file;
  if (!VZGetBinaryResource(VZ_RES_HOTKEY_BIT, file, -1, -1)) return kVZFrameSwitchNoFile;
  int result = LoadFromBuffer(file.GetBuffer(), file.GetBufferLen());
  // A text that could not be split counts as loaded here, while -1 for an empty file passes
  // through.
  return result == 0 ? kVZFrameSwitchLoaded : result;
}

int CVZFrameSwitchManager::LoadFromBuffer(const char* data, int length) {
  if (!m_pTable) return kVZFrameSwitchNoTable;
  if (!data || length <= 0) return kVZFrameSwitchNoFile;
  CVZString16 text;
  DecodeText(data, length, text);
  Pieces records;
  if (!SplitAt(&text, kVZStrIdGroupSeparator, records)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  for (int r = 0; r < records.Size(); ++r) {
    CVZString16* record = records.At(r);
    if (!record || record->GetLength() < 1) continue;
    Pieces fields;
    SplitAt(record, kVZStrIdUnitSeparator, fields);
    if (fields.Size() < kVZFrameSwitchMinFields) continue;
    CVZString16* name = fields.At(1);
    if (!name || name->GetLength() < 1) continue;
    long first = 0;
    long second = 0;
    if (!ReadNumber(fields.At(2), first) || !ReadNumber(fields.At(3), second)) continue;
    CVZString16* switchText = fields.Size() > kVZFrameSwitchMinFields ? fields.At(4) : nullptr;
    auto* entry = new CVZFrameSwitch;
    entry->Set(static_cast<int>(first), static_cast<int>(second), switchText);
    CVZString16 key;
    GetSwitchHashKey(key, *name, static_cast<int>(first));
    // The table takes the entry over only when Add succeeds.
    if (!m_pTable->Add(key.Ptr(), entry)) delete entry;
  }
  return kVZFrameSwitchLoaded;
}

// Name "zoom" with number 7 gives "zoom_7". Loading and lookup both build their keys here, so a
// changed format stays consistent between them.
int CVZFrameSwitchManager::GetSwitchHashKey(CVZString16& key, const CVZString16& name, int number) {
  key.Empty();
  key.Append(name.Ptr(), name.GetLength());
  CVZString16 suffix;
  suffix.FormatChar("_%d", number);
  key.Append(suffix.Ptr(), suffix.GetLength());
  return 1;
}

CVZFrameSwitch* CVZFrameSwitchManager::GetSwitch(const CVZString16& name, int first) const {
  if (!m_pTable) return nullptr;
  CVZString16 key;
  GetSwitchHashKey(key, name, first);
  return key.Ptr() ? m_pTable->FindObj(key.Ptr()) : nullptr;
}

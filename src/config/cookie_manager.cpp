/*
 * Reads the manifest of configuration files into records, finds records by name and removes the
 * files whose expiry has passed. LoadCookie cuts the text at the record separator and lets
 * FormatFromBuffer fill one record per piece; CheckCookiaData then works on the loaded list.
 * Expiry is a decimal text on the scale of VZTimeValToUInt, and both the clean-up and
 * CheckFileIsAlive judge it through VZIsLaterThanCurTime. The manager's list owns the records, so
 * a pointer from GetCookie is valid only until its record is dropped, the list is reloaded or the
 * manager is destroyed.
 */
#include "config/cookie_manager.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "kit/vz_file.h"

namespace {

// Five flags and the terminator, six bytes in all, exactly what the constructor copies into
// m_szProperty.
constexpr char kNoFlags[] = "00000";

// Strips spaces and NUL bytes from both ends; tabs and line breaks stay. The result still points
// into the caller's memory.
std::string_view Trim(std::string_view s) {
  auto junk = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && junk(s.front())) s.remove_prefix(1);
  while (!s.empty() && junk(s.back())) s.remove_suffix(1);
  return s;
}

// Non-empty pieces between separators.
std::vector<std::string_view> Split(std::string_view data, std::string_view sep) {
  // The pieces are views into data, which must outlive them.
  std::vector<std::string_view> pieces;
  // Without a separator the whole data is one piece.
  if (sep.empty()) {
    if (!data.empty()) pieces.push_back(data);
    return pieces;
  }
  size_t start = 0;
  // A separator at the very end leaves start equal to the size, which yields an empty piece that
  // is dropped. "a;;b;" gives "a" and "b".
  while (start <= data.size()) {
    size_t end = data.find(sep, start);
    if (end == std::string_view::npos) end = data.size();
    if (end > start) pieces.push_back(data.substr(start, end - start));
    start = end + sep.size();
  }
  return pieces;
}

// Looks for the word anywhere in the key, case-sensitively, and the first test that hits wins: a
// key holding both "expires" and "path" is taken as the expiry.
COOKIE_CONTEXT IndexOfKey(std::string_view key) {
  if (key.find("expires") != std::string_view::npos) return COOKIE_CONTEXT_EXPIRES;
  if (key.find("path") != std::string_view::npos) return COOKIE_CONTEXT_PATH;
  if (key.find("domain") != std::string_view::npos) return COOKIE_CONTEXT_DOMAIN;
  if (key.find("properties") != std::string_view::npos) return COOKIE_CONTEXT_PROPERTIES;
  return COOKIE_CONTEXT_NONE;
}

// A missing string becomes an empty view, so callers need no null test of their own.
std::string_view View(const CVZString8* s) {
  if (!s || !s->Ptr()) return std::string_view();
  return std::string_view(s->Ptr(), static_cast<size_t>(s->GetLength()));
}

// An empty part is found in any string that is present, but a missing string contains nothing.
bool Contains(const CVZString8* s, const char* part) {
  return s && part && View(s).find(part) != std::string_view::npos;
}

}  // namespace

CVZFileProperty::CVZFileProperty() {
  std::memcpy(m_szProperty, kNoFlags, sizeof m_szProperty);
}

CVZFileProperty::~CVZFileProperty() = default;

void CVZFileProperty::SetInformation(const unsigned char* text, int length, COOKIE_CONTEXT index) {
  if (!text || length <= 0 || index < COOKIE_CONTEXT_NAME || index >= COOKIE_CONTEXT_NONE) return;
  // Slots are created on first use, so a null slot means the record never had that value.
  if (!m_pInfo[index]) m_pInfo[index] = std::make_unique<CVZString8>();
  m_pInfo[index]->Copy(text, length);
  // SetProperty reads up to a NUL, which text need not have, so it gets the stored copy.
  if (index == COOKIE_CONTEXT_PROPERTIES) SetProperty(m_pInfo[index]->Ptr());
}

CVZString8* CVZFileProperty::GetInformation(COOKIE_CONTEXT index) const {
  if (index < COOKIE_CONTEXT_NAME || index >= COOKIE_CONTEXT_NONE) return nullptr;
  return m_pInfo[index].get();
}

void CVZFileProperty::SetProperty(const char* flags) {
  if (!flags) return;
  // A shorter text changes only the leading flags: "11" over "00000" gives "11000". The terminator
  // at index 5 is never touched.
  for (int i = 0; i < kVZCookieFlagCount && flags[i]; ++i) m_szProperty[i] = flags[i];
}

int CVZFileProperty::GetProperty(COOKIE_FILE_PROPERTY i) const {
  if (i < COOKIE_FILE_PROPERTY_0 || i > COOKIE_FILE_PROPERTY_4) return 0;
  return m_szProperty[i] == '1' ? 1 : 0;
}

void CVZFileProperty::SetFileName(const char* name, int length) {
  SetInformation(reinterpret_cast<const unsigned char*>(name), length, COOKIE_CONTEXT_NAME);
}

int CVZFileProperty::FormatFromBuffer(const char* text, int length) {
  if (!text || length < 1) return 0;
  std::string_view record(text, static_cast<size_t>(length));
  // Only the first "=" ends the name. "a.xml=expires=9&path=cfg" gives the name "a.xml" and the
  // attributes "expires=9" and "path=cfg".
  size_t eq = record.find(kVZCookieKeyValueSeparator);
  // Without "=", or with one in first place, the whole text is the name.
  if (eq == std::string_view::npos || eq == 0) {
    SetFileName(text, length);
    return 1;
  }
  SetFileName(text, static_cast<int>(eq));
  for (std::string_view piece :
       Split(record.substr(eq + 1), std::string_view(&kVZCookieAttributeSeparator, 1))) {
    std::vector<std::string_view> parts = Split(piece, std::string_view(&kVZCookieKeyValueSeparator, 1));
    // Split drops empty pieces, so "path=" has one part and "path=a=b" three; both are skipped and
    // the list goes on.
    if (parts.size() != 2) continue;
    std::string_view key = Trim(parts[0]);
    std::string_view value = Trim(parts[1]);
    // A value of nothing but blanks ends the attribute list.
    if (value.empty()) break;
    COOKIE_CONTEXT index = IndexOfKey(key);
    if (index == COOKIE_CONTEXT_NONE) continue;
    SetInformation(reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()),
                   index);
  }
  return 1;
}

int CVZFileProperty::SerializeToBuffer(CVZSmartBuffer& buf) const {
  std::string_view name = View(GetFileName());
  if (name.empty()) return 0;
  std::string attributes;
  // Empty values are left out, and the separator goes in front of all but the first attribute.
  // Name "a.xml" with only the path "cfg" is written as "a.xml=path=cfg".
  auto add = [&attributes](const char* key, std::string_view value) {
    if (value.empty()) return;
    if (!attributes.empty()) attributes += kVZCookieAttributeSeparator;
    attributes.append(key).append(1, kVZCookieKeyValueSeparator).append(value);
  };
  add("expires", View(GetInformation(COOKIE_CONTEXT_EXPIRES)));
  add("path", View(GetInformation(COOKIE_CONTEXT_PATH)));
  add("domain", View(GetInformation(COOKIE_CONTEXT_DOMAIN)));
  // Flags without a "1" are not written; a record read back without them starts with all flags at
  // "0".
  if (std::memchr(m_szProperty, '1', kVZCookieFlagCount))
    add("properties", std::string_view(m_szProperty, kVZCookieFlagCount));
  std::string written(name);
  if (!attributes.empty()) written.append(1, kVZCookieKeyValueSeparator).append(attributes);
  buf.Append(written.data(), static_cast<int>(written.size()));
  return 1;
}

// The reference is to a member that the next call rebuilds. Path "cfg" or "cfg/" with name "a.xml"
// both give "cfg/a.xml".
const CVZString8& CVZFileProperty::GetFullPath() {
  std::string full;
  std::string_view path = View(GetFilePath());
  if (!path.empty()) {
    full.append(path);
    if (path.back() != '/') full += '/';
  }
  full.append(View(GetFileName()));
  m_strFullPath.Empty();
  m_strFullPath.Copy(full.data(), static_cast<int>(full.size()));
  return m_strFullPath;
}

CVZCookieMgr::CVZCookieMgr() : m_pList(std::make_unique<CVZArrayPtr<CVZFileProperty>>()) {}

CVZCookieMgr::~CVZCookieMgr() {
  // Has to come before DestroyAll, since it serializes the records.
  WriteCookie();
  if (m_pList) m_pList->DestroyAll();
}

int CVZCookieMgr::LoadCookie() {
  if (!m_pList) return 0;
  // The old records go first, so a failed read leaves an empty list and not the previous one.
  m_pList->DestroyAll();
  std::unique_ptr<CVZSmartBuffer> bytes(CVZFile::CreateBufFromFile(kVZCookieFileName));
  if (!bytes) return 0;
  std::string_view text(bytes->GetBuffer(), static_cast<size_t>(bytes->GetBufferLen()));
  for (std::string_view piece : Split(text, std::string_view(&kVZCookieRecordSeparator, 1))) {
    auto record = std::make_unique<CVZFileProperty>();
    if (!record->FormatFromBuffer(piece.data(), static_cast<int>(piece.size()))) continue;
    // The list takes ownership only when Add succeeds; a refused record is deleted here.
    if (m_pList->Add(record.get())) record.release();
  }
  return m_pList->GetSize() > 0 ? 1 : 0;
}

void CVZCookieMgr::CheckCookiaData() {
  if (!m_pList) return;
  int i = 0;
  while (i < m_pList->GetSize()) {
    CVZFileProperty* record = m_pList->GetAt(i);
    CVZString8* expires = record ? record->GetExpires() : nullptr;
    // A record without an expiry is kept for good.
    if (!expires || VZIsLaterThanCurTime(expires->Ptr())) {
      ++i;
      continue;
    }
    const CVZString8& full = record->GetFullPath();
    // Without a name the full path would be just the folder, so such a record is left alone.
    if (View(record->GetFileName()).empty() || full.GetLength() < 1) {
      ++i;
      continue;
    }
    // Only ever a document file: the kit refuses names that climb out of the folder.
    CVZFile::Remove(full.Ptr());
    // full belongs to the record, so the file is removed before the record is destroyed. The next
    // record moves to index i, which therefore does not advance.
    m_pList->RemoveAtAndDestroyElem(i);
  }
}

int CVZCookieMgr::WriteCookie() {
  if (!m_pList || !m_bChanged) return 0;
  CVZSmartBuffer text;
  for (int i = 0; i < m_pList->GetSize(); ++i) {
    CVZFileProperty* record = m_pList->GetAt(i);
    // Each record is written to its own buffer first, so a skipped one leaves no stray separator.
    CVZSmartBuffer one;
    if (!record || !record->SerializeToBuffer(one) || one.GetBufferLen() < 1) continue;
    if (text.GetBufferLen() > 0) text.Append(&kVZCookieRecordSeparator, 1);
    text.Append(one.GetBuffer(), one.GetBufferLen());
  }
  if (text.GetBufferLen() < 1) return 0;
  return CVZFile::WriteToFile(kVZCookieFileName, &text) ? 1 : 0;
}

// Names match by substring in list order: "a.xml" also matches a record named "data.xml" if that
// one comes first.
CVZFileProperty* CVZCookieMgr::GetCookie(const char* name, const char* path, const char* domain) const {
  if (!name || !m_pList) return nullptr;
  for (int i = 0; i < m_pList->GetSize(); ++i) {
    CVZFileProperty* record = m_pList->GetAt(i);
    if (!record || !Contains(record->GetFileName(), name)) continue;
    // The first record by name decides, even when it fails the tests below.
    if (path && !Contains(record->GetFilePath(), path)) return nullptr;
    if (domain && !Contains(record->GetFileDomain(), domain)) return nullptr;
    return record;
  }
  return nullptr;
}

// Uses the record as a search pattern: a missing name finds nothing, while a missing path or
// domain is not tested.
CVZFileProperty* CVZCookieMgr::GetCookie(CVZFileProperty& record) const {
  CVZString8* name = record.GetFileName();
  CVZString8* path = record.GetFilePath();
  CVZString8* domain = record.GetFileDomain();
  return GetCookie(name ? name->Ptr() : nullptr, path ? path->Ptr() : nullptr,
                   domain ? domain->Ptr() : nullptr);
}

int CVZCookieMgr::CheckFileIsAlive(const char* name, const char* path, const char* domain) const {
  CVZFileProperty* record = GetCookie(name, path, domain);
  if (!record) return 0;
  CVZString8* expires = record->GetExpires();
  // No expiry means the file stays alive.
  if (!expires) return 1;
  return VZIsLaterThanCurTime(expires->Ptr());
}

int CVZCookieMgr::CheckFileIsAlive(CVZFileProperty& record) const {
  CVZString8* name = record.GetFileName();
  CVZString8* path = record.GetFilePath();
  CVZString8* domain = record.GetFileDomain();
  return CheckFileIsAlive(name ? name->Ptr() : nullptr, path ? path->Ptr() : nullptr,
                          domain ? domain->Ptr() : nullptr);
}

void GetElementsSplitedByWord(CVZArrayPtr<CVZString8>& out, const char* data, int dataLength,
                              const char* separator, int separatorLength) {
  // Happens before data is checked, so null data still leaves out empty.
  out.DestroyAll();
  if (!data || dataLength < 0) return;
  std::string_view sep = separator && separatorLength > 0
                             ? std::string_view(separator, static_cast<size_t>(separatorLength))
                             : std::string_view();
  for (std::string_view piece : Split(std::string_view(data, static_cast<size_t>(dataLength)), sep)) {
    auto s = std::make_unique<CVZString8>();
    s->Copy(piece.data(), static_cast<int>(piece.size()));
    if (out.Add(s.get())) s.release();
  }
}

// Months count as 30 days, so month 1 day 31 and month 2 day 1 give the same value. Year 2024,
// month 1, day 1 at midnight comes to 62957174400, which wraps to 2827632256.
uint32_t VZTimeValToUInt(const CVZTimeVal& t) {
  uint32_t v = static_cast<uint32_t>(t.m_nYear);
  v = v * 12u + static_cast<uint32_t>(t.m_nMonth);
  v = v * 30u + static_cast<uint32_t>(t.m_nDay);
  v = v * 24u + static_cast<uint32_t>(t.m_nHour);
  v = v * 60u + static_cast<uint32_t>(t.m_nMinute);
  v = v * 60u + static_cast<uint32_t>(t.m_nSecond);
  return v;
}

int VZIsLaterThanCurTime(const char* expires) {
  if (!expires) return 0;
  CVZTime clock;
  // A 32-bit value has at most ten digits, so it fits with its terminator.
  char now[16];
  std::snprintf(now, sizeof now, "%u", VZTimeValToUInt(clock.GetCurrentLocalTime()));
  size_t a = std::strlen(expires);
  size_t b = std::strlen(now);
  // Lengths decide first because strcmp alone would put "9" after "10". Leading zeros therefore
  // make a text count as later.
  if (a != b) return a > b ? 1 : 0;
  // An expiry equal to the current time has already passed.
  return std::strcmp(expires, now) > 0 ? 1 : 0;
}

/*
 * Keeps named text values in named segments and parses them from tagged text. Loading runs from
 * file to buffer to LoadFromData, which cuts out one block at a time and hands its content to a
 * new segment, where SplitString fills a hash table. CSettingVariablesMgr owns two such sets, one
 * written at run time and one read from kVZSimpleConfigFile; Init replaces both, so pointers into
 * the old sets end there. Remembering a stock code also asks a shared lookup function, guarded by
 * a mutex, which variable to write.
 */
#include "config/setting_variables.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kit/smart_buffer.h"
#include "kit/text_pieces.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

namespace {

// A line is name==value, ended by CR LF. A lone LF does not end it: "a==1\nb==2" splits at "=="
// into three pieces and is dropped as a whole.
constexpr const char* kLineSeparator = "\r\n";
constexpr const char* kPairSeparator = "==";

// Market kinds that keep a last code.
constexpr int kMarketKindUnknown = 1;
constexpr int kMarketKindSector = 2;
constexpr int kMarketKindIndex = 3;
constexpr int kMarketKindStock = 4;

std::mutex g_marketTypeLock;
std::function<int(CVZString8&)> g_marketTypeLookup;

// The bytes up to len or the first NUL, whichever comes first.
std::string_view BytesOf(const char* data, int len) {
  if (!data || len <= 0) return {};
  const void* nul = std::memchr(data, 0, static_cast<size_t>(len));
  size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : static_cast<size_t>(len);
  return std::string_view(data, n);
}

// A variable name as its hash key: every byte widened to one unit.
std::vector<unsigned short> KeyOf(std::string_view name) {
  // The extra unit stays zero and ends the key, because the table gets only key.data() and no
  // length. The cast to unsigned char keeps high bytes small: 0xE4 becomes 0x00E4, where a signed
  // char would give 0xFFE4.
  std::vector<unsigned short> key(name.size() + 1, 0);
  for (size_t i = 0; i < name.size(); ++i) key[i] = static_cast<unsigned char>(name[i]);
  return key;
}

// The caller owns the new text until a table's Add accepts it, and deletes it when Add gives 0.
CVZString8* NewText(std::string_view s) {
  auto* text = new CVZString8();
  text->Copy(s.data(), static_cast<int>(s.size()));
  return text;
}

}  // namespace

void VZSetStockMarketTypeLookup(std::function<int(CVZString8& code)> lookup) {
  std::lock_guard<std::mutex> hold(g_marketTypeLock);
  g_marketTypeLookup = std::move(lookup);
}

// ---------------------------------------------------------------------------------------------------------
// CSettingSeg

CSettingSeg::~CSettingSeg() {
  delete m_pVariables;
}

void CSettingSeg::SetSegName(const char* text, int len) {
  if (!text || len <= 0) return;
  m_strName.Copy(text, len);
}

void CSettingSeg::SetSegName(const CVZString8& name) {
  m_strName = name;
}

void CSettingSeg::GetSegName(CVZString8& name) const {
  name = m_strName;
}

int CSettingSeg::InitVariableTable(int buckets) {
  // The bucket count matters only when the table is first made; for an existing table it is
  // ignored.
  if (m_pVariables) {
    m_pVariables->RemoveAllAndDestroyElem();
  } else {
    m_pVariables = new CVZHashTable<CVZString8>(buckets);
  }
  return 1;
}

int CSettingSeg::LoadFromDataNoSegName(const char* data, int len) {
  if (!data || len <= 0) return 0;
  InitVariableTable(kVZSettingSegBuckets);
  SplitString(*m_pVariables, data, len, kLineSeparator, kPairSeparator);
  return 1;
}

void CSettingSeg::SplitString(CVZHashTable<CVZString8>& table, const char* data, int len, const char* lineSep,
                              const char* pairSep) {
  if (!lineSep || !pairSep || !*lineSep || !*pairSep) return;
  for (std::string_view line : VZSplitPieces(BytesOf(data, len), lineSep)) {
    std::vector<std::string_view> pair = VZSplitPieces(line, pairSep);
    // "a==1" stores 1 under a, while "a==" leaves one piece and "a==b==c" gives three, so both are
    // skipped. A value can therefore be neither empty nor contain the pair separator.
    if (pair.size() != 2) continue;
    std::vector<unsigned short> key = KeyOf(pair[0]);
    CVZString8* value = NewText(pair[1]);
    if (!table.Add(key.data(), value)) delete value;
  }
}

int CSettingSeg::FindStringPosAndLen(const char* data, int len, const char* begin, const char* end, int& pos,
                                     int& contentLen) {
  if (!data || !begin || !end || len <= 0 || !*begin || !*end) return 0;
  std::string_view text = BytesOf(data, len);
  size_t b = text.find(begin);
  if (b == std::string_view::npos) return 0;
  // The search starts one byte after the start of begin, so an end that overlaps or directly
  // follows begin is found and gives 0 below. In "<a>x</a>" with "<" and ">", b is 0, e is 2,
  // start is 1 and the length is 1.
  size_t e = text.find(end, b + 1);
  if (e == std::string_view::npos) return 0;
  size_t start = b + std::strlen(begin);
  if (e <= start) return 0;
  pos = static_cast<int>(start);
  contentLen = static_cast<int>(e - start);
  return 1;
}

void CSettingSeg::SetSetting(const char* name, const char* value) {
  if (!name || !value) return;
  if (!m_pVariables) m_pVariables = new CVZHashTable<CVZString8>(kVZSettingSegBuckets);
  std::vector<unsigned short> key = KeyOf(name);
  CVZString8* text = NewText(value);
  if (!m_pVariables->Add(key.data(), text)) delete text;
}

int CSettingSeg::GetSetting(const char* name, CVZString8& value) const {
  if (!name || !m_pVariables) return 0;
  std::vector<unsigned short> key = KeyOf(name);
  CVZString8* found = m_pVariables->FindObj(key.data());
  if (!found) return 0;
  value = *found;
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// CSettingVariables

CSettingVariables::CSettingVariables() : m_pSegs(new CVZArrayPtr<CSettingSeg>()) {}

CSettingVariables::~CSettingVariables() {
  m_pSegs->DestroyAll();
  delete m_pSegs;
}

void CSettingVariables::LoadFromFile(const char* fileName) {
  std::unique_ptr<CVZSmartBuffer> buf(CVZFile::CreateBufFromFile(fileName));
  if (!buf || buf->GetBufferLen() < 1) return;
  LoadFromData(buf->GetBuffer(), buf->GetBufferLen());
}

void CSettingVariables::LoadFromData(const char* data, int len) {
  std::string_view all = BytesOf(data, len);
  size_t p = 0;
  while (p < all.size()) {
    std::string_view rest = all.substr(p);
    int restLen = static_cast<int>(rest.size());
    int namePos = 0;
    int nameLen = 0;
    if (!CSettingSeg::FindStringPosAndLen(rest.data(), restLen, "<", ">", namePos, nameLen)) break;
    std::string_view name = rest.substr(static_cast<size_t>(namePos), static_cast<size_t>(nameLen));
    std::string openTag = "<" + std::string(name) + ">";
    std::string closeTag = "</" + std::string(name) + ">";
    int contentPos = 0;
    int contentLen = 0;
    // The second search uses the full tags built from the name, so other tags inside the content
    // do not end the block.
    if (!CSettingSeg::FindStringPosAndLen(rest.data(), restLen, openTag.c_str(), closeTag.c_str(), contentPos,
                                          contentLen)) {
      break;
    }
    auto* seg = new CSettingSeg();
    seg->LoadFromDataNoSegName(rest.data() + contentPos, contentLen);
    seg->SetSegName(name.data(), static_cast<int>(name.size()));
    if (!m_pSegs->Add(seg, 1)) delete seg;
    // Steps behind the closing tag; contentPos counts from rest and so covers text before the
    // opening tag too. For "<a>x==1</a>" this adds 3 + 4 + 4 = 11, the whole block. contentLen is
    // at least 1 here, so p grows on every pass and the loop ends.
    p += static_cast<size_t>(contentPos) + static_cast<size_t>(contentLen) + closeTag.size();
  }
}

CSettingSeg* CSettingVariables::GetSeg(const char* name) const {
  if (!name) return nullptr;
  // Searches in load order, so when two blocks share a name, reads and writes by name reach only
  // the first.
  for (int i = 0; i < m_pSegs->GetSize(); ++i) {
    CSettingSeg* seg = m_pSegs->GetAt(i);
    if (seg && seg->GetSegName().Ptr() && std::strcmp(seg->GetSegName().Ptr(), name) == 0) return seg;
  }
  return nullptr;
}

int CSettingVariables::GetSegCount() const {
  return m_pSegs->GetSize();
}

CSettingSeg* CSettingVariables::GetSegAt(int index) const {
  return m_pSegs->GetAt(index);
}

void CSettingVariables::SetVariableValue(const char* name, const char* value, const char* segment) {
  if (!name || !value || !segment) return;
  CSettingSeg* seg = GetSeg(segment);
  if (!seg) {
    seg = new CSettingSeg();
    CVZString8 segName;
    segName = segment;
    seg->SetSegName(segName);
    // The array owns the segment once Add accepts it; otherwise the value is dropped with the
    // segment.
    if (!m_pSegs->Add(seg, 1)) {
      delete seg;
      return;
    }
  }
  seg->SetSetting(name, value);
}

void CSettingVariables::SetVariableValue(const char* name, int value, const char* segment) {
  CVZString8 text;
  // Numbers are kept as decimal text, so 7 is stored as "7" and either getter can read it.
  text.Format("%d", value);
  SetVariableValue(name, text.Ptr(), segment);
}

int CSettingVariables::GetVariableValue(const char* name, CVZString8& value, const char* segment) const {
  if (!name || !segment) return 0;
  CSettingSeg* seg = GetSeg(segment);
  return seg ? seg->GetSetting(name, value) : 0;
}

int CSettingVariables::GetVariableValue(const char* name, int& value, const char* segment) const {
  CVZString8 text;
  if (!GetVariableValue(name, text, segment)) return 0;
  value = static_cast<int>(text.GetInt());
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// CSettingVariablesMgr

CSettingVariablesMgr::CSettingVariablesMgr() {
  Init();
}

CSettingVariablesMgr::~CSettingVariablesMgr() {
  delete m_pVariables;
  delete m_pSimpleConfig;
}

void CSettingVariablesMgr::Init() {
  // Both pointers start out null, so the first call, from the constructor, deletes nothing. A
  // later call drops the variables set so far, the last codes included, but leaves m_strStockCode
  // as it is.
  delete m_pVariables;
  delete m_pSimpleConfig;
  m_pVariables = new CSettingVariables();
  m_pSimpleConfig = new CSettingVariables();
  m_pSimpleConfig->LoadFromFile(kVZSimpleConfigFile);
}

void CSettingVariablesMgr::SetVariableValue(const char* name, const char* value, const char* segment) {
  m_pVariables->SetVariableValue(name, value, segment);
}

void CSettingVariablesMgr::SetVariableValue(const char* name, int value, const char* segment) {
  m_pVariables->SetVariableValue(name, value, segment);
}

int CSettingVariablesMgr::GetVariableValue(const char* name, CVZString8& value, const char* segment) const {
  return m_pVariables->GetVariableValue(name, value, segment);
}

int CSettingVariablesMgr::GetVariableValue(const char* name, int& value, const char* segment) const {
  return m_pVariables->GetVariableValue(name, value, segment);
}

void CSettingVariablesMgr::SetStockCode(const CVZString16& code) {
  code.GetString8(m_strStockCode);
  SetLastStockCode(m_strStockCode);
}

void CSettingVariablesMgr::SetLastStockCode(const CVZString8& code) {
  if (!code.Ptr() || code.GetLength() == 0) return;
  std::function<int(CVZString8&)> lookup;
  {
    // The function is copied under the lock and called after its release, so a lookup that
    // installs another one does not block on this mutex. After an uninstall, a call that already
    // took its copy still runs the old function.
    std::lock_guard<std::mutex> hold(g_marketTypeLock);
    lookup = g_marketTypeLookup;
  }
  // The lookup takes a non-const reference and may change its argument, so it gets a copy; the
  // value stored below is the code as passed in.
  CVZString8 copy(code);
  int kind = lookup ? lookup(copy) : kMarketKindUnknown;
  const char* variable = nullptr;
  switch (kind) {
    case kMarketKindSector:
      variable = kVZVarLastSectorCode;
      break;
    case kMarketKindIndex:
      variable = kVZVarLastIndexCode;
      break;
    case kMarketKindStock:
      variable = kVZVarLastStockCode;
      break;
    default:
      // Without a lookup, or for a kind outside 2 to 4, the last codes already kept stay
      // unchanged.
      return;
  }
  m_pVariables->SetVariableValue(variable, code.Ptr(), kVZSegLastStockCode);
}

void CSettingVariablesMgr::GetStockCode(CVZString16& code) const {
  if (!m_strStockCode.Ptr() || m_strStockCode.GetLength() == 0) {
    code.Empty();
    return;
  }
  m_strStockCode.GetString16(code);
}

int CSettingVariablesMgr::LookUpPageId(const char* segment, int pageId) const {
  if (!m_pSimpleConfig) return -1;
  // The decimal page id is the variable name: with "12==34" in the segment, page 12 gives 34. Each
  // direction has its own segment, so a pair must be listed in both to be found both ways.
  CVZString8 key;
  key.Format("%d", pageId);
  CVZString8 value;
  if (!m_pSimpleConfig->GetVariableValue(key.Ptr(), value, segment)) return -1;
  return static_cast<int>(value.GetInt());
}

int CSettingVariablesMgr::GetLandscapePageIdFromPortrait(int pageId) const {
  return LookUpPageId(kVZSegPortraitToLandscape, pageId);
}

int CSettingVariablesMgr::GetPortraitPageIdFromLandscape(int pageId) const {
  return LookUpPageId(kVZSegLandscapeToPortrait, pageId);
}

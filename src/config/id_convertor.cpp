/*
 * Builds hash tables of ids from a tagged configuration text, answers membership and URL questions
 * from them, and keeps the user's account, id and password digest. PraseConfig cuts each known
 * section out by its tags and hands it to a parser that fills one table, a line becoming one
 * entry. An entry's value may itself be a list, which IsInTable searches piece by piece. The
 * tables exist from construction on, so a lookup before LoadConfig simply finds nothing. The
 * digest goes another way: it is kept encrypted in a record and decrypted anew at each
 * GetPasswdMD5.
 */
#include "config/id_convertor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "config/config_upcalls.h"
#include "config/resource_files.h"
#include "kit/smart_buffer.h"
#include "kit/text_pieces.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

namespace {

// The first three characters of a provisional (unregistered) account.
constexpr char16_t kProvisionalPrefix[] = u"mt_";
// Counts the prefix without its terminating zero. The two must change together, since this many
// characters are cut from the account and compared with the whole prefix.
constexpr int kProvisionalPrefixLength = 3;
// Accounts this short are taken as registered without looking at a prefix.
constexpr int kShortAccountLength = 2;
constexpr int kMobileNumberLength = 11;
// The digest record is read into a buffer of this initial capacity.
constexpr int kPasswdRecordCapacity = 128;

// The text up to its first NUL byte, at most length bytes.
std::string_view TextOf(const char* data, int length) {
  if (!data || length < 1) return {};
  // The view borrows data, so it must not outlive the buffer it was made from.
  const void* nul = std::memchr(data, 0, static_cast<size_t>(length));
  size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : static_cast<size_t>(length);
  return std::string_view(data, n);
}

// A piece as the kit's byte string; 0 (logged) for a piece too long for one.
int ToString8(std::string_view piece, CVZString8& out) {
  // Compared as size_t, before the length is narrowed to int for Copy.
  if (piece.size() >= static_cast<size_t>(kVZString8MaxCapacity)) {
    // The condition is already known to be false here; the assert is there to report it.
    VZ_ASSERT(piece.size() < static_cast<size_t>(kVZString8MaxCapacity));
    return 0;
  }
  out.Copy(piece.data(), static_cast<int>(piece.size()));
  return 1;
}

// Calls store(key, value) for each line of exactly two pieces.
template <class Store>
void ForEachPair(const char* data, int count, const char* lineSep, const char* pairSep, Store store) {
  if (!data || count < 1 || !lineSep || !pairSep || !*lineSep || !*pairSep) return;
  for (std::string_view line : VZSplitPieces(TextOf(data, count), lineSep)) {
    std::vector<std::string_view> parts = VZSplitPieces(line, pairSep);
    // With "=" standing for the pair separator, "5=1" is stored, while "5=1=2" makes three pieces
    // and is skipped. A value therefore cannot contain its section's pair separator.
    if (parts.size() != 2) continue;
    CVZString8 key;
    if (!ToString8(parts[0], key)) continue;
    CVZString16 wideKey;
    key.GetString16(wideKey);
    // The value is a view into data, valid only during the call; store must copy what it keeps.
    store(wideKey, parts[1]);
  }
}

// Borrows the string's buffer without copying, so the string must live, unchanged, as long as the
// view is used.
std::u16string_view View(const CVZString16& s) {
  if (!s.Ptr()) return {};
  return std::u16string_view(reinterpret_cast<const char16_t*>(s.Ptr()), static_cast<size_t>(s.GetLength()));
}

// Reader and writer both take the key from here, so they address the same record.
CVZString16 PasswdRecordKey() {
  CVZString16 key;
  key = kVZPasswdMD5Record;
  return key;
}

// The digest's sealed record opens only as that record, never as a copied passport or cookie.
std::string PasswdSealContext() {
  // Sealing and opening must use the same context. If this text changes, digests already stored no
  // longer open and GetPasswdMD5 treats them as absent.
  return std::string("record ") + kVZPasswdMD5Record;
}

}  // namespace

CVZIDConvertor::CVZIDConvertor() {
  for (auto& table : m_pSectionTables) table = std::make_unique<CVZHashTable<CVZString8>>(kVZIDTableBuckets);
  m_pTechDataIdTable = std::make_unique<CVZHashTable<CVZString8>>(kVZIDTableBuckets);
  m_pReqIdTable = std::make_unique<CVZHashTable<int>>(kVZIDTableBuckets);
  m_pDefaultTechTable = std::make_unique<CVZHashTable<CVZString8>>(kVZIDTableBuckets);
  m_pCompUrlTable = std::make_unique<CVZHashTable<CVZString8>>(kVZIDTableBuckets);
  m_pSpecialIdTable = std::make_unique<CVZHashTable<CVZString8>>(kVZIDTableBuckets);
}

CVZIDConvertor::~CVZIDConvertor() = default;

// A null name or a file that yields no buffer leaves the tables and the URL list as they were, and
// the caller is not told.
void CVZIDConvertor::LoadConfig(const char* name) {
  if (!name) return;
  std::unique_ptr<CVZSmartBuffer> buf(CVZFile::CreateBufFromFile(name));
  if (!buf) return;
  PraseConfig(buf->GetBuffer(), buf->GetBufferLen());
}

void CVZIDConvertor::PraseConfig(const char* text, int length) {
  using Parser = void (CVZIDConvertor::*)(const char*, int);
  struct Section {
    const char* openTag;
    const char* closeTag;
    Parser parse;
  };
  // The brackets belong to the tags, so "<techs>" does not match inside "<techs_stock>". Each row
  // fills a table of its own, so the order of the rows does not matter.
  static constexpr Section kSections[] = {
      {"<techs_stock>", "</techs_stock>", &CVZIDConvertor::PraseConfigStockTechs},
      {"<techs_def_stock>", "</techs_def_stock>", &CVZIDConvertor::PraseConfigAdapTechStock},
      {"<techs_market>", "</techs_market>", &CVZIDConvertor::PraseConfigMarketTechs},
      {"<techs_vip>", "</techs_vip>", &CVZIDConvertor::PraseConfigVIPTechs},
      {"<techs_default>", "</techs_default>", &CVZIDConvertor::PraseConfigDefaultTech},
      {"<techs>", "</techs>", &CVZIDConvertor::PraseConfigTechsID},
      {"<techs_orderid>", "</techs_orderid>", &CVZIDConvertor::PraseConfigTechsToOrderID},
      {"<relid_stock>", "</relid_stock>", &CVZIDConvertor::PraseConfigRelIdStock},
      {"<relid_cls_stock>", "</relid_cls_stock>", &CVZIDConvertor::PraseConfigRelIdClsStock},
      {"<relid_market>", "</relid_market>", &CVZIDConvertor::PraseConfigRelIdMarket},
      {"<relid_vip>", "</relid_vip>", &CVZIDConvertor::PraseConfigRelIdVIP},
      {"<relid_negate>", "</relid_negate>", &CVZIDConvertor::PraseConfigRelIdNegate},
      {"<relid>", "</relid>", &CVZIDConvertor::PraseConfigRelatedID},
      {"<focusid_stock>", "</focusid_stock>", &CVZIDConvertor::PraseConfigFocIdStock},
      {"<focusid_market>", "</focusid_market>", &CVZIDConvertor::PraseConfigFocIdMarket},
      {"<focusid_vip>", "</focusid_vip>", &CVZIDConvertor::PraseConfigFocIdVIP},
      {"<focusid>", "</focusid>", &CVZIDConvertor::PraseConfigFocusID},
      {"<tech_dataid>", "</tech_dataid>", &CVZIDConvertor::PraseConfigTechDataID},
      {"<reqid>", "</reqid>", &CVZIDConvertor::PraseConfigReqID},
      {"<comid_url>", "</comid_url>", &CVZIDConvertor::PraseConfigCompIdToUrl},
      {"<special_id>", "</special_id>", &CVZIDConvertor::PraseConfigSpecialID},
  };
  for (const Section& section : kSections) {
    int start = 0;
    int count = 0;
    // Only the first occurrence of a section is read. A missing or empty section leaves its table
    // untouched.
    if (FindStringPosAndLen(text, length, section.openTag, section.closeTag, start, count)) {
      (this->*section.parse)(text + start, count);
    }
  }
  // Runs after the sections are parsed, because the list is rebuilt from the component URL table
  // and would otherwise lag behind it.
  CollectUrls();
}

// For "<relid>5=1</relid>" the open tag is at 0 and 7 long and the close tag is at 10, so start is
// 7 and count is 3. An empty section gives 0, as does a close tag that only stands before the open
// one. start and count are written only on success.
int CVZIDConvertor::FindStringPosAndLen(const char* data, int length, const char* openTag,
                                        const char* closeTag, int& start, int& count) {
  if (!data || length < 1 || !openTag || !closeTag || !*openTag || !*closeTag) return 0;
  std::string_view text = TextOf(data, length);
  size_t p = text.find(openTag);
  if (p == std::string_view::npos) return 0;
  size_t q = text.find(closeTag, p + 1);
  if (q == std::string_view::npos) return 0;
  size_t n = std::strlen(openTag);
  if (q <= p + n) return 0;
  start = static_cast<int>(p + n);
  count = static_cast<int>(q - p - n);
  return 1;
}

// Adds to the table without emptying it, so parsing a second text leaves entries of the first
// whose keys do not come again.
void CVZIDConvertor::ParseSection(CVZHashTable<CVZString8>* table, const char* content, int count,
                                  const char* pairSep) {
  if (!content || count < 1 || !table) return;
  SplitString(*table, content, count, kVZIDLineSeparator, pairSep);
}

// This and the following section parsers share one signature so that PraseConfig can call them
// through its list; each one only picks the table and the pair separator.
void CVZIDConvertor::PraseConfigStockTechs(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_TECHS_STOCK].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigAdapTechStock(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_TECHS_DEF_STOCK].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigMarketTechs(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_TECHS_MARKET].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigVIPTechs(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_TECHS_VIP].get(), content, count, kVZIDPairSeparator);
}
// This table lies outside m_pSectionTables, so GetSectionTable cannot reach it.
void CVZIDConvertor::PraseConfigDefaultTech(const char* content, int count) {
  ParseSection(m_pDefaultTechTable.get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigTechsID(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_TECHS].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigTechsToOrderID(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_TECHS_ORDERID].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigRelIdStock(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_RELID_STOCK].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigRelIdClsStock(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_RELID_CLS_STOCK].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigRelIdMarket(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_RELID_MARKET].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigRelIdVIP(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_RELID_VIP].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigRelIdNegate(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_RELID_NEGATE].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigRelatedID(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_RELID].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigFocIdStock(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_FOCUSID_STOCK].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigFocIdMarket(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_FOCUSID_MARKET].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigFocIdVIP(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_FOCUSID_VIP].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigFocusID(const char* content, int count) {
  ParseSection(m_pSectionTables[VZ_ID_FOCUSID].get(), content, count, kVZIDPairSeparator);
}
void CVZIDConvertor::PraseConfigTechDataID(const char* content, int count) {
  ParseSection(m_pTechDataIdTable.get(), content, count, kVZIDPairSeparator);
}
// Repeats the checks of ParseSection instead of calling it, because this table holds int values
// and needs the other SplitString.
void CVZIDConvertor::PraseConfigReqID(const char* content, int count) {
  if (!content || count < 1 || !m_pReqIdTable) return;
  SplitString(*m_pReqIdTable, content, count, kVZIDLineSeparator, kVZIDPairSeparator);
}
// Uses a pair separator of its own, unlike the other sections.
void CVZIDConvertor::PraseConfigCompIdToUrl(const char* content, int count) {
  ParseSection(m_pCompUrlTable.get(), content, count, kVZIDUrlPairSeparator);
}
void CVZIDConvertor::PraseConfigSpecialID(const char* content, int count) {
  ParseSection(m_pSpecialIdTable.get(), content, count, kVZIDPairSeparator);
}

void CVZIDConvertor::SplitString(CVZHashTable<CVZString8>& table, const char* data, int count,
                                 const char* lineSep, const char* pairSep) {
  ForEachPair(data, count, lineSep, pairSep, [&table](const CVZString16& key, std::string_view value) {
    auto* text = new CVZString8();
    // The table owns the text once Add succeeds; a value that is too long or not taken is deleted
    // here.
    if (!ToString8(value, *text) || !table.Add(key.Ptr(), text)) delete text;
  });
}

void CVZIDConvertor::SplitString(CVZHashTable<int>& table, const char* data, int count, const char* lineSep,
                                 const char* pairSep) {
  ForEachPair(data, count, lineSep, pairSep, [&table](const CVZString16& key, std::string_view value) {
    CVZString8 text;
    // Drops the line of an overlong value before anything is allocated, so no number is stored for
    // it.
    if (!ToString8(value, text)) return;
    auto* number = new int(static_cast<int>(text.GetInt()));
    if (!table.Add(key.Ptr(), number)) delete number;
  });
}

// Gives -1 when the key has no entry, 0 when its list lacks the item and 1 when it holds it, so a
// caller must compare with 1 and not just test for nonzero. With "," standing for the list
// separator and the entry 7 -> "16,32", item 32 gives 1, item 3 gives 0 because whole pieces are
// compared, and key 8 gives -1.
int CVZIDConvertor::IsInTable(const CVZHashTable<CVZString8>& table, const CVZString8& key,
                              const CVZString8& item) {
  CVZString16 wideKey;
  key.GetString16(wideKey);
  const CVZString8* list = table.FindObj(wideKey.Ptr());
  if (!list) return -1;
  std::string_view wanted = TextOf(item.Ptr(), item.GetLength());
  for (std::string_view piece : VZSplitPieces(TextOf(list->Ptr(), list->GetLength()), kVZIDListSeparator)) {
    if (piece == wanted) return 1;
  }
  return 0;
}

// The numbers become plain decimal text, so a key or item written "07" in the configuration is not
// found by 7.
int CVZIDConvertor::IsInTable(const CVZHashTable<CVZString8>& table, int key, int item) {
  CVZString8 keyText;
  CVZString8 itemText;
  keyText.Format("%d", key);
  itemText.Format("%d", item);
  return IsInTable(table, keyText, itemText);
}

// A missing table gives 0, but a techType without an entry passes on the -1 of IsInTable.
// IsInSpecialID behaves the same way for menuId.
int CVZIDConvertor::IsInMarketID(int techType, int marketId) const {
  const CVZHashTable<CVZString8>* table = m_pSectionTables[VZ_ID_TECHS_MARKET].get();
  return table ? IsInTable(*table, techType, marketId) : 0;
}

int CVZIDConvertor::IsInSpecialID(int menuId, int marketId) const {
  return m_pSpecialIdTable ? IsInTable(*m_pSpecialIdTable, menuId, marketId) : 0;
}

// url is written only when the result is 1; otherwise it keeps its former content.
int CVZIDConvertor::GetUrlByComponent(CVZString16& url, int id) const {
  if (!m_pCompUrlTable) return 0;
  const CVZString8* found = m_pCompUrlTable->FindObj(id);
  if (!found) return 0;
  found->GetString16(url);
  return 1;
}

// Answers whether text contains one of the collected URLs anywhere, not whether it equals one. The
// comparison is exact, so a difference in case is no match.
int CVZIDConvertor::IsFindUrl(const CVZString16& text) const {
  std::u16string_view haystack = View(text);
  for (const std::u16string& url : m_vecUrls) {
    if (haystack.find(url) != std::u16string_view::npos) return 1;
  }
  return 0;
}

// Rebuilds the list from scratch. Keeping the URLs already widened spares IsFindUrl a walk of the
// table and a conversion at each call.
void CVZIDConvertor::CollectUrls() {
  m_vecUrls.clear();
  if (!m_pCompUrlTable) return;
  for (auto* item = m_pCompUrlTable->GetFirstHashItem(); item;
       item = m_pCompUrlTable->GetNextHashItem(item)) {
    if (!item->m_pValue) continue;
    CVZString16 wide;
    item->m_pValue->GetString16(wide);
    std::u16string_view url = View(wide);
    // An empty URL would be found in every text and make IsFindUrl answer 1 each time. The string
    // is copied into the list because url only borrows wide, which ends with this turn of the
    // loop.
    if (!url.empty()) m_vecUrls.emplace_back(url);
  }
}

void CVZIDConvertor::SetUserAccount(const CVZString16& account) {
  m_strUserAccount = account;
}

void CVZIDConvertor::SetUserId(const CVZString16& id) {
  m_strUserId = id;
}

// "mt_42" gives 0, "13x" gives 1, and the two-character "mt" gives 1 through the short-account
// rule. An empty account counts as not registered. The prefix is matched in lower case only.
int CVZIDConvertor::IsUserAccountRegistered() const {
  std::u16string_view account = View(m_strUserAccount);
  if (account.empty()) return 0;
  if (account.size() <= static_cast<size_t>(kShortAccountLength)) return 1;
  return account.substr(0, kProvisionalPrefixLength) == kProvisionalPrefix ? 0 : 1;
}

int CVZIDConvertor::JudgeMobileNumber() const {
  std::u16string_view account = View(m_strUserAccount);
  // The length is tested first, so account[0] exists when it is read. A number written with a
  // country code or with spaces fails here or in the loop.
  if (account.size() != static_cast<size_t>(kMobileNumberLength) || account[0] != u'1') return 0;
  for (size_t i = 1; i < account.size(); ++i) {
    if (account[i] < u'0' || account[i] > u'9') return 0;
  }
  return 1;
}

// The result is never null and points to a member that the next call empties and refills; the
// caller must not delete it and should copy a digest it wants to keep. No record, a record that
// does not open and an empty digest all give an empty string.
CVZString8* CVZIDConvertor::GetPasswdMD5() {
  m_strPasswdMD5.Empty();
  CVZSmartBuffer sealed(kPasswdRecordCapacity);
  if (!VZGetRecordset(PasswdRecordKey(), sealed)) return &m_strPasswdMD5;
  CVZSmartBuffer plain;
  if (!VZDecryptAtRest(sealed, plain, PasswdSealContext())) {
    // A record that is not ours or was altered counts as no digest.
    Fun_Vz_Trace_ToFile("%s record could not be decrypted", kVZPasswdMD5Record);
    return &m_strPasswdMD5;
  }
  if (plain.GetBufferLen() > 0) m_strPasswdMD5.Append(plain.GetBuffer(), plain.GetBufferLen());
  plain.Empty();
  return &m_strPasswdMD5;
}

// An empty digest is sealed and stored like any other and reads back as empty. m_strPasswdMD5 is
// not changed here, so a pointer from an earlier GetPasswdMD5 shows the old digest until that is
// called again.
int CVZIDConvertor::SetPasswdMD5(const CVZString8& digest) {
  CVZSmartBuffer plain;
  int n = digest.GetLength();
  if (n > 0) plain.Append(digest.Ptr(), n);
  CVZSmartBuffer sealed;
  int sealedOk = VZEncryptAtRest(plain, sealed, PasswdSealContext());
  // Comes before the check so that the plain digest is dropped on both paths. When sealing fails,
  // the stored record stays as it was.
  plain.Empty();
  if (!sealedOk) return 0;
  return VZSetRecordset(PasswdRecordKey(), sealed);
}

const CVZHashTable<CVZString8>* CVZIDConvertor::GetSectionTable(VZIDSectionTable section) const {
  // An enum variable can hold a value outside its names, and the count itself is no table, so both
  // ends are checked before indexing.
  if (section < 0 || section >= VZ_ID_SECTION_TABLE_COUNT) return nullptr;
  return m_pSectionTables[section].get();
}

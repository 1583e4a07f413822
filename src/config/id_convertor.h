// CVZIDConvertor: who the current user is (account, user id, registered or provisional, mobile number, the
// stored password digest) and what the id tables of "idconvertor.dat" say (which markets an indicator or a
// menu entry applies to, which web address belongs to a component). Tables are loaded once, then only read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// The name of the record that holds the password digest of the web login, encrypted at rest.
constexpr char kVZPasswdMD5Record[] = "passwd_MD5";
// Buckets of every id table.
constexpr int kVZIDTableBuckets = 100;
// The separators of the file: lines end in CR LF; a line is key and value split at ":" ("::" in comid_url);
// list values are ids joined by ",".
constexpr char kVZIDLineSeparator[] = "\r\n";
constexpr char kVZIDPairSeparator[] = ":";
constexpr char kVZIDUrlPairSeparator[] = "::";
constexpr char kVZIDListSeparator[] = ",";

// The sixteen sections kept in the section tables, in table order.
enum VZIDSectionTable : int {
  VZ_ID_TECHS_STOCK = 0,
  VZ_ID_TECHS_DEF_STOCK,
  VZ_ID_TECHS_MARKET,
  VZ_ID_TECHS_VIP,
  VZ_ID_TECHS,
  VZ_ID_TECHS_ORDERID,
  VZ_ID_RELID_STOCK,
  VZ_ID_RELID_CLS_STOCK,
  VZ_ID_RELID_MARKET,
  VZ_ID_RELID_VIP,
  VZ_ID_RELID_NEGATE,
  VZ_ID_RELID,
  VZ_ID_FOCUSID_STOCK,
  VZ_ID_FOCUSID_MARKET,
  VZ_ID_FOCUSID_VIP,
  VZ_ID_FOCUSID,
  VZ_ID_SECTION_TABLE_COUNT,
};

class CVZIDConvertor {
 public:
  // Creates every table (empty) and empty account, user id and digest.
  CVZIDConvertor();
  ~CVZIDConvertor();
  CVZIDConvertor(const CVZIDConvertor&) = delete;
  CVZIDConvertor& operator=(const CVZIDConvertor&) = delete;

  // Reads the whole file (document folder, then bundle) and parses it; a null name or a missing or empty
  // file leaves the tables as they are. Files of any length are taken.
  void LoadConfig(const char* name);
  // Looks each section up in the fixed order and fills its table; the text ends at its first NUL byte.
  void PraseConfig(const char* text, int length);
  // Finds the content between the first opening tag and the first closing tag after it: 1 with the
  // content's offset and byte count, 0 when either tag is missing or the section is empty.
  int FindStringPosAndLen(const char* data, int length, const char* openTag, const char* closeTag, int& start,
                          int& count);

  // The section parsers: each fills its table from the section's content.
  void PraseConfigStockTechs(const char* content, int count);
  void PraseConfigAdapTechStock(const char* content, int count);
  void PraseConfigMarketTechs(const char* content, int count);
  void PraseConfigVIPTechs(const char* content, int count);
  void PraseConfigDefaultTech(const char* content, int count);
  void PraseConfigTechsID(const char* content, int count);
  void PraseConfigTechsToOrderID(const char* content, int count);
  void PraseConfigRelIdStock(const char* content, int count);
  void PraseConfigRelIdClsStock(const char* content, int count);
  void PraseConfigRelIdMarket(const char* content, int count);
  void PraseConfigRelIdVIP(const char* content, int count);
  void PraseConfigRelIdNegate(const char* content, int count);
  void PraseConfigRelatedID(const char* content, int count);
  void PraseConfigFocIdStock(const char* content, int count);
  void PraseConfigFocIdMarket(const char* content, int count);
  void PraseConfigFocIdVIP(const char* content, int count);
  void PraseConfigFocusID(const char* content, int count);
  void PraseConfigTechDataID(const char* content, int count);
  void PraseConfigReqID(const char* content, int count);
  void PraseConfigCompIdToUrl(const char* content, int count);
  void PraseConfigSpecialID(const char* content, int count);

  // Cuts the data into lines and each line into exactly key and value (other lines are skipped); a key
  // stored again gets the new value. The integer form stores the value's number (hex with "0x").
  static void SplitString(CVZHashTable<CVZString8>& table, const char* data, int count, const char* lineSep,
                          const char* pairSep);
  static void SplitString(CVZHashTable<int>& table, const char* data, int count, const char* lineSep,
                          const char* pairSep);

  // 1 when item is in the key's ","-list, 0 when the key is there and the item is not, -1 without the key.
  static int IsInTable(const CVZHashTable<CVZString8>& table, const CVZString8& key, const CVZString8& item);
  static int IsInTable(const CVZHashTable<CVZString8>& table, int key, int item);

  // IsInTable on techs_market and special_id; 0 when the table is missing.
  int IsInMarketID(int techType, int marketId) const;
  int IsInSpecialID(int menuId, int marketId) const;

  // 1 and the id's address in url (replaced) when comid_url lists the id; else 0, url untouched.
  int GetUrlByComponent(CVZString16& url, int id) const;
  // 1 when any address of comid_url occurs in text. Safe from any thread once the file is loaded.
  int IsFindUrl(const CVZString16& text) const;

  void SetUserAccount(const CVZString16& account);
  CVZString16* GetUserAccount() { return &m_strUserAccount; }
  void SetUserId(const CVZString16& id);
  CVZString16* GetUserId() { return &m_strUserId; }
  // 0 for no account or a provisional one ("mt_..."), else 1.
  int IsUserAccountRegistered() const;
  // 1 when the account is 11 digits starting with 1.
  int JudgeMobileNumber() const;

  // The stored password digest in clear, empty when none is stored or the record does not decrypt. The
  // string is the convertor's and is refilled on every call.
  CVZString8* GetPasswdMD5();
  // Stores the digest encrypted under the key store's key; the clear text never reaches the store. An empty
  // digest stores an empty record. 1 when stored.
  static int SetPasswdMD5(const CVZString8& digest);

  // The tables, for readers of the sections no query above answers.
  const CVZHashTable<CVZString8>* GetSectionTable(VZIDSectionTable section) const;
  const CVZHashTable<CVZString8>* GetDataIdTable() const { return m_pTechDataIdTable.get(); }
  const CVZHashTable<int>* GetReqIdTable() const { return m_pReqIdTable.get(); }
  const CVZHashTable<CVZString8>* GetDefaultTechTable() const { return m_pDefaultTechTable.get(); }
  const CVZHashTable<CVZString8>* GetCompUrlTable() const { return m_pCompUrlTable.get(); }
  const CVZHashTable<CVZString8>* GetSpecialIdTable() const { return m_pSpecialIdTable.get(); }

 private:
  void ParseSection(CVZHashTable<CVZString8>* table, const char* content, int count, const char* pairSep);
  // Copies the addresses of comid_url aside so that IsFindUrl needs no walk over the table.
  void CollectUrls();

  std::unique_ptr<CVZHashTable<CVZString8>> m_pSectionTables[VZ_ID_SECTION_TABLE_COUNT];
  std::unique_ptr<CVZHashTable<CVZString8>> m_pTechDataIdTable;
  std::unique_ptr<CVZHashTable<int>> m_pReqIdTable;
  std::unique_ptr<CVZHashTable<CVZString8>> m_pDefaultTechTable;
  std::unique_ptr<CVZHashTable<CVZString8>> m_pCompUrlTable;
  std::unique_ptr<CVZHashTable<CVZString8>> m_pSpecialIdTable;
  CVZString16 m_strUserAccount;
  CVZString16 m_strUserId;
  CVZString8 m_strPasswdMD5;
  std::vector<std::u16string> m_vecUrls;
};

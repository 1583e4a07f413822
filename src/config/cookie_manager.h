// CVZCookieMgr: the manifest of the configuration files ("cookie.dat"), telling which files are live and
// until when. It is read at start-up, drops (and deletes from the document folder) the files whose record
// has expired, and never writes the manifest back.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/smart_buffer.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"

constexpr char kVZCookieFileName[] = "cookie.dat";
constexpr char kVZCookieRecordSeparator = ';';
constexpr char kVZCookieAttributeSeparator = '&';
constexpr char kVZCookieKeyValueSeparator = '=';
constexpr int kVZCookieFlagCount = 5;

// Information slots of a record; COOKIE_CONTEXT_NONE is ignored by every operation.
enum COOKIE_CONTEXT {
  COOKIE_CONTEXT_NAME = 0,
  COOKIE_CONTEXT_EXPIRES = 1,
  COOKIE_CONTEXT_PATH = 2,
  COOKIE_CONTEXT_DOMAIN = 3,
  COOKIE_CONTEXT_PROPERTIES = 4,
  COOKIE_CONTEXT_NONE = 5,
};

// Indexes of the five property flags.
enum COOKIE_FILE_PROPERTY {
  COOKIE_FILE_PROPERTY_0 = 0,
  COOKIE_FILE_PROPERTY_1 = 1,
  COOKIE_FILE_PROPERTY_2 = 2,
  COOKIE_FILE_PROPERTY_3 = 3,
  COOKIE_FILE_PROPERTY_4 = 4,
};

// One record of the manifest: name, optional expiry, folder path and domain, and five '0'/'1' flags.
class CVZFileProperty {
 public:
  CVZFileProperty();
  ~CVZFileProperty();
  CVZFileProperty(const CVZFileProperty&) = delete;
  CVZFileProperty& operator=(const CVZFileProperty&) = delete;

  // Fills the record from one record text of the manifest; 0 for a null text or a length below 1.
  int FormatFromBuffer(const char* text, int length);
  // Appends the written form; 0 (nothing appended) when the name is missing or empty.
  int SerializeToBuffer(CVZSmartBuffer& buf) const;

  // Copies the text into the slot; ignored for a null text, a length of 0 or less, or COOKIE_CONTEXT_NONE.
  // The properties slot also sets the flags.
  void SetInformation(const unsigned char* text, int length, COOKIE_CONTEXT index);
  CVZString8* GetInformation(COOKIE_CONTEXT index) const;

  // Overwrites the flags from the first one on with the first five characters of flags.
  void SetProperty(const char* flags);
  // 1 when flag i is '1'.
  int GetProperty(COOKIE_FILE_PROPERTY i) const;
  const char* GetPropertyFlags() const { return m_szProperty; }

  void SetFileName(const char* name, int length);
  CVZString8* GetFileName() const { return GetInformation(COOKIE_CONTEXT_NAME); }
  CVZString8* GetFilePath() const { return GetInformation(COOKIE_CONTEXT_PATH); }
  CVZString8* GetFileDomain() const { return GetInformation(COOKIE_CONTEXT_DOMAIN); }
  CVZString8* GetExpires() const { return GetInformation(COOKIE_CONTEXT_EXPIRES); }

  // The path with one "/" behind it (when a path is present), then the name.
  const CVZString8& GetFullPath();

 private:
  std::unique_ptr<CVZString8> m_pInfo[COOKIE_CONTEXT_NONE];
  char m_szProperty[kVZCookieFlagCount + 1];
  CVZString8 m_strFullPath;
};

class CVZCookieMgr {
 public:
  CVZCookieMgr();
  // Writes the manifest back when it changed (it never does), then deletes the records.
  ~CVZCookieMgr();
  CVZCookieMgr(const CVZCookieMgr&) = delete;
  CVZCookieMgr& operator=(const CVZCookieMgr&) = delete;

  // Reads "cookie.dat" (document folder, then bundle); 1 when at least one record was read.
  int LoadCookie();
  // Drops the expired records and deletes their files from the document folder.
  void CheckCookiaData();
  // Writes the records back to "cookie.dat" only when something changed them; 1 when it wrote.
  int WriteCookie();

  // The first record whose name contains name; null when there is none or it fails the path or domain
  // test (a null path or domain is not tested).
  CVZFileProperty* GetCookie(const char* name, const char* path, const char* domain) const;
  CVZFileProperty* GetCookie(CVZFileProperty& record) const;
  // 1 when the matching record exists and has not expired.
  int CheckFileIsAlive(const char* name, const char* path, const char* domain) const;
  int CheckFileIsAlive(CVZFileProperty& record) const;

  int GetCount() const { return m_pList ? m_pList->GetSize() : 0; }
  CVZFileProperty* GetAt(int i) const { return m_pList ? m_pList->GetAt(i) : nullptr; }

 private:
  int m_bChanged = 0;
  std::unique_ptr<CVZArrayPtr<CVZFileProperty>> m_pList;
};

// Empties out (deleting its strings), then appends each non-empty piece of data between separators.
// Nothing happens for null data or a negative length.
void GetElementsSplitedByWord(CVZArrayPtr<CVZString8>& out, const char* data, int dataLength,
                              const char* separator, int separatorLength);

// The manifest's time scale: ((((year*12 + month)*30 + day)*24 + hour)*60 + minute)*60 + second in
// unsigned 32-bit arithmetic (it wraps).
uint32_t VZTimeValToUInt(const CVZTimeVal& t);
// 1 when the expiry text lies after now on that scale, compared as decimal texts: a shorter text is
// earlier, a longer one later, equal lengths compare byte by byte. 0 for a null text.
int VZIsLaterThanCurTime(const char* expires);

// The kit's two owned string types: CVZString16 (16-bit UTF-16 units: names, request texts, keys) and
// CVZString8 (bytes: wire texts, SQL, file names). Each owns one NUL-terminated heap buffer grown to exactly
// what is needed, and keeps a stored length beside the text (see Length versus GetLength).
#pragma once

#include <cstdint>

template <class T>
class CVZArray;
template <class T>
class CVZArrayPtr;
template <class T>
class CVZHashTable;

class CVZString16;

// Views a char16_t literal as the kit's unit type: VZU16(u"abc").
inline const unsigned short* VZU16(const char16_t* s) {
  return reinterpret_cast<const unsigned short*>(s);
}

// A byte string of at most kVZString8MaxCapacity bytes including its NUL (the counts are 16-bit).
constexpr int kVZString8MaxCapacity = 32767;
// printf-style results are built in a scratch of this size; longer results are cut and logged.
constexpr int kVZFormatScratchSize = 1024;

// Two lengths live side by side. Length() is the stored length: what the last operation placed, which is
// the text length or one more when the terminating NUL was placed too (the byte-level conversions do
// that). GetLength() scans the buffer for the first NUL and is what appending and measuring start from.
class CVZString8 {
 public:
  CVZString8();
  // A zeroed buffer of nMaxLength bytes, length 0.
  explicit CVZString8(int nMaxLength);
  // SetLength(nMaxLength), then Copy(aBuf, nLength).
  CVZString8(const unsigned char* aBuf, int nLength, int nMaxLength);
  CVZString8(const CVZString8& other);
  virtual ~CVZString8();

  virtual CVZString8& operator=(const unsigned char* s);
  virtual CVZString8& operator=(const char* s);
  virtual CVZString8& operator=(const CVZString8& s);
  // Byte-level narrowing of a UTF-16 text (see CVZString16::GetString8).
  virtual CVZString8& operator=(const unsigned short* s);

  // Storage. Set adopts the three fields as given (no allocation, no freeing).
  void Set(char* buffer, int length, int capacity);
  void Empty();
  // Grows to a fresh zeroed buffer of n + 1 bytes when the capacity is not above n (old text dropped).
  void SetLength(int n);
  // As SetLength, but the stored-length bytes survive growth.
  void ResetLength(int n);
  // Copies n bytes and a NUL; returns the scanned length, 0 for a null p or negative n.
  int Copy(const unsigned char* p, int n);
  int Copy(const char* p, int n);

  // Access.
  char* Ptr() const { return m_pPtr; }
  char* Ptr(int i) const { return m_pPtr + i; }  // unchecked, as callers index within their own text
  operator const char*() const { return m_pPtr; }
  operator const unsigned char*() const { return reinterpret_cast<const unsigned char*>(m_pPtr); }
  int Length() const { return m_nSize; }
  int MaxLength() const { return m_nMaxSize; }
  int GetLength() const;
  int IsEmpty() const;
  int GetAt(int i) const;  // byte i as 0..255; 0 (logged) outside the buffer
  // Address of byte i; outside the buffer it logs and points at a harmless scratch byte.
  char* operator[](int i);
  const char* Print() const { return m_pPtr; }

  // Appending and cutting. Results are the new scanned length, 0 when nothing was appended.
  int Append(const char* p, int n);  // an embedded NUL ends the appended text
  int Append(const char* p);
  int Append(char c);
  CVZString8* SubString(int a, int b) const;  // bytes a..b inclusive; the caller deletes it
  CVZString8* SubString(int a) const;
  char* Left(int n);
  void TrimLeft();
  void TrimRight();
  void TrimAll();
  int Replace(unsigned char a, unsigned char b);
  int Replace(const char* from, const char* to);
  char* LowerCase();
  char* UpCase();

  // Searching and comparing.
  int Find(const unsigned char* pattern, int n, int start) const;
  int Find(const unsigned char* pattern, int n) const;
  int Find(const char* pattern, int n, int start) const;
  int Find(const char* pattern, int n) const;
  // Accepts both length forms: stored length equal to the text's, or one more with a NUL there.
  int operator==(const unsigned char* s) const;
  int operator==(const char* s) const;
  int operator!=(const unsigned char* s) const { return !(*this == s); }
  int operator!=(const char* s) const { return !(*this == s); }
  int Str8cmp(const unsigned char* s) const;
  int Str8cmp(const char* s) const;
  int IsSameChar() const;

  // Numbers.
  long GetInt() const;  // base 16 when the text holds "0x"/"0X", else 10
  double GetDouble() const;
  long Tcstoul(int base) const;

  // printf-style; the result replaces the text. Returns the new length.
  int Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Adds each non-empty piece between n-byte separators to out (unique flag set); out is not emptied.
  void SplitString(CVZArrayPtr<CVZString8>& out, const char* sep, int n) const;

  // Byte-level widening: bytes below 0x80 become one unit; a byte with the high bit set and the byte after
  // it become one unit (first byte low, second byte high). out's stored length is the byte length + 1.
  void GetString16(CVZString16& out) const;

 private:
  int StoredSpan() const;

  char* m_pPtr = nullptr;
  int16_t m_nSize = 0;
  int16_t m_nMaxSize = 0;
};

class CVZString16 {
 public:
  CVZString16();
  // SetLength(n), then Copy(p, n).
  CVZString16(const unsigned short* p, int n);
  CVZString16(const CVZString16& other);
  virtual ~CVZString16();

  virtual CVZString16& operator=(const unsigned short* s);
  virtual CVZString16& operator=(const CVZString16& s);
  // Byte-level widening of a byte text (see CVZString8::GetString16): stored length is bytes + 1.
  virtual CVZString16& operator=(const char* s);

  // Storage.
  void Set(unsigned short* buffer, int length, int capacity);
  void Empty();
  void SetLength(int n);
  void ResetLength(int n);
  int Copy(const unsigned short* p, int n);
  int Copy(const unsigned char* p, int n);  // bytes widened to units 0..255

  // Access.
  unsigned short* Ptr() const { return m_pPtr; }
  operator const unsigned short*() const { return m_pPtr; }
  int Length() const { return m_nSize; }
  int MaxLength() const { return m_nMaxSize; }
  int GetLength() const;
  int IsEmpty() const;
  unsigned short GetAt(int i) const;  // 0 (logged) outside the buffer
  unsigned short operator[](int i) const;
  const CVZString16& Print() const { return *this; }

  // Appending and cutting.
  int Append(const unsigned short* p, int n);
  int Append(const char* p, int n);  // each byte widened to a unit 0..255
  int Append(const char* p);
  int Append(const unsigned short* p);         // -1 for null
  CVZString16* SubString(int a, int b) const;  // units a..b inclusive; the caller deletes it
  CVZString16* SubString(int a) const;
  unsigned short* Left(int n);
  unsigned short* Right(int n) const;  // the last n units of the stored text, no copy
  void RemoveAt(int i);
  // Drops ch: every occurrence for n == -1, else only while fewer than n other units were kept.
  void DelWord(unsigned short ch, int n);
  void TrimLeft();
  void TrimRight();
  void TrimAll();

  // Searching and comparing. The byte-pattern forms widen each byte to one unit.
  int Find(const unsigned short* pattern, int n, int start) const;
  int Find(const unsigned short* pattern, int n) const;
  int Find(const char* pattern, int n, int start) const;
  int Find(const char* pattern, int n) const;
  int Find(const unsigned char* pattern, int n, int start) const;
  int Find(const unsigned char* pattern, int n) const;
  // 0 when equal, accepting both length forms; a null s counts as the empty text.
  int operator!=(const unsigned short* s) const;
  int operator==(const unsigned short* s) const { return !(*this != s); }
  int Str16cmp(const unsigned short* s) const;
  int IsEqual(const CVZString16* other) const;
  int IsEqual(const char* s) const;
  int IsSameChar() const;

  // Numbers.
  long GetInt() const;
  long Tcstoul(int base) const;
  long Str16ToLong() const;

  // printf-style; the widened result replaces the text. Returns the new length.
  int FormatChar(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Splitting. maxParts bounds out's total size: the rest of the text becomes the last entry.
  void SplitString(CVZArrayPtr<CVZString16>& out, const unsigned short* sep, int n, int maxParts) const;
  void SplitStringToInt(CVZArray<int>& out, const unsigned short* sep, int n) const;
  // Empties map, then fills it from "key<kvSep>value<itemSep>..." pieces; returns the item count.
  int GetKeyMap(CVZHashTable<CVZString16>& map, const unsigned short* itemSep,
                const unsigned short* kvSep) const;

  // Byte-level narrowing (ASCII unchanged; see the .cpp for units of 0x80 and above).
  void GetString8(CVZString8& out) const;
  // Real UTF-8 of the stored text; out is emptied first and stays empty for invalid UTF-16.
  void GetUTF8(CVZString8& out) const;

 private:
  int StoredSpan() const;

  unsigned short* m_pPtr = nullptr;
  int32_t m_nSize = 0;
  int32_t m_nMaxSize = 0;
};

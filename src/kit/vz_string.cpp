/*
 * Implements two growable strings, one of bytes and one of 16-bit units, each over a heap buffer
 * ended by a NUL. Both keep a stored length and a capacity beside the text, and GetLength ignores
 * the stored length: it scans to the first NUL, so the two can differ, notably after GetString8,
 * which counts the NUL. StringBuffer holds the sizing rules both share and frees with std::free,
 * so a buffer handed to Set has to come from the malloc family. WidenBytes packs a high byte and
 * its successor into one unit, GetString8 unpacks them, and the wide string's GetInt, Tcstoul and
 * IsSameChar run on such a byte copy.
 */
#include "kit/vz_string.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/text_codec.h"
#include "kit/vz_base.h"
#include "kit/vz_containers.h"
#include "kit/vz_trace.h"

namespace {

// Largest CVZString16 capacity we allocate; keeps every n + 2 computation inside int.
constexpr int kString16MaxCapacity = 0x3FFFFFFF;
// Passed as maxParts, so it is still a limit: the 99999th piece would take all the remaining text,
// separators included.
constexpr int kSplitNoLimit = 99999;

// calloc pairs with the std::free used throughout. Callers also rely on the zeroing: the
// assignment operators copy only the text and let the zeroed last unit serve as its NUL.
template <class T>
T* AllocZeroed(int n) {
  if (n <= 0) return nullptr;
  return static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T)));
}

// The buffer code both strings share, over a string's pointer, stored length and capacity (int16_t for the
// byte string, int for the wide one) and the largest capacity it may take.
template <class Char, class Size>
struct StringBuffer {
  // References to the string's own members: a temporary StringBuffer changes the string directly,
  // and nothing has to be copied back.
  Char*& ptr;
  Size& size;
  Size& maxSize;
  int maxCapacity;

  void Empty() {
    std::free(ptr);
    ptr = nullptr;
    size = 0;
    maxSize = 0;
  }
  // Too long a length empties the string: leaving a smaller buffer behind would let the caller's fill run
  // past it. True when the length n (> 0) is one to make room for.
  bool Allowed(int n) {
    // A length of zero or less releases the buffer, so SetLength(0) leaves a null pointer, not an
    // empty text. Callers that need a buffer for an empty result ask for at least one unit.
    if (n <= 0) {
      Empty();
      return false;
    }
    if (n + 1 > maxCapacity) {
      VZ_ASSERT(n + 1 <= maxCapacity);
      Empty();
      return false;
    }
    return true;
  }
  // Room for n units and a NUL; a buffer made for it is zeroed.
  void SetLength(int n) {
    if (!Allowed(n)) return;
    // A buffer that is large enough is reused with its old contents and without a new NUL, so the
    // caller has to fill and end it. With capacity 10, SetLength(9) reuses the buffer and
    // SetLength(10) allocates 11.
    if (ptr && maxSize > n) {
      size = static_cast<Size>(n);
      return;
    }
    Char* fresh = AllocZeroed<Char>(n + 1);
    // The old text is dropped even when the allocation fails; the string then has a null pointer
    // and zero sizes, which is why callers test the pointer before they write.
    std::free(ptr);
    ptr = fresh;
    size = fresh ? static_cast<Size>(n) : 0;
    maxSize = fresh ? static_cast<Size>(n + 1) : 0;
  }
  // The same, keeping the units stored when it grows; a failed growth leaves the string as it was.
  void ResetLength(int n) {
    if (!Allowed(n)) return;
    if (ptr && n < maxSize) {
      size = static_cast<Size>(n);
      return;
    }
    Char* fresh = AllocZeroed<Char>(n + 1);
    if (!fresh) return;
    // Copies the stored span rather than the scanned text, so units after an embedded NUL survive
    // the growth. What lies beyond them is zero from the allocation.
    int keep = std::min(StoredSpan(), n);
    if (keep > 0) std::memcpy(fresh, ptr, static_cast<size_t>(keep) * sizeof(Char));
    std::free(ptr);
    ptr = fresh;
    size = static_cast<Size>(n);
    maxSize = static_cast<Size>(n + 1);
  }
  // n units written by copy(target) and a NUL; a buffer grown for them holds n + extra units. The old
  // buffer (the source may lie in it) is freed only after the copy. False when they do not fit.
  template <class Copy>
  bool Fill(int n, int extra, Copy copy) {
    if (n + extra > maxCapacity) {
      VZ_ASSERT(n + extra <= maxCapacity);
      return false;
    }
    // The test is n >= maxSize because index n takes the NUL. A length of 0 without a buffer
    // allocates too, so the result is an empty text with a buffer.
    if (!ptr || n >= maxSize) {
      Char* fresh = AllocZeroed<Char>(n + extra);
      if (!fresh) return false;
      copy(fresh);
      std::free(ptr);
      ptr = fresh;
      maxSize = static_cast<Size>(n + extra);
    } else {
      copy(ptr);
    }
    ptr[n] = 0;
    size = static_cast<Size>(n);
    return true;
  }
  // The stored length cut to the range 0 to capacity. Set and the length setters can leave it
  // larger than the text, so loops over the buffer use this value instead of the raw length.
  int StoredSpan() const {
    if (!ptr) return 0;
    return std::clamp<int>(size, 0, maxSize);
  }
};

// Splits text at every sep of n units into its non-empty pieces, added to out; with maxParts above 0, the
// piece that would make out hold maxParts holds all the rest.
template <class String, class Unit>
void SplitInto(const String& text, CVZArrayPtr<String>& out, const Unit* sep, int n, int maxParts) {
  // With a limit of 2, "k=v=w" split at "=" gives "k" and "v=w": at the second separator out
  // already holds one piece, so everything from there on becomes the last one. The limit counts
  // what out held before the call. Without a limit, "a,,b" split at "," gives "a" and "b".
  if (!sep || n <= 0) return;
  // Takes ownership of the piece: it goes into out or is deleted. A piece can exist and still have
  // no text, for instance when the stored length counts the NUL and only that NUL follows the last
  // separator.
  auto addPiece = [&out](String* piece) {
    if (!piece) return;
    if (piece->GetLength() == 0) {
      delete piece;
      return;
    }
    if (!out.Add(piece, 1)) delete piece;
  };
  int pos = 0;
  for (;;) {
    int found = text.Find(sep, n, pos);
    if (found < 0) break;
    if (maxParts > 0 && out.GetSize() == maxParts - 1) {
      addPiece(text.SubString(pos));
      return;
    }
    if (found > pos) addPiece(text.SubString(pos, found - 1));
    pos = found + n;
  }
  if (pos < text.Length()) addPiece(text.SubString(pos));
}

// Units that pass the byte-level widening back unchanged: a low byte with the high bit set and a non-zero
// high byte, i.e. exactly the pairs GetString16 builds.
bool IsBytePair(unsigned short u) {
  // 0xA1B0 passes, with low byte 0xB0 and high byte 0xA1. 0x00E9 fails for its zero high byte and
  // 0x4E00 for its low byte below 0x80; GetString8 writes the replacement for both.
  return (u & 0xFF) >= 0x80 && (u >> 8) != 0;
}

// Stands in for a unit from 0x80 up that is not a byte pair, so narrowing such a unit cannot be
// undone.
constexpr char kNarrowReplacement = '?';

// Formats into the fixed scratch; returns the result length, cut (and logged) at the scratch size.
int FormatScratch(char* scratch, const char* fmt, va_list args) {
  if (!fmt) return 0;
  // vsnprintf returns the length the full result would have had, which can exceed the scratch; the
  // value returned below is therefore cut to what was really written before the NUL.
  int r = std::vsnprintf(scratch, kVZFormatScratchSize, fmt, args);
  if (r < 0) {
    scratch[0] = 0;
    return 0;
  }
  VZ_ASSERT(r < kVZFormatScratchSize);
  return std::min(r, kVZFormatScratchSize - 1);
}

// Byte-level widening shared by CVZString8::GetString16 and CVZString16::operator=(const char*): walks
// walkLen bytes (readable bytes: bufLen) into out, sized from scannedLen.
void WidenBytes(const unsigned char* bytes, int scannedLen, int walkLen, int bufLen, CVZString16& out) {
  // One unit more than the text, so an empty text still gets a buffer. The stored length stays at
  // scannedLen + 1 and is not lowered when pairs make the result shorter. The bytes 41 B0 A1
  // (scannedLen 3) give the units 0x0041 and 0xA1B0 with a stored length of 4.
  out.SetLength(scannedLen + 1);
  unsigned short* dst = out.Ptr();
  if (!dst) return;
  // The walk stops where the target (capacity minus its NUL) is full, whatever the stored length says.
  int room = out.MaxLength() - 1;
  int j = 0;
  int i = 0;
  walkLen = std::min(walkLen, bufLen);
  while (bytes && i < walkLen && j < room) {
    unsigned char b0 = bytes[i];
    if (b0 < 0x80) {
      dst[j++] = b0;
      i += 1;
    } else {
      // A high byte without a readable successor is paired with 0, which gives a unit such as
      // 0x00B0 that does not narrow back to its byte.
      unsigned char b1 = (i + 1 < bufLen) ? bytes[i + 1] : 0;
      dst[j++] = static_cast<unsigned short>(b0 | (b1 << 8));
      i += 2;
    }
  }
  dst[j] = 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CVZString8

CVZString8::CVZString8() = default;

// nMaxLength is the capacity including the NUL, so the text can have at most nMaxLength - 1 bytes.
// The stored length is not set here.
CVZString8::CVZString8(int nMaxLength) {
  VZ_ASSERT(nMaxLength >= 0);
  if (nMaxLength <= 0) return;
  if (nMaxLength > kVZString8MaxCapacity) {
    VZ_ASSERT(nMaxLength <= kVZString8MaxCapacity);
    return;
  }
  m_pPtr = AllocZeroed<char>(nMaxLength);
  if (m_pPtr) m_nMaxSize = static_cast<int16_t>(nMaxLength);
}

// Here nMaxLength is the text length to make room for, one byte less than the capacity. An nLength
// beyond it is not cut: Copy grows the buffer.
CVZString8::CVZString8(const unsigned char* aBuf, int nLength, int nMaxLength) {
  VZ_ASSERT(aBuf && nMaxLength >= 0 && nLength >= 0);
  SetLength(nMaxLength);
  if (aBuf) Copy(aBuf, nLength);
}

CVZString8::CVZString8(const CVZString8& other) {
  operator=(other);
}

CVZString8::~CVZString8() {
  Empty();
}

// Copies up to the first NUL. A null source or a text too long for the capacity limit empties the
// string, while a failed allocation leaves the old text in place.
CVZString8& CVZString8::operator=(const unsigned char* s) {
  if (!s) {
    Empty();
    return *this;
  }
  int len = VZStrlen(reinterpret_cast<const char*>(s));
  if (len + 1 > kVZString8MaxCapacity) {
    VZ_ASSERT(len + 1 <= kVZString8MaxCapacity);
    Empty();
    return *this;
  }
  // The new buffer is filled before the old one is freed, so s may point into this string's own
  // text. The zeroed last byte ends the text.
  if (m_nMaxSize < len + 1 || !m_pPtr) {
    char* fresh = AllocZeroed<char>(len + 1);
    if (!fresh) return *this;
    std::memcpy(fresh, s, static_cast<size_t>(len));
    std::free(m_pPtr);
    m_pPtr = fresh;
    m_nMaxSize = static_cast<int16_t>(len + 1);
    m_nSize = static_cast<int16_t>(len);
    return *this;
  }
  Copy(s, len);
  return *this;
}

CVZString8& CVZString8::operator=(const char* s) {
  return operator=(reinterpret_cast<const unsigned char*>(s));
}

// Goes through the raw pointer, so only the text up to the first NUL is copied, not the other
// string's stored length or capacity. A source without a buffer empties this string.
CVZString8& CVZString8::operator=(const CVZString8& s) {
  if (&s == this) return *this;
  return operator=(reinterpret_cast<const unsigned char*>(s.m_pPtr));
}

// Narrows by way of a temporary wide string, with the results of GetString8: pairs become two
// bytes, other units from 0x80 up become the replacement, a text too long is cut rather than
// emptied, and the stored length counts the NUL.
CVZString8& CVZString8::operator=(const unsigned short* s) {
  if (!s) {
    Empty();
    return *this;
  }
  CVZString16 wide;
  wide = s;
  wide.GetString8(*this);
  return *this;
}

// Adopts the buffer without copying it; Empty will later pass it to std::free. The previous buffer
// is not freed here, which GetString8 depends on: it passes the pointer the string already holds
// just to correct the stored length.
void CVZString8::Set(char* buffer, int length, int capacity) {
  VZ_ASSERT(length >= 0 && length <= kVZString8MaxCapacity && capacity >= 0 &&
            capacity <= kVZString8MaxCapacity);
  m_pPtr = buffer;
  // Clamped before the narrowing, so a value out of range cannot wrap into a wrong int16_t.
  m_nSize = static_cast<int16_t>(std::clamp(length, 0, kVZString8MaxCapacity));
  m_nMaxSize = static_cast<int16_t>(std::clamp(capacity, 0, kVZString8MaxCapacity));
}

void CVZString8::Empty() {
  StringBuffer<char, int16_t>{m_pPtr, m_nSize, m_nMaxSize, kVZString8MaxCapacity}.Empty();
}

void CVZString8::SetLength(int n) {
  StringBuffer<char, int16_t>{m_pPtr, m_nSize, m_nMaxSize, kVZString8MaxCapacity}.SetLength(n);
}

void CVZString8::ResetLength(int n) {
  StringBuffer<char, int16_t>{m_pPtr, m_nSize, m_nMaxSize, kVZString8MaxCapacity}.ResetLength(n);
}

// Copies n raw bytes, embedded NULs included, and stores n as the length. The result is the
// scanned length, so it is smaller than n when a NUL lies among the bytes, and 0 stands for an
// empty text as well as for a failure.
int CVZString8::Copy(const unsigned char* p, int n) {
  if (!p || n < 0) return 0;
  StringBuffer<char, int16_t> buffer{m_pPtr, m_nSize, m_nMaxSize, kVZString8MaxCapacity};
  if (!buffer.Fill(n, 1, [&](char* to) { std::memmove(to, p, static_cast<size_t>(n)); })) return 0;
  return GetLength();
}

int CVZString8::Copy(const char* p, int n) {
  return Copy(reinterpret_cast<const unsigned char*>(p), n);
}

int CVZString8::StoredSpan() const {
  if (!m_pPtr) return 0;
  return std::clamp<int>(m_nSize, 0, m_nMaxSize);
}

// Writes a NUL into the last byte first, so the scan ends inside the buffer whatever was written
// there. The buffer must therefore be writable even for const calls, and other methods call this
// just for that NUL.
int CVZString8::GetLength() const {
  if (!m_pPtr || m_nMaxSize < 1) return 0;
  m_pPtr[m_nMaxSize - 1] = 0;
  return static_cast<int>(std::strlen(m_pPtr));
}

// Goes by the stored length and does not scan: a string whose stored length counts only its NUL is
// not empty here. The wide string's IsEmpty scans instead.
int CVZString8::IsEmpty() const {
  return (!m_pPtr || m_nSize == 0) ? 1 : 0;
}

// The bound is the capacity, not the text length, so bytes after the text can be read. The cast
// makes a byte such as 0xB0 come back as 176 instead of a negative number.
int CVZString8::GetAt(int i) const {
  if (!m_pPtr || i < 0 || i >= m_nMaxSize) {
    VZ_ASSERT(m_pPtr && i >= 0 && i < m_nMaxSize);
    return 0;
  }
  return static_cast<unsigned char>(m_pPtr[i]);
}

char* CVZString8::operator[](int i) {
  if (!m_pPtr || i < 0 || i >= m_nMaxSize) {
    VZ_ASSERT(m_pPtr && i >= 0 && i < m_nMaxSize);
    // A write through the result lands here instead of outside the buffer.
    thread_local char scratch;
    scratch = 0;
    return &scratch;
  }
  return m_pPtr + i;
}

// Joins at the scanned end of the text, not at the stored length. The bytes go through a scratch
// copy first, so p may point into this string. Returns the new text length, 0 when there is
// nothing to append, or -1 with the string unchanged.
int CVZString8::Append(const char* p, int n) {
  if (!p || n <= 0) return 0;
  char* scratch = AllocZeroed<char>(n + 1);
  if (!scratch) return -1;
  // Joined as a byte text: an embedded NUL ends what is appended.
  std::memcpy(scratch, p, strnlen(p, static_cast<size_t>(n)));
  int cur = GetLength();
  // Counts all n bytes even when an embedded NUL ends the appended text earlier. Appending the
  // four bytes 'a', 'b', NUL, 'c' to "x" stores length 5, while the text is "xab" and the result
  // is 3.
  int newLen = cur + n;
  if (newLen + 1 > kVZString8MaxCapacity) {
    VZ_ASSERT(newLen + 1 <= kVZString8MaxCapacity);
    std::free(scratch);
    return -1;
  }
  if (!m_pPtr || m_nMaxSize < newLen + 1) {
    // Grow to exactly newLen + 1, keeping everything the old buffer held.
    char* fresh = AllocZeroed<char>(newLen + 1);
    if (!fresh) {
      std::free(scratch);
      return -1;
    }
    if (m_pPtr) std::memcpy(fresh, m_pPtr, static_cast<size_t>(m_nMaxSize));
    std::free(m_pPtr);
    m_pPtr = fresh;
    m_nMaxSize = static_cast<int16_t>(newLen + 1);
    m_nSize = static_cast<int16_t>(newLen);
  } else if (m_nSize < newLen) {
    m_nSize = static_cast<int16_t>(newLen);
  }
  std::memcpy(m_pPtr + cur, scratch, static_cast<size_t>(n));
  std::free(scratch);
  m_pPtr[m_nMaxSize - 1] = 0;
  if (m_nSize < m_nMaxSize) m_pPtr[m_nSize] = 0;
  return GetLength();
}

int CVZString8::Append(const char* p) {
  return Append(p, VZStrlen(p));
}

int CVZString8::Append(char c) {
  return Append(&c, 1);
}

// Both ends are inclusive: SubString(1, 3) of "hello" is "ell". The caller owns the piece. A range
// that is empty or outside the stored text gives null, and a NUL inside the range ends the piece's
// text.
CVZString8* CVZString8::SubString(int a, int b) const {
  // Bounded by the stored length (and the buffer) so the copy never reads outside the buffer.
  if (a < 0 || b < a || b >= StoredSpan()) return nullptr;
  CVZString8* piece = new CVZString8;
  piece->Append(m_pPtr + a, b - a + 1);
  return piece;
}

CVZString8* CVZString8::SubString(int a) const {
  return SubString(a, m_nSize - 1);
}

// Cuts this string in place and returns its own buffer, not a copy. The bound is the capacity, so
// an n beyond the text raises the stored length instead of shortening anything.
char* CVZString8::Left(int n) {
  if (!m_pPtr || n < 0 || n >= m_nMaxSize) {
    VZ_ASSERT(m_pPtr && n >= 0 && n < m_nMaxSize);
    return nullptr;
  }
  m_nSize = static_cast<int16_t>(n);
  m_pPtr[n] = 0;
  return m_pPtr;
}

// Removes spaces and NULs at the front, then takes trailing NULs out of the stored length. Two
// spaces, "ab" and a counted NUL (stored length 5) become "ab" with stored length 2. Other white
// space, such as tabs, stays.
void CVZString8::TrimLeft() {
  if (!m_pPtr) return;
  int span = StoredSpan();
  int k = 0;
  while (k < span && (m_pPtr[k] == ' ' || m_pPtr[k] == 0)) ++k;
  int rest = span - k;
  if (k > 0) std::memmove(m_pPtr, m_pPtr + k, static_cast<size_t>(rest));
  if (rest < m_nMaxSize) m_pPtr[rest] = 0;
  while (rest > 0 && m_pPtr[rest - 1] == 0) --rest;
  m_nSize = static_cast<int16_t>(rest);
}

void CVZString8::TrimRight() {
  if (!m_pPtr) return;
  int end = StoredSpan();
  while (end > 0 && (m_pPtr[end - 1] == ' ' || m_pPtr[end - 1] == 0)) --end;
  if (end < m_nMaxSize) m_pPtr[end] = 0;
  m_nSize = static_cast<int16_t>(end);
}

void CVZString8::TrimAll() {
  TrimLeft();
  TrimRight();
}

// Covers the whole stored span, so bytes after an embedded NUL are replaced and counted as well.
int CVZString8::Replace(unsigned char a, unsigned char b) {
  int count = 0;
  int span = StoredSpan();
  for (int i = 0; i < span; ++i) {
    if (static_cast<unsigned char>(m_pPtr[i]) == a) {
      m_pPtr[i] = static_cast<char>(b);
      ++count;
    }
  }
  return count;
}

// Returns the number of replacements, or -1 when either text is empty or the result would be too
// long. An empty replacement is refused, so this cannot be used to delete text.
int CVZString8::Replace(const char* from, const char* to) {
  int lf = VZStrlen(from);
  int lt = VZStrlen(to);
  if (lf == 0 || lt == 0) return -1;
  if (!m_pPtr) return 0;
  int len = GetLength();
  int count = 0;
  // A replacement that is no longer than the match is done in place. Replacing "XX" by "Y" in
  // "aXXbXX" gives first "aYbXX" with len 5, then "aYbY" with len 4, and the count is 2.
  if (lt <= lf) {
    int diff = lf - lt;
    int i = 0;
    while (i + lf <= len) {
      if (std::memcmp(m_pPtr + i, from, static_cast<size_t>(lf)) != 0) {
        ++i;
        continue;
      }
      std::memcpy(m_pPtr + i, to, static_cast<size_t>(lt));
      if (diff > 0) {
        // Move the tail with its NUL.
        std::memmove(m_pPtr + i + lt, m_pPtr + i + lf, static_cast<size_t>(len - i - lf + 1));
        len -= diff;
        m_nSize = static_cast<int16_t>(std::max(0, m_nSize - diff));
      }
      // Continues after the inserted text, so a replacement that itself contains the searched text
      // is not replaced again.
      i += lt;
      ++count;
    }
    return count;
  }
  // A longer replacement is built in a separate string, and this one is assigned only when
  // something matched and the result fits. Until then the original stays untouched.
  std::string result;
  int i = 0;
  while (i + lf <= len) {
    if (std::memcmp(m_pPtr + i, from, static_cast<size_t>(lf)) == 0) {
      result.append(to, static_cast<size_t>(lt));
      i += lf;
      ++count;
    } else {
      result.push_back(m_pPtr[i]);
      ++i;
    }
  }
  result.append(m_pPtr + i, static_cast<size_t>(len - i));
  if (count == 0) return 0;
  if (static_cast<int>(result.size()) + 1 > kVZString8MaxCapacity) {
    // The text stays as it was rather than being cut.
    VZ_ASSERT(static_cast<int>(result.size()) + 1 <= kVZString8MaxCapacity);
    return -1;
  }
  *this = result.c_str();
  return count;
}

char* CVZString8::LowerCase() {
  // Called for the NUL it writes into the last byte, so that a walk to the terminator stays inside
  // the buffer.
  GetLength();
  VZStrToLower(m_pPtr);
  return m_pPtr;
}

char* CVZString8::UpCase() {
  GetLength();
  VZStrToUpper(m_pPtr);
  return m_pPtr;
}

// Searches the stored span, so it also finds a match behind an embedded NUL. The result is a byte
// offset from the start of the text, not from start, or -1. The comparison knows nothing of byte
// pairs, so a match can begin at a pair's second byte.
int CVZString8::Find(const unsigned char* pattern, int n, int start) const {
  int span = StoredSpan();
  if (n <= 0 || !pattern || !m_pPtr || start < 0 || start > m_nSize || span < n) return -1;
  for (int i = start; i <= span - n; ++i) {
    if (std::memcmp(m_pPtr + i, pattern, static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

int CVZString8::Find(const unsigned char* pattern, int n) const {
  VZ_ASSERT(n > 0 && pattern);
  return Find(pattern, n, 0);
}

int CVZString8::Find(const char* pattern, int n, int start) const {
  return Find(reinterpret_cast<const unsigned char*>(pattern), n, start);
}

int CVZString8::Find(const char* pattern, int n) const {
  return Find(reinterpret_cast<const unsigned char*>(pattern), n);
}

// A null s equals an empty text. Otherwise the stored length has to be the length of s, or one
// more when that extra byte is the NUL: "abc" from GetString8 has a stored length of 4 and still
// equals "abc".
int CVZString8::operator==(const unsigned char* s) const {
  if (!s) return (m_nSize < 1 || !m_pPtr || m_pPtr[0] == 0) ? 1 : 0;
  int len = VZStrlen(reinterpret_cast<const char*>(s));
  int span = StoredSpan();
  bool sameLength =
      (m_nSize == len) || (m_nSize == len + 1 && len < m_nMaxSize && m_pPtr && m_pPtr[len] == 0);
  if (!sameLength || len > span) return 0;
  return (len == 0 || std::memcmp(m_pPtr, s, static_cast<size_t>(len)) == 0) ? 1 : 0;
}

int CVZString8::operator==(const char* s) const {
  return *this == reinterpret_cast<const unsigned char*>(s);
}

int CVZString8::Str8cmp(const unsigned char* s) const {
  if (!m_pPtr) return 0;
  GetLength();
  return VZStrcmp(m_pPtr, reinterpret_cast<const char*>(s));
}

int CVZString8::Str8cmp(const char* s) const {
  return Str8cmp(reinterpret_cast<const unsigned char*>(s));
}

// Compares bytes, so the two halves of a pair count separately. A text of fewer than two bytes
// gives 1, a string without a buffer 0.
int CVZString8::IsSameChar() const {
  if (!m_pPtr) return 0;
  int len = GetLength();
  for (int i = 1; i < len; ++i) {
    if (m_pPtr[i] != m_pPtr[0]) return 0;
  }
  return 1;
}

long CVZString8::GetInt() const {
  if (!m_pPtr) return 0;
  GetLength();
  // Base 16 is chosen when "0x" or "0X" occurs anywhere in the text, otherwise base 10. A leading
  // zero does not select octal: "010" is read in base 10.
  int base = (std::strstr(m_pPtr, "0x") || std::strstr(m_pPtr, "0X")) ? 16 : 10;
  return VZStrtol(m_pPtr, nullptr, base);
}

double CVZString8::GetDouble() const {
  if (!m_pPtr) return 0;
  GetLength();
  return VZAtof(m_pPtr);
}

// For a base other than 10, digits are read from the first byte until one does not belong to the
// base; signs, spaces and a "0x" prefix are not skipped. In base 16, "1F" gives 1 * 16 + 15 = 31,
// while "0x1F" stops at the 'x' and gives 0.
long CVZString8::Tcstoul(int base) const {
  if (!m_pPtr) return 0;
  int len = GetLength();
  if (base == 10) return VZAtoi(m_pPtr);
  // Unsigned arithmetic: a long run of digits wraps instead of overflowing.
  unsigned long value = 0;
  for (int i = 0; i < len; ++i) {
    char c = m_pPtr[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'Z') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'z') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
  }
  return static_cast<long>(value);
}

// The result is formed in the scratch before this string is touched, so an argument may point to
// this string's own text. Returns the length written, which is cut to what the scratch holds.
int CVZString8::Format(const char* fmt, ...) {
  char scratch[kVZFormatScratchSize] = {};
  va_list args;
  va_start(args, fmt);
  int len = FormatScratch(scratch, fmt, args);
  va_end(args);
  if (m_pPtr && len < m_nMaxSize) {
    std::memset(m_pPtr, 0, static_cast<size_t>(m_nMaxSize));
  } else {
    // One more than the text, because SetLength(0) would release the buffer and an empty result
    // still needs its NUL. The stored length is corrected to len below.
    SetLength(len + 1);
    if (!m_pPtr) return 0;
  }
  std::memcpy(m_pPtr, scratch, static_cast<size_t>(len));
  m_pPtr[len] = 0;
  m_nSize = static_cast<int16_t>(len);
  return len;
}

void CVZString8::SplitString(CVZArrayPtr<CVZString8>& out, const char* sep, int n) const {
  SplitInto(*this, out, sep, n, 0);
}

// The scanned length sizes the target, but the walk runs over the stored span, so embedded NULs
// pass through as zero units as far as the target has room. A string without a buffer gives an
// empty wide text that has one.
void CVZString8::GetString16(CVZString16& out) const {
  int scanned = GetLength();
  WidenBytes(reinterpret_cast<const unsigned char*>(m_pPtr), scanned, StoredSpan(), m_pPtr ? m_nMaxSize : 0,
             out);
}

// ---------------------------------------------------------------------------------------------------------
// CVZString16

CVZString16::CVZString16() = default;

// A null p leaves the zeroed room for n units with a stored length of n, since Copy then does
// nothing.
CVZString16::CVZString16(const unsigned short* p, int n) {
  SetLength(n);
  Copy(p, n);
}

CVZString16::CVZString16(const CVZString16& other) {
  operator=(other);
}

CVZString16::~CVZString16() {
  Empty();
}

CVZString16& CVZString16::operator=(const unsigned short* s) {
  if (!s) {
    Empty();
    return *this;
  }
  int len = VZWcslen(s);
  if (len + 1 > kString16MaxCapacity) {
    VZ_ASSERT(len + 1 <= kString16MaxCapacity);
    Empty();
    return *this;
  }
  // As in the byte string, the copy comes before the free, so s may lie in this buffer, and a
  // failed allocation keeps the old text.
  if (!m_pPtr || m_nMaxSize < len + 1) {
    unsigned short* fresh = AllocZeroed<unsigned short>(len + 1);
    if (!fresh) return *this;
    std::memcpy(fresh, s, static_cast<size_t>(len) * sizeof(unsigned short));
    std::free(m_pPtr);
    m_pPtr = fresh;
    m_nMaxSize = len + 1;
    m_nSize = len;
    return *this;
  }
  Copy(s, len);
  return *this;
}

CVZString16& CVZString16::operator=(const CVZString16& s) {
  if (&s == this) return *this;
  return operator=(s.m_pPtr);
}

// Packs each byte from 0x80 up with the byte after it into one unit. Copy, Append and Find on byte
// input do not: they turn every byte into a unit of its own, so for text beyond ASCII the choice
// of method changes the result.
CVZString16& CVZString16::operator=(const char* s) {
  if (!s) {
    Empty();
    return *this;
  }
  // Widened straight from the byte text, so texts beyond a CVZString8's 16-bit limit convert too.
  int len = VZStrlen(s);
  if (len + 2 > kString16MaxCapacity) {
    VZ_ASSERT(len + 2 <= kString16MaxCapacity);
    Empty();
    return *this;
  }
  // The walk covers the text and its NUL, as a byte string's stored length would after assignment.
  WidenBytes(reinterpret_cast<const unsigned char*>(s), len, len, len + 1, *this);
  return *this;
}

// Adopts the buffer, which has to be one std::free accepts, without freeing the previous one. The
// values are stored as given, unlike in the byte string, which clamps them.
void CVZString16::Set(unsigned short* buffer, int length, int capacity) {
  m_pPtr = buffer;
  m_nSize = length;
  m_nMaxSize = capacity;
}

void CVZString16::Empty() {
  StringBuffer<unsigned short, int>{m_pPtr, m_nSize, m_nMaxSize, kString16MaxCapacity}.Empty();
}

void CVZString16::SetLength(int n) {
  StringBuffer<unsigned short, int>{m_pPtr, m_nSize, m_nMaxSize, kString16MaxCapacity}.SetLength(n);
}

void CVZString16::ResetLength(int n) {
  StringBuffer<unsigned short, int>{m_pPtr, m_nSize, m_nMaxSize, kString16MaxCapacity}.ResetLength(n);
}

int CVZString16::Copy(const unsigned short* p, int n) {
  if (!p || n < 0) return 0;
  StringBuffer<unsigned short, int> buffer{m_pPtr, m_nSize, m_nMaxSize, kString16MaxCapacity};
  const auto copy = [&](unsigned short* to) {
    std::memmove(to, p, static_cast<size_t>(n) * sizeof(unsigned short));
  };
  if (!buffer.Fill(n, 2, copy)) return 0;
  return GetLength();
}

// Widens one byte to one unit without pairing: B0 A1 becomes 0x00B0 and 0x00A1, where the
// assignment from a byte text gives the single unit 0xA1B0.
int CVZString16::Copy(const unsigned char* p, int n) {
  if (!p || n < 0) return 0;
  StringBuffer<unsigned short, int> buffer{m_pPtr, m_nSize, m_nMaxSize, kString16MaxCapacity};
  // Backwards, so bytes read from this very buffer are widened before they are overwritten.
  const auto widen = [&](unsigned short* to) {
    for (int i = n - 1; i >= 0; --i) to[i] = p[i];
  };
  if (!buffer.Fill(n, 2, widen)) return 0;
  return GetLength();
}

int CVZString16::StoredSpan() const {
  if (!m_pPtr) return 0;
  return std::clamp(m_nSize, 0, m_nMaxSize);
}

// Puts a NUL into the last unit before scanning, so the loop below ends inside the buffer; the
// buffer has to be writable even for const calls.
int CVZString16::GetLength() const {
  if (!m_pPtr || m_nMaxSize < 1) return 0;
  m_pPtr[m_nMaxSize - 1] = 0;
  int n = 0;
  while (m_pPtr[n] != 0) ++n;
  return n;
}

int CVZString16::IsEmpty() const {
  return (!m_pPtr || GetLength() == 0) ? 1 : 0;
}

unsigned short CVZString16::GetAt(int i) const {
  if (!m_pPtr || i < 0 || i >= m_nMaxSize) {
    VZ_ASSERT(m_pPtr && i >= 0 && i < m_nMaxSize);
    return 0;
  }
  return m_pPtr[i];
}

// Unlike GetAt, this returns 0 without an assertion when the string has no buffer or its stored
// length is 0. Beyond that, both accept an index up to the capacity.
unsigned short CVZString16::operator[](int i) const {
  if (!m_pPtr || m_nSize <= 0) return 0;
  if (i < 0 || i >= m_nMaxSize) {
    VZ_ASSERT(i >= 0 && i < m_nMaxSize);
    return 0;
  }
  return m_pPtr[i];
}

// Copies all n units, so n must not exceed what p holds; an embedded NUL is kept, although
// GetLength and the value returned stop at it. The units join at the scanned end of the text, and
// -1 leaves the string unchanged.
int CVZString16::Append(const unsigned short* p, int n) {
  if (!p || n <= 0) return 0;
  // The scratch copy lets p point into this string's own buffer.
  unsigned short* scratch = AllocZeroed<unsigned short>(n + 1);
  if (!scratch) return -1;
  std::memcpy(scratch, p, static_cast<size_t>(n) * sizeof(unsigned short));
  int cur = GetLength();
  if (n > kString16MaxCapacity - 1 - cur) {
    VZ_ASSERT(n <= kString16MaxCapacity - 1 - cur);
    std::free(scratch);
    return -1;
  }
  int newLen = cur + n;
  if (!m_pPtr || m_nMaxSize < newLen + 1) {
    // Grow to exactly newLen + 1, keeping everything the old buffer held.
    unsigned short* fresh = AllocZeroed<unsigned short>(newLen + 1);
    if (!fresh) {
      std::free(scratch);
      return -1;
    }
    if (m_pPtr) std::memcpy(fresh, m_pPtr, static_cast<size_t>(m_nMaxSize) * sizeof(unsigned short));
    std::free(m_pPtr);
    m_pPtr = fresh;
    m_nMaxSize = newLen + 1;
    m_nSize = newLen;
  } else if (m_nSize < newLen) {
    m_nSize = newLen;
  }
  std::memcpy(m_pPtr + cur, scratch, static_cast<size_t>(n) * sizeof(unsigned short));
  std::free(scratch);
  m_pPtr[m_nMaxSize - 1] = 0;
  if (m_nSize < m_nMaxSize) m_pPtr[m_nSize] = 0;
  return GetLength();
}

// Each byte becomes a unit of its own. The cast to unsigned char keeps bytes from 0x80 up from
// being sign-extended into 0xFFxx.
int CVZString16::Append(const char* p, int n) {
  if (!p || n <= 0) return 0;
  unsigned short* wide = AllocZeroed<unsigned short>(n + 1);
  if (!wide) return -1;
  for (int i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(p[i]);
  int r = Append(wide, n);
  std::free(wide);
  return r;
}

int CVZString16::Append(const char* p) {
  return Append(p, VZStrlen(p));
}

int CVZString16::Append(const unsigned short* p) {
  if (!p) return -1;
  return Append(p, VZWcslen(p));
}

CVZString16* CVZString16::SubString(int a, int b) const {
  // Bounded by the stored length (and the buffer) so the copy never reads outside the buffer.
  if (a < 0 || b < a || b >= StoredSpan()) return nullptr;
  CVZString16* piece = new CVZString16;
  piece->Append(m_pPtr + a, b - a + 1);
  return piece;
}

CVZString16* CVZString16::SubString(int a) const {
  return SubString(a, m_nSize - 1);
}

// Shortens this string in place and returns its own buffer; an n beyond the text raises the stored
// length, as in the byte string.
unsigned short* CVZString16::Left(int n) {
  if (!m_pPtr || n < 0 || n >= m_nMaxSize) {
    VZ_ASSERT(m_pPtr && n >= 0 && n < m_nMaxSize);
    return nullptr;
  }
  m_nSize = n;
  m_pPtr[n] = 0;
  return m_pPtr;
}

// Returns a pointer into this buffer, valid only until the string is changed or destroyed. It is
// counted back from the stored length: with 5 units stored, Right(2) points at index 3.
unsigned short* CVZString16::Right(int n) const {
  // The stored text and its terminator must lie in the buffer, and n within the stored text.
  if (!m_pPtr || n < 0 || n >= m_nMaxSize || m_nSize < n || m_nSize >= m_nMaxSize) {
    VZ_ASSERT(m_pPtr && n >= 0 && n < m_nMaxSize && n <= m_nSize && m_nSize < m_nMaxSize);
    return nullptr;
  }
  return m_pPtr + m_nSize - n;
}

void CVZString16::RemoveAt(int i) {
  if (!m_pPtr || i < 0 || i >= m_nSize || i >= m_nMaxSize) return;
  int last = std::min(m_nSize, m_nMaxSize - 1);  // the NUL's index, bounded by the buffer
  // Moves the NUL along with the tail. Removing index 1 from "abcd" (last is 4) moves three units,
  // 'c', 'd' and the NUL, and leaves "acd".
  std::memmove(m_pPtr + i, m_pPtr + i + 1, static_cast<size_t>(last - i) * sizeof(unsigned short));
  --m_nSize;
  m_pPtr[m_nSize] = 0;
}

// With n == -1 every ch is removed. Otherwise ch is dropped only while fewer than n units have
// been kept, so n is a length of kept text and not a number of removals: for '-' and n = 2,
// "a-b-c-" becomes "ab-c-". A text shorter than n is left as it is.
void CVZString16::DelWord(unsigned short ch, int n) {
  if (!m_pPtr) return;
  int len = GetLength();
  if (len < n) return;
  int kept = 0;
  for (int i = 0; i < len; ++i) {
    unsigned short u = m_pPtr[i];
    bool drop = (u == ch) && (n == -1 || kept < n);
    if (!drop) m_pPtr[kept++] = u;
  }
  m_pPtr[kept] = 0;
}

void CVZString16::TrimLeft() {
  if (!m_pPtr) return;
  int span = StoredSpan();
  int k = 0;
  while (k < span && (m_pPtr[k] == 0x20 || m_pPtr[k] == 0)) ++k;
  int rest = span - k;
  if (k > 0) std::memmove(m_pPtr, m_pPtr + k, static_cast<size_t>(rest) * sizeof(unsigned short));
  if (rest < m_nMaxSize) m_pPtr[rest] = 0;
  while (rest > 0 && m_pPtr[rest - 1] == 0) --rest;
  m_nSize = rest;
}

void CVZString16::TrimRight() {
  if (!m_pPtr) return;
  int end = StoredSpan();
  while (end > 0 && (m_pPtr[end - 1] == 0x20 || m_pPtr[end - 1] == 0)) --end;
  if (end < m_nMaxSize) m_pPtr[end] = 0;
  m_nSize = end;
}

void CVZString16::TrimAll() {
  TrimLeft();
  TrimRight();
}

// As in the byte string, the search covers the stored span and returns an index from the start of
// the text. start and n count units, not bytes.
int CVZString16::Find(const unsigned short* pattern, int n, int start) const {
  int span = StoredSpan();
  if (n <= 0 || !pattern || !m_pPtr || start < 0 || start > m_nSize || span < n) return -1;
  for (int i = start; i <= span - n; ++i) {
    if (std::memcmp(m_pPtr + i, pattern, static_cast<size_t>(n) * sizeof(unsigned short)) == 0) return i;
  }
  return -1;
}

int CVZString16::Find(const unsigned short* pattern, int n) const {
  return Find(pattern, n, 0);
}

// The pattern is widened byte by byte, so a byte from 0x80 up becomes a unit with a zero high byte
// and does not match a unit that holds a byte pair.
int CVZString16::Find(const unsigned char* pattern, int n, int start) const {
  if (!pattern || n <= 0) return -1;
  unsigned short* wide = AllocZeroed<unsigned short>(n + 1);
  if (!wide) return -1;
  for (int i = 0; i < n; ++i) wide[i] = pattern[i];
  int r = Find(wide, n, start);
  std::free(wide);
  return r;
}

int CVZString16::Find(const unsigned char* pattern, int n) const {
  return Find(pattern, n, 0);
}

int CVZString16::Find(const char* pattern, int n, int start) const {
  return Find(reinterpret_cast<const unsigned char*>(pattern), n, start);
}

int CVZString16::Find(const char* pattern, int n) const {
  return Find(reinterpret_cast<const unsigned char*>(pattern), n, 0);
}

// The mirror of the byte string's operator==: the stored length may equal the length of s or count
// one NUL more.
int CVZString16::operator!=(const unsigned short* s) const {
  int len = VZWcslen(s);
  int span = StoredSpan();
  bool sameLength =
      (m_nSize == len) || (m_nSize == len + 1 && len < m_nMaxSize && m_pPtr && m_pPtr[len] == 0);
  if (!sameLength || len > span) return 1;
  if (len == 0) return 0;
  return std::memcmp(m_pPtr, s, static_cast<size_t>(len) * sizeof(unsigned short)) == 0 ? 0 : 1;
}

int CVZString16::Str16cmp(const unsigned short* s) const {
  if (!m_pPtr) return -1;
  GetLength();
  return VZWcscmp(m_pPtr, s);
}

int CVZString16::IsEqual(const CVZString16* other) const {
  return (other && Str16cmp(other->Ptr()) == 0) ? 1 : 0;
}

// Compares in byte form, so a unit that holds a pair matches the two bytes it was widened from.
int CVZString16::IsEqual(const char* s) const {
  CVZString8 narrow;
  GetString8(narrow);
  return narrow.Str8cmp(s) == 0 ? 1 : 0;
}

int CVZString16::IsSameChar() const {
  if (GetLength() < 1) return 0;
  CVZString8 narrow;
  GetString8(narrow);
  return narrow.IsSameChar();
}

long CVZString16::GetInt() const {
  if (GetLength() < 1) return 0;
  CVZString8 narrow;
  GetString8(narrow);
  return narrow.GetInt();
}

// An empty string gives -1 here, where the byte string's Tcstoul gives 0.
long CVZString16::Tcstoul(int base) const {
  if (!m_pPtr || m_nSize < 1) return -1;
  CVZString8 narrow;
  GetString8(narrow);
  return narrow.Tcstoul(base);
}

// Reads decimal digits directly, without a byte copy: "42" gives 4, then 4 * 10 + 2 = 42. Nothing
// but digits is recognised, not even a sign: '-' (0x2D) would count as the digit value -3, so the
// caller has to pass plain digits.
long CVZString16::Str16ToLong() const {
  if (!m_pPtr || m_nMaxSize < 1) return 0;
  // Unsigned arithmetic: the unchecked digits may wrap, never overflow.
  unsigned long value = 0;
  for (int i = 0; i < m_nMaxSize && m_pPtr[i] != 0; ++i) {
    value = value * 10 + static_cast<unsigned long>(static_cast<long>(m_pPtr[i]) - 0x30);
  }
  return static_cast<long>(value);
}

int CVZString16::FormatChar(const char* fmt, ...) {
  char scratch[kVZFormatScratchSize] = {};
  va_list args;
  va_start(args, fmt);
  int len = FormatScratch(scratch, fmt, args);
  va_end(args);
  // Emptied only after formatting, so an argument may refer to this string's own text. An empty
  // result leaves the string without a buffer.
  Empty();
  if (len <= 0) return 0;
  Append(scratch, len);
  return GetLength();
}

void CVZString16::SplitString(CVZArrayPtr<CVZString16>& out, const unsigned short* sep, int n,
                              int maxParts) const {
  SplitInto(*this, out, sep, n, maxParts);
}

// Adds to out without clearing it. Empty pieces are skipped, so positions in out need not match
// fields in the text: "1,,3" split at "," adds just 1 and 3.
void CVZString16::SplitStringToInt(CVZArray<int>& out, const unsigned short* sep, int n) const {
  CVZArrayPtr<CVZString16> pieces;
  SplitString(pieces, sep, n, kSplitNoLimit);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    int value = static_cast<int>(pieces.GetAt(i)->GetInt());
    out.Add(value);
  }
  pieces.DestroyAll();
}

int CVZString16::GetKeyMap(CVZHashTable<CVZString16>& map, const unsigned short* itemSep,
                           const unsigned short* kvSep) const {
  // The table is cleared first, so a text without a usable item leaves it empty rather than with
  // its earlier entries.
  map.RemoveAllAndDestroyElem();
  CVZArrayPtr<CVZString16> items;
  SplitString(items, itemSep, VZWcslen(itemSep), kSplitNoLimit);
  int kvLen = VZWcslen(kvSep);
  for (int i = 0; i < items.GetSize(); ++i) {
    CVZString16* item = items.GetAt(i);
    if (!item || item->IsEmpty()) continue;
    CVZArrayPtr<CVZString16> parts;
    // The limit of 2 keeps further separators in the value: "k=a=b" gives the key "k" and the
    // value "a=b". Items such as "k", "k=" or "=v" yield a single part and are skipped.
    item->SplitString(parts, kvSep, kvLen, 2);
    if (parts.GetSize() == 2 && !parts.GetAt(0)->IsEmpty() && !parts.GetAt(1)->IsEmpty()) {
      // The value piece moves into the table, which owns it from here.
      CVZString16* value = parts.RemoveAt(1);
      map.Add(parts.GetAt(0)->Ptr(), value);
    }
    parts.DestroyAll();
  }
  items.DestroyAll();
  return map.GetItemCount();
}

// Turns units back into bytes: 0x0061 and 0xA1B0 become 61 B0 A1. Stops at the first NUL, and a
// text too long for a byte string is cut.
void CVZString16::GetString8(CVZString8& out) const {
  int len = GetLength();
  // Room for every unit as a byte pair, capped at what a byte string can hold.
  out.SetLength(std::min(2 * len + 2, kVZString8MaxCapacity - 1));
  char* dst = out.Ptr();
  if (!dst) return;
  // The capacity without the byte kept for the NUL. It can exceed what was asked for when out
  // reuses a larger buffer.
  int room = out.MaxLength() - 1;
  int j = 0;
  for (int i = 0; i < len; ++i) {
    unsigned short u = m_pPtr[i];
    int need = (u >= 0x80 && IsBytePair(u)) ? 2 : 1;
    // Checked for the whole unit before anything is written, so a text that is cut never ends in
    // half a pair.
    if (j + need > room) {
      VZ_ASSERT(j + need <= room);
      break;
    }
    if (u < 0x80) {
      dst[j++] = static_cast<char>(u);
    } else if (need == 2) {
      // The exact inverse of the byte-level widening: low byte first.
      dst[j++] = static_cast<char>(u & 0xFF);
      dst[j++] = static_cast<char>(u >> 8);
    } else {
      dst[j++] = kNarrowReplacement;
    }
  }
  dst[j] = 0;
  // Same buffer and capacity, only the stored length changes, from the room reserved to the bytes
  // written plus the NUL. For 61 B0 A1 it becomes 4; the byte string's operator== and its trims
  // allow for the extra one.
  out.Set(dst, j + 1, out.MaxLength());
}

void CVZString16::GetUTF8(CVZString8& out) const {
  // Emptied first, so out has no text when there is nothing to convert, the conversion fails or
  // the UTF-8 form is too long for a byte string.
  out.Empty();
  if (m_nSize <= 0 || !m_pPtr) return;
  // The stored length may count a NUL, so the units up to the first NUL are counted here and only
  // those are converted.
  int span = StoredSpan();
  int n = 0;
  while (n < span && m_pPtr[n] != 0) ++n;
  if (n == 0) return;
  std::string utf8;
  if (!VZString16ToUTF8(m_pPtr, n, utf8)) return;
  out.Append(utf8.c_str(), static_cast<int>(utf8.size()));
}

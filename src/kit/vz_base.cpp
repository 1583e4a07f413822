/*
 * The wrappers settle null pointers, and sizes where they take one, before calling the C runtime.
 * The UTF-16 functions measure their texts with VZWcslen, so its scan limit applies to comparing,
 * searching and duplicating alike. The narrow and wide comparisons share NullOrder for missing
 * texts. Retain counting and number scaling stand apart from these helpers.
 */
#include "kit/vz_base.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kit/vz_trace.h"

void* VZMalloc(int n) {
  if (n <= 0) return nullptr;
  VZ_ASSERT(n <= kVZMallocWarnSize);
  return std::malloc(static_cast<size_t>(n));
}

void* VZRealloc(void* p, int n) {
  if (n <= 0) return nullptr;
  if (!p) return std::malloc(static_cast<size_t>(n));
  // When this fails the old block is still allocated, so the caller must keep p until it has
  // checked the result.
  return std::realloc(p, static_cast<size_t>(n));
}

void VZFree(void* p) {
  if (p) std::free(p);
}

void* VZMemset(void* p, int v, int n) {
  if (p && n > 0) std::memset(p, v & 0xFF, static_cast<size_t>(n));
  return p;
}

// The result is d even when nothing was copied, so it does not signal success. The ranges must not
// overlap; VZMemmove handles those that do.
void* VZMemcpy(void* d, const void* s, int n) {
  if (d && s && n > 0) std::memcpy(d, s, static_cast<size_t>(n));
  return d;
}

int VZMemcmp(const void* a, const void* b, int n) {
  if (!a || !b || n <= 0) return 0;
  return std::memcmp(a, b, static_cast<size_t>(n));
}

void* VZMemmove(void* d, const void* s, int n) {
  if (!d || !s || n <= 0) return nullptr;
  return std::memmove(d, s, static_cast<size_t>(n));
}

int VZStrlen(const char* s) {
  return s ? static_cast<int>(std::strlen(s)) : 0;
}

// d must have room for all of s and its NUL; no size is checked.
char* VZStrcpy(char* d, const char* s) {
  return (d && s) ? std::strcpy(d, s) : nullptr;
}

char* VZStrcat(char* d, const char* s) {
  return (d && s) ? std::strcat(d, s) : nullptr;
}

namespace {

// Null ordering shared by every comparison of the kit; 2 means "both present, compare them".
int NullOrder(const void* a, const void* b) {
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  return 2;
}

}  // namespace

int VZStrcmp(const char* a, const char* b) {
  int order = NullOrder(a, b);
  return order == 2 ? std::strcmp(a, b) : order;
}

int VZStrncmp(const char* a, const char* b, int n) {
  int order = NullOrder(a, b);
  // A negative count reaches the runtime as a huge one, which stops at the first NUL anyway.
  return order == 2 ? std::strncmp(a, b, static_cast<size_t>(n)) : order;
}

long VZStrtol(const char* s, char** end, int base) {
  if (!s) {
    // A caller that parses on from *end must expect null here.
    if (end) *end = nullptr;
    return 0;
  }
  return std::strtol(s, end, base);
}

int VZAtoi(const char* s) {
  return s ? std::atoi(s) : 0;
}

double VZAtof(const char* s) {
  return s ? std::atof(s) : 0.0;
}

int VZStrToLower(char* s) {
  if (!s) return 0;
  int n = 0;
  for (; s[n]; ++n) {
    if (s[n] >= 'A' && s[n] <= 'Z') s[n] = static_cast<char>(s[n] - 'A' + 'a');
  }
  return n;
}

int VZStrToUpper(char* s) {
  if (!s) return 0;
  int n = 0;
  for (; s[n]; ++n) {
    if (s[n] >= 'a' && s[n] <= 'z') s[n] = static_cast<char>(s[n] - 'a' + 'A');
  }
  return n;
}

void VZSprintf(char*, const char*, ...) {}

void VZprint_free_memory() {}

int VZWcslen(const unsigned short* s) {
  if (!s) return 0;
  for (int i = 0; i < kVZWcsMaxScan; ++i) {
    if (s[i] == 0) return i;
  }
  VZ_ASSERT_FAIL();
  // A text without a NUL in range therefore counts as empty for the callers.
  return 0;
}

namespace {

// Unit-by-unit comparison of the first n units, which both texts are known to hold.
int CompareUnits(const unsigned short* a, const unsigned short* b, int n) {
  for (int i = 0; i < n; ++i) {
    // Units are compared as unsigned numbers, so the order is by code unit, not by language.
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
  }
  return 0;
}

}  // namespace

int VZWcscmp(const unsigned short* a, const unsigned short* b) {
  int order = NullOrder(a, b);
  if (order != 2) return order;
  int la = VZWcslen(a);
  int lb = VZWcslen(b);
  int diff = CompareUnits(a, b, la < lb ? la : lb);
  // When one text is a prefix of the other, the shorter sorts first: "AB" against "ABC" gives -1.
  return diff != 0 ? diff : la - lb;
}

int VZWcsncmp(const unsigned short* a, const unsigned short* b, int n) {
  int order = NullOrder(a, b);
  if (order != 2) return order;
  int la = VZWcslen(a);
  int lb = VZWcslen(b);
  // A count of zero or less also ends here and compares as equal.
  if (la >= n && lb >= n) return n > 0 ? CompareUnits(a, b, n) : 0;
  // If either text is shorter than n, length decides before content: "B" against "AB" with n = 5
  // gives -1.
  if (la != lb) return la - lb;
  return VZWcscmp(a, b);
}

unsigned short* VZWcsstr(const unsigned short* text, const unsigned short* pattern) {
  if (!text || !pattern) return nullptr;
  int lt = VZWcslen(text);
  int lp = VZWcslen(pattern);
  if (lp > lt) return nullptr;
  // Each start leaves at least lp units, so VZWcsncmp compares exactly lp of them. With lengths 5
  // and 2, i runs from 0 to 3; an empty pattern matches at the start.
  for (int i = 0; i <= lt - lp; ++i) {
    if (VZWcsncmp(text + i, pattern, lp) == 0) return const_cast<unsigned short*>(text + i);
  }
  return nullptr;
}

unsigned short* VZWcsDup(const unsigned short* s) {
  if (!s) return nullptr;
  // The extra unit is the NUL, so three units take 8 bytes.
  int bytes = (VZWcslen(s) + 1) * static_cast<int>(sizeof(unsigned short));
  auto* copy = static_cast<unsigned short*>(VZMalloc(bytes));
  VZMemcpy(copy, s, bytes);
  return copy;
}

int VZCompareSingalWithTwiceStr(const char* s, const unsigned short* w) {
  if (!s || !w) return 0;
  int n = VZStrlen(s);
  // Two empty texts do not count as a match.
  if (n == 0 || n != VZWcslen(w)) return 0;
  for (int i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(s[i]) != (w[i] & 0xFF)) return 0;
  }
  return 1;
}

CVZObjInforCountor* CVZObjInforCountor::Retain() {
  ++m_nRetainCount;
  return m_nRetainCount > 0 ? this : nullptr;
}

int CVZObjInforCountor::Release() {
  if (m_nRetainCount == 0) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (--m_nRetainCount == 0) {
    // The object must come from new, and the caller must not touch it after a result of 1.
    delete this;
    return 1;
  }
  return 0;
}

namespace {

constexpr double kTenThousand = 1e4;
constexpr double kHundredMillion = 1e8;
constexpr double kTrillion = 1e12;

// Decimals for a scaled value: one place unless its fraction would show as .0.
int DecimalsFor(double scaled) {
  // 1.05 gets no decimal and 1.25 gets one.
  return scaled - std::floor(scaled) < 0.1 ? 0 : 1;
}

}  // namespace

// The incoming unit is first multiplied out, then the magnitude picks the new one: 20000 with '@'
// is 2e8 and becomes 2 with '0' and no decimals. The sign is set aside so that negative values
// meet the same thresholds.
double ChangeValueFormat(double& value, int& decimals, char& unit, int rounding) {
  bool negative = value < 0;
  double v = negative ? -value : value;
  switch (unit) {
    case 0:
      break;
    case '@':
      v *= kTenThousand;
      break;
    case '0':
      v *= kHundredMillion;
      break;
    case 'P':
      v *= kTrillion;
      break;
    default:
      // An unknown unit leaves all three references unchanged.
      return value;
  }
  // Rounding adds half of the last displayed place, without cutting digits: 123456 becomes 12.3956
  // with one decimal.
  double r = rounding ? 1.0 : 0.0;
  double scaled;
  if (v >= kTrillion) {
    scaled = (v + r * 5e11) / kTrillion;
    unit = 'P';
    decimals = 0;
  } else if (v >= 1e10) {
    scaled = (v + r * 5e7) / kHundredMillion;
    unit = '0';
    decimals = 0;
  } else if (v >= kHundredMillion) {
    scaled = (v + r * 5e6) / kHundredMillion;
    unit = '0';
    decimals = DecimalsFor(scaled);
  } else if (v >= 1e6) {
    scaled = (v + r * 5000) / kTenThousand;
    unit = '@';
    decimals = 0;
  } else if (v >= 1e5) {
    scaled = (v + r * 500) / kTenThousand;
    unit = '@';
    decimals = DecimalsFor(scaled);
  } else {
    // Below 1e5 nothing is rewritten, the incoming unit included: 5 with '@' stays 5 with '@'.
    return value;
  }
  value = negative ? -scaled : scaled;
  return value;
}

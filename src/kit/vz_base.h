// The kit's bottom layer: null-tolerant wrappers over the C runtime's memory and string functions (every
// kit class allocates, copies and compares through them), NUL-terminated UTF-16 helpers, a retain-count
// base, the class-type base and the display scaling of large numbers.
#pragma once

#include <cstdint>

// Blocks larger than this are legal but unexpected in the middle layer, so they are logged.
constexpr int kVZMallocWarnSize = 142029;
// A UTF-16 text with no NUL among this many units is taken as garbage.
constexpr int kVZWcsMaxScan = 6000002;

// Memory. Null pointers and non-positive sizes are tolerated; see each function for its result.
void* VZMalloc(int n);                              // null for n <= 0; not zeroed
void* VZRealloc(void* p, int n);                    // n <= 0: null, p untouched; p null: a new block
void VZFree(void* p);                               // null is ignored
void* VZMemset(void* p, int v, int n);              // returns p
void* VZMemcpy(void* d, const void* s, int n);      // returns d
int VZMemcmp(const void* a, const void* b, int n);  // 0 when either is null or n <= 0
void* VZMemmove(void* d, const void* s, int n);     // null (nothing done) when either is null or n <= 0

// C strings. Comparisons order null before everything: (null, null) 0, (null, x) -1, (x, null) 1.
int VZStrlen(const char* s);
char* VZStrcpy(char* d, const char* s);  // null when either is null
char* VZStrcat(char* d, const char* s);  // null when either is null
int VZStrcmp(const char* a, const char* b);
int VZStrncmp(const char* a, const char* b, int n);
long VZStrtol(const char* s, char** end, int base);  // 0 for null
int VZAtoi(const char* s);                           // 0 for null
double VZAtof(const char* s);                        // 0 for null
int VZStrToLower(char* s);                           // ASCII only, in place; returns the length (0 for null)
int VZStrToUpper(char* s);                           // ASCII only, in place; returns the length (0 for null)
void VZSprintf(char* out, const char* fmt, ...);     // kept for callers; writes nothing
void VZprint_free_memory();                          // kept for callers; does nothing

// UTF-16 texts: unsigned 16-bit units, NUL-terminated. Null rules as VZStrcmp.
int VZWcslen(const unsigned short* s);
int VZWcscmp(const unsigned short* a, const unsigned short* b);
int VZWcsncmp(const unsigned short* a, const unsigned short* b, int n);
unsigned short* VZWcsstr(const unsigned short* text, const unsigned short* pattern);
unsigned short* VZWcsDup(const unsigned short* s);  // from VZMalloc; free with VZFree
// 1 when s and w have the same non-zero length and each byte of s equals the low byte of w's unit.
int VZCompareSingalWithTwiceStr(const char* s, const unsigned short* w);

// Reference-counted base for objects handed between owners (queued calls retain their parameter).
// A new object starts at count 0; the Release that brings the count back to 0 deletes it.
class CVZObjInforCountor {
 public:
  CVZObjInforCountor() = default;
  // A copy is a new object: it starts with its own count.
  CVZObjInforCountor(const CVZObjInforCountor&) {}
  CVZObjInforCountor& operator=(const CVZObjInforCountor&) { return *this; }
  virtual ~CVZObjInforCountor() = default;

  // Adds one; the object, or null when the new count is not positive.
  CVZObjInforCountor* Retain();
  // 1 when this call deleted the object, else 0; releasing at count 0 is logged and ignored.
  int Release();
  int GetRetainCount() const { return m_nRetainCount; }

 private:
  int32_t m_nRetainCount = 0;
};

// Base of classes that report their kind (configuration nodes, node manager, URL rules).
class CVZClassType {
 public:
  virtual int GetClassType() = 0;
  virtual ~CVZClassType() = default;
};

// Rescales a value for display in units of 10^4 ('@'), 10^8 ('0') or 10^12 ('P'); unit 0 means plain.
// The incoming unit is honoured first; returns the new (signed) value, also stored in value.
double ChangeValueFormat(double& value, int& decimals, char& unit, int rounding);

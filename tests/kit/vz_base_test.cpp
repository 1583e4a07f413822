#include "kit/vz_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/vz_trace.h"

namespace {

const unsigned short* U(const char16_t* s) {
  return reinterpret_cast<const unsigned short*>(s);
}

int Sign(int v) {
  return (v > 0) - (v < 0);
}

TEST(BaseMemory, MallocRefusesNonPositiveSizesAndLogsOversizedButAllocates) {
  EXPECT_EQ(VZMalloc(0), nullptr);
  EXPECT_EQ(VZMalloc(-4), nullptr);

  int before = VZTraceAssertionCount();
  void* limit = VZMalloc(kVZMallocWarnSize);
  EXPECT_EQ(VZTraceAssertionCount(), before);
  VZFree(limit);

  char* big = static_cast<char*>(VZMalloc(200000));
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  ASSERT_NE(big, nullptr);
  std::memset(big, 0x5A, 200000);
  EXPECT_EQ(big[199999], 0x5A);
  VZFree(big);
}

TEST(BaseMemory, ReallocWithNonPositiveSizeLeavesTheBlockAlone) {
  char* p = static_cast<char*>(VZRealloc(nullptr, 4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abc", 4);
  EXPECT_EQ(VZRealloc(p, 0), nullptr);
  EXPECT_EQ(VZRealloc(p, -1), nullptr);
  EXPECT_STREQ(p, "abc");  // still ours and unchanged
  p = static_cast<char*>(VZRealloc(p, 1000));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  VZFree(p);
  VZFree(nullptr);
}

TEST(BaseMemory, BlockHelpersIgnoreNullAndNonPositiveCounts) {
  unsigned char buf[4] = {1, 2, 3, 4};
  EXPECT_EQ(VZMemset(nullptr, 7, 4), nullptr);
  EXPECT_EQ(VZMemset(buf, 0x1AB, 2), buf);  // only the low byte of the value is used
  EXPECT_EQ(buf[0], 0xAB);
  EXPECT_EQ(buf[1], 0xAB);
  EXPECT_EQ(buf[2], 3);
  VZMemset(buf, 9, 0);
  EXPECT_EQ(buf[0], 0xAB);

  EXPECT_EQ(VZMemcpy(buf, nullptr, 4), buf);
  EXPECT_EQ(VZMemcpy(nullptr, buf, 4), nullptr);
  EXPECT_EQ(buf[0], 0xAB);

  EXPECT_EQ(VZMemcmp(nullptr, buf, 4), 0);
  EXPECT_EQ(VZMemcmp(buf, "zzzz", 0), 0);
  EXPECT_LT(VZMemcmp("abc", "abd", 3), 0);

  char text[] = "abcdef";
  EXPECT_EQ(VZMemmove(text + 1, text, 4), text + 1);  // overlapping
  EXPECT_STREQ(text, "aabcdf");
  EXPECT_EQ(VZMemmove(text, nullptr, 2), nullptr);
  EXPECT_EQ(VZMemmove(text, text + 1, 0), nullptr);
  EXPECT_STREQ(text, "aabcdf");
}

struct StrCmpCase {
  const char* a;
  const char* b;
  int n;  // for VZStrncmp
  int cmpSign;
  int ncmpSign;
};

TEST(BaseStrings, ComparisonsOrderNullFirst) {
  const StrCmpCase cases[] = {
      {nullptr, nullptr, 3, 0, 0}, {nullptr, "a", 3, -1, -1}, {"a", nullptr, 3, 1, 1},
      {"a", "b", 3, -1, -1},       {"abc", "abd", 2, -1, 0},  {"abc", "abc", 5, 0, 0},
      {"b", "a", 1, 1, 1},         {"ab", "abc", 2, -1, 0},
  };
  for (const StrCmpCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null"));
    EXPECT_EQ(Sign(VZStrcmp(c.a, c.b)), c.cmpSign);
    EXPECT_EQ(Sign(VZStrncmp(c.a, c.b, c.n)), c.ncmpSign);
  }
  // Null results are exact values, not just signs.
  EXPECT_EQ(VZStrcmp(nullptr, "a"), -1);
  EXPECT_EQ(VZStrcmp("a", nullptr), 1);
}

TEST(BaseStrings, CopyConcatAndNumbersTolerateNull) {
  char buf[16] = "ab";
  EXPECT_EQ(VZStrlen(nullptr), 0);
  EXPECT_EQ(VZStrcat(buf, nullptr), nullptr);
  EXPECT_EQ(VZStrcat(nullptr, "x"), nullptr);
  EXPECT_EQ(VZStrcat(buf, "cd"), buf);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(VZStrcpy(nullptr, "x"), nullptr);
  EXPECT_EQ(VZStrcpy(buf, nullptr), nullptr);
  EXPECT_EQ(VZStrcpy(buf, "xy"), buf);
  EXPECT_STREQ(buf, "xy");
  EXPECT_EQ(VZStrlen(buf), 2);

  EXPECT_EQ(VZStrtol(nullptr, nullptr, 10), 0);
  char* end = buf;
  EXPECT_EQ(VZStrtol(nullptr, &end, 10), 0);
  EXPECT_EQ(VZStrtol("ff!", &end, 16), 255);
  EXPECT_EQ(*end, '!');
  EXPECT_EQ(VZStrtol("5000000000", nullptr, 10), 5000000000L);
  EXPECT_EQ(VZAtoi(nullptr), 0);
  EXPECT_EQ(VZAtoi("-42x"), -42);
  EXPECT_EQ(VZAtof(nullptr), 0.0);
  EXPECT_DOUBLE_EQ(VZAtof("2.5"), 2.5);
  VZSprintf(buf, "%d", 1);
  EXPECT_STREQ(buf, "xy");
  VZprint_free_memory();
}

TEST(BaseStrings, CaseChangesTouchAsciiLettersOnly) {
  char text[] = "aZ9\xC9q[";
  EXPECT_EQ(VZStrToUpper(text), 6);
  EXPECT_STREQ(text, "AZ9\xC9Q[");
  EXPECT_EQ(VZStrToLower(text), 6);
  EXPECT_STREQ(text, "az9\xC9q[");
  EXPECT_EQ(VZStrToLower(nullptr), 0);
  EXPECT_EQ(VZStrToUpper(nullptr), 0);
}

struct WcsCase {
  const char16_t* a;
  const char16_t* b;
  int n;
  int cmp;   // VZWcscmp, exact
  int ncmp;  // VZWcsncmp with n, exact
};

TEST(BaseWide, CompareTables) {
  const WcsCase cases[] = {
      {u"ab", u"abc", 2, -1, 0},                         // prefix: length difference; n within both
      {u"b", u"a", 1, 1, 1},                             //
      {u"abc", u"abd", 2, -1, 0},                        // difference after n is ignored
      {u"abc", u"abd", 3, -1, -1},                       //
      {u"ab", u"abc", 5, -1, -1},                        // one shorter than n: length difference
      {u"ab", u"xyz", 5, -23, -1},                       // ... whatever the units
      {u"ab", u"ax", 5, -22, -22},                       // equal lengths below n compare whole texts
      {u"", u"", 0, 0, 0},                               //
      {u"\xFFFF", u"a", 1, 0xFFFF - 'a', 0xFFFF - 'a'},  // units compare unsigned
      {u"abc", u"abc", 3, 0, 0},                         //
      {u"abc", u"abc", -1, 0, 0},                        // a non-positive count compares nothing
  };
  for (const WcsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case n=" << c.n << " cmp=" << c.cmp);
    EXPECT_EQ(VZWcscmp(U(c.a), U(c.b)), c.cmp);
    EXPECT_EQ(VZWcsncmp(U(c.a), U(c.b), c.n), c.ncmp);
  }
  EXPECT_EQ(VZWcscmp(nullptr, nullptr), 0);
  EXPECT_EQ(VZWcscmp(nullptr, U(u"a")), -1);
  EXPECT_EQ(VZWcscmp(U(u"a"), nullptr), 1);
  EXPECT_EQ(VZWcsncmp(nullptr, nullptr, 3), 0);
  EXPECT_EQ(VZWcsncmp(nullptr, U(u"a"), 3), -1);
  EXPECT_EQ(VZWcsncmp(U(u"a"), nullptr, 3), 1);
}

TEST(BaseWide, LengthStopsAtTheScanLimit) {
  EXPECT_EQ(VZWcslen(nullptr), 0);
  EXPECT_EQ(VZWcslen(U(u"abc")), 3);

  std::vector<unsigned short> text(kVZWcsMaxScan, 'x');
  int before = VZTraceAssertionCount();
  EXPECT_EQ(VZWcslen(text.data()), 0);  // no NUL within the limit: counted as 0, never read past it
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);

  text.back() = 0;
  EXPECT_EQ(VZWcslen(text.data()), kVZWcsMaxScan - 1);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
}

TEST(BaseWide, SearchFindsFirstMatch) {
  const unsigned short* text = U(u"abcabc");
  EXPECT_EQ(VZWcsstr(text, U(u"ca")), text + 2);
  EXPECT_EQ(VZWcsstr(text, U(u"abc")), text);
  EXPECT_EQ(VZWcsstr(text, U(u"bc")), text + 1);
  EXPECT_EQ(VZWcsstr(text, U(u"abcabc")), text);
  EXPECT_EQ(VZWcsstr(text, U(u"cb")), nullptr);
  EXPECT_EQ(VZWcsstr(text, U(u"abcabcx")), nullptr);  // longer than the text
  EXPECT_EQ(VZWcsstr(text, U(u"")), text);
  EXPECT_EQ(VZWcsstr(nullptr, U(u"a")), nullptr);
  EXPECT_EQ(VZWcsstr(text, nullptr), nullptr);
}

TEST(BaseWide, DupCopiesTextWithItsNul) {
  EXPECT_EQ(VZWcsDup(nullptr), nullptr);
  unsigned short* copy = VZWcsDup(U(u"k\x4E2D"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(VZWcscmp(copy, U(u"k\x4E2D")), 0);
  EXPECT_EQ(copy[2], 0);
  VZFree(copy);
  unsigned short* empty = VZWcsDup(U(u""));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);
  VZFree(empty);
}

TEST(BaseWide, NarrowAgainstWideComparesLowBytes) {
  struct Case {
    const char* s;
    const char16_t* w;
    int expected;
  };
  const Case cases[] = {
      {"abc", u"abc", 1},     {"a", u"\x0161", 1},  // only the low byte of the unit counts
      {"\xB9", u"\x00B9", 1}, {"abc", u"abd", 0},  {"ab", u"abc", 0},
      {"", u"", 0},           {nullptr, u"a", 0},  {"a", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s ? c.s : "null");
    EXPECT_EQ(VZCompareSingalWithTwiceStr(c.s, c.w ? U(c.w) : nullptr), c.expected);
  }
}

class CCounted : public CVZObjInforCountor {
 public:
  explicit CCounted(int* deaths) : m_pDeaths(deaths) {}
  ~CCounted() override { ++*m_pDeaths; }

 private:
  int* m_pDeaths;
};

TEST(BaseCounter, LastReleaseDeletesTheObject) {
  int deaths = 0;
  auto* once = new CCounted(&deaths);
  EXPECT_EQ(once->Retain(), once);
  EXPECT_EQ(once->Release(), 1);
  EXPECT_EQ(deaths, 1);

  auto* twice = new CCounted(&deaths);
  twice->Retain();
  twice->Retain();
  EXPECT_EQ(twice->Release(), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(twice->GetRetainCount(), 1);
  EXPECT_EQ(twice->Release(), 1);
  EXPECT_EQ(deaths, 2);
}

TEST(BaseCounter, ReleaseAtZeroIsLoggedAndKeepsTheObject) {
  int deaths = 0;
  CCounted local(&deaths);
  int before = VZTraceAssertionCount();
  EXPECT_EQ(local.Release(), 0);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(local.GetRetainCount(), 0);
}

TEST(BaseCounter, CopyStartsWithItsOwnCount) {
  int deaths = 0;
  auto* a = new CCounted(&deaths);
  a->Retain();
  CCounted b(*a);
  EXPECT_EQ(b.GetRetainCount(), 0);
  EXPECT_EQ(a->Release(), 1);
  EXPECT_EQ(deaths, 1);
}

struct ScaleCase {
  double in;
  char unitIn;
  int rounding;
  double out;
  char unitOut;
  int decimalsOut;
};

TEST(BaseScale, ChangeValueFormatTable) {
  const int kUntouched = 7;  // decimals that only a rescale changes
  const ScaleCase cases[] = {
      {123456789, 0, 0, 1.23456789, '0', 1},
      {100000000, 0, 0, 1.0, '0', 0},
      {100000000, 0, 1, 1.05, '0', 0},  // fraction below 0.1 shows no decimal
      {-2500000, 0, 0, -250.0, '@', 0},
      {99999, 0, 0, 99999, 0, kUntouched},
      {-99999, 0, 0, -99999, 0, kUntouched},
      {155000, 0, 0, 15.5, '@', 1},
      {150000, 0, 0, 15.0, '@', 0},
      {150000, 0, 1, 15.05, '@', 0},
      {2e10, 0, 0, 200.0, '0', 0},
      {2e10, 0, 1, 200.5, '0', 0},
      {3e12, 0, 0, 3.0, 'P', 0},
      {1e12, 0, 1, 1.5, 'P', 0},
      {12, '@', 0, 12.0, '@', 0},       // 120000 plain
      {5, '@', 0, 5, '@', kUntouched},  // 50000 plain: stays as it came
      {150, '0', 0, 150.0, '0', 0},     // 1.5e10 plain: hundred-millions, no decimal
      {1.5, 'P', 0, 1.5, 'P', 0},
      {42, 'x', 1, 42, 'x', kUntouched},  // unknown unit: nothing changes
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in << " unit " << int(c.unitIn) << " rounding " << c.rounding);
    double value = c.in;
    int decimals = kUntouched;
    char unit = c.unitIn;
    EXPECT_DOUBLE_EQ(ChangeValueFormat(value, decimals, unit, c.rounding), c.out);
    EXPECT_DOUBLE_EQ(value, c.out);
    EXPECT_EQ(unit, c.unitOut);
    EXPECT_EQ(decimals, c.decimalsOut);
  }
}

}  // namespace

// The cell number formatting gives printf's "%.*f" digits exactly: for values on and next to the halves
// where rounding turns, for signs and zeros, for huge values, and for every packed number word form.
#include "comm/cell_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "comm/answer_files.h"
#include "wire_encode/answer_builder.h"

namespace {

// snprintf returns the length the whole text needs, so the reference is cut at
// kCellNumberMaxChars, the cap the formatter is held to. The 512 bytes hold even 1e300 with its
// 301 integer digits.
std::string Printf(double value, int decimals) {
  char text[512];
  int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return std::string(text, static_cast<size_t>(std::min(n, kCellNumberMaxChars)));
}

std::string Fixed(double value, int decimals) {
  char text[kCellNumberMaxChars + 1];
  return std::string(text, static_cast<size_t>(VZFormatFixed(value, decimals, text)));
}

// Values such as 0.25 and 2.5 are exact ties in binary, while 0.15 and 0.35 are stored slightly
// below the written half, so they round by their stored value and not by their decimal spelling.
TEST(CellFormat, FixedMatchesPrintfOnHalvesSignsAndExtremes) {
  const double values[] = {0.0,     -0.0,   0.04,    -0.04,   0.05,   0.15,   0.25,    0.35,
                           0.45,    1.5,    2.5,     -2.5,    12.35,  12.345, 99.95,   99.96,
                           1234.55, 0.5,    1e15,    4.5e15,  9e15,   1e22,   -1.3e11, 123456.78 / 1e4,
                           1e300,   -1e300, 1.0 / 3, 2.0 / 3, 5e-324, 0.95,   9.95,    1e-7};
  for (double v : values) {
    for (int decimals : {0, 1, 2}) {
      EXPECT_EQ(Fixed(v, decimals), Printf(v, decimals)) << v << " " << decimals;
    }
  }
  // Scaled numbers as cells produce them, with many near a rounding half.
  std::mt19937_64 random(42);
  std::uniform_int_distribution<uint32_t> magnitude(0, kJWLONGMaxMagnitude);
  const double scales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e12};
  for (int i = 0; i < 20000; ++i) {
    const double v = magnitude(random) / scales[i % 10] * ((i & 1) ? -1 : 1);
    // Moves v to the half of its tenth: 12.34 gives floor(123.4) = 123, then 123.5 / 10 = 12.35,
    // where one decimal has to turn.
    const double half = (std::floor(v * 10) + 0.5) / 10;
    for (double d : {v, half, std::nextafter(half, 0.0), std::nextafter(half, 1e30)}) {
      ASSERT_EQ(Fixed(d, 0), Printf(d, 0)) << d;
      ASSERT_EQ(Fixed(d, 1), Printf(d, 1)) << d;
    }
  }
}

TEST(CellFormat, PackedNumberTextIsItsValueWithItsDecimals) {
  std::mt19937 random(7);
  std::uniform_int_distribution<uint32_t> magnitude(0, kJWLONGMaxMagnitude);
  for (int i = 0; i < 20000; ++i) {
    // The bits of i walk through the word forms: i % 8 is the decimal count and the next two bits
    // are the flags, so 27 gives 3 decimals with both flags set. All 32 forms recur every 32
    // rounds, and the first 16 rounds use the small magnitudes 0 to 15.
    const uint32_t m = i < 16 ? static_cast<uint32_t>(i) : magnitude(random);
    const uint32_t word = VZPackJWLONG(m, i % 8, (i / 8) % 2, (i / 16) % 2);
    JWLONG number(word);
    char text[kCellNumberMaxChars + 1];
    const std::string shown(text, static_cast<size_t>(VZFormatJWLONGText(word, text)));
    ASSERT_EQ(shown, Printf(static_cast<double>(number), number.GetDecimal())) << std::hex << word;
  }
}

}  // namespace

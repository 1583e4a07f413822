#include "kit/vz_decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
  const char16_t* text;
  bool ok;
  int64_t units;
};

TEST(VZDecimalTest, ParsesExactlyOrRefuses) {
  const ParseCase cases[] = {
      {u"12.34", true, 123400},
      {u" 0.001 ", true, 10},
      {u"-3.5", true, -35000},
      {u"+7", true, 70000},
      {u"10.", true, 100000},
      {u".5", true, 5000},
      {u"0.1234", true, 1234},
      {u"0.12345", false, 0},
      {u"", false, 0},
      {u".", false, 0},
      {u"-", false, 0},
      {u"1,000", false, 0},
      {u"1e3", false, 0},
      {u"12.3.4", false, 0},
      {u"99999999999999", true, 999999999999990000},
      {u"999999999999999", false, 0},
      {u"1 2", false, 0},
      {u"１２", false, 0},
  };
  for (const ParseCase& c : cases) {
    const auto value = VZDecimal::Parse(QStringView(c.text));
    EXPECT_EQ(value.has_value(), c.ok) << QString::fromUtf16(c.text).toStdString();
    if (value && c.ok) {
      EXPECT_EQ(value->Units(), c.units) << QString::fromUtf16(c.text).toStdString();
    }
  }
}

TEST(VZDecimalTest, ComparesWhatBinaryFloatsGetWrong) {
  const VZDecimal a = *VZDecimal::Parse(u"0.1");
  const VZDecimal b = *VZDecimal::Parse(u"0.2");
  EXPECT_EQ(a + b, *VZDecimal::Parse(u"0.3"));
  EXPECT_LT(*VZDecimal::Parse(u"10.009"), *VZDecimal::Parse(u"10.01"));
  EXPECT_EQ(*VZDecimal::Parse(u"5.10"), *VZDecimal::Parse(u"5.1"));
}

TEST(VZDecimalTest, StepsAndMultiplies) {
  const VZDecimal price = *VZDecimal::Parse(u"9.99");
  const VZDecimal tick = *VZDecimal::Parse(u"0.01");
  EXPECT_EQ(price.Stepped(tick, 1).Format2(), "10.00");
  EXPECT_EQ(price.Stepped(tick, -1000).Format2(), "-0.01");
  EXPECT_EQ(price.Times(300)->Format2(), "2997.00");
  EXPECT_FALSE(VZDecimal::FromInt(1000000000000).Times(1000000).has_value());
  EXPECT_TRUE(price.IsMultipleOf(tick));
  EXPECT_FALSE((*VZDecimal::Parse(u"9.995")).IsMultipleOf(tick));
  EXPECT_EQ(VZDecimal::FromFen(1234).Format2(), "12.34");
}

struct FormatCase {
  const char16_t* text;
  int places;
  const char* shown;
};

TEST(VZDecimalTest, FormatsRoundedHalfAwayFromZero) {
  const FormatCase cases[] = {
      {u"2.675", 2, "2.68"},   {u"1.005", 2, "1.01"},    {u"-2.675", 2, "-2.68"}, {u"0.004", 2, "0.00"},
      {u"-0.004", 2, "0.00"},  {u"12", 2, "12.00"},      {u"3.14159", 2, ""},     {u"0.5", 0, "1"},
      {u"7.0625", 3, "7.063"}, {u"7.0625", 4, "7.0625"},
  };
  for (const FormatCase& c : cases) {
    const auto value = VZDecimal::Parse(QStringView(c.text));
    if (!*c.shown) {
      EXPECT_FALSE(value.has_value());
      continue;
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->Format(c.places).toStdString(), c.shown) << QString::fromUtf16(c.text).toStdString();
  }
}

struct RoundedCase {
  const char16_t* text;
  int places;
  const char* value;  // Format(4) of the rounded value; empty: no value
};

TEST(VZDecimalTest, ParsesAnyPlacesRoundedHalfAwayFromZero) {
  const RoundedCase cases[] = {
      {u"7.8645", 3, "7.8650"},
      {u"7.86449", 3, "7.8640"},
      {u"-7.8645", 3, "-7.8650"},
      {u"-0.0005", 3, "-0.0010"},
      {u"0.0004", 3, "0.0000"},
      {u"1234.565", 2, "1234.5700"},
      {u"0.005", 2, "0.0100"},
      {u"0.00499", 2, "0.0000"},
      {u"99999.995", 2, "100000.0000"},
      {u"2.5", 0, "3.0000"},
      {u"-2.5", 0, "-3.0000"},
      {u"5.", 2, "5.0000"},
      {u".5", 2, "0.5000"},
      {u"+3", 3, "3.0000"},
      {u" 7.86 ", 3, "7.8600"},
      {u"0.12345", 4, "0.1235"},
      {u"0.12345", 9, "0.1235"},
      {u"1.2.3", 2, ""},
      {u"1a", 2, ""},
      {u"--", 3, ""},
      {u".", 3, ""},
      {u"１２", 3, ""},
      {u"99999999999999.99995", 4, "100000000000000.0000"},
      {u"999999999999999", 3, ""},
  };
  for (const RoundedCase& c : cases) {
    const std::optional<VZDecimal> value = VZDecimal::ParseRounded(QStringView(c.text), c.places);
    const std::string what = QString::fromUtf16(c.text).toStdString() + " at " + std::to_string(c.places);
    ASSERT_EQ(value.has_value(), *c.value != 0) << what;
    if (value) {
      EXPECT_EQ(value->Format(4).toStdString(), c.value) << what;
    }
  }
}

TEST(VZDecimalTest, RoundsAndShowsNegativesAsTheirMagnitudes) {
  const FormatCase cases[] = {
      {u"-0.005", 2, "-0.01"}, {u"-0.0049", 2, "0.00"}, {u"-12.3456", 3, "-12.346"}, {u"-1", 0, "-1"},
      {u"-0.5", 0, "-1"},      {u"-0.4999", 0, "0"},    {u"0.0001", 4, "0.0001"},    {u"-0", 2, "0.00"},
  };
  for (const FormatCase& c : cases) {
    const VZDecimal value = *VZDecimal::Parse(QStringView(c.text));
    EXPECT_EQ(value.Format(c.places).toStdString(), c.shown) << QString::fromUtf16(c.text).toStdString();
    // A value rounded first shows the same text.
    EXPECT_EQ(value.Rounded(c.places).Format(c.places).toStdString(), c.shown);
  }
  EXPECT_EQ((-*VZDecimal::Parse(u"1.25")).Format2(), "-1.25");
  EXPECT_EQ(VZDecimal::Parse(u"-12.3456")->Whole(), -12);
  EXPECT_EQ(VZDecimal::Parse(u"12.9999")->Whole(), 12);
}

struct RatioCase {
  const char16_t* part;
  const char16_t* whole;
  int places;
  const char* ratio;
};

TEST(VZDecimalTest, RatiosRoundOnceAtTheirPlaces) {
  const RatioCase cases[] = {
      {u"1", u"800", 4, "0.0013"},       // 0.00125, half-way
      {u"-1", u"800", 4, "-0.0013"},     // a loss half-way
      {u"0.99", u"800", 4, "0.0012"},    // 0.0012375
      {u"0.9996", u"800", 4, "0.0012"},  // 0.0012495: rounding to 5 places first would give 0.0013
      {u"3", u"302", 4, "0.0099"},       // 0.009933…
      {u"1", u"3", 2, "0.3300"},         //
      {u"2", u"3", 0, "1.0000"},         //
      {u"5", u"0", 4, "0.0000"},         // no whole
      {u"5", u"-1", 4, "0.0000"},        //
      {u"99999999999999", u"0.0001", 4, "922337203685477.5807"},  // cut to the largest value
  };
  for (const RatioCase& c : cases) {
    const VZDecimal ratio = VZDecimal::Ratio(*VZDecimal::Parse(QStringView(c.part)),
                                             *VZDecimal::Parse(QStringView(c.whole)), c.places);
    EXPECT_EQ(ratio.Format(4).toStdString(), c.ratio)
        << QString::fromUtf16(c.part).toStdString() << " / " << QString::fromUtf16(c.whole).toStdString();
  }
}

TEST(VZDecimalTest, TheLargestAmountsStayExact) {
  // The largest text, and a sum of nine of them, stay exact.
  const VZDecimal largest = *VZDecimal::Parse(u"99999999999999.9999");
  EXPECT_EQ(largest.Format(4), "99999999999999.9999");
  EXPECT_EQ(largest.Format2(), "100000000000000.00");
  VZDecimal sum;
  for (int i = 0; i < 9; ++i) sum += largest;
  EXPECT_EQ(sum, *largest.Times(9));
  EXPECT_EQ(sum.Format(4), "899999999999999.9991");
  // 10^8 yuan of cash, 10^7 shares of a 1000-yuan stock: the edit page's limits.
  EXPECT_EQ(VZDecimal::FromInt(1000).Times(10000000)->Format2(), "10000000000.00");
  EXPECT_FALSE(largest.Times(10000).has_value());
  EXPECT_EQ(VZDecimal::FromUnits(INT64_MIN + 1).Format(4), "-922337203685477.5807");
}

}  // namespace

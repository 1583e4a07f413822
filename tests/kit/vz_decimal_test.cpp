#include "kit/vz_decimal.h"

#include <gtest/gtest.h>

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

}  // namespace

/*
 * Checks the data side of a chart pane and the small objects around it. Most pane tests build
 * records for an indicator type, overwrite their values, run the range calculation and read back
 * the extremes with their bar indexes. The order matters: building replaces the records, so values
 * go in after it and before the calculation. The remaining tests cover number texts, average
 * colours, the point arrays a curve gets for its show type, and the tips object.
 */
#include "chart/curve_menager.h"

#include <gtest/gtest.h>

#include "chart_test_bars.h"
#include "services/curve_setting_manager.h"

using namespace charttest;

namespace {

// Writes from bar 0 into value array k of record r without a bounds check, so the list must not be
// longer than the record. Bars past the list keep their values.
void Fill(CurveMenager& pane, int r, std::initializer_list<double> values, int k = 0) {
  double* out = pane.getDataArray()[r].values(k);
  int j = 0;
  for (double v : values) out[j++] = v;
}

// The maximum starts at the lowest float and the minimum at the highest, so the first real value
// can replace both. Index -1 stands for no bar.
TEST(CurveMenager, NewPaneHasAnEmptyRange) {
  CurveMenager pane;
  EXPECT_EQ(pane.getValueMax(), -FLT_MAX);
  EXPECT_EQ(pane.getValueMin(), FLT_MAX);
  EXPECT_EQ(pane.getValueBase(), -FLT_MAX);
  EXPECT_EQ(pane.getIndexMax(), -1);
  EXPECT_EQ(pane.getIndexMin(), -1);
  EXPECT_EQ(pane.getTechType(), 0);
  EXPECT_EQ(pane.getDataArray(), nullptr);
  EXPECT_EQ(pane.getDataArrayCount(), 0);
  EXPECT_EQ(pane.getRect(), QRectF());
}

TEST(CurveMenager, BuildingReplacesRecordsAndRefusesBadInput) {
  CurveMenager pane;
  pane.createDataArray(8, ECurveTech_KLINE);
  ASSERT_EQ(pane.getDataArrayCount(), 5);
  // A new record is filled with kNone, so bars nobody writes do not pass for prices.
  EXPECT_EQ(RecordValues(pane, 0, kBarClose), std::vector<double>(8, kNone));
  pane.createDataArray(3, ECurveTech_MACD);
  EXPECT_EQ(pane.getDataArrayCount(), 3);
  EXPECT_EQ(pane.getTechType(), ECurveTech_MACD);
  EXPECT_EQ(pane.getDataArray()[0].pointCount, 3);

  pane.createDataArray(-1, ECurveTech_VOL);  // the type is not stored either
  EXPECT_EQ(pane.getDataArrayCount(), 0);
  EXPECT_EQ(pane.getDataArray(), nullptr);
  EXPECT_EQ(pane.getTechType(), ECurveTech_MACD);
  // Unlike a negative count, a type without records is still stored as the pane's type.
  for (int type : {31, 0, -1}) {
    CurveMenager fresh;
    fresh.createDataArray(5, type);
    EXPECT_EQ(fresh.getDataArrayCount(), 0) << type;
    EXPECT_EQ(fresh.getTechType(), type);
    // With no records to scan, the calculation has to leave the empty range as it was.
    fresh.calculateValueLimit();
    EXPECT_EQ(fresh.getValueMax(), -FLT_MAX);
    EXPECT_EQ(fresh.getIndexMin(), -1);
    pane.createDataArray(5, type);
    EXPECT_EQ(pane.getDataArrayCount(), 0) << type;
    EXPECT_EQ(pane.getDataArray(), nullptr);
  }
}

// The maximum 7 stands at bars 1 and 2 of record 0 and is reported at bar 1. In record 1 FLT_MAX
// is passed over as no value, which leaves 1 at bar 2 as the minimum. The 100s and the -50 and 50
// would change both ends if their records counted.
TEST(CurveMenager, ValueRangeScansCountedRecordsFirstOccurrenceWins) {
  CurveMenager pane;
  pane.createDataArray(4, kTechFenShiIndexPrice);
  Fill(pane, 0, {3, 7, 7, kNone});
  Fill(pane, 1, {2, FLT_MAX, 1, 2});
  Fill(pane, 2, {100, 100, 100, 100});  // show type 0: never counts
  Fill(pane, 4, {-50, 50, 0, 0});       // inRange false
  pane.calculateValueLimit();
  EXPECT_EQ(pane.getValueMax(), 7);
  EXPECT_EQ(pane.getIndexMax(), 1);
  EXPECT_EQ(pane.getValueMin(), 1);
  EXPECT_EQ(pane.getIndexMin(), 2);
}

TEST(CurveMenager, ValueRangeRulesPerTechType) {
  struct Case {
    int type;
    std::vector<double> values;  // into record 0
    float max, min;
  };
  // A flat candle pane is opened by a tenth on each side, 10 becoming 11 and 9, but a flat
  // 2147483648 is left alone. ZLMM is mirrored about zero by its larger magnitude: -7 and 2 give 7
  // and -7.
  const Case cases[] = {
      {ECurveTech_KLINE, {10, 10, 10}, 11.0f, 9.0f},
      {ECurveTech_KLINE, {-10, -10}, -11.0f, -9.0f},
      {ECurveTech_MACD, {kNone, kNone}, 0, 0},  // base 0 with no values
      {ECurveTech_VOL, {5, 8}, 8, 0},           // base 0 holds the minimum down
      {ECurveTech_ZLMM, {-3, 5}, 5, -5},
      {ECurveTech_ZLMM, {-7, 2}, 7, -7},
      {ECurveTech_KWTR, {0.8, 0.8}, 1, -1},
      {kTechFenShiVolume, {5, 9}, 9, 0},
      {kTechFenShiStockPrice, {4, 4}, 4, 4},  // time-sharing panes stay flat
      {26, {2, 2}, 2, 2},
      {ECurveTech_KLINE, {2147483648.0, 2147483648.0}, 2147483648.0f, 2147483648.0f},
  };
  for (const Case& c : cases) {
    CurveMenager pane;
    pane.createDataArray(static_cast<int>(c.values.size()), c.type);
    CurveData& record = pane.getDataArray()[0];
    // The values must count towards the range, so a value-only record is turned into a line first.
    if (record.showType == kShowValueOnly) record.showType = kShowLine;
    // The last array of the record takes the values, which is array 0 where there is just one.
    // Other arrays stay as the build filled them.
    for (size_t j = 0; j < c.values.size(); ++j) record.values(record.arrayCount - 1)[j] = c.values[j];
    pane.calculateValueLimit();
    EXPECT_EQ(pane.getValueMax(), c.max) << c.type;
    EXPECT_EQ(pane.getValueMin(), c.min) << c.type;
  }
}

// Arrays are scanned one after another, not bar by bar; the latter would report bar 0 for the
// maximum 9. Record 1 holds 100 but is not drawn as candles, so it stays out. A show type no
// record has gives index -1 and the empty range's ends.
TEST(CurveMenager, LimitsByShowTypeScanCandleArraysInOrder) {
  CurveMenager pane;
  pane.createDataArray(3, ECurveTech_KLINE);
  Fill(pane, 0, {5, 6, 5}, kBarOpen);
  Fill(pane, 0, {8, 9, 9}, kBarHigh);
  Fill(pane, 0, {4, 3, 3}, kBarLow);
  Fill(pane, 0, {9, 5, kNone}, kBarClose);
  Fill(pane, 1, {100, 100, 100});
  EXPECT_EQ(pane.getLimitIndex(kShowCandles, true), 1);  // high[1] is met before close[0]
  EXPECT_EQ(pane.getLimitValue(kShowCandles, true), 9.0f);
  EXPECT_EQ(pane.getLimitIndex(kShowCandles, false), 1);
  EXPECT_EQ(pane.getLimitValue(kShowCandles, false), 3.0f);
  EXPECT_EQ(pane.getLimitIndex(kShowSarDots, true), -1);
  EXPECT_EQ(pane.getLimitValue(kShowSarDots, true), -FLT_MAX);
  EXPECT_EQ(pane.getLimitValue(kShowSarDots, false), FLT_MAX);
}

TEST(CurveMenager, ValueTexts) {
  struct Case {
    double value;
    int decimals;
    bool carry;
    const char* text;
  };
  // With carry the text is rounded, without it cut: 12.3456789 becomes 12.35 or 12.34. Exactly
  // 100000 still has no unit. Both ends of the float range read as no value.
  const Case fixed[] = {
      {123456.789, 2, true, "12.35万"}, {123456.789, 2, false, "12.34万"}, {123456789.0, 2, true, "1.23亿"},
      {100000.0, 2, true, "100000.00"}, {-FLT_MAX, 2, true, "--"},         {FLT_MAX, 0, false, "--"},
      {3.14159, 3, false, "3.141"},     {3.14159, 3, true, "3.142"},       {-250000.0, 1, true, "-25.0万"},
  };
  for (const Case& c : fixed) {
    EXPECT_EQ(CurveMenager::ChangeValueFormat(c.value, c.decimals, c.carry), QString::fromUtf8(c.text))
        << c.value;
  }
  // Decimals shrink as the number grows, and the choice comes before rounding: 999.999 is below
  // 1000, keeps two places and reads 1000.00, while 1000 has none. Likewise 12.3456 keeps one
  // place and 1234.5678 none.
  const std::pair<double, const char*> automatic[] = {
      {999.999, "1000.00"}, {1000, "1000"},   {123456, "12.3万"}, {12345678, "1235万"},
      {123456789, "1亿"},   {-FLT_MAX, "--"}, {-12.5, "-12.50"}};
  for (const auto& [value, text] : automatic) {
    EXPECT_EQ(CurveMenager::ChangeValueFormatAuto(value), QString::fromUtf8(text)) << value;
  }
}

TEST(CurveMenager, MovingAverageColours) {
  const uint32_t expected[] = {0xff6a6a6a, 0xffff0099, 0xff00aeff, 0xff9c0808, 0xff003399, 0xff689900};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(static_cast<uint32_t>(CurveMenager::getCurveColor(n)), expected[n]);
  // Outside 0 to 5 the answer is -1, whose bits equal opaque white, so that colour could not be
  // told from a missing one.
  EXPECT_EQ(CurveMenager::getCurveColor(6), -1);
  EXPECT_EQ(CurveMenager::getCurveColor(-1), -1);
}

TEST(CurveObject, SizesItsArraysByShowType) {
  // Pairs of show type and the number of point arrays it needs.
  const std::pair<int, int> columns[] = {{0, 1}, {1, 4}, {2, 2}, {3, 2}, {4, 1},
                                         {5, 1}, {6, 1}, {7, 2}, {8, 4}, {9, 1}};
  for (const auto& [showType, column] : columns) {
    CurveObject object;
    object.setSize(showType, 5);
    EXPECT_EQ(object.getColumn(), column) << showType;
    EXPECT_EQ(object.getCount(), 5);
    EXPECT_EQ(object.getCurveType(), showType);
    for (int k = 0; k < column; ++k) {
      // Points start at -FLT_MAX in both coordinates, so an unset point cannot be mistaken for one
      // at the origin.
      for (int i = 0; i < 5; ++i) EXPECT_EQ(object.getPointArray(k)[i], QPointF(-FLT_MAX, -FLT_MAX));
    }
    EXPECT_EQ(object.getColorArray()[4], 0);
    EXPECT_EQ(object.getFillArray()[4], 0);
  }
  CurveObject object;
  // There are no arrays until setSize has run, and none again after clearMemory, so callers must
  // expect null.
  EXPECT_EQ(object.getPointArray(0), nullptr);
  object.setSize(kShowCandles, 3);
  object.setSize(kShowLine, 0);  // a count below 1 changes nothing
  EXPECT_EQ(object.getColumn(), 4);
  EXPECT_EQ(object.getCount(), 3);
  object.clearMemory();
  EXPECT_EQ(object.getPointArray(0), nullptr);
  EXPECT_EQ(object.getColorArray(), nullptr);
}

TEST(TipsObject, HoldsTypeAndRect) {
  auto tips = TipsObject::tipsWithType(3, QRectF(1, 2, 30, 40));
  EXPECT_EQ(tips->getTipsType(), 3);
  EXPECT_EQ(tips->getRect(), QRectF(1, 2, 30, 40));
}

}  // namespace

/*
 * Compares the curve records that CurveMenager::createDataArray sets up for pane types 1 to 30
 * with tables written out by hand. The expected rows are Record values, and ExpectRecords builds a
 * new pane for each set of rows, so no case sees what another one left behind. A null parameter
 * list asks for the defaults, while a list, even an empty one, goes through the type's own rules
 * for custom parameters. Further tests look at the preset values, the base value of the range and
 * the moving average lists.
 */
#include "chart/curve_descriptors.h"

#include <gtest/gtest.h>

#include "chart/curve_menager.h"
#include "chart_test_bars.h"
#include "services/curve_setting_manager.h"

using namespace charttest;

namespace {

// One expected CurveData row. The colour is unsigned because a literal such as 0xfffa3200 does not
// fit an int and would be a narrowing error inside braces. arrayCount stands last with a default,
// so rows name it only where it differs from 1: 4 for the first record of types 1, 8 and 12, and 0
// for type 30.
struct Record {
  int showType;
  int param;
  uint32_t color;
  const char* label;  // null: no label
  int arrayCount = 1;
};

// Builds a pane of the type and checks its records against the table.
void ExpectRecords(int type, const QVariantList* custom, const std::vector<Record>& expected) {
  CurveMenager pane;
  pane.createDataArray(6, type, custom);
  // Has to be an ASSERT: with fewer records than expected, the loop below would index past the end
  // of the array. It returns from this helper only, so the caller's loop still goes on to its next
  // case.
  ASSERT_EQ(pane.getDataArrayCount(), static_cast<int>(expected.size())) << "type " << type;
  for (size_t r = 0; r < expected.size(); ++r) {
    const CurveData& actual = pane.getDataArray()[r];
    EXPECT_EQ(actual.showType, expected[r].showType) << type << " record " << r;
    EXPECT_EQ(actual.param, expected[r].param) << type << " record " << r;
    // The pane keeps its colour signed (a missing one is -1), so it is cast to compare bit for bit
    // with the table.
    EXPECT_EQ(static_cast<uint32_t>(actual.color), expected[r].color) << type << " record " << r;
    EXPECT_EQ(actual.arrayCount, expected[r].arrayCount) << type << " record " << r;
    // isNull is stricter than isEmpty: a label set to "" would fail here, so a null in the table
    // demands that no label was set.
    if (!expected[r].label) {
      EXPECT_TRUE(actual.label.isNull()) << type << " record " << r;
    } else {
      EXPECT_EQ(actual.label, QString::fromUtf8(expected[r].label)) << type << " record " << r;
    }
  }
}

TEST(CurveDescriptors, DefaultRecordsPerTechType) {
  struct Case {
    int type;
    std::vector<Record> records;
  };
  // Parameters sit on the record that uses them, not in label order: MACD(12,26,9) has 9 on record
  // 0, then 12 and 26 on the two lines. Types 3 and 14, like 4 and 15, differ in their labels
  // only, while 5 and 16, like 6 and 17, expect equal rows.
  const Case cases[] = {
      {1,
       {{1, 1, 0xfffa3200, "%@", 4},
        {4, 5, 0xff6a6a6a, "MA5:%@"},
        {4, 10, 0xffff0099, "10:%@"},
        {4, 20, 0xff00aeff, "20:%@"},
        {4, 30, 0xff9c0808, "30:%@"}}},
      {2,
       {{3, 1, 0xff505050, "总手:%@"},
        {4, 5, 0xff6a6a6a, "MA5:%@"},
        {4, 10, 0xffff0099, "10:%@"},
        {0, 1, 0xff505050, "换手:%@%%"}}},
      {3, {{6, 9, 0xff505050, "MACD(12,26,9):%@"}, {4, 12, 0xff505050, "D:%@"}, {4, 26, 0xff993300, "M:%@"}}},
      {14, {{6, 9, 0xff505050, "MACD:%@"}, {4, 12, 0xff505050, "DIFF:%@"}, {4, 26, 0xff993300, "DEA:%@"}}},
      {4, {{4, 9, 0xff505050, "KDJ(9,3,3):%@"}, {4, 3, 0xff993300, "D:%@"}, {4, 3, 0xffff0099, "J:%@"}}},
      {15, {{4, 9, 0xff505050, "KDJ:%@"}, {4, 3, 0xff993300, "D:%@"}, {4, 3, 0xffff0099, "J:%@"}}},
      {5,
       {{4, 6, 0xff505050, "RSI(6,12,24)RSI6:%@"},
        {4, 12, 0xff993300, "RSI12:%@"},
        {4, 24, 0xffff0099, "RSI24:%@"}}},
      {16,
       {{4, 6, 0xff505050, "RSI(6,12,24)RSI6:%@"},
        {4, 12, 0xff993300, "RSI12:%@"},
        {4, 24, 0xffff0099, "RSI24:%@"}}},
      {6, {{4, 10, 0xff505050, "WR(10):%@"}}},
      {17, {{4, 10, 0xff505050, "WR(10):%@"}}},
      {7, {{4, 26, 0xff505050, "VR:%@"}}},
      {8,
       {{8, 1, 0xff505050, "BOLL(20,2):%@", 4},
        {4, 20, 0xff0000c8, "UPPER:%@"},
        {4, 20, 0xff993300, "MID:%@"},
        {4, 20, 0xff006800, "LOWER:%@"}}},
      {9, {{4, 6, 0xff0000c8, "BIAS1:%@"}, {4, 12, 0xff993300, "BIAS2:%@"}, {4, 24, 0xff006800, "BIAS3:%@"}}},
      {10,
       {{4, 10, 0xff0000c8, "DMANEW(10,50,10)DDD:%@"}, {4, 10, 0xff993300, "AMA:%@"}, {4, 50, 0, nullptr}}},
      {11, {{4, 14, 0xff505050, "CCI(14) CCI:%@"}}},
      {12, {{8, 1, 0xff993300, nullptr, 4}, {9, 4, 0xff0000c8, "SAR:%@"}}},
      {13, {{2, 1, 0xff505050, "大盘晴雨表"}}},
      {18,
       {{6, 1, 0xff505050, "净:%@"},
        {4, 3, 0xff505050, "SUM3:%@"},
        {4, 5, 0xff993300, "SUM5:%@"},
        {4, 10, 0xffff0099, "SUM10:%@"}}},
      {19, {{7, 1, 0xff993300, "澜汐谱线"}}},
      {20,
       {{6, 1, 0xff505050, "净:%@"},
        {4, 5, 0xff505050, "MA5:%@"},
        {4, 10, 0xff993300, "MA10:%@"},
        {4, 20, 0xffff0099, "MA20:%@"}}},
      {21, {{4, 1, 0xff0000c8, "大单金额:%@"}}},
      {22,
       {{4, 1, 0xff993300, "净:%@"},
        {0, 1, 0xff000080, "占:%@%%"},
        {3, 1, 0xff000080, "买:%@"},
        {3, 1, 0xff008000, "卖:%@"},
        {3, 1, 0xff0000ff, nullptr},
        {3, 1, 0xff00ff00, nullptr}}},
      {23,
       {{4, 1, 0xff40c6ef, "均价:%@"},
        {5, 1, 0xff0000ff, "最新:%@"},
        {0, 1, 0xff000080, "%@"},
        {0, 1, 0xff000080, "%@%%"}}},
      {24,
       {{4, 1, 0xff40c6ef, "领先:%@"},
        {4, 1, 0xff000000, "最新:%@"},
        {0, 1, 0xff000080, "%@"},
        {0, 1, 0xff000080, "%@%%"},
        {6, 1, 0xff808080, nullptr}}},
      {25, {{3, 1, 0xff808080, "量:%@"}}},
      {26, {{4, 1, 0xff000000, "量比:%@"}}},
      {27, {{4, 1, 0xff000000, "净量:%@"}}},
      {28, {{4, 1, 0xff000000, "大单:%@"}}},
      {29, {{4, 1, 0xff000000, "净差:%@"}}},
      {30, {{6, 0, 0xff505050, nullptr, 0}}},
  };
  for (const Case& c : cases) ExpectRecords(c.type, nullptr, c.records);

  // Every record with values holds the pane's points preset to no value; only the index pane's grey
  // columns stay out of the range.
  for (int type = 1; type <= 29; ++type) {
    // Type 30 is left out of this loop because its single record has no value arrays; it is
    // checked after the loop.
    CurveMenager pane;
    pane.createDataArray(6, type);
    for (int r = 0; r < pane.getDataArrayCount(); ++r) {
      const CurveData& d = pane.getDataArray()[r];
      EXPECT_EQ(d.pointCount, 6);
      // Record 4 of type 24 is its fifth row in the table above, the one with showType 6 and no
      // label.
      EXPECT_EQ(d.inRange, !(type == 24 && r == 4)) << type;
      // Goes through each array of the record, so all four of a record with arrayCount 4 must be
      // preset, not just the first.
      for (int k = 0; k < d.arrayCount; ++k)
        EXPECT_EQ(RecordValues(pane, r, k), std::vector<double>(6, kNone));
    }
  }
  CurveMenager named;
  named.createDataArray(6, 30);
  // Six points were asked for, yet a record with arrayCount 0 reports a pointCount of 0. Code that
  // walks the points must therefore go by the record and not by the number given to
  // createDataArray.
  EXPECT_FALSE(named.getDataArray()[0].hasValues());
  EXPECT_EQ(named.getDataArray()[0].pointCount, 0);
}

// The base is either 0 or -FLT_MAX, and the showType alone does not decide it: type 25 has a
// showType 3 record just as type 2 does, but expects -FLT_MAX. A new type needs its own decision
// here.
TEST(CurveDescriptors, BaseValueZeroOnlyWhereTheRangeHoldsZero) {
  for (int type = 1; type <= 30; ++type) {
    CurveMenager pane;
    pane.createDataArray(4, type);
    const bool zero =
        type == 2 || type == 3 || type == 14 || type == 18 || type == 19 || type == 20 || type == 22;
    EXPECT_EQ(pane.getValueBase(), zero ? 0.0f : -FLT_MAX) << type;
  }
}

TEST(CurveDescriptors, CustomMovingAverageListsRebuildThePane) {
  // Seven entries, one more than there are colours, to reach the case without a colour. Record 0
  // is not a moving average, so list entry i ends up in record i + 1 and seven entries make eight
  // records.
  const QVariantList seven = {5, 10, 20, 30, 60, 120, 250};
  CurveMenager kline;
  kline.createDataArray(6, 1, &seven);
  ASSERT_EQ(kline.getDataArrayCount(), 8);
  const CurveData* records = kline.getDataArray();
  // Only the first average carries the "MA" prefix; the later labels start with the bare number.
  EXPECT_EQ(records[1].label, QStringLiteral("MA5:%@"));
  EXPECT_EQ(records[5].label, QStringLiteral("60:%@"));
  EXPECT_EQ(static_cast<uint32_t>(records[5].color), 0xff003399u);
  EXPECT_EQ(records[7].param, 250);
  EXPECT_EQ(records[7].color, -1);  // beyond the six colours
  EXPECT_EQ(records[7].label, QStringLiteral("250:%@"));

  const QVariantList empty;
  // An empty list is not the same as null: null gives type 1 its four default averages, an empty
  // list gives none. The fixed records stay, for type 2 both the one in front of the averages and
  // the one behind them.
  ExpectRecords(1, &empty, {{1, 1, 0xfffa3200, "%@", 4}});
  ExpectRecords(2, &empty, {{3, 1, 0xff505050, "总手:%@"}, {0, 1, 0xff505050, "换手:%@%%"}});
  // 14.9 is cut to 14 and not rounded to 15, in the parameter and in the label alike. The averages
  // go between the two fixed records, so the last one moves from index 3 with the defaults to
  // index 4 here.
  const QVariantList three = {7, 14.9, 28};
  ExpectRecords(2, &three,
                {{3, 1, 0xff505050, "总手:%@"},
                 {4, 7, 0xff6a6a6a, "MA7:%@"},
                 {4, 14, 0xffff0099, "14:%@"},
                 {4, 28, 0xff00aeff, "28:%@"},
                 {0, 1, 0xff505050, "换手:%@%%"}});
}

TEST(CurveDescriptors, CustomParameterRulesOfTheIndicators) {
  struct Case {
    int type;
    QVariantList params;
    std::vector<Record> records;
  };
  // A list replaces the defaults only when its length suits the type: {8, 17} for type 3, {14, 3}
  // for type 17 and {20, 5} for type 11 fall back to the default rows. Types 12 and 18 keep their
  // default rows whatever these lists say. For type 10, {8, 40, 6} puts 8, 6 and 40 on records 0,
  // 1 and 2. For type 8, {20, 2} gives the default label, but record 0 then has parameter 2
  // instead of 1.
  const Case cases[] = {
      {3,
       {12, 26, 9},
       {{6, 9, 0xff505050, "MACD(12,26,9):%@"}, {4, 12, 0xff505050, "D:%@"}, {4, 26, 0xff993300, "M:%@"}}},
      {3,
       {8, 17, 5},
       {{6, 5, 0xff505050, "MACD(8,17,5):%@"}, {4, 8, 0xff505050, "D:%@"}, {4, 17, 0xff993300, "M:%@"}}},
      {3,
       {8, 17},
       {{6, 9, 0xff505050, "MACD(12,26,9):%@"}, {4, 12, 0xff505050, "D:%@"}, {4, 26, 0xff993300, "M:%@"}}},
      {14,
       {8, 17, 5},
       {{6, 5, 0xff505050, "MACD:%@"}, {4, 8, 0xff505050, "DIFF:%@"}, {4, 17, 0xff993300, "DEA:%@"}}},
      {4,
       {5, 2, 4},
       {{4, 5, 0xff505050, "KDJ(5,2,4):%@"}, {4, 2, 0xff993300, "D:%@"}, {4, 4, 0xffff0099, "J:%@"}}},
      {15, {5, 2, 4}, {{4, 5, 0xff505050, "KDJ:%@"}, {4, 2, 0xff993300, "D:%@"}, {4, 4, 0xffff0099, "J:%@"}}},
      {5,
       {7, 14, 21},
       {{4, 7, 0xff505050, "RSI(7,14,21)RSI7:%@"},
        {4, 14, 0xff993300, "RSI14:%@"},
        {4, 21, 0xffff0099, "RSI21:%@"}}},
      {16,
       {7, 14, 21},
       {{4, 7, 0xff505050, "RSI(7,14,21)RSI7:%@"},
        {4, 14, 0xff993300, "RSI14:%@"},
        {4, 21, 0xffff0099, "RSI21:%@"}}},
      {6, {14}, {{4, 14, 0xff505050, "WR:%@"}}},
      {17, {14, 3}, {{4, 10, 0xff505050, "WR(10):%@"}}},
      {7, {30}, {{4, 30, 0xff505050, "VR:%@"}}},
      {8,
       {20, 2},
       {{8, 2, 0xff505050, "BOLL(20,2):%@", 4},
        {4, 20, 0xff0000c8, "UPPER:%@"},
        {4, 20, 0xff993300, "MID:%@"},
        {4, 20, 0xff006800, "LOWER:%@"}}},
      {8,
       {26, 3},
       {{8, 3, 0xff505050, "BOLL(26,3):%@", 4},
        {4, 26, 0xff0000c8, "UPPER:%@"},
        {4, 26, 0xff993300, "MID:%@"},
        {4, 26, 0xff006800, "LOWER:%@"}}},
      {9,
       {5, 10, 20},
       {{4, 5, 0xff0000c8, "BIAS1:%@"}, {4, 10, 0xff993300, "BIAS2:%@"}, {4, 20, 0xff006800, "BIAS3:%@"}}},
      {10,
       {8, 40, 6},
       {{4, 8, 0xff0000c8, "DMANEW(8,40,6)DDD:%@"}, {4, 6, 0xff993300, "AMA:%@"}, {4, 40, 0, nullptr}}},
      {11, {20}, {{4, 20, 0xff505050, "CCI(20) CCI:%@"}}},
      {11, {20, 5}, {{4, 14, 0xff505050, "CCI(14) CCI:%@"}}},
      {12, {4, 2, 20}, {{8, 1, 0xff993300, nullptr, 4}, {9, 4, 0xff0000c8, "SAR:%@"}}},
      {18,
       {1, 2, 3},
       {{6, 1, 0xff505050, "净:%@"},
        {4, 3, 0xff505050, "SUM3:%@"},
        {4, 5, 0xff993300, "SUM5:%@"},
        {4, 10, 0xffff0099, "SUM10:%@"}}},
      {30, {QStringLiteral("主力资金")}, {{6, 0, 0xff505050, "主力资金:%@", 0}}},
      {30, {}, {{6, 0, 0xff505050, nullptr, 0}}},
  };
  // The address is never null, so the last case hands over an empty list and not the request for
  // defaults. Type 30 takes a name instead of numbers, and without one its label stays null.
  for (const Case& c : cases) ExpectRecords(c.type, &c.params, c.records);
}

}  // namespace

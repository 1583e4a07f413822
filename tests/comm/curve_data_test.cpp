/*
 * Pins down how chart curve values are stored: time conversion first, then a single value column,
 * then CVZCurveData, which holds data columns under GetDataItem(1), x-data series under
 * GetDataItem(0) and texts beside them. The tests write through the Append calls, which look a
 * column up by id, and read back through the getters, so room, growth and refusals become visible.
 * The last test follows the lists as they pass from one curve to another.
 */
#include "comm/curve_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "answer_test_support.h"

using namespace answertest;

namespace {

TEST(CurveData, TimeFormsConvertBothWays) {
  const uint32_t packed = PackedTime(2013, 12, 14, 15, 30);
  // The packed form keeps the year as an offset from 1900, so 2013 reads as 113. The old form
  // counts years from 1990 in decimal digits: 23 12 14 15 30 is 2013-12-14 15:30.
  EXPECT_EQ((packed >> 20) & 0xFF, 113u);
  EXPECT_EQ(VZIsOldMinuteTime(packed), 0);
  EXPECT_EQ(ConvertNewTimeToOldFormat(packed), 2312141530.0);
  EXPECT_EQ(ConvertOldFormatToNewTime(2312141530.0), packed);

  struct Case {
    long value;
    int isOld;
  };
  // Old minute times start just above 1400000000, so that number itself is not one while
  // 1400000001 is. A plain date such as 20131214 falls far below.
  const Case cases[] = {
      {1912130931L, 1}, {1400000000L, 0}, {1400000001L, 1}, {1610612737L, 1}, {20131214L, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(VZIsOldMinuteTime(c.value), c.isOld) << c.value;
    if (c.isOld) {
      EXPECT_EQ(ConvertNewTimeToOldFormat(c.value), static_cast<double>(c.value));
    }
  }
  EXPECT_EQ(ConvertOldFormatToNewTime(-1.0), 0u);
  EXPECT_EQ(ConvertOldFormatToNewTime(5e12), 0u);
}

TEST(CurveData, ItemWritesByIndexOnlyInsideItsRoom) {
  CVZCurveDataItem item;
  EXPECT_EQ(item.GetDataItemLength(), 0);
  ASSERT_EQ(item.ReSetCvDataItemSize(10), 1);
  EXPECT_EQ(item.GetDataItemMaxSize(), 10);
  // Writing at 5 into an empty column raises the count to 6 and fills positions 0 to 4 with 0, not
  // with the empty marker.
  ASSERT_EQ(item.AppendCurveData(7.5, 5), 1);
  EXPECT_EQ(Values(&item), (std::vector<double>{0, 0, 0, 0, 0, 7.5}));
  EXPECT_EQ(item.AppendCurveData(1.0, 2), 1);   // below the count: replaces
  EXPECT_EQ(item.AppendCurveData(1.0, 10), 0);  // at the room: refused
  EXPECT_EQ(item.AppendCurveData(1.0, -1), 0);
  EXPECT_EQ(item.ReSetCvDataItemSize(3), 0);  // below the count: refused
  EXPECT_EQ(item.AppendCurveData(9.0, kCurveAppendIndex), 1);
  EXPECT_EQ(Values(&item), (std::vector<double>{0, 0, 1, 0, 0, 7.5, 9}));

  item.InitToNullData(20);  // only up to the room
  EXPECT_EQ(item.GetDataItemLength(), 10);
  EXPECT_EQ(item.GetLengthExceptNullData(), 0);
  EXPECT_EQ(item.GetStartNullDataLength(), 10);
  item.ClearData();
  EXPECT_EQ(item.GetDataItemLength(), 0);
  EXPECT_EQ(item.GetDataItemMaxSize(), 0);
}

TEST(CurveData, EmptyMarkersAreCountedFromTheStartAndTheEnd) {
  struct Case {
    std::vector<double> values;
    int startNull;
    int exceptNull;
  };
  // Leading markers count in both the signed and the plain form. The other length is the position
  // of kCurveNullValue, or the full count without one: 1, 2, empty, 3 gives 2, while the signed
  // marker before 1 does not stop it and also gives 2.
  const Case cases[] = {
      {{kCurveNullValue, kCurveNullValueSigned, 5.0}, 2, 0},
      {{1.0, 2.0, kCurveNullValue, 3.0}, 0, 2},
      {{kCurveNullValueSigned, 1.0}, 1, 2},
      {{}, 0, 0},
      {{kCurveNullValue}, 1, 0},
  };
  for (const Case& c : cases) {
    CVZCurveDataItem item;
    for (double v : c.values) item.AppendCurveData(v, kCurveAppendIndex);
    EXPECT_EQ(item.GetStartNullDataLength(), c.startNull);
    EXPECT_EQ(item.GetLengthExceptNullData(), c.exceptNull);
  }
}

TEST(CurveData, AppendFindsTakesOrCreatesTheColumnOfAnId) {
  CVZCurveData data;
  // A new curve has one data column without id and without room.
  ASSERT_EQ(CVZCurveData::GetCurveDataSize(data.GetDataItem(1)), 1);
  EXPECT_EQ(data.GetCurveDataItemSize(), 0);

  // The id-0 column is taken and grows by 10 for an index beyond its room.
  ASSERT_EQ(data.AppendCurveDataItem(3.0, 0, 7, 1), 1);
  EXPECT_EQ(CVZCurveData::GetCurveDataSize(data.GetDataItem(1)), 1);
  EXPECT_EQ(data.GetCurveDataItemWithID(7, 1)->GetDataItemMaxSize(), 10);
  // Every column has an id: a new one with room 10.
  ASSERT_EQ(data.AppendCurveDataItem(4.0, 1, 8, 1), 1);
  EXPECT_EQ(CVZCurveData::GetCurveDataSize(data.GetDataItem(1)), 2);
  EXPECT_EQ(data.GetCurveDataItemWithID(8, 1)->GetDataItemMaxSize(), 10);
  EXPECT_EQ(Values(data.GetCurveDataItemWithID(8, 1)), (std::vector<double>{0, 4}));
  EXPECT_EQ(data.GetCurveDataItemVal(8, 1, 1), 4.0);
  // Reading past the count or from an unknown id gives 0.0, the same as a stored zero;
  // GetCurveDataItemValP tells a missing column apart by returning null.
  EXPECT_EQ(data.GetCurveDataItemVal(8, 2, 1), 0.0);
  EXPECT_EQ(data.GetCurveDataItemVal(99, 0, 1), 0.0);
  EXPECT_EQ(data.GetCurveDataItemValP(99, 1), nullptr);
  EXPECT_NE(data.GetCurveDataItemValP(8, 1), nullptr);
  EXPECT_EQ(data.GetCurveDataItemSize(), 10);

  // x-data series written by index grow ten at a time, but not from index 2000 on.
  for (int i = 0; i < 2005; ++i) data.AppendCurveDataItem(i, i, 500, 0);
  // The writes at 2000 to 2004 are refused, so 2005 calls leave 2000 values. kCurveAppendIndex is
  // not bound by that limit and adds one more below.
  EXPECT_EQ(data.GetCurveDataItemWithID(500, 0)->GetDataItemLength(), 2000);
  EXPECT_EQ(data.AppendCurveDataItem(1.0, 50, 501, 0), 0);  // beyond the first room and growth
  EXPECT_EQ(data.AppendCurveDataItem(1.0, kCurveAppendIndex, 500, 0), 1);
  EXPECT_EQ(data.GetCurveDataItemWithID(500, 0)->GetDataItemLength(), 2001);
}

TEST(CurveData, DataColumnsAreCreatedSizedAndInitialised) {
  CVZCurveData data;
  data.CreateCurveDataItem(3, 5);
  ASSERT_EQ(CVZCurveData::GetCurveDataSize(data.GetDataItem(1)), 3);
  EXPECT_EQ(data.GetCurveDataItemSize(), 5);
  data.InitDurveDataToNullData(4);
  EXPECT_EQ(Values(data.GetDataItem(1)->GetAt(2)), (std::vector<double>(4, kCurveNullValue)));
  data.SetCurveDataItemSize(8);
  EXPECT_EQ(data.GetDataItem(1)->GetAt(1)->GetDataItemMaxSize(), 8);
  data.DestoryCvDataItem();
  EXPECT_EQ(data.GetDataItem(1), nullptr);
  data.SetCurveDataItemSize(6);
  ASSERT_EQ(CVZCurveData::GetCurveDataSize(data.GetDataItem(1)), 1);
  EXPECT_EQ(data.GetCurveDataItemSize(), 6);
}

TEST(CurveData, TextsAreKeptByIdAndPosition) {
  CVZCurveData data;
  CVZString16 code = Str(u"600000");
  CVZString16 extra = Str(u"more");
  CVZString16 first = Str(u"first");
  EXPECT_EQ(data.GetStrWithID(4), nullptr);
  EXPECT_EQ(data.AppendCurveXDataStr(code, 0, 4), 0);  // no position below the count yet
  EXPECT_EQ(data.AppendCurveXDataStr(code, kCurveAppendIndex, 4), 1);
  EXPECT_EQ(data.AppendCurveXDataStr(extra, kCurveAppendIndex, 0x8202), 1);
  // Position 0 now inserts rather than replaces, unlike in number columns: the count goes from 2
  // to 3, and the older text with id 4 stays behind the new one.
  EXPECT_EQ(data.AppendCurveXDataStr(first, 0, 4), 1);  // in front: found first
  EXPECT_EQ(Text(data.GetStrWithID(4)), u"first");
  EXPECT_EQ(Text(data.GetStrWithID(0x8202)), u"more");
  EXPECT_EQ(data.GetXDataStr()->GetSize(), 3);
}

TEST(CurveData, CloneMovesListsWithoutCopying) {
  CVZCurveData source;
  source.CreateCurveDataItem(1, 3);
  source.AppendCurveDataItem(1.0, 0, 1, 1);
  source.AppendCurveDataItem(5.0, kCurveAppendIndex, 0x8001, 0);
  CVZString16 code = Str(u"600000");
  source.AppendCurveXDataStr(code, kCurveAppendIndex, 4);
  source.SetCurveDataStart(0);
  source.SetCurveDataEnd(1);
  CVZArrayPtr<CVZCurveDataItem>* columns = source.GetDataItem(1);

  CVZCurveData target;
  target.DestoryAllItem();
  target.VClone(&source);
  EXPECT_EQ(target.GetDataItem(1), columns);
  EXPECT_EQ(target.GetCurveDataEnd(), 1);
  // Init makes source forget its lists without destroying them: the x-data and the text are still
  // read through other below.
  source.Init();
  EXPECT_EQ(source.GetDataItem(1), nullptr);
  EXPECT_EQ(source.GetXDataStr(), nullptr);

  CVZCurveData other;
  other.AppendCurveDataItem(2.0, kCurveAppendIndex, 0x8001, 0);
  // The x-data is taken over, not merged: the 2.0 that other held under the same id is gone, and
  // target keeps its data columns.
  other.VCloneXData(&target);
  EXPECT_EQ(other.GetCurveDataItemVal(0x8001, 0, 0), 5.0);
  EXPECT_EQ(Text(other.GetStrWithID(4)), u"600000");
  EXPECT_EQ(target.GetDataItem(0), nullptr);
  EXPECT_EQ(target.GetStrWithID(4), nullptr);
  EXPECT_EQ(target.GetDataItem(1), columns);
}

}  // namespace

/*
 * Checks how a fresh answer is merged into a stored chart curve and how prices switch between
 * unadjusted and ex-rights adjusted form. MakeCurve turns a CurveShape into a curve with five bar
 * columns, texts and x-data, the CVZCurveDataTool calls change it in place, and Column reads the
 * result back by id. MargeData is the full path that decides whether to skip, refuse or merge,
 * while MargeCurveDataFenShi and MargeCurveXData are also tried alone for the bars and the x-data.
 * Merging bars empties the fresh curve.
 */
#include "comm/curve_merge.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "answer_test_support.h"
#include "comm/answer_format.h"

using namespace answertest;

namespace {

// A chart curve as the decoder leaves it: bar times and the four prices (high = open + 1, low = open - 1,
// close = open + 0.5; an empty open empties the bar), the code, the period, the ex-rights state and events.
struct CurveShape {
  std::u16string code = u"600000";
  int period = 5;
  std::vector<double> times;
  std::vector<double> opens;
  double state = kExRightsUnadjusted;
  // Parallel lists with one entry per event: date, rights price, dividend, rights ratio, bonus
  // ratio. MakeCurve indexes them by the position in dates, so the other four must be at least as
  // long.
  std::vector<double> dates, a, b, c, d;
  std::u16string keepText;
};

std::unique_ptr<CVZCurveData> MakeCurve(const CurveShape& shape) {
  auto curve = std::make_unique<CVZCurveData>();
  const int n = static_cast<int>(shape.times.size());
  // The five columns start without ids, and the first bar's writes claim them one by one. Filling
  // them with empty markers sets the count to n, so the indexed writes below replace values. With
  // no bars, no column gets its id.
  curve->CreateCurveDataItem(5, n);
  curve->InitDurveDataToNullData(n);
  for (int i = 0; i < n; ++i) {
    double open = shape.opens[i];
    bool empty = open == kCurveNullValue;
    curve->AppendCurveDataItem(shape.times[i], i, kDataIdTime, 1);
    curve->AppendCurveDataItem(open, i, kDataIdOpen, 1);
    curve->AppendCurveDataItem(empty ? open : open + 1, i, kDataIdHigh, 1);
    curve->AppendCurveDataItem(empty ? open : open - 1, i, kDataIdLow, 1);
    curve->AppendCurveDataItem(empty ? open : open + 0.5, i, kDataIdClose, 1);
  }
  if (!shape.code.empty()) {
    CVZString16 code = Str(shape.code);
    curve->AppendCurveXDataStr(code, kCurveAppendIndex, kDataIdCode);
  }
  if (!shape.keepText.empty()) {
    CVZString16 text = Str(shape.keepText);
    curve->AppendCurveXDataStr(text, kCurveAppendIndex, kDataIdCurveText);
  }
  if (shape.period >= 0) curve->AppendCurveDataItem(shape.period, kCurveAppendIndex, kDataIdPeriod, 0);
  curve->AppendCurveDataItem(shape.state, 0, kDataIdExRightsState, 0);
  for (size_t e = 0; e < shape.dates.size(); ++e) {
    const int i = static_cast<int>(e);
    curve->AppendCurveDataItem(shape.dates[e], i, kDataIdTime, 0);
    curve->AppendCurveDataItem(shape.a[e], i, kDataIdRightsPrice, 0);
    curve->AppendCurveDataItem(shape.b[e], i, kDataIdDividend, 0);
    curve->AppendCurveDataItem(shape.c[e], i, kDataIdRightsRatio, 0);
    curve->AppendCurveDataItem(shape.d[e], i, kDataIdBonusRatio, 0);
  }
  return curve;
}

// The same id can name two series: kDataIdTime gives bar times with dataColumns 1 and event dates
// with 0.
std::vector<double> Column(CVZCurveData& curve, uint16_t id, int dataColumns = 1) {
  return Values(curve.GetCurveDataItemWithID(id, dataColumns));
}

TEST(CurveMerge, BarsJoinByTimeAndFreshValuesWin) {
  struct Case {
    std::vector<double> stored;
    std::vector<double> fresh;
    std::vector<double> merged;
    std::vector<double> opens;  // stored opens are 1, 2, ...; fresh opens 100, 200, ...
  };
  // The last stored bar gives way once fresh bars reach past it, even when its time is not in the
  // answer: 932 is dropped when 933 arrives. It stays when the fresh bars are all earlier, as with
  // 925 and 926. At an equal time the fresh values win, so 932 takes open 100.
  const Case cases[] = {
      {{930, 931, 932}, {932, 933}, {930, 931, 932, 933}, {1, 2, 100, 200}},
      // The stored 1031 bar was in progress: the fresh bars around it replace it.
      {{1029, 1031}, {1030, 1035}, {1029, 1030, 1035}, {1, 100, 200}},
      {{930, 931, 932}, {933}, {930, 931, 933}, {1, 2, 100}},
      {{931, 932}, {925, 926}, {925, 926, 931, 932}, {100, 200, 1, 2}},
  };
  for (const Case& c : cases) {
    CurveShape stored;
    stored.times = c.stored;
    for (size_t i = 0; i < c.stored.size(); ++i) stored.opens.push_back(static_cast<double>(i + 1));
    CurveShape fresh;
    fresh.times = c.fresh;
    for (size_t i = 0; i < c.fresh.size(); ++i) fresh.opens.push_back(100.0 * static_cast<double>(i + 1));
    auto s = MakeCurve(stored);
    auto f = MakeCurve(fresh);
    ASSERT_EQ(CVZCurveDataTool::MargeCurveDataFenShi(s.get(), f.get()), 1);
    EXPECT_EQ(Column(*s, kDataIdTime), c.merged);
    EXPECT_EQ(Column(*s, kDataIdOpen), c.opens);
    std::vector<double> closes;
    for (double o : c.opens) closes.push_back(o + 0.5);
    EXPECT_EQ(Column(*s, kDataIdClose), closes);
    EXPECT_EQ(s->GetCurveDataStart(), 0);
    EXPECT_EQ(s->GetCurveDataEnd(), static_cast<int>(c.merged.size()));
    EXPECT_TRUE(CVZCurveDataTool::IsCurveDataEmpty(f.get()));
    EXPECT_EQ(f->GetDataItem(0), nullptr);
  }
}

TEST(CurveMerge, CurveTextKeepsTheSeriesFromGrowingBackwards) {
  for (bool keep : {true, false}) {
    CurveShape stored;
    stored.times = {932, 933};
    stored.opens = {1, 2};
    CurveShape fresh;
    fresh.times = {930, 931, 932, 933};
    fresh.opens = {10, 20, 30, 40};
    // The text sits on the fresh curve. With it, fresh bars before the first stored time, 932, are
    // discarded, while 932 and 933 still take the fresh opens 30 and 40. Without it, 930 and 931
    // go in front.
    if (keep) fresh.keepText = u"x";
    auto s = MakeCurve(stored);
    auto f = MakeCurve(fresh);
    ASSERT_EQ(CVZCurveDataTool::MargeCurveDataFenShi(s.get(), f.get()), 1);
    const std::vector<double> times =
        keep ? std::vector<double>{932, 933} : std::vector<double>{930, 931, 932, 933};
    const std::vector<double> opens =
        keep ? std::vector<double>{30, 40} : std::vector<double>{10, 20, 30, 40};
    EXPECT_EQ(Column(*s, kDataIdTime), times);
    EXPECT_EQ(Column(*s, kDataIdOpen), opens);
  }
}

// MargeData returns 1 when the stored curve remains the one to use, merged or not, and 0 when it
// did not take the answer.
TEST(CurveMerge, MergeDataSkipsUnchangedAnswersAndForeignCurves) {
  CurveShape base;
  base.times = {20131211, 20131212, 20131213};
  base.opens = {10, 11, 12};
  auto stored = MakeCurve(base);
  int adjusted = 0;

  // Same counts, ends, column lengths and first open: unchanged, the fresh curve is left alone.
  auto same = MakeCurve(base);
  EXPECT_EQ(CVZCurveDataTool::MargeData(stored.get(), same.get(), 1, adjusted), 1);
  EXPECT_FALSE(CVZCurveDataTool::IsCurveDataEmpty(same.get()));
  EXPECT_EQ(Column(*stored, kDataIdTime), base.times);

  struct Case {
    std::u16string code;
    int period;
  };
  // The bars match the stored ones here, so only the identity decides: another code, another
  // period, a missing period and a missing code are each refused.
  const Case foreign[] = {{u"600001", 5}, {u"600000", 6}, {u"600000", -1}, {u"", 5}};
  for (const Case& c : foreign) {
    CurveShape other = base;
    other.code = c.code;
    other.period = c.period;
    auto f = MakeCurve(other);
    EXPECT_EQ(CVZCurveDataTool::MargeData(stored.get(), f.get(), 1, adjusted), 0) << c.period;
  }
  EXPECT_EQ(CVZCurveDataTool::MargeData(nullptr, same.get(), 1, adjusted), 0);
  CVZCurveData roomless;
  EXPECT_EQ(CVZCurveDataTool::MargeData(stored.get(), &roomless, 1, adjusted), 0);

  // A later answer merges; a fresh answer without bars leaves the stored one as it is.
  CurveShape later = base;
  later.times = {20131213, 20131216};
  later.opens = {12.5, 13};
  auto f = MakeCurve(later);
  EXPECT_EQ(CVZCurveDataTool::MargeData(stored.get(), f.get(), 1, adjusted), 1);
  EXPECT_EQ(Column(*stored, kDataIdTime), (std::vector<double>{20131211, 20131212, 20131213, 20131216}));
  CurveShape empty = base;
  empty.times = {};
  empty.opens = {};
  auto noBars = MakeCurve(empty);
  // With zero bars MakeCurve leaves the columns without room, and a curve without room is refused,
  // as roomless shows. Giving them room makes this an accepted answer that has no bars.
  noBars->SetCurveDataItemSize(5);
  EXPECT_EQ(CVZCurveDataTool::MargeData(stored.get(), noBars.get(), 1, adjusted), 1);
  EXPECT_EQ(Column(*stored, kDataIdTime).size(), 4u);
  // Stored data without bars is better replaced: the caller is told to take the fresh curve.
  auto emptyStored = MakeCurve(empty);
  auto fresh = MakeCurve(later);
  EXPECT_EQ(CVZCurveDataTool::MargeData(emptyStored.get(), fresh.get(), 1, adjusted), 0);
  EXPECT_FALSE(CVZCurveDataTool::IsCurveDataEmpty(fresh.get()));
}

TEST(CurveMerge, XDataOfEqualLengthIsReplacedAndOtherwiseExtended) {
  CurveShape stored;
  stored.times = {930};
  stored.opens = {1};
  CurveShape fresh = stored;
  fresh.times = {931};
  auto s = MakeCurve(stored);
  auto f = MakeCurve(fresh);
  // Length decides the treatment of each id: 600 has two values on both sides and is replaced, 601
  // has two against one and is extended to 1, 2, 3, and 602 exists only in the answer and is taken
  // over. The period has one value on both sides, so it stays a single 5.
  for (double v : {1.0, 2.0}) s->AppendCurveDataItem(v, kCurveAppendIndex, 600, 0);
  for (double v : {3.0, 4.0}) f->AppendCurveDataItem(v, kCurveAppendIndex, 600, 0);
  for (double v : {1.0, 2.0}) s->AppendCurveDataItem(v, kCurveAppendIndex, 601, 0);
  f->AppendCurveDataItem(3.0, kCurveAppendIndex, 601, 0);
  f->AppendCurveDataItem(9.0, kCurveAppendIndex, 602, 0);
  CVZString16 name = Str(u"fresh name");
  f->AppendCurveXDataStr(name, kCurveAppendIndex, 5);

  CVZCurveDataTool::MargeCurveXData(s.get(), f.get());
  EXPECT_EQ(Column(*s, 600, 0), (std::vector<double>{3, 4}));
  EXPECT_EQ(Column(*s, 601, 0), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Column(*s, 602, 0), (std::vector<double>{9}));
  EXPECT_EQ(Column(*s, kDataIdPeriod, 0), (std::vector<double>{5}));
  EXPECT_EQ(s->GetStrWithID(5), nullptr);  // the texts stay the stored curve's

  // Another stock: the stored x-data is dropped first.
  CurveShape other = fresh;
  other.code = u"000001";
  auto o = MakeCurve(other);
  CVZCurveDataTool::MargeCurveXData(s.get(), o.get());
  EXPECT_EQ(s->GetDataItem(0), nullptr);
  EXPECT_EQ(s->GetStrWithID(kDataIdCode), nullptr);
}

TEST(CurveMerge, ExRightsEventsMergeByDateWithFreshFactorsWinning) {
  CurveShape stored;
  stored.times = {20131211};
  stored.opens = {10};
  stored.dates = {20100101, 20120601};
  stored.a = {1, 2};
  stored.b = {0.1, 0.2};
  stored.c = {0.01, 0.02};
  stored.d = {0.5, 0.6};
  CurveShape fresh = stored;
  // Both sides hold two events, so the equal-length rule for plain series would lose 20100101.
  // Events are matched by date instead: 20120601 occurs on both sides and takes the fresh factors,
  // and the five series stay aligned by position with three entries each.
  fresh.dates = {20120601, 20130615};
  fresh.a = {20, 30};
  fresh.b = {2, 3};
  fresh.c = {0.2, 0.3};
  fresh.d = {6, 7};
  auto s = MakeCurve(stored);
  auto f = MakeCurve(fresh);
  CVZCurveDataTool::MargeCurveXData(s.get(), f.get());
  EXPECT_EQ(Column(*s, kDataIdTime, 0), (std::vector<double>{20100101, 20120601, 20130615}));
  EXPECT_EQ(Column(*s, kDataIdRightsPrice, 0), (std::vector<double>{1, 20, 30}));
  EXPECT_EQ(Column(*s, kDataIdDividend, 0), (std::vector<double>{0.1, 2, 3}));
  EXPECT_EQ(Column(*s, kDataIdRightsRatio, 0), (std::vector<double>{0.01, 0.2, 0.3}));
  EXPECT_EQ(Column(*s, kDataIdBonusRatio, 0), (std::vector<double>{0.5, 6, 7}));

  // An event only the stored curve knows stays, wherever it falls among the fresh ones.
  CurveShape older = stored;
  older.dates = {20120601};
  older.a = {2};
  older.b = {0.2};
  older.c = {0.02};
  older.d = {0.6};
  CurveShape newer = fresh;
  newer.dates = {20130615};
  newer.a = {30};
  newer.b = {3};
  newer.c = {0.3};
  newer.d = {7};
  auto o = MakeCurve(older);
  auto n = MakeCurve(newer);
  CVZCurveDataTool::MargeCurveXData(o.get(), n.get());
  EXPECT_EQ(Column(*o, kDataIdTime, 0), (std::vector<double>{20120601, 20130615}));
  EXPECT_EQ(Column(*o, kDataIdRightsPrice, 0), (std::vector<double>{2, 30}));
}

// Daily and intraday bars around two events; empty bars stay empty.
TEST(CurveMerge, AdjustThenRestoreGivesThePricesBack) {
  struct Case {
    std::vector<double> times;
  };
  // Both cases are the same days in two time forms: 2201011000 is 2012-01-01 10:00, its year
  // counted from 1990. Event dates are plain dates in both, so a minute time cannot be compared
  // with them as it stands.
  const Case cases[] = {{{20120101, 20121231, 20130614, 20130617}},
                        {{2201011000.0, 2212311000.0, 2306141000.0, 2306171000.0}}};
  for (const Case& c : cases) {
    CurveShape shape;
    shape.times = c.times;
    shape.opens = {8.0, kCurveNullValue, 10.0, 11.0};
    shape.dates = {20120601, 20130615};
    // For a bar before an event the price becomes (price + a * c - b) / (1 + c + d). The second
    // event turns 10 into (10 + 0.55 - 0.2) / 1.1, about 9.409. Bar 0 goes from 8 to about 7.591
    // and then, through the first event, to about 4.861.
    shape.a = {0, 5.5};
    shape.b = {0.3, 0.2};
    shape.c = {0, 0.1};
    shape.d = {0.5, 0};
    auto curve = MakeCurve(shape);
    const std::vector<double> before = Column(*curve, kDataIdLow);
    ASSERT_EQ(CVZCurveDataTool::IsCQ(curve.get()), 1);

    CVZCurveDataTool::ChangeCFQ(kCFQAdjust, curve.get());
    EXPECT_EQ(CVZCurveDataTool::IsCQ(curve.get()), 0);
    EXPECT_EQ(curve->GetCurveDataItemVal(kDataIdExRightsState, 0, 0), kExRightsAdjusted);
    std::vector<double> opens = Column(*curve, kDataIdOpen);
    // Bar 2 lies before the second event only; bar 0 before both (the later event first).
    EXPECT_NEAR(opens[2], (10.0 + 5.5 * 0.1 - 0.2) / 1.1, 1e-12);
    EXPECT_NEAR(opens[0], ((8.0 + 0.55 - 0.2) / 1.1 - 0.3) / 1.5, 1e-12);
    EXPECT_EQ(opens[1], kCurveNullValue);
    EXPECT_EQ(opens[3], 11.0);

    // Restoring has to undo the events in the opposite order, the earlier one first. For the open
    // of bar 0, 4.861 * 1.5 + 0.3 is 7.591, and 7.591 * 1.1 + 0.2 - 0.55 is 8 again. Rounding in
    // the divisions is why the comparison has a tolerance.
    CVZCurveDataTool::ChangeCFQ(kCFQRestore, curve.get());
    EXPECT_EQ(CVZCurveDataTool::IsCQ(curve.get()), 1);
    const std::vector<double> after = Column(*curve, kDataIdLow);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-9) << i;
    EXPECT_EQ(after[1], kCurveNullValue);
  }
}

TEST(CurveMerge, LongPeriodsAreNeverConverted) {
  CurveShape shape;
  // The bar lies before the event, so a converted open would be (8 - 0.3) / 1.5, about 5.13.
  // Period 7 leaves both the price and the state untouched.
  shape.period = 7;
  shape.times = {20120101};
  shape.opens = {8.0};
  shape.dates = {20120601};
  shape.a = {0};
  shape.b = {0.3};
  shape.c = {0};
  shape.d = {0.5};
  auto curve = MakeCurve(shape);
  CVZCurveDataTool::ChangeCFQ(kCFQAdjust, curve.get());
  EXPECT_EQ(Column(*curve, kDataIdOpen), (std::vector<double>{8.0}));
  EXPECT_EQ(CVZCurveDataTool::IsCQ(curve.get()), 1);
}

// A K-line chart showing adjusted prices: the merge works on unadjusted ones and adjusts the result again.
TEST(CurveMerge, AdjustedChartIsMergedUnadjustedAndAdjustedAgain) {
  CurveShape stored;
  stored.times = {20130613, 20130614};
  stored.opens = {10, 11};
  stored.dates = {20130615};
  stored.a = {0};
  stored.b = {1};
  stored.c = {0};
  stored.d = {1};
  auto s = MakeCurve(stored);
  CVZCurveDataTool::ChangeCFQ(kCFQAdjust, s.get());
  EXPECT_EQ(Column(*s, kDataIdOpen), (std::vector<double>{4.5, 5}));

  CurveShape fresh = stored;
  fresh.times = {20130614, 20130617};
  fresh.opens = {11, 6};
  auto f = MakeCurve(fresh);
  int adjusted = 0;
  // IsCQ gives 0 here because the stored curve is adjusted. Its opens go back to 10 and 11, the
  // join gives 10, 11, 6, and the new adjustment gives 4.5, 5, 6, since 20130617 is after the
  // event. Joining without restoring would mix adjusted and unadjusted prices.
  ASSERT_EQ(CVZCurveDataTool::MargeData(s.get(), f.get(), CVZCurveDataTool::IsCQ(s.get()), adjusted), 1);
  EXPECT_EQ(adjusted, 1);
  EXPECT_EQ(Column(*s, kDataIdTime), (std::vector<double>{20130613, 20130614, 20130617}));
  EXPECT_EQ(Column(*s, kDataIdOpen), (std::vector<double>{4.5, 5, 6}));
  EXPECT_EQ(s->GetCurveDataItemVal(kDataIdExRightsState, 0, 0), kExRightsAdjusted);
}

TEST(CurveMerge, PeriodStockAndEmptinessQueries) {
  CurveShape shape;
  shape.times = {930};
  shape.opens = {1};
  auto a = MakeCurve(shape);
  EXPECT_EQ(CVZCurveDataTool::GetPeriod(a.get()), 5);
  EXPECT_EQ(CVZCurveDataTool::GetPeriod(nullptr), -1);
  EXPECT_EQ(CVZCurveDataTool::IsSameStock(a.get(), a.get()), 1);
  EXPECT_EQ(CVZCurveDataTool::IsSameStock(a.get(), nullptr), 0);
  EXPECT_EQ(CVZCurveDataTool::IsCurveDataEmpty(a.get()), 0);
  EXPECT_EQ(CVZCurveDataTool::IsCurveDataEmpty(nullptr), 1);
  CVZCurveData fresh;
  EXPECT_EQ(CVZCurveDataTool::IsCurveDataEmpty(&fresh), 1);
  EXPECT_EQ(CVZCurveDataTool::GetPeriod(&fresh), -1);
  // A curve without a state gives 0 as well, so 0 from IsCQ does not by itself prove adjusted
  // prices.
  EXPECT_EQ(CVZCurveDataTool::IsCQ(&fresh), 0);
}

// Bars of an answer out of time order are put in order, every column with its bar; of two bars with one
// time the later in the answer stays; ordered bars are left as they are.
TEST(CurveMerge, BarsOutOfTimeOrderAreOrderedWithTheirValues) {
  struct Case {
    std::vector<double> times, opens;
    std::vector<double> orderedTimes, orderedOpens;
    // Counts positions that receive another bar plus bars dropped. Reversing three bars leaves the
    // middle one in place, so 2; with 20240102 twice, two positions change and the bar with open 5
    // goes, so 3. A bar with an empty time moves behind the dated ones and keeps its open of 9.
    int moved;
  } cases[] = {
      {{20240103, 20240102, 20240101}, {3, 2, 1}, {20240101, 20240102, 20240103}, {1, 2, 3}, 2},
      {{20240101, 20240103, 20240102}, {1, 3, 2}, {20240101, 20240102, 20240103}, {1, 2, 3}, 2},
      {{20240102, 20240101, 20240102}, {5, 1, 6}, {20240101, 20240102}, {1, 6}, 3},
      {{20240101, kCurveNullValue, 20240102}, {1, 9, 2}, {20240101, 20240102, kCurveNullValue}, {1, 2, 9}, 2},
      {{20240101, 20240102, 20240103}, {1, 2, 3}, {20240101, 20240102, 20240103}, {1, 2, 3}, 0},
  };
  for (const Case& c : cases) {
    CurveShape shape;
    shape.times = c.times;
    shape.opens = c.opens;
    auto curve = MakeCurve(shape);
    EXPECT_EQ(CVZCurveDataTool::OrderBarsByTime(curve.get()), c.moved) << c.times[0];
    EXPECT_EQ(Column(*curve, kDataIdTime), c.orderedTimes);
    EXPECT_EQ(Column(*curve, kDataIdOpen), c.orderedOpens);
    std::vector<double> highs;
    for (double open : c.orderedOpens) highs.push_back(open + 1);
    EXPECT_EQ(Column(*curve, kDataIdHigh), highs) << "a column kept apart from its bar";
  }
  EXPECT_EQ(CVZCurveDataTool::OrderBarsByTime(nullptr), 0);
  CVZCurveData bare;
  EXPECT_EQ(CVZCurveDataTool::OrderBarsByTime(&bare), 0);
}

}  // namespace

// Chart-data operations of the chart components: merging a fresh curve answer into the stored one by bar
// time (the fresh bars win, a bar in progress is replaced, ex-rights events merge by date) and switching
// K-line prices between unadjusted and ex-rights adjusted form. Static operations, no state.
#pragma once

#include "comm/curve_data.h"
#include "comm/data_ids.h"

// ChangeCFQ modes.
constexpr unsigned long kCFQAdjust = 273;
constexpr unsigned long kCFQRestore = 272;

// The data id of the bar time in time-sharing and K-line answers.
constexpr unsigned short kCurveBarTimeId = kDataIdTime;

class CVZCurveDataTool {
 public:
  // 1 when fresh belongs to stored (same stock and period) and was merged in or found unchanged; 0 when a
  // curve is missing, fresh has no room for points, they do not belong together, or stored has no bars to
  // merge into while fresh has (the caller then takes the fresh curve). adjusted is set to 1 when the
  // merged prices were adjusted again.
  static int MargeData(CVZCurveData* stored, CVZCurveData* fresh, int storedUnadjusted, int& adjusted);
  // Merges fresh into stored and leaves fresh empty; 1, or 0 (both unchanged) without curves or bar times.
  static int MargeCurveData(CVZCurveData* stored, CVZCurveData* fresh, int storedUnadjusted, int& adjusted);
  static int MargeCurveDataFenShi(CVZCurveData* stored, CVZCurveData* fresh);
  // The sorted union of two ascending time columns into a new column (owned by the caller); a stored last
  // bar lying between fresh bars is dropped; with keepStart no fresh time before the stored start is taken.
  static int MargeItemDataTime(CVZCurveDataItem* storedTimes, CVZCurveDataItem* freshTimes,
                               CVZCurveDataItem** merged, int keepStart);
  // Writes source's values into target at the positions of their times in mergedTimes.
  static int MargeItemDataForTime(CVZCurveDataItem* sourceTimes, CVZCurveDataItem* mergedTimes,
                                  CVZCurveDataItem* source, CVZCurveDataItem* target);
  // Ex-rights events by date (every event of either side kept, the fresh factors winning), other series
  // replaced when of equal length and extended otherwise; the texts stay the stored curve's.
  static void MargeCurveXData(CVZCurveData* stored, CVZCurveData* fresh);

  // Puts the bars of an answer in time order (data id kCurveBarTimeId; bars of an equal time keep the
  // later one, empty times stay last), so that merging and drawing see ascending times. The number of bars
  // moved or dropped; 0 for ordered bars, a missing curve or time column.
  static int OrderBarsByTime(CVZCurveData* curve);
  // First value of x-data 0x8001, -1 when missing.
  static int GetPeriod(CVZCurveData* curve);
  static int IsSameStock(CVZCurveData* a, CVZCurveData* b);
  static int IsCurveDataEmpty(CVZCurveData* curve);
  // 1 when the prices are unadjusted (x-data 10002 holds 0).
  static int IsCQ(CVZCurveData* curve);
  // kCFQAdjust or kCFQRestore; curves of period 6 or more are left alone.
  static void ChangeCFQ(unsigned long mode, CVZCurveData* curve);
  // Converts bars from .. to - 1 (only those that exist) from state current to state wanted.
  static void ConvertCQ(CVZCurveData* curve, int from, int to, int current, int wanted);
};

/*
 * Merges a fresh chart answer into a stored curve by bar time and converts prices between their
 * unadjusted and ex-rights adjusted forms. MargeData decides whether a merge is allowed and
 * needed. MargeCurveData builds the joint time column, spreads the columns of both curves over it,
 * merges the x-data and moves the result into the stored curve, leaving the fresh one empty.
 * Adjusted stored prices are converted back before the merge, and the result is adjusted again
 * afterwards if the caller wants it. The merging walks go through both time columns once and so
 * need ascending times, the order that OrderBarsByTime gives the bars of a curve.
 */
#include "comm/curve_merge.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "comm/answer_format.h"
#include "kit/vz_trace.h"

namespace {

// Merged time columns beyond these rooms are unexpected for the charts (a day of minutes and more).
constexpr int kMergedRoomWarn = 1000;
constexpr int kMergedRoomWarnDay = 1440;

// ConvertCQ needs all four columns and leaves the prices unchanged if one is missing.
constexpr uint16_t kPriceIds[] = {kDataIdOpen, kDataIdHigh, kDataIdLow, kDataIdClose};
// The order in which factor series are merged.
constexpr uint16_t kFactorIds[] = {kDataIdRightsPrice, kDataIdDividend, kDataIdRightsRatio,
                                   kDataIdBonusRatio};

// A stored double as an int without undefined conversions (NaN gives 0).
int ToInt(double v) {
  if (std::isnan(v)) return 0;
  // The empty marker 4294967295 lies above the int range and becomes INT_MAX. GetPeriod can return
  // that, and ChangeCFQ then leaves the curve alone.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

bool HasValues(CVZCurveDataItem* item) {
  return item && item->GetCurveData() && item->GetDataItemLength() > 0;
}

// Both pointers must be non-null, which IsSameStock checks. Two empty texts count as equal.
bool SameText(const CVZString16* a, const CVZString16* b) {
  int n = a->GetLength();
  if (n != b->GetLength()) return false;
  for (int i = 0; i < n; ++i) {
    if (a->Ptr()[i] != b->Ptr()[i]) return false;
  }
  return true;
}

// The walk shared by the counting and the filling pass of the merged times; emit gets each kept time.
template <class Emit>
int WalkTimes(const double* a, int la, const double* b, int lb, int keepStart, bool dropInProgress,
              Emit emit) {
  // Both inputs must ascend, and a needs at least one time because keepStart reads a[0]. With
  // keepStart and dropInProgress set, stored 1000, 1005 and fresh 930, 1000, 1010 give 1000, 1010:
  // 930 lies before the stored start, 1000 is emitted once for both sides, and 1005 is the stored
  // last bar between two fresh ones.
  int i = 0;
  int j = 0;
  int count = 0;
  while (i < la || j < lb) {
    // Once a time has been kept, count is above 0 and this skip is over, so it can only remove
    // fresh bars at the front.
    if (keepStart && count == 0 && j < lb && a[0] > b[j]) {
      ++j;  // no fresh bar before the stored start
      continue;
    }
    if (i < la && j < lb) {
      if (a[i] == b[j]) {
        emit(a[i]);
        ++i;
        ++j;
      } else if (a[i] < b[j]) {
        // The stored last bar between fresh bars (or before the only one) is a bar in progress.
        bool inProgress = dropInProgress && i == la - 1 && (lb == 1 || (j > 0 && b[j - 1] < a[i]));
        // The index moves on before the test, so a dropped bar is passed without being emitted or
        // counted; that is why the kept time is read at i - 1.
        ++i;
        if (inProgress) continue;
        emit(a[i - 1]);
      } else {
        emit(b[j]);
        ++j;
      }
    } else if (i < la) {
      emit(a[i]);
      ++i;
    } else {
      emit(b[j]);
      ++j;
    }
    ++count;
  }
  return count;
}

// Date of a bar time: intraday yymmddhhmm becomes yyyymmdd, daily times are dates already.
double BarDate(double t) {
  // 1405151030 becomes 140515 + 19900000 = 20040515, which can be compared directly with a daily
  // time or an event date.
  if (t > kIntradayTimeMin) return std::floor(t / 10000.0) + static_cast<double>(kIntradayDateBase);
  return t;
}

// The merged time column (see MargeItemDataTime); null when a side has no times. Ex-rights dates are
// merged without the bar-in-progress rule: an event is never a bar in progress.
CVZCurveDataItem* MergeTimes(CVZCurveDataItem* storedTimes, CVZCurveDataItem* freshTimes, int keepStart,
                             bool dropInProgress) {
  if (!HasValues(storedTimes) || !HasValues(freshTimes)) return nullptr;
  const double* a = storedTimes->GetCurveData();
  const double* b = freshTimes->GetCurveData();
  const int la = storedTimes->GetDataItemLength();
  const int lb = freshTimes->GetDataItemLength();

  // The first pass only counts. AppendCurveData refuses an index at or beyond the room, so the
  // room has to be known before the second pass stores anything, and both passes must get the same
  // arguments.
  const int count = WalkTimes(a, la, b, lb, keepStart, dropInProgress, [](double) {});
  int room = std::max(storedTimes->GetDataItemMaxSize(), count);
  if (!keepStart) room = std::max(room, freshTimes->GetDataItemMaxSize());
  VZ_ASSERT(room <= kMergedRoomWarn);
  VZ_ASSERT(room <= kMergedRoomWarnDay);

  // The caller owns this item and has to delete it.
  auto* out = new CVZCurveDataItem;
  out->SetID(storedTimes->GetID());
  out->SetDecimal(storedTimes->GetDecimal());
  out->ReSetCvDataItemSize(room);
  int k = 0;
  WalkTimes(a, la, b, lb, keepStart, dropInProgress, [out, &k](double t) { out->AppendCurveData(t, k++); });
  return out;
}

}  // namespace

// Sorts the bars by time, drops older duplicates and applies the same selection to each data
// column of matching length. Times 1000, 930, 1000 keep positions 1 and 2, and the result is 3:
// one bar dropped and two that changed position. It returns 0 when nothing had to change.
int CVZCurveDataTool::OrderBarsByTime(CVZCurveData* curve) {
  CVZCurveDataItem* times = curve ? curve->GetCurveDataItemWithID(kCurveBarTimeId, 1) : nullptr;
  const int n = times ? times->GetDataItemLength() : 0;
  const double* t = times ? times->GetCurveData() : nullptr;
  if (n < 2 || !t) return 0;
  auto empty = [](double v) { return v == kCurveNullValue || v == kCurveNullValueSigned || std::isnan(v); };
  auto before = [&](int a, int b) {
    // Empty times sort behind real ones and are equal among themselves. NaN must be caught here,
    // because comparing it directly would break the consistent order that the sort requires.
    if (empty(t[a]) || empty(t[b])) return !empty(t[a]) && empty(t[b]);
    return t[a] < t[b];
  };
  bool ordered = true;
  // Equal neighbouring times count as out of order, so a curve whose only irregularity is a
  // duplicate still reaches the removal below.
  for (int i = 1; i < n && ordered; ++i) ordered = before(i - 1, i) || (empty(t[i - 1]) && empty(t[i]));
  if (ordered) return 0;
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  // The sort must be stable: bars with equal times keep their answer order, which makes the last
  // of a group the newest.
  std::stable_sort(order.begin(), order.end(), before);
  // Of bars with the same time the later one in the answer is the newer one.
  std::vector<int> kept;
  kept.reserve(order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    const int i = order[k];
    // A bar is dropped when the next one in sorted order has the same time. Bars with an empty
    // time are all kept, since the marker does not identify a bar.
    if (k + 1 < order.size() && !empty(t[i]) && t[order[k + 1]] == t[i]) continue;
    kept.push_back(i);
  }
  CVZArrayPtr<CVZCurveDataItem>* columns = curve->GetDataItem(1);
  for (int c = 0; columns && c < columns->GetSize(); ++c) {
    CVZCurveDataItem* column = columns->GetAt(c);
    // A column of another length is not per bar.
    if (!column || column->GetDataItemLength() != n) continue;
    const double* values = column->GetCurveData();
    // The values are copied first because the column is cleared and refilled in place. This loop
    // also rewrites the time column, so t must not be used for comparisons after it; n still holds
    // the old length for checking the remaining columns.
    std::vector<double> copy(values, values + n);
    column->ClearData();
    for (int i : kept) column->AppendCurveData(copy[static_cast<size_t>(i)], kCurveAppendIndex);
  }
  int moved = n - static_cast<int>(kept.size());
  for (size_t k = 0; k < kept.size(); ++k) moved += kept[k] != static_cast<int>(k) ? 1 : 0;
  Fun_Vz_Trace_ToFile("chart answer: %d bars out of time order, %d of %d kept", moved,
                      static_cast<int>(kept.size()), n);
  return moved;
}

// Reads the first value of the period series in the x-data. MargeData refuses a negative period.
int CVZCurveDataTool::GetPeriod(CVZCurveData* curve) {
  if (!curve) return kPeriodUnset;
  CVZCurveDataItem* period = curve->GetCurveDataItemWithID(kDataIdPeriod, 0);
  if (!HasValues(period)) return kPeriodUnset;
  return ToInt(period->GetCurveData()[0]);
}

// A missing code on either side counts as a different stock.
int CVZCurveDataTool::IsSameStock(CVZCurveData* a, CVZCurveData* b) {
  if (!a || !b) return 0;
  CVZString16* codeA = a->GetStrWithID(kDataIdCode);
  CVZString16* codeB = b->GetStrWithID(kDataIdCode);
  return (codeA && codeB && SameText(codeA, codeB)) ? 1 : 0;
}

// Only the first data column is examined, and points holding the empty marker still count as data.
int CVZCurveDataTool::IsCurveDataEmpty(CVZCurveData* curve) {
  if (!curve) return 1;
  CVZArrayPtr<CVZCurveDataItem>* columns = curve->GetDataItem(1);
  if (!columns || columns->GetSize() == 0) return 1;
  CVZCurveDataItem* first = columns->GetAt(0);
  return (!first || first->GetDataItemLength() == 0) ? 1 : 0;
}

// Gives 1 only if a state is stored and its first value is 0.0. A missing state gives 0 here,
// whereas ChangeCFQ takes a missing state as 0.
int CVZCurveDataTool::IsCQ(CVZCurveData* curve) {
  if (!curve) return 0;
  CVZCurveDataItem* state = curve->GetCurveDataItemWithID(kDataIdExRightsState, 0);
  return (state && state->GetLengthExceptNullData() >= 1 && state->GetCurveData()[0] == 0.0) ? 1 : 0;
}

// A result of 0 means that nothing was merged and the stored curve is as before; 1 means that it
// is up to date, merged or not. The adjusted flag is only ever set to 1 on this path, so the
// caller has to initialise it.
int CVZCurveDataTool::MargeData(CVZCurveData* stored, CVZCurveData* fresh, int storedUnadjusted,
                                int& adjusted) {
  if (!stored || !fresh || fresh->GetCurveDataItemSize() <= 0) return 0;
  if (!IsSameStock(stored, fresh)) return 0;
  const int period = GetPeriod(stored);
  if (period < 0 || period != GetPeriod(fresh)) return 0;

  CVZCurveDataItem* storedTimes = stored->GetCurveDataItemWithID(kDataIdTime, 1);
  CVZCurveDataItem* freshTimes = fresh->GetCurveDataItemWithID(kDataIdTime, 1);
  if (HasValues(storedTimes) && HasValues(freshTimes)) {
    const int n = storedTimes->GetDataItemLength();
    const double* st = storedTimes->GetCurveData();
    const double* ft = freshTimes->GetCurveData();
    // The curves count as unchanged if the number of bars, the first and last time, the filled
    // length of each fresh column and the first open all agree. The fresh curve is then left as it
    // is and no merge runs.
    bool unchanged = n == freshTimes->GetDataItemLength() && st[0] == ft[0] && st[n - 1] == ft[n - 1];
    CVZArrayPtr<CVZCurveDataItem>* freshColumns = fresh->GetDataItem(1);
    for (int i = 0; unchanged && i < CVZCurveData::GetCurveDataSize(freshColumns); ++i) {
      CVZCurveDataItem* f = freshColumns->GetAt(i);
      CVZCurveDataItem* s = stored->GetCurveDataItemWithID(f->GetID(), 1);
      unchanged = s && s->GetLengthExceptNullData() == f->GetLengthExceptNullData();
    }
    CVZCurveDataItem* storedOpen = stored->GetCurveDataItemWithID(kDataIdOpen, 1);
    unchanged = unchanged && storedOpen && storedOpen->GetLengthExceptNullData() > 0 &&
                storedOpen->GetCurveData()[0] == fresh->GetCurveDataItemVal(kDataIdOpen, 0, 1);
    if (unchanged) return 1;
  }
  // A fresh answer without bars has nothing to add; stored data without bars is better replaced whole.
  if (!HasValues(freshTimes)) return 1;
  // If the stored curve has no times, no joint time column can be built and this returns 0.
  return MargeCurveData(stored, fresh, storedUnadjusted, adjusted);
}

// Passing 1 for storedUnadjusted skips the adjustment at the end. Stock and period are not
// compared on this path.
int CVZCurveDataTool::MargeCurveDataFenShi(CVZCurveData* stored, CVZCurveData* fresh) {
  int adjusted = 0;
  return MargeCurveData(stored, fresh, 1, adjusted);
}

int CVZCurveDataTool::MargeCurveData(CVZCurveData* stored, CVZCurveData* fresh, int storedUnadjusted,
                                     int& adjusted) {
  if (!stored || !fresh) return 0;
  CVZCurveDataItem* storedTimes = stored->GetCurveDataItemWithID(kDataIdTime, 1);
  CVZCurveDataItem* freshTimes = fresh->GetCurveDataItemWithID(kDataIdTime, 1);
  CVZString16* keepText = fresh->GetStrWithID(kDataIdCurveText);
  // A non-empty text in the fresh answer makes the stored first bar the start of the result, so
  // earlier fresh bars are left out.
  const int keepStart = (keepText && keepText->GetLength() >= 1) ? 1 : 0;

  CVZCurveDataItem* merged = nullptr;
  if (!MargeItemDataTime(storedTimes, freshTimes, &merged, keepStart) || !merged ||
      merged->GetDataItemLength() == 0) {
    delete merged;
    // Neither curve has been changed up to this point, so a 0 leaves both intact.
    return 0;
  }
  const int count = merged->GetDataItemLength();

  // Columns of the result: the stored ones in order, then the fresh ones the stored curve lacks.
  std::vector<std::pair<unsigned short, int>> columnSet;
  CVZArrayPtr<CVZCurveDataItem>* storedColumns = stored->GetDataItem(1);
  CVZArrayPtr<CVZCurveDataItem>* freshColumns = fresh->GetDataItem(1);
  for (int i = 0; i < CVZCurveData::GetCurveDataSize(storedColumns); ++i) {
    CVZCurveDataItem* s = storedColumns->GetAt(i);
    columnSet.emplace_back(s->GetID(), s->GetDecimal());
  }
  for (int i = 0; i < CVZCurveData::GetCurveDataSize(freshColumns); ++i) {
    CVZCurveDataItem* f = freshColumns->GetAt(i);
    if (CVZCurveData::FindID(storedColumns, f->GetID()) < 0)
      columnSet.emplace_back(f->GetID(), f->GetDecimal());
  }

  auto* result = new CVZCurveData;
  // The room is that of the merged times, so each bar position below count can be written by
  // index.
  result->CreateCurveDataItem(static_cast<int>(columnSet.size()), merged->GetDataItemMaxSize());
  CVZArrayPtr<CVZCurveDataItem>* resultColumns = result->GetDataItem(1);
  for (int i = 0; i < CVZCurveData::GetCurveDataSize(resultColumns); ++i) {
    resultColumns->GetAt(i)->SetID(columnSet[i].first);
    resultColumns->GetAt(i)->SetDecimal(columnSet[i].second);
  }
  // This gives each column its full count of empty markers. A bar that neither source fills stays
  // empty instead of reading 0.0.
  result->InitDurveDataToNullData(count);
  result->SetCurveDataStart(0);
  result->SetCurveDataEnd(count);

  // Adjusted stored prices are merged in their unadjusted form.
  if (stored->GetCurveDataItemVal(kDataIdExRightsState, 0, 0) == kExRightsAdjusted &&
      stored->GetCurveDataItemWithID(kDataIdOpen, 1) && GetPeriod(stored) < kPeriodNoExRightsFrom) {
    // This must happen before the columns are copied and before MargeCurveXData runs. The prices
    // have to be restored with the events stored beside them, not with a list that already
    // includes fresh events.
    ChangeCFQ(kCFQRestore, stored);
  }

  for (int i = 0; i < CVZCurveData::GetCurveDataSize(storedColumns); ++i) {
    // Using the same index on both sides works because columnSet begins with the stored columns in
    // their order.
    MargeItemDataForTime(storedTimes, merged, storedColumns->GetAt(i), resultColumns->GetAt(i));
  }
  for (int i = 0; i < CVZCurveData::GetCurveDataSize(freshColumns); ++i) {
    CVZCurveDataItem* f = freshColumns->GetAt(i);
    int target = CVZCurveData::FindID(resultColumns, f->GetID());
    // Fresh columns are written after the stored ones, so the fresh value wins where both have the
    // bar.
    if (target >= 0) MargeItemDataForTime(freshTimes, merged, f, resultColumns->GetAt(target));
  }
  delete merged;
  MargeCurveXData(stored, fresh);

  // Hand over: the result keeps the stored x-data, the stored curve takes the result's lists.
  result->VCloneXData(stored);
  // The stored x-data has already moved to the result, so freeing the stored curve releases only
  // its data columns. The time and column pointers taken from both curves above are invalid from
  // here on.
  fresh->DestoryAllItem();
  stored->DestoryAllItem();
  stored->VClone(result);
  // The result and the stored curve now point to the same lists. Clearing the result keeps the
  // delete below from freeing them.
  result->Init();
  fresh->Init();
  delete result;

  // The adjustment runs on the joined bars and the merged events, so an event that only the fresh
  // answer brought also reaches the older stored bars.
  if (!storedUnadjusted && stored->GetCurveDataItemWithID(kDataIdOpen, 1) &&
      GetPeriod(stored) < kPeriodNoExRightsFrom) {
    adjusted = 1;
    ChangeCFQ(kCFQAdjust, stored);
  }
  return 1;
}

// On success the new item in merged belongs to the caller; a previous pointer there is
// overwritten, not freed.
int CVZCurveDataTool::MargeItemDataTime(CVZCurveDataItem* storedTimes, CVZCurveDataItem* freshTimes,
                                        CVZCurveDataItem** merged, int keepStart) {
  if (!merged) return 0;
  *merged = MergeTimes(storedTimes, freshTimes, keepStart, true);
  return *merged ? 1 : 0;
}

// Copies the values whose times occur in the joint column and leaves the other target points
// alone. With joint times 1000, 1010 and source times 1000, 1005, the first value goes to position
// 0, the second is skipped and position 1 keeps what it held. The target needs room for the joint
// positions beforehand.
int CVZCurveDataTool::MargeItemDataForTime(CVZCurveDataItem* sourceTimes, CVZCurveDataItem* mergedTimes,
                                           CVZCurveDataItem* source, CVZCurveDataItem* target) {
  if (!sourceTimes || !mergedTimes || !source || !target) return 0;
  const int ns = source->GetDataItemLength();
  // A column whose length differs from its time column cannot be matched to bars and is not
  // copied.
  if (ns < 1 || ns != sourceTimes->GetDataItemLength() || !source->GetCurveData() ||
      !sourceTimes->GetCurveData() || !mergedTimes->GetCurveData()) {
    return 0;
  }
  if (target->GetID() != source->GetID()) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  const double* times = sourceTimes->GetCurveData();
  const double* values = source->GetCurveData();
  const double* mergedValues = mergedTimes->GetCurveData();
  const int nm = mergedTimes->GetDataItemLength();
  int m = 0;
  int s = 0;
  while (m < nm && s < ns) {
    // Exact comparison of doubles works because the joint times are unchanged copies of the source
    // times.
    if (mergedValues[m] == times[s]) {
      target->AppendCurveData(values[s], m);
      ++m;
      ++s;
    } else if (mergedValues[m] < times[s]) {
      ++m;
    } else {
      ++s;
    }
  }
  return 1;
}

void CVZCurveDataTool::MargeCurveXData(CVZCurveData* stored, CVZCurveData* fresh) {
  if (!stored || !fresh) return;
  // For another stock the stored x-data is freed, the list fetched next is null and the method
  // ends without merging.
  if (!IsSameStock(stored, fresh)) stored->DestoryCvXDataIItem();
  CVZArrayPtr<CVZCurveDataItem>* storedX = stored->GetDataItem(0);
  CVZArrayPtr<CVZCurveDataItem>* freshX = fresh->GetDataItem(0);
  if (!storedX || !freshX) return;

  // Ex-rights events by date, each factor series following its dates.
  CVZCurveDataItem* storedDates = stored->GetCurveDataItemWithID(kDataIdTime, 0);
  CVZCurveDataItem* freshDates = fresh->GetCurveDataItemWithID(kDataIdTime, 0);
  CVZCurveDataItem* mergedDates = nullptr;
  if (storedDates && freshDates) mergedDates = MergeTimes(storedDates, freshDates, 0, false);
  if (mergedDates) {
    const int count = mergedDates->GetDataItemLength();
    const int room = mergedDates->GetDataItemMaxSize();
    for (uint16_t id : kFactorIds) {
      CVZCurveDataItem* storedFactor = stored->GetCurveDataItemWithID(id, 0);
      CVZCurveDataItem* freshFactor = fresh->GetCurveDataItemWithID(id, 0);
      if (!storedFactor && !freshFactor) continue;
      if (!storedFactor) {
        // Factors only the fresh curve has: the stored events get 0.0 for them.
        storedFactor = new CVZCurveDataItem;
        storedFactor->SetID(id);
        storedFactor->SetDecimal(freshFactor->GetDecimal());
        if (!storedX->Add(storedFactor)) {
          delete storedFactor;
          continue;
        }
      }
      // The factor is both source and destination, so it is assembled in a scratch column. With
      // stored dates 1, 3 and factors 0.5, 0.2, and a fresh date 2 with factor 0.1, the scratch
      // gets 0.5, 0.1, 0.2; writing in place would overwrite 0.2 before it was read.
      CVZCurveDataItem scratch;
      scratch.SetID(storedFactor->GetID());
      scratch.SetDecimal(storedFactor->GetDecimal());
      scratch.ReSetCvDataItemSize(room);
      // An event for which neither side supplies the factor keeps 0.0, which is neutral in the
      // price formula.
      for (int k = 0; k < count; ++k) scratch.AppendCurveData(0.0, k);
      MargeItemDataForTime(storedDates, mergedDates, storedFactor, &scratch);
      // A missing fresh factor is refused by the null check there and the stored values stand;
      // otherwise fresh values win on equal dates.
      MargeItemDataForTime(freshDates, mergedDates, freshFactor, &scratch);
      if (storedFactor->GetDataItemMaxSize() < count) storedFactor->ReSetCvDataItemSize(count);
      for (int k = 0; k < count; ++k) storedFactor->AppendCurveData(scratch.GetCurveData()[k], k);
    }
    // The dates are updated last. Each factor above is matched against the old dates, and after a
    // change in their number the length check in MargeItemDataForTime would reject it.
    if (storedDates->GetDataItemMaxSize() < count) storedDates->ReSetCvDataItemSize(count);
    for (int k = 0; k < count; ++k) storedDates->AppendCurveData(mergedDates->GetCurveData()[k], k);
  }
  delete mergedDates;

  // Other series: one of equal length is replaced, one of another length extended.
  for (int i = 0; i < freshX->GetSize(); ++i) {
    CVZCurveDataItem* f = freshX->GetAt(i);
    const unsigned short id = f->GetID();
    // The dates and factors belong together by position and are handled above; appending them here
    // would break that match.
    if (id == kDataIdTime || id == kDataIdBonusRatio || id == kDataIdRightsRatio ||
        id == kDataIdRightsPrice || id == kDataIdDividend) {
      continue;
    }
    CVZCurveDataItem* s = stored->GetCurveDataItemWithID(id, 0);
    // Clearing keeps the column and its id in the list, so the appends below find it again and
    // replace its contents.
    if (s && s->GetDataItemLength() == f->GetDataItemLength()) s->ClearData();
    const int n = f->GetDataItemLength();
    for (int k = 0; k < n; ++k) stored->AppendCurveDataItem(f->GetCurveData()[k], kCurveAppendIndex, id, 0);
  }
}

// Curves with a period from kPeriodNoExRightsFrom on are not touched, and a mode other than the
// two tested has no effect.
void CVZCurveDataTool::ChangeCFQ(unsigned long mode, CVZCurveData* curve) {
  if (!curve || GetPeriod(curve) >= kPeriodNoExRightsFrom) return;
  CVZCurveDataItem* state = curve->GetCurveDataItemWithID(kDataIdExRightsState, 0);
  // The old state has to be read here, because ConvertCQ overwrites it before it converts
  // anything.
  const int current = (state && state->GetLengthExceptNullData() >= 1) ? ToInt(state->GetCurveData()[0]) : 0;
  if (mode == kCFQAdjust) {
    ConvertCQ(curve, 0, curve->GetCurveDataItemSize(), current, kExRightsAdjusted);
  } else if (mode == kCFQRestore) {
    ConvertCQ(curve, 0, curve->GetCurveDataItemSize(), current, kExRightsUnadjusted);
  }
}

// Each event changes the bars dated before it. A bar on the event date itself already has the new
// price level and is left alone.
void CVZCurveDataTool::ConvertCQ(CVZCurveData* curve, int from, int to, int current, int wanted) {
  if (!curve) return;
  // Index 0 replaces the state or, if there is none yet, creates it.
  curve->AppendCurveDataItem(wanted, 0, kDataIdExRightsState, 0);

  CVZCurveDataItem* times = curve->GetCurveDataItemWithID(kDataIdTime, 1);
  CVZCurveDataItem* dates = curve->GetCurveDataItemWithID(kDataIdTime, 0);
  CVZCurveDataItem* prices[4] = {};
  for (int p = 0; p < 4; ++p) prices[p] = curve->GetCurveDataItemWithID(kPriceIds[p], 1);
  if (!HasValues(times) || !HasValues(dates)) return;
  for (CVZCurveDataItem* price : prices) {
    if (!price) return;
  }
  for (uint16_t id : kFactorIds) {
    if (!curve->GetCurveDataItemWithID(id, 0)) return;
  }
  // Only a real change of state converts prices, so a curve that is already adjusted is not
  // adjusted a second time.
  const bool adjust = current == kExRightsUnadjusted && wanted == kExRightsAdjusted;
  const bool restore = current == kExRightsAdjusted && wanted == kExRightsUnadjusted;
  if (!adjust && !restore) return;

  // Only bars that exist: the room of the first column can exceed the count.
  int end = std::min(to, times->GetDataItemLength());
  // A price column may be shorter than the time column, so the range ends at the shortest of them.
  for (CVZCurveDataItem* price : prices) end = std::min(end, price->GetDataItemLength());
  const int start = std::max(from, 0);
  if (start >= end) return;

  const double* barTimes = times->GetCurveData();
  const int events = dates->GetDataItemLength();
  auto convertBar = [&](int bar, double a, double b, double c, double d, double eventDate) {
    // Without the marker test an empty time would be read as the date 20329496 and compared with
    // the event.
    if (barTimes[bar] == kCurveNullValue || BarDate(barTimes[bar]) >= eventDate) return;
    for (CVZCurveDataItem* price : prices) {
      double& v = price->GetCurveData()[bar];
      if (v == kCurveNullValue) continue;
      // The two formulas undo each other. With a = 4, b = 1, c = 0.5, d = 0.5, a price of 11
      // adjusts to (11 + 2 - 1) / 2 = 6 and restores to 6 * 2 + (1 - 2) = 11.
      v = adjust ? (v + a * c - b) / (1 + c + d) : v * (1 + c + d) + (b - a * c);
    }
  };
  for (int k = 0; k < events; ++k) {
    // With dates ascending, adjusting starts at the newest event and restoring at the oldest, so
    // the steps are undone in reverse. Take a dividend of 2 followed by a bonus ratio of 1: 12
    // adjusts to 6, then 4, and restores to 6, then 12. Restoring in the other order would give 8,
    // then 10.
    const int e = adjust ? events - 1 - k : k;
    // A factor series shorter than the dates reads 0.0 here; if all four do, the event leaves the
    // prices unchanged.
    const double a = curve->GetCurveDataItemVal(kDataIdRightsPrice, e, 0);
    const double b = curve->GetCurveDataItemVal(kDataIdDividend, e, 0);
    const double c = curve->GetCurveDataItemVal(kDataIdRightsRatio, e, 0);
    const double d = curve->GetCurveDataItemVal(kDataIdBonusRatio, e, 0);
    if (1 + c + d == 0) {
      VZ_ASSERT_FAIL();  // an event that would divide by zero is left out
      continue;
    }
    const double eventDate = dates->GetCurveData()[e];
    if (adjust) {
      for (int bar = end - 1; bar >= start; --bar) convertBar(bar, a, b, c, d, eventDate);
    } else {
      for (int bar = start; bar < end; ++bar) convertBar(bar, a, b, c, d, eventDate);
    }
  }
}

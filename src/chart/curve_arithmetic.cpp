#include "chart/curve_arithmetic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "chart/curve_lanes.h"
#include "chart/curve_menager.h"
#include "comm/curve_data.h"
#include "kit/vz_trace.h"
#include "services/curve_setting_manager.h"

namespace {

using namespace chartdata;

constexpr double kRangeEpsilon = 1e-6;

bool IsEmpty(double v) {
  return v == kCurveNullValueSigned || v == kCurveNullValue;
}

// Whether any of n values is empty; read in lanes, without a branch per value.
bool AnyEmpty(const double* v, int n) {
  return VZAnyEqual(v, n, kCurveNullValueSigned, kCurveNullValue);
}

// One column of the bar data; bars outside it read as 0, as the data getter answers.
struct Series {
  const double* values = nullptr;
  int length = 0;
  bool present = false;

  double operator[](int i) const { return i >= 0 && i < length ? values[i] : 0.0; }
  // Empty markers read as 0.
  double orZero(int i) const {
    const double v = (*this)[i];
    return IsEmpty(v) ? 0.0 : v;
  }
};

Series Column(const CVZCurveData* data, unsigned short id) {
  Series series;
  CVZCurveDataItem* item = data->GetCurveDataItemWithID(id, 1);
  if (!item) return series;
  series.present = true;
  series.values = item->GetCurveData();
  series.length = series.values ? item->GetDataItemLength() : 0;
  return series;
}

// Window of the chart's bar index convention: bars first .. i of the n bars ending at i.
int WindowStart(int i, int n) {
  return i - n + 1;
}

// Average of the non-empty values of the n bars ending at i, summed and divided in single precision. The
// sum runs bar by bar in order: single-precision rounding depends on that order, so a running sum could
// not give the same floats (lanes of several windows at once can, see curve_lanes.h).
double ArithmeticMovingAverage(const Series& series, int n, int i) {
  if (i < n - 1) return kChartNoValue;
  float sum = 0;
  int counted = 0;
  for (int k = WindowStart(i, n); k <= i; ++k) {
    const double v = series[k];
    if (IsEmpty(v)) continue;
    sum += static_cast<float>(v);
    ++counted;
  }
  return counted ? static_cast<double>(sum / static_cast<float>(counted)) : kChartNoValue;
}

// A column's values as the averages add them (single precision, an empty value as +0.0f, which leaves a
// sum that started at +0.0f as it is) and the running count of non-empty ones, for bars first ..
// first + size - 1 inside the column: made once, read by every line of a pane. Kept per thread, so a
// redraw allocates nothing.
struct AverageInputs {
  int first = 0;
  int size = 0;
  std::vector<float> values;
  std::vector<int> counts;  // counts[k]: the non-empty values of bars first .. first + k - 1, when anyEmpty
  bool anyEmpty = false;
  std::vector<float> sums;
  // The window sums of the lengths shared by a pane's lines (ascending): shared[i][o] is the window of
  // sharedLengths[i] from values[o]. Windows that start together add the same values first, so each
  // longer window goes on from the shorter ones' sums (VZWindowPrefixSums).
  std::vector<int> sharedLengths;
  std::vector<std::vector<float>> shared;
  std::vector<float*> sharedOut;

  void Take(const Series& series, int from, int to) {
    sharedLengths.clear();
    first = std::max(from, 0);
    size = std::max(0, std::min(to, series.length) - first);
    values.resize(static_cast<size_t>(size));
    counts.resize(static_cast<size_t>(size) + 1);
    counts[0] = 0;
    const double* column = size > 0 ? series.values + first : nullptr;
    float* taken = values.data();
    // The counts matter only where a window holds an empty value; without one every window counts n.
    anyEmpty = AnyEmpty(column, size);
    if (!anyEmpty) {
      for (int k = 0; k < size; ++k) taken[k] = static_cast<float>(column[k]);
    } else {
      for (int k = 0; k < size; ++k) taken[k] = IsEmpty(column[k]) ? 0.0f : static_cast<float>(column[k]);
      for (int k = 0; k < size; ++k)
        counts[static_cast<size_t>(k) + 1] = counts[static_cast<size_t>(k)] + (IsEmpty(column[k]) ? 0 : 1);
    }
  }

  void ShareSums(const std::vector<int>& lengths) {
    sharedLengths.clear();
    for (int n : lengths)
      if (n > 0 && n <= size) sharedLengths.push_back(n);
    std::sort(sharedLengths.begin(), sharedLengths.end());
    sharedLengths.erase(std::unique(sharedLengths.begin(), sharedLengths.end()), sharedLengths.end());
    const int m = static_cast<int>(sharedLengths.size());
    if (static_cast<int>(shared.size()) < m) shared.resize(static_cast<size_t>(m));
    sharedOut.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i)
      shared[static_cast<size_t>(i)].resize(static_cast<size_t>(size - sharedLengths[i] + 1));
    // The starts where every length fits, then those where all but the longest fit, and so on.
    int from = 0;
    for (int top = m; top > 0; --top) {
      const int to = size - sharedLengths[static_cast<size_t>(top - 1)] + 1;
      if (to <= from) continue;
      for (int i = 0; i < top; ++i)
        sharedOut[static_cast<size_t>(i)] = shared[static_cast<size_t>(i)].data() + from;
      VZWindowPrefixSums(values.data() + from, sharedLengths.data(), top, to - from, sharedOut.data());
      from = to;
    }
  }

  // The shared sums of windows of n from each value, or null when n is not shared.
  const float* SharedSums(int n) const {
    for (size_t i = 0; i < sharedLengths.size(); ++i)
      if (sharedLengths[i] == n) return shared[i].data();
    return nullptr;
  }
};

AverageInputs& TheAverageInputs() {
  thread_local AverageInputs inputs;
  return inputs;
}

// ArithmeticMovingAverage for bars start .. start + count - 1 into averages; the windows inside the inputs
// are summed in lanes, the others (reaching before bar 0 or past the column) one at a time.
void MovingAverages(const Series& series, AverageInputs& inputs, int n, int start, int count,
                    double* averages) {
  int j = 0;
  if (n > 0) {
    for (; j < count && WindowStart(start + j, n) < inputs.first; ++j)
      averages[j] = ArithmeticMovingAverage(series, n, start + j);
    const int end = std::max(j, std::min(count, inputs.first + inputs.size - start));
    if (end > j) {
      const int windows = end - j;
      const int offset = WindowStart(start + j, n) - inputs.first;
      const float* sums = inputs.SharedSums(n);
      if (sums) {
        sums += offset;
      } else {
        inputs.sums.resize(static_cast<size_t>(windows));
        VZWindowSums(inputs.values.data() + offset, n, windows, inputs.sums.data());
        sums = inputs.sums.data();
      }
      double* out = averages + j;
      if (!inputs.anyEmpty) {
        const float divisor = static_cast<float>(n);
        for (int w = 0; w < windows; ++w) out[w] = static_cast<double>(sums[w] / divisor);
      } else {
        const int* counts = inputs.counts.data() + offset;
        // Every window divided, an empty one by 1 and then replaced: no branch around the division, so the
        // loop goes in vector lanes (the quotients are the same floats).
        for (int w = 0; w < windows; ++w) {
          const int counted = counts[w + n] - counts[w];
          const double average = static_cast<double>(sums[w] / static_cast<float>(counted ? counted : 1));
          out[w] = counted ? average : kChartNoValue;
        }
      }
      j = end;
    }
  }
  for (; j < count; ++j) averages[j] = ArithmeticMovingAverage(series, n, start + j);
}

void MovingAverages(const Series& series, int n, int start, int count, double* averages) {
  AverageInputs& inputs = TheAverageInputs();
  inputs.Take(series, WindowStart(start, n), start + count);
  MovingAverages(series, inputs, n, start, count, averages);
}

// Bars lo .. hi - 1 of a column, read without a check per bar: the column itself when it holds them all,
// else a copy in room with the column's reading of bars outside it (0).
class Dense {
 public:
  Dense(const Series& series, int lo, int hi, std::vector<double>& room) : m_lo(lo) {
    if (hi <= lo) return;
    if (lo >= 0 && hi <= series.length) {
      m_values = series.values + lo;
      return;
    }
    room.resize(static_cast<size_t>(hi - lo));
    for (int i = lo; i < hi; ++i) room[static_cast<size_t>(i - lo)] = series[i];
    m_values = room.data();
  }
  double operator[](int i) const { return m_values[i - m_lo]; }
  // Bars i on, for a loop that reads them alongside arrays it writes (none of which is the column).
  const double* from(int i) const { return m_values ? m_values + (i - m_lo) : nullptr; }

 private:
  const double* m_values = nullptr;
  int m_lo = 0;
};

// The highest high and lowest low of the n bars ending at each bar, asked for bars in increasing order.
// The bar of each extreme is kept and the window looked at again only when that bar leaves it (or a bar
// was skipped). Of equal values the earlier stays, as std::max and std::min keep their first argument:
// the same extremes as a scan of the window.
class WindowExtremes {
 public:
  WindowExtremes(const Dense& high, const Dense& low, int n) : m_high(high), m_low(low), m_n(n) {}

  void At(int i, double* hhv, double* llv) {
    const int first = WindowStart(i, m_n);
    const bool next = i == m_last + 1;
    m_last = i;
    if (!next || m_highest < first) {
      m_highest = first;
      for (int k = first + 1; k <= i; ++k)
        if (m_high[m_highest] < m_high[k]) m_highest = k;
    } else if (m_high[m_highest] < m_high[i]) {
      m_highest = i;
    }
    if (!next || m_lowest < first) {
      m_lowest = first;
      for (int k = first + 1; k <= i; ++k)
        if (m_low[m_lowest] > m_low[k]) m_lowest = k;
    } else if (m_low[m_lowest] > m_low[i]) {
      m_lowest = i;
    }
    *hhv = m_high[m_highest];
    *llv = m_low[m_lowest];
  }

 private:
  const Dense& m_high;
  const Dense& m_low;
  int m_n;
  int m_last = std::numeric_limits<int>::min();
  int m_highest = 0;
  int m_lowest = 0;
};

struct Bars {
  Series open, high, low, close, volume;
  explicit Bars(const CVZCurveData* data)
      : open(Column(data, kOpen)),
        high(Column(data, kHigh)),
        low(Column(data, kLow)),
        close(Column(data, kClose)),
        volume(Column(data, kVolume)) {}
};

// Open, close, high, low in that order, each while it is not empty.
// The four price columns of bars start .. start + count - 1, read without a check per bar.
struct DensePrices {
  Dense open, close, high, low;
  DensePrices(const Bars& bars, int start, int count, std::vector<double> (&rooms)[4])
      : open(bars.open, start, start + count, rooms[0]),
        close(bars.close, start, start + count, rooms[1]),
        high(bars.high, start, start + count, rooms[2]),
        low(bars.low, start, start + count, rooms[3]) {}
};

DensePrices PricesOf(const Bars& bars, int start, int count) {
  thread_local std::vector<double> rooms[4];
  return DensePrices(bars, start, count, rooms);
}

// The price columns of bars start on, and a record's bar slots. The two never overlap: the loops that copy
// one into the other take them as restrict parameters, so they run in vector lanes without a check of
// every pair of arrays.
struct PriceRows {
  const double* open;
  const double* close;
  const double* high;
  const double* low;
};
struct BarSlots {
  double* open;
  double* close;
  double* high;
  double* low;
};

PriceRows RowsOf(const DensePrices& prices, int start) {
  return {prices.open.from(start), prices.close.from(start), prices.high.from(start), prices.low.from(start)};
}

BarSlots SlotsOf(CurveData& record) {
  return {record.values(kBarOpen), record.values(kBarClose), record.values(kBarHigh), record.values(kBarLow)};
}

// Bars without an empty price take all four as they are.
void CopyPrices(const double* open, const double* close, const double* high, const double* low, double* opens,
                double* closes, double* highs, double* lows, int count) {
  if (count <= 0) return;
  const size_t bytes = static_cast<size_t>(count) * sizeof(double);
  std::memcpy(opens, open, bytes);
  std::memcpy(closes, close, bytes);
  std::memcpy(highs, high, bytes);
  std::memcpy(lows, low, bytes);
}

// No bar has an empty price: the bars can be copied whole.
bool NoEmptyPrice(const double* open, const double* close, const double* high, const double* low, int count) {
  return !AnyEmpty(open, count) && !AnyEmpty(close, count) && !AnyEmpty(high, count) && !AnyEmpty(low, count);
}

// Each bar's prices in the order open, close, high, low up to the first empty one; the rest keep what they
// held. Every slot is written (what it held where a price stops), so the loop has no branch.
void TakeUpToEmpty(const double* __restrict open, const double* __restrict close,
                   const double* __restrict high, const double* __restrict low, double* __restrict opens,
                   double* __restrict closes, double* __restrict highs, double* __restrict lows, int count) {
  if (NoEmptyPrice(open, close, high, low, count)) {
    CopyPrices(open, close, high, low, opens, closes, highs, lows, count);
    return;
  }
  for (int j = 0; j < count; ++j) {
    const double o = open[j], c = close[j], h = high[j], l = low[j];
    const bool takeOpen = !IsEmpty(o);
    const bool takeClose = takeOpen && !IsEmpty(c);
    const bool takeHigh = takeClose && !IsEmpty(h);
    const bool takeLow = takeHigh && !IsEmpty(l);
    opens[j] = takeOpen ? o : opens[j];
    closes[j] = takeClose ? c : closes[j];
    highs[j] = takeHigh ? h : highs[j];
    lows[j] = takeLow ? l : lows[j];
  }
}

// Each bar's four prices, or none where one is empty (the bar keeps what it held), without a branch.
void TakeWhole(const double* __restrict open, const double* __restrict close, const double* __restrict high,
               const double* __restrict low, double* __restrict opens, double* __restrict closes,
               double* __restrict highs, double* __restrict lows, int count) {
  if (NoEmptyPrice(open, close, high, low, count)) {
    CopyPrices(open, close, high, low, opens, closes, highs, lows, count);
    return;
  }
  for (int j = 0; j < count; ++j) {
    const double o = open[j], h = high[j], l = low[j], c = close[j];
    const bool take = !IsEmpty(o) && !IsEmpty(h) && !IsEmpty(l) && !IsEmpty(c);
    opens[j] = take ? o : opens[j];
    highs[j] = take ? h : highs[j];
    lows[j] = take ? l : lows[j];
    closes[j] = take ? c : closes[j];
  }
}

void FillPriceBars(CurveData& record, const Bars& bars, int start, int count) {
  const PriceRows in = RowsOf(PricesOf(bars, start, count), start);
  const BarSlots out = SlotsOf(record);
  TakeUpToEmpty(in.open, in.close, in.high, in.low, out.open, out.close, out.high, out.low, count);
}

double RoundRsi(double ratio) {
  return std::trunc((100000.0 * ratio + 5.0) / 10.0) / 100.0;
}

// Running ema step; a period of -1 gives 0.
double Ema(double previous, double x, int n) {
  return n == -1 ? 0.0 : (2.0 * x + (n - 1) * previous) / (n + 1);
}

// Sum of the closes of the n bars ending at i, empty closes as 0.
double CloseSum(const Series& close, int i, int n) {
  double sum = 0;
  for (int k = WindowStart(i, n); k <= i; ++k) sum += close.orZero(k);
  return sum;
}

double TypicalPrice(const Bars& bars, int k) {
  const double close = bars.close.orZero(k);
  const double high = bars.high.orZero(k);
  const double low = bars.low.orZero(k);
  return ((high > 0 ? high : close) + (low > 0 ? low : close) + close) / 3.0;
}

// Records of the pane that hold fewer points than the window would overflow; the window shrinks to fit.
int FitWindow(const CurveMenager* pane, int count) {
  const CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    if (records[r].pointCount < count) {
      VZ_ASSERT_FAIL();
      count = records[r].pointCount;
    }
  }
  return std::max(count, 0);
}

// The recursive indicators run over the whole history, bar after bar: each value waits on the one before,
// so the run cannot be shortened, only not repeated. A memo keeps the state of the last run at every
// kCheckpointBars-th bar and at the window's start, with a copy of the columns it read up to the last
// checkpoint; a later call with the same parameters (a redraw, a scroll, a push of the last bar) resumes
// from the latest checkpoint before its window once the columns up to there compare equal to the copy,
// bit for bit, so the state is the one the whole run reaches. Kept per thread.
constexpr int kCheckpointBars = 64;

template <class State>
class HistoryMemo {
 public:
  using Key = std::array<int, 4>;

  // The latest checkpoint of key in from .. before whose bars are unchanged in columns; null without one.
  // A checkpoint found drops the later ones: the columns after it may differ from those they came from.
  const State* Resume(const Key& key, std::initializer_list<const Series*> columns, int from, int before,
                      int* bar) {
    if (key != m_key || m_checkpoints.empty()) return nullptr;
    size_t at = m_checkpoints.size();
    while (at > 0 && m_checkpoints[at - 1].first > before) --at;
    if (at == 0 || m_checkpoints[at - 1].first < from) return nullptr;
    const int found = m_checkpoints[at - 1].first;
    size_t c = 0;
    for (const Series* column : columns) {
      if (c >= m_columns.size() || column->length < found || static_cast<int>(m_columns[c].size()) < found ||
          (found > 0 && std::memcmp(column->values, m_columns[c].data(), sizeof(double) * found) != 0))
        return nullptr;
      ++c;
    }
    m_checkpoints.resize(at);
    for (std::vector<double>& copy : m_columns) copy.resize(static_cast<size_t>(found));
    *bar = found;
    return &m_checkpoints.back().second;
  }

  // A run of key from its beginning.
  void Restart(const Key& key) {
    m_key = key;
    m_checkpoints.clear();
    m_columns.clear();
  }

  // The state before bar, for bars after the last checkpoint.
  void Keep(int bar, const State& state) {
    if (m_checkpoints.empty() || m_checkpoints.back().first < bar) m_checkpoints.emplace_back(bar, state);
  }

  // Copies what the columns hold up to the last checkpoint (nothing is kept of a history the columns do
  // not hold).
  void KeepColumns(std::initializer_list<const Series*> columns) {
    const int last = m_checkpoints.empty() ? 0 : m_checkpoints.back().first;
    m_columns.resize(columns.size());
    size_t c = 0;
    for (const Series* column : columns) {
      std::vector<double>& copy = m_columns[c++];
      if (column->length < last) {
        m_checkpoints.clear();
        return;
      }
      copy.insert(copy.end(), column->values + copy.size(), column->values + last);
    }
  }

 private:
  Key m_key{};
  std::vector<std::pair<int, State>> m_checkpoints;
  std::vector<std::vector<double>> m_columns;
};

// One RSI line: its period, where its visible values go, and its sums and averages so far.
struct RsiLine {
  int n = 0;
  double* out = nullptr;
  double ups = 0, downs = 0, averageUp = 0, averageDown = 0;
};

constexpr int kRsiLanes = 4;

double RsiValue(double averageUp, double averageDown) {
  return averageUp + averageDown == 0 ? 0.0 : RoundRsi(averageUp / (averageUp + averageDown));
}

// Bar b of a line: the first n - 1 moves are summed, their averages start the smoothing at bar n - 1.
double RsiStep(RsiLine& line, int b, double up, double down) {
  const int n = line.n;
  if (b <= n - 1) {
    line.ups += up;
    line.downs += down;
    if (b < n - 1) return kChartNoValue;
    line.averageUp = 10.0 * line.ups / n;
    line.averageDown = 10.0 * line.downs / n;
    return line.averageUp + line.averageDown == 0 ? 0.0 : RoundRsi(line.ups / (line.ups + line.downs));
  }
  line.averageUp = (line.averageUp * (n - 1) + 10.0 * up) / n;
  line.averageDown = (line.averageDown * (n - 1) + 10.0 * down) / n;
  return RsiValue(line.averageUp, line.averageDown);
}

// The smoothed rises and falls of up to kRsiLanes lines, one a lane.
struct RsiState {
  double up[kRsiLanes] = {};
  double down[kRsiLanes] = {};
};

// Up to kRsiLanes lines over the whole history. Each average waits on its value of the bar before, so the
// lines' smoothing runs side by side, one a lane, once every line has started; only the visible bars are
// rounded.
void RsiLines(const Series& close, RsiLine* lines, int group, int start, int count) {
  const int end = start + count;
  int head = 0;  // the last bar of some line's start
  for (int l = 0; l < group; ++l) head = std::max(head, lines[l].n - 1);
  head = std::min(head, end - 1);
  auto move = [&close](int b, double& up, double& down) {
    const double d = close[b] - close[b - 1];
    up = d > 0 ? d : 0.0;
    down = d < 0 ? -d : 0.0;
  };
  double keep[kRsiLanes] = {}, divisor[kRsiLanes] = {1, 1, 1, 1};
  HistoryMemo<RsiState>::Key key{};
  for (int l = 0; l < group; ++l) {
    keep[l] = lines[l].n - 1;
    divisor[l] = lines[l].n;
    key[static_cast<size_t>(l)] = lines[l].n;
  }
  thread_local HistoryMemo<RsiState> memo;
  RsiState state;
  int bar = head + 1;  // every line smooths from here on
  const RsiState* resumed = start > head ? memo.Resume(key, {&close}, head + 1, start, &bar) : nullptr;
  if (resumed) {
    state = *resumed;
  } else {
    memo.Restart(key);
    for (int b = 1; b <= head; ++b) {
      double up = 0, down = 0;
      move(b, up, down);
      for (int l = 0; l < group; ++l) {
        const double value = RsiStep(lines[l], b, up, down);
        if (b >= start) lines[l].out[b - start] = value;
      }
    }
    for (int l = 0; l < group; ++l) {
      state.up[l] = lines[l].averageUp;
      state.down[l] = lines[l].averageDown;
    }
  }
  if (end <= bar) return;
  thread_local std::vector<double> rises, falls, ups, downs;
  const int first = bar;
  rises.resize(static_cast<size_t>(end - first));
  falls.resize(static_cast<size_t>(end - first));
  for (int b = first; b < end; ++b) {
    double up = 0, down = 0;
    move(b, up, down);
    rises[static_cast<size_t>(b - first)] = 10.0 * up;
    falls[static_cast<size_t>(b - first)] = 10.0 * down;
  }
  // The hidden history in steps between checkpoints.
  while (bar < start) {
    memo.Keep(bar, state);
    const int steps = std::min(kCheckpointBars - (bar - first) % kCheckpointBars, start - bar);
    VZSmoothingChains(state.up, state.down, keep, divisor, rises.data() + (bar - first),
                      falls.data() + (bar - first), steps, nullptr, nullptr);
    bar += steps;
  }
  memo.Keep(bar, state);
  memo.KeepColumns({&close});
  const int shown = end - bar;
  ups.resize(static_cast<size_t>(shown) * kRsiLanes);
  downs.resize(static_cast<size_t>(shown) * kRsiLanes);
  VZSmoothingChains(state.up, state.down, keep, divisor, rises.data() + (bar - first),
                    falls.data() + (bar - first), shown, ups.data(), downs.data());
  for (int s = 0; s < shown; ++s) {
    for (int l = 0; l < group; ++l) {
      const size_t at = static_cast<size_t>(s) * kRsiLanes + static_cast<size_t>(l);
      lines[l].out[bar + s - start] = RsiValue(ups[at], downs[at]);
    }
  }
}

// One band's line: the middle, or the middle plus (side 1) or minus (side -1) the width, a loop per side.
void BandLine(double* __restrict out, const double* __restrict mids, const double* __restrict widths,
              int count, int side) {
  if (side == 0) {
    if (count > 0) std::memcpy(out, mids, static_cast<size_t>(count) * sizeof(double));
  } else if (side > 0) {
    for (int w = 0; w < count; ++w) out[w] = mids[w] + widths[w];
  } else {
    for (int w = 0; w < count; ++w) out[w] = mids[w] - widths[w];
  }
}

}  // namespace

bool CurveArithmetic::preProcessData(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  if (!data || !pane || !pane->getDataArray() || count <= 0) return false;
  start = std::max(start, 0);
  const int type = pane->getTechType();
  if (type < ECurveTech_KLINE || type > kTechLastIndicator) return true;
  // The candle pane checks its own records as it goes.
  if (type != ECurveTech_KLINE) count = FitWindow(pane, count);
  if (count == 0) return true;
  switch (type) {
    case ECurveTech_KLINE:
      preProcessKLine(pane, data, start, count);
      break;
    case ECurveTech_VOL:
      preProcessVolume(pane, data, start, count);
      break;
    case ECurveTech_MACD:
    case ECurveTech_MACD_CLOUD:
      preProcessMACD(pane, data, start, count);
      break;
    case ECurveTech_KDJ:
    case ECurveTech_KDJ_CLOUD:
      preProcessKDJ(pane, data, start, count);
      break;
    case ECurveTech_RSI:
    case ECurveTech_RSI_CLOUD:
      preProcessRSI(pane, data, start, count);
      break;
    case ECurveTech_WR:
    case ECurveTech_WR_CLOUD:
      preProcessWR(pane, data, start, count);
      break;
    case ECurveTech_VR:
      preProcessVR(pane, data, start, count);
      break;
    case ECurveTech_BOLL:
      preProcessBOLL(pane, data, start, count);
      break;
    case ECurveTech_BIAS:
      preProcessBIAS(pane, data, start, count);
      break;
    case ECurveTech_DMA:
      preProcessDMA(pane, data, start, count);
      break;
    case ECurveTech_CCI:
      preProcessCCI(pane, data, start, count);
      break;
    case ECurveTech_SAR:
      preProcessSAR(pane, data, start, count);
      break;
    case ECurveTech_DPQYB:
      preProcessDPQYB(pane, data, start, count);
      break;
    case ECurveTech_BBD:
      preProcessBBD_DP(pane, data, start, count);
      break;
    case ECurveTech_KWTR:
      preProcessKWTR(pane, data, start, count);
      break;
    case ECurveTech_DDJL:
      preProcessBBD_GG(pane, data, start, count);
      break;
    case ECurveTech_DDJE:
      preProcessDDE(pane, data, start, count);
      break;
    case ECurveTech_ZLMM:
      preProcessZLMM(pane, data, start, count);
      break;
    default:
      break;
  }
  return true;
}

void CurveArithmetic::preProcessKLine(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Bars bars(data);
  CurveData* records = pane->getDataArray();
  // The closes as the averages read them, once for the widest line.
  int widest = 1;
  thread_local std::vector<int> periods;
  periods.clear();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    if (records[r].showType != kShowLine) continue;
    widest = std::max(widest, records[r].param);
    periods.push_back(records[r].param);
  }
  AverageInputs& inputs = TheAverageInputs();
  inputs.Take(bars.close, WindowStart(start, widest), start + count);
  inputs.ShareSums(periods);
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    CurveData& record = records[r];
    if (record.pointCount < count) {
      VZ_ASSERT_FAIL();
      count = record.pointCount;
    }
    if (record.showType == kShowCandles) {
      const PriceRows in = RowsOf(PricesOf(bars, start, count), start);
      const BarSlots out = SlotsOf(record);
      TakeWhole(in.open, in.close, in.high, in.low, out.open, out.close, out.high, out.low, count);
    } else if (record.showType == kShowLine) {
      MovingAverages(bars.close, inputs, record.param, start, count, record.values(0));
    }
  }
}

void CurveArithmetic::preProcessVolume(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series volume = Column(data, kVolume);
  const Series capital = Column(data, kShareCapital);
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    CurveData& record = records[r];
    double* out = record.values(0);
    if (record.showType == kShowColumns) {
      for (int j = 0; j < count; ++j) {
        const double v = volume[start + j];
        if (!IsEmpty(v)) out[j] = v / 100.0;
      }
    } else if (record.showType == kShowLine) {
      thread_local std::vector<double> averages;
      averages.resize(static_cast<size_t>(count));
      MovingAverages(volume, record.param, start, count, averages.data());
      for (int j = 0; j < count; ++j) {
        if (averages[j] != kChartNoValue) out[j] = averages[j] / 100.0;
      }
    } else if (record.showType == kShowValueOnly) {
      const double* hands = records[0].values(0);
      for (int j = 0; j < count; ++j) {
        const double shares = capital[start + j];
        if (std::fabs(shares) < kRangeEpsilon) {
          record.label = QString();  // no capital: the tip shows no turnover
          break;
        }
        if (hands[j] != kChartNoValue && !IsEmpty(shares)) out[j] = hands[j] / (shares / 100.0) * 100.0;
      }
    }
  }
}

void CurveArithmetic::preProcessMACD(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  if (pane->getDataArrayCount() < 3) return;
  CurveData* records = pane->getDataArray();
  const int signal = records[0].param, shortPeriod = records[1].param, longPeriod = records[2].param;
  double* columns = records[0].values(0);
  double* difs = records[1].values(0);
  double* deas = records[2].values(0);
  const Series close = Column(data, kClose);
  bool started = false;
  double shortAverage = 0, longAverage = 0, dea = 0;
  for (int b = 0; b < start + count; ++b) {
    const double c = close[b];
    if (IsEmpty(c)) continue;  // the averages carry on from the previous bar
    if (!started) {
      shortAverage = Ema(c, c, shortPeriod);
      longAverage = Ema(c, c, longPeriod);
      dea = shortAverage - longAverage;
      started = true;
    } else {
      shortAverage = Ema(shortAverage, c, shortPeriod);
      longAverage = Ema(longAverage, c, longPeriod);
    }
    const double dif = shortAverage - longAverage;
    dea = signal == -1 ? 0.0 : (2.0 * dif + (signal - 1) * dea) / (signal + 1);
    if (b < start) continue;
    difs[b - start] = dif;
    deas[b - start] = dea;
    columns[b - start] = 2.0 * (dif - dea);
  }
}

void CurveArithmetic::preProcessKDJ(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  if (pane->getDataArrayCount() < 3) return;
  CurveData* records = pane->getDataArray();
  const int n = records[0].param, h = records[1].param, l = records[2].param;
  if (n <= 0) return;
  const Bars bars(data);
  const int end = start + count;
  thread_local std::vector<double> highRoom, lowRoom, closeRoom;
  const Dense high(bars.high, 1, end, highRoom), low(bars.low, 1, end, lowRoom);
  const Dense close(bars.close, n, end, closeRoom);
  WindowExtremes extremes(high, low, n);
  // The history runs one bar after the other (each K and D waits on the one before), from the memo's
  // checkpoint where it has one; the visible bars alone are clamped and stored.
  struct KdjState {
    double k = 0, d = 0;
  };
  thread_local HistoryMemo<KdjState> memo;
  const HistoryMemo<KdjState>::Key key{n, h, l, 0};
  const std::initializer_list<const Series*> columns{&bars.high, &bars.low, &bars.close};
  KdjState state;
  int b = n;
  if (const KdjState* resumed = memo.Resume(key, columns, n, start, &b)) {
    state = *resumed;
  } else {
    memo.Restart(key);
  }
  const double hKeep = h - 1, hDivisor = h, lKeep = l - 1, lDivisor = l;
  auto step = [&](int bar) {
    double hhv = 0, llv = 0;
    extremes.At(bar, &hhv, &llv);
    const double range = hhv - llv;
    const double rsv = std::fabs(range) < kRangeEpsilon ? 0.0 : (close[bar] - llv) / range * 100.0;
    state.k = h == 0 ? 0.0 : (rsv + hKeep * state.k) / hDivisor;
    state.d = l == 0 ? 0.0 : (state.k + lKeep * state.d) / lDivisor;
  };
  for (; b < std::min(start, end); ++b) {
    if ((b - n) % kCheckpointBars == 0) memo.Keep(b, state);
    step(b);
  }
  if (b >= n) memo.Keep(b, state);
  memo.KeepColumns(columns);
  double* ks = records[0].values(0);
  double* ds = records[1].values(0);
  double* js = records[2].values(0);
  for (; b < end; ++b) {
    step(b);
    ks[b - start] = std::clamp(state.k, 0.0, 100.0);
    ds[b - start] = std::clamp(state.d, 0.0, 100.0);
    js[b - start] = std::clamp(3.0 * state.k - 2.0 * state.d, 0.0, 100.0);
  }
}

void CurveArithmetic::preProcessRSI(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series close = Column(data, kClose);
  CurveData* records = pane->getDataArray();
  std::vector<RsiLine> lines;
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    if (records[r].param > 0) lines.push_back({records[r].param, records[r].values(0)});
  }
  for (size_t first = 0; first < lines.size(); first += kRsiLanes) {
    const size_t group = std::min(lines.size() - first, static_cast<size_t>(kRsiLanes));
    RsiLines(close, lines.data() + first, static_cast<int>(group), start, count);
  }
}

void CurveArithmetic::preProcessWR(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Bars bars(data);
  CurveData* records = pane->getDataArray();
  thread_local std::vector<double> highRoom, lowRoom, closeRoom;
  const Dense close(bars.close, start, start + count, closeRoom);
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    const int n = records[r].param;
    double* out = records[r].values(0);
    if (n <= 0) {
      std::fill(out, out + count, kChartNoValue);
      continue;
    }
    const int first = std::max(start, n - 1);
    const Dense high(bars.high, WindowStart(first, n), start + count, highRoom);
    const Dense low(bars.low, WindowStart(first, n), start + count, lowRoom);
    WindowExtremes extremes(high, low, n);
    for (int i = first; i < start + count; ++i) {
      double hhv = 0, llv = 0;
      extremes.At(i, &hhv, &llv);
      const double range = hhv - llv;
      out[i - start] = std::fabs(range) < kRangeEpsilon ? 0.0 : (hhv - close[i]) / range * 100.0;
    }
  }
}

void CurveArithmetic::preProcessVR(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Bars bars(data);
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    const int n = records[r].param;
    if (n <= 0) continue;
    double* out = records[r].values(0);
    for (int j = 0; j < count; ++j) {
      const int i = start + j;
      if (i < n) continue;
      double rising = 0, falling = 0, flat = 0;
      for (int k = WindowStart(i, n); k <= i; ++k) {
        const double c = bars.close[k], previous = bars.close[k - 1], v = bars.volume[k];
        if (c > previous) {
          rising += v;
        } else if (c < previous) {
          falling += v;
        } else {
          flat += v;
        }
      }
      const double divisor = falling + flat / 2.0;
      out[j] = divisor == 0 ? 0.0 : (rising + flat / 2.0) * 10000.0 / divisor / 100.0;
    }
  }
}

void CurveArithmetic::preProcessBOLL(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Bars bars(data);
  CurveData* records = pane->getDataArray();
  const int recordCount = pane->getDataArrayCount();
  for (int r = 0; r < recordCount; ++r) {
    if (records[r].showType == kShowPriceBars) FillPriceBars(records[r], bars, start, count);
  }
  constexpr int kUpper = 1, kMiddle = 2, kLower = 3;
  if (recordCount <= kUpper) return;
  // Closes (empty as 0) of every bar the windows read, once; each window then adds them in order.
  int widest = 0;
  for (int band = kUpper; band <= kLower && band < recordCount; ++band)
    widest = std::max(widest, records[band].param);
  const int first = std::max(0, WindowStart(start, widest));
  thread_local std::vector<double> closes, sums, mids, widths;
  closes.resize(static_cast<size_t>(std::max(0, start + count - first)));
  if (first + static_cast<int>(closes.size()) <= bars.close.length) {
    const double* column = closes.empty() ? nullptr : bars.close.values + first;
    if (!AnyEmpty(column, static_cast<int>(closes.size()))) {
      if (!closes.empty()) std::memcpy(closes.data(), column, closes.size() * sizeof(double));
    } else {
      for (size_t k = 0; k < closes.size(); ++k) closes[k] = IsEmpty(column[k]) ? 0.0 : column[k];
    }
  } else {
    for (size_t k = 0; k < closes.size(); ++k) closes[k] = bars.close.orZero(first + static_cast<int>(k));
  }
  // Bands of one period share their middle and width.
  int period = 0, from = 0;
  for (int band = kUpper; band <= kLower && band < recordCount; ++band) {
    const int n = records[band].param;
    if (n <= 0) continue;
    if (n != period) {
      period = n;
      // Bar 0 never takes part, so a window reaching it is short.
      from = std::min(count, std::max(0, n - start));
      const int windows = count - from;
      const double* window = closes.data() + (WindowStart(start + from, n) - first);
      sums.resize(static_cast<size_t>(windows));
      mids.resize(static_cast<size_t>(windows));
      widths.resize(static_cast<size_t>(windows));
      VZWindowSums(window, n, windows, sums.data());
      for (int w = 0; w < windows; ++w) mids[static_cast<size_t>(w)] = sums[static_cast<size_t>(w)] / n;
      VZWindowSquaredDeviations(window, n, windows, mids.data(), widths.data());
      for (int w = 0; w < windows; ++w)
        widths[static_cast<size_t>(w)] = 2.0 * std::sqrt(widths[static_cast<size_t>(w)] / n);
    }
    BandLine(records[band].values(0) + from, mids.data(), widths.data(), count - from,
             band == kUpper    ? 1
             : band == kMiddle ? 0
                               : -1);
  }
}

void CurveArithmetic::preProcessBIAS(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series close = Column(data, kClose);
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    const int n = records[r].param;
    if (n <= 0) continue;
    double* out = records[r].values(0);
    for (int j = 0; j < count; ++j) {
      const int i = start + j;
      if (WindowStart(i, n) < 0) continue;
      const double mean = CloseSum(close, i, n) / n;
      if (mean == 0) continue;
      out[j] = (close[i] - mean) / mean * 100.0;
    }
  }
}

void CurveArithmetic::preProcessDMA(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  if (pane->getDataArrayCount() < 3) return;
  CurveData* records = pane->getDataArray();
  const int shortPeriod = records[0].param, averagePeriod = records[1].param, longPeriod = records[2].param;
  if (count < shortPeriod || count < averagePeriod || count < longPeriod) return;
  if (shortPeriod <= 0 || longPeriod <= 0) return;
  const Series close = Column(data, kClose);
  double* ddd = records[0].values(0);
  double* ama = records[1].values(0);
  for (int j = 0; j < count; ++j) {
    const int i = start + j;
    if (WindowStart(i, longPeriod) <= 0 || WindowStart(i, shortPeriod) <= 0) {
      ddd[j] = kChartDmaNoValue;
      ama[j] = kChartDmaNoValue;
      continue;
    }
    ddd[j] = CloseSum(close, i, shortPeriod) / shortPeriod - CloseSum(close, i, longPeriod) / longPeriod;
    if (averagePeriod <= 0) continue;
    double sum = 0;
    for (int p = j; p >= 0 && p > j - averagePeriod; --p) {
      if (ddd[p] != kChartDmaNoValue) sum += ddd[p];
    }
    ama[j] = sum / averagePeriod;
  }
}

void CurveArithmetic::preProcessCCI(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Bars bars(data);
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    const int n = records[r].param;
    if (records[r].showType != kShowLine || n <= 0) continue;
    double* out = records[r].values(0);
    // Typical prices of every bar the windows read, once; each bar's sums then add them in order.
    const int first = std::max(0, WindowStart(start, n));
    std::vector<double> typical(static_cast<size_t>(std::max(0, start + count - first)));
    for (size_t k = 0; k < typical.size(); ++k) typical[k] = TypicalPrice(bars, first + static_cast<int>(k));
    for (int j = 0; j < count; ++j) {
      const int i = start + j;
      if (WindowStart(i, n) < 0) continue;  // fewer than n prices before bar 0
      const double* window = typical.data() + (WindowStart(i, n) - first);
      double sum = 0;
      for (int k = 0; k < n; ++k) sum += window[k];
      const double mean = sum / n;
      double deviations = 0;
      for (int k = 0; k < n; ++k) deviations += std::fabs(window[k] - mean);
      const double meanDeviation = deviations / n;
      if (meanDeviation == 0) continue;
      out[j] = (window[n - 1] - mean) / (0.015 * meanDeviation);
    }
  }
}

void CurveArithmetic::preProcessSAR(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Bars bars(data);
  const Series sar = Column(data, kServerSar);
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    CurveData& record = records[r];
    if (record.showType == kShowPriceBars) {
      FillPriceBars(record, bars, start, count);
    } else if (record.showType == kShowSarDots) {
      for (int j = 0; j < count; ++j) {
        float v = static_cast<float>(sar[start + j]);
        if (v == static_cast<float>(kCurveNullValueSigned) || v == static_cast<float>(kCurveNullValue)) v = 0;
        record.values(0)[j] = v;
      }
    }
  }
}

void CurveArithmetic::preProcessDPQYB(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series barometer = Column(data, kBarometer);
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    if (records[r].showType != kShowBarometer) continue;
    for (int j = 0; j < count; ++j) {
      const double v = barometer[start + j];
      records[r].values(0)[j] = IsEmpty(v) ? 0.0 : std::trunc(v);
    }
  }
}

void CurveArithmetic::preProcessBBD_DP(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series buyA = Column(data, kBbdBuyA), buyB = Column(data, kBbdBuyB);
  const Series sellA = Column(data, kBbdSellA), sellB = Column(data, kBbdSellB);
  if (!buyA.present || !buyB.present || !sellA.present || !sellB.present) return;
  auto valid = [&](int k) {
    return !IsEmpty(buyA[k]) && !IsEmpty(buyB[k]) && !IsEmpty(sellA[k]) && !IsEmpty(sellB[k]);
  };
  auto net = [&](int k) { return (buyA[k] + buyB[k]) - (sellA[k] + sellB[k]); };
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    CurveData& record = records[r];
    const int n = record.param;
    for (int j = 0; j < count; ++j) {
      const int i = start + j;
      if (record.showType == kShowBaseColumns) {
        if (valid(i)) record.values(0)[j] = net(i);
      } else if (record.showType == kShowLine) {
        if (i < n - 1 || IsEmpty(buyA[i])) continue;
        float sum = 0;
        int counted = 0;
        for (int k = WindowStart(i, n); k <= i; ++k) {
          if (!valid(k)) continue;
          sum += static_cast<float>(net(k));
          ++counted;
        }
        if (counted) record.values(0)[j] = sum;
      }
    }
  }
}

void CurveArithmetic::preProcessKWTR(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series wave = Column(data, kWaveSignal);
  if (!wave.present) return;
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    if (records[r].showType != kShowSpectrum) continue;
    for (int j = 0; j < count; ++j) {
      const double v = wave[start + j];
      if (v == 1) {
        records[r].values(0)[j] = -0.8;
      } else if (v == 2) {
        records[r].values(0)[j] = 0.8;
      } else if (v == 0) {
        records[r].values(0)[j] = 0;
      }
    }
  }
}

void CurveArithmetic::preProcessBBD_GG(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series netVolume = Column(data, kLargeOrderNetVolume);
  if (!netVolume.present) return;
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    CurveData& record = records[r];
    for (int j = 0; j < count; ++j) {
      const int i = start + j;
      if (IsEmpty(netVolume[i])) continue;
      if (record.showType == kShowBaseColumns) {
        record.values(0)[j] = netVolume[i];
      } else if (record.showType == kShowLine) {
        record.values(0)[j] = ArithmeticMovingAverage(netVolume, record.param, i);
      }
    }
  }
}

void CurveArithmetic::preProcessDDE(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series amount = Column(data, kLargeOrderAmount);
  if (!amount.present) return;
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    for (int j = 0; j < count; ++j) {
      const double v = amount[start + j];
      if (!IsEmpty(v)) records[r].values(0)[j] = v;
    }
  }
}

void CurveArithmetic::preProcessZLMM(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series columns[] = {Column(data, kZlmm1), Column(data, kZlmm2), Column(data, kZlmm3),
                            Column(data, kZlmm4)};
  for (const Series& column : columns) {
    if (!column.present) return;
  }
  // Bit 0x1 selects the first column, 0x10 the second, 0x100 the third, 0x1000 the fourth.
  constexpr int kMasks[] = {0x1111, 0x0011, 0x1100, 0x0001, 0x0100};
  constexpr int kSharePosition = 1;
  const Series volume = Column(data, kVolume);
  CurveData* records = pane->getDataArray();
  int nextMask = 0;
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    double* out = records[r].values(0);
    if (r == kSharePosition) {
      const double* net = records[0].values(0);
      for (int j = 0; j < count; ++j) {
        const double v = volume[start + j];
        if (net[j] != kChartNoValue && !IsEmpty(v) && v != 0) out[j] = net[j] / (v / 100.0) * 100.0;
      }
      continue;
    }
    if (nextMask >= static_cast<int>(std::size(kMasks))) break;
    const int mask = kMasks[nextMask++];
    for (int j = 0; j < count; ++j) {
      double sum = 0;
      bool complete = true;
      for (int c = 0; c < 4 && complete; ++c) {
        if (!(mask & (1 << (4 * c)))) continue;
        const double v = columns[c][start + j];
        complete = !IsEmpty(v);
        sum += v / 100.0;
      }
      if (complete) out[j] = sum;
    }
  }
}

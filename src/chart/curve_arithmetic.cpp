#include "chart/curve_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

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
// sum runs bar by bar in order: single-precision rounding depends on that order, so neither lanes nor a
// running sum could give the same floats.
double MovingAverage(const Series& series, int n, int i) {
  if (i < n - 1) return kChartNoValue;
  float sum = 0;
  int counted = 0;
  const int first = WindowStart(i, n);
  auto add = [&](double v) {
    if (IsEmpty(v)) return;
    sum += static_cast<float>(v);
    ++counted;
  };
  if (first >= 0 && i < series.length) {
    // The whole window is inside the column: no check per bar.
    const double* v = series.values + first;
    for (int k = 0; k < n; ++k) add(v[k]);
  } else {
    for (int k = first; k <= i; ++k) add(series[k]);
  }
  return counted ? static_cast<double>(sum / static_cast<float>(counted)) : kChartNoValue;
}

// Bars whose sums run side by side: each sum still adds its own window in order, so the values are those
// of one bar at a time, but the lanes do not wait for each other's additions.
constexpr int kLanes = 8;

// MovingAverage for bars start .. start + count - 1 into averages.
void MovingAverages(const Series& series, int n, int start, int count, double* averages) {
  int j = 0;
  if (n > 0) {
    // Bars whose windows reach before bar 0 go one at a time; then lanes while the windows lie inside the
    // column.
    for (; j < count && WindowStart(start + j, n) < 0; ++j) averages[j] = MovingAverage(series, n, start + j);
    for (; j + kLanes <= count && start + j + kLanes <= series.length; j += kLanes) {
      float sums[kLanes] = {};
      int counted[kLanes] = {};
      const double* first = series.values + WindowStart(start + j, n);
      for (int k = 0; k < n; ++k) {
        for (int l = 0; l < kLanes; ++l) {
          const double v = first[k + l];
          // An empty value adds +0.0f, which leaves a sum that started at +0.0f as it is.
          const bool empty = IsEmpty(v);
          sums[l] += empty ? 0.0f : static_cast<float>(v);
          counted[l] += empty ? 0 : 1;
        }
      }
      for (int l = 0; l < kLanes; ++l)
        averages[j + l] =
            counted[l] ? static_cast<double>(sums[l] / static_cast<float>(counted[l])) : kChartNoValue;
    }
  }
  for (; j < count; ++j) averages[j] = MovingAverage(series, n, start + j);
}

// The highest high and lowest low of the n bars ending at each bar, asked for bars in increasing order.
// Each keeps the bars that may still become the extreme (a monotonic queue), so a bar is looked at a
// constant number of times instead of once per window it is in. Of equal values the earlier stays in
// front, as std::max and std::min keep their first argument: the same extremes as a scan of the window.
class WindowExtremes {
 public:
  WindowExtremes(const Series& high, const Series& low, int n) : m_high(high), m_low(low), m_n(n) {}

  void At(int i, double* hhv, double* llv) {
    const int first = WindowStart(i, m_n);
    if (m_next < first) m_next = first;
    for (; m_next <= i; ++m_next) {
      m_highs.Push(m_next, m_high[m_next], [](double kept, double v) { return kept < v; });
      m_lows.Push(m_next, m_low[m_next], [](double kept, double v) { return kept > v; });
    }
    *hhv = m_highs.Front(first);
    *llv = m_lows.Front(first);
  }

 private:
  // Bars in order with their values; those beaten by a later bar are dropped from the back, those that
  // left the window from the front (by moving the front, the storage is reused by no one).
  class Queue {
   public:
    template <class Beaten>
    void Push(int bar, double v, Beaten beaten) {
      while (m_items.size() > m_front && beaten(m_items.back().second, v)) m_items.pop_back();
      m_items.emplace_back(bar, v);
    }
    double Front(int first) {
      while (m_items[m_front].first < first) ++m_front;
      return m_items[m_front].second;
    }

   private:
    std::vector<std::pair<int, double>> m_items;
    size_t m_front = 0;
  };

  const Series& m_high;
  const Series& m_low;
  int m_n;
  int m_next = std::numeric_limits<int>::min();
  Queue m_highs;
  Queue m_lows;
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
void FillPriceBars(CurveData& record, const Bars& bars, int start, int count) {
  const Series* order[] = {&bars.open, &bars.close, &bars.high, &bars.low};
  const int arrays[] = {kBarOpen, kBarClose, kBarHigh, kBarLow};
  for (int j = 0; j < count; ++j) {
    for (int a = 0; a < 4; ++a) {
      const double v = (*order[a])[start + j];
      if (IsEmpty(v)) break;
      record.values(arrays[a])[j] = v;
    }
  }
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
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    CurveData& record = records[r];
    if (record.pointCount < count) {
      VZ_ASSERT_FAIL();
      count = record.pointCount;
    }
    if (record.showType == kShowCandles) {
      for (int j = 0; j < count; ++j) {
        const int i = start + j;
        const double o = bars.open[i], h = bars.high[i], l = bars.low[i], c = bars.close[i];
        if (IsEmpty(o) || IsEmpty(h) || IsEmpty(l) || IsEmpty(c)) continue;
        record.values(kBarOpen)[j] = o;
        record.values(kBarHigh)[j] = h;
        record.values(kBarLow)[j] = l;
        record.values(kBarClose)[j] = c;
      }
    } else if (record.showType == kShowLine) {
      double* out = record.values(0);
      MovingAverages(bars.close, record.param, start, count, out);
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
      std::vector<double> averages(static_cast<size_t>(std::max(count, 0)));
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
  WindowExtremes extremes(bars.high, bars.low, n);
  double k = 0, d = 0;
  for (int b = n; b < start + count; ++b) {
    double hhv = 0, llv = 0;
    extremes.At(b, &hhv, &llv);
    const double range = hhv - llv;
    const double rsv = std::fabs(range) < kRangeEpsilon ? 0.0 : (bars.close[b] - llv) / range * 100.0;
    k = h == 0 ? 0.0 : (rsv + (h - 1) * k) / h;
    d = l == 0 ? 0.0 : (k + (l - 1) * d) / l;
    const double j = 3.0 * k - 2.0 * d;
    if (b < start) continue;
    records[0].values(0)[b - start] = std::clamp(k, 0.0, 100.0);
    records[1].values(0)[b - start] = std::clamp(d, 0.0, 100.0);
    records[2].values(0)[b - start] = std::clamp(j, 0.0, 100.0);
  }
}

void CurveArithmetic::preProcessRSI(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Series close = Column(data, kClose);
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    const int n = records[r].param;
    if (n <= 0) continue;
    double* out = records[r].values(0);
    double ups = 0, downs = 0, averageUp = 0, averageDown = 0;
    for (int b = 1; b < start + count; ++b) {
      const double d = close[b] - close[b - 1];
      const double up = d > 0 ? d : 0.0;
      const double down = d < 0 ? -d : 0.0;
      double value = kChartNoValue;
      if (b < n - 1) {
        ups += up;
        downs += down;
      } else if (b == n - 1) {
        ups += up;
        downs += down;
        averageUp = 10.0 * ups / n;
        averageDown = 10.0 * downs / n;
        value = averageUp + averageDown == 0 ? 0.0 : RoundRsi(ups / (ups + downs));
      } else {
        averageUp = (averageUp * (n - 1) + 10.0 * up) / n;
        averageDown = (averageDown * (n - 1) + 10.0 * down) / n;
        value = averageUp + averageDown == 0 ? 0.0 : RoundRsi(averageUp / (averageUp + averageDown));
      }
      if (b >= start) out[b - start] = value;
    }
  }
}

void CurveArithmetic::preProcessWR(CurveMenager* pane, const CVZCurveData* data, int start, int count) {
  const Bars bars(data);
  CurveData* records = pane->getDataArray();
  for (int r = 0; r < pane->getDataArrayCount(); ++r) {
    const int n = records[r].param;
    double* out = records[r].values(0);
    WindowExtremes extremes(bars.high, bars.low, n);
    for (int j = 0; j < count; ++j) {
      const int i = start + j;
      if (n <= 0) {
        out[j] = kChartNoValue;
        continue;
      }
      if (i < n - 1) continue;
      double hhv = 0, llv = 0;
      extremes.At(i, &hhv, &llv);
      const double range = hhv - llv;
      out[j] = std::fabs(range) < kRangeEpsilon ? 0.0 : (hhv - bars.close[i]) / range * 100.0;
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
  std::vector<double> closes(static_cast<size_t>(std::max(0, start + count - first)));
  for (size_t k = 0; k < closes.size(); ++k) closes[k] = bars.close.orZero(first + static_cast<int>(k));
  for (int j = 0; j < count; ++j) {
    const int i = start + j;
    // Bands of one period share their middle and width.
    int period = 0;
    double mid = 0, width = 0;
    for (int band = kUpper; band <= kLower && band < recordCount; ++band) {
      const int n = records[band].param;
      if (n <= 0 || WindowStart(i, n) < 1)
        continue;  // bar 0 never takes part, so a window reaching it is short
      if (n != period) {
        period = n;
        const double* window = closes.data() + (WindowStart(i, n) - first);
        double sum = 0;
        for (int k = 0; k < n; ++k) sum += window[k];
        mid = sum / n;
        double squares = 0;
        for (int k = 0; k < n; ++k) {
          const double deviation = window[k] - mid;
          squares += deviation * deviation;
        }
        width = 2.0 * std::sqrt(squares / n);
      }
      records[band].values(0)[j] = band == kUpper ? mid + width : band == kMiddle ? mid : mid - width;
    }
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
        record.values(0)[j] = MovingAverage(netVolume, record.param, i);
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

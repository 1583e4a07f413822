// Indicator arithmetic over 10,000 bars with a visible window of the last 240 (the recursive indicators read
// the whole history), for every tech type, as a ratio to a plain loop computing the 5/10/20/30-bar moving
// averages of the same closes over the same window. The textbook indicators (moving averages, WR, CCI,
// Bollinger bands) are also compared in value and speed with references written here the way TA-Lib
// computes them (running sums, a window rescan only when the extreme leaves, a mean deviation per bar),
// each timing the best of several repetitions. Where TA-Lib's own sources are at hand (bench/
// fetch_talib.sh), they are compared too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chart/chart_constants.h"
#include "chart/curve_arithmetic.h"
#include "chart/curve_menager.h"
#include "comm/curve_data.h"

#ifdef VZ_BENCH_TALIB
#include "ta_libc.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBars = 10000;
constexpr int kWindow = 240;
// The window is the tail of the history, bars 9,760 to 9,999. The references read up to n - 1 bars
// before it, so kBars must exceed kWindow by at least the longest period: the 30-bar average of
// the first visible bar starts at bar 9,731.
constexpr int kStart = kBars - kWindow;
const int kPeriods[] = {5, 10, 20, 30};

// The same series held twice: plain vectors for the references and a CVZCurveData for the
// indicators. Both must be filled from the same values, or the differences reported later mean
// nothing.
struct Bars {
  std::vector<double> open, high, low, close, volume;
  std::unique_ptr<CVZCurveData> data = std::make_unique<CVZCurveData>();
};

void AddColumn(CVZCurveData* data, unsigned short id, const std::vector<double>& values) {
  for (double v : values) data->AppendCurveDataItem(v, kCurveAppendIndex, id, 1);
}

// A random walk of closes with highs, lows, volumes and every indicator column, no empty values.
const Bars& TheBars() {
  // Built once, on the first call, and shared read-only by every caller. The fixed seed gives each
  // run the same walk, so ratios and differences can be compared between runs.
  static const Bars bars = [] {
    Bars b;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-0.2, 0.2), spread(0.01, 0.3);
    double close = 20;
    for (int i = 0; i < kBars; ++i) {
      // The floor keeps every price positive: with a close of 1.0 the open is at least 0.9 and the
      // low still above about 0.6.
      close = std::max(1.0, close + step(random));
      b.close.push_back(close);
      b.open.push_back(close + step(random) / 2);
      // Needs the open pushed just before. The spread is at least 0.01 on each side, so a bar's
      // high is always above its low and no window has a zero price range.
      b.high.push_back(std::max(close, b.open.back()) + spread(random));
      b.low.push_back(std::min(close, b.open.back()) - spread(random));
      // Whole volumes, from about 11,000 up to 40,000.
      b.volume.push_back(std::floor(1e4 + 1e5 * spread(random)));
    }
    AddColumn(b.data.get(), chartdata::kOpen, b.open);
    AddColumn(b.data.get(), chartdata::kHigh, b.high);
    AddColumn(b.data.get(), chartdata::kLow, b.low);
    AddColumn(b.data.get(), chartdata::kClose, b.close);
    AddColumn(b.data.get(), chartdata::kVolume, b.volume);
    AddColumn(b.data.get(), chartdata::kShareCapital, std::vector<double>(kBars, 5e8));
    std::vector<double> signal(kBars), net(kBars);
    for (int i = 0; i < kBars; ++i) {
      signal[i] = i % 3;
      // A signed share of the volume, at most a fifth of it either way, so that both positive and
      // negative values occur.
      net[i] = b.volume[i] * step(random);
    }
    AddColumn(b.data.get(), chartdata::kWaveSignal, signal);
    // These columns all receive the same net series; only their ids differ.
    for (unsigned short id :
         {chartdata::kBarometer, chartdata::kLargeOrderAmount, chartdata::kLargeOrderNetVolume,
          chartdata::kBbdBuyA, chartdata::kBbdBuyB, chartdata::kBbdSellA, chartdata::kBbdSellB,
          chartdata::kZlmm1, chartdata::kZlmm2, chartdata::kZlmm3, chartdata::kZlmm4,
          chartdata::kServerSar}) {
      AddColumn(b.data.get(), id, net);
    }
    return b;
  }();
  return bars;
}

// Nanoseconds of one call, averaged over at least 50 ms.
double NanosPerCall(const std::function<void()>& call) {
  long reps = 0;
  const auto start = Clock::now();
  auto now = start;
  do {
    // The clock is read once per 16 calls, which spreads its own cost thinly over short calls. A
    // call of 1 us runs about 50,000 times; a call of 10 ms still runs 16 times, taking 160 ms.
    for (int i = 0; i < 16; ++i, ++reps) call();
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(50));
  return std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(reps);
}

// The best of several timings: one timing on a loaded machine says little.
double BestNanos(const std::function<void()>& call) {
  // Five timings in all, so one measurement takes at least a quarter of a second.
  double best = NanosPerCall(call);
  for (int r = 1; r < 5; ++r) best = std::min(best, NanosPerCall(call));
  return best;
}

// The reference: the four moving averages over the window, plain doubles.
void PlainAverages(const std::vector<double>& close, std::vector<double>* out) {
  for (int p = 0; p < 4; ++p) {
    const int n = kPeriods[p];
    // Each sum starts afresh, with no running total: 5 + 10 + 20 + 30 = 65 additions per bar and
    // 15,600 for the window. A faster loop here would raise every ratio measured against it.
    for (int j = 0; j < kWindow; ++j) {
      const int i = kStart + j;
      double sum = 0;
      for (int k = i - n + 1; k <= i; ++k) sum += close[k];
      out[p][j] = sum / n;
    }
  }
  benchmark::DoNotOptimize(out[0].data());
}

// Measured on the first call and then kept, so every indicator is divided by the same figure
// within a run.
double ReferenceNanos() {
  static const double nanos = [] {
    std::vector<double> out[4];
    for (auto& o : out) o.resize(kWindow);
    return NanosPerCall([&] { PlainAverages(TheBars().close, out); });
  }();
  return nanos;
}

// Keyed by tech type, so main prints in type order. The benchmark library may call BM_Indicator
// several times while it settles the iteration count; the last call's ratio is the one that stays.
std::map<int, double> g_typeRatios;
// Indexed by the tech type number, which starts at 1. The table must reach kTechLastIndicator,
// since main looks up a name for every type up to it.
const char* const kTypeNames[] = {"",    "KLINE", "VOL",        "MACD",      "KDJ",       "RSI",
                                  "WR",  "VR",    "BOLL",       "BIAS",      "DMA",       "CCI",
                                  "SAR", "DPQYB", "MACD_CLOUD", "KDJ_CLOUD", "RSI_CLOUD", "WR_CLOUD",
                                  "BBD", "KWTR",  "DDJL",       "DDJE",      "ZLMM"};

void BM_Indicator(benchmark::State& state, int type) {
  // Fetched before the clock starts, so that building the bars is not charged to the first
  // indicator. The pane, too, is allocated once and reused by all iterations.
  const Bars& bars = TheBars();
  CurveMenager pane;
  pane.createDataArray(kWindow, type);
  const auto start = Clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(CurveArithmetic::preProcessData(&pane, bars.data.get(), kStart, kWindow));
  }
  const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                       static_cast<double>(state.iterations());
  // The indicator's time is already fixed here, so the first ReferenceNanos call, which itself
  // measures for 50 ms or more, does not add to it.
  g_typeRatios[type] = nanos / ReferenceNanos();
  state.counters["ratio_vs_plain_ma"] = g_typeRatios[type];
}

// ---- Textbook references, in TA-Lib's manner, over the window's bars
void TextbookSma(const std::vector<double>& close, int n, double* out) {
  // The total is primed with the n - 1 closes before the window, and each pass starts with n - 1
  // closes in it. For n = 5 it begins with bars 9,756 to 9,759, adds 9,760, divides by 5, then
  // drops 9,756.
  double total = 0;
  for (int k = kStart - n + 1; k < kStart; ++k) total += close[k];
  for (int j = 0; j < kWindow; ++j) {
    const int i = kStart + j;
    total += close[i];
    out[j] = total / n;
    total -= close[i - n + 1];
  }
}

// Williams %R as TA-Lib tracks it: the extreme's bar is kept and the window rescanned only when it leaves.
void TextbookWillr(const Bars& b, int n, double* out) {
  // An index of -1 lies before any window, so the first bar takes the full scan for both extremes.
  int highest = -1, lowest = -1;
  for (int j = 0; j < kWindow; ++j) {
    const int i = kStart + j, first = i - n + 1;
    // Once the kept bar is older than the window's first bar, the whole window is scanned again;
    // otherwise only the new bar has to be compared. Equal highs go to the newer bar, which stays
    // in the window longer and so puts off the next scan.
    if (highest < first) {
      highest = first;
      for (int k = first + 1; k <= i; ++k)
        if (b.high[k] >= b.high[highest]) highest = k;
    } else if (b.high[i] >= b.high[highest]) {
      highest = i;
    }
    if (lowest < first) {
      lowest = first;
      for (int k = first + 1; k <= i; ++k)
        if (b.low[k] <= b.low[lowest]) lowest = k;
    } else if (b.low[i] <= b.low[lowest]) {
      lowest = i;
    }
    const double range = b.high[highest] - b.low[lowest];
    // The result runs from 0 at the highest high to 100 at the lowest low: a high of 21, a low of
    // 19 and a close of 20.5 give 0.5 / 2 * 100 = 25. A flat window gives 0 instead of dividing by
    // zero.
    out[j] = range == 0 ? 0.0 : (b.high[highest] - b.close[i]) / range * 100.0;
  }
}

// CCI: a running sum of typical prices and the mean deviation summed over the period for every bar.
void TextbookCci(const Bars& b, int n, double* out) {
  auto typical = [&b](int k) { return (b.high[k] + b.low[k] + b.close[k]) / 3; };
  double total = 0;
  for (int k = kStart - n + 1; k < kStart; ++k) total += typical(k);
  for (int j = 0; j < kWindow; ++j) {
    const int i = kStart + j;
    total += typical(i);
    const double mean = total / n;
    double deviation = 0;
    // The mean moves with every bar, which changes every term, so this sum cannot be carried over
    // as the total is.
    for (int k = i - n + 1; k <= i; ++k) deviation += std::fabs(typical(k) - mean);
    deviation /= n;
    // With n = 2 and typical prices 10 and 13 the mean is 11.5 and the deviation 1.5, giving 1.5 /
    // 0.0225 = 66.7. Equal prices leave no deviation and give 0.
    out[j] = deviation == 0 ? 0.0 : (typical(i) - mean) / (0.015 * deviation);
    total -= typical(i - n + 1);
  }
}

// Bollinger bands: running sums of closes and of their squares.
void TextbookBoll(const std::vector<double>& close, int n, double width, double* mid, double* up,
                  double* down) {
  // The variance comes from the two sums as the mean of the squares less the square of the mean.
  // Closes of 1 and 3 with n = 2 and width 2 give a mean of 2, 10 / 2 - 4 = 1, and so bands at 4
  // and 0.
  double total = 0, squares = 0;
  for (int k = kStart - n + 1; k < kStart; ++k) {
    total += close[k];
    squares += close[k] * close[k];
  }
  for (int j = 0; j < kWindow; ++j) {
    const int i = kStart + j, leaving = i - n + 1;
    total += close[i];
    squares += close[i] * close[i];
    const double mean = total / n;
    // For nearly equal closes, rounding can push the difference slightly below zero; without the
    // clamp the square root would then be NaN.
    const double deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
    mid[j] = mean;
    up[j] = mean + width * deviation;
    down[j] = mean - width * deviation;
    // The leaving bar must go from both sums, or they would cover different bars at the next step.
    total -= close[leaving];
    squares -= close[leaving] * close[leaving];
  }
}

// KDJ as a textbook loop: every bar of the history from n on, the extremes tracked as TA-Lib tracks them, K
// and D smoothed bar after bar; the visible bars stored, clamped.
void TextbookKdj(const Bars& b, int n, int h, int l, double* k, double* d, double* j) {
  int highest = -1, lowest = -1;
  // K and D start from 0 at bar n, and each value depends on all those before it. The loop
  // therefore cannot start at the window, and its cost grows with the history.
  double kv = 0, dv = 0;
  for (int i = n; i < kBars; ++i) {
    const int first = i - n + 1;
    if (highest < first) {
      highest = first;
      // The strict comparison keeps the older of two equal highs. The extreme's value is the same
      // either way; only the moment of the next scan differs.
      for (int x = first + 1; x <= i; ++x)
        if (b.high[x] > b.high[highest]) highest = x;
    } else if (b.high[i] > b.high[highest]) {
      highest = i;
    }
    if (lowest < first) {
      lowest = first;
      for (int x = first + 1; x <= i; ++x)
        if (b.low[x] < b.low[lowest]) lowest = x;
    } else if (b.low[i] < b.low[lowest]) {
      lowest = i;
    }
    const double range = b.high[highest] - b.low[lowest];
    const double rsv = std::fabs(range) < 1e-6 ? 0.0 : (b.close[i] - b.low[lowest]) / range * 100.0;
    // D uses the K just computed. With h = l = 3 and both at 0, an rsv of 90 gives K = 30, D = 10
    // and J = 3 * 30 - 2 * 10 = 70.
    kv = (rsv + (h - 1) * kv) / h;
    dv = (kv + (l - 1) * dv) / l;
    // Bars before the window are skipped only after the smoothing, which has to see every bar.
    if (i < kStart) continue;
    k[i - kStart] = std::clamp(kv, 0.0, 100.0);
    d[i - kStart] = std::clamp(dv, 0.0, 100.0);
    // J can leave the range: K = 30 and D = 90 give -90, stored as 0. Only the stored values are
    // clamped; kv and dv carry on unclamped.
    j[i - kStart] = std::clamp(3.0 * kv - 2.0 * dv, 0.0, 100.0);
  }
}

// RSI as a textbook loop: Wilder's smoothing of rises and falls over the whole history, one line at a
// time; the visible bars rounded to two decimals.
void TextbookRsi(const std::vector<double>& close, int n, double* out) {
  double ups = 0, downs = 0;
  // The seed takes the n - 1 changes among the first n bars and divides them by n.
  for (int i = 1; i < n; ++i) {
    const double change = close[i] - close[i - 1];
    ups += change > 0 ? change : 0.0;
    downs += change < 0 ? -change : 0.0;
  }
  // The factor 10 is in both averages, here and in the loop, and cancels out in the quotient. It
  // has to stay the same in both places.
  double up = 10.0 * ups / n, down = 10.0 * downs / n;
  for (int i = n; i < kBars; ++i) {
    const double change = close[i] - close[i - 1];
    up = (up * (n - 1) + 10.0 * (change > 0 ? change : 0.0)) / n;
    down = (down * (n - 1) + 10.0 * (change < 0 ? -change : 0.0)) / n;
    // Adding 5 before cutting the last digit rounds to the nearest hundredth: a share of 0.54326
    // becomes 54,326 + 5, then 5,433.1, cut to 5,433, and so 54.33. A history with no change at
    // all gives 0.
    if (i >= kStart)
      out[i - kStart] = up + down == 0 ? 0.0 : std::trunc((100000.0 * up / (up + down) + 5.0) / 10.0) / 100.0;
  }
}

struct TextbookComparison {
  std::string name;
  double maxDifference;
  double ratio;  // ours / reference
};

// Copies the first value series of line r. The pane must have been calculated before, and must
// have been created with kWindow points, as that many are read.
std::vector<double> PaneValues(const CurveMenager& pane, int r) {
  const double* v = pane.getDataArray()[r].values(0);
  return std::vector<double>(v, v + kWindow);
}

double LargestDifference(const std::vector<double>& ours, const std::vector<double>& theirs) {
  double worst = 0;
  // The difference is relative for references above 1 in size and absolute below, so values near
  // zero do not blow it up: 50.5 against 50 counts as 0.01, and 0.3 against 0.1 as 0.2.
  for (int j = 0; j < kWindow; ++j)
    worst = std::max(worst, std::fabs(ours[j] - theirs[j]) / std::max(1.0, std::fabs(theirs[j])));
  return worst;
}

// Besides timing, this leaves the pane filled with the last calculation, which PaneValues reads
// afterwards. It must run before any comparison of that pane.
double OursBest(CurveMenager* pane) {
  return BestNanos([&] { CurveArithmetic::preProcessData(pane, TheBars().data.get(), kStart, kWindow); });
}

std::vector<TextbookComparison> CompareWithTextbook() {
  const Bars& b = TheBars();
  std::vector<TextbookComparison> out;
  // Scratch lines shared by the sections below. A timing leaves them holding whatever it wrote
  // last, so each section runs its reference once more before comparing.
  std::vector<double> a(kWindow), c(kWindow), d(kWindow);

  CurveMenager kline;
  kline.createDataArray(kWindow, 1);
  const double oursKline = OursBest(&kline);
  const double sma = BestNanos([&] {
    // All four averages go into the same buffer, as only the time matters here; the loop further
    // down recomputes them one at a time to compare values.
    for (int p = 0; p < 4; ++p) TextbookSma(b.close, kPeriods[p], a.data());
    benchmark::DoNotOptimize(a.data());
  });
  double worst = 0;
  for (int p = 0; p < 4; ++p) {
    TextbookSma(b.close, kPeriods[p], a.data());
    worst = std::max(worst, LargestDifference(PaneValues(kline, p + 1), a));
  }
  out.push_back({"MA 5/10/20/30 (KLINE pane, candles included)", worst, oursKline / sma});

  CurveMenager wr;
  wr.createDataArray(kWindow, 6);
  // The period is read from the pane, so the reference follows the indicator's own setting.
  const int wrPeriod = wr.getDataArray()[0].param;
  const double oursWr = OursBest(&wr);
  const double willr = BestNanos([&] {
    for (int r = 0; r < wr.getDataArrayCount(); ++r) TextbookWillr(b, wr.getDataArray()[r].param, a.data());
    benchmark::DoNotOptimize(a.data());
  });
  TextbookWillr(b, wrPeriod, a.data());
  out.push_back({"WR (every line of the pane)", LargestDifference(PaneValues(wr, 0), a), oursWr / willr});

  CurveMenager cci;
  cci.createDataArray(kWindow, 11);
  const double oursCci = OursBest(&cci);
  const int cciPeriod = cci.getDataArray()[0].param;
  const double textbookCci = BestNanos([&] {
    TextbookCci(b, cciPeriod, a.data());
    benchmark::DoNotOptimize(a.data());
  });
  TextbookCci(b, cciPeriod, a.data());
  out.push_back({"CCI", LargestDifference(PaneValues(cci, 0), a), oursCci / textbookCci});

  CurveMenager boll;
  boll.createDataArray(kWindow, 8);
  const double oursBoll = OursBest(&boll);
  const int bollPeriod = boll.getDataArray()[1].param;
  const double textbookBoll = BestNanos([&] {
    TextbookBoll(b.close, bollPeriod, 2, a.data(), c.data(), d.data());
    benchmark::DoNotOptimize(a.data());
  });
  TextbookBoll(b.close, bollPeriod, 2, a.data(), c.data(), d.data());
  // The pane's lines after the price bars: upper, middle, lower.
  const double bands =
      std::max({LargestDifference(PaneValues(boll, 1), c), LargestDifference(PaneValues(boll, 2), a),
                LargestDifference(PaneValues(boll, 3), d)});
  out.push_back({"BOLL (price bars included)", bands, oursBoll / textbookBoll});

  std::vector<double> e(kWindow);
  // KDJ and KDJ_CLOUD are checked against the same reference, each with a fresh pane. The three
  // parameters sit one each on the pane's first three lines.
  for (int type : {4, 15}) {
    CurveMenager kdj;
    kdj.createDataArray(kWindow, type);
    const CurveData* lines = kdj.getDataArray();
    const int n = lines[0].param, h = lines[1].param, l = lines[2].param;
    const double oursKdj = OursBest(&kdj);
    const double textbookKdj = BestNanos([&] {
      TextbookKdj(b, n, h, l, a.data(), c.data(), e.data());
      benchmark::DoNotOptimize(a.data());
    });
    TextbookKdj(b, n, h, l, a.data(), c.data(), e.data());
    const double kdjDifference =
        std::max({LargestDifference(PaneValues(kdj, 0), a), LargestDifference(PaneValues(kdj, 1), c),
                  LargestDifference(PaneValues(kdj, 2), e)});
    out.push_back({std::string(kTypeNames[type]) + " (whole history)", kdjDifference, oursKdj / textbookKdj});
  }

  // RSI and RSI_CLOUD likewise share a reference. Each line has its own period, and here every
  // line is compared, the worst one being kept.
  for (int type : {5, 16}) {
    CurveMenager rsi;
    rsi.createDataArray(kWindow, type);
    const double oursRsi = OursBest(&rsi);
    const double textbookRsi = BestNanos([&] {
      for (int r = 0; r < rsi.getDataArrayCount(); ++r)
        TextbookRsi(b.close, rsi.getDataArray()[r].param, a.data());
      benchmark::DoNotOptimize(a.data());
    });
    double rsiDifference = 0;
    for (int r = 0; r < rsi.getDataArrayCount(); ++r) {
      TextbookRsi(b.close, rsi.getDataArray()[r].param, a.data());
      rsiDifference = std::max(rsiDifference, LargestDifference(PaneValues(rsi, r), a));
    }
    out.push_back({std::string(kTypeNames[type]) + " (whole history, every line)", rsiDifference,
                   oursRsi / textbookRsi});
  }
  return out;
}

#ifdef VZ_BENCH_TALIB
struct Comparison {
  std::string name;
  double maxDifference;  // largest difference relative to the value's size
  double speedRatio;     // ours / TA-Lib
};
std::vector<Comparison> g_comparisons;

std::vector<double> Values(const CurveMenager& pane, int r) {
  const double* v = pane.getDataArray()[r].values(0);
  return std::vector<double>(v, v + kWindow);
}

// The sign turns the reference round before subtracting: ours 25 against -25 with a sign of -1 is
// a difference of 0.
double MaxDifference(const std::vector<double>& ours, const std::vector<double>& theirs, double sign = 1) {
  double worst = 0;
  for (int j = 0; j < kWindow; ++j) {
    worst = std::max(worst, std::fabs(ours[j] - sign * theirs[j]) / std::max(1.0, std::fabs(theirs[j])));
  }
  return worst;
}

// One timing rather than the best of five, so these ratios are noisier than the textbook ones. It
// also fills the pane, so it must come before Values.
double Ours(CurveMenager* pane) {
  return NanosPerCall([&] { CurveArithmetic::preProcessData(pane, TheBars().data.get(), kStart, kWindow); });
}

void CompareWithTaLib() {
  const Bars& b = TheBars();
  // TA-Lib reports here the first bar it calculated and how many values it wrote; both are
  // required outputs, not read afterwards.
  int begin = 0, count = 0;
  std::vector<double> out[3];
  for (auto& o : out) o.resize(kWindow);

  CurveMenager kline;
  kline.createDataArray(kWindow, 1);
  const double oursKline = Ours(&kline);
  const double theirsSma = NanosPerCall([&] {
    for (int p = 0; p < 4; ++p)
      TA_SMA(kStart, kBars - 1, b.close.data(), kPeriods[p], &begin, &count, out[0].data());
  });
  double worst = 0;
  for (int p = 0; p < 4; ++p) {
    TA_SMA(kStart, kBars - 1, b.close.data(), kPeriods[p], &begin, &count, out[0].data());
    worst = std::max(worst, MaxDifference(Values(kline, p + 1), out[0]));
  }
  g_comparisons.push_back(
      {"moving averages 5/10/20/30 (KLINE pane, candles included)", worst, oursKline / theirsSma});

  CurveMenager wr;
  wr.createDataArray(kWindow, 6);
  const double oursWr = Ours(&wr);
  const double theirsWr = NanosPerCall([&] {
    // The period is written out here, and again as 14 and 20 below, not read from the pane. If a
    // pane's default changes, these numbers and the labels have to change with it.
    TA_WILLR(kStart, kBars - 1, b.high.data(), b.low.data(), b.close.data(), 10, &begin, &count,
             out[0].data());
  });
  g_comparisons.push_back(
      {"WR(10) (TA-Lib's sign is negative)", MaxDifference(Values(wr, 0), out[0], -1), oursWr / theirsWr});

  CurveMenager cci;
  cci.createDataArray(kWindow, 11);
  const double oursCci = Ours(&cci);
  const double theirsCci = NanosPerCall([&] {
    TA_CCI(kStart, kBars - 1, b.high.data(), b.low.data(), b.close.data(), 14, &begin, &count, out[0].data());
  });
  g_comparisons.push_back({"CCI(14)", MaxDifference(Values(cci, 0), out[0]), oursCci / theirsCci});

  CurveMenager boll;
  boll.createDataArray(kWindow, 8);
  const double oursBoll = Ours(&boll);
  const double theirsBoll = NanosPerCall([&] {
    TA_BBANDS(kStart, kBars - 1, b.close.data(), 20, 2, 2, TA_MAType_SMA, &begin, &count, out[0].data(),
              out[1].data(), out[2].data());
  });
  double bands = 0;
  for (int r = 0; r < 3; ++r) bands = std::max(bands, MaxDifference(Values(boll, r + 1), out[r]));
  g_comparisons.push_back({"BOLL(20,2) (price bars included)", bands, oursBoll / theirsBoll});
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // Registration has to come before the run; the names let a command-line filter pick out single
  // types.
  for (int type = 1; type <= kTechLastIndicator; ++type) {
    benchmark::RegisterBenchmark(("BM_Indicator/" + std::string(kTypeNames[type])).c_str(), BM_Indicator,
                                 type)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("reference: plain 5/10/20/30 moving averages over %d bars: %.0f ns\n", kWindow,
              ReferenceNanos());
  // Holds only the types that ran, so a filtered run prints fewer lines.
  for (const auto& [type, ratio] : g_typeRatios) {
    // KDJ, RSI and their cloud forms. The goals are only printed: missing one does not change the
    // exit code.
    const bool smoothed = type == 4 || type == 5 || type == 15 || type == 16;
    std::printf("ratio %s / plain moving averages: %.1f%s\n", kTypeNames[type], ratio,
                smoothed ? " (goal <= 5)" : "");
  }
  for (const TextbookComparison& c : CompareWithTextbook()) {
    std::printf("textbook %s: largest relative difference %.2g, time ours / textbook %.2f (goal <= 2)\n",
                c.name.c_str(), c.maxDifference, c.ratio);
  }
#ifdef VZ_BENCH_TALIB
  CompareWithTaLib();
  for (const Comparison& c : g_comparisons) {
    std::printf("TA-Lib %s: largest relative difference %.2g, time ours / TA-Lib %.2f\n", c.name.c_str(),
                c.maxDifference, c.speedRatio);
  }
#else
  std::printf("TA-Lib comparison left out: its sources were not fetched\n");
#endif
  return 0;
}

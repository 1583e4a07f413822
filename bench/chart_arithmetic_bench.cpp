// Indicator arithmetic over 10,000 bars with a visible window of the last 240 (the recursive indicators read
// the whole history), for every tech type, as a ratio to a plain loop computing the 5/10/20/30-bar moving
// averages of the same closes over the same window. Where TA-Lib's sources were fetched (bench/
// fetch_talib.sh), the textbook indicators (moving average, WR, CCI, Bollinger bands) are compared with it
// in value and speed in the same run.
#include <benchmark/benchmark.h>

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
constexpr int kStart = kBars - kWindow;
const int kPeriods[] = {5, 10, 20, 30};

struct Bars {
  std::vector<double> open, high, low, close, volume;
  std::unique_ptr<CVZCurveData> data = std::make_unique<CVZCurveData>();
};

void AddColumn(CVZCurveData* data, unsigned short id, const std::vector<double>& values) {
  for (double v : values) data->AppendCurveDataItem(v, kCurveAppendIndex, id, 1);
}

// A random walk of closes with highs, lows, volumes and every indicator column, no empty values.
const Bars& TheBars() {
  static const Bars bars = [] {
    Bars b;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-0.2, 0.2), spread(0.01, 0.3);
    double close = 20;
    for (int i = 0; i < kBars; ++i) {
      close = std::max(1.0, close + step(random));
      b.close.push_back(close);
      b.open.push_back(close + step(random) / 2);
      b.high.push_back(std::max(close, b.open.back()) + spread(random));
      b.low.push_back(std::min(close, b.open.back()) - spread(random));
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
      net[i] = b.volume[i] * step(random);
    }
    AddColumn(b.data.get(), chartdata::kWaveSignal, signal);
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
    for (int i = 0; i < 16; ++i, ++reps) call();
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(50));
  return std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(reps);
}

// The reference: the four moving averages over the window, plain doubles.
void PlainAverages(const std::vector<double>& close, std::vector<double>* out) {
  for (int p = 0; p < 4; ++p) {
    const int n = kPeriods[p];
    for (int j = 0; j < kWindow; ++j) {
      const int i = kStart + j;
      double sum = 0;
      for (int k = i - n + 1; k <= i; ++k) sum += close[k];
      out[p][j] = sum / n;
    }
  }
  benchmark::DoNotOptimize(out[0].data());
}

double ReferenceNanos() {
  static const double nanos = [] {
    std::vector<double> out[4];
    for (auto& o : out) o.resize(kWindow);
    return NanosPerCall([&] { PlainAverages(TheBars().close, out); });
  }();
  return nanos;
}

std::map<int, double> g_typeRatios;
const char* const kTypeNames[] = {"",    "KLINE", "VOL",        "MACD",      "KDJ",       "RSI",
                                  "WR",  "VR",    "BOLL",       "BIAS",      "DMA",       "CCI",
                                  "SAR", "DPQYB", "MACD_CLOUD", "KDJ_CLOUD", "RSI_CLOUD", "WR_CLOUD",
                                  "BBD", "KWTR",  "DDJL",       "DDJE",      "ZLMM"};

void BM_Indicator(benchmark::State& state, int type) {
  const Bars& bars = TheBars();
  CurveMenager pane;
  pane.createDataArray(kWindow, type);
  const auto start = Clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(CurveArithmetic::preProcessData(&pane, bars.data.get(), kStart, kWindow));
  }
  const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                       static_cast<double>(state.iterations());
  g_typeRatios[type] = nanos / ReferenceNanos();
  state.counters["ratio_vs_plain_ma"] = g_typeRatios[type];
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

double MaxDifference(const std::vector<double>& ours, const std::vector<double>& theirs, double sign = 1) {
  double worst = 0;
  for (int j = 0; j < kWindow; ++j) {
    worst = std::max(worst, std::fabs(ours[j] - sign * theirs[j]) / std::max(1.0, std::fabs(theirs[j])));
  }
  return worst;
}

double Ours(CurveMenager* pane) {
  return NanosPerCall([&] { CurveArithmetic::preProcessData(pane, TheBars().data.get(), kStart, kWindow); });
}

void CompareWithTaLib() {
  const Bars& b = TheBars();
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
  for (const auto& [type, ratio] : g_typeRatios) {
    std::printf("ratio %s / plain moving averages: %.1f\n", kTypeNames[type], ratio);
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

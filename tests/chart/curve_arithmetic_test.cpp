/*
 * Runs the indicator arithmetic over small bar tables and compares each resulting line with an
 * expected one. A test turns its columns into chart data, builds a pane for one indicator type,
 * lets preProcessData fill the pane's records for a visible window and reads them back. Expected
 * values come either from literals worked out by hand or from plain loops over the whole history,
 * which are then cut to the window. Those loops call nothing in the arithmetic under test, and
 * where a test compares bits, their order of operations and their float or double widths matter as
 * much as the formula.
 */
#include "chart/curve_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "chart/curve_menager.h"
#include "chart_test_bars.h"
#include "kit/vz_trace.h"
#include "services/curve_setting_manager.h"
#include "support/temp_dir.h"

using namespace charttest;

namespace {

// The DMA lines mark a point without enough history with plus FLT_MAX, while an untouched or
// valueless point elsewhere holds minus FLT_MAX. The two must not be swapped in expectations,
// since ExpectSeries compares markers exactly.
constexpr double kDmaNone = FLT_MAX;

// Compares series where kNone (and +FLT_MAX) must match exactly and values within a relative tolerance.
void ExpectSeries(const std::vector<double>& actual, const std::vector<double>& expected, const char* what,
                  double tolerance = 1e-9) {
  // A fatal assertion only leaves this helper, so the calling test goes on. It has to come first,
  // because the loop indexes both vectors by the length of actual.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t j = 0; j < actual.size(); ++j) {
    if (std::fabs(expected[j]) >= FLT_MAX) {
      EXPECT_EQ(actual[j], expected[j]) << what << " at " << j;
    } else {
      // The tolerance is relative above magnitude 1 and absolute below it: with 1e-9, an expected
      // 5000 may be off by 5e-6, an expected 0.2 by 1e-9. A tolerance of 0 demands equal values,
      // which several callers use.
      EXPECT_NEAR(actual[j], expected[j], tolerance * std::max(1.0, std::fabs(expected[j])))
          << what << " at " << j;
    }
  }
}

// Takes count values from start on, which need not reach the end of the vector. Nothing is
// checked, so start + count must not exceed the size.
std::vector<double> Tail(const std::vector<double>& all, int start, int count) {
  return std::vector<double>(all.begin() + start, all.begin() + start + count);
}

// A pane of the type with the window's point count, filled from the columns.
struct Computed {
  CurveMenager pane;
  std::unique_ptr<CVZCurveData> data;
  bool answer = false;
  // The records must exist before preProcessData runs, so the pane is built first. A negative
  // pointCount sizes the records to the window; any other value lets a test make the records
  // shorter than the window they are asked to hold.
  Computed(int techType, const Columns& columns, int start, int count, const QVariantList* params = nullptr,
           int pointCount = -1) {
    pane.createDataArray(pointCount < 0 ? count : pointCount, techType, params);
    data = MakeCurveData(columns);
    answer = CurveArithmetic::preProcessData(&pane, data.get(), start, count);
  }
  std::vector<double> values(int r, int k = 0) const { return RecordValues(pane, r, k); }
};

std::vector<double> Closes(std::initializer_list<double> closes) {
  return std::vector<double>(closes);
}

// ---- independent references over the whole history (bar b at position b) ----

std::vector<double> RefAverage(const std::vector<double>& s, int n) {
  std::vector<double> out(s.size(), kNone);
  for (size_t i = n - 1; i < s.size(); ++i) {
    // The sum is a float and each value is narrowed before it is added, because callers compare
    // the result with tolerance 0 or bit for bit; a double sum would differ in the last places.
    // Each window is added up afresh, so no rounding error passes from one bar to the next.
    float sum = 0;
    int counted = 0;
    for (size_t k = i + 1 - n; k <= i; ++k) {
      if (IsEmptyValue(s[k])) continue;
      sum += static_cast<float>(s[k]);
      ++counted;
    }
    // Divides by the values found, not by n: a window of five with two empty bars averages three.
    // A window with nothing but empty values keeps kNone.
    if (counted) out[i] = sum / static_cast<float>(counted);
  }
  return out;
}

// MACD over the closes with empty ones left out; columns, DIF, DEA.
std::vector<std::vector<double>> RefMacd(const std::vector<double>& c, int fast, int slow, int signal) {
  std::vector<std::vector<double>> out(3, std::vector<double>(c.size(), kNone));
  bool started = false;
  double s = 0, l = 0, dea = 0;
  for (size_t b = 0; b < c.size(); ++b) {
    // An empty close leaves its own bar without a value and does not touch the averages, so the
    // next bar continues from the last one that had a close.
    if (IsEmptyValue(c[b])) continue;
    if (!started) {
      // The first close seeds both averages, which makes DIF and DEA 0 at that bar. Afterwards a
      // new close weighs 2 / (period + 1): with fast 12, s becomes (2 * c + 11 * s) / 13.
      s = l = c[b];
      dea = 0;
      started = true;
    } else {
      s = (2 * c[b] + (fast - 1) * s) / (fast + 1);
      l = (2 * c[b] + (slow - 1) * l) / (slow + 1);
    }
    const double dif = s - l;
    dea = (2 * dif + (signal - 1) * dea) / (signal + 1);
    out[0][b] = 2 * (dif - dea);
    out[1][b] = dif;
    out[2][b] = dea;
  }
  return out;
}

std::vector<std::vector<double>> RefKdj(const HandBars& bars, int n, int h, int l) {
  std::vector<std::vector<double>> out(3, std::vector<double>(bars.close.size(), kNone));
  double k = 0, d = 0;
  // Starts at bar n, one later than a window of n bars would need, so bar 0 never enters a window.
  // With n = 9 the first value is at bar 9 over bars 1 to 9.
  for (size_t b = n; b < bars.close.size(); ++b) {
    // Highs, lows and closes are taken as stored, empty markers included; nothing is skipped here
    // as RefAverage skips it. A marker therefore takes part in the extremes and carries on through
    // k and d.
    const double hhv = *std::max_element(bars.high.begin() + b - n + 1, bars.high.begin() + b + 1);
    const double llv = *std::min_element(bars.low.begin() + b - n + 1, bars.low.begin() + b + 1);
    const double rsv = std::fabs(hhv - llv) < 1e-6 ? 0 : (bars.close[b] - llv) / (hhv - llv) * 100;
    k = (rsv + (h - 1) * k) / h;
    d = (k + (l - 1) * d) / l;
    // Only the output is clamped. k and d go on unclamped into the next bar, and the third line is
    // built from the unclamped pair, so clamping the state itself would change later values.
    out[0][b] = std::clamp(k, 0.0, 100.0);
    out[1][b] = std::clamp(d, 0.0, 100.0);
    out[2][b] = std::clamp(3 * k - 2 * d, 0.0, 100.0);
  }
  return out;
}

std::vector<double> RefRsi(const std::vector<double>& c, int n) {
  std::vector<double> out(c.size(), kNone);
  double u = 0, d = 0, au = 0, ad = 0;
  // Turns a ratio into a percentage with two decimals, rounding half up. For 2/3: 66666.67 + 5 is
  // 66671.67, a tenth of that is 6667.17, the floor is 6667 and the result 66.67.
  auto round2 = [](double ratio) { return std::floor((100000 * ratio + 5) / 10) / 100; };
  for (size_t b = 1; b < c.size(); ++b) {
    const double diff = c[b] - c[b - 1];
    const double up = std::max(diff, 0.0), down = std::max(-diff, 0.0);
    // Bars 1 to n - 1 only collect gains and losses, which gives n - 1 differences although the
    // seed below divides by n. The value at bar n - 1 comes straight from the sums; later ones
    // come from the smoothed averages, where the old average weighs n - 1 parts and the new
    // difference one. The factor 10 is on both sides and cancels in the ratio.
    if (static_cast<int>(b) <= n - 1) {
      u += up;
      d += down;
    }
    if (static_cast<int>(b) == n - 1) {
      au = 10 * u / n;
      ad = 10 * d / n;
      out[b] = u + d == 0 ? 0 : round2(u / (u + d));
    } else if (static_cast<int>(b) > n - 1) {
      au = (au * (n - 1) + 10 * up) / n;
      ad = (ad * (n - 1) + 10 * down) / n;
      out[b] = au + ad == 0 ? 0 : round2(au / (au + ad));
    }
  }
  return out;
}

std::vector<double> RefWr(const HandBars& bars, int n) {
  std::vector<double> out(bars.close.size(), kNone);
  // Unlike RefKdj this window may include bar 0, so the first value is at bar n - 1. A range below
  // 1e-6 gives 0 instead of a division by nearly nothing.
  for (size_t i = n - 1; i < bars.close.size(); ++i) {
    const double hhv = *std::max_element(bars.high.begin() + i - n + 1, bars.high.begin() + i + 1);
    const double llv = *std::min_element(bars.low.begin() + i - n + 1, bars.low.begin() + i + 1);
    out[i] = std::fabs(hhv - llv) < 1e-6 ? 0 : (hhv - bars.close[i]) / (hhv - llv) * 100;
  }
  return out;
}

std::vector<double> RefVr(const HandBars& bars, int n) {
  std::vector<double> out(bars.close.size(), kNone);
  // Each bar in the window is compared with the close before it, so n bars need n + 1 closes and
  // the first value is at bar n. Volume goes to the rising, falling or unchanged sum, and half of
  // the unchanged volume counts on either side of the ratio.
  for (size_t i = n; i < bars.close.size(); ++i) {
    double uv = 0, dv = 0, pv = 0;
    for (size_t k = i - n + 1; k <= i; ++k) {
      (bars.close[k] > bars.close[k - 1]   ? uv
       : bars.close[k] < bars.close[k - 1] ? dv
                                           : pv) += bars.volume[k];
    }
    out[i] = dv + pv / 2 == 0 ? 0 : (uv + pv / 2) * 100 / (dv + pv / 2);
  }
  return out;
}

// Makes an empty value count as 0 in a sum while the divisor stays the full period, so an empty
// close pulls the mean down. RefAverage does the opposite and leaves such a bar out of both sum
// and divisor.
double OrZero(double v) {
  return IsEmptyValue(v) ? 0 : v;
}

// Upper, middle, lower; no value while the window reaches bar 0.
std::vector<std::vector<double>> RefBoll(const std::vector<double>& c, int n) {
  std::vector<std::vector<double>> out(3, std::vector<double>(c.size(), kNone));
  for (size_t i = n; i < c.size(); ++i) {
    double sum = 0, squares = 0;
    for (size_t k = i - n + 1; k <= i; ++k) sum += OrZero(c[k]);
    const double mid = sum / n;
    // The mean has to be complete before the squares can be taken, hence the second pass over the
    // same window. The deviation divides by n, not n - 1, and the bands lie two deviations from
    // the middle.
    for (size_t k = i - n + 1; k <= i; ++k) squares += (OrZero(c[k]) - mid) * (OrZero(c[k]) - mid);
    const double sd = std::sqrt(squares / n);
    out[0][i] = mid + 2 * sd;
    out[1][i] = mid;
    out[2][i] = mid - 2 * sd;
  }
  return out;
}

std::vector<double> RefBias(const std::vector<double>& c, int n) {
  std::vector<double> out(c.size(), kNone);
  for (size_t i = n - 1; i < c.size(); ++i) {
    double sum = 0;
    for (size_t k = i - n + 1; k <= i; ++k) sum += OrZero(c[k]);
    // The mean counts an empty close as 0, but c[i] itself is used as stored. A sum of 0 would be
    // a zero divisor, so that bar keeps kNone.
    if (sum != 0) out[i] = (c[i] - sum / n) / (sum / n) * 100;
  }
  return out;
}

std::vector<double> RefCci(const HandBars& bars, int n) {
  auto tp = [&](size_t k) {
    const double c = OrZero(bars.close[k]), h = OrZero(bars.high[k]), l = OrZero(bars.low[k]);
    // A high or low that is empty or not positive is replaced by the close. With an empty high,
    // low 9 and close 10 the price is (10 + 9 + 10) / 3, about 9.67.
    return ((h > 0 ? h : c) + (l > 0 ? l : c) + c) / 3;
  };
  std::vector<double> out(bars.close.size(), kNone);
  for (size_t i = n - 1; i < bars.close.size(); ++i) {
    // Each term is divided by n before it is added, and the mean is finished before the deviations
    // start. A window of equal prices has no deviation and gives no value.
    double ma = 0, md = 0;
    for (size_t k = i - n + 1; k <= i; ++k) ma += tp(k) / n;
    for (size_t k = i - n + 1; k <= i; ++k) md += std::fabs(tp(k) - ma) / n;
    if (md != 0) out[i] = (tp(i) - ma) / (0.015 * md);
  }
  return out;
}

// ---- the dispatcher ----

TEST(CurveArithmetic, DispatcherRefusesMissingInputAndSkipsOtherTypes) {
  const HandBars bars;
  auto data = MakeCurveData(bars.columns());
  CurveMenager pane;
  pane.createDataArray(10, ECurveTech_KLINE);
  CurveMenager empty;
  EXPECT_FALSE(CurveArithmetic::preProcessData(nullptr, data.get(), 0, 10));
  EXPECT_FALSE(CurveArithmetic::preProcessData(&pane, nullptr, 0, 10));
  EXPECT_FALSE(CurveArithmetic::preProcessData(&empty, data.get(), 0, 10));
  EXPECT_FALSE(CurveArithmetic::preProcessData(&pane, data.get(), 0, 0));
  EXPECT_FALSE(CurveArithmetic::preProcessData(&pane, data.get(), 0, -3));
  // After the refused calls the pane must still hold the values it was created with, so a refusal
  // writes nothing to this record.
  EXPECT_EQ(RecordValues(pane, 0), std::vector<double>(10, kNone));

  // These types are accepted with true although record 0 stays at its preset. The answer says that
  // the input was usable, not that values were written.
  for (int type : {kTechFenShiStockPrice, static_cast<int>(ECurveTech_FS_VOL), 29}) {
    CurveMenager other;
    other.createDataArray(10, type);
    EXPECT_TRUE(CurveArithmetic::preProcessData(&other, data.get(), 0, 10)) << type;
    EXPECT_EQ(RecordValues(other, 0), std::vector<double>(10, kNone)) << type;
  }
  // A negative start counts as 0.
  Computed fromMinus(ECurveTech_KLINE, bars.columns(), -5, 10);
  Computed fromZero(ECurveTech_KLINE, bars.columns(), 0, 10);
  EXPECT_EQ(fromMinus.values(0, kBarClose), fromZero.values(0, kBarClose));
}

TEST(CurveArithmetic, EveryWindowMatchesTheWholeHistoryComputation) {
  HandBars bars;
  Columns columns = bars.columns();
  // The hand-made bars carry only prices and volume. The columns added here give the indicators
  // that read server data something to compute; otherwise both runs would hold mere presets and
  // the comparison would show little.
  std::vector<double> net(30), amount(30), barometer(30), wave(30), sar(30);
  for (int i = 0; i < 30; ++i) {
    net[i] = (i % 7) - 3.0;
    amount[i] = 100.0 * i;
    barometer[i] = i % 5;
    wave[i] = i % 3;
    sar[i] = 9.0 + i * 0.1;
  }
  columns[chartdata::kLargeOrderNetVolume] = net;
  columns[chartdata::kLargeOrderAmount] = amount;
  columns[chartdata::kBarometer] = barometer;
  columns[chartdata::kWaveSignal] = wave;
  columns[chartdata::kServerSar] = sar;
  for (unsigned short id :
       {chartdata::kBbdBuyA, chartdata::kBbdBuyB, chartdata::kBbdSellA, chartdata::kBbdSellB,
        chartdata::kZlmm1, chartdata::kZlmm2, chartdata::kZlmm3, chartdata::kZlmm4}) {
    columns[id] = net;
  }
  columns[chartdata::kShareCapital] = std::vector<double>(30, 5e6);
  // DMA's average looks only at visible points, so its window is not a cut of the history.
  for (int type = 1; type <= kTechLastIndicator; ++type) {
    if (type == ECurveTech_DMA) continue;
    // Point j of the second run is bar 10 + j of the first, so cutting 20 values from position 10
    // lines them up. A line that started its sums or recursion at the visible edge instead of bar
    // 0 would differ here.
    Computed whole(type, columns, 0, 30);
    Computed window(type, columns, 10, 20);
    for (int r = 0; r < whole.pane.getDataArrayCount(); ++r) {
      for (int k = 0; k < whole.pane.getDataArray()[r].arrayCount; ++k) {
        ExpectSeries(window.values(r, k), Tail(whole.values(r, k), 10, 20),
                     ("type " + std::to_string(type) + " record " + std::to_string(r)).c_str());
      }
    }
  }
}

// ---- KLINE and VOL ----

TEST(CurveArithmetic, CandlesCopyBarsWithoutEmptyPartsAndAveragesSkipEmptyCloses) {
  HandBars bars;
  bars.close[3] = kEmpty;
  Computed c(ECurveTech_KLINE, bars.columns(), 0, 30);
  for (int j : {0, 5, 29}) {
    EXPECT_EQ(c.values(0, kBarOpen)[j], bars.open[j]);
    EXPECT_EQ(c.values(0, kBarHigh)[j], bars.high[j]);
    EXPECT_EQ(c.values(0, kBarLow)[j], bars.low[j]);
    EXPECT_EQ(c.values(0, kBarClose)[j], bars.close[j]);
  }
  // Bars 20 and 25 have a close of their own, yet their close slot is blank because the high or
  // the low is empty. Compare the price bars of BOLL and SAR further down, which keep the parts
  // before the first empty one.
  for (int j : {3, 7, 20, 25}) EXPECT_EQ(c.values(0, kBarClose)[j], kNone) << j;

  const std::vector<double> ma5 = c.values(1);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(ma5[j], kNone);
  // Bars 3 and 7 are empty: the window 3..7 averages the other three.
  const float sum = static_cast<float>(bars.close[4]) + static_cast<float>(bars.close[5]) +
                    static_cast<float>(bars.close[6]);
  // The division is done in float and only then widened, as in RefAverage, so that the exact
  // comparison can hold.
  EXPECT_EQ(ma5[7], static_cast<double>(sum / 3.0f));
  const int periods[] = {5, 10, 20, 30};
  for (int r = 1; r <= 4; ++r) ExpectSeries(c.values(r), RefAverage(bars.close, periods[r - 1]), "ma", 0);
}

TEST(CurveArithmetic, ShortCandleRecordLogsAndClampsTheWindow) {
  vztest::ScopedAppFolders folders;
  const HandBars bars;
  const int before = VZTraceAssertionCount();
  // The window asks for 30 bars while the records have room for 12. The call still answers true,
  // at least one assertion is logged, and the 12 points hold the first bars of the window.
  Computed c(ECurveTech_KLINE, bars.columns(), 0, 30, nullptr, 12);
  EXPECT_TRUE(c.answer);
  EXPECT_GT(VZTraceAssertionCount(), before);
  ExpectSeries(c.values(1), Tail(RefAverage(bars.close, 5), 0, 12), "ma5", 0);
}

TEST(CurveArithmetic, VolumeColumnsAveragesAndTurnover) {
  HandBars bars;
  Columns columns = bars.columns();
  // With this capital, bar 2 has volume 1274, or 12.74 hands, over 20000 hands of capital, which
  // is 0.0637 percent.
  columns[chartdata::kShareCapital] = std::vector<double>(30, 2e6);
  columns[chartdata::kShareCapital][4] = kEmpty;
  Computed c(ECurveTech_VOL, columns, 0, 30);
  EXPECT_EQ(c.values(0)[0], 10.0);
  EXPECT_EQ(c.values(0)[9], kNone);
  std::vector<double> ma5 = RefAverage(bars.volume, 5);
  // The marker has to be kept out of the division, since a hundredth of it would no longer be
  // recognised as no value. The average is taken over raw volumes first and divided afterwards, in
  // the order the exact comparison expects.
  for (double& v : ma5) v = v == kNone ? kNone : v / 100;
  ExpectSeries(c.values(1), ma5, "volume ma5", 0);
  // Turnover in percent: hands / (capital / 100) x 100.
  EXPECT_DOUBLE_EQ(c.values(3)[2], bars.volume[2] / 100 / (2e6 / 100) * 100);
  EXPECT_EQ(c.values(3)[4], kNone);  // capital empty
  EXPECT_EQ(c.values(3)[9], kNone);  // volume empty
  EXPECT_FALSE(c.pane.getDataArray()[3].label.isNull());

  // Without a capital column there is no turnover to show: the record keeps its presets and its
  // label stays null, whereas the pane above has a label.
  Computed noCapital(ECurveTech_VOL, bars.columns(), 0, 30);
  EXPECT_TRUE(noCapital.pane.getDataArray()[3].label.isNull());
  EXPECT_EQ(noCapital.values(3), std::vector<double>(30, kNone));
}

// ---- MACD, KDJ, RSI ----

TEST(CurveArithmetic, MacdOfConstantClosesIsZero) {
  Computed c(ECurveTech_MACD, {{chartdata::kClose, std::vector<double>(40, 12.5)}}, 5, 35);
  // Exact zeros can be demanded because every step reproduces 12.5 without rounding: (2 * 12.5 +
  // 11 * 12.5) / 13 is 162.5 / 13.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(c.values(r), std::vector<double>(35, 0.0)) << r;
}

TEST(CurveArithmetic, MacdSkipsEmptyClosesAndCarriesTheAveragesOn) {
  const HandBars bars;
  Computed c(ECurveTech_MACD, bars.columns(), 0, 30);
  const auto ref = RefMacd(bars.close, 12, 26, 9);
  for (int r = 0; r < 3; ++r) ExpectSeries(c.values(r), ref[r], "macd");
  EXPECT_EQ(c.values(1)[7], kNone);
  EXPECT_NE(c.values(1)[8], kNone);
  // Hand check of the first bars: DIF(1) = short - long after one step from C0.
  const double c0 = bars.close[0], c1 = bars.close[1];
  EXPECT_NEAR(c.values(1)[1], (2 * c1 + 11 * c0) / 13 - (2 * c1 + 25 * c0) / 27, 1e-12);
}

TEST(CurveArithmetic, KdjStartsAtBarNFromZero) {
  const HandBars bars;
  Computed c(ECurveTech_KDJ, bars.columns(), 0, 30);
  for (int j = 0; j <= 8; ++j) EXPECT_EQ(c.values(0)[j], kNone) << j;
  const double hhv = *std::max_element(bars.high.begin() + 1, bars.high.begin() + 10);
  const double llv = *std::min_element(bars.low.begin() + 1, bars.low.begin() + 10);
  // K starts from 0 and the new value weighs one third, so the first K is a third of the raw ratio
  // over bars 1 to 9.
  EXPECT_NEAR(c.values(0)[9], (bars.close[9] - llv) / (hhv - llv) * 100 / 3, 1e-12);
  const auto ref = RefKdj(bars, 9, 3, 3);
  for (int r = 0; r < 3; ++r) ExpectSeries(c.values(r), ref[r], "kdj");
  for (int r = 0; r < 3; ++r) {
    for (double v : c.values(r)) EXPECT_TRUE(v == kNone || (v >= 0 && v <= 100));
  }
}

TEST(CurveArithmetic, RsiLimitsAndLinesOfOnePane) {
  std::vector<double> rising(30), flat(30, 8.0);
  for (int i = 0; i < 30; ++i) rising[i] = 10 + i * 0.25;
  Computed up(ECurveTech_RSI, {{chartdata::kClose, rising}}, 0, 30);
  Computed level(ECurveTech_RSI, {{chartdata::kClose, flat}}, 0, 30);
  const int periods[] = {6, 12, 24};
  for (int r = 0; r < 3; ++r) {
    for (int j = 0; j < 30; ++j) {
      // Without losses the ratio is 1 and rounds to exactly 100; without any movement both sums
      // are 0 and the value is 0, not a marker. The first value sits at index period - 1.
      EXPECT_EQ(up.values(r)[j], j >= periods[r] - 1 ? 100.0 : kNone) << r << "," << j;
      EXPECT_EQ(level.values(r)[j], j >= periods[r] - 1 ? 0.0 : kNone) << r << "," << j;
    }
  }
  // Each line of the pane equals one computed alone for its period.
  const HandBars bars;
  Computed pane(ECurveTech_RSI, bars.columns(), 0, 30);
  for (int r = 0; r < 3; ++r) {
    // All three periods are set to the one under test, so record 0 of this pane can stand against
    // line r of the default pane. Equal values show that the lines of one pane do not disturb each
    // other.
    const QVariantList alone = {periods[r], periods[r], periods[r]};
    Computed single(ECurveTech_RSI, bars.columns(), 0, 30, &alone);
    EXPECT_EQ(pane.values(r), single.values(0)) << r;
    ExpectSeries(pane.values(r), RefRsi(bars.close, periods[r]), "rsi", 0);
  }
  // Two decimals, half up: a gain of 1 against a loss of 2 over the first period.
  const QVariantList three = {3, 3, 3};
  Computed hand(ECurveTech_RSI, {{chartdata::kClose, Closes({10, 11, 9})}}, 0, 3, &three);
  EXPECT_EQ(hand.values(0)[2], 33.33);
}

// ---- windowed indicators ----

TEST(CurveArithmetic, WindowedIndicatorsGiveNoValueForTheFirstBars) {
  const HandBars bars;
  struct Case {
    int type;
    int period;
  };
  for (const Case& c : {Case{ECurveTech_WR, 10}, Case{ECurveTech_CCI, 14}, Case{ECurveTech_BIAS, 6}}) {
    Computed computed(c.type, bars.columns(), 0, 30);
    const std::vector<double> values = computed.values(0);
    for (int j = 0; j < c.period - 1; ++j) EXPECT_EQ(values[j], kNone) << c.type << " at " << j;
    EXPECT_NE(values[c.period - 1], kNone) << c.type;
  }
}

TEST(CurveArithmetic, WindowedIndicatorsMatchTheirReferences) {
  const HandBars bars;
  ExpectSeries(Computed(ECurveTech_WR, bars.columns(), 0, 30).values(0), RefWr(bars, 10), "wr");
  ExpectSeries(Computed(ECurveTech_VR, bars.columns(), 0, 30).values(0), RefVr(bars, 26), "vr");
  ExpectSeries(Computed(ECurveTech_CCI, bars.columns(), 0, 30).values(0), RefCci(bars, 14), "cci");
  Computed bias(ECurveTech_BIAS, bars.columns(), 0, 30);
  const int periods[] = {6, 12, 24};
  for (int r = 0; r < 3; ++r) ExpectSeries(bias.values(r), RefBias(bars.close, periods[r]), "bias");
  // WR by hand over a flat stretch: a range gives (HHV - C) / (HHV - LLV) x 100.
  const QVariantList three = {3};
  Columns flat = {
      {chartdata::kHigh, {5, 5, 5, 6}}, {chartdata::kLow, {5, 5, 5, 4}}, {chartdata::kClose, {5, 5, 5, 5.5}}};
  Computed wr(ECurveTech_WR, flat, 0, 4, &three);
  // At bar 2 highs and lows are all 5, the range is 0 and so is the value. At bar 3 the high is 6,
  // the low 4 and the close 5.5, which gives 0.5 / 2 * 100 = 25.
  EXPECT_EQ(wr.values(0), (std::vector<double>{kNone, kNone, 0, 25}));
}

TEST(CurveArithmetic, BollingerBandsNeedAWindowClearOfBarZero) {
  const HandBars bars;
  Computed c(ECurveTech_BOLL, bars.columns(), 0, 30);
  const auto ref = RefBoll(bars.close, 20);
  // Record 0 holds the price bars, so the bands begin at record 1 and the reference index is one
  // less.
  for (int r = 1; r <= 3; ++r) ExpectSeries(c.values(r), ref[r - 1], "boll");
  for (int j = 0; j <= 19; ++j) EXPECT_EQ(c.values(2)[j], kNone) << j;
  EXPECT_NE(c.values(2)[20], kNone);
  // By hand: period 3 over closes 1, 2, 3 after bar 0.
  const QVariantList params = {3, 2};
  Computed hand(ECurveTech_BOLL, {{chartdata::kClose, Closes({100, 1, 2, 3})}}, 0, 4, &params);
  // Bar 2 has three closes behind it, but its window would include bar 0 with its 100. At bar 3
  // the window is 1, 2, 3 with mean 2 and squares 1 + 0 + 1, so the deviation is the root of 2/3.
  EXPECT_EQ(hand.values(2)[2], kNone);
  EXPECT_DOUBLE_EQ(hand.values(2)[3], 2.0);
  EXPECT_DOUBLE_EQ(hand.values(1)[3], 2.0 + 2 * std::sqrt(2.0 / 3));
  EXPECT_DOUBLE_EQ(hand.values(3)[3], 2.0 - 2 * std::sqrt(2.0 / 3));
}

TEST(CurveArithmetic, ShortVisibleWindowsReadTheBandsFromTheHistory) {
  const HandBars bars;
  // Only 8 points are visible while the period is 20, so the values can only come out right if
  // bars before the window are read.
  Computed boll(ECurveTech_BOLL, bars.columns(), 22, 8);
  const auto ref = RefBoll(bars.close, 20);
  for (int r = 1; r <= 3; ++r) ExpectSeries(boll.values(r), Tail(ref[r - 1], 22, 8), "boll window");
  Computed bias(ECurveTech_BIAS, bars.columns(), 25, 5);
  ExpectSeries(bias.values(2), Tail(RefBias(bars.close, 24), 25, 5), "bias window");
  // Only a history shorter than the period gives no value.
  Computed early(ECurveTech_BOLL, bars.columns(), 5, 8);
  EXPECT_EQ(early.values(1), std::vector<double>(8, kNone));
}

// A long history, as a K-line page holds it: a random walk with a few empty markers.
HandBars LongBars(int size) {
  // The constructor already fills 30 bars, so every column is cleared before the long series is
  // written. The series follows from the index alone and is the same in each run. The size must
  // exceed 1500, because markers are set at fixed positions up to that bar.
  HandBars bars;
  bars.open.clear();
  bars.high.clear();
  bars.low.clear();
  bars.close.clear();
  bars.volume.clear();
  double c = 20;
  for (int i = 0; i < size; ++i) {
    c = std::max(1.0, c + 0.37 * std::sin(i * 1.7) + 0.11 * ((i * 31) % 7 - 3));
    bars.close.push_back(c);
    bars.open.push_back(c + 0.05 * ((i % 5) - 2));
    bars.high.push_back(c + 0.2 + 0.01 * (i % 13));
    bars.low.push_back(c - 0.15 - 0.01 * (i % 11));
    bars.volume.push_back(1e4 + (i * 7919) % 50000);
  }
  for (int i : {3, 401, 1222}) bars.close[static_cast<size_t>(i)] = kEmpty;
  bars.high[900] = kEmpty;
  bars.low[1500] = kEmptyUnsigned;
  return bars;
}

void ExpectSameBits(const std::vector<double>& actual, const std::vector<double>& expected,
                    const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t j = 0; j < actual.size(); ++j)
    EXPECT_EQ(std::memcmp(&actual[j], &expected[j], sizeof(double)), 0)
        << what << " at " << j << ": " << actual[j] << " vs " << expected[j];
}

// The visible window of a long history gives bit for bit the values of the one-bar-at-a-time references:
// the window sums side by side in lanes and the recursions over the history change no last place.
TEST(CurveArithmetic, LongHistoriesGiveTheBarByBarValuesBitForBit) {
  const HandBars bars = LongBars(2000);
  struct Window {
    int start;
    int count;
  };
  // The windows cover the end of the history, its beginning, a single last bar, and a stretch from
  // bar 25 to 227 that begins inside the longer averaging periods.
  for (const Window& w : {Window{1760, 240}, Window{0, 240}, Window{1999, 1}, Window{25, 203}}) {
    const std::string at = " from " + std::to_string(w.start);
    Computed kline(ECurveTech_KLINE, bars.columns(), w.start, w.count);
    for (int r = 0; r < kline.pane.getDataArrayCount(); ++r) {
      const CurveData& record = kline.pane.getDataArray()[r];
      // The candle record holds prices, not an average, and is passed over. Periods are read from
      // the records rather than written here, so the references follow whatever the pane was set
      // up with.
      if (record.showType != kShowLine) continue;
      ExpectSameBits(kline.values(r), Tail(RefAverage(bars.close, record.param), w.start, w.count),
                     "MA" + std::to_string(record.param) + at);
    }
    Computed boll(ECurveTech_BOLL, bars.columns(), w.start, w.count);
    const auto bands = RefBoll(bars.close, boll.pane.getDataArray()[1].param);
    for (int r = 1; r <= 3; ++r)
      ExpectSameBits(boll.values(r), Tail(bands[r - 1], w.start, w.count), "BOLL" + at);
    for (int type : {static_cast<int>(ECurveTech_RSI), static_cast<int>(ECurveTech_RSI_CLOUD)}) {
      Computed rsi(type, bars.columns(), w.start, w.count);
      for (int r = 0; r < rsi.pane.getDataArrayCount(); ++r)
        ExpectSameBits(rsi.values(r),
                       Tail(RefRsi(bars.close, rsi.pane.getDataArray()[r].param), w.start, w.count),
                       "RSI" + at);
    }
    for (int type : {static_cast<int>(ECurveTech_KDJ), static_cast<int>(ECurveTech_KDJ_CLOUD)}) {
      Computed kdj(type, bars.columns(), w.start, w.count);
      const CurveData* records = kdj.pane.getDataArray();
      const auto lines = RefKdj(bars, records[0].param, records[1].param, records[2].param);
      for (int r = 0; r < 3; ++r) ExpectSameBits(kdj.values(r), Tail(lines[r], w.start, w.count), "KDJ" + at);
    }
    Computed wr(ECurveTech_WR, bars.columns(), w.start, w.count);
    for (int r = 0; r < wr.pane.getDataArrayCount(); ++r)
      ExpectSameBits(wr.values(r), Tail(RefWr(bars, wr.pane.getDataArray()[r].param), w.start, w.count),
                     "WR" + at);
  }
}

// A redraw resumes the recursive lines from the last run's state only over bars that did not change.
TEST(CurveArithmetic, ChangedHistoryBarsRunTheRecursiveLinesAgain) {
  const HandBars bars = LongBars(2000);
  HandBars changed = bars;
  // Both changed bars lie before 1760, outside the window drawn below, so only the recursion over
  // the history can carry their effect into the visible values.
  changed.close[500] += 0.01;
  changed.high[1700] += 0.5;
  HandBars appended = bars;
  appended.close.back() += 0.2;  // the last bar pushed again
  auto expectRsiAndKdj = [](const HandBars& b, int start, int count, const std::string& what) {
    Computed rsi(ECurveTech_RSI, b.columns(), start, count);
    for (int r = 0; r < rsi.pane.getDataArrayCount(); ++r)
      ExpectSameBits(rsi.values(r), Tail(RefRsi(b.close, rsi.pane.getDataArray()[r].param), start, count),
                     "RSI " + what);
    Computed kdj(ECurveTech_KDJ, b.columns(), start, count);
    const CurveData* records = kdj.pane.getDataArray();
    const auto lines = RefKdj(b, records[0].param, records[1].param, records[2].param);
    for (int r = 0; r < 3; ++r) ExpectSameBits(kdj.values(r), Tail(lines[r], start, count), "KDJ " + what);
  };
  // The order of these calls is the test. Each run differs from the one before it in a history
  // bar, the last bar or the window, and each pane is new, so state kept from the previous run
  // must be dropped or resumed correctly for the bits to match.
  expectRsiAndKdj(bars, 1760, 240, "first run");
  expectRsiAndKdj(changed, 1760, 240, "a bar before the window changed");
  expectRsiAndKdj(bars, 1760, 240, "back to the first bars");
  expectRsiAndKdj(appended, 1760, 240, "the last bar changed");
  expectRsiAndKdj(bars, 1700, 240, "scrolled back");
  expectRsiAndKdj(bars, 1759, 241, "one bar more");
}

TEST(CurveArithmetic, PriceBarsKeepTheirPartsUpToTheFirstEmptyOne) {
  const HandBars bars;  // low 25 empty, high 20 empty, close 7 empty
  for (int type : {ECurveTech_BOLL, ECurveTech_SAR}) {
    Computed c(type, bars.columns(), 0, 30);
    EXPECT_EQ(c.values(0, kBarOpen)[25], bars.open[25]);
    EXPECT_EQ(c.values(0, kBarClose)[25], bars.close[25]);
    EXPECT_EQ(c.values(0, kBarHigh)[25], bars.high[25]);
    EXPECT_EQ(c.values(0, kBarLow)[25], kNone);
    // Order open, close, high, low: an empty close stops before high and low.
    EXPECT_EQ(c.values(0, kBarOpen)[7], bars.open[7]);
    EXPECT_EQ(c.values(0, kBarHigh)[7], kNone);
    EXPECT_EQ(c.values(0, kBarClose)[20], bars.close[20]);
    // The low of bar 20 has a value, but the empty high comes before it in the order and ends the
    // copying.
    EXPECT_EQ(c.values(0, kBarLow)[20], kNone);
  }
}

TEST(CurveArithmetic, BiasWithAZeroMeanGivesNoValue) {
  Computed c(ECurveTech_BIAS, {{chartdata::kClose, std::vector<double>(10, kEmpty)}}, 0, 10);
  // Empty closes count as 0, so the six-bar line has windows whose mean is 0. The lines of 12 and
  // 24 have no value anyway, since there are only 10 bars.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(c.values(r), std::vector<double>(10, kNone));
}

TEST(CurveArithmetic, DmaMarksTheShortHistoryAndAveragesVisiblePoints) {
  std::vector<double> closes(12);
  for (int i = 0; i < 12; ++i) closes[i] = 10 + (i % 4);
  const QVariantList params = {2, 4, 3};  // short 2, long 4, average 3
  Computed c(ECurveTech_DMA, {{chartdata::kClose, closes}}, 0, 12, &params);
  std::vector<double> ddd(12, kDmaNone), ama(12, kDmaNone);
  for (int i = 4; i < 12; ++i) {
    ddd[i] =
        (closes[i] + closes[i - 1]) / 2 - (closes[i] + closes[i - 1] + closes[i - 2] + closes[i - 3]) / 4;
  }
  for (int i = 4; i < 12; ++i) {
    double sum = 0;
    // Marked points count as 0 and the divisor stays 3. Bar 4 has a difference of 0 and bar 5 has
    // 10.5 - 11.5 = -1, so the average at bar 5 is (-1 + 0 + 0) / 3.
    for (int p = i; p > i - 3; --p) sum += ddd[p] == kDmaNone ? 0 : ddd[p];
    ama[i] = sum / 3;
  }
  ExpectSeries(c.values(0), ddd, "ddd");
  ExpectSeries(c.values(1), ama, "ama");
  EXPECT_EQ(c.values(2), std::vector<double>(12, kNone));

  // A short period longer than the long one: its window reaching bar 0 also marks the point.
  const QVariantList longShort = {6, 4, 3};
  Computed swapped(ECurveTech_DMA, {{chartdata::kClose, closes}}, 0, 12, &longShort);
  for (int j = 0; j < 6; ++j) EXPECT_EQ(swapped.values(0)[j], kDmaNone) << j;
  EXPECT_NE(swapped.values(0)[6], kDmaNone);

  // With default periods the first 50 bars are marked.
  Computed defaults(ECurveTech_DMA, {{chartdata::kClose, std::vector<double>(60, 3.0)}}, 0, 60);
  for (int j = 0; j < 60; ++j) EXPECT_EQ(defaults.values(0)[j], j < 50 ? kDmaNone : 0.0) << j;
}

TEST(CurveArithmetic, ParametersOfZeroOrLessGiveNoValue) {
  const HandBars bars;
  for (int type : {ECurveTech_RSI, ECurveTech_VR, ECurveTech_BIAS, ECurveTech_CCI, ECurveTech_BOLL,
                   ECurveTech_DMA, ECurveTech_WR}) {
    for (int param : {0, -4}) {
      CurveMenager pane;
      pane.createDataArray(30, type);
      for (int r = 0; r < pane.getDataArrayCount(); ++r) {
        // The parameter is written into the finished records, so the arithmetic itself has to cope
        // with it. It still answers true, and even DMA leaves kNone here rather than its own
        // marker.
        if (pane.getDataArray()[r].showType != kShowPriceBars) pane.getDataArray()[r].param = param;
      }
      auto data = MakeCurveData(bars.columns());
      EXPECT_TRUE(CurveArithmetic::preProcessData(&pane, data.get(), 0, 30));
      for (int r = 0; r < pane.getDataArrayCount(); ++r) {
        if (pane.getDataArray()[r].showType == kShowPriceBars) continue;
        EXPECT_EQ(RecordValues(pane, r), std::vector<double>(30, kNone)) << type << " record " << r;
      }
    }
  }
}

// ---- server columns ----

TEST(CurveArithmetic, ServerColumnIndicators) {
  Columns columns = {{chartdata::kBarometer, {3.7, kEmpty, -2.5, 0}},
                     {chartdata::kWaveSignal, {2, 3, 1, kEmpty}},
                     {chartdata::kServerSar, {kEmpty, 9.25, kEmptyUnsigned, 10.1}},
                     {chartdata::kLargeOrderAmount, {5, kEmpty, 7, 8}}};
  // Values are cut towards zero, 3.7 to 3 and -2.5 to -2, and an empty value becomes 0 instead of
  // a gap.
  EXPECT_EQ(Computed(ECurveTech_DPQYB, columns, 0, 4).values(0), (std::vector<double>{3, 0, -2, 0}));
  EXPECT_EQ(Computed(ECurveTech_KWTR, columns, 0, 4).values(0),
            (std::vector<double>{0.8, kNone, -0.8, kNone}));
  // SAR sits in record 1 behind the price bars and turns an empty value into 0. It passes through
  // a float, so 10.1 comes back as the nearest float, while 9.25 is exact.
  EXPECT_EQ(Computed(ECurveTech_SAR, columns, 0, 4).values(1),
            (std::vector<double>{0, 9.25, 0, static_cast<double>(10.1f)}));
  EXPECT_EQ(Computed(ECurveTech_DDJE, columns, 0, 4).values(0), (std::vector<double>{5, kNone, 7, 8}));

  // Panes whose columns are absent keep their presets.
  for (int type : {ECurveTech_BBD, ECurveTech_KWTR, ECurveTech_DDJL, ECurveTech_DDJE, ECurveTech_ZLMM}) {
    Computed none(type, {{chartdata::kClose, {1, 2, 3, 4}}}, 0, 4);
    for (int r = 0; r < none.pane.getDataArrayCount(); ++r) {
      EXPECT_EQ(none.values(r), std::vector<double>(4, kNone)) << type;
    }
  }
}

TEST(CurveArithmetic, NetValueSumsAndAverages) {
  const std::vector<double> a = {10, 20, kEmpty, 40, 50}, b = {1, 1, 1, 1, 1}, c = {5, 5, 5, 5, 5},
                            d = {2, 2, 2, 2, 2};
  Columns bbd = {{chartdata::kBbdBuyA, a},
                 {chartdata::kBbdBuyB, b},
                 {chartdata::kBbdSellA, c},
                 {chartdata::kBbdSellB, d}};
  Computed sums(ECurveTech_BBD, bbd, 0, 5);
  // Each bar is A + B of the buy side less A + B of the sell side: 10 + 1 - 5 - 2 = 4. One empty
  // part blanks the whole bar.
  EXPECT_EQ(sums.values(0), (std::vector<double>{4, 14, kNone, 34, 44}));
  EXPECT_EQ(sums.values(1), (std::vector<double>{kNone, kNone, kNone, 48, 78}));  // 3-bar sums of valid bars
  // Bar 4 adds the four valid bars of its five: 4 + 14 + 34 + 44 = 96. In the shorter sum bar 3
  // skips the empty bar 2 and gives 14 + 34 = 48, while bar 2 itself stays without a value.
  EXPECT_EQ(sums.values(2), (std::vector<double>{kNone, kNone, kNone, kNone, 96}));

  Columns ddjl = {{chartdata::kLargeOrderNetVolume, {1, 2, 3, 4, kEmpty, 6, 7, 8, 9, 10}}};
  Computed net(ECurveTech_DDJL, ddjl, 0, 10);
  EXPECT_EQ(net.values(0)[4], kNone);
  // The average covers five bars and divides by those with a value: at index 5 it is (2 + 3 + 4 +
  // 6) / 4, and at index 9, clear of the gap, 40 / 5 = 8.
  EXPECT_EQ(net.values(1), (std::vector<double>{kNone, kNone, kNone, kNone, kNone, 15.0 / 4, 20.0 / 4,
                                                25.0 / 4, 30.0 / 4, 8}));
}

TEST(CurveArithmetic, MainForceSumsAndShareOfVolume) {
  Columns columns = {{chartdata::kZlmm1, {100, 100, kEmpty}},
                     {chartdata::kZlmm2, {200, 200, 200}},
                     {chartdata::kZlmm3, {-300, -300, -300}},
                     {chartdata::kZlmm4, {-50, -50, -50}},
                     {chartdata::kVolume, {10000, 0, 10000}}};
  Computed c(ECurveTech_ZLMM, columns, 0, 3);
  // The four parts add up to 100 + 200 - 300 - 50 = -50, shown divided by 100. The empty first
  // part at bar 2 blanks the lines that use it; records 3 and 5 do not and keep their values.
  EXPECT_EQ(c.values(0), (std::vector<double>{-0.5, -0.5, kNone}));
  EXPECT_EQ(c.values(1), (std::vector<double>{-0.5 / 100 * 100, kNone, kNone}));  // no share of no volume
  EXPECT_EQ(c.values(2), (std::vector<double>{3, 3, kNone}));
  EXPECT_EQ(c.values(3), (std::vector<double>{-3.5, -3.5, -3.5}));
  EXPECT_EQ(c.values(4), (std::vector<double>{1, 1, kNone}));
  EXPECT_EQ(c.values(5), (std::vector<double>{-3, -3, -3}));
}

}  // namespace

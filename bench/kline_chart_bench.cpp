// The K-line chart widened so that 400 day bars show, with the moving averages above and MACD below: one
// whole drawing pass into an image, as a ratio to the same shapes drawn with plain QPainter calls (grid,
// candles, four average lines, MACD columns and lines, scale labels) and to QPainter filling the area, and
// one curve
// calculation over 400 shown of 10,000 held bars, as a ratio to the indicator arithmetic alone over the
// same bars (the window, both panes and their drawing objects are what it adds). Both references are
// measured in this run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "chart/chart_constants.h"
#include "chart/curve_arithmetic.h"
#include "chart/curve_kline.h"
#include "comm/curve_data.h"
#include "config/page_ids.h"
#include "kline_bars.h"
#include "plain_kline.h"
#include "platform/ui/view.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHeld = 10000;
constexpr int kShown = 400;
constexpr int kBarWidth = 4;
// 400 bars of 4 points, the two empty places, the price scale and the right margin.
constexpr int kWidth = (kShown + 2) * kBarWidth + 50 + 5;
constexpr int kHeight = 300;
constexpr int kMacd = 3;

// The chart holding the bars, showing the newest ones with MACD below.
class BenchKline : public CurveKline {
 public:
  using CurveKline::CurveKline;
  void hold(std::unique_ptr<CVZCurveData> data) {
    _stuffData = std::move(data);
    _stuffCol = kHeld;
    _columnWidth = kBarWidth;
    _columnStart = kHeld - kShown;
    _currentTechType = kMacd;
    _techTypeArrayCount = std::max(_techTypeArrayCount, 1);
  }
  const CVZCurveData* held() const { return _stuffData.get(); }
};

struct Chart {
  Chart() {
    page.setTag(kPageStockKLine);
    chart = new BenchKline(VZNibDecoding{}, &page);
    chart->setPageId(kPageStockKLine);
    chart->setFrame(QRectF(0, 0, kWidth, kHeight));
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}}));
    chart->onFinishInflate();
    chart->hold(BenchKlineBars(kHeld));
    chart->calculateCurveData();
  }
  VZView page;
  BenchKline* chart = nullptr;
};

Chart& TheChart() {
  static Chart chart;
  return chart;
}

double g_fillNanos = 0;
double g_plainNanos = 0;
double g_drawNanos = 0;
double g_arithmeticNanos = 0;

const PlainKlineFrame kPlainFrame{kHeld - kShown, kShown, kBarWidth, kWidth, kHeight};

double Time(benchmark::State& state, const std::function<void()>& step) {
  const auto start = Clock::now();
  for (auto _ : state) step();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

void BM_PlainFillOfTheChartArea(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  g_fillNanos = Time(state, [&] {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
  });
}
BENCHMARK(BM_PlainFillOfTheChartArea)->Unit(benchmark::kMicrosecond);

void BM_PlainShapesOf400Bars(benchmark::State& state) {
  const PlainKlineShapes shapes = MakePlainKlineShapes(TheChart().chart->held(), kHeld, kPlainFrame);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  g_plainNanos = Time(state, [&] {
    image.fill(Qt::black);
    QPainter painter(&image);
    DrawPlainKline(painter, shapes, kPlainFrame);
  });
}
BENCHMARK(BM_PlainShapesOf400Bars)->Unit(benchmark::kMicrosecond);

void BM_DrawingPassOf400Bars(benchmark::State& state) {
  BenchKline* chart = TheChart().chart;
  if (chart->columnCount() != kShown) state.SkipWithError("the window does not show 400 bars");
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const double nanos = Time(state, [&] {
    image.fill(Qt::white);
    QPainter painter(&image);
    chart->drawRect(&painter);
  });
  if (g_fillNanos > 0) state.counters["ratio_vs_fill"] = nanos / g_fillNanos;
  if (g_plainNanos > 0) state.counters["ratio_vs_plain"] = nanos / g_plainNanos;
  g_drawNanos = nanos;
}
BENCHMARK(BM_DrawingPassOf400Bars)->Unit(benchmark::kMicrosecond);

void BM_ArithmeticOf400Bars(benchmark::State& state) {
  const CVZCurveData* data = TheChart().chart->held();
  const int start = kHeld - kShown;
  g_arithmeticNanos = Time(state, [&] {
    CurveMenager top, bottom;
    top.createDataArray(kShown, 1);
    bottom.createDataArray(kShown, kMacd);
    CurveArithmetic::preProcessData(&top, data, start, kShown);
    CurveArithmetic::preProcessData(&bottom, data, start, kShown);
    benchmark::DoNotOptimize(top.getDataArray());
  });
}
BENCHMARK(BM_ArithmeticOf400Bars)->Unit(benchmark::kMicrosecond);

void BM_CurveCalculationOf400Of10000Bars(benchmark::State& state) {
  BenchKline* chart = TheChart().chart;
  const double nanos = Time(state, [&] { chart->calculateCurveData(); });
  if (chart->columnCount() != kShown) state.SkipWithError("the window does not show 400 bars");
  if (g_arithmeticNanos > 0) state.counters["ratio_vs_arithmetic"] = nanos / g_arithmeticNanos;
}
BENCHMARK(BM_CurveCalculationOf400Of10000Bars)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_drawNanos > 0 && g_plainNanos > 0)
    std::printf("ratio drawing pass / the same shapes drawn plainly: %.2f (no goal set)\n",
                g_drawNanos / g_plainNanos);
  return 0;
}

// Drawing a K-line pane: 2,000 candles and two indicator lines into a 480x320 image through the chart
// drawing tools, as a ratio to QPainter drawing the same number of plain rectangles and lines in this run.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "chart/chart_constants.h"
#include "chart/curve_draw_tool.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCandles = 2000;
constexpr int kWidth = 480;
constexpr int kHeight = 320;

struct Scene {
  std::vector<QPointF> open, close, high, low, lineA, lineB;
  Scene() {
    for (int k = 0; k < kCandles; ++k) {
      const double x = k * static_cast<double>(kWidth) / kCandles;
      const double mid = 160 + 80 * std::sin(k / 90.0);
      open.emplace_back(x, mid - 6 * std::sin(k * 0.7));
      close.emplace_back(x + 0.2, mid + 6 * std::cos(k * 0.3));
      high.emplace_back(x, mid - 15);
      low.emplace_back(x, mid + 15);
      lineA.emplace_back(x, mid + 20 * std::sin(k / 30.0));
      lineB.push_back(k % 97 == 0 ? QPointF(-FLT_MAX, -FLT_MAX) : QPointF(x, mid - 25));
    }
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

const QColor kRise = CurveDrawTool::cgcolorWithInt(chartcolor::kRed);
const QColor kFall = CurveDrawTool::cgcolorWithInt(chartcolor::kGreen);

void DrawWithTools(QPainter* p) {
  const Scene& s = TheScene();
  for (int k = 0; k < kCandles; ++k) {
    const bool rise = s.close[k].y() < s.open[k].y();
    CurveDrawTool::drawKLineColumn(p, s.open[k], s.close[k], s.high[k], s.low[k], rise ? kRise : kFall,
                                   !rise);
  }
  CurveDrawTool::drawCurveWithoutIvnalidPoints(p, s.lineA.data(), kCandles, QColor(0x99, 0, 0xff));
  CurveDrawTool::drawCurveWithoutIvnalidPoints(p, s.lineB.data(), kCandles, QColor(0xff, 0xae, 0));
}

// The same number of rectangles and lines with QPainter's own calls.
void DrawPlain(QPainter* p) {
  const Scene& s = TheScene();
  for (int k = 0; k < kCandles; ++k) {
    const QRectF body(s.open[k], s.close[k]);
    p->fillRect(body.normalized(), k % 2 ? kRise : kFall);
    p->drawLine(s.high[k], s.low[k]);
  }
  // Two lines of as many points; QPainter has no way to step over gaps, so the gapless one twice.
  p->drawPolyline(s.lineA.data(), kCandles);
  p->drawPolyline(s.lineA.data(), kCandles);
}

double g_plainNanos = 0;
double g_toolNanos = 0;

double Measure(benchmark::State& state, void (*draw)(QPainter*)) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const auto start = Clock::now();
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(&painter);
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

void BM_PlainRectanglesAndLines(benchmark::State& state) {
  g_plainNanos = Measure(state, DrawPlain);
}
BENCHMARK(BM_PlainRectanglesAndLines)->Unit(benchmark::kMicrosecond);

void BM_CandlesAndTwoLines(benchmark::State& state) {
  g_toolNanos = Measure(state, DrawWithTools);
  if (g_plainNanos > 0) state.counters["ratio_vs_plain"] = g_toolNanos / g_plainNanos;
}
BENCHMARK(BM_CandlesAndTwoLines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_plainNanos > 0 && g_toolNanos > 0) {
    std::printf("ratio 2000 candles + 2 lines / plain rectangles and lines: %.2f\n",
                g_toolNanos / g_plainNanos);
  }
  return 0;
}

// The landscape K-line page during a drag: one redraw after a one-bar move (the drag step's curve
// calculation and the whole drawing pass) with 256 bars of 2 points shown of 1,000 held and MACD below,
// on a 568-point-wide chart, as a ratio to the same shapes worked out for the moved window and drawn with
// plain QPainter calls, and to QPainter filling the same area, both in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "chart/chart_constants.h"
#include "comm/curve_data.h"
#include "config/page_ids.h"
#include "kline_bars.h"
#include "pages/kline/curve_kline_heng.h"
#include "plain_kline.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHeld = 1000;
constexpr int kShown = 256;
constexpr int kBarWidth = 2;
constexpr int kMacd = 3;

class BenchHeng : public CurveKline_heng {
 public:
  using CurveKline_heng::CurveKline_heng;
  void hold(std::unique_ptr<CVZCurveData> data) {
    _stuffData = std::move(data);
    _stuffCol = kHeld;
    _columnWidth = kBarWidth;
    _columnCount = kShown;
    _columnStart = kHeld / 2;
    _currentTechType = kMacd;
    _techTypeArrayCount = std::max(_techTypeArrayCount, 1);
  }
};

struct Chart {
  Chart() {
    // A tall screen widens the 480-point landscape frame to 568: 513 points of graph, 256 bars of 2.
    VZMainScreen::setBounds(QRectF(0, 0, 320, 568));
    page.setTag(kPageLandscapeKLine);
    chart = new BenchHeng(VZNibDecoding{}, &page);
    chart->setPageId(kPageLandscapeKLine);
    chart->setFrame(QRectF(0, 0, 480, 320));
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}}));
    chart->onFinishInflate();
    chart->hold(BenchKlineBars(kHeld));
    chart->calculateCurveData();
    // A finger down in the upper graph, then a long move: a drag from here on.
    const QRectF g = chart->rcTopGraph();
    at = QPointF(g.center().x(), g.center().y());
    chart->touchesBeganSet({at});
    chart->touchesMovedSet({at + QPointF(120, 0)});
    at += QPointF(120, 0);
  }
  VZView page;
  BenchHeng* chart = nullptr;
  QPointF at;
  std::unique_ptr<CVZCurveData> bars = BenchKlineBars(kHeld);
};

Chart& TheChart() {
  static Chart chart;
  return chart;
}

double g_fillNanos = 0;
double g_plainNanos = 0;
double g_dragNanos = 0;

double Time(benchmark::State& state, const std::function<void()>& step) {
  const auto start = Clock::now();
  for (auto _ : state) step();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

void BM_PlainFillOfTheLandscapeChart(benchmark::State& state) {
  QImage image(568, 320, QImage::Format_ARGB32_Premultiplied);
  g_fillNanos = Time(state, [&] {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
  });
}
BENCHMARK(BM_PlainFillOfTheLandscapeChart)->Unit(benchmark::kMicrosecond);

// A plain drag step: the moved window's shapes worked out again, then drawn.
void BM_PlainDragStepOf256Of1000Bars(benchmark::State& state) {
  const CVZCurveData* bars = TheChart().bars.get();
  QImage image(568, 320, QImage::Format_ARGB32_Premultiplied);
  PlainKlineFrame frame{kHeld / 2, kShown, kBarWidth, 568, 320};
  int step = 1;
  g_plainNanos = Time(state, [&] {
    step = -step;
    frame.first += step;
    const PlainKlineShapes shapes = MakePlainKlineShapes(bars, kHeld, frame);
    image.fill(Qt::black);
    QPainter painter(&image);
    DrawPlainKline(painter, shapes, frame);
  });
}
BENCHMARK(BM_PlainDragStepOf256Of1000Bars)->Unit(benchmark::kMicrosecond);

void BM_DragRedrawOf256Of1000Bars(benchmark::State& state) {
  Chart& c = TheChart();
  if (c.chart->moveAction() != 1) state.SkipWithError("the move did not start a drag");
  if (c.chart->columnCount() < kShown - 2) state.SkipWithError("the window does not show 256 bars");
  QImage image(568, 320, QImage::Format_ARGB32_Premultiplied);
  double step = kBarWidth;
  const double nanos = Time(state, [&] {
    // One bar back and forth, so the window stays inside the held bars.
    step = -step;
    c.at += QPointF(step, 0);
    c.chart->touchesMovedSet({c.at});
    image.fill(Qt::white);
    QPainter painter(&image);
    c.chart->drawRect(&painter);
  });
  if (g_fillNanos > 0) state.counters["ratio_vs_fill"] = nanos / g_fillNanos;
  if (g_plainNanos > 0) state.counters["ratio_vs_plain"] = nanos / g_plainNanos;
  g_dragNanos = nanos;
  state.counters["shown"] = c.chart->columnCount();
}
BENCHMARK(BM_DragRedrawOf256Of1000Bars)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_dragNanos > 0 && g_plainNanos > 0)
    std::printf("ratio drag redraw / the same shapes worked out and drawn plainly: %.2f (no goal set)\n",
                g_dragNanos / g_plainNanos);
  return 0;
}

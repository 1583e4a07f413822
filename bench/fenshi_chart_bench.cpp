// The time-sharing chart of a 240-minute day: one pushed minute taken (decoded, merged, both panes rebuilt)
// and the chart redrawn, and a cursor move (hit test and redraw), each as a ratio to the same two panes
// drawn with plain QPainter calls (grid, price and average lines, the previous close, volume columns, scale
// labels) and to QPainter drawing the 240 points as one polyline, in this run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/curve_fenshi.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "config/page_ids.h"
#include "wire_encode/fenshi_answer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMinutes = 240;
constexpr int kWidth = 320;
constexpr int kHeight = 300;

// Builds the minutes from first up to, but not including, end. Volumes are running totals of the
// day, so a short push carries the same figures as the full day does at those minutes.
VZFenShiAnswer Day(int first, int end) {
  VZFenShiAnswer a;
  a.code = u"600000";
  a.dPreClose = 10;
  a.dFiveDayVolume = 5e7;
  a.sessions = {570 * 60, 691 * 60, 780 * 60, 901 * 60};
  a.nDataId = 1;
  a.nFirstIndex = first;
  double volume = 0;
  for (int i = 0; i < end; ++i) {
    volume += 1000 + 300 * std::sin(i);
    // Skips a minute only after its volume is added, which keeps the running total right when
    // first is above 0.
    if (i < first) continue;
    VZFenShiMinute m;
    // The first 121 minutes run from 570 (09:30) to 690 (11:30); minute 121 jumps over the break
    // to 780 (13:00), and minute 239 ends at 898.
    m.nTime = VZFenShiTime(2026, 12, 15, i < 121 ? 570 + i : 780 + i - 121);
    m.dPrice = 10 + 0.2 * std::sin(i / 11.0);
    m.dVolume = volume;
    m.dAmount = volume * 10;
    a.minutes.push_back(m);
  }
  return a;
}

// Passes encoded bytes through the decoder, so decoding is part of a pushed minute's time. If no
// answer comes out, the chart is left as it was. The pushed flag is set before the chart sees the
// answer, and the file object lives until setData has returned.
void Feed(CurveFenShi& chart, const std::vector<uint8_t>& bytes, bool pushed) {
  CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  CVZStuffBaseStruct* answer = file.GetDataReady();
  if (!answer) return;
  answer->SetRealData(pushed ? 1 : 0);
  chart.setData(answer);
}

struct Chart {
  // Sets up a chart with a full day, outside any timing. The page is tagged before the chart is
  // built on it, and the frame and stock code are in place before onFinishInflate and the first
  // answer.
  Chart() {
    page.setTag(kPageStockTrend);
    chart = new CurveFenShi(VZNibDecoding{}, &page);
    chart->setFrame(QRectF(0, 0, kWidth, kHeight));
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}}));
    chart->onFinishInflate();
    Feed(*chart, VZBuildFenShiAnswer(Day(0, kMinutes)), false);
  }
  VZView page;
  CurveFenShi* chart = nullptr;
};

void Mouse(QWidget* target, QEvent::Type type, QPointF at) {
  QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers at once and does not take the event over, so the event can live on the
  // stack and has been handled when this returns.
  QCoreApplication::sendEvent(target, &event);
}

// Zero until the references have run. They are registered ahead of the two chart benchmarks, whose
// ratios would otherwise be left out.
double g_polylineNanos = 0;
double g_panesNanos = 0;
std::map<std::string, double> g_ratios;

double Time(benchmark::State& state, const std::function<void(QPainter*)>& step) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const auto start = Clock::now();
  // Clearing the image and opening a painter are timed in every benchmark alike, so they weigh on
  // both sides of a ratio. The painter closes at the end of each pass, before the image is filled
  // again.
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    step(&painter);
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
         static_cast<double>(state.iterations());
}

void BM_OnePolylineOf240Points(benchmark::State& state) {
  std::vector<QPointF> points;
  // A step of 1.07 puts the last of the 240 points at about x = 310.7, inside the width of 320.
  for (int i = 0; i < kMinutes; ++i) points.emplace_back(55 + i * 1.07, 100 + 50 * std::sin(i / 11.0));
  g_polylineNanos = Time(state, [&](QPainter* p) { p->drawPolyline(points.data(), kMinutes); });
}
BENCHMARK(BM_OnePolylineOf240Points)->Unit(benchmark::kMicrosecond);

// The two panes in plain calls: a dashed grid and previous close, the price and average lines, a volume
// column per minute, the scale's labels.
void DrawPlainPanes(QPainter* p, const std::vector<QPointF>& price, const std::vector<QPointF>& average,
                    const std::vector<double>& volume) {
  constexpr double kLeft = 55, kPriceBottom = 200, kVolumeTop = 215, kVolumeBottom = 295;
  p->setPen(QPen(QColor(0x40, 0x40, 0x40), 1, Qt::DashLine));
  for (int r = 0; r <= 4; ++r) p->drawLine(QPointF(kLeft, r * 50.0), QPointF(kWidth, r * 50.0));
  for (int c = 1; c < 4; ++c) p->drawLine(QPointF(kLeft + c * 64.0, 0), QPointF(kLeft + c * 64.0, kHeight));
  p->setPen(QPen(Qt::gray, 1, Qt::DashLine));
  p->drawLine(QPointF(kLeft, 100), QPointF(kWidth, 100));
  p->setPen(Qt::white);
  p->drawPolyline(price.data(), static_cast<int>(price.size()));
  p->setPen(Qt::yellow);
  p->drawPolyline(average.data(), static_cast<int>(average.size()));
  // Needs at least one volume, as the maximum is read without a check. The largest column spans
  // the full 80 pixels, from 295 up to 215.
  const double top = *std::max_element(volume.begin(), volume.end());
  for (size_t i = 0; i < volume.size(); ++i) {
    p->setPen(i % 2 ? QColor(0xff, 0x33, 0x33) : QColor(0x00, 0xcc, 0x66));
    const double x = kLeft + static_cast<double>(i) * 1.07;
    p->drawLine(QPointF(x, kVolumeBottom),
                QPointF(x, kVolumeBottom - volume[i] / top * (kVolumeBottom - kVolumeTop)));
  }
  p->setPen(Qt::lightGray);
  for (int r = 0; r <= 4; ++r) {
    // The labels run from 10.20 down to 9.80 and, on the right, from 2.00% to -2.00%, the same
    // distance from a previous close of 10.
    p->drawText(QPointF(2, r * 50.0 + 10), QString::number(10.2 - r * 0.1, 'f', 2));
    p->drawText(QPointF(kWidth - 40, r * 50.0 + 10), QString::number(2.0 - r, 'f', 2) + QLatin1Char('%'));
  }
  p->drawText(QPointF(kLeft, kPriceBottom + 12), QStringLiteral("09:30"));
  p->drawText(QPointF(kWidth - 30, kPriceBottom + 12), QStringLiteral("15:00"));
}

void BM_PlainTwoPanes(benchmark::State& state) {
  std::vector<QPointF> price, average;
  std::vector<double> volume;
  double sum = 0;
  for (int i = 0; i < kMinutes; ++i) {
    const double v = 10 + 0.2 * std::sin(i / 11.0);
    sum += v;
    // A price of 10 falls on the previous close line at y = 100; 10.2 reaches 0 and 9.8 reaches
    // 200, so the curve fills the upper pane.
    price.emplace_back(55 + i * 1.07, 100 - (v - 10) * 500);
    // The plain mean of the prices so far, not weighted by volume.
    average.emplace_back(55 + i * 1.07, 100 - (sum / (i + 1) - 10) * 500);
    volume.push_back(1000 + 300 * std::sin(i));
  }
  g_panesNanos = Time(state, [&](QPainter* p) { DrawPlainPanes(p, price, average, volume); });
}
BENCHMARK(BM_PlainTwoPanes)->Unit(benchmark::kMicrosecond);

void BM_PushedMinuteRebuildAndRedraw(benchmark::State& state) {
  Chart c;
  // The minute in progress again, with the new one: the day stays 240 minutes long after the first.
  const std::vector<uint8_t> push = VZBuildFenShiAnswer(Day(kMinutes - 2, kMinutes));
  // The push is encoded once, outside the timing. Each pass decodes and merges the same two
  // minutes again, then draws straight into the painter it is given.
  const double nanos = Time(state, [&](QPainter* p) {
    Feed(*c.chart, push, true);
    c.chart->drawRect(p);
  });
  if (g_polylineNanos > 0) state.counters["ratio_vs_polyline"] = nanos / g_polylineNanos;
  if (g_panesNanos > 0) g_ratios["pushed minute, rebuild and redraw"] = nanos / g_panesNanos;
}
BENCHMARK(BM_PushedMinuteRebuildAndRedraw)->Unit(benchmark::kMicrosecond);

void BM_CursorMoveAndRedraw(benchmark::State& state) {
  Chart c;
  // A finger down in the upper pane, then moved along it, as the mouse events bring it.
  Mouse(c.chart, QEvent::MouseButtonPress, QPointF(60, 100));
  int x = 60;
  const double nanos = Time(state, [&](QPainter* p) {
    // Moves 3 pixels a pass from 60 to 300 and then starts over, so the cursor is at a new place
    // each time and stays over the curve.
    x = x >= 300 ? 60 : x + 3;
    Mouse(c.chart, QEvent::MouseMove, QPointF(x, 100));
    c.chart->drawRect(p);
  });
  if (g_polylineNanos > 0) state.counters["ratio_vs_polyline"] = nanos / g_polylineNanos;
  if (g_panesNanos > 0) g_ratios["cursor move and redraw"] = nanos / g_panesNanos;
}
BENCHMARK(BM_CursorMoveAndRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QApplication, which picks its platform when constructed. The last argument 0
  // keeps a platform already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Sorted by name, and holding only the benchmarks that ran after the two-pane reference.
  for (const auto& [name, ratio] : g_ratios)
    std::printf("ratio %s / the same two panes drawn plainly: %.2f (no goal set)\n", name.c_str(), ratio);
  return 0;
}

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
#include "kline_bars.h"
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
    page.setTag(2216);
    chart = new BenchKline(VZNibDecoding{}, &page);
    chart->setPageId(2216);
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

// What the plain reference draws: the shown bars, their averages and MACD, worked out beforehand as the
// chart's own values are.
struct PlainShapes {
  std::vector<double> open, high, low, close;
  std::vector<double> averages[4];
  std::vector<double> dif, dea;
  double top = 0, bottom = 0, macdRange = 0;
};

PlainShapes MakePlainShapes(const CVZCurveData* data) {
  PlainShapes s;
  auto column = [data](unsigned short id) {
    const CVZCurveDataItem* item = data->GetCurveDataItemWithID(id, 1);
    return std::vector<double>(item->GetCurveData(), item->GetCurveData() + kHeld);
  };
  const std::vector<double> open = column(chartdata::kOpen), high = column(chartdata::kHigh),
                            low = column(chartdata::kLow), close = column(chartdata::kClose);
  const int first = kHeld - kShown;
  s.open.assign(open.begin() + first, open.end());
  s.high.assign(high.begin() + first, high.end());
  s.low.assign(low.begin() + first, low.end());
  s.close.assign(close.begin() + first, close.end());
  const int periods[] = {5, 10, 20, 30};
  for (int p = 0; p < 4; ++p) {
    for (int i = first; i < kHeld; ++i) {
      double sum = 0;
      for (int k = i - periods[p] + 1; k <= i; ++k) sum += close[k];
      s.averages[p].push_back(sum / periods[p]);
    }
  }
  double fast = close[0], slow = close[0], signal = 0;
  for (int i = 0; i < kHeld; ++i) {
    fast = fast + (close[i] - fast) * 2 / 13;
    slow = slow + (close[i] - slow) * 2 / 27;
    signal = signal + (fast - slow - signal) * 2 / 10;
    if (i >= first) {
      s.dif.push_back(fast - slow);
      s.dea.push_back(signal);
    }
  }
  s.top = *std::max_element(s.high.begin(), s.high.end());
  s.bottom = *std::min_element(s.low.begin(), s.low.end());
  for (int j = 0; j < kShown; ++j)
    s.macdRange =
        std::max({s.macdRange, std::fabs(s.dif[j]), std::fabs(s.dea[j]), 2 * std::fabs(s.dif[j] - s.dea[j])});
  return s;
}

// The same kinds of shapes the chart draws, in plain calls: a dashed grid, a wick and a body per bar,
// four polylines, a column per bar and two polylines below, and the scale's labels.
void DrawPlainKline(QPainter& painter, const PlainShapes& s) {
  constexpr double kPriceHeight = 200, kMacdTop = 215, kMacdHeight = 80;
  const double scale = kPriceHeight / (s.top - s.bottom);
  auto y = [&](double price) { return (s.top - price) * scale; };
  auto macdY = [&](double v) { return kMacdTop + kMacdHeight / 2 - v / s.macdRange * (kMacdHeight / 2); };
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1, Qt::DashLine));
  for (int r = 0; r <= 4; ++r)
    painter.drawLine(QPointF(0, r * kPriceHeight / 4), QPointF(kWidth, r * kPriceHeight / 4));
  for (int c = 1; c < 4; ++c)
    painter.drawLine(QPointF(c * kWidth / 4.0, 0), QPointF(c * kWidth / 4.0, kHeight));
  const QPen up(QColor(0xff, 0x33, 0x33)), down(QColor(0x00, 0xcc, 0x66));
  for (int j = 0; j < kShown; ++j) {
    const double x = (j + 1) * kBarWidth;
    const bool rising = s.close[j] >= s.open[j];
    painter.setPen(rising ? up : down);
    painter.drawLine(QPointF(x + 1.5, y(s.high[j])), QPointF(x + 1.5, y(s.low[j])));
    const QRectF body(x, y(std::max(s.open[j], s.close[j])), kBarWidth - 1,
                      std::max(1.0, std::fabs(s.open[j] - s.close[j]) * scale));
    if (rising) {
      painter.drawRect(body);
    } else {
      painter.fillRect(body, down.color());
    }
  }
  const QColor lines[] = {Qt::white, Qt::yellow, Qt::magenta, Qt::green};
  QPolygonF line(kShown);
  for (int p = 0; p < 4; ++p) {
    for (int j = 0; j < kShown; ++j) line[j] = QPointF((j + 1) * kBarWidth + 1.5, y(s.averages[p][j]));
    painter.setPen(lines[p]);
    painter.drawPolyline(line);
  }
  for (int j = 0; j < kShown; ++j) {
    const double v = 2 * (s.dif[j] - s.dea[j]);
    painter.setPen(v >= 0 ? up : down);
    painter.drawLine(QPointF((j + 1) * kBarWidth + 1.5, macdY(0)),
                     QPointF((j + 1) * kBarWidth + 1.5, macdY(v)));
  }
  for (const std::vector<double>* values : {&s.dif, &s.dea}) {
    for (int j = 0; j < kShown; ++j) line[j] = QPointF((j + 1) * kBarWidth + 1.5, macdY((*values)[j]));
    painter.setPen(values == &s.dif ? Qt::white : Qt::yellow);
    painter.drawPolyline(line);
  }
  painter.setPen(Qt::lightGray);
  for (int r = 0; r <= 4; ++r) {
    painter.drawText(QPointF(kWidth - 50, r * kPriceHeight / 4 + 10),
                     QString::number(s.top - r * (s.top - s.bottom) / 4, 'f', 2));
  }
  painter.drawText(QPointF(2, 10), QStringLiteral("MA5 10.00 MA10 10.00 MA20 10.00 MA30 10.00"));
  painter.drawText(QPointF(2, kMacdTop - 2), QStringLiteral("MACD(12,26,9) DIF 0.00 DEA 0.00"));
}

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
  const PlainShapes shapes = MakePlainShapes(TheChart().chart->held());
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  g_plainNanos = Time(state, [&] {
    image.fill(Qt::black);
    QPainter painter(&image);
    DrawPlainKline(painter, shapes);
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

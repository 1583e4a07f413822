// The K-line benchmarks' fair reference: the same kinds of shapes a K-line chart draws (a dashed grid, a
// wick and a body per bar, four average lines, MACD columns and lines, the scale's labels), worked out
// from the held bars and drawn with plain QPainter calls.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/chart_constants.h"
#include "comm/curve_data.h"

// Where the shapes go: `shown` bars of `barWidth` points from held bar `first`, on a width x height area.
struct PlainKlineFrame {
  // Bars first to first + shown - 1 must lie inside the held bars: the shapes are cut out by
  // iterator arithmetic with no range check.
  int first = 0;
  int shown = 0;
  double barWidth = 0;
  double width = 0;
  double height = 0;
};

// The vectors are indexed by place in the window, so index 0 is held bar `first`.
struct PlainKlineShapes {
  std::vector<double> open, high, low, close;
  std::vector<double> averages[4];
  std::vector<double> dif, dea;
  double top = 0, bottom = 0, macdRange = 0;
};

// Needs at least one shown bar, since the highest high and lowest low are read through iterators
// into the window's values.
inline PlainKlineShapes MakePlainKlineShapes(const CVZCurveData* data, int held, const PlainKlineFrame& f) {
  PlainKlineShapes s;
  auto column = [data, held](unsigned short id) {
    const CVZCurveDataItem* item = data->GetCurveDataItemWithID(id, 1);
    return std::vector<double>(item->GetCurveData(), item->GetCurveData() + held);
  };
  const std::vector<double> open = column(chartdata::kOpen), high = column(chartdata::kHigh),
                            low = column(chartdata::kLow), close = column(chartdata::kClose);
  const int end = f.first + f.shown;
  s.open.assign(open.begin() + f.first, open.begin() + end);
  s.high.assign(high.begin() + f.first, high.begin() + end);
  s.low.assign(low.begin() + f.first, low.begin() + end);
  s.close.assign(close.begin() + f.first, close.begin() + end);
  const int periods[] = {5, 10, 20, 30};
  // The sum starts at bar 0 at the earliest but is divided by the full period, so a window from
  // bar 29 on has complete averages for all four periods.
  for (int p = 0; p < 4; ++p) {
    for (int i = f.first; i < end; ++i) {
      double sum = 0;
      for (int k = std::max(0, i - periods[p] + 1); k <= i; ++k) sum += close[k];
      s.averages[p].push_back(sum / periods[p]);
    }
  }
  // Each smoothed value depends on all earlier closes, so the loop runs from bar 0 and keeps only
  // the window's part. Closes 10 then 11.3 move fast to 10 + 1.3 * 2 / 13 = 10.2.
  double fast = close[0], slow = close[0], signal = 0;
  for (int i = 0; i < end; ++i) {
    fast = fast + (close[i] - fast) * 2 / 13;
    slow = slow + (close[i] - slow) * 2 / 27;
    signal = signal + (fast - slow - signal) * 2 / 10;
    if (i >= f.first) {
      s.dif.push_back(fast - slow);
      s.dea.push_back(signal);
    }
  }
  s.top = *std::max_element(s.high.begin(), s.high.end());
  s.bottom = *std::min_element(s.low.begin(), s.low.end());
  // The doubled difference counts too because the columns are drawn at that height: dif 0.3 and
  // dea -0.1 give a range of 0.8.
  for (int j = 0; j < f.shown; ++j)
    s.macdRange =
        std::max({s.macdRange, std::fabs(s.dif[j]), std::fabs(s.dea[j]), 2 * std::fabs(s.dif[j] - s.dea[j])});
  return s;
}

// Takes the frame the shapes were made with, as its shown count indexes every vector.
inline void DrawPlainKline(QPainter& painter, const PlainKlineShapes& s, const PlainKlineFrame& f) {
  // A height of 300 gives prices 0 to 200 and MACD 215 to 295, with zero at 255.
  const double priceHeight = f.height * 2 / 3, macdTop = priceHeight + 15,
               macdHeight = f.height - macdTop - 5;
  const double scale = priceHeight / (s.top - s.bottom);
  auto y = [&](double price) { return (s.top - price) * scale; };
  auto macdY = [&](double v) { return macdTop + macdHeight / 2 - v / s.macdRange * (macdHeight / 2); };
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1, Qt::DashLine));
  for (int r = 0; r <= 4; ++r)
    painter.drawLine(QPointF(0, r * priceHeight / 4), QPointF(f.width, r * priceHeight / 4));
  for (int c = 1; c < 4; ++c)
    painter.drawLine(QPointF(c * f.width / 4, 0), QPointF(c * f.width / 4, f.height));
  const QPen up(QColor(0xff, 0x33, 0x33)), down(QColor(0x00, 0xcc, 0x66));
  // A bar's wick and its lines' points sit in the middle of its body.
  const double mid = (f.barWidth - 1) / 2;
  for (int j = 0; j < f.shown; ++j) {
    // One bar's width stays empty on the left. With 4-point bars the first body starts at 4 and is
    // 3 wide, leaving a one-point gap.
    const double x = (j + 1) * f.barWidth;
    const bool rising = s.close[j] >= s.open[j];
    painter.setPen(rising ? up : down);
    painter.drawLine(QPointF(x + mid, y(s.high[j])), QPointF(x + mid, y(s.low[j])));
    // At least one point high, so a bar whose open equals its close still shows.
    const QRectF body(x, y(std::max(s.open[j], s.close[j])), std::max(1.0, f.barWidth - 1),
                      std::max(1.0, std::fabs(s.open[j] - s.close[j]) * scale));
    // No brush is set, so a rising body is only an outline, while a falling one is filled over its
    // wick.
    if (rising) {
      painter.drawRect(body);
    } else {
      painter.fillRect(body, down.color());
    }
  }
  const QColor lines[] = {Qt::white, Qt::yellow, Qt::magenta, Qt::green};
  // One buffer of shown points serves all six curves, each overwriting every point before it is
  // drawn.
  QPolygonF line(f.shown);
  for (int p = 0; p < 4; ++p) {
    for (int j = 0; j < f.shown; ++j) line[j] = QPointF((j + 1) * f.barWidth + mid, y(s.averages[p][j]));
    painter.setPen(lines[p]);
    painter.drawPolyline(line);
  }
  for (int j = 0; j < f.shown; ++j) {
    const double v = 2 * (s.dif[j] - s.dea[j]);
    const double x = (j + 1) * f.barWidth + mid;
    painter.setPen(v >= 0 ? up : down);
    painter.drawLine(QPointF(x, macdY(0)), QPointF(x, macdY(v)));
  }
  for (const std::vector<double>* values : {&s.dif, &s.dea}) {
    for (int j = 0; j < f.shown; ++j) line[j] = QPointF((j + 1) * f.barWidth + mid, macdY((*values)[j]));
    painter.setPen(values == &s.dif ? Qt::white : Qt::yellow);
    painter.drawPolyline(line);
  }
  painter.setPen(Qt::lightGray);
  for (int r = 0; r <= 4; ++r) {
    // The point is the text's baseline, so adding 10 puts each label just under its grid line.
    painter.drawText(QPointF(f.width - 50, r * priceHeight / 4 + 10),
                     QString::number(s.top - r * (s.top - s.bottom) / 4, 'f', 2));
  }
  // Fixed texts stand in for the value lines: they cost text drawing but show nothing from the
  // shapes.
  painter.drawText(QPointF(2, 10), QStringLiteral("MA5 10.00 MA10 10.00 MA20 10.00 MA30 10.00"));
  painter.drawText(QPointF(2, macdTop - 2), QStringLiteral("MACD(12,26,9) DIF 0.00 DEA 0.00"));
}

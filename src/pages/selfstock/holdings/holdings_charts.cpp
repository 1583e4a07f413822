/*
 * Turns lists of amount texts into the position gauge and the holdings pie, and paints them. The
 * free functions hold the arithmetic and the colours and know nothing of widgets; levelView and
 * holdStoreGraph call them from PaintComponent, so bands and slices are worked out afresh at each
 * paint from the values last set. Colours are picked by index, clamped to tables whose length the
 * constants repeat. The pie's setters only store, so new values show at the next repaint.
 */
#include "pages/selfstock/holdings/holdings_charts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "chart/curve_draw_tool.h"
#include "pages/selfstock/holdings/holdings_money.h"
#include "ui/look.h"

namespace {

// Also the length of kLevelColours: VZLevelColour clamps to it, so raising it without adding a
// colour would read past the table.
constexpr int kMaxBands = 8;
constexpr int kMinBands = 4;
constexpr int kMarkerStep = 10;
constexpr double kBoxX = 100, kBoxY = 50, kBoxW = 80, kBoxH = 20;
constexpr double kBoundX = 20, kBoundDrop = 13, kMarkerShift = 70;
// Both the slice limit and the length of kPieColours; change the two together.
constexpr int kMaxSlices = 8;
// The last 18 degrees, 5% of the circle.
constexpr int kRestFrom = 342;
constexpr int kFullCircle = 360;
constexpr int kLastDegree = 359;
inline constexpr const char* kMarkerImage = "chicang_rate.png";
inline constexpr const char* kOther = "其他";
const long kLevelColours[] = {0xFE0000, 0xFE6500, 0xFE9000, 0xFEFEFE, 0x00FE98, 0x00CB32, 0x009832, 0x187E98};
constexpr double kPieLeft = 100, kPieTop = 25, kPieSide = 160;
// The pager's dots lie over the chart page's lowest points.
constexpr double kPagerDots = 16;
const long kPieColours[] = {0xFE0000, 0xFE6500, 0xFE9000, 0xFE08F0, 0x00FE98, 0x00CB32, 0x009832, 0x187E98};

QFont Helvetica12() {
  QFont font(QStringLiteral("Helvetica"));
  font.setPixelSize(kVZNoteFontSize);
  return font;
}

}  // namespace

long VZLevelColour(int i) {
  return kLevelColours[std::clamp(i, 0, kMaxBands - 1)];
}

long VZPieColour(int i) {
  return kPieColours[std::clamp(i, 0, kMaxSlices - 1)];
}

// Every 10 points of rate above nMin move the marker one band up, and the cast drops the fraction.
// With 8 bands, nMin 20 and nMax 80, a rate of 45 gives d = 25 and 7 - 2.5 = 4.5, so band 4.
int VZLevelMarkerBand(float rate, int nMax, int nMin, int bands) {
  const float d = rate - static_cast<float>(nMin);
  if (d < 0) return bands - 1;
  if (d >= 2.0f * static_cast<float>(nMax)) return 0;
  return static_cast<int>(static_cast<float>(bands - 1) - d / kMarkerStep);
}

int VZLevelBound(int i, int nMax, int nMin, int bands) {
  // The outer two bands lie beyond the range, so n bands share n - 2 steps; the test avoids
  // dividing by zero. With 8 bands from 20 to 80 the step is 60 / 6 = 10, and bounds 0 to 6 read
  // 80, 70 and so on down to 20.
  const int step = bands > 2 ? (nMax - nMin) / (bands - 2) : 0;
  return nMax - i * step;
}

QList<VZPieSlice> VZPieSlices(const QStringList& names, const QStringList& values) {
  // Amounts are exact thousandths; a text that is no number counts 0.
  QList<QPair<VZDecimal, QString>> pairs;
  VZDecimal total;
  for (int i = 0; i < values.size(); ++i) {
    const VZDecimal v = VZHoldingsNumber(values[i]);
    pairs.append({v, names.value(i)});
    total += v;
  }
  // Stable, so equal amounts keep the order they were given in, and with it their colours.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  QList<VZPieSlice> slices;
  // Also keeps a zero total out of the division below.
  if (total <= VZDecimal::FromFen(10)) return slices;
  int start = 0;
  bool restTaken = false;
  const int n = static_cast<int>(pairs.size());
  for (int i = 0; i < n && !restTaken && i < kMaxSlices; ++i) {
    // Each end is rounded down to a whole degree and becomes the next start. Amounts 50, 30 and 20
    // give 0 to 180, then 180 + 108 = 288, and the last runs from 288 to 360.
    const double e = start + static_cast<double>(pairs[i].first.Units()) * kFullCircle /
                                 static_cast<double>(total.Units());
    int end = static_cast<int>(std::floor(e));
    if (e >= kLastDegree) end = kLastDegree;
    // Tested before the 342 rule, so the last holding closes the circle under its own name however
    // small it is. With 96, 1, 1, 1 and 1 the first ends at 345, and the second, not being the
    // last, takes the rest as the lumped slice.
    if (i == kMaxSlices - 1 || i == n - 1) {
      end = kFullCircle;
    } else if (start >= kRestFrom) {
      end = kFullCircle;
      restTaken = true;
    }
    // A share that reaches no new degree gets no slice; its colour and legend row stay unused.
    if (end == start) continue;
    const bool other = restTaken || (i == kMaxSlices - 1 && n > kMaxSlices);
    slices.append({start, end, other ? QString::fromUtf8(kOther) : pairs[i].second, i});
    start = end;
  }
  return slices;
}

// ---- levelView

levelView::levelView(QWidget* parent) : VZView(parent) {}

// The range and rate setters only store, so a change of those alone shows at the next paint; this
// one schedules it.
void levelView::setArray(const QStringList& values) {
  m_array = values;
  update();
}

void levelView::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  QPainter painter(this);
  PaintComponent(&painter);
}

void levelView::PaintComponent(QPainter* painter) {
  const int n = static_cast<int>(m_array.size());
  if (!painter || n < kMinBands) return;
  const int marker = VZLevelMarkerBand(m_rate, m_nMax, m_nMin, n);
  const QFont font = Helvetica12();
  for (int i = 0; i < n && i < kMaxBands; ++i) {
    const QRectF box(kBoxX, kBoxY + kBoxH * i, kBoxW, kBoxH);
    const QColor colour = CurveDrawTool::cgcolorWithlong(VZLevelColour(i));
    painter->fillRect(box, colour);
    painter->setPen(QPen(Qt::black, 0.5));
    painter->drawRect(box);
    const int value = static_cast<int>(VZHoldingsNumber(m_array[i]).Whole());
    CurveDrawTool::drawText(painter, QStringLiteral("%1%").arg(value), box, Qt::black, &font, 1);
    if (i == marker)
      CurveDrawTool::drawIcon(painter, QString::fromLatin1(kMarkerImage), box.translated(kMarkerShift, 0));
    // n bands have n - 1 bounds. The text box starts 13 points below the band's top, so it spans
    // the edge at 20 that it labels.
    if (i < n - 1) {
      const QRectF bound(kBoundX, box.y() + kBoundDrop, kBoxW, kBoxH);
      // In the band's colour where it reads on the panel: the white band's bound is drawn black.
      const QColor ground = backgroundColor().isValid() && backgroundColor().alpha() > 0
                                ? backgroundColor()
                                : palette().color(QPalette::Window);
      CurveDrawTool::drawText(painter, QStringLiteral("%1%").arg(VZLevelBound(i, m_nMax, m_nMin, n)), bound,
                              VZReadablePen(colour, ground), &font, 1);
    }
  }
}

// ---- holdStoreGraph

holdStoreGraph::holdStoreGraph(QWidget* parent) : CompView(parent) {}

holdStoreGraph::holdStoreGraph(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void holdStoreGraph::paintEvent(QPaintEvent* event) {
  CompView::paintEvent(event);
  QPainter painter(this);
  PaintComponent(&painter);
}

void holdStoreGraph::PaintComponent(QPainter* painter) {
  if (!painter) return;
  const QFont font = Helvetica12();
  // 160 points at y 25 where the page has room; a shorter page (its pager's dots over its bottom) gets a
  // smaller pie about the same centre line, whole.
  const double side = std::clamp(height() - kPieTop - kPagerDots, 0.0, kPieSide);
  // At a height of 141 the side is 141 - 25 - 16 = 100 and the left edge 100 + 30 = 130, so the
  // centre stays at x 180.
  const QRectF pie(kPieLeft + (kPieSide - side) / 2, kPieTop, side, side);
  for (const VZPieSlice& s : VZPieSlices(m_stockName, m_stockRate)) {
    const QColor colour = CurveDrawTool::cgcolorWithlong(VZPieColour(s.colourIndex));
    const double y = 20.0 * (s.colourIndex + 1);
    painter->fillRect(QRectF(10, 4 + y, 10, 10), colour);
    CurveDrawTool::drawText(painter, s.legend, QRectF(25, 2 + y, 50, 15), colour, &font, 1);
    CurveDrawTool::DrawSector(painter, pie, s.from, s.to, true, colour, colour);
  }
}

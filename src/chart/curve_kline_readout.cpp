// The K-line chart's read-out layer: the head line of the bar under the cursor (or of the newest shown
// bar), the value lines of both panes, and while a cross is shown its lines, the value label on the price
// scale and the time box under the chart.
#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "chart/curve_draw_tool.h"
#include "chart/curve_kline.h"
#include "chart/kline_rules.h"
#include "comm/curve_data.h"

namespace {

constexpr double kHeadInsetX = 5;
constexpr double kHeadInsetY = 3;
constexpr int kHeadGap = 5;
// The legend's values keep a space apart even where the index's rows have no gap of their own.
constexpr double kLegendMinGap = 4;
double legendGap(int gap) {
  return std::max<double>(gap, kLegendMinGap);
}
constexpr int kLegendGap = 5;
inline constexpr char kValueLabelImage[] = "floater_small_bg.png";
inline constexpr char kTimeBoxImage[] = "floater_bg.png";
inline constexpr char16_t kNoCursorValue[] = u" ---- ";

bool KlineReadoutIsMarker(double v) {
  return v == FLT_MAX || v == -FLT_MAX;
}

QColor KlineReadoutColour(int32_t abgr) {
  return CurveDrawTool::cgcolorWithInt(abgr);
}

// The value of array 0 of a record at point c; a marker when there is none.
double RecordValue(const CurveData& record, int c) {
  const double* values = record.values(0);
  if (!values || c < 0 || c >= record.pointCount) return -FLT_MAX;
  return values[c];
}

}  // namespace

int CurveKline::cursorBarOf(int pointCount) const {
  if (_needCross && _currentColumn >= 0 && _currentColumn < pointCount) return _currentColumn;
  return pointCount - 1;
}

std::optional<double> CurveKline::heldClose(int bar) const {
  if (!_stuffData || bar < 0 || bar >= _stuffCol) return std::nullopt;
  CVZCurveDataItem* closes = _stuffData->GetCurveDataItemWithID(chartdata::kClose, 1);
  if (!closes || !closes->GetCurveData() || bar >= closes->GetDataItemLength()) return std::nullopt;
  const double v = closes->GetCurveData()[bar];
  if (KlineReadoutIsMarker(v)) return std::nullopt;
  return v;
}

void CurveKline::drawBaseData(QPainter* ctx) {
  _usedTopValueWidth = 0;
  if (!_stuffData || !_topCurve || !_topCurve->getDataArray()) return;
  const CurveData& candles = _topCurve->getDataArray()[0];
  if (candles.showType != kShowCandles || candles.pointCount <= 0 || candles.arrayCount < kBarArrayCount)
    return;
  const int c = cursorBarOf(candles.pointCount);
  auto at = [&](int k) { return candles.values(k)[c]; };
  const double open = at(kBarOpen), high = at(kBarHigh), low = at(kBarLow), close = at(kBarClose);
  // The bar before the cursor bar, in the pane or, for the first shown bar, among the held bars.
  std::optional<double> before;
  if (c > 0 && !KlineReadoutIsMarker(candles.values(kBarClose)[c - 1])) {
    before = candles.values(kBarClose)[c - 1];
  } else if (c == 0) {
    before = heldClose(_columnStart - 1);
  }
  const QFont font =
      CurveDrawTool::defaultFont(klinedraw::HeadFontSize(KlineReadoutIsMarker(high) ? 0 : high));
  const double x0 = _rcBaseValue.x() + kHeadInsetX, y0 = _rcBaseValue.y() + kHeadInsetY;
  std::vector<CurveDrawTool::RowItem> row;
  auto add = [&](const QString& text, int32_t colour, double gap) {
    row.push_back({text, KlineReadoutColour(colour), gap});
  };
  auto addValue = [&](double v, double gap) {
    if (KlineReadoutIsMarker(v)) return add(QStringLiteral("--"), klinedraw::kNeutral, gap);
    const int32_t colour = before ? klinedraw::DiffColour(v - *before) : klinedraw::kNeutral;
    add(klinedraw::DecimalsText(v, _decimalKLine), colour, gap);
  };
  addValue(close, 0);
  const double previous = _stuffData->GetCurveDataItemVal(chartdata::kClose, _columnStart + c - 1, 1);
  if (!KlineReadoutIsMarker(close) && !KlineReadoutIsMarker(previous)) {
    if (const std::optional<klinedraw::ColouredText> change = klinedraw::HeadChangeText(close, previous)) {
      add(change->text, change->colour, kHeadGap);
    }
  }
  const std::pair<const char16_t*, double> rest[] = {{u"高 ", high}, {u"低 ", low}, {u"开 ", open}};
  for (const auto& [caption, v] : rest) {
    add(QString::fromUtf16(caption), klinedraw::kNeutral, kHeadGap);
    addValue(v, 0);
  }
  const QRectF line(x0, y0, _rcBaseValue.right() - x0, _rcBaseValue.height());
  _usedTopValueWidth = static_cast<int>(x0 + std::ceil(CurveDrawTool::drawRow(ctx, row, line, font)));
}

void CurveKline::drawDynamic(QPainter* ctx) {
  if (!_stuffData || !_topCurve || !_bottomCurve) return;
  const int gap = isSingleStock() ? kLegendGap : 0;
  drawTopValueLine(ctx, gap);
  drawBottomValueLine(ctx, gap);
  drawCursor(ctx);
}

void CurveKline::drawTopValueLine(QPainter* ctx, int gap) {
  const QRectF line = _rcTopValue.adjusted(0, _rcTopValue.height() / 10, 0, -_rcTopValue.height() / 10);
  const int lead = line.x() == 0 ? 2 * kLegendGap : 0;
  std::vector<CurveDrawTool::RowItem> row;
  const CurveData* records = _topCurve->getDataArray();
  for (int r = 0; records && r < _topCurve->getDataArrayCount(); ++r) {
    const CurveData& record = records[r];
    if (record.label.isEmpty() || record.showType == kShowCandles) continue;
    row.push_back({klinedraw::TopLegendText(record.label, RecordValue(record, cursorBarOf(record.pointCount)),
                                            _decimalKLine),
                   KlineReadoutColour(record.color), row.empty() ? 0.0 : legendGap(gap)});
  }
  CurveDrawTool::drawRow(ctx, row, line.adjusted(lead, 0, 0, 0), _smallFont);
}

void CurveKline::drawBottomValueLine(QPainter* ctx, int gap) {
  const QRectF line =
      _rcBottomValue.adjusted(0, _rcBottomValue.height() / 10, 0, -_rcBottomValue.height() / 10);
  const int lead = line.x() == 0 ? 2 * gap : 0;
  std::vector<CurveDrawTool::RowItem> row;
  const CurveData* records = _bottomCurve->getDataArray();
  for (int r = 0; records && r < _bottomCurve->getDataArrayCount(); ++r) {
    const CurveData& record = records[r];
    if (record.label.isEmpty()) continue;
    const bool volumeColumns = _currentTechType == kline::kTechVol && record.showType == kShowColumns;
    row.push_back({klinedraw::BottomLegendText(
                       record.label, RecordValue(record, cursorBarOf(record.pointCount)), volumeColumns),
                   KlineReadoutColour(record.color), row.empty() ? 0.0 : legendGap(gap)});
  }
  CurveDrawTool::drawRow(ctx, row, line.adjusted(lead, 0, 0, 0), _smallFont);
}

void CurveKline::drawCursor(QPainter* ctx) {
  const bool inTop = _rcTopGraph.contains(_currentPoint);
  const bool inBottom = !inTop && _rcBottomGraph.contains(_currentPoint);
  if (!_needCross || _currentColumn < 0 || (!inTop && !inBottom)) return;
  const double cx = _currentPoint.x(), cy = _currentPoint.y();
  CurveDrawTool::drawPixelHorizontal(ctx, QPointF(_rcTopGraph.x(), cy), static_cast<int>(_rcTopGraph.width()),
                                     1, Qt::black);
  CurveDrawTool::drawPixelVertical(ctx, QPointF(cx, _rcTopGraph.y()), static_cast<int>(_rcTopGraph.height()),
                                   1, Qt::black);
  CurveDrawTool::drawPixelVertical(ctx, QPointF(cx, _rcBottomGraph.y()),
                                   static_cast<int>(_rcBottomGraph.height()), 1, Qt::black);

  const int bottomTech = _bottomCurve->getTechType();
  const bool barometer = inBottom && bottomTech == kline::kTechDpqyb;
  auto valueAt = [cy](const CurveMenager& pane) -> std::optional<double> {
    const double max = pane.getValueMax(), min = pane.getValueMin();
    const QRectF r = pane.getRect();
    // A flat range has no value at any height.
    if (!klinedraw::UsableRange(max, min) || r.height() <= 0) return std::nullopt;
    return max - (max - min) * (cy - r.y()) / r.height();
  };
  std::optional<double> value;
  if (inTop) {
    value = valueAt(*_topCurve);
  } else if (bottomTech != kline::kTechKwtr && bottomTech != kline::kTechDpqyb) {
    value = valueAt(*_bottomCurve);
  }
  QString text = QString::fromUtf16(kNoCursorValue);
  if (value) {
    if (!isSingleStock()) {
      text = CurveMenager::ChangeValueFormat(*value, 0, true);
    } else if (_decimalKLine != -1 && inTop) {
      text = CurveMenager::ChangeValueFormat(*value, _decimalKLine, true);
    } else {
      text = CurveMenager::ChangeValueFormatAuto(*value);
    }
  }
  const QFont& font = cursorFont();
  const QFont* measure = _cursorFont ? &*_cursorFont : nullptr;
  const int fh = _cursorFont ? QFontMetrics(*_cursorFont).height() : _defaultFontHeight;
  // The box ends at the scale's right edge; a value wider than the scale pushes it right, never past the
  // chart's left edge, and it stays inside the chart at its top and bottom.
  const double textWidth = CurveDrawTool::calTextSize(measure, text).width();
  const double labelTop = std::clamp(cy - fh / 2.0, 0.0, std::max(0.0, double(height() - fh)));
  const double labelWidth = std::max(textWidth, 0.0);
  QRectF label(std::max(0.0, _leftScaleWidth - labelWidth), labelTop, std::min(labelWidth, double(width())),
               fh);
  if (!barometer) {
    CurveDrawTool::drawIcon(ctx, kValueLabelImage, label);
    CurveDrawTool::drawText(ctx, text, label, Qt::black, &font, kTextAlignCenter);
  }

  if (barometer) return;
  const std::optional<TimeBox> t = timeBox();
  if (!t) return;
  CurveDrawTool::drawIcon(ctx, kTimeBoxImage, t->box.adjusted(-t->margin, 0, t->margin, 0));
  const QRectF inner = t->box.adjusted(0, t->box.height() / 10, 0, -t->box.height() / 10);
  CurveDrawTool::drawText(ctx, t->time, inner, Qt::black, &font, kTextAlignLeft);
  CurveDrawTool::drawText(ctx, t->change, inner, KlineReadoutColour(t->changeColour), &font, kTextAlignRight);
}

const QFont& CurveKline::cursorFont() const {
  // The page components size both boxes by their own cursor font; the chart alone by its default font.
  return _cursorFont ? *_cursorFont : _smallFont;
}

std::optional<CurveKline::TimeBox> CurveKline::timeBox() const {
  const bool inTop = _rcTopGraph.contains(_currentPoint);
  const bool inBottom = !inTop && _rcBottomGraph.contains(_currentPoint);
  if (!_needCross || _currentColumn < 0 || (!inTop && !inBottom)) return std::nullopt;
  if (inBottom && _bottomCurve->getTechType() == kline::kTechDpqyb) return std::nullopt;
  const QFont& font = cursorFont();
  TimeBox t;
  const int bar = _columnStart + _currentColumn;
  t.time = klinedraw::BarTimeLabel(convertTimeString(
               QString::asprintf("%.0f", _stuffData->GetCurveDataItemVal(kline::kTime, bar, 1)))) +
           QStringLiteral(" 涨:");
  const klinedraw::ColouredText change =
      bar < 1 ? klinedraw::ColouredText{QStringLiteral("--"), klinedraw::kNeutral}
              : klinedraw::TimeBoxChangeText(heldClose(bar), heldClose(bar - 1));
  t.change = change.text;
  t.changeColour = change.colour;
  // A thin gap keeps the change's sign off the time's "涨:".
  constexpr int kTimeChangeGap = 3;
  const int w = static_cast<int>(CurveDrawTool::calTextSize(&font, t.time).width() + kTimeChangeGap +
                                 CurveDrawTool::calTextSize(&font, t.change).width());
  // The picture runs a twentieth of the width beyond the text on each side: the whole picture stays in
  // the chart.
  t.margin = w / 20;
  int x = static_cast<int>(_currentPoint.x()) - w / 2;
  const double right = std::min(_bottomCurve->getRect().right(), double(width()));
  if (x + w + t.margin > right) x = static_cast<int>(right) - w - t.margin;
  if (x < t.margin) x = t.margin;
  // The texts stand inside the tenth of the height the picture's rim takes above and below them, so the
  // box is at least a line and a quarter of the font tall; the box's bottom stays in the chart.
  const double line = QFontMetrics(font).height();
  const double boxHeight = std::max(_rcBottomScaleTime.height(), std::ceil(line * 10 / 8));
  t.box = QRectF(x, std::min(_rcBottomScaleTime.y(), std::max(0.0, height() - boxHeight)), w, boxHeight);
  return t;
}

// The K-line chart's drawing pass: the pane contents from the drawing objects (candles, columns, lines,
// base-line columns, price bars, SAR dots, the barometer strip, the spectrum triangles), the frame with its
// scales, the buy and sell arrows and the ex-rights marks.
#include <QPainter>

#include <cfloat>
#include <cmath>

#include "app/debug_menu.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "chart/curve_kline.h"
#include "chart/kline_rules.h"
#include "comm/curve_data.h"
#include "kit/vz_time.h"
#include "ui/look.h"

namespace {

const QColor kPriceBarFall = VZLookColour(kVZFallColour);
const QColor kPriceBarRise = VZLookColour(kVZRiseColour);
// The SAR dots below the price mark a rising trend, above it a falling one.
const QColor kSarBelow = VZLookColour(kVZRiseColour);
const QColor kSarAbove = VZLookColour(kVZFallColour);
const QColor kSunny(255, 43, 43);
const QColor kCloudy(255, 174, 0);
const QColor kRainy(0, 212, 140);
const QColor kBuyArrow(255, 20, 20);
const QColor kSellArrow(50, 180, 50);
const QColor kSettingsArea(kVZPageGround);
const QColor kSettingsEdge(Qt::gray);
const QColor kThirdsLine(Qt::gray);
const QColor kExRightsMark(Qt::red);
// Side of the square a dot fills. The SAR point is that square's top left corner, not its centre.
constexpr double kSarDotSize = 3;
// Horizontal lines counted with both edges of the graph: 5 gives three dashed lines inside it and
// five price labels, 3 for the lower graph gives a single dashed line at half height.
constexpr int kGridTop = 5;
constexpr int kGridBottom = 3;
inline constexpr char kRainIcon[] = "DPQYB_Down.png";
inline constexpr char kSunIcon[] = "DPQYB_Up.png";
// Ordered from the top band of the barometer strip to the bottom one; drawFrameScale uses the
// index as the band number.
inline constexpr const char* kWeatherIcons[3] = {"sun.png", "Cloudy.png", "Rain.png"};

QColor KlinePaintColour(int32_t abgr) {
  return CurveDrawTool::cgcolorWithInt(abgr);
}

// A point is missing when either coordinate holds the marker -FLT_MAX. The value survives the step
// from float to double unchanged, so the exact comparison works.
bool Valid(QPointF p) {
  return p.x() != -FLT_MAX && p.y() != -FLT_MAX;
}

// Each end is tested against both markers, so a range that was never filled is refused whichever
// extreme it was left at.
bool FiniteRange(const CurveMenager* pane) {
  const float max = pane->getValueMax(), min = pane->getValueMin();
  return max != FLT_MAX && max != -FLT_MAX && min != FLT_MAX && min != -FLT_MAX;
}

}  // namespace

// The white fill comes after the base class has painted and covers the whole widget. The time is
// recorded last, so that the measured span includes the drawing itself.
void CurveKline::paintEvent(QPaintEvent* event) {
  CompView::paintEvent(event);
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  drawRect(&painter);
  recordDrawingTime();
}

// The order is the stacking order: each call paints over the ones before it. The frame and its
// labels lie over the candles, the cross over the frame, and the arrows and marks over the cross.
// The ex-rights mark in particular has to follow the candles, because its white ground is there to
// cover them.
void CurveKline::drawRect(QPainter* ctx) {
  drawCurveObject(ctx);
  drawBaseData(ctx);
  drawFrame(ctx);
  drawDynamic(ctx);
  drawBSPoint(ctx);
  drawTipsObject(ctx);
}

void CurveKline::recordDrawingTime() {
  // Only the first drawing after a full answer counts.
  if (!g_bDrawTestOpen || !_receiveDataKLine || !_isSendRequest) return;
  // Clearing both flags makes later repaints return at the test above until a new request and its
  // answer have set them again.
  _receiveDataKLine = false;
  _isSendRequest = false;
  const int ms = CVZTimeVal::MinusTimeReturnInt(_reqStartTime, CVZTime().GetLocalTimeBefore(0));
  // A page id of 12 and 340 ms give "12.340". The bytes are kept in a named variable so that the
  // pointer passed on stays valid for the whole call.
  const QByteArray text = QStringLiteral("%1.%2").arg(getPageId()).arg(ms).toUtf8();
  QX_Middle_Public_Proxy::AddActionRecord(text.constData(), BehaviorType_DrawTime);
}

// ---- Pane contents ----

void CurveKline::drawCurveObject(QPainter* ctx) {
  // Two passes over the same array. This one draws the bar-like shapes in array order and lets
  // lines and base-line columns fall through to the default; the second pass draws just those two.
  for (const auto& object : _curveObjectArray) {
    switch (object->getCurveType()) {
      case kShowCandles:
        drawColumnType(ctx, object.get(), true);
        break;
      case kShowBarometer:
        drawDPQYBType(ctx, object.get());
        break;
      case kShowColumns:
        drawColumnType(ctx, object.get(), false);
        break;
      case kShowSpectrum:
        drawKWTRType(ctx, object.get());
        break;
      case kShowPriceBars:
        drawBollType(ctx, object.get());
        break;
      case kShowSarDots:
        drawSARType(ctx, object.get());
        break;
      default:
        break;
    }
  }
  // Lines and base-line columns lie over every candle and column.
  for (const auto& object : _curveObjectArray) {
    if (object->getCurveType() == kShowBaseColumns) drawCurveType(ctx, object.get(), true);
    if (object->getCurveType() == kShowLine) drawCurveType(ctx, object.get(), false);
  }
}

// Draws one shape per bar, from four point arrays for candles or from two opposite points for
// plain columns. The number of arrays is checked before any of the higher ones is read. Colours
// and fills are read with the same index as the points, so they need an entry for each bar. A bar
// with one missing point is skipped whole.
void CurveKline::drawColumnType(QPainter* ctx, CurveObject* object, bool isKlineColumn) {
  if (!object || !object->getPointArray(0) || !object->getColorArray() || !object->getFillArray()) return;
  const int32_t* colours = object->getColorArray();
  const uint8_t* fills = object->getFillArray();
  if (isKlineColumn) {
    if (object->getColumn() < 4) return;
    for (int i = 0; i < object->getCount(); ++i) {
      const QPointF open = object->getPointArray(kBarOpen)[i], high = object->getPointArray(kBarHigh)[i];
      const QPointF low = object->getPointArray(kBarLow)[i], close = object->getPointArray(kBarClose)[i];
      if (!Valid(open) || !Valid(high) || !Valid(low) || !Valid(close)) continue;
      CurveDrawTool::drawKLineColumn(ctx, open, close, high, low, KlinePaintColour(colours[i]),
                                     fills[i] != 0);
    }
    return;
  }
  if (object->getColumn() < 2) return;
  for (int i = 0; i < object->getCount(); ++i) {
    const QPointF a = object->getPointArray(0)[i], b = object->getPointArray(1)[i];
    if (!Valid(a) || !Valid(b)) continue;
    CurveDrawTool::drawColumn(ctx, a, b, KlinePaintColour(colours[i]), fills[i] != 0);
  }
}

// A line takes one colour, the first entry, for its whole length, while base-line columns take a
// colour per bar. For the line there is no Valid test here: the points are handed over as they
// are, gaps included.
void CurveKline::drawCurveType(QPainter* ctx, CurveObject* object, bool isColumnPoint) {
  if (!object || !object->getPointArray(0) || !object->getColorArray()) return;
  const QPointF* points = object->getPointArray(0);
  const int32_t* colours = object->getColorArray();
  if (!isColumnPoint) {
    CurveDrawTool::drawCurveWithoutIvnalidPoints(ctx, points, object->getCount(),
                                                 KlinePaintColour(colours[0]));
    return;
  }
  // Unlike in drawColumnType the fill array may be null here; every column is then drawn one pixel
  // wide.
  const uint8_t* fills = object->getFillArray();
  const int base = static_cast<int>(object->getHoriPointY());
  for (int i = 0; i < object->getCount(); ++i) {
    const QPointF p = points[i];
    if (!Valid(p)) continue;
    // Signed length, since y grows downwards: with the base at 100, a point at 80 gives -20 and
    // rises from the base, a point at 130 gives 30 and hangs below it.
    const int length = static_cast<int>(p.y() - base);
    if (fills && fills[i]) {
      // A column width of 9 gives a shift of 3 and a thickness of 8, one less than the distance
      // between bars, so neighbouring filled columns do not merge.
      const int shift = _columnWidth / 2 - 1;
      CurveDrawTool::drawPixelVertical(ctx, QPointF(p.x() - shift, base), length, _columnWidth - 1,
                                       KlinePaintColour(colours[i]));
    } else {
      CurveDrawTool::drawPixelVertical(ctx, QPointF(p.x(), base), length, 1, KlinePaintColour(colours[i]));
    }
  }
}

void CurveKline::drawBollType(QPainter* ctx, CurveObject* object) {
  if (!object || object->getColumn() < 4 || !object->getPointArray(0)) return;
  for (int i = 0; i < object->getCount(); ++i) {
    const QPointF open = object->getPointArray(kBarOpen)[i], high = object->getPointArray(kBarHigh)[i];
    const QPointF low = object->getPointArray(kBarLow)[i], close = object->getPointArray(kBarClose)[i];
    if (!Valid(open) || !Valid(high) || !Valid(low) || !Valid(close)) continue;
    // These are screen heights, so a smaller y is a higher price: open at 40 and close at 60 is a
    // fall. Equal heights take the rise colour.
    const QColor colour = open.y() < close.y() ? kPriceBarFall : kPriceBarRise;
    CurveDrawTool::drawBollLine(ctx, open, close, high, low, colour);
  }
}

// The dots carry no side of their own: it is found by comparing each one with the price bar at the
// same index. The first price-bar object in the pane serves as reference, and without one no dot
// is drawn.
void CurveKline::drawSARType(QPainter* ctx, CurveObject* object) {
  if (!object || !object->getPointArray(0) || !object->getColorArray()) return;
  CurveObject* bars = nullptr;
  for (const auto& candidate : _curveObjectArray) {
    if (candidate->getCurveType() == kShowPriceBars) {
      bars = candidate.get();
      break;
    }
  }
  if (!bars || bars->getColumn() < 4) return;
  for (int i = 0; i < object->getCount() && i < bars->getCount(); ++i) {
    const QPointF p = object->getPointArray(0)[i];
    // A height of exactly 0 is treated as "no dot", like the marker.
    if (!Valid(p) || p.y() == 0) continue;
    const QPointF high = bars->getPointArray(kBarHigh)[i], low = bars->getPointArray(kBarLow)[i];
    if (!Valid(high) || !Valid(low)) continue;
    std::optional<QColor> colour;
    // With the high at 40 and the low at 90 on screen, a dot at 95 lies below the bar, one at 30
    // above it and one at 60 inside. If high, low and dot share one height both tests hold, and
    // the second one decides.
    if (p.y() >= low.y()) colour = kSarBelow;
    if (p.y() <= high.y()) colour = kSarAbove;
    // A dot inside the bar has no side: nothing to show.
    if (!colour) continue;
    CurveDrawTool::FillEllipse(ctx, QRectF(p.x(), p.y(), kSarDotSize, kSarDotSize), *colour, *colour);
  }
}

// Each bar becomes a triangle with its tip at a's height, midway between the two x values, and its
// base at b's height. It therefore points up in the rise colour when a is higher on screen, and
// down in the fall colour otherwise. Equal heights would give a flat triangle and are skipped. The
// object's own colour array is used just for the base line.
void CurveKline::drawKWTRType(QPainter* ctx, CurveObject* object) {
  if (!object || object->getColumn() < 2 || !object->getPointArray(0) || !object->getColorArray()) return;
  const QPointF* a = object->getPointArray(0);
  const QPointF* b = object->getPointArray(1);
  const int n = object->getCount();
  for (int i = 0; i < n; ++i) {
    if (!Valid(a[i]) || !Valid(b[i]) || a[i].y() == b[i].y()) continue;
    const QPointF apex((a[i].x() + b[i].x()) / 2, a[i].y());
    const int32_t colour = a[i].y() < b[i].y() ? klinedraw::kRise : klinedraw::kFall;
    CurveDrawTool::drawTriangle(ctx, apex, QPointF(a[i].x(), b[i].y()), QPointF(b[i].x(), b[i].y()),
                                KlinePaintColour(colour), true);
  }
  // The test for an empty object has to come first, as a[0] and b[n - 1] are read right after it.
  if (n < 1 || !Valid(a[0]) || !Valid(b[n - 1])) return;
  const QPointF line[2] = {QPointF(a[0].x(), b[0].y()), QPointF(b[n - 1].x(), b[0].y())};
  CurveDrawTool::drawCurve(ctx, line, 2, KlinePaintColour(object->getColorArray()[0]));
}

void CurveKline::drawDPQYBType(QPainter* ctx, CurveObject* object) {
  if (!object || object->getColumn() < 2 || !object->getPointArray(0) || !_bottomCurve) return;
  const QRectF r = _bottomCurve->getRect();
  // Separators at one and two thirds: a strip from y 200 with height 90 gets them at 230 and 260.
  // They are drawn before the candles are looked for, so they remain when the method returns early
  // below.
  for (int k = 1; k <= 2; ++k) {
    CurveDrawTool::drawDashedLineHorizontal(ctx, QPointF(r.x(), r.y() + k * r.height() / 3),
                                            static_cast<int>(r.width()), kThirdsLine);
  }
  // The icons are placed by the candles, which are expected as the very first object of the array.
  if (_curveObjectArray.empty() || _curveObjectArray[0]->getCurveType() != kShowCandles) return;
  CurveObject* candles = _curveObjectArray[0].get();
  const double b1 = klinedraw::BarometerBottom(r, 1), b2 = klinedraw::BarometerBottom(r, 2);
  const double b3 = klinedraw::BarometerBottom(r, 3);
  const QPointF* p0 = object->getPointArray(0);
  const QPointF* p1 = object->getPointArray(1);
  const QPointF* k0 = candles->getPointArray(kBarOpen);
  const QPointF* k1 = candles->getPointArray(kBarHigh);
  const QPointF* k2 = candles->getPointArray(kBarLow);
  for (int i = 0; i < object->getCount(); ++i) {
    // The candle array may be shorter than the barometer's or have gaps. That suppresses the icons
    // alone; the bar's box is still drawn.
    const bool haveBar = i < candles->getCount() && Valid(k0[i]) && Valid(k1[i]) && Valid(k2[i]);
    if (i >= 1 && haveBar) {
      // Bands are recognised by exact equality, so the points must hold precisely the values
      // BarometerBottom returns; any other bottom gets no icon and a white box. Comparing with the
      // previous bar limits the icon to the bar that has just reached the band, so a run of bars
      // staying there does not repeat it.
      if (p1[i - 1].y() != b3 && p1[i].y() == b3 && klinedraw::TurnsFrom(p1, i, b1, b3)) {
        CurveDrawTool::drawIcon(
            ctx, kRainIcon,
            klinedraw::RainIconRect(k0[i].x(), _columnWidth, k1[i].y(), k2[i].y(), _rcTopGraph));
      }
      if (p1[i - 1].y() != b1 && p1[i].y() == b1 && klinedraw::TurnsFrom(p1, i, b3, b1)) {
        CurveDrawTool::drawIcon(
            ctx, kSunIcon,
            klinedraw::SunIconRect(k0[i].x(), _columnWidth, k1[i].y(), k2[i].y(), _rcTopGraph));
      }
    }
    const double bottom = p1[i].y();
    const QColor colour = bottom == b1   ? kSunny
                          : bottom == b2 ? kCloudy
                          : bottom == b3 ? kRainy
                                         : QColor(Qt::white);
    CurveDrawTool::drawDPQYB(ctx, p0[i], p1[i], colour);
    if (i < 1) continue;
    // Joins neighbouring boxes across a change of band. Going up, the line runs from the previous
    // box's top at its right side to this box's bottom at its left side; going down, from the
    // previous bottom right to this top left. Bars in the same band need no line.
    if (p1[i - 1].y() > p1[i].y() && p1[i].y() != r.y()) {
      CurveDrawTool::drawLineByPoint(ctx, QPointF(p1[i - 1].x(), p0[i - 1].y()),
                                     QPointF(p0[i].x(), p1[i].y()), 1, Qt::black);
    } else if (p1[i - 1].y() < p1[i].y() && p0[i].y() != r.y() + r.height()) {
      CurveDrawTool::drawLineByPoint(ctx, p1[i - 1], p0[i], 1, Qt::black);
    }
  }
}

// ---- Marks ----

void CurveKline::drawBSPoint(QPainter* ctx) {
  if (!isCloudParamsTech() || _curveBuySellArray.empty()) return;
  for (const auto& marks : _curveBuySellArray) {
    for (const auto& mark : marks) {
      // The mark's type decides both looks: buy or sell picks the colour, below or above the bar
      // picks the direction flag. The rects are used as already laid out.
      switch (mark->getTipsType()) {
        case klinedraw::kTipsBuyBelow:
          CurveDrawTool::drawArrow(ctx, mark->getRect(), kBuyArrow, true, true);
          break;
        case klinedraw::kTipsBuyAbove:
          CurveDrawTool::drawArrow(ctx, mark->getRect(), kBuyArrow, false, true);
          break;
        case klinedraw::kTipsSellBelow:
          CurveDrawTool::drawArrow(ctx, mark->getRect(), kSellArrow, true, true);
          break;
        case klinedraw::kTipsSellAbove:
          CurveDrawTool::drawArrow(ctx, mark->getRect(), kSellArrow, false, true);
          break;
        default:
          break;
      }
    }
  }
}

void CurveKline::drawTipsObject(QPainter* ctx) {
  // Read once before the loop, so all marks of one drawing agree.
  const bool struck = QX_UI_Public_Proxy::GetOnChuQuanState() == 1;
  for (const auto& tips : _curveTipsArray) {
    const QRectF rect = tips->getRect();
    if (tips->getTipsType() == klinedraw::kTipsExRights) {
      // The mark's rect is one frame-font line; the q's line (its descender too) ends at the rect's bottom,
      // the pane's edge, on a white ground so the candles behind it do not hide it.
      const double line = CurveDrawTool::calTextSize(nullptr, QStringLiteral("q")).height();
      // The text box is hung from the rect's bottom and may be taller than the rect. With a rect
      // from 100 to 114 and a line of 18, the text box runs from 96 to 114, while the adjusted
      // white ground covers exactly 100 to 114.
      const QRectF mark(rect.x(), rect.bottom() - line, rect.width(), line);
      ctx->fillRect(mark.adjusted(0, line - rect.height(), 0, 0), Qt::white);
      CurveDrawTool::drawText(ctx, QStringLiteral("q"), mark, kExRightsMark, nullptr, kTextAlignCenter);
      // Struck through while the ex-rights prices are shown.
      if (struck)
        CurveDrawTool::drawText(ctx, QStringLiteral("/"), mark, kExRightsMark, nullptr, kTextAlignCenter);
    } else if (tips->getTipsType() == klinedraw::kTipsSettings) {
      ctx->fillRect(rect, kSettingsArea);
      CurveDrawTool::drawPixelVertical(ctx, rect.topLeft(), static_cast<int>(rect.height()), 1,
                                       kSettingsEdge);
    }
  }
}

// ---- Frame and scales ----

void CurveKline::drawFrame(QPainter* ctx) {
  drawFrameGrid(ctx, kGridTop, kGridBottom);
  // The grid is drawn even without data, the labels are not. The three methods below use
  // _stuffData and _topCurve without testing them, so this line has to stay ahead of them.
  if (!_stuffData || !_topCurve || !FiniteRange(_topCurve.get())) return;
  drawFrameScale(ctx, kGridTop, kGridBottom);
  drawFrameMaxAndMin(ctx);
  drawFrameTime(ctx);
}

void CurveKline::drawFrameGrid(QPainter* ctx, int scaleNumTop, int scaleNumBottom) {
  const QColor grid = KlinePaintColour(klinedraw::kGrid);
  auto outline = [&](const QRectF& g, int count) {
    CurveDrawTool::drawPixelRect(ctx, g, grid);
    // A count of 5 on a height of 200 gives dashed lines at 50, 100 and 150. A count of 0, used
    // for the barometer, never enters the loop and leaves the outline alone.
    for (int k = 1; k <= count - 2; ++k) {
      CurveDrawTool::drawDashedLineHorizontal(ctx, QPointF(g.x(), g.y() + k * g.height() / (count - 1)),
                                              static_cast<int>(g.width()), grid);
    }
  };
  outline(_rcTopGraph, scaleNumTop);
  // The barometer strip draws its own band separators.
  const bool barometer = _bottomCurve && _bottomCurve->getTechType() == kline::kTechDpqyb;
  outline(_rcBottomGraph, barometer ? 0 : scaleNumBottom);
}

void CurveKline::drawFrameScale(QPainter* ctx, int scaleNumTop, int) {
  const QFont* frameFont = _frameFont ? &*_frameFont : nullptr;
  const QRectF g = _rcTopGraph;
  const QRectF r = _topCurve->getRect();
  const double max = _topCurve->getValueMax(), min = _topCurve->getValueMin();
  const int fh = _defaultFontHeight;
  const int n = scaleNumTop;
  const QList<QRectF> rows = topScaleRows(n);
  if (!rows.isEmpty()) {
    // The pane's rect lies inside the graph: stretch its range to the graph's edges.
    const double range = max - min;
    // Example: values 10 to 20 in a pane 160 high inside a graph 200 high. The full range is 12.5,
    // the top label 21.25 and the step 3.125, down to 8.75. This relies on the pane being centred
    // in the graph. The division is covered by topScaleRows, which returns no rows for a pane
    // without height.
    const double full = range * g.height() / r.height();
    const double top = max + (full - range) / 2;
    const double step = full / (n - 1);
    for (int k = 0; k < n; ++k) {
      CurveDrawTool::drawText(ctx, klinedraw::PriceText(top - k * step, isSingleStock(), _decimalKLine),
                              rows.at(k), Qt::black, frameFont, kTextAlignRight);
    }
  }
  if (!_bottomCurve || !FiniteRange(_bottomCurve.get())) return;
  const int tech = _bottomCurve->getTechType();
  if (tech == kline::kTechKwtr) return;
  if (tech == kline::kTechDpqyb) {
    const QRectF p = _bottomCurve->getRect();
    // With the strip at x 60 and 90 high, each icon is 30 wide and 28 tall and starts at x 28,
    // ending two pixels left of the strip.
    const double side = p.height() / 3;
    for (int k = 0; k < 3; ++k) {
      CurveDrawTool::drawIcon(ctx, kWeatherIcons[k],
                              QRectF(p.x() - side - 2, p.y() + k * side, side, side - 2));
    }
    return;
  }
  const QRectF b = _rcBottomGraph;
  const double middle = (static_cast<double>(_bottomCurve->getValueMax()) + _bottomCurve->getValueMin()) / 2;
  CurveDrawTool::drawText(ctx, CurveMenager::ChangeValueFormatAuto(middle),
                          QRectF(0, b.y() + b.height() / 2 - fh / 2, _leftScaleWidth, fh), Qt::black,
                          frameFont, kTextAlignRight);
}

// Used both to draw the price labels and to keep the highest and lowest marks off them, so the two
// cannot drift apart. A count below 2 returns nothing, which also protects the division by count -
// 1.
QList<QRectF> CurveKline::topScaleRows(int count) const {
  QList<QRectF> rows;
  const QRectF g = _rcTopGraph;
  const int fh = _defaultFontHeight;
  if (!_topCurve || _topCurve->getRect().height() <= 0 || count < 2) return rows;
  const double pixelStep = g.height() / (count - 1);
  for (int k = 0; k < count; ++k) {
    // Rows are centred on their grid lines, except that the first and last are pushed inside the
    // graph. For a graph from y 20, 200 high, with a font height of 12, the five rows start at 20,
    // 64, 114, 164 and 208, and the last ends at 220, the graph's bottom.
    double y = g.y() - fh / 2 + k * pixelStep;
    if (k == 0) y += fh / 2;
    if (k == count - 1) y -= fh / 2;
    rows << QRectF(0, y, _leftScaleWidth, fh);
  }
  return rows;
}

void CurveKline::drawFrameMaxAndMin(QPainter* ctx) {
  const int iMax = _topCurve->getLimitIndex(kShowCandles, true);
  const int iMin = _topCurve->getLimitIndex(kShowCandles, false);
  if (iMax < 0 || iMin < 0) return;
  const double max = _topCurve->getValueMax(), min = _topCurve->getValueMin();
  // A flat range places no label.
  if (!klinedraw::UsableRange(max, min)) return;
  const double vMax = _topCurve->getLimitValue(kShowCandles, true);
  const double vMin = _topCurve->getLimitValue(kShowCandles, false);
  const QRectF b = _topCurve->getBorder();
  const QRectF r = _topCurve->getRect();
  const double w = _columnWidth;
  const QList<QRectF> scaleRows = topScaleRows(kGridTop);
  auto label = [&](int i, double v, bool high) {
    const QString value = klinedraw::DecimalsText(v, _decimalKLine);
    // The text goes to the side with more room: right of a bar in the left half, left of one in
    // the right half, with the arrow pointing back at the bar.
    const bool leftHalf = i * w <= b.width() / 2;
    const QString text = leftHalf ? QStringLiteral("←") + value : value + QStringLiteral("→");
    const QSizeF size = CurveDrawTool::calTextSize(nullptr, text);
    // Rounded up: a rect a fraction narrower than the text would wrap its last character away.
    const int tw = static_cast<int>(std::ceil(size.width())), th = static_cast<int>(std::ceil(size.height()));
    // The bar's centre: border at 50, column width 8 and index 10 give 134. In the right half the
    // text then ends 5 pixels past that centre.
    int x = static_cast<int>(b.x() + w * (i + 0.5));
    if (!leftHalf) x = x - tw + 5;
    // Kept a few points inside the chart, clear of the price scale's labels beside its edges.
    constexpr int kMarkClearance = 4;
    x = std::max(x, static_cast<int>(b.x()) + kMarkClearance);
    x = std::min(x, static_cast<int>(b.right()) - kMarkClearance - tw);
    // The high is measured down from the border's top, the low up from its bottom less the text
    // height. With a range of 10 to 20 over 200 pixels, a high of 19 lands 20 pixels below the
    // top.
    const int y =
        high ? static_cast<int>(b.y()) + static_cast<int>(r.height() * (max - v) / (max - min))
             : static_cast<int>(b.bottom() - th) - static_cast<int>(r.height() * (v - min) / (max - min));
    // Where the scale's labels stand inside the graph (the landscape chart), a mark by its edge moves
    // right of them.
    x = static_cast<int>(std::ceil(
        klinedraw::MarkClearOfScale(QRectF(x, y, tw, th), scaleRows, _leftScaleWidth, kMarkClearance)));
    CurveDrawTool::drawText(ctx, text, QRectF(x, y, tw, th), Qt::black, nullptr, kTextAlignCenter);
  };
  label(iMax, vMax, true);
  label(iMin, vMin, false);
}

void CurveKline::drawFrameTime(QPainter* ctx) {
  // The bar is an index into the held data, not into the shown columns. "%.0f" writes the stored
  // number in full, without exponent or decimals, ready for convertTimeString.
  auto timeText = [&](int bar) {
    return klinedraw::BarTimeLabel(
        convertTimeString(QString::asprintf("%.0f", _stuffData->GetCurveDataItemVal(kline::kTime, bar, 1))));
  };
  const QFont* frameFont = _frameFont ? &*_frameFont : nullptr;
  // The cursor's time box names its bar's date in this row: a date it would lie over is left out.
  const std::optional<TimeBox> cursor = timeBox();
  auto draw = [&](const QString& text, int align) {
    // The text is measured just to find the area it will cover; the drawing itself uses the whole
    // row and its alignment.
    const double w = CurveDrawTool::calTextSize(frameFont, text).width();
    const QRectF r = _rcBottomScaleTime;
    const QRectF at = align == kTextAlignLeft ? QRectF(r.x(), r.y(), w, r.height())
                                              : QRectF(r.right() - w, r.y(), w, r.height());
    // The box is widened by its margin on both sides because drawCursor paints the picture that
    // much wider than the box.
    if (cursor && at.intersects(cursor->box.adjusted(-cursor->margin, 0, cursor->margin, 0))) return;
    CurveDrawTool::drawText(ctx, text, r, Qt::black, frameFont, align);
  };
  draw(timeText(_columnStart), kTextAlignLeft);
  draw(timeText(_columnStart + _columnCount - 1), kTextAlignRight);
}

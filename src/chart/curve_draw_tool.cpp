/*
 * Draws the parts of a chart on a QPainter: pixel lines, curves, candles, cursors, text, gradients
 * and sectors. Straight lines and frames go through drawPixelHorizontal and drawPixelVertical,
 * which round the start point and fill a rectangle, so they do not depend on the pen; curves go
 * through the pen, mostly by way of PolylineStroke. Text ends up in drawText, which may shrink or
 * wrap it. Small scope objects put the old pen or brush back, so the order in which they are
 * declared matters. The image cache and the default font are kept between calls.
 */
#include "chart/curve_draw_tool.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "kit/vz_file.h"
#include "ui/look.h"

namespace {

constexpr char kCursorBoxImage[] = "floater_small_bg.png";
constexpr char kDefaultFontFamily[] = "Helvetica";
constexpr int kDefaultFontSize = 14;
constexpr int kTextWidthLimit = 99999;
// Room around the text of a cursor box.
constexpr float kBoxPadding = 4;
// Half of kBoxPadding: a box that is 4 wider than its text and starts 2 before it is centred on
// it. Change the two together.
constexpr float kBoxTextOffset = 2;

// One coordinate of -FLT_MAX is enough to mark a point as empty. The exact comparison works
// because a float converts to double without loss. NaN is not caught here.
bool IsEmptyPoint(const QPointF& p) {
  return p.x() == -FLT_MAX || p.y() == -FLT_MAX;
}

// Cuts towards zero, so 7.9 gives 7 and -1.5 gives -1.
float WholePart(double v) {
  return static_cast<float>(std::trunc(v));
}

// Sets the pen's colour (keeping its width) for the scope.
class PenScope {
 public:
  // The new pen is a copy of the old one, so style, caps and joins survive along with the width.
  PenScope(QPainter* ctx, const QColor& color) : m_ctx(ctx), m_old(ctx->pen()) {
    QPen pen(m_old);
    pen.setColor(color);
    ctx->setPen(pen);
  }
  // Replaces the whole pen, not just its style. Passing Qt::NoPen selects this overload, which the
  // fills use to paint without an outline.
  PenScope(QPainter* ctx, Qt::PenStyle style) : m_ctx(ctx), m_old(ctx->pen()) { ctx->setPen(style); }
  ~PenScope() { m_ctx->setPen(m_old); }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  QPainter* m_ctx;
  QPen m_old;
};

// The same for the brush. The parameter is a QBrush, so callers can pass a colour or Qt::NoBrush
// and let it convert.
class BrushScope {
 public:
  BrushScope(QPainter* ctx, const QBrush& brush) : m_ctx(ctx), m_old(ctx->brush()) { ctx->setBrush(brush); }
  ~BrushScope() { m_ctx->setBrush(m_old); }
  BrushScope(const BrushScope&) = delete;
  BrushScope& operator=(const BrushScope&) = delete;

 private:
  QPainter* m_ctx;
  QBrush m_old;
};

// Collects the points of one stroked path in a fixed buffer and strokes it piecewise when it fills up, so
// long curves need no memory of their own.
class PolylineStroke {
 public:
  explicit PolylineStroke(QPainter* ctx) : m_ctx(ctx) {}
  // The last piece is drawn here, with whatever pen the painter has at that moment. An object of
  // this class must therefore end before the pen is restored, which means declaring it after the
  // PenScope.
  ~PolylineStroke() { stroke(); }
  PolylineStroke(const PolylineStroke&) = delete;
  PolylineStroke& operator=(const PolylineStroke&) = delete;

  // Finishes the path so far before starting anew, so one object can draw several separate lines.
  void moveTo(const QPointF& p) {
    stroke();
    m_points[0] = p;
    m_count = 1;
  }
  void lineTo(const QPointF& p) {
    // When the 257th point arrives, the 256 held ones are drawn and the last of them is carried
    // over as the start of the next piece. Without that the curve would have a gap between point
    // 256 and point 257.
    if (m_count == kChunk) {
      m_ctx->drawPolyline(m_points, m_count);
      m_points[0] = m_points[m_count - 1];
      m_count = 1;
    }
    m_points[m_count++] = p;
  }
  // Strokes what was drawn since the last move; a lone point strokes nothing.
  void stroke() {
    if (m_count >= 2) m_ctx->drawPolyline(m_points, m_count);
    // After this the buffer is empty, so a following lineTo only sets a new start point and does
    // not connect to the old path.
    m_count = 0;
  }

 private:
  static constexpr int kChunk = 256;
  QPainter* m_ctx;
  QPointF m_points[kChunk];
  int m_count = 0;
};

// Selects the cursor's variant. TimeSharing and IndexQuote have a horizontal line and a value box,
// StockQuote has neither; all three have the vertical line and the time box, but place the box
// differently near the edges.
enum class CursorKind { TimeSharing, IndexQuote, StockQuote };

// A picture that failed to load is cached too, as a null image, so a missing file is not tried
// again at each cursor move. The copies handed out share their pixels.
QImage BundleImage(const QString& name) {
  static QHash<QString, QImage> cache;  // main thread only, like all drawing
  const QString path = QString::fromStdString(GetAppPathWithFile(name.toUtf8().constData()));
  if (path.isEmpty()) return QImage();
  auto found = cache.constFind(path);
  if (found != cache.constEnd()) return found.value();
  QImage image(path);
  cache.insert(path, image);
  return image;
}

// Takes any two opposite corners. The + 1 counts both end pixels: rows 10 to 14 give a height of
// 5, and equal rows give 1, so a bar that opens and closes at the same price still shows as a
// line.
QRectF FillBodyRect(QPointF a, QPointF b) {
  a = CurveDrawTool::adjustPoint(a);
  b = CurveDrawTool::adjustPoint(b);
  return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::fabs(a.x() - b.x()) + 1,
                std::fabs(a.y() - b.y()) + 1);
}

// The frame is always drawn; without isFill the body stays hollow.
void DrawBody(QPainter* ctx, const QRectF& body, const QColor& color, bool isFill) {
  CurveDrawTool::drawPixelRect(ctx, body, color);
  if (isFill) ctx->fillRect(body, color);
}

void DrawValueBox(QPainter* ctx, const QRectF& box, const QRectF& textRect, const QString& text,
                  const QColor& color, const QFont* font) {
  CurveDrawTool::drawIcon(ctx, QString::fromLatin1(kCursorBoxImage), box);
  CurveDrawTool::drawText(ctx, text, textRect, color, font, kTextAlignCenter);
}

// Centres the box under the cursor and pulls it back at the right edge. The padding cancels out in
// the test, which asks only whether the text passes the edge. With pointX 100, textWidth 40 and
// right 110, x is 78 and 118 is past 110: TimeSharing and IndexQuote return 70, so the text ends
// at the edge and the padding beyond it, while StockQuote returns 66, so the whole box of 44 ends
// at 110.
float TimeBoxX(CursorKind kind, float pointX, float textWidth, float right) {
  const float x = pointX - textWidth / 2 - kBoxTextOffset;
  const bool pastRight = x + textWidth + kBoxPadding > right + kBoxPadding;
  if (kind == CursorKind::TimeSharing) return pastRight ? right - textWidth : x;
  if (pastRight) return kind == CursorKind::IndexQuote ? right - textWidth : right - textWidth - kBoxPadding;
  // IndexQuote and StockQuote also keep the box from starting left of 0 and put it on a whole
  // pixel; TimeSharing has returned before this.
  float whole = std::max(WholePart(x), 0.0f);
  // Here the text fits but the padding does not. With right 110 and width 40, a start of 68 would
  // end the box at 112, so it moves to 64 and ends at 108. The test against kBoxPadding keeps the
  // start above 0.
  if (kind == CursorKind::StockQuote && whole > kBoxPadding && whole + textWidth + kBoxPadding > right) {
    whole -= kBoxPadding;
  }
  return whole;
}

// Both lines are drawn before the boxes, so a box covers any line it overlaps. The rectangles are
// the two panes the cursor runs through, in the same coordinates as p.
void DrawCrossCursor(CursorKind kind, QPainter* ctx, QPointF p, const QString& valueText,
                     const QColor& valueColor, const QString& timeText, const QColor& timeColor,
                     const QRectF& top, const QRectF& bottom, const QFont* font) {
  const QColor black(Qt::black);
  if (kind != CursorKind::StockQuote) {
    CurveDrawTool::drawPixelHorizontal(ctx, QPointF(top.x(), p.y()), static_cast<int>(top.width()), 1, black);
  }
  // The vertical line is drawn once per pane, so the strip between the two panes is not crossed.
  CurveDrawTool::drawPixelVertical(ctx, QPointF(p.x(), top.y()), static_cast<int>(top.height()), 1, black);
  CurveDrawTool::drawPixelVertical(ctx, QPointF(p.x(), bottom.y()), static_cast<int>(bottom.height()), 1,
                                   black);

  if (kind != CursorKind::StockQuote) {
    const QSizeF size = CurveDrawTool::calTextSize(font, valueText);
    // The box ends exactly at the left edge of the top pane and is centred on the cursor's row: it
    // starts half the text height plus 2 above it and is 4 taller than the text.
    const QRectF box(top.x() - size.width() - kBoxPadding, p.y() - size.height() / 2 - kBoxTextOffset,
                     size.width() + kBoxPadding, size.height() + kBoxPadding);
    // Text is laid out from the top of its rectangle, so shifting that rectangle down by 2 leaves
    // the same room above and below.
    DrawValueBox(ctx, box, box.translated(0, kBoxTextOffset), valueText, valueColor, font);
  }

  const QSizeF size = CurveDrawTool::calTextSize(font, timeText);
  const float right = static_cast<float>(bottom.x() + bottom.width());
  const float x = TimeBoxX(kind, static_cast<float>(p.x()), static_cast<float>(size.width()), right);
  if (kind == CursorKind::TimeSharing) {
    const QRectF box(x, bottom.bottom(), size.width() + kBoxPadding, size.height() + kBoxPadding);
    DrawValueBox(ctx, box, box.translated(0, kBoxTextOffset), timeText, timeColor, font);
  } else {
    // This box is only as tall as the text, so the text rectangle needs no shift.
    const QRectF box(x, bottom.bottom(), size.width() + kBoxPadding, size.height());
    DrawValueBox(ctx, box, box, timeText, timeColor, font);
  }
}

}  // namespace

// Rounds to the nearest whole pixel: 2.4 gives 2 and 2.5 gives 3. For coordinates of 0 or more,
// rounding a second time changes nothing, so points already rounded can be passed on to the
// helpers that round again.
QPointF CurveDrawTool::adjustPoint(QPointF point) {
  return QPointF(WholePart(point.x() + 0.5), WholePart(point.y() + 0.5));
}

// A negative length runs to the left and leaves out the start pixel: from x 10 a length of -3
// fills 7, 8 and 9. Length 0 draws nothing. A greater lineWidth grows downwards.
void CurveDrawTool::drawPixelHorizontal(QPainter* ctx, QPointF pointBegin, int lineLength, int lineWidth,
                                        const QColor& color) {
  QPointF p = adjustPoint(pointBegin);
  if (lineLength < 0) {
    lineLength = -lineLength;
    p.rx() -= lineLength;
  }
  ctx->fillRect(QRectF(p.x(), p.y(), lineLength, lineWidth), color);
}

// The vertical counterpart: a negative length runs upwards from the row above the start, and a
// greater lineWidth grows to the right.
void CurveDrawTool::drawPixelVertical(QPainter* ctx, QPointF pointBegin, int lineLength, int lineWidth,
                                      const QColor& color) {
  QPointF p = adjustPoint(pointBegin);
  if (lineLength < 0) {
    lineLength = -lineLength;
    p.ry() -= lineLength;
  }
  ctx->fillRect(QRectF(p.x(), p.y(), lineWidth, lineLength), color);
}

// The frame lies inside r, so its last row is y + height - 1 and its last column x + width - 1.
// Width and height are cut to whole pixels for the line lengths.
void CurveDrawTool::drawPixelRect(QPainter* ctx, const QRectF& r, const QColor& color) {
  const int width = static_cast<int>(r.width());
  const int height = static_cast<int>(r.height());
  drawPixelHorizontal(ctx, QPointF(r.x(), r.y()), width, 1, color);
  drawPixelHorizontal(ctx, QPointF(r.x(), r.y() + r.height() - 1), width, 1, color);
  drawPixelVertical(ctx, QPointF(r.x(), r.y()), height, 1, color);
  drawPixelVertical(ctx, QPointF(r.x() + r.width() - 1, r.y()), height, 1, color);
}

// One pixel on, one off: a length of 5 sets the pixels at 0, 2 and 4. A negative length draws
// nothing here, unlike in drawPixelHorizontal.
void CurveDrawTool::drawDashedLineHorizontal(QPainter* ctx, QPointF pointBegin, int lineLength,
                                             const QColor& color) {
  for (int i = 0; i < lineLength; i += 2) {
    drawPixelHorizontal(ctx, QPointF(pointBegin.x() + i, pointBegin.y()), 1, 1, color);
  }
}

void CurveDrawTool::drawDashedLineVertical(QPainter* ctx, QPointF pointBegin, int lineLength,
                                           const QColor& color) {
  for (int i = 0; i < lineLength; i += 2) {
    drawPixelVertical(ctx, QPointF(pointBegin.x(), pointBegin.y() + i), 1, 1, color);
  }
}

// Draws a vertical line only: it stands at the x of the upper point, and the other point counts
// just for its height. The row of the lower point is left out, so rows 10 to 14 fill 10 to 13, and
// points of equal height draw nothing.
void CurveDrawTool::drawLineByPoint(QPainter* ctx, QPointF startPoint, QPointF desPoint, int /*lineWidth*/,
                                    const QColor& color) {
  const QPointF upper = startPoint.y() > desPoint.y() ? desPoint : startPoint;
  const int length = static_cast<int>(std::fabs(startPoint.y() - desPoint.y()));
  drawPixelVertical(ctx, upper, length, 1, color);
}

// Connects the points exactly as given; use the next method for arrays that may hold empty points.
void CurveDrawTool::drawCurve(QPainter* ctx, const QPointF* pointArray, int arrayCount,
                              const QColor& lineColor) {
  if (!ctx || !pointArray || arrayCount <= 0) return;
  PenScope pen(ctx, lineColor);
  ctx->drawPolyline(pointArray, arrayCount);
}

// An empty point is skipped without breaking the line: its neighbours on both sides are joined by
// a straight stretch.
void CurveDrawTool::drawCurveWithoutIvnalidPoints(QPainter* ctx, const QPointF* pointArray, int arrayCount,
                                                  const QColor& lineColor) {
  if (!ctx || !pointArray || arrayCount <= 0) return;
  PenScope pen(ctx, lineColor);
  // Declared after the pen scope, so it is destroyed first and draws its last piece while the line
  // colour is still set.
  PolylineStroke path(ctx);
  bool started = false;
  for (int i = 0; i < arrayCount; ++i) {
    if (IsEmptyPoint(pointArray[i])) continue;
    if (started) {
      path.lineTo(pointArray[i]);
    } else {
      path.moveTo(pointArray[i]);
      started = true;
    }
  }
}

// Draws one line that changes colour on the way. The stretch leading into a point where the colour
// changes keeps the old colour; the new one starts at that point.
void CurveDrawTool::drawColorfulCurveWithoutInvalidPoints(QPainter* ctx, const QPointF* pointArray,
                                                          int arrayCount, const int32_t* lineColor) {
  if (!ctx || !pointArray || !lineColor || arrayCount <= 0) return;
  int first = 0;
  while (first < arrayCount && IsEmptyPoint(pointArray[first])) ++first;
  // With no usable point the painter has not been touched yet.
  if (first == arrayCount) return;
  const QPen old = ctx->pen();
  QPen pen(old);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setColor(cgcolorWithInt(lineColor[first]));
  ctx->setPen(pen);
  {
    // The surrounding block ends this object before the old pen comes back, so the last piece is
    // drawn in its own colour.
    PolylineStroke path(ctx);
    path.moveTo(pointArray[first]);
    for (int j = first + 1; j < arrayCount; ++j) {
      const QPointF& p = pointArray[j];
      if (p.x() == -FLT_MAX || p.y() == -FLT_MAX || std::isnan(p.y())) continue;
      path.lineTo(p);
      if (lineColor[j] == lineColor[j - 1]) continue;
      // What is held must be drawn before the pen changes, because the buffer stores points
      // without their colours. The next piece then starts at the same point, so the line stays
      // connected.
      path.stroke();
      path.moveTo(p);
      pen.setColor(cgcolorWithInt(lineColor[j]));
      ctx->setPen(pen);
    }
  }
  ctx->setPen(old);
}

// One vertical line per point, from the value to baseY, each in its own colour. Points are not
// tested for the empty mark, so pass only real ones.
void CurveDrawTool::drawSeriesLine(QPainter* ctx, const QPointF* pointArray, int arrayCount, int baseY,
                                   const int32_t* lineColor) {
  if (!ctx || !pointArray || !lineColor || arrayCount <= 0) return;
  const QPen old = ctx->pen();
  QPen pen(old);
  for (int i = 0; i < arrayCount; ++i) {
    pen.setColor(cgcolorWithInt(lineColor[i]));
    ctx->setPen(pen);
    ctx->drawLine(pointArray[i], QPointF(pointArray[i].x(), baseY));
  }
  ctx->setPen(old);
}

// The wick is drawn as two pieces, above and below the body, so it does not run through a hollow
// one. The order of the two price points does not matter, since the smaller y is taken as the
// upper end.
void CurveDrawTool::drawKLineColumn(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, QPointF ptMax,
                                    QPointF ptMin, const QColor& color, bool isFill) {
  const QRectF body = FillBodyRect(ptRectA, ptRectB);
  DrawBody(ctx, body, color, isFill);
  const QPointF a = adjustPoint(ptRectA), b = adjustPoint(ptRectB);
  // The middle of the rounded corners: 10 and 14 give 12, while 10 and 13 give 11.5, which is then
  // rounded to 12.
  const double wickX = (a.x() + b.x()) / 2;
  const QPointF upper = adjustPoint(QPointF(wickX, std::min(ptMax.y(), ptMin.y())));
  const QPointF lower = adjustPoint(QPointF(wickX, std::max(ptMax.y(), ptMin.y())));
  if (upper.y() < body.y()) {
    // The + 1 lets the wick reach into the body's first row, so they touch: from row 15 to a body
    // at row 20 it fills six rows.
    drawPixelVertical(ctx, upper, static_cast<int>(body.y() - upper.y() + 1), 1, color);
  }
  // The body's lower edge row: a body at row 20 with height 5 ends at row 24, and a wick down to
  // row 30 fills seven rows from there.
  const float lastRow = WholePart(body.y() + body.height() - 1);
  if (lower.y() > lastRow) {
    drawPixelVertical(ctx, QPointF(lower.x(), lastRow), static_cast<int>(lower.y() - lastRow + 1), 1, color);
  }
}

// Draws a price bar without a body: a vertical stem from ptMax to ptMin, a tick to the left at the
// height of ptRectA and one to the right at the height of ptRectB. If both ends of the stem share
// a row, only the ticks are drawn. Each length has a + 1 so that both end pixels are included.
void CurveDrawTool::drawBollLine(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, QPointF ptMax,
                                 QPointF ptMin, const QColor& color) {
  const QPointF a = adjustPoint(ptRectA), b = adjustPoint(ptRectB);
  if (ptMax.y() < ptMin.y()) {
    drawPixelVertical(ctx, ptMax, static_cast<int>(ptMin.y() - ptMax.y() + 1), 1, color);
  }
  if (b.x() > ptMax.x()) {
    drawPixelHorizontal(ctx, QPointF(ptMax.x(), b.y()), static_cast<int>(b.x() - ptMax.x() + 1), 1, color);
  }
  if (a.x() < ptMax.x()) {
    drawPixelHorizontal(ctx, a, static_cast<int>(ptMax.x() - a.x() + 1), 1, color);
  }
}

void CurveDrawTool::drawColumn(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, const QColor& color,
                               bool isFill) {
  DrawBody(ctx, FillBodyRect(ptRectA, ptRectB), color, isFill);
}

// Unlike FillBodyRect this neither sorts the corners nor adds a pixel. Corners in the wrong order
// draw nothing, and x 10 to 14 covers 10 to 13, so boxes that share an edge do not overlap.
void CurveDrawTool::drawDPQYB(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, const QColor& color) {
  const QPointF a = adjustPoint(ptRectA), b = adjustPoint(ptRectB);
  if (a.x() > b.x() || b.y() < a.y()) return;
  const QRectF box(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
  drawPixelRect(ctx, box, color);
  ctx->fillRect(box, color);
}

void CurveDrawTool::drawTriangle(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, QPointF ptRectC,
                                 const QColor& color, bool isFill) {
  if (!ctx) return;
  const QPointF corners[3] = {adjustPoint(ptRectA), adjustPoint(ptRectB), adjustPoint(ptRectC)};
  const QPointF &a = corners[0], &b = corners[1], &c = corners[2];
  // Three corners in one column or one row enclose no area and a fill would show nothing, so these
  // two cases draw a plain line between the outermost corners.
  if (a.x() == b.x() && b.x() == c.x()) {
    const float low = WholePart(std::min({a.y(), b.y(), c.y()}));
    const float high = WholePart(std::max({a.y(), b.y(), c.y()}));
    drawPixelVertical(ctx, QPointF(a.x(), low), static_cast<int>(high - low), 1, color);
    return;
  }
  if (a.y() == b.y() && b.y() == c.y()) {
    const float low = WholePart(std::min({a.x(), b.x(), c.x()}));
    const float high = WholePart(std::max({a.x(), b.x(), c.x()}));
    drawPixelHorizontal(ctx, QPointF(low, a.y()), static_cast<int>(high - low), 1, color);
    return;
  }
  if (isFill) {
    // Without a pen the fill is not widened by an outline.
    PenScope pen(ctx, Qt::NoPen);
    BrushScope brush(ctx, color);
    ctx->drawConvexPolygon(corners, 3);
  } else {
    PenScope pen(ctx, color);
    BrushScope brush(ctx, Qt::NoBrush);
    ctx->drawPolygon(corners, 3);
  }
}

// The head takes a third of the height and the shaft the rest, at a third of the width: a 9 by 30
// arrow has a head 10 high and a shaft 3 by 20. The shaft's sizes are cut to whole pixels, so
// below a width of 3 only the head is left. isFill affects the head alone; the shaft is always
// solid.
void CurveDrawTool::drawArrow(QPainter* ctx, const QRectF& r, const QColor& color, bool bUpOrDown,
                              bool isFill) {
  const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
  const int shaftLength = static_cast<int>(2 * h / 3);
  const int shaftWidth = static_cast<int>(w / 3);
  if (bUpOrDown) {
    drawTriangle(ctx, QPointF(x + w / 2, y), QPointF(x, y + h / 3), QPointF(x + w, y + h / 3), color, isFill);
    drawPixelVertical(ctx, QPointF(x + w / 3, y + h / 3), shaftLength, shaftWidth, color);
  } else {
    drawPixelVertical(ctx, QPointF(x + w / 3, y), shaftLength, shaftWidth, color);
    drawTriangle(ctx, QPointF(x + w / 2, y + h), QPointF(x, y + 2 * h / 3), QPointF(x + w, y + 2 * h / 3),
                 color, isFill);
  }
}

// Mind the names: xValue is the text of the box at the left, level with the cursor's y, and yValue
// goes into the box below the bottom pane. The same holds for the next method.
void CurveDrawTool::drawCursor(QPainter* ctx, QPointF ptCursor, const QString& xValue, const QColor& xColor,
                               const QString& yValue, const QColor& yColor, const QRectF& topRect,
                               const QRectF& bottomRect, const QFont* textFont) {
  DrawCrossCursor(CursorKind::TimeSharing, ctx, ptCursor, xValue, xColor, yValue, yColor, topRect, bottomRect,
                  textFont);
}

void CurveDrawTool::drawGuzhiFenShiCursor(QPainter* ctx, QPointF ptCursor, const QString& xValue,
                                          const QColor& xColor, const QString& yValue, const QColor& yColor,
                                          const QRectF& topRect, const QRectF& bottomRect,
                                          const QFont* textFont) {
  DrawCrossCursor(CursorKind::IndexQuote, ctx, ptCursor, xValue, xColor, yValue, yColor, topRect, bottomRect,
                  textFont);
}

// xValue and xColor are passed on but not drawn, because StockQuote has no value box.
void CurveDrawTool::drawFenShiCursor(QPainter* ctx, QPointF ptCursor, const QString& xValue,
                                     const QColor& xColor, const QString& yValue, const QColor& yColor,
                                     const QRectF& topRect, const QRectF& bottomRect, const QFont* textFont) {
  DrawCrossCursor(CursorKind::StockQuote, ctx, ptCursor, xValue, xColor, yValue, yColor, topRect, bottomRect,
                  textFont);
}

// Works on a copy, so the shared default font keeps its size. The pixel size must be above 0, as
// Qt ignores others.
QFont CurveDrawTool::defaultFont(int pixelSize) {
  QFont font = defaultFont();
  font.setPixelSize(pixelSize);
  return font;
}

// Built at the first call rather than at program start, when there may be no application object
// for fonts yet. The reference stays valid afterwards.
const QFont& CurveDrawTool::defaultFont() {
  static const QFont font = [] {
    QFont f(QString::fromLatin1(kDefaultFontFamily));
    f.setPixelSize(kDefaultFontSize);
    return f;
  }();
  return font;
}

// Tells values, which are shrunk to fit, from running text, which is wrapped. "12.34%" is a value;
// a text with a space or with any character from U+2E80 on, where the CJK blocks begin, is not.
// Both halves of a surrogate pair lie above that limit too.
bool CurveDrawTool::isOneLineValue(const QString& text) {
  for (QChar c : text) {
    if (c.isSpace() || c.unicode() >= 0x2E80) return false;
  }
  return !text.isEmpty();
}

// Shrinks the font in half steps until the texts and the gaps between them fit into width. The
// parameter smallest is a share of the full size, not a size. If even the last step is too wide,
// that font is returned all the same, so the caller must cope with an overflow.
QFont CurveDrawTool::fitRowFont(const QFont& font, const QStringList& texts, double gap, double width,
                                double smallest) {
  auto rowWidth = [&](const QFont& f) {
    const QFontMetricsF metrics(f);
    double w = texts.isEmpty() ? 0 : gap * (texts.size() - 1);
    for (const QString& t : texts) w += metrics.horizontalAdvance(t);
    return w;
  };
  QFont fitted = font;
  // A font set in points reports a pixel size of -1; its point size is then both measured and
  // changed, here and in drawRow.
  const double full = fitted.pixelSize() > 0 ? fitted.pixelSize() : fitted.pointSizeF();
  for (double size = full; size >= full * smallest && rowWidth(fitted) > width; size -= 0.5) {
    if (font.pixelSize() > 0) {
      fitted.setPixelSize(static_cast<int>(size));
    } else {
      fitted.setPointSizeF(size);
    }
  }
  return fitted;
}

// A value row gets no smaller than this share of its font: below it the figures no longer read.
constexpr double kSmallestRowShare = 0.75;

namespace {

// The width a row of texts takes as drawRow lays it out: each text on whole pixels, after its gap.
double LaidOutRowWidth(const std::vector<CurveDrawTool::RowItem>& items, const QFont& font) {
  // Each width is rounded up before adding, as drawRow does. Texts of 40.2 and 30.4 take 41 + 31 =
  // 72 and not 70.6; with the smaller sum a row could pass as fitting and still lose its last
  // value.
  const QFontMetricsF metrics(font);
  double w = 0;
  for (const CurveDrawTool::RowItem& item : items)
    w += item.gapBefore + std::ceil(metrics.horizontalAdvance(item.text));
  return w;
}

}  // namespace

// Returns the width used, measured from the left edge of rect.
double CurveDrawTool::drawRow(QPainter* ctx, const std::vector<RowItem>& items, const QRectF& rect,
                              const QFont& font) {
  // The largest size, down to the smallest that still reads, at which the row fits as it is laid out, so
  // no value is left out while a smaller size would show it; past that the values that do not fit go.
  const bool pixels = font.pixelSize() > 0;
  const double full = pixels ? font.pixelSize() : font.pointSizeF();
  // Pixel sizes are whole numbers, so a half step would measure the same font twice.
  const double step = pixels ? 1 : 0.5;
  QFont fitted = font;
  // At 14 pixels the limit is 10.5, so 13, 12 and 11 are tried and 10 is not. The tolerance of 0.5
  // must equal the one in the drawing loop below, or a row accepted here could still be cut there.
  for (double size = full;
       LaidOutRowWidth(items, fitted) > rect.width() + 0.5 && size - step >= full * kSmallestRowShare;) {
    size -= step;
    if (pixels) {
      fitted.setPixelSize(static_cast<int>(size));
    } else {
      fitted.setPointSizeF(size);
    }
  }
  const QFontMetricsF metrics(fitted);
  double x = 0;
  for (const RowItem& item : items) {
    const double w = std::ceil(metrics.horizontalAdvance(item.text));
    // Stops at the first text that does not fit, even if a later one is shorter, so what is shown
    // is always the start of the row without holes.
    if (x + item.gapBefore + w > rect.width() + 0.5) break;
    x += item.gapBefore;
    // The extra pixel gives drawText some slack, so it does not shrink the fitted font again. The
    // position moves on by the width drawText reports, not by w.
    x += drawText(ctx, item.text, QRectF(rect.x() + x, rect.y(), w + 1, rect.height()), item.colour, &fitted,
                  kTextAlignLeft);
  }
  return x;
}

// Returns the width taken, rounded up and never more than that of textRect rounded up. A null text
// draws nothing and returns 0. A value stays on one line in a smaller font if need be; other text
// keeps its size and may break between any two characters.
int CurveDrawTool::drawText(QPainter* ctx, const QString& text, const QRectF& textRect,
                            const QColor& textColor, const QFont* textFont, int alignMent) {
  if (text.isNull()) return 0;
  const bool oneLine = isOneLineValue(text);
  const QFont font = oneLine ? fitRowFont(textFont ? *textFont : defaultFont(), {text}, 0, textRect.width())
                             : (textFont ? *textFont : defaultFont());
  // PenScope restores only the pen, so the font is saved and put back by hand.
  const QFont oldFont = ctx->font();
  PenScope pen(ctx, textColor);
  ctx->setFont(font);
  // An alignment other than centre or right counts as left. Vertically the text always starts at
  // the top.
  const int horizontal = alignMent == kTextAlignCenter  ? Qt::AlignHCenter
                         : alignMent == kTextAlignRight ? Qt::AlignRight
                                                        : Qt::AlignLeft;
  QRectF drawn;
  ctx->drawText(textRect, horizontal | Qt::AlignTop | (oneLine ? Qt::TextSingleLine : Qt::TextWrapAnywhere),
                text, &drawn);
  ctx->setFont(oldFont);
  return static_cast<int>(std::ceil(std::min(drawn.width(), textRect.width())));
}

// Measures a single line; wrapping is not taken into account. A null text is measured as one
// sample character, so a box made from the result still has a width, whereas an empty one has
// width 0.
QSizeF CurveDrawTool::calTextSize(const QFont* font, const QString& text) {
  const QFontMetricsF metrics(font ? *font : defaultFont());
  const QString measured = text.isNull() ? QStringLiteral("测") : text;
  return QSizeF(std::min<qreal>(metrics.horizontalAdvance(measured), kTextWidthLimit), metrics.height());
}

// The picture is stretched to rect, and without a picture nothing is drawn.
void CurveDrawTool::drawIcon(QPainter* ctx, const QString& image, const QRectF& rect) {
  const QImage picture = BundleImage(image);
  if (!picture.isNull()) ctx->drawImage(rect, picture);
}

// Only adds the outline to the path; filling or stroking it is up to the caller. The two sizes
// serve as corner radii, and if either is 0 the corners are square.
void CurveDrawTool::drawRoundedRect(QPainterPath* path, const QRectF& rect, float ovalWidth,
                                    float ovalHeight) {
  if (!path) return;
  if (ovalWidth == 0 || ovalHeight == 0) {
    path->addRect(rect);
  } else {
    path->addRoundedRect(rect, ovalWidth, ovalHeight);
  }
}

// The colours run from top to bottom, with locations as shares of the height. They are clamped
// because Qt refuses gradient stops outside 0 to 1. Since the greatest location is tracked, their
// order does not matter: with 0 and 0.5 on a height of 100 the upper 50 are painted.
void CurveDrawTool::DrawGradientArea(QPainter* ctx, const QColor* setColor, const QRectF& setCGRect,
                                     const float* setlocations, int setCount) {
  if (!ctx || !setColor || !setlocations || setCount <= 0) return;
  QLinearGradient gradient(setCGRect.topLeft(), setCGRect.bottomLeft());
  float last = 0;
  for (int k = 0; k < setCount; ++k) {
    const float location = std::clamp(setlocations[k], 0.0f, 1.0f);
    gradient.setColorAt(location, setColor[k]);
    last = std::max(last, location);
  }
  // Painted before the first location, not after the last one.
  ctx->fillRect(QRectF(setCGRect.x(), setCGRect.y(), setCGRect.width(), setCGRect.height() * last), gradient);
}

// Draws no outline, so the second colour has no effect.
void CurveDrawTool::FillEllipse(QPainter* ctx, const QRectF& setRect, const QColor& setFillColor,
                                const QColor& /*setPanColor*/) {
  if (!ctx) return;
  PenScope pen(ctx, Qt::NoPen);
  BrushScope brush(ctx, setFillColor);
  ctx->drawEllipse(setRect);
}

// Draws a pie slice around the middle of setRect, with half the shorter side as radius; both are
// cut to whole pixels. With setbFill the slice is filled without an outline, otherwise only its
// outline is drawn.
bool CurveDrawTool::DrawSector(QPainter* ctx, const QRectF& setRect, int setDegreeFrom, int setDegreeTo,
                               bool setbFill, const QColor& setPanColor, const QColor& setFillColor) {
  if (!ctx) return false;
  QPen pen = ctx->pen();
  pen.setColor(setPanColor);
  ctx->setPen(pen);
  ctx->setBrush(setFillColor);
  const QPointF centre(WholePart(setRect.x() + setRect.width() / 2),
                       WholePart(setRect.y() + setRect.height() / 2));
  const double radius = WholePart(std::min(setRect.width(), setRect.height()) / 2);
  // From the angle "to" clockwise round to the angle "from".
  int sweep = setDegreeTo - setDegreeFrom;
  while (sweep < 0) sweep += 360;
  QPainterPath path(centre);
  // Qt counts angles anticlockwise from three o'clock, so the negative sweep turns clockwise. From
  // 300 to 60 the difference of -240 becomes 120, and the arc runs from 60 through 0 to 300. The
  // path began at the centre, so arcTo adds one straight side and closing the path adds the other.
  path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), setDegreeTo, -sweep);
  path.closeSubpath();
  if (setbFill) {
    ctx->fillPath(path, setFillColor);
  } else {
    ctx->strokePath(path, pen);
  }
  return true;
}

// Passes through VZLookColour, so the result is whatever the look gives for this value. The
// variants taking a long, below, split the number themselves and bypass it.
QColor CurveDrawTool::uicolorWithInt(int32_t color) {
  return VZLookColour(color);
}

QColor CurveDrawTool::cgcolorWithInt(int32_t color) {
  return uicolorWithInt(color);
}

// Reads red, green and blue from the low 24 bits: 0xFF8000 gives 255, 128, 0. Higher bits are
// ignored and the colour is opaque.
QColor CurveDrawTool::cgcolorWithlong(long color) {
  return QColor((color >> 16) & 0xff, (color >> 8) & 0xff, color & 0xff);
}

QColor CurveDrawTool::getColorWithlong(long color) {
  return cgcolorWithlong(color);
}

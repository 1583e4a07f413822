// CurveDrawTool: where the charts turn numbers into marks on a QPainter. Crisp lines (grids, outlines,
// wicks, cursors, dotted lines) are filled rectangles on coordinates rounded to whole points, never stroked
// paths; polylines step over empty points (a coordinate of -FLT_MAX). Every primitive leaves the painter's
// state as it found it, except DrawSector, which leaves its pen and brush set. Nothing here allocates on its
// own account except the stops of a gradient; text layout and images are Qt's.
// Colours: chart data carries 0xAABBGGRR ints (red in the low byte), answers 0xRRGGBB longs.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QPainter;

// Alignment of drawText: the platform's numbering.
enum ECurveTextAlign : int { kTextAlignLeft = 0, kTextAlignCenter = 1, kTextAlignRight = 2 };

class CurveDrawTool {
 public:
  // Each coordinate to the whole part of v + 0.5.
  static QPointF adjustPoint(QPointF point);

  // A bar of length x width from the rounded start; a negative length runs left (up) of the start.
  static void drawPixelHorizontal(QPainter* ctx, QPointF pointBegin, int lineLength, int lineWidth,
                                  const QColor& color);
  static void drawPixelVertical(QPainter* ctx, QPointF pointBegin, int lineLength, int lineWidth,
                                const QColor& color);
  // A 1-point outline lying inside the rect.
  static void drawPixelRect(QPainter* ctx, const QRectF& rectDraw, const QColor& color);
  // One point on, one point off, starting on.
  static void drawDashedLineHorizontal(QPainter* ctx, QPointF pointBegin, int lineLength,
                                       const QColor& color);
  static void drawDashedLineVertical(QPainter* ctx, QPointF pointBegin, int lineLength, const QColor& color);
  // A 1-point vertical bar between the two y values, at the x of the upper point.
  static void drawLineByPoint(QPainter* ctx, QPointF startPoint, QPointF desPoint, int lineWidth,
                              const QColor& color);

  // Polylines, stroked with the painter's pen width in the colour.
  static void drawCurve(QPainter* ctx, const QPointF* pointArray, int arrayCount, const QColor& lineColor);
  static void drawCurveWithoutIvnalidPoints(QPainter* ctx, const QPointF* pointArray, int arrayCount,
                                            const QColor& lineColor);
  // One colour (0xAABBGGRR) per point; a segment takes the colour of the run it ends in.
  static void drawColorfulCurveWithoutInvalidPoints(QPainter* ctx, const QPointF* pointArray, int arrayCount,
                                                    const int32_t* lineColor);
  // A vertical segment from each point down (or up) to baseY, in that point's colour.
  static void drawSeriesLine(QPainter* ctx, const QPointF* pointArray, int arrayCount, int baseY,
                             const int32_t* lineColor);

  // Candle: body spanned by A and B (both ends included), wicks at the middle x up to the high and down to
  // the low point.
  static void drawKLineColumn(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, QPointF ptMax, QPointF ptMin,
                              const QColor& color, bool isFill);
  // Price bar: high-low line at the high point's x, open tick to the left, close tick to the right.
  static void drawBollLine(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, QPointF ptMax, QPointF ptMin,
                           const QColor& color);
  static void drawColumn(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, const QColor& color, bool isFill);
  // Filled, outlined box from A (top left) to B (bottom right); nothing when B lies left of or above A.
  static void drawDPQYB(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, const QColor& color);
  // Degenerate triangles (one x or one y) are drawn as one bar.
  static void drawTriangle(QPainter* ctx, QPointF ptRectA, QPointF ptRectB, QPointF ptRectC,
                           const QColor& color, bool isFill);
  static void drawArrow(QPainter* ctx, const QRectF& rectDraw, const QColor& color, bool bUpOrDown,
                        bool isFill);

  // Cross cursors over an upper and a lower pane, with a value box left of the upper pane and a time box
  // under the lower one, for the time-sharing chart, the index quote chart and the stock quote chart.
  static void drawCursor(QPainter* ctx, QPointF ptCursor, const QString& xValue, const QColor& xColor,
                         const QString& yValue, const QColor& yColor, const QRectF& topRect,
                         const QRectF& bottomRect, const QFont* textFont);
  static void drawGuzhiFenShiCursor(QPainter* ctx, QPointF ptCursor, const QString& xValue,
                                    const QColor& xColor, const QString& yValue, const QColor& yColor,
                                    const QRectF& topRect, const QRectF& bottomRect, const QFont* textFont);
  static void drawFenShiCursor(QPainter* ctx, QPointF ptCursor, const QString& xValue, const QColor& xColor,
                               const QString& yValue, const QColor& yColor, const QRectF& topRect,
                               const QRectF& bottomRect, const QFont* textFont);

  // Text wrapped at any character into the rect; a null font is Helvetica 14, a null text draws nothing.
  // A value (a text without a space or a CJK character: digits, sign, point, per cent, a label like
  // "MA5:") is never broken: it stays on one line, its font made smaller to fit the rect's width.
  // Answers the drawn width rounded up, so texts laid end to end by it never overlap.
  static int drawText(QPainter* ctx, const QString& text, const QRectF& textRect, const QColor& textColor,
                      const QFont* textFont, int alignMent);
  // One-line size of the text; a null text measures "测", so an empty label still has a CJK line's height.
  static QSizeF calTextSize(const QFont* font, const QString& text);
  // The default chart font, Helvetica at 14 points (a point is a pixel of the chart).
  static const QFont& defaultFont();
  // The default font's family at this pixel size.
  static QFont defaultFont(int pixelSize);
  // font, or the largest smaller size (down to smallest times its size) at which texts laid end to end
  // with gap after each but the last fit width.
  static QFont fitRowFont(const QFont& font, const QStringList& texts, double gap, double width,
                          double smallest = 0.6);
  // One text of a row drawn by drawRow, after gapBefore points of space.
  struct RowItem {
    QString text;
    QColor colour;
    double gapBefore = 0;
  };
  // The items left to right from the rect's left edge, on one line, in font made smaller (to 75 %, still
  // legible) until the row fits the rect as it is laid out; items that still do not fit are left out. Answers
  // the width used.
  static double drawRow(QPainter* ctx, const std::vector<RowItem>& items, const QRectF& rect,
                        const QFont& font);
  // Whether drawText keeps the text on one line (see drawText).
  static bool isOneLineValue(const QString& text);

  // The bundle image of that name scaled into the rect; nothing when there is no such image.
  static void drawIcon(QPainter* ctx, const QString& image, const QRectF& rect);
  // Adds a rect with quarter-ellipse corners of those radii to the path (a plain rect when either is 0);
  // the caller fills or strokes it.
  static void drawRoundedRect(QPainterPath* path, const QRectF& rect, float ovalWidth, float ovalHeight);
  // A vertical linear gradient over the rect, the first colour also before the first location, nothing after
  // the last one.
  static void DrawGradientArea(QPainter* ctx, const QColor* setColor, const QRectF& setCGRect,
                               const float* setlocations, int setCount);
  // The ellipse inscribed in the rect, filled; nothing stroked.
  static void FillEllipse(QPainter* ctx, const QRectF& setRect, const QColor& setFillColor,
                          const QColor& setPanColor);
  // A pie sector from the whole-point centre of the rect between the two angles (counter-clockwise from
  // three o'clock); false without a painter.
  static bool DrawSector(QPainter* ctx, const QRectF& setRect, int setDegreeFrom, int setDegreeTo,
                         bool setbFill, const QColor& setPanColor, const QColor& setFillColor);

  static QColor uicolorWithInt(int32_t color);
  static QColor cgcolorWithInt(int32_t color);
  static QColor cgcolorWithlong(long color);
  static QColor getColorWithlong(long color);
};

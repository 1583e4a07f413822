/*
 * Draws with CurveDrawTool on small white images in memory and reads the pixels back to pin down
 * which points each primitive covers. A test makes a Canvas, passes its ctx() to the drawing calls
 * and then reads with at, inkedX or inkedY. Reading ends the painter, so all drawing on a canvas
 * has to come before the first read. The cursor tests and the sheet also need a box image, which
 * WriteBoxImage puts into the temporary bundle beforehand. The last tests cover the painter's pen
 * and brush, a picture of the primitives for viewing, and the fitting of a row of texts.
 */
#include "chart/curve_draw_tool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cfloat>
#include <iterator>

#include "chart/chart_constants.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

const QColor kWhite(Qt::white);
const QColor kInk(10, 20, 200);
const QColor kBoxColour(250, 200, 0);
// Marks a point without a value when it stands in either coordinate. The float converts exactly to
// the double that QPointF holds, so an equality check can still find it.
constexpr float kEmptyCoordinate = -FLT_MAX;

// A white image with a painter on it; pixel helpers read what was drawn.
class Canvas {
 public:
  explicit Canvas(int w = 120, int h = 80) : m_image(w, h, QImage::Format_ARGB32_Premultiplied) {
    // A new QImage has uninitialised pixels, and the readers count whatever is not white as ink,
    // so the fill must come before any drawing.
    m_image.fill(kWhite);
    m_painter = std::make_unique<QPainter>(&m_image);
  }
  // The canvas keeps ownership. After finish or any of the readers has run, this returns null.
  QPainter* ctx() { return m_painter.get(); }
  const QImage& finish() {
    // Destroying the painter ends it, which completes the drawing before the image is read or
    // saved. The returned reference is valid only as long as the canvas lives.
    m_painter.reset();
    return m_image;
  }
  QColor at(int x, int y) {
    // Resetting an already empty pointer does nothing, so the readers can be called repeatedly and
    // in any order.
    m_painter.reset();
    return m_image.pixelColor(x, y);
  }
  // The x values of row y that are not white.
  std::vector<int> inkedX(int y) {
    m_painter.reset();
    std::vector<int> xs;
    for (int x = 0; x < m_image.width(); ++x) {
      // Even a faint antialiased pixel counts as ink, so the exact ranges in the tests also show
      // that nothing bleeds into neighbouring pixels. The result is ascending, which callers of
      // front, back and set_difference depend on.
      if (m_image.pixelColor(x, y) != kWhite) xs.push_back(x);
    }
    return xs;
  }
  std::vector<int> inkedY(int x) {
    m_painter.reset();
    std::vector<int> ys;
    for (int y = 0; y < m_image.height(); ++y) {
      if (m_image.pixelColor(x, y) != kWhite) ys.push_back(y);
    }
    return ys;
  }

 private:
  // Declared before the painter so that it is destroyed after it; a QPainter must end before the
  // image it draws on goes away.
  QImage m_image;
  std::unique_ptr<QPainter> m_painter;
};

// Both ends belong to the result: Range(6, 9) is 6, 7, 8, 9. With to below from it is empty.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int v = from; v <= to; ++v) out.push_back(v);
  return out;
}

// A cursor box background of one flat colour in the test's bundle.
void WriteBoxImage(const vztest::ScopedAppFolders& folders) {
  QImage box(8, 8, QImage::Format_ARGB32);
  // One flat colour lets a test recognise the box by a single pixel, wherever and however large it
  // is drawn.
  box.fill(kBoxColour);
  // A failure here leaves only this helper; the calling test is marked as failed but carries on.
  ASSERT_TRUE(box.save(QString::fromStdString(folders.bundle().File("floater_small_bg.png"))));
}

TEST(CurveDrawTool, AdjustPointRoundsHalfUpToWholePoints) {
  const std::pair<QPointF, QPointF> cases[] = {
      {{10.49, 10.5}, {10, 11}}, {{-0.7, 0.2}, {0, 0}}, {{3.0, 7.999}, {3, 8}}, {{-2.6, -1.4}, {-2, 0}}};
  for (const auto& [in, out] : cases)
    EXPECT_EQ(CurveDrawTool::adjustPoint(in), out) << in.x() << "," << in.y();
}

TEST(CurveDrawTool, BarsCoverWholePointsFromTheRoundedStart) {
  Canvas h;
  // A negative length runs back from the start: from 10 with length -4 the bar covers 6 to 9. With
  // a positive length the start point is the first one covered.
  CurveDrawTool::drawPixelHorizontal(h.ctx(), QPointF(10, 5), -4, 1, kInk);
  EXPECT_EQ(h.inkedX(5), Range(6, 9));  // the start point itself is not covered
  Canvas v;
  // The start (7.6, 20.4) is rounded to (8, 20) first, then length 3 covers rows 20 to 22 and
  // thickness 2 covers columns 8 and 9.
  CurveDrawTool::drawPixelVertical(v.ctx(), QPointF(7.6, 20.4), 3, 2, kInk);
  EXPECT_EQ(v.inkedY(8), Range(20, 22));
  EXPECT_EQ(v.inkedX(21), Range(8, 9));
  Canvas up;
  CurveDrawTool::drawPixelVertical(up.ctx(), QPointF(4, 30), -5, 1, kInk);
  EXPECT_EQ(up.inkedY(4), Range(25, 29));
}

TEST(CurveDrawTool, OutlinesDotsAndPointLines) {
  Canvas rect;
  CurveDrawTool::drawPixelRect(rect.ctx(), QRectF(10, 10, 6, 4), kInk);
  // The far edges lie inside the rect: x 10 with width 6 ends at 15, y 10 with height 4 ends at
  // 13.
  EXPECT_EQ(rect.inkedX(10), Range(10, 15));
  EXPECT_EQ(rect.inkedX(12), (std::vector<int>{10, 15}));
  EXPECT_EQ(rect.inkedY(10), Range(10, 13));
  EXPECT_EQ(rect.inkedY(12), (std::vector<int>{10, 13}));

  Canvas dots;
  CurveDrawTool::drawDashedLineHorizontal(dots.ctx(), QPointF(20, 3), 5, kInk);
  CurveDrawTool::drawDashedLineVertical(dots.ctx(), QPointF(50, 10), 4, kInk);
  // Every second point is set, starting with the first: length 5 gives three dots at 20, 22 and
  // 24, length 4 gives two.
  EXPECT_EQ(dots.inkedX(3), (std::vector<int>{20, 22, 24}));
  EXPECT_EQ(dots.inkedY(50), (std::vector<int>{10, 12}));

  Canvas line;
  CurveDrawTool::drawLineByPoint(line.ctx(), QPointF(30, 40), QPointF(90, 32), 3, kInk);
  // The two points have different x values, yet no slanted line results: the bar stands at x 90
  // and is 40 - 32 = 8 points tall, without the lower point's own row.
  EXPECT_EQ(line.inkedY(90), Range(32, 39));  // from the upper point, at its x
  EXPECT_TRUE(line.inkedY(30).empty());
}

TEST(CurveDrawTool, CandleBodyAndWicks) {
  Canvas c;
  // The high and low points are given with x 0 because only their y counts; the wick's x comes
  // from the body, (10 + 14) / 2 = 12.
  CurveDrawTool::drawKLineColumn(c.ctx(), QPointF(10, 20), QPointF(14, 30), QPointF(0, 12), QPointF(0, 35),
                                 kInk, false);
  EXPECT_EQ(c.inkedX(25), (std::vector<int>{10, 14}));  // hollow body 5 wide
  EXPECT_EQ(c.inkedX(20), Range(10, 14));
  EXPECT_EQ(c.inkedX(30), Range(10, 14));
  // The wick comes in two pieces, 12 to 20 and 30 to 35, because a hollow body must stay open
  // between its edges.
  std::vector<int> wick = Range(12, 20);  // wicks at the middle x meet the body's top and bottom rows
  for (int y : Range(30, 35)) wick.push_back(y);
  EXPECT_EQ(c.inkedY(12), wick);
  EXPECT_EQ(c.inkedY(11), (std::vector<int>{20, 30}));
  Canvas filled;
  // The same body with its corners swapped and 14.4 in place of 14: the order of the two points
  // must not matter, and the fraction is rounded away.
  CurveDrawTool::drawKLineColumn(filled.ctx(), QPointF(14.4, 30), QPointF(10, 20), QPointF(0, 25),
                                 QPointF(0, 22), kInk, true);
  EXPECT_EQ(filled.inkedX(25), Range(10, 14));
  EXPECT_EQ(filled.inkedY(12), Range(20, 30));  // high and low inside the body: no wick
}

TEST(CurveDrawTool, PriceBarsColumnsAndBarometer) {
  Canvas bar;
  CurveDrawTool::drawBollLine(bar.ctx(), QPointF(20, 30), QPointF(28, 25), QPointF(24, 10), QPointF(24, 40),
                              kInk);
  // The bar stands at x 24 from high to low. The first point's tick reaches it from the left at y
  // 30, the second point's tick leaves it to the right at y 25.
  EXPECT_EQ(bar.inkedY(24), Range(10, 40));
  EXPECT_EQ(bar.inkedX(30), Range(20, 24));  // open tick
  EXPECT_EQ(bar.inkedX(25), Range(24, 28));  // close tick

  Canvas dpqyb;
  CurveDrawTool::drawDPQYB(dpqyb.ctx(), QPointF(10, 10), QPointF(15, 14), kInk);
  CurveDrawTool::drawDPQYB(dpqyb.ctx(), QPointF(50, 10), QPointF(40, 20), kInk);  // B left of A: nothing
  // The right edge is not covered: from 10 to 15 gives columns 10 to 14. Column 45, read next,
  // lies midway between the x values of the reversed pair.
  EXPECT_EQ(dpqyb.inkedX(12), Range(10, 14));
  EXPECT_TRUE(dpqyb.inkedY(45).empty());
}

TEST(CurveDrawTool, CurvesStepOverEmptyPoints) {
  Canvas c;
  // Points 0 and 4 are empty in x, point 3 in y; one empty coordinate is enough for a point to be
  // skipped.
  const QPointF points[] = {{kEmptyCoordinate, 0},  {5, 10},  {20, 10}, {40, kEmptyCoordinate},
                            {kEmptyCoordinate, 60}, {50, 10}, {60, 10}};
  CurveDrawTool::drawCurveWithoutIvnalidPoints(c.ctx(), points, 7, kInk);
  EXPECT_EQ(c.inkedX(10), Range(5, 60));  // point 2 straight to point 5
  // All valid points lie on row 10, so ink on another row would mean that an empty point's
  // coordinate had been used.
  for (int y = 0; y < 80; ++y) {
    if (y != 10) {
      EXPECT_TRUE(c.inkedX(y).empty()) << y;
    }
  }
  Canvas none;
  const QPointF empty[] = {{kEmptyCoordinate, 1}, {2, kEmptyCoordinate}};
  CurveDrawTool::drawCurveWithoutIvnalidPoints(none.ctx(), empty, 2, kInk);
  CurveDrawTool::drawCurveWithoutIvnalidPoints(none.ctx(), nullptr, 4, kInk);
  // Pixel (2, 1) combines the one valid coordinate of each of the two points, so it would show ink
  // if the halves were taken for a point.
  EXPECT_EQ(none.finish().pixelColor(2, 1), kWhite);
}

// 650 points, every third one empty, go through the stroke's point buffer more than twice: the line runs
// unbroken from the first point to the last valid one (648), across every refill.
TEST(CurveDrawTool, LongCurvesAreOneLineAcrossBufferRefills) {
  Canvas c(700, 20);
  std::vector<QPointF> points;
  // Points with x % 3 == 1 are empty. 649 is one of them (3 * 216 + 1), which makes 648 the last
  // valid point.
  for (int x = 0; x < 650; ++x) points.push_back(x % 3 == 1 ? QPointF(kEmptyCoordinate, 0) : QPointF(x, 5));
  CurveDrawTool::drawCurveWithoutIvnalidPoints(c.ctx(), points.data(), static_cast<int>(points.size()), kInk);
  std::vector<int> xs = c.inkedX(5);
  std::vector<int> missing;
  const std::vector<int> all = Range(0, 648);
  // set_difference needs both inputs sorted, which Range and inkedX guarantee. Collecting the
  // missing columns lets a failure print where the line breaks.
  std::set_difference(all.begin(), all.end(), xs.begin(), xs.end(), std::back_inserter(missing));
  EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
  EXPECT_EQ(xs.back(), 648);
}

TEST(CurveDrawTool, ColourfulCurveChangesColourWhereThePointDoes) {
  Canvas c;
  const QColor old(200, 0, 0), next(0, 104, 0);
  const QPointF points[] = {{0, 20}, {10, 20}, {20, 20}, {30, 20}, {40, 20}, {50, 20}, {60, 20}};
  using chartcolor::kGreen, chartcolor::kRed;
  // Point 5, at x 50, is the first green one. The stretch from 40 to 50 is still red and the one
  // from 50 to 60 is green, so a segment takes the colour of the point it starts from.
  const int32_t colours[] = {kRed, kRed, kRed, kRed, kRed, kGreen, kGreen};
  CurveDrawTool::drawColorfulCurveWithoutInvalidPoints(c.ctx(), points, 7, colours);
  EXPECT_EQ(c.at(45, 20), old);
  EXPECT_EQ(c.at(55, 20), next);
  EXPECT_EQ(c.at(5, 20), old);
}

TEST(CurveDrawTool, DegenerateTrianglesAreOneBar) {
  Canvas vertical;
  // The x values 30, 30.2 and 29.8 all round to 30, which leaves a triangle without area. It
  // becomes a one-point bar from the smallest y to just before the largest, 12 to 39, whatever the
  // order of the points.
  CurveDrawTool::drawTriangle(vertical.ctx(), QPointF(30, 40), QPointF(30.2, 12), QPointF(29.8, 25), kInk,
                              true);
  EXPECT_EQ(vertical.inkedY(30), Range(12, 39));
  EXPECT_TRUE(vertical.inkedY(31).empty());
  Canvas horizontal;
  // The same rule along a row, here with the fill flag off: x 10 to 49.
  CurveDrawTool::drawTriangle(horizontal.ctx(), QPointF(50, 7), QPointF(10, 7), QPointF(20, 7), kInk, false);
  EXPECT_EQ(horizontal.inkedX(7), Range(10, 49));
  Canvas filled;
  CurveDrawTool::drawTriangle(filled.ctx(), QPointF(10, 10), QPointF(50, 10), QPointF(30, 50), kInk, true);
  EXPECT_EQ(filled.at(30, 20), kInk);
  EXPECT_EQ(filled.at(12, 45), kWhite);
}

TEST(CurveDrawTool, ColourEncodings) {
  // The WithInt functions read alpha, blue, green, red from the highest byte down, so 0xff0000c8
  // is red 200 and 0xff993300 has blue 0x99. Swapping them with the WithLong functions would
  // exchange red and blue.
  EXPECT_EQ(CurveDrawTool::cgcolorWithInt(static_cast<int32_t>(0xff0000c8)), QColor(200, 0, 0, 255));
  EXPECT_EQ(CurveDrawTool::uicolorWithInt(static_cast<int32_t>(0xff993300)), QColor(0, 0x33, 0x99, 255));
  EXPECT_EQ(CurveDrawTool::cgcolorWithInt(static_cast<int32_t>(0x80112233)).alpha(), 128);
  EXPECT_EQ(CurveDrawTool::cgcolorWithInt(static_cast<int32_t>(0x80112233)).red(), 0x33);
  // Here blue is the lowest byte and red the third, the reverse of the WithInt functions.
  EXPECT_EQ(CurveDrawTool::cgcolorWithlong(0xff), QColor(0, 0, 255, 255));
  EXPECT_EQ(CurveDrawTool::getColorWithlong(0x123456), QColor(0x12, 0x34, 0x56, 255));
  EXPECT_EQ(CurveDrawTool::getColorWithlong(0xff123456), QColor(0x12, 0x34, 0x56, 255));  // always opaque
  // Drawn, a colour reaches the pixels as it is.
  Canvas c;
  CurveDrawTool::drawPixelHorizontal(c.ctx(), QPointF(1, 1), 3, 1,
                                     CurveDrawTool::cgcolorWithInt(static_cast<int32_t>(0xff0000c8)));
  EXPECT_EQ(c.at(2, 1), QColor(200, 0, 0));
}

TEST(CurveDrawTool, TextMeasuresOneLineAndDrawsInTheRect) {
  const QSizeF cjk = CurveDrawTool::calTextSize(nullptr, QString());
  // An empty text is measured like one Chinese character and not as zero, so a layout based on it
  // keeps a usable line height.
  EXPECT_EQ(cjk, CurveDrawTool::calTextSize(nullptr, QStringLiteral("测")));
  EXPECT_GT(cjk.height(), 10);
  // The height equals that of a single character, which shows that the measured text is kept on
  // one line however long it gets.
  const QSizeF wide = CurveDrawTool::calTextSize(nullptr, QStringLiteral("12345678901234567890"));
  EXPECT_GT(wide.width(), 100);
  EXPECT_EQ(wide.height(), cjk.height());

  Canvas c(200, 60);
  EXPECT_EQ(CurveDrawTool::drawText(c.ctx(), QString(), QRectF(0, 0, 100, 20), kInk, nullptr, 0), 0);
  // The result is the width of the drawn text and not of the rect; the check below uses it to work
  // out where right-aligned ink may begin.
  const int width = CurveDrawTool::drawText(c.ctx(), QStringLiteral("10.25"), QRectF(0, 0, 200, 20), kInk,
                                            nullptr, kTextAlignRight);
  EXPECT_GT(width, 20);
  EXPECT_LE(width, 200);
  // Right aligned: ink only near the right end of the rect.
  bool inkLeft = false, inkRight = false;
  for (int y = 0; y < 20; ++y) {
    // The conditional yields one of the two flags itself, and the assignment sets it. Ink may
    // start up to 2 pixels left of 200 - width before it counts as being on the left.
    for (int x : c.inkedX(y)) (x < 200 - width - 2 ? inkLeft : inkRight) = true;
  }
  EXPECT_FALSE(inkLeft);
  EXPECT_TRUE(inkRight);
}

TEST(CurveDrawTool, CursorTimeBoxesStayInsideTheirEdges) {
  vztest::ScopedAppFolders folders;
  // The folders object must exist first and outlive the drawing, because the box image is written
  // into its bundle.
  WriteBoxImage(folders);
  // The upper pane covers x 40 to 190 and y 5 to 45, the lower one ends at y 70. Row 71, read
  // below, therefore lies under both panes and meets only the time box.
  const QRectF top(40, 5, 150, 40), bottom(40, 50, 150, 20);
  const int right = 190;  // R = bottom.x + bottom.width
  const QString time = QStringLiteral("14:59");
  const int w = static_cast<int>(CurveDrawTool::calTextSize(nullptr, time).width());

  Canvas timeSharing(260, 110);
  // The cursor stands at x 188, two points short of the panes' right edge, so that the edge
  // decides where the time box ends.
  CurveDrawTool::drawCursor(timeSharing.ctx(), QPointF(188, 20), QStringLiteral("10.25"), kInk, time, kInk,
                            top, bottom, nullptr);
  std::vector<int> row = timeSharing.inkedX(71);
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(row.back(), right + 4 - 1);                  // ends at R + 4
  EXPECT_EQ(timeSharing.at(40, 20), QColor(Qt::black));  // horizontal line
  // The vertical line also runs through the lower pane, though the cursor's y lies in the upper
  // one.
  EXPECT_EQ(timeSharing.at(188, 60), QColor(Qt::black));
  EXPECT_EQ(timeSharing.at(39, 20),
            kBoxColour);  // value box left of the upper pane, its padding beside the text

  Canvas stock(260, 110);
  CurveDrawTool::drawFenShiCursor(stock.ctx(), QPointF(188, 20), QStringLiteral("10.25"), kInk, time, kInk,
                                  top, bottom, nullptr);
  row = stock.inkedX(71);
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(row.back(), right - 1);       // ends at R
  // With R = 190 the box is the text's width plus 4 points wide. w was cut to an int, so the
  // expectation holds for whole points only.
  EXPECT_EQ(row.front(), right - w - 4);  // R - w - 4, whole points
  EXPECT_EQ(stock.at(60, 20), kWhite);    // no horizontal line
  EXPECT_EQ(stock.at(37, 20), kWhite);    // no value box

  Canvas index(260, 110);
  // These panes start at x 0 and the cursor stands at x 2, which leaves the time box no room on
  // its left.
  CurveDrawTool::drawGuzhiFenShiCursor(index.ctx(), QPointF(2, 20), QStringLiteral("3021.5"), kInk, time,
                                       kInk, QRectF(0, 5, 150, 40), QRectF(0, 50, 150, 20), nullptr);
  row = index.inkedX(71);
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(row.front(), 0);  // never left of the image edge
}

TEST(CurveDrawTool, SectorsEllipsesAndGradients) {
  Canvas c(120, 120);
  // A null painter is reported by returning false; the next call, with a painter, returns true.
  EXPECT_FALSE(CurveDrawTool::DrawSector(nullptr, QRectF(0, 0, 10, 10), 0, 90, true, kInk, kInk));
  EXPECT_TRUE(CurveDrawTool::DrawSector(c.ctx(), QRectF(10, 10, 41, 61), 0, 90, true, kInk, kInk));
  // Centre (30, 40), radius 20: only the quarter from three to twelve o'clock.
  EXPECT_EQ(c.at(40, 30), kInk);
  EXPECT_EQ(c.at(20, 30), kWhite);
  EXPECT_EQ(c.at(40, 50), kWhite);
  EXPECT_EQ(c.at(20, 50), kWhite);
  // From 300 round to 30 degrees passes three o'clock; from 30 to 300 goes the long way round.
  Canvas wrap(120, 120);
  // Angles run anticlockwise from three o'clock. 300 to 30 spans 90 degrees around (30, 30), so
  // the point to its right is inked; 30 to 300 spans 270 degrees around (80, 30), so the point to
  // its left is inked and the one to its right is not.
  CurveDrawTool::DrawSector(wrap.ctx(), QRectF(10, 10, 40, 40), 300, 30, true, kInk, kInk);
  CurveDrawTool::DrawSector(wrap.ctx(), QRectF(60, 10, 40, 40), 30, 300, true, kInk, kInk);
  EXPECT_EQ(wrap.at(40, 30), kInk);
  EXPECT_EQ(wrap.at(20, 30), kWhite);
  EXPECT_EQ(wrap.at(90, 30), kWhite);
  EXPECT_EQ(wrap.at(70, 30), kInk);

  Canvas e(120, 120);
  CurveDrawTool::FillEllipse(e.ctx(), QRectF(10, 10, 40, 20), kInk, QColor(Qt::red));
  EXPECT_EQ(e.at(30, 20), kInk);
  // (11, 11) is inside the bounding rect but outside the ellipse, so this tells an ellipse from a
  // filled rectangle.
  EXPECT_EQ(e.at(11, 11), kWhite);

  Canvas g(120, 120);
  const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255)};
  // Locations are fractions of the rect's height: over 100 points, red sits at y 0 and blue at y
  // 50. At y 25 the two are mixed half and half, which puts blue near 127.
  const float locations[] = {0.0f, 0.5f};
  CurveDrawTool::DrawGradientArea(g.ctx(), colours, QRectF(0, 0, 50, 100), locations, 2);
  EXPECT_GT(g.at(10, 0).red(), 240);
  EXPECT_LT(g.at(10, 0).blue(), 15);
  EXPECT_GT(g.at(10, 25).blue(), 100);
  EXPECT_EQ(g.at(10, 75), kWhite);  // nothing after the last location
}

TEST(CurveDrawTool, PrimitivesLeaveThePainterAsTheyFoundIt) {
  Canvas c;
  QPen pen(QColor(1, 2, 3));
  // The width differs from the default, so the pen comparison at the end also notices a primitive
  // that restores the colour but not the width.
  pen.setWidth(2);
  c.ctx()->setPen(pen);
  c.ctx()->setBrush(QColor(4, 5, 6));
  const QPointF points[] = {{1, 1}, {30, 30}};
  const int32_t colours[] = {chartcolor::kBrightRed, chartcolor::kBrightGreen};
  CurveDrawTool::drawCurve(c.ctx(), points, 2, kInk);
  CurveDrawTool::drawColorfulCurveWithoutInvalidPoints(c.ctx(), points, 2, colours);
  CurveDrawTool::drawSeriesLine(c.ctx(), points, 2, 50, colours);
  CurveDrawTool::drawTriangle(c.ctx(), QPointF(1, 1), QPointF(9, 1), QPointF(5, 9), kInk, true);
  CurveDrawTool::FillEllipse(c.ctx(), QRectF(1, 1, 5, 5), kInk, kInk);
  CurveDrawTool::drawText(c.ctx(), QStringLiteral("x"), QRectF(0, 0, 20, 20), kInk, nullptr, 0);
  // Pen and brush are read from the live painter, so no pixel reader may be called on this canvas
  // before this point.
  EXPECT_EQ(c.ctx()->pen(), pen);
  EXPECT_EQ(c.ctx()->brush().color(), QColor(4, 5, 6));
}

// Every primitive on one sheet, written beside the test for a person to look at.
TEST(CurveDrawTool, SheetOfEveryPrimitive) {
  vztest::ScopedAppFolders folders;
  WriteBoxImage(folders);
  Canvas sheet(480, 320);
  QPainter* p = sheet.ctx();
  const QColor red = CurveDrawTool::cgcolorWithInt(static_cast<int32_t>(0xff0000c8));
  const QColor green = CurveDrawTool::cgcolorWithInt(static_cast<int32_t>(0xff006800));
  const QColor grey = CurveDrawTool::cgcolorWithInt(static_cast<int32_t>(0xff505050));
  CurveDrawTool::drawPixelRect(p, QRectF(4, 4, 472, 312), grey);
  for (int x = 10; x < 470; x += 40) CurveDrawTool::drawDashedLineVertical(p, QPointF(x, 10), 140, grey);
  CurveDrawTool::drawDashedLineHorizontal(p, QPointF(10, 80), 460, grey);
  for (int k = 0; k < 12; ++k) {
    // These are y coordinates, which grow downwards: close < open is a rise, drawn red and hollow,
    // while anything else is green and filled.
    const float x = 20 + k * 12, open = 60 + (k % 4) * 5, close = 50 + (k % 3) * 9;
    CurveDrawTool::drawKLineColumn(p, QPointF(x, open), QPointF(x + 6, close), QPointF(x, 30 + k % 5),
                                   QPointF(x, 75 - k % 4), close < open ? red : green, close >= open);
  }
  for (int k = 0; k < 8; ++k) {
    const float x = 180 + k * 10;
    CurveDrawTool::drawBollLine(p, QPointF(x - 3, 50 + k), QPointF(x + 3, 45 + 2 * k), QPointF(x, 30 + k),
                                QPointF(x, 70 - k), grey);
  }
  // One pair of buffers serves several curves. Each draw call has to come before the loop that
  // overwrites the points for the next curve.
  QPointF line[30];
  int32_t colours[30];
  for (int k = 0; k < 30; ++k) {
    // Points 9 and 10 are empty, so the sheet shows the curve bridging a gap.
    line[k] = (k == 9 || k == 10) ? QPointF(kEmptyCoordinate, kEmptyCoordinate)
                                  : QPointF(270 + k * 6, 60 + 15 * std::sin(k / 3.0));
    colours[k] = k < 15 ? static_cast<int32_t>(0xff0000c8) : static_cast<int32_t>(0xff006800);
  }
  CurveDrawTool::drawCurveWithoutIvnalidPoints(p, line, 30, QColor(0x99, 0, 0xff));
  for (int k = 0; k < 30; ++k) line[k] = QPointF(270 + k * 6, 40 + 10 * std::cos(k / 4.0));
  // Only the points were refilled; the colours are still those of the loop before, 15 red points
  // followed by 15 green ones.
  CurveDrawTool::drawColorfulCurveWithoutInvalidPoints(p, line, 30, colours);
  for (int k = 0; k < 20; ++k) {
    const float x = 20 + k * 8, top = 120 - (k * 7) % 30;
    CurveDrawTool::drawColumn(p, QPointF(x, top), QPointF(x + 5, 140), k % 2 ? red : green, k % 3 != 0);
    CurveDrawTool::drawDPQYB(p, QPointF(190 + k * 5, 140 - k * 2), QPointF(193 + k * 5, 140), grey);
  }
  for (int k = 0; k < 30; ++k) {
    line[k] = QPointF(300 + k * 5, 100 + 20 * std::sin(k / 2.0));
    // The colour follows the side of the base line: y below 100 lies above it on the image and is
    // red. The same 100 goes to drawSeriesLine as its base, and the two must agree.
    colours[k] = line[k].y() < 100 ? static_cast<int32_t>(0xff0000c8) : static_cast<int32_t>(0xff006800);
  }
  CurveDrawTool::drawSeriesLine(p, line, 30, 100, colours);
  CurveDrawTool::drawTriangle(p, QPointF(20, 170), QPointF(50, 170), QPointF(35, 200), red, true);
  CurveDrawTool::drawTriangle(p, QPointF(60, 200), QPointF(90, 200), QPointF(75, 170), green, false);
  CurveDrawTool::drawArrow(p, QRectF(100, 170, 15, 30), red, true, true);
  CurveDrawTool::drawArrow(p, QRectF(120, 170, 15, 30), green, false, true);
  CurveDrawTool::drawLineByPoint(p, QPointF(145, 200), QPointF(145, 170), 1, grey);
  QPainterPath rounded;
  // This only adds to the path and draws nothing itself; the fillPath call puts it on the sheet.
  CurveDrawTool::drawRoundedRect(&rounded, QRectF(160, 170, 60, 30), 8, 6);
  p->fillPath(rounded, QColor(0xef, 0xc6, 0x40));
  const QColor stops[] = {QColor(255, 220, 220), QColor(200, 0, 0)};
  const float locations[] = {0.0f, 1.0f};
  CurveDrawTool::DrawGradientArea(p, stops, QRectF(230, 170, 40, 30), locations, 2);
  CurveDrawTool::FillEllipse(p, QRectF(280, 170, 40, 30), green, grey);
  CurveDrawTool::DrawSector(p, QRectF(330, 165, 40, 40), 30, 300, true, grey, red);
  CurveDrawTool::DrawSector(p, QRectF(380, 165, 40, 40), 300, 30, false, grey, red);
  CurveDrawTool::drawIcon(p, QStringLiteral("floater_small_bg.png"), QRectF(430, 170, 30, 30));
  CurveDrawTool::drawText(p, QStringLiteral("换手:1.25% wraps at any character here"),
                          QRectF(20, 210, 120, 40), QColor(Qt::black), nullptr, kTextAlignLeft);
  CurveDrawTool::drawText(p, QStringLiteral("centre"), QRectF(150, 210, 100, 20), red, nullptr,
                          kTextAlignCenter);
  CurveDrawTool::drawText(p, QStringLiteral("right"), QRectF(150, 230, 100, 20), green, nullptr,
                          kTextAlignRight);
  CurveDrawTool::drawCursor(p, QPointF(330, 240), QStringLiteral("10.25"), red, QStringLiteral("10:30"),
                            QColor(Qt::black), QRectF(300, 215, 160, 40), QRectF(300, 260, 160, 20), nullptr);
  CurveDrawTool::drawFenShiCursor(p, QPointF(120, 290), QString(), red, QStringLiteral("14:59"),
                                  QColor(Qt::black), QRectF(20, 255, 120, 25), QRectF(20, 282, 120, 10),
                                  nullptr);
  // The painter has to end before the image is saved. Only the saving is asserted, so a wrong
  // picture does not fail the test.
  const QImage& image = sheet.finish();
  // The file goes into the working directory of the run and replaces a sheet left there earlier.
  const QString path = QDir::current().filePath(QStringLiteral("chart_draw_sheet.png"));
  ASSERT_TRUE(image.save(path)) << path.toStdString();
}

}  // namespace

namespace {

// A row whose texts fit the rect by their exact widths but not on the whole pixels each is laid out on.
TEST(CurveDrawTool, AValueRowShrinksUntilItsLastValueShowsRatherThanLeaveItOut) {
  const QFont font = CurveDrawTool::defaultFont(12);
  const QFontMetricsF metrics(font);
  std::vector<CurveDrawTool::RowItem> row;
  double exact = 0, laidOut = 0;
  for (const char* text : {"MA5:3008.58", "MA10:3004.95", "MA20:3027.84", "MA30:3013.49"}) {
    const double gap = row.empty() ? 0 : 4;
    row.push_back({QString::fromLatin1(text), kInk, gap});
    exact += gap + metrics.horizontalAdvance(row.back().text);
    // Each text takes whole pixels, so a width of 50.3 costs 51. With four texts the row grows by
    // less than 4 pixels over its exact width.
    laidOut += gap + std::ceil(metrics.horizontalAdvance(row.back().text));
  }
  // A precondition on the font's metrics: only with more than one pixel of difference is there a
  // width that the exact sum fits and the laid out sum does not.
  ASSERT_GT(laidOut - exact, 1.0) << "the row's fractions must add up to more than a pixel";
  // One pixel less than the laid out row needs, but still more than the exact sum, because the
  // difference was just shown to exceed 1.
  const double width = std::floor(laidOut) - 1;
  const double lastWidth = metrics.horizontalAdvance(row.back().text);
  Canvas canvas(static_cast<int>(width) + 20, 20);
  const double used = CurveDrawTool::drawRow(canvas.ctx(), row, QRectF(0, 0, width, 20), font);
  EXPECT_LE(used, width + 0.5);
  // Leaving out the last text would shorten the used width by more than half of that text, so this
  // bound tells a shrunken row from one that dropped its last value.
  EXPECT_GT(used, width - lastWidth / 2) << "MA30's value was left out";
}

}  // namespace

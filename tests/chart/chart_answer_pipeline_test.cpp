// From answer bytes to pixels: a K-line answer in the wire format is decoded into chart data, the candle and
// MACD panes are computed over the visible window, scaled to screen points and drawn with the drawing tools.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "chart/curve_arithmetic.h"
#include "chart/curve_draw_tool.h"
#include "chart/curve_menager.h"
#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "support/qt_gui_app.h"
#include "wire_encode/answer_builder.h"

namespace {

// One formula, CloseOf, feeds both the encoded answer and the checks, so decoded values are
// compared with their source and no stored sample is needed. The steps build on each other: the
// decoded curve data fills the arrays of two panes, the value limits are then taken from those
// arrays, and only after that can ScreenY turn a value into a pixel row. Drawing uses the same
// mapping as the final check, which reads single pixels back from the image.
constexpr int kBars = 80;
// The window ends at the last bar, 40 + 40 = 80, and leaves 40 earlier bars as history for the
// averages. A larger start or width would run past the records.
constexpr int kStart = 40;
constexpr int kVisible = 40;

// A slow rise with a wave of about 25 bars on top, so the closes go both up and down within the
// window.
double CloseOf(int r) {
  return 10.0 + 0.05 * r + 0.4 * std::sin(r / 4.0);
}

std::vector<uint8_t> KLineAnswer() {
  CVZCurveFileBuilder b;
  // AddField returns the handle that AddValue takes below to put a value in its column.
  const int time = b.AddField(kFieldTypeInt32 | kDataIdTime, 4);
  const int open = b.AddField(kFieldTypeJWLONG | kDataIdOpen, 4);
  const int high = b.AddField(kFieldTypeJWLONG | kDataIdHigh, 4);
  const int low = b.AddField(kFieldTypeJWLONG | kDataIdLow, 4);
  const int close = b.AddField(kFieldTypeJWLONG | kDataIdClose, 4);
  b.AddHeadString(kDataIdCode, u"600000");
  b.AddHeadInt(kDataIdPeriod, 5);
  b.SetRecordCount(kBars);
  for (int r = 0; r < kBars; ++r) {
    // The lowest part runs from 1 to 28 and fits the five bits below bit 16. It starts again at r
    // = 28, so the times repeat over 80 bars; no check here relies on their order.
    b.AddValue(time, (113u << 20) | (6u << 16) | (static_cast<uint32_t>(1 + r % 28) << 11));
    // Odd bars open 0.15 above their close and fall, even bars open below it and rise. Bar 79, the
    // last, therefore falls.
    const double c = CloseOf(r), o = CloseOf(r) + (r % 2 ? 0.15 : -0.15);
    b.AddValue(open, VZJWLONGFromValue(o, 2));
    // High and low lie 0.1 beyond the body, so every candle has a wick at both ends.
    b.AddValue(high, VZJWLONGFromValue(std::max(o, c) + 0.1, 2));
    b.AddValue(low, VZJWLONGFromValue(std::min(o, c) - 0.1, 2));
    b.AddValue(close, VZJWLONGFromValue(c, 2));
  }
  return b.Build();
}

// Screen y of a value in the pane's rect, top = the pane's maximum.
double ScreenY(const CurveMenager& pane, double v) {
  const QRectF rc = pane.getRect();
  return rc.bottom() - (v - pane.getValueMin()) / (pane.getValueMax() - pane.getValueMin()) * rc.height();
}

TEST(ChartAnswerPipeline, DecodedBarsAreComputedAndDrawn) {
  const std::vector<uint8_t> bytes = KLineAnswer();
  CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  CVZStuffBaseStruct* answer = file.GetDataReady();
  // The check guards the static_cast below, which would not notice an answer of another type.
  ASSERT_TRUE(answer && answer->IsCurveData());
  CVZCurveData* data = static_cast<CVZStuffCurveStruct*>(answer)->GetCurveData();
  ASSERT_NE(data, nullptr);

  CurveMenager candles, macd;
  candles.createDataArray(kVisible, 1);
  macd.createDataArray(kVisible, 3);
  candles.setRect(QRectF(10, 10, 460, 200));
  macd.setRect(QRectF(10, 220, 460, 90));
  ASSERT_TRUE(CurveArithmetic::preProcessData(&candles, data, kStart, kVisible));
  ASSERT_TRUE(CurveArithmetic::preProcessData(&macd, data, kStart, kVisible));
  candles.calculateValueLimit();
  macd.calculateValueLimit();

  // Record 0 holds the bars and record 1 the five-bar average. Values are indexed from the start
  // of the window, so j = 0 is bar 40.
  const CurveData* records = candles.getDataArray();
  for (int j = 0; j < kVisible; ++j) {
    // Prices travel with two decimals, so rounding alone can move a close by 0.005; the tolerance
    // is just above that.
    EXPECT_NEAR(records[0].values(kBarClose)[j], CloseOf(kStart + j), 0.006) << j;
  }
  double ma5 = 0;
  // Bars 75 to 79, which are window positions 35 to 39.
  for (int i = kStart + kVisible - 5; i < kStart + kVisible; ++i)
    ma5 += records[0].values(kBarClose)[i - kStart];
  EXPECT_NEAR(records[1].values(0)[kVisible - 1], ma5 / 5, 1e-5);
  // -FLT_MAX marks a point without a value.
  EXPECT_NE(macd.getDataArray()[1].values(0)[0], -FLT_MAX);  // the history before the window is read

  QImage image(480, 320, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    // The braces end the painter before the image is saved and its pixels are read.
    QPainter painter(&image);
    // 460 / 40 = 11.5 points per bar; the body runs from x + 2 to x + 8.5, which leaves a gap to
    // the next one.
    const double step = candles.getRect().width() / kVisible;
    std::vector<QPointF> average(kVisible), dif(kVisible);
    for (int j = 0; j < kVisible; ++j) {
      const double x = candles.getRect().x() + j * step;
      const double o = records[0].values(kBarOpen)[j], c = records[0].values(kBarClose)[j];
      const QColor colour = CurveDrawTool::cgcolorWithInt(c >= o ? chartcolor::kRed : chartcolor::kGreen);
      CurveDrawTool::drawKLineColumn(
          &painter, QPointF(x + 2, ScreenY(candles, o)), QPointF(x + step - 3, ScreenY(candles, c)),
          QPointF(x, ScreenY(candles, records[0].values(kBarHigh)[j])),
          QPointF(x, ScreenY(candles, records[0].values(kBarLow)[j])), colour, c < o);
      const double v = records[1].values(0)[j];
      // A missing average is passed on as the marker in both coordinates, so the curve tool can
      // leave it out; sent through ScreenY it would become an ordinary but far-off point.
      average[j] = v == -FLT_MAX ? QPointF(-FLT_MAX, -FLT_MAX) : QPointF(x + step / 2, ScreenY(candles, v));
      dif[j] = QPointF(x + step / 2, ScreenY(macd, macd.getDataArray()[1].values(0)[j]));
      // Columns start at the zero line, so positive values go up from it and negative ones down.
      const QPointF base(x + 2, ScreenY(macd, 0));
      const QPointF top(x + step - 3, ScreenY(macd, macd.getDataArray()[0].values(0)[j]));
      CurveDrawTool::drawColumn(&painter, base, top, QColor(0x50, 0x50, 0x50), true);
    }
    CurveDrawTool::drawCurveWithoutIvnalidPoints(&painter, average.data(), kVisible,
                                                 CurveDrawTool::cgcolorWithInt(records[1].color));
    CurveDrawTool::drawCurveWithoutIvnalidPoints(&painter, dif.data(), kVisible, QColor(0x50, 0x50, 0x50));
  }
  image.save(QDir::current().filePath(QStringLiteral("chart_answer_pipeline.png")));

  // The last candle's body sits where its close maps, in the rise or fall colour.
  const int j = kVisible - 1;
  const double o = records[0].values(kBarOpen)[j], c = records[0].values(kBarClose)[j];
  // Before adjustPoint, x is 10 + 39 * 11.5 + 2 = 460.5, the same left edge the drawing loop used.
  // As bar 79 falls, its close is the lower edge of the body and the colour expected is green.
  const QPointF corner = CurveDrawTool::adjustPoint(
      QPointF(candles.getRect().x() + j * (candles.getRect().width() / kVisible) + 2, ScreenY(candles, c)));
  const int x = static_cast<int>(corner.x()), y = static_cast<int>(corner.y());
  const QColor expected = CurveDrawTool::cgcolorWithInt(c >= o ? chartcolor::kRed : chartcolor::kGreen);
  EXPECT_EQ(image.pixelColor(x, y), expected);
  // The pane's range spans exactly the drawn prices: nothing lands outside its rect.
  for (int row = 0; row < 9; ++row) {
    // The pane begins at y = 10; rows 0 to 8 must stay white, and row 9, which touches its edge,
    // is not tested.
    for (int col = 0; col < 480; ++col)
      ASSERT_EQ(image.pixelColor(col, row), QColor(Qt::white)) << col << "," << row;
  }
}

}  // namespace

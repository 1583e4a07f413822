// The K-line chart's layout, curve calculation, drawing objects, drawing pass and read-out layer over a
// real app frame (the indicator settings store, setting variables), with bars held directly: the window of
// shown bars, both panes by indicator and market, the screen points of every show type, the marks, the
// label texts, and offscreen pictures with pixel probes (written to VZ_CHART_SHOTS when set).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cfloat>
#include <cmath>
#include <memory>
#include <ostream>

#include "app/frame_test_support.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "chart/curve_kline.h"
#include "chart/kline_rules.h"
#include "chart_test_bars.h"
#include "comm/curve_data.h"
#include "services/curve_setting_manager.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/qt_printers.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"

namespace {

using charttest::Columns;

// One bar of a hand table.
struct Bar {
  double open, high, low, close;
};

// The chart with its held bars, window, indicator and cursor set directly; requests are recorded.
class OpenKline : public CurveKline {
 public:
  using CurveKline::CurveKline;
  QStringList sent;
  QVariantMap marks;
  bool cloudEntries = false;
  int cloudDownloads = 0;

  void hold(const Columns& columns, const std::vector<double>& exRightsDays = {}) {
    _stuffData = charttest::MakeCurveData(columns);
    for (double day : exRightsDays) _stuffData->AppendCurveDataItem(day, kCurveAppendIndex, 1, 0);
    _stuffCol = static_cast<int>(columns.at(kline::kTime).size());
    _currentStockCode = getStockCode();
    _klineCount = 100;
    // The newest bars, as after an answer.
    _columnStart = _stuffCol;
  }
  void setTech(int type) { _currentTechType = type; }
  void setMarket(int type) { _marketType = type; }
  void setWidth(int width) { _columnWidth = width; }
  void setStart(int start) { _columnStart = start; }
  void setPeriod(int period) { _klinePeriod = period; }
  void setDecimals(int decimals) { _decimalKLine = decimals; }
  // A cross on a bar, halfway down the top graph.
  void setCursor(int column) {
    setCursorAt(column, QPointF(candles_x(column), _rcTopGraph.y() + _rcTopGraph.height() / 2));
  }
  void setCursorAt(int column, QPointF point) {
    _currentColumn = column;
    _needCross = true;
    _currentPoint = point;
  }
  double candles_x(int column) const { return _rcTopGraph.x() + _columnWidth * (column + 0.5); }
  using CurveKline::cursorFont;
  using CurveKline::timeBox;
  using CurveKline::TimeBox;
  // The font a page's chart draws its cursor boxes in.
  void setCursorFont(const QFont& font) { _cursorFont = font; }
  QRectF rcBaseValue() const { return _rcBaseValue; }
  QRectF rcTopValue() const { return _rcTopValue; }
  QRectF rcBottomValue() const { return _rcBottomValue; }

  const QVariantMap* getCurrentTechData() const override { return cloudEntries ? &marks : nullptr; }
  QVariantMap getBuyAndSell() const override { return marks; }
  bool haveCloudTechData() const override { return cloudEntries; }
  void startCloudParamsDownload() override { ++cloudDownloads; }

 protected:
  int sendRequest(bool, const QString& text) override {
    sent << text;
    return 1;
  }
  void cancelQueuedRequests() override {}
};

// Day times yyyymmdd, one per calendar day from 2025-01-01 on.
std::vector<double> Days(int n) {
  std::vector<double> days;
  QDate d(2025, 1, 1);
  for (int i = 0; i < n; ++i, d = d.addDays(1)) days.push_back(d.year() * 10000 + d.month() * 100 + d.day());
  return days;
}

// n bars of a wavy path with volumes and the given extra columns.
Columns WavyBars(int n, double level = 10.0) {
  Columns c;
  c[kline::kTime] = Days(n);
  for (int i = 0; i < n; ++i) {
    const double close = level + 1.5 * std::sin(i / 6.0) + 0.02 * i;
    const double open = close + ((i % 3) - 1) * 0.2;
    c[chartdata::kOpen].push_back(open);
    c[chartdata::kHigh].push_back(std::max(open, close) + 0.15);
    c[chartdata::kLow].push_back(std::min(open, close) - 0.15);
    c[chartdata::kClose].push_back(close);
    c[chartdata::kVolume].push_back(1000 + (i * 137) % 900);
  }
  return c;
}

Columns KlineDrawingHandBars(const std::vector<Bar>& bars) {
  Columns c;
  c[kline::kTime] = Days(static_cast<int>(bars.size()));
  for (const Bar& b : bars) {
    c[chartdata::kOpen].push_back(b.open);
    c[chartdata::kHigh].push_back(b.high);
    c[chartdata::kLow].push_back(b.low);
    c[chartdata::kClose].push_back(b.close);
    c[chartdata::kVolume].push_back(1000);
  }
  return c;
}

class KLineDrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    m_oldServices = VZSetUiServices(&m_services);
    g_uiframeWork = &m_uiFrame;
    QVariantList all;
    for (int t = 2; t <= 22; ++t) all << CurveSettingManager::convertTypeToKey(t);
    m_appFrame->GetCurveSettingManager()->saveGroup(all, {});
    QX_UI_Public_Proxy::SetChuQuanState(0);
  }
  void TearDown() override {
    delete page;
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
  }

  OpenKline* Make(int pageId = 2216, QSizeF size = QSizeF(320, 300), const QString& code = "600000") {
    delete page;
    page = new VZView;
    page->setTag(pageId);
    page->setFrame(QRectF(0, 0, 480, 480));
    chart = new OpenKline(VZNibDecoding{}, page);
    chart->setPageId(pageId);
    chart->setFrame(QRectF(QPointF(0, 0), size));
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", code}}));
    chart->onFinishInflate();
    chart->setMarket(16);
    return chart;
  }

  CurveObject& Object(int k) { return *chart->curveObjects().at(k); }
  // The first object of a show type, null without one.
  CurveObject* ObjectOfType(int type) {
    for (const auto& o : chart->curveObjects())
      if (o->getCurveType() == type) return o.get();
    return nullptr;
  }

  QImage Render(const char* name = nullptr) {
    QImage image(chart->frame().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    chart->render(&image);
    if (const char* keep = getenv("VZ_CHART_SHOTS"); keep && name)
      image.save(QString("%1/%2.png").arg(keep, name));
    return image;
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  QXUIFrameServices m_services;
  IVZUiServices* m_oldServices = nullptr;
  QXUIFrameWork m_uiFrame;
  VZView* page = nullptr;
  OpenKline* chart = nullptr;
};

bool Near(QColor a, QColor b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <=
         tolerance;
}

int KlineDrawingCountColour(const QImage& image, const QRect& area, QColor colour, int tolerance = 40) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (Near(image.pixelColor(x, y), colour, tolerance)) ++n;
  return n;
}

const QColor kRed(200, 0, 0);
const QColor kGreen(0, 104, 0);

// ---- Layout and window ----

TEST_F(KLineDrawingTest, TheLayoutCutsTheFrameIntoStripsAndGraphs) {
  Make(2216, QSizeF(325, 300));
  EXPECT_EQ(chart->rcBaseValue(), QRectF(0, 0, 325, 20));
  // The buttons took the left 50 points of both value strips.
  EXPECT_EQ(chart->rcTopValue(), QRectF(50, 20, 275, 20));
  EXPECT_EQ(chart->rcTopGraph(), QRectF(50, 40, 270, 147));  // (280 - 60) x 0.67 = 147.4
  EXPECT_EQ(chart->rcBottomValue(), QRectF(50, 187, 275, 20));
  EXPECT_EQ(chart->rcBottomGraph(), QRectF(50, 207, 270, 73));
  EXPECT_EQ(chart->rcBottomScaleTime(), QRectF(50, 280, 275, 20));
}

TEST_F(KLineDrawingTest, TheWindowFitsTheGraphLeavesTwoPlacesAtTheNewestBarAndAsksHistoryWhenZoomedShort) {
  struct Case {
    const char* name;
    int width;
    int bars;
    int start, count;
    int historyRequests;
  };
  const Case cases[] = {
      {"100 bars at width 4: the newest 65 and two empty places", 4, 100, 35, 65, 0},
      {"50 bars at width 4: all from the left", 4, 50, 0, 50, 0},
      {"exactly a graph's worth: no room for the empty places", 4, 68, 1, 67, 0},
      {"120 bars zoomed to width 2: all, and older bars asked for", 2, 120, 0, 120, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Make(2216, QSizeF(325, 300));
    chart->hold(WavyBars(k.bars));
    chart->setWidth(k.width);
    chart->setStart(k.bars);  // past the end: the window snaps back to the newest bars
    chart->calculateCurveData();
    EXPECT_EQ(chart->columnStart(), k.start);
    EXPECT_EQ(chart->columnCount(), k.count);
    EXPECT_EQ(chart->sent.filter("klineendtime=").size(), k.historyRequests);
    // Every record holds the shown bars only.
    ASSERT_TRUE(chart->topCurve());
    EXPECT_EQ(chart->topCurve()->getDataArray()[0].pointCount, k.count);
    // A second calculation keeps the window where it is.
    chart->calculateCurveData();
    EXPECT_EQ(chart->columnStart(), k.start);
    EXPECT_EQ(chart->columnCount(), k.count);
  }
}

TEST_F(KLineDrawingTest, NoDataGivesNoPanesAndNoObjects) {
  Make();
  chart->calculateCurveData();
  EXPECT_FALSE(chart->topCurve());
  EXPECT_TRUE(chart->curveObjects().empty());
  const QImage image = Render("kline_empty");
  // Only the two outlined graphs with their dotted lines.
  EXPECT_GT(KlineDrawingCountColour(image, image.rect(), QColor(0xb4, 0xb4, 0xb4), 10), 500);
  EXPECT_EQ(
      KlineDrawingCountColour(image, chart->rcTopGraph().toRect().adjusted(2, 2, -2, -2), Qt::black, 60), 0);
}

// ---- Panes ----

TEST_F(KLineDrawingTest, TheBottomPaneByIndicatorAndMarket) {
  struct Case {
    const char* name;
    int tech;
    int market;
    bool cloudEntries;
    QString tip;
    int bottomRecords;
    int bottomType;
    int downloads;
  };
  const Case cases[] = {
      {"MACD_CLOUD on a Hong Kong stock: the A-share tip and a name pane", 14, 5, false,
       QString::fromUtf16(u"\t\t该指标暂只支持沪深A股"), 1, kTechNamedPane, 0},
      {"KWTR on a B share: the A and B share tip and no records", 19, 22, false,
       QString::fromUtf16(u"\t该指标暂只支持沪深AB股"), 0, 0, 0},
      {"KWTR on market 23 the same", 19, 23, false, QString::fromUtf16(u"\t该指标暂只支持沪深AB股"), 0, 0, 0},
      {"a cloud indicator without entries on an A share: no records, the download starts", 14, 16, false,
       QString(), 0, 0, 1},
      {"a cloud indicator with entries computes", 14, 16, true, QString(), 3, 14, 0},
      {"MACD anywhere computes", 3, 5, false, QString(), 3, 3, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Make();
    chart->hold(WavyBars(80));
    chart->setTech(k.tech);
    chart->setMarket(k.market);
    chart->cloudEntries = k.cloudEntries;
    chart->calculateCurveData();
    EXPECT_EQ(chart->techTipText(), k.tip);
    ASSERT_TRUE(chart->bottomCurve());
    EXPECT_EQ(chart->bottomCurve()->getDataArrayCount(), k.bottomRecords);
    EXPECT_EQ(chart->bottomCurve()->getTechType(), k.bottomType);
    EXPECT_EQ(chart->cloudDownloads, k.downloads);
    if (k.bottomType == kTechNamedPane) {
      EXPECT_EQ(chart->bottomCurve()->getDataArray()[0].label, "MACD:%@");
    }
  }
  // Moving to a stock that has the indicator takes the tip away.
  Make();
  chart->hold(WavyBars(80));
  chart->setTech(19);
  chart->setMarket(22);
  chart->calculateCurveData();
  chart->setMarket(16);
  chart->calculateCurveData();
  EXPECT_TRUE(chart->techTipText().isNull());
}

TEST_F(KLineDrawingTest, TheTopPaneTakesTheUsersMovingAveragesInsetByTheFontHeight) {
  QX_Middle_Public_Proxy::SaveCurveParam(ECurveTech_KLINE, {5, 10, 20, 30, 60, 120, 250});
  Make();
  chart->hold(WavyBars(80));
  chart->setTech(2);
  chart->calculateCurveData();
  const CurveMenager& top = *chart->topCurve();
  ASSERT_EQ(top.getDataArrayCount(), 8);
  EXPECT_EQ(top.getDataArray()[0].showType, kShowCandles);
  EXPECT_EQ(top.getDataArray()[7].label, "250:%@");
  const QRectF g = chart->rcTopGraph();
  const double fh = QFontMetrics(CurveDrawTool::defaultFont()).height();
  EXPECT_EQ(top.getRect(), g.adjusted(0, fh, 0, -fh));
  EXPECT_EQ(top.getBorder(), g);
  EXPECT_EQ(chart->bottomCurve()->getRect(), chart->rcBottomGraph().adjusted(0, 1, 0, -1));
}

// ---- Drawing objects ----

TEST_F(KLineDrawingTest, CandlesSpanTheirColumnAndRiseOrFallByTheDojiRule) {
  Make();
  // Item 0 a doji (rises as the first bar), item 1 rises, item 2 a doji after a higher close (falls), item 3
  // falls.
  chart->hold(KlineDrawingHandBars(
      {{10, 10.5, 9.5, 10}, {10, 11, 9.8, 10.8}, {10.5, 10.9, 10.2, 10.5}, {10.4, 10.6, 9.6, 9.9}}));
  chart->setTech(2);
  chart->calculateCurveData();
  CurveObject& candles = Object(0);
  ASSERT_EQ(candles.getCurveType(), kShowCandles);
  const double x0 = chart->topCurve()->getRect().x();
  EXPECT_DOUBLE_EQ(candles.getPointArray(kBarOpen)[0].x(), x0 + 1);
  EXPECT_DOUBLE_EQ(candles.getPointArray(kBarHigh)[0].x(), x0 + 2);
  EXPECT_DOUBLE_EQ(candles.getPointArray(kBarLow)[0].x(), x0 + 2);
  EXPECT_DOUBLE_EQ(candles.getPointArray(kBarClose)[0].x(), x0 + 3);
  EXPECT_DOUBLE_EQ(candles.getPointArray(kBarOpen)[1].x(), x0 + 5);
  const int32_t colours[] = {klinedraw::kRise, klinedraw::kRise, klinedraw::kFall, klinedraw::kFall};
  const uint8_t fills[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(candles.getColorArray()[i], colours[i]);
    EXPECT_EQ(candles.getFillArray()[i], fills[i]);
  }
  // The high of the pane's range lies at the rect's top, the low at its bottom.
  const QRectF r = chart->topCurve()->getRect();
  const double max = chart->topCurve()->getValueMax(), min = chart->topCurve()->getValueMin();
  EXPECT_NEAR(candles.getPointArray(kBarHigh)[1].y(), r.y() + r.height() * (max - 11) / (max - min), 1e-4);
  // The volume columns wear their candle's colour and fill.
  CurveObject* volume = ObjectOfType(kShowColumns);
  ASSERT_TRUE(volume);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(volume->getColorArray()[i], colours[i]);
    EXPECT_EQ(volume->getFillArray()[i], fills[i]);
  }
  EXPECT_DOUBLE_EQ(volume->getPointArray(0)[2].x(), chart->bottomCurve()->getRect().x() + 1 + 2 * 4);
  EXPECT_DOUBLE_EQ(volume->getPointArray(1)[2].x(), chart->bottomCurve()->getRect().x() + 3 + 2 * 4);
}

TEST_F(KLineDrawingTest, BaseLineColumnsAreHollowForMacdAndFilledOtherwise) {
  struct Case {
    int tech;
    uint8_t fill;
  };
  for (const Case& k : {Case{3, 0}, Case{14, 0}, Case{18, 1}}) {
    SCOPED_TRACE(k.tech);
    Make();
    Columns bars = WavyBars(80);
    for (int i = 0; i < 80; ++i) {
      bars[chartdata::kBbdBuyA].push_back((i % 7) - 3.0);
      for (unsigned short id : {chartdata::kBbdBuyB, chartdata::kBbdSellA, chartdata::kBbdSellB})
        bars[id].push_back(0);
    }
    chart->hold(bars);
    chart->setTech(k.tech);
    chart->cloudEntries = true;
    chart->calculateCurveData();
    CurveObject* columns = ObjectOfType(kShowBaseColumns);
    ASSERT_TRUE(columns);
    const CurveMenager& pane = *chart->bottomCurve();
    const QRectF r = pane.getRect();
    const double yBase =
        r.y() + r.height() * (pane.getValueMax() - 0) / (pane.getValueMax() - pane.getValueMin());
    EXPECT_NEAR(columns->getHoriPointY(), yBase, 1e-3);
    for (int i = 0; i < columns->getCount(); ++i) {
      EXPECT_EQ(columns->getFillArray()[i], k.fill);
      const QPointF p = columns->getPointArray(0)[i];
      if (p.y() == -FLT_MAX) continue;
      EXPECT_EQ(columns->getColorArray()[i], yBase <= p.y() ? klinedraw::kFall : klinedraw::kRise);
    }
  }
}

TEST_F(KLineDrawingTest, BarometerColumnsSitOnTheExactBottomsOfTheirBands) {
  Make(2225, QSizeF(320, 300), "1A0001");
  Columns bars = WavyBars(6);
  bars[chartdata::kBarometer] = {1, 2, 3, 2, 0, 1};
  chart->hold(bars);
  chart->setTech(13);
  chart->calculateCurveData();
  CurveObject* barometer = ObjectOfType(kShowBarometer);
  ASSERT_TRUE(barometer);
  const QRectF r = chart->bottomCurve()->getRect();
  const double band = r.height() / 3;
  const double bottoms[] = {r.y() + band / 2 + 3,
                            r.y() + band + band / 2 + 3,
                            r.y() + 2 * band + band / 2 + 3,
                            r.y() + band + band / 2 + 3,
                            r.y(),
                            r.y() + band / 2 + 3};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(barometer->getPointArray(1)[i].y(), bottoms[i]);
    EXPECT_EQ(barometer->getPointArray(0)[i].y(), i == 4 ? r.y() : bottoms[i] - 6);
    EXPECT_DOUBLE_EQ(barometer->getPointArray(0)[i].x(), r.x() + 4 * i);
    EXPECT_DOUBLE_EQ(barometer->getPointArray(1)[i].x(), r.x() + 4 * (i + 1));
  }
}

TEST(KLineRulesTest, MarkSizeByPageAndBarWidth) {
  struct Case {
    int page;
    int width;
    int size;
  };
  const Case cases[] = {{2216, 4, 4}, {2216, 6, 6}, {2216, 8, 6}, {2217, 4, 4},
                        {2217, 6, 4}, {2217, 8, 6}, {2226, 6, 4}, {2225, 5, 6}};
  for (const Case& k : cases)
    EXPECT_EQ(klinedraw::MarkSize(k.page, k.width), k.size) << k.page << " " << k.width;
  // Packed minute times count their years from 1990.
  EXPECT_EQ(klinedraw::DayNumber(3512151455.0), 20251215);
  EXPECT_EQ(klinedraw::DayNumber(20251215.0), 20251215);
}

TEST_F(KLineDrawingTest, BuyAndSellMarksGoBelowOrAboveTheBarByTheRoomLeft) {
  Make();
  // Bar 0 holds the pane's lowest low, bar 1 the highest high; bars 2 and 3 lie in the middle.
  chart->hold(KlineDrawingHandBars(
      {{10, 10.4, 8.0, 10.2}, {10.2, 12.0, 10.0, 10.1}, {10, 10.5, 9.5, 10.3}, {10, 10.5, 9.5, 10.3}}));
  chart->setTech(14);
  chart->setPeriod(5);
  chart->cloudEntries = true;
  const std::vector<double> days = Days(4);
  auto key = [&](int i) { return QString::number(static_cast<int>(days[i])); };
  chart->marks = {{key(0), 1}, {key(1), -1}, {key(2), 1}, {key(3), -1}};
  chart->calculateCurveData();
  const auto& lists = chart->curveBuySell();
  ASSERT_EQ(lists.size(), 2u);
  ASSERT_EQ(lists[0].size(), 2u);
  ASSERT_EQ(lists[1].size(), 2u);
  CurveObject& candles = Object(0);
  const QRectF r = chart->topCurve()->getRect();
  // Bar 0's low is the pane's bottom: its buy goes above the high.
  EXPECT_EQ(lists[0][0]->getTipsType(), 5);
  EXPECT_DOUBLE_EQ(lists[0][0]->getRect().y(), candles.getPointArray(kBarHigh)[0].y() - 2 - 12);
  EXPECT_EQ(lists[0][1]->getTipsType(), 4);
  EXPECT_DOUBLE_EQ(lists[0][1]->getRect().y(), candles.getPointArray(kBarLow)[2].y() + 2);
  // Bar 1's high is the pane's top: its sell goes below the low.
  EXPECT_EQ(lists[1][0]->getTipsType(), 6);
  EXPECT_EQ(lists[1][1]->getTipsType(), 7);
  EXPECT_LE(r.y(), lists[1][1]->getRect().y());
  // The rect: 2s x 3s centred on the column (s = 4 at width 4 on 2216).
  EXPECT_EQ(lists[0][1]->getRect().size(), QSizeF(8, 12));
  EXPECT_DOUBLE_EQ(lists[0][1]->getRect().x(), r.x() + 1 + 2 * 4 + (4 - 8) / 2.0);

  // Other periods: two empty lists per candle record.
  chart->setPeriod(6);
  chart->calculateCurveData();
  ASSERT_EQ(chart->curveBuySell().size(), 2u);
  EXPECT_TRUE(chart->curveBuySell()[0].empty());
  EXPECT_TRUE(chart->curveBuySell()[1].empty());
}

TEST_F(KLineDrawingTest, ExRightsMarksSitUnderTheirBarOrTheNextTradingDay) {
  Make();
  // Weekdays only: 2025-01-03 is a Friday, the 6th a Monday.
  Columns bars = WavyBars(4);
  bars[kline::kTime] = {20250102, 20250103, 20250106, 20250107};
  // An ex-rights Sunday, a day of a held bar, and one before the window.
  chart->hold(bars, {20241201, 20250103, 20250105});
  chart->setTech(2);
  chart->calculateCurveData();
  const auto& tips = chart->curveTips();
  ASSERT_EQ(tips.size(), 2u);
  const QRectF b = chart->topCurve()->getBorder();
  const int fh = QFontMetrics(CurveDrawTool::defaultFont()).height();
  // Newest ex-rights day first: the Sunday marks Monday (bar 2), then Friday (bar 1).
  EXPECT_EQ(tips[0]->getRect(), QRectF(static_cast<int>(b.x() + 4 * 2.5 - fh / 2), b.bottom() - fh, fh, fh));
  EXPECT_EQ(tips[1]->getRect(), QRectF(static_cast<int>(b.x() + 4 * 1.5 - fh / 2), b.bottom() - fh, fh, fh));
  EXPECT_EQ(tips[0]->getTipsType(), 1);
}

TEST_F(KLineDrawingTest, AFlatPaneGetsNoPoints) {
  Make();
  Columns bars = KlineDrawingHandBars({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  chart->hold(bars);
  chart->setTech(2);
  chart->calculateCurveData();
  // The prices are flat at 0: no candle object; the volume pane still draws.
  EXPECT_FALSE(ObjectOfType(kShowCandles));
  EXPECT_TRUE(ObjectOfType(kShowColumns));
  Render("kline_flat");
}

TEST(KLineRulesTest, BarometerTurnMarksByTheWalkBackAndTheRoomAboveOrBelowTheBar) {
  // Bottoms by band: 1 sunny, 2 cloudy, 3 rainy.
  struct Walk {
    const char* name;
    std::vector<double> bands;
    double wanted, other;
    bool marked;
  };
  const Walk walks[] = {
      {"sun, cloudy, cloudy, rain: a rain mark", {1, 2, 2, 3}, 1, 3, true},
      {"rain, cloudy, rain: none", {3, 2, 3}, 1, 3, false},
      {"cloudy, cloudy, rain: the walk runs off the first item", {2, 2, 3}, 1, 3, false},
      {"sun straight to rain", {1, 3}, 1, 3, true},
      {"rain, cloudy, sun: a sun mark", {3, 2, 1}, 3, 1, true},
  };
  for (const Walk& w : walks) {
    std::vector<QPointF> bottoms;
    for (double b : w.bands) bottoms.emplace_back(0, b);
    EXPECT_EQ(klinedraw::TurnsFrom(bottoms.data(), static_cast<int>(bottoms.size()) - 1, w.wanted, w.other),
              w.marked)
        << w.name;
  }
  const QRectF top(50, 40, 270, 147);
  struct Place {
    bool rain;
    double hy, ly;
    QRectF rect;
  };
  const Place places[] = {
      {true, 61, 80, QRectF(7, 46, 4, 5)},       // the high 21 below the top: squeezed, 15 above it
      {true, 100, 120, QRectF(7, 78, 4, 12)},    // room above
      {true, 64, 80, QRectF(7, 52, 4, 12)},      // little room: 12 above the high
      {true, 45, 60, QRectF(7, 70, 4, 12)},      // none: below the low
      {false, 80, 100, QRectF(7, 110, 4, 12)},   // room below
      {false, 160, 180, QRectF(7, 138, 4, 12)},  // none: above the high
      {false, 150, 172, QRectF(7, 179, 4, 5)},   // squeezed, 7 below the low
  };
  for (const Place& p : places) {
    const QRectF rect = p.rain ? klinedraw::RainIconRect(7, 4, p.hy, p.ly, top)
                               : klinedraw::SunIconRect(7, 4, p.hy, p.ly, top);
    EXPECT_EQ(rect, p.rect) << (p.rain ? "rain " : "sun ") << p.hy << " " << p.ly;
  }
}

// ---- Texts ----

TEST(KLineRulesTest, HeadLineFontAndChangeTexts) {
  EXPECT_EQ(klinedraw::HeadFontSize(12345.67), 11);
  EXPECT_EQ(klinedraw::HeadFontSize(1234.56), 13);
  EXPECT_EQ(klinedraw::HeadFontSize(123.45), 14);
  EXPECT_EQ(klinedraw::HeadFontSize(10000), 11);
  EXPECT_EQ(klinedraw::HeadFontSize(1000), 13);
  struct Case {
    double close, previous;
    std::optional<QString> text;
    int32_t colour;
  };
  const Case cases[] = {
      {11, 10, QString(" +10.00%"), klinedraw::kRise},
      {9, 10, QString("-10.00%"), klinedraw::kFall},
      {10, 10, QString("0.00%"), klinedraw::kNeutral},
      {10, 0, std::nullopt, 0},
  };
  for (const Case& k : cases) {
    const auto change = klinedraw::HeadChangeText(k.close, k.previous);
    ASSERT_EQ(change.has_value(), k.text.has_value());
    if (!change) continue;
    EXPECT_EQ(change->text, *k.text);
    EXPECT_EQ(change->colour, k.colour);
  }
  EXPECT_EQ(klinedraw::TimeBoxChangeText(10, 0).text, "--");
  EXPECT_EQ(klinedraw::TimeBoxChangeText(std::nullopt, 10).text, "--");
  EXPECT_EQ(klinedraw::TimeBoxChangeText(9.5, 10).text, "-5.00%");
  EXPECT_EQ(klinedraw::TimeBoxChangeText(9.5, 10).colour, klinedraw::kFall);
}

TEST(KLineRulesTest, ValueLineTexts) {
  struct Case {
    QString label;
    double v;
    bool volume;
    QString text;
  };
  const Case cases[] = {
      {"总手:%@", 123456.7, true, "总手:" + CurveMenager::ChangeValueFormat(123456.7, 0, false)},
      {"总手:%@", 1234.9, true, "总手:1234"},
      {"MA5:%@", 1234.9, false, "MA5:" + CurveMenager::ChangeValueFormatAuto(1234.9)},
      {"换手:%@%%", -FLT_MAX, false, "换手: -- "},
      {"大盘晴雨表", 2, false, "大盘晴雨表"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(klinedraw::BottomLegendText(k.label, k.v, k.volume), k.text) << k.label.toStdString();
  EXPECT_EQ(klinedraw::TopLegendText("MA5:%@", 10.456, 2), "MA5:10.46");
  EXPECT_EQ(klinedraw::TopLegendText("MA5:%@", FLT_MAX, 2), "MA5: -- ");
  EXPECT_EQ(klinedraw::PriceText(3234.567, false, 2), "3235");
  EXPECT_EQ(klinedraw::PriceText(3234.567, true, 2), "3234.57");
}

// The date row and the cursor box write a minute bar's date and clock apart; day, week and month dates
// and texts of another shape stay as they are.
TEST(KLineRulesTest, MinuteBarTimesReadAsDateAndClock) {
  const struct {
    const char* widened;
    const char* shown;
  } cases[] = {
      {"202612081129", "20261208 11:29"}, {"202612160931", "20261216 09:31"}, {"20261216", "20261216"},
      {"2312151455", "2312151455"},       {"20261208112a", "20261208112a"},   {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(klinedraw::BarTimeLabel(c.widened), c.shown) << c.widened;
}

// A high or low mark that would lie over a price label of the scale inside the graph moves right of it;
// one above, below or right of the labels stays.
TEST(KLineRulesTest, AMarkByTheGraphsEdgeMovesRightOfTheScaleLabels) {
  const QList<QRectF> rows{QRectF(0, 20, 50, 16), QRectF(0, 100, 50, 16), QRectF(0, 184, 50, 16)};
  const struct {
    const char* name;
    QRectF mark;
    double x;
  } cases[] = {
      {"over the lowest label", QRectF(9, 186, 60, 16), 54},
      {"touching the middle label", QRectF(30, 110, 60, 16), 54},
      {"between the labels", QRectF(9, 60, 60, 16), 9},
      {"right of the labels", QRectF(80, 186, 60, 16), 80},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(klinedraw::MarkClearOfScale(c.mark, rows, 50, 4), c.x) << c.name;
}

TEST_F(KLineDrawingTest, TheHeadLineEndsWhereItsTextsEnd) {
  Make();
  chart->hold(WavyBars(80));
  chart->setTech(2);
  chart->setDecimals(2);
  chart->calculateCurveData();
  Render();
  const int noCursor = chart->usedTopValueWidth();
  EXPECT_GT(noCursor, 150);
  EXPECT_LT(noCursor, 320);
}

// The row gets smaller to hold more values, then stops at the first that still does not fit.
TEST_F(KLineDrawingTest, AValueLineShrinksThenStopsAtTheFirstTextThatStillDoesNotFit) {
  QX_Middle_Public_Proxy::SaveCurveParam(ECurveTech_KLINE, {5, 10, 20, 30, 60, 120});
  const int32_t last = CurveMenager::getCurveColor(5);
  const int32_t first = CurveMenager::getCurveColor(1);
  for (int width : {480, 200}) {
    SCOPED_TRACE(width);
    Make(2216, QSizeF(width, 300));
    chart->hold(WavyBars(200));
    chart->setTech(2);
    chart->calculateCurveData();
    const QImage image = Render(width == 200 ? "narrow_legend" : "wide_legend");
    const QRect strip = chart->rcTopValue().toRect();
    EXPECT_GT(KlineDrawingCountColour(image, strip, CurveDrawTool::cgcolorWithInt(first), 30), 0);
    const int lastPixels = KlineDrawingCountColour(image, strip, CurveDrawTool::cgcolorWithInt(last), 30);
    if (width == 480) {
      EXPECT_GT(lastPixels, 0);
    } else {
      EXPECT_EQ(lastPixels, 0);
    }
  }
}

// ---- Pictures ----

TEST_F(KLineDrawingTest, MovingAveragesAndVolumeWithACursor) {
  Make(2216, QSizeF(320, 480));
  chart->hold(WavyBars(120));
  chart->setTech(2);
  chart->setDecimals(2);
  chart->calculateCurveData();
  const QImage plain = Render("kline_ma_vol");
  CurveObject& candles = Object(0);
  // A falling body is filled green, a rising one hollow with a red outline.
  for (int i = 0; i < candles.getCount(); ++i) {
    const QPointF a = candles.getPointArray(kBarOpen)[i], b = candles.getPointArray(kBarClose)[i];
    if (std::abs(a.y() - b.y()) < 6) continue;
    const QPoint middle(static_cast<int>((a.x() + b.x()) / 2 + 0.5), static_cast<int>((a.y() + b.y()) / 2));
    if (candles.getFillArray()[i]) {
      EXPECT_TRUE(Near(plain.pixelColor(middle.x(), middle.y()), kGreen)) << i;
    } else {
      EXPECT_TRUE(Near(plain.pixelColor(static_cast<int>(a.x() + 0.5), middle.y()), kRed)) << i;
      EXPECT_FALSE(Near(plain.pixelColor(middle.x(), middle.y()), kRed)) << i;
    }
  }
  // The cursor: a black cross, the time box under the chart.
  chart->setCursor(10);
  const QImage cursor = Render("kline_ma_vol_cursor");
  const int x = static_cast<int>(chart->candles_x(10) + 0.5);
  EXPECT_GT(KlineDrawingCountColour(cursor, QRect(x, static_cast<int>(chart->rcBottomGraph().y()) + 2, 1, 30),
                                    Qt::black, 30),
            25);
  const QColor floater(255, 250, 222);
  EXPECT_GT(KlineDrawingCountColour(cursor, chart->rcBottomScaleTime().toRect(), floater, 6), 100);
  EXPECT_EQ(KlineDrawingCountColour(plain, chart->rcBottomScaleTime().toRect(), floater, 6), 0);
  EXPECT_GT(KlineDrawingCountColour(cursor, QRect(0, 0, 50, 480), floater, 6), 50);
}

// The cursor's time box holds its texts whole inside its rim, in the chart's font and a page's, its
// bottom in the chart; a date of its row that it lies over in part is left out, not drawn beside it.
TEST_F(KLineDrawingTest, TheTimeBoxHoldsItsTextsWholeAndLeavesOutTheDateItLiesOver) {
  const struct {
    const char* name;
    int cursorFont;  // 0: the chart's own
  } cases[] = {{"time_box_chart_font", 0}, {"time_box_page_font", 12}, {"time_box_large_font", 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(2216, QSizeF(320, 367));
    if (c.cursorFont) chart->setCursorFont(CurveDrawTool::defaultFont(c.cursorFont));
    chart->hold(WavyBars(120));
    chart->setTech(2);
    chart->calculateCurveData();
    const QRectF row = chart->rcBottomScaleTime();
    // The first bar whose box begins well inside the row's first date.
    std::optional<OpenKline::TimeBox> t;
    for (int column = 0; column < 120; ++column) {
      chart->setCursor(column);
      t = chart->timeBox();
      ASSERT_TRUE(t);
      if (t->box.x() - t->margin > row.x() + 20) break;
    }
    const QFontMetrics metrics(chart->cursorFont());
    EXPECT_GE(t->box.height() * 0.8, metrics.height()) << "the texts' room inside the rim";
    EXPECT_LE(t->box.bottom(), chart->height());
    EXPECT_GE(t->box.y(), row.y() - (t->box.height() - row.height()));
    const QImage image = Render(c.name);
    const QRect beside(static_cast<int>(row.x()), static_cast<int>(row.y()) + 2,
                       static_cast<int>(t->box.x() - t->margin - row.x()) - 1,
                       static_cast<int>(row.height()) - 2);
    EXPECT_EQ(KlineDrawingCountColour(image, beside, Qt::black, 300), 0) << "a date drawn beside the box";
  }
}

TEST_F(KLineDrawingTest, MacdColumnsAreOnePixelAndFilledColumnsAreTheBarWidthLessOne) {
  Make(2217, QSizeF(480, 320));
  Columns bars = WavyBars(120);
  for (int i = 0; i < 120; ++i) {
    bars[chartdata::kBbdBuyA].push_back(std::sin(i / 3.0) * 5);
    for (unsigned short id : {chartdata::kBbdBuyB, chartdata::kBbdSellA, chartdata::kBbdSellB})
      bars[id].push_back(0);
  }
  chart->hold(bars);
  chart->setWidth(8);
  for (int tech : {3, 18}) {
    SCOPED_TRACE(tech);
    chart->setTech(tech);
    chart->calculateCurveData();
    const QImage image = Render(tech == 3 ? "kline_macd_2217" : "kline_bbd_2217");
    CurveObject* columns = ObjectOfType(kShowBaseColumns);
    ASSERT_TRUE(columns);
    // The widest run of one column's colour across a row just off the base line.
    // Lines cross a column here and there: a column counts when one of its rows shows its whole width.
    int checked = 0, matched = 0;
    for (int i = 5; i < columns->getCount() && checked < 8; ++i) {
      const QPointF p = columns->getPointArray(0)[i];
      const int base = static_cast<int>(columns->getHoriPointY());
      if (p.y() == -FLT_MAX || std::abs(p.y() - base) < 5) continue;
      const QColor colour = CurveDrawTool::cgcolorWithInt(columns->getColorArray()[i]);
      const int px = static_cast<int>(p.x() + 0.5);
      const int step = p.y() < base ? -1 : 1;
      bool whole = false;
      for (int y = base + step; y != static_cast<int>(p.y()) && !whole; y += step) {
        const int run = KlineDrawingCountColour(image, QRect(px - 4, y, 9, 1), colour, 30);
        const bool leftEdge = tech == 3 || Near(image.pixelColor(px - 3, y), colour, 30);
        whole = run == (tech == 3 ? 1 : 7) && leftEdge;
      }
      if (whole) ++matched;
      ++checked;
    }
    EXPECT_EQ(checked, 8);
    EXPECT_GE(matched, 6);
  }
}

TEST_F(KLineDrawingTest, BollAndSarDrawPriceBarsAndDots) {
  Make(2216, QSizeF(320, 480));
  Columns bars = WavyBars(120);
  for (int i = 0; i < 120; ++i) {
    const double high = bars[chartdata::kHigh][i], low = bars[chartdata::kLow][i];
    bars[chartdata::kServerSar].push_back((i / 10) % 2 ? high + 0.3 : low - 0.3);
  }
  chart->hold(bars);
  chart->setTech(8);
  chart->calculateCurveData();
  Render("kline_boll");
  ASSERT_TRUE(ObjectOfType(kShowPriceBars));
  chart->setTech(12);
  chart->calculateCurveData();
  const QImage sar = Render("kline_sar");
  CurveObject* dots = ObjectOfType(kShowSarDots);
  CurveObject* priceBars = ObjectOfType(kShowPriceBars);
  ASSERT_TRUE(dots && priceBars);
  // A dot clear below its bar is red, one clear above it green.
  int below = 0, above = 0;
  for (int i = 0; i < dots->getCount(); ++i) {
    const QPointF p = dots->getPointArray(0)[i];
    if (p.y() == -FLT_MAX || p.y() == 0) continue;
    const QRect dot(static_cast<int>(p.x()), static_cast<int>(p.y()), 4, 4);
    if (p.y() > priceBars->getPointArray(kBarLow)[i].y() + 3) {
      EXPECT_GT(KlineDrawingCountColour(sar, dot, kRed, 60), 0) << i;
      ++below;
    } else if (p.y() + 4 < priceBars->getPointArray(kBarHigh)[i].y()) {
      EXPECT_GT(KlineDrawingCountColour(sar, dot, kGreen, 60), 0) << i;
      ++above;
    }
  }
  EXPECT_GT(below, 5);
  EXPECT_GT(above, 5);
}

TEST_F(KLineDrawingTest, TheBarometerOnTheShanghaiIndexAndKwtr) {
  Make(2225, QSizeF(320, 480), "1A0001");
  Columns bars = WavyBars(120, 3200);
  for (int i = 0; i < 120; ++i) bars[chartdata::kBarometer].push_back(1 + (i / 12) % 3);
  chart->hold(bars);
  chart->setTech(13);
  chart->calculateCurveData();
  const QImage image = Render("kline_dpqyb_1A0001");
  EXPECT_GT(KlineDrawingCountColour(image, chart->rcBottomGraph().toRect(), QColor(255, 43, 43), 20), 30);
  EXPECT_GT(KlineDrawingCountColour(image, chart->rcBottomGraph().toRect(), QColor(0, 212, 140), 20), 30);
  // Index pages write whole prices on the scale.
  chart->setCursorAt(10, QPointF(chart->candles_x(10), chart->rcBottomGraph().center().y()));
  Render("kline_dpqyb_cursor");

  Make(2216, QSizeF(320, 480));
  bars = WavyBars(120);
  for (int i = 0; i < 120; ++i) bars[chartdata::kWaveSignal].push_back(i % 3);
  chart->hold(bars);
  chart->setTech(19);
  chart->calculateCurveData();
  chart->setCursor(30);
  const QImage kwtr = Render("kline_kwtr_cursor");
  EXPECT_GT(KlineDrawingCountColour(kwtr, chart->rcBottomGraph().toRect(), kRed, 30), 30);
  EXPECT_GT(KlineDrawingCountColour(kwtr, chart->rcBottomGraph().toRect(), kGreen, 30), 30);
}

TEST_F(KLineDrawingTest, TheExRightsMarkIsStruckWhileTheExRightsPricesShow) {
  Make();
  Columns bars = WavyBars(40);
  const double exDay = bars[kline::kTime][30];
  chart->hold(bars, {exDay});
  chart->setTech(2);
  chart->calculateCurveData();
  ASSERT_EQ(chart->curveTips().size(), 1u);
  const QRect mark = chart->curveTips()[0]->getRect().toRect();
  const QImage picture = Render("kline_q");
  const int plain = KlineDrawingCountColour(picture, mark, Qt::red, 20);
  // The q stands on its own white ground: no candle or grid line shows through the mark.
  int dark = 0;
  for (int y = mark.top(); y <= mark.bottom(); ++y)
    for (int x = mark.left(); x <= mark.right(); ++x) dark += picture.pixelColor(x, y).red() < 150 ? 1 : 0;
  EXPECT_EQ(dark, 0);
  QX_UI_Public_Proxy::SetChuQuanState(1);
  const int struck = KlineDrawingCountColour(Render("kline_q_struck"), mark, Qt::red, 20);
  EXPECT_GT(plain, 2);
  EXPECT_GT(struck, plain);
}

}  // namespace

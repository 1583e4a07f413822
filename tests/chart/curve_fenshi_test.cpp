// The time-sharing chart fed with answer files of a fixture day (both sessions, the lunch gap, minutes
// without price): the merge rules of direct, pushed and second answers, another day and another stock,
// the clamp of answers past the sessions, the scale around the previous close, the cursor and its boxes,
// the request texts and the modal list picker.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTableWidget>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

#include "app/ui_public_proxy.h"
#include "chart/curve_fenshi.h"
#include "chart/curve_fenshi_variants.h"
#include "chart/select_modal_view.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "kit/vz_time.h"
#include "platform/ui/nib.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "ui/frame_work.h"
#include "wire_encode/fenshi_answer.h"

namespace {

constexpr double kClose = 10.0;
constexpr int32_t kDay1 = 1765766400 + 3600;  // 2025-12-15 09:00 UTC+8
constexpr int32_t kDay2 = kDay1 + 86400;
const std::vector<int32_t> kSessions = {570 * 60, 691 * 60, 780 * 60, 901 * 60};

// Minute index to clock minute for the fixture sessions.
int ClockOf(int i) {
  return i < 121 ? 570 + i : 780 + (i - 121);
}

double PriceOf(int i) {
  return kClose + 0.08 * std::sin(i / 9.0);
}

// Minutes first .. first + count - 1 of the fixture day; minutes 40 to 44 carry no price and no volume.
VZFenShiAnswer Day(int first, int count, int32_t dataId = 7, int32_t tradeTime = kDay1,
                   const std::u16string& code = u"600000") {
  VZFenShiAnswer a;
  a.code = code;
  a.dPreClose = kClose;
  a.dFiveDayVolume = 1200000;
  a.sessions = kSessions;
  a.nDataId = dataId;
  a.nTradeTime = tradeTime;
  a.nFirstIndex = first;
  double volume = 0, amount = 0;
  for (int i = 0; i < first + count; ++i) {
    const bool gap = i >= 40 && i < 45;
    if (!gap) {
      volume += 1000 + 10 * (i % 7);
      amount += (1000 + 10 * (i % 7)) * PriceOf(i);
    }
    if (i < first) continue;
    VZFenShiMinute m;
    m.nTime = VZFenShiTime(2025, 12, 15, ClockOf(i));
    m.dPrice = PriceOf(i);
    m.bNoPrice = gap;
    m.dVolume = volume;
    m.dAmount = amount;
    a.minutes.push_back(m);
  }
  return a;
}

// Decodes the answer file and hands it to the chart, as the page does.
void Feed(CurveFenShi& chart, const VZFenShiAnswer& answer, bool pushed = false) {
  const std::vector<uint8_t> bytes = VZBuildFenShiAnswer(answer);
  CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  CVZStuffBaseStruct* decoded = file.GetDataReady();
  ASSERT_TRUE(decoded && decoded->IsCurveData());
  decoded->SetRealData(pushed ? 1 : 0);
  chart.setData(decoded);
}

double PriceLine(const CurveFenShi& chart, int i) {
  return chart.topCurve()->getDataArray()[1].values(0)[i];
}

// A stock chart on page 2214, 320 by 300 points, for stock 600000.
struct ChartOnPage {
  explicit ChartOnPage(const QString& code = "600000", int pageTag = 2214) {
    page.setTag(pageTag);
    page.setFrame(QRectF(0, 0, 320, 480));
    chart = new CurveFenShi(VZNibDecoding{}, &page);
    chart->setFrame(QRectF(0, 0, 320, 300));
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", code}}));
    chart->onFinishInflate();
    chart->requestData(true);
  }
  VZView page;
  CurveFenShi* chart = nullptr;
};

TEST(CurveFenShiRequest, TextsCarryInstanceRequestIdCodeAndTech) {
  EXPECT_EQ(FenShiRequestText(17, "600000"), "[17]\r\nid=1249\r\nstockcode=600000\r\n");
  EXPECT_EQ(FenShiRequestText(3, "1A0001", "BBD"), "[3]\r\nid=1249\r\nstockcode=1A0001\r\ntech=BBD\r\n");
  EXPECT_EQ(CurveFenShi::GetTechString(28), "DDE");
  EXPECT_EQ(CurveFenShi::GetTechString(27), "BBD");
}

TEST(CurveFenShiLayout, StockPageGivesTheFixedRectsAndTwoLowerTypes) {
  ChartOnPage p;
  EXPECT_EQ(p.chart->rcTopGraph(), QRectF(55, 20, 260, 160));
  EXPECT_EQ(p.chart->rcBottomValue().y(), 180);
  EXPECT_EQ(p.chart->rcBottomGraph(), QRectF(55, 200, 260, 79));
  EXPECT_EQ(p.chart->rcBottomScaleTime(), QRectF(55, 280, 265, 20));
  EXPECT_FALSE(p.chart->isDaPan());
  EXPECT_EQ(p.chart->getTechArray(), QStringList({"分时量", "量比"}));
  ChartOnPage index("1A0001", 2223);
  EXPECT_TRUE(index.chart->isDaPan());
  EXPECT_EQ(index.chart->getTechArray(), QStringList({"分时量"}));
}

TEST(CurveFenShiMerge, DirectAnswerFillsLinesAcrossTheLunchGapAndMarkers) {
  ChartOnPage p;
  Feed(*p.chart, Day(0, 150));
  CurveFenShi& c = *p.chart;
  EXPECT_EQ(c.curSize(), 150);
  EXPECT_EQ(c.totalCount(), 242);
  EXPECT_EQ(c.sectionSeries(), std::vector<int>({570, 691, 780, 901}));
  for (int i : {0, 39, 45, 120, 121, 149}) EXPECT_NEAR(PriceLine(c, i), PriceOf(i), 0.0006) << i;
  // Minutes without price repeat the last price point; the average stays where it was.
  for (int i = 40; i < 45; ++i) {
    EXPECT_DOUBLE_EQ(PriceLine(c, i), PriceLine(c, 39)) << i;
    EXPECT_DOUBLE_EQ(c.topCurve()->getDataArray()[0].values(0)[i],
                     c.topCurve()->getDataArray()[0].values(0)[39]);
  }
  EXPECT_NEAR(c.topCurve()->getDataArray()[3].values(0)[149], (PriceOf(149) - kClose) / kClose * 100, 0.01);
  // The minute volume of the lower pane, and nothing past the held minutes.
  EXPECT_DOUBLE_EQ(c.bottomCurve()->getDataArray()[0].values(0)[1], 1010);
  EXPECT_DOUBLE_EQ(c.bottomCurve()->getDataArray()[0].values(0)[42], 0);
  EXPECT_EQ(c.bottomCurve()->getDataArray()[0].values(0)[150], -FLT_MAX);
  // A quiet day spans ±2 % around the previous close.
  EXPECT_EQ(c.topScaleTexts(false), QStringList({"10.20", "10.10", "10.00", "9.90", "9.80"}));
  EXPECT_EQ(c.topScaleTexts(true), QStringList({"2.00%", "1.00%", "0.00%", "-1.00%", "-2.00%"}));
}

TEST(CurveFenShiMerge, PushedMinutesExtendTheHeldDayAndMoveAnEndCursor) {
  ChartOnPage p;
  CurveFenShi& c = *p.chart;
  Feed(c, Day(0, 150));
  ASSERT_TRUE(c.setCursorPoint(QPointF(314, 100)));
  EXPECT_EQ(c.currentIndex(), 149);
  Feed(c, Day(150, 2), /*pushed=*/true);
  EXPECT_EQ(c.curSize(), 152);
  EXPECT_EQ(c.currentIndex(), 151);
  EXPECT_NEAR(PriceLine(c, 151), PriceOf(151), 0.0006);
  // The minute in progress comes again with its final values.
  VZFenShiAnswer again = Day(151, 1);
  again.minutes[0].dPrice = 10.5;
  Feed(c, again, true);
  EXPECT_EQ(c.curSize(), 152);
  EXPECT_NEAR(PriceLine(c, 151), 10.5, 0.0006);
  EXPECT_NEAR(PriceLine(c, 150), PriceOf(150), 0.0006);
}

TEST(CurveFenShiMerge, PushedPartWithoutTheBeginningIsDropped) {
  ChartOnPage p;
  Feed(*p.chart, Day(150, 2), true);
  EXPECT_EQ(p.chart->curSize(), 0);
  EXPECT_EQ(p.chart->curveObjectCount(), 0);
}

TEST(CurveFenShiMerge, AnotherDayOrANewDataIdStartsAgainFromTheAnswer) {
  ChartOnPage p;
  Feed(*p.chart, Day(0, 150));
  Feed(*p.chart, Day(0, 10, 7, kDay2));
  EXPECT_EQ(p.chart->curSize(), 10);
  Feed(*p.chart, Day(0, 120, 7, kDay2));
  EXPECT_EQ(p.chart->curSize(), 120);
  Feed(*p.chart, Day(0, 5, 8, kDay2));
  EXPECT_EQ(p.chart->curSize(), 5);
  EXPECT_EQ(p.chart->curDataId(), 8);
}

// A chart left open over midnight: the first push of the next day clears the old day's lines and asks
// for the new day whole, at once; its answer and the pushes after it show the new day.
TEST(CurveFenShiMerge, AChartOpenOverMidnightAsksForTheNewDayAndShowsIt) {
  constexpr int64_t kBeforeMidnight = kDay1 - 3600 * 9 + 86400 - 30;  // 23:59:30 UTC+8
  CVZScopedTestClock clock(kBeforeMidnight);
  ChartOnPage p;
  Feed(*p.chart, Day(0, 150));
  ASSERT_GT(p.chart->curveObjectCount(), 0);
  EXPECT_EQ(p.chart->requestStartTime().m_nSecondByRelative, static_cast<uint32_t>(kBeforeMidnight));

  clock.Set(kBeforeMidnight + 35);  // 00:00:05 of the next day
  Feed(*p.chart, Day(150, 2, 7, kDay2), /*pushed=*/true);
  EXPECT_EQ(p.chart->curSize(), 0);
  EXPECT_EQ(p.chart->curveObjectCount(), 0) << "the old day's lines stay";
  EXPECT_EQ(p.chart->requestStartTime().m_nSecondByRelative, static_cast<uint32_t>(kBeforeMidnight + 35))
      << "the new day is not asked for";

  Feed(*p.chart, Day(0, 30, 7, kDay2));
  EXPECT_EQ(p.chart->curSize(), 30);
  EXPECT_GT(p.chart->curveObjectCount(), 0);
  Feed(*p.chart, Day(30, 2, 7, kDay2), true);
  EXPECT_EQ(p.chart->curSize(), 32);
  EXPECT_NEAR(PriceLine(*p.chart, 31), PriceOf(31), 0.0006);
}

TEST(CurveFenShiMerge, AnotherStockArrivingLateChangesNothing) {
  ChartOnPage p;
  Feed(*p.chart, Day(0, 150));
  VZFenShiAnswer other = Day(0, 200, 9, kDay1, u"000001");
  other.minutes[10].dPrice = 99;
  Feed(*p.chart, other);
  Feed(*p.chart, other, true);
  EXPECT_EQ(p.chart->curSize(), 150);
  EXPECT_NEAR(PriceLine(*p.chart, 10), PriceOf(10), 0.0006);
}

TEST(CurveFenShiMerge, SecondAnswerMergesItsIndicatorColumnIntoTheDay) {
  ChartOnPage p;
  Feed(*p.chart, Day(0, 100));
  VZFenShiAnswer second = Day(0, 100);
  second.techName = u"BBD";
  second.nTechId = 32991;
  for (VZFenShiMinute& m : second.minutes) m.dTech = 1.5;
  Feed(*p.chart, second);
  EXPECT_EQ(p.chart->curSize(), 100);
  EXPECT_NEAR(PriceLine(*p.chart, 99), PriceOf(99), 0.0006);
}

TEST(CurveFenShiSafety, AnswersPastTheSessionsAreClampedToTheDay) {
  ChartOnPage p;
  Feed(*p.chart, Day(0, 300));
  EXPECT_EQ(p.chart->curSize(), 242);
  ChartOnPage late;
  Feed(*late.chart, Day(250, 5));
  EXPECT_EQ(late.chart->curSize(), 242);
  QImage image(320, 300, QImage::Format_ARGB32);
  QPainter painter(&image);
  p.chart->drawRect(&painter);
  late.chart->drawRect(&painter);
}

TEST(CurveFenShiSafety, UnusablePreviousCloseOrSessionsLeaveThePanesUnbuilt) {
  struct Case {
    const char* name;
    double close;
    std::vector<int32_t> sessions;
  };
  const Case cases[] = {
      {"close 0", 0, kSessions},
      {"close negative", -1, kSessions},
      {"end before start", kClose, {900 * 60, 570 * 60}},
      {"no sessions", kClose, {}},
  };
  for (const Case& k : cases) {
    ChartOnPage p;
    VZFenShiAnswer a = Day(0, 50);
    a.dPreClose = k.close;
    a.sessions = k.sessions;
    Feed(*p.chart, a);
    EXPECT_EQ(p.chart->curveObjectCount(), 0) << k.name;
    QImage image(320, 300, QImage::Format_ARGB32);
    QPainter painter(&image);
    p.chart->drawRect(&painter);
  }
}

TEST(CurveFenShiCursor, PositionSnapsToAMinuteAndTheBoxesShowValueAndTime) {
  ChartOnPage p;
  CurveFenShi& c = *p.chart;
  Feed(c, Day(0, 150));
  const double slot = 258.0 / 242;
  ASSERT_TRUE(c.setCursorPoint(QPointF(56 + slot * 10.5, 20 + 80)));
  EXPECT_EQ(c.currentIndex(), 10);
  EXPECT_EQ(c.currentPoint().x(), std::floor(56 + slot * 10 + 0.5));
  EXPECT_EQ(c.cursorTimeText(), "09:40");
  // The middle of the upper pane is the previous close.
  EXPECT_EQ(c.cursorValueText(), "10.00");
  ASSERT_TRUE(c.setCursorPoint(QPointF(56 + slot * 130, 21)));
  EXPECT_EQ(c.cursorTimeText(), "13:09");
  // Past the held minutes the cursor stands on the last one.
  ASSERT_TRUE(c.setCursorPoint(QPointF(310, 250)));
  EXPECT_EQ(c.currentIndex(), 149);
  EXPECT_FALSE(c.setCursorPoint(QPointF(10, 10)));
  // The price label reads "数值:" while the cursor is inside the day.
  c.setCursorPoint(QPointF(56 + slot * 10.5, 100));
  EXPECT_TRUE(c.topValueTexts()[1].startsWith("数值:"));
}

TEST(CurveFenShiLowerPane, TapInTheLowerPaneSwitchesVolumeAndRatio) {
  ChartOnPage p;
  Feed(*p.chart, Day(0, 150));
  EXPECT_EQ(p.chart->currentTechType(), 25);
  p.chart->changeTechType();
  EXPECT_EQ(p.chart->currentTechType(), 26);
  EXPECT_EQ(p.chart->bottomCurve()->getTechType(), 26);
  p.chart->changeTechType();
  EXPECT_EQ(p.chart->currentTechType(), 25);
  p.chart->changeTechType(29);  // not in a stock chart's list
  EXPECT_EQ(p.chart->currentTechType(), 25);
}

struct RecordingDelegate : SelectModalViewDelegate {
  void didSelectRow(int row, const QString& title, const QString& select) override {
    calls << QString("%1 %2 %3").arg(row).arg(title, select);
  }
  QStringList calls;
};

TEST(SelectModalPicker, ChoiceReportsAndClosesCancelReportsNothingFocusValueFollows) {
  VZView window;
  window.setFrame(QRectF(0, 0, 320, 480));
  SelectModalViewController picker;
  RecordingDelegate delegate;
  SelectModalView* view = picker.view();
  view->setDelegate(&delegate);
  view->setTitle("指标选择");
  view->setDataSource({"分时量", "量比"});
  view->setCurrentIndex(1);
  picker.doModal(&window);
  EXPECT_TRUE(picker.isShown());
  EXPECT_EQ(view->detailTextOfRow(1), "√");
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue(kVZModalViewFocus).toString(), "YES");
  view->selectRow(1);
  EXPECT_EQ(delegate.calls, QStringList({"1 指标选择 量比"}));
  EXPECT_FALSE(picker.isShown());
  EXPECT_FALSE(QX_UI_Public_Proxy::GetPublicValue(kVZModalViewFocus).isValid());

  picker.doModal(&window);
  view->dismiss();
  EXPECT_EQ(delegate.calls.size(), 1);
  EXPECT_FALSE(picker.isShown());
  EXPECT_FALSE(QX_UI_Public_Proxy::GetPublicValue(kVZModalViewFocus).isValid());
  EXPECT_TRUE(picker.supportsOrientation(false));
  EXPECT_FALSE(picker.supportsOrientation(true));

  // Deleted with a layer it was shown on, it is made again at the next use.
  delete view;
  ASSERT_NE(picker.view(), nullptr);
  picker.doModal(&window);
  EXPECT_TRUE(picker.isShown());
  picker.view()->dismiss();
}

// The chosen row's mark stands inside the list, whatever the window's width: no part of its cell lies
// beyond the list's visible width, and the list scrolls only up and down.
TEST(SelectModalPicker, TheMarkStandsInsideTheListAtEveryWidth) {
  for (const QSize size : {QSize(320, 480), QSize(480, 320)}) {
    VZView window;
    window.setFrame(QRectF(QPointF(0, 0), QSizeF(size)));
    window.show();
    SelectModalViewController picker;
    SelectModalView* view = picker.view();
    view->setDataSource({"成交量", "MACD", "KDJ"});
    view->setCurrentIndex(0);
    picker.doModal(&window);
    QTableWidget* table = view->table();
    EXPECT_EQ(table->width(), size.width());
    const QRect mark = table->visualItemRect(table->item(0, 1));
    EXPECT_EQ(view->detailTextOfRow(0), "√");
    EXPECT_GT(mark.width(), 0) << size.width();
    EXPECT_LE(mark.right(), table->viewport()->width()) << size.width();
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible()) << size.width();
    view->dismiss();
  }
}

TEST(CurveFenShiSmall, LayoutByPageAndATapOpensTheFullChart) {
  VZView page, content;
  page.setTag(2205);
  content.setParent(&page);
  auto* small = new Curve_FenShi_Small(VZNibDecoding{}, &content);
  small->setFrame(QRectF(0, 0, 320, 120));
  small->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}}));
  small->onFinishInflate();
  EXPECT_EQ(small->rcTopGraph(), QRectF(0, 0, 320, 120));
  EXPECT_EQ(small->rcBottomGraph(), QRectF(0, 90, 320, 30));
  VZGetRecordingUiServices()->calls.clear();
  QTest::mouseClick(small, Qt::LeftButton, {}, QPoint(100, 60));
  EXPECT_TRUE(VZGetRecordingUiServices()->calls.join("|").contains("2214"))
      << VZGetRecordingUiServices()->calls.join("|").toStdString();

  VZView indexPage, indexContent;
  indexContent.setParent(&indexPage);
  auto* index = new Curve_FenShi_Small(VZNibDecoding{}, &indexContent);
  index->setFrame(QRectF(0, 0, 320, 120));
  index->onFinishInflate();
  EXPECT_EQ(index->rcTopGraph(), QRectF(50, 0, 265, 96));
  EXPECT_EQ(index->rcBottomGraph(), QRectF(50, 96, 265, 24));
}

}  // namespace

namespace {

// Renders the chart over white; kept as PNG under $VZ_CHART_SHOTS when set, for a look.
QImage Render(QWidget* chart, const char* name) {
  QImage image(chart->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  chart->render(&image);
  if (const char* dir = getenv("VZ_CHART_SHOTS")) image.save(QString("%1/%2.png").arg(dir, name));
  return image;
}

// Pixels of the colour, or within `slack` of it on every channel: a small text's thin strokes reach their
// colour on few pixels, so texts are counted with some slack and lines without.
int CountColour(const QImage& image, const QRect& area, QColor colour, int slack = 0) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= slack && std::abs(c.green() - colour.green()) <= slack &&
          std::abs(c.blue() - colour.blue()) <= slack)
        ++n;
    }
  return n;
}

constexpr int kTextSlack = 40;

TEST(CurveFenShiRendering, PortraitSmallAndLandscapeChartsDrawTheDay) {
  const QColor rise(0xc8, 0, 0), fall(0, 0x68, 0), grid(0xb4, 0xb4, 0xb4);
  ChartOnPage p;
  Feed(*p.chart, Day(0, 150));
  const QImage portrait = Render(p.chart, "portrait");
  // Upper labels: red above the previous close, green below, left of the pane.
  EXPECT_GT(CountColour(portrait, QRect(0, 20, 54, 60), rise, kTextSlack), 0);
  EXPECT_GT(CountColour(portrait, QRect(0, 110, 54, 70), fall, kTextSlack), 0);
  EXPECT_GT(CountColour(portrait, QRect(55, 20, 260, 1), grid), 200);
  EXPECT_GT(CountColour(portrait, QRect(56, 21, 258, 158), Qt::black), 100);  // the price line

  VZView quotePage, content;
  quotePage.setTag(2205);
  content.setParent(&quotePage);
  auto* small = new Curve_FenShi_Small(VZNibDecoding{}, &content);
  small->setFrame(QRectF(0, 0, 320, 120));
  small->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}}));
  small->onFinishInflate();
  small->requestData(true);
  Feed(*small, Day(0, 150));
  const QImage smallImage = Render(small, "small");
  EXPECT_GT(CountColour(smallImage, QRect(1, 1, 318, 118), Qt::black), 50);

  VZView landscapePage;
  landscapePage.setTag(2215);
  auto* wide = new Curve_FenShi_HengPing(VZNibDecoding{}, &landscapePage);
  wide->setFrame(QRectF(0, 0, 480, 300));
  wide->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}}));
  wide->onFinishInflate();
  wide->requestData(true);
  Feed(*wide, Day(0, 150));
  EXPECT_EQ(wide->rcTopValue().y(), 44);
  EXPECT_EQ(wide->rcTopGraph(), QRectF(55, 64, 375, 131));
  const QImage landscape = Render(wide, "landscape");
  EXPECT_GT(CountColour(landscape, QRect(56, 65, 373, 131), Qt::black), 100);
  const QStringList bar = wide->topBarTexts();
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[0], CurveMenager::ChangeValueFormat(PriceOf(149), 2, true));
  EXPECT_EQ(wide->highLowOpenTexts().value(0), "高");
}

}  // namespace

namespace {

TEST(CurveFenShiNibs, TheChartPagesOfTheBundleLoadWithTheirCharts) {
  VZRegisterFrameworkNibClasses();
  VZRegisterChartNibClasses();
  std::unique_ptr<VZNib> portrait =
      VZNib::Load(QString(vztest::SourceDir()) + "/bundle/files/StockTrendPage.ui");
  ASSERT_TRUE(portrait);
  portrait->Awake();
  EXPECT_TRUE(portrait->Find<CurveFenShi>("fenshi"));
  std::unique_ptr<VZNib> landscape =
      VZNib::Load(QString(vztest::SourceDir()) + "/bundle/files/LandscapeTrendPage.ui");
  ASSERT_TRUE(landscape);
  landscape->Awake();
  auto* chart = landscape->Find<Curve_FenShi_HengPing>("fenshi");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->btnBack(), landscape->Find("_btnBack"));
}

}  // namespace

namespace {

TEST(CurveFenShiMerge, MinutesTheMergeDoesNotHoldAreNeverCounted) {
  ChartOnPage p;
  Feed(*p.chart, Day(0, 150));
  // One fresh minute after the held ones: the merge takes the held last minute for one in progress.
  Feed(*p.chart, Day(150, 1), true);
  EXPECT_LE(p.chart->curSize(), 150);
  for (int i = 0; i < p.chart->curSize(); ++i) EXPECT_GT(PriceLine(*p.chart, i), 9) << i;
  // With the minute in progress again in front, nothing is lost.
  Feed(*p.chart, Day(149, 3), true);
  EXPECT_EQ(p.chart->curSize(), 152);
  EXPECT_NEAR(PriceLine(*p.chart, 151), PriceOf(151), 0.0006);
}

}  // namespace

namespace {

void Mouse(QWidget* target, QEvent::Type type, QPointF at) {
  QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

TEST(CurveFenShiTouches, ADragLeavesTheCrossAShortTapFlashesItAndSwitchesTheLowerPane) {
  ChartOnPage p;
  Feed(*p.chart, Day(0, 150));
  Mouse(p.chart, QEvent::MouseButtonPress, QPointF(80, 100));
  EXPECT_TRUE(p.chart->needCross());
  Mouse(p.chart, QEvent::MouseMove, QPointF(120, 100));
  Mouse(p.chart, QEvent::MouseButtonRelease, QPointF(120, 100));
  const int dragged = p.chart->currentIndex();
  EXPECT_GT(dragged, 0);
  QTest::qWait(150);
  EXPECT_TRUE(p.chart->needCross());
  EXPECT_EQ(p.chart->currentIndex(), dragged);

  // A short tap in the lower pane: the next lower type, and the cross-hair gone 0.1 s later.
  Mouse(p.chart, QEvent::MouseButtonPress, QPointF(120, 240));
  Mouse(p.chart, QEvent::MouseButtonRelease, QPointF(120, 240));
  EXPECT_EQ(p.chart->currentTechType(), 26);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !p.chart->needCross(); }, 5000));
  EXPECT_EQ(p.chart->currentIndex(), -1);
}

}  // namespace

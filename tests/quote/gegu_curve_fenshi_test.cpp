// The stock page's intraday chart inside a page's scroll view over a real app frame (setting variables,
// the node model's colours), fed with answer files of a fixture day written by the server side's encoder
// and read by the client's decoder: its rects on both screens, the label line on the last and an earlier
// minute, the scales, the cursor's walk through the sessions, taps and drags. VZ_CHART_SHOTS keeps a
// picture of the chart.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include <cmath>
#include <memory>

#include "app/public_proxy.h"
#include "config/setting_vars_proxy.h"
#include "fenshi_chart_fixture.h"
#include "pages/quote/gegu_curve_fenshi.h"
#include "platform/notification_center.h"
#include "platform/ui/scroll_view.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

using fenshitest::Feed;
using fenshitest::kDay;
using fenshitest::kSessions;
using fenshitest::Texts;

constexpr double kClose = 10.0;
constexpr int kNewVolume = 321;
constexpr int kNewVolumeColour = 1;
const QColor kRed(200, 0, 0), kGreen(0, 104, 0), kBlack(0, 0, 0);

int ClockOf(int i) {
  return i < 121 ? 570 + i : 780 + (i - 121);
}

// Within 0.8 % of the previous close: a quiet day.
double QuietPrice(int i) {
  return kClose + 0.08 * std::sin(i / 9.0);
}

int MinuteVolume(int i) {
  return 1000 + 10 * (i % 7);
}

VZFenShiAnswer Day(int count, double (*price)(int) = QuietPrice, const std::u16string& code = u"600000") {
  VZFenShiAnswer a;
  a.code = code;
  a.dPreClose = kClose;
  a.dFiveDayVolume = 1200000;
  a.sessions = kSessions;
  a.nDataId = 7;
  a.nTradeTime = kDay;
  a.nNewVolume = kNewVolume;
  a.nNewVolumeColour = kNewVolumeColour;
  double volume = 0, amount = 0;
  for (int i = 0; i < count; ++i) {
    volume += MinuteVolume(i);
    amount += MinuteVolume(i) * price(i);
    VZFenShiMinute m;
    m.nTime = VZFenShiTime(2025, 12, 15, ClockOf(i));
    m.dPrice = price(i);
    m.dVolume = volume;
    m.dAmount = amount;
    a.minutes.push_back(m);
  }
  return a;
}

// A stock quote page (tag 2205) whose scroll view holds the chart, on a screen of the given height, with
// a real app frame and the UI framework's services posting the scroll-lock notices.
class GeGuChartTest : public fenshitest::FenShiChartTest {
 protected:
  GeGu_CurveFenShi* Appear(double screenHeight = 480, const QString& code = "600000") {
    VZMainScreen::setBounds(QRectF(0, 0, kVZScreenWidth, screenHeight));
    page.setTag(2205);
    page.setFrame(QRectF(0, 0, 320, screenHeight));
    scroll = new VZScrollView(&page);
    scroll->setFrame(QRectF(0, 0, 320, screenHeight - 100));
    scroll->setContentSize(QSizeF(320, 900));
    chart = new GeGu_CurveFenShi(VZNibDecoding{}, scroll);
    chart->setFrame(QRectF(0, 0, 204, 200));
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", code}}));
    chart->onFinishInflate();
    chart->willAppear();
    return chart;
  }

  vztest::ManualUiClock clock;
  VZView page;
  VZScrollView* scroll = nullptr;
  GeGu_CurveFenShi* chart = nullptr;
};

TEST_F(GeGuChartTest, RectsOnBothScreensAndTheButtonRowMadeOnce) {
  const fenshitest::ChartRects cases[] = {
      {480,
       {0, 0, 204, 241},
       {0, 0, 204, 15},
       {0, 15, 204, 130},
       {45, 145, 159, 25},
       {0, 170, 204, 55},
       {0, 226, 204, 15}},
      {568,
       {0, 0, 204, 329},
       {0, 10, 204, 15},
       {0, 25, 204, 170},
       {45, 205, 159, 25},
       {0, 230, 204, 73},
       {0, 304, 204, 15}},
  };
  for (const fenshitest::ChartRects& k : cases) {
    GeGu_CurveFenShi* c = Appear(k.screen);
    // Appearing again lays out from scratch: the row beside the indicator button does not move further.
    c->willAppear();
    SCOPED_TRACE(k.screen);
    fenshitest::ExpectRects(*c, k);
    auto* button = c->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->geometry(), QRect(0, static_cast<int>(k.bottomValue.y()) + 1, 48, 23));
    EXPECT_FALSE(c->isDaPan());
    delete scroll;
  }
}

// A page opens where it stands (at its top when new): appearing leaves the page's scroll alone, and only
// the user's touch on the chart scrolls the page to it.
TEST_F(GeGuChartTest, AppearingKeepsThePagesScrollATouchScrollsToTheChartAndAnotherStocksDayGoes) {
  Appear();
  Feed(*chart, Day(150));
  ASSERT_EQ(chart->curSize(), 150);
  scroll->setContentOffset(QPointF(0, 300));
  scroll->setScrollEnabled(false);
  chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "000001"}}));
  chart->willAppear();
  EXPECT_EQ(scroll->contentOffset(), QPointF(0, 300));
  EXPECT_TRUE(scroll->scrollEnabled());
  EXPECT_EQ(chart->frame(), QRectF(0, -300, 204, 241));
  EXPECT_EQ(chart->curSize(), 0);
  EXPECT_TRUE(chart->upperTagTexts().empty());
  vztest::Finger finger(chart, &clock);
  finger.Down(chart->rcTopGraph().center());
  EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
  EXPECT_EQ(chart->frame(), QRectF(0, 0, 204, 241));
}

TEST_F(GeGuChartTest, LabelLineOnTheLastAndOnAnEarlierMinute) {
  Appear();
  // Rising at first, falling below the close by the end.
  Feed(*chart, Day(150, [](int i) { return i < 100 ? 10.0 + 0.001 * i : 9.95; }));
  const QColor volumeColour = QX_Middle_Public_Proxy::GetColorAtIndex(kNewVolumeColour);
  std::vector<GeGu_CurveFenShi::TagText> upper = chart->upperTagTexts();
  ASSERT_EQ(upper.size(), 4u);
  EXPECT_TRUE(upper[0].text.startsWith("均价:"));
  EXPECT_EQ(upper[1].text, "最新:9.95");
  EXPECT_EQ(upper[1].colour, kGreen);
  EXPECT_EQ(upper[2].text, "-0.05");
  EXPECT_EQ(upper[2].colour, kGreen);
  EXPECT_EQ(upper[3].text, "-0.50%");
  EXPECT_EQ(upper[3].colour, kGreen);
  EXPECT_EQ(Texts(chart->lowerTagTexts()), QStringList({"量:10", "现手:", "321"}));
  EXPECT_EQ(chart->lowerTagTexts()[2].colour, volumeColour);

  // Minute 50 (price 10.05, volume 10.1 hands): the price reads "数值:".
  const QRectF g = chart->rcTopGraph();
  ASSERT_TRUE(chart->setCursorPoint(QPointF(g.x() + 1 + (g.width() - 2) / 242 * 50.5, g.center().y())));
  ASSERT_EQ(chart->currentIndex(), 50);
  upper = chart->upperTagTexts();
  ASSERT_EQ(upper.size(), 4u);
  EXPECT_EQ(upper[1].text, "数值:10.05");
  EXPECT_EQ(upper[1].colour, kRed);
  EXPECT_EQ(upper[2].colour, kRed);
  EXPECT_EQ(chart->lowerTagTexts()[0].text, "量:10");

  // On the last minute the label is the record's own again.
  ASSERT_TRUE(chart->setCursorPoint(QPointF(g.right() - 1, g.center().y())));
  EXPECT_EQ(chart->upperTagTexts()[1].text, "最新:9.95");
}

TEST_F(GeGuChartTest, LabelAtThePreviousCloseIsBlack) {
  Appear();
  Feed(*chart, Day(20, [](int) { return kClose; }));
  const std::vector<GeGu_CurveFenShi::TagText> upper = chart->upperTagTexts();
  ASSERT_EQ(upper.size(), 4u);
  EXPECT_EQ(upper[1].colour, kBlack);
  EXPECT_EQ(upper[2].colour, kBlack);
  EXPECT_EQ(upper[3].colour, kBlack);
}

TEST_F(GeGuChartTest, PriceScaleIsAtLeastTwoPercentAndPercentsOnlyOnTheOuterRows) {
  struct Case {
    const char* name;
    double (*price)(int);
    QStringList prices, percents;
  };
  const Case cases[] = {
      // Within 0.8 %: d = 2 % of 10 = 0.2.
      {"quiet", QuietPrice, {"10.20", "", "10.00", "", "9.80"}, {"2.00%", "-2.00%"}},
      // Up to 10.50 and down to 9.90: d = 0.5.
      {"wide",
       [](int i) { return i == 30 ? 10.5 : (i == 60 ? 9.9 : 10.1); },
       {"10.50", "", "10.00", "", "9.50"},
       {"5.00%", "-5.00%"}},
  };
  for (const Case& k : cases) {
    Appear();
    Feed(*chart, Day(150, k.price));
    EXPECT_EQ(chart->priceScaleTexts(), k.prices) << k.name;
    EXPECT_EQ(chart->percentScaleTexts(), k.percents) << k.name;
    delete scroll;
  }
  Appear();
  VZFenShiAnswer noClose = Day(50);
  noClose.dPreClose = 0;
  Feed(*chart, noClose);
  EXPECT_TRUE(chart->priceScaleTexts().isEmpty());
  EXPECT_TRUE(chart->percentScaleTexts().isEmpty());
}

TEST(GeGuCursorMinute, WalksTheSessionsAndNeverReadsPastTheLast) {
  const std::vector<int> two = {570, 691, 780, 901};
  const struct {
    std::vector<int> sessions;
    int index, minute;
  } cases[] = {
      {two, 0, 570},   {two, 120, 690},  {two, 121, 780},        {two, 241, 900},
      {two, 242, 900}, {two, 5000, 900}, {{570, 691}, 500, 690}, {{570, 691, 780}, 10, 580},
      {{}, 3, -1},     {two, -4, 570},
  };
  for (const auto& k : cases) EXPECT_EQ(GeGuCursorMinute(k.sessions, k.index), k.minute) << k.index;
}

TEST_F(GeGuChartTest, QuickTapInTheLowerGraphSwitchesThePaneAndStoresIt) {
  Appear();
  Feed(*chart, Day(150));
  ASSERT_EQ(chart->currentTechType(), 25);
  vztest::Finger finger(chart, &clock);
  // Minute 35 of the day, 10:05.
  const QRectF b = chart->rcBottomGraph();
  const QPointF lower(b.x() + 1 + (b.width() - 2) / 242 * 35.5, b.center().y());
  finger.Down(lower).Up(lower, 100);
  EXPECT_EQ(chart->currentTechType(), 26);
  int stored = 0;
  ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("TechForFenShiGG", stored, "default"));
  EXPECT_EQ(stored, 26);
  EXPECT_TRUE(chart->needCross());
  EXPECT_EQ(chart->cursorClockText(), "10:05");
  finger.Tap(lower);
  EXPECT_EQ(chart->currentTechType(), 25);
  // A tap in the upper graph or a touch that moved keeps the pane.
  finger.Tap(chart->rcTopGraph().center());
  finger.Down(lower).Move(lower + QPointF(10, 0)).Up(lower + QPointF(10, 0));
  EXPECT_EQ(chart->currentTechType(), 25);
  ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("TechForFenShiGG", stored, "default"));
  EXPECT_EQ(stored, 25);
}

TEST_F(GeGuChartTest, DragOnTheChartHoldsThePageStill) {
  Appear();
  Feed(*chart, Day(150));
  QStringList notices;
  auto note = [&](const QString& name, const QVariantMap&) { notices << name; };
  VZNotificationCenter& centre = VZNotificationCenter::Default();
  const int lock = centre.AddObserver(kVZNoticeLockPageScroll, nullptr, note);
  const int unlock = centre.AddObserver(kVZNoticeUnlockPageScroll, nullptr, note);
  vztest::Finger finger(chart, &clock);
  const QRectF g = chart->rcTopGraph();
  finger.Down(QPointF(g.x() + 20, g.y() + 10));
  EXPECT_FALSE(scroll->scrollEnabled());
  EXPECT_TRUE(m_uiFrame.lockPageScroll());
  for (int step = 1; step <= 5; ++step)
    finger.Move(QPointF(g.x() + 20 + 20 * step, g.y() + 10 + 20 * step), 16);
  EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
  EXPECT_FALSE(chart->cursorClockText().isEmpty());
  finger.Up(QPointF(g.x() + 120, g.y() + 110), 16);
  centre.RemoveObserver(lock);
  centre.RemoveObserver(unlock);
  EXPECT_EQ(notices, QStringList({kVZNoticeLockPageScroll, kVZNoticeUnlockPageScroll}));
  EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
  EXPECT_TRUE(scroll->scrollEnabled());
  EXPECT_FALSE(m_uiFrame.lockPageScroll());
  EXPECT_EQ(chart->currentTechType(), 25);
  chart->didDisappear();
  EXPECT_TRUE(scroll->scrollEnabled());
}

// Pixels of the colour, or within `slack` of it on every channel: a small text's thin strokes reach their
// colour on few pixels.
int CountColour(const QImage& image, const QRect& area, const QColor& colour, int slack = 0) {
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

TEST_F(GeGuChartTest, RendersTheDayWithLabelsScalesAndCursor) {
  for (double screen : {480.0, 568.0}) {
    Appear(screen);
    Feed(*chart, Day(150));
    const QRectF g = chart->rcTopGraph();
    vztest::Finger(chart, &clock).Down(QPointF(g.x() + 80, g.y() + 30));
    QImage image(chart->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    chart->render(&image);
    if (const char* dir = getenv("VZ_CHART_SHOTS"))
      image.save(QString("%1/gegu_fenshi_%2.png").arg(dir).arg(static_cast<int>(screen)));
    const QRect top = g.toRect();
    // The top price and the +2 % in red inside the graph's first row, the -2 % in green at its bottom.
    EXPECT_GT(CountColour(image, QRect(top.x(), top.y(), 40, 14), kRed), 0) << screen;
    EXPECT_GT(CountColour(image, QRect(top.right() - 60, top.y(), 60, 14), kRed), 0) << screen;
    EXPECT_GT(CountColour(image, QRect(top.right() - 60, top.bottom() - 14, 60, 14), kGreen), 0) << screen;
    // The time scale and the label line in black.
    EXPECT_GT(CountColour(image, chart->rcBottomScaleTime().toRect(), kBlack, 40), 10) << screen;
    EXPECT_GT(CountColour(image, chart->rcBottomValue().toRect(), kBlack, 40), 10) << screen;
    vztest::Finger(chart, &clock).Up(QPointF(g.x() + 80, g.y() + 30), 2000);
    delete scroll;
  }
}

}  // namespace

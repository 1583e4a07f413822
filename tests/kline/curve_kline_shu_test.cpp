// The portrait K-line component over a real app frame: its layout on both screen heights, the zoom with
// its history step, the strip, the parameter-change check, the first-use guide and the two pickers, and
// a look at the page drawn offscreen.
#include <QDir>

#include <cfloat>

#include "kline_page_support.h"
#include "pages/kline/curve_kline_shu.h"
#include "pages/kline/kline_page_rules.h"
#include "platform/ui/button.h"

using namespace klinetest;

namespace {

using Shu = Recording<CurveKline_Shu>;
const QRectF kPortraitFrame(0, 0, 320, 367);

class ShuTest : public PageTest {
 protected:
  Shu* MakeShu(int pageId = 2216) {
    chart = Make<CurveKline_Shu>(pageId, kPortraitFrame);
    return chart;
  }
  // Appeared and answered with count day bars.
  Shu* Shown(int count, int pageId = 2216) {
    MakeShu(pageId);
    chart->willAppear();
    chart->requestData(true);
    Feed(*chart, DayBars(count));
    return chart;
  }
  Shu* chart = nullptr;
};

TEST_F(ShuTest, LayoutIsFixedPerScreenHeightAndTheRowsFollowTheFrame) {
  struct Case {
    double screen;
    QRectF top, bottom, topValue, bottomValue, time;
    double periodY, techY;
  };
  const Case cases[] = {
      {568,
       {36, 73, 276, 244},
       {36, 353, 276, 72},
       {50, 52, 265, 22},
       {50, 333, 265, 22},
       {36, 435, 279, 22},
       47,
       328},
      {480,
       {36, 65, 276, 188},
       {36, 280, 276, 56},
       {50, 44, 265, 22},
       {50, 261, 265, 22},
       {36, 345, 279, 22},
       39,
       256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    setScreenHeight(c.screen);
    MakeShu();
    EXPECT_EQ(chart->rcTopGraph(), c.top);
    EXPECT_EQ(chart->rcBottomGraph(), c.bottom);
    EXPECT_EQ(chart->rcTopValue(), c.topValue);
    EXPECT_EQ(chart->rcBottomValue(), c.bottomValue);
    EXPECT_EQ(chart->rcBottomScaleTime(), c.time);
    EXPECT_EQ(chart->rcBaseValue(), QRectF(0, 0, 320, 34));
    EXPECT_EQ(chart->periodButton()->frame(), QRectF(7, c.periodY, 36, 22));
    EXPECT_EQ(chart->techButton()->frame(), QRectF(7, c.techY, 36, 22));
    EXPECT_EQ(chart->columnWidth(), 4);
    EXPECT_EQ(chart->columnCount(), 69);
    EXPECT_EQ(chart->klineCount(), 100);
  }
}

TEST_F(ShuTest, AStoredPeriodOutsideTheRangeGivesTheDay) {
  QX_Setting_Vars_Proxy::SetVariableValue("KLinePeriod", 9, "default");
  MakeShu();
  EXPECT_EQ(chart->klinePeriod(), 5);
  EXPECT_EQ(chart->periodButton()->title(VZControlState::Normal), "日");
}

TEST_F(ShuTest, NarrowestBarsWithExactlyOneCountHeldAskForHistoryAndWaitForIt) {
  Shown(100);
  const int start = chart->columnStart();
  CurveMenager* pane = chart->topCurve();
  ASSERT_TRUE(chart->zoomCurve(true, 0));
  EXPECT_EQ(chart->columnWidth(), 2);
  ASSERT_EQ(chart->historyTexts().size(), 1);
  EXPECT_TRUE(chart->historyTexts()[0].contains(
      QString("klinecount=-101\r\nklineendtime=%1\r\n").arg(Ymd(kToday.addDays(-99)))));
  EXPECT_EQ(chart->klineCount(), 200);
  // Not laid out again until the older bars arrive.
  EXPECT_EQ(chart->topCurve(), pane);
  EXPECT_EQ(chart->columnStart(), start);
  // A second pinch is refused at the narrowest width.
  EXPECT_FALSE(chart->zoomCurve(true, 0));
  EXPECT_EQ(chart->historyTexts().size(), 1);
}

TEST_F(ShuTest, ZoomKeepsTheNewestBarLastAndRefusesPastTheLimits) {
  struct Step {
    bool narrower;
    bool changes;
    int width;
  };
  Shown(120);
  // From 4: 2, refused at 2, then 4, 6, 8, refused at 8.
  const Step steps[] = {{true, true, 2},  {true, false, 2}, {false, true, 4},
                        {false, true, 6}, {false, true, 8}, {false, false, 8}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.width);
    const int start = chart->columnStart(), count = chart->columnCount();
    EXPECT_EQ(chart->zoomCurve(s.narrower, 100), s.changes);
    EXPECT_EQ(chart->columnWidth(), s.width);
    if (!s.changes) {
      EXPECT_EQ(chart->columnStart(), start);
      EXPECT_EQ(chart->columnCount(), count);
    }
    EXPECT_EQ(chart->columnStart() + chart->columnCount(), 120);
    EXPECT_EQ(chart->klineCount(), s.width == 2 ? 200 : 100);
  }
  // At width 2 the window was all 120 bars from the first, with no history asked for.
  EXPECT_TRUE(chart->historyTexts().isEmpty());
}

TEST_F(ShuTest, AllHeldBarsFromTheFirstAtWidthTwo) {
  Shown(120);
  ASSERT_TRUE(chart->zoomCurve(true, 0));
  EXPECT_EQ(chart->columnStart(), 0);
  EXPECT_EQ(chart->columnCount(), 120);
  EXPECT_TRUE(chart->historyTexts().isEmpty());
}

TEST_F(ShuTest, AHistoryAnswerThatNeverComesIsGivenUp) {
  Shown(100);
  ASSERT_TRUE(chart->zoomCurve(true, 0));
  ASSERT_TRUE(chart->isRequestingHistory());
  chart->historyTimedOut();
  EXPECT_FALSE(chart->isRequestingHistory());
  // The window is laid out for the bars held.
  EXPECT_EQ(chart->columnStart(), 0);
  EXPECT_EQ(chart->columnCount(), 100);
}

TEST_F(ShuTest, StripItemsAreFurtherApartOnStockPagesThanOnIndexPages) {
  Shown(120, 2216);
  chart->render();
  const int stock = chart->usedTopValueWidth();
  Shown(120, 2225);
  chart->render();
  const int index = chart->usedTopValueWidth();
  EXPECT_GT(stock, 100);
  // Four gaps, before the change, "高", "低" and "开": 5 on a stock, 4 on an index (its values would
  // otherwise run together).
  EXPECT_EQ(stock - index, 4);
}

TEST_F(ShuTest, StripHasNothingWithoutBars) {
  MakeShu();
  chart->render();
  EXPECT_EQ(chart->usedTopValueWidth(), 0);
}

TEST(KlinePageRulesTest, StripTextsColoursAndGapsByHand) {
  using klinepage::kBlack;
  using klinepage::kGreen;
  using klinepage::kRed;
  struct Case {
    const char* name;
    klinepage::StripBar bar;
    int decimals;
    std::vector<std::pair<QString, int32_t>> items;
  };
  const double none = -FLT_MAX;
  const Case cases[] = {
      // 10.50 over 10.00: +5.00 %; high over the previous close red, low below it green, open level black.
      {"rising",
       {10.00, 10.60, 9.90, 10.50, 10.00, 10.00},
       2,
       {{"10.50", kRed},
        {" +5.00%", kRed},
        {"高 ", kBlack},
        {"10.60", kRed},
        {"低 ", kBlack},
        {"9.90", kGreen},
        {"开 ", kBlack},
        {"10.00", kBlack}}},
      {"falling, three decimals",
       {10.0, 10.0, 9.0, 9.5, 10.0, 10.0},
       3,
       {{"9.500", kGreen},
        {"-5.00%", kGreen},
        {"高 ", kBlack},
        {"10.000", kBlack},
        {"低 ", kBlack},
        {"9.000", kGreen},
        {"开 ", kBlack},
        {"10.000", kBlack}}},
      // The first shown point: the colours have nothing to compare with, the change takes the held bar.
      {"first point",
       {10, 11, 9, 10.5, std::nullopt, 10.0},
       2,
       {{"10.50", kBlack},
        {" +5.00%", kRed},
        {"高 ", kBlack},
        {"11.00", kBlack},
        {"低 ", kBlack},
        {"9.00", kBlack},
        {"开 ", kBlack},
        {"10.00", kBlack}}},
      // A previous close at 0 (or unknown) leaves the change out; a marker shows "--".
      {"zero previous, open missing",
       {none, 11, 9, 10.5, 0.0, 0.0},
       2,
       {{"10.50", kRed},
        {"高 ", kBlack},
        {"11.00", kRed},
        {"低 ", kBlack},
        {"9.00", kRed},
        {"开 ", kBlack},
        {"--", kBlack}}},
      {"no bar before",
       {10, 11, 9, 10.5, std::nullopt, std::nullopt},
       2,
       {{"10.50", kBlack},
        {"高 ", kBlack},
        {"11.00", kBlack},
        {"低 ", kBlack},
        {"9.00", kBlack},
        {"开 ", kBlack},
        {"10.00", kBlack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<klinepage::StripItem> items = klinepage::StripItems(c.bar, c.decimals);
    ASSERT_EQ(items.size(), c.items.size());
    for (size_t k = 0; k < items.size(); ++k) {
      EXPECT_EQ(items[k].text, c.items[k].first) << k;
      EXPECT_EQ(items[k].colour, c.items[k].second) << k;
      // Gaps stand before the change and before each caption, never between a caption and its value.
      EXPECT_EQ(items[k].gapBefore, items[k].text.endsWith(' ') || items[k].text.endsWith('%')) << k;
    }
  }
}

TEST(KlinePageRulesTest, StripColoursAndFontSizes) {
  EXPECT_EQ(klinepage::StripColour(10.5, 10.0), klinepage::kRed);
  EXPECT_EQ(klinepage::StripColour(9.5, 10.0), klinepage::kGreen);
  EXPECT_EQ(klinepage::StripColour(10.0 + 1e-7, 10.0), klinepage::kBlack);
  EXPECT_EQ(klinepage::StripColour(10.5, std::nullopt), klinepage::kBlack);
  EXPECT_EQ(klinepage::StripFontSize(999.99), 14);
  EXPECT_EQ(klinepage::StripFontSize(1000), 13);
  EXPECT_EQ(klinepage::StripFontSize(10000), 11);
}

TEST_F(ShuTest, CursorBoxesOnlyWhileTheCrossIsOnAndTheDateBoxStopsAtTheLeftEdge) {
  Shown(120);
  const QRectF g = chart->rcTopGraph();
  const QRectF t = chart->rcBottomScaleTime();
  // The first visible bar: the date box centred under it would start left of 0.
  const QPointF first(g.x() + 2, g.y() + 60);
  chart->setCursor(0, first, false);
  const QImage off = chart->render();
  chart->setCursor(0, first, true);
  const QImage on = chart->render();
  const QPoint inBox(1, static_cast<int>(t.y()) + 4);
  EXPECT_EQ(off.pixelColor(inBox), QColor(Qt::white));
  EXPECT_NE(on.pixelColor(inBox), QColor(Qt::white));
  // The value box at the left scale, at the cursor's height.
  EXPECT_EQ(off.pixelColor(30, static_cast<int>(first.y())), QColor(Qt::white));
  EXPECT_NE(on.pixelColor(30, static_cast<int>(first.y())), QColor(Qt::white));
}

TEST_F(ShuTest, ChangedParametersClearAndRebuildOnceOnTheirOwnKindOfPage) {
  QX_Setting_Vars_Proxy::SetVariableValue("KLineParamModifyGV", 1, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("KLineParamModifyDV", 1, "default");
  Shown(120);
  ASSERT_NE(chart->stuffData(), nullptr);
  chart->willAppear();
  // Read by the first appearance already: the bars of this one stay.
  EXPECT_NE(chart->stuffData(), nullptr);
  int gv = 0, dv = 0;
  QX_Setting_Vars_Proxy::GetVariableValue("KLineParamModifyGV", gv, "default");
  QX_Setting_Vars_Proxy::GetVariableValue("KLineParamModifyDV", dv, "default");
  EXPECT_EQ(gv, -1);
  EXPECT_EQ(dv, 1);
  QX_Setting_Vars_Proxy::SetVariableValue("KLineParamModifyGV", 1, "default");
  chart->willAppear();
  EXPECT_EQ(chart->stuffData(), nullptr);
  EXPECT_EQ(chart->techTypeArray().size(), 21u);
  // The index page reads its own flag.
  Shown(120, 2225);
  QX_Setting_Vars_Proxy::GetVariableValue("KLineParamModifyDV", dv, "default");
  EXPECT_EQ(dv, -1);
}

// Whether the guide comes up on an appearance, with the first-display mark and the stored count given.
class ShuGuideTest : public ShuTest, public testing::WithParamInterface<std::tuple<bool, int, bool>> {};

TEST_P(ShuGuideTest, OnlyOnTheFirstAppearanceAndBelowTwoShowings) {
  const auto [firstDisp, count, shown] = GetParam();
  makeWindow(QRect(0, 0, 320, 480));
  if (firstDisp) QX_Setting_Vars_Proxy::SetVariableValue("2216_FirstDisp", 1, "default");
  if (count >= 0) VZUserDefaults::Standard().SetObject("KLineVertical_TipCount", count);
  Shown(120);
  chart->didAppear();
  EXPECT_EQ(chart->tipView() != nullptr, shown);
  int mark = 0;
  EXPECT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("2216_FirstDisp", mark, "default"));
  if (!shown) return;
  EXPECT_EQ(VZUserDefaults::Standard().IntegerForKey("KLineVertical_TipCount"), std::max(count, 0) + 1);
  EXPECT_EQ(chart->tipView()->parentWidget(), g_vzWindow);
  // Shown once: the next appearance brings nothing, and leaving takes it away.
  chart->didAppear();
  EXPECT_NE(chart->tipView(), nullptr);
  chart->willDisappear();
  EXPECT_EQ(chart->tipView(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShuGuideTest,
                         testing::Values(std::make_tuple(false, -1, true), std::make_tuple(false, 1, true),
                                         std::make_tuple(false, 2, false), std::make_tuple(true, -1, false)));

TEST_F(ShuTest, PeriodPickerLeadsToTheAveragesOrChangesThePeriod) {
  Shown(120);
  chart->periodSelect();
  SelectModalViewFoeKlinRiController* picker = chart->periodPicker();
  ASSERT_TRUE(picker->isShown());
  SelectModalViewForKlineRi* view = picker->view();
  EXPECT_EQ(view->title(), "周期选择");
  EXPECT_EQ(view->numberOfSectionsInTableView(nullptr), 2);
  EXPECT_EQ(view->numberOfRowsInSection(nullptr, 0), 1);
  EXPECT_EQ(view->numberOfRowsInSection(nullptr, 1), 8);
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("ModalViewFocus").toString(), "YES");
  EXPECT_FALSE(picker->shouldAutorotate());
  EXPECT_TRUE(picker->shouldAutorotateToInterfaceOrientation(1));
  EXPECT_FALSE(picker->shouldAutorotateToInterfaceOrientation(3));

  view->chooseRow({0, 0});
  ASSERT_EQ(m_services.routes.size(), 1u);
  EXPECT_EQ(m_services.routes[0].pageId, 6011);
  EXPECT_EQ(m_services.routes[0].params, (QVariantMap{{"animated", "NO"}, {"DayPage", "1"}}));
  EXPECT_EQ(chart->klinePeriod(), 5);
  EXPECT_FALSE(picker->isShown());
  EXPECT_TRUE(QX_UI_Public_Proxy::GetPublicValue("ModalViewFocus").toString().isEmpty());

  chart->periodSelect();
  view->chooseRow({1, 6});
  EXPECT_EQ(chart->klinePeriod(), 6);
  EXPECT_EQ(chart->periodButton()->title(VZControlState::Normal), "周");
  EXPECT_EQ(view->currentIndex(), 6);
  int stored = 0;
  QX_Setting_Vars_Proxy::GetVariableValue("KLinePeriod", stored, "default");
  EXPECT_EQ(stored, 6);
}

TEST_F(ShuTest, IndicatorPickerOffersTheSettingsPage) {
  Shown(120);
  chart->techSelect();
  SelectModalViewControllerWithCurveSetting* picker = chart->techPicker();
  ASSERT_NE(picker->curveSettingButton(), nullptr);
  EXPECT_EQ(picker->curveSettingButton()->text(), "指标设置");
  EXPECT_EQ(picker->view()->title(), "切换指标");
  picker->curveSettingButton()->click();
  ASSERT_EQ(m_services.routes.size(), 1u);
  EXPECT_EQ(m_services.routes[0].pageId, 6000);
  EXPECT_EQ(m_services.routes[0].params, (QVariantMap{{"animated", "NO"}}));
  EXPECT_FALSE(picker->isShown());
}

// Written for a look: the stock page with MACD below and the cursor on a bar, then the index page.
TEST_F(ShuTest, PagesDrawnOffscreen) {
  const QString dir = qEnvironmentVariable("VZ_SHOT_DIR", QDir::tempPath());
  Shown(120);
  chart->changeTechType(3);
  const QRectF g = chart->rcTopGraph();
  chart->setCursor(40, QPointF(g.x() + 40 * 4 + 2, g.y() + 60), true);
  const QImage stock = chart->render();
  // With its buttons for the look.
  EXPECT_TRUE(chart->grab().save(dir + "/kline_2216_macd_cursor.png"));
  // The cross is black where the cursor runs.
  EXPECT_EQ(stock.pixelColor(static_cast<int>(g.x() + 40 * 4 + 2), static_cast<int>(g.y() + 10)),
            QColor(Qt::black));
  Shown(120, 2225);
  EXPECT_TRUE(chart->grab().save(dir + "/kline_2225.png"));
}

}  // namespace

// The landscape K-line component over a real app frame: its layout with and without the 568 widening,
// the zoom with its history step, pinches, one-finger moves told apart by time and distance, drags
// through the bars, taps, the top bar and the turnover, the flags, the guide and the page buttons, and a
// look at the page drawn offscreen in the middle of a drag.
#include <QDir>

#include "kline_page_support.h"
#include "pages/kline/curve_kline_heng.h"
#include "pages/kline/kline_nib_classes.h"
#include "pages/kline/kline_page_rules.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "support/test_paths.h"

using namespace klinetest;

namespace {

using Heng = Recording<CurveKline_heng>;
const QRectF kLandscapeFrame(0, 0, 480, 320);

class HengTest : public PageTest {
 protected:
  Heng* Shown(int count, int pageId = 2217) {
    chart = Make<CurveKline_heng>(pageId, kLandscapeFrame);
    chart->willAppear();
    chart->requestData(true);
    if (count > 0) Feed(*chart, DayBars(count));
    return chart;
  }
  // A one-finger touch at a point of the upper graph.
  QPointF inTop(double dx = 0) const {
    const QRectF g = chart->rcTopGraph();
    return QPointF(g.x() + g.width() / 2 + dx, g.y() + g.height() / 2);
  }
  Heng* chart = nullptr;
};

TEST_F(HengTest, LayoutWidensTo568OnATallScreenOnly) {
  struct Case {
    double screen;
    double width;
  };
  for (const Case& c : {Case{568, 568}, Case{480, 480}}) {
    SCOPED_TRACE(c.screen);
    setScreenHeight(c.screen);
    Shown(0);
    const double w = c.width;
    const int graph = static_cast<int>(w - 55);
    EXPECT_EQ(chart->rcTopBar(), QRectF(0, 0, w, 44));
    EXPECT_EQ(chart->rcBaseValue(), QRectF(0, 44, w, 20));
    // Below the 64 points of bar and values row 256 remain: (256 - 60) x 0.67 = 131 above, 65 below.
    EXPECT_EQ(chart->rcTopGraph(), QRectF(50, 84, graph, 131));
    EXPECT_EQ(chart->rcBottomGraph(), QRectF(50, 235, graph, 65));
    EXPECT_EQ(chart->rcScrollBar(), QRectF(50, 294, graph, 6));
    EXPECT_EQ(chart->rcBottomScaleTime(), QRectF(50, 300, w - 50, 20));
    // The buttons take the left scale of the value rows.
    EXPECT_EQ(chart->rcTopValue(), QRectF(50, 64, w - 50, 20));
    EXPECT_EQ(chart->rcBottomValue(), QRectF(50, 215, w - 50, 20));
    EXPECT_EQ(chart->columnWidth(), 8);
    EXPECT_EQ(chart->columnCount(), graph / 8);
    EXPECT_EQ(chart->klineCount(), 200);
    EXPECT_TRUE(chart->picker()->view()->landscape());
  }
}

TEST_F(HengTest, ZoomToTheNarrowestWithExactlyOneCountHeldAsksForHistory) {
  struct Case {
    int held;
    bool history;
  };
  for (const Case& c : {Case{200, true}, Case{350, false}}) {
    SCOPED_TRACE(c.held);
    Shown(c.held);
    chart->setColumnWidth(4);
    ASSERT_TRUE(chart->zoomCurve(true, 100));
    EXPECT_EQ(chart->columnWidth(), 2);
    EXPECT_EQ(chart->historyTexts().size(), c.history ? 1 : 0);
    if (!c.history) {
      EXPECT_EQ(chart->columnCount() + chart->columnStart(), c.held);
      EXPECT_EQ(chart->columnCount(), 212 - 2);
    }
  }
}

TEST_F(HengTest, ZoomWidthsRunFromTwoToTwelve) {
  Shown(350);
  EXPECT_EQ(chart->columnWidth(), 8);
  EXPECT_TRUE(chart->zoomCurve(false, 0));
  EXPECT_TRUE(chart->zoomCurve(false, 0));
  EXPECT_EQ(chart->columnWidth(), 12);
  EXPECT_FALSE(chart->zoomCurve(false, 0));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(chart->zoomCurve(true, 0));
  EXPECT_EQ(chart->columnWidth(), 2);
  EXPECT_FALSE(chart->zoomCurve(true, 0));
}

TEST_F(HengTest, PinchNeedsMoreThanTwentyPoints) {
  struct Case {
    int spread;
    int width;
  };
  for (const Case& c : {Case{21, 10}, Case{20, 8}, Case{-21, 6}, Case{-20, 8}}) {
    SCOPED_TRACE(c.spread);
    Shown(350);
    const QPointF a(150, 120), b(250, 120);
    chart->touchesBeganSet({a, b});
    EXPECT_EQ(chart->touchSize(), QSizeF(100, 0));
    chart->touchesMovedSet({a, b + QPointF(c.spread, 0)});
    EXPECT_EQ(chart->columnWidth(), c.width);
  }
}

TEST_F(HengTest, OneFingerMovesAreToldApartByTimeAndDistance) {
  struct Case {
    const char* name;
    int distance;
    int afterMs;
    int moveAction;
  };
  const Case cases[] = {
      {"5 points in 150 ms", 5, 150, 0},
      {"5 points after 250 ms", 5, 250, 2},
      {"30 points after 250 ms", 30, 250, 1},
      {"120 points at once", 120, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown(350);
    chart->touchesBeganSet({inTop()});
    uiClock.Advance(c.afterMs);
    const int start = chart->columnStart();
    chart->touchesMovedSet({inTop(-c.distance)});
    EXPECT_EQ(chart->moveAction(), c.moveAction);
    EXPECT_EQ(chart->touchAction(), c.moveAction == 0 ? 0 : 2);
    if (c.moveAction == 0) {
      EXPECT_EQ(chart->columnStart(), start);
    }
  }
}

TEST_F(HengTest, DragRightAtTheOldestBarAsksForHistoryOnceAndMovesNothing) {
  Shown(200);
  chart->setWindow(0, 53);
  chart->touchesBeganSet({inTop()});
  uiClock.Advance(250);
  chart->touchesMovedSet({inTop(40)});
  EXPECT_EQ(chart->moveAction(), 1);
  ASSERT_EQ(chart->historyTexts().size(), 1);
  EXPECT_TRUE(chart->historyTexts()[0].contains(
      QString("klinecount=-201\r\nklineendtime=%1\r\n").arg(Ymd(kToday.addDays(-199)))));
  EXPECT_EQ(chart->columnStart(), 0);
  // Until the answer comes one-finger moves are ignored.
  chart->touchesMovedSet({inTop(80)});
  EXPECT_EQ(chart->historyTexts().size(), 1);
  // An answer that never comes is given up, and the drag works again.
  chart->historyTimedOut();
  EXPECT_FALSE(chart->isRequestingHistory());
}

TEST_F(HengTest, DragLeftAtTheNewestBarsKeepsTheWindowAtTheEnd) {
  Shown(350);
  const int start = chart->columnStart();
  EXPECT_EQ(start + chart->columnCount(), 350);
  chart->touchesBeganSet({inTop()});
  chart->touchesMovedSet({inTop(-120)});
  EXPECT_EQ(chart->moveAction(), 1);
  EXPECT_EQ(chart->columnStart(), start);
  EXPECT_EQ(chart->columnStart() + chart->columnCount(), 350);
  EXPECT_FALSE(chart->needCross());
}

TEST_F(HengTest, DragRightMovesByWholeBars) {
  Shown(350);
  const int start = chart->columnStart();
  chart->touchesBeganSet({inTop()});
  chart->touchesMovedSet({inTop(120)});
  // 120 points are 15 bars of 8.
  EXPECT_EQ(chart->columnStart(), start - 15);
  EXPECT_FALSE(chart->scrollThumb().isEmpty());
  chart->touchesEndedSet({inTop(120)});
  EXPECT_EQ(chart->moveAction(), 0);
  EXPECT_TRUE(chart->scrollThumb().isEmpty());
}

TEST_F(HengTest, ShortTapInTheLowerGraphSwitchesTheIndicatorAndHidesTheCursorSoon) {
  Shown(350);
  const int tech = chart->currentTechType();
  const QRectF b = chart->rcBottomGraph();
  const QPointF p(b.x() + 40, b.y() + 20);
  chart->touchesBeganSet({p});
  EXPECT_TRUE(chart->needCross());
  uiClock.Advance(300);
  chart->touchesEndedSet({p});
  EXPECT_NE(chart->currentTechType(), tech);
  EXPECT_TRUE(chart->hideCrossPending());
  // A long press keeps the cursor.
  chart->touchesBeganSet({inTop()});
  uiClock.Advance(800);
  Shown(350);
  chart->touchesBeganSet({inTop()});
  uiClock.Advance(800);
  chart->touchesEndedSet({inTop()});
  EXPECT_FALSE(chart->hideCrossPending());
  EXPECT_TRUE(chart->needCross());
}

TEST(KlinePageRulesTest, TopBarTexts) {
  using klinepage::TopBarTextsOf;
  EXPECT_FALSE(TopBarTextsOf(-FLT_MAX, 10.0, 2));
  const auto single = TopBarTextsOf(10.5, std::nullopt, 2);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->price, "10.50");
  EXPECT_TRUE(single->percent.isEmpty());
  EXPECT_TRUE(single->change.isEmpty());
  const auto up = TopBarTextsOf(11.0, 10.0, 2);
  EXPECT_EQ(up->percent, "+10.00%");
  EXPECT_EQ(up->change, "1.00");
  EXPECT_EQ(up->colour, klinepage::kRed);
  const auto down = TopBarTextsOf(9.0, 10.0, 2);
  EXPECT_EQ(down->percent, "-10.00%");
  EXPECT_EQ(down->colour, klinepage::kGreen);
  const auto flat = TopBarTextsOf(10.0, 10.0, 2);
  EXPECT_EQ(flat->percent, "0.00%");
  EXPECT_EQ(flat->colour, klinepage::kBlack);
  const auto marker = TopBarTextsOf(4294967295.0, 10.0, 2);
  EXPECT_EQ(marker->price, "--");
  EXPECT_EQ(marker->percent, "--");
  EXPECT_EQ(marker->change, "--");
  // A previous close at 0 has no percentage.
  EXPECT_EQ(TopBarTextsOf(1.0, 0.0, 2)->percent, "--");
}

// Pixels of the rising red or the falling green in an area.
int Coloured(const QImage& image, const QRectF& area) {
  int n = 0;
  const QRect r = area.toAlignedRect().intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if ((c.red() > 150 && c.green() < 90 && c.blue() < 90) ||
          (c.green() > 70 && c.red() < 60 && c.blue() < 60))
        ++n;
    }
  return n;
}

TEST_F(HengTest, TopBarWithOneBarShowsThePriceOnlyInBlack) {
  Shown(1);
  const QImage one = chart->render();
  // The price's ink is there, in black, and nothing coloured beside it.
  EXPECT_EQ(Coloured(one, chart->rcTopBar()), 0);
  int ink = 0;
  const QRect bar = chart->rcTopBar().toAlignedRect();
  for (int y = bar.top(); y <= bar.bottom(); ++y)
    for (int x = bar.left(); x <= bar.right(); ++x) ink += qGray(one.pixel(x, y)) < 60;
  EXPECT_GT(ink, 20);
  // The newest of 350 bars closes higher than the one before: price, percent and change in red.
  Shown(350);
  EXPECT_GT(Coloured(chart->render(), chart->rcTopBar().adjusted(70, 0, -70, 0)), 50);
}

TEST(KlinePageRulesTest, TurnoverIsVolumeOverCirculatingShares) {
  // 2,000,000 shares of 100,000,000: 2 per cent.
  EXPECT_DOUBLE_EQ(*klinepage::TurnoverPercent(2000000, 100000000), 2.0);
  EXPECT_FALSE(klinepage::TurnoverPercent(2000000, 0));
  EXPECT_FALSE(klinepage::TurnoverPercent(2000000, 5e-7));
  EXPECT_FALSE(klinepage::TurnoverPercent(-FLT_MAX, 100000000));
}

TEST_F(HengTest, TurnoverIsDrawnAfterTheValuesRowOfTheShownBar) {
  Shown(350);
  chart->render();
  EXPECT_TRUE(chart->turnoverText().isEmpty());
  const VZKLineAnswer bars = DayBars(350);
  for (int i = 0; i < 350; ++i) chart->setHeld(407, i, bars.bars[i].dVolume * 50);
  chart->render();
  // Volume 100 x shares / (50 x volume / 100) x 100 / 100 = 2 per cent at every bar.
  EXPECT_EQ(chart->turnoverText(), "换手 2.00%");
  EXPECT_GT(chart->usedTopValueWidth(), 0);
}

TEST_F(HengTest, ChangedParametersClearAndRebuildOnTheLandscapeFlag) {
  Shown(350);
  QX_Setting_Vars_Proxy::SetVariableValue("KLineParamModifyGH", 1, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("KLineParamModifyDH", 1, "default");
  chart->didAppear();
  EXPECT_EQ(chart->stuffData(), nullptr);
  int gh = 0, dh = 0;
  QX_Setting_Vars_Proxy::GetVariableValue("KLineParamModifyGH", gh, "default");
  QX_Setting_Vars_Proxy::GetVariableValue("KLineParamModifyDH", dh, "default");
  EXPECT_EQ(gh, -1);
  EXPECT_EQ(dh, 1);
}

TEST_F(HengTest, NibGivesTheBackButtonWhichHidesWhileOpenedFromANewsItem) {
  VZRegisterFrameworkNibClasses();
  VZRegisterKlineNibClasses();
  for (const char* file : {"LandscapeKLinePage.ui", "IndexLandscapeKLinePage.ui"}) {
    SCOPED_TRACE(file);
    std::unique_ptr<VZNib> nib = VZNib::Load(QDir(QString(vztest::BundleDir())).filePath(file));
    ASSERT_NE(nib, nullptr);
    nib->Awake();
    auto* heng = nib->Find<CurveKline_heng>("kline");
    ASSERT_NE(heng, nullptr);
    ASSERT_NE(heng->btnBack(), nullptr);
    heng->setPageId(2217);
    heng->onFinishInflate();
    QX_Setting_Vars_Proxy::SetVariableValue("NewsStockNameDown", 1, "default");
    heng->willAppear();
    EXPECT_TRUE(heng->btnBack()->isHidden());
    QX_Setting_Vars_Proxy::SetVariableValue("NewsStockNameDown", 0, "default");
    heng->willAppear();
    EXPECT_FALSE(heng->btnBack()->isHidden());
    // The two buttons reach the page actions.
    m_services.backs = 0;
    m_services.routes.clear();
    emit heng->btnBack()->clicked();
    EXPECT_EQ(m_services.backs, 1);
    auto* fenshi = nib->Find<VZButton>("_btnFenshi");
    ASSERT_NE(fenshi, nullptr);
    EXPECT_EQ(fenshi->title(VZControlState::Normal), "分时");
    emit fenshi->clicked();
    ASSERT_EQ(m_services.routes.size(), 1u);
    EXPECT_EQ(m_services.routes[0].pageId, 2215);
    heng->willDisappear();
  }
}

TEST_F(HengTest, PageButtonsGoBackAndToTheLandscapeTrend) {
  Shown(350);
  chart->ReturnPressed();
  EXPECT_EQ(m_services.backs, 1);
  chart->FenshiPressed();
  ASSERT_EQ(m_services.routes.size(), 1u);
  EXPECT_EQ(m_services.routes[0].pageId, 2215);
  EXPECT_EQ(m_services.routes[0].params.value("stockCode").toString(), "600000");
}

TEST_F(HengTest, GuideOnTheFirstLandscapeAppearanceGoesWhenTheDeviceTurnsBack) {
  makeWindow(QRect(0, 0, 320, 480));
  window->setDeviceOrientation(VZDeviceOrientationLandscapeLeft);
  Shown(350);
  chart->didAppear();
  ASSERT_NE(chart->tipView(), nullptr);
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce("KLineCross_TipCount"), 0);
  window->setDeviceOrientation(VZDeviceOrientationPortrait);
  VZNotificationCenter::Default().Post(QString::fromLatin1(kVZNotifyOrientationDidChange));
  EXPECT_EQ(chart->tipView(), nullptr);
  // The mark is set: no guide on the next appearance.
  window->setDeviceOrientation(VZDeviceOrientationLandscapeLeft);
  chart->didAppear();
  EXPECT_EQ(chart->tipView(), nullptr);
}

// Written for a look: the landscape page in the middle of a drag, with MACD below.
TEST_F(HengTest, PageDrawnOffscreenMidDrag) {
  const QString dir = qEnvironmentVariable("VZ_SHOT_DIR", QDir::tempPath());
  Shown(350);
  chart->changeTechType(3);
  chart->touchesBeganSet({inTop()});
  chart->touchesMovedSet({inTop(160)});
  ASSERT_EQ(chart->moveAction(), 1);
  EXPECT_TRUE(chart->grab().save(dir + "/kline_2217_drag.png"));
}

}  // namespace

// The K-line chart's touches over a real app frame and a shown window: one finger through QTest's mouse
// events, two through QTest's touch events, each sequence checked for the gesture state, the cursor, the
// column width, the indicator switch, the cross hiding after a quick tap and the page-swipe lock; then the
// zoom's window of bars and the GMT date helpers.
#include <gtest/gtest.h>

#include <QPointingDevice>
#include <QTest>
#include <QTimerEvent>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "app/frame_test_support.h"
#include "app/ui_public_proxy.h"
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

class TouchKline : public CurveKline {
 public:
  using CurveKline::CurveKline;
  int hideCrossCalls = 0;

  void hold(int bars, const std::vector<double>& exRightsDays = {}) {
    Columns c;
    QDate d(2025, 1, 1);
    for (int i = 0; i < bars; ++i, d = d.addDays(1)) {
      const double close = 10.0 + std::sin(i / 5.0);
      c[kline::kTime].push_back(d.year() * 10000 + d.month() * 100 + d.day());
      c[chartdata::kOpen].push_back(close - 0.1);
      c[chartdata::kHigh].push_back(close + 0.2);
      c[chartdata::kLow].push_back(close - 0.2);
      c[chartdata::kClose].push_back(close);
      c[chartdata::kVolume].push_back(1000 + i);
    }
    _stuffData = charttest::MakeCurveData(c);
    for (double day : exRightsDays) _stuffData->AppendCurveDataItem(day, kCurveAppendIndex, 1, 0);
    _stuffCol = bars;
    _currentStockCode = getStockCode();
    _columnStart = bars;
  }
  void setWindow(int width, int start) {
    _columnWidth = width;
    _columnStart = start;
    calculateCurveData();
  }
  void setColumnCount(int count) { _columnCount = count; }
  void hideCross() override {
    ++hideCrossCalls;
    CurveKline::hideCross();
  }

 protected:
  int sendRequest(bool, const QString&) override { return 1; }
  void cancelQueuedRequests() override {}
};

QPointingDevice* TouchScreen() {
  static QPointingDevice* device = QTest::createTouchDevice();
  return device;
}

class KLineTouchTest : public testing::Test {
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

  // A chart 325 wide: graphs from x 50, 270 wide; the top graph from y 40 to 187, the bottom one from 207
  // to 280. 375 wide makes the graphs 320 wide.
  TouchKline* Make(QSizeF size = QSizeF(325, 300)) {
    delete page;
    page = new VZView;
    page->setTag(2216);
    page->setFrame(QRectF(0, 0, size.width(), size.height()));
    chart = new TouchKline(VZNibDecoding{}, page);
    chart->setPageId(2216);
    chart->setFrame(QRectF(QPointF(0, 0), size));
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}}));
    chart->onFinishInflate();
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
    return chart;
  }

  bool Locked() const { return m_uiFrame.lockPageScroll(); }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  QXUIFrameServices m_services;
  IVZUiServices* m_oldServices = nullptr;
  QXUIFrameWork m_uiFrame;
  VZView* page = nullptr;
  TouchKline* chart = nullptr;
};

// One input step: a finger (mouse) or two fingers (touch points 0 and 1).
struct Step {
  enum Kind { Down, Move, Up, Down2, Move2, Up2, Cancel, OldTap } kind;
  QPoint a{}, b{};
};

void Apply(QWidget* w, const Step& s) {
  switch (s.kind) {
    case Step::Down:
      QTest::mousePress(w, Qt::LeftButton, {}, s.a);
      break;
    case Step::Move:
      QTest::mouseMove(w, s.a);
      break;
    case Step::Up:
      QTest::mouseRelease(w, Qt::LeftButton, {}, s.a);
      break;
    case Step::Down2:
      QTest::touchEvent(w, TouchScreen()).press(0, s.a, w).press(1, s.b, w);
      break;
    case Step::Move2:
      QTest::touchEvent(w, TouchScreen()).move(0, s.a, w).move(1, s.b, w);
      break;
    case Step::Up2:
      QTest::touchEvent(w, TouchScreen()).release(0, s.a, w).release(1, s.b, w);
      break;
    case Step::Cancel: {
      QTouchEvent cancel(QEvent::TouchCancel, TouchScreen());
      QApplication::sendEvent(w, &cancel);
      break;
    }
    case Step::OldTap:
      // The finger went down long ago.
      static_cast<CurveKline*>(w)->setStartTap(QDateTime::currentDateTime().addSecs(-1));
      break;
  }
}

TEST_F(KLineTouchTest, EventSequencesDriveTheGesture) {
  constexpr int kAny = -99;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int action, column, cursorX, width;
    bool techSwitched, hideCrossPending, locked;
    int touchCount = 0;
  };
  // 100 bars at width 4: the 65 newest shown (35 to 99) and two empty places.
  const std::vector<Case> cases = {
      {"a tap at x 61: column 2, cursor x 60",
       {{Step::Down, {61, 100}}, {Step::Up, {61, 100}}},
       0,
       2,
       60,
       4,
       false,
       true,
       false},
      {"a tap right of the last bar: the last bar",
       {{Step::Down, {315, 100}}, {Step::Up, {315, 100}}},
       0,
       64,
       50 + 64 * 4 + 2,
       4,
       false,
       true,
       false},
      {"a finger held down locks the page", {{Step::Down, {61, 100}}}, 0, 2, 60, 4, false, false, true},
      {"a press held 0.7 s or more keeps the cross",
       {{Step::Down, {61, 100}}, {Step::OldTap}, {Step::Up, {61, 100}}},
       0,
       2,
       60,
       4,
       false,
       false,
       false},
      {"a tap outside the graphs: no cursor, no hiding",
       {{Step::Down, {20, 100}}, {Step::Up, {20, 100}}},
       0,
       -1,
       kAny,
       4,
       false,
       false,
       false},
      {"a drag of 15 pixels moves nothing",
       {{Step::Down, {100, 100}}, {Step::Move, {115, 100}}},
       0,
       12,
       100,
       4,
       false,
       false,
       true},
      {"a drag of 16 pixels moves the cursor",
       {{Step::Down, {100, 100}}, {Step::Move, {116, 100}}},
       2,
       16,
       116,
       4,
       false,
       false,
       true},
      {"a vertical drag of 16 pixels too",
       {{Step::Down, {100, 100}}, {Step::Move, {101, 116}}},
       2,
       12,
       100,
       4,
       false,
       false,
       true},
      {"a drag ends: no tap",
       {{Step::Down, {100, 100}}, {Step::Move, {140, 100}}, {Step::Up, {140, 100}}},
       0,
       22,
       140,
       4,
       false,
       false,
       false},
      {"a tap in the lower graph switches the indicator",
       {{Step::Down, {61, 240}}, {Step::Up, {61, 240}}},
       0,
       2,
       60,
       4,
       true,
       true,
       false},
      {"a drag from the lower graph does not",
       {{Step::Down, {61, 240}}, {Step::Move, {90, 240}}, {Step::Up, {90, 240}}},
       0,
       10,
       92,
       4,
       false,
       false,
       false},
      {"fingers 15 pixels farther apart: no zoom",
       {{Step::Down2, {100, 100}, {200, 100}}, {Step::Move2, {100, 100}, {215, 100}}},
       3,
       -1,
       kAny,
       4,
       false,
       false,
       true,
       2},
      {"fingers 16 pixels farther apart: wider",
       {{Step::Down2, {100, 100}, {200, 100}}, {Step::Move2, {100, 100}, {216, 100}}},
       3,
       -1,
       kAny,
       6,
       false,
       false,
       true,
       2},
      {"fingers 16 pixels closer vertically: narrower",
       {{Step::Down2, {100, 60}, {200, 160}}, {Step::Move2, {100, 60}, {200, 144}}},
       3,
       -1,
       kAny,
       2,
       false,
       false,
       true,
       2},
      {"each step needs another 16 pixels",
       {{Step::Down2, {100, 100}, {200, 100}},
        {Step::Move2, {100, 100}, {216, 100}},
        {Step::Move2, {100, 100}, {231, 100}},
        {Step::Move2, {100, 100}, {232, 100}}},
       3,
       -1,
       kAny,
       8,
       false,
       false,
       true,
       2},
      {"two fingers lifted: the gesture ends",
       {{Step::Down2, {100, 100}, {200, 100}},
        {Step::Move2, {100, 100}, {216, 100}},
        {Step::Up2, {100, 100}, {216, 100}}},
       0,
       -1,
       kAny,
       6,
       false,
       false,
       false,
       0},
      {"a cancel releases the lock and the counters",
       {{Step::Down2, {100, 100}, {200, 100}}, {Step::Cancel}},
       0,
       -1,
       kAny,
       4,
       false,
       false,
       false,
       0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Make();
    const int tech = chart->currentTechType();
    chart->hold(100);
    chart->setWindow(4, 100);
    ASSERT_EQ(chart->columnCount(), 65);
    for (const Step& s : k.steps) Apply(chart, s);
    EXPECT_EQ(chart->touchAction(), k.action);
    EXPECT_EQ(chart->touchCount(), k.touchCount);
    EXPECT_EQ(chart->currentColumn(), k.column);
    if (k.cursorX != kAny) {
      EXPECT_EQ(chart->currentPoint().x(), k.cursorX);
    }
    EXPECT_EQ(chart->needCross(), k.column >= 0);
    EXPECT_EQ(chart->columnWidth(), k.width);
    EXPECT_EQ(chart->currentTechType() != tech, k.techSwitched);
    EXPECT_EQ(chart->hideCrossTimer()->isActive(), k.hideCrossPending);
    if (k.hideCrossPending) {
      EXPECT_EQ(chart->hideCrossTimer()->interval(), 100);
    }
    EXPECT_EQ(Locked(), k.locked);
  }
}

TEST_F(KLineTouchTest, TheDelayedHideCrossTakesTheCrossAwayToTheNewestBar) {
  Make();
  chart->hold(100);
  chart->setWindow(4, 100);
  QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(61, 100));
  ASSERT_TRUE(chart->needCross());
  // The timer's moment comes at once.
  QTimerEvent due(chart->hideCrossTimer()->timerId());
  QCoreApplication::sendEvent(chart->hideCrossTimer(), &due);
  EXPECT_EQ(chart->hideCrossCalls, 1);
  EXPECT_FALSE(chart->needCross());
  // The cursor went to the newest bar shown, whose values the read-outs show again.
  EXPECT_EQ(chart->currentColumn(), chart->columnCount() - 1);
}

TEST_F(KLineTouchTest, ATapOnAnExRightsMarkSetsTheCursorAndSwitchesTheExRightsDisplay) {
  Make();
  chart->hold(30, {20250110});
  chart->setWindow(4, 0);
  ASSERT_EQ(chart->curveTips().size(), 1u);
  const QPoint mark = chart->curveTips()[0]->getRect().center().toPoint();
  ASSERT_EQ(QX_UI_Public_Proxy::GetOnChuQuanState(), 0);
  QTest::mousePress(chart, Qt::LeftButton, {}, mark);
  EXPECT_EQ(QX_UI_Public_Proxy::GetOnChuQuanState(), 1);
  EXPECT_EQ(chart->currentColumn(), static_cast<int>((mark.x() - 50) / 4));
  EXPECT_TRUE(chart->needCross());
  EXPECT_EQ(chart->touchCount(), 0);
  QTest::mouseRelease(chart, Qt::LeftButton, {}, mark);
  EXPECT_FALSE(Locked());
  // Outside any mark nothing switches.
  EXPECT_FALSE(chart->clickTips(QPointF(300, 60)));
  EXPECT_EQ(QX_UI_Public_Proxy::GetOnChuQuanState(), 1);
}

TEST_F(KLineTouchTest, TouchesBeforeDataOnlyLockCountAndUnlock) {
  Make();
  QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(61, 100));
  EXPECT_TRUE(Locked());
  EXPECT_EQ(chart->touchCount(), 1);
  EXPECT_EQ(chart->currentColumn(), -1);
  QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(61, 100));
  EXPECT_FALSE(Locked());
  EXPECT_EQ(chart->touchCount(), 0);
  EXPECT_FALSE(chart->needCross());
  // Without shown bars the cursor has nowhere to go.
  chart->setColumnCount(0);
  EXPECT_FALSE(chart->setCursorPoint(QPointF(61, 100)));
  EXPECT_EQ(chart->currentColumn(), -1);
}

TEST_F(KLineTouchTest, ZoomKeepsTheLastShownBarAtTheRightEdge) {
  struct Case {
    const char* name;
    int bars, width, start;
    bool narrower;
    bool done;
    int newWidth, newStart, newCount;
  };
  const Case cases[] = {
      {"300 held, 100 to 179 at 4 → 127 to 179 at 6", 300, 4, 100, false, true, 6, 127, 53},
      {"300 held, 100 to 179 at 4 → 20 to 179 at 2", 300, 4, 100, true, true, 2, 20, 160},
      {"wider at 12 is refused", 300, 12, 100, false, false, 12, 100, 26},
      {"narrower at 2 is refused", 300, 2, 100, true, false, 2, 100, 160},
      {"all held bars fit: shown from bar 0", 60, 6, 0, true, true, 4, 0, 60},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Make(QSizeF(375, 300));
    ASSERT_EQ(chart->rcTopGraph().width(), 320);
    chart->hold(k.bars);
    chart->setWindow(k.width, k.start);
    EXPECT_EQ(chart->zoomCurve(k.narrower, 200), k.done);
    EXPECT_EQ(chart->columnWidth(), k.newWidth);
    EXPECT_EQ(chart->columnStart(), k.newStart);
    EXPECT_EQ(chart->columnCount(), k.newCount);
  }
}

TEST_F(KLineTouchTest, TheCursorSnapsToTheNewColumnsAfterAZoomAndTheWheelZooms) {
  Make(QSizeF(375, 300));
  chart->hold(300);
  chart->setWindow(4, 100);
  QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(93, 70));  // column 10 at width 4
  ASSERT_EQ(chart->currentColumn(), 10);
  ASSERT_TRUE(chart->zoomCurve(false, 0));
  EXPECT_EQ(chart->currentColumn(), 7);  // (92 - 50) / 6
  EXPECT_EQ(chart->currentPoint(), QPointF(50 + 7 * 6 + 3, 70));
  QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(93, 70));
  // A notch towards the user narrows, one away widens.
  QWheelEvent wheel(QPointF(100, 100), chart->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart, &wheel);
  EXPECT_EQ(chart->columnWidth(), 4);
}

TEST(KLineDates, GmtDatesInTheFourFormsAndTheDayText) {
  struct Case {
    const char* text;
    QDateTime date;
  };
  const Case cases[] = {
      {"2025-03-04 05:06:07", QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC)},
      {"2025-03-04 05:06", QDateTime(QDate(2025, 3, 4), QTime(5, 6), Qt::UTC)},
      {"2025-03-04", QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC)},
      {"20250304", QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC)},
      {"2025/03/04", QDateTime()},
      {"", QDateTime()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    const QDateTime got = CurveKline::convertDate(k.text);
    EXPECT_EQ(got.isValid(), k.date.isValid());
    if (k.date.isValid()) {
      EXPECT_EQ(got.toSecsSinceEpoch(), k.date.toSecsSinceEpoch());
    }
  }
  // 07:30 in a zone 8 hours east is still the 4th in GMT.
  EXPECT_EQ(
      CurveKline::convertString(QDateTime(QDate(2025, 3, 5), QTime(7, 30), Qt::OffsetFromUTC, 8 * 3600)),
      "20250304");
  EXPECT_EQ(CurveKline::convertString(CurveKline::convertDate("20251231")), "20251231");
}

}  // namespace

// The page-switch figure counts from the switch to the page's first paint after its first answer: paints
// before the answer, paints of other widgets and a switch left before its answer give no figure.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "comm/awaited_answers.h"
#include "support/qt_gui_app.h"
#include "ui/page_switch_clock.h"

namespace {

struct Screen {
  QWidget window;
  QWidget* page = new QWidget(&window);
  QWidget* part = new QWidget(page);
  QWidget* other = new QWidget(&window);

  Screen() {
    window.resize(320, 480);
    page->setGeometry(0, 0, 320, 240);
    part->setGeometry(0, 0, 100, 100);
    other->setGeometry(0, 240, 320, 240);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
};

TEST(PageSwitchClockTest, CountsOnlyThePagesPaintAfterItsFirstAnswer) {
  Screen screen;
  const VZPageSwitchFigure before = VZPageSwitchClock::LastFigure();

  VZPageSwitchClock::Start(2205);
  screen.part->repaint();
  EXPECT_EQ(VZPageSwitchClock::LastFigure().pageId, before.pageId) << "a paint before the answer";

  VZPageSwitchClock::AnswerArrived(screen.page);
  screen.other->repaint();
  EXPECT_EQ(VZPageSwitchClock::LastFigure().pageId, before.pageId) << "a paint of another widget";

  screen.part->repaint();
  const VZPageSwitchFigure figure = VZPageSwitchClock::LastFigure();
  EXPECT_EQ(figure.pageId, 2205);
  EXPECT_GE(figure.milliseconds, 0);

  // A later answer of the same switch arms nothing again.
  VZPageSwitchClock::AnswerArrived(screen.page);
  VZPageSwitchClock::Start(2216);
  screen.part->repaint();
  EXPECT_EQ(VZPageSwitchClock::LastFigure().pageId, 2205) << "the next switch had no answer yet";
}

// The round trip is the last send before the first answer to that answer's receipt, inside the switch; an
// answer with no request sent in the switch (an answer file) has none.
TEST(PageSwitchClockTest, SplitsTheServersRoundTripFromTheAppsOwnWork) {
  Screen screen;
  VZPageSwitchClock::Start(2203);
  VZAwaitedAnswers::Sent();
  QTest::qWait(20);
  VZAwaitedAnswers::Received();
  VZPageSwitchClock::AnswerArrived(screen.page);
  screen.part->repaint();
  const VZPageSwitchFigure answered = VZPageSwitchClock::LastFigure();
  EXPECT_EQ(answered.pageId, 2203);
  EXPECT_GE(answered.roundTripMilliseconds, 15);
  EXPECT_LE(answered.roundTripMilliseconds, answered.milliseconds + 1);

  VZPageSwitchClock::Start(2216);
  VZPageSwitchClock::AnswerArrived(screen.page);
  screen.part->repaint();
  EXPECT_EQ(VZPageSwitchClock::LastFigure().pageId, 2216);
  EXPECT_EQ(VZPageSwitchClock::LastFigure().roundTripMilliseconds, -1) << "no request sent in the switch";
}

TEST(PageSwitchClockTest, APageGoneBeforeItsPaintLeavesNoFigureAndNoWatch) {
  Screen screen;
  VZPageSwitchClock::Start(2203);
  auto* page = new QWidget(&screen.window);
  page->setGeometry(0, 0, 50, 50);
  page->show();
  VZPageSwitchClock::AnswerArrived(page);
  delete page;
  screen.part->repaint();
  EXPECT_NE(VZPageSwitchClock::LastFigure().pageId, 2203);
}

}  // namespace

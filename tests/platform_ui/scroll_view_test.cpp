// The scroll view: content views held directly and moved by the offset, the rubber band past the edges,
// the glide after a release (to the nearest page when paging), and the delegate's calls in order.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWheelEvent>

#include "platform/ui/scroll_view.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

// Feeds a 320 by 480 scroll view with finger gestures, wheel events and offsets set in code, then
// checks where it rests and what its delegate heard. Time comes from a manual clock: a gesture or
// animated offset starts the motion, the clock is advanced, and stepAnimation applies the elapsed
// time. The recorder merges consecutive scroll calls into one entry, so the expected lists show
// the order of phases without depending on how many steps a motion took.
class RecordingScrollDelegate : public IVZScrollViewDelegate {
 public:
  QStringList calls;
  void scrollViewDidScroll(VZScrollView*) override {
    if (calls.isEmpty() || calls.last() != "scroll") calls << "scroll";
  }
  void scrollViewWillBeginDragging(VZScrollView*) override { calls << "willBeginDragging"; }
  void scrollViewDidEndDragging(VZScrollView*, bool decelerate) override {
    calls << (decelerate ? "endDragging+decelerate" : "endDragging");
  }
  void scrollViewDidEndDecelerating(VZScrollView*) override { calls << "endDecelerating"; }
  void scrollViewDidEndScrollingAnimation(VZScrollView*) override { calls << "endScrollingAnimation"; }
};

class ScrollViewTest : public ::testing::Test {
 protected:
  ScrollViewTest() {
    m_scroll.setFrame(QRectF(0, 0, 320, 480));
    m_scroll.setContentSize(QSizeF(320, 5000));
    m_scroll.setDelegate(&m_delegate);
  }
  // Runs the glide to its end.
  void Settle() {
    // Advancing the clock moves nothing by itself; the step after it reads the new time and
    // finishes the motion.
    m_clock.Advance(1000);
    m_scroll.stepAnimation();
  }

  vztest::ManualUiClock m_clock;
  // Declared before the scroll view, so it is destroyed after it and the delegate pointer stays
  // valid throughout.
  RecordingScrollDelegate m_delegate;
  VZScrollView m_scroll;
  vztest::Finger m_finger{&m_scroll, &m_clock};
};

TEST_F(ScrollViewTest, HoldsItsContentViewsDirectlyAndMovesThemByTheOffset) {
  auto* label = new QLabel("row", &m_scroll);
  label->setGeometry(10, 600, 100, 20);
  auto* view = new VZView(&m_scroll);
  view->setFrame(QRectF(0, 100.5, 320, 44));
  EXPECT_EQ(VZSubviews(&m_scroll), (QList<QWidget*>{label, view}));
  m_scroll.setContentOffset(QPointF(0, 500));
  // Content at y 600 less the offset of 500 lands at 100. The view below keeps its half point:
  // 100.5 - 500 = -399.5.
  EXPECT_EQ(label->geometry(), QRect(10, 100, 100, 20));
  EXPECT_EQ(view->frame(), QRectF(0, -399.5, 320, 44));
  EXPECT_EQ(m_delegate.calls, QStringList{"scroll"});
}

TEST_F(ScrollViewTest, ADragPastTheTopStretchesByHalfAndBouncesBackWhenReleased) {
  // The finger travels 100 points down from the top edge, and half of that shows as an offset of
  // -50.
  m_finger.Down({100, 100}).Move({100, 150}, 10).Move({100, 200}, 10);
  EXPECT_EQ(m_scroll.contentOffset(), QPointF(0, -50));
  EXPECT_TRUE(m_scroll.isDragging());
  m_finger.Up({100, 200}, 200);
  EXPECT_TRUE(m_scroll.isDecelerating());
  Settle();
  EXPECT_EQ(m_scroll.contentOffset(), QPointF(0, 0));
  EXPECT_FALSE(m_scroll.isAnimating());
  // The second scroll entry is the bounce back; it is recorded separately because the end of the
  // drag came between.
  EXPECT_EQ(m_delegate.calls, (QStringList{"willBeginDragging", "scroll", "endDragging+decelerate", "scroll",
                                           "endDecelerating"}));
}

TEST_F(ScrollViewTest, WithoutBouncingADragStopsAtTheEdgeAndNothingGlides) {
  m_scroll.setBounces(false);
  m_finger.Down({100, 100}).Move({100, 200}, 10).Up({100, 200}, 200);
  EXPECT_EQ(m_scroll.contentOffset(), QPointF(0, 0));
  EXPECT_FALSE(m_scroll.isAnimating());
  // A scroll is still reported although the offset reads 0, but no deceleration call may follow.
  EXPECT_EQ(m_delegate.calls, (QStringList{"willBeginDragging", "scroll", "endDragging"}));
}

TEST_F(ScrollViewTest, AReleaseGlidesOnByItsSpeedAndStopsInsideTheContent) {
  // The glide covers 0.35 of the speed: 2500 gives 875, and 50 gives 17.5, hence 117.5 for the
  // slow drag. With content 800 high the offset cannot pass 800 - 480 = 320, which cuts the second
  // glide short.
  struct Case {
    qint64 stepMs;
    double dragged;
    double contentHeight;
    double rest;
  };
  // 100 points in four steps of 10 ms: 2500 points a second, gliding 875 points on; in steps of 500 ms:
  // 50 points a second.
  const Case cases[] = {{10, 100, 5000, 975}, {10, 100, 800, 320}, {500, 100, 5000, 117.5}};
  for (const Case& c : cases) {
    m_scroll.setContentOffset(QPointF());
    m_scroll.setContentSize(QSizeF(320, c.contentHeight));
    // Cleared for each case, or the previous case's endDecelerating could satisfy the check below.
    m_delegate.calls.clear();
    m_finger.Drag({100, 300}, {100, 300 - c.dragged}, 4, c.stepMs);
    Settle();
    EXPECT_DOUBLE_EQ(m_scroll.contentOffset().y(), c.rest) << c.stepMs << " " << c.contentHeight;
    EXPECT_EQ(m_delegate.calls.last(), "endDecelerating");
  }
}

TEST_F(ScrollViewTest, PagingComesToRestOnAPage) {
  m_scroll.setContentSize(QSizeF(960, 480));
  m_scroll.setPagingEnabled(true);
  // Pages are 320 wide, so a slow drag must pass 160 to turn: 100 falls back to page 0 and 200
  // goes on to page 1. A flick of 60 turns although it is far short of half. From page 1, dragging
  // 600 reaches 920, beyond the last page's offset of 640, so it rests on page 2.
  struct Case {
    double dragged;
    qint64 stepMs;
    int page;
  };
  // A slow drag goes to the nearest page; a quick flick turns one page in its direction.
  // Each case starts on the page the one before came to.
  const Case cases[] = {{100, 100, 0}, {200, 100, 1}, {-60, 10, 0}, {60, 10, 1},
                        {600, 100, 2}, {900, 100, 2}, {-60, 10, 1}};
  for (const Case& c : cases) {
    m_finger.Drag({200, 100}, {200 - c.dragged, 100}, 4, c.stepMs);
    Settle();
    EXPECT_EQ(m_scroll.currentPage(), c.page) << c.dragged;
    EXPECT_EQ(m_scroll.contentOffset(), QPointF(c.page * 320, 0));
  }
}

TEST_F(ScrollViewTest, ATapOrADisabledScrollViewDoesNotScroll) {
  // A press without movement must not even report willBeginDragging.
  m_finger.Tap({100, 100});
  m_scroll.setScrollEnabled(false);
  m_finger.Drag({100, 300}, {100, 100});
  EXPECT_EQ(m_scroll.contentOffset(), QPointF(0, 0));
  EXPECT_TRUE(m_delegate.calls.isEmpty());
}

TEST_F(ScrollViewTest, AnAnimatedOffsetEndsWithTheScrollingAnimationCall) {
  m_scroll.setContentOffset(QPointF(0, 300), true);
  m_clock.Advance(150);
  m_scroll.stepAnimation();
  const double halfway = m_scroll.contentOffset().y();
  // Only strict bounds are checked, so the easing curve may change as long as the animation is
  // still under way after 150 ms.
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 300);
  Settle();
  EXPECT_EQ(m_scroll.contentOffset(), QPointF(0, 300));
  // An offset animated by code ends with its own call, not with endDecelerating, which belongs to
  // a released drag.
  EXPECT_EQ(m_delegate.calls, (QStringList{"scroll", "endScrollingAnimation"}));
}

TEST_F(ScrollViewTest, TheMouseWheelScrollsWithinTheContent) {
  // An angle delta of 120 is one wheel notch. Upwards at the top it has no room to move; the two
  // notches down later give 80 points, 40 for each.
  QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(&m_scroll, &up);
  EXPECT_EQ(m_scroll.contentOffset(), QPointF(0, 0));
  QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(&m_scroll, &down);
  EXPECT_EQ(m_scroll.contentOffset(), QPointF(0, 80));
}

}  // namespace

TEST_F(ScrollViewTest, TheBottomInsetScrollsFurtherThanTheContent) {
  // Content no taller than the view scrolls only over the inset.
  m_scroll.setContentSize(QSizeF(320, 0));
  m_scroll.setBounces(false);
  m_finger.Drag({100, 400}, {100, 100}, 4, 500);
  Settle();
  EXPECT_EQ(m_scroll.contentOffset(), QPointF(0, 0));
  // The drag that follows is 400 points long, more than the 300 available, so the result shows the
  // limit and not the finger's distance.
  m_scroll.setContentInset(QMarginsF(0, 0, 0, 780));
  m_finger.Drag({100, 400}, {100, 0}, 4, 500);
  Settle();
  EXPECT_EQ(m_scroll.contentOffset(), QPointF(0, 300)) << "780 less the view's 480";
}

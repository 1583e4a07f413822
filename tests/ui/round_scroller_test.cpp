// The round scroller: swiping past either end of the list wraps around, the content is back on the
// middle page once a swipe has come to rest, the delegate hears of drag starts and of real changes only,
// and one dot per view (none for one view). One and two views show without cycling; the two-view
// variant keeps its own rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

#include "kit/app_paths.h"
#include "platform/ui/page_control.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/touch.h"
#include "ui/round_scroller.h"

namespace {

// A page is as wide as the scroller, so content offset 320 is the middle one of three pages and
// half a page is 160.
constexpr double kRoundScrollerWidth = 320;
constexpr double kRoundScrollerHeight = 200;

// Keeps the calls in order for the tests to compare. The view pointers are stored only for
// comparison and are not followed.
class RecordingDelegate : public RoundScrollerDelegate {
 public:
  void willStartScroll() override { ++starts; }
  void focusChangedFrom(VZView* from, VZView* to) override { changes.push_back({from, to}); }
  int starts = 0;
  std::vector<std::pair<VZView*, VZView*>> changes;
};

// A mouse event on target at the point of the scroller, mapped as the window maps it.
void SendMouse(QWidget* scroller, QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  // Mapped anew for every event, because the target moves with the content while the finger drags
  // it. The target must be inside the scroller, as mapFrom needs an ancestor.
  const QPointF local = target->mapFrom(scroller, at);
  QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
  // Delivered at once and straight to the target, without hit testing, so a point that has left
  // the scroller still reaches the view where the press began.
  QApplication::sendEvent(target, &event);
}

// A finger on target (inside the scroller) moving by dx in a few steps on the views' clock. A finger held
// still before its release leaves no speed, so the nearest page wins; a fling releases a quick step further.
constexpr double kFlingStep = 40;
constexpr qint64 kStepMs = 10;
constexpr qint64 kHoldMs = 150;
// The moves are spread evenly. With dx = -200 the finger starts at x = 160 and goes through 110,
// 60 and 10 to -40.
void Swipe(vztest::ManualUiClock& clock, QWidget* scroller, QWidget* target, double dx, bool fling = false) {
  const QPointF start(kRoundScrollerWidth / 2, kRoundScrollerHeight / 2);
  SendMouse(scroller, target, QEvent::MouseButtonPress, start, Qt::LeftButton);
  QPointF at = start;
  for (int step = 1; step <= 4; ++step) {
    // Time moves before each event, so that two moves are 10 ms apart and a speed can be worked
    // out from them.
    clock.Advance(kStepMs);
    at = start + QPointF(dx * step / 4, 0);
    SendMouse(scroller, target, QEvent::MouseMove, at, Qt::LeftButton);
  }
  if (fling) {
    clock.Advance(kStepMs);
    // The extra step goes the same way as dx: 40 points in 10 ms, or 4 per ms, right before the
    // release.
    at += QPointF(dx < 0 ? -kFlingStep : kFlingStep, 0);
    SendMouse(scroller, target, QEvent::MouseMove, at, Qt::LeftButton);
  } else {
    // Only time passes here, with no move, so the last movement is 150 ms old at the release.
    clock.Advance(kHoldMs);
  }
  SendMouse(scroller, target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

class RoundScrollerTest : public ::testing::Test {
 protected:
  // Builds a scroller over count fresh views and shows it in the host. The views go into m_views
  // in list order, so an index there is also the scroller's index.
  RoundScroller* Make(int count, bool twoPageVariant = false) {
    std::vector<VZView*> views;
    for (int i = 0; i < count; ++i) {
      auto* view = new VZView;
      view->setObjectName(QString("view%1").arg(i));
      views.push_back(view);
      m_views.push_back(view);
    }
    RoundScroller* scroller =
        twoPageVariant ? new RoundScrollerEx(views, &m_host) : new RoundScroller(views, &m_host);
    // Set before the first layout, so a change reported by that layout would appear in the
    // delegate's records, which the tests expect to start empty.
    scroller->setRoundScrollDelegate(&m_delegate);
    scroller->layout(QRectF(0, 0, kRoundScrollerWidth, kRoundScrollerHeight));
    m_host.resize(int(kRoundScrollerWidth), int(kRoundScrollerHeight));
    m_host.show();
    return scroller;
  }

  // The view on screen: the one whose frame starts at the scroller's left edge.
  QString Shown(RoundScroller* scroller) {
    for (VZView* view : m_views) {
      // The parent check passes over views that the scroller does not hold at the moment, whose
      // frames may also start at 0. The half point of tolerance allows for fractional frames.
      if (view->parentWidget() == scroller && std::abs(view->frame().x()) < 0.5) return view->objectName();
    }
    return "none";
  }

  void SwipeAndRest(RoundScroller* scroller, double dx, bool fling = false) {
    // The finger goes down on the centre view, the one that lies under it. The index is read
    // before the swipe changes it.
    Swipe(m_clock, scroller, m_views[scroller->curCenterIndex()], dx, fling);
    // Rest: past the glide's time the content sits on a whole page.
    m_clock.Advance(1000);
    // Advancing the clock does not move the content by itself; this step brings it to where the
    // glide should be at the new time.
    scroller->stepAnimation();
    // Any whole page passes: 0, 320 and 640 all leave no remainder. Which page it is depends on
    // the number of views, so the tests check that themselves. A failed ASSERT leaves this helper
    // only, not the calling test.
    ASSERT_EQ(std::fmod(scroller->contentOffset().x(), kRoundScrollerWidth), 0);
  }

  vztest::ScopedAppFolders m_folders;
  vztest::ManualUiClock m_clock;
  VZView m_host;
  RecordingDelegate m_delegate;
  std::vector<VZView*> m_views;
};

TEST_F(RoundScrollerTest, SwipingPastEitherEndWrapsAround) {
  RoundScroller* scroller = Make(5);
  ASSERT_EQ(Shown(scroller), "view0");
  // 200 is more than half a page (160), so the neighbour is nearest at the release and no speed is
  // needed.
  SwipeAndRest(scroller, 200);  // finger to the right: the previous view
  EXPECT_EQ(Shown(scroller), "view4");
  EXPECT_EQ(scroller->curCenterIndex(), 4);
  ASSERT_EQ(m_delegate.changes.size(), 1u);
  EXPECT_EQ(m_delegate.changes[0], std::make_pair(m_views[0], m_views[4]));

  SwipeAndRest(scroller, -200);
  EXPECT_EQ(Shown(scroller), "view0");
  ASSERT_EQ(m_delegate.changes.size(), 2u);
  EXPECT_EQ(m_delegate.changes[1], std::make_pair(m_views[4], m_views[0]));
  EXPECT_EQ(m_delegate.starts, 2);
}

TEST_F(RoundScrollerTest, ContentIsBackOnTheMiddlePageAfterEverySwipe) {
  RoundScroller* scroller = Make(3);
  // Each swipe starts where the one before ended: 0, 1, 2, then over the end to 0, back over the
  // start to 2, and on to 0.
  const std::vector<std::pair<double, int>> swipes = {{-200, 1}, {-200, 2}, {-200, 0}, {200, 2}, {-30, 0}};
  for (const auto& [dx, expected] : swipes) {
    // The last swipe covers 30 + 40 = 70 points, less than half a page, so distance alone would
    // bring it back. Only its speed can turn the page.
    SwipeAndRest(scroller, dx, /*fling=*/dx == -30);
    EXPECT_EQ(scroller->curCenterIndex(), expected) << dx;
    // The offset is the same for every view, since the views are placed anew around the middle
    // page. It therefore cannot tell which view is shown; curCenterIndex does.
    EXPECT_EQ(scroller->contentOffset().x(), kRoundScrollerWidth);
    EXPECT_EQ(scroller->pageControl()->currentPage(), expected);
    EXPECT_EQ(Shown(scroller), QString("view%1").arg(expected));
  }
}

TEST_F(RoundScrollerTest, ADragBackToTheSamePageTellsNothing) {
  RoundScroller* scroller = Make(4);
  // 100 is short of the 160 that would reach the neighbour. The drag start is still reported, so a
  // start may come without a change after it.
  SwipeAndRest(scroller, -100);
  EXPECT_EQ(scroller->curCenterIndex(), 0);
  EXPECT_TRUE(m_delegate.changes.empty());
  EXPECT_EQ(m_delegate.starts, 1);
}

TEST_F(RoundScrollerTest, ADragEndingOnAPageChangesAtOnce) {
  RoundScroller* scroller = Make(4);
  // Neither the clock nor the animation is stepped after the release. The drag already ends on a
  // page border, so there is no glide and the change has to be made during the swipe itself.
  Swipe(m_clock, scroller, m_views[0], -kRoundScrollerWidth);
  EXPECT_EQ(scroller->curCenterIndex(), 1);
  EXPECT_EQ(scroller->contentOffset().x(), kRoundScrollerWidth);
  EXPECT_EQ(m_delegate.changes.size(), 1u);
}

TEST_F(RoundScrollerTest, FocusWrapsAndViewsOutsideTheListFocusTheFirst) {
  RoundScroller* scroller = Make(5);
  scroller->setFocus(3);
  EXPECT_EQ(Shown(scroller), "view3");
  // An index outside the list goes to the first view and is not taken modulo the count, which
  // would give 7 % 5 = 2.
  scroller->setFocus(7);
  EXPECT_EQ(scroller->curCenterIndex(), 0);
  scroller->setFocusWithView(m_views[2]);
  EXPECT_EQ(Shown(scroller), "view2");
  VZView stranger;
  scroller->setFocusWithView(&stranger);
  EXPECT_EQ(Shown(scroller), "view0");
  // The getter does wrap: one past the last gives the first, and -1 gives the last.
  EXPECT_EQ(scroller->getViewAtIndex(5), m_views[0]);
  EXPECT_EQ(scroller->getViewAtIndex(-1), m_views[4]);
  // Focus set from code is silent; the delegate hears of changes made by a finger.
  EXPECT_TRUE(m_delegate.changes.empty());
}

TEST_F(RoundScrollerTest, DotsOnePerViewInTheSuperviewAndNoneForOneView) {
  RoundScroller* scroller = Make(4);
  VZPageControl* dots = scroller->pageControl();
  EXPECT_EQ(dots->numberOfPages(), 4);
  // A sibling of the scroller and not its child, so the dots stay put while the content moves.
  EXPECT_EQ(dots->parentWidget(), &m_host);
  EXPECT_FALSE(VZIsHidden(dots));
  EXPECT_EQ(dots->frame(), QRectF(0, kRoundScrollerHeight - kRoundScrollerDotsHeight, kRoundScrollerWidth,
                                  kRoundScrollerDotsHeight));
  // The strip for the dots is taken from the height given to layout, so the scroller and the dots
  // together fill the 200.
  EXPECT_EQ(scroller->frame().height(), kRoundScrollerHeight - kRoundScrollerDotsHeight);
  // The number set here decides on its own: the scroller still has four views, but one dot is not
  // worth showing.
  scroller->setPageControlNumber(1);
  EXPECT_TRUE(VZIsHidden(dots));
}

TEST_F(RoundScrollerTest, HiddenDotsLeaveTheirHeightToTheViewsAtTheNextLayout) {
  RoundScroller* scroller = Make(3);
  scroller->setPageControlHidden(true);
  EXPECT_EQ(scroller->pageControlHeight(), 0);
  scroller->layout(QRectF(0, 0, kRoundScrollerWidth, kRoundScrollerHeight));
  EXPECT_EQ(scroller->frame().height(), kRoundScrollerHeight);
  EXPECT_EQ(m_views[1]->frame().height(), kRoundScrollerHeight);
  // A height of 0 does not collapse the scroller; it keeps the 200 of the layout before.
  scroller->layout(QRectF(0, 0, kRoundScrollerWidth, 0));
  EXPECT_EQ(scroller->frame().height(), kRoundScrollerHeight);
}

TEST_F(RoundScrollerTest, OneViewShowsWithoutScrolling) {
  RoundScroller* scroller = Make(1);
  EXPECT_EQ(Shown(scroller), "view0");
  EXPECT_TRUE(VZIsHidden(scroller->pageControl()));
  // A fast swipe of 240 points in all would turn the page if there were a second one.
  Swipe(m_clock, scroller, m_views[0], -200, true);
  m_clock.Advance(1000);
  scroller->stepAnimation();
  // With a single view the content rests at 0, not on the middle page at 320.
  EXPECT_EQ(scroller->contentOffset().x(), 0);
  EXPECT_TRUE(m_delegate.changes.empty());
}

TEST_F(RoundScrollerTest, TwoViewsPageWithoutWrapping) {
  RoundScroller* scroller = Make(2);
  EXPECT_EQ(Shown(scroller), "view0");
  SwipeAndRest(scroller, 200);  // nothing before the first view
  EXPECT_EQ(scroller->curCenterIndex(), 0);
  SwipeAndRest(scroller, -200);
  EXPECT_EQ(scroller->curCenterIndex(), 1);
  EXPECT_EQ(Shown(scroller), "view1");
  SwipeAndRest(scroller, -200);  // nothing after the last
  EXPECT_EQ(scroller->curCenterIndex(), 1);
  // Three swipes, one report: those against the ends come back to the view they started from.
  ASSERT_EQ(m_delegate.changes.size(), 1u);
  EXPECT_EQ(m_delegate.changes[0], std::make_pair(m_views[0], m_views[1]));
  scroller->setFocus(0);
  EXPECT_EQ(Shown(scroller), "view0");
}

TEST_F(RoundScrollerTest, TwoPageVariantMarksItsDotsWithThePictures) {
  // Set before the scroller is made, so the dot pictures can be found in the bundle.
  g_strPackagePath = vztest::BundleDir();
  // The cast holds because Make creates a RoundScrollerEx when its second argument is true.
  auto* scroller = static_cast<RoundScrollerEx*>(Make(2, true));
  // Two null pictures could pass for equal in the comparisons below, so the test stops here if
  // either failed to load.
  ASSERT_FALSE(scroller->activeImage().isNull());
  ASSERT_FALSE(scroller->inactiveImage().isNull());
  VZPageControl* dots = scroller->pageControl();
  // The dots start three strip heights above the bottom edge, where the plain scroller places them
  // one above it.
  EXPECT_EQ(dots->frame().y(), kRoundScrollerHeight - 3 * kRoundScrollerDotsHeight);
  EXPECT_EQ(scroller->contentSize().width(), 2 * kRoundScrollerWidth);
  EXPECT_EQ(dots->dotImage(0), scroller->activeImage());
  SwipeAndRest(scroller, -200);
  EXPECT_EQ(scroller->curCenterIndex(), 1);
  EXPECT_EQ(dots->dotImage(0), scroller->inactiveImage());
  EXPECT_EQ(dots->dotImage(1), scroller->activeImage());
  scroller->setFocus(1);
  // After setFocus(1) the offset is 0 while the centre index stays 1, so in this variant the index
  // must not be worked out from the offset.
  EXPECT_EQ(scroller->contentOffset().x(), 0);
  EXPECT_EQ(scroller->curCenterIndex(), 1);
}

TEST_F(RoundScrollerTest, TwoPageVariantWithThreeViewsShowsNone) {
  Make(3, true);
  // The views are made without a parent, so a null parent here means that the scroller does not
  // hold them.
  EXPECT_EQ(m_views[0]->parentWidget(), nullptr);
  EXPECT_EQ(m_views[1]->parentWidget(), nullptr);
}

}  // namespace

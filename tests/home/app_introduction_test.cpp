// The first-use introduction on both screen heights: its slides, begin button and dots, a dot tap, the
// end of a swipe, the begin button's one notification, and pictures of it drawn offscreen.
#include "pages/home/app_introduction.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPointer>

#include "app/frame_test_support.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/touch.h"

namespace {

// Checks a five-slide pager in which scroll position and dots follow each other: a dot's
// notification starts an animated scroll, and the end of a swipe sets the current dot. The begin
// button posts a notification and takes the view away. Screen bounds are shared by the whole
// process, so the fixture saves them before a test and restores them afterwards. Animations run on
// a manual clock, which a test must advance and then have the scroll view step.
class AppIntroductionTest : public testing::Test {
 protected:
  void SetUp() override { m_oldBounds = VZMainScreen::bounds(); }
  void TearDown() override { VZMainScreen::setBounds(m_oldBounds); }
  std::unique_ptr<AppIntroduction> make(double height) {
    // The screen gets its size before the view is built with the same rectangle, so the two agree
    // while the view chooses its slides and positions.
    VZMainScreen::setBounds(QRectF(0, 0, 320, height));
    return std::make_unique<AppIntroduction>(QRectF(0, 0, 320, height));
  }
  void keep(AppIntroduction& intro, const QString& name) {
    if (const char* folder = getenv("VZ_HOME_SHOTS"))
      intro.grab().save(QString("%1/%2.png").arg(folder, name));
  }
  // The bundle's pictures.
  vztest::ScopedFrameEnvironment m_env;
  QRectF m_oldBounds;
  vztest::ManualUiClock m_clock;
};

TEST_F(AppIntroductionTest, SlidesButtonAndDotsForEachScreenHeight) {
  const struct {
    double height;
    const char* firstSlide;
    double buttonY, dotsY;
  } cases[] = {{568, "appIntroduction_iPhone5_1.jpg", 418, 488}, {480, "appIntroduction_1.jpg", 387, 440}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    auto intro = make(c.height);
    // Five slides of 320 points make 1600.
    EXPECT_EQ(intro->scrollView()->contentSize(), QSizeF(1600, c.height));
    EXPECT_TRUE(intro->scrollView()->pagingEnabled());
    // The last slide starts at 4 * 320 = 1280, so x 1366 lies 86 points into it. As a child of the
    // scroll view the button moves along with that slide.
    EXPECT_EQ(intro->beginButton()->frame(), QRectF(1366, c.buttonY, 153, 43));
    EXPECT_EQ(intro->beginButton()->parentWidget(), intro->scrollView());
    EXPECT_EQ(intro->pageControl()->frame(), QRectF(0, c.dotsY, 320, 30));
    EXPECT_EQ(intro->pageControl()->numberOfPages(), 5);
    EXPECT_EQ(intro->pageControl()->currentPage(), 0);
    // Image views deeper down, such as those inside other controls, are left out. Children come in
    // the order they were added, so the index below is the slide's place.
    const QList<VZImageView*> slides =
        intro->scrollView()->findChildren<VZImageView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(slides.size(), 5);
    for (int n = 0; n < 5; ++n) {
      EXPECT_EQ(slides[n]->frame(), QRectF(320 * n, 0, 320, c.height));
      EXPECT_EQ(slides[n]->image().size(), QSizeF(320, c.height));
      // Slide names count from 1, the loop from 0.
      EXPECT_EQ(slides[n]->image().image(),
                UIImagePlus::imageNamed(AppIntroduction::slideName(n + 1, c.height == 568)).image());
    }
    EXPECT_EQ(AppIntroduction::slideName(1, c.height == 568), c.firstSlide);
    keep(*intro, QString("introduction_%1_first").arg(c.height));
    intro->scrollView()->setContentOffset(QPointF(1280, 0));
    keep(*intro, QString("introduction_%1_last").arg(c.height));
  }
}

TEST_F(AppIntroductionTest, TheThirdDotScrollsToItsSlideAndASwipeEndPicksTheDot) {
  auto intro = make(480);
  // Stands in for a tap: the object is the dot's index from zero, so 2 is the third dot and leads
  // to 2 * 320 = 640.
  VZNotificationCenter::Default().Post("PageControlClicked", {{kVZNotificationObjectKey, 2}});
  ASSERT_TRUE(intro->scrollView()->isAnimating()) << "animated";
  // Time stands still until it is advanced, and the offset changes when the animation is stepped.
  // One step after the end lands exactly on the target.
  m_clock.Advance(2000);
  intro->scrollView()->stepAnimation();
  EXPECT_EQ(intro->scrollView()->contentOffset(), QPointF(640, 0));

  intro->scrollView()->setContentOffset(QPointF(960, 0));
  // Moving the offset does not count as a swipe, so the delegate is told by hand. The dot is the
  // offset over the width: 960 / 320 = 3.
  intro->scrollView()->delegate()->scrollViewDidEndDecelerating(intro->scrollView());
  EXPECT_EQ(intro->pageControl()->currentPage(), 3);
  intro->scrollView()->setContentOffset(QPointF(640, 0));
  intro->scrollView()->delegate()->scrollViewDidEndDecelerating(intro->scrollView());
  EXPECT_EQ(intro->pageControl()->currentPage(), 2);
}

TEST_F(AppIntroductionTest, BeginRemovesItAndPostsOnce) {
  QWidget window;
  window.resize(320, 480);
  VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
  // The QPointer turns null when the view is deleted, which lets the test watch the deletion
  // without touching a dead object.
  QPointer<AppIntroduction> intro = new AppIntroduction(QRectF(0, 0, 320, 480), &window);
  int posted = 0;
  const int token = VZNotificationCenter::Default().AddObserver(
      "BeginButtonPressed", nullptr, [&](const QString&, const QVariantMap&) { ++posted; });
  emit intro->beginButton()->clicked();
  EXPECT_EQ(posted, 1);
  // Right after the click the view may still exist, but it must have left its window. The deletion
  // itself may wait for the event loop, which the next step runs.
  EXPECT_FALSE(intro && intro->parentWidget());
  ASSERT_TRUE(vztest::RunLoopUntil([&] { return intro.isNull(); }));
  VZNotificationCenter::Default().RemoveObserver(token);
}

}  // namespace

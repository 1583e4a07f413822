// Page dots: a tap on the left or right half steps the page within its range and tells of a change only;
// a single page can hide; pictures per dot replace the round dots.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/page_control.h"
#include "support/qt_gui_app.h"

namespace {

// Drives a page control with simulated taps, direct setter calls and off-screen rendering. The tap
// cases are rows of a table: a fresh control is set up from a row, clicked once, and its page and
// number of reported changes are compared with the row. The remaining tests need no clicks and
// read the clamped page, the dot geometry, rendered pixels and the per-dot pictures.
struct TapCase {
  const char* name;
  int pages;
  int current;
  int tapX;  // on a control 200 points wide
  int expected;
  int changes;
};

class PageControlTapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(PageControlTapTest, TapOnAHalfStepsThePage) {
  const TapCase& c = GetParam();
  VZPageControl dots;
  dots.setFrame(QRectF(0, 0, 200, 20));
  dots.setNumberOfPages(c.pages);
  dots.setCurrentPage(c.current);
  int changes = 0;
  // Attached after the starting page is set, so the count covers the tap alone.
  dots.valueChanged = [&] { ++changes; };
  dots.show();
  QTest::mouseClick(&dots, Qt::LeftButton, {}, QPoint(c.tapX, 10));
  EXPECT_EQ(dots.currentPage(), c.expected);
  EXPECT_EQ(changes, c.changes);
}

// With 5 pages the last index is 4, so a tap at 150 moves page 2 to 3 with one change, but leaves
// page 4 alone and reports nothing.
INSTANTIATE_TEST_SUITE_P(Taps, PageControlTapTest,
                         ::testing::Values(TapCase{"RightStepsForward", 5, 2, 150, 3, 1},
                                           TapCase{"LeftStepsBack", 5, 2, 50, 1, 1},
                                           TapCase{"RightAtLastStays", 5, 4, 150, 4, 0},
                                           TapCase{"LeftAtFirstStays", 5, 0, 50, 0, 0},
                                           TapCase{"SinglePageStays", 1, 0, 150, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageControlTest, CurrentPageStaysInsideTheCount) {
  VZPageControl dots;
  dots.setNumberOfPages(3);
  dots.setCurrentPage(7);
  EXPECT_EQ(dots.currentPage(), 2);
  dots.setCurrentPage(-1);
  EXPECT_EQ(dots.currentPage(), 0);
  dots.setCurrentPage(2);
  // Shrinking the count must pull the current page along: page 2 does not exist among two pages,
  // so it becomes 1.
  dots.setNumberOfPages(2);
  EXPECT_EQ(dots.currentPage(), 1);
}

TEST(PageControlTest, DotsSitCentredAndHideForOnePageWhenAsked) {
  VZPageControl dots;
  dots.setFrame(QRectF(0, 0, 320, 10));
  dots.setNumberOfPages(3);
  EXPECT_EQ(dots.dotRect(1).center(), QPointF(160, 5));
  EXPECT_EQ(dots.dotRect(2).center().x() - dots.dotRect(1).center().x(), VZPageControl::kDotSpacing);

  dots.setNumberOfPages(1);
  dots.setHidesForSinglePage(true);
  QImage shot(320, 10, QImage::Format_ARGB32);
  shot.fill(Qt::black);
  // DrawChildren without the window background leaves the black fill untouched, so a black centre
  // pixel proves that no dot was painted.
  dots.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(shot.pixelColor(160, 5), QColor(Qt::black));
  dots.setHidesForSinglePage(false);
  dots.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(shot.pixelColor(160, 5), QColor(Qt::white));
}

TEST(PageControlTest, DotPicturesReplaceTheRoundDotsUntilCleared) {
  VZPageControl dots;
  dots.setNumberOfPages(2);
  EXPECT_FALSE(dots.usesDotImages());
  QImage red(4, 4, QImage::Format_ARGB32);
  red.fill(Qt::red);
  dots.setDotImage(1, VZImage(red));
  EXPECT_TRUE(dots.usesDotImages());
  // One picture is enough to switch modes; a dot without its own still returns a null image.
  EXPECT_TRUE(dots.dotImage(0).isNull());
  EXPECT_EQ(dots.dotImage(1).size(), QSizeF(4, 4));
  dots.clearDotImages();
  EXPECT_FALSE(dots.usesDotImages());
  EXPECT_TRUE(dots.dotImage(1).isNull());
}

}  // namespace

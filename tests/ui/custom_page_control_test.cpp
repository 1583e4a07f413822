// Picture page dots: the current page's dot shows the highlighted picture and every other dot the normal
// one after each change of page or picture; a tap posts "PageControlClicked" with the new page. And the
// read-only text view that never takes the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "platform/notification_center.h"
#include "support/qt_gui_app.h"
#include "ui/custom_page_control.h"
#include "ui/text_view_ex.h"

namespace {

// Each picture is one flat colour, so two of them with different colours compare unequal and a
// dot's picture can be told by ==.
VZImage Solid(QColor color) {
  QImage image(6, 6, QImage::Format_ARGB32);
  image.fill(color);
  return VZImage(image);
}

// Which picture every dot shows: 'H' highlighted, 'N' normal, '-' none.
QString DotLooks(const CustomPageControl& dots) {
  // 'N' is decided only by being non-null and different from the highlighted picture; it isn't
  // compared with the normal one. A dot holding some third picture would also read 'N'.
  QString looks;
  for (int page = 0; page < dots.numberOfPages(); ++page) {
    const VZImage image = dots.dotImage(page);
    if (image.isNull()) {
      looks += '-';
    } else {
      looks += image == dots.imagePageStateHighlighted() ? 'H' : 'N';
    }
  }
  return looks;
}

class CustomPageControlTest : public ::testing::Test {
 protected:
  CustomPageControlTest() {
    m_dots.setFrame(QRectF(0, 0, 200, 20));
    m_dots.setNumberOfPages(4);
  }
  CustomPageControl m_dots;
  const VZImage m_red = Solid(Qt::red);
  const VZImage m_grey = Solid(Qt::gray);
};

TEST_F(CustomPageControlTest, WithoutPicturesThePlatformDotsShow) {
  EXPECT_FALSE(m_dots.usesDotImages());
  m_dots.setCurrentPage(2);
  EXPECT_FALSE(m_dots.usesDotImages());
}

TEST_F(CustomPageControlTest, CurrentDotShowsTheHighlightedPictureAfterEveryChange) {
  m_dots.setImagePageStateNormal(m_grey);
  // With no highlighted picture set yet, current dot 0 has nothing to show and reads '-', while
  // the other three already have the normal one.
  EXPECT_EQ(DotLooks(m_dots), "-NNN");
  m_dots.setImagePageStateHighlighted(m_red);
  EXPECT_EQ(DotLooks(m_dots), "HNNN");
  m_dots.setCurrentPage(2);
  EXPECT_EQ(DotLooks(m_dots), "NNHN");
  EXPECT_EQ(m_dots.imagePageStateNormal(), m_grey);
  EXPECT_EQ(m_dots.imagePageStateHighlighted(), m_red);
}

TEST_F(CustomPageControlTest, TapPostsPageControlClickedWithTheNewPage) {
  m_dots.setImagePageStateNormal(m_grey);
  m_dots.setImagePageStateHighlighted(m_red);
  QList<QVariant> posted;
  QObject owner;
  VZNotificationCenter::Default().AddObserver(
      kPageControlClickedNotification, &owner,
      [&](const QString&, const QVariantMap& info) { posted << info.value(kVZNotificationObjectKey); });
  m_dots.show();
  // A tap moves one page towards the tapped side and doesn't jump to the dot under it. In a
  // control 200 wide, x 150 is right of the middle and x 20 left of it, so from page 0 the taps
  // give 1, 2 and back to 1.
  QTest::mouseClick(&m_dots, Qt::LeftButton, {}, QPoint(150, 10));
  QTest::mouseClick(&m_dots, Qt::LeftButton, {}, QPoint(150, 10));
  QTest::mouseClick(&m_dots, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(posted, (QList<QVariant>{1, 2, 1}));
  EXPECT_EQ(DotLooks(m_dots), "NHNN");
}

TEST(TextViewExTest, ShowsAndScrollsTextWithoutEverTakingTheKeyboard) {
  UITextViewEx view;
  view.resize(200, 60);
  QStringList lines;
  // Sixty lines are far taller than the 60-pixel view, which gives the drag below something to
  // scroll.
  for (int i = 0; i < 60; ++i) lines << QString("line %1").arg(i);
  view.setPlainText(lines.join('\n'));
  view.show();
  EXPECT_FALSE(view.canBecomeFirstResponder());
  EXPECT_TRUE(view.isReadOnly());
  view.setFocus();
  EXPECT_FALSE(view.hasFocus());
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 30));
  QTest::keyClicks(&view, "typed");
  EXPECT_FALSE(view.toPlainText().contains("typed"));
  EXPECT_EQ(view.textCursor().selectedText(), QString());

  ASSERT_GT(view.verticalScrollBar()->maximum(), 0);
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
  // A move event names no button of its own; the held left button in the buttons argument is what
  // makes it a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(50, 10), view.viewport()->mapToGlobal(QPointF(50, 10)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &move);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(50, 10));
  // The finger went up from y 50 to y 10, and the text follows it pixel for pixel from 0 to 40.
  EXPECT_EQ(view.verticalScrollBar()->value(), 40);
}

}  // namespace

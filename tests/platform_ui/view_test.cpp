// The view base: tags found in pre-order (the view itself first, or never), the hidden flag apart from
// what the screen shows, frames in points, auto-resizing masks, touches as mouse events and views held
// by several holders at once.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "platform/ui/view.h"
#include "support/qt_gui_app.h"

namespace {

VZView* TaggedView(int tag, QWidget* parent) {
  auto* view = new VZView(parent);
  view->setTag(tag);
  return view;
}

TEST(ViewTest, TagSearchIsPreOrderAndWithoutSelfSkipsTheViewItself) {
  VZView root;
  root.setTag(7);
  VZView* a = TaggedView(1, &root);
  VZView* deepSeven = TaggedView(7, TaggedView(2, a));
  VZView* laterSeven = TaggedView(7, &root);
  auto* plain = new QWidget(&root);
  VZSetTag(plain, 9);

  EXPECT_EQ(VZViewWithTag(&root, 7), &root);
  EXPECT_EQ(VZViewWithTagWithoutSelf(&root, 7), deepSeven);
  EXPECT_NE(deepSeven, laterSeven);
  EXPECT_EQ(root.tag(), 7);
  EXPECT_EQ(VZViewWithTag(&root, 9), plain);
  EXPECT_EQ(VZViewWithTagWithoutSelf(deepSeven, 7), nullptr);
  EXPECT_EQ(VZViewWithTag(&root, 42), nullptr);
}

TEST(ViewTest, ObjectsThatAreNotViewsAreNeitherSearchedNorSubviews) {
  VZView root;
  auto* holder = new QWidget(&root);
  holder->setProperty(kVZNotAViewProperty, true);
  TaggedView(5, holder);
  EXPECT_EQ(VZViewWithTag(&root, 5), nullptr);
  EXPECT_TRUE(VZSubviews(&root).isEmpty());
}

TEST(ViewTest, HiddenFlagIsTheViewsOwnWhateverItsAncestorsShow) {
  VZView root;
  VZView* shown = TaggedView(1, &root);
  VZView* hidden = TaggedView(2, &root);
  VZSetHidden(hidden, true);
  EXPECT_FALSE(VZIsHidden(shown));
  EXPECT_TRUE(VZIsHidden(hidden));
  root.show();
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(hidden->isVisible());
  root.hide();
  EXPECT_FALSE(VZIsHidden(shown));
  EXPECT_TRUE(VZIsHidden(hidden));

  // Moving a hidden view to another superview keeps it hidden.
  VZView other;
  other.show();
  VZAddSubview(&other, hidden);
  EXPECT_TRUE(VZIsHidden(hidden));
  VZAddSubview(&other, shown);
  EXPECT_TRUE(shown->isVisible());
}

TEST(ViewTest, FrameKeepsFractionsOfPoints) {
  VZView view;
  view.setFrame(QRectF(10.5, 20.25, 100.5, 50));
  EXPECT_EQ(view.frame(), QRectF(10.5, 20.25, 100.5, 50));
  EXPECT_EQ(view.bounds(), QRectF(0, 0, 100.5, 50));
  view.setGeometry(1, 2, 3, 4);
  EXPECT_EQ(view.frame(), QRectF(1, 2, 3, 4));
}

struct AutoresizeCase {
  int mask;
  QRectF expected;
};

class AutoresizeTest : public ::testing::TestWithParam<AutoresizeCase> {};

// A 100 by 100 child at (50, 50) in a 200 by 200 view that grows to 300 by 400.
TEST_P(AutoresizeTest, ChildFollowsItsMaskWhenTheSuperviewGrows) {
  EXPECT_EQ(VZAutoresizedFrame(QRectF(50, 50, 100, 100), GetParam().mask, QSizeF(200, 200), QSizeF(300, 400)),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, AutoresizeTest,
    ::testing::Values(AutoresizeCase{VZAutoresizingNone, QRectF(50, 50, 100, 100)},
                      AutoresizeCase{VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight,
                                     QRectF(50, 50, 200, 300)},
                      AutoresizeCase{VZAutoresizingFlexibleLeftMargin | VZAutoresizingFlexibleTopMargin,
                                     QRectF(150, 250, 100, 100)},
                      AutoresizeCase{VZAutoresizingFlexibleLeftMargin | VZAutoresizingFlexibleRightMargin,
                                     QRectF(100, 50, 100, 100)},
                      AutoresizeCase{VZAutoresizingFlexibleLeftMargin | VZAutoresizingFlexibleWidth |
                                         VZAutoresizingFlexibleRightMargin,
                                     QRectF(75, 50, 150, 100)}));

TEST(ViewTest, ResizingAViewReLaysItsChildrenByTheirMasks) {
  VZView root;
  root.setFrame(QRectF(0, 0, 320, 480));
  VZView* bar = TaggedView(1, &root);
  bar->setFrame(QRectF(0, 431, 320, 49));
  bar->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleTopMargin);
  auto* label = new QWidget(&root);
  label->setGeometry(10, 10, 100, 20);
  label->setProperty(kVZAutoresizingProperty, VZAutoresizingFlexibleWidth);
  root.show();
  root.setFrame(QRectF(0, 0, 480, 320));
  EXPECT_EQ(bar->frame(), QRectF(0, 271, 480, 49));
  EXPECT_EQ(label->geometry(), QRect(10, 10, 260, 20));
}

// A stack's page turned while off screen: Qt sends a hidden view's resizes as one, without the old size,
// when it shows; the children follow each new frame all the same, and are not moved again on showing.
TEST(ViewTest, AViewResizedWhileHiddenReLaysItsChildrenByEachFrame) {
  QWidget window;
  window.resize(480, 480);
  auto* page = new VZView(&window);
  page->setFrame(QRectF(0, 0, 480, 320));
  VZView* grid = TaggedView(1, page);
  grid->setFrame(QRectF(0, 0, 480, 320));
  grid->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  window.show();
  page->hide();
  page->setFrame(QRectF(0, 0, 320, 460));
  page->show();
  EXPECT_EQ(grid->frame(), QRectF(0, 0, 320, 460));
  page->hide();
  page->setFrame(QRectF(0, 0, 400, 400));
  page->setFrame(QRectF(0, 0, 480, 320));
  page->show();
  EXPECT_EQ(grid->frame(), QRectF(0, 0, 480, 320));
  // A subview placed by code while its view is hidden stays where the code put it.
  page->hide();
  page->setFrame(QRectF(0, 0, 320, 460));
  grid->setFrame(QRectF(0, 40, 320, 100));
  page->show();
  EXPECT_EQ(grid->frame(), QRectF(0, 40, 320, 100));
}

class TouchView : public VZView {
 public:
  using VZView::VZView;
  bool handles = false;
  QList<QPointF> began, moved, ended;

 protected:
  bool touchesBegan(const QPointF& p) override {
    began << p;
    return handles;
  }
  bool touchesMoved(const QPointF& p) override {
    moved << p;
    return handles;
  }
  bool touchesEnded(const QPointF& p) override {
    ended << p;
    return handles;
  }
};

TEST(ViewTest, MouseEventsArriveAsTouchesAndUnhandledOnesGoToTheSuperview) {
  TouchView outer;
  outer.handles = true;
  outer.setFrame(QRectF(0, 0, 200, 200));
  auto* inner = new TouchView(&outer);
  inner->setFrame(QRectF(50, 50, 50, 50));
  outer.show();
  QTest::mousePress(inner, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(inner, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(inner->began.size(), 1);
  ASSERT_EQ(outer.began.size(), 1);
  EXPECT_EQ(outer.began[0], QPointF(55, 55));
  EXPECT_EQ(outer.ended.size(), 1);

  inner->handles = true;
  QTest::mousePress(inner, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(inner, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(outer.began.size(), 1);
  EXPECT_EQ(outer.ended.size(), 1);
  EXPECT_EQ(inner->ended.size(), 2);
}

TEST(ViewTest, ARetainedViewOutlivesTheSuperviewThatShowedIt) {
  auto* container = new VZView;
  auto* page = new VZView(container);
  QPointer<VZView> watch(page);
  {
    VZRef<VZView> cache(page);
    VZRef<VZView> grouper(page);
    EXPECT_EQ(page->retainCount(), 2);
    delete container;
    ASSERT_TRUE(watch);
    EXPECT_EQ(page->parentWidget(), nullptr);
    cache.reset();
    EXPECT_TRUE(watch);
  }
  EXPECT_FALSE(watch);

  // A view never retained belongs to its Qt parent as usual.
  auto* parent = new VZView;
  QPointer<VZView> child(new VZView(parent));
  delete parent;
  EXPECT_FALSE(child);
}

TEST(ViewTest, AutoreleasedViewIsFreedUnlessSomeoneTookIt) {
  QPointer<VZView> dropped(new VZView);
  QPointer<VZView> adopted(new VZView);
  QPointer<VZView> retained(new VZView);
  VZAutorelease(dropped);
  VZAutorelease(adopted);
  VZAutorelease(retained);
  VZView parent;
  adopted->setParent(&parent);
  VZRef<VZView> holder(retained.data());
  QCoreApplication::sendPostedEvents();
  vztest::Pump(10);
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(adopted);
  EXPECT_TRUE(retained);
}

}  // namespace

// View controllers and the navigation stack: the exact appearance calls of every switch, in the
// platform's order; the bar's items and automatic back button; the lifetime of controllers that leave.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "appearance_log.h"
#include "platform/ui/navigation_controller.h"
#include "support/qt_gui_app.h"

namespace {

// A navigation stack "Nav" on screen with its root "A"; further controllers are made by name.
struct Stack {
  Log log;
  std::unique_ptr<Recording<VZNavigationController>> nav;
  std::map<std::string, VZViewController*> made;

  Stack() : nav(std::make_unique<Recording<VZNavigationController>>("Nav", &log)) {
    nav->pushViewController(vc("A"), false);
    nav->beginAppearanceTransition(true, false);
    nav->endAppearanceTransition();
  }
  VZViewController* vc(const std::string& name) {
    auto& slot = made[name];
    if (!slot) slot = new Recording<VZViewController>(name, &log);
    return slot;
  }
  void push(std::initializer_list<const char*> names) {
    for (const char* name : names) nav->pushViewController(vc(name), false);
  }
  void present(const char* presenter, VZViewController* modal) {
    vc(presenter)->presentModalViewController(modal, false);
  }
};

struct AppearanceCase {
  const char* name;
  std::function<void(Stack&)> setup;
  std::function<void(Stack&)> action;
  Log expected;
};

void Nothing(Stack&) {}

const AppearanceCase kAppearanceCases[] = {
    {"ShowingTheStackShowsItsTop",
     [](Stack& s) {
       s.nav->beginAppearanceTransition(false, false);
       s.nav->endAppearanceTransition();
     },
     [](Stack& s) {
       s.nav->beginAppearanceTransition(true, false);
       s.nav->endAppearanceTransition();
     },
     {"Nav will-appear", "A will-appear", "Nav did-appear", "A did-appear"}},
    {"Push",
     Nothing,
     [](Stack& s) { s.push({"B"}); },
     {"A will-disappear", "B will-appear", "A did-disappear", "B did-appear"}},
    {"Pop",
     [](Stack& s) { s.push({"B"}); },
     [](Stack& s) { s.nav->popViewControllerAnimated(true); },
     {"B will-disappear", "A will-appear", "B did-disappear", "A did-appear"}},
    {"PopAtTheRootDoesNothing", Nothing, [](Stack& s) { s.nav->popViewControllerAnimated(false); }, {}},
    {"PopToSkipsTheControllersBetween",
     [](Stack& s) {
       s.push({"B", "C", "D"});
     },
     [](Stack& s) { s.nav->popToViewController(s.vc("B"), false); },
     {"D will-disappear", "B will-appear", "D did-disappear", "B did-appear"}},
    {"PopToRoot",
     [](Stack& s) {
       s.push({"B", "C"});
     },
     [](Stack& s) { s.nav->popToRootViewControllerAnimated(false); },
     {"C will-disappear", "A will-appear", "C did-disappear", "A did-appear"}},
    {"PopToTheTopDoesNothing",
     [](Stack& s) { s.push({"B"}); },
     [](Stack& s) { s.nav->popToViewController(s.vc("B"), false); },
     {}},
    {"ReplaceWithANewTop",
     [](Stack& s) { s.push({"B"}); },
     [](Stack& s) {
       s.nav->setViewControllers({s.vc("C"), s.vc("D")}, false);
     },
     {"B will-disappear", "D will-appear", "B did-disappear", "D did-appear"}},
    {"ReplaceKeepingTheTopCallsNothing",
     [](Stack& s) { s.push({"B"}); },
     [](Stack& s) {
       s.nav->setViewControllers({s.vc("C"), s.vc("B")}, false);
     },
     {}},
    {"PresentFromAControllerOnTheStackCoversTheWholeStack",
     [](Stack& s) { s.push({"B"}); },
     [](Stack& s) { s.present("B", s.vc("M")); },
     {"Nav will-disappear", "B will-disappear", "M will-appear", "Nav did-disappear", "B did-disappear",
      "M did-appear"}},
    {"DismissFromTheModalItself",
     [](Stack& s) { s.present("A", s.vc("M")); },
     [](Stack& s) { s.vc("M")->dismissModalViewControllerAnimated(false); },
     {"M will-disappear", "Nav will-appear", "A will-appear", "M did-disappear", "Nav did-appear",
      "A did-appear"}},
    {"PushUnderAModalCallsNothingUntilTheModalGoes",
     [](Stack& s) { s.present("A", s.vc("M")); },
     [](Stack& s) {
       s.push({"B"});
       s.nav->dismissModalViewControllerAnimated(false);
     },
     {"M will-disappear", "Nav will-appear", "B will-appear", "M did-disappear", "Nav did-appear",
      "B did-appear"}},
    {"PresentAStackModally",
     Nothing,
     [](Stack& s) {
       auto* modal = new Recording<VZNavigationController>("Nav2", &s.log);
       modal->pushViewController(s.vc("R"), false);
       s.present("A", modal);
     },
     {"Nav will-disappear", "A will-disappear", "Nav2 will-appear", "R will-appear", "Nav did-disappear",
      "A did-disappear", "Nav2 did-appear", "R did-appear"}},
    {"DismissFromInsideAModalStack",
     [](Stack& s) { s.present("A", new VZNavigationController(s.vc("R"))); },
     [](Stack& s) { s.vc("R")->dismissModalViewControllerAnimated(false); },
     {"R will-disappear", "Nav will-appear", "A will-appear", "R did-disappear", "Nav did-appear",
      "A did-appear"}},
};

class AppearanceOrderTest : public testing::TestWithParam<AppearanceCase> {};

TEST_P(AppearanceOrderTest, CallsComeInThePlatformsOrder) {
  Stack stack;
  GetParam().setup(stack);
  stack.log.clear();
  GetParam().action(stack);
  EXPECT_EQ(stack.log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Switches, AppearanceOrderTest, testing::ValuesIn(kAppearanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavigationControllerTest, ShowsOnlyTheTopsViewAndStackFollowsPushAndPop) {
  Stack s;
  s.nav->view()->resize(320, 460);
  s.push({"B"});
  EXPECT_EQ(s.nav->viewControllers(), QList<VZViewController*>({s.vc("A"), s.vc("B")}));
  EXPECT_EQ(s.vc("B")->navigationController(), s.nav.get());
  EXPECT_EQ(s.vc("B")->view()->geometry(), QRect(0, 44, 320, 416));
  EXPECT_FALSE(s.vc("A")->view()->isVisibleTo(s.nav->view()));
  EXPECT_TRUE(s.vc("B")->view()->isVisibleTo(s.nav->view()));
  s.nav->setNavigationBarHidden(true, false);
  EXPECT_EQ(s.vc("B")->view()->geometry(), QRect(0, 0, 320, 460));
  s.nav->popViewControllerAnimated(false);
  EXPECT_TRUE(s.vc("A")->view()->isVisibleTo(s.nav->view()));
  EXPECT_FALSE(s.vc("B")->view()->isVisibleTo(s.nav->view()));
}

TEST(NavigationControllerTest, PoppedControllersAreFreedOnTheNextTurnUnlessTaken) {
  Stack s;
  s.push({"B", "C"});
  QPointer<VZViewController> popped = s.nav->popViewControllerAnimated(false);
  ASSERT_EQ(popped, s.vc("C"));
  EXPECT_EQ(popped->navigationController(), nullptr);
  VZNavigationController other;
  other.pushViewController(s.nav->popViewControllerAnimated(false), false);
  QCoreApplication::processEvents();
  EXPECT_TRUE(popped.isNull());
  EXPECT_EQ(other.topViewController(), s.vc("B"));
  EXPECT_EQ(other.topViewController()->navigationController(), &other);
}

TEST(NavigationControllerTest, AControllerOnAStackCannotBePushedAgain) {
  Stack s;
  s.push({"B"});
  s.log.clear();
  s.nav->pushViewController(s.vc("A"), false);
  s.nav->pushViewController(s.nav.get(), false);
  EXPECT_EQ(s.nav->viewControllers().size(), 2);
  EXPECT_TRUE(s.log.empty());
}

TEST(NavigationControllerTest, BarShowsTheTopsItemsAndABackButtonThatPops) {
  Stack s;
  s.vc("A")->setTitle("行情");
  s.vc("B")->setTitle("详情");
  auto* right = new VZBarButtonItem("刷新");
  s.vc("B")->navigationItem()->setRightBarButtonItem(right);
  int refreshed = 0;
  QObject::connect(right, &VZBarButtonItem::triggered, [&] { ++refreshed; });
  VZNavigationBar* bar = s.nav->navigationBar();
  EXPECT_EQ(bar->leftButton(), nullptr);
  EXPECT_EQ(bar->titleText(), "行情");

  s.push({"B"});
  ASSERT_TRUE(bar->showsBackButton());
  EXPECT_EQ(bar->leftButton()->text(), "行情");
  EXPECT_EQ(bar->titleText(), "详情");
  ASSERT_NE(bar->rightButton(), nullptr);
  bar->rightButton()->click();
  EXPECT_EQ(refreshed, 1);

  // The item below names the back button with its own back item; a left item of the top replaces it.
  s.vc("A")->navigationItem()->setBackBarButtonItem(new VZBarButtonItem("返回行情"));
  s.nav->updateNavigationBar();
  EXPECT_EQ(bar->leftButton()->text(), "返回行情");
  s.vc("B")->navigationItem()->setLeftBarButtonItem(new VZBarButtonItem("关闭"));
  s.nav->updateNavigationBar();
  EXPECT_FALSE(bar->showsBackButton());
  EXPECT_EQ(bar->leftButton()->text(), "关闭");

  s.vc("B")->navigationItem()->setLeftBarButtonItem(nullptr);
  s.nav->updateNavigationBar();
  s.log.clear();
  bar->leftButton()->click();
  EXPECT_EQ(s.nav->topViewController(), s.vc("A"));
  EXPECT_EQ(s.log, Log({"B will-disappear", "A will-appear", "B did-disappear", "A did-appear"}));
}

// A page disables its bar item (恢复默认 at the default values): the bar's button shows it, whether the
// item was disabled before the bar showed it or while it is shown, and takes no tap.
TEST(NavigationControllerTest, TheBarsButtonFollowsItsItemsEnabledState) {
  Stack s;
  auto* restore = new VZBarButtonItem("恢复默认");
  restore->setEnabled(false);
  s.vc("A")->navigationItem()->setRightBarButtonItem(restore);
  int restored = 0;
  QObject::connect(restore, &VZBarButtonItem::triggered, [&] { ++restored; });
  s.nav->updateNavigationBar();
  VZNavigationBar* bar = s.nav->navigationBar();
  ASSERT_NE(bar->rightButton(), nullptr);
  EXPECT_FALSE(bar->rightButton()->isEnabled());
  bar->rightButton()->click();
  EXPECT_EQ(restored, 0);

  restore->setEnabled(true);
  EXPECT_TRUE(bar->rightButton()->isEnabled());
  bar->rightButton()->click();
  EXPECT_EQ(restored, 1);
  restore->setEnabled(false);
  EXPECT_FALSE(bar->rightButton()->isEnabled());
}

TEST(NavigationControllerTest, TitleViewIsBorrowedWhileOnTopAndGivenBack) {
  Stack s;
  auto* title = new VZView;
  title->resize(100, 30);
  s.vc("B")->navigationItem()->setTitleView(title);
  VZNavigationBar* bar = s.nav->navigationBar();
  s.push({"B"});
  EXPECT_EQ(bar->titleView(), title);
  EXPECT_EQ(title->parentWidget(), bar);
  s.nav->popViewControllerAnimated(false);
  EXPECT_EQ(bar->titleView(), nullptr);
  EXPECT_EQ(s.vc("B")->navigationItem()->titleView(), title);
  EXPECT_EQ(title->parentWidget(), s.vc("B")->navigationItem());
}

// The item on top takes another title view, or none, while the bar shows its first (the next page of its
// group in front): the bar shows the new one or the item's title, and the first stays the item's child,
// hidden, for its page's next turn.
TEST(NavigationControllerTest, ANewTitleViewOfTheTopItemReplacesTheShownOne) {
  Stack s;
  auto* first = new VZView;
  auto* next = new VZView;
  for (VZView* title : {first, next}) title->resize(100, 30);
  VZNavigationItem* item = s.vc("B")->navigationItem();
  item->setTitleView(first);
  VZNavigationBar* bar = s.nav->navigationBar();
  s.push({"B"});
  ASSERT_EQ(bar->titleView(), first);
  item->setTitleView(next);
  s.nav->updateNavigationBar();
  EXPECT_EQ(bar->titleView(), next);
  EXPECT_EQ(item->titleView(), next);
  EXPECT_EQ(first->parentWidget(), item);
  EXPECT_TRUE(first->isHidden());
  item->setTitleView(first);
  s.nav->updateNavigationBar();
  EXPECT_EQ(bar->titleView(), first);
  item->setTitleView(nullptr);
  item->setTitle(QStringLiteral("全球市场"));
  s.nav->updateNavigationBar();
  EXPECT_EQ(bar->titleView(), nullptr);
  EXPECT_EQ(item->titleView(), nullptr);
  EXPECT_EQ(bar->titleText(), QStringLiteral("全球市场"));
  EXPECT_EQ(first->parentWidget(), item);
  EXPECT_TRUE(first->isHidden());
}

TEST(ViewControllerTest, ModalCoversTheWindowAndIsFreedAfterDismissal) {
  Stack s;
  s.nav->view()->resize(320, 460);
  s.present("A", s.vc("M"));
  QPointer<VZViewController> modal = s.vc("M");
  EXPECT_EQ(s.nav->modalViewController(), modal);
  EXPECT_EQ(modal->parentViewController(), s.nav.get());
  EXPECT_EQ(s.nav->visibleViewController(), modal);
  EXPECT_EQ(modal->view()->geometry(), QRect(0, 0, 320, 460));
  s.vc("A")->presentModalViewController(s.vc("N"), false);  // one at a time
  EXPECT_EQ(s.nav->modalViewController(), modal);
  delete s.vc("N");
  s.nav->dismissModalViewControllerAnimated(false);
  EXPECT_EQ(s.nav->modalViewController(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(modal.isNull());
}

// A controller noting its view's size at each will-appear call, as a page lays itself out there.
struct SizeNoting : VZViewController {
  std::vector<QSize> seen;
  void viewWillAppear(bool) override { seen.push_back(view()->size()); }
};

// The stack gives a controller's view the stack's area before its will-appear call: on a push and when a
// modal controller over the stack goes (no default size to be shrunk from afterwards).
TEST(NavigationControllerTest, AControllerAppearsAtTheStacksAreaOnAPushAndAfterAModal) {
  Stack s;
  s.nav->view()->resize(320, 411);
  auto* page = new SizeNoting;
  s.nav->pushViewController(page, false);
  s.present("A", s.vc("M"));
  s.nav->dismissModalViewControllerAnimated(false);
  const QSize area(320, 411 - int(kVZNavigationBarHeight));
  EXPECT_EQ(page->seen, (std::vector<QSize>{area, area}));
  EXPECT_EQ(page->view()->size(), area);
}

// The stack in a shown window, where animated switches slide.
struct ShownStack : Stack {
  QWidget window;
  ShownStack() {
    window.resize(320, 460);
    nav->view()->setParent(&window);
    nav->view()->setGeometry(window.rect());
    window.show();
    log.clear();
  }
  bool logHas(size_t n) {
    return vztest::RunLoopUntil([&] { return log.size() >= n; });
  }
};

TEST(NavigationSlideTest, AnAnimatedPushSlidesTheNewTopInAndSendsTheDidCallsWhenItEnds) {
  ShownStack s;
  s.nav->pushViewController(s.vc("B"), true);
  EXPECT_EQ(s.log, Log({"A will-disappear", "B will-appear"}));
  EXPECT_TRUE(s.nav->isSliding());
  EXPECT_GT(s.vc("B")->view()->geometry().x(), 0) << "it comes in from the right";
  ASSERT_TRUE(s.logHas(4));
  EXPECT_EQ(s.log, Log({"A will-disappear", "B will-appear", "A did-disappear", "B did-appear"}));
  EXPECT_EQ(s.vc("B")->view()->geometry(), QRect(0, 44, 320, 416));
  EXPECT_FALSE(s.vc("A")->view()->isVisibleTo(s.nav->view()));
}

TEST(NavigationSlideTest, AnAnimatedPopKeepsThePoppedControllerUntilItsDidCall) {
  ShownStack s;
  s.push({"B"});
  s.log.clear();
  QPointer<VZViewController> popped = s.nav->popViewControllerAnimated(true);
  EXPECT_EQ(s.log, Log({"B will-disappear", "A will-appear"}));
  EXPECT_LT(s.vc("A")->view()->geometry().x(), 0) << "the one below comes back from the left";
  vztest::RunLoopFor(30);
  ASSERT_FALSE(popped.isNull());
  ASSERT_TRUE(s.logHas(4));
  EXPECT_EQ(s.log, Log({"B will-disappear", "A will-appear", "B did-disappear", "A did-appear"}));
  EXPECT_TRUE(vztest::RunLoopUntil([&] { return popped.isNull(); }));
}

TEST(NavigationSlideTest, ASwitchDuringASlideEndsTheRunningOneFirst) {
  ShownStack s;
  s.nav->pushViewController(s.vc("B"), true);
  s.nav->pushViewController(s.vc("C"), true);
  EXPECT_EQ(s.log, Log({"A will-disappear", "B will-appear", "A did-disappear", "B did-appear",
                        "B will-disappear", "C will-appear"}));
  ASSERT_TRUE(s.logHas(8));
  EXPECT_EQ(s.log.back(), "C did-appear");
  EXPECT_EQ(s.vc("C")->view()->geometry(), QRect(0, 44, 320, 416));
}

// Counts one widget's paints.
struct PaintCount : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The slide's first frame comes with the switch: the incoming view is drawn by the paint the switch
// posts, not first on the animation's tick (a page's answers that arrive before that tick show at once).
TEST(NavigationSlideTest, TheIncomingViewIsDrawnAsTheSwitchsEventEnds) {
  for (const bool push : {true, false}) {
    SCOPED_TRACE(push ? "push" : "pop");
    ShownStack s;
    if (!push) s.push({"B"});
    ASSERT_TRUE(vztest::RunLoopUntil([&] { return s.window.windowHandle()->isExposed(); }));
    vztest::RunLoopFor(50);
    s.log.clear();
    if (push) {
      s.nav->pushViewController(s.vc("B"), true);
    } else {
      s.nav->popViewControllerAnimated(true);
    }
    PaintCount count;
    s.vc(push ? "B" : "A")->view()->installEventFilter(&count);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(s.nav->isSliding());
    EXPECT_GT(count.paints, 0);
    ASSERT_TRUE(s.logHas(4));
    EXPECT_EQ(s.vc(push ? "B" : "A")->view()->geometry(), QRect(0, 44, 320, 416));
  }
}

TEST(NavigationSlideTest, AnAnimatedModalPresentAndDismissalSendTheDidCallsAfterTheSlide) {
  ShownStack s;
  s.vc("A")->presentModalViewController(s.vc("M"), true);
  EXPECT_EQ(s.log, Log({"Nav will-disappear", "A will-disappear", "M will-appear"}));
  ASSERT_TRUE(s.logHas(6));
  EXPECT_EQ(s.log.back(), "M did-appear");
  EXPECT_EQ(s.vc("M")->view()->geometry(), QRect(0, 0, 320, 460));
  s.log.clear();
  QPointer<VZViewController> modal = s.vc("M");
  s.vc("M")->dismissModalViewControllerAnimated(true);
  EXPECT_EQ(s.log, Log({"M will-disappear", "Nav will-appear", "A will-appear"}));
  ASSERT_TRUE(s.logHas(6));
  EXPECT_EQ(s.log, Log({"M will-disappear", "Nav will-appear", "A will-appear", "M did-disappear",
                        "Nav did-appear", "A did-appear"}));
  EXPECT_TRUE(vztest::RunLoopUntil([&] { return modal.isNull(); }));
}

// A kept modal controller presented again while its dismissal slides stays in the window once both
// slides are over, rather than being taken out of it by the dismissal's end.
TEST(NavigationSlideTest, AModalPresentedAgainDuringItsDismissalStaysInTheWindow) {
  ShownStack s;
  QPointer<VZViewController> modal = s.vc("M");
  modal->setFreedAfterDismissal(false);
  s.vc("A")->presentModalViewController(modal, true);
  ASSERT_TRUE(s.logHas(6));
  s.log.clear();
  modal->dismissModalViewControllerAnimated(true);
  s.vc("A")->presentModalViewController(modal, true);
  // The new showing's did calls, once its slide is over.
  ASSERT_TRUE(s.logHas(9)) << testing::PrintToString(s.log);
  EXPECT_EQ(s.log, Log({"M will-disappear", "Nav will-appear", "A will-appear", "Nav will-disappear",
                        "A will-disappear", "M will-appear", "Nav did-disappear", "A did-disappear",
                        "M did-appear"}));
  ASSERT_FALSE(modal.isNull());
  EXPECT_EQ(s.nav->modalViewController(), modal);
  EXPECT_EQ(modal->view()->window(), &s.window);
  EXPECT_TRUE(modal->view()->isVisible());
  EXPECT_EQ(modal->view()->geometry(), QRect(0, 0, 320, 460)) << testing::PrintToString(s.log);
}

}  // namespace

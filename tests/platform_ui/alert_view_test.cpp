// Alerts and action sheets: the button index rules, the delegate calls of a touched button and of a
// dismissal in code, where they show, when they are freed, delegates that die first, and what they look
// like at 320x480.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/alert_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

using Log = std::vector<std::string>;

// Writes every call it overrides as one line of text, so a test compares names, button indexes and
// order in a single EXPECT_EQ. The alert and sheet overloads differ only in their first parameter
// and write the same words; will-present is logged for alerts alone, so a sheet's full log has
// three lines where an alert's has four.
class RecordingDelegate : public QObject, public VZAlertViewDelegate, public VZActionSheetDelegate {
 public:
  void clickedButtonAtIndex(VZAlertView*, int index) override { add("clicked", index); }
  void willPresentAlertView(VZAlertView*) override { log.push_back("will-present"); }
  void willDismissWithButtonIndex(VZAlertView*, int index) override { add("will-dismiss", index); }
  void didDismissWithButtonIndex(VZAlertView*, int index) override { add("did-dismiss", index); }
  void clickedButtonAtIndex(VZActionSheet*, int index) override { add("clicked", index); }
  void willDismissWithButtonIndex(VZActionSheet*, int index) override { add("will-dismiss", index); }
  void didDismissWithButtonIndex(VZActionSheet*, int index) override { add("did-dismiss", index); }

  Log log;

 private:
  // Joins call and index with a space: add("clicked", 2) logs "clicked 2".
  void add(const char* what, int index) { log.push_back(std::string(what) + " " + std::to_string(index)); }
};

// A shown 320x480 window with layers and a white content view.
struct Screen {
  // Declared before layers, whose initializer takes its address: members are built in the order
  // they are declared.
  QWidget window;
  VZWindowLayers* layers = new VZWindowLayers(&window);
  Screen() {
    window.resize(320, 480);
    auto* content = new VZView;
    content->setBackgroundColor(Qt::white);
    layers->setRootView(content);
    window.show();
  }
};

// What goes into the constructor, what addButtonWithTitle appends, and the order and indexes that
// must come out. An index of -1 means the alert has no button of that sort.
struct AlertIndexCase {
  const char* name;
  QString cancel;
  QStringList others;
  QStringList added;
  QStringList titlesByIndex;
  int cancelIndex;
  int firstOtherIndex;
};

// The cancel button comes first, then the others, then the added ones. With "A" and "B" and no
// cancel button, "A" moves up to 0, so the cancel index is -1 and the first other index 0.
const AlertIndexCase kAlertIndexCases[] = {
    {"CancelIsZeroOthersFollow", "取消", {"重试"}, {}, {"取消", "重试"}, 0, 1},
    {"AddedButtonsComeAfter",
     "取消",
     {"青禾岭帐号登录"},
     {"快速注册"},
     {"取消", "青禾岭帐号登录", "快速注册"},
     0,
     1},
    {"WithoutCancelOthersStartAtZero", "", {"A", "B"}, {}, {"A", "B"}, -1, 0},
    {"CancelAlone", "确定", {}, {}, {"确定"}, 0, -1},
};

class AlertIndexTest : public testing::TestWithParam<AlertIndexCase> {};

TEST_P(AlertIndexTest, ButtonsTakeThePlatformsIndexes) {
  const AlertIndexCase& c = GetParam();
  // Lives on the stack because it is never shown: a shown alert frees itself after its dismissal.
  // The indexes must therefore hold without show().
  VZAlertView alert("title", "message", nullptr, c.cancel, c.others);
  for (const QString& title : c.added) alert.addButtonWithTitle(title);
  // A wrong count stops the case here, before the loop asks for titles by index.
  ASSERT_EQ(alert.numberOfButtons(), c.titlesByIndex.size());
  for (int i = 0; i < c.titlesByIndex.size(); ++i) EXPECT_EQ(alert.buttonTitleAtIndex(i), c.titlesByIndex[i]);
  EXPECT_EQ(alert.cancelButtonIndex(), c.cancelIndex);
  EXPECT_EQ(alert.firstOtherButtonIndex(), c.firstOtherIndex);
}

INSTANTIATE_TEST_SUITE_P(Alerts, AlertIndexTest, testing::ValuesIn(kAlertIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

// As AlertIndexCase, but for the order of a sheet: destructive button, others, cancel, then
// whatever is added later.
struct SheetIndexCase {
  const char* name;
  QString cancel;
  QString destructive;
  QStringList others;
  QStringList added;
  QStringList titlesByIndex;
  int cancelIndex;
  int destructiveIndex;
};

// In the second case the destructive button takes 0, "x" and "y" take 1 and 2, and cancel lands on
// 3. Without a destructive button everything moves up one: "x" 0, cancel 1, the added "z" 2.
const SheetIndexCase kSheetIndexCases[] = {
    {"DestructiveThenCancelThenAdded",
     "返回",
     "  ^_^  ",
     {},
     {"a", "b"},
     {"  ^_^  ", "返回", "a", "b"},
     1,
     0},
    {"OthersBeforeCancel", "返回", "删除", {"x", "y"}, {}, {"删除", "x", "y", "返回"}, 3, 0},
    {"NoDestructive", "返回", "", {"x"}, {"z"}, {"x", "返回", "z"}, 1, -1},
    {"NoCancel", "", "删除", {"x"}, {}, {"删除", "x"}, -1, 0},
};

class SheetIndexTest : public testing::TestWithParam<SheetIndexCase> {};

TEST_P(SheetIndexTest, ButtonsTakeThePlatformsIndexes) {
  const SheetIndexCase& c = GetParam();
  // The constructor takes cancel before destructive, the reverse of the order in which the two are
  // indexed.
  VZActionSheet sheet("title", nullptr, c.cancel, c.destructive, c.others);
  for (const QString& title : c.added) sheet.addButtonWithTitle(title);
  ASSERT_EQ(sheet.numberOfButtons(), c.titlesByIndex.size());
  for (int i = 0; i < c.titlesByIndex.size(); ++i) EXPECT_EQ(sheet.buttonTitleAtIndex(i), c.titlesByIndex[i]);
  EXPECT_EQ(sheet.cancelButtonIndex(), c.cancelIndex);
  EXPECT_EQ(sheet.destructiveButtonIndex(), c.destructiveIndex);
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetIndexTest, testing::ValuesIn(kSheetIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlertViewTest, ATouchedButtonTellsTheDelegateThenTheAlertGoesAndIsFreed) {
  Screen screen;
  RecordingDelegate delegate;
  // The alert deletes itself, so it is watched through a QPointer, which turns null when that
  // happens; a raw pointer would dangle.
  QPointer<VZAlertView> alert =
      new VZAlertView("青禾岭登录", "", &delegate, "取消", {"青禾岭帐号登录", "快速注册"});
  alert->show();
  EXPECT_EQ(delegate.log, Log({"will-present"}));
  // Fetched while the alert is up, since the last check needs the layer after the alert is gone.
  QWidget* alertLayer = screen.layers->layer(VZWindowLevel::Alert);
  EXPECT_EQ(alert->parentWidget(), alertLayer);
  EXPECT_TRUE(alert->isVisible());
  // Half of 320x480: the alert is centred on the screen.
  EXPECT_EQ(alert->frame().center(), QPointF(160, 240));
  EXPECT_EQ(screen.window.childAt(5, 5), alert->backdrop()) << "the dimmed screen takes the touches";

  // Index 2 is the second of the other buttons, after cancel at 0. The clicked and will-dismiss
  // calls happen inside click(); did-dismiss needs the event loop to run.
  alert->buttonAtIndex(2)->click();
  EXPECT_EQ(delegate.log, Log({"will-present", "clicked 2", "will-dismiss 2"}));
  ASSERT_TRUE(vztest::RunLoopUntil([&] { return delegate.log.size() == 4; }));
  EXPECT_EQ(delegate.log.back(), "did-dismiss 2");
  EXPECT_TRUE(vztest::RunLoopUntil([&] { return alert.isNull(); }));
  EXPECT_FALSE(alertLayer->isVisible());
}

TEST(AlertViewTest, ADismissalInCodeSkipsTheClickedCallAndARetainedAlertLivesOn) {
  Screen screen;
  RecordingDelegate delegate;
  auto* alert = new VZAlertView("t", "m", &delegate, "确定");
  // This reference must be taken before the dismissal, which would otherwise let the alert be
  // freed and leave the raw pointer used below dangling.
  VZRef<VZAlertView> held(alert);
  alert->show();
  // With false for animated, did-dismiss arrives before the call returns, so the log is complete
  // without running the loop.
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(delegate.log, Log({"will-present", "will-dismiss 0", "did-dismiss 0"}));
  EXPECT_FALSE(alert->isShown());
  // Gives a deferred deletion the chance to happen before the alert is used again.
  vztest::RunLoopFor(20);
  EXPECT_EQ(held.get(), alert);
  alert->dismissWithClickedButtonIndex(0, false);
  alert->clickButton(0);
  EXPECT_EQ(delegate.log.size(), 3u) << "a panel not shown makes no calls";
}

TEST(AlertViewTest, ADelegateFreedFirstIsNotCalled) {
  Screen screen;
  auto delegate = std::make_unique<RecordingDelegate>();
  QPointer<VZAlertView> alert = new VZAlertView("t", "m", delegate.get(), "确定");
  alert->show();
  // The delegate dies while the alert is on screen; delegate() has to read null from then on, not
  // a stale address.
  delegate.reset();
  EXPECT_EQ(alert->delegate(), nullptr);
  // With nobody to tell, the click must still carry the dismissal through to the freeing of the
  // alert.
  alert->clickButton(0);
  EXPECT_TRUE(vztest::RunLoopUntil([&] { return alert.isNull(); }));
}

TEST(AlertViewTest, AnAlertShownWhenItsWindowGoesIsFreedWithIt) {
  auto screen = std::make_unique<Screen>();
  QPointer<VZAlertView> alert = new VZAlertView("t", "m", nullptr, "确定");
  alert->show();
  // Starts an animated dismissal and leaves it unfinished, so the window is destroyed in the
  // middle of it.
  alert->dismissWithClickedButtonIndex(0, true);
  screen.reset();
  EXPECT_TRUE(alert.isNull());
  // Lets anything still queued by the cut-off dismissal run; a callback that touched the freed
  // alert would show up here.
  vztest::RunLoopFor(30);
}

// Whatever held the focus when an alert closes, no field takes it back: a field the user left before the
// alert stays left, and one being edited under a touched alert button ends its editing.
TEST(AlertViewTest, AClosedAlertGivesNoFieldTheFocus) {
  for (const bool leftFirst : {true, false}) {
    Screen screen;
    auto* field = new VZTextField(screen.layers->rootView());
    field->setGeometry(20, 40, 200, 31);
    // A second field that was never edited: Qt can pass focus on to another widget when the
    // focused one is hidden, and this one would be a candidate.
    auto* other = new VZTextField(screen.layers->rootView());
    other->setGeometry(20, 90, 200, 31);
    field->show();
    other->show();
    screen.window.activateWindow();
    // Keyboard focus needs an active window; without the wait the click below might not make the
    // field first responder.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen.window));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 15));
    ASSERT_TRUE(field->isFirstResponder());
    QTest::keyClicks(field, "12");
    if (leftFirst) field->resignFirstResponder();
    QPointer<VZAlertView> alert = new VZAlertView("委托已受理", "", nullptr, "确定");
    alert->show();
    QPushButton* ok = alert->buttonAtIndex(0);
    // A real mouse click on the button, not clickButton(), so that focus moves as it would under a
    // user's touch.
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    ASSERT_TRUE(vztest::RunLoopUntil([&] { return alert.isNull(); }));
    EXPECT_FALSE(field->isFirstResponder()) << leftFirst;
    EXPECT_FALSE(other->isFirstResponder()) << leftFirst;
    // The cast also gives null when no widget has the focus, so either outcome passes as long as
    // no text field holds it.
    EXPECT_FALSE(qobject_cast<VZTextField*>(QApplication::focusWidget())) << leftFirst;
    EXPECT_EQ(field->text(), "12");
  }
}

TEST(ActionSheetTest, ItShowsOnThePopUpLayerAndTellsItsDelegate) {
  Screen screen;
  RecordingDelegate delegate;
  QPointer<VZActionSheet> sheet = new VZActionSheet("调试菜单", &delegate, "返回", "  ^_^  ");
  // With the destructive button at 0 and cancel at 1, "item 0" gets index 2, so the clickButton(5)
  // below presses "item 3". The 28 buttons in all are too many for the height allowed.
  for (int i = 0; i < 26; ++i) sheet->addButtonWithTitle(QString("item %1").arg(i));
  sheet->showInView(screen.layers->rootView());
  EXPECT_EQ(sheet->parentWidget(), screen.layers->layer(VZWindowLevel::PopUp));
  EXPECT_EQ(sheet->frame().bottom(), 480);
  EXPECT_LE(sheet->frame().height(), 440) << "a long list scrolls";
  sheet->clickButton(5);
  ASSERT_TRUE(vztest::RunLoopUntil([&] { return delegate.log.size() == 3; }));
  EXPECT_EQ(delegate.log, Log({"clicked 5", "will-dismiss 5", "did-dismiss 5"}));
  EXPECT_TRUE(vztest::RunLoopUntil([&] { return sheet.isNull(); }));
}

// What an alert and an action sheet look like over a white page, written where VZ_SHOT_DIR says (to be
// looked at), else into the test's folder.
TEST(AlertLookTest, AlertAndSheetDimTheScreenAndShowTheirButtons) {
  // Kept for the whole test, as the pictures go into its documents folder when VZ_SHOT_DIR is
  // empty or unset.
  vztest::ScopedAppFolders folders;
  const QByteArray shots = qgetenv("VZ_SHOT_DIR");
  const QString dir =
      shots.isEmpty() ? QString::fromStdString(folders.documents().path()) : QString::fromUtf8(shots);
  Screen screen;
  auto* alert = new VZAlertView("绑定手机号", "\n\n为了您的交易安全，您需要绑定手机号才能使用委托交易",
                                nullptr, "取消", {"绑定"});
  alert->show();
  QImage image = screen.window.grab().toImage();
  // The pixel positions below count on one image pixel per screen unit, so another size ends the
  // test.
  ASSERT_EQ(image.size(), QSize(320, 480));
  EXPECT_TRUE(image.save(dir + "/alert.png"));
  const QColor corner = image.pixelColor(5, 470);
  EXPECT_LT(corner.red(), 200) << "dimmed";
  EXPECT_GT(corner.red(), 100) << "but not black";
  // A point just inside the top edge of the alert's box, where the fill must be dark and bluish.
  const QColor box = image.pixelColor(30, int(alert->frame().top()) + 6);
  EXPECT_LT(box.red(), 60);
  EXPECT_GT(box.blue(), 60);
  // Not animated, so the alert and its dimming are gone before the sheet is pictured; otherwise
  // the second image would show both.
  alert->dismissWithClickedButtonIndex(0, false);

  auto* sheet =
      new VZActionSheet("调试菜单", nullptr, "返回", "  ^_^  ", {"查看应用基本信息", "查看网络状况"});
  // Given the window itself here, where the test above gives the root view.
  sheet->showInView(&screen.window);
  image = screen.window.grab().toImage();
  EXPECT_TRUE(image.save(dir + "/action_sheet.png"));
  EXPECT_LT(image.pixelColor(5, 100).red(), 200) << "dimmed";
  EXPECT_LT(image.pixelColor(2, 478).red(), 80) << "the sheet's dark panel at the bottom";
  sheet->dismissWithClickedButtonIndex(1, false);
}

}  // namespace

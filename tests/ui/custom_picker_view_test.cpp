// The picker panel on a 320x480 window with layers: where it shows and how its wheel stands above the
// bar, what it preselects, OK and Cancel to the delegate after the pause (the wheel still holding the
// choice), a tap on the dimmed area or the bar, the close-all notification, an owner that goes first, and
// the empty and out-of-range cases. VZ_UI_SHOT_DIR keeps a picture of the open panel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include "kit/app_paths.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/touch.h"
#include "ui/custom_picker_view.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"

namespace {

// Enough turns of the event loop for a slide to end and a freed panel to go.
void Turns() {
  // A fixed number of passes can't hang a test, and an event posted while one pass runs still gets
  // handled by a later one.
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Answers the wheel and records what the panel tells it.
class Owner : public QObject,
              public IVZPickerViewDataSource,
              public IVZPickerViewDelegate,
              public CustomPickerViewDelegate {
 public:
  // One entry for each component, holding its number of rows: {5, 4} is a wheel of two components
  // with five and four rows.
  explicit Owner(QList<int> rows) : rows(std::move(rows)) {}
  int numberOfComponentsInPickerView(VZPickerView*) override { return int(rows.size()); }
  // QList::value gives 0 for a component outside the list, so such a question gets "no rows"
  // instead of an out-of-range access.
  int numberOfRowsInComponent(VZPickerView*, int component) override { return rows.value(component); }
  QString titleForRow(VZPickerView*, int row, int component) override {
    // The number differs for each component as well: row 3 of component 1 ends in 1 * 10 + 3,
    // giving 600013.
    return QString::fromUtf8("股票%1  6000%2").arg(row).arg(component * 10 + row);
  }
  double rowHeightForComponent(VZPickerView*, int) override { return 40; }
  // The rows are read from the wheel during the call itself, so the recorded text shows what a
  // delegate can still read at that moment.
  void pickDone(VZPickerView* picker) override { answers << "done " + Chosen(picker); }
  void pickCancel(VZPickerView* picker) override { answers << "cancel " + Chosen(picker); }

  // Joins the selected rows in component order, such as "2,3" for row 2 of the first component and
  // row 3 of the second. A component without rows shows as -1.
  static QString Chosen(VZPickerView* picker) {
    QStringList rows;
    for (int c = 0; c < picker->numberOfComponents(); ++c)
      rows << QString::number(picker->selectedRowInComponent(c));
    return rows.join(',');
  }

  QList<int> rows;
  QStringList answers;
};

class MainViewFrame : public QXUIFrameWork {
 public:
  QWidget* getMainView() override { return mainView; }
  // A QPointer turns null when the view is destroyed, so the frame never hands out a dead main
  // view.
  QPointer<QWidget> mainView;
};

class CustomPickerViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without animations a slide needs only turns of the event loop, not real time.
    VZViewAnimation::setAnimationsEnabled(false);
    g_strPackagePath = vztest::BundleDir();
    m_oldServices = VZSetUiServices(&services);
    window.resize(320, 480);
    auto* content = new VZView;
    content->setBackgroundColor(QColor(0xf0, 0xf0, 0xf0));
    layers.setRootView(content);
    frame.mainView = content;
    g_uiframeWork = &frame;
    window.show();
  }
  // Runs before the fixture's members are destroyed, so the global frame and services pointers are
  // moved off them while they still exist. The animation switch is global too and would otherwise
  // carry over into later tests.
  void TearDown() override {
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
    VZViewAnimation::setAnimationsEnabled(true);
  }

  // The owner serves as data source and delegate at once. Marks are (row, component) pairs set
  // before the panel shows. The panel frees itself after closing, so a test that closes it keeps
  // the result in a QPointer.
  CustomPickerView* Open(Owner& owner, QList<std::pair<int, int>> rows = {}) {
    auto* panel = new CustomPickerView(&owner);
    panel->setDelegate(&owner);
    for (auto [row, component] : rows) panel->setSelcetRow(row, component);
    panel->show();
    return panel;
  }

  QWidget* PopUps() const { return layers.layer(VZWindowLevel::PopUp); }

  // Lets the slide end and the pause before the answer run out.
  void Settle(CustomPickerView* panel) {
    // The order matters: the slide ends first, then the whole pause passes and the panel is
    // stepped to give its answer, and the last turns free it. A panel with no answer pending can
    // go in these first turns, and a raw pointer wouldn't notice, so callers pass null for it.
    Turns();
    clock.Advance(CustomPickerView::kDelegateDelayMs);
    if (panel) panel->stepAnimation();
    Turns();
  }

  void Shot(const char* name) {
    // With the variable unset or empty nothing is written. The folder must exist already, because
    // saving a picture doesn't create it.
    const QString folder = qEnvironmentVariable("VZ_UI_SHOT_DIR");
    if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
  }

  vztest::ScopedAppFolders folders;
  vztest::ManualUiClock clock;
  QXUIFrameServices services;
  IVZUiServices* m_oldServices = nullptr;
  MainViewFrame frame;
  QWidget window;
  // Declared after the window it is built on, so it is also destroyed before it.
  VZWindowLayers layers{&window};
};

TEST_F(CustomPickerViewTest, ShowsOverTheApplicationFrameWithTheWheelRightAboveTheBar) {
  Owner owner({5});
  CustomPickerView* panel = Open(owner);
  Shot("custom_picker_320x480.png");

  EXPECT_EQ(panel->parentWidget(), PopUps());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->frame(), QRectF(0, 20, 320, 460)) << "the screen below the status bar";
  // Bar and wheel are placed in the panel's own coordinates, not the window's. The bar runs from
  // 460 - 67 = 393 to 460 and the wheel from 177 to 393, touching without a gap.
  EXPECT_EQ(panel->barView()->frame(), QRectF(0, 460 - 67, 320, 67));
  EXPECT_EQ(panel->picker()->frame(), QRectF(0, 460 - 67 - 216, 320, 216));
  // Both buttons keep to the bar and widen with the panel, Cancel left of OK.
  for (VZButton* button : {panel->okButton(), panel->cancelButton()}) {
    // The buttons' frames are in the same coordinates as the bar's, so they can be compared
    // directly.
    EXPECT_TRUE(panel->barView()->frame().contains(button->frame())) << button->currentTitle().toStdString();
    EXPECT_GT(button->frame().width(), 75);
  }
  EXPECT_LT(panel->cancelButton()->frame().right(), panel->okButton()->frame().left());
  EXPECT_EQ(panel->okButton()->currentTitle(), QString::fromUtf8("确 定"));
  EXPECT_EQ(panel->cancelButton()->currentTitle(), QString::fromUtf8("取 消"));
  EXPECT_FALSE(panel->okButton()->backgroundImage(VZControlState::Normal).isNull()) << "bundle picture";
  EXPECT_FALSE(panel->barView()->image().isNull());

  const QImage shown = window.grab().toImage();
  // The point lies above the wheel, whose top is at 20 + 177 = 197 in the window, so it shows only
  // the content's 0xf0 grey through the dimming.
  const QColor dim = shown.pixelColor(160, 100);
  EXPECT_LT(dim.red(), 0xf0) << "the layer dims what lies under it";
  EXPECT_GT(dim.red(), 0x60) << "and lets it show through";
}

TEST_F(CustomPickerViewTest, LandscapeWindowKeepsTheBarAtTheBottomEdge) {
  window.resize(480, 320);
  // With the status bar hidden before opening, the panel starts at y 0 and takes the full 320
  // pixels.
  layers.setStatusBarHidden(true);
  Owner owner({3});
  CustomPickerView* panel = Open(owner);
  EXPECT_EQ(panel->frame(), QRectF(0, 0, 480, 320));
  EXPECT_EQ(panel->barView()->frame(), QRectF(0, 320 - 67, 480, 67));
  // QRectF::bottom() is top plus height, so the wheel's bottom equals the bar's top, 253; an
  // integer QRect would give one less.
  EXPECT_EQ(panel->picker()->frame().bottom(), 320 - 67);
  EXPECT_EQ(panel->picker()->frame().width(), 480);
}

struct PreselectCase {
  const char* name;
  QList<int> rows;
  // Applied in list order, which is what lets a later mark for a component replace an earlier one.
  QList<std::pair<int, int>> marks;  // (row, component)
  QString selected;
};

class PreselectTest : public CustomPickerViewTest, public testing::WithParamInterface<PreselectCase> {};

// Five rows are numbered 0 to 4, so 5 is the first row past the end. A bad mark is dropped, not
// moved to the nearest row: 5 leaves row 0 selected, not row 4. It also leaves the other marks
// alone, as {1, 3} does with {2, 0}.
const PreselectCase kPreselects[] = {
    {"NoMarkSelectsRowZero", {5}, {}, "0"},
    {"MarkedRow", {5}, {{3, 0}}, "3"},
    {"LaterMarkReplaces", {5}, {{3, 0}, {1, 0}}, "1"},
    {"EveryComponent", {5, 4}, {{2, 0}, {3, 1}}, "2,3"},
    {"RowPastTheEndIsSkipped", {5}, {{5, 0}}, "0"},
    {"NegativeRowIsSkipped", {5}, {{-1, 0}}, "0"},
    {"MissingComponentIsSkipped", {5}, {{2, 0}, {1, 3}}, "2"},
};

TEST_P(PreselectTest, SelectsTheMarkedRowsThatTheWheelHas) {
  Owner owner(GetParam().rows);
  CustomPickerView* panel = Open(owner, GetParam().marks);
  EXPECT_EQ(Owner::Chosen(panel->picker()), GetParam().selected);
}

// GoogleTest needs case names that are unique and made of letters and digits, hence the
// run-together words in the table.
INSTANTIATE_TEST_SUITE_P(Rows, PreselectTest, testing::ValuesIn(kPreselects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomPickerViewTest, OkAndCancelAnswerAfterThePauseWithTheChosenRows) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Owner owner({6});
    QPointer<CustomPickerView> panel = Open(owner, {{2, 0}});
    // Moves the wheel away from the preselected row 2, so an answer of 4 can only come from the
    // wheel's present position and not from the mark.
    panel->picker()->selectRow(4, 0);
    vztest::Finger(ok ? panel->okButton() : panel->cancelButton()).Tap(QPointF(10, 10));
    EXPECT_TRUE(panel->isClosing());
    EXPECT_TRUE(owner.answers.isEmpty()) << "the panel first slides away";

    Turns();
    ASSERT_TRUE(panel) << "the pending answer holds the panel";
    EXPECT_FALSE(panel->isVisible()) << "off the screen once the slide ended";
    // One millisecond short of the pause must give nothing and the last millisecond must give the
    // answer, which pins the length to exactly kDelegateDelayMs.
    clock.Advance(CustomPickerView::kDelegateDelayMs - 1);
    panel->stepAnimation();
    EXPECT_TRUE(owner.answers.isEmpty());
    clock.Advance(1);
    panel->stepAnimation();
    EXPECT_EQ(owner.answers, QStringList{ok ? "done 4" : "cancel 4"});

    Turns();
    EXPECT_FALSE(panel) << "freed after its answer";
  }
}

TEST_F(CustomPickerViewTest, ASecondTapWhileClosingAnswersNothingMore) {
  Owner owner({3});
  QPointer<CustomPickerView> panel = Open(owner);
  vztest::Finger(panel->okButton()).Tap(QPointF(10, 10));
  // No turn of the event loop lies between the taps, so the panel is still there to receive this
  // one. The first tap decides: "done 0" arrives and no "cancel 0" follows.
  vztest::Finger(panel->cancelButton()).Tap(QPointF(10, 10));
  Settle(panel);
  EXPECT_EQ(owner.answers, QStringList{"done 0"});
}

TEST_F(CustomPickerViewTest, TapOnTheDimmedAreaCancelsButTapOnTheBarDoesNothing) {
  Owner owner({3});
  QPointer<CustomPickerView> panel = Open(owner);
  // The bar is 67 high, so 4 and 60 pixels below its top are both on it, near its upper and lower
  // edges.
  const QPointF onBar(160, panel->barView()->frame().top() + 4);
  vztest::Finger(panel).Tap(onBar);
  vztest::Finger(panel).Tap(QPointF(160, panel->barView()->frame().top() + 60));
  EXPECT_FALSE(panel->isClosing()) << "the bar outside the buttons";

  // The finger may move between down and up, here by 10 and 20 pixels, and still cancel. Both
  // points are well above the wheel's top at 177.
  vztest::Finger(panel).Down(QPointF(160, 60)).Up(QPointF(170, 80));
  EXPECT_TRUE(panel->isClosing());
  Settle(panel);
  EXPECT_EQ(owner.answers, QStringList{"cancel 0"});
}

TEST_F(CustomPickerViewTest, CloseAllClosesEveryOpenPanelWithoutTellingTheDelegates) {
  Owner first({3}), second({4});
  QPointer<CustomPickerView> a = Open(first), b = Open(second);
  VZNotificationCenter::Default().Post(kVZNoticeClosePicker);
  EXPECT_TRUE(a->isClosing());
  EXPECT_TRUE(b->isClosing());
  // Closing and owing an answer are separate states: after OK or Cancel the panel has both, after
  // close-all only the first.
  EXPECT_FALSE(a->isAnswerPending());
  Settle(nullptr);
  Turns();
  EXPECT_FALSE(a) << "freed once off the screen";
  EXPECT_FALSE(b);
  EXPECT_TRUE(first.answers.isEmpty());
  EXPECT_TRUE(second.answers.isEmpty());
}

TEST_F(CustomPickerViewTest, AClosedPanelNoLongerHearsCloseAll) {
  Owner owner({3});
  QPointer<CustomPickerView> panel = Open(owner);
  vztest::Finger(panel->cancelButton()).Tap(QPointF(10, 10));
  // Ends the slide but leaves the clock alone, so the notification comes while the cancel answer
  // is still waiting for its pause.
  Turns();
  VZNotificationCenter::Default().Post(kVZNoticeClosePicker);
  Settle(panel);
  EXPECT_EQ(owner.answers, QStringList{"cancel 0"}) << "an answer already on its way still arrives";
}

TEST_F(CustomPickerViewTest, AnOwnerThatGoesFirstEmptiesAndClosesThePanel) {
  // Held by pointer so that the owner can be destroyed in the middle of the test while the panel
  // is open.
  auto owner = std::make_unique<Owner>(QList<int>{4});
  QPointer<CustomPickerView> panel = Open(*owner, {{2, 0}});
  owner.reset();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isClosing());
  // The wheel has let go of its data source, so it no longer puts questions to the destroyed
  // owner.
  EXPECT_EQ(panel->picker()->numberOfComponents(), 0);
  Settle(nullptr);
  Turns();
  EXPECT_FALSE(panel);
}

TEST_F(CustomPickerViewTest, AWheelWithoutRowsShowsLogsAndStillCancels) {
  // One component with no rows: the wheel has a column but nothing to select, and the mark for row
  // 0 finds no row either.
  Owner owner({0});
  QPointer<CustomPickerView> panel = Open(owner, {{0, 0}});
  EXPECT_TRUE(panel->isVisible());
  const std::string log = vztest::ReadWholeFile(folders.documents().File("crashlog.txt"));
  EXPECT_NE(log.find("without any row"), std::string::npos) << log;
  vztest::Finger(panel->okButton()).Tap(QPointF(10, 10));
  Settle(panel);
  EXPECT_EQ(owner.answers, QStringList{"done -1"}) << "the owner reads no row from the wheel";
}

TEST_F(CustomPickerViewTest, WithoutAMainViewNothingShowsAndThePanelIsFreed) {
  frame.mainView = nullptr;
  Owner owner({3});
  QPointer<CustomPickerView> panel = Open(owner);
  // The panel outlives show() even when it can't be shown and goes only in a later turn, so the
  // pointer returned by Open is still good here.
  EXPECT_FALSE(panel->isShown());
  EXPECT_EQ(panel->parentWidget(), nullptr);
  Turns();
  EXPECT_FALSE(panel);
}

}  // namespace

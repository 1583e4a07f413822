// The scrollable stock title over a frame whose page in front is a stock page with one requesting
// component: stepping a list of three stocks by arrow and by swipe past both ends (the code written into
// the page parameters with "Old_PageId", the page shown again, its component requesting the new code),
// the short lists, the picker over the whole list, landscape, a frame without a model, the model's
// inserts, and the page building and syncing its title. VZ_UI_SHOT_DIR keeps pictures of the title and of
// its picker on a 320x480 window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "app/ui_public_proxy.h"
#include "config/setting_vars_proxy.h"
#include "kit/app_paths.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/touch.h"
#include "ui/frame_ui_services.h"
#include "ui/page_view.h"
#include "ui/scrollable_title.h"
#include "ui_test_support.h"

namespace {

constexpr int kStockPage = 2205;

// Handling one queued call may queue another, so a single pass might not reach the end of the
// chain.
void ScrollableTitleTurns() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// Requests with the code its page parameters name.
class StockComp : public CompView {
 public:
  using CompView::CompView;
  // Records the code as it stands at the moment of the request, so a request sent before the
  // parameters were replaced would show the old stock. Without parameters an empty string is
  // recorded.
  void requestData(bool) override {
    const VZPageData& data = getPageData();
    requested << (data ? data->value(kVZPageParamStockCode).toString() : QString());
  }
  QStringList requested;
};

// The page in front is the test's; switches to it hand over the parameters, as the router does for the
// page already in front.
class TitleFrame : public QXUIFrameWork {
 public:
  // The page is held by QPointer, so once it is deleted this gives null and not a dangling
  // pointer.
  QWidget* getCurPage() override { return page; }
  QWidget* getCurPageView() override { return page; }
  QWidget* getMainView() override { return mainView; }
  int getPagesOrientation() override { return orientation; }
  // Hands out the frame's own model whatever the argument. Clearing keepsModel makes the frame one
  // without a model, even after a title has been filled.
  ScrollableTitleModel* getCurPageScrollableTitlesModel(int) override {
    return keepsModel ? &model : nullptr;
  }
  bool goToPageWithId(int pageId, const VZPageData& param) override {
    // Written down before the page is checked, so a switch to a wrong page id is also seen by the
    // tests, as "2205 600000" is for the right one.
    switches << QString("%1 %2").arg(pageId).arg(param ? param->value(kVZPageParamStockCode).toString() : "");
    if (page && page->getPageId() == pageId) page->setPageData(param);
    return true;
  }
  QPointer<PageView> page;
  QPointer<QWidget> mainView;
  int orientation = kVZOrientationPortrait;
  ScrollableTitleModel model;
  bool keepsModel = true;
  QStringList switches;
};

// Names and codes are parallel lists: the same index in both is the same stock.
const QStringList kNames = {QString::fromUtf8("浦发银行"), QString::fromUtf8("平安银行"),
                            QString::fromUtf8("宁德时代")};
const QStringList kCodes = {"600000", "000001", "300750"};

class ScrollableTitleTest : public testing::Test {
 protected:
  void SetUp() override {
    // With animations off, view changes take effect at once and the tests can check frames right
    // after an action. TearDown turns them on again, as the switch is global.
    VZViewAnimation::setAnimationsEnabled(false);
    g_strPackagePath = vztest::BundleDir();
    // The services in place before are kept, so TearDown can put them back for the tests that
    // follow.
    m_oldServices = VZSetUiServices(&services);
    window.resize(320, 480);
    content = new VZView;
    content->setBackgroundColor(QColor(0xf4, 0xf4, 0xf4));
    layers.setRootView(content);
    bar = new VZView(content);
    bar->setFrame(QRectF(0, 0, 320, 44));
    bar->setBackgroundColor(QColor(0x9c, 0x10, 0x10));
    page = new PageView(content);
    // The page starts right below the 44 points of the bar.
    page->setFrame(QRectF(0, 44, 320, 416));
    page->setPageId(kStockPage);
    // A child of the page, so that the page can reach it when its parameters change and ask it to
    // request.
    comp = new StockComp(page);
    frame.page = page;
    frame.mainView = content;
    // The title and the page find the frame through this global, so it has to be set before a test
    // builds a title or shows a page.
    g_uiframeWork = &frame;
    window.show();
  }
  void TearDown() override {
    // Cleared here because the frame is a member of the fixture: the members are destroyed after
    // TearDown, and widgets going away then must not reach a frame that may already be gone.
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
    VZViewAnimation::setAnimationsEnabled(true);
  }

  // A built title in the bar over the model's list.
  ScrollableTitleView* Title(const QStringList& names, const QStringList& codes, int focus) {
    // The lists are handed over as shared pointers, so the model and a view showing them can work
    // on the same objects.
    frame.model.set_titles(std::make_shared<QStringList>(names));
    frame.model.set_codes(std::make_shared<QStringList>(codes));
    frame.model.set_foucusIdex(focus);
    auto* title = new ScrollableTitleView(bar);
    // The order counts: the labels and buttons are built first, then laid out in the frame, and
    // filled from the model last. Until that sync the labels keep their placeholder text.
    title->initWithXibCode();
    // Centred in the bar: (320 - 206) / 2 = 57 points are left on each side.
    title->setFrame(QRectF((320 - 206) / 2, 4, 206, 36));
    title->show();
    title->syscTitlesModel();
    return title;
  }

  // Releases a swipe and lets the window come to rest on its page.
  void Swipe(ScrollableTitleView* title, double dx) {
    // About the middle of the scroll window, which is 105 wide.
    const QPointF from(52, 10);
    vztest::Finger(title->scrollView(), &clock).Drag(from, from + QPointF(dx, 0), 4, 10);
    clock.Advance(400);
    // The clock alone does not move the content. This step finishes the glide and lets the title
    // take over the page it came to rest on.
    title->scrollView()->stepAnimation();
  }

  void Shot(const char* name) {
    // Without the variable, which is the normal case, no picture is written.
    const QString folder = qEnvironmentVariable("VZ_UI_SHOT_DIR");
    if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
  }

  // Reads the parameters the page has now. They must have been set, as after a switch, because the
  // pointer is followed unchecked.
  QString Param(const char* key) const { return page->getPageData()->value(key).toString(); }

  // Declared first, so it is set up before the other members and destroyed after them.
  uitest::ScopedUiEnvironment env;
  vztest::ManualUiClock clock;
  QXUIFrameServices services;
  IVZUiServices* m_oldServices = nullptr;
  TitleFrame frame;
  QWidget window;
  // Takes the window's address, so the window has to be declared before it.
  VZWindowLayers layers{&window};
  VZView* content = nullptr;
  VZView* bar = nullptr;
  PageView* page = nullptr;
  StockComp* comp = nullptr;
};

enum class Step { LeftArrow, RightArrow, SwipeBack, SwipeForward };

TEST_F(ScrollableTitleTest, StepsThroughThreeStocksByArrowAndSwipeWrappingAtBothEnds) {
  ScrollableTitleView* title = Title(kNames, kCodes, 0);
  Shot("scrollable_title_320x480.png");
  ASSERT_EQ(title->labelCenter()->text(), kNames[0]);
  // The neighbours are taken around the ends: left of 0 in a list of three is (0 + 3 - 1) % 3 = 2.
  EXPECT_EQ(title->labelLeft()->text(), kNames[2]) << "the list wraps";
  EXPECT_EQ(title->labelRight()->text(), kNames[1]);
  EXPECT_EQ(title->labelCenterBottom()->text(), kCodes[0]);
  EXPECT_TRUE(frame.switches.isEmpty()) << "a sync on the focus only draws";

  struct Case {
    Step step;
    int index;
  };
  // The cases form one walk, each starting where the last ended: 0, 2, 0, 1, 2, 0 by arrow, then
  // 2, 1, 2, 0 by swipe. Both ways pass over the start and over the end, so the order of the rows
  // matters.
  const Case cases[] = {
      {Step::LeftArrow, 2},  {Step::RightArrow, 0},   {Step::RightArrow, 1},
      {Step::RightArrow, 2}, {Step::RightArrow, 0},   {Step::SwipeBack, 2},
      {Step::SwipeBack, 1},  {Step::SwipeForward, 2}, {Step::SwipeForward, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << int(c.step) << " to " << c.index);
    // Emptied for every step, so the comparisons with one-element lists below also catch a second
    // switch or a repeated request.
    frame.switches.clear();
    comp->requested.clear();
    switch (c.step) {
      case Step::LeftArrow:
        // A real tap and not a call of the handler, so the button's connection is tested too.
        vztest::Finger(title->leftArrowBtn()).Tap(QPointF(5, 5));
        break;
      case Step::RightArrow:
        vztest::Finger(title->rightArrowBtn()).Tap(QPointF(5, 5));
        break;
      case Step::SwipeBack:
        // 70 is more than half of a 105 point page, enough to turn it. A finger moving right
        // brings in the stock before, one moving left the stock after.
        Swipe(title, 70);
        break;
      case Step::SwipeForward:
        Swipe(title, -70);
        break;
    }
    const QString code = kCodes[c.index];
    EXPECT_EQ(title->indexFocused(), c.index);
    EXPECT_EQ(frame.model.foucusIdex(), c.index) << "the focus goes back to the model";
    EXPECT_EQ(frame.switches, QStringList{QString("%1 %2").arg(kStockPage).arg(code)}) << "shown again";
    EXPECT_EQ(Param(kVZPageParamStockCode), code);
    // The step stays on the same page, so the old page id is the page's own.
    EXPECT_EQ(page->getPageData()->value("Old_PageId").toInt(), kStockPage);
    EXPECT_EQ(comp->requested, QStringList{code}) << "the page requests the new stock";
    // The chosen code is also kept outside the page, in the settings that other screens read.
    EXPECT_EQ(QX_Setting_Vars_Proxy::GetStockCode(), code);
    EXPECT_EQ(title->labelCenter()->text(), kNames[c.index]);
    EXPECT_EQ(title->labelCenterBottom()->text(), code);
    // The content is three pages of 105. After each step it jumps back to the middle one and the
    // labels are filled anew, so there is always a page on both sides to swipe to.
    EXPECT_EQ(title->scrollView()->contentOffset(), QPointF(105, 0)) << "back on the centre page";
  }
}

TEST_F(ScrollableTitleTest, ASwipeThatRestsOnTheCentrePageChangesNothing) {
  ScrollableTitleView* title = Title(kNames, kCodes, 1);
  // 20 points are far from half a page (52.5), so the content goes back to the page it came from.
  vztest::Finger(title->scrollView(), &clock).Drag(QPointF(52, 10), QPointF(72, 10), 4, 10, 200);
  clock.Advance(400);
  title->scrollView()->stepAnimation();
  EXPECT_EQ(title->indexFocused(), 1);
  EXPECT_TRUE(frame.switches.isEmpty());
  EXPECT_TRUE(comp->requested.isEmpty());
}

TEST_F(ScrollableTitleTest, OneStockHidesTheArrowsAndNeverSwitches) {
  ScrollableTitleView* title = Title({kNames[0]}, {kCodes[0]}, 0);
  EXPECT_TRUE(VZIsHidden(title->leftArrowBtn()));
  EXPECT_TRUE(VZIsHidden(title->rightArrowBtn()));
  // All three pages show the only stock, so a swipe brings up the same name whichever way it goes.
  for (QLabel* label : {title->labelLeft(), title->labelCenter(), title->labelRight()})
    EXPECT_EQ(label->text(), kNames[0]);
  for (QLabel* label : {title->labelLeftBottom(), title->labelCenterBottom(), title->labelRightBottom()})
    EXPECT_EQ(label->text(), kCodes[0]);
  Swipe(title, -70);
  // The handler is called directly, as the arrow is hidden and cannot be tapped.
  title->onClickedLeftArrowBtn();
  EXPECT_EQ(title->indexFocused(), 0);
  EXPECT_TRUE(frame.switches.isEmpty());
  // The swipe changed no stock, but the content must still return to the centre, or the next swipe
  // would start from an outer page.
  EXPECT_EQ(title->scrollView()->contentOffset(), QPointF(105, 0));
  // The refused step is not silent: it leaves a line in the log in the documents folder.
  const std::string log = vztest::ReadWholeFile(std::string(g_strDocumentPath) + "/crashlog.txt");
  EXPECT_NE(log.find("no other stock to step to"), std::string::npos) << log;
}

TEST_F(ScrollableTitleTest, TwoStocksShowTheOtherOnBothSidesAndStepEitherWay) {
  ScrollableTitleView* title = Title(kNames.mid(0, 2), kCodes.mid(0, 2), 0);
  EXPECT_FALSE(VZIsHidden(title->leftArrowBtn()));
  // With two stocks the one before and the one after are the same: from 0, both (0 + 2 - 1) % 2
  // and (0 + 1) % 2 give 1.
  EXPECT_EQ(title->labelLeft()->text(), kNames[1]);
  EXPECT_EQ(title->labelRight()->text(), kNames[1]);
  title->onClickedLeftArrowBtn();
  EXPECT_EQ(title->indexFocused(), 1);
  title->onClickedLeftArrowBtn();
  EXPECT_EQ(title->indexFocused(), 0);
  title->onClickedRightArrowBtn();
  EXPECT_EQ(title->indexFocused(), 1);
  // The switches are not cleared between the steps, so this checks their order and that each step
  // made exactly one.
  EXPECT_EQ(frame.switches, (QStringList{"2205 000001", "2205 600000", "2205 000001"}));
}

TEST_F(ScrollableTitleTest, AnEmptyListKeepsTheLabelsAndOpensNoPicker) {
  // With no stocks the focus is -1, and the sync must not index the lists with it. The labels keep
  // the text they were built with.
  ScrollableTitleView* title = Title({}, {}, -1);
  EXPECT_EQ(title->labelCenter()->text(), "Label");
  title->onClickedRightArrowBtn();
  Swipe(title, 70);
  vztest::Finger(title->touchView()).Tap(QPointF(50, 18));
  EXPECT_EQ(title->labelCenter()->text(), "Label");
  EXPECT_TRUE(frame.switches.isEmpty());
  // Pickers are put in the pop-up layer of the window, so that is where one would be found.
  EXPECT_EQ(layers.layer(VZWindowLevel::PopUp)->findChild<CustomPickerView*>(), nullptr);
  EXPECT_EQ(title->scrollView()->contentOffset(), QPointF(105, 0));
}

TEST_F(ScrollableTitleTest, ATapOpensThePickerOnTheFocusAndOkSwitchesToTheChosenStock) {
  ScrollableTitleView* title = Title(kNames, kCodes, 1);
  vztest::Finger(title->touchView()).Tap(QPointF(50, 18));
  // The picker frees itself after it has answered. A QPointer turns null then, which the test
  // relies on below.
  QPointer<CustomPickerView> picker = layers.layer(VZWindowLevel::PopUp)->findChild<CustomPickerView*>();
  ASSERT_TRUE(picker);
  Shot("scrollable_title_picker_320x480.png");
  VZPickerView* wheel = picker->picker();
  EXPECT_EQ(wheel->numberOfRowsInComponent(0), 3);
  EXPECT_EQ(wheel->selectedRowInComponent(0), 1) << "opens on the focused stock";
  // A row is the name, two spaces and the code.
  EXPECT_EQ(title->titleForRow(wheel, 2, 0), kNames[2] + "  " + kCodes[2]);
  // Row 3 is one past the last of three stocks; it gives empty text and reads nothing beyond the
  // list.
  EXPECT_EQ(title->titleForRow(wheel, 3, 0), QString());

  // Turning the wheel alone changes nothing in the title; the row counts once OK is tapped.
  wheel->selectRow(2, 0);
  vztest::Finger(picker->okButton()).Tap(QPointF(5, 5));
  ScrollableTitleTurns();
  // The answer is held back by this delay after the tap. The turns before it let the queued work
  // of the tap run, and those after the step deliver the answer and let the picker go.
  clock.Advance(CustomPickerView::kDelegateDelayMs);
  picker->stepAnimation();
  ScrollableTitleTurns();
  EXPECT_EQ(title->indexFocused(), 2);
  EXPECT_EQ(frame.model.foucusIdex(), 2);
  EXPECT_EQ(frame.switches, QStringList{"2205 300750"});
  EXPECT_FALSE(picker) << "freed once it answered";

  // Cancel changes nothing.
  vztest::Finger(title->touchView()).Tap(QPointF(50, 18));
  picker = layers.layer(VZWindowLevel::PopUp)->findChild<CustomPickerView*>();
  ASSERT_TRUE(picker);
  // Row 0 is not the focused stock, so a cancel that was taken for an OK would move the focus and
  // be noticed below.
  picker->picker()->selectRow(0, 0);
  vztest::Finger(picker->cancelButton()).Tap(QPointF(5, 5));
  ScrollableTitleTurns();
  clock.Advance(CustomPickerView::kDelegateDelayMs);
  picker->stepAnimation();
  ScrollableTitleTurns();
  EXPECT_EQ(title->indexFocused(), 2);
  // Still the single entry from the OK above, as the list was not cleared in between.
  EXPECT_EQ(frame.switches, QStringList{"2205 300750"});
}

TEST_F(ScrollableTitleTest, ASwipeStartedOnTheTitleOpensNoPicker) {
  ScrollableTitleView* title = Title(kNames, kCodes, 0);
  // The finger goes down on the view that catches taps but moves 30 points before it lifts, which
  // makes it a drag.
  vztest::Finger(title->touchView(), &clock).Drag(QPointF(50, 18), QPointF(20, 18));
  EXPECT_EQ(layers.layer(VZWindowLevel::PopUp)->findChild<CustomPickerView*>(), nullptr);
}

TEST_F(ScrollableTitleTest, LandscapeShowsNamesOnlyAndOpensNoPicker) {
  for (double height : {40.0, 36.0}) {
    SCOPED_TRACE(height);
    // Set before the title is built, because building reads the orientation to choose frames and
    // parts.
    frame.orientation = 3;
    auto* title = new ScrollableTitleView(bar);
    title->initWithXibCode();
    // In landscape the title gives itself a frame, so it has the right size before anyone lays it
    // out.
    EXPECT_EQ(title->frame(), QRectF(240, 0, 175, 40));
    EXPECT_EQ(title->leftArrowBtn()->frame(), QRectF(2, 0, 50, 40));
    title->show();
    title->setFrame(QRectF(0, 0, 175, height));
    // The tap catcher and the code labels are made but not placed: hidden, outside the scroll window,
    // and they go with the title.
    QPointer<QWidget> touch = title->touchView();
    QPointer<QWidget> code = title->labelCenterBottom();
    for (QWidget* part : {touch.data(), code.data()}) {
      EXPECT_FALSE(part->isVisible());
      EXPECT_FALSE(title->scrollView()->isAncestorOf(part));
    }
    // The height decides and not the orientation: at 36 the name takes the upper half, 18, and at
    // 40 the whole bar.
    EXPECT_EQ(title->labelCenter()->geometry().height(), height == 36 ? 18 : 40);
    EXPECT_EQ(title->leftArrowBtn()->frame(), QRectF(2, 0, 50, 40)) << "arrows keep their frames";
    EXPECT_EQ(title->labelCenter()->palette().color(QPalette::WindowText), QColor(Qt::black));
    delete title;
    EXPECT_TRUE(touch.isNull()) << "the tap catcher outlives its title";
    EXPECT_TRUE(code.isNull()) << "a code label outlives its title";
  }
}

TEST_F(ScrollableTitleTest, PortraitBuildAndLayout) {
  ScrollableTitleView* title = Title(kNames, kCodes, 0);
  EXPECT_EQ(title->tag(), 3);
  EXPECT_EQ(title->scrollView()->frame(), QRectF((206 - 105) / 2.0, 0, 105, 36));
  // The arrow ends where the scroll window begins: (206 - 105) / 2 = 50.5, less its width of 30,
  // gives 20.5. It is 4 points higher than the title and reaches 2 past it above and below.
  EXPECT_EQ(title->leftArrowBtn()->frame(), QRectF((206 - 105) / 2.0 - 30, -2, 30, 40));
  EXPECT_EQ(title->scrollView()->contentSize(), QSizeF(315, 18));
  // The centre page starts at 105 in the content. With the content scrolled by 105 its frame in
  // the window starts at 0.
  EXPECT_EQ(title->touchView()->frame(), QRectF(0, 0, 105, 36)) << "the centre page, seen through the window";
  // Half of the 36 points goes to the name, and the code sits in the half below.
  EXPECT_EQ(title->labelCenterBottom()->geometry(), QRect(0, 18, 105, 18));
  EXPECT_EQ(title->scrollView()->accessibleName(), QString::fromUtf8("切换滚轮"));
  EXPECT_EQ(VZTag(title->rightArrowBtn()), ScrollableTitleView::kTagRightArrow);
  EXPECT_EQ(VZTag(title->labelCenter()), ScrollableTitleView::kTagCenterName);
}

TEST_F(ScrollableTitleTest, WithoutAModelTheCodeIsSetButThePageStays) {
  ScrollableTitleView* title = Title(kNames, kCodes, 0);
  // Taken away after the sync, so the title still has its lists and can step through them, but has
  // no model to write the focus back to.
  frame.keepsModel = false;
  title->onClickedRightArrowBtn();
  EXPECT_EQ(title->labelCenter()->text(), kNames[1]);
  EXPECT_EQ(QX_Setting_Vars_Proxy::GetStockCode(), kCodes[1]);
  EXPECT_TRUE(frame.switches.isEmpty());
}

TEST_F(ScrollableTitleTest, AStockWithoutCodeShowsNoCodeAndGetsNoSwitch) {
  // Three names but only two codes, so the stock at index 2 has none.
  ScrollableTitleView* title = Title(kNames, kCodes.mid(0, 2), 1);
  title->onClickedRightArrowBtn();
  EXPECT_EQ(title->indexFocused(), 2);
  EXPECT_EQ(title->labelCenterBottom()->text(), QString());
  // The codes that do exist stay with their names: the left neighbour of 2 is 1.
  EXPECT_EQ(title->labelLeftBottom()->text(), kCodes[1]);
  // Without a code there is nothing to show on the page, so it is left as it is although the title
  // has moved on.
  EXPECT_TRUE(frame.switches.isEmpty());
}

// One insert: the lists and focus before, the code and name put in, and the lists and focus
// expected after.
struct InsertCase {
  const char* name;
  QStringList titles, codes;
  int focus;
  QString code, stockName;
  QStringList wantTitles, wantCodes;
  int wantFocus;
};

// A known code is not added twice: it gets the focus, and its name is replaced only by one that is
// not empty. A new code goes in at the focus, so the stock there moves back: "9" at focus 2 of 1,
// 2, 3 gives 1, 2, 9, 3. A focus equal to the number of codes appends; one further out changes
// nothing. A focus of -1 on empty lists becomes 0.
const InsertCase kInserts[] = {
    {"KnownCodeIsFocusedAndRenamed",
     {"a", "b", "c"},
     {"1", "2", "3"},
     0,
     "2",
     "B",
     {"a", "B", "c"},
     {"1", "2", "3"},
     1},
    {"KnownCodeSameNameIsFocused", {"a", "b"}, {"1", "2"}, 0, "2", "b", {"a", "b"}, {"1", "2"}, 1},
    {"KnownCodeWithoutNameKeepsItsName", {"a", "b"}, {"1", "2"}, 0, "2", "", {"a", "b"}, {"1", "2"}, 1},
    {"NewCodeAtTheFocus",
     {"a", "b", "c"},
     {"1", "2", "3"},
     2,
     "9",
     "z",
     {"a", "b", "z", "c"},
     {"1", "2", "9", "3"},
     2},
    {"EmptyModel", {}, {}, -1, "9", "z", {"z"}, {"9"}, 0},
    {"NoNameUsesTheCode", {}, {}, -1, "9", "", {"9"}, {"9"}, 0},
    {"NoCodeChangesNothing", {"a"}, {"1"}, 0, "", "z", {"a"}, {"1"}, 0},
    {"FocusPastTheEndChangesNothing", {"a"}, {"1"}, 5, "9", "z", {"a"}, {"1"}, 5},
    {"ShortNameListTakesTheNameAtItsEnd",
     {"a"},
     {"1", "2", "3"},
     3,
     "9",
     "z",
     {"a", "z"},
     {"1", "2", "3", "9"},
     3},
};

class InsertTest : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertTest, PutsTheStockInTheList) {
  const InsertCase& c = GetParam();
  ScrollableTitleModel model;
  EXPECT_EQ(model.groupId(), -1);
  // The cases with no titles and focus -1 leave the model as it was constructed, which tests that
  // a new model can take an insert without any setter being called.
  if (c.focus != -1 || !c.titles.isEmpty()) {
    model.set_titles(std::make_shared<QStringList>(c.titles));
    model.set_codes(std::make_shared<QStringList>(c.codes));
    model.set_foucusIdex(c.focus);
  }
  // Kept before the insert to compare the pointers afterwards, since equal contents would not show
  // that the list is the same object.
  const VZSharedStrings shared = model.titles();
  model.insertCode(c.code, c.stockName);
  EXPECT_EQ(*model.titles(), c.wantTitles);
  EXPECT_EQ(*model.codes(), c.wantCodes);
  EXPECT_EQ(model.foucusIdex(), c.wantFocus);
  EXPECT_EQ(model.titles(), shared) << "the same list object, so views showing it see the insert";
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Model, InsertTest, testing::ValuesIn(kInserts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollableTitleTest, ThePageBuildsItsTitleFillsTheModelAndSyncsWhenShown) {
  auto* item = new VZNavigationItem;
  auto* title = new ScrollableTitleView;
  item->setTitleView(title);
  auto* stockPage = new PageView(content);
  stockPage->set_titleItem(item);
  // Stands in for the end of loading, when the page builds the title it finds in its navigation
  // item. Before this the title has no scroll view.
  stockPage->onFinishInflate();
  EXPECT_NE(title->scrollView(), nullptr) << "built after loading";
  EXPECT_EQ(title->labelCenter()->text(), "Label");

  auto params = std::make_shared<QVariantMap>();
  params->insert(kVZPageParamStockCode, "600036");
  stockPage->setPageData(params);
  // The page passes its code to the frame's model as soon as it gets its parameters. The model was
  // empty, so the stock becomes its only entry.
  EXPECT_EQ(*frame.model.codes(), QStringList{"600036"});
  EXPECT_EQ(*frame.model.titles(), QStringList{"600036"}) << "an unknown stock is named by its code";
  // The title is filled from the model when the page appears, not when the parameters are set, so
  // the labels are checked only after this call.
  stockPage->didAppear();
  EXPECT_EQ(title->labelCenter()->text(), "600036");
  EXPECT_EQ(title->labelCenterBottom()->text(), "600036");
  delete item;
}

}  // namespace

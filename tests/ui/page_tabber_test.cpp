// The page tabbers over fixture nibs and a frame whose page cache makes logging pages: the nib's
// configuration (ids, titles, pages that cannot be made), layout, switching by the segmented control,
// by the top bar, by a title button and by a swipe with the appearance calls each page gets in order,
// the hand-over of page parameters, setFocusPageWithId in each tabber, the trading menus' pages and
// titles, and the view controller's queue of a tabber. VZ_RENDER_DIR keeps pictures for a look.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QImage>

#include "config/node_manager.h"
#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/page_control.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view_animation.h"
#include "support/qt_gui_app.h"
#include "support/qt_printers.h"
#include "support/test_paths.h"
#include "support/touch.h"
#include "ui/page_group.h"
#include "ui/page_tabber.h"
#include "ui/page_view.h"
#include "ui/qs_config_loader.h"
#include "ui/tab_controllers.h"
#include "ui_test_support.h"

namespace {

using uitest::Log;

constexpr int kStack = 6804;
constexpr double kWidth = 320;
constexpr double kHeight = 416;

// A hosted page: writes "<page id> <call>" into the log and then does what a page does.
class LoggingPage : public PageView {
  Q_OBJECT
 public:
  using PageView::PageView;
  void willAppear() override {
    Note("willAppear");
    PageView::willAppear();
  }
  void didAppear() override {
    Note("didAppear");
    PageView::didAppear();
  }
  void willDisappear() override {
    Note("willDisappear");
    PageView::willDisappear();
  }
  void didDisappear() override {
    Note("didDisappear");
    PageView::didDisappear();
  }

 private:
  void Note(const char* call) { Log() << QString("%1 %2").arg(getPageId()).arg(call); }
};

// The page cache: pages 7101 to 7104 (7103 with a navigation title), each made once per group; other ids
// give no page, as a page without node does.
class TabberFrame : public QXUIFrameWork {
 public:
  QWidget* getPageWithId(int pageId, int groupId) override {
    asked << QString("%1@%2").arg(pageId).arg(groupId);
    if (pageId < 7101 || pageId > 7104) return nullptr;
    const QString key = QString("pageid=%1,groupid=%2").arg(pageId).arg(groupId);
    if (!cache.contains(key)) {
      auto* page = new LoggingPage;
      page->setObjectName(QString::number(pageId));
      page->setBackgroundColor(QColor::fromHsv((pageId - 7101) * 90, 90, 230));
      page->setStackId(groupId);
      page->setPageId(pageId);
      if (pageId == 7103) {
        auto* item = new VZNavigationItem;
        item->setTitle("资金流水");
        page->set_titleItem(item);
      }
      cache.insert(key, VZRef<VZView>(page));
    }
    return cache.value(key).get();
  }
  LoggingPage* page(int pageId, int groupId = kStack) const {
    return qobject_cast<LoggingPage*>(
        cache.value(QString("pageid=%1,groupid=%2").arg(pageId).arg(groupId)).get());
  }
  QHash<QString, VZRef<VZView>> cache;
  QStringList asked;
};

class PageTabberTest : public ::testing::Test {
 protected:
  PageTabberTest() {
    m_nodes.Init();
    m_oldNodes = VZGetNodeManager();
    VZSetNodeManager(&m_nodes);
    g_uiframeWork = &m_frame;
    g_curCreatingStackId = kStack;
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(Fixture("qsconfig.plist"));
    VZViewAnimation::setAnimationsEnabled(false);
    m_host.setFrame(QRectF(0, 0, kWidth, kHeight));
  }
  ~PageTabberTest() override {
    m_tabbers.clear();
    VZViewAnimation::setAnimationsEnabled(true);
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString());
    g_curCreatingStackId = 0;
    g_uiframeWork = nullptr;
    VZSetNodeManager(m_oldNodes);
  }

  static QString Fixture(const QString& name) {
    return QString(vztest::SourceDir()) + "/tests/fixtures/ui/tabber/" + name;
  }

  // The tabber nib made as the frame makes a page, laid out on the host's whole area and shown.
  template <class T>
  T* Load(const QString& nib) {
    VZView* made = QXUIFrameWork::createPageFromXibFile("tabber/" + nib);
    auto* tabber = qobject_cast<T*>(made);
    if (!tabber) return nullptr;
    m_tabbers << VZRef<VZView>(made);
    made->release();
    VZAddSubview(&m_host, tabber);
    tabber->setFrame(QRectF(0, 0, kWidth, kHeight));
    m_host.show();
    Log().clear();
    return tabber;
  }

  // Ends the mark's slide (it completes on the next turn with animations off).
  static void EndSlide() { QCoreApplication::processEvents(); }

  static QStringList Ids(const QList<VZView*>& pages) {
    QStringList ids;
    for (VZView* page : pages) ids << page->objectName();
    return ids;
  }

  uitest::ScopedUiEnvironment m_ui;
  vztest::ManualUiClock m_clock;
  CVZNodeManager m_nodes;
  CVZNodeManager* m_oldNodes = nullptr;
  TabberFrame m_frame;
  VZView m_host;
  QList<VZRef<VZView>> m_tabbers;
};

const QStringList kSwitchFrom7101To7102 = {"7101 willDisappear", "7101 didDisappear", "7102 willAppear",
                                           "7102 didAppear"};

TEST(TabberLabelsTest, KeyValuesAndIdListsReadAsTheNibsWriteThem) {
  EXPECT_EQ(VZTabberKeyValue("title=行情pageIds=1|2", kVZTabberKeyTitle), "行情pageIds=1|2");
  EXPECT_EQ(VZTabberKeyValue("xx pageIds=1|2", kVZTabberKeyPageIds), "1|2");
  EXPECT_TRUE(VZTabberKeyValue("pageIds", kVZTabberKeyPageIds).isNull());
  EXPECT_EQ(VZTabberKeyValue("pageIds=", kVZTabberKeyPageIds), "");
  const struct {
    const char* list;
    QList<int> ids;
  } cases[] = {
      {"7101|7102", {7101, 7102}},
      {"7101||0|abc|-4|7102", {7101, 7102}},
      {" 7101 | 7102x|titlesary=甲|乙", {7101, 7102}},
      {"", {}},
      {"99999999999|5", {INT32_MAX, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(VZTabberPageIds(c.list), c.ids) << c.list;
}

TEST_F(PageTabberTest, PlainTabberHostsThePositiveIdsOnceInOrderUnderTheCreatingStack) {
  auto* tabber = Load<PageTabber>("tabber_plain");
  ASSERT_NE(tabber, nullptr);
  EXPECT_EQ(Ids(tabber->pages()), QStringList({"7101", "7102", "7103"}));
  // The title label is read for the title only, though it names a page too.
  EXPECT_EQ(tabber->titleString(), "行情分类pageIds=7104");
  EXPECT_FALSE(m_frame.asked.contains("7104@6804"));
  EXPECT_TRUE(m_frame.asked.contains("7101@6804"));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7101));
  EXPECT_EQ(m_frame.page(7101)->parentWidget(), tabber);
  EXPECT_EQ(m_frame.page(7102)->parentWidget(), nullptr);
  // Layout: toolbar at y -1, every page under it, shown or not.
  ASSERT_NE(tabber->toolBar(), nullptr);
  EXPECT_EQ(tabber->toolBar()->frame(), QRectF(0, -1, 320, 44));
  for (VZView* page : tabber->pages()) EXPECT_EQ(page->frame(), QRectF(0, 44, 320, kHeight - 44));
  EXPECT_TRUE(tabber->hasPageWithId(7103));
  EXPECT_FALSE(tabber->hasPageWithId(7104));
}

TEST_F(PageTabberTest, SegmentTapSwitchesWithAppearanceCallsAndHandsTheParametersOn) {
  auto* tabber = Load<PageTabber>("tabber_plain");
  ASSERT_NE(tabber, nullptr);
  auto* control = tabber->toolBar()->findChild<VZSegmentedControl*>();
  ASSERT_NE(control, nullptr);
  m_frame.page(7101)->getPageData()->insert("stockCode", "600000");
  vztest::Finger finger(control);
  finger.Tap(QPointF(150, 15));  // the middle segment
  EXPECT_EQ(Log(), kSwitchFrom7101To7102);
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7102));
  EXPECT_EQ(m_frame.page(7102)->getPageData(), m_frame.page(7101)->getPageData());
  EXPECT_EQ(m_frame.page(7101)->parentWidget(), nullptr);

  // The shown segment again, and a page that forbids the hand-over.
  Log().clear();
  finger.Tap(QPointF(150, 15));
  EXPECT_TRUE(Log().isEmpty());
  m_frame.page(7102)->getPageData()->insert("forbidenSendParamFromPage", "YES");
  finger.Tap(QPointF(290, 15));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7103));
  EXPECT_NE(m_frame.page(7103)->getPageData(), m_frame.page(7102)->getPageData());
}

TEST_F(PageTabberTest, PlainTabberIgnoresEventsFromCodeOtherSendersAndOutOfRangeSegments) {
  auto* tabber = Load<PageTabber>("tabber_plain");
  ASSERT_NE(tabber, nullptr);
  auto* control = tabber->toolBar()->findChild<VZSegmentedControl*>();
  tabber->setSegmentControlIndex(2);
  EXPECT_EQ(control->selectedSegmentIndex(), 2);
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7101));
  g_handleTabing = 1;
  tabber->segmentControlChanged(control);
  g_handleTabing = 0;
  tabber->segmentControlChanged(tabber);
  control->setTitles({"a", "b", "c", "d"});
  control->setSelectedSegmentIndex(3);
  tabber->segmentControlChanged(control);
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7101));
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(PageTabberTest, PlainTabberFocusByIdSwitchesWithoutCallsAndMovesTheSegment) {
  auto* tabber = Load<PageTabber>("tabber_plain");
  ASSERT_NE(tabber, nullptr);
  auto* control = tabber->toolBar()->findChild<VZSegmentedControl*>();
  EXPECT_TRUE(tabber->setFocusPageWithId(7103));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7103));
  EXPECT_EQ(control->selectedSegmentIndex(), 2);
  EXPECT_EQ(m_frame.page(7103)->parentWidget(), tabber);
  EXPECT_EQ(m_frame.page(7101)->parentWidget(), nullptr);
  EXPECT_FALSE(tabber->setFocusPageWithId(7104));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7103));
  EXPECT_TRUE(Log().isEmpty());
  // The tabber's own appearance calls reach the shown page only.
  tabber->willAppear();
  tabber->didAppear();
  EXPECT_EQ(Log(), QStringList({"7103 willAppear", "7103 didAppear"}));
}

TEST_F(PageTabberTest, ExExBuildsItsBarAndSwitchesByItWithTheParametersCarriedOver) {
  auto* tabber = Load<PageTabberExEx>("tabber_exex");
  ASSERT_NE(tabber, nullptr);
  EXPECT_EQ(Ids(tabber->pages()), QStringList({"7101", "7102", "7103"}));
  ASSERT_NE(tabber->segment(), nullptr);
  EXPECT_EQ(tabber->segment()->segmentCount(), 3);
  EXPECT_EQ(tabber->segment()->frame(), QRectF(32, 7, 256, 40));
  EXPECT_EQ(tabber->segment()->tag(), kVZTabberTopBarTag);
  EXPECT_EQ(tabber->backgroundColor(), QColor(235, 231, 228));
  for (VZView* page : tabber->pages()) EXPECT_EQ(page->frame(), QRectF(0, 50, 320, kHeight - 50));
  EXPECT_EQ(m_frame.page(7101)->parentWidget(), tabber);

  m_frame.page(7101)->getPageData()->insert("stockCode", "000001");
  tabber->segment()->segmentPressed(tabber->segment()->segmentButton(1));
  EXPECT_EQ(Log(), kSwitchFrom7101To7102);
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7102));
  EXPECT_EQ(m_frame.page(7102)->getPageData()->value("stockCode"), "000001");
}

TEST_F(PageTabberTest, ExExFocusByIdShowsTheAskedPageAndReshowsOnlyForTheStockTitle) {
  auto* tabber = Load<PageTabberExEx>("tabber_exex");
  ASSERT_NE(tabber, nullptr);
  // A caller asking for a hosted page sees it shown; it sends the appearance calls itself.
  EXPECT_TRUE(tabber->setFocusPageWithId(7103));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7103));
  EXPECT_EQ(tabber->segment()->selectedSegmentIndex(), 2);
  EXPECT_EQ(m_frame.page(7103)->parentWidget(), tabber);
  EXPECT_EQ(m_frame.page(7101)->parentWidget(), nullptr);
  EXPECT_TRUE(Log().isEmpty());
  // "Old_PageId" of another page is no stock-title step either.
  m_frame.page(7102)->getPageData()->insert(kVZPageParamOldPageId, 7101);
  EXPECT_TRUE(tabber->setFocusPageWithId(7102));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7102));
  EXPECT_TRUE(Log().isEmpty());
  // The stock title's step: the page is shown anew, so it requests again.
  m_frame.page(7102)->getPageData()->insert(kVZPageParamOldPageId, 7102);
  EXPECT_TRUE(tabber->setFocusPageWithId(7102));
  EXPECT_EQ(Log(),
            QStringList({"7102 willDisappear", "7102 didDisappear", "7102 willAppear", "7102 didAppear"}));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7102));
  EXPECT_FALSE(tabber->setFocusPageWithId(7104));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7102));
}

TEST_F(PageTabberTest, ExTakesItsPagesAndTitlesFromTheTradingMenus) {
  auto* tabber = Load<PageTabberEx>("tabber_ex");
  ASSERT_NE(tabber, nullptr);
  EXPECT_EQ(tabber->titleString(), "融资融券");
  EXPECT_EQ(Ids(tabber->pages()), QStringList({"7101", "7102", "7103", "7104"}));
  QStringList titles;
  for (VZButton* button : tabber->buttons()) titles << button->title(VZControlState::Normal);
  // Configured title; an empty one falls back to the page's "DetailViewTitle" (none here), then the
  // navigation title, then a blank.
  EXPECT_EQ(titles, QStringList({"担保品买入", " ", "资金流水", " "}));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7101));
  ASSERT_NE(tabber->topBarView(), nullptr);
  EXPECT_EQ(tabber->topBarView()->frame(), QRectF(0, -1, 320, 44));
  // Buttons at 80-point steps from x 5, 40 high at y 4, each 6 points wider than its title at 15 points.
  QList<double> xs;
  for (VZButton* button : tabber->buttons()) {
    xs << button->frame().x();
    EXPECT_EQ(button->frame().y(), 4);
    EXPECT_EQ(button->frame().height(), 40);
    EXPECT_GT(button->frame().width(), 6);
  }
  EXPECT_EQ(xs, QList<double>({5, 85, 165, 245}));
  ASSERT_NE(tabber->pageScroller(), nullptr);
  EXPECT_EQ(VZFrame(tabber->pageScroller()->parentWidget()), QRectF(0, 44, 320, kHeight - 44));
  // Laid out again at the same size, the shown page stays in view and the others beside it.
  tabber->setGeometry(0, 0, 320, 480);
  tabber->setGeometry(0, 0, 320, int(kHeight));
  EXPECT_EQ(m_frame.page(7101)->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(m_frame.page(7102)->geometry().topLeft(), QPoint(320, 0));
  EXPECT_EQ(m_frame.page(7104)->geometry().topLeft(), QPoint(-320, 0));
}

TEST_F(PageTabberTest, ExWithoutAConfiguredEntryKeepsItsOwnIdsAndTitles) {
  QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString());
  auto* tabber = Load<PageTabberEx>("tabber_ex");
  ASSERT_NE(tabber, nullptr);
  EXPECT_EQ(Ids(tabber->pages()), QStringList({"7101", "7102"}));
  m_frame.page(7102)->getPageData()->insert(kVZPageParamDetailViewTitle, "unused");
  EXPECT_EQ(tabber->buttons().size(), 2);
}

TEST_F(PageTabberTest, ExTitleTapSlidesTheMarkThenSwitchesWithAppearanceCalls) {
  auto* tabber = Load<PageTabberEx>("tabber_ex");
  ASSERT_NE(tabber, nullptr);
  VZButton* third = tabber->buttons().at(2);
  tabber->coustomBarChange(third);
  // Until the slide ends the old page is still the one shown.
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7101));
  EXPECT_EQ(third->titleColor(VZControlState::Normal), QColor(204, 31, 13));
  EXPECT_EQ(third->titleFont().pixelSize(), 15);
  EXPECT_EQ(tabber->buttons().at(0)->titleColor(VZControlState::Normal), QColor(Qt::black));
  EXPECT_EQ(tabber->buttons().at(0)->titleFont().pixelSize(), 13);
  EndSlide();
  EXPECT_EQ(Log(),
            QStringList({"7101 willDisappear", "7101 didDisappear", "7103 willAppear", "7103 didAppear"}));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7103));
  EXPECT_EQ(tabber->pageScroller()->curCenterIndex(), 2);
  // A sender that is no button moves nothing.
  Log().clear();
  tabber->coustomBarChange(tabber);
  EndSlide();
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(PageTabberTest, ExSwipeMovesTheMarkAndSwitchesOnceTheSlideEnds) {
  auto* tabber = Load<PageTabberEx>("tabber_ex");
  ASSERT_NE(tabber, nullptr);
  int willScroll = 0;
  const int observer = VZNotificationCenter::Default().AddObserver(
      kVZNoticePageWillScroll, &m_host, [&](const QString&, const QVariantMap&) { ++willScroll; });
  RoundScroller* pager = tabber->pageScroller();
  VZView* shown = m_frame.page(7101);
  vztest::Finger finger(shown, &m_clock);
  finger.Drag(QPointF(250, 100), QPointF(50, 100), 4, 10, 150);  // to the left: the next page
  m_clock.Advance(1000);
  pager->stepAnimation();
  EndSlide();
  EXPECT_EQ(willScroll, 1);
  EXPECT_EQ(Log(), kSwitchFrom7101To7102);
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7102));
  EXPECT_EQ(tabber->buttons().at(1)->titleColor(VZControlState::Normal), QColor(204, 31, 13));
  // A change from a page that is not the shown one is ignored.
  Log().clear();
  tabber->focusChangedFrom(m_frame.page(7104), m_frame.page(7101));
  EndSlide();
  EXPECT_TRUE(Log().isEmpty());
  VZNotificationCenter::Default().RemoveObserver(observer);
}

TEST_F(PageTabberTest, ExFocusByIdMarksPagesShownAgain) {
  auto* tabber = Load<PageTabberEx>("tabber_ex");
  ASSERT_NE(tabber, nullptr);
  EXPECT_EQ(tabber->pagesNeedingRequest(), nullptr);
  m_frame.page(7102)->getPageData()->insert("stockCode", "600036");
  EXPECT_TRUE(tabber->setFocusPageWithId(7101));
  EndSlide();
  EXPECT_TRUE(Log().isEmpty());
  ASSERT_NE(tabber->pagesNeedingRequest(), nullptr);
  EXPECT_EQ(*tabber->pagesNeedingRequest(), QStringList({"7102", "7103", "7104"}));
  auto show = [&](int index) {
    tabber->coustomBarChange(tabber->buttons().at(index));
    EndSlide();
  };
  show(1);  // first showing of 7102 keeps its parameters
  EXPECT_EQ(m_frame.page(7102)->getPageData()->value("stockCode"), "600036");
  show(0);  // 7101 again
  EXPECT_EQ(*m_frame.page(7101)->getPageData(), QVariantMap({{kVZPageParamIsScroll, "1"}}));
  show(1);  // 7102 a second time
  EXPECT_EQ(*m_frame.page(7102)->getPageData(), QVariantMap({{kVZPageParamIsScroll, "1"}}));
  EXPECT_FALSE(tabber->setFocusPageWithId(7999));
  EXPECT_EQ(*tabber->pagesNeedingRequest(), QStringList({"7101", "7102", "7103", "7104"}));
}

TEST_F(PageTabberTest, PageThatCannotBeMadeIsLoggedAndLeftOut) {
  const int before = VZTraceAssertionCount();
  auto* tabber = Load<PageTabberEx>("tabber_missing");
  ASSERT_NE(tabber, nullptr);
  EXPECT_EQ(Ids(tabber->pages()), QStringList({"7101", "7102"}));
  EXPECT_EQ(tabber->buttons().size(), 2);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
}

TEST_F(PageTabberTest, PageGroupAsksATabberForItsPagesAndFocus) {
  auto* tabber = Load<PageTabber>("tabber_plain");
  ASSERT_NE(tabber, nullptr);
  std::unique_ptr<IVZPageGroup> group = VZMakePageGroup({tabber}, 0, nullptr, 0);
  EXPECT_EQ(group->getFocusPage(), m_frame.page(7101));
  EXPECT_TRUE(group->setFocusPageWithId(7102));
  EXPECT_EQ(group->getFocusPage(), m_frame.page(7102));
  EXPECT_EQ(tabber->parentWidget(), group->getBottomView());
  EXPECT_FALSE(group->setFocusPageWithId(7104));
}

QImage TabberRender(QWidget& screen, const QString& name) {
  QImage image(screen.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  screen.render(&image);
  if (const char* dir = std::getenv("VZ_RENDER_DIR"))
    image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
  return image;
}

TEST_F(PageTabberTest, TabbersDrawTheirBarsOverThePortraitScreen) {
  m_host.setFrame(QRectF(0, 0, 320, 480));
  const struct {
    const char* nib;
    const char* picture;
  } cases[] = {{"tabber_plain", "tabber_plain.png"},
               {"tabber_exex", "tabber_exex.png"},
               {"tabber_ex", "tabber_ex.png"}};
  for (const auto& c : cases) {
    VZView* made = QXUIFrameWork::createPageFromXibFile(QString("tabber/") + c.nib);
    ASSERT_NE(made, nullptr) << c.nib;
    m_tabbers << VZRef<VZView>(made);
    made->release();
    VZAddSubview(&m_host, made);
    made->setGeometry(0, 0, 320, 480);
    made->show();
    m_host.show();
    const QImage image = TabberRender(m_host, c.picture);
    // The top bar differs from the pages' colour below it.
    EXPECT_NE(image.pixelColor(160, 20), image.pixelColor(160, 300)) << c.nib;
    made->hide();
  }
}

}  // namespace

#include "page_tabber_test.moc"

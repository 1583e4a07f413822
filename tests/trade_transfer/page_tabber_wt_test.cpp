// The trading tab container over nibs written for each case and a frame whose page cache makes logging
// pages: the id list (a repeat, one page, two pages, nothing usable), the placement of one, two and
// three pages, the calls of a settled swipe in order, focus by id with the "isScroll" page data, and a
// title tap that shows its page.
#include <gtest/gtest.h>

#include <cmath>

#include <QCoreApplication>
#include <QFile>

#include "config/node_manager.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/view_animation.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "trade/transfer/page_tabber_wt.h"
#include "trade/transfer/transfer_nib_classes.h"
#include "ui/frame_work.h"
#include "ui/page_tabber.h"
#include "ui/page_view.h"
#include "ui/tab_controllers.h"

namespace {

// The group under which the container must ask for its pages; it becomes part of the cache key in
// PagesFrame.
constexpr int kStack = 6904;

// One list shared by all the pages, so that calls on different pages keep their order among each
// other. Load() empties it.
QStringList& Log() {
  static QStringList log;
  return log;
}

// Each override logs before it calls the base class, so anything the base call sets off is logged
// after it.
class LoggingPage : public PageView {
 public:
  void willAppear() override {
    Log() << QString("%1 willAppear").arg(getPageId());
    PageView::willAppear();
  }
  void didAppear() override {
    Log() << QString("%1 didAppear").arg(getPageId());
    PageView::didAppear();
  }
  void willDisappear() override {
    Log() << QString("%1 willDisappear").arg(getPageId());
    PageView::willDisappear();
  }
  void didDisappear() override {
    Log() << QString("%1 didDisappear").arg(getPageId());
    PageView::didDisappear();
  }
};

// Pages 7101 to 7103, titled "页7101"…, each made once per group; other ids give no page.
class PagesFrame : public QXUIFrameWork {
 public:
  // The cache holds a reference to each page, so the returned pointer stays valid until the cache
  // is cleared or the frame goes. The same id and group give the same page again: 7101 in group
  // 6904 is kept under "7101@6904".
  QWidget* getPageWithId(int pageId, int groupId) override {
    if (pageId < 7101 || pageId > 7103) return nullptr;
    const QString key = QString("%1@%2").arg(pageId).arg(groupId);
    if (!cache.contains(key)) {
      auto* page = new LoggingPage;
      page->setPageId(pageId);
      page->setStackId(groupId);
      auto* item = new VZNavigationItem;
      item->setTitle(QString("页%1").arg(pageId));
      page->set_titleItem(item);
      cache.insert(key, VZRef<VZView>(page));
    }
    return cache.value(key).get();
  }
  // Finds a page only if the container asked for it in group kStack; otherwise the result is null.
  PageView* page(int pageId) const {
    return qobject_cast<PageView*>(cache.value(QString("%1@%2").arg(pageId).arg(kStack)).get());
  }
  QHash<QString, VZRef<VZView>> cache;
};

class PageTabberWTTest : public ::testing::Test {
 protected:
  // The globals must be set before a container is decoded, since it gets its pages from
  // g_uiframeWork under g_curCreatingStackId. Animations are off so that a slide needs no waiting
  // time.
  PageTabberWTTest() {
    VZRegisterTradeTransferNibClasses();
    m_nodes.Init();
    m_oldNodes = VZGetNodeManager();
    VZSetNodeManager(&m_nodes);
    g_uiframeWork = &m_frame;
    g_curCreatingStackId = kStack;
    VZViewAnimation::setAnimationsEnabled(false);
  }
  // The container goes first, while the frame, its pages and the node manager are still there, and
  // the globals are put back after it.
  ~PageTabberWTTest() override {
    delete m_tabber;
    VZViewAnimation::setAnimationsEnabled(true);
    g_curCreatingStackId = 0;
    g_uiframeWork = nullptr;
    VZSetNodeManager(m_oldNodes);
  }
  // A container nib with these label texts, decoded and laid out at 320 x 367.
  PageTabberWT* Load(const QStringList& labels) {
    // The container takes its settings from the texts of labels inside it, such as "title=…" and
    // "pageIds=7101|7102", so each case writes its own hidden labels.
    QString body;
    for (int i = 0; i < labels.size(); ++i)
      body +=
          QString(
              "<widget class=\"QLabel\" name=\"l%1\"><property name=\"text\"><string>%2</string></property>"
              "<property name=\"visible\"><bool>false</bool></property></widget>")
              .arg(i)
              .arg(labels[i]);
    const QString path = QString::fromStdString(m_dir.File("tabber.ui"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><class>t</class>"
                "<widget class=\"PageTabberWT\" name=\"tabber\"><property name=\"geometry\"><rect><x>0</x>"
                "<y>0</y><width>320</width><height>367</height></rect></property>%1</widget></ui>")
            .arg(body)
            .toUtf8());
    file.close();
    // Awake() runs before the container is taken out and sized. Take(0) hands the object over, and
    // from then on the fixture deletes it through m_tabber.
    std::unique_ptr<VZNib> nib = VZNib::Load(path);
    if (!nib || nib->count() < 1) return nullptr;
    nib->Awake();
    m_tabber = qobject_cast<PageTabberWT*>(nib->Take(0));
    if (m_tabber) m_tabber->setFrame(QRectF(0, 0, 320, 367));
    // Drops what the pages logged while loading, so a test sees only the calls it causes itself.
    Log().clear();
    return m_tabber;
  }
  // Even without animation the end of a slide comes through the event loop, so the page change
  // happens here and not inside the call that started it.
  static void EndSlide() { QCoreApplication::processEvents(); }
  static QStringList Ids(const QList<VZView*>& pages) {
    QStringList ids;
    for (VZView* v : pages) ids << QString::number(qobject_cast<PageView*>(v)->getPageId());
    return ids;
  }
  static QStringList Titles(PageTabberWT* tabber) {
    QStringList titles;
    for (VZButton* b : tabber->buttons()) titles << b->title(VZControlState::Normal);
    return titles;
  }

  vztest::TempDir m_dir;
  CVZNodeManager m_nodes;
  CVZNodeManager* m_oldNodes = nullptr;
  PagesFrame m_frame;
  PageTabberWT* m_tabber = nullptr;
};

TEST_F(PageTabberWTTest, IdsMakeOneTabEachAndEveryCountPlacesItsPages) {
  const struct {
    const char* ids;
    QStringList pages;
  } cases[] = {{"pageIds=7101|7102|7101", {"7101", "7102"}},
               {"pageIds=7102", {"7102"}},
               {"pageIds=7101|7103", {"7101", "7103"}},
               {"pageIds=7101|7102|7103", {"7101", "7102", "7103"}},
               {"pageIds=", {}},
               {"pageIds=0|abc|7999", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ids);
    // The old container is deleted before the cache lets go of its pages, and the empty cache
    // makes each case start with new ones.
    delete m_tabber;
    m_tabber = nullptr;
    m_frame.cache.clear();
    PageTabberWT* tabber = Load({"title=股份转让查询", c.ids});
    ASSERT_NE(tabber, nullptr);
    EXPECT_EQ(tabber->titleString(), "股份转让查询");
    EXPECT_EQ(Ids(tabber->pages()), c.pages);
    // With no usable id there is neither a title bar nor a current page, and callers have to
    // expect null from both.
    if (c.pages.isEmpty()) {
      EXPECT_EQ(tabber->topBarView(), nullptr);
      EXPECT_EQ(tabber->getCurFocusPage(), nullptr);
      continue;
    }
    QStringList titles;
    for (const QString& id : c.pages) titles << "页" + id;
    EXPECT_EQ(Titles(tabber), titles);
    EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(c.pages.first().toInt()));
    // Every page is placed: one or two side by side, three around the current one on pages of 320.
    RoundScrollerWT* pager = tabber->pageScroller();
    ASSERT_NE(pager, nullptr);
    // The title bar takes 34 of the height, which leaves 333 for the pages.
    EXPECT_EQ(pager->frame().height(), 367 - 34);
    const double offset = pager->contentOffset().x();
    for (int i = 0; i < c.pages.size(); ++i) {
      PageView* page = m_frame.page(c.pages[i].toInt());
      EXPECT_EQ(page->parentWidget(), pager) << i;
      // With three pages the first sits in the middle slot: indexes 0, 1 and 2 go to slots 1, 2
      // and 0, so the last page lies to the left of the first and a swipe can go round either way.
      // Fewer pages simply stand in order from slot 0.
      const int slot = c.pages.size() < 3 ? i : (i + 1) % 3;
      // A page's x is relative to the scrolled view, so adding the offset gives its place in the
      // content: 0, 320 or 640.
      EXPECT_EQ(page->frame().x() + offset, 320 * slot) << i;
      EXPECT_EQ(page->frame().width(), 320);
    }
  }
}

// Three titles share the bar's width, each in its third, not packed into its left part.
TEST_F(PageTabberWTTest, TheTitlesShareTheBarsWidth) {
  PageTabberWT* tabber = Load({"title=股份转让查询", "pageIds=7101|7102|7103"});
  ASSERT_NE(tabber, nullptr);
  ASSERT_EQ(tabber->buttons().size(), 3);
  // On a width of 320 each third is about 106.7, so the second title must lie between 106.7 and
  // 213.3.
  const double step = std::floor(tabber->frame().width()) / 3;
  for (int i = 0; i < 3; ++i) {
    const QRectF title = tabber->buttons().at(i)->frame();
    EXPECT_GE(title.left(), i * step) << i;
    EXPECT_LE(title.right(), (i + 1) * step) << i;
  }
}

TEST_F(PageTabberWTTest, SettledSwipeSlidesTheMarkThenChangesThePagesInOrder) {
  PageTabberWT* tabber = Load({"title=股份转让查询", "pageIds=7101|7102|7103"});
  ASSERT_NE(tabber, nullptr);
  // Stands for the observer at the notification center. It is removed at the end because the
  // handler refers to a local counter.
  QObject owner;
  int willScroll = 0;
  VZNotificationCenter::Default().AddObserver(kVZNoticePageWillScroll, &owner,
                                              [&](const QString&, const QVariantMap&) { ++willScroll; });
  tabber->willStartScroll();
  EXPECT_EQ(willScroll, 1);
  // Titles and mark change at once, while the pages get their calls only when the slide ends.
  tabber->focusChangedFrom(m_frame.page(7101), m_frame.page(7102));
  // Until the slide ends the old page is the shown one; the new title is already red at 15.
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7101));
  EXPECT_EQ(tabber->buttons().at(1)->titleColor(VZControlState::Normal), QColor(204, 31, 13));
  EXPECT_EQ(tabber->buttons().at(1)->titleFont().pixelSize(), 15);
  EXPECT_EQ(tabber->buttons().at(0)->titleFont().pixelSize(), 13);
  const QRectF mark = tabber->selectionMark()->frame();
  const QRectF second = tabber->buttons().at(1)->frame();
  // The mark reaches 4 past the title on both sides, hence 4 less in x and 8 more in width.
  EXPECT_EQ(mark.x(), second.x() - 4);
  EXPECT_EQ(mark.width(), second.width() + 8);
  EndSlide();
  EXPECT_EQ(Log(),
            QStringList({"7101 willDisappear", "7101 didDisappear", "7102 willAppear", "7102 didAppear"}));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7102));
  // A change from a page that is not the shown one is ignored.
  Log().clear();
  // The shown page is now 7102, so a change reported as coming from 7103 has no effect on any
  // page.
  tabber->focusChangedFrom(m_frame.page(7103), m_frame.page(7101));
  EndSlide();
  EXPECT_TRUE(Log().isEmpty());
  VZNotificationCenter::Default().RemoveObservers(&owner);
}

TEST_F(PageTabberWTTest, FocusByIdMarksThePagesShownAgainAndATitleTapShowsItsPage) {
  PageTabberWT* tabber = Load({"title=股份转让查询", "pageIds=7101|7102|7103"});
  ASSERT_NE(tabber, nullptr);
  // The list does not exist until a page is focused by id, so it is null here and not empty.
  EXPECT_EQ(tabber->pagesNeedingRequest(), nullptr);
  m_frame.page(7102)->getPageData()->insert("stockCode", "430002");
  // 7101 is already shown, so no page gets a call. What changes is the list: it now names every
  // page but the focused one.
  EXPECT_TRUE(tabber->setFocusPageWithId(7101));
  EndSlide();
  EXPECT_TRUE(Log().isEmpty());
  EXPECT_EQ(*tabber->pagesNeedingRequest(), QStringList({"7102", "7103"}));
  auto tap = [&](int index) {
    tabber->coustomBarChange(tabber->buttons().at(index));
    EndSlide();
  };
  // 7102 is in the list, so this first showing leaves its page data alone and "stockCode"
  // survives.
  tap(1);
  EXPECT_EQ(Log(),
            QStringList({"7101 willDisappear", "7101 didDisappear", "7102 willAppear", "7102 didAppear"}));
  EXPECT_EQ(tabber->getCurFocusPage(), m_frame.page(7102));
  EXPECT_EQ(tabber->pageScroller()->curCenterIndex(), 1);
  EXPECT_EQ(m_frame.page(7102)->getPageData()->value("stockCode"), "430002");
  // 7101 was not in the list, so its page data is replaced by the single "isScroll" entry.
  tap(0);
  EXPECT_EQ(*m_frame.page(7101)->getPageData(), QVariantMap({{kVZPageParamIsScroll, "1"}}));
  // On its second showing 7102 is treated the same way: its "stockCode" is gone and only
  // "isScroll" is left.
  tap(1);
  EXPECT_EQ(*m_frame.page(7102)->getPageData(), QVariantMap({{kVZPageParamIsScroll, "1"}}));
  // An unknown id returns false but still renews the list. As no page was focused, all three are
  // in it, the shown one included.
  EXPECT_FALSE(tabber->setFocusPageWithId(7999));
  EXPECT_EQ(*tabber->pagesNeedingRequest(), QStringList({"7101", "7102", "7103"}));
  EXPECT_TRUE(tabber->hasPageWithId(7103));
  EXPECT_FALSE(tabber->hasPageWithId(7999));
}

}  // namespace

/*
 * Decides which controller of a tab's stack shows a requested page, and fills that controller with
 * a group of pages when it appears. NavigationControllEx::goToPageWithId compares page lists and
 * stack levels, then replaces, refocuses, pushes or pops controllers. ViewControllerEx only stores
 * the page id and parameters until viewWillAppear builds the group and hands them over;
 * viewDidAppear then copies the page's navigation item into the controller's own. The index bar
 * and menu button belong to the tab frame and move between controllers, so each appearance has to
 * put them in place or take them away.
 */
#include "ui/tab_controllers.h"

#include <QEvent>
#include <QResizeEvent>

#include "app/app_frame.h"
#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/comm_manager.h"
#include "config/node_manager.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "platform/ui/navigation_item.h"
#include "platform/user_defaults.h"
#include "services/collect_user_behavior.h"
#include "ui/look.h"
#include "ui/page_hosts.h"
#include "ui/page_view.h"
#include "ui/tab_frame.h"

// The stack whose page group was built last. createPageGrouper sets it before it asks the frame
// for pages, so code that runs while a page is created can read it.
int g_curCreatingStackId = 0;

namespace {

constexpr const char* kSegDefault = "default";
constexpr const char* kVarNewsStockNameDown = "NewsStockNameDown";
constexpr const char* kVarGotoRzrq = "gotorzrq";
constexpr const char* kVarPreTabIndex = "preTabbarIndex";
constexpr const char* kVarCurTabIndex = "curTabbarIndex";
constexpr const char* kOfflineTip = "连接失败，请检查你的网络";
constexpr const char* kCloseText = "关闭";
constexpr const char* kCloseAction = "close";
constexpr int kQueueTypeTabber = 1;
constexpr int kQueueShowTitleMode = 1;
// Pages pushed with the tab bar hidden.
constexpr int kPagesHidingBottomBar[] = {kPageNewsWeb, kPageNoticeReader, kPageNewsArticleReader};

CVZPageNode* PageNode(int pageId) {
  CVZNodeManager* nodes = VZGetNodeManager();
  // Ids of zero or below stop here, because the cast would turn -1 into 65535, a valid looking id.
  return nodes && pageId > 0 ? nodes->GetPageNode(static_cast<unsigned short>(pageId)) : nullptr;
}

// The queue node of a page: its queue, or the queue that queue names in turn (one step).
CVZPageNode* QueueNodeOf(CVZPageNode* node, int* queueId = nullptr) {
  int q = node ? node->GetQueueID() : 0;
  CVZPageNode* queue = q ? PageNode(q) : nullptr;
  // With page 10 in queue 20 and queue 20 in queue 30, the result is 30. If 30 has no node, 20
  // stays, and the id handed back through queueId follows the same choice.
  if (queue && queue->GetQueueID() && PageNode(queue->GetQueueID())) {
    q = queue->GetQueueID();
    queue = PageNode(q);
  }
  if (queueId) *queueId = q;
  return queue;
}

// The pages a queue's components stand for, in order.
QList<int> QueuePages(CVZPageNode* queue) {
  QList<int> ids;
  if (!queue) return ids;
  for (int i = 0; i < queue->GetCtrlCount(); ++i) {
    CVZComponentNode* comp = queue->GetComponentNode(i);
    // A subpage component only links to a page, so the linked id is taken; for other components,
    // and where the node is null, the component's own id counts.
    if (comp && comp->GetClassType() == kVZSubpageNodeClassType) {
      ids.append(static_cast<CVZSubpageNode*>(comp)->GetLinkID());
    } else {
      ids.append(queue->GetComponentID(i));
    }
  }
  return ids;
}

}  // namespace

// A page counts as a group only if it has components and all of them are subpages; one component
// of another kind, or none at all, returns the id unchanged.
int VZFirstMemberOfGroup(int pageId) {
  CVZPageNode* node = pageId > 0 ? PageNode(pageId) : nullptr;
  if (!node || node->GetCtrlCount() == 0) return pageId;
  for (int i = 0; i < node->GetCtrlCount(); ++i) {
    CVZComponentNode* comp = node->GetComponentNode(i);
    if (!comp || comp->GetClassType() != kVZSubpageNodeClassType) return pageId;
  }
  const int first = static_cast<CVZSubpageNode*>(node->GetComponentNode(0))->GetLinkID();
  Fun_Vz_Trace_ToFile("group %d opens its first member %d", pageId, first);
  // A first member without a node could not be opened, so the group's own id is returned then.
  return PageNode(first) ? first : pageId;
}

namespace {

int StackLevel(int pageId) {
  CVZPageNode* node = PageNode(pageId);
  // A page without a node gets 0, the same as a page at the bottom level, so callers that must
  // tell them apart check PageNode first.
  return node ? node->GetStackLevel() : 0;
}

// The opener a link named, taken out so that the page's own parameters do not carry it on; 0 when none.
int TakeOpener(const VZPageData& param) {
  if (!param) return 0;
  // The map is shared with the caller, so the key is gone there too and a second call on the same
  // parameters returns 0.
  return param->take(QString::fromLatin1(kVZPageParamOpenerPageId)).toInt();
}

}  // namespace

// The lookup names one list per page, while membership is asked for separately, so the test is
// made from both sides: it is enough that b is in a's list or a in b's. A negative list id means
// no list and is kept away from the unsigned cast.
bool VZPagesInOneList(int a, int b) {
  CVZNodeManager* nodes = VZGetNodeManager();
  if (!nodes) return false;
  const int listOfA = nodes->GetNodeBelongPagelistId(static_cast<unsigned short>(a));
  const int listOfB = nodes->GetNodeBelongPagelistId(static_cast<unsigned short>(b));
  return (listOfA >= 0 && nodes->IsNodeBelongPagelistId(static_cast<unsigned short>(listOfA),
                                                        static_cast<unsigned short>(b))) ||
         (listOfB >= 0 && nodes->IsNodeBelongPagelistId(static_cast<unsigned short>(listOfB),
                                                        static_cast<unsigned short>(a)));
}

namespace {

void SetDefaultVar(const char* name, int value) {
  QX_Setting_Vars_Proxy::SetVariableValue(name, value, kSegDefault);
}

int DefaultVar(const char* name) {
  int value = -1;
  // An unset variable reads as -1, which viewDidAppear uses to recognise that no tab has been
  // recorded yet.
  if (!QX_Setting_Vars_Proxy::GetVariableValue(name, value, kSegDefault)) return -1;
  return value;
}

CCollectUserBehavior* TabControllersCollector() {
  return g_pAppFrame ? g_pAppFrame->GetCollectUserBehavior() : nullptr;
}

}  // namespace

QXUITabFm* VZTabFrame() {
  // The cast gives null when the running frame is of another class, for example a
  // QXUISinglePageFm.
  return dynamic_cast<QXUITabFm*>(QXUIFrameWork::shareingUIFramework());
}

// ---- TabBarControllerEx

bool TabBarControllerEx::tabBarControllerShouldSelect(VZTabBarController*, VZViewController* chosen) {
  const int n = int(viewControllers().indexOf(chosen));
  // The selection has not changed yet at this point, so selectedIndex still gives the tab being
  // left.
  const int before = selectedIndex();
  SetDefaultVar(kVarNewsStockNameDown, 0);
  if (n == kVZTabTrade) {
    SetDefaultVar(kVarGotoRzrq, 0);
    // Returning false refuses a repeated tap on the trade tab, so its stack is not selected again;
    // the variable above is reset even then.
    if (n == _curSelectIndex) return false;
  }
  _curSelectIndex = n;
  if (n == 0) {
    if (auto* navigation = qobject_cast<VZNavigationController*>(chosen)) {
      navigation->popToRootViewControllerAnimated(false);
      // The home stack always goes back to its first page, but the request for the first view is
      // stored only when the user comes from another tab.
      if (before != 0) {
        VZUserDefaults::Standard().SetObject(kVZDefaultNeedGoToFirstView, QStringLiteral("YES"));
        VZUserDefaults::Standard().Synchronize();
      }
    }
  }
  if (n == kVZTabSelfStock && viewControllers().size() > 3) setBadgeValue(kVZTabSelfStock, QString());
  if (n != kVZTabTrade) {
    if (CVZCommunicationManager* comm = VZGetCommuniManager())
      QX_Middle_Public_Proxy::IsSendCBASData(comm->GetUploadCBAS());
  } else {
    // The trade tab passes 0 here; choosing another tab passes the communication manager's upload
    // setting again.
    QX_Middle_Public_Proxy::IsSendCBASData(0);
  }
  return true;
}

// ---- ViewControllerEx

ViewControllerEx::~ViewControllerEx() {
  // The page's own title view (the scrollable stock title) lies in this controller's item while shown
  // here; the page outlives the controller and may show in another one, so the view goes back to it.
  VZNavigationItem* source = _pageGrouper ? _pageGrouper->getCurNaviBar() : nullptr;
  QWidget* titleView = source ? source->titleView() : nullptr;
  // The ancestor test leaves a title view alone that has meanwhile moved to another controller's
  // item.
  if (titleView && navigationItem()->isAncestorOf(titleView)) source->setTitleView(titleView);
  // So do its bar buttons (2002's 忘记密码), and those of a page shown here before it (6000 under the
  // 6011 that took its place), which would otherwise go with this controller's item.
  VZNavigationItem* mine = navigationItem();
  for (const auto& [view, from] : m_lent) {
    // Skips a button that is gone, whose home is gone, or that another item has taken over since
    // it was lent.
    if (!view || !from || !mine->isAncestorOf(view)) continue;
    view->setParent(from);
    view->hide();
  }
  // The group goes after the views are back, because the source item above was obtained through
  // it.
  _pageGrouper.reset();
  delete m_closeItem.data();
}

void ViewControllerEx::loadView() {
  auto* root = new VZView;
  root->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  setView(root);
}

// The group's focus page has priority. The stored id answers before a group is built, after it was
// dropped, and when the focus page is not a PageView.
int ViewControllerEx::getFocusPageId() const {
  if (_pageGrouper) {
    if (auto* page = qobject_cast<PageView*>(_pageGrouper->getFocusPage())) return page->getPageId();
  }
  return _nFocusPageId;
}

void ViewControllerEx::setFocusPageId(int pageId) {
  if (pageId != getFocusPageId()) {
    // A group that cannot focus the page is dropped, and the next viewWillAppear builds one for
    // the id stored below. A group that holds the page is kept, with its pages.
    if (!_pageGrouper || !_pageGrouper->setFocusPageWithId(pageId)) _pageGrouper.reset();
    _nFocusPageId = pageId;
  }
  CVZNodeManager* nodes = VZGetNodeManager();
  if (nodes && pageId > 0 && nodes->IsPopLandscapeNodeID(static_cast<unsigned short>(pageId)))
    _landscape = true;
}

void ViewControllerEx::setShowingParam(const VZPageData& param) {
  // Kept even when a group exists, because viewWillAppear hands the same parameters to the focus
  // page at every appearance.
  _paramWhenShown = param;
  if (!_pageGrouper) return;
  if (auto* page = qobject_cast<PageView*>(_pageGrouper->getFocusPage())) page->setPageData(param);
}

QWidget* ViewControllerEx::getCurFocusPage() {
  if (_pageGrouper) return _pageGrouper->getFocusPage();
  QXUITabFm* frame = VZTabFrame();
  return frame ? frame->getPageWithId(_nFocusPageId, _nBeloneStackId) : nullptr;
}

// Builds the group from the page's queue in one of three ways: the page alone when it has no
// queue, the tabber page when the queue is a tabber, otherwise all the pages of the queue. An
// existing group is left as it is; without a frame or a page node nothing is built and
// viewWillAppear stops early.
void ViewControllerEx::createPageGrouper() {
  QXUITabFm* frame = VZTabFrame();
  CVZPageNode* node = PageNode(_nFocusPageId);
  if (_pageGrouper || !frame || !node) return;
  // Has to be set before the first getPageWithId below, since that call may create a page.
  g_curCreatingStackId = _nBeloneStackId;
  QList<QWidget*> pages;
  auto add = [&pages](QWidget* page) {
    // Leaves out pages the frame could not supply and a page the queue names twice, so that a
    // widget goes into the group once.
    if (page && !pages.contains(page)) pages.append(page);
  };
  int q = 0;
  CVZPageNode* queue = QueueNodeOf(node, &q);
  int groupType = 0;
  if (!queue) {
    add(frame->getPageWithId(_nFocusPageId, _nBeloneStackId));
  } else if (queue->GetQueueType() == kQueueTypeTabber) {
    // The tabber is itself a page holding the queue's pages; it shows the focus page.
    QWidget* tabber = frame->getPageWithId(q, _nBeloneStackId);
    if (auto* hosts = dynamic_cast<IVZPageTabber*>(tabber)) hosts->setFocusPageWithId(_nFocusPageId);
    add(tabber);
  } else {
    for (int id : QueuePages(queue)) add(frame->getPageWithId(id, _nBeloneStackId));
    if (queue->GetQueueShowType() == kQueueShowTitleMode) groupType = 1;
  }
  if (pages.isEmpty()) {
    Fun_Vz_Trace_ToFile("page %d: its page group has no page", _nFocusPageId);
    VZ_ASSERT_FAIL();
  }
  QWidget* staticBar = nullptr;
  bHaveStaticBar = node->HasStaticBar() != 0;
  if (bHaveStaticBar) staticBar = frame->getIndexCompt();
  // A queue shows its focus page first; a page not in the group leaves it on its first page.
  int focus = 0;
  for (int i = 0; i < pages.size(); ++i) {
    auto* page = qobject_cast<PageView*>(pages[i]);
    if (page && page->getPageId() == _nFocusPageId) focus = i;
  }
  _pageGrouper = VZMakePageGroup(pages, focus, staticBar, groupType);
  // The stack id is given before the focus is set, so the group knows its stack when it focuses
  // the page.
  _pageGrouper->setStackId(_nBeloneStackId);
  _pageGrouper->setFocusPageWithId(_nFocusPageId);
  if (q == kVZQueueWithBothControls) {
    _pageGrouper->changeSegment();
    _pageGrouper->setBothControl();
  }
}

void ViewControllerEx::showStaticBar(QWidget* mainView, QWidget* indexBar, QWidget* menuButton) {
  // The menu button belongs to the index bar's row; without an index bar neither is shown.
  if (!indexBar) return;
  const double row = QXUITabFm::staticBarRow();
  // The bar spans the window as it stands, the turned one too.
  if (mainView && indexBar->width() != mainView->width())
    indexBar->resize(mainView->width(), indexBar->height());
  for (QWidget* bar : {indexBar, menuButton}) {
    if (!bar) continue;
    // Only the vertical place changes; the index bar and the menu button keep their own x along
    // the row.
    bar->move(bar->x(), int(row));
    if (mainView) VZAddSubview(mainView, bar);
    bar->show();
    bar->raise();
  }
}

void ViewControllerEx::hideStaticBar(QWidget* indexBar, QWidget* menuButton) {
  for (QWidget* bar : {indexBar, menuButton}) {
    if (bar) {
      bar->hide();
      // Without a parent the bar counts as not in place: viewWillAppear tests the parent before it
      // sends the disappearance calls, so they are not sent twice.
      bar->setParent(nullptr);
    }
  }
}

void ViewControllerEx::viewWillAppear(bool) {
  QXUITabFm* frame = VZTabFrame();
  if (!_pageGrouper) createPageGrouper();
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  // A stock code left by the search replaces the one in the parameters. The default is removed at
  // once so that a later appearance does not bring the same stock back, and this must come before
  // setPageData below.
  if (defaults.HasKey(kVZDefaultStockCodeFromSearch)) {
    if (!_paramWhenShown) _paramWhenShown = std::make_shared<QVariantMap>();
    _paramWhenShown->insert(kVZPageParamStockCode, defaults.StringForKey(kVZDefaultStockCodeFromSearch));
    defaults.RemoveObject(kVZDefaultStockCodeFromSearch);
  }
  if (!_pageGrouper) return;
  QWidget* focus = _pageGrouper->getFocusPage();
  // A page two controllers of one stack show (pages that open each other) sits in the group of the one
  // that showed it last: it comes back into this one's.
  if (QWidget* bottom = _pageGrouper->getBottomView(); focus && bottom && !bottom->isAncestorOf(focus)) {
    _pageGrouper->setFocusPageWithId(getFocusPageId());
    focus = _pageGrouper->getFocusPage();
  }
  if (auto* page = qobject_cast<PageView*>(focus)) page->setPageData(_paramWhenShown);
  if (QWidget* bottom = _pageGrouper->getBottomView()) {
    VZAddSubview(view(), bottom);
    bottom->setGeometry(QRect(QPoint(0, 0), view()->size()));
    _pageGrouper->layoutElements();
    view()->removeEventFilter(this);
    // From here on eventFilter hears of size changes of this view and refits the group and the
    // index bar.
    view()->installEventFilter(this);
    bottom->show();
  }
  _pageGrouper->addBtnMenuEvent();
  QWidget* indexBar = frame ? frame->getIndexCompt() : nullptr;
  QWidget* menuButton = frame ? frame->getBtnMenu() : nullptr;
  CVZNodeManager* nodes = VZGetNodeManager();
  // While a pop-up shows, a page with a static bar does not pull the shared bar over to itself;
  // viewDidAppear does that later.
  const bool popUp = frame && frame->popIsShow();
  if (bHaveStaticBar) {
    if (!popUp) {
      showStaticBar(frame->getMainView(), indexBar, menuButton);
      _pageGrouper->layoutMenuButton();
      UIViewplus::willAppear(indexBar);
      bAddStaticBar = true;
    }
  } else {
    // The self-stock edit page and portrait pop-ups leave the bars of the page before them in
    // place here. For the edit page viewDidAppear hides them once the page is up.
    const bool keep = _nFocusPageId == kPageSelfStockEdit ||
                      (nodes && nodes->IsPopPortraitNodeID(static_cast<unsigned short>(_nFocusPageId)));
    if (!keep) {
      // A parent means the bar is still in place for an earlier page, so only then is it hidden
      // and told that it disappears.
      if (indexBar && indexBar->parentWidget()) {
        hideStaticBar(indexBar, nullptr);
        UIViewplus::willDisappear(indexBar);
        UIViewplus::didDisappear(indexBar);
      }
      // Done apart from the index bar, because the menu button has to go even if the index bar was
      // already detached.
      hideStaticBar(nullptr, menuButton);
      bAddStaticBar = false;
    }
  }
  UIViewplus::willAppear(_pageGrouper->staticBar());
  UIViewplus::willAppear(focus);
}

bool ViewControllerEx::eventFilter(QObject* watched, QEvent* event) {
  // Portrait pop-ups only: the landscape stack's pages lay themselves out for the wide window.
  auto* stack = qobject_cast<NavigationControllEx*>(navigationController());
  if (event->type() == QEvent::Resize && isViewLoaded() && watched == view() && _pageGrouper && stack &&
      stack->isPopup()) {
    // The view lays its subviews out by their masks after this filter, the group filling it by its own:
    // the group is put where it filled the old size, so that it ends filling the new one once. A view
    // sized while hidden gets no old size and lays nothing out: the group is fitted to it here.
    QWidget* bottom = _pageGrouper->getBottomView();
    const QSize old = static_cast<QResizeEvent*>(event)->oldSize();
    if (bottom && bottom->parentWidget() == view())
      bottom->setGeometry(QRect(QPoint(0, 0), old.isValid() ? old : view()->size()));
  }
  // The turn moves the tab bar: the index bar of the page in front follows it.
  if (event->type() == QEvent::Resize && watched == view() && bAddStaticBar && isViewLoaded()) {
    QXUITabFm* frame = VZTabFrame();
    QWidget* indexBar = frame ? frame->getIndexCompt() : nullptr;
    if (indexBar && indexBar->isVisible() && indexBar->parentWidget() == frame->getMainView())
      showStaticBar(frame->getMainView(), indexBar, frame->getBtnMenu());
  }
  // The event is passed on, so the view still lays itself out after the adjustments above.
  return VZViewController::eventFilter(watched, event);
}

void ViewControllerEx::viewDidAppear(bool) {
  QXUITabFm* frame = VZTabFrame();
  if (_pageGrouper) {
    QWidget* indexBar = frame ? frame->getIndexCompt() : nullptr;
    QWidget* menuButton = frame ? frame->getBtnMenu() : nullptr;
    if (_nFocusPageId == kPageSelfStockEdit && !bHaveStaticBar) {
      hideStaticBar(indexBar, menuButton);
      bAddStaticBar = false;
    }
    if (bHaveStaticBar) {
      showStaticBar(frame ? frame->getMainView() : nullptr, indexBar, menuButton);
      _pageGrouper->layoutMenuButton();
      bAddStaticBar = true;
    }
    _pageGrouper->layoutElements();
    UIViewplus::didAppear(_pageGrouper->staticBar());
    UIViewplus::didAppear(_pageGrouper->getFocusPage());
  }
  // Shifts the tab history by one: with 0 and 2 stored and tab 3 selected, the variables become 2
  // and 3. Both old values are read first because the tests below compare them with the new tab.
  const int before = DefaultVar(kVarPreTabIndex);
  const int current = DefaultVar(kVarCurTabIndex);
  const int selected = frame ? frame->selectedTab() : -1;
  SetDefaultVar(kVarPreTabIndex, current);
  SetDefaultVar(kVarCurTabIndex, selected);
  // With both values unset this is the first appearance and no tip is shown; after that the tip
  // needs a change of tab while there is no network.
  if ((before >= 0 || current >= 0) && current != selected && !QX_Middle_Public_Proxy::IsHasNetWork())
    QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kOfflineTip));
  // A tab chosen in the wide window shows its page's landscape twin (自选 its grid 2238).
  if (current != selected && g_vzWindow && g_vzWindow->width() > g_vzWindow->height())
    QMetaObject::invokeMethod(
        frame, [] { QX_UI_Public_Proxy::ChangeToLandscapeShow(1); }, Qt::QueuedConnection);
  setNaviItem();
}

void ViewControllerEx::viewWillDisappear(bool) {
  if (!_pageGrouper) return;
  _pageGrouper->removeBtnMenuEvent();
  _pageGrouper->closeMenu();
  UIViewplus::willDisappear(_pageGrouper->staticBar());
  UIViewplus::willDisappear(_pageGrouper->getFocusPage());
  _pageGrouper->SetMenuPrompt(false);
  // Takes the page's title view off this controller's item; setNaviItem puts it back at the next
  // appearance.
  navigationItem()->setTitleView(nullptr);
}

void ViewControllerEx::viewDidDisappear(bool) {
  if (!_pageGrouper) return;
  UIViewplus::didDisappear(_pageGrouper->staticBar());
  UIViewplus::didDisappear(_pageGrouper->getFocusPage());
}

void ViewControllerEx::refreshPage() {
  QXUITabFm* frame = VZTabFrame();
  // Only the index bar is told to appear again; the pages of the group get no calls. Under a
  // pop-up nothing happens.
  if (!bHaveStaticBar || !frame || frame->popIsShow()) return;
  QWidget* indexBar = frame->getIndexCompt();
  UIViewplus::willAppear(indexBar);
  UIViewplus::didAppear(indexBar);
}

// Remembers where a bar button lived before setNaviItem moves it into this controller's item, so
// that the destructor can return it. A button already in the item is skipped, otherwise the item
// itself would be recorded as its home. The from argument counts only for a view without a parent,
// and a view lent again gets its new home in the old entry.
void ViewControllerEx::lend(QWidget* view, QWidget* from) {
  if (!view || view->parentWidget() == navigationItem()) return;
  if (view->parentWidget()) from = view->parentWidget();
  for (auto& [lent, home] : m_lent)
    if (lent == view) {
      home = from;
      return;
    }
  m_lent.emplace_back(view, from);
}

void ViewControllerEx::setNaviItem() {
  VZNavigationItem* source = _pageGrouper ? _pageGrouper->getCurNaviBar() : nullptr;
  VZNavigationItem* item = navigationItem();
  if (source) {
    // Must run before the setters below, because lend reads the parent each button still has.
    for (QWidget* view : {static_cast<QWidget*>(source->leftBarButtonItem()),
                          static_cast<QWidget*>(source->rightBarButtonItem()),
                          static_cast<QWidget*>(source->backBarButtonItem())})
      lend(view, source);
    item->setLeftBarButtonItem(source->leftBarButtonItem());
    item->setRightBarButtonItem(source->rightBarButtonItem());
    // For the home page, or when this item is titled 自选, the title, title view and back item stay
    // as they are; only the left and right buttons come from the page.
    if (_nFocusPageId != kPageHome && item->title() != QStringLiteral("自选")) {
      item->setTitle(source->title());
      item->setTitleView(source->titleView());
      item->setBackBarButtonItem(source->backBarButtonItem());
    }
    auto* stack = qobject_cast<NavigationControllEx*>(navigationController());
    // A tab's first page (a DDE ranking's 排行) opened above the page it was asked from: the back item
    // takes the place of its own left item, so 返回 shows that page.
    if (stack && stack->viewControllers().indexOf(this) > 0 && PageNode(_nFocusPageId) &&
        StackLevel(_nFocusPageId) == 0)
      item->setLeftBarButtonItem(nullptr);
    // Only the bottom page of a pop-up stack gets a close button, and only if nothing else is on
    // the left. Pages above it have a page to go back to.
    if (!item->leftBarButtonItem() && stack && stack->isPopup() && stack->viewControllers().size() == 1 &&
        _nFocusPageId != kPageStockSearch) {
      // Made once and used again on later calls; the destructor deletes it.
      if (!m_closeItem) {
        m_closeItem = new VZBarButtonItem(QString::fromUtf8(kCloseText));
        connect(m_closeItem, &VZBarButtonItem::triggered, this, [this] { closePopNavi(); });
      }
      item->setLeftBarButtonItem(m_closeItem);
    }
  }
  if (VZNavigationController* stack = navigationController()) {
    // A controller lower in the stack updates its item but must not redraw the bar for the page in
    // front.
    if (stack->topViewController() == this) stack->updateNavigationBar();
  }
}

void ViewControllerEx::setCurTitle(const QString& title, const QString& subTitle) {
  if (auto* page = qobject_cast<PageView*>(getCurFocusPage())) {
    page->setTitle(title, subTitle);
    setNaviItem();
  }
}

PageView* ViewControllerEx::titledFocusPage() {
  auto* page = qobject_cast<PageView*>(getCurFocusPage());
  // Shared precondition of the three setters below: there must be a group with a navigation item
  // and a focus page with an item of its own. Otherwise the setters do nothing.
  if (!_pageGrouper || !_pageGrouper->getCurNaviBar() || !page || !page->titleItem()) return nullptr;
  return page;
}

void ViewControllerEx::setCurNaviLeftBtn(VZBarButtonItem* button) {
  if (PageView* page = titledFocusPage()) {
    // Written to the page's own item first and then copied by setNaviItem. A change made only to
    // the controller's item would be overwritten by the next copy.
    page->titleItem()->setLeftBarButtonItem(button);
    setNaviItem();
  }
}

void ViewControllerEx::setCurNaviRightBtn(VZBarButtonItem* button) {
  if (PageView* page = titledFocusPage()) {
    page->titleItem()->setRightBarButtonItem(button);
    setNaviItem();
  }
}

void ViewControllerEx::setCurNaviTitleView(QWidget* titleView) {
  if (PageView* page = titledFocusPage()) {
    page->titleItem()->setTitleView(titleView);
    setNaviItem();
  }
}

void ViewControllerEx::closePopNavi() {
  if (CCollectUserBehavior* collector = TabControllersCollector(); collector && collector->GetOnOff()) {
    // The action is recorded before the pop-up closes, while g_curPageid still names the page
    // being closed.
    collector->ClearObject();
    collector->AddSubActionObj(kCloseAction);
    collector->AddSubActionObj(g_curPageid);
  }
  QX_UI_Public_Proxy::ClosePopPages();
}

void ViewControllerEx::closeMenu() {
  if (_pageGrouper) _pageGrouper->closeMenu();
}

// Answers from the node tables without creating pages: a page with a queue owns all the pages of
// that queue, one without a queue only itself.
bool ViewControllerEx::isSelfOwnThisPage(int pageId) const {
  CVZPageNode* node = PageNode(_nFocusPageId);
  if (!VZGetNodeManager() || !node) return false;
  CVZPageNode* queue = QueueNodeOf(node);
  if (!queue) return pageId == _nFocusPageId;
  return QueuePages(queue).contains(pageId);
}

void ViewControllerEx::doSomethingForMemoryWarning() {
  if (!_pageGrouper) return;
  // Drops the group together with the view. The stored page id and parameters stay, so
  // viewWillAppear can build the group again.
  _pageGrouper.reset();
  setView(nullptr);
}

bool ViewControllerEx::shouldAutorotateToInterfaceOrientation(int orientation) const {
  if (_landscape) return VZIsLandscapeOrientation(orientation);
  return orientation == kVZOrientationPortrait;
}

// ---- NavigationControllEx

NavigationControllEx::NavigationControllEx(VZViewController* root) : VZNavigationController(root) {}

// Passes the stack id and base page on to the bottom controller. An empty stack only stores the
// numbers.
void NavigationControllEx::setNaviId(int naviId, int basePageId, int pageListId) {
  _naviId = naviId;
  _basePageId = basePageId;
  _pageListId = pageListId;
  const QList<VZViewController*> all = viewControllers();
  if (all.isEmpty()) return;
  if (auto* root = qobject_cast<ViewControllerEx*>(all.first())) {
    root->setStackId(naviId);
    root->setFocusPageId(basePageId);
  }
}

ViewControllerEx* NavigationControllEx::topController() const {
  return qobject_cast<ViewControllerEx*>(topViewController());
}

QWidget* NavigationControllEx::getCurFocusPage() const {
  ViewControllerEx* top = topController();
  return top ? top->getCurFocusPage() : nullptr;
}

VZViewController* NavigationControllEx::getLastViewController() const {
  const QList<VZViewController*> all = viewControllers();
  // The controller directly below the top one; a stack with fewer than two has none.
  return all.size() < 2 ? nullptr : all.at(all.size() - 2);
}

bool NavigationControllEx::isSelfOwnThisPage(int pageId) const {
  for (VZViewController* controller : viewControllers()) {
    auto* page = qobject_cast<ViewControllerEx*>(controller);
    if (page && page->isSelfOwnThisPage(pageId)) return true;
  }
  return false;
}

void NavigationControllEx::setCurTitle(const QString& title, const QString& subTitle) {
  if (ViewControllerEx* top = topController()) top->setCurTitle(title, subTitle);
}

void NavigationControllEx::setCurNaviLeftBtn(VZBarButtonItem* item) {
  if (ViewControllerEx* top = topController()) top->setCurNaviLeftBtn(item);
}

void NavigationControllEx::setCurNaviRightBtn(VZBarButtonItem* item) {
  if (ViewControllerEx* top = topController()) top->setCurNaviRightBtn(item);
}

void NavigationControllEx::setCurNaviTitleView(QWidget* view) {
  if (ViewControllerEx* top = topController()) top->setCurNaviTitleView(view);
}

void NavigationControllEx::doSomethingForMemoryWarning() {
  for (VZViewController* controller : viewControllers()) {
    if (auto* page = qobject_cast<ViewControllerEx*>(controller)) page->doSomethingForMemoryWarning();
  }
}

int NavigationControllEx::supportedInterfaceOrientations() const {
  // The landscape stack returns two set bits (24 = 8 + 16), the other stacks a single one.
  return _naviId == kVZLandscapeNaviId ? 24 : 2;
}

ViewControllerEx* NavigationControllEx::makeController(int pageId, const VZPageData& param) const {
  auto* controller = new ViewControllerEx;
  // The new controller has no group yet, so these calls only store values; its pages are requested
  // at viewWillAppear, which needs the stack id set here.
  controller->setStackId(_naviId);
  controller->setFocusPageId(pageId);
  controller->setShowingParam(param);
  return controller;
}

// Changes the page inside a controller that stays on top. The stack itself does not change, so the
// four appearance calls are made by hand. The first two come before setFocusPageId, because that
// may drop the group which still has to tell the old page that it disappears.
void NavigationControllEx::refocus(ViewControllerEx* controller, int pageId, const VZPageData& param) {
  controller->viewWillDisappear(false);
  controller->viewDidDisappear(false);
  controller->setFocusPageId(pageId);
  controller->setShowingParam(param);
  controller->viewWillAppear(false);
  controller->viewDidAppear(false);
}

void NavigationControllEx::showController(const std::function<void()>& change) {
  // The change or the delegate may delete this stack; the guarded pointer then keeps the last line
  // from touching its members.
  QPointer<NavigationControllEx> self(this);
  if (m_delegate) m_delegate->navigationControllerWillShow(this, nullptr);
  change();
  if (self && m_delegate) m_delegate->navigationControllerDidShow(this, topViewController());
}

// Returns true only when the whole stack was replaced by a page of another list; refocusing,
// pushing, popping and failing all return false. Levels decide the rest: the same level takes over
// the top controller, a higher one is pushed, a lower one goes back down the stack.
bool NavigationControllEx::goToPageWithId(int pageId, const VZPageData& param) {
  if (param && param->contains(kVZPageParamStockCode))
    QX_Setting_Vars_Proxy::SetStockCode(param->value(kVZPageParamStockCode).toString());
  // Taken out before the parameters are handed on, and also when the page turns out to have no
  // node.
  const int opener = TakeOpener(param);
  ViewControllerEx* top = topController();
  const int f = top ? top->getFocusPageId() : 0;
  // An empty stack has focus 0, which has no node, so top is not null once this test is passed.
  if (!VZGetNodeManager() || !PageNode(pageId) || !PageNode(f)) {
    Fun_Vz_Trace_ToFile("stack %d: page %d or its focus page %d has no node", _naviId, pageId, f);
    return false;
  }
  // A link on the page in front leads on from it: pages that open each other (a stock and its sector's
  // list) form a loop no order of levels serves, so the new page goes above its opener, also when the
  // two belong to different lists (a news page's link to a stock selection).
  const bool fromTop = opener == f && pageId != f;
  if (!fromTop && !VZPagesInOneList(pageId, f)) {
    ViewControllerEx* fresh = makeController(pageId, param);
    showController([this, fresh] { setViewControllers({fresh}, false); });
    return true;
  }
  if (pageId == f) {
    // The page already in front only gets the new parameters, without any appearance calls.
    top->setShowingParam(param);
    return false;
  }
  const int level = StackLevel(pageId);
  const int topLevel = StackLevel(f);
  // A link from the page in front skips this case, so a page of the same level is pushed above its
  // opener and the way back stays.
  if (level == topLevel && !fromTop) {
    refocus(top, pageId, param);
    return false;
  }
  if (topLevel < level || fromTop) {
    ViewControllerEx* pushed = makeController(pageId, param);
    bool hides = false;
    for (int hiding : kPagesHidingBottomBar) hides = hides || hiding == pageId;
    // The flag is set for the push alone and cleared right after it, so it does not last beyond
    // this step.
    pushed->setHidesBottomBarWhenPushed(hides);
    showController([this, pushed] { pushViewController(pushed, true); });
    pushed->setHidesBottomBarWhenPushed(false);
    return false;
  }
  const QList<VZViewController*> all = viewControllers();
  // There is nothing to pop to, so the only controller takes the page although its level is lower.
  if (all.size() == 1) {
    refocus(top, pageId, param);
    return false;
  }
  // Walks down to the first controller whose level is below the new page's; the controller just
  // above it takes the page. With levels 1, 2, 3, 4 and a new page of level 2, the levels 3 and 2
  // are passed, 1 matches, and the second controller shows the page while the two above it are
  // popped.
  for (qsizetype i = all.size() - 2; i >= 0; --i) {
    auto* below = qobject_cast<ViewControllerEx*>(all.at(i));
    if (!below || !PageNode(below->getFocusPageId())) continue;
    if (StackLevel(below->getFocusPageId()) < level) {
      auto* shown = qobject_cast<ViewControllerEx*>(all.at(i + 1));
      if (!shown) return false;
      // With levels 1 and 3 and a new page of level 2, the controller to use is already the top
      // one, so it is refocused and nothing is popped.
      if (shown == top) {
        refocus(top, pageId, param);
      } else {
        // The page and its parameters are set before the pop, so the controller comes back with
        // the new page and not with the one it showed earlier.
        shown->setFocusPageId(pageId);
        shown->setShowingParam(param);
        showController([this, shown] { popToViewController(shown, true); });
      }
      return false;
    }
    // No controller has a lower level, as with levels 2 and 3 and a new page of level 1: the
    // bottom controller takes the page and all the others are popped.
    if (i == 0) {
      below->setFocusPageId(pageId);
      below->setShowingParam(param);
      showController([this, below] { popToViewController(below, true); });
    }
  }
  return false;
}

bool UIViewControllerPlus::goToPageWithId(VZViewController* controller, int pageId, const VZPageData& param) {
  // Only a NavigationControllEx can open pages; any other controller, or null, ends in the
  // assertion.
  if (auto* stack = qobject_cast<NavigationControllEx*>(controller))
    return stack->goToPageWithId(pageId, param);
  VZ_ASSERT_FAIL();
  return false;
}

// Accepts a stack as well as a single page controller; a stack answers with the page of its top
// controller.
QWidget* UIViewControllerPlus::getCurFocusPage(VZViewController* controller) {
  if (auto* stack = qobject_cast<NavigationControllEx*>(controller)) return stack->getCurFocusPage();
  if (auto* page = qobject_cast<ViewControllerEx*>(controller)) return page->getCurFocusPage();
  return nullptr;
}

/*
 * Builds one navigation stack per tool bar menu item plus a portrait and a landscape pop-up stack,
 * and sends page requests to one of them. A request's id is first resolved by routedPageId;
 * goToPageWithId then chooses a pop-up, another tab or the stack in front. The flags
 * _modalViewIsShow, _popIsShow and _popIsShowLandscape decide what is in front for routing and
 * lookups alike, so a route updates them before it asks getCurStackController. Page views come
 * from a cache keyed by page and group, which a memory warning trims.
 */
#include "ui/tab_frame.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/app_frame.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/node_manager.h"
#include "config/page_ids.h"
#include "config/page_speed.h"
#include "config/setting_variables.h"
#include "kit/bridges.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "platform/ui/window_layers.h"
#include "ui/look.h"
#include "ui/page_view.h"

namespace {

constexpr int kPendingJumpMs = 500;
constexpr const char* kParamAnimated = "animated";
constexpr const char* kJumpPage = "pageid";
constexpr const char* kJumpParam = "param";
constexpr const char* kTabFrameYes = "YES";

// Page and group both count, so one page can have a separate view in each group: page 12 in group
// 3 gives "pageid=12,groupid=3".
QString TabFrameCacheKey(int pageId, int groupId) {
  return QString("pageid=%1,groupid=%2").arg(pageId).arg(groupId);
}

// Zero and negative ids are refused before the cast, which would turn -1 into 65535.
bool HasPageNode(CVZNodeManager* nodes, int pageId) {
  return nodes && pageId > 0 && nodes->GetPageNode(static_cast<unsigned short>(pageId));
}

// For these pages getPageWithId leaves the view's stack id alone instead of setting the group's.
bool KeepsOwnStackId(int pageId) {
  return (pageId >= kPageOwnStackFirst && pageId <= kPageOwnStackLast) || pageId == kPageOwnStack;
}

// The class type is compared before the static cast; a null node or one of another type gives
// null.
CVZMenuNode* MenuNode(CVZBaseNode* node) {
  return node && node->GetClassType() == kVZMenuNodeClassType ? static_cast<CVZMenuNode*>(node) : nullptr;
}

CSettingVariablesMgr* SettingVars() {
  return g_pAppFrame ? g_pAppFrame->GetSettingVarMgr() : nullptr;
}

}  // namespace

// An empty code adds no parameter at all, so the page can tell "no code given" from a code.
int VZGoToPageAboveCurPage(int pageId, const QString& stockCode) {
  QVariantMap params;
  if (!stockCode.isEmpty()) params.insert(QString::fromLatin1(kVZPageParamStockCode), stockCode);
  return VZGoToPageAboveCurPage(pageId, params);
}

// The page in front becomes the opener. Without a frame or a front page the id is -1, and no
// opener is recorded.
int VZGoToPageAboveCurPage(int pageId, QVariantMap params) {
  QXUITabFm* frame = VZTabFrame();
  return VZGoToPageAbovePage(frame ? frame->getCurPageId() : -1, pageId, std::move(params));
}

// staysInSelectedTab later compares this opener id with the page in front, which is how a link
// opens its page above the current one instead of in another tab.
int VZGoToPageAbovePage(int openerPageId, int pageId, QVariantMap params) {
  if (openerPageId > 0) params.insert(QString::fromLatin1(kVZPageParamOpenerPageId), openerPageId);
  return QX_UI_Public_Proxy::GogoPageWithIdAndParams(pageId, params);
}

QXUITabFm::QXUITabFm() {
  _pageManager.reserve(100);
  createBaseUi();
  // The first page is shown once the start-up step that made the frame is over.
  QPointer<QXUITabFm> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->goToDefaultPage();
  });
}

// The stacks go before the page cache: their controllers hand lent bar views back to the widgets
// they came from, so the cached pages should still exist then.
QXUITabFm::~QXUITabFm() {
  CloseHqDlg();
  PopDialog::closeDlgs();
  // The pop-up stacks and the modal controller are the frame's even while presented.
  delete _modalController.data();
  delete _popNavi.data();
  delete _popNaviLandscape.data();
  delete _mainTabBar.data();
  _pageManager.clear();
  delete _btnMenu.data();
  // A VZView is reference counted, so the frame gives up its reference; any other widget is
  // deleted directly.
  if (auto* bar = qobject_cast<VZView*>(_indexCompt.data())) {
    bar->release();
  } else {
    delete _indexCompt.data();
  }
}

void QXUITabFm::createBaseUi() {
  _bPushingViewController = false;
  _mainTabBar = new TabBarControllerEx;
  CVZNodeManager* nodes = VZGetNodeManager();
  CVZMenuNode* bar = nodes ? MenuNode(nodes->GetToolBarNode()) : nullptr;
  if (bar) {
    _mainTabBar->setNodeId(bar->GetID());
    QList<VZViewController*> stacks;
    for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
      auto* stack = new NavigationControllEx(new ViewControllerEx);
      // An item without a node still gets an empty stack, so the tab index stays equal to the menu
      // item index that tabOfPage relies on.
      if (CVZMenuItemNode* item = bar->GetMenuItemNode(i)) {
        stack->setNaviId(bar->GetMenuItemID(i), item->GetLinkID(), item->GetPageListId());
        VZTabBarItem& tab = stack->tabBarItem();
        tab.title = CopyVZStringToNsString(item->GetText());
        tab.image = CopyVZStringToNsString(item->GetPicName());
        tab.tag = bar->GetMenuItemID(i);
        stack->setNavigationDelegate(this);
      }
      stacks.append(stack);
    }
    if (stacks.isEmpty()) {
      // The app goes on without tabs: pages still open in the pop-ups.
      Fun_Vz_Trace_ToFile("%s", kVZNoTabsFailure);
      VZ_ASSERT_FAIL();
    }
    _mainTabBar->setViewControllers(stacks);
  }
  // Made even when the tool bar node is absent, because pop-up pages do not need tabs.
  _popNavi = makePopStack(kVZNodeIdPopPortraitToolBar, true);
  _popNaviLandscape = makePopStack(kVZNodeIdPopLandscapeToolBar, false);
}

// The frame keeps a pop-up stack between presentations and deletes it itself, hence
// setFreedAfterDismissal(false). The ids come from the first item of the menu node; without one
// the stack keeps ids of 0 and has no delegate.
NavigationControllEx* QXUITabFm::makePopStack(unsigned short nodeId, bool portrait) {
  auto* stack = new NavigationControllEx(new ViewControllerEx);
  stack->setFreedAfterDismissal(false);
  stack->setIsPopup(portrait);
  if (!portrait) stack->setNavigationBarHidden(true, false);
  CVZNodeManager* nodes = VZGetNodeManager();
  CVZMenuNode* menu = nodes ? MenuNode(nodes->GetNode(nodeId)) : nullptr;
  if (menu && menu->GetMenuItemCount() > 0) {
    if (CVZMenuItemNode* item = menu->GetMenuItemNode(0)) {
      stack->setNaviId(menu->GetMenuItemID(0), item->GetLinkID(), item->GetPageListId());
      stack->setNavigationDelegate(this);
    }
  }
  return stack;
}

QWidget* QXUITabFm::rootView() {
  if (!_mainTabBar) return nullptr;
  // Handed to the window once the frame is the shared one: the selected tab appears now.
  QWidget* root = _mainTabBar->view();
  // The guard keeps the appearance calls from being repeated when the root is asked for again, as
  // setStatusBarHidden does.
  if (!_mainTabBar->isOnScreen()) {
    _mainTabBar->beginAppearanceTransition(true, false);
    _mainTabBar->endAppearanceTransition();
  }
  return root;
}

void QXUITabFm::goToDefaultPage() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageHome, QString());
}

NavigationControllEx* QXUITabFm::tabStack(int index) const {
  if (!_mainTabBar) return nullptr;
  const QList<VZViewController*> all = _mainTabBar->viewControllers();
  return index >= 0 && index < all.size() ? qobject_cast<NavigationControllEx*>(all.at(index)) : nullptr;
}

// The index comes from the configuration, so it is checked against the stacks really built; -1
// means the page has no tab.
int QXUITabFm::tabOfPage(int pageId) const {
  CVZNodeManager* nodes = VZGetNodeManager();
  if (!nodes || !_mainTabBar) return -1;
  const int tab = nodes->GetToolBarItemIndex(static_cast<unsigned short>(pageId), selectedTab());
  return tab >= 0 && tab < _mainTabBar->viewControllers().size() ? tab : -1;
}

// Example: the selected tab's list lacks page B, which a link opened there. Going from B to C
// stays in this tab if B and C share a list and the tab's list lacks C too. If the tab's list
// holds C, the answer is false and the normal tab lookup decides.
bool QXUITabFm::staysInSelectedTab(int pageId, const VZPageData& d) const {
  PageView* front = curPageInTabBar();
  const int f = front ? front->getPageId() : -1;
  if (f <= 0 || f == pageId) return false;
  // A link on the page in front opens its page in the same tab, above it.
  if (d->value(kVZPageParamOpenerPageId).toInt() == f) return true;
  // A page shown in a tab whose list does not hold it (opened by such a link) keeps the pages of its own
  // list in that tab: the way back leads through them to the page the user began on.
  CVZNodeManager* nodes = VZGetNodeManager();
  NavigationControllEx* stack = tabStack(selectedTab());
  if (!nodes || !stack) return false;
  const auto list = static_cast<unsigned short>(stack->pageListId());
  const bool guest = !nodes->IsNodeBelongPagelistId(list, static_cast<unsigned short>(f));
  return guest && !nodes->IsNodeBelongPagelistId(list, static_cast<unsigned short>(pageId)) &&
         VZPagesInOneList(pageId, f);
}

// A page without a tab leaves the selection as it is. The bar's own index and the controller's
// remembered one are set together so that they agree.
void QXUITabFm::selectTabOfPage(int pageId) {
  const int tab = tabOfPage(pageId);
  if (tab < 0 || tab == selectedTab()) return;
  _mainTabBar->setSelectedIndex(tab);
  _mainTabBar->setCurSelectIndex(tab);
}

// One controller is presented at a time: a stack already up is left alone, and another one is
// dismissed without animation first.
void QXUITabFm::present(NavigationControllEx* stack, bool animated) {
  if (!stack || !_mainTabBar || _mainTabBar->modalViewController() == stack) return;
  if (_mainTabBar->modalViewController()) dismissPresented(false);
  _mainTabBar->presentModalViewController(stack, animated);
}

void QXUITabFm::dismissPresented(bool animated) {
  if (_mainTabBar) _mainTabBar->dismissModalViewControllerAnimated(animated);
}

// The order matters, as each step works on the result of the one before: landscape twin, real page
// for the stock code, special page, first member of a group. If page 10 has the twin 20, the later
// steps see only 20 in landscape. A twin of 0 or less keeps the portrait page.
int QXUITabFm::routedPageId(int pageId, const QString& code) {
  int p = pageId;
  if (VZIsLandscapeOrientation(getPagesOrientation())) {
    CSettingVariablesMgr* vars = SettingVars();
    const int twin = vars ? vars->GetLandscapePageIdFromPortrait(p) : -1;
    if (twin > 0) p = twin;
  }
  p = QX_Middle_Public_Proxy::GetRealPageId(p, code);
  p = QX_Middle_Public_Proxy::GetSpecialPageId(p);
  return VZFirstMemberOfGroup(p);
}

// Returns false when there are no nodes, no stack is in front or a portrait pop-up cannot be
// opened; true means the request was passed to a stack, whose own result is not looked at.
bool QXUITabFm::goToPageWithId(int pageId, const VZPageData& param) {
  g_hasGotopage = 1;
  g_actionTime = CVZTime().GetCurrentLocalTime();
  // A given map is shared with the caller, so the flags set below show up there too; a null one
  // becomes an empty map that can be written to.
  const VZPageData d = param ? param : std::make_shared<QVariantMap>();
  const QString code = d->value(kVZPageParamStockCode).toString();
  if (_hqDialog) {
    VZ_ASSERT_FAIL();
    CloseHqDlg();
  }
  const int p = routedPageId(pageId, code);
  CVZNodeManager* nodes = VZGetNodeManager();
  if (!nodes) return false;
  // getCurStackController answers null while the modal view is up, so that view is closed before a
  // stack is looked for.
  if (_modalViewIsShow) closeModalView(false);
  // The map may carry the flag from an earlier jump, so it is cleared and set again only for a
  // pop-up page.
  d->remove(kVZPageParamPopUp);
  const auto id = static_cast<unsigned short>(p);
  if (p > 0 && nodes->IsPopPortraitNodeID(id)) {
    d->insert(kVZPageParamPopUp, kTabFrameYes);
    // With the pop-up already open the code runs on to the end, where the stack in front is the
    // pop-up and takes the page.
    if (!_popIsShow) return routePortraitPopup(p, d);
  } else if (_popIsShow) {
    // The flag is cleared and the tab chosen first, so that getCurStackController below returns
    // the tab's stack and not the closing pop-up.
    _popIsShow = false;
    selectTabOfPage(p);
    _popNavi->popToRootViewControllerAnimated(false);
    dismissPresented(true);
    if (NavigationControllEx* front = getCurStackController()) front->goToPageWithId(p, d);
    return true;
  }
  d->remove(kVZPageParamLandscape);
  if (p > 0 && nodes->IsPopLandscapeNodeID(id)) {
    d->insert(kVZPageParamLandscape, kTabFrameYes);
    if (!_popIsShowLandscape) return routeLandscapePopup(p, d);
  } else if (_popIsShowLandscape) {
    // Same order as for the portrait pop-up, but the landscape stack keeps its pages, and the
    // status bar hidden for it comes back.
    _popIsShowLandscape = false;
    selectTabOfPage(p);
    setStatusBarHidden(false);
    dismissPresented(true);
    if (NavigationControllEx* front = getCurStackController()) front->goToPageWithId(p, d);
    return true;
  } else if (!_popIsShow && !staysInSelectedTab(p, d)) {
    const int tab = tabOfPage(p);
    if (tab >= 0 && tab != selectedTab()) {
      // The page is placed before its tab is selected, so the tab comes up with the requested page
      // already in it.
      if (NavigationControllEx* stack = tabStack(tab)) stack->goToPageWithId(p, d);
      _mainTabBar->setSelectedIndex(tab);
      _mainTabBar->setCurSelectIndex(tab);
      return true;
    }
  }
  // Reached when the page belongs to the selected tab, has no tab, stays above its opener or goes
  // into a pop-up already open.
  NavigationControllEx* front = getCurStackController();
  if (!front) return false;
  front->goToPageWithId(p, d);
  return true;
}

// Opens the portrait pop-up while it is closed. A landscape pop-up is taken down first without
// animation, so the two flags are not both set.
bool QXUITabFm::routePortraitPopup(int p, const VZPageData& d) {
  CVZNodeManager* nodes = VZGetNodeManager();
  if (_popIsShowLandscape) {
    _popIsShowLandscape = false;
    setStatusBarHidden(false);
    dismissPresented(false);
  }
  ViewControllerEx* top = _popNavi ? _popNavi->topController() : nullptr;
  const int f = top ? top->getFocusPageId() : 0;
  // Both pages need a node, since their lists are compared below; a missing top controller gives f
  // = 0 and ends here.
  if (!HasPageNode(nodes, p) || !HasPageNode(nodes, f)) {
    Fun_Vz_Trace_ToFile("pop-up page %d or its focus page %d has no node", p, f);
    return false;
  }
  _popIsShow = true;
  // A negative list id means no list and is tested before the cast. With page 7 on top, a request
  // for 9 gets a new stack whatever the lists say; a request for 7 reuses the old stack if 7's
  // list holds it.
  const int listOfF = nodes->GetNodeBelongPagelistId(static_cast<unsigned short>(f));
  const int listOfP = nodes->GetNodeBelongPagelistId(static_cast<unsigned short>(p));
  const bool fHoldsP = listOfF >= 0 && nodes->IsNodeBelongPagelistId(static_cast<unsigned short>(listOfF),
                                                                     static_cast<unsigned short>(p));
  const bool pHoldsF = listOfP >= 0 && nodes->IsNodeBelongPagelistId(static_cast<unsigned short>(listOfP),
                                                                     static_cast<unsigned short>(f));
  // A pop-up presented anew starts at the page it is opened for: back from there closes it, never
  // lands on a page the stack held from before (the search page under the chart settings).
  if ((!fHoldsP && !pHoldsF) || p != f) {
    // The new stack keeps the configured ids and the frame as its delegate, so the next switch in it
    // still finds its page list.
    NavigationControllEx* old = _popNavi;
    // Made by the old stack while it still exists, so the controller belongs to the same
    // configured stack.
    auto* root = old->makeController(p, d);
    auto* fresh = new NavigationControllEx(root);
    fresh->setFreedAfterDismissal(false);
    fresh->setIsPopup(true);
    fresh->setNaviId(old->getNaviId(), old->basePageId(), old->pageListId());
    root->setFocusPageId(p);
    fresh->setNavigationDelegate(this);
    if (_mainTabBar && _mainTabBar->modalViewController() == old) dismissPresented(false);
    // The view leaves its parent at once, while the stack itself is deleted only back in the event
    // loop, so calls still running in it can finish.
    if (old->isViewLoaded()) old->view()->setParent(nullptr);
    old->deleteLater();
    _popNavi = fresh;
  } else if (fHoldsP) {
    CVZPageNode* pNode = nodes->GetPageNode(static_cast<unsigned short>(p));
    CVZPageNode* fNode = nodes->GetPageNode(static_cast<unsigned short>(f));
    if (pNode->GetQueueID() && pNode->GetQueueID() == fNode->GetQueueID()) top->setFocusPageId(p);
  }
  _popNavi->goToPageWithId(p, d);
  // Only the text "NO" turns the animation off; a missing value animates. The key is then removed
  // so that it does not linger in the shared map.
  const bool animated = d->value(kParamAnimated).toString() != QStringLiteral("NO");
  d->remove(kParamAnimated);
  present(_popNavi, animated);
  return true;
}

// Unlike the portrait route, this one reuses its stack with the pages it holds. The page is placed
// before the stack is presented.
bool QXUITabFm::routeLandscapePopup(int p, const VZPageData& d) {
  if (_popIsShow) {
    _popIsShow = false;
    dismissPresented(false);
  }
  _popIsShowLandscape = true;
  _popNaviLandscape->goToPageWithId(p, d);
  setStatusBarHidden(true);
  present(_popNaviLandscape, true);
  return true;
}

// The parameters are copied into the queue, so later changes to the caller's map do not reach the
// jump. Null parameters come back as an empty map.
void QXUITabFm::addPendingJump(int pageId, const VZPageData& param) {
  QVariantMap jump{{kJumpPage, pageId}};
  if (param) jump.insert(kJumpParam, *param);
  _aryGotoHistory.append(jump);
}

// Runs one jump per call and schedules the next: three queued jumps start at about 0, 500 and 1000
// ms. The entry is taken off the list before the jump, so a nested call cannot run it twice.
void QXUITabFm::checkGoToPage() {
  if (_aryGotoHistory.isEmpty()) return;
  const QVariantMap jump = _aryGotoHistory.takeFirst().toMap();
  goToPageWithId(jump.value(kJumpPage).toInt(),
                 std::make_shared<QVariantMap>(jump.value(kJumpParam).toMap()));
  if (_aryGotoHistory.isEmpty()) return;
  QPointer<QXUITabFm> self(this);
  QTimer::singleShot(kPendingJumpMs, this, [self] {
    if (self) self->checkGoToPage();
  });
}

// A modal view hides every stack and gives null; otherwise the portrait pop-up comes before the
// landscape one, and the selected tab is last.
NavigationControllEx* QXUITabFm::getCurStackController() const {
  if (_modalViewIsShow) return nullptr;
  if (_popIsShow) return _popNavi;
  if (_popIsShowLandscape) return _popNaviLandscape;
  return _mainTabBar ? qobject_cast<NavigationControllEx*>(_mainTabBar->selectedViewController()) : nullptr;
}

int QXUITabFm::getCurStackId() const {
  NavigationControllEx* stack = getCurStackController();
  return stack ? stack->getNaviId() : -1;
}

QWidget* QXUITabFm::getMainView() {
  if (_modalViewIsShow && _modalController) return _modalController->view();
  if (_popIsShow && _popNavi) return _popNavi->view();
  if (_popIsShowLandscape && _popNaviLandscape) return _popNaviLandscape->view();
  return _mainTabBar ? _mainTabBar->view() : nullptr;
}

// Follows the order of getCurStackController, with the dialog's page put first.
QWidget* QXUITabFm::getCurPage() {
  if (_hqDialog) {
    if (auto* page = qobject_cast<PageView*>(_hqDialog->getShowingView())) return page;
  }
  if (_modalViewIsShow) {
    if (!_modalView) return nullptr;
    // The page sits two levels down, as a direct child of one of the modal view's direct children;
    // the first one found is returned.
    for (QWidget* sub : _modalView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      for (PageView* page : sub->findChildren<PageView*>(Qt::FindDirectChildrenOnly)) return page;
    }
    return nullptr;
  }
  NavigationControllEx* stack = getCurStackController();
  ViewControllerEx* top = stack ? stack->topController() : nullptr;
  return top ? top->getCurFocusPage() : nullptr;
}

QWidget* QXUITabFm::getCurPageView() {
  return qobject_cast<PageView*>(getCurPage());
}

int QXUITabFm::getCurPageId() {
  auto* page = qobject_cast<PageView*>(getCurPage());
  return page ? page->getPageId() : -1;
}

QWidget* QXUITabFm::getCurPageInTabBar() {
  return curPageInTabBar();
}

// Looks at the selected tab even while a pop-up covers it.
PageView* QXUITabFm::curPageInTabBar() const {
  NavigationControllEx* stack =
      _mainTabBar ? qobject_cast<NavigationControllEx*>(_mainTabBar->selectedViewController()) : nullptr;
  return stack ? qobject_cast<PageView*>(stack->getCurFocusPage()) : nullptr;
}

// Only the focus page of each controller is compared, so another page of the same group is not
// found.
QWidget* QXUITabFm::findPageInCurStack(int pageId) {
  NavigationControllEx* stack =
      _mainTabBar ? qobject_cast<NavigationControllEx*>(_mainTabBar->selectedViewController()) : nullptr;
  if (!stack) return nullptr;
  for (VZViewController* controller : stack->viewControllers()) {
    auto* shown = qobject_cast<ViewControllerEx*>(controller);
    auto* page = shown ? qobject_cast<PageView*>(shown->getCurFocusPage()) : nullptr;
    if (page && page->getPageId() == pageId) return page;
  }
  return nullptr;
}

// Returns a borrowed view that the cache owns; a memory warning may drop it. A failed creation is
// not cached, so the next request tries again.
QWidget* QXUITabFm::getPageWithId(int pageId, int groupId) {
  const QString key = TabFrameCacheKey(pageId, groupId);
  auto found = _pageManager.constFind(key);
  if (found != _pageManager.constEnd()) return found->get();
  VZView* view = createPageFromXibFileWithPageId(pageId);
  if (!view) {
    Fun_Vz_Trace_ToFile("page %d has no nib; nothing is shown for it", pageId);
    return nullptr;
  }
  // The cache takes its reference before the creator's one is released, so the view is never left
  // without an owner.
  _pageManager.insert(key, VZRef<VZView>(view));
  view->release();
  if (!KeepsOwnStackId(pageId)) UIViewplus::setStackId(view, groupId);
  if (auto* page = qobject_cast<PageView*>(view)) {
    page->onFinishInflate();
    page->setPageId(pageId);
  }
  return view;
}

int QXUITabFm::selectedTab() const {
  return _mainTabBar ? _mainTabBar->selectedIndex() : -1;
}

void QXUITabFm::gotoDefPageInNavIndex(int index) {
  if (!_mainTabBar) return;
  _mainTabBar->setSelectedIndex(index);
  _mainTabBar->setCurSelectIndex(index);
}

// Closes only the portrait pop-up. Its stack keeps its pages, so the top one is what
// routePortraitPopup compares with next time.
void QXUITabFm::closePopPages() {
  if (!_popIsShow) return;
  dismissPresented(true);
  _popIsShow = false;
}

void QXUITabFm::memoryWarningForStack(NavigationControllEx* stack) {
  if (!stack) return;
  stack->doSomethingForMemoryWarning();
  stack->popToRootViewControllerAnimated(false);
}

// Spares the stack in front and the selected tab, which shows again once a pop-up closes; the
// others are cut back to their root.
void QXUITabFm::doSomethingForMemoryWarning() {
  NavigationControllEx* front = getCurStackController();
  if (_popNavi != front) memoryWarningForStack(_popNavi);
  if (_popNaviLandscape != front) memoryWarningForStack(_popNaviLandscape);
  for (int i = 0; _mainTabBar && i < _mainTabBar->viewControllers().size(); ++i) {
    NavigationControllEx* stack = tabStack(i);
    if (stack && stack != front && i != selectedTab()) memoryWarningForStack(stack);
  }
  for (auto it = _pageManager.begin(); it != _pageManager.end();) {
    auto* page = qobject_cast<PageView*>(it->get());
    // Only pages of the front stack stay cached. While the modal view is up there is no front
    // stack, so the whole cache is emptied.
    const bool keep = front && page && page->getPageId() >= 1 && front->isSelfOwnThisPage(page->getPageId());
    it = keep ? std::next(it) : _pageManager.erase(it);
  }
}

// The flag stays set from this call until navigationControllerDidShow, marking that a stack is
// changing pages.
void QXUITabFm::navigationControllerWillShow(VZNavigationController*, VZViewController*) {
  _bPushingViewController = true;
}

void QXUITabFm::navigationControllerDidShow(VZNavigationController*, VZViewController*) {
  _bPushingViewController = false;
}

void QXUITabFm::setStatusBarHidden(bool hidden) {
  m_bStatusBarHidden = hidden;
  // The layers of the root's window are tried first, then the main ones; with neither, only the
  // flag keeps the state.
  VZWindowLayers* layers = VZWindowLayers::of(rootView());
  if (!layers) layers = VZWindowLayers::main();
  if (layers) layers->setStatusBarHidden(hidden);
}

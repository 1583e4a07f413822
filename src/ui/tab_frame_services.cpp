// The tab frame's services on what is in front: the modal view, the quote dialog, titles and bar
// buttons, title models, orientation and the landscape twin, going back, the tab bar, the index bar and
// the menu button.
#include <QFileInfo>
#include <QPushButton>

#include "app/app_frame.h"
#include "app/public_proxy.h"
#include "comm/comm_session.h"
#include "config/page_ids.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "platform/ui/screen.h"
#include "ui/look.h"
#include "ui/page_view.h"
#include "ui/scrollable_title.h"
#include "ui/tab_frame.h"

namespace {

constexpr const char* kMenuImage = "qhl_logo_menu.png";
constexpr const char* kMenuImagePressed = "qhl_logo_menu_pressed.png";
constexpr const char* kIndexBarNib = "IndexComptTemplate";
constexpr const char* kBadgeAddedSelfStock = "1";
constexpr int kTabsForBadge = 5;

// Null until the app frame exists; changeToLandscapeShow and goBack test for that and then leave
// the page as it is.
CSettingVariablesMgr* TabFrameServicesSettingVars() {
  return g_pAppFrame ? g_pAppFrame->GetSettingVarMgr() : nullptr;
}

// One model per pair of tab and stack: tab 2 with stack 7 gives "stackid=2_groupid=7", so the same
// stack under another tab has its own lists.
QString TitleModelKey(int tab, int stackId) {
  return QString("stackid=%1_groupid=%2").arg(tab).arg(stackId);
}

QString BundlePath(const QString& name) {
  return QString::fromStdString(g_strPackagePath) + '/' + name;
}

// The modal controller shows the given view over its whole own view.
class ModalController : public VZViewController {
 public:
  void showView(QWidget* shown) {
    VZAddSubview(view(), shown);
    // The rectangle starts at (0, 0) because it is in the controller view's own coordinates; the
    // property below covers size changes that come after this call.
    shown->setGeometry(QRect(QPoint(0, 0), view()->size()));
    shown->setProperty(kVZAutoresizingProperty, VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
    shown->show();
  }
};

}  // namespace

double QXUITabFm::staticBarRow() {
  // The rows are screen rows; the main view starts below the status strip, so the bar ends where the
  // tab bar begins instead of covering it. The turned window keeps the bar as far above its foot.
  const double screen = VZMainScreen::isTall() ? kVZTallScreenHeight : kVZScreenHeight;
  const double portrait =
      (VZMainScreen::isTall() ? kVZStaticBarRowTall : kVZStaticBarRow) - kVZStatusBarHeight;
  auto* frame = dynamic_cast<QXUITabFm*>(QXUIFrameWork::shareingUIFramework());
  QWidget* main = frame ? frame->getMainView() : nullptr;
  if (!main || main->height() <= 0) return portrait;
  // Keeps the bar's distance from the foot of the main view. At a height of screen minus status
  // strip this gives exactly the portrait row; with a main view 100 lower the row is 100 less.
  return main->height() - (screen - kVZStatusBarHeight - portrait);
}

// One controller serves all modal views: a second call first closes the earlier view without
// animation, then reuses the controller. Without a stack in front it returns false, and by then an
// earlier view is already closed.
bool QXUITabFm::ShowModalViewWithUIView(QWidget* shown) {
  if (!shown) return false;
  if (_modalController) {
    closeModalView(false);
  } else {
    _modalController = new ModalController;
    // The controller has to outlive its dismissal, because closing keeps the pointer and the next
    // call presents the same object again.
    _modalController->setFreedAfterDismissal(false);
  }
  NavigationControllEx* stack = getCurStackController();
  if (!stack) return false;
  static_cast<ModalController*>(_modalController.data())->showView(shown);
  _modalView = shown;
  stack->presentModalViewController(_modalController, true);
  _modalViewIsShow = true;
  setPublicValue(kVZPublicModalViewFocus, QStringLiteral("YES"));
  return true;
}

// Works without an open modal view too: the flag and the public value are then simply set to
// closed.
void QXUITabFm::closeModalView(bool animated) {
  if (_modalController) {
    _modalController->dismissModalViewControllerAnimated(animated);
    // The view goes back to whoever gave it; nobody holding it, it goes.
    if (QWidget* shown = _modalView.data()) {
      shown->hide();
      shown->setParent(nullptr);
      auto* held = qobject_cast<VZView*>(shown);
      // A view that is not a VZView has no retain count and counts as held by nobody. deleteLater
      // waits for the event loop, so a close started from inside the view can still finish.
      if (!held || held->retainCount() == 0) shown->deleteLater();
    }
    _modalView = nullptr;
  }
  _modalViewIsShow = false;
  setPublicValue(kVZPublicModalViewFocus, QStringLiteral("NO"));
}

VZViewController* QXUITabFm::getCurModalController() const {
  // The flag decides, not the pointer, since the controller stays alive between two modal views.
  return _modalViewIsShow ? _modalController.data() : nullptr;
}

void QXUITabFm::showHqDlg(int pageId, const QString& code) {
  QX_Setting_Vars_Proxy::SetStockCode(code);
  // Closes the earlier dialog before _hqDialog is overwritten; afterwards nothing here would point
  // to it and CloseHqDlg could not reach it.
  CloseHqDlg();
  _hqDialog = PopDialog::openSystemDlgWithPageId(pageId);
}

void QXUITabFm::showDlg(QWidget* shown, const QString& code) {
  QX_Setting_Vars_Proxy::SetStockCode(code);
  CloseHqDlg();
  _hqDialog = PopDialog::openDlgWithView(shown, false);
}

void QXUITabFm::CloseHqDlg() {
  // The pointer is guarded: a dialog destroyed elsewhere reads as null here and is not closed a
  // second time.
  if (!_hqDialog) return;
  PopDialog::closeDlg(_hqDialog, false);
  _hqDialog = nullptr;
}

void QXUITabFm::showLoginDlg() {
  // Login is routed as a page with its own data, not opened as a PopDialog, so CloseHqDlg does not
  // close it.
  goToPageWithId(kPageLogin, std::make_shared<QVariantMap>(QVariantMap{{"Login", "YES"}}));
}

bool QXUITabFm::updateCurPageTitle() {
  NavigationControllEx* stack = getCurStackController();
  ViewControllerEx* top = stack ? stack->topController() : nullptr;
  if (!top) return false;
  top->setNaviItem();
  return true;
}

void QXUITabFm::setCurTitle(const QString& title, const QString& subTitle) {
  // Without a stack in front the title is dropped, not kept for later; the three setters below do
  // the same with their items.
  if (NavigationControllEx* stack = getCurStackController()) stack->setCurTitle(title, subTitle);
}

void QXUITabFm::setCurNaviLeftBtn(VZBarButtonItem* item) {
  if (NavigationControllEx* stack = getCurStackController()) stack->setCurNaviLeftBtn(item);
}

void QXUITabFm::setCurNaviRightBtn(VZBarButtonItem* item) {
  if (NavigationControllEx* stack = getCurStackController()) stack->setCurNaviRightBtn(item);
}

void QXUITabFm::setCurNaviTitleView(QWidget* view) {
  if (NavigationControllEx* stack = getCurStackController()) stack->setCurNaviTitleView(view);
}

void QXUITabFm::setScrollableTitlesWithFocus(int focus, const QStringList& titles, const QStringList& codes) {
  const int s = getCurStackId();
  if (s == -1 || !_mainTabBar) return;
  const int t = _mainTabBar->curSelectIndex();
  // Remembers for each tab the stack that last received lists; getCurPageScrollableTitlesModel
  // reads it to find them from another stack.
  _multiTitlesSaveHistory.insert(t, s);
  // A reference into the hash, valid only until the next insertion. It is last used before
  // syncTitles, which may ask for a model and so add an entry. An existing model is changed in
  // place, so pointers handed out earlier still see the new lists.
  std::shared_ptr<ScrollableTitleModel>& model = _multiTitlesModelCache[TitleModelKey(t, s)];
  if (!model) model = std::make_shared<ScrollableTitleModel>();
  model->set_groupId(s);
  model->set_foucusIdex(focus);
  // New lists: views still showing the old ones keep them until their next sync.
  model->set_titles(std::make_shared<QStringList>(titles));
  model->set_codes(std::make_shared<QStringList>(codes));
  // A list page opens its stock first and hands its list after: the stock page in front, already shown,
  // takes the list now rather than at its next appearance.
  if (auto* page = qobject_cast<PageView*>(getCurPage())) page->syncTitles();
}

// A stackId of 0 means the stack in front. The returned model belongs to the cache and must not be
// deleted by the caller.
ScrollableTitleModel* QXUITabFm::getCurPageScrollableTitlesModel(int stackId) {
  int s = stackId == 0 ? getCurStackId() : stackId;
  if (s == -1 || !_mainTabBar) return nullptr;
  const int t = _mainTabBar->curSelectIndex();
  auto history = _multiTitlesSaveHistory.constFind(t);
  // The remembered stack wins, even over an explicit stackId. If tab 1 got its lists under stack 3
  // and a page in stack 9 asks, s becomes 3 and the page gets those lists instead of an empty
  // model.
  if (history != _multiTitlesSaveHistory.constEnd() && *history != s) s = *history;
  auto found = _multiTitlesModelCache.find(TitleModelKey(t, s));
  if (found != _multiTitlesModelCache.end() && *found) {
    _multiTitlesSaveHistory.insert(t, s);
    return found->get();
  }
  // Reached when no model is stored yet. The empty one is cached but not entered in the history,
  // so this call alone does not tie the tab to the stack.
  std::shared_ptr<ScrollableTitleModel>& made = _multiTitlesModelCache[TitleModelKey(t, s)];
  made = std::make_shared<ScrollableTitleModel>();
  return made.get();
}

void QXUITabFm::changePagesOrientation(int orientation) {
  // Stored before the page is told, so getPagesOrientation already answers with the new value. A
  // change to portrait ends here, with no page informed.
  _toInterfaceOrientation = orientation;
  if (!VZIsLandscapeOrientation(orientation)) return;
  if (auto* page =
          qobject_cast<PageView*>(_popNaviLandscape ? _popNaviLandscape->getCurFocusPage() : nullptr))
    page->setLandscapeOrientation();
}

void QXUITabFm::changeToLandscapeShow(bool landscape) {
  const int c = getCurPageId();
  CSettingVariablesMgr* vars = TabFrameServicesSettingVars();
  if (c < 0 || !vars) return;
  int target = -1;
  if (landscape) {
    target = vars->GetLandscapePageIdFromPortrait(c);
  } else {
    PageView* tabPage = curPageInTabBar();
    target = tabPage ? tabPage->getPageId() : -1;
    // Prefers the page still lying in the tab. With page 10 there and 20 as its twin, leaving 20
    // returns to 10, even if other portrait pages share that twin. If landscape has moved on to
    // 21, the check fails and 21's own portrait page is looked up.
    if (!tabPage || vars->GetLandscapePageIdFromPortrait(target) != c)
      target = vars->GetPortraitPageIdFromLandscape(c);
  }
  // A page without a counterpart stays as it is, and the status strip is not touched either.
  if (target < 0) return;
  if (landscape) setStatusBarHidden(true);
  auto* page = qobject_cast<PageView*>(getCurPageView());
  goToPageWithId(target, page ? page->getPageData() : nullptr);
}

// In portrait a page is popped from the stack in front. In landscape nothing is popped: the page q
// in the selected tab is found and the router is sent to its landscape twin, with the current
// page's data.
void QXUITabFm::goBack() {
  const int c = getCurPageId();
  if (c < 0) return;
  NavigationControllEx* front = getCurStackController();
  if (!front) {
    VZ_ASSERT_FAIL();
    return;
  }
  if (!_popIsShowLandscape) {
    // The portrait pop-up's first page goes back to the page under the pop-up.
    if (_popIsShow && front == _popNavi && front->viewControllers().size() <= 1) return closePopPages();
    front->popViewControllerAnimated(true);
    return;
  }
  CSettingVariablesMgr* vars = TabFrameServicesSettingVars();
  // Only a landscape page that has a portrait counterpart can go back this way; for others the
  // call does nothing.
  if (!vars || vars->GetPortraitPageIdFromLandscape(c) < 0) return;
  NavigationControllEx* tab = tabStack(selectedTab());
  if (!tab) return;
  VZViewController* shown = tab->topViewController();
  auto* page = qobject_cast<PageView*>(tab->getCurFocusPage());
  // Under a scrollable stock title the landscape form is that of the page before the stock page.
  if (page && page->getTitleView() && page->getTitleView()->inherits("ScrollableTitleView"))
    shown = tab->getLastViewController();
  auto* controller = qobject_cast<ViewControllerEx*>(shown);
  const int q = controller ? controller->getFocusPageId() : -1;
  if (q < 0) return;
  auto* current = qobject_cast<PageView*>(getCurPageView());
  goToPageWithId(vars->GetLandscapePageIdFromPortrait(q), current ? current->getPageData() : nullptr);
}

void QXUITabFm::HideTabBar(bool hide, bool animated) {
  // Returning when the state already matches also leaves the menu button alone. Below, the button
  // follows the bar only while it sits directly on the tab bar's view; placed elsewhere it keeps
  // its own visibility.
  if (!_mainTabBar || _mainTabBar->isTabBarHidden() == hide) return;
  _mainTabBar->setTabBarHidden(hide, animated);
  if (_btnMenu && _btnMenu->parentWidget() == _mainTabBar->view()) _btnMenu->setHidden(hide);
}

// Needs at least five tabs; with four, neither this nor ClearTipOnTabBar touches the bar.
void QXUITabFm::ShowAddSelfStockTipOnTabBar() {
  if (_mainTabBar && _mainTabBar->viewControllers().size() >= kTabsForBadge)
    _mainTabBar->setBadgeValue(kVZTabSelfStock, kBadgeAddedSelfStock);
}

void QXUITabFm::ClearTipOnTabBar() {
  if (_mainTabBar && _mainTabBar->viewControllers().size() >= kTabsForBadge)
    _mainTabBar->setBadgeValue(kVZTabSelfStock, QString());
}

QWidget* QXUITabFm::createIndexCompt() {
  if (!QFileInfo::exists(BundlePath(QString(kIndexBarNib) + kVZNibSuffix))) return nullptr;
  VZView* bar = createPageFromXibFile(kIndexBarNib);
  if (!bar) return nullptr;
  // The file may load and still hold another class of view; that one is released and the caller
  // gets null.
  if (!bar->inherits("IndexComptTemplate")) {
    bar->release();
    return nullptr;
  }
  return bar;
}

QWidget* QXUITabFm::getIndexCompt() {
  // Made on first use and again if the bar was destroyed meanwhile, as the guarded pointer is then
  // null. A failed load is not remembered: each call tries again, and callers must expect null.
  if (!_indexCompt) _indexCompt = createIndexCompt();
  return _indexCompt;
}

QWidget* QXUITabFm::getBtnMenu() {
  if (!_btnMenu) {
    const QPixmap normal(BundlePath(kMenuImage));
    const QPixmap pressed(BundlePath(kMenuImagePressed));
    if (normal.isNull() || pressed.isNull()) {
      Fun_Vz_Trace_ToFile("the menu button's pictures are missing");
      VZ_ASSERT_FAIL();
    }
    auto* button = new QPushButton;
    button->setObjectName("btnMenu");
    button->setFlat(true);
    button->setIcon(QIcon(normal));
    button->setIconSize(normal.size());
    button->setGeometry(0, 0, normal.width(), normal.height());
    _btnMenu = button;
  }
  // Set on each call, not just at creation, because the row depends on the main view's present
  // height. Only y changes; x stays where the button's user put it, and the fraction is cut: 450.7
  // becomes 450.
  _btnMenu->move(_btnMenu->x(), int(staticBarRow()));
  return _btnMenu;
}

void QXUITabFm::refreshIndexPage() {
  NavigationControllEx* stack = getCurStackController();
  if (ViewControllerEx* top = stack ? stack->topController() : nullptr) top->refreshPage();
  // The bar only queues its request; the page in front may not flush again.
  QX_Middle_Public_Proxy::RequestFlush();
}

void QXUITabFm::closeMenu() {
  NavigationControllEx* stack = getCurStackController();
  if (ViewControllerEx* top = stack ? stack->topController() : nullptr) top->closeMenu();
}

void QXUITabFm::clearCurPageData() {
  NavigationControllEx* stack = getCurStackController();
  if (ViewControllerEx* top = stack ? stack->topController() : nullptr) top->setShowingParam(nullptr);
}

void QXUITabFm::sendGesture(int gesture, const QPointF& point) {
  NavigationControllEx* stack = getCurStackController();
  ViewControllerEx* top = stack ? stack->topController() : nullptr;
  if (!top) return;
  QWidget* shown = top->view();
  // The point arrives in window coordinates and the page expects its own: with the view at (0, 64)
  // in the window, (100, 300) becomes (100, 236). Fractions are rounded to whole pixels first.
  const QPoint inView = shown->window() ? shown->mapFrom(shown->window(), point.toPoint()) : point.toPoint();
  top->sendGesture(gesture, QPointF(inView));
}

// QXUITabFm: the frame object the app runs with. It builds the tab bar from the configured tool bar (one
// navigation stack per item), a portrait and a landscape pop-up stack, owns the page cache
// ("pageid=%d,groupid=%d") and routes every page switch by page id: to the landscape twin in landscape,
// to the market's page, into a pop-up or a tab, and inside a stack by the pages' stack levels. Its
// services on what is in front (modal view, quote dialog, titles, orientation, the tab bar, the index bar
// and the menu button) live in tab_frame_services.cpp.
#pragma once

#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <memory>

#include "services/ui_services.h"
#include "ui/frame_work.h"
#include "ui/pop_dialog.h"
#include "ui/tab_controllers.h"

class PageView;
class QAbstractButton;

// The landscape stack's navigation id, the only one that turns.
constexpr int kVZLandscapeNaviId = 6816;
// Public value set while a modal view is up.
inline constexpr const char* kVZPublicModalViewFocus = "ModalViewFocus";
// The failure of a tool bar without items.
inline constexpr const char* kVZNoTabsFailure = "tabBar控制器没有导航条控制器";
// A link on the page in front (a stock and its sector's list open each other): the page opens above it.
int VZGoToPageAboveCurPage(int pageId, const QString& stockCode);
int VZGoToPageAboveCurPage(int pageId, QVariantMap params);
// The same for a page that opens later (after an answer, a pause): above the opener named when the user
// acted, when that page is still in front; by the pages' own rules otherwise.
int VZGoToPageAbovePage(int openerPageId, int pageId, QVariantMap params);
// The index bar and the menu button share one row.
constexpr double kVZStaticBarRowTall = 491;
constexpr double kVZStaticBarRow = 403;

class QXUITabFm : public QXUIFrameWork, public INavigationControllExDelegate {
 public:
  QXUITabFm();
  ~QXUITabFm() override;

  QWidget* rootView() override;
  TabBarControllerEx* mainTabBar() const { return _mainTabBar; }
  NavigationControllEx* popNavi() const { return _popNavi; }
  NavigationControllEx* popNaviLandscape() const { return _popNaviLandscape; }

  // The router.
  void goToDefaultPage();
  bool goToPageWithId(int pageId, const VZPageData& param) override;
  void checkGoToPage();
  void addPendingJump(int pageId, const VZPageData& param);

  NavigationControllEx* getCurStackController() const;
  int getCurStackId() const;
  bool popIsShow() override { return _popIsShow; }
  bool popIsShowLandscape() const { return _popIsShowLandscape; }
  QWidget* getMainView() override;
  QWidget* getCurPage() override;
  QWidget* getCurPageView() override;
  int getCurPageId();
  QWidget* getCurPageInTabBar() override;
  PageView* curPageInTabBar() const;
  QWidget* findPageInCurStack(int pageId) override;
  QWidget* getPageWithId(int pageId, int groupId) override;
  int getCurSelectedTabIndex() override { return selectedTab(); }
  int selectedTab() const;
  void gotoDefPageInNavIndex(int index) override;
  void closePopPages() override;
  void doSomethingForMemoryWarning() override;
  bool isPushingViewController() const { return _bPushingViewController; }
  void navigationControllerWillShow(VZNavigationController*, VZViewController*) override;
  void navigationControllerDidShow(VZNavigationController*, VZViewController*) override;
  int cachedPageCount() const { return int(_pageManager.size()); }

  // Services on what is in front.
  bool ShowModalViewWithUIView(QWidget* view) override;
  void closeModalView(bool animated) override;
  VZViewController* getCurModalController() const;
  void showHqDlg(int pageId, const QString& code) override;
  void showDlg(QWidget* view, const QString& code) override;
  void CloseHqDlg() override;
  // The quote dialog while one is open, and the view it shows.
  PopDialog* hqDialog() const { return _hqDialog; }
  QWidget* hqDialogView() const { return _hqDialog ? _hqDialog->getShowingView() : nullptr; }
  void showLoginDlg();
  bool updateCurPageTitle() override;
  void setCurTitle(const QString& title, const QString& subTitle) override;
  void setCurNaviLeftBtn(VZBarButtonItem* item) override;
  void setCurNaviRightBtn(VZBarButtonItem* item) override;
  void setCurNaviTitleView(QWidget* view) override;
  void setScrollableTitlesWithFocus(int focus, const QStringList& titles, const QStringList& codes) override;
  ScrollableTitleModel* getCurPageScrollableTitlesModel(int stackId) override;
  void changePagesOrientation(int orientation) override;
  int getPagesOrientation() override { return _toInterfaceOrientation; }
  void changeToLandscapeShow(bool landscape) override;
  // The page the router shows for a page id and stock code: the landscape twin while the pages are
  // landscape, the variant for the code's market, the special page, a group's first member.
  int routedPageId(int pageId, const QString& code);
  void goBack() override;
  void HideTabBar(bool hide, bool animated) override;
  void ShowAddSelfStockTipOnTabBar() override;
  void ClearTipOnTabBar() override;
  QWidget* getIndexCompt() override;
  QWidget* getCurIndexCompt() override { return getIndexCompt(); }
  QWidget* getBtnMenu() override;
  void refreshIndexPage() override;
  void closeMenu() override;
  void clearCurPageData() override;
  void sendGesture(int gesture, const QPointF& point) override;
  // The screen row of the index bar and the menu button.
  static double staticBarRow();
  // The window's status bar strip is hidden while the landscape pop-up is up.
  bool statusBarHidden() const { return m_bStatusBarHidden; }

 private:
  void createBaseUi();
  NavigationControllEx* makePopStack(unsigned short nodeId, bool portrait);
  bool routePortraitPopup(int pageId, const VZPageData& param);
  bool routeLandscapePopup(int pageId, const VZPageData& param);
  // The page's tab, when it is another valid one, becomes the selected tab.
  void selectTabOfPage(int pageId);
  int tabOfPage(int pageId) const;
  bool staysInSelectedTab(int pageId, const VZPageData& d) const;
  void present(NavigationControllEx* stack, bool animated);
  void dismissPresented(bool animated);
  // Kept here and shown on the window the tab bar is in.
  void setStatusBarHidden(bool hidden);
  NavigationControllEx* tabStack(int index) const;
  void memoryWarningForStack(NavigationControllEx* stack);
  QWidget* createIndexCompt();

  QPointer<TabBarControllerEx> _mainTabBar;
  QPointer<NavigationControllEx> _popNavi;
  bool _popIsShow = false;
  QPointer<NavigationControllEx> _popNaviLandscape;
  bool _popIsShowLandscape = false;
  QPointer<VZViewController> _modalController;
  QPointer<QWidget> _modalView;
  bool _modalViewIsShow = false;
  QPointer<PopDialog> _hqDialog;
  QHash<QString, VZRef<VZView>> _pageManager;
  QHash<QString, std::shared_ptr<ScrollableTitleModel>> _multiTitlesModelCache;
  bool _bPushingViewController = false;
  QVariantList _aryGotoHistory;
  int _toInterfaceOrientation = kVZOrientationPortrait;
  QPointer<QAbstractButton> _btnMenu;
  QPointer<QWidget> _indexCompt;
  QHash<int, int> _multiTitlesSaveHistory;
  bool m_bStatusBarHidden = false;
};

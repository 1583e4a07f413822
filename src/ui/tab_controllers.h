// The controllers of the tab frame. TabBarControllerEx is the frame's tab bar controller and its own
// delegate (the user's tab choices: the first tab's root, the trading tab's usage records, the badge);
// NavigationControllEx is one stack, placing a page by the configured stack levels; ViewControllerEx shows
// one focus page inside its page group, hands it its parameters and appearance calls, places the frame's
// index bar and menu button and copies the page's navigation items into the bar.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "ui/comp_view.h"
#include "ui/page_group.h"

class PageView;
class QXUITabFm;

// The stack id of the controller that is building its page group.
extern int g_curCreatingStackId;

// User defaults the controllers read.
inline constexpr const char* kVZDefaultStockCodeFromSearch = "stockCodeFromSearch";
inline constexpr const char* kVZDefaultNeedGoToFirstView = "NeedGoToFirstView";

// The navigation queue with rules of its own.
constexpr int kVZQueueWithBothControls = 2819;
// The tab indexes with rules of their own.
constexpr int kVZTabSelfStock = 2;
constexpr int kVZTabTrade = 3;

// The tab frame, or null while another frame (or none) is the shared one.
QXUITabFm* VZTabFrame();
// A group node (a queue of sub-pages, shown only through its members) stands for its first member; any
// other page id is itself.
int VZFirstMemberOfGroup(int pageId);
// Whether the first page list of either page also holds the other: one stack may show both.
bool VZPagesInOneList(int a, int b);

class TabBarControllerEx : public VZTabBarController, public VZTabBarControllerDelegate {
  Q_OBJECT
 public:
  TabBarControllerEx() { setDelegate(this); }

  bool shouldAutorotate() const { return false; }
  QWidget* getCurFocusPage() const { return nullptr; }
  bool tabBarControllerShouldSelect(VZTabBarController* tabs, VZViewController* chosen) override;

  int nodeId() const { return _nodeId; }
  void setNodeId(int id) { _nodeId = id; }
  int curSelectIndex() const { return _curSelectIndex; }
  void setCurSelectIndex(int index) { _curSelectIndex = index; }

 private:
  int _nodeId = 0;
  int _curSelectIndex = 0;
};

class ViewControllerEx : public VZViewController {
  Q_OBJECT
 public:
  ViewControllerEx() = default;
  ~ViewControllerEx() override;

  // The page group keeps the controller view's size: a fresh pop-up stack lays its view out while it is
  // hidden, after the group was placed.
  bool eventFilter(QObject* watched, QEvent* event) override;

  void setFocusPageId(int pageId);
  int getFocusPageId() const;
  void setShowingParam(const VZPageData& param);
  const VZPageData& showingParam() const { return _paramWhenShown; }
  void setStackId(int stackId) { _nBeloneStackId = stackId; }
  int getStackId() const { return _nBeloneStackId; }
  bool isLandscape() const { return _landscape; }

  void createPageGrouper();
  IVZPageGroup* pageGrouper() const { return _pageGrouper.get(); }
  QWidget* getCurFocusPage();
  QWidget* getIndexCompt() const { return _pageGrouper ? _pageGrouper->staticBar() : nullptr; }

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void loadView() override;

  void refreshPage();
  void setNaviItem();
  void setCurTitle(const QString& title, const QString& subTitle);
  void setCurNaviLeftBtn(VZBarButtonItem* item);
  void setCurNaviRightBtn(VZBarButtonItem* item);
  void setCurNaviTitleView(QWidget* view);
  void closePopNavi();
  void closeMenu();
  void sendGesture(int, const QPointF&) {}
  bool isSelfOwnThisPage(int pageId) const;
  void doSomethingForMemoryWarning();
  bool shouldAutorotateToInterfaceOrientation(int orientation) const;
  bool hasStaticBar() const { return bHaveStaticBar; }
  bool addedStaticBar() const { return bAddStaticBar; }

  QString stockCode() const { return _stockCode; }
  void setStockCode(const QString& code) { _stockCode = code; }

 private:
  // The focus page when the page group has a navigation item and the page a title item.
  PageView* titledFocusPage();
  void showStaticBar(QWidget* mainView, QWidget* indexBar, QWidget* menuButton);
  void hideStaticBar(QWidget* indexBar, QWidget* menuButton);

  int _nFocusPageId = 0;
  int _nBeloneStackId = 0;
  std::unique_ptr<IVZPageGroup> _pageGrouper;
  QString _stockCode;
  VZPageData _paramWhenShown;
  bool _landscape = false;
  bool bAddStaticBar = false;
  bool bHaveStaticBar = false;
  QPointer<VZBarButtonItem> m_closeItem;
  // Every view a page's bar lent this controller's item, with the widget it came from: each goes back
  // there when this controller goes, also those of a page the controller showed before its last one.
  std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> m_lent;
  void lend(QWidget* view, QWidget* from);
};

// Told when a stack shows a controller (the frame marks the time between the two calls).
class INavigationControllExDelegate {
 public:
  virtual ~INavigationControllExDelegate() = default;
  virtual void navigationControllerWillShow(VZNavigationController*, VZViewController*) = 0;
  virtual void navigationControllerDidShow(VZNavigationController*, VZViewController*) = 0;
};

class NavigationControllEx : public VZNavigationController {
  Q_OBJECT
 public:
  explicit NavigationControllEx(VZViewController* root = nullptr);

  void setNaviId(int naviId, int basePageId, int pageListId);
  int getNaviId() const { return _naviId; }
  int basePageId() const { return _basePageId; }
  int pageListId() const { return _pageListId; }
  bool goToPageWithId(int pageId, const VZPageData& param);
  QWidget* getCurFocusPage() const;
  ViewControllerEx* topController() const;
  VZViewController* getLastViewController() const;
  bool isSelfOwnThisPage(int pageId) const;
  void setCurTitle(const QString& title, const QString& subTitle);
  void setCurNaviLeftBtn(VZBarButtonItem* item);
  void setCurNaviRightBtn(VZBarButtonItem* item);
  void setCurNaviTitleView(QWidget* view);
  void doSomethingForMemoryWarning();
  bool isPopup() const { return _isPopup; }
  void setIsPopup(bool popup) { _isPopup = popup; }
  bool shouldAutorotate() const { return true; }
  // Both landscape orientations (24) for the landscape stack, portrait only (2) otherwise.
  int supportedInterfaceOrientations() const;

  void setNavigationDelegate(INavigationControllExDelegate* delegate) { m_delegate = delegate; }
  INavigationControllExDelegate* navigationDelegate() const { return m_delegate; }

  // A new controller of this stack showing the page with the parameters.
  ViewControllerEx* makeController(int pageId, const VZPageData& param) const;
  // The platform's refocus of the top controller: the old page leaves, the new one arrives.
  static void refocus(ViewControllerEx* controller, int pageId, const VZPageData& param);

 private:
  void showController(const std::function<void()>& change);

  int _naviId = 0;
  int _basePageId = 0;
  int _pageListId = 0;
  bool _isPopup = false;
  INavigationControllExDelegate* m_delegate = nullptr;
};

// The neutral answers every other controller gives the frame.
namespace UIViewControllerPlus {
bool goToPageWithId(VZViewController* controller, int pageId, const VZPageData& param);
QWidget* getCurFocusPage(VZViewController* controller);
}  // namespace UIViewControllerPlus

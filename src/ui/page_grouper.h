// PageGrouper: the view a page view controller shows. It holds the pages of one queue (pages or page
// tabbers), one of them in focus, above the index bar's row, and switches between them by swiping
// through a wrap-around scroller, by a segmented control in the navigation bar (title mode) or by a
// custom title bar of buttons combined with swiping. Every switch gives the old page its two
// disappearing calls and the new one its two appearing calls, so the new page asks for its data. It also
// follows the frame's menu button: shown while the focus page has a drop-down menu, blinking while that
// menu has something new, and opening or closing the menu over a background that catches taps.
//
// MenuBackGroundView: that background; a touch ending on it tells its grouper (which closes the menu).
#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "platform/notification_center.h"
#include "platform/ui/view.h"
#include "ui/page_group.h"
#include "ui/round_scroller.h"
#include "ui/segment_ex.h"

class PageGrouper;
class PageView;
class VZButton;
class VZNavigationItem;
class VZScrollView;

// Group type of the title mode (the pages' titles as segments in the navigation bar).
inline constexpr int kVZGroupTypeTitle = 1;
// The menu button's blink: ticks and their spacing.
inline constexpr int kVZMenuPromptTicks = 8;
// The navigation bar's menu button of pages shown without the index bar.
inline constexpr char kVZMenuBarItemTitle[] = "菜单";
inline constexpr char kVZMenuBarItemName[] = "btnMenuItem";
inline constexpr int kVZMenuPromptTickMs = 500;
// The animation id of the custom bar's highlight.
inline constexpr const char* kVZCustomSegmentAnimation = "customSegmentSelect";
// Pictures of the custom title bar.
inline constexpr const char* kVZCustomBarImage = "info_bar.png";
inline constexpr const char* kVZCustomBarHighlightImage = "info_button.png";
// Tags inside the title view: the bar or the segmented control, the item buttons and labels.
inline constexpr int kVZTitleBarTag = 1;
inline constexpr int kVZCustomItemButtonTag = 100;
inline constexpr int kVZCustomItemLabelTag = 200;

class MenuBackGroundView : public VZView {
  Q_OBJECT
 public:
  explicit MenuBackGroundView(QWidget* parent = nullptr) : VZView(parent) {}
  void setGrouper(PageGrouper* grouper) { _grouper = grouper; }

 protected:
  bool touchesBegan(const QPointF&) override { return true; }
  bool touchesMoved(const QPointF&) override { return true; }
  bool touchesEnded(const QPointF& point) override;

 private:
  QPointer<PageGrouper> _grouper;
};

class PageGrouper : public VZView,
                    public IVZPageGroup,
                    private RoundScrollerDelegate,
                    private SegmentExDelegate {
  Q_OBJECT

 public:
  // Holds a reference of every element; groupType kVZGroupTypeTitle is title mode.
  PageGrouper(const QList<QWidget*>& pages, int focusIndex, QWidget* staticBar, int groupType);
  ~PageGrouper() override;

  // The page group seen by its controller.
  void setStackId(int stackId) override { _nBeloneStackId = stackId; }
  int getStackId() const { return _nBeloneStackId; }
  bool setFocusPageWithId(int pageId) override;
  QWidget* getFocusPage() override;
  QWidget* getBottomView() override { return this; }
  QWidget* staticBar() override { return _staticBar; }
  VZNavigationItem* getCurNaviBar() override;
  void addBtnMenuEvent() override;
  void removeBtnMenuEvent() override;
  void closeMenu() override;
  void SetMenuPrompt(bool on) override;
  void changeSegment() override;
  void setBothControl() override;
  void layoutMenuButton() override;
  void layoutElements() override { layoutPages(bounds()); }

  void layoutPages(const QRectF& rect);

  // The element at the focus index, or null.
  QWidget* getCurFocusView() const;
  // The focus element when it is a page; a tabber's shown page; otherwise null.
  PageView* getCurFocusPage() const;
  // The index of the focus element, -1 when there is none.
  int getSelCurFocusPage() const;
  bool hasPageWithId(int pageId) const;
  QWidget* getBtnMenu() const { return _btnMenu; }
  void setTabTitleSel(int index);
  // Focus without appearance calls or layout.
  void setCurFocusPage(int index);

  // The menu button's action: opens the focus page's menu, or closes the open one.
  void showMenu(QObject* sender);
  bool isMenuShown() const;
  // The page's menu while it is shown, else null.
  QWidget* shownMenu() const { return m_shownMenu; }
  void timerFunMenuPrompt();
  bool isMenuPromptRunning() const { return _timerMenuPrompt.isActive(); }
  int promptCount() const { return _nPromptCount; }

  void willChangeFocusView(QWidget* oldView, QWidget* newView);
  // The custom bar buttons' action.
  void coustomBarChange(QObject* sender);
  void coustomItmeAnimation(VZButton* button, bool action);
  void animationDidStop(const QString& animationId, bool finished);

  void setNotificationListen();
  void removeNotificationListen();
  // Swiping on again.
  void didAppear();

  bool isTabTitle() const { return _isTabTitle; }
  void set_isTabTitle(bool on) { _isTabTitle = on; }
  QRectF pageRect() const { return _pageRect; }
  RoundScroller* pageScroller() const { return _pageScroller.get(); }
  VZNavigationItem* tabTitle() const { return _tabTitle.get(); }
  // The title view of the title mode: the segmented control or the custom bar.
  QWidget* titleBar() const;
  QList<QWidget*> elements() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Touches stop at the grouper.
  bool touchesBegan(const QPointF&) override { return true; }

 private:
  void focusChangedFrom(VZView* from, VZView* to) override { willChangeFocusView(from, to); }
  void willStartScroll() override;
  // The segmented control's value change.
  void segmentControlChanged(SegmentEx* control) override;

  void initView();
  void takeMenuButton();
  // A "菜单" button in the navigation item of every page with a menu (a group without the index bar).
  void addMenuBarItems();
  void makeScroller(bool dotsHidden);
  void makeTitleSegments();
  // One title per element: a page's navigation title, a tabber's title, " " when empty; an element of
  // another kind repeats the one before.
  QStringList collectTitles() const;
  QWidget* elementAt(int index) const;
  int indexOf(const QWidget* element) const;
  // Leaving focus by segment or custom bar: the old element's two calls, the new one in front with its
  // two calls; keepInScroller leaves the old element where the scroller put it.
  void switchTo(int index, bool keepInScroller);
  // The highlight of the custom bar: the first image view of the item size, or narrower than the bar.
  VZView* findHighlight(const QSizeF& itemSize) const;
  void setItemLabelFont(int index, bool bold);
  void setMenuButtonHighlighted(bool on);
  bool menuButtonHighlighted() const;
  void placeMenu(QWidget* menu, QWidget* mainView) const;

  std::vector<VZRef<VZView>> _aryPages;
  QPointer<QWidget> _curFocusView;
  QPointer<QWidget> _staticBar;
  VZRef<VZView> m_staticBarRef;
  int _curSelFocusView = -1;
  QRectF _pageRect;
  bool _isTabTitle = false;
  QPointer<QWidget> _btnMenu;
  QMetaObject::Connection m_menuEvent;
  QPointer<MenuBackGroundView> _menuBackGround;
  // The menu on screen and the page it belongs to.
  QPointer<QWidget> m_shownMenu;
  QPointer<PageView> m_menuPage;
  std::unique_ptr<VZNavigationItem> _tabTitle;
  // The bar of a tabber in focus.
  std::unique_ptr<VZNavigationItem> _tabberTitle;
  int _nBeloneStackId = 0;
  std::unique_ptr<RoundScroller> _pageScroller;
  QTimer _timerMenuPrompt;
  int _nPromptCount = 0;
  // The swipe lock and unlock notices, for the group's whole life.
  VZObservations m_swipeLock{this};
};

// Makes every page view controller build its page group as a PageGrouper.
void VZInstallPageGrouper();

// The page tabbers: containers that stand in the place of one page, host several pages from the frame's
// page cache and show one of them at a time, switched by a control at their top.
//
// PageTabber: its nib holds a toolbar carrying a segmented control; segment i shows hosted page i.
// PageTabberExEx: a PageTabber that builds its own top bar (a SegmentEx) from the titles in its nib.
// PageTabberEx: a component with a bar of title buttons and a sliding mark over a circular pager of the
// pages, switched by a tap on a title or a swipe; its pages and titles may come from the trading menus.
// A tabber of that kind elsewhere derives from it and changes only its hooks: the pager, the titles,
// where the titles and pages lie and the order in which a page arrives.
//
// All three are configured by "key=value" labels among their direct subviews ("title=", "pageIds=",
// "titlesary=", "pageTabberId="), take their pages under the stack id of the controller building its page
// group (g_curCreatingStackId), and answer the page group and the view controller through IVZPageTabber.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/ui/nib.h"
#include "ui/comp_view.h"
#include "ui/page_hosts.h"
#include "ui/round_scroller.h"
#include "ui/segment_ex.h"
#include "ui/ui_view_plus.h"

class PageView;
class VZButton;
class VZToolbar;

// Configuration keys of the tabbers' labels.
inline constexpr const char* kVZTabberKeyTitle = "title=";
inline constexpr const char* kVZTabberKeyPageIds = "pageIds=";
inline constexpr const char* kVZTabberKeyTitles = "titlesary=";
inline constexpr const char* kVZTabberKeyTabberId = "pageTabberId=";
// The page parameter that marks a page shown again by a PageTabberEx.
inline constexpr const char* kVZPageParamIsScroll = "isScroll";
inline constexpr const char* kVZTabberMarkAnimation = "customSegmentSelect";
inline constexpr const char* kVZTabberMarkImage = "wt_msgCenter_TopBar_Selected.png";
// Tags of PageTabberExEx's bar, PageTabberEx's button row and its first title button.
constexpr int kVZTabberTopBarTag = 99;
constexpr int kVZTabberRowTag = 1;
constexpr int kVZTabberButtonTagBase = 100;

// 1 while a tabber selects a segment from code, so the control's change event is ignored.
extern int g_handleTabing;

// The value of key in a label's text: everything after its first occurrence; null when it is absent.
QString VZTabberKeyValue(const QString& text, const char* key);
// The positive leading integers of the "|"-separated elements, in order.
QList<int> VZTabberPageIds(const QString& list);
// The pages of the ids, from the frame's cache under the creating stack; a page that cannot be made is
// logged and left out, one page object comes once.
QList<VZRef<VZView>> VZTabberFetchPages(const QList<int>& ids);

class PageTabber : public UIViewPage, public IVZNibAwaking, public IVZPageTabber {
  Q_OBJECT
 public:
  explicit PageTabber(QWidget* parent = nullptr);
  PageTabber(VZNibDecoding, QWidget* parent);
  ~PageTabber() override;

  // The nib's configuration: the title, the hosted pages and the toolbar.
  void awakeFromNib(const VZNib& nib) override;

  // Lays out the toolbar and the pages when the frame changes.
  void setFrame(const QRectF& frame);

  // The same call to the shown page only.
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  void willChangeFocusView(QWidget* oldView, QWidget* newView);
  // Selects the segment from code: no page changes, no appearance call.
  void setSegmentControlIndex(int index);
  void setSegmentControlWithPage(QWidget* view);

  VZView* curSelectedView() const { return _curSelectedView; }
  PageView* getCurFocusPage() override;
  PageView* getCurFocusPageView();
  bool hasPageWithId(int pageId) override;
  bool setFocusPageWithId(int pageId) override;
  QString titleString() const override { return _titleString; }
  void setTitleString(const QString& title) { _titleString = title; }

  QList<VZView*> pages() const;
  VZToolbar* toolBar() const { return _toolBarTab.get(); }

 public slots:
  // The segmented control's change: the user's switch.
  virtual void segmentControlChanged(QObject* sender);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Lays the subviews out for the current size.
  virtual void layoutForSize();
  int indexOfPage(const QWidget* view) const;
  void showAsSubview(VZView* page);
  void removeFromTabber(QWidget* page);

  QList<VZRef<VZView>> _aryPages;
  VZRef<VZToolbar> _toolBarTab;
  QPointer<VZView> _curSelectedView;
  QString _titleString;
};

class PageTabberExEx : public PageTabber, public SegmentExDelegate {
  Q_OBJECT
 public:
  using PageTabber::PageTabber;

  void awakeFromNib(const VZNib& nib) override;
  void initTopBar(const QStringList& titles);
  void layoutWithRect(const QRectF& rect);
  // The page at the bar's selected index becomes the shown page, with the appearance calls.
  void foucsHasChanged();
  PageView* getCurFocusPage() override;
  bool setFocusPageWithId(int pageId) override;
  // SegmentExDelegate: the user tapped another segment.
  void segmentControlChanged(SegmentEx* control) override;
  SegmentEx* segment() const { return _segment; }

 public slots:
  void segmentControlChanged(QObject* sender) override;

 protected:
  void layoutForSize() override;

 private:
  QPointer<SegmentEx> _segment;
};

class PageTabberEx : public CompView,
                     public IVZNibAwaking,
                     public IVZPageTabber,
                     public RoundScrollerDelegate {
  Q_OBJECT
 public:
  explicit PageTabberEx(QWidget* parent = nullptr);
  PageTabberEx(VZNibDecoding, QWidget* parent);
  ~PageTabberEx() override;

  // The nib's configuration, the title bar and the pager.
  void awakeFromNib(const VZNib& nib) override;

  // The "pageIDs" text of the margin-trading entry of that name when it is not empty, else null.
  static QString getPages(const QString& entryName);
  void initTopBar(const QStringList& titles);
  void setBothControl();
  void setFrame(const QRectF& frame);
  void layoutWithRect(const QRectF& rect);
  bool setFocusPageWithId(int pageId) override;
  void coustomItmeAnimation(VZButton* button, bool action);
  void animationDidStop(const QString& animationId, bool finished, void* context);
  void selectedViewChangedFrom(QWidget* oldView, QWidget* newView);

  // RoundScrollerDelegate.
  void willStartScroll() override;
  void focusChangedFrom(VZView* from, VZView* to) override;

  PageView* getCurFocusPage() override;
  bool hasPageWithId(int pageId) override;
  QString titleString() const override { return _titleString; }
  void setTitleString(const QString& title) { _titleString = title; }

  QList<VZView*> pages() const;
  VZView* curSelectedView() const { return _curSelectedView; }
  VZView* topBarView() const { return _topBarView; }
  RoundScroller* pageScroller() const { return _pageScroller; }
  const QList<QPointer<VZButton>>& buttons() const { return _btnArray; }
  // The sliding mark under the selected title.
  VZView* selectionMark() const;
  // The page ids not shown since the last setFocusPageWithId; absent before the first one.
  const QStringList* pagesNeedingRequest() const { return _bHasNeedReq ? &_aryPagesNeedReq : nullptr; }

 public slots:
  // The title buttons' action.
  void coustomBarChange(QObject* sender);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Drags that reach a hosted page (a page keeps every touch it gets) move the pager.
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The hooks of a derived tabber. The pager over the pages.
  virtual RoundScroller* makePageScroller(const std::vector<VZView*>& views) const;
  // The title of a hosted page (before: the titles of the pages before it): the trading menus, the
  // page's "DetailViewTitle", its navigation title.
  virtual QString titleOfPage(VZView* page, const QStringList& before) const;
  // The left edge of title index of width step (previousRight: where the title before it ends, 0 for
  // the first): spread over the bar.
  virtual double titleX(int index, int step, double previousRight) const;
  // How far the pages reach up into the bar; pages that reach into it lie over it.
  virtual double pageOverlap() const { return 0; }
  // The next page arrives in the pager with its appearance calls.
  virtual void arriveInPager(VZView* next);
  // Places the bar and the pages for the current size.
  virtual void layoutForSize();

 private:
  VZScrollView* buttonRow() const;

  QList<VZRef<VZView>> _aryPages;
  RoundScroller* _pageScroller = nullptr;
  QPointer<VZView> _curSelectedView;
  QPointer<VZView> _topBarView;
  QPointer<VZView> _backView;
  QList<QPointer<VZButton>> _btnArray;
  QString _titleString;
  QStringList _aryPagesNeedReq;
  bool _bHasNeedReq = false;
};

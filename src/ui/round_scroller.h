// RoundScroller: a paging scroll view that cycles endlessly through a fixed list of views. It holds only
// three pages of content (previous, current and next view) and moves the content back to the middle
// page after every page change, so the scroll position never reaches an end. One view shows alone
// without scrolling and two views page without cycling. Page dots (one per view) sit in the scroller's
// superview under it; the delegate hears of a drag starting and of the current view changing.
//
// RoundScrollerEx: exactly two views side by side, without cycling, with dots drawn from the app's
// pictures.
#pragma once

#include <QPointer>
#include <QRectF>

#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/page_control.h"
#include "platform/ui/scroll_view.h"

// Height kept for the dots at the bottom of the scroller's rectangle while they show.
inline constexpr int kRoundScrollerDotsHeight = 10;
inline constexpr const char* kRoundScrollerActiveDot = "dot_selected.png";
inline constexpr const char* kRoundScrollerInactiveDot = "dot_unselected.png";

class RoundScrollerDelegate {
 public:
  virtual ~RoundScrollerDelegate() = default;
  virtual void willStartScroll() {}
  virtual void focusChangedFrom(VZView* from, VZView* to) = 0;
};

class RoundScroller : public VZScrollView, private IVZScrollViewDelegate {
  Q_OBJECT

 public:
  // The scroller holds a reference of every view for its life.
  explicit RoundScroller(const std::vector<VZView*>& views, QWidget* parent = nullptr);
  ~RoundScroller() override;

  // Sizes the dots, the views and the scroller inside rect of the superview; the owner calls it after
  // creation and whenever its own frame changes. A rect without height changes nothing.
  void layout(const QRectF& rect);
  // Makes the view at index current and shows it.
  using QWidget::setFocus;
  virtual void setFocus(int index);
  // A view not in the list focuses view 0.
  void setFocusWithView(VZView* view);
  // The view at index with one wrap (above the end: view 0; negative: the last); null for no views.
  VZView* getViewAtIndex(int index) const;
  // Wraps index as above, keeps it and places the views around it.
  void setRoundScrollerCenterIndex(int index);
  int getRoundScrollerCenterIndex() const { return _nCurCenterIndex; }
  int curCenterIndex() const { return _nCurCenterIndex; }
  void setCurCenterIndex(int index) { _nCurCenterIndex = index; }
  // Places the previous, current and next view on the three pages of the content.
  virtual void putViewToScroller(int index);
  // After a page change: moves the content back to the middle page and steps the current index.
  virtual void setScrollPosition();

  // That many dots, hidden below 2.
  void setPageControlNumber(int count);
  // Hidden dots leave their height to the views at the next layout.
  void setPageControlHidden(bool hidden);
  VZPageControl* pageControl() const { return _pageControl; }
  int pageControlHeight() const { return _pageControlHeight; }

  // Not retained: the owner clears it before it goes.
  RoundScrollerDelegate* roundScrollDelegate() const { return _roundScrollDelegate; }
  void setRoundScrollDelegate(RoundScrollerDelegate* delegate) { _roundScrollDelegate = delegate; }

  int viewCount() const { return static_cast<int>(_aryViews.size()); }

 protected:
  // Pages of content the views need.
  virtual int contentPages() const;
  // Where the dots go for the layout rectangle.
  virtual QRectF dotsFrame(const QRectF& rect) const;
  // Puts view on page of the content.
  void placeView(VZView* view, int page);
  void removeViewsFromScroller();
  // Moves the content without the page-change step.
  void moveContentTo(double x);
  // Puts the dots into the scroller's superview the first time there is one.
  void attachPageControl();

  std::vector<VZRef<VZView>> _aryViews;
  QPointer<VZPageControl> _pageControl;
  int _pageControlHeight = kRoundScrollerDotsHeight;
  int _nCurCenterIndex = 0;
  RoundScrollerDelegate* _roundScrollDelegate = nullptr;

 private:
  // The scroller is its own scroll view delegate: a drag starts, ends on a page or glides to rest.
  void scrollViewWillBeginDragging(VZScrollView*) override;
  void scrollViewDidEndDragging(VZScrollView*, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(VZScrollView*) override;
  // The content has come to rest after the user moved it.
  void contentCameToRest();
  int wrapped(int index) const;

  bool m_bAwaitingRest = false;
};

class RoundScrollerEx : public RoundScroller {
  Q_OBJECT

 public:
  explicit RoundScrollerEx(const std::vector<VZView*>& views, QWidget* parent = nullptr);

  // Keeps index, but always shows the first view's page.
  void setFocus(int index) override;
  void putViewToScroller(int index) override;
  void setScrollPosition() override;
  void updateDots();

  const VZImage& activeImage() const { return m_activeImage; }
  const VZImage& inactiveImage() const { return m_inactiveImage; }

 protected:
  int contentPages() const override { return 2; }
  QRectF dotsFrame(const QRectF& rect) const override;

 private:
  VZImage m_activeImage;
  VZImage m_inactiveImage;
};

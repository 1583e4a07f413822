/*
 * Pages through a list of views by keeping few of them in the scroll content and placing them anew
 * around the current index. A user's drag or glide ends in contentCameToRest, which lets
 * setScrollPosition work out the new index from the offset and then reports a change to the
 * delegate. Positions depend on the scroller's width and current offset, so a layout must come
 * before focusing, and the offset must be set before views are placed. The two-view variant
 * replaces the placing and the offset step but shares the rest.
 */
#include "ui/round_scroller.h"

#include <cmath>

#include "platform/ui/image_plus.h"
#include "platform/ui/page_control.h"

namespace {

// Cycling needs a page on either side of the current one.
constexpr int kCyclingViews = 3;
// One widget can sit on only one page. With two views the previous and the next would be the same
// widget, so cycling starts at three.
constexpr int kCyclingPages = 3;

}  // namespace

RoundScroller::RoundScroller(const std::vector<VZView*>& views, QWidget* parent) : VZScrollView(parent) {
  setBackgroundColor(Qt::white);
  setPagingEnabled(true);
  for (VZView* view : views) {
    // Null entries are dropped, so indexes count only the views kept, not positions in the list
    // passed in.
    if (view) _aryViews.emplace_back(view);
  }
  _pageControl = new VZPageControl();
  _pageControl->setAttribute(Qt::WA_TransparentForMouseEvents);
  setPageControlNumber(viewCount());
  _pageControl->setCurrentPage(0);
  setDelegate(this);
}

RoundScroller::~RoundScroller() {
  // The base class is destroyed after this part, so it must not call back into it.
  setDelegate(nullptr);
  // The dots may already have gone with the superview that became their parent; the QPointer is
  // then null and the delete does nothing.
  delete _pageControl.data();
}

int RoundScroller::wrapped(int index) const {
  if (index > viewCount() - 1) return 0;
  if (index < 0) return viewCount() - 1;
  return index;
}

int RoundScroller::contentPages() const {
  return std::min(viewCount(), kCyclingPages);
}

QRectF RoundScroller::dotsFrame(const QRectF& rect) const {
  // With a rect 100 high and dots of 10, the views take 0 to 90 and the dots 90 to 100.
  const double p = _pageControlHeight;
  return QRectF(rect.x(), rect.height() - p, rect.width(), p);
}

void RoundScroller::layout(const QRectF& rect) {
  if (rect.height() <= 0) return;
  const double viewHeight = rect.height() - _pageControlHeight;
  if (_pageControl) _pageControl->setFrame(dotsFrame(rect));
  for (const VZRef<VZView>& view : _aryViews) view->setFrame(QRectF(rect.x(), 0, rect.width(), viewHeight));
  if (frame() == rect) {
    // The views were just sized at the left edge: back onto their pages.
    putViewToScroller(_nCurCenterIndex);
    return;
  }
  setFrame(QRectF(rect.x(), 0, rect.width(), viewHeight));
  setContentSize(QSizeF(rect.width() * contentPages(), viewHeight));
  // Comes last because the offset and the places of the views are counted in the new width.
  setFocus(_nCurCenterIndex);
}

void RoundScroller::moveContentTo(double x) {
  // The flag is down while the offset changes, so an end-of-glide call caused by this move is not
  // taken for the user's.
  const bool awaiting = m_bAwaitingRest;
  m_bAwaitingRest = false;
  setContentOffset(QPointF(x, contentOffset().y()));
  m_bAwaitingRest = awaiting;
}

void RoundScroller::setFocus(int index) {
  // Cycling keeps the current view on the middle page; fewer views sit on their own pages.
  const double page = viewCount() >= kCyclingViews ? 1 : std::max(0, wrapped(index));
  // The offset goes first, since placeView subtracts it from each view's position.
  moveContentTo(width() * page);
  setRoundScrollerCenterIndex(index);
  if (_pageControl) _pageControl->setCurrentPage(index);
  attachPageControl();
}

void RoundScroller::setFocusWithView(VZView* view) {
  // A view that is not found leaves index at viewCount(), which wraps to 0.
  int index = 0;
  while (index < viewCount() && _aryViews[index].get() != view) ++index;
  setFocus(index);
}

VZView* RoundScroller::getViewAtIndex(int index) const {
  if (_aryViews.empty()) return nullptr;
  return _aryViews[wrapped(index)].get();
}

void RoundScroller::setRoundScrollerCenterIndex(int index) {
  _nCurCenterIndex = wrapped(index);
  putViewToScroller(_nCurCenterIndex);
}

void RoundScroller::placeView(VZView* view, int page) {
  if (!view) return;
  // The size set by layout is kept; only the position changes. At width 320 and offset 320, pages
  // 0, 1 and 2 land at x -320, 0 and 320.
  const QRectF frame = view->frame();
  VZAddSubview(this, view);
  view->setFrame(
      QRectF(page * width() - contentOffset().x(), -contentOffset().y(), frame.width(), frame.height()));
}

void RoundScroller::removeViewsFromScroller() {
  for (const VZRef<VZView>& view : _aryViews) {
    // A view without a parent stays alive through the reference in _aryViews.
    if (view->parentWidget()) view->setParent(nullptr);
  }
}

void RoundScroller::putViewToScroller(int index) {
  if (_aryViews.empty()) return;
  const int current = wrapped(index);
  removeViewsFromScroller();
  if (viewCount() < kCyclingViews) {
    for (int page = 0; page < viewCount(); ++page) placeView(_aryViews[page].get(), page);
    return;
  }
  placeView(getViewAtIndex(current - 1), 0);
  placeView(getViewAtIndex(current), 1);
  placeView(getViewAtIndex(current + 1), 2);
}

void RoundScroller::setScrollPosition() {
  if (!pagingEnabled() || isDragging()) return;
  const int ox = static_cast<int>(contentOffset().x());
  const int w = static_cast<int>(width());
  if (viewCount() >= kCyclingViews) {
    // At width 320 an offset below 160 steps back and one above 480 steps forward; anything
    // between stays. The content moves by one full width the other way, so the view scrolled to
    // stays in sight on the middle page.
    const int half = w / 2;
    if (ox < half) {
      moveContentTo(contentOffset().x() + w);
      setRoundScrollerCenterIndex(_nCurCenterIndex - 1);
    } else if (ox > half + w) {
      moveContentTo(contentOffset().x() - w);
      setRoundScrollerCenterIndex(_nCurCenterIndex + 1);
    }
  } else if (w > 0) {
    // Without cycling the nearest page is the index: offset 300 at width 320 rounds to page 1.
    _nCurCenterIndex =
        std::clamp(static_cast<int>(std::lround(double(ox) / w)), 0, std::max(0, viewCount() - 1));
  }
  if (_pageControl) _pageControl->setCurrentPage(_nCurCenterIndex);
  attachPageControl();
}

void RoundScroller::setPageControlNumber(int count) {
  if (!_pageControl) return;
  _pageControl->setNumberOfPages(count);
  VZSetHidden(_pageControl, count < 2);
}

void RoundScroller::setPageControlHidden(bool hidden) {
  if (_pageControl) VZSetHidden(_pageControl, hidden);
  _pageControlHeight = hidden ? 0 : kRoundScrollerDotsHeight;
}

void RoundScroller::attachPageControl() {
  // Called after each focus and scroll step, because the scroller may not have had a superview
  // earlier. Dots that have a parent are left where they are.
  if (!_pageControl || !parentWidget() || _pageControl->parentWidget()) return;
  VZAddSubview(parentWidget(), _pageControl);
}

void RoundScroller::scrollViewWillBeginDragging(VZScrollView*) {
  // A finger that catches a gliding scroller cancels the pending rest; the end of the new drag
  // decides.
  m_bAwaitingRest = false;
  if (_roundScrollDelegate) _roundScrollDelegate->willStartScroll();
}

void RoundScroller::scrollViewDidEndDragging(VZScrollView*, bool willDecelerate) {
  if (willDecelerate) {
    m_bAwaitingRest = true;
    return;
  }
  contentCameToRest();
}

void RoundScroller::scrollViewDidEndDecelerating(VZScrollView*) {
  if (!m_bAwaitingRest) return;
  m_bAwaitingRest = false;
  contentCameToRest();
}

void RoundScroller::contentCameToRest() {
  const int old = _nCurCenterIndex;
  setScrollPosition();
  const int now = _nCurCenterIndex;
  if (old == now) return;
  // setCurCenterIndex stores its value unchecked, so the old index may lie outside the list.
  if (old < 0 || old >= viewCount() || now < 0 || now >= viewCount()) return;
  if (_roundScrollDelegate)
    _roundScrollDelegate->focusChangedFrom(_aryViews[old].get(), _aryViews[now].get());
}

RoundScrollerEx::RoundScrollerEx(const std::vector<VZView*>& views, QWidget* parent)
    : RoundScroller(views, parent) {
  if (_pageControl) _pageControl->setBackgroundColor(Qt::transparent);
  m_activeImage = UIImagePlus::imageNamed(kRoundScrollerActiveDot);
  m_inactiveImage = UIImagePlus::imageNamed(kRoundScrollerInactiveDot);
}

QRectF RoundScrollerEx::dotsFrame(const QRectF& rect) const {
  const double p = _pageControlHeight;
  // Lies over the views: for a height of 100 and dots of 10, from 70 to 80.
  return QRectF(rect.x(), rect.height() - 3 * p, rect.width(), p);
}

void RoundScrollerEx::setFocus(int index) {
  RoundScroller::setFocus(index);
  moveContentTo(0);
}

void RoundScrollerEx::putViewToScroller(int) {
  if (viewCount() != 2) return;
  removeViewsFromScroller();
  placeView(_aryViews[0].get(), 0);
  placeView(_aryViews[1].get(), 1);
  if (parentWidget() && _pageControl && !_pageControl->parentWidget()) {
    attachPageControl();
    updateDots();
  }
}

void RoundScrollerEx::setScrollPosition() {
  if (!pagingEnabled() || isDragging()) return;
  const int ox = static_cast<int>(contentOffset().x());
  const int w = static_cast<int>(width());
  // At width 320, offsets below 160 give view 0 and those from 320 give view 1; between them the
  // index stays as it was.
  if (ox < w / 2) {
    _nCurCenterIndex = 0;
  } else if (ox >= w) {
    _nCurCenterIndex = 1;
  }
  if (_pageControl) _pageControl->setCurrentPage(_nCurCenterIndex);
  updateDots();
  attachPageControl();
}

void RoundScrollerEx::updateDots() {
  if (!_pageControl) return;
  for (int dot = 0; dot < _pageControl->numberOfPages(); ++dot) {
    _pageControl->setDotImage(dot, dot == _nCurCenterIndex ? m_activeImage : m_inactiveImage);
  }
}

/*
 * Adapts the general tabber to pages of a fixed width. The tabber obtains its pager from
 * makePageScroller, names its tabs through titleOfPage and calls arriveInPager when a page comes
 * in. The pager keeps three pages placed around the current one and wraps at both ends.
 */
#include "trade/transfer/page_tabber_wt.h"

#include <algorithm>

#include "platform/ui/navigation_item.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "ui/ui_view_plus.h"

namespace {

// The page area starts this much inside the bar.
constexpr double kPageOverlap = 10;

}  // namespace

// ---- RoundScrollerWT

RoundScrollerWT::RoundScrollerWT(const std::vector<VZView*>& views, QWidget* parent)
    : RoundScroller(views, parent) {}

void RoundScrollerWT::putViewToScroller(int index) {
  // One or two pages: side by side, as the base places them.
  if (viewCount() < 3) {
    RoundScroller::putViewToScroller(index);
    return;
  }
  // The index may be one step outside the range: with four pages, 4 becomes 0 and -1 becomes 3.
  const int current = index >= viewCount() ? 0 : index < 0 ? viewCount() - 1 : index;
  removeViewsFromScroller();
  const double h = height();
  const QPointF offset = contentOffset();
  // The pager turns by its own width (480 in landscape): each page stands in the middle of its step.
  const double inset = std::max(0.0, (width() - kTabberWTPageWidth) / 2);
  for (int page = 0; page < 3; ++page) {
    VZView* view = getViewAtIndex(current - 1 + page);
    placeView(view, page);
    if (view) view->setFrame(QRectF(page * width() + inset - offset.x(), -offset.y(), kTabberWTPageWidth, h));
  }
}

// ---- PageTabberWT

PageTabberWT::PageTabberWT(QWidget* parent) : PageTabberEx(parent) {}

PageTabberWT::PageTabberWT(VZNibDecoding decoding, QWidget* parent) : PageTabberEx(decoding, parent) {}

RoundScrollerWT* PageTabberWT::pageScroller() const {
  return qobject_cast<RoundScrollerWT*>(PageTabberEx::pageScroller());
}

RoundScroller* PageTabberWT::makePageScroller(const std::vector<VZView*>& views) const {
  return new RoundScrollerWT(views);
}

QString PageTabberWT::titleOfPage(VZView* view, const QStringList& before) const {
  auto* page = qobject_cast<PageView*>(view);
  if (!page) return before.isEmpty() ? QStringLiteral(" ") : before.last();
  const QString title = page->titleItem() ? page->titleItem()->title() : QString();
  // A title is never empty: a single blank keeps the tab's place.
  return title.isEmpty() ? QStringLiteral(" ") : title;
}

double PageTabberWT::pageOverlap() const {
  return kPageOverlap;
}

void PageTabberWT::arriveInPager(VZView* next) {
  if (RoundScroller* pager = PageTabberEx::pageScroller()) pager->setFocusWithView(next);
  UIViewplus::willAppear(next);
  UIViewplus::didAppear(next);
}

void PageTabberWT::layoutForSize() {
  // The size is recorded only once the bar exists, so a call made too early doesn't use up the
  // layout for that size.
  if (!topBarView() || frame().size() == m_laidOut) return;
  m_laidOut = frame().size();
  PageTabberEx::layoutForSize();
}

void VZRegisterPageTabberWTNibClass() {
  VZRegisterNibClass<PageTabberWT>("PageTabberWT");
}

/*
 * Creates each page on first request, keeps it in a cache and swaps pages inside one root view.
 * goToPageWithId gets the page from getPageWithId, hands it its parameters and then shows it, so a
 * page has its data before it hears that it will appear.
 */
#include "ui/single_page_frame.h"

#include "ui/page_view.h"

namespace {
QString CacheKey(int pageId, int groupId) {
  return QString("pageid=%1,groupid=%2").arg(pageId).arg(groupId);
}
}  // namespace

QXUISinglePageFm::QXUISinglePageFm() : m_root(new VZView) {
  m_root->setAutoFillBackground(true);
}

QXUISinglePageFm::~QXUISinglePageFm() {
  // The cached pages outlive the root's deletion (their holder is the cache), then go with it.
  delete m_root.data();
  m_pageCache.clear();
}

QWidget* QXUISinglePageFm::getPageWithId(int pageId, int groupId) {
  const QString key = CacheKey(pageId, groupId);
  auto found = m_pageCache.constFind(key);
  if (found != m_pageCache.constEnd()) return found->get();
  VZView* view = createPageFromXibFileWithPageId(pageId);
  if (!view) return nullptr;
  m_pageCache.insert(key, VZRef<VZView>(view));
  // The cache took its own reference one line above; giving up the creation reference first could
  // delete the page.
  view->release();
  UIViewplus::setStackId(view, groupId);
  if (auto* page = qobject_cast<PageView*>(view)) {
    page->onFinishInflate();
    page->setPageId(pageId);
  }
  return view;
}

bool QXUISinglePageFm::goToPageWithId(int pageId, const VZPageData& param) {
  QWidget* next = getPageWithId(pageId, 0);
  if (!next) return false;
  QPointer<QWidget> old = m_page;
  // Going to the page already shown sends it no disappearance calls and does not hide it; it still
  // gets new data and both appearance calls.
  if (old == next) old = nullptr;
  if (old) UIViewplus::willDisappear(old);
  if (auto* page = qobject_cast<PageView*>(next))
    page->setPageData(param ? param : std::make_shared<QVariantMap>());
  VZAddSubview(m_root, next);
  if (auto* view = qobject_cast<VZView*>(next)) {
    view->setFrame(m_root->bounds());
    view->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  }
  UIViewplus::willAppear(next);
  m_page = next;
  if (old) {
    old->hide();
    UIViewplus::didDisappear(old);
  }
  UIViewplus::didAppear(next);
  return true;
}

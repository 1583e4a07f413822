// QXUISinglePageFm: a frame object that shows one page at a time filling its root view, for the page
// tool (and tests) while the tab frame is not there: a page switch takes the page from its own page
// cache ("pageid=%d,groupid=%d", group 0) and makes the four appearance calls in the platform's order.
#pragma once

#include <QHash>
#include <QPointer>

#include "platform/ui/view.h"
#include "ui/frame_work.h"

class PageView;

class QXUISinglePageFm : public QXUIFrameWork {
 public:
  QXUISinglePageFm();
  ~QXUISinglePageFm() override;

  bool goToPageWithId(int pageId, const VZPageData& param) override;
  QWidget* getPageWithId(int pageId, int groupId) override;
  QWidget* getCurPage() override { return m_page; }
  QWidget* getCurPageView() override { return m_page; }
  QWidget* getMainView() override { return m_root; }
  QWidget* rootView() override { return m_root; }

 private:
  QPointer<VZView> m_root;
  QPointer<QWidget> m_page;
  QHash<QString, VZRef<VZView>> m_pageCache;
};

#include "ui/page_group.h"

#include "ui/page_hosts.h"
#include "ui/page_view.h"

namespace {

// Shows the focus page over its whole bottom view; the other pages wait in the frame's cache.
class VZOnePageGroup : public IVZPageGroup {
 public:
  VZOnePageGroup(const QList<QWidget*>& pages, int focusIndex, QWidget* staticBar)
      : m_bottom(new VZView), m_staticBar(staticBar) {
    for (QWidget* page : pages) m_pages.append(page);
    m_nFocus = focusIndex >= 0 && focusIndex < pages.size() ? focusIndex : -1;
    m_bottom->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
    show();
  }
  ~VZOnePageGroup() override { delete m_bottom.data(); }

  void setStackId(int stackId) override { m_nStackId = stackId; }
  bool setFocusPageWithId(int pageId) override {
    for (int i = 0; i < m_pages.size(); ++i) {
      auto* page = qobject_cast<PageView*>(m_pages[i].data());
      auto* tabber = dynamic_cast<IVZPageTabber*>(m_pages[i].data());
      if ((page && page->getPageId() == pageId) || (tabber && tabber->setFocusPageWithId(pageId))) {
        m_nFocus = i;
        show();
        return true;
      }
    }
    return false;
  }
  // A tabber in front answers the page it shows.
  QWidget* getFocusPage() override {
    QWidget* element = focusElement();
    if (auto* tabber = dynamic_cast<IVZPageTabber*>(element)) return tabber->getCurFocusPage();
    return element;
  }
  QWidget* getBottomView() override { return m_bottom; }
  QWidget* staticBar() override { return m_staticBar; }
  VZNavigationItem* getCurNaviBar() override {
    auto* page = qobject_cast<PageView*>(getFocusPage());
    return page ? page->titleItem() : nullptr;
  }

 private:
  QWidget* focusElement() const { return m_nFocus >= 0 ? m_pages[m_nFocus].data() : nullptr; }

  void show() {
    QWidget* focus = focusElement();
    for (const auto& page : m_pages) {
      if (page && page != focus && page->parentWidget() == m_bottom) page->hide();
    }
    if (!focus || !m_bottom) return;
    VZAddSubview(m_bottom, focus);
    focus->setGeometry(QRect(QPoint(0, 0), m_bottom->size()));
    focus->setProperty(kVZAutoresizingProperty, VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
    focus->show();
  }

  QList<QPointer<QWidget>> m_pages;
  int m_nFocus = -1;
  int m_nStackId = 0;
  QPointer<VZView> m_bottom;
  QPointer<QWidget> m_staticBar;
};

VZPageGroupMaker& Maker() {
  static VZPageGroupMaker maker;
  return maker;
}

}  // namespace

void VZSetPageGroupMaker(VZPageGroupMaker maker) {
  Maker() = std::move(maker);
}

std::unique_ptr<IVZPageGroup> VZMakePageGroup(const QList<QWidget*>& pages, int focusIndex,
                                              QWidget* staticBar, int groupType) {
  if (Maker()) return Maker()(pages, focusIndex, staticBar, groupType);
  return std::make_unique<VZOnePageGroup>(pages, focusIndex, staticBar);
}

#include "ui/page_grouper.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/drag_catcher.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/page_control.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_animation.h"
#include "ui/frame_work.h"
#include "ui/page_hosts.h"
#include "ui/page_view.h"

namespace {

// The title mode's segmented control and the custom title bar.
constexpr QRectF kSegmentFrame(0, 0, 300, 38);
constexpr QRectF kNarrowSegmentFrame(0, 0, 144, 32);
constexpr double kCustomBarWidth = 310;
constexpr double kCustomBarHeight = 36;
constexpr int kCustomItemsWidth = 300;
constexpr double kCustomItemX = 5;
constexpr double kCustomItemInset = 4;
constexpr int kItemFontSize = 14;
constexpr int kSelectedItemFontSize = 15;
// The highlight is the only image view of the bar narrower than this (the background spans the bar).
constexpr double kHighlightMaxWidth = 200;
const QColor kTitleShadow(Qt::gray);

QFont ItemFont(int size, bool bold) {
  QFont font;
  font.setPixelSize(size);
  font.setBold(bold);
  return font;
}

void SetFrame(QWidget* view, const QRectF& frame) {
  if (auto* page = qobject_cast<PageView*>(view)) {
    page->setFrame(frame);
  } else if (auto* own = qobject_cast<VZView*>(view)) {
    own->setFrame(frame);
  } else if (view) {
    view->setGeometry(frame.toRect());
  }
}

IVZPageTabber* Tabber(QWidget* element) {
  return dynamic_cast<IVZPageTabber*>(element);
}

// An element taken as a page: a page as it is, a tabber as the page it shows.
PageView* AsPage(QWidget* element) {
  if (auto* page = qobject_cast<PageView*>(element)) return page;
  if (IVZPageTabber* tabber = Tabber(element)) return tabber->getCurFocusPage();
  return nullptr;
}

IVZPageMenu* MenuOf(const PageView* page) {
  return page ? dynamic_cast<IVZPageMenu*>(page->menu()) : nullptr;
}

QXUIFrameWork* Frame() {
  return QXUIFrameWork::shareingUIFramework();
}

}  // namespace

// ---- MenuBackGroundView

bool MenuBackGroundView::touchesEnded(const QPointF&) {
  if (_grouper) _grouper->showMenu(nullptr);
  return true;
}

// ---- PageGrouper: creation

PageGrouper::PageGrouper(const QList<QWidget*>& pages, int focusIndex, QWidget* staticBar, int groupType) {
  // Counted, so a superview that goes first leaves the grouper to the controller that owns it.
  retain();
  setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  _timerMenuPrompt.setInterval(kVZMenuPromptTickMs);
  connect(&_timerMenuPrompt, &QTimer::timeout, this, [this] { timerFunMenuPrompt(); });
  for (QWidget* page : pages) {
    auto* view = qobject_cast<VZView*>(page);
    if (!view) {
      Fun_Vz_Trace_ToFile("a page group element is no view of the app");
      VZ_ASSERT_FAIL();
      continue;
    }
    _aryPages.emplace_back(view);
  }
  _curSelFocusView = focusIndex;
  _curFocusView = getCurFocusView();
  _staticBar = staticBar;
  m_staticBarRef.reset(qobject_cast<VZView*>(staticBar));
  _isTabTitle = groupType == kVZGroupTypeTitle;
  initView();
  if (_isTabTitle) makeTitleSegments();
  setNotificationListen();
}

PageGrouper::~PageGrouper() {
  _timerMenuPrompt.stop();
  if (_pageScroller) _pageScroller->setRoundScrollDelegate(nullptr);
  _pageScroller.reset();
  removeBtnMenuEvent();
  delete _menuBackGround.data();
  if (m_shownMenu && m_menuPage) m_menuPage->set_menu(m_shownMenu);
  // The title view may sit in the controller's navigation item; it must not outlive its delegate.
  if (_tabTitle) delete _tabTitle->titleView();
  _tabTitle.reset();
  for (const VZRef<VZView>& element : _aryPages) {
    if (element->parentWidget() == this) element->setParent(nullptr);
  }
  _aryPages.clear();
  _curFocusView = nullptr;
}

void PageGrouper::initView() {
  if (_curFocusView) {
    for (const VZRef<VZView>& element : _aryPages) VZAddSubview(this, element.get());
    _curFocusView->raise();
  } else if (_aryPages.size() == 1) {
    VZAddSubview(this, _aryPages.front().get());
  } else {
    Fun_Vz_Trace_ToFile("page group of %d elements without a focus", int(_aryPages.size()));
    VZ_ASSERT_FAIL();
  }
  if (_aryPages.size() >= 2 && !_isTabTitle) makeScroller(false);
  if (_curFocusView) takeMenuButton();
}

void PageGrouper::makeScroller(bool dotsHidden) {
  std::vector<VZView*> views;
  for (const VZRef<VZView>& element : _aryPages) views.push_back(element.get());
  _pageScroller = std::make_unique<RoundScroller>(views);
  _pageScroller->setRoundScrollDelegate(this);
  if (dotsHidden) _pageScroller->setPageControlHidden(true);
  new VZPagingDragCatcher(_pageScroller.get());
  VZAddSubview(this, _pageScroller.get());
  _pageScroller->show();
  if (_pageRect.height() > 0) layoutPages(bounds());
}

void PageGrouper::addMenuBarItems() {
  // Without the index bar's row the menu button goes into the page's navigation bar, clear of the chart
  // and the quote head; the menu then drops down from under the bar.
  for (const VZRef<VZView>& element : _aryPages) {
    auto* page = qobject_cast<PageView*>(element.get());
    VZNavigationItem* item = page ? page->titleItem() : nullptr;
    if (!item || !page->menu()) continue;
    VZBarButtonItem* button = item->rightBarButtonItem();
    if (!button) {
      button = new VZBarButtonItem(QString::fromUtf8(kVZMenuBarItemTitle));
      button->setObjectName(QString::fromLatin1(kVZMenuBarItemName));
      item->setRightBarButtonItem(button);
    }
    if (button->objectName() != QLatin1String(kVZMenuBarItemName)) continue;
    // A page outlives the groupers that show it: the button opens the menu of the newest one.
    disconnect(button, &VZBarButtonItem::triggered, nullptr, nullptr);
    connect(button, &VZBarButtonItem::triggered, this, [this] { showMenu(nullptr); });
  }
}

void PageGrouper::takeMenuButton() {
  if (!_staticBar) addMenuBarItems();
  PageView* page = qobject_cast<PageView*>(_curFocusView.data());
  if (!page || !page->menu() || _btnMenu) return;
  QXUIFrameWork* frame = Frame();
  if (!frame || !frame->getBtnMenu()) return;
  _btnMenu = frame->getBtnMenu();
  if (QWidget* main = frame->getMainView()) {
    VZAddSubview(main, _btnMenu);
    _btnMenu->raise();
  }
  addBtnMenuEvent();
  if (IVZPageMenu* menu = MenuOf(page)) SetMenuPrompt(menu->showButtonPrompt(false));
}

QStringList PageGrouper::collectTitles() const {
  QStringList titles;
  const QString blank = QStringLiteral(" ");
  for (const VZRef<VZView>& element : _aryPages) {
    QString title;
    if (auto* page = qobject_cast<PageView*>(element.get())) {
      title = page->titleItem() ? page->titleItem()->title() : QString();
    } else if (IVZPageTabber* tabber = Tabber(element.get())) {
      title = tabber->titleString();
    } else {
      titles << (titles.isEmpty() ? blank : titles.last());
      continue;
    }
    titles << (title.isEmpty() ? blank : title);
  }
  return titles;
}

void PageGrouper::makeTitleSegments() {
  _tabTitle = std::make_unique<VZNavigationItem>();
  _tabTitle->setTitle(QStringLiteral(" "));
  // The pages' own bar buttons (search, sort) keep their places beside narrower segments.
  bool barButtons = false;
  for (const VZRef<VZView>& element : _aryPages) {
    auto* page = qobject_cast<PageView*>(element.get());
    VZNavigationItem* item = page ? page->titleItem() : nullptr;
    barButtons = barButtons || (item && (item->leftBarButtonItem() || item->rightBarButtonItem()));
  }
  auto* segments = new SegmentEx(collectTitles(), barButtons ? kNarrowSegmentFrame : kSegmentFrame);
  segments->setTag(kVZTitleBarTag);
  segments->setDelegate(this);
  if (_curSelFocusView >= 0) segments->setSelectedSegmentIndex(_curSelFocusView);
  _tabTitle->setTitleView(segments);
}

// ---- Queries

QWidget* PageGrouper::elementAt(int index) const {
  if (index < 0 || index >= int(_aryPages.size())) return nullptr;
  return _aryPages[index].get();
}

int PageGrouper::indexOf(const QWidget* element) const {
  for (int i = 0; i < int(_aryPages.size()); ++i) {
    if (element && _aryPages[i].get() == element) return i;
  }
  return -1;
}

QList<QWidget*> PageGrouper::elements() const {
  QList<QWidget*> all;
  for (const VZRef<VZView>& element : _aryPages) all << element.get();
  return all;
}

QWidget* PageGrouper::getCurFocusView() const {
  return elementAt(_curSelFocusView);
}

QWidget* PageGrouper::getFocusPage() {
  return getCurFocusPage();
}

PageView* PageGrouper::getCurFocusPage() const {
  return AsPage(_curFocusView);
}

int PageGrouper::getSelCurFocusPage() const {
  return indexOf(_curFocusView);
}

bool PageGrouper::hasPageWithId(int pageId) const {
  for (const VZRef<VZView>& element : _aryPages) {
    if (auto* page = qobject_cast<PageView*>(element.get()); page && page->getPageId() == pageId) return true;
    if (IVZPageTabber* tabber = Tabber(element.get()); tabber && tabber->hasPageWithId(pageId)) return true;
  }
  return false;
}

QWidget* PageGrouper::titleBar() const {
  return _tabTitle ? _tabTitle->titleView() : nullptr;
}

VZNavigationItem* PageGrouper::getCurNaviBar() {
  auto* page = qobject_cast<PageView*>(_curFocusView.data());
  if (!_tabTitle && !page) {
    // A tabber in focus: its own title over its shown page's buttons, so the bar never keeps what the
    // page it took the place of left there.
    IVZPageTabber* tabber = Tabber(_curFocusView.data());
    if (!tabber) return nullptr;
    if (!_tabberTitle) _tabberTitle = std::make_unique<VZNavigationItem>();
    PageView* shown = tabber->getCurFocusPage();
    VZNavigationItem* own = shown ? shown->titleItem() : nullptr;
    const QString title = tabber->titleString();
    _tabberTitle->setTitle(!title.isEmpty() ? title : own ? own->title() : QString());
    _tabberTitle->setLeftBarButtonItem(own ? own->leftBarButtonItem() : nullptr);
    _tabberTitle->setRightBarButtonItem(own ? own->rightBarButtonItem() : nullptr);
    return _tabberTitle.get();
  }
  // A tabber in the group (the message centre) names the bar by the page it shows.
  if (IVZPageTabber* tabber = page ? nullptr : Tabber(_curFocusView.data())) page = tabber->getCurFocusPage();
  if (!_tabTitle) return page ? page->titleItem() : nullptr;
  if (page && page->titleItem()) {
    _tabTitle->setTitle(page->titleItem()->title());
    _tabTitle->setLeftBarButtonItem(page->titleItem()->leftBarButtonItem());
    _tabTitle->setRightBarButtonItem(page->titleItem()->rightBarButtonItem());
  }
  return _tabTitle.get();
}

void PageGrouper::setTabTitleSel(int index) {
  if (auto* segments = qobject_cast<SegmentEx*>(titleBar())) segments->setSelectedSegmentIndex(index);
}

void PageGrouper::setCurFocusPage(int index) {
  if (QWidget* element = elementAt(index)) {
    _curFocusView = element;
    _curSelFocusView = index;
  }
}

// ---- Focus by page id

bool PageGrouper::setFocusPageWithId(int pageId) {
  int found = -1;
  for (int i = 0; i < int(_aryPages.size()) && found < 0; ++i) {
    QWidget* element = _aryPages[i].get();
    auto* page = qobject_cast<PageView*>(element);
    IVZPageTabber* tabber = Tabber(element);
    if ((page && page->getPageId() == pageId) || (tabber && tabber->setFocusPageWithId(pageId))) found = i;
  }
  if (found < 0) return false;
  if (_curFocusView) _curFocusView->setParent(nullptr);
  _curSelFocusView = found;
  _curFocusView = elementAt(found);
  if (!_curFocusView->parentWidget()) VZAddSubview(this, _curFocusView);
  _curFocusView->raise();
  if (_pageScroller) _pageScroller->setFocus(found);
  setTabTitleSel(found);
  return true;
}

// ---- Layout

void PageGrouper::resizeEvent(QResizeEvent* event) {
  VZView::resizeEvent(event);
  layoutPages(bounds());
}

void PageGrouper::layoutMenuButton() {
  auto* page = qobject_cast<PageView*>(_curFocusView.data());
  if (_btnMenu && page) VZSetHidden(_btnMenu, !page->menu());
}

void PageGrouper::layoutPages(const QRectF& rect) {
  layoutMenuButton();
  const double barHeight = _staticBar ? VZFrame(_staticBar).height() : 0;
  _pageRect = QRectF(0, 0, rect.width(), std::max(0.0, rect.height() - barHeight));
  if (_pageScroller) {
    _pageScroller->layout(_pageRect);
  } else {
    // A page another group shows now keeps the size that group gives it.
    for (const VZRef<VZView>& element : _aryPages)
      if (!element->parentWidget() || element->parentWidget() == this) SetFrame(element.get(), _pageRect);
  }
  if (_curFocusView) {
    if (_pageScroller) {
      _pageScroller->setFocusWithView(qobject_cast<VZView*>(_curFocusView.data()));
      _pageScroller->raise();
    }
  } else if (_aryPages.size() == 1) {
    SetFrame(_aryPages.front().get(), _pageRect);
  } else {
    Fun_Vz_Trace_ToFile("page group of %d elements laid out without a focus", int(_aryPages.size()));
    VZ_ASSERT_FAIL();
  }
}

// ---- Switching

void PageGrouper::willStartScroll() {
  VZNotificationCenter::Default().Post(kVZNoticePageWillScroll);
}

void PageGrouper::willChangeFocusView(QWidget* oldView, QWidget* newView) {
  if (oldView == newView || !newView || newView == _curFocusView) return;
  _curFocusView = newView;
  _curSelFocusView = indexOf(newView);
  PageView* oldPage = AsPage(oldView);
  PageView* newPage = AsPage(newView);
  // The same dictionary: a stock chosen on one page stays chosen on the next.
  if (oldPage && newPage) newPage->setPageData(oldPage->getPageData());
  if (oldPage) {
    oldPage->willDisappear();
    oldPage->didDisappear();
  }
  if (newPage) {
    newPage->willAppear();
    newPage->didAppear();
  }
  if (IVZPageMenu* menu = MenuOf(qobject_cast<PageView*>(newView)))
    SetMenuPrompt(menu->showButtonPrompt(false));
  layoutMenuButton();
  if (auto* button = qobject_cast<VZButton*>(
          VZViewWithTagWithoutSelf(titleBar(), _curSelFocusView + kVZCustomItemButtonTag));
      button && !qobject_cast<SegmentEx*>(titleBar())) {
    coustomItmeAnimation(button, false);
  }
}

void PageGrouper::switchTo(int index, bool keepInScroller) {
  QWidget* old = _curFocusView;
  QWidget* next = elementAt(index);
  UIViewplus::willDisappear(old);
  UIViewplus::didDisappear(old);
  if (old && !keepInScroller) old->setParent(nullptr);
  _curFocusView = next;
  _curSelFocusView = getSelCurFocusPage();
  UIViewplus::willAppear(next);
  if (_pageScroller && keepInScroller) {
    _pageScroller->setFocusWithView(qobject_cast<VZView*>(next));
  } else if (next->parentWidget() == this) {
    next->raise();
  } else {
    VZAddSubview(this, next);
    SetFrame(next, _pageRect);
  }
  UIViewplus::didAppear(next);
  if (IVZPageMenu* menu = MenuOf(qobject_cast<PageView*>(next))) SetMenuPrompt(menu->showButtonPrompt(false));
  layoutMenuButton();
}

void PageGrouper::segmentControlChanged(SegmentEx* control) {
  const int index = control ? control->selectedSegmentIndex() : -1;
  if (!elementAt(index) || elementAt(index) == _curFocusView) return;
  switchTo(index, false);
}

// ---- Custom title bar

void PageGrouper::changeSegment() {
  if (!_tabTitle) _tabTitle = std::make_unique<VZNavigationItem>();
  if (auto* segments = qobject_cast<SegmentEx*>(titleBar())) {
    _tabTitle->setTitleView(nullptr);
    delete segments;
  }
  const QStringList titles = collectTitles();
  const int n = int(titles.size());
  const int w = n > 0 ? kCustomItemsWidth / n : 0;
  auto* bar = new VZScrollView;
  bar->setFrame(QRectF(0, 0, kCustomBarWidth, kCustomBarHeight));
  bar->setTag(kVZTitleBarTag);
  bar->setContentSize(QSizeF(n * w, kCustomBarHeight));
  bar->setContentOffset(QPointF(0, 0));
  auto* background = new VZImageView(UIImagePlus::stretchableImageNamed(kVZCustomBarImage), bar);
  background->setFrame(QRectF(0, 0, kCustomBarWidth, kCustomBarHeight));
  for (int i = 0; i < n; ++i) {
    const QRectF item(w * i + kCustomItemX, kCustomItemInset, w, kCustomBarHeight - 2 * kCustomItemInset);
    auto* label = new QLabel(titles[i], bar);
    label->setGeometry(item.toRect());
    label->setFont(ItemFont(kItemFontSize, true));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setColor(kTitleShadow);
    shadow->setOffset(0, -1);
    shadow->setBlurRadius(0);
    label->setGraphicsEffect(shadow);
    VZSetTag(label, kVZCustomItemLabelTag + i);
    if (i == 0) {
      auto* highlight = new VZImageView(UIImagePlus::stretchableImageNamed(kVZCustomBarHighlightImage), bar);
      highlight->setFrame(item);
      highlight->setTag(0);
      label->setFont(ItemFont(kSelectedItemFontSize, true));
      label->raise();
    }
    auto* button = new VZButton(bar);
    button->setFrame(item);
    button->setTag(kVZCustomItemButtonTag + i);
    connect(button, &VZButton::clicked, this, [this, button] { coustomBarChange(button); });
  }
  _tabTitle->setTitleView(bar);
}

void PageGrouper::setBothControl() {
  if (_aryPages.size() < 2 || !_isTabTitle || _pageScroller) return;
  makeScroller(true);
}

void PageGrouper::coustomBarChange(QObject* sender) {
  if (auto* button = qobject_cast<VZButton*>(sender)) coustomItmeAnimation(button, true);
}

VZView* PageGrouper::findHighlight(const QSizeF& itemSize) const {
  for (QWidget* view : VZSubviews(titleBar())) {
    auto* image = qobject_cast<VZImageView*>(view);
    if (!image) continue;
    if (itemSize.isValid() ? image->frame().size() == itemSize : image->frame().width() < kHighlightMaxWidth)
      return image;
  }
  return nullptr;
}

void PageGrouper::setItemLabelFont(int index, bool bold) {
  if (auto* label =
          qobject_cast<QLabel*>(VZViewWithTagWithoutSelf(titleBar(), index + kVZCustomItemLabelTag)))
    label->setFont(bold ? ItemFont(kSelectedItemFontSize, true) : ItemFont(kItemFontSize, false));
}

void PageGrouper::coustomItmeAnimation(VZButton* button, bool action) {
  if (!button) return;
  VZView* highlight = findHighlight(button->frame().size());
  const int before = highlight ? highlight->tag() : -1;
  if (!highlight) return;
  highlight->setTag(button->tag() - kVZCustomItemButtonTag);
  setItemLabelFont(before, false);
  VZViewAnimation::beginAnimations(kVZCustomSegmentAnimation);
  if (action) {
    VZViewAnimation::setAnimationDidStop(
        this, [this](const QString& id, bool finished, void*) { animationDidStop(id, finished); });
  }
  VZSetFrame(highlight, button->frame());
  VZViewAnimation::commitAnimations();
  if (!action) setItemLabelFont(highlight->tag(), true);
}

void PageGrouper::animationDidStop(const QString& animationId, bool) {
  if (animationId != kVZCustomSegmentAnimation) return;
  VZView* highlight = findHighlight(QSizeF());
  const int k = highlight ? highlight->tag() : -1;
  setItemLabelFont(k, true);
  if (!elementAt(k) || elementAt(k) == _curFocusView) return;
  switchTo(k, _pageScroller != nullptr);
}

// ---- Menu button

void PageGrouper::addBtnMenuEvent() {
  auto* button = qobject_cast<QAbstractButton*>(_btnMenu.data());
  if (!button || m_menuEvent) return;
  m_menuEvent = connect(button, &QAbstractButton::clicked, this, [this] { showMenu(_btnMenu); });
}

void PageGrouper::removeBtnMenuEvent() {
  if (m_menuEvent) disconnect(m_menuEvent);
  m_menuEvent = {};
}

bool PageGrouper::isMenuShown() const {
  return m_shownMenu && _menuBackGround && !VZIsHidden(_menuBackGround);
}

void PageGrouper::placeMenu(QWidget* menu, QWidget* mainView) const {
  QRectF frame = VZFrame(menu);
  if (!_staticBar || !_btnMenu || _btnMenu->parentWidget() != mainView || _btnMenu->isHidden()) {
    // From the navigation bar's button: the menu drops down from the top of the pages.
    const double top = isVisible() ? mapTo(mainView, QPoint(0, 0)).y() : 0;
    frame.moveTop(std::max(0.0, top));
    SetFrame(menu, frame);
    return;
  }
  // The menu opens upwards from the button's row, where the nib puts it across.
  const double bottom = _btnMenu->y();
  frame.moveTop(std::max(0.0, bottom - frame.height()));
  SetFrame(menu, frame);
}

void PageGrouper::showMenu(QObject*) {
  if (isMenuShown()) {
    closeMenu();
    return;
  }
  PageView* page = getCurFocusPage();
  QWidget* menu = page ? page->menu() : nullptr;
  QXUIFrameWork* frame = Frame();
  QWidget* main = frame ? frame->getMainView() : nullptr;
  if (!menu || !main) return;
  if (auto* pageMenu = dynamic_cast<IVZPageMenu*>(menu)) pageMenu->prepareToShow();
  if (!_menuBackGround) {
    _menuBackGround = new MenuBackGroundView;
    _menuBackGround->setGrouper(this);
  }
  VZAddSubview(main, _menuBackGround);
  _menuBackGround->setFrame(QRectF(QPointF(0, 0), main->size()));
  VZSetHidden(_menuBackGround, false);
  _menuBackGround->raise();
  VZAddSubview(main, menu);
  placeMenu(menu, main);
  VZSetHidden(menu, false);
  menu->raise();
  m_shownMenu = menu;
  m_menuPage = page;
}

void PageGrouper::closeMenu() {
  if (_menuBackGround) VZSetHidden(_menuBackGround, true);
  PageView* page = m_menuPage ? m_menuPage.data() : getCurFocusPage();
  QWidget* menu = m_shownMenu ? m_shownMenu.data() : (page ? page->menu() : nullptr);
  if (menu) VZSetHidden(menu, true);
  // Back into the page's keeping, so it goes with the page.
  if (m_shownMenu && m_menuPage) m_menuPage->set_menu(m_shownMenu);
  m_shownMenu = nullptr;
  m_menuPage = nullptr;
  if (auto* pageMenu = dynamic_cast<IVZPageMenu*>(menu)) pageMenu->showButtonPrompt(false);
}

bool PageGrouper::menuButtonHighlighted() const {
  auto* button = qobject_cast<QAbstractButton*>(_btnMenu.data());
  return button && button->isDown();
}

void PageGrouper::setMenuButtonHighlighted(bool on) {
  if (auto* button = qobject_cast<QAbstractButton*>(_btnMenu.data())) button->setDown(on);
}

void PageGrouper::SetMenuPrompt(bool on) {
  if (!on) {
    _timerMenuPrompt.stop();
    setMenuButtonHighlighted(false);
    return;
  }
  if (_timerMenuPrompt.isActive()) return;
  _nPromptCount = 0;
  _timerMenuPrompt.start();
}

void PageGrouper::timerFunMenuPrompt() {
  setMenuButtonHighlighted(!menuButtonHighlighted());
  if (++_nPromptCount >= kVZMenuPromptTicks) _timerMenuPrompt.stop();
}

// ---- Swipe lock

void PageGrouper::setNotificationListen() {
  m_swipeLock.observe(kVZNoticeLockPageScroll, [this](const QString&, const QVariantMap&) {
    if (_pageScroller) _pageScroller->setScrollEnabled(false);
  });
  m_swipeLock.observe(kVZNoticeUnlockPageScroll, [this](const QString&, const QVariantMap&) {
    if (_pageScroller) _pageScroller->setScrollEnabled(true);
  });
}

void PageGrouper::removeNotificationListen() {
  m_swipeLock.clear();
}

void PageGrouper::didAppear() {
  if (_pageScroller) _pageScroller->setScrollEnabled(true);
}

void VZInstallPageGrouper() {
  VZSetPageGroupMaker([](const QList<QWidget*>& pages, int focusIndex, QWidget* staticBar, int groupType) {
    return std::unique_ptr<IVZPageGroup>(new PageGrouper(pages, focusIndex, staticBar, groupType));
  });
}

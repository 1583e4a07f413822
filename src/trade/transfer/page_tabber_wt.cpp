#include "trade/transfer/page_tabber_wt.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <cmath>

#include "app/app_frame.h"
#include "app/ui_public_proxy.h"
#include "config/node_manager.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_animation.h"
#include "services/collect_user_behavior.h"
#include "ui/frame_work.h"
#include "ui/page_tabber.h"
#include "ui/page_view.h"
#include "ui/tab_controllers.h"
#include "ui/ui_view_plus.h"

namespace {

const QColor kBackground(235, 231, 228);
const QColor kBand(214, 210, 208);
const QColor kSelectedTitle(204, 31, 13);
constexpr const char* kTitleFontFamily = "Helvetica";
constexpr int kTitleFontSize = 13;
constexpr int kSelectedTitleFontSize = 15;
constexpr double kBarWidth = 320;
constexpr double kBarHeight = 44;
constexpr double kMarkHeight = 12;
// The page area starts this much inside the bar.
constexpr double kPageOverlap = 10;

QFont TitleFont(int size) {
  QFont font(kTitleFontFamily);
  font.setPixelSize(size);
  return font;
}

int PageIdOf(const QWidget* view) {
  auto* page = qobject_cast<const PageView*>(view);
  return page ? page->getPageId() : 0;
}

CCollectUserBehavior* Collector() {
  CCollectUserBehavior* collector = g_pAppFrame ? g_pAppFrame->GetCollectUserBehavior() : nullptr;
  return collector && collector->GetOnOff() == 1 ? collector : nullptr;
}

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
  const int current = index >= viewCount() ? 0 : index < 0 ? viewCount() - 1 : index;
  removeViewsFromScroller();
  const double h = height();
  const QPointF offset = contentOffset();
  for (int page = 0; page < 3; ++page) {
    VZView* view = getViewAtIndex(current - 1 + page);
    placeView(view, page);
    if (view)
      view->setFrame(QRectF(page * kTabberWTPageWidth - offset.x(), -offset.y(), kTabberWTPageWidth, h));
  }
}

// ---- PageTabberWT

PageTabberWT::PageTabberWT(QWidget* parent) : CompView(parent) {}

PageTabberWT::PageTabberWT(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

PageTabberWT::~PageTabberWT() {
  if (_pageScroller) _pageScroller->setRoundScrollDelegate(nullptr);
  for (const auto& page : _aryPages) page->removeEventFilter(this);
  delete _backView.data();
  _curSelectedView.clear();
  _aryPages.clear();
  _btnArray.clear();
  _titleString.clear();
}

QString PageTabberWT::titleOfPage(VZView* view, const QStringList& before) {
  auto* page = qobject_cast<PageView*>(view);
  if (!page) return before.isEmpty() ? QStringLiteral(" ") : before.last();
  const QString title = page->titleItem() ? page->titleItem()->title() : QString();
  return title.isEmpty() ? QStringLiteral(" ") : title;
}

void PageTabberWT::awakeFromNib(const VZNib&) {
  CVZNodeManager* nodes = VZGetNodeManager();
  QXUIFrameWork* frame = QXUIFrameWork::shareingUIFramework();
  for (QWidget* child : VZSubviews(this)) {
    auto* label = qobject_cast<QLabel*>(child);
    if (!label) continue;
    const QString text = label->text();
    if (const QString title = VZTabberKeyValue(text, kVZTabberKeyTitle); !title.isNull()) {
      setTitleString(title);
      // On the next turn: asked now, the controller building its group would make this page again.
      QTimer::singleShot(0, this, [title] { QX_UI_Public_Proxy::SetCurTitle(title, QString()); });
      continue;
    }
    const QString ids = VZTabberKeyValue(text, kVZTabberKeyPageIds);
    if (ids.isNull()) continue;
    QStringList titles;
    for (int id : VZTabberPageIds(ids)) {
      if (!nodes || !frame) break;
      auto* page = qobject_cast<VZView*>(frame->getPageWithId(id, g_curCreatingStackId));
      if (!page) {
        Fun_Vz_Trace_ToFile("tab container: page %d cannot be made; it is left out", id);
        VZ_ASSERT_FAIL();
        continue;
      }
      bool hosted = false;
      for (const auto& known : _aryPages) hosted = hosted || known.get() == page;
      if (hosted) continue;
      _aryPages << VZRef<VZView>(page);
      titles << titleOfPage(page, titles);
    }
    initTopBar(titles);
    if (!_aryPages.isEmpty()) _curSelectedView = _aryPages.first().get();
  }
  layoutForSize();
}

void PageTabberWT::initTopBar(const QStringList& titles) {
  if (titles.isEmpty() || _topBarView) return;
  _topBarView = new VZView(this);
  _topBarView->setFrame(QRectF(0, 0, kBarWidth, kBarHeight));
  const int width = int(std::floor(frame().width()));
  const int n = int(titles.size());
  auto* row = new VZScrollView(_topBarView);
  row->setTag(kVZTabberRowTag);
  row->setFrame(QRectF(0, 0, width, kBarHeight));
  row->setContentSize(QSizeF(n * (width / n), kBarHeight));
  row->setContentOffset(QPointF(0, 0));
  auto* background = new VZView(row);
  background->setFrame(QRectF(0, 0, width, kBarHeight));
  background->setBackgroundColor(kBackground);
  const QFontMetricsF measure(TitleFont(kSelectedTitleFontSize));
  QRectF at(0, 4, 0, 40);
  for (int i = 0; i < n; ++i) {
    at = QRectF(at.x() + at.width() + 5, 4, std::ceil(measure.horizontalAdvance(titles[i])) + 6, 40);
    if (i == 0) {
      auto* band = new VZView(row);
      band->setFrame(QRectF(0, at.y() + at.height() - kMarkHeight + 1, kBarWidth, 11));
      band->setBackgroundColor(kBand);
      auto* mark = new VZImageView(UIImagePlus::stretchableImageNamed(kVZTabberMarkImage), row);
      mark->setTag(0);
      mark->setFrame(QRectF(at.x() - 4, at.y() + at.height() - kMarkHeight, at.width() + 8, kMarkHeight));
    }
    auto* button = new VZButton(row);
    button->setFrame(at);
    button->setTitleEdgeInsets(QMarginsF(0, -6, 0, 0));
    button->setTitle(titles[i], VZControlState::Normal);
    button->setTitleFont(TitleFont(kTitleFontSize));
    button->setTitleColor(Qt::black, VZControlState::Normal);
    button->setTag(kVZTabberButtonTagBase + i);
    connect(button, &VZButton::clicked, this, [this, button] { coustomBarChange(button); });
    _btnArray << button;
  }
  for (QWidget* child : VZSubviews(row)) child->show();
  row->show();
  _topBarView->show();
  setBothControl();
}

void PageTabberWT::setBothControl() {
  if (_aryPages.isEmpty() || _pageScroller) return;
  std::vector<VZView*> views;
  for (const auto& page : _aryPages) views.push_back(page.get());
  _pageScroller = new RoundScrollerWT(views);
  _pageScroller->setRoundScrollDelegate(this);
  _pageScroller->setPageControlHidden(true);
  for (VZView* page : views) page->installEventFilter(this);
}

bool PageTabberWT::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (!_pageScroller ||
      (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)) {
    return CompView::eventFilter(watched, event);
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPointF at = _pageScroller->mapFromGlobal(mouse->globalPosition());
  QMouseEvent forwarded(type, at, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                        mouse->modifiers());
  QCoreApplication::sendEvent(_pageScroller, &forwarded);
  return true;
}

QList<VZView*> PageTabberWT::pages() const {
  QList<VZView*> list;
  for (const auto& page : _aryPages) list << page.get();
  return list;
}

// ---- layout

void PageTabberWT::setFrame(const QRectF& frame) {
  const bool same = frame == this->frame();
  CompView::setFrame(frame);
  if (!same) layoutForSize();
}

void PageTabberWT::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  if (event->oldSize() != event->size()) layoutForSize();
}

void PageTabberWT::layoutForSize() {
  if (!_topBarView || frame().size() == m_laidOut.size()) return;
  m_laidOut = frame();
  const QRectF bar = _topBarView->frame();
  _topBarView->setFrame(QRectF(bar.x(), -1.0, bar.width(), bar.height()));
  const double h = std::floor(bar.height());
  const QSizeF size = frame().size();
  layoutWithRect(QRectF(0, h - kPageOverlap, size.width(), size.height() - h + kPageOverlap));
}

void PageTabberWT::layoutWithRect(const QRectF& rect) {
  if (!_pageScroller) return;
  if (!_backView) _backView = new VZView(this);
  // The holder follows the page area: one kept at its first size would cut a taller page off.
  _backView->setFrame(rect);
  if (_pageScroller->parentWidget() != _backView) _pageScroller->setParent(_backView);
  _pageScroller->layout(QRectF(0, 0, rect.width(), rect.height()));
  _pageScroller->show();
  _backView->show();
  _backView->raise();
}

// ---- the bar

VZScrollView* PageTabberWT::buttonRow() const {
  if (!_topBarView) return nullptr;
  for (QWidget* child : VZSubviews(_topBarView))
    if (auto* scroll = qobject_cast<VZScrollView*>(child)) return scroll;
  return nullptr;
}

VZView* PageTabberWT::selectionMark() const {
  VZScrollView* row = buttonRow();
  if (!row) return nullptr;
  for (QWidget* child : VZSubviews(row)) {
    auto* mark = qobject_cast<VZImageView*>(child);
    if (mark && mark->frame().height() == kMarkHeight) return mark;
  }
  return nullptr;
}

void PageTabberWT::coustomBarChange(QObject* sender) {
  auto* button = qobject_cast<VZButton*>(sender);
  if (CCollectUserBehavior* collector = Collector()) {
    collector->ClearObject();
    collector->SetActionTime();
    collector->AddSubActionObj(button ? button->tag() : 0);
    collector->AddSubActionObj(g_curPageid);
    collector->SetActionType(BehaviorType_Tap);
    collector->AddUserBehavior();
    collector->ReSetData();
  }
  // The tapped title's page is shown: the mark slides, then the pages change.
  if (button) coustomItmeAnimation(button, true);
}

void PageTabberWT::coustomItmeAnimation(VZButton* button, bool action) {
  VZScrollView* row = buttonRow();
  VZView* mark = selectionMark();
  if (!row || !mark || !button) return;
  mark->setTag(button->tag() % kVZTabberButtonTagBase);
  for (QWidget* child : VZSubviews(row)) {
    if (auto* other = qobject_cast<VZButton*>(child)) {
      other->setTitleFont(TitleFont(kTitleFontSize));
      other->setTitleColor(Qt::black, VZControlState::Normal);
    }
  }
  button->setTitleColor(kSelectedTitle, VZControlState::Normal);
  button->setTitleFont(TitleFont(kSelectedTitleFontSize));
  const QRectF at = mark->frame();
  const QRectF b = button->frame();
  VZViewAnimation::beginAnimations(kVZTabberMarkAnimation);
  if (action) {
    VZViewAnimation::setAnimationDidStop(this, [this](const QString& id, bool finished, void* context) {
      animationDidStop(id, finished, context);
    });
  }
  VZSetFrame(mark, QRectF(b.x() - 4, at.y(), b.width() + 8, at.height()));
  VZViewAnimation::commitAnimations();
}

void PageTabberWT::animationDidStop(const QString& animationId, bool, void*) {
  if (animationId != QLatin1String(kVZTabberMarkAnimation)) return;
  VZView* mark = selectionMark();
  const int index = mark ? mark->tag() : -1;
  if (index < 0 || index >= _aryPages.size() || _aryPages[index].get() == _curSelectedView) return;
  QX_UI_Public_Proxy::SetCurTitle(_titleString, QString());
  UIViewplus::willDisappear(_curSelectedView);
  UIViewplus::didDisappear(_curSelectedView);
  VZView* next = _aryPages[index].get();
  _curSelectedView = next;
  if (_bHasNeedReq) {
    const QString id = QString::number(PageIdOf(next));
    if (_aryPagesNeedReq.contains(id)) {
      _aryPagesNeedReq.removeAll(id);
    } else if (auto* page = qobject_cast<PageView*>(next)) {
      page->setPageData(
          std::make_shared<QVariantMap>(QVariantMap{{kVZPageParamIsScroll, QStringLiteral("1")}}));
    }
  }
  // A title tap has not moved the pager yet; after a swipe it already shows the page.
  if (_pageScroller) _pageScroller->setFocusWithView(next);
  UIViewplus::willAppear(next);
  UIViewplus::didAppear(next);
}

void PageTabberWT::selectedViewChangedFrom(QWidget*, QWidget* newView) {
  for (int i = 0; i < _aryPages.size(); ++i) {
    if (_aryPages[i].get() != newView) continue;
    if (i < _btnArray.size() && _btnArray[i]) coustomItmeAnimation(_btnArray[i], true);
    return;
  }
}

bool PageTabberWT::setFocusPageWithId(int pageId) {
  _aryPagesNeedReq.clear();
  _bHasNeedReq = true;
  VZView* target = nullptr;
  for (const auto& page : _aryPages) {
    const int id = PageIdOf(page.get());
    if (id != pageId) {
      _aryPagesNeedReq << QString::number(id);
    } else if (!target) {
      target = page.get();
    }
  }
  if (!target) return false;
  selectedViewChangedFrom(_curSelectedView, target);
  _curSelectedView = target;
  if (_pageScroller) _pageScroller->setFocusWithView(target);
  return true;
}

void PageTabberWT::willStartScroll() {
  VZNotificationCenter::Default().Post(kVZNoticePageWillScroll);
}

void PageTabberWT::focusChangedFrom(VZView* from, VZView* to) {
  if (from != _curSelectedView) return;
  selectedViewChangedFrom(from, to);
  QX_UI_Public_Proxy::SetCurTitle(_titleString, QString());
}

PageView* PageTabberWT::getCurFocusPage() {
  return qobject_cast<PageView*>(_curSelectedView.data());
}

bool PageTabberWT::hasPageWithId(int pageId) {
  for (const auto& page : _aryPages)
    if (PageIdOf(page.get()) == pageId) return true;
  return false;
}

void VZRegisterPageTabberWTNibClass() {
  VZRegisterNibClass<PageTabberWT>("PageTabberWT");
}

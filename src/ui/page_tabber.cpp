/*
 * Hosts several pages and shows the one picked from a bar; the texts of the tabber's own labels,
 * read in awakeFromNib, say which pages. PageTabber swaps pages as subviews when a segmented
 * control changes, and PageTabberExEx builds on it with a SegmentEx. PageTabberEx puts its pages
 * into a RoundScroller under a row of buttons with a moving mark; a tap or a swipe starts the
 * mark's animation, and the selection follows when that stops. In each of them _aryPages holds the
 * pages, _curSelectedView the selected one, and a bar index is an index into _aryPages.
 */
#include "ui/page_tabber.h"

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
#include "platform/ui/page_control.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view_animation.h"
#include "services/collect_user_behavior.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/page_view.h"
#include "ui/qs_config_loader.h"
#include "ui/tab_controllers.h"

// Non-zero while setSegmentControlIndex moves the control from code.
// PageTabber::segmentControlChanged returns at once then, so the move is not taken for a tap that
// switches the page.
int g_handleTabing = 0;

namespace {

constexpr const char* kUsagePageTab = "pagetab";
const QColor kTabberBackground(kVZPageGround);
const QColor kBaseBand(214, 210, 208);
const QColor kSelectedTitle(kVZChosenText);
constexpr const char* kTitleFontFamily = "Helvetica";
constexpr int kTitleFontSize = 13;
constexpr int kSelectedTitleFontSize = 15;
constexpr double kBarWidth = 320;
constexpr double kMarkHeight = 12;

CCollectUserBehavior* Collector() {
  CCollectUserBehavior* collector = g_pAppFrame ? g_pAppFrame->GetCollectUserBehavior() : nullptr;
  return collector && collector->GetOnOff() == 1 ? collector : nullptr;
}

QFont TitleFont(int size) {
  QFont font(kTitleFontFamily);
  font.setPixelSize(size);
  return font;
}

// The direct subviews that are labels, in order, with their texts.
QList<QString> LabelTexts(QWidget* view) {
  QList<QString> texts;
  for (QWidget* child : VZSubviews(view)) {
    if (auto* label = qobject_cast<QLabel*>(child)) texts << label->text();
  }
  return texts;
}

// The leading integer of an element as the platform reads one (white space, a sign, digits); 0 for none.
int LeadingInt(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  qint64 value = 0;
  // Reading stops once the value passes INT32_MAX, which keeps the qint64 from overflowing; the
  // result is then cut to that limit. "12a" gives 12, "x5" gives 0 and "99999999999" gives
  // 2147483647.
  for (; i < text.size() && text[i].isDigit() && value <= INT32_MAX; ++i)
    value = value * 10 + text[i].digitValue();
  if (value > INT32_MAX) value = INT32_MAX;
  return int(negative ? -value : value);
}

int PageIdOf(const QWidget* view) {
  auto* page = qobject_cast<const PageView*>(view);
  return page ? page->getPageId() : 0;
}

}  // namespace

// The key may stand anywhere in the text, and everything after it is the value. A missing key
// gives a null string, but a key at the very end gives an empty one that is not null, so callers
// must test isNull() to learn whether the key is there.
QString VZTabberKeyValue(const QString& text, const char* key) {
  const int at = int(text.indexOf(QLatin1String(key)));
  if (at < 0) return QString();
  return text.mid(at + int(qstrlen(key)));
}

// Elements that do not start with a positive number are dropped: "12|x|0|-3|7" gives 12 and 7. An
// id listed twice stays twice here.
QList<int> VZTabberPageIds(const QString& list) {
  QList<int> ids;
  for (const QString& element : list.split('|')) {
    const int id = LeadingInt(element);
    if (id > 0) ids << id;
  }
  return ids;
}

// ---- PageTabber

PageTabber::PageTabber(QWidget* parent) : UIViewPage(parent) {}

PageTabber::PageTabber(VZNibDecoding, QWidget* parent) : UIViewPage(parent) {}

PageTabber::~PageTabber() {
  _curSelectedView.clear();
  _aryPages.clear();
  _toolBarTab.reset();
}

// Keeps the order of the ids, but the result can be shorter than the list: an id whose page cannot
// be made is skipped, and a page met twice is kept once. Without a node manager or frame work it
// is empty.
QList<VZRef<VZView>> VZTabberFetchPages(const QList<int>& ids) {
  QList<VZRef<VZView>> pages;
  QXUIFrameWork* frame = QXUIFrameWork::shareingUIFramework();
  if (!VZGetNodeManager() || !frame) return pages;
  for (int id : ids) {
    auto* page = qobject_cast<VZView*>(frame->getPageWithId(id, g_curCreatingStackId));
    if (!page) {
      Fun_Vz_Trace_ToFile("page tabber: hosted page %d cannot be made; it is left out", id);
      VZ_ASSERT_FAIL();
      continue;
    }
    bool hosted = false;
    for (const auto& known : pages) hosted = hosted || known.get() == page;
    if (!hosted) pages << VZRef<VZView>(page);
  }
  return pages;
}

// Several page id labels add up, and indexOfPage keeps a page from being hosted twice. The first
// page is put on the tabber without appearance calls; it gets them when the tabber's own
// willAppear and didAppear pass them on.
void PageTabber::awakeFromNib(const VZNib&) {
  for (QWidget* child : VZSubviews(this)) {
    if (auto* bar = qobject_cast<VZToolbar*>(child)) {
      _toolBarTab.reset(bar);
      continue;
    }
    auto* label = qobject_cast<QLabel*>(child);
    if (!label) continue;
    const QString text = label->text();
    if (const QString title = VZTabberKeyValue(text, kVZTabberKeyTitle); !title.isNull()) {
      setTitleString(title);
      continue;
    }
    const QString ids = VZTabberKeyValue(text, kVZTabberKeyPageIds);
    if (ids.isNull()) continue;
    for (const VZRef<VZView>& page : VZTabberFetchPages(VZTabberPageIds(ids))) {
      if (indexOfPage(page.get()) < 0) _aryPages << page;
    }
    if (!_aryPages.isEmpty() && !_curSelectedView) {
      _curSelectedView = _aryPages.first().get();
      showAsSubview(_curSelectedView);
    }
  }
  layoutForSize();
}

QList<VZView*> PageTabber::pages() const {
  QList<VZView*> list;
  for (const auto& page : _aryPages) list << page.get();
  return list;
}

int PageTabber::indexOfPage(const QWidget* view) const {
  for (int i = 0; i < _aryPages.size(); ++i) {
    if (view && _aryPages[i].get() == view) return i;
  }
  return -1;
}

void PageTabber::showAsSubview(VZView* page) {
  if (!page) return;
  VZAddSubview(this, page);
  page->show();
}

// Takes the page off the tabber without touching its reference in _aryPages, so a hosted page can
// be shown again later. A page that has another parent by now is left where it is.
void PageTabber::removeFromTabber(QWidget* page) {
  if (!page || page->parentWidget() != this) return;
  page->hide();
  page->setParent(nullptr);
}

void PageTabber::setFrame(const QRectF& frame) {
  const bool same = frame == this->frame();
  UIViewPage::setFrame(frame);
  if (!same) layoutForSize();
}

void PageTabber::resizeEvent(QResizeEvent* event) {
  UIViewPage::resizeEvent(event);
  if (event->oldSize() != event->size()) layoutForSize();
}

// Every hosted page gets its frame, not just the one shown, so a page switched to later already
// has its size. With a toolbar 44.5 high in a tabber 480 high, the pages start at 44 and are 436
// high; without a toolbar they fill the tabber.
void PageTabber::layoutForSize() {
  const QSizeF size = frame().size();
  double top = 0;
  if (_toolBarTab) {
    const QRectF bar = _toolBarTab->frame();
    _toolBarTab->setFrame(QRectF(bar.x(), -1.0, bar.width(), bar.height()));
    top = std::floor(bar.height());
  }
  for (const auto& page : _aryPages) page->setFrame(QRectF(0, top, size.width(), size.height() - top));
}

void PageTabber::willAppear() {
  UIViewplus::willAppear(_curSelectedView);
}
void PageTabber::didAppear() {
  UIViewplus::didAppear(_curSelectedView);
}
void PageTabber::willDisappear() {
  UIViewplus::willDisappear(_curSelectedView);
}
void PageTabber::didDisappear() {
  UIViewplus::didDisappear(_curSelectedView);
}

// The order matters: the old page is told it disappears around its removal, and the next page gets
// its data before it is told that it appears, so it can use that data while appearing. Choosing
// the selected page again, or a segment with no page behind it, changes nothing.
void PageTabber::segmentControlChanged(QObject* sender) {
  auto* control = qobject_cast<VZSegmentedControl*>(sender);
  if (g_handleTabing || !control) return;
  const int index = control->selectedSegmentIndex();
  if (index < 0 || index >= _aryPages.size()) return;
  VZView* next = _aryPages[index].get();
  if (next == _curSelectedView) return;
  VZView* old = _curSelectedView;
  UIViewplus::willDisappear(old);
  removeFromTabber(old);
  UIViewplus::didDisappear(old);
  willChangeFocusView(old, next);
  _curSelectedView = next;
  UIViewplus::willAppear(next);
  showAsSubview(next);
  UIViewplus::didAppear(next);
  if (CCollectUserBehavior* collector = Collector()) {
    collector->AddSubActionObj(kUsagePageTab);
    collector->AddSubActionObj(g_curPageid);
    collector->AddUserBehavior();
    collector->IsAllowReSetData();
  }
  if (!qobject_cast<PageView*>(next)) VZ_ASSERT_FAIL();
}

// When the old page forbids sending its parameters, the next page keeps the data it has. When the
// old view is no PageView, the next page's data is replaced by an empty VZPageData.
void PageTabber::willChangeFocusView(QWidget* oldView, QWidget* newView) {
  if (oldView == newView) return;
  auto* old = qobject_cast<PageView*>(oldView);
  if (old && old->isForbidenSendParam()) return;
  auto* next = qobject_cast<PageView*>(newView);
  if (next) next->setPageData(old ? old->getPageData() : VZPageData());
}

void PageTabber::setSegmentControlIndex(int index) {
  g_handleTabing = 1;
  if (_toolBarTab) {
    for (auto* control : _toolBarTab->findChildren<VZSegmentedControl*>(Qt::FindDirectChildrenOnly))
      control->setSelectedSegmentIndex(index);
  }
  g_handleTabing = 0;
}

void PageTabber::setSegmentControlWithPage(QWidget* view) {
  const int index = indexOfPage(view);
  if (index >= 0) setSegmentControlIndex(index);
}

PageView* PageTabber::getCurFocusPage() {
  return qobject_cast<PageView*>(_curSelectedView.data());
}

PageView* PageTabber::getCurFocusPageView() {
  return qobject_cast<PageView*>(_curSelectedView.data());
}

bool PageTabber::hasPageWithId(int pageId) {
  for (const auto& page : _aryPages) {
    if (PageIdOf(page.get()) == pageId) return true;
  }
  return false;
}

// Swaps the pages without appearance calls and without handing over page data, unlike a tap on the
// control. An unknown id changes nothing.
bool PageTabber::setFocusPageWithId(int pageId) {
  for (const auto& page : _aryPages) {
    if (PageIdOf(page.get()) != pageId) continue;
    removeFromTabber(_curSelectedView);
    _curSelectedView = page.get();
    showAsSubview(page.get());
    setSegmentControlWithPage(page.get());
    return true;
  }
  return false;
}

// ---- PageTabberExEx

void PageTabberExEx::awakeFromNib(const VZNib& nib) {
  // The base runs first and may already have hosted and shown pages from the same labels. A label
  // with both titles and page ids then replaces that list rather than adding to it.
  PageTabber::awakeFromNib(nib);
  setBackgroundColor(kTabberBackground);
  for (const QString& text : LabelTexts(this)) {
    const QString titles = VZTabberKeyValue(text, kVZTabberKeyTitles);
    if (titles.isNull()) continue;
    const QString ids = VZTabberKeyValue(text, kVZTabberKeyPageIds);
    if (!ids.isNull()) {
      VZView* shownBefore = _curSelectedView;
      _aryPages = VZTabberFetchPages(VZTabberPageIds(ids));
      _curSelectedView = _aryPages.isEmpty() ? nullptr : _aryPages.first().get();
      // The page the base showed may not be hosted any more.
      if (shownBefore != _curSelectedView) removeFromTabber(shownBefore);
    }
    const QStringList list = titles.split('|');
    if (!titles.isEmpty()) initTopBar(list);
  }
  layoutForSize();
}

void PageTabberExEx::initTopBar(const QStringList& titles) {
  // A single title gets no bar, and a second call leaves the first bar in place. In a tabber 320
  // wide the bar is 256 wide, with 32 free on either side.
  if (titles.size() < 2 || _segment) return;
  const double width = frame().width();
  _segment = new SegmentEx(titles, QRectF(32, 7, width - 64, 40), this);
  _segment->setTag(kVZTabberTopBarTag);
  _segment->setDelegate(this);
  _segment->show();
}

void PageTabberExEx::layoutForSize() {
  PageTabber::layoutForSize();
  if (!_segment) return;
  const QSizeF size = frame().size();
  const double h = std::floor(_segment->frame().height());
  // Replaces the frames the base has just set. With a segment 40 high in a tabber 480 high, the
  // pages start at 50 and are 430 high.
  layoutWithRect(QRectF(0, h + 10, size.width(), size.height() - h - 10));
}

void PageTabberExEx::layoutWithRect(const QRectF& rect) {
  for (const auto& page : _aryPages) page->setFrame(rect);
  // awakeFromNib may have selected a new first page without showing it; this puts it on the
  // tabber.
  showAsSubview(_curSelectedView);
}

void PageTabberExEx::segmentControlChanged(SegmentEx*) {
  foucsHasChanged();
}

void PageTabberExEx::segmentControlChanged(QObject* sender) {
  if (auto* control = qobject_cast<SegmentEx*>(sender)) segmentControlChanged(control);
}

// Has no test for the page already shown: setFocusPageWithId relies on that to run the selected
// page through disappearing, setPageData and appearing again. Unlike PageTabber, it hands the old
// page's data on without asking isForbidenSendParam.
void PageTabberExEx::foucsHasChanged() {
  const int index = _segment ? _segment->selectedSegmentIndex() : -1;
  if (index < 0 || index >= _aryPages.size()) return;
  VZView* old = _curSelectedView;
  UIViewplus::willDisappear(old);
  UIViewplus::didDisappear(old);
  auto* oldPage = qobject_cast<PageView*>(old);
  const VZPageData params = oldPage ? oldPage->getPageData() : VZPageData();
  removeFromTabber(old);
  VZView* next = _aryPages[index].get();
  _curSelectedView = next;
  if (auto* page = qobject_cast<PageView*>(next)) page->setPageData(params);
  showAsSubview(next);
  UIViewplus::willAppear(next);
  UIViewplus::didAppear(next);
}

PageView* PageTabberExEx::getCurFocusPage() {
  return qobject_cast<PageView*>(_curSelectedView.data());
}

bool PageTabberExEx::setFocusPageWithId(int pageId) {
  VZView* found = nullptr;
  for (int i = 0; i < _aryPages.size(); ++i) {
    auto* page = qobject_cast<PageView*>(_aryPages[i].get());
    if (!page || page->getPageId() != pageId) continue;
    // Read before the segment is set, because a change reported from there ends in
    // foucsHasChanged, which gives the page new data. The page is run anew when its data names
    // itself as the old page, such as a request for page 25 with an old page id of 25.
    const VZPageData params = page->getPageData();
    const bool showAgain = params && params->value(kVZPageParamOldPageId).toInt() == pageId;
    if (_segment) _segment->setSelectedSegmentIndex(i);
    if (showAgain) {
      // The stock title asks for the shown page again for another stock: it requests anew.
      foucsHasChanged();
    } else if (page != _curSelectedView) {
      // Any other caller asks to show the page; it sends the appearance calls itself.
      removeFromTabber(_curSelectedView);
      _curSelectedView = page;
      showAsSubview(page);
    }
    found = page;
  }
  if (found) _curSelectedView = found;
  return found != nullptr;
}

// ---- PageTabberEx

PageTabberEx::PageTabberEx(QWidget* parent) : CompView(parent) {}

PageTabberEx::PageTabberEx(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

PageTabberEx::~PageTabberEx() {
  // The pager's delegate and the pages' event filter are this object, so both are cut before the
  // holder is deleted, which takes the pager inside it along.
  if (_pageScroller) _pageScroller->setRoundScrollDelegate(nullptr);
  for (const auto& page : _aryPages) page->removeEventFilter(this);
  delete _backView.data();
  _curSelectedView.clear();
  _aryPages.clear();
}

QString PageTabberEx::getPages(const QString& entryName) {
  // The result is null when the entry is missing or no map, or when its page ids are no string or
  // an empty one. awakeFromNib then keeps the ids of the label.
  const QVariant entry = QSConfigLoader::sharedInstance()->rzrq().value(entryName);
  if (entry.typeId() != QMetaType::QVariantMap) return QString();
  const QVariant ids = entry.toMap().value(kVZQsConfigPageIds);
  const QString text = ids.typeId() == QMetaType::QString ? ids.toString() : QString();
  return text.isEmpty() ? QString() : text;
}

QString PageTabberEx::titleOfPage(VZView* view, const QStringList&) const {
  auto* page = qobject_cast<PageView*>(view);
  if (!page) return QStringLiteral(" ");
  QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData params = page->getPageData();
  // The configured title wins, then the page's own title item, then a single space, so a page
  // without a title still gets its button.
  const QString title =
      config->getPageTitle(config->rzrq(), params ? *params : QVariantMap(), page->getPageId());
  if (!title.isEmpty()) return title;
  if (page->titleItem() && !page->titleItem()->title().isEmpty()) return page->titleItem()->title();
  return QStringLiteral(" ");
}

void PageTabberEx::awakeFromNib(const VZNib&) {
  const QList<QString> texts = LabelTexts(this);
  for (const QString& text : texts) {
    if (const QString title = VZTabberKeyValue(text, kVZTabberKeyTitle); !title.isNull()) {
      setTitleString(title);
      // On the next turn: asked now, the controller building its group would make this tabber again.
      QTimer::singleShot(0, this, [title] { QX_UI_Public_Proxy::SetCurTitle(title, QString()); });
      continue;
    }
    QString ids = VZTabberKeyValue(text, kVZTabberKeyPageIds);
    if (ids.isNull()) continue;
    for (const QString& other : texts) {
      const QString name = VZTabberKeyValue(other, kVZTabberKeyTabberId);
      if (name.isNull()) continue;
      if (const QString configured = getPages(name.trimmed()); !configured.isNull()) ids = configured;
    }
    QStringList titles;
    for (const VZRef<VZView>& page : VZTabberFetchPages(VZTabberPageIds(ids))) {
      // Skipping a page that is already hosted skips its title too, which keeps titles and pages
      // in step.
      if (pages().contains(page.get())) continue;
      _aryPages << page;
      titles << titleOfPage(page.get(), titles);
    }
    initTopBar(titles);
    if (!_aryPages.isEmpty() && !_curSelectedView) _curSelectedView = _aryPages.first().get();
  }
  layoutForSize();
}

void PageTabberEx::initTopBar(const QStringList& titles) {
  if (titles.isEmpty() || _topBarView) return;
  _topBarView = new VZView(this);
  _topBarView->setFrame(QRectF(0, 0, kBarWidth, kVZBarHeight));
  const int width = int(std::floor(frame().width()));
  const int n = int(titles.size());
  // n is at least 1 here. The division is in whole points: a width of 320 and three titles give a
  // step of 106, and titleX then puts the buttons at 5, 111 and 217.
  const int step = width / n;
  auto* row = new VZScrollView(_topBarView);
  row->setTag(kVZTabberRowTag);
  row->setFrame(QRectF(0, 0, width, kVZBarHeight));
  row->setContentSize(QSizeF(n * step, kVZBarHeight));
  row->setContentOffset(QPointF(0, 0));
  auto* background = new VZView(row);
  background->setFrame(QRectF(0, 0, width, kVZBarHeight));
  background->setBackgroundColor(kTabberBackground);
  const QFontMetricsF measure(TitleFont(kSelectedTitleFontSize));
  double previousRight = 0;
  for (int i = 0; i < n; ++i) {
    const double x = titleX(i, step, previousRight);
    // Measured in the larger font of the selected title, so the text still fits when its button is
    // chosen. A text 60.2 wide gives a button 67 wide; the mark of such a button at 5 runs from 1
    // to 76.
    const double w = std::ceil(measure.horizontalAdvance(titles[i])) + 6;
    previousRight = x + w;
    if (i == 0) {
      auto* band = new VZView(row);
      band->setFrame(QRectF(0, 33, kBarWidth, 11));
      band->setBackgroundColor(kBaseBand);
      auto* mark = new VZImageView(UIImagePlus::stretchableImageNamed(kVZTabberMarkImage), row);
      mark->setTag(0);
      mark->setFrame(QRectF(x - 4, 32, w + 8, kMarkHeight));
    }
    auto* button = new VZButton(row);
    button->setFrame(QRectF(x, 4, w, 40));
    button->setTitleEdgeInsets(QMarginsF(0, -6, 0, 0));
    button->setTitle(titles[i], VZControlState::Normal);
    button->setTitleFont(TitleFont(kTitleFontSize));
    button->setTitleColor(Qt::black, VZControlState::Normal);
    // The tag carries the page's index: coustomItmeAnimation gets it back with %
    // kVZTabberButtonTagBase, which holds while there are fewer buttons than that base.
    button->setTag(kVZTabberButtonTagBase + i);
    connect(button, &VZButton::clicked, this, [this, button] { coustomBarChange(button); });
    _btnArray << button;
  }
  for (QWidget* child : VZSubviews(row)) child->show();
  row->show();
  _topBarView->show();
  setBothControl();
}

double PageTabberEx::titleX(int index, int step, double) const {
  return step * index + 5;
}

RoundScroller* PageTabberEx::makePageScroller(const std::vector<VZView*>& views) const {
  return new RoundScroller(views);
}

// The pager is given plain pointers in the order of _aryPages, so that list must keep the pages
// alive while the pager uses them.
void PageTabberEx::setBothControl() {
  if (_aryPages.isEmpty() || _pageScroller) return;
  std::vector<VZView*> views;
  for (const auto& page : _aryPages) views.push_back(page.get());
  _pageScroller = makePageScroller(views);
  _pageScroller->setRoundScrollDelegate(this);
  _pageScroller->setPageControlHidden(true);
  for (VZView* page : views) page->installEventFilter(this);
}

// Lets a drag that starts on a page move the pager. The position is converted through the global
// one: a press at (110, 300) on the screen, with the pager's corner at (10, 100), reaches it as
// (100, 200). Returning true keeps the event from the page itself. A press that a child widget of
// the page accepts does not get here, since the filter sits on the pages alone.
bool PageTabberEx::eventFilter(QObject* watched, QEvent* event) {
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

QList<VZView*> PageTabberEx::pages() const {
  QList<VZView*> list;
  for (const auto& page : _aryPages) list << page.get();
  return list;
}

void PageTabberEx::setFrame(const QRectF& frame) {
  const bool same = frame == this->frame();
  CompView::setFrame(frame);
  if (!same) layoutForSize();
}

void PageTabberEx::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  if (event->oldSize() != event->size()) layoutForSize();
}

void PageTabberEx::layoutForSize() {
  if (!_topBarView) return;
  const QRectF bar = _topBarView->frame();
  _topBarView->setFrame(QRectF(bar.x(), -1.0, bar.width(), bar.height()));
  const double h = std::floor(bar.height());
  const QSizeF size = frame().size();
  // Here the pages start under the bar, not 10 points into it: the bar stays in front for its mark, and
  // pages laid under it lost their top ten points (the order form's code field).
  const double overlap = pageOverlap();
  // With a bar 44 high, a tabber 480 high and an overlap of 10, the pages start at 34 and are 446
  // high; with no overlap they start at 44 and are 436 high.
  layoutWithRect(QRectF(0, h - overlap, size.width(), size.height() - h + overlap));
}

void PageTabberEx::layoutWithRect(const QRectF& rect) {
  if (!_pageScroller) return;
  if (!_backView) _backView = new VZView(this);
  // The holder follows the rectangle: a holder smaller than its pager would cut the pages off.
  _backView->setFrame(rect);
  // setParent hides a widget, even a visible one, hence the show() calls below.
  if (_pageScroller->parentWidget() != _backView) _pageScroller->setParent(_backView);
  // The pager fills its holder; the holder carries the offset under the bar.
  _pageScroller->layout(QRectF(QPointF(0, 0), _backView->frame().size()));
  _pageScroller->show();
  _backView->show();
  // Pages that reach into the bar lie over it; otherwise the bar stays over the pages' top, so its mark
  // shows.
  if (pageOverlap() > 0)
    _backView->raise();
  else
    _topBarView->raise();
}

VZScrollView* PageTabberEx::buttonRow() const {
  if (!_topBarView) return nullptr;
  // The bar holds one row, made with it.
  for (QWidget* child : VZSubviews(_topBarView)) {
    if (auto* scroll = qobject_cast<VZScrollView*>(child)) return scroll;
  }
  return nullptr;
}

// Knows the mark by its type and its height of 12, so code that moves the mark must keep that
// height.
VZView* PageTabberEx::selectionMark() const {
  VZScrollView* row = buttonRow();
  if (!row) return nullptr;
  for (QWidget* child : VZSubviews(row)) {
    auto* mark = qobject_cast<VZImageView*>(child);
    if (mark && mark->frame().height() == kMarkHeight) return mark;
  }
  return nullptr;
}

void PageTabberEx::coustomBarChange(QObject* sender) {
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
  if (button) coustomItmeAnimation(button, true);
}

// The mark's tag tells animationDidStop which page to switch to, so it is set before the animation
// starts. With action false the mark moves but no page switch follows. For a button at 111 that is
// 67 wide, the mark goes to 107 and becomes 75 wide.
void PageTabberEx::coustomItmeAnimation(VZButton* button, bool action) {
  VZScrollView* row = buttonRow();
  VZView* mark = selectionMark();
  if (!row || !mark || !button) return;
  mark->setTag(button->tag() % kVZTabberButtonTagBase);
  for (QWidget* child : VZSubviews(row)) {
    if (auto* other = qobject_cast<VZButton*>(child)) {
      other->setTitleColor(Qt::black, VZControlState::Normal);
      other->setTitleFont(TitleFont(kTitleFontSize));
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

// Switches to the page in the mark's tag at that moment, whether or not the animation ran to its
// end. After quick taps on buttons 1 and 2 the tag is already 2, so a stop reported for the first
// one goes straight to page 2, and the next stop finds it selected and returns.
void PageTabberEx::animationDidStop(const QString& animationId, bool, void*) {
  if (animationId != QLatin1String(kVZTabberMarkAnimation)) return;
  VZView* mark = selectionMark();
  const int index = mark ? mark->tag() : -1;
  if (index < 0 || index >= _aryPages.size() || _aryPages[index].get() == _curSelectedView) return;
  QX_UI_Public_Proxy::SetCurTitle(_titleString, QString());
  UIViewplus::willDisappear(_curSelectedView);
  UIViewplus::didDisappear(_curSelectedView);
  VZView* next = _aryPages[index].get();
  _curSelectedView = next;
  // After setFocusPageWithId, the first arrival at each other page keeps that page's data, and
  // later arrivals replace it with the scroll flag alone. With pages 11, 12 and 13 and the focus
  // set to 11, the list holds 12 and 13: going to 12 removes it and keeps its data, while going
  // back to 11 sets the flag.
  if (_bHasNeedReq) {
    const QString id = QString::number(PageIdOf(next));
    if (_aryPagesNeedReq.contains(id)) {
      _aryPagesNeedReq.removeAll(id);
    } else if (auto* page = qobject_cast<PageView*>(next)) {
      page->setPageData(
          std::make_shared<QVariantMap>(QVariantMap{{kVZPageParamIsScroll, QStringLiteral("1")}}));
    }
  }
  arriveInPager(next);
}

void PageTabberEx::arriveInPager(VZView* next) {
  UIViewplus::willAppear(next);
  if (_pageScroller) _pageScroller->setFocusWithView(next);
  UIViewplus::didAppear(next);
}

void PageTabberEx::selectedViewChangedFrom(QWidget*, QWidget* newView) {
  int index = -1;
  for (int i = 0; i < _aryPages.size(); ++i) {
    if (_aryPages[i].get() == newView) index = i;
  }
  if (index < 0 || index >= _btnArray.size()) return;
  coustomItmeAnimation(_btnArray[index], true);
}

// Selects the target at once, so when the mark's animation stops later, animationDidStop finds
// nothing to switch and sends no appearance calls. The list of first arrivals is rebuilt even when
// no page has the id. Of two pages with the same id the first is taken.
bool PageTabberEx::setFocusPageWithId(int pageId) {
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

void PageTabberEx::willStartScroll() {
  VZNotificationCenter::Default().Post(kVZNoticePageWillScroll);
}

// Ignores a move that does not start from the selected page. The tabber sets _curSelectedView
// before it moves the pager itself, so a report of such a move is dropped here and does not start
// a second switch.
void PageTabberEx::focusChangedFrom(VZView* from, VZView* to) {
  if (from != _curSelectedView) return;
  selectedViewChangedFrom(from, to);
  QX_UI_Public_Proxy::SetCurTitle(_titleString, QString());
}

PageView* PageTabberEx::getCurFocusPage() {
  return qobject_cast<PageView*>(_curSelectedView.data());
}

bool PageTabberEx::hasPageWithId(int pageId) {
  for (const auto& page : _aryPages) {
    if (PageIdOf(page.get()) == pageId) return true;
  }
  return false;
}

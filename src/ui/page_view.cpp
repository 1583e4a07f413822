/*
 * Runs a page as a holder of components, which lie directly in it or inside one of its scroll
 * views. The page id, the page data and the appearance calls are passed on to each component that
 * components() finds, while an answer goes to a single one, picked by instance id. A request can
 * show a wait spinner, which the next online answer removes. The last_page setting links two
 * pages: willDisappear stores the id of the page being left, and didAppear reads it to decide
 * which live data to stop.
 */
#include "ui/page_view.h"

#include <QLabel>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "config/node_manager.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "platform/notification_center.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/scrollable_title.h"

// Starts at 0; didAppear sets it to the id of the page that has come up.
int g_curPageid = 0;

namespace {

constexpr const char* kLastPage = "last_page";
constexpr const char* kViewSettingSegment = "default";
constexpr const char* kParamForbidSend = "forbidenSendParamFromPage";

// The component matching the instance id (any component under the catch-all) among the direct subviews.
CompView* MatchIn(QWidget* holder, unsigned short id, bool any) {
  for (QWidget* view : VZSubviews(holder)) {
    auto* comp = qobject_cast<CompView*>(view);
    if (comp && (any || comp->getInstanceId() == id)) return comp;
  }
  // A component in the page's scroll view may hold components in a scroll view of its own (the stock
  // page's side panel); they get their answers too.
  for (QWidget* view : VZSubviews(holder)) {
    if (!qobject_cast<CompView*>(view)) continue;
    for (QWidget* inner : VZSubviews(view)) {
      if (!qobject_cast<VZScrollView*>(inner)) continue;
      for (QWidget* deep : VZSubviews(inner)) {
        auto* comp = qobject_cast<CompView*>(deep);
        // The catch-all needs no test here: with it set, the first loop would already have
        // returned the component that holds this scroll view.
        if (comp && comp->getInstanceId() == id) return comp;
      }
    }
  }
  return nullptr;
}

CVZString8 ViewCode8(const QString& code) {
  CVZString8 out;
  out = code.toUtf8().constData();
  return out;
}

}  // namespace

PageView::PageView(QWidget* parent) : UIViewPage(parent) {}

// A page decoded from a nib carries the id -1 until setPageId gives it a real one.
PageView::PageView(VZNibDecoding, QWidget* parent) : UIViewPage(parent), _pageId(-1) {}

PageView::~PageView() {
  _dataWhenShow.reset();
  if (_waitActivityView) _waitActivityView->stopAnimating();
}

// An outlet outside the page's own tree is moved into a hidden child widget, so it is not shown
// but is deleted with the page. Null, the page itself and views already inside it come back
// untouched. The store is made on first need and shared by later outlets.
QWidget* PageView::KeepOutlet(QWidget* view) {
  if (!view || view == this || isAncestorOf(view)) return view;
  if (!m_pOutletStore) {
    m_pOutletStore = new QWidget(this);
    m_pOutletStore->setProperty(kVZNotAViewProperty, true);
    m_pOutletStore->hide();
  }
  view->setParent(m_pOutletStore);
  return view;
}

// Only outlets that are still empty are looked up, so one set earlier is not replaced by the
// nib's.
void PageView::awakeFromNib(const VZNib& nib) {
  if (!_titleItem) set_titleItem(nib.Find<VZNavigationItem>("_titleItem"));
  if (!_menu) set_menu(nib.Find("_menu"));
  if (!_hengpingTitleView) set_hengpingTitleView(nib.Find("_hengpingTitleView"));
}

void PageView::set_titleItem(VZNavigationItem* item) {
  _titleItem = item ? static_cast<VZNavigationItem*>(KeepOutlet(item)) : nullptr;
}

void PageView::set_menu(QWidget* menu) {
  _menu = KeepOutlet(menu);
  // A menu of the page's own views shows only when its grouper opens it.
  if (_menu && isAncestorOf(_menu)) _menu->hide();
}

void PageView::set_hengpingTitleView(QWidget* view) {
  _hengpingTitleView = KeepOutlet(view);
}

// Looks one level into scroll views and no deeper. Components in a scroll view inside another
// component are therefore missing here: they can get answers through setComponentData, but no id,
// data or appearance calls from this page.
QList<CompView*> PageView::components() const {
  QList<CompView*> found;
  for (QWidget* view : VZSubviews(this)) {
    if (qobject_cast<VZScrollView*>(view)) {
      for (QWidget* inner : VZSubviews(view)) {
        if (auto* comp = qobject_cast<CompView*>(inner)) found.append(comp);
      }
    } else if (auto* comp = qobject_cast<CompView*>(view)) {
      found.append(comp);
    }
  }
  return found;
}

void PageView::onFinishInflate() {
  for (CompView* comp : components()) comp->onFinishInflate();
  // A scrollable stock title of the nib builds its parts now (the navigation item's only when the nib
  // gave it none of its own).
  auto* portrait = qobject_cast<ScrollableTitleView*>(_titleItem ? _titleItem->titleView() : nullptr);
  if (portrait && VZSubviews(portrait).size() < 2) portrait->initWithXibCode();
  if (auto* landscape = qobject_cast<ScrollableTitleView*>(_hengpingTitleView.data()))
    landscape->initWithXibCode();
}

void PageView::setPageId(int pageId) {
  _pageId = pageId;
  for (CompView* comp : components()) comp->setPageId(pageId);
}

// A stock code in the data is also entered in the title model of this page's stack, with an empty
// name when the lookup fails. Null data is accepted and passed on to the components as null.
void PageView::setPageData(const VZPageData& pageData) {
  _dataWhenShow = pageData;
  if (pageData) {
    const QString code = pageData->value(kVZPageParamStockCode).toString();
    if (!code.isEmpty()) {
      CVZString8 code8 = ViewCode8(code);
      CVZString16 name;
      const QString shown =
          QX_Sql_Public_Proxy::GetStockName(code8, name) ? CopyVZStringToNsString(&name) : QString();
      QXUIFrameWork* frame = QXUIFrameWork::shareingUIFramework();
      if (ScrollableTitleModel* model = frame ? frame->getCurPageScrollableTitlesModel(_nStackId) : nullptr)
        model->insertCode(code, shown);
    }
  }
  setComponentPageData(pageData);
}

// Does not return null: on first need it makes an empty map and hands the components the same
// shared pointer. It goes round setPageData because an empty map has no stock code to enter.
VZPageData PageView::getPageData() {
  if (!_dataWhenShow) {
    _dataWhenShow = std::make_shared<QVariantMap>();
    setComponentPageData(_dataWhenShow);
  }
  return _dataWhenShow;
}

void PageView::setComponentPageData(const VZPageData& pageData) {
  for (CompView* comp : components()) comp->setPageData(pageData);
}

void PageView::willAppear() {
  setLandscapeOrientation();
  for (CompView* comp : components()) comp->willAppear();
  // Comes after the loop so that it covers whatever the components asked for in willAppear.
  QX_Middle_Public_Proxy::RequestFlush();
}

void PageView::didAppear() {
  g_curPageid = _pageId;
  int oldPage = 0;
  QX_Setting_Vars_Proxy::GetVariableValue(kLastPage, oldPage, kViewSettingSegment);
  // Runs before the components' didAppear, so stopping the old page's data comes ahead of anything
  // they start there.
  checkStopRealData(_pageId, oldPage);
  for (CompView* comp : components()) comp->didAppear();
  syncTitles();
  QX_Middle_Public_Proxy::RequestFlush();
  QX_UI_Public_Proxy::UpdateCurPageTitle();
  if (g_vzWindow) g_vzWindow->frontPageChanged();
}

void PageView::willDisappear() {
  for (CompView* comp : components()) {
    comp->pageLeft();
    comp->willDisappear();
  }
  QX_Setting_Vars_Proxy::SetVariableValue(kLastPage, _pageId, kViewSettingSegment);
}

void PageView::didDisappear() {
  for (CompView* comp : components()) comp->didDisappear();
}

// The first match in subview order takes the answer, and false means that no component did. An
// online answer removes the wait spinner even when nothing matches. Notice data with instance id 0
// goes to the first component found, whatever its id.
bool PageView::setComponentData(unsigned short instanceId, CVZStuffBaseStruct* answer, bool offline) {
  if (!offline) setRequestWaitView(false);
  const bool any = answer && answer->IsNoticeData() && instanceId == 0;
  for (QWidget* view : VZSubviews(this)) {
    CompView* target = nullptr;
    if (qobject_cast<VZScrollView*>(view)) {
      target = MatchIn(view, instanceId, any);
    } else if (auto* comp = qobject_cast<CompView*>(view)) {
      if (any || comp->getInstanceId() == instanceId) {
        target = comp;
      } else {
        for (QWidget* inner : VZSubviews(comp)) {
          if (qobject_cast<VZScrollView*>(inner) && (target = MatchIn(inner, instanceId, any))) break;
        }
      }
    }
    if (target) {
      // Only an online answer is announced, and before setData, so the component knows of its
      // arrival when it handles the data.
      if (!offline) target->answerArrived(answer);
      target->setData(answer);
      return true;
    }
  }
  return false;
}

// When the current stock belongs on another page, the jump replaces the request and this page's
// components ask for nothing.
void PageView::setNeedRequest() {
  if (AdjustToRealPage()) return;
  askComponentsAgain();
}

void PageView::askComponentsAgain() {
  for (CompView* comp : components()) comp->requestData(true);
  QX_Middle_Public_Proxy::RequestFlush();
}

// Looks up the page that serves this page's purpose in the current stock's market. For page 5, a
// result of 8 jumps there and returns true; 0 or 5 means stay and returns false, as do a missing
// code and an unknown market.
bool PageView::AdjustToRealPage() {
  const QString code = QX_Setting_Vars_Proxy::GetStockCode();
  if (code.isEmpty()) return false;
  CVZString8 code8 = ViewCode8(code);
  CVZString8 market;
  if (!QX_Sql_Public_Proxy::GetStockMarket(code8, market)) return false;
  const int real = QX_Middle_Public_Proxy::GetRealPageId(_pageId, static_cast<int>(market.GetInt()));
  if (real == 0 || real == _pageId) return false;
  QX_UI_Public_Proxy::GogoPageWithId(real, code);
  return true;
}

void PageView::checkStopRealData(int newPage, int oldPage) {
  if (newPage == oldPage) return;
  const bool oldBar = QX_Middle_Public_Proxy::IsNeedShowStaticBar(oldPage);
  const bool newBar = QX_Middle_Public_Proxy::IsNeedShowStaticBar(newPage);
  const bool http = QX_Middle_Public_Proxy::IsHttpRequest();
  if (!oldBar && newBar && http) QX_UI_Public_Proxy::RefreshIndexCurPage();
  // The self-stock list is a special case both ways: going to it leaves the index bar's data
  // running, and leaving it stops that data even if the new page shows the bar.
  if ((oldBar && !newBar && newPage != kPageSelfStockList) || oldPage == kPageSelfStockList)
    QX_Middle_Public_Proxy::StopRealData(kPageIndexBar);
  // Over HTTP the old page's data is stopped at every change of page. Otherwise it is stopped only
  // when going from a real-time page to one that is not, so between two real-time pages nothing is
  // stopped here.
  if ((QX_Middle_Public_Proxy::IsRequireRealtimeData(oldPage) &&
       !QX_Middle_Public_Proxy::IsRequireRealtimeData(newPage)) ||
      http)
    QX_Middle_Public_Proxy::StopRealData(oldPage);
}

// Only the first component with the id is told. The result 0 can mean that there was none or be
// the component's own answer.
int PageView::notifyComponentProcess(unsigned short instanceId, const QVariant& param) {
  for (CompView* comp : components()) {
    if (comp->getInstanceId() == instanceId) return comp->onNotifyProcess(param);
  }
  return 0;
}

// Hiding deletes the spinner and clears the pointer, so the next showing makes a new one on top of
// the page's views; showing twice in a row reuses the same one.
void PageView::setRequestWaitView(bool show) {
  VZStatusBar::setNetworkActivityIndicatorVisible(show);
  if (!show) {
    if (_waitActivityView) {
      _waitActivityView->stopAnimating();
      delete _waitActivityView;
      _waitActivityView = nullptr;
    }
    return;
  }
  if (!_waitActivityView) {
    _waitActivityView = new VZActivityIndicator(this);
    _waitActivityView->raise();
  }
  // Placed at each showing: a page asks before it has its final size (a chart page is laid out after its
  // first request), and a spinner placed then sits outside it.
  placeWaitView();
  _waitActivityView->startAnimating();
}

// In landscape the page's width and height change places. For a 320 by 480 page and a 20-point
// spinner the origin is (150, 230) in portrait and (230, 150) in landscape.
void PageView::placeWaitView() {
  if (!_waitActivityView) return;
  const QSizeF spinner = _waitActivityView->frame().size();
  const QSizeF page = frame().size();
  const QPointF origin =
      VZIsLandscapeOrientation(QX_UI_Public_Proxy::GetPagesOrientation())
          ? QPointF((page.height() - spinner.height()) / 2, (page.width() - spinner.width()) / 2)
          : QPointF((page.width() - spinner.width()) / 2, (page.height() - spinner.height()) / 2);
  _waitActivityView->setFrame(QRectF(origin, spinner));
}

void PageView::resizeEvent(QResizeEvent* event) {
  UIViewPage::resizeEvent(event);
  placeWaitView();
}

QWidget* PageView::getTitleView() const {
  if (_hengpingTitleView) return _hengpingTitleView;
  return _titleItem ? _titleItem->titleView() : nullptr;
}

// A custom title view gets both texts, a plain label only the title. Without a title view the
// navigation item takes the title and the subtitle is dropped.
void PageView::setTitle(const QString& title, const QString& subTitle) {
  QWidget* titleView = getTitleView();
  if (!titleView) {
    if (_titleItem) _titleItem->setTitle(title);
    return;
  }
  if (auto* custom = dynamic_cast<IVZTitleView*>(titleView)) {
    custom->setTitle(title, subTitle);
  } else if (auto* label = qobject_cast<QLabel*>(titleView)) {
    label->setText(title);
  }
}

void PageView::syncTitles() {
  if (auto* custom = dynamic_cast<IVZTitleView*>(getTitleView())) custom->syncTitles();
}

// Only a string counts, and any string holding "YES" in capitals will do: "YES" and "YES,1" pass,
// while "yes" and a boolean true do not.
bool PageView::ParamContainsYes(const char* key) const {
  if (!_dataWhenShow) return false;
  const QVariant value = _dataWhenShow->value(key);
  return value.typeId() == QMetaType::QString && value.toString().contains("YES");
}

bool PageView::isLandscapePage() const {
  return ParamContainsYes(kVZPageParamLandscape);
}

bool PageView::isPopupPage() const {
  return ParamContainsYes(kVZPageParamPopUp);
}

// The key's presence is enough; its value is not looked at.
bool PageView::isForbidenSendParam() const {
  return _dataWhenShow && _dataWhenShow->contains(kParamForbidSend);
}

// Puts the longer side across and drops the origin: a 320 by 480 rectangle at (10, 20) becomes 480
// by 320 at (0, 0).
QRectF PageView::getLandscapeRect(const QRectF& rect) {
  return QRectF(0, 0, std::max(rect.width(), rect.height()), std::min(rect.width(), rect.height()));
}

void PageView::setFrame(const QRectF& frame) {
  if (isLandscapePage()) setLandscapeOrientation();
  UIViewPage::setFrame(frame);
  // A hidden page gets its resize event only when shown.
  placeWaitView();
}

// Posts the notice that closes an open picker and turns nothing itself. Portrait pages, and ids
// the node manager does not list as landscape pop-ups, post nothing; without a node manager the
// notice still goes out. Both willAppear and setFrame call this, so one showing may post it more
// than once.
void PageView::setLandscapeOrientation() {
  if (!isLandscapePage()) return;
  CVZNodeManager* nodes = VZGetNodeManager();
  if (nodes && !nodes->IsPopLandscapeNodeID(static_cast<unsigned short>(_pageId))) return;
  VZNotificationCenter::Default().Post(kVZNoticeClosePicker);
}

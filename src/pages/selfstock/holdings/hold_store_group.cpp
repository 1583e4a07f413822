/*
 * Runs the page of one holdings account: it chooses between reading saved positions and
 * synchronising them, sends the requests and spreads the answers over summary, chart and grid. A
 * request starts at a ProxyComp, which calls back into proxyCompRequest; the exchange writes the
 * text there and returns it through its sender to sendWithProxy. Answers come back by proxy type
 * into receiveData, and the grid then reports its totals through update and updateStockRate. A
 * trade sync consists of two requests and saves only once both have been answered. The stored
 * records must be loaded before anything is requested, since they decide the account and whether a
 * sync is due.
 */
#include "pages/selfstock/holdings/hold_store_group.h"

#include "pages/selfstock/holdings/holdings_money.h"
#include "pages/selfstock/holdings/profit_table.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/trade_field_ids.h"
#include "config/node_manager.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/selfstock/holdings/holdings_charts.h"
#include "pages/selfstock/holdings/holdings_records.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view.h"
#include "ui/look.h"

namespace {

constexpr const char* kTimeFormat = "yyyyMMddHHmm";
constexpr int kEveningHHmm = 2130;
constexpr qint64 kDaySeconds = 86400;
const QSize kBarSize(95, 40);
const QSize kBarButtonSize(45, 30);
constexpr const char* kBarButtonImage = "barButton_bg.png";

QString HoldStoreGroupKey(const char* key) {
  return QString::fromLatin1(key);
}

// Makes times of day comparable as integers: 21:30 becomes 2130. The difference of two such
// numbers is not a count of minutes.
int HHmm(const QDateTime& time) {
  return time.time().hour() * 100 + time.time().minute();
}

bool WtLoginIsOn() {
  // Starts at 0, so a variable that is not filled in reads as logged out.
  int on = 0;
  QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", on, "default");
  return on == 1;
}

void ShowLostSessionTip() {
  CVZString16* tip = VZGetStringWithId(kVZHoldingsLostSessionStringId);
  if (tip && !tip->IsEmpty()) QX_UI_Public_Proxy::ShowTip(*tip);
}

QString FirstCell(CVZStuffBaseStruct* answer, int dataId) {
  // The cast is unchecked, so the caller must have tested IsTableData first. A missing column, a
  // table without rows or a null cell gives an empty text.
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  auto* texts = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(dataId) : nullptr;
  if (!column || column->GetSize() < 1 || table->GetRow() < 1) return QString();
  const CVZString16* cell = column->GetAt(0);
  if (!cell || !cell->Ptr()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(cell->Ptr()), cell->GetLength()).trimmed();
}

VZButton* BarButton(QWidget* parent, const QString& title, int x) {
  auto* button = new VZButton(parent);
  button->setFrame(QRectF(QPointF(x, 5), kBarButtonSize));
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(HoldStoreGroupKey(kBarButtonImage)),
                             VZControlState::Normal);
  auto* label = new QLabel(title, button);
  label->setGeometry(10, 0, 30, 30);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setBold(true);
  font.setPixelSize(kVZNoteFontSize);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  // The label covers part of the button and would otherwise take the presses meant for it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return button;
}

// Hands a view's own mouse events to the pager above it: the summary's table does not scroll, and a drag
// across it pages to the chart (its buttons get their own events).
class ForwardToPager : public QObject {
 public:
  // The filter is a child of the watched view and dies with it, while the pager is held by a
  // QPointer because it may go first.
  ForwardToPager(QWidget* from, QWidget* pager) : QObject(from), m_from(from), m_pager(pager) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched != m_from || !m_pager ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
      return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The event carries a position in the table's coordinates and the pager needs its own: with
    // the table 10 pixels to the right, x 5 becomes 15. The pager has to be an ancestor of the
    // table for this mapping.
    const QPointF at = QPointF(m_from->mapTo(m_pager, mouse->position().toPoint()));
    QMouseEvent moved(type, at, mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                      mouse->buttons(), mouse->modifiers());
    QCoreApplication::sendEvent(m_pager, &moved);
    // Consumes the event, so the table itself does not react to the drag as well.
    return true;
  }

 private:
  QWidget* m_from;
  QPointer<QWidget> m_pager;
};

}  // namespace

// ---- rules

bool VZHoldingsNeedsResync(const QString& lastReqTime, const QDateTime& now) {
  // A time that is missing or cannot be read counts as never synchronised.
  if (lastReqTime.isEmpty()) return true;
  const QDateTime last = QDateTime::fromString(lastReqTime, QString::fromLatin1(kTimeFormat));
  if (!last.isValid()) return true;
  // The absolute value makes a last time that lies a day or more in the future, as after a clock
  // change, count as outdated too.
  if (qAbs(last.secsTo(now)) >= kDaySeconds) return true;
  // Within a day only the times of day are compared. A sync at 14:00 is due again at 21:35, since
  // 2135 >= 2130 and 1400 <= 2130; one made at 21:31 is not.
  return HHmm(now) >= kEveningHHmm && HHmm(last) <= kEveningHHmm;
}

QString VZHoldingsServiceAccount(const VZHoldingsAccountIds& ids, bool* writeRecord) {
  // The sources are tried in order: the virtual account, the recorded account if it belongs to the
  // current user, the exchange's field, the trading account. Only the last two set writeRecord,
  // because the record does not hold them yet. With a record of another user, an empty field and
  // trading account "b1", the result is "b1" and the caller is asked to store it.
  if (writeRecord) *writeRecord = false;
  if (ids.virtualPage) return HoldStoreGroupKey(kVZHoldingsVirtualZjzh);
  if (ids.currentUserId == ids.strUserId && !ids.strZjzhId.isEmpty()) return ids.strZjzhId;
  QString account = ids.fieldZjzh;
  if (account.isEmpty()) account = ids.currentZjzhId;
  if (!account.isEmpty() && writeRecord) *writeRecord = true;
  return account;
}

QString VZHoldingsBackOfficeAccountId(const VZHoldingsAccountIds& ids) {
  // Unlike the service account, the trading account goes before the exchange's field here, and
  // nothing asks for a record to be written.
  if (ids.currentUserId == ids.strUserId && !ids.strZjzhId.isEmpty()) return ids.strZjzhId;
  if (ids.currentZjzhId.isEmpty()) return ids.fieldZjzh;
  return ids.currentZjzhId;
}

QStringList VZHoldingsSummaryTexts(VZDecimal market, VZDecimal profit, VZDecimal today, const QString& zjye) {
  // Cash that cannot be parsed counts as 0 in the total but is still shown as it came. A market
  // value of 1000 with cash "250.50" gives total assets of 1250.50. The order of the returned
  // texts is the row order of the summary.
  const std::optional<VZDecimal> cash = zjye.isEmpty() ? std::nullopt : VZHoldingsParse(zjye);
  const QString cashText = zjye.isEmpty() ? HoldStoreGroupKey(kVZHoldNoValue) : zjye;
  return {(market + cash.value_or(VZDecimal())).Format2(), cashText, market.Format2(), profit.Format2(),
          today.Format2()};
}

// ---- ProxyComp

ProxyComp::ProxyComp(QWidget* parent) : CompView(parent) {
  // The component only lends its instance id to requests and has nothing to show.
  hide();
}

ProxyComp::ProxyComp(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  hide();
}

// The proxy builds no text itself. It hands its type and instance id to the delegate, and setData
// later passes the answer on under the same type, which is how the group tells running requests
// apart. Without a delegate nothing is sent and the last type stays.
void ProxyComp::request(bool wait, int reqtype) {
  if (!_delegate) return;
  _lastReqType = reqtype;
  _delegate->proxyCompRequest(wait, _type, reqtype, getInstanceId());
}

void ProxyComp::setData(CVZStuffBaseStruct* answer) {
  if (_delegate) _delegate->receiveData(answer, _type);
}

void ProxyComp::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

// ---- RoundScrollerCC

RoundScrollerCC::RoundScrollerCC(const std::vector<VZView*>& views, QWidget* parent)
    : RoundScroller(views, parent) {
  if (_pageControl) _pageControl->setBackgroundColor(Qt::black);
}

void RoundScrollerCC::setFocus(int index) {
  RoundScroller::setFocus(index);
  moveContentTo(0);
}

void RoundScrollerCC::putViewToScroller(int) {
  // Two views get fixed places side by side, whatever index is asked for, so the pages do not go
  // round. With another count nothing is moved.
  if (viewCount() != 2) return;
  removeViewsFromScroller();
  placeView(_aryViews[0].get(), 0);
  placeView(_aryViews[1].get(), 1);
}

void RoundScrollerCC::setScrollPosition() {
  // During a drag the page index is left alone until the finger has let go.
  if (!pagingEnabled() || isDragging()) return;
  const int ox = static_cast<int>(contentOffset().x());
  const int w = static_cast<int>(width());
  // With a width of 320, offsets below 160 mean page 0 and offsets from 320 on mean page 1. In
  // between the index keeps its value, so the page dots do not flicker on the way.
  if (ox < w / 2) {
    _nCurCenterIndex = 0;
  } else if (ox >= w) {
    _nCurCenterIndex = 1;
  }
  if (_pageControl) _pageControl->setCurrentPage(_nCurCenterIndex);
  attachPageControl();
}

// ---- holdStoreGroup: set-up and layout

holdStoreGroup::holdStoreGroup(QWidget* parent) : CompView(parent) {}

holdStoreGroup::holdStoreGroup(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

holdStoreGroup::~holdStoreGroup() {
  // The scroller is a child and is destroyed after this body, so it must not keep a pointer to a
  // half-destroyed delegate.
  if (_pageScroller) _pageScroller->setRoundScrollDelegate(nullptr);
  // The bar item has no parent and belongs to this object; the QPointer is null if it has already
  // gone.
  delete _rightBarItem.data();
}

void holdStoreGroup::awakeFromNib(const VZNib& nib) {
  _holdStore = nib.Find<holdStore>(QStringLiteral("_holdStore"));
  _holdStoreGraph = nib.Find<holdStoreGraph>(QStringLiteral("_holdStoreGraph"));
  _exTable = nib.Find<ExQXDataGridComponent>(QStringLiteral("_exTable"));
  _proxyCompWeb = nib.Find<ProxyComp>(QStringLiteral("_proxyCompWeb"));
  _proxyCompZhichang = nib.Find<ProxyComp>(QStringLiteral("_proxyCompZhichang"));
  _proxyCompChicang = nib.Find<ProxyComp>(QStringLiteral("_proxyCompChicang"));
  _proxyCompXCS = nib.Find<ProxyComp>(QStringLiteral("_proxyCompXCS"));
}

void holdStoreGroup::onFinishInflate() {
  if (_holdStore) _holdStore->onFinishInflate();
  if (_holdStoreGraph) _holdStoreGraph->onFinishInflate();
  m_exchange._bHaveGetDataFromWeb = false;
  m_exchange._bHaveGetDataFromLocal = false;
  // The list is filled once, so a repeated call does not add the pages again. The summary comes
  // first and the chart second, which are the indexes getCurFocusView works with.
  if (_aryPages.isEmpty()) {
    if (_holdStore) {
      _holdStore->setDelegate(this);
      _aryPages.append(_holdStore.data());
    }
    if (_holdStoreGraph) _aryPages.append(_holdStoreGraph.data());
  }
  VZView* focus = getCurFocusView();
  if (focus) {
    for (const QPointer<VZView>& page : _aryPages) VZAddSubview(this, page);
    focus->raise();
  } else if (_aryPages.size() == 1) {
    VZAddSubview(this, _aryPages.first());
  } else {
    VZ_ASSERT_FAIL();
  }
  // Paging needs two pages, and the pager is created once. It has to exist before the event
  // filter, which forwards to it.
  if (_aryPages.size() >= 2 && !_pageScroller) {
    std::vector<VZView*> views;
    for (const QPointer<VZView>& page : _aryPages) views.push_back(page);
    _pageScroller = new RoundScrollerCC(views, this);
    _pageScroller->setRoundScrollDelegate(this);
    if (VZTableView* table = _holdStore ? _holdStore->tableView() : nullptr)
      table->installEventFilter(new ForwardToPager(table, _pageScroller));
  }
  // Sets the unchanged frame again to run layoutPages, as the pager and the pages may be newer
  // than the last layout.
  setFrame(frame());
  const std::pair<ProxyComp*, int> proxies[] = {{_proxyCompWeb, kVZProxyWeb},
                                                {_proxyCompZhichang, kVZProxyZhichang},
                                                {_proxyCompChicang, kVZProxyChicang},
                                                {_proxyCompXCS, kVZProxyXCS}};
  for (const auto& [proxy, type] : proxies) {
    if (!proxy) continue;
    proxy->setType(type);
    proxy->setDelegate(this);
  }
  if (_exTable) _exTable->setDelegate(this);
  // m_sending is read when the exchange sends and not here, so the text goes to the proxy whose
  // request is being handled at that moment.
  m_exchange.setSender([this](int requestType, int pageId, const QString& text) {
    sendWithProxy(m_sending, requestType, pageId, text);
  });
  m_exchange.setStockListReader([this](const QString& stocklist) {
    if (_exTable) _exTable->parserData(stocklist);
  });
}

void holdStoreGroup::setFrame(const QRectF& rect) {
  VZView::setFrame(rect);
  // The pages are laid out in this view's own coordinates, so the origin is dropped and only the
  // size is kept.
  layoutPages(QRectF(QPointF(0, 0), rect.size()));
}

void holdStoreGroup::layoutPages(const QRectF& rect) {
  _pageRect = rect;
  if (_pageScroller) {
    _pageScroller->layout(rect);
  } else {
    for (const QPointer<VZView>& page : _aryPages)
      if (page) page->setFrame(rect);
  }
  VZView* focus = getCurFocusView();
  if (focus && _pageScroller) {
    // The focus is set after the layout, because the pager's position depends on the new page
    // width.
    _pageScroller->setFocusWithView(focus);
    _pageScroller->raise();
  } else if (!focus && _aryPages.size() == 1 && _aryPages.first()) {
    _aryPages.first()->setFrame(rect);
  } else if (!focus && _aryPages.size() > 1) {
    VZ_ASSERT_FAIL();
  }
}

VZView* holdStoreGroup::getCurFocusView() const {
  // An index outside the list means that no page is chosen, which callers handle as null.
  if (_curSelFocusView < 0 || _curSelFocusView >= _aryPages.size()) return nullptr;
  return _aryPages[_curSelFocusView];
}

bool holdStoreGroup::isVirtualPage() const {
  return _pageId == kPageHoldingsNoAccount || getPageidWithGj() == kPageHoldingsNoAccount;
}

ProxyComp* holdStoreGroup::proxy(int type) const {
  switch (type) {
    case kVZProxyZhichang:
      return _proxyCompZhichang;
    case kVZProxyChicang:
      return _proxyCompChicang;
    case kVZProxyWeb:
      return _proxyCompWeb;
    case kVZProxyXCS:
      return _proxyCompXCS;
    default:
      return nullptr;
  }
}

// ---- appearance

void holdStoreGroup::buildRightBarItem() {
  // The two buttons are 45 wide and start at 0 and 50, so they end at 95, the width of the bar.
  // Whether the second one opens the settings or the help is decided when the item is built, and
  // willAppear keeps that item afterwards.
  auto* view = new QWidget;
  view->setGeometry(QRect(QPoint(1, 1), kBarSize));
  view->setAttribute(Qt::WA_TranslucentBackground);
  VZButton* del = BarButton(view, QStringLiteral("删除资产"), 0);
  connect(del, &VZButton::clicked, this, &holdStoreGroup::fortuneDelete);
  if (isVirtualPage()) {
    VZButton* set = BarButton(view, QStringLiteral("持仓设置"), 50);
    connect(set, &VZButton::clicked, this, &holdStoreGroup::fortuneSet);
  } else {
    VZButton* help = BarButton(view, QStringLiteral("帮助"), 50);
    connect(help, &VZButton::clicked, this, &holdStoreGroup::gotoHelpPage);
  }
  _rightBarItem = new VZBarButtonItem;
  _rightBarItem->setCustomView(view);
}

void holdStoreGroup::willAppear() {
  if (!_rightBarItem) buildRightBarItem();
  QX_UI_Public_Proxy::SetCurNaviRightBtn(_rightBarItem);
}

void holdStoreGroup::loadRecords() {
  strZjzhId = VZReadHoldingsRecord(kVZHoldingsKeyZjzh).value_or(QString());
  strLReqTime = VZReadHoldingsRecord(kVZHoldingsKeyLastReqTime).value_or(QString());
  strUserId = VZReadHoldingsRecord(kVZHoldingsKeyUsrid).value_or(QString());
}

void holdStoreGroup::takeTradeAccountAsRecord() {
  VZRecordBatch batch;
  // The deletion mark has to go when an account is recorded again. The member is read back after
  // the commit, so it holds what the store holds.
  VZRemoveHoldingsRecord(kVZHoldingsKeyDelUserId);
  VZWriteHoldingsRecord(kVZHoldingsKeyZjzh, currentZjzhId);
  batch.Commit();
  strZjzhId = VZReadHoldingsRecord(kVZHoldingsKeyZjzh).value_or(QString());
}

void holdStoreGroup::didAppear() {
  // Clearing first keeps a second appearance without a disappearance from registering the handlers
  // twice.
  m_shownNotices.clear();
  m_shownNotices.observe(QStringLiteral("fortuneDelete"),
                         [this](const QString&, const QVariantMap&) { fortuneDelete(); });
  m_shownNotices.observe(QStringLiteral("fortuneSet"),
                         [this](const QString&, const QVariantMap&) { fortuneSet(); });
  if (_pageScroller) _pageScroller->setScrollEnabled(true);
  if (_holdStore) _holdStore->didAppear();

  currentUserId = VZHoldingsUserId();
  CVZString16 zjzh;
  QX_Middle_Public_Proxy::GetZjzhId(zjzh);
  // An empty answer keeps the trading account known from before.
  if (!zjzh.IsEmpty()) currentZjzhId = CopyVZStringToNsString(&zjzh);
  loadRecords();
  // Needs the records loaded just above. Data fetched for another user must not count as already
  // fetched, or requestData would skip the check for a due sync.
  if (currentUserId != strUserId) {
    m_exchange._bHaveGetDataFromWeb = false;
    m_exchange._bHaveGetDataFromLocal = false;
  }
  m_exchange.setOnVirtualPage(isVirtualPage());
  // A virtual account is not synchronised with a trading account, so the current time stands as
  // its time; update leaves it in place.
  if (isVirtualPage() && _holdStore) _holdStore->setStrSjtbsj(VZHoldingsTimeNow());

  QVariantMap* data = _pageData.get();
  if (data && data->contains(HoldStoreGroupKey("chicang")) && isVirtualPage()) {
    // A new account's records (its account, user and local copy) land together or not at all.
    VZRecordBatch batch;
    const QString chicang = data->value(HoldStoreGroupKey("chicang")).toString();
    m_exchange.fields().insert(HoldStoreGroupKey("chicang"), chicang);
    m_exchange.parserData(chicang);
    VZRemoveHoldingsRecord(kVZHoldingsKeyDelUserId);
    VZWriteHoldingsRecord(kVZHoldingsKeyZjzh, HoldStoreGroupKey(kVZHoldingsVirtualZjzh));
    strZjzhId = VZReadHoldingsRecord(kVZHoldingsKeyZjzh).value_or(QString());
    if (_proxyCompWeb) _proxyCompWeb->request(false, static_cast<int>(VZHoldingsRequestKind::Save));
    // Removed so that coming back to the page does not save the same positions again; NeedSyn
    // below is removed for the same reason.
    data->remove(HoldStoreGroupKey("chicang"));
    VZCommitHoldingsSave(batch);
  } else if (data && data->value(HoldStoreGroupKey("NeedSyn")).toString() == QLatin1String("YES")) {
    startTradeSync();
    data->remove(HoldStoreGroupKey("NeedSyn"));
    takeTradeAccountAsRecord();
  } else {
    requestData(true);
  }
}

void holdStoreGroup::requestData(bool) {
  setParentViewWaitViewActivity(true);
  // Reading from the service is enough when data was already fetched, when the account is virtual
  // or when the last request is recent. Otherwise the back office is asked, and the argument for
  // waiting plays no part.
  const bool read = m_exchange._bHaveGetDataFromWeb || isVirtualPage() ||
                    !VZHoldingsNeedsResync(strLReqTime, QDateTime::currentDateTime());
  if (read) {
    if (_proxyCompWeb) _proxyCompWeb->request(false, static_cast<int>(VZHoldingsRequestKind::Read));
    return;
  }
  startBackOfficeSync();
}

void holdStoreGroup::startBackOfficeSync() {
  // Both flags are reset before either request leaves, so an earlier run cannot complete this one.
  // Account and positions share one proxy and are told apart by the request type.
  m_exchange._bCXSChicangOk = false;
  m_exchange._bZjyeDataOk = false;
  if (!_proxyCompXCS) return;
  _proxyCompXCS->request(false, kVZProxyXCSAccount);
  _proxyCompXCS->request(false, kVZProxyXCSPositions);
}

void holdStoreGroup::startTradeSync() {
  // Reset before sending for the same reason as in startBackOfficeSync. If one of the two proxies
  // is missing, its flag stays false and saveWhenTradeSyncDone does not save.
  _bChiCangOk = false;
  _bZhiZhangOk = false;
  if (_proxyCompZhichang) _proxyCompZhichang->request(false, 0);
  if (_proxyCompChicang) _proxyCompChicang->request(false, 0);
}

void holdStoreGroup::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  m_shownNotices.clear();
}

// ---- requests

VZHoldingsAccountIds holdStoreGroup::accountIds() const {
  VZHoldingsAccountIds ids;
  ids.currentUserId = currentUserId;
  ids.currentZjzhId = currentZjzhId;
  ids.strUserId = strUserId;
  ids.strZjzhId = strZjzhId;
  ids.fieldZjzh = m_exchange.field("zjzh");
  ids.virtualPage = isVirtualPage();
  return ids;
}

void holdStoreGroup::proxyCompRequest(bool, int type, int reqtype, unsigned short instanceId) {
  setParentViewWaitViewActivity(true);
  // Marks the proxy for the exchange's sender during this call. It is cleared at the end, so a
  // text sent later from an answer cannot go out under an old proxy.
  m_sending = proxy(type);
  m_exchange.setInstanceId(instanceId);
  const VZHoldingsAccountIds ids = accountIds();
  if (type == kVZProxyZhichang || type == kVZProxyChicang) {
    // Both trade requests stamp the time, so the sync time is that of the request sent last and
    // not of its answer.
    m_exchange.fields().insert(HoldStoreGroupKey("sjtbsj"), VZHoldingsTimeNow());
    if (type == kVZProxyZhichang) {
      m_exchange.sendFundSummary();
    } else {
      m_exchange.sendTradePositions();
    }
  } else if (type == kVZProxyWeb) {
    // The user, the account and a save's local copy land together.
    VZRecordBatch batch;
    // Changes the stored record only. strUserId keeps the value loaded in didAppear, so the choice
    // of the account does not shift between requests of the same appearance.
    VZWriteHoldingsRecord(kVZHoldingsKeyUsrid, currentUserId);
    bool write = false;
    const QString account = VZHoldingsServiceAccount(ids, &write);
    if (write) VZWriteHoldingsRecord(kVZHoldingsKeyZjzh, account);
    switch (static_cast<VZHoldingsRequestKind>(reqtype)) {
      case VZHoldingsRequestKind::Read:
        m_exchange.sendRead(currentUserId, account);
        break;
      case VZHoldingsRequestKind::Save:
        m_exchange.sendSave();
        break;
      case VZHoldingsRequestKind::Delete:
        m_exchange.sendDelete(currentUserId, account);
        break;
    }
    VZCommitHoldingsSave(batch);
  } else if (type == kVZProxyXCS) {
    const QString account = VZHoldingsBackOfficeAccountId(ids);
    m_exchange.setStrZjzhId(strZjzhId);
    // Any type other than the account request is sent as a request for positions.
    if (reqtype == kVZProxyXCSAccount) {
      m_exchange.sendBackOfficeAccount(currentUserId, account);
    } else {
      m_exchange.sendBackOfficePositions(currentUserId, account);
    }
  }
  m_sending = nullptr;
}

void holdStoreGroup::sendWithProxy(ProxyComp* target, int requestType, int pageId, QString text) {
  // The service requests of the exchange go out through the service proxy, whoever set them off (a
  // completed back-office sync saves).
  if (text.contains(QLatin1String("host=mammon"))) target = _proxyCompWeb;
  if (!target) {
    VZ_ASSERT_FAIL();
    return;
  }
  const unsigned short id = target->getInstanceId();
  // The text may have been built with another proxy's id in front. With id 12, "[7]" at the start
  // becomes "[12]", so the answer reaches the proxy that sends; a text without such a head stays
  // unchanged.
  static const QRegularExpression head(QStringLiteral("^\\[\\d+\\]"));
  text.replace(head, QStringLiteral("[%1]").arg(id));
  if (m_onSend) m_onSend(text);
  QX_Middle_Public_Proxy::RequestWithImmediate(requestType, 0, pageId, id,
                                               reinterpret_cast<unsigned short*>(text.data()),
                                               static_cast<int>(text.size()), nullptr, 0, 1);
}

// ---- answers

void holdStoreGroup::receiveData(CVZStuffBaseStruct* answer, int type) {
  setParentViewWaitViewActivity(false);
  switch (type) {
    case kVZProxyZhichang:
      handleFundSummary(answer);
      break;
    case kVZProxyChicang:
      handleTradePositions(answer);
      break;
    case kVZProxyWeb:
      m_exchange.handleServiceAnswer(answer);
      break;
    case kVZProxyXCS: {
      // The list is remembered because an account answer comes through here too. The grid parses
      // again only if the answer has changed the list and it is not empty.
      const QString before = m_exchange.field("stocklist");
      m_exchange.handleBackOfficeAnswer(answer);
      // The synchronised positions show at once, not only after the next read.
      const QString after = m_exchange.field("stocklist");
      if (_exTable && !after.isEmpty() && after != before) _exTable->parserData(after);
      break;
    }
    default:
      break;
  }
}

void holdStoreGroup::handleFundSummary(CVZStuffBaseStruct* answer) {
  // The summary gets every answer, also one that is not a table, since it handles a lost session.
  // Only a table counts towards the sync below.
  if (_holdStore) _holdStore->setData(answer);
  if (!answer || !answer->IsTableData()) return;
  const QString cash = FirstCell(answer, kTradeFieldAccountAvailable);
  VZHoldingsFields& dic = m_exchange.fields();
  // An answer without cash keeps the amount known from before instead of blanking it.
  if (!cash.isEmpty()) dic.insert(HoldStoreGroupKey("zjye"), cash);
  dic.insert(HoldStoreGroupKey("usrid"), currentUserId);
  dic.insert(HoldStoreGroupKey("zjzh"), currentZjzhId);
  dic.insert(HoldStoreGroupKey("hblx"), QStringLiteral("0"));
  dic.insert(HoldStoreGroupKey("wtid"), QStringLiteral("0"));
  _bZhiZhangOk = true;
  saveWhenTradeSyncDone();
}

void holdStoreGroup::handleTradePositions(CVZStuffBaseStruct* answer) {
  // The grid must take the answer first, because getStockListString below is asked of the grid.
  if (_exTable) _exTable->setDataByProxy(answer);
  if (!answer || !answer->IsTableData()) return;
  const QString list = _exTable ? _exTable->getStockListString() : QString();
  if (!list.isEmpty()) m_exchange.fields().insert(HoldStoreGroupKey("stocklist"), list);
  _bChiCangOk = true;
  saveWhenTradeSyncDone();
}

void holdStoreGroup::saveWhenTradeSyncDone() {
  if (!_bZhiZhangOk || !_bChiCangOk) return;
  // The flags are cleared before the save, so a late or repeated answer does not save a second
  // time.
  _bZhiZhangOk = false;
  _bChiCangOk = false;
  // From now on requestData reads from the service instead of starting another sync.
  m_exchange._bHaveGetDataFromWeb = true;
  if (_proxyCompWeb) _proxyCompWeb->request(false, static_cast<int>(VZHoldingsRequestKind::Save));
}

void holdStoreGroup::setData(CVZStuffBaseStruct* answer) {
  setParentViewWaitViewActivity(false);
  for (const QPointer<VZView>& page : _aryPages)
    if (auto* comp = qobject_cast<CompView*>(page.data())) comp->setData(answer);
}

void holdStoreGroup::reloadData() {
  for (VZTableView* table : findChildren<VZTableView*>(QString(), Qt::FindDirectChildrenOnly))
    table->reloadData();
}

// ---- the summary, the grid and the pager

void holdStoreGroup::didSynchro() {
  // A trade sync needs a trading session. If the trading account is the recorded one, it starts at
  // once; otherwise the user is asked first, and clickedButtonAtIndex carries on from there.
  if (!WtLoginIsOn()) {
    ShowLostSessionTip();
    return;
  }
  if (currentZjzhId == strZjzhId) {
    startTradeSync();
    VZRemoveHoldingsRecord(kVZHoldingsKeyDelUserId);
    return;
  }
  auto* alert =
      new VZAlertView(QStringLiteral("同步持仓"), QStringLiteral("持仓帐号与委托交易帐号不一样，确定同步？"),
                      this, QStringLiteral("取消"), {QStringLiteral("确定")});
  alert->setTag(kVZHoldingsSyncAlertTag);
  alert->show();
}

void holdStoreGroup::didCompareTo(VZDecimal rate) {
  QVariantMap params;
  params.insert(QString::fromLatin1(kVZProfitReturnKey), VZHoldingsRatioText(rate));
  for (const char* key : {"usrid", "zjzh", "wtid", "hblx"}) {
    const auto it = m_exchange.fields().constFind(HoldStoreGroupKey(key));
    // Fields that are not known are left out of the parameters rather than passed as empty texts.
    if (it != m_exchange.fields().constEnd()) params.insert(HoldStoreGroupKey(key), *it);
  }
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageProfitCompare, params);
}

void holdStoreGroup::update(VZDecimal total, VZDecimal totalGainAndLost, VZDecimal tTodayGainAndLost,
                            VZDecimal rate) {
  if (!_holdStore) return;
  const QStringList values =
      VZHoldingsSummaryTexts(total, totalGainAndLost, tTodayGainAndLost, m_exchange.field("zjye"));
  // A virtual page keeps the time set in didAppear; other pages, and a virtual one without a time,
  // take the one from the exchange.
  if (!(isVirtualPage() && !_holdStore->strSjtbsj().isEmpty()))
    _holdStore->setStrSjtbsj(m_exchange.field("sjtbsj"));
  _holdStore->update(values, rate);
}

void holdStoreGroup::updateStockRate(QStringList& names, QStringList& values) {
  const QString cash = m_exchange.field("zjye");
  // Cash is added to both lists, which must stay equally long because the chart pairs them by
  // position. The lists are references, so the grid sees the added entry as well.
  names.append(QStringLiteral("剩余资金"));
  values.append(cash.isEmpty() ? HoldStoreGroupKey(kVZHoldNoValue) : cash);
  if (!_holdStoreGraph) return;
  _holdStoreGraph->setStockName(names);
  _holdStoreGraph->setStockRate(values);
  _holdStoreGraph->update();
}

void holdStoreGroup::willStartScroll() {
  VZNotificationCenter::Default().Post(QStringLiteral("qx_page_will_scroll"));
}

void holdStoreGroup::focusChangedFrom(VZView*, VZView*) {}

// ---- bar actions

void holdStoreGroup::fortuneDelete() {
  auto* alert = new VZAlertView(QStringLiteral("删除资产"), QStringLiteral("确定删除该资产组合？"), this,
                                QStringLiteral("取消"), {QStringLiteral("确定")});
  alert->setTag(kVZHoldingsDeleteAlertTag);
  alert->show();
}

void holdStoreGroup::clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) {
  // Index 0 is the cancel button and 1 the confirming one.
  if (!alertView || buttonIndex != 1) return;
  // Everything that is not the sync question is treated as a confirmed deletion, so a further
  // alert with this delegate needs its own test before this line.
  if (alertView->tag() != kVZHoldingsSyncAlertTag) {
    deleteAccount();
    return;
  }
  // Checked again because the session may have ended while the question was open.
  if (!WtLoginIsOn()) {
    ShowLostSessionTip();
    return;
  }
  startTradeSync();
  takeTradeAccountAsRecord();
}

void holdStoreGroup::deleteAccount() {
  // The request's own records and the removals land together.
  VZRecordBatch batch;
  // The request goes first: proxyCompRequest chooses the account and writes the user, and possibly
  // the account, into the records. Sent after the removals, it would put those entries back.
  if (_proxyCompWeb) _proxyCompWeb->request(false, static_cast<int>(VZHoldingsRequestKind::Delete));
  m_exchange._bHaveGetDataFromWeb = false;
  m_exchange._bHaveGetDataFromLocal = false;
  for (const char* word :
       {kVZHoldingsKeyZjzh, kVZHoldingsKeyUsrid, kVZHoldingsKeyLastReqTimeWeb, kVZHoldingsKeyLastReqTime})
    VZRemoveHoldingsRecord(word);
  // Written after the removals as a mark that this user's account was deleted; recording an
  // account again takes it away.
  VZWriteHoldingsRecord(kVZHoldingsKeyDelUserId, currentUserId);
  batch.Commit();
  if (_exTable) _exTable->removeTableContent();
  if (_holdStore) {
    _holdStore->removeTableContent();
    _holdStore->reloadData();
  }
  QX_UI_Public_Proxy::GogoPageWithId(kPageHoldings, QString());
}

void holdStoreGroup::fortuneSet() {
  QVariantMap params;
  const auto chicang = m_exchange.fields().constFind(HoldStoreGroupKey("chicang"));
  // Positions already in the exchange win over the stored local copy. The copy is used only if it
  // names the current user together with the virtual account, so that another user's positions do
  // not open for editing. Without either, the page opens with no positions.
  if (chicang != m_exchange.fields().constEnd()) {
    params.insert(HoldStoreGroupKey("chicang"), *chicang);
  } else if (const std::optional<QString> local = VZReadHoldingsRecord(kVZHoldingsKeyLocalData)) {
    const QString text = VZHoldingsUnescape(*local);
    if (text.contains(
            QStringLiteral("usrid=%1&zjzh=%2").arg(currentUserId, HoldStoreGroupKey(kVZHoldingsVirtualZjzh))))
      params.insert(HoldStoreGroupKey("chicang"), text);
  }
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageHoldingsEdit, params);
}

void holdStoreGroup::gotoHelpPage() {
  VZOpenCacheIdPage(21, QStringLiteral("帮助"));
}

void VZOpenCacheIdPage(int cacheId, const QString& title) {
  // Set before the page opens, so that it is in place when the page loads. It stays set even if
  // the page node is missing and nothing opens.
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("SystemConfig_CacheId"), QString::number(cacheId));
  CVZNodeManager* nodes = VZGetNodeManager();
  if (!nodes || !nodes->GetPageNode(kPageHoldingsHelp)) {
    // The cache-id web page is not in the bundle yet.
    Fun_Vz_Trace_ToFile("holdings: page %d for cache id %d is not built", kPageHoldingsHelp, cacheId);
    return;
  }
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(
      kPageHoldingsHelp, {{QStringLiteral("PageTitleKey"), title},
                          {QStringLiteral("bChangeTitleByWebView"), QStringLiteral("0")}});
}

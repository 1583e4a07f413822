/*
 * Builds the self-selected stocks grid from a synchronised column list or a default text, and
 * requests its rows. Inflating the page builds ids and views and registers for news of the list;
 * such news, or a list that differs when the page appears, tears the views down and builds them
 * again. didAppear then sends a request naming the ids in _arrayPreId, so that list must change
 * only together with the views. A rule over two stored values decides whether a landscape display
 * shows the tip.
 */
#include "pages/selfstock/zixuan_heng.h"

#include <QCoreApplication>
#include <QThread>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/request_text.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "pages/market/table_base_view.h"
#include "platform/notification_center.h"
#include "platform/ui/screen.h"
#include "ui/look.h"

namespace {

constexpr const char* kZixuanHengSegment = "default";
constexpr const char* kVarMarketId = "marketId";
constexpr double kTipTop = 40;

}  // namespace

// An absent and an empty synchronised list both fall back to the default text: "55, 10" gives the
// ids "55" and "10", a blank text gives none.
QStringList VZZixuanColumns(const std::optional<QStringList>& synced, const QString& defaultText) {
  if (synced && !synced->isEmpty()) return *synced;
  QStringList ids;
  const QString text = defaultText.trimmed();
  if (text.isEmpty()) return ids;
  for (const QString& piece : text.split(QLatin1Char(','))) ids.append(piece.trimmed());
  return ids;
}

QString VZZixuanColumnText(const QStringList& ids) {
  if (ids.isEmpty()) return QString();
  QString text;
  for (const QString& id : ids) text += id + QLatin1Char('|');
  return text;
}

// The joined texts are compared, so order counts: "55|10|" and "10|55|" differ. Without a
// synchronised list the shown columns stay.
bool VZZixuanTitlesDiffer(const std::optional<QStringList>& synced, const QStringList& shown) {
  if (!synced || synced->isEmpty()) return false;
  if (shown.isEmpty()) return true;
  return VZZixuanColumnText(*synced) != VZZixuanColumnText(shown);
}

// Only computes; runTipRule stores the result. In a first landscape display a missing counter (-1)
// shows the tip and stores 0, a counter of 0 shows it and stores 1, and from 1 on only the
// first-display mark is set.
VZZixuanTipStep VZZixuanTipRule(bool landscape, bool firstDispSet, int tipCount) {
  VZZixuanTipStep step;
  if (!landscape || firstDispSet) return step;
  step.setFirstDisp = true;
  if (tipCount > 0) return step;
  step.show = true;
  step.storeCount = tipCount + 1;
  return step;
}

ZixuanHeng::ZixuanHeng(QWidget* parent) : QXDataGridComponent(parent) {
  init();
}

ZixuanHeng::ZixuanHeng(VZNibDecoding decoding, QWidget* parent) : QXDataGridComponent(decoding, parent) {
  init();
}

void ZixuanHeng::init() {
  _sortDataId = -1;
}

// The observer is removed first, so that no news of the list reaches a grid that is going away.
ZixuanHeng::~ZixuanHeng() {
  QX_Middle_Public_Proxy::removePcSelfTitlesObserver(this);
  HideTips(false);
}

// _rows is read before initColumnData, which hands it to the grid. A blank protocol label falls
// back to the view's tag. Observing starts last, when there are views to rebuild.
void ZixuanHeng::onFinishInflate() {
  _isTipViewHidden = true;
  _rows = _propertyReqRows ? VZLabelLeadingInt(_propertyReqRows->text()) : 0;
  const QString protocol = _propertyProtocalId ? _propertyProtocalId->text() : QString();
  _protocalId = protocol.trimmed().isEmpty() ? tag() : VZLabelLeadingInt(protocol);
  _bSortRequest = false;
  if (!_pageturner) _pageturner = new PageTurner;
  _pageturner->setDelegate(this);
  _arrayStockCode.reserve(_rows);
  _arrayStockName.reserve(_rows);
  initColumnData();
  QX_Middle_Public_Proxy::setPcSelfTitlesObserver(this);
}

// Widgets may be deleted only on the main thread, so another thread waits here until the main loop
// has done it. On the main thread a blocking queued call would wait for itself, hence the direct
// call.
void ZixuanHeng::ReleaseSubViews() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    performReleaseSubViews();
    return;
  }
  QMetaObject::invokeMethod(
      this, [this] { performReleaseSubViews(); }, Qt::BlockingQueuedConnection);
}

// The scroll views lose their delegate and grid pointers before any view is deleted, so they
// cannot call back into a half-dismantled grid.
void ZixuanHeng::performReleaseSubViews() {
  m_dataSource.reset();
  for (QXDataGridScrollView* view : {vLeft_.data(), vRight_.data()}) {
    if (!view) continue;
    view->setDelegate(nullptr);
    view->setDataGridComponent(nullptr);
  }
  // A view deleted with its parent is skipped: its pointer is null by then.
  QList<QPointer<QWidget>> views = {vLeft_.data(),        vRight_.data(),         vRightContent_.data(),
                                    vLeftContent_.data(), _buttonSortLeft.data(), _buttonSortRight.data(),
                                    vTopLeft_.data(),     vTopRight_.data()};
  for (QPointer<QWidget>& view : views) {
    if (!view) continue;
    view->hide();
    view->setParent(nullptr);
    delete view.data();
  }
  vLeft_ = nullptr;
  vRight_ = nullptr;
  vRightContent_ = nullptr;
  vLeftContent_ = nullptr;
  _buttonSortLeft = nullptr;
  _buttonSortRight = nullptr;
  vTopLeft_ = nullptr;
  vTopRight_ = nullptr;
  m_titleStrip = nullptr;
}

// Old views go first; then one title per id is made, in the order of the ids. An empty list is
// traced, but the grid is still built.
void ZixuanHeng::initColumnData() {
  ReleaseSubViews();
  const QString defaults = _propertyDataId ? _propertyDataId->text() : QString();
  _arrayPreId = VZZixuanColumns(QX_Middle_Public_Proxy::GetPcSelfTitlesData(), defaults);
  if (_arrayPreId.isEmpty()) VZTraceAssertion(__FILE__, __LINE__, "self-selected grid without columns");
  auto source = std::make_unique<QXDataGridComponentDataSource>();
  for (const QString& id : _arrayPreId) source->titles.append(VZNormalName(id));
  initWithTitles(QRectF(QPointF(0, 0), frame().size()), std::move(source), _rows);
}

bool ZixuanHeng::isUpdateTitle() const {
  return VZZixuanTitlesDiffer(QX_Middle_Public_Proxy::GetPcSelfTitlesData(), _arrayPreId);
}

void ZixuanHeng::parseDataFinished() {
  initColumnData();
  QX_UI_Public_Proxy::RefreshCurPage();
}

// The list passed in is not used: the rebuild reads the service again when the queued call runs.
void ZixuanHeng::strPCArrayIDChanged(const std::optional<QStringList>&) {
  // Queued even on the main thread: the service is in the middle of its change.
  QMetaObject::invokeMethod(
      this, [this] { parseDataFinished(); }, Qt::QueuedConnection);
}

// On a changed market the old rows are emptied before the new number is kept; a failed read counts
// as market 0. The order goes out inverted: a _sortOrder of 0 is sent as 1.
QString ZixuanHeng::gridRequestText() {
  if (_bSortRequest) _startRow = 0;
  int market = 0;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(kVarMarketId, market, kZixuanHengSegment)) market = 0;
  if (market != _marketid) {
    removeTableContent();
    if (vLeft_) fillData();
    update();
  }
  _marketid = market;
  const int sortId = _sortDataId;
  const int order = 1 - _sortOrder;
  const QString columns = getColumnDataString(_arrayPreId);
  VZRequestText text =
      VZRequestText(getInstanceId(), _protocalId).line("startrow", _startRow).line("rowcount", _rows);
  if (!columns.isEmpty()) text.line("columnorder", columns);
  return text.line("sortid", sortId).line("sortorder", order).text().value_or(QString());
}

// The length counts UTF-16 units, not bytes. An empty text returns before the wait indicator is
// turned on, since no request would follow it.
void ZixuanHeng::requestData(bool wait) {
  QString text = gridRequestText();
  if (text.isEmpty()) return;
  setParentViewWaitViewActivity(true);
  auto* data = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (wait) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, getPageId(), getInstanceId(), data, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, getPageId(), getInstanceId(), data, length, nullptr, 0,
                                                 1);
  }
}

void ZixuanHeng::willAppear() {
  QXDataGridComponent::willAppear();
  if (m_orientationNotice.isEmpty()) {
    m_orientationNotice.observe(QString::fromLatin1(kVZNotifyOrientationDidChange),
                                [this](const QString&, const QVariantMap&) { rientationDidChange(); });
  }
  if (isUpdateTitle()) initColumnData();
}

void ZixuanHeng::didAppear() {
  requestData(true);
  runTipRule();
}

void ZixuanHeng::runTipRule() {
  int firstDisp = -1;
  const bool set =
      QX_Setting_Vars_Proxy::GetVariableValue(kVZZixuanHengFirstDisp, firstDisp, kZixuanHengSegment) != 0;
  const bool landscape = VZIsLandscapeOrientation(VZDeviceOrientationNow());
  // The counter is read only when the rule will use it; otherwise the rule returns before looking
  // at the -1.
  const VZZixuanTipStep step = VZZixuanTipRule(
      landscape, set, landscape && !set ? QX_Middle_Public_Proxy::GetUintOnce(kVZZixuanHengTipCount) : -1);
  if (step.setFirstDisp)
    QX_Setting_Vars_Proxy::SetVariableValue(kVZZixuanHengFirstDisp, 1, kZixuanHengSegment);
  if (step.show) ShowTips();
  if (step.storeCount >= 0) QX_Middle_Public_Proxy::SetUintOnce(kVZZixuanHengTipCount, step.storeCount);
}

void ZixuanHeng::willDisappear() {
  QXDataGridComponent::willDisappear();
  HideTips(false);
  m_orientationNotice.clear();
}

// HideTips sets the hidden flag, so the flag is cleared after it. Either side of the screen may be
// the long one. With an overlay 600 wide and a picture 400 wide, x is 100 on a tall screen and 200
// otherwise.
void ZixuanHeng::ShowTips() {
  HideTips(false);
  _isTipViewHidden = false;
  const bool tall = VZMainScreen::bounds().height() >= kVZTallScreenHeight ||
                    VZMainScreen::bounds().width() >= kVZTallScreenHeight;
  _tipView = VZShowGuidePicture(this, QString::fromLatin1(kVZZixuanHengTipPicture), 1,
                                [tall](const QSizeF& size, const QRectF& overlay) {
                                  const double x = tall ? (overlay.width() - size.width()) / 2
                                                        : overlay.width() - size.width();
                                  return QPointF(x, kTipTop);
                                });
  // The landscape page sits in the window's modal layer; the tip goes over it.
  if (_tipView) _tipView->raise();
}

void ZixuanHeng::HideTips(bool animated) {
  _isTipViewHidden = true;
  VZDismissTipView(_tipView, animated);
}

void ZixuanHeng::rientationDidChange() {
  if (!VZIsLandscapeOrientation(VZDeviceOrientationNow())) HideTips(false);
}

void ZixuanHeng::clickedTipView() {
  if (_tipView) HideTips(true);
}

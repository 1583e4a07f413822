/*
 * Builds a fund grid whose columns are fixed when the nib is loaded and refilled by the answers of
 * each visit. Appearing clears the filter and takes the grid type from the page id; only then does
 * didAppear send the first request, so the filter of an earlier visit is not sent again. The grid
 * type leaves the request id unchanged and decides only whether a tapped row posts a notification
 * besides publishing its code.
 */
#include "trade/fund/hbjj_data_grid.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/market/table_base_view.h"
#include "platform/notification_center.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_work.h"

HBJJDataGridComponent::HBJJDataGridComponent(QWidget* parent) : WTDataGridComponent(parent) {}

HBJJDataGridComponent::HBJJDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : WTDataGridComponent(decoding, parent) {}

void HBJJDataGridComponent::onFinishInflate() {
  WTDataGridComponent::onFinishInflate();
  if (m_tips) m_tips->setGeometry(10, 40, 300, 40);
  const QString ids = _propertyDataId ? _propertyDataId->text().trimmed() : QString();
  _arrayPreId = ids.isEmpty() ? QStringList() : ids.split(',');
  // Trimming lets "35, 36" give the same ids as "35,36". A missing or blank label leaves no ids,
  // and set-up stops before the label pool is made.
  for (QString& id : _arrayPreId) id = id.trimmed();
  if (_arrayPreId.isEmpty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  // The columns are the nib's: the pool is made now, answers only fill it.
  auto source = std::make_unique<HBJJDataGridComponentDataSource>();
  for (const QString& id : _arrayPreId) source->titles.append(VZNormalName(id));
  m_dataSource = std::move(source);
  calcCellWidth({});
  initWithTitles(frame(), std::move(m_dataSource), _rows);
}

// ---- requests

int HBJJDataGridComponent::getProtocalId(int) const {
  return kRequestIdMoneyFundList;
}

QString HBJJDataGridComponent::listRequestText() {
  return fundListText(QString::number(getProtocalId(m_HBJJGrid_Type)));
}

void HBJJDataGridComponent::requestDataWithFilter(const QVariant& object) {
  requestFundFilter(object, getProtocalId(m_HBJJGrid_Type));
}

// ---- rows

void HBJJDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  if (row < 0 || row >= _arrayStockCode.size()) return;
  const QString& code = _arrayStockCode[row];
  // Published before the redemption notice is posted, so an observer of the notice can already
  // read the value.
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kHBJJFundCodePublic), code);
  if (m_HBJJGrid_Type != kHBJJGridRedeem) return;
  VZNotificationCenter::Default().Post(
      QLatin1String(kHBJJRedeemNotification),
      {{QLatin1String(kVZNotificationObjectKey), QVariantMap{{QLatin1String(kHBJJFundCodeKey), code}}}});
}

// ---- lifecycle

void HBJJDataGridComponent::willAppear() {
  // No request bodies: the list asks only by its filter.
  CompView::willAppear();
  clearFundFilter();
  _startRow = 0;
  // On a page with neither id the type keeps its last value, which starts as purchase.
  if (getPageId() == kPageMoneyFundList) m_HBJJGrid_Type = kHBJJGridPurchase;
  if (getPageId() == kPageMoneyFundRedeem) m_HBJJGrid_Type = kHBJJGridRedeem;
}

void HBJJDataGridComponent::didAppear() {
  observeFilters(true);
  requestData(false);
}

void HBJJDataGridComponent::willDisappear() {
  removeTableContent();
  fillData();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void VZRegisterHBJJDataGridNibClass() {
  VZRegisterNibClass<HBJJDataGridComponent>("HBJJDataGridComponent");
}

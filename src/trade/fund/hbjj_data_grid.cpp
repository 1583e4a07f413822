#include "trade/fund/hbjj_data_grid.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "kit/vz_trace.h"
#include "pages/market/table_base_view.h"
#include "platform/notification_center.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_work.h"

namespace {

constexpr const char* kListTemplate =
    "[%d]\r\nid=%d\r\nreqctrl=2027\r\nctrlcount=4\r\nctrlid_0=36676\r\nctrlvalue_0=%@\r\nctrlid_1=36685\r\n"
    "ctrlvalue_1=%@\r\nctrlid_2=36694\r\nctrlvalue_2=%d\r\nctrlid_3=36695\r\nctrlvalue_3=%d\r\n";
constexpr const char* kFilterTemplate =
    "[%d]\r\nid=%d\r\nreqctrl=2027\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=%@\r\nctrlid_1=36685\r\n"
    "ctrlvalue_1=%@\r\n";

QString TextOrEmpty(const QVariant& value) {
  const QString text = value.toString();
  return text.isNull() ? QString("") : text;
}

}  // namespace

HBJJDataGridComponent::HBJJDataGridComponent(QWidget* parent) : WTDataGridComponent(parent) {}

HBJJDataGridComponent::HBJJDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : WTDataGridComponent(decoding, parent) {}

void HBJJDataGridComponent::onFinishInflate() {
  WTDataGridComponent::onFinishInflate();
  if (m_tips) m_tips->setGeometry(10, 40, 300, 40);
  const QString ids = _propertyDataId ? _propertyDataId->text().trimmed() : QString();
  _arrayPreId = ids.isEmpty() ? QStringList() : ids.split(',');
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
  return kHBJJGridRequestId;
}

QString HBJJDataGridComponent::listRequestText() {
  const std::optional<QString> text = VZFillTradeTemplate(
      kListTemplate, {static_cast<int>(getDataGridInstanceId()), getProtocalId(m_HBJJGrid_Type), _fundCode,
                      _fundCompany, _startRow, _rows});
  return text.value_or(QString());
}

void HBJJDataGridComponent::requestData(bool wait) {
  setParentViewWaitViewActivity(true);
  const QString text = listRequestText();
  if (text.isEmpty()) return;
  TradeRequest request;
  request.pageId = getPageId();
  request.instanceId = getDataGridInstanceId();
  request.text = text;
  request.queue = wait;
  VZSendTradeRequest(request);
}

void HBJJDataGridComponent::requestDataWithFilter(const QVariant& object) {
  if (object.typeId() != QMetaType::QVariantMap) return;
  const QVariantMap filter = object.toMap();
  _fundCode = TextOrEmpty(filter.value(QLatin1String(kWTGridFundCodeKey)));
  _fundCompany = TextOrEmpty(filter.value(QLatin1String(kWTGridFundCompanyKey)));
  const std::optional<QString> text = VZFillTradeTemplate(
      kFilterTemplate,
      {static_cast<int>(getDataGridInstanceId()), getProtocalId(m_HBJJGrid_Type), _fundCode, _fundCompany});
  if (text) sendOwnText(*text);
}

// ---- rows

void HBJJDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  if (row < 0 || row >= _arrayStockCode.size()) return;
  const QString& code = _arrayStockCode[row];
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kHBJJFundCodePublic), code);
  if (m_HBJJGrid_Type != kHBJJGridRedeem) return;
  VZNotificationCenter::Default().Post(
      QLatin1String(kHBJJRedeemNotification),
      {{QLatin1String(kVZNotificationObjectKey), QVariantMap{{QLatin1String(kHBJJFundCodeKey), code}}}});
}

// ---- lifecycle

void HBJJDataGridComponent::willAppear() {
  CompView::willAppear();
  _fundCode = QString("");
  _fundCompany = QString("");
  _startRow = 0;
  if (getPageId() == kHBJJPurchasePageId) m_HBJJGrid_Type = kHBJJGridPurchase;
  if (getPageId() == kHBJJRedeemPageId) m_HBJJGrid_Type = kHBJJGridRedeem;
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

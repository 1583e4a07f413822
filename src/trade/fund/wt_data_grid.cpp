#include "trade/fund/wt_data_grid.h"

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "kit/vz_containers.h"
#include "platform/notification_center.h"
#include "platform/ui/view.h"
#include "trade/fund/kfsjj_table.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

namespace {

constexpr int kFundCodeId = 2606;
constexpr int kFundNameId = 2607;

QString Cell(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString("");
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

// A column of the answer row by row up to its own length; a null cell keeps its row as an empty text.
QStringList ColumnTexts(CVZStuffTableStruct* table, int dataId) {
  QStringList texts;
  auto* body = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = body ? body->FindObj(dataId) : nullptr;
  if (!column) return texts;
  const int rows = std::min(std::max(0, table->GetRow()), column->GetSize());
  for (int r = 0; r < rows; ++r) texts.append(Cell(column->GetAt(r)));
  return texts;
}

void Post(const char* name, const QVariant& object) {
  VZNotificationCenter::Default().Post(QLatin1String(name),
                                       {{QLatin1String(kVZNotificationObjectKey), object}});
}

}  // namespace

int VZWTGridTypeOfPage(int pageId) {
  switch (pageId) {
    case 2646:
      return kWTGridPurchaseList;
    case 2645:
      return kWTGridSubscribeList;
    case 2647:
      return kWTGridFundList;
    case 2635:
      return kWTGridRedeem;
    case 2637:
      return kWTGridCancel;
    case 2638:
      return kWTGridHoldings;
    case 2639:
      return kWTGridPagedQuery;
    case 2640:
      return kWTGridMonthHistory;
    case 2648:
      return kWTGridPagedQueryToo;
    case 2649:
      return kWTGridMonthHistoryToo;
    default:
      return -1;
  }
}

WTDataGridComponent::WTDataGridComponent(QWidget* parent)
    : TradeFixedDataGrid(TradeFixedGridFill::WidenContent, parent) {}

WTDataGridComponent::WTDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : TradeFixedDataGrid(TradeFixedGridFill::WidenContent, decoding, parent) {}

WTDataGridComponent::WTDataGridComponent(TradeFixedGridFill fill, VZNibDecoding decoding, QWidget* parent)
    : TradeFixedDataGrid(fill, decoding, parent) {}

WTDataGridComponent::~WTDataGridComponent() {
  observeFilters(false);
  observeTexts(false);
}

void WTDataGridComponent::onFinishInflate() {
  TradeFixedDataGrid::onFinishInflate();
  const int tipHeight = static_cast<int>(fixedSizes().cellHeight);
  if (m_tips) {
    m_tips->setText(QString::fromUtf8(kWTGridNoRowsText));
    m_tips->setGeometry(10, tipHeight, 300, tipHeight);
  }
}

// ---- requests

QString WTDataGridComponent::getRequestText() {
  const int id = getDataGridInstanceId();
  // The label's text goes out as it is; a value carrying a line end would add lines, so it is refused.
  const QString requestId = _propertyProtocalId ? _propertyProtocalId->text() : QString("");
  std::optional<QString> text;
  switch (m_Grid_Type) {
    case kWTGridPurchaseList:
    case kWTGridSubscribeList:
    case kWTGridFundList:
      text = VZFillTradeTemplate(
          "[%d]\r\nid=%@\r\nreqctrl=2027\r\nctrlcount=4\r\nctrlid_0=36676\r\nctrlvalue_0=%@\r\nctrlid_1="
          "36685\r\nctrlvalue_1=%@\r\nctrlid_2=36694\r\nctrlvalue_2=%d\r\nctrlid_3=36695\r\nctrlvalue_3=%"
          "d\r\n",
          {id, requestId, _fundCode, _fundCompany, _startRow, _rows});
      break;
    case kWTGridPagedQuery:
    case kWTGridPagedQueryToo:
      text = VZFillTradeTemplate(
          "[%d]\r\nid=%@\r\nctrlcount=2\r\nctrlid_0=36694\r\nctrlvalue_0=%d\r\nctrlid_1=36695\r\nctrlvalue_1="
          "%d\r\n",
          {id, requestId, _startRow, _rows});
      break;
    case kWTGridMonthHistory:
    case kWTGridMonthHistoryToo:
      text = VZFillTradeTemplate(
          "[%d]\r\nid=%@\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36633\r\nctrlvalue_0=%@\r\nctrlid_1="
          "36634\r\nctrlvalue_1=%@\r\n",
          {id, requestId, VZFundMonthStart(), VZFundToday()});
      break;
    default:
      text = VZFillTradeTemplate("[%d]\r\nid=%@\r\n", {id, requestId});
      break;
  }
  return text.value_or(QString());
}

void WTDataGridComponent::requestData(bool wait) {
  setParentViewWaitViewActivity(true);
  const QString text = getRequestText();
  if (text.isEmpty()) return;
  TradeRequest request;
  request.pageId = getPageId();
  request.instanceId = getDataGridInstanceId();
  request.text = text;
  request.queue = wait;
  VZSendTradeRequest(request);
}

void WTDataGridComponent::requestDataWithFilter(const QVariant& object) {
  if (object.typeId() != QMetaType::QVariantMap) return;
  const QVariantMap filter = object.toMap();
  _fundCode = filter.value(QLatin1String(kWTGridFundCodeKey)).toString();
  _fundCompany = filter.value(QLatin1String(kWTGridFundCompanyKey)).toString();
  if (_fundCode.isNull()) _fundCode = QString("");
  if (_fundCompany.isNull()) _fundCompany = QString("");
  const std::optional<QString> text = VZFillTradeTemplate(
      "[%d]\r\nid=%d\r\nreqctrl=2027\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=%@\r\nctrlid_1=36685\r\n"
      "ctrlvalue_1=%@\r\n",
      {static_cast<int>(getDataGridInstanceId()), VZTradeGridLabelInt(_propertyProtocalId), _fundCode,
       _fundCompany});
  if (text) sendOwnText(*text);
}

void WTDataGridComponent::requestDataWithPara(const QVariant& object) {
  if (object.typeId() != QMetaType::QString) return;
  _startRow = 0;
  _rows = VZTradeGridLabelInt(_propertyReqRows);
  sendOwnText(QStringLiteral("[%1]\r\n").arg(getDataGridInstanceId()) + object.toString());
}

// ---- answers

void WTDataGridComponent::tableTaken(CVZStuffTableStruct* table, bool) {
  takeSortEcho(table);
  _arrayStockCode = ColumnTexts(table, kFundCodeId);
  _arrayStockName = ColumnTexts(table, kFundNameId);
  if (m_Grid_Type == kWTGridRedeem) {
    Post(kKFSJJRedeemDataNotification, QVariantMap{{QStringLiteral("fundName"), _arrayStockName},
                                                   {QStringLiteral("fundCode"), _arrayStockCode}});
  }
}

std::vector<TradeTextRow> WTDataGridComponent::textRows() {
  std::vector<TradeTextRow> rows{VZTradeLoginAtOnceRow()};
  for (int id : {kTradeTextRequestAgain, kTradeTextRequestAgainToo})
    rows.push_back({id, TradeTextAction::Refresh, false, kTradeLoginPageId, nullptr});
  TradeTextRow credit;
  credit.textId = kKFSJJTextCreditLost;
  credit.silent = true;
  credit.step = [this](CVZStuffTextStruct&) { textEffects()->OpenPage(kKFSJJCreditLoginPageId); };
  rows.push_back(credit);
  return rows;
}

// ---- rows

void WTDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  if (row < 0 || row >= _arrayStockCode.size()) return;
  const QString& code = _arrayStockCode[row];
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kWTGridFundCodePublic), code);
  const QList<QStringList>& rows = m_dataSource ? m_dataSource->data : QList<QStringList>();
  switch (m_Grid_Type) {
    case kWTGridPurchaseList:
    case kWTGridSubscribeList:
      VZTradeGoBack();
      break;
    case kWTGridFundList:
      QX_UI_Public_Proxy::GogoPageWithId(kWTGridFundDetailPageId, QString());
      break;
    case kWTGridRedeem:
      Post(kKFSJJRedeemNotification, QVariantMap{{QStringLiteral("fundIndex"), QString::number(row)}});
      break;
    case kWTGridCancel:
      // Without columns there is no id list to hand on.
      if (!_arrayPreId.isEmpty() && row < rows.size())
        Post(kKFSJJCancelNotification, QVariantList{_arrayPreId, rows[row]});
      break;
    case kWTGridHoldings:
      if (row < rows.size() && rows[row].size() >= 2) {
        QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kKFSJJHoldingCodeKey), code);
        QX_UI_Public_Proxy::GogoPageWithId(kKFSJJRedeemPageId, QString());
      }
      break;
    default:
      break;
  }
}

// ---- lifecycle

void WTDataGridComponent::observeFilters(bool on) {
  VZNotificationCenter& centre = VZNotificationCenter::Default();
  if (m_filterObserver) centre.RemoveObserver(m_filterObserver);
  m_filterObserver = 0;
  if (!on) return;
  m_filterObserver = centre.AddObserver(QLatin1String(kWTGridFilterNotification), this,
                                        [this](const QString&, const QVariantMap& info) {
                                          requestDataWithFilter(info.value(kVZNotificationObjectKey));
                                        });
}

void WTDataGridComponent::observeTexts(bool on) {
  VZNotificationCenter& centre = VZNotificationCenter::Default();
  if (m_textObserver) centre.RemoveObserver(m_textObserver);
  m_textObserver = 0;
  if (!on) return;
  m_textObserver = centre.AddObserver(QLatin1String(kKFSJJRequestNotification), this,
                                      [this](const QString&, const QVariantMap& info) {
                                        requestDataWithPara(info.value(kVZNotificationObjectKey));
                                      });
}

void WTDataGridComponent::willAppear() {
  CompView::willAppear();
  _fundCode = QString("");
  _fundCompany = QString("");
  const int type = VZWTGridTypeOfPage(getPageId());
  if (type >= 0) m_Grid_Type = type;
  observeTexts(true);
}

void WTDataGridComponent::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  const QString title = config->getPageTitle(config->openFund(), page ? *page : QVariantMap(), getPageId());
  QX_UI_Public_Proxy::SetCurTitle(title, QString());
  observeFilters(true);
  requestData(false);
}

void WTDataGridComponent::willDisappear() {
  removeTableContent();
  fillData();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
  observeTexts(false);
}

void WTDataGridComponent::didDisappear() {
  TradeFixedDataGrid::didDisappear();
  observeFilters(false);
}

void VZRegisterWTDataGridNibClass() {
  VZRegisterNibClass<WTDataGridComponent>("WTDataGridComponent");
}

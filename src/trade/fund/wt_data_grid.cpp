/*
 * Fetches and shows the fund tables, with one grid type deciding both the request text and what a
 * row tap does. willAppear takes the type from the page id, ahead of the request that didAppear
 * starts and getRequestText writes. Each table answer reaches tableTaken, which keeps the fund
 * codes and names by row. A tap looks its row up in the codes, publishes the fund code and then,
 * depending on the type, goes back, opens another page or posts a notification.
 */
#include "trade/fund/wt_data_grid.h"

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/trade_field_ids.h"
#include "config/page_ids.h"
#include "kit/vz_containers.h"
#include "platform/notification_center.h"
#include "platform/ui/view.h"
#include "trade/fund/kfsjj_table.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

// The two paged queries and the two month histories have types of their own, though getRequestText
// treats each pair alike. willAppear ignores -1, so on a page not listed here the grid keeps the
// type it had, at first kWTGridPurchaseList.
int VZWTGridTypeOfPage(int pageId) {
  switch (pageId) {
    case kPageFundPurchaseList:
      return kWTGridPurchaseList;
    case kPageFundSubscribeList:
      return kWTGridSubscribeList;
    case kPageFundList:
      return kWTGridFundList;
    case kPageFundRedeem:
      return kWTGridRedeem;
    case kPageFundCancel:
      return kWTGridCancel;
    case kPageFundHoldings:
      return kWTGridHoldings;
    case kPageFundOrderQuery:
      return kWTGridPagedQuery;
    case kPageFundHistory:
      return kWTGridMonthHistory;
    case kPageFundQuery:
      return kWTGridPagedQueryToo;
    case kPageFundHistoryQuery:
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

void WTDataGridComponent::onFinishInflate() {
  TradeFixedDataGrid::onFinishInflate();
  // The cast drops the fraction: a cell height of 44.5 puts the tip at y 44 with a height of 44.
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
      text = fundListText(requestId);
      break;
    case kWTGridPagedQuery:
    case kWTGridPagedQueryToo:
      text = VZRequestText::Section(id)
                 .line("id", requestId)
                 .controls({{kTradeCtrlFirstRow, QString::number(_startRow)},
                            {kTradeCtrlRowCount, QString::number(_rows)}})
                 .text();
      break;
    case kWTGridMonthHistory:
    case kWTGridMonthHistoryToo:
      text = VZRequestText::Section(id)
                 .line("id", requestId)
                 .reqctrl(kTradeReqCtrlFundSubmit)
                 .controls({{kTradeCtrlStartDate, VZFundMonthStart()}, {kTradeCtrlEndDate, VZFundToday()}})
                 .text();
      break;
    // Redeem, cancel and holdings grids have no case above and send the base grid's request.
    default:
      text = TradeFixedDataGrid::getRequestText();
      break;
  }
  return text.value_or(QString());
}

void WTDataGridComponent::requestDataWithPara(const QVariant& object) {
  // Anything but a string is dropped before the paging state changes. A string starts the query
  // over at row 0, with the row count read again from its label.
  if (object.typeId() != QMetaType::QString) return;
  _startRow = 0;
  _rows = VZTradeGridLabelInt(_propertyReqRows);
  sendBody(object.toString());
}

// ---- answers

void WTDataGridComponent::tableTaken(CVZStuffTableStruct* table, bool) {
  takeSortEcho(table);
  _arrayStockCode = VZTradeGridColumnTexts(table, kTradeFieldFundCode);
  _arrayStockName = VZTradeGridColumnTexts(table, kTradeFieldFundName);
  if (m_Grid_Type == kWTGridRedeem) {
    VZPostWithObject(kKFSJJRedeemDataNotification,
                     QVariantMap{{QStringLiteral("fundName"), _arrayStockName},
                                 {QStringLiteral("fundCode"), _arrayStockCode}});
  }
}

std::vector<TradeTextRow> WTDataGridComponent::textRows() {
  return fixedTextRows(VZTradeLoginAtOnceRow());
}

// ---- rows

void WTDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  if (row < 0 || row >= _arrayStockCode.size()) return;
  const QString& code = _arrayStockCode[row];
  // Published before the switch, so a page opened below can already read the code.
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kWTGridFundCodePublic), code);
  // The conditional yields a temporary that the reference keeps alive to the end of the method, an
  // empty list when there is no data source.
  const QList<QStringList>& rows = m_dataSource ? m_dataSource->data : QList<QStringList>();
  switch (m_Grid_Type) {
    case kWTGridPurchaseList:
    case kWTGridSubscribeList:
      VZTradeGoBack();
      break;
    case kWTGridFundList:
      QX_UI_Public_Proxy::GogoPageWithId(kPageFundPurchase, QString());
      break;
    case kWTGridRedeem:
      VZPostWithObject(kKFSJJRedeemNotification,
                       QVariantMap{{QStringLiteral("fundIndex"), QString::number(row)}});
      break;
    case kWTGridCancel:
      // Without columns there is no id list to hand on.
      if (!_arrayPreId.isEmpty() && row < rows.size())
        VZPostWithObject(kKFSJJCancelNotification, QVariantList{_arrayPreId, rows[row]});
      break;
    case kWTGridHoldings:
      if (row < rows.size() && rows[row].size() >= 2) {
        QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kKFSJJHoldingCodeKey), code);
        QX_UI_Public_Proxy::GogoPageWithId(kPageFundRedeem, QString());
      }
      break;
    default:
      break;
  }
}

// ---- lifecycle

void WTDataGridComponent::willAppear() {
  TradeFixedDataGrid::willAppear();
  const int type = VZWTGridTypeOfPage(getPageId());
  if (type >= 0) m_Grid_Type = type;
}

void WTDataGridComponent::didAppear() {
  appearAndRequest(false);
}

void VZRegisterWTDataGridNibClass() {
  VZRegisterNibClass<WTDataGridComponent>("WTDataGridComponent");
}

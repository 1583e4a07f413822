/*
 * Shows the multi-bank funds, transfer, inner transfer and fund flow lists in one kind of grid. On
 * appearance the page id picks the grid type, and the type picks the request text, so setPageType
 * has to run before getRequestText. An answer arrives in tableTaken, which keeps the fund codes by
 * row and may add totals rows to the funds grid. A row tap publishes the kept code of that row.
 */
#include "trade/bank/dyh_data_grid.h"

#include <algorithm>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "config/page_ids.h"
#include "kit/vz_containers.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view.h"
#include "platform/ui/view_animation.h"
#include "trade/bank/dyh_requests.h"
#include "trade/bank/dyh_totals.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

int VZDYHGridTypeOfPage(int pageId) {
  switch (pageId) {
    case kPageMutiBankFundsSum:
      return kDYHGridFunds;
    case kPageMutiBankTransferHistory:
      return kDYHGridTransfers;
    case kPageMutiBankInnerHistory:
      return kDYHGridInnerTransfers;
    case kPageMutiBankFlowHistory:
      return kDYHGridFundFlow;
    default:
      return -1;
  }
}

DYHDataGridComponent::DYHDataGridComponent(QWidget* parent)
    : TradeFixedDataGrid(TradeFixedGridFill::SpreadColumns, parent) {}

DYHDataGridComponent::DYHDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : TradeFixedDataGrid(TradeFixedGridFill::SpreadColumns, decoding, parent) {}

void DYHDataGridComponent::onFinishInflate() {
  TradeFixedDataGrid::onFinishInflate();
  // Taken from the request id, while m_Grid_Type comes from the page id; this flag later decides
  // in tableTaken whether totals are possible.
  _bHuiZong = _protocalId == kRequestIdMultiBankFunds;
  // The account funds' grid spreads its columns over the wide window.
  if (_bHuiZong) setProperty(kVZTurnsWithWindowProperty, true);
  if (m_tips) m_tips->setText(QString::fromUtf8(kDYHGridNoRowsText));
}

void DYHDataGridComponent::setPageType() {
  const int type = VZDYHGridTypeOfPage(getPageId());
  // A page id outside the four gives -1, and the grid then keeps the type it had.
  if (type >= 0) m_Grid_Type = type;
}

// ---- requests

QString DYHDataGridComponent::getRequestText() {
  if (_fundCode.isNull()) _fundCode = QString("");
  if (_fundCompany.isNull()) _fundCompany = QString("");
  const int id = getDataGridInstanceId();
  const int requestId = VZTradeGridLabelInt(_propertyProtocalId);
  std::optional<QString> text;
  switch (m_Grid_Type) {
    case kDYHGridFunds:
      text = TradeFixedDataGrid::getRequestText();
      break;
    case kDYHGridTransfers:
    case kDYHGridInnerTransfers:
    case kDYHGridFundFlow:
      if (_bQueryHistory) {
        // The fund flow's history has the next request id: a label of N asks under N + 1, while
        // both transfer grids ask under N in either mode.
        const int historyId = m_Grid_Type == kDYHGridFundFlow ? requestId + 1 : requestId;
        text = VZDYHPageRequest(id, historyId, _startRow, _rows).text();
      } else {
        text = VZDYHRecordsRequest(id, requestId, QString(), QString(), _startRow, _rows, 0).text();
      }
      break;
    default:
      break;
  }
  // A grid type without a case leaves text unset, which becomes a null string here.
  return text.value_or(QString());
}

void DYHDataGridComponent::freshData(QObject* sender) {
  if (!qobject_cast<VZBarButtonItem*>(sender)) {
    Fun_Vz_Trace_ToFile("DYHDataGrid: refresh from a sender that is no bar button item, ignored");
    return;
  }
  QX_UI_Public_Proxy::SetCurPageNeedRequest();
}

// ---- answers

std::vector<TradeTextRow> DYHDataGridComponent::textRows() {
  return fixedTextRows(loginAfterTipRow());
}

bool DYHDataGridComponent::pageWantsTotals() const {
  const QVariantMap entry =
      QSConfigLoader::sharedInstance()->mutiBank().value(QString::number(getPageId())).toMap();
  const QString value = entry.value(QLatin1String(kDYHGridTotalsKey)).toString();
  // A missing, empty, "0" or non-numeric value means no totals, as toInt gives 0 for text that is
  // no number.
  return !value.isEmpty() && value.toInt() != 0;
}

void DYHDataGridComponent::tableTaken(CVZStuffTableStruct* table, bool direct) {
  takeSortEcho(table);
  // Read from the table before totals are appended, so the list holds no entry for a totals row;
  // didSelectRowAtIndexEnd relies on that.
  _arrayStockCode = VZTradeGridColumnTexts(table, kTradeFieldFundCode);
  if (!table->GetBodyText() || !_bHuiZong || !pageWantsTotals() || !m_dataSource) return;
  appendTotals(table);
  // The count is read after appendTotals, so the layout has room for the totals rows.
  if (direct) layoutContentSubView(static_cast<int>(m_dataSource->data.size()));
}

// The currencies of the rows, the usual three first: one totals row each, as money of different
// currencies does not add up.
QStringList VZDYHGridCurrencies(const QStringList& currencyTexts) {
  // For example 港币, an empty text, 欧元, 人民币, 港币 gives 人民币, 港币, 欧元: known ones in fixed order, then
  // others as first met, without blanks or repeats.
  QStringList found;
  for (const char* known : {"人民币", "美元", "港币"})
    if (currencyTexts.contains(QString::fromUtf8(known))) found.append(QString::fromUtf8(known));
  for (const QString& text : currencyTexts)
    if (!text.isEmpty() && !found.contains(text)) found.append(text);
  return found;
}

void DYHDataGridComponent::appendTotals(CVZStuffTableStruct* table) {
  // The smaller count keeps _arrayPreId[c] in range and the row no wider than the titles.
  const int columns = static_cast<int>(std::min(m_dataSource->titles.size(), _arrayPreId.size()));
  const QStringList currencyTexts = VZTradeGridColumnTexts(table, kTradeFieldCurrency);
  QStringList currencies = VZDYHGridCurrencies(currencyTexts);
  // One currency (or none named): a single totals row over every row.
  if (currencies.size() < 2) currencies = QStringList{QString()};
  for (const QString& currency : currencies) {
    QStringList row;
    for (int c = 0; c < columns; ++c) {
      const int id = _arrayPreId[c].toInt();
      QString text("");
      if (id == kTradeFieldFundAccount) {
        text = QString::fromUtf8(kDYHGridTotalsTitle);
      } else if (id == kTradeFieldCurrency) {
        // Empty in the single totals row, even when the rows do name their one currency.
        text = currency;
      } else if (id == kTradeFieldOpenDate ||
                 id == kTradeFieldUsableCash) {  // the balance and the usable cash
        QStringList cells = VZTradeGridColumnTexts(table, id);
        if (!currency.isEmpty()) {
          QStringList ofCurrency;
          // Cells and currencies are matched by row index. With 人民币, 美元, 人民币 beside 10, 5, 7, the
          // 人民币 row totals 10 and 7.
          for (int r = 0; r < cells.size() && r < currencyTexts.size(); ++r)
            if (currencyTexts[r] == currency) ofCurrency.append(cells[r]);
          cells = ofCurrency;
        }
        if (!cells.isEmpty()) text = VZDYHTotalText(cells);
      }
      row.append(text);
    }
    m_dataSource->data.append(row);
    // One colour per column, added with every data row so that data and dataColor stay in step.
    m_dataSource->dataColor.append(QList<QColor>(columns, QColor(Qt::black)));
  }
}

// ---- rows and arrows

void DYHDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  // Totals rows lie past the kept codes, so tapping one leaves the public fund code unchanged.
  if (row < 0 || row >= _arrayStockCode.size()) return;
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kDYHGridFundCodePublic), _arrayStockCode[row]);
}

void DYHDataGridComponent::scrollViewDidEndDecelerating(VZScrollView* view) {
  TradeFixedDataGrid::scrollViewDidEndDecelerating(view);
  // Only the right-hand scroll view moves the columns the arrows point to.
  if (view == vRight_) setArrows();
}

void DYHDataGridComponent::setArrows() {
  if (!vRight_) return;
  const VZTradeGridArrows arrows =
      VZTradeFixedGridArrowsAt(_rightPoint.x(), vRight_->frame().width(), vRight_->contentSize().width());
  if (_btnRightArrow) VZSetAlpha(_btnRightArrow, arrows.right);
  if (_btnLeftArrow) VZSetAlpha(_btnLeftArrow, arrows.left);
}

// ---- lifecycle

void DYHDataGridComponent::willAppear() {
  TradeFixedDataGrid::willAppear();
  // Each appearance leaves history mode and returns to row 0, so the next request asks for the
  // first records again.
  _bQueryHistory = false;
  setPageType();
  _startRow = 0;
}

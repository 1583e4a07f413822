/*
 * Writes the list requests of the margin pages, takes in their answers and acts on row taps. The
 * page id chooses the form of the request text, and a query posted through requestDataWithPara is
 * stored so that later calls of requestData repeat it with the current paging. An answer leaves
 * the stock codes by row and the echoed sort in members, which the tap handler and the title
 * drawing read afterwards. willAppear drops the stored query, and didAppear then asks for the
 * list.
 */
#include "trade/margin/rzrq_data_grid.h"

#include <QDateTime>

#include <optional>

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "config/page_ids.h"
#include "kit/request_sections.h"
#include "kit/vz_containers.h"
#include "kit/vz_time.h"
#include "pages/market/table_pming.h"
#include "platform/notification_center.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_work.h"
#include "ui/tab_frame.h"

namespace {

// Must stay the same text as kFormTradeNotification in rzrq_form.cpp; otherwise a row tap no
// longer reaches the forms that observe it.
constexpr const char* kTradeNotification = "RZRQ_TRADE_Notification";
constexpr const char* kCancelNotification = "RZRQ_WTCD_Notification";
constexpr const char* kCollateralCancelNotification = "RZRQ_DBPHZCD_Notification";

bool In(int id, std::initializer_list<int> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The date is taken from VZClockNow and converted to local time before the time of day is cut off,
// so the day changes at local midnight.
QString DataGridToday() {
  return QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds)
      .toLocalTime()
      .date()
      .toString(QStringLiteral("yyyyMMdd"));
}

// The paging pair's first index: after the caller's last "ctrlid_N".
int NextPairIndex(const QString& caller) {
  // A text whose last pair is "ctrlid_2" gives 3, so the paging goes in as pairs 3 and 4 and
  // leaves the caller's own pairs untouched.
  return static_cast<int>(VZReadRequestLines(caller).NextControlIndex());
}

// The page's first row and row count as pairs n and n + 1, inside a count the caller's text wrote.
VZRequestText& PagePairs(VZRequestText& text, int n, int startRow, int rows) {
  return text.continuedControls(
      n, {{kTradeCtrlFirstRow, QString::number(startRow)}, {kTradeCtrlRowCount, QString::number(rows)}});
}

// A text without a value becomes an empty string, which requestData takes as the sign to send
// nothing.
QString Written(const VZRequestText& text) {
  return text.text().value_or(QString());
}

}  // namespace

QString VZRZRQGridCallerText(int instanceId, const QString& caller, int startRow, int rows, bool lineEnd) {
  VZRequestText text = VZRequestText::Section(instanceId);
  text.lines(lineEnd ? caller + QStringLiteral("\r\n") : caller);
  return Written(PagePairs(text, NextPairIndex(caller), startRow, rows));
}

// The left part, the paging pair and the right part must be written in this order. The pair takes
// the numbers 0 and 1 without looking at the left part, unlike the single caller text, whose pairs
// are counted first.
QString VZRZRQGridSplitText(int instanceId, const QVariantMap& parts, int startRow, int rows) {
  VZRequestText text = VZRequestText::Section(instanceId);
  text.lines(parts.value(QString::fromLatin1(kTradeGridLeftPartKey)).toString() + QStringLiteral("\r\n"));
  PagePairs(text, 0, startRow, rows);
  text.body(parts.value(QString::fromLatin1(kTradeGridRightPartKey)).toString());
  return Written(text);
}

namespace {

// "[instance]\r\nid=<id>\r\n", then "reqctrl=<reqctrl>\r\n" when one is given, the pair count and the pairs.
QString Request(const RZRQGridRequest& in, std::optional<int> reqctrl, std::vector<VZRequestControl> pairs) {
  VZRequestText text(in.instanceId, in.protocolId);
  if (reqctrl) text.reqctrl(*reqctrl);
  return Written(text.controls(pairs));
}

std::vector<VZRequestControl> Paging(const RZRQGridRequest& in) {
  return {{kTradeCtrlFirstRow, QString::number(in.startRow)}, {kTradeCtrlRowCount, QString::number(in.rows)}};
}

// Pairs are numbered by position, so the order of joining shows in the text. KindRequest, for
// instance, puts the kind first, then the first row and the row count.
std::vector<VZRequestControl> With(std::vector<VZRequestControl> first,
                                   const std::vector<VZRequestControl>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// A paged refresh of list kind 0 or 1 (a debt list's open or repaid debts).
QString KindRequest(const RZRQGridRequest& in, int kind) {
  return Request(in, kTradeReqCtrlRefresh, With({{kTradeCtrlStrategy, QString::number(kind)}}, Paging(in)));
}

}  // namespace

// The rules are tried from top to bottom and the first match returns, so their order is part of
// the result. Page ids come before the debt lists' request ids: a page named in an earlier group
// keeps that group's text whatever its protocolId is.
QString VZRZRQGridRequestText(const RZRQGridRequest& in) {
  const int p = in.pageId;
  if (In(p, {kPageMarginSellToRepay, kPageMarginBuyToReturnDebt, kPageMarginSellToRepayDebt, kPageMarginDebt,
             kPageMarginAssets, kPageMarginDebtAssets, kPageMarginCreditStock}))
    return KindRequest(in, 0);
  if (In(p, {kPageMarginFundDetail, kPageMarginFundDetailMore}))
    return Request(in, std::nullopt,
                   With({{kTradeCtrlStartDate, in.startDate}, {kTradeCtrlEndDate, in.endDate}}, Paging(in)));
  if (In(p, {kPageMarginDayTrade, kPageMarginDayTradeMore})) return KindRequest(in, 1);
  if (In(p, {kPageMarginFinancingRepaid, kPageMarginLendingRepaid, kPageMarginDeliveryNote}))
    return in.callerParts.isEmpty()
               ? KindRequest(in, 1)
               : VZRZRQGridSplitText(in.instanceId, in.callerParts, in.startRow, in.rows);
  if (In(p, {kPageMarginFinancingTargets, kPageMarginRepayList, kPageMarginLendingTargets,
             kPageMarginFinancingDebts, kPageCreditAsset, kPageMarginReturnList, kPageMarginContracts,
             kPageMarginHistoryTrades, kPageMarginHistoryOrders})) {
    // Null, not empty, means that no query was posted. An empty but non-null text still takes the
    // caller's route, so code that resets _reqStr must assign QString().
    if (!in.callerText.isNull())
      return VZRZRQGridCallerText(in.instanceId, in.callerText, in.startRow, in.rows, true);
    return Request(in, kTradeReqCtrlFundSubmit, Paging(in));
  }
  // The debt lists' refresh has always gone with its last line open.
  if (in.protocolId == kRequestIdFinancingDebts || in.protocolId == kRequestIdLendingDebts)
    return Written(
        VZRequestText(in.instanceId, in.protocolId).reqctrl(kTradeReqCtrlRefresh).leaveLastLineOpen());
  if (In(p,
         {kPageMarginTrustCancel, kPageMarginCollateralCancel, kPageMarginCollateralIn,
          kPageMarginCollateralOut, kPageMarginDirectReturn, kPageMarginCashFlow, kPageMarginLendingDebts}) ||
      in.protocolId == kRequestIdMarginStocks) {
    if (!in.callerText.isNull())
      return VZRZRQGridCallerText(in.instanceId, in.callerText, in.startRow, in.rows, true);
    return Request(in, std::nullopt, Paging(in));
  }
  // A page that no rule names sends its request id alone, without paging. A new page that needs
  // page turns must be added to one of the groups above.
  return Written(VZRequestText(in.instanceId, in.protocolId));
}

RZRQDataGridComponent::RZRQDataGridComponent(QWidget* parent) : TradeDataGridComponent(parent) {}

RZRQDataGridComponent::RZRQDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : TradeDataGridComponent(decoding, parent) {}

// Copies the widget's state into a plain struct, so the text rules work without a widget and
// depend only on these values.
RZRQGridRequest RZRQDataGridComponent::requestParts() {
  RZRQGridRequest in;
  in.pageId = getPageId();
  in.instanceId = getDataGridInstanceId();
  in.protocolId = _protocalId;
  in.startRow = _startRow;
  in.rows = _rows;
  in.startDate = _startDate;
  in.endDate = _endDate;
  in.callerText = _reqStr;
  in.callerParts = _reqDict;
  return in;
}

void RZRQDataGridComponent::requestData(bool wait) {
  setParentViewWaitViewActivity(true);
  TradeRequest request;
  request.requestType = kTradeRequestBusiness;
  request.pageId = getPageId();
  request.instanceId = getDataGridInstanceId();
  request.text = VZRZRQGridRequestText(requestParts());
  // Empty: the writer refused a value; nothing goes.
  if (request.text.isEmpty()) return;
  // The argument only decides queueing; the wait view is switched on above for either value.
  request.queue = wait;
  VZSendTradeRequest(request);
}

// A string is a whole query and a map a split one. Each is stored before sending, since
// requestData reads the stored form for later pages. A value of another type sends nothing and
// leaves the stored query as it is.
void RZRQDataGridComponent::requestDataWithPara(const QVariant& object) {
  const int id = getDataGridInstanceId();
  if (object.typeId() == QMetaType::QString) {
    _reqStr = object.toString();
    // A text without its last line end (the fund detail's) gets one, or the paging pair would join its
    // last value.
    sendOwnText(VZRZRQGridCallerText(id, _reqStr, 0, _rows, !_reqStr.endsWith(QStringLiteral("\r\n"))));
  } else if (object.typeId() == QMetaType::QVariantMap) {
    _reqDict = object.toMap();
    sendOwnText(VZRZRQGridSplitText(id, _reqDict, _startRow, _rows));
  }
}

void RZRQDataGridComponent::readSortEcho(CVZStuffBaseStruct* answer) {
  // Reset first, so that an answer without a sort echo, or one that is no table, leaves no arrow
  // from the answer before. The order counts only while this id is not -1.
  m_echoSortId = -1;
  if (!answer || !answer->IsTableData()) return;
  const CVZHashTable<long>* extras = static_cast<CVZStuffTableStruct*>(answer)->GetExIntText();
  if (!extras) return;
  if (const long* id = extras->FindObj(kDataIdSortColumn)) m_echoSortId = int(*id);
  if (const long* order = extras->FindObj(kDataIdSortOrder)) m_echoSortOrder = int(*order);
}

void RZRQDataGridComponent::setData(CVZStuffBaseStruct* answer) {
  // Read before the base class takes the answer, so that a title drawn during that call already
  // shows this answer's sort.
  readSortEcho(answer);
  if (answer && answer->IsTableData()) {
    _arrayStockCode.clear();
    if (auto* texts = static_cast<CVZStuffTableStruct*>(answer)->GetBodyText()) {
      if (const CVZArrayPtr<CVZString16>* codes = texts->FindObj(kTradeFieldCode)) {
        for (int r = 0; r < codes->GetSize(); ++r) {
          const CVZString16* cell = codes->GetAt(r);
          // A missing cell adds an empty string instead of being skipped. Index r must stay row r,
          // because didSelectRowAtIndexEnd looks the code up by row number.
          _arrayStockCode.append(
              cell ? QString::fromUtf16(reinterpret_cast<const char16_t*>(cell->Ptr()), cell->GetLength())
                   : QString());
        }
      }
    }
  }
  // The list is copied here and put back after the base call, so the codes read above hold
  // whatever that call does to the member. The sort members are set after it for the same reason.
  const QStringList codes = _arrayStockCode;
  TradeDataGridComponent::setData(answer);
  if (answer && answer->IsTableData()) {
    _arrayStockCode = codes;
    _sortDataId = m_echoSortId;
    _sortOrder = m_echoSortOrder;
  }
}

void RZRQDataGridComponent::creatLabelAndShow(const QStringList& titles, int rows) {
  QStringList shown = titles;
  // The echoed id is looked up among the column ids to find its title. With the ids 2102 and 2121,
  // an echo of 2121 and order 0, the second title gets "↑"; any other order gives "↓". The size
  // check covers a title list shorter than the id list.
  const int column = int(_arrayPreId.indexOf(QString::number(m_echoSortId)));
  if (m_echoSortId != -1 && column >= 0 && column < shown.size())
    shown[column] = shown[column] + (m_echoSortOrder == 0 ? QStringLiteral("↑") : QStringLiteral("↓"));
  TradeDataGridComponent::creatLabelAndShow(shown, rows);
}

void RZRQDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  // A row without a stored code does nothing. This also covers a table that came without a code
  // column, as setData leaves the list empty then.
  if (row < 0 || row >= _arrayStockCode.size()) return;
  const QVariantMap params{{QString::fromLatin1(kRZRQGridFundCodeKey), _arrayStockCode.at(row)}};
  auto open = [&](int pageId) { QX_UI_Public_Proxy::GogoPageWithIdAndParams(pageId, params); };
  switch (getPageId()) {
    case kPageMarginFinancingTargets:
      open(kPageMarginFinancingBuy);
      break;
    case kPageMarginRepayList:
      open(kPageMarginSellToRepay);
      break;
    case kPageMarginTrustCancel:
      // This page gets the row number as text, not the code, so the receiver has to look at the
      // same rows as the grid.
      VZPostWithObject(kCancelNotification, QVariantMap{{QStringLiteral("fundIndex"), QString::number(row)}});
      break;
    case kPageCreditAsset:
      open(kPageMarginShortSell);
      break;
    case kPageMarginContracts:
      // The contracts are no list of the short-sale form: the form opens above them and back returns.
      VZGoToPageAboveCurPage(kPageMarginShortSell, params);
      break;
    case kPageMarginReturnList:
      open(kPageMarginBuyToReturn);
      break;
    case kPageMarginCollateralCancel: {
      const QStringList cells =
          m_dataSource && row < m_dataSource->data.size() ? m_dataSource->data[row] : QStringList();
      // Sends two lists, the column ids and the cells of the row, so the receiver can find a cell
      // by the position of its id. The cells are empty when the data source lacks the row.
      VZPostWithObject(kCollateralCancelNotification,
                       QVariantMap{{QStringLiteral("DBPHZCD_PARA"),
                                    QVariantList{QVariant(_arrayPreId), QVariant(cells)}}});
      break;
    }
    case kPageMarginFinancingDetail:
      open(kPageMarginSellToRepayDebt);
      break;
    case kPageMarginLendingDetail:
      open(kPageMarginBuyToReturnDebt);
      break;
    default:
      // Pages without a case of their own announce the code. A form beside the grid that called
      // observeGrid picks it up and starts its lookup.
      VZPostWithObject(kTradeNotification, params);
      break;
  }
}

void RZRQDataGridComponent::willAppear() {
  // Each appearance starts with no stored query and with today as both dates. Dates set before
  // this call are lost, so setStartDate and setEndDate must come after it.
  _reqStr = QString();
  _reqDict.clear();
  _startDate = _endDate = DataGridToday();
  TradeDataGridComponent::willAppear();
}

void RZRQDataGridComponent::didAppear() {
  TradeDataGridComponent::didAppear();
  requestData(false);
}

void VZRegisterRZRQDataGridNibClass() {
  VZRegisterNibClass<RZRQDataGridComponent>("RZRQDataGridComponent");
}

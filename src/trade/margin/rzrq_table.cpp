/*
 * Serves many kinds of margin list with one table class, by looking up the request id and the
 * column layout under the list type. Answers are held in _dataArray as one list per column slot,
 * and tableAnswered evens out their lengths before cells, colours and taps read them by slot and
 * row. Depending on the type, a tap posts a notification, opens a page or does nothing. Slot
 * numbers are fixed by the layouts, so moving a column means checking the slot constants and the
 * colour rule too.
 */
#include "trade/margin/rzrq_table.h"

#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "platform/notification_center.h"
#include "trade/kit/trade_list_cell.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/qs_config_loader.h"

namespace {

constexpr int kNone = kTradeTableNoColumn;
// These are positions in a layout and not data ids. The stock, debt and financing layouts have the
// code last, at 8. The collateral-in layout has no profit percent column, so its code stands one
// place earlier, at 7.
constexpr int kCodeSlot = 8;
constexpr int kCollateralInCodeSlot = 7;
// The usable shares in the stock layout, which both types that read this slot use. In the
// collateral-in layout they stand at 4, so this constant does not fit there.
constexpr int kAvailableSlot = 5;
// Rows of the stock lists with more values than this are coloured by their third value.
constexpr int kColouredMinValues = 8;

bool IsStockList(int type) {
  // Exactly the types given kStocks in Variants(). A type that gains or loses that layout must be
  // changed here as well, since tbViewCellColor relies on the profit being in slot 2.
  return type == kRZRQSellOnLending || type == kRZRQCollateralOut || type == kRZRQCollateralSell ||
         type == kRZRQSellToRepay || type == kRZRQCreditFunds;
}

// One list type: its request and its slots 0..8, by data id as the margin lists read them
// (trade_field_ids.h).
struct RZRQTableVariant {
  int protocolId;
  // Each layout has nine entries, and kNone fills the places a list does not use, so slot numbers
  // stay put.
  std::vector<int> columns;
};

// A row a list type, in the order of RZRQTableType.
const std::vector<RZRQTableVariant>& Variants() {
  static const std::vector<int> kStocks = {
      kTradeFieldName,          kTradeFieldMarketValue, kTradeFieldProfit,
      kTradeFieldProfitPercent, kTradeFieldShares,      kTradeFieldUsableShares,
      kTradeFieldCostPrice,     kTradeFieldProfitRatio, kTradeFieldCode};
  static const std::vector<int> kDebts = {
      kTradeFieldName,         kTradeFieldMarketValue,     kTradeFieldLendingReturned,
      kTradeFieldLendingDebt,  kTradeFieldLendingInterest, kTradeFieldOpenDate,
      kTradeFieldMaturityDate, kTradeFieldDebtContract,    kTradeFieldCode};
  static const std::vector<int> kIn = {kTradeFieldName,        kTradeFieldMarketValue,  kTradeFieldProfit,
                                       kTradeFieldShares,      kTradeFieldUsableShares, kTradeFieldCostPrice,
                                       kTradeFieldProfitRatio, kTradeFieldCode,         kNone};
  // The code is in slot 1 here, where rowCode does not look; a tap on this list passes the whole
  // row instead.
  static const std::vector<int> kCollateralCancel = {
      kTradeFieldName,      kTradeFieldCode,        kTradeFieldOrderNumber,
      kTradeFieldOrderTime, kTradeFieldOrderAmount, kTradeFieldOperation,
      kTradeFieldState,     kTradeFieldContract,    kNone};
  static const std::vector<int> kFinancing = {kTradeFieldName,
                                              kTradeFieldDebt,
                                              kTradeFieldDebtRepaid,
                                              kTradeFieldDebtOwed,
                                              kTradeFieldFinancingInterest,
                                              kTradeFieldOpenDate,
                                              kTradeFieldMaturityDate,
                                              kTradeFieldDebtContract,
                                              kTradeFieldCode};
  // Shared by the orders to cancel and the day's orders. It has no code column, so a tap to cancel
  // sends the row number.
  static const std::vector<int> kOrders = {
      kTradeFieldName,      kTradeFieldOrderTime,   kTradeFieldOrderPrice,
      kTradeFieldDealPrice, kTradeFieldOrderAmount, kTradeFieldDealAmount,
      kTradeFieldOperation, kTradeFieldState,       kNone};
  static const std::vector<int> kTrades = {kTradeFieldName,
                                           kTradeFieldDealNumber,
                                           kTradeFieldDealPrice,
                                           kTradeFieldDealAmount,
                                           kTradeFieldDealValue,
                                           kTradeFieldOperation,
                                           kTradeFieldProfitRatio,
                                           kNone,
                                           kNone};
  // The index is the list type itself, so an entry inserted in the middle would shift the request
  // and columns of all types after it. Each entry copies its layout, which lets several types
  // share one.
  static const std::vector<RZRQTableVariant> kVariants = {
      {kRequestIdMarginStocks, kStocks},                   // kRZRQSellOnLending
      {kRequestIdLendingDebts, kDebts},                    // kRZRQDirectReturn
      {kRequestIdCollateralInList, kIn},                   // kRZRQCollateralIn
      {kRequestIdMarginStocks, kStocks},                   // kRZRQCollateralOut
      {kRequestIdCollateralTransfers, kCollateralCancel},  // kRZRQCollateralCancel
      {kRequestIdFinancingDebts, kFinancing},              // kRZRQFinancingDebts
      {kRequestIdLendingDebts, kDebts},                    // kRZRQLendingDebts
      {kRequestIdCreditOrderCancel, kOrders},              // kRZRQOrderCancel
      {kRequestIdLendingDebts, kDebts},                    // kRZRQBuyToReturn
      {kRequestIdMarginStocks, kStocks},                   // kRZRQCollateralSell
      {kRequestIdMarginStocks, kStocks},                   // kRZRQSellToRepay
      {kRequestIdMarginTrades, kTrades},                   // kRZRQDayTrades
      {kRequestIdMarginOrders, kOrders},                   // kRZRQDayOrders
      {kRequestIdMarginStocks, kStocks},                   // kRZRQCreditFunds
  };
  return kVariants;
}

}  // namespace

RZRQTable::RZRQTable(QWidget* parent) : TradeTypedTable(parent) {}

RZRQTable::RZRQTable(VZNibDecoding decoding, QWidget* parent) : TradeTypedTable(decoding, parent) {}

QStringList RZRQTable::tableTypeNames() const {
  QStringList names;
  for (const char* name : kRZRQTableTypeNames) names << QLatin1String(name);
  return names;
}

const std::vector<std::vector<int>>& RZRQTable::columnIds() const {
  // Built once from Variants(), so the layouts are written down in one place. It is static because
  // the method returns a reference, which must stay valid after the call.
  static const std::vector<std::vector<int>> kIds = [] {
    std::vector<std::vector<int>> ids;
    for (const RZRQTableVariant& variant : Variants()) ids.push_back(variant.columns);
    return ids;
  }();
  return kIds;
}

int RZRQTable::getProtocalId() const {
  const std::vector<RZRQTableVariant>& variants = Variants();
  // A type below zero or past the last entry gets the margin stocks request, so the vector is not
  // read out of bounds.
  return m_TableType >= 0 && m_TableType < int(variants.size()) ? variants[m_TableType].protocolId
                                                                : kRequestIdMarginStocks;
}

QString RZRQTable::getRequestText() {
  const int instance = int(getInstanceId());
  // The collateral-in list asks from row 0 and sends no reqctrl, the debt lists send only the
  // refresh reqctrl, and the other types keep the base class's text. When text() yields nothing,
  // the result is an empty string.
  switch (m_TableType) {
    case kRZRQCollateralIn:
      return VZRequestText(instance, getProtocalId()).line("startrow", 0).text().value_or(QString());
    case kRZRQDirectReturn:
    case kRZRQFinancingDebts:
    case kRZRQLendingDebts:
    case kRZRQBuyToReturn:
      return VZRequestText(instance, getProtocalId())
          .reqctrl(kTradeReqCtrlRefresh)
          .text()
          .value_or(QString());
    default:
      return TradeTypedTable::getRequestText();
  }
}

QString RZRQTable::tipText() const {
  return QString::fromUtf8(kRZRQNoResults);
}

QString RZRQTable::pageTitle() const {
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& data = getPageData();
  // The page data pointer can be null; the title is then looked up with an empty map.
  return config->getPageTitle(config->rzrq(), data ? *data : QVariantMap(), getPageId());
}

std::vector<TradeTextRow> RZRQTable::textRows() {
  TradeTextRow trading;
  trading.textId = kTradeTextSessionLost;
  trading.action = TradeTextAction::LoginAfterTip;
  trading.clearsLogin = true;
  trading.delayMs = kRZRQTableLoginDelayMs;
  // The copy keeps action and delay the same for both sessions; text id, clearing and login page
  // are then set apart.
  TradeTextRow credit = trading;
  credit.textId = kTradeTextCreditSessionLost;
  credit.clearsLogin = false;
  credit.pageId = kPageCreditLogin;
  std::vector<TradeTextRow> rows{trading, credit};
  // An accepted or cancelled order can leave the rows shown out of date, so these texts ask for
  // the list again.
  for (int id : {kTradeTextBuyAccepted, kTradeTextSellAccepted, kTradeTextCancelled}) {
    TradeTextRow again;
    again.textId = id;
    again.action = TradeTextAction::Refresh;
    rows.push_back(again);
  }
  TradeTextRow quiet;
  quiet.textId = kTradeTextQuiet;
  quiet.silent = true;
  rows.push_back(quiet);
  return rows;
}

void RZRQTable::tableAnswered() {
  // One value per slot and row: a short column is padded, never shifted into another row. A column the
  // answer lacks stays without values.
  const qsizetype rows = _dataArray.isEmpty() ? 0 : _dataArray.first().size();
  // Slot 0 sets the row count and is not changed, so the loop starts at 1. With three names, a
  // slot of two values gets one empty string and a slot of five is cut to three.
  for (int slot = 1; slot < _dataArray.size(); ++slot) {
    QStringList& list = _dataArray[slot];
    // An empty list is not padded, so a column the answer lacks can still be told from one with
    // blank values. slotText gives an empty string in both cases.
    if (getKeyIDAtIndex(slot) == kNone || list.isEmpty()) continue;
    if (list.size() > rows) list.resize(rows);
    while (list.size() < rows) list.append(QString());
  }
}

VZTableViewCell* RZRQTable::cellForValues(VZTableView* table, const QStringList& values,
                                          const QColor& colour) {
  RZRQTableCell* cell = VZRZRQTableCell(table);
  if (cell) cell->setText(m_TableType, values, colour);
  return cell;
}

QColor RZRQTable::tbViewCellColor(int tableType, const QStringList& values) const {
  // Eight values are enough for a colour, and the size test also makes reading index 2 valid. A
  // leading number of -1.5 gives the fall colour; zero counts as a rise.
  if (!IsStockList(tableType) || values.size() < kColouredMinValues) return Qt::black;
  return VZLeadingNumber(values.at(2)) < 0 ? kVZTradeFallColour : kVZTradeRiseColour;
}

QString RZRQTable::slotText(int slot, int r) const {
  // value() returns an empty list for a slot out of range, so callers may pass any slot and row
  // and get an empty string where nothing is held.
  const QStringList list = _dataArray.value(slot);
  return r >= 0 && r < list.size() ? list.at(r).trimmed() : QString();
}

QString RZRQTable::rowCode(int r) const {
  return slotText(m_TableType == kRZRQCollateralIn ? kCollateralInCodeSlot : kCodeSlot, r);
}

void RZRQTable::rowTapped(int r) {
  const QString code = rowCode(r);
  const QVariantMap params{{QLatin1String(kRZRQFundCodeKey), code}};
  switch (m_TableType) {
    case kRZRQSellOnLending:
    case kRZRQBuyToReturn:
    case kRZRQDirectReturn:
    case kRZRQCollateralIn:
    case kRZRQCollateralOut:
      // A row without a code posts nothing, so a receiver is not sent an empty one.
      if (!code.isEmpty()) VZPostWithObject(kRZRQTradeNotification, params);
      break;
    case kRZRQCollateralSell:
    case kRZRQSellToRepay:
      if (code.isEmpty()) break;
      // The two selling lists add the row's usable shares to the code; the lists above send the
      // code alone.
      VZPostWithObject(kRZRQTradeNotification,
                       QVariantMap{{QLatin1String(kRZRQFundCodeKey), code},
                                   {QLatin1String(kRZRQAvailableKey), slotText(kAvailableSlot, r)}});
      break;
    case kRZRQCollateralCancel:
      // The row is checked against slot 0, which sets the row count, since this list is not
      // identified by a code.
      if (r >= 0 && r < _dataArray.value(0).size())
        VZPostWithObject(kRZRQCollateralCancelNotification,
                         QVariantMap{{QLatin1String(kRZRQCollateralCancelKey), rowIdsAndTexts(r)}});
      break;
    case kRZRQFinancingDebts:
      // The debt lists open another page and hand it the code as a parameter, where the lists
      // above post a notification.
      if (!code.isEmpty()) QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageMarginSellToRepayDebt, params);
      break;
    case kRZRQLendingDebts:
      if (!code.isEmpty()) QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageMarginBuyToReturnDebt, params);
      break;
    case kRZRQOrderCancel:
      // The order is named by its row number alone, which has a meaning only against the list as
      // it is loaded now.
      if (r >= 0 && r < _dataArray.value(0).size())
        VZPostWithObject(kRZRQCancelNotification,
                         QVariantMap{{QStringLiteral("fundIndex"), QString::number(r)}});
      break;
    // Day trades, day orders and credit funds end here: a tap on them does nothing.
    default:
      break;
  }
}

void VZRegisterRZRQTableNibClasses() {
  VZRegisterNibClass<RZRQTable>("RZRQTable");
  VZRegisterTradeListCellNibClasses();
}

/*
 * Drives seven fund lists from one table: the table type picks a row of Variants(), which gives
 * the request id and the data id shown in each slot. Answers are kept by column in _dataArray, and
 * tableAnswered passes whole columns to the forms on the page. A later tap then sends only the
 * row's index into those columns, or for a holding opens the redemption page. Because columns are
 * read by slot number, the slot order in Variants() and the indexes in tableAnswered and rowTapped
 * must change together. Notifications are observed only while the page is shown.
 */
#include "trade/fund/kfsjj_table.h"
#include "comm/trade_text_ids.h"
#include "trade/kit/history_search.h"

#include <QDateTime>

#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "config/page_ids.h"
#include "kit/vz_time.h"
#include "platform/notification_center.h"
#include "trade/kit/trade_list_cell.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/qs_config_loader.h"

namespace {

// Marks a slot for which the list type has no data, which keeps the later slots at their numbers.
constexpr int kNone = kTradeTableNoColumn;

}  // namespace

// The digits 01 are literal text in the date format, so 17 March 2024 gives "20240301". On the
// first of a month this equals VZFundToday(), and the range is that single day.
QString VZFundMonthStart() {
  return VZTradeToday().toString(QStringLiteral("yyyyMM01"));
}

QString VZFundToday() {
  return VZTradeToday().toString(QStringLiteral("yyyyMMdd"));
}

namespace {

// One list type: its request and its slots 0..8 by data id.
struct KFSJJTableVariant {
  int protocolId;
  std::vector<int> columns;
};

// A row a list type, in the order of KFSJJTableType.
const std::vector<KFSJJTableVariant>& Variants() {
  // Indexed directly by the table type, so a row must keep the position of its enum value.
  // Redemption, holdings and dividend send the same request and differ in what they show or do
  // with it. The dividend and not-due rows put the code in slot 0 and the name in slot 1, the
  // reverse of the others.
  static const std::vector<KFSJJTableVariant> kVariants = {
      // kKFSJJRedeem
      {.protocolId = kRequestIdFundList,
       .columns = {kTradeFieldFundName, kTradeFieldFundCode, kTradeFieldFundUnits, kTradeFieldFundUsableUnits,
                   kTradeFieldFundNav, kTradeFieldFundCostNav, kTradeFieldMarketValue, kTradeFieldProfit,
                   kNone}},
      // kKFSJJCancel
      {.protocolId = kRequestIdFundCancellable,
       .columns = {kTradeFieldFundName, kTradeFieldFundCode, kTradeFieldOrderTime, kTradeFieldOrderNumber,
                   kTradeFieldFundOperation, kTradeFieldState, kTradeFieldFundOrderMoney,
                   kTradeFieldFundOrderUnits, kTradeFieldContract}},
      // kKFSJJHoldings
      {.protocolId = kRequestIdFundList,
       .columns = {kTradeFieldFundName, kTradeFieldFundCode, kTradeFieldFundUnits, kTradeFieldFundUsableUnits,
                   kTradeFieldFundNav, kTradeFieldFundCostNav, kTradeFieldMarketValue, kTradeFieldProfit,
                   kNone}},
      // kKFSJJDayOrders
      {.protocolId = kRequestIdFundDayOrders,
       .columns = {kTradeFieldFundName, kTradeFieldFundCode, kTradeFieldOrderTime, kNone,
                   kTradeFieldFundOperation, kTradeFieldState, kTradeFieldFundOrderMoney,
                   kTradeFieldFundOrderUnits, kTradeFieldContract}},
      // kKFSJJMonthTrades
      {.protocolId = kRequestIdFundTrades,
       .columns = {kTradeFieldFundName, kTradeFieldFundCode, kTradeFieldDate, kTradeFieldDealNumber,
                   kTradeFieldFundOperation, kTradeFieldDealUnits, kTradeFieldDealValue,
                   kTradeFieldDealAmount, kTradeFieldContract}},
      // kKFSJJDividend
      {.protocolId = kRequestIdFundList,
       .columns = {kTradeFieldFundCode, kTradeFieldFundName, kTradeFieldFundUnits,
                   kTradeFieldFundDividendMode, kNone, kNone, kNone, kNone, kNone}},
      // kKFSJJNotDue
      {.protocolId = kRequestIdNotDue,
       .columns = {kTradeFieldCode, kTradeFieldName, kTradeFieldDate, kTradeFieldDueDate,
                   kTradeFieldSubscribedMoney, kTradeFieldExpectedUnits, kTradeFieldDealValue,
                   kTradeFieldDueState, kNone}},
  };
  return kVariants;
}

}  // namespace

KFSJJTable::KFSJJTable(QWidget* parent) : TradeTypedTable(parent) {}

KFSJJTable::KFSJJTable(VZNibDecoding decoding, QWidget* parent) : TradeTypedTable(decoding, parent) {}

// A name's position in the list is its table type, so kKFSJJTypeNames must keep the order of the
// enum and of Variants().
QStringList KFSJJTable::tableTypeNames() const {
  QStringList names;
  for (const char* name : kKFSJJTypeNames) names << QLatin1String(name);
  return names;
}

// Returns a reference, so the lists are copied out of Variants() once into a static that outlives
// the call.
const std::vector<std::vector<int>>& KFSJJTable::columnIds() const {
  static const std::vector<std::vector<int>> kIds = [] {
    std::vector<std::vector<int>> ids;
    for (const KFSJJTableVariant& variant : Variants()) ids.push_back(variant.columns);
    return ids;
  }();
  return kIds;
}

int KFSJJTable::getProtocalId() const {
  const std::vector<KFSJJTableVariant>& variants = Variants();
  // A type outside the table, such as -1 or 7, gives request id 0 instead of reading past the
  // rows.
  return m_TableType >= 0 && m_TableType < int(variants.size()) ? variants[m_TableType].protocolId : 0;
}

QString KFSJJTable::getRequestText() {
  // Only the month's trades need a date range; the other types use the base's request text. If the
  // text cannot be built, the result is an empty string.
  if (m_TableType != kKFSJJMonthTrades) return TradeTypedTable::getRequestText();
  return VZRequestText(int(getInstanceId()), getProtocalId())
      .reqctrl(kTradeReqCtrlFundSubmit)
      .controls({{kTradeCtrlStartDate, VZFundMonthStart()}, {kTradeCtrlEndDate, VZFundToday()}})
      .text()
      .value_or(QString());
}

QString KFSJJTable::tipText() const {
  return QString::fromUtf8(kKFSJJNoResults);
}

QString KFSJJTable::pageTitle() const {
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  // The page data may be absent; an empty map then stands in, so the title lookup still has
  // something to read.
  const VZPageData& data = getPageData();
  return config->getPageTitle(config->openFund(), data ? *data : QVariantMap(), getPageId());
}

std::vector<TradeTextRow> KFSJJTable::textRows() {
  std::vector<TradeTextRow> rows{VZTradeLoginAtOnceRow()};
  for (int id : {kTradeTextBuyAccepted, kTradeTextSellAccepted, kTradeTextCancelled})
    rows.push_back(
        {.textId = id, .action = TradeTextAction::Refresh, .silent = true, .pageId = kPageTradeLogin});
  TradeTextRow credit;
  credit.textId = kTradeTextQuiet;
  credit.silent = true;
  // This row runs its own step instead of a listed action: it opens the credit login page without
  // showing the text.
  credit.step = [](CVZStuffTextStruct&) { QX_UI_Public_Proxy::GogoPageWithId(kPageCreditLogin, QString()); };
  rows.push_back(credit);
  return rows;
}

void KFSJJTable::didAppear() {
  TradeTypedTable::didAppear();
  // Cleared before observing, so a second appearance with no disappearance between does not
  // register the handlers twice and send each request double.
  m_shownNotices.clear();
  m_shownNotices.observe(QLatin1String(kKFSJJReloadNotification),
                         [this](const QString&, const QVariantMap&) { reloadData(); });
  m_shownNotices.observe(QLatin1String(kKFSJJRequestNotification),
                         [this](const QString&, const QVariantMap& info) { requestDataWithPara(info); });
  // An answer that came while the page was still coming in found no form listening yet (forms beside
  // the list observe from their own appearance on): it is handed on again.
  if (!_dataArray.isEmpty() && !_dataArray.first().isEmpty()) tableAnswered();
}

void KFSJJTable::willDisappear() {
  m_shownNotices.clear();
  TradeTypedTable::willDisappear();
}

// The notification's object must be a string and becomes the request body as it stands; a missing
// object or one of another type sends nothing.
void KFSJJTable::requestDataWithPara(const QVariantMap& userInfo) {
  const QVariant object = userInfo.value(QLatin1String(kVZNotificationObjectKey));
  if (object.typeId() != QMetaType::QString) return;
  requestWithBody(object.toString());
}

// Runs again from didAppear when rows are already held, so a form can receive the same columns
// twice and must treat them as a replacement, not an addition. value() yields an empty list for a
// column that is not there.
void KFSJJTable::tableAnswered() {
  if (m_TableType == kKFSJJRedeem) {
    VZPostWithObject(kKFSJJRedeemDataNotification,
                     QVariantMap{{QStringLiteral("fundName"), _dataArray.value(0)},
                                 {QStringLiteral("fundCode"), _dataArray.value(1)}});
  } else if (m_TableType == kKFSJJDividend) {
    VZPostWithObject(kKFSJJDividendDataNotification,
                     QVariantMap{{QStringLiteral("fundName"), _dataArray.value(1)},
                                 {QStringLiteral("fundCode"), _dataArray.value(0)},
                                 {QStringLiteral("shareType"), _dataArray.value(3)}});
  }
}

VZTableViewCell* KFSJJTable::cellForValues(VZTableView* table, const QStringList& values,
                                           const QColor& colour) {
  KFSJJTableCell* cell = VZKFSJJTableCell(table);
  if (cell) cell->setText(m_TableType, values, colour);
  return cell;
}

QColor KFSJJTable::tbViewCellColor(int tableType, const QStringList& values) const {
  // The emptiness check must come first, because last() may not be called on an empty list. Zero
  // counts as a rise: holdings ending in "0.00" or "12.30" get the rise colour, and "-3.10" stays
  // black.
  if (tableType != kKFSJJHoldings || values.isEmpty()) return Qt::black;
  return VZLeadingNumber(values.last()) >= 0 ? kVZTradeRiseColour : QColor(Qt::black);
}

// The redemption and dividend forms get the row as text, so row 2 goes out as "2" and points into
// the columns sent by tableAnswered. A cancellable order sends its ids and texts instead, as no
// columns were sent before. Day orders, month trades and not-due rows do not react.
void KFSJJTable::rowTapped(int r) {
  const QString row = QString::number(r);
  switch (m_TableType) {
    case kKFSJJRedeem:
      VZPostWithObject(kKFSJJRedeemNotification, QVariantMap{{QStringLiteral("fundIndex"), row}});
      break;
    case kKFSJJCancel:
      VZPostWithObject(kKFSJJCancelNotification, rowIdsAndTexts(r));
      break;
    case kKFSJJHoldings:
      // value(1) is empty when there are no columns, so this check also covers the direct
      // _dataArray[1] below.
      if (r < 0 || r >= _dataArray.value(1).size()) return;
      // The code is published before the page opens, so the redemption page can find it when it
      // comes up.
      QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kKFSJJHoldingCodeKey), _dataArray[1].at(r).trimmed());
      QX_UI_Public_Proxy::GogoPageWithId(kPageFundRedeem, QString());
      break;
    case kKFSJJDividend:
      VZPostWithObject(kKFSJJDividendNotification, QVariantMap{{QStringLiteral("fundIndex"), row}});
      break;
    default:
      break;
  }
}

void VZRegisterKFSJJTableNibClasses() {
  VZRegisterNibClass<KFSJJTable>("KFSJJTable");
  VZRegisterTradeListCellNibClasses();
}

#include "acting_requests.h"

#include "comm/trade_field_ids.h"
#include "pages/account/table_zhuce.h"
#include "pages/home/warning/warning_condition_view.h"
#include "trade/bank/table_dyh.h"
#include "trade/fund/fund_order_form.h"
#include "trade/kit/table_chedan_gj.h"
#include "trade/kit/trade_action.h"
#include "trade/kit/trade_business_base.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/transfer_form.h"
#include "trade/margin/rzrq_form.h"
#include "trade/margin/rzrq_holder.h"
#include "trade/repo/bjhg_business.h"
#include "trade/session/change_password_page.h"
#include "trade/session/lock_pages.h"
#include "trade/transfer/xsb_data_grid.h"

namespace {

template <class... Kinds>
bool IsOneOf(const CompView& component) {
  return (... || (dynamic_cast<const Kinds*>(&component) != nullptr));
}

// A list that acts only in one of its forms: the order list whose rows cancel (the other kinds list
// positions, deals and orders), the fund collection of the multi-bank lists, the quote repo's lists whose
// rows confirm a business.
bool ListActs(const CompView& component) {
  if (auto* orders = dynamic_cast<const TableChedanGj*>(&component)) {
    const int kind = orders->tableType();
    return kind >= 0 && kind < kChedanKindCount && kChedanKinds[kind].tap == ChedanTap::Cancel;
  }
  if (auto* dyh = dynamic_cast<const TableDYH*>(&component)) return dyh->tableType() == kDYHZjgj;
  if (auto* repo = dynamic_cast<const BJHGBusiness*>(&component)) return repo->member().format != nullptr;
  return false;
}

// The components that act: their requests act unless they are one of the look-ups below. Every other
// component only asks (quotes, lists, queries, lookups, logins) and may ask again.
bool ComponentActs(const CompView& component) {
  return IsOneOf<TradeAction,                 // stock, margin and share-transfer orders
                 TradeActionBase,             // the quote repo's buy
                 XSBCheDanDataGridComponent,  // share-transfer cancels
                 RZRQCancelBase,              // margin cancels
                 RZRQForm,                    // collateral transfer, direct repayment
                 TransferForm,                // bank, credit bank, multi-bank and internal transfers
                 FundOrderForm,       // fund and listed-fund subscription, purchase, redemption, conversion,
                                      // dividend setting, money funds
                 ChangePasswordPage,  // trading, communication and credit passwords
                 LockPageBase,        // the account lock's codes
                 InfoModify,          // the lock service's details
                 TableZhuce,          // the app account's registration
                 WarningConditionView>  // a price warning saved
         (component) || ListActs(component);
}

QString ShapeValue(const QStringList& lines, const QString& key) {
  const QString prefix = key + u'=';
  for (const QString& line : lines)
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  return QString();
}

bool IsOrderFormRequest(int requestId) {
  for (const TradeDirection& row : kTradeDirections)
    if (row.protocolId == requestId) return true;
  return false;
}

// What an acting form asks before anything is done: one field looked up (a code, a price, a bank, a
// fund code), a page of a list, the stock order form's refresh. Everything else such a form sends acts;
// a look-up missing here is only not asked again.
bool IsLookUp(const QString& shape) {
  const QStringList lines = shape.split(u'\n');
  const QString reqtype = ShapeValue(lines, QStringLiteral("reqtype"));
  const QString reqctrl = ShapeValue(lines, QStringLiteral("reqctrl"));
  const QString count = ShapeValue(lines, QStringLiteral("ctrlcount"));
  if (reqtype == QString::number(kTradeReqTypeValueChanged) && count == QLatin1String("1")) return true;
  if (count == QLatin1String("1") && reqctrl.isEmpty() &&
      ShapeValue(lines, QStringLiteral("ctrlid_0")) == QString::number(kTradeFieldCode))
    return true;
  if (!ShapeValue(lines, QStringLiteral("rowcount")).isEmpty()) return true;
  return reqctrl.isEmpty() && reqtype.isEmpty() &&
         IsOrderFormRequest(ShapeValue(lines, QStringLiteral("id")).toInt());
}

}  // namespace

bool VZRequestsActOnServer(const CompView& component, const QStringList& requestShapes) {
  if (!ComponentActs(component)) return false;
  // Sent past the trading kit (a registration, a price warning): the component's requests all act.
  if (requestShapes.isEmpty()) return true;
  for (const QString& shape : requestShapes)
    if (!IsLookUp(shape)) return true;
  return false;
}

void VZInstallActingRequests() {
  VZSetActingRequestRule(&VZRequestsActOnServer);
}

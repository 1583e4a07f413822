#include "acting_requests.h"

#include <QHash>

#include <climits>
#include <initializer_list>

#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "kit/vz_trace.h"
#include "pages/account/table_zhuce.h"
#include "pages/home/warning/warning_condition_view.h"
#include "trade/bank/dyh_trade_confirm.h"
#include "trade/bank/table_dyh.h"
#include "trade/fund/fund_order_form.h"
#include "trade/fund/fund_redeem.h"
#include "trade/fund/fund_share.h"
#include "trade/fund/fund_transform.h"
#include "trade/fund/hbjj_forms.h"
#include "trade/fund/lof_forms.h"
#include "trade/kit/table_chedan_gj.h"
#include "trade/kit/trade_action.h"
#include "trade/kit/trade_business_base.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/transfer_form.h"
#include "trade/margin/rzrq_collateral.h"
#include "trade/margin/rzrq_confirm.h"
#include "trade/margin/rzrq_form.h"
#include "trade/margin/rzrq_holder.h"
#include "trade/margin/rzrq_repay.h"
#include "trade/repo/bjhg_business.h"
#include "trade/repo/bjwt_action.h"
#include "trade/session/change_password_page.h"
#include "trade/session/lock_pages.h"
#include "trade/transfer/xsb_data_grid.h"
#include "trade/transfer/xsb_trade_confirm.h"

namespace {

// The businesses' own requests that act whatever sends them, with the reqctrl that makes them act.
constexpr VZActingRequest kFixedActingRequests[] = {
    {1804, kTradeReqCtrlBuy, "stock buy order"},
    {1805, kTradeReqCtrlSell, "stock sell order"},
    {kRequestIdBankToSecurities, kTradeReqCtrlBankToSecurities, "bank to securities transfer"},
    {kRequestIdSecuritiesToBank, kTradeReqCtrlSecuritiesToBank, "securities to bank transfer"},
    {kRequestIdCreditBankToCredit, kTradeReqCtrlRefresh, "bank to credit transfer"},
    {kRequestIdCreditToBank, kTradeReqCtrlRefresh, "credit to bank transfer"},
    {kRequestIdCreditLogin, kTradeReqCtrlCreditLogin, "credit login"},
    {kRequestIdCreditPassword, kTradeReqCtrlFundLookup, "credit password change"},
    {kRequestIdCreditOrderCancelConfirm, kVZAnyReqCtrl, "margin cancel confirm"},
    {kRequestIdCollateralCancel, kTradeReqCtrlBalanceQuery, "collateral transfer cancel"},
    {kRequestIdXSBCancels, kTradeReqCtrlShareTransferCancel, "share transfer cancel"},
    {kRequestIdInnerTransfer, kVZAnyReqCtrl, "internal transfer"},
    {kRequestIdMultiBankCollect, kVZAnyReqCtrl, "multi-bank fund collection"},
    {kBJWTCommitId, kVZAnyReqCtrl, "quote repo commit"},
    {kRequestIdLockSync, kVZAnyReqCtrl, "account lock code sync"},
    {kRequestIdLockOff, kVZAnyReqCtrl, "account lock off"},
    {kRequestIdLockOn, kVZAnyReqCtrl, "account lock on"},
    {kRequestIdLockInfoModify, kVZAnyReqCtrl, "account lock details"},
};

void AddConfirms(std::vector<VZActingRequest>& rows, const TradeConfirmKind* kinds, int count,
                 const char* what) {
  for (int i = 0; i < count; ++i)
    if (kinds[i].protocolId > 0) rows.push_back({kinds[i].protocolId, kVZAnyReqCtrl, what});
}

void AddFundForm(std::vector<VZActingRequest>& rows, const FundFormMember& member) {
  const int submitId = member.submitId ? member.submitId : member.requestId;
  // A submit without a reqctrl line shares its id with the look-ups: the form's own judgement decides it.
  if (member.submitReqCtrl) rows.push_back({submitId, member.submitReqCtrl, member.className});
  if (member.confirmId > 0) rows.push_back({member.confirmId, kVZAnyReqCtrl, member.className});
}

std::vector<VZActingRequest> BuildTable() {
  std::vector<VZActingRequest> rows(std::begin(kFixedActingRequests), std::end(kFixedActingRequests));
  AddConfirms(rows, kTradeConfirmKinds, int(std::size(kTradeConfirmKinds)), "order, cancel or bank confirm");
  AddConfirms(rows, kRZRQConfirmKinds, int(std::size(kRZRQConfirmKinds)), "margin confirm");
  AddConfirms(rows, kDYHConfirmKinds, int(std::size(kDYHConfirmKinds)), "multi-bank confirm");
  for (const XSBKind& kind : kXSBKinds) {
    rows.push_back({kind.protocolId, kTradeReqCtrlShareOrder, "share transfer order"});
    rows.push_back({kind.protocolId, kTradeReqCtrlShareConfirm, "share transfer confirm"});
  }
  for (const RZRQCollateralKind* kind : {&kCollateralInKind, &kCollateralOutKind})
    rows.push_back({kind->confirmId, kVZAnyReqCtrl, kind->confirmTitle});
  for (const RZRQRepayKind* kind : {&kDirectRepayKind, &kDirectPayKind})
    rows.push_back({kind->confirmId, kVZAnyReqCtrl, kind->confirmTitle});
  for (const ChangePasswordConfig& config :
       {TableChangeJYPassword::Config(), TableChangeTXPassword::Config(), TableChangeTXMM_Force::Config()})
    rows.push_back({config.requestId, config.reqctrl, "password change"});
  for (const FundFormMember* member :
       {&kFundPurchaseMember, &kFundSubscriptionMember, &kFundRedeemMember, &kFundShareMember,
        &kFundTransformMember, &kHBJJPurchaseMember, &kHBJJRedeemMember, &kLOFSubscriptionMember,
        &kLOFPurchaseMember, &kLOFRedeemMember, &kLOFTransformMember})
    AddFundForm(rows, *member);
  return rows;
}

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

// The forms whose submits name their business in the nib (the margin orders, the quote repo's
// businesses): what they send besides their look-ups acts. The table above holds every request whose
// business the code names.
bool ComponentActs(const CompView& component) {
  return IsOneOf<TradeAction,                 // stock, margin and share-transfer orders
                 TradeActionBase,             // the quote repo's buy
                 XSBCheDanDataGridComponent,  // share-transfer cancels
                 RZRQCancelBase,              // margin cancels
                 RZRQForm,                    // collateral transfer, direct repayment
                 TransferForm,                // bank, credit bank, multi-bank and internal transfers
                 FundOrderForm,               // the fund forms
                 ChangePasswordPage,          // trading, communication and credit passwords
                 LockPageBase,                // the account lock's codes
                 InfoModify,                  // the lock service's details
                 TableZhuce,                  // the app account's registration
                 WarningConditionView>        // a price warning saved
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

// What an acting form asks before anything is done: the form's opening request or a list's page (its
// id alone, or a page's row count), one field looked up (a code, a price, a bank, a fund code), the stock
// order form's refresh. A confirm that is its id alone is in the table.
bool IsLookUp(const QStringList& lines) {
  const QString reqtype = ShapeValue(lines, QStringLiteral("reqtype"));
  const QString reqctrl = ShapeValue(lines, QStringLiteral("reqctrl"));
  const QString count = ShapeValue(lines, QStringLiteral("ctrlcount"));
  if (lines.size() == 1 && lines.first().startsWith(QLatin1String("id="))) return true;
  if (reqctrl == QString::number(kTradeReqCtrlFundFormOpen) && count.isEmpty()) return true;
  if (reqtype == QString::number(kTradeReqTypeValueChanged) && count == QLatin1String("1")) return true;
  if (count == QLatin1String("1") && reqctrl.isEmpty() &&
      ShapeValue(lines, QStringLiteral("ctrlid_0")) == QString::number(kTradeFieldCode))
    return true;
  if (!ShapeValue(lines, QStringLiteral("rowcount")).isEmpty()) return true;
  return reqctrl.isEmpty() && reqtype.isEmpty() &&
         IsOrderFormRequest(ShapeValue(lines, QStringLiteral("id")).toInt());
}

bool InTable(const QStringList& lines) {
  bool numbered = false;
  const int id = ShapeValue(lines, QStringLiteral("id")).toInt(&numbered);
  if (!numbered) return false;
  const QString reqctrlText = ShapeValue(lines, QStringLiteral("reqctrl"));
  bool hasReqctrl = false;
  const int reqctrl = reqctrlText.toInt(&hasReqctrl);
  for (const VZActingRequest& row : VZActingRequests()) {
    if (row.requestId != id) continue;
    if (row.reqctrl == kVZAnyReqCtrl || (hasReqctrl && row.reqctrl == reqctrl)) return true;
  }
  return false;
}

}  // namespace

const std::vector<VZActingRequest>& VZActingRequests() {
  static const std::vector<VZActingRequest> table = BuildTable();
  return table;
}

bool VZRequestActs(const CompView& component, const QString& shape) {
  const QStringList lines = shape.split(u'\n', Qt::SkipEmptyParts);
  if (InTable(lines)) return true;
  return ComponentActs(component) && !IsLookUp(lines);
}

bool VZRequestsActOnServer(const CompView& component, const QStringList& requestShapes) {
  // Sent past the trading kit (a registration, a price warning): the component's requests all act.
  if (requestShapes.isEmpty()) return ComponentActs(component);
  for (const QString& shape : requestShapes)
    if (VZRequestActs(component, shape)) return true;
  return false;
}

void VZInstallActingRequests() {
  VZSetActingRequestRule(&VZRequestsActOnServer);
}

void VZLogActingRequests() {
  for (const VZActingRequest& row : VZActingRequests()) {
    Fun_Vz_Trace_ToFile("acting request %d reqctrl %s: %s", row.requestId,
                        row.reqctrl == kVZAnyReqCtrl ? "any" : qPrintable(QString::number(row.reqctrl)),
                        row.what);
  }
}

/*
 * Keeps the rule by which a sent request counts as an action on a server or a mere question. The
 * rule is one flat table of rows, built at first use from the fixed list here and the trading
 * forms' own tables. A request arrives as its shape, a text of key=value lines, and acts when a
 * row agrees with its id, its reqctrl and, where the row names one, its address verb. The
 * component base gets the check as a callback through VZInstallActingRequests. A new form that
 * acts needs a row here, as whatever no row matches is taken for a question.
 */
#include "acting_requests.h"

#include <initializer_list>

#include "comm/account_ids.h"
#include "comm/request_ids.h"
#include "comm/trade_request_ids.h"
#include "kit/request_sections.h"
#include "kit/vz_trace.h"
#include "pages/home/warning/warning_service.h"
#include "trade/bank/dyh_trade_confirm.h"
#include "trade/bank/dyh_transfer_form.h"
#include "trade/fund/fund_order_form.h"
#include "trade/fund/fund_redeem.h"
#include "trade/fund/fund_share.h"
#include "trade/fund/fund_transform.h"
#include "trade/fund/hbjj_forms.h"
#include "trade/fund/lof_forms.h"
#include "trade/kit/trade_confirm.h"
#include "trade/margin/rzrq_action.h"
#include "trade/margin/rzrq_collateral.h"
#include "trade/margin/rzrq_confirm.h"
#include "trade/margin/rzrq_repay.h"
#include "trade/order_form/trade_action.h"
#include "trade/repo/bjhg_business.h"
#include "trade/repo/bjwt_action.h"
#include "trade/session/change_password_page.h"
#include "trade/transfer/xsb_trade_confirm.h"
#include "ui/comp_view.h"

namespace {

// The businesses' own requests that act whatever sends them, with the reqctrl that makes them act.
constexpr VZActingRequest kFixedActingRequests[] = {
    {kRequestIdBankToSecurities, kTradeReqCtrlBankToSecurities, "bank to securities transfer"},
    {kRequestIdSecuritiesToBank, kTradeReqCtrlSecuritiesToBank, "securities to bank transfer"},
    {kRequestIdCreditBankToCredit, kTradeReqCtrlRefresh, "bank to credit transfer"},
    {kRequestIdCreditToBank, kTradeReqCtrlRefresh, "credit to bank transfer"},
    {kRequestIdCreditLogin, kTradeReqCtrlCreditLogin, "credit login"},
    {kRequestIdCreditPassword, kTradeReqCtrlFundLookup, "credit password change"},
    {kRequestIdCreditOrderCancelConfirm, kVZAnyReqCtrl, "margin cancel confirm"},
    {kRequestIdCollateralCancel, kTradeReqCtrlBalanceQuery, "collateral transfer cancel"},
    {kRequestIdFundCancellable, kTradeReqCtrlFundSubmit, "fund order cancel"},
    {kRequestIdXSBCancels, kTradeReqCtrlShareTransferCancel, "share transfer cancel"},
    {kRequestIdInnerTransfer, kVZAnyReqCtrl, "internal transfer"},
    {kRequestIdMultiBankCollect, kVZAnyReqCtrl, "multi-bank fund collection"},
    {kRequestIdRepoLookup, kTradeReqCtrlRefresh, "quote repo buy order"},
    {kRequestIdRepoCommit, kVZAnyReqCtrl, "quote repo commit"},
    {kRequestIdLockSync, kVZAnyReqCtrl, "account lock code sync"},
    {kRequestIdLockOff, kVZAnyReqCtrl, "account lock off"},
    {kRequestIdLockOn, kVZAnyReqCtrl, "account lock on"},
    {kRequestIdLockInfoModify, kVZAnyReqCtrl, "account lock details"},
    // Sent past the trading kit: the app account's registration and the price warnings' changes (their
    // look-ups share the ids and differ by the address's reqtype).
    {kRequestIdAccountRegister, kVZRegisterReqCtrl, "app account registration"},
    {kRequestIdWarningAdd, kVZAnyReqCtrl, "price warning saved", kVZWarningAddVerb},
    {kRequestIdWarningList, kVZAnyReqCtrl, "price warning deleted", kVZWarningDeleteVerb},
    {kRequestIdWarningList, kVZAnyReqCtrl, "price warning changed", kVZWarningChangeVerb},
};

// Adds one row for each confirm kind with a positive protocolId, under any reqctrl, since the
// confirm's id alone marks the action. Kinds with an id of 0 or less are passed over. The row
// keeps the pointer what, not a copy, so the text has to last as long as the table.
void AddConfirms(std::vector<VZActingRequest>& rows, const TradeConfirmKind* kinds, int count,
                 const char* what) {
  for (int i = 0; i < count; ++i)
    if (kinds[i].protocolId > 0) rows.push_back({kinds[i].protocolId, kVZAnyReqCtrl, what});
}

// Adds the rows of one fund form: its submit and, where it has one, its confirm. The submit has to
// be told from the form's look-ups, either by a reqctrl or by an id that neither the request nor
// the look-up uses; a member offering neither gets no submit row and trips the assertion.
void AddFundForm(std::vector<VZActingRequest>& rows, const FundFormMember& member) {
  // A submitId of 0 means the submit shares the form's requestId: with submitId 0 and requestId
  // 700 the row is made for 700.
  const int submitId = member.submitId ? member.submitId : member.requestId;
  // A given reqctrl is preferred, because it keeps the row narrow: other requests of the same id
  // stay questions.
  if (member.submitReqCtrl) {
    rows.push_back({submitId, member.submitReqCtrl, member.className});
  } else if (submitId != member.requestId && submitId != member.lookupId) {
    // A submit of its own id: every request of it acts.
    rows.push_back({submitId, kVZAnyReqCtrl, member.className});
  } else {
    // Neither a reqctrl nor an id of its own would tell the submit from the form's look-ups.
    VZ_ASSERT_FAIL();
  }
  if (member.confirmId > 0) rows.push_back({member.confirmId, kVZAnyReqCtrl, member.className});
}

// The margin orders: the limit order's and the market order's submits under the refresh reqctrl, the
// market order's confirm under its own (the limit orders' confirms are the margin panel's kinds).
void AddMarginOrders(std::vector<VZActingRequest>& rows) {
  // The same marketId goes in twice under different reqctrls, so the market order's submit and its
  // confirm both match while the id's other requests do not.
  for (const RZRQTradeKind& kind : kRZRQTradeKinds) {
    rows.push_back({kind.orderId, kTradeReqCtrlRefresh, kind.name});
    // A negative marketId marks a kind without a market order, which gets the limit order's row
    // alone.
    if (kind.marketId < 0) continue;
    rows.push_back({kind.marketId, kTradeReqCtrlRefresh, kind.name});
    rows.push_back({kind.marketId, kTradeReqCtrlMarketOrder, kind.name});
  }
}

// Gathers the rows once for VZActingRequests. The order of the groups does not matter, since
// InTable accepts a match from whichever row gives it, and doubled rows would do no harm.
std::vector<VZActingRequest> BuildTable() {
  std::vector<VZActingRequest> rows(std::begin(kFixedActingRequests), std::end(kFixedActingRequests));
  // A stock order is known by its direction's id together with the order reqctrl.
  for (const TradeDirection& direction : kTradeDirections)
    rows.push_back({direction.protocolId, direction.orderCtrl, "stock order"});
  AddMarginOrders(rows);
  AddConfirms(rows, kTradeConfirmKinds, int(std::size(kTradeConfirmKinds)), "order, cancel or bank confirm");
  AddConfirms(rows, kRZRQConfirmKinds, int(std::size(kRZRQConfirmKinds)), "margin confirm");
  AddConfirms(rows, kDYHConfirmKinds, int(std::size(kDYHConfirmKinds)), "multi-bank confirm");
  for (const TransferFormConfig& config : {DYHBankToSec::configuration(), DYHSecToBank::configuration()})
    rows.push_back({config.transferId, kVZAnyReqCtrl, "multi-bank move"});
  for (const XSBKind& kind : kXSBKinds) {
    rows.push_back({kind.protocolId, kTradeReqCtrlShareOrder, "share transfer order"});
    rows.push_back({kind.protocolId, kTradeReqCtrlShareConfirm, "share transfer confirm"});
  }
  // The collateral and repay forms share one pattern: the submit acts under the refresh reqctrl
  // only, the confirm whatever its reqctrl.
  for (const RZRQCollateralKind* kind : {&kCollateralInKind, &kCollateralOutKind}) {
    rows.push_back({kind->requestId, kTradeReqCtrlRefresh, kind->button});
    rows.push_back({kind->confirmId, kVZAnyReqCtrl, kind->confirmTitle});
  }
  for (const RZRQRepayKind* kind : {&kDirectRepayKind, &kDirectPayKind}) {
    rows.push_back({kind->requestId, kTradeReqCtrlRefresh, kind->button});
    rows.push_back({kind->confirmId, kVZAnyReqCtrl, kind->confirmTitle});
  }
  for (const ChangePasswordConfig& config :
       {TableChangeJYPassword::Config(), TableChangeTXPassword::Config(), TableChangeTXMM_Force::Config()})
    rows.push_back({config.requestId, config.reqctrl, "password change"});
  for (const FundFormMember* member :
       {&kFundPurchaseMember, &kFundSubscriptionMember, &kFundRedeemMember, &kFundShareMember,
        &kFundTransformMember, &kHBJJPurchaseMember, &kHBJJRedeemMember, &kLOFSubscriptionMember,
        &kLOFPurchaseMember, &kLOFRedeemMember, &kLOFTransformMember})
    AddFundForm(rows, *member);
  // The quote repo's lists whose rows confirm a business: the business goes under the refresh reqctrl.
  for (const BJHGMember& member : VZBJHGMembers())
    if (member.sendsRow) rows.push_back({member.requestId, kTradeReqCtrlRefresh, member.className});
  return rows;
}

// Gives the value of the first line that starts with key and an equals sign, or a null string when
// there is none. The sign belongs to the prefix, so a key does not match a longer key that begins
// with the same letters.
QString ShapeValue(const QStringList& lines, const QString& key) {
  const QString prefix = key + u'=';
  for (const QString& line : lines)
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  return QString();
}

// Tests one request's shape lines against the table. An id may stand in several rows, so a row
// that fails on reqctrl or verb moves the search on to the next instead of ending it.
bool InTable(const QStringList& lines) {
  bool numbered = false;
  const int id = ShapeValue(lines, QLatin1String(kVZKeyId)).toInt(&numbered);
  // Without a numeric id no row can match, so the request counts as a question.
  if (!numbered) return false;
  const QString reqctrlText = ShapeValue(lines, QLatin1String(kVZKeyReqCtrl));
  bool hasReqctrl = false;
  // A missing or non-numeric reqctrl leaves hasReqctrl false. Then only rows open to any reqctrl
  // can match, and the 0 that toInt returns is not mistaken for a real reqctrl.
  const int reqctrl = reqctrlText.toInt(&hasReqctrl);
  const QString verb = ShapeValue(lines, QString::fromLatin1(kVZShapeAddressVerb));
  for (const VZActingRequest& row : VZActingRequests()) {
    if (row.requestId != id) continue;
    if (row.reqctrl != kVZAnyReqCtrl && !(hasReqctrl && row.reqctrl == reqctrl)) continue;
    // A row without a verb is satisfied by now. One with a verb needs the same text, so a request
    // with the warning list's id and no verb line stays a question.
    if (!row.verb || verb == QLatin1String(row.verb)) return true;
  }
  return false;
}

}  // namespace

const std::vector<VZActingRequest>& VZActingRequests() {
  // A function's static is built on the first call, once even when threads race for it, and the
  // reference handed out stays good for the rest of the run.
  static const std::vector<VZActingRequest> table = BuildTable();
  return table;
}

bool VZRequestActs(const QString& shape) {
  return InTable(shape.split(u'\n', Qt::SkipEmptyParts));
}

// One acting request among those waited for is enough, and an empty list gives false. The
// component goes unused, as the decision rests on what was sent.
bool VZRequestsActOnServer(const CompView&, const QStringList& requestShapes) {
  for (const QString& shape : requestShapes)
    if (VZRequestActs(shape)) return true;
  return false;
}

void VZInstallActingRequests() {
  VZSetActingRequestRule(&VZRequestsActOnServer);
  VZWatchRequestsSent();
}

void VZLogActingRequests() {
  for (const VZActingRequest& row : VZActingRequests()) {
    // The texts made by qPrintable live until the end of the whole call, so passing their pointers
    // here is sound.
    Fun_Vz_Trace_ToFile("acting request %d reqctrl %s%s%s: %s", row.requestId,
                        row.reqctrl == kVZAnyReqCtrl ? "any" : qPrintable(QString::number(row.reqctrl)),
                        row.verb ? " address reqtype " : "", row.verb ? row.verb : "", row.what);
  }
}

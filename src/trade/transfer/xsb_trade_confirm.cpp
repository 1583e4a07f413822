/*
 * Maps the six share-transfer kinds to their names and request ids, and supplies the table from
 * which the confirm panel takes its request id, reqctrl and button pictures. The order form uses
 * the lookup functions here, while the panel hands its table to TradeConfirm, which does the rest.
 * Both tables must list the kinds in the same order.
 */
#include "trade/transfer/xsb_trade_confirm.h"

#include "comm/request_ids.h"
#include "comm/trade_request_ids.h"

// The index is the kind, and its parity is the side: even rows buy, odd rows sell. Moving a row
// would change the side that VZXSBIsSell reports for it.
const XSBKind kXSBKinds[6] = {
    {.name = "XSBInterntBuy", .protocolId = kRequestIdXSBIntentionBuy},
    {.name = "XSBInterntSale", .protocolId = kRequestIdXSBIntentionSell},
    {.name = "XSBMakeBuy", .protocolId = kRequestIdXSBMakerBuy},
    {.name = "XSBMakeSale", .protocolId = kRequestIdXSBMakerSell},
    {.name = "XSBConfirmBuy", .protocolId = kRequestIdXSBAgreedBuy},
    {.name = "XSBConfirmSale", .protocolId = kRequestIdXSBAgreedSell},
};

namespace {

// The panel's rows by kind: buy kinds the buy pictures, sell kinds the sell pictures, the kind none
// the plain button with request id -1. Confirms go with the reqctrl a fund form opens with.
const TradeConfirmKind kPanelKinds[7] = {
    {.name = "XSBInterntBuy",
     .protocolId = kRequestIdXSBIntentionBuy,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlShareConfirm,
     .okNormal = "btn_buy_normal.png",
     .okPressed = "btn_buy_on.png"},
    {.name = "XSBInterntSale",
     .protocolId = kRequestIdXSBIntentionSell,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlShareConfirm,
     .okNormal = "btn_sale_normal.png",
     .okPressed = "btn_sale_on.png"},
    {.name = "XSBMakeBuy",
     .protocolId = kRequestIdXSBMakerBuy,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlShareConfirm,
     .okNormal = "btn_buy_normal.png",
     .okPressed = "btn_buy_on.png"},
    {.name = "XSBMakeSale",
     .protocolId = kRequestIdXSBMakerSell,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlShareConfirm,
     .okNormal = "btn_sale_normal.png",
     .okPressed = "btn_sale_on.png"},
    {.name = "XSBConfirmBuy",
     .protocolId = kRequestIdXSBAgreedBuy,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlShareConfirm,
     .okNormal = "btn_buy_normal.png",
     .okPressed = "btn_buy_on.png"},
    {.name = "XSBConfirmSale",
     .protocolId = kRequestIdXSBAgreedSell,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlShareConfirm,
     .okNormal = "btn_sale_normal.png",
     .okPressed = "btn_sale_on.png"},
    {.name = "",
     .protocolId = -1,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlShareConfirm,
     .okNormal = "login_btn.png",
     .okPressed = "login_btn_hover.png"},
};
// The names are exact; an unknown one takes the last row.
constexpr TradeConfirmTable kPanelTable{
    .key = kXSBPageTypeKey, .kinds = kPanelKinds, .count = 7, .exactName = true, .unknownType = 6};

}  // namespace

// " XSBMakeSale " is trimmed and gives 3; "xsbmakesale" matches no row, as case counts, and gives
// 2050.
int VZXSBKindOfName(const QString& name) {
  const QString trimmed = name.trimmed();
  for (int kind = 0; kind < 6; ++kind)
    if (trimmed == QLatin1String(kXSBKinds[kind].name)) return kind;
  return kXSBKindNone;
}

// The range check keeps 2050 and negative kinds from indexing past the six rows; they get -1, the
// same id as the panel's last row.
int VZXSBProtocolId(int kind) {
  return kind >= 0 && kind < 6 ? kXSBKinds[kind].protocolId : -1;
}

// Both constructors pass the same table, so a panel built in code and one from a nib follow the
// same rows.
XSBTradeConfirm::XSBTradeConfirm(QWidget* parent) : TradeConfirm(kPanelTable, parent) {}
XSBTradeConfirm::XSBTradeConfirm(VZNibDecoding decoding, QWidget* parent)
    : TradeConfirm(kPanelTable, decoding, parent) {}

/*
 * Describes the four multi-bank businesses to the trading kit's confirmation panel and adds no
 * behaviour of its own: both constructors just pass the same table to TradeConfirm.
 */
#include "trade/bank/dyh_trade_confirm.h"

#include "comm/request_ids.h"
#include "comm/trade_request_ids.h"

// The rows differ in name and request id alone; reqctrl, frame and button images are the same
// throughout.
const TradeConfirmKind kDYHConfirmKinds[4] = {
    {.name = "MutiBankBTS",
     .protocolId = kRequestIdMultiBankToSecuritiesConfirm,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = "btn_sale_normal.png",
     .okPressed = "btn_sale_on.png"},
    {.name = "MutiBankSTB",
     .protocolId = kRequestIdMultiBankToBankConfirm,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = "btn_sale_normal.png",
     .okPressed = "btn_sale_on.png"},
    {.name = "MutiBankFIT",
     .protocolId = kRequestIdInnerTransferConfirm,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = "btn_sale_normal.png",
     .okPressed = "btn_sale_on.png"},
    {.name = "MutiBankBFC",
     .protocolId = kRequestIdMultiBankCollectConfirm,
     .frameId = 0,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = "btn_sale_normal.png",
     .okPressed = "btn_sale_on.png"},
};

namespace {
// The count is written by hand, so a row added to kDYHConfirmKinds needs it raised too, along with
// the array size here and in the header.
constexpr TradeConfirmTable kTable{.key = kDYHPageTypeKey,
                                   .kinds = kDYHConfirmKinds,
                                   .count = 4,
                                   .exactName = true,
                                   .unknownType = kDYHConfirmInvalid};
}  // namespace

DYHTradeConfirm::DYHTradeConfirm(QWidget* parent) : TradeConfirm(kTable, parent) {}

DYHTradeConfirm::DYHTradeConfirm(VZNibDecoding decoding, QWidget* parent)
    : TradeConfirm(kTable, decoding, parent) {}

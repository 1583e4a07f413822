/*
 * Describes the eight margin order kinds that the shared TradeConfirm panel can show, and binds
 * the panel to them. Each row ties a kind's name in the confirmation text to the request id that
 * confirms it and to the button images. RZRQConfirm adds no behaviour: both constructors pass the
 * same table to the base class, so a change to a row reaches every panel of this class.
 */
#include "trade/margin/rzrq_confirm.h"

#include "comm/request_ids.h"
#include "comm/trade_request_ids.h"
#include "ui/frame_work.h"

namespace {
constexpr const char* kBuy = "btn_buy_normal.png";
constexpr const char* kBuyOn = "btn_buy_on.png";
constexpr const char* kSell = "btn_sale_normal.png";
constexpr const char* kSellOn = "btn_sale_on.png";
// The margin confirm requests carry no frame of their own.
constexpr int kNoFrame = -1;
}  // namespace

// The name follows "tradetype=" in the text: "tradetype=rzrqb2q" stands for row 6. Rows 1, 2 and 5
// use the sell images, the others, both bank transfers included, the buy images.
const TradeConfirmKind kRZRQConfirmKinds[8] = {
    {.name = "rongzimairu",
     .protocolId = kRequestIdMarginFinancingBuyConfirm,
     .frameId = kNoFrame,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = kBuy,
     .okPressed = kBuyOn},
    {.name = "rongquanmaichu",
     .protocolId = kRequestIdMarginShortSellConfirm,
     .frameId = kNoFrame,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = kSell,
     .okPressed = kSellOn},
    {.name = "maiquanhuankuan",
     .protocolId = kRequestIdMarginSellToRepayConfirm,
     .frameId = kNoFrame,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = kSell,
     .okPressed = kSellOn},
    {.name = "maiquanhuanquan",
     .protocolId = kRequestIdMarginBuyToReturnConfirm,
     .frameId = kNoFrame,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = kBuy,
     .okPressed = kBuyOn},
    {.name = "danbaopinmairu",
     .protocolId = kRequestIdCollateralBuyConfirm,
     .frameId = kNoFrame,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = kBuy,
     .okPressed = kBuyOn},
    {.name = "danbaopinmaichu",
     .protocolId = kRequestIdCollateralSellConfirm,
     .frameId = kNoFrame,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = kSell,
     .okPressed = kSellOn},
    {.name = "rzrqb2q",
     .protocolId = kRequestIdCreditBankToCreditConfirm,
     .frameId = kNoFrame,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = kBuy,
     .okPressed = kBuyOn},
    {.name = "rzrqq2b",
     .protocolId = kRequestIdCreditToBankConfirm,
     .frameId = kNoFrame,
     .reqctrl = kTradeReqCtrlConfirm,
     .okNormal = kBuy,
     .okPressed = kBuyOn},
};

// The count must equal the length of kRZRQConfirmKinds, so a new row changes both, and the array
// size in the header. Exact names matter because some share a long beginning: "danbaopinmairu" and
// "danbaopinmaichu" differ only after "danbaopinmai".
const TradeConfirmTable kRZRQConfirmTable = {.key = kRZRQConfirmTypeKey,
                                             .kinds = kRZRQConfirmKinds,
                                             .count = 8,
                                             .exactName = true,
                                             .unknownType = 0,
                                             .keepsBlanks = true,
                                             .nextLabelOnMiss = true,
                                             .neutralOutside = true};

RZRQConfirm::RZRQConfirm(QWidget* parent) : TradeConfirm(kRZRQConfirmTable, parent) {}

RZRQConfirm::RZRQConfirm(VZNibDecoding decoding, QWidget* parent)
    : TradeConfirm(kRZRQConfirmTable, decoding, parent) {}

void VZRegisterRZRQConfirmNibClass() {
  VZRegisterNibClass<RZRQConfirm>("RZRQConfirm");
}

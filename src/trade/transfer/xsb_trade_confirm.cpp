#include "trade/transfer/xsb_trade_confirm.h"

const XSBKind kXSBKinds[6] = {
    {"XSBInterntBuy", 20102}, {"XSBInterntSale", 20103}, {"XSBMakeBuy", 20104},
    {"XSBMakeSale", 20105},   {"XSBConfirmBuy", 20106},  {"XSBConfirmSale", 20107},
};

namespace {

// The panel's rows by kind: buy kinds the buy pictures, sell kinds the sell pictures, the kind none
// the plain button with request id -1.
const TradeConfirmKind kPanelKinds[7] = {
    {"XSBInterntBuy", 20102, 0, kXSBConfirmReqctrl, "btn_buy_normal.png", "btn_buy_on.png"},
    {"XSBInterntSale", 20103, 0, kXSBConfirmReqctrl, "btn_sale_normal.png", "btn_sale_on.png"},
    {"XSBMakeBuy", 20104, 0, kXSBConfirmReqctrl, "btn_buy_normal.png", "btn_buy_on.png"},
    {"XSBMakeSale", 20105, 0, kXSBConfirmReqctrl, "btn_sale_normal.png", "btn_sale_on.png"},
    {"XSBConfirmBuy", 20106, 0, kXSBConfirmReqctrl, "btn_buy_normal.png", "btn_buy_on.png"},
    {"XSBConfirmSale", 20107, 0, kXSBConfirmReqctrl, "btn_sale_normal.png", "btn_sale_on.png"},
    {"", -1, 0, kXSBConfirmReqctrl, "login_btn.png", "login_btn_hover.png"},
};
// The names are exact; an unknown one takes the last row.
constexpr TradeConfirmTable kPanelTable{kXSBPageTypeKey, kPanelKinds, 7, true, 6};

}  // namespace

int VZXSBKindOfName(const QString& name) {
  const QString trimmed = name.trimmed();
  for (int kind = 0; kind < 6; ++kind)
    if (trimmed == QLatin1String(kXSBKinds[kind].name)) return kind;
  return kXSBKindNone;
}

int VZXSBProtocolId(int kind) {
  return kind >= 0 && kind < 6 ? kXSBKinds[kind].protocolId : -1;
}

XSBTradeConfirm::XSBTradeConfirm(QWidget* parent) : TradeConfirm(kPanelTable, parent) {}
XSBTradeConfirm::XSBTradeConfirm(VZNibDecoding decoding, QWidget* parent)
    : TradeConfirm(kPanelTable, decoding, parent) {}

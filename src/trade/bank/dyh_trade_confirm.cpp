#include "trade/bank/dyh_trade_confirm.h"

const TradeConfirmKind kDYHConfirmKinds[4] = {
    {"MutiBankBTS", 20002, 0, -1, "btn_sale_normal.png", "btn_sale_on.png"},
    {"MutiBankSTB", 20006, 0, -1, "btn_sale_normal.png", "btn_sale_on.png"},
    {"MutiBankFIT", 20009, 0, -1, "btn_sale_normal.png", "btn_sale_on.png"},
    {"MutiBankBFC", 20012, 0, -1, "btn_sale_normal.png", "btn_sale_on.png"},
};

namespace {
constexpr TradeConfirmTable kTable{kDYHPageTypeKey, kDYHConfirmKinds, 4, true, kDYHConfirmInvalid};
}  // namespace

DYHTradeConfirm::DYHTradeConfirm(QWidget* parent) : TradeConfirm(kTable, parent) {}

DYHTradeConfirm::DYHTradeConfirm(VZNibDecoding decoding, QWidget* parent)
    : TradeConfirm(kTable, decoding, parent) {}

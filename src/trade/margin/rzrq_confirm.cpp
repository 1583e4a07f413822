#include "trade/margin/rzrq_confirm.h"

#include "ui/frame_work.h"

namespace {
constexpr const char* kBuy = "btn_buy_normal.png";
constexpr const char* kBuyOn = "btn_buy_on.png";
constexpr const char* kSell = "btn_sale_normal.png";
constexpr const char* kSellOn = "btn_sale_on.png";
// The margin confirm requests carry no frame of their own.
constexpr int kNoFrame = -1;
constexpr int kReqctrl = -1;
}  // namespace

const TradeConfirmKind kRZRQConfirmKinds[8] = {
    {"rongzimairu", 1955, kNoFrame, kReqctrl, kBuy, kBuyOn},
    {"rongquanmaichu", 1956, kNoFrame, kReqctrl, kSell, kSellOn},
    {"maiquanhuankuan", 1958, kNoFrame, kReqctrl, kSell, kSellOn},
    {"maiquanhuanquan", 1957, kNoFrame, kReqctrl, kBuy, kBuyOn},
    {"danbaopinmairu", 1993, kNoFrame, kReqctrl, kBuy, kBuyOn},
    {"danbaopinmaichu", 1995, kNoFrame, kReqctrl, kSell, kSellOn},
    {"rzrqb2q", 1997, kNoFrame, kReqctrl, kBuy, kBuyOn},
    {"rzrqq2b", 1999, kNoFrame, kReqctrl, kBuy, kBuyOn},
};

const TradeConfirmTable kRZRQConfirmTable = {
    kRZRQConfirmTypeKey,  kRZRQConfirmKinds,        8,
    /*exactName=*/true,   /*unknownType=*/0,
    /*keepsBlanks=*/true, /*nextLabelOnMiss=*/true, /*neutralOutside=*/true};

RZRQConfirm::RZRQConfirm(QWidget* parent) : TradeConfirm(kRZRQConfirmTable, parent) {}

RZRQConfirm::RZRQConfirm(VZNibDecoding decoding, QWidget* parent)
    : TradeConfirm(kRZRQConfirmTable, decoding, parent) {}

void VZRegisterRZRQConfirmNibClass() {
  VZRegisterNibClass<RZRQConfirm>("RZRQConfirm");
}

// DYHTradeConfirm: the confirmation panel of the multi-bank money movements, a family of the trading
// kit's panel. Its hidden nib label "pageType=" names the business, which fixes the confirm request id it
// hands the owner with the confirm reqctrl: MutiBankBTS 20002 (also without a label), MutiBankSTB 20006,
// MutiBankFIT 20009, MutiBankBFC 20012. An unknown name is logged and hands -1, which owners refuse to send.
#pragma once

#include "trade/kit/trade_confirm.h"

inline constexpr const char* kDYHPageTypeKey = "pageType=";
inline constexpr int kDYHConfirmInvalid = -1;

// The owner's side has the panel base's two calls.
using DYHTradeConfirmDelegate = TradeConfirmDelegate;

// Rows 0 MutiBankBTS, 1 MutiBankSTB, 2 MutiBankFIT, 3 MutiBankBFC.
extern const TradeConfirmKind kDYHConfirmKinds[4];

class DYHTradeConfirm : public TradeConfirm {
  Q_OBJECT

 public:
  explicit DYHTradeConfirm(QWidget* parent = nullptr);
  DYHTradeConfirm(VZNibDecoding decoding, QWidget* parent);
};

// RZRQConfirm: the credit account's confirmation panel, a member of the trading kit's panel family
// with eight margin kinds of its own ("tradetype=" names matched exactly). OK always hands the owner
// reqctrl -1; a kind outside the table hands -1 as the request id, which the owner never sends.
#pragma once

#include "trade/kit/trade_confirm.h"

inline constexpr const char* kRZRQConfirmTypeKey = "tradetype=";

// Rows 0 rongzimairu … 7 rzrqq2b; rows 2 and 3 carry 1958 and 1957, crossed against their order.
extern const TradeConfirmKind kRZRQConfirmKinds[8];
extern const TradeConfirmTable kRZRQConfirmTable;

using RZRQConfirmDelegate = TradeConfirmDelegate;

class RZRQConfirm : public TradeConfirm {
  Q_OBJECT
 public:
  explicit RZRQConfirm(QWidget* parent = nullptr);
  RZRQConfirm(VZNibDecoding, QWidget* parent);
};

void VZRegisterRZRQConfirmNibClass();

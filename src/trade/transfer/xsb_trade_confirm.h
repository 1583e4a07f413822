// XSBTradeConfirm: the share-transfer order form's confirm panel, a TradeConfirm whose kind comes from
// its own hidden label "xsbPageType=<kind name>" (none: kind 0; an unknown name: the row of request id
// -1). OK asks the form to confirm with the kind's request id; it never closes itself.
#pragma once

#include "trade/kit/trade_confirm.h"

inline constexpr const char* kXSBPageTypeKey = "xsbPageType=";
inline constexpr int kXSBKindNone = 2050;

// The six share-transfer order kinds: 0, 2, 4 buy and 1, 3, 5 sell; 4 and 5 carry number and seat.
struct XSBKind {
  const char* name;
  int protocolId;
};
extern const XSBKind kXSBKinds[6];
// The kind of a label's value (trimmed, exact); kXSBKindNone for another.
int VZXSBKindOfName(const QString& name);
inline bool VZXSBIsSell(int kind) {
  return kind >= 0 && kind < 6 && kind % 2 == 1;
}
inline bool VZXSBIsBuy(int kind) {
  return kind >= 0 && kind < 6 && kind % 2 == 0;
}
int VZXSBProtocolId(int kind);

class XSBTradeConfirm : public TradeConfirm {
  Q_OBJECT
 public:
  explicit XSBTradeConfirm(QWidget* parent = nullptr);
  XSBTradeConfirm(VZNibDecoding, QWidget* parent);
};

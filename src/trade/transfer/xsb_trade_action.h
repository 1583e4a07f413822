// XSBTradeAction: the share-transfer order form of six kinds (a hidden label "xsbPageType=<kind name>"),
// a variant of the stock order form: it keeps the form's code entry, book, keypad, price steps, order
// value and confirm exchange, and brings its own request texts (lookups, orders of three or five
// controls, the confirm), control table, submit checks and tips, the
// intention hand-over of its page data and the positions list's hand-over ("xsb_chicangdata").
#pragma once

#include <QPointer>
#include <QVariantMap>

#include "trade/order_form/trade_action.h"
#include "trade/transfer/xsb_comp_view.h"

class VZScrollView;
class XSBPositionTable;

inline constexpr const char* kXSBPositionPicked = "xsb_chicangdata";
inline constexpr int kXSBSeatDigits = 13;

class XSBTradeAction : public TradeAction {
  Q_OBJECT
 public:
  explicit XSBTradeAction(QWidget* parent = nullptr);
  XSBTradeAction(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  // The form asks for its data itself.
  void requestData(bool) override {}
  void setData(CVZStuffBaseStruct* answer) override;
  int getProtocalId() const override;

  int tradeTypeXSB() const { return _tradeTypeXSB; }
  void setTradeTypeXSB(int kind);
  bool isSellKind() const;
  bool needsSeat() const { return _tradeTypeXSB == 4 || _tradeTypeXSB == 5; }
  int xsbNavigationType() const { return m_xsbNavigationType; }

  // The code field's text: one to five characters go to the code search list, six digits are looked up
  // at once (the list hands over only the codes it completes).
  void didFinishInputStockCode(QObject* sender) override;
  void requestFromStock(const QString& code) override;
  void didSubmitTrade(QObject* sender) override;
  void clearData() override;
  // A positions row picked: its code and usable amount.
  void didReceiveTBViewCellSelected(const QVariantMap& userInfo);
  // The controls of an answer by the kind's table.
  void applyControls(CVZStuffCtrlStruct* ctrl);

  // 0, or 1 missing, 2 wrong.
  static int checkXSBPrice(const QString& price);
  static int checkXSBAmount(const QString& amount);

  VZTextField* numberField() const { return _textFieldNumber; }
  VZTextField* seatField() const { return _textFieldSeat; }
  XSBPositionTable* positionTable() const { return _positionTable; }

 protected:
  std::optional<QString> refreshText() override { return std::nullopt; }
  std::optional<QString> lookupText(const QString& code) override;
  std::optional<QString> priceChangeText() override;
  std::optional<QString> orderText(const QString& code, const QString& price, const QString& amount) override;
  std::optional<QString> confirmText(int protocolId, int reqctrl) override;
  // The positions beside a sell form list the usable shares the order changed: asked again.
  void orderAccepted() override;

 private:
  void readKind();
  void takeIntention();
  void endEditing();
  // The page's scroll view around the form takes the page's size at each of its resizes.
  void followPage();
  bool eventFilter(QObject* watched, QEvent* event) override;

  int _tradeTypeXSB = 0;
  int m_xsbNavigationType = kXSBNaviNone;
  XSBNavigationItems m_items;
  QPointer<VZTextField> _textFieldNumber, _textFieldSeat;
  QPointer<XSBPositionTable> _positionTable;
  QPointer<VZScrollView> m_pageScroll;
};

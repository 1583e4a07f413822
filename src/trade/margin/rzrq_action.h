// RZRQAction: the credit account's order form of six businesses (a hidden label "tradetype=<name>"),
// a variant of the stock order form. It goes through that form's steps (outlets, type label, code entry,
// book tables, keypad, price steps, slider, order value, submit checks, the confirmation panel and its
// answer) and brings its own over their hooks: the margin kinds, the request texts under the refresh reqctrl,
// the control table by kind bits (the account figures of 20111, the market's strategies from the margin
// menu's user defaults), the check tips "RZRQAction<code>" by the kind's side, the market-price check,
// the server's text ids with `RZRQConfirm` as the panel, the hand-over by "RZRQ_TRADE_Notification" and
// "RZRQ_FUNDCODE", and the way to each order page's list page.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "trade/margin/rzrq_login_rows.h"
#include "trade/margin/rzrq_table.h"
#include "trade/order_form/trade_action.h"

class QLabel;
class VZBarButtonItem;
class TradeTextEffects;
class TradeTextHandler;

inline constexpr int kRZRQSafeMoneySwitch = 10056;
inline constexpr int kRZRQGridRefreshMs = 1000;
inline constexpr const char* kRZRQMessageKey = "RZRQAction%1";
inline constexpr const char* kRZRQStrategyNames = "clvalue_index%1";
inline constexpr const char* kRZRQStrategyKeys = "clkey_index%1";
inline constexpr const char* kRZRQNoMarketOrder = "不支持市价委托";

// One business of the form.
struct RZRQTradeKind {
  const char* name;
  bool buy;
  int orderId;
  int marketId;  // -1: none
  int amountCtrl;
};
// Rows 0 rongzimairu … 5 danbaopinmaichu; rows 2 and 3 take 1954 and 1953, crossed against their order.
extern const RZRQTradeKind kRZRQTradeKinds[6];

class RZRQAction : public TradeAction {
  Q_OBJECT
 public:
  explicit RZRQAction(QWidget* parent = nullptr);
  RZRQAction(VZNibDecoding, QWidget* parent);
  ~RZRQAction() override;

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  // The form sends its requests itself.
  void requestData(bool) override {}
  void setData(CVZStuffBaseStruct* answer) override;

  // 0 … 5 (0 when the layout names none); any other value makes every id -1.
  int marginType() const { return m_marginType; }
  void setMarginType(int type);
  const RZRQTradeKind* kind() const;
  bool isBuySide() const;
  int getProtocalId() const override;
  int getProtocalIdForSJWT() const;
  int getReqctrlId() const;
  int getAmountId() const;

  // Code lookup: queued until the page flushes, or at once.
  void requestFromStock(const QString& code) override;
  void requestFromStock(const QString& code, bool wait);
  void requestZijin();
  void didFinishInputStockCode(QObject* sender) override;
  void didReceiveTBViewCellSelected(const QVariant& object);
  void onRightItemClick();
  void onClickGoBack();
  void clearData() override;
  void changeNeedMoney() override;

  // The server's text answers by id, then the tip rule (types 16 and 32, all ids but 3055).
  int ProcessMarginText(CVZStuffTextStruct* text);
  void notifyDataGridRefresh();
  // The market's strategy code at the chosen row; null without one.
  QString strategyCode() const;

  // Tests replace what the text answers change outside the form (tips, pages, timers).
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

  int marketIndex() const { return m_nMarketIndex; }
  const QStringList& strategyNames() const { return m_pCLArr; }
  int strategyRow() const { return pickerIndex(); }
  bool needsRequest() const { return isNeedRequest; }
  const std::optional<QString>& keptAvailable() const { return availableAmount; }
  QLabel* ableMoneyLabel() const { return m_pAbleMoney; }
  QLabel* ratioLabel() const { return m_pCollRation; }
  QLabel* safeMoneyLabel() const { return m_pSafeMoney; }
  QLabel* safeMoneyCaption() const { return m_pBZLLabel; }
  QLabel* liabilitiesLabel() const { return m_totalLiabilities; }
  QLabel* owedLabel() const { return m_totalOwed; }
  // The ratio's colour: blue above 300, red below 150, else black.
  static QColor ratioColour(const QString& text);
  // The available amount of a 36614/36620 text: the text before its first line feed at 1 or later.
  static QString availableOf(const QString& text);

 protected:
  std::optional<QString> refreshText() override { return std::nullopt; }
  std::optional<QString> lookupText(const QString& code) override;
  std::optional<QString> priceChangeText() override;
  std::optional<QString> orderText(const QString& code, const QString& price, const QString& amount) override;
  // A market-price order confirms under its own id with the market-order reqctrl.
  std::optional<QString> confirmText(int protocolId, int reqctrl) override;
  // The variant's steps over the stock form's (see TradeAction).
  void takeOwnOutlets(const VZNib* nib) override;
  bool takeTradeTypeName(const QString& name) override;
  bool checksAsBuy() const override { return isBuySide(); }
  int checkMarketOrder(const QString& price) override;
  bool publishesCode() const override { return false; }
  void takeText(CVZStuffTextStruct* text) override;
  void takeControls(CVZStuffCtrlStruct* ctrl) override;
  // The server's confirmation as it came (the market-price one too).
  QString confirmationText(const QString& body) const override { return body; }
  // The looked-up name stays while the code is retyped.
  void codeTurnedShort() override {}

 private:
  void styleForKind();
  void readSwitches();
  void showSJWT(const QString& value);
  void showKYYE(const QString& value);
  void applyControls(CVZStuffCtrlStruct* ctrl);
  void takeStrategies(const QString& text);
  void showAvailable(const QString& text);
  void buildMarginTextHandler();
  void emptyEntry();

  int m_marginType = 0;
  QPointer<QLabel> m_pAbleMoney, m_pCollRation, m_pSafeMoney, m_pBZLLabel, m_totalLiabilities, m_totalOwed;
  QPointer<VZBarButtonItem> _pNaviBackBtn, m_rightItem;
  bool isNeedRequest = true;
  int m_nMarketIndex = -1;
  QStringList m_pCLArr;
  std::optional<QString> availableAmount;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_marginText;
};

void VZRegisterRZRQActionNibClass();

// TradeAction: the buy and sell order form of pages 2604 and 2626, and the base of the order-form family.
// The code field looks the security up (name, price, limits, the quantity the account can trade, the
// book texts, its market's price strategies); the price steps within the limits, the slider puts a share
// of the available quantity into the amount, and the order value shows for 3 s. Prices, limits and the
// value are exact decimals; the field texts are what the server sent and what the user typed.
// A hidden nib label "tradetype=buy|sell" picks the direction; everything that differs by direction is
// one row of a table, and the steps are virtual so the margin and share-transfer forms can follow.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <QLabel>

#include "comm/trade_field_ids.h"
#include "comm/trade_text_ids.h"
#include "kit/vz_decimal.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_field.h"
#include "trade/kit/keyboard_room.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_order_keypad.h"
#include "trade/kit/trade_picker.h"
#include "trade/order_form/rzrq_single_picker.h"
#include "trade/order_form/table_mai_mai_pan.h"
#include "trade/order_form/wei_tuo_mai_mai_pan.h"
#include "ui/comp_view.h"

class QTimer;
class VZView;
class CVZStuffCtrlStruct;
class CVZStuffTextStruct;
class TradeTextHandler;
class SearchStockBuy;

inline constexpr const char* kTradeTypeKey = "tradetype=";
inline constexpr const char* kTradePublicCode = "GPCode";
inline constexpr const char* kTradePublicExit = "isExitWeiTuo";
inline constexpr const char* kTradeForbidParam = "forbidenSendParamFromPage";
inline constexpr const char* kTradeStrategyDefault = "clvalue_";
inline constexpr int kTradeMarketSwitchString = 10055;
inline constexpr int kTradeCodeLength = 6;
inline constexpr int kTradeMoneyShownMs = 3000;
inline constexpr const char* kTradeStrategyKeyDefault = "clkey_";
inline constexpr const char* kTradeMessageKey = "TradeAction%1";
// The buy form's largest amount, and the buy amount's digits.
inline constexpr int64_t kTradeMaxBuyAmount = 1000000;
inline constexpr int kTradeBuyAmountDigits = 8;
inline constexpr double kTradeSubmitDimmed = 0.6;
inline constexpr const char* kTradeRiskTitle = "风险提示";
// checkMarketOrder's answer when the form has said why itself.
inline constexpr int kTradeCheckSaid = -1;

// What differs between the buy and the sell form.
struct TradeDirection {
  int protocolId;
  int amountCtrl;
  int lookupCtrl;
  int priceCtrl;
  int orderCtrl;
  const char* ableCaption;
  const char* submitNormal;
  const char* submitPressed;
};
// Row 0 buy, row 1 sell.
extern const TradeDirection kTradeDirections[2];

class TradeAction : public CompView,
                    public IVZNibAwaking,
                    public TradePickerOwner,
                    public TradePickerRequestOwner,
                    public TradeConfirmDelegate {
  Q_OBJECT
 public:
  explicit TradeAction(QWidget* parent = nullptr);
  TradeAction(VZNibDecoding, QWidget* parent);
  ~TradeAction() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  // 0 buy, 1 sell (any other value: no valid request).
  int tradeType() const { return m_TradeType; }
  void setTradeType(int type) { m_TradeType = type; }
  // The direction's row; null for an unknown type.
  const TradeDirection* direction() const;
  virtual int getProtocalId() const;

  // Code entry and lookup.
  virtual void didFinishInputStockCode(QObject* sender);
  void textFieldValueChange(QObject* sender);
  virtual void requestFromStock(const QString& code);
  void requestDataByChange();
  // The code look-up, once per code: the same code asked again (a second path of the entry flow, the
  // appearance after the typing) sends nothing until the code changes, the form empties or reappears.
  void sendLookupOnce(const QString& code, bool queued);
  // Whether the price look-up of this text already went (or its figures came with the code's answer).
  bool priceLookedUp(const QString& price) const { return !price.isEmpty() && price == m_lookedUpPrice; }
  void showSearchPage(bool show);
  void hideSearchPage();
  void doStockEditValueChange(const QString& text);

  // Price and amount.
  void didInputPrice(QObject* sender);
  void modifiedPrice(QObject* sender);
  void changePriceByClick(QObject* sender);
  virtual bool changePriceByBtn(int tag);
  static bool priceIsRight(const QString& price);
  // The places the market's tick allows the price: three for bonds and funds, else two.
  int pricePlaces() const;
  // What is wrong with the places of a well-formed price ("价格最多两位小数"), else an empty text. The
  // form never rounds such a price nor asks the server about it: it says so and keeps what was typed.
  QString pricePlacesProblem(const QString& price) const;
  // Says the problem as a tip (once per typed text while editing goes on); true when there is one.
  bool refusePricePlaces(const QString& price, bool always);
  void didChangeAmount(QObject* sender);
  // The slider shows the amount's share of the available quantity (0 when the amount is empty).
  void sliderFollowsAmount();
  void didModifiedAmount(QObject* sender);
  void didchangeSlideValue(QObject* sender);
  virtual void changeNeedMoney();
  void hideBtnNeedMoney();
  // Price × amount as the order value shows it; none without both.
  static std::optional<QString> orderValueText(const QString& price, const QString& amount);
  // The slider's amount: V × A cut to hundreds, A itself at the maximum.
  static int64_t sliderAmount(double value, double maximum, int64_t available);
  // The available amount of a buy-able or sell-able text: the text before its first line feed at 1 or later
  // (leading blanks dropped); none without such a feed.
  static std::optional<QString> availableIn(const QString& text);

  void onFreshData(QObject* sender);
  virtual void clearData();

  // The strategy picker's choice.
  void setPickerSelected(const QString& text) override;
  // The market-price switch's box: ticked ("com_btn_checked.png") when on, empty ("com_btn_check.png").
  void showSJWTPicture(bool on);
  VZButton* sjwtButton() const { return btnSJWT; }

  // ---- Order checks and submission (trade_action_order.cpp)
  // 0, or the message code of the first failed check.
  int checkStockCode(const QString& code) const;
  static bool checkFormat(const QString& text);
  int checkPrice(const QString& price) const;
  int checkAmount(const QString& amount) const;
  // Shows "TradeAction<code>" of the string table as a tip.
  static void showMessage(int code);
  // The form's own message of a code: "<messageKey><code>".
  void showFormMessage(int code) const;
  virtual void didSubmitTrade(QObject* sender);
  void didFinishInputAmount(QObject* sender);
  void didFinishEdit(QObject* sender);
  // The server's text answers: 0 for none, else 1.
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  void didSumbitOk(int protocolId, int reqctrl) override;
  void didSumbitCancel() override;
  // The risk warning's buttons: 0 "确定" acknowledges, any other sends nothing.
  void riskAlertClicked(int index);
  void didPressSJWT(QObject* sender);
  void didPressSJCL(QObject* sender);
  // The strategy picker's follow-up query: the form has none.
  void pickerRequest(bool) override {}
  // The confirmation of a market-price order: the "价格" line becomes the strategy's line.
  static QString marketConfirmText(const QString& text, const QString& strategy);
  // The risk warning's message: each line indented by six blanks.
  static QString riskMessage(const QString& text);
  bool isSJWT() const { return m_bSJWT; }
  bool notPopTips() const { return _isNotPopTips; }
  int pickerIndex() const { return m_nPickerIndex; }
  TradeConfirm* confirmPanel() const { return _tradeConfirm; }
  TradeOrderKeypad* keypad() const { return m_keypad; }
  // The code search list of the layout, when it is one.
  SearchStockBuy* searchList() const;
  // The begin-editing step of the three fields: the search list for a short code, the submit button.
  void didBeganEdit(QObject* sender);
  // The panel's book in the two tables below the form: the page shows one book, from one answer.
  void showBookInTables();
  // The edited field, the one after it and the submit button above the keyboard while it shows.
  void keepAboveKeyboard(QLineEdit* field);
  VZButton* submitButton() const { return m_pSubmitTrade; }
  VZButton* marketSwitch() const { return btnSJWT; }
  VZButton* strategyButton() const { return btnSJCL; }

  // Outlets and created views (tests and the later forms read them).
  VZTextField* stockCodeField() const { return m_pStockCode; }
  VZTextField* priceField() const { return m_pPrice; }
  VZTextField* amountField() const { return m_pAmount; }
  QLabel* stockNameLabel() const { return m_pStockName; }
  QLabel* upperLabel() const { return m_pRiseStopPrice; }
  QLabel* lowerLabel() const { return m_pFallStopPrice; }
  QLabel* upperCaption() const { return _riseStop; }
  QLabel* lowerCaption() const { return _fallStop; }
  QLabel* ableAmountLabel() const { return m_pAbleAmount; }
  QLabel* ableCaption() const { return m_pAbleCaption; }
  VZButton* needMoneyButton() const { return m_pNeedMoney; }
  VZButton* addPriceButton() const { return btnAddPrice; }
  VZButton* subPriceButton() const { return btnSubPrice; }
  VZSlider* slider() const { return _slider; }
  WeiTuoMaiMaiPan* book() const { return wt_MaiMaiPan; }
  TableMaiMaiPan* leftTable() const { return m_pTableLMaiMaiPan; }
  TableMaiMaiPan* rightTable() const { return m_pTableRMaiMaiPan; }
  RZRQSinglePicker* picker() const { return _picker; }
  bool isZhaiQuan() const { return _isZhaiQuan; }
  bool requestFromDidAppear() const { return _bRequestFromDidAppear; }
  const QString& marketCode() const { return MarketCode; }
  const QStringList& strategies() const { return m_strategies; }
  QTimer* needMoneyTimer() const { return m_moneyTimer; }

 protected:
  // An order whose outcome is unknown: emptied as after a booked order, the page asks again.
  void clearActionFields() override { clearData(); }
  // Finds the layout's outlets: the nib's named views, else the form's children of those names; then
  // the variant's own (takeOwnOutlets).
  void takeOutlets(const VZNib* nib);
  virtual void takeOwnOutlets(const VZNib*) {}
  template <class T>
  void takeOutlet(QPointer<T>& slot, const VZNib* nib, const char* name) {
    if (slot) return;
    T* found = nib ? nib->Find<T>(QString::fromLatin1(name)) : nullptr;
    slot = found ? found : findChild<T*>(QString::fromLatin1(name));
  }
  // The name after "tradetype=" of a hidden label; true when it settles the form's type (the first label
  // that does wins). The stock form takes "buy" or "sell" (anything else: buy, with an assertion).
  virtual bool takeTradeTypeName(const QString& name);
  // The side whose messages an empty price or amount gets (11/21 for buying, 31/41 for selling).
  virtual bool checksAsBuy() const { return m_TradeType != 1; }
  // A market-price order's own check once the others passed: 0 to go on, else the message code, or
  // kTradeCheckSaid when the form said why itself. The stock form without the market's strategy key
  // falls back to the limit price and checks it.
  virtual int checkMarketOrder(const QString& price);
  // After the server's 3004/3006 (the order booked): a form whose page lists what the order changed asks
  // the page again. The stock form has none and asks nothing.
  virtual void orderAccepted() {}
  // Whether the form shares its code with the other order pages ("GPCode"); the confirmed order forgets it.
  virtual bool publishesCode() const { return true; }
  // The steps of an answer: a text of the server's, the controls of the form.
  virtual void takeText(CVZStuffTextStruct* text);
  virtual void takeControls(CVZStuffCtrlStruct* ctrl);
  // The confirmation panel's text of the server's one: a market-price order names its strategy.
  virtual QString confirmationText(const QString& body) const;
  // The keypad's code field got shorter than a code: the looked-up name and limit captions go.
  virtual void codeTurnedShort();
  // What every appearance starts with: the order value's notice, the keypad, the page data's mark.
  void beginShownForm();
  // The search list's pending lookup timer is let go once the current step is over.
  void releaseSearchTimer();
  // The book panel follows the code (an empty one empties it).
  void showBookOf(const QString& code);
  // A book control (the asks right, the bids left) into its table, unless the panel's own book is in.
  void showBookControl(int id, const QString& text);
  // The amount, price and limit fields emptied.
  void emptyFields();
  // emptyFields and the name, the available amount (to `able`), the slider and the book tables.
  void emptyLookup(const QString& able);
  // A list the user defaults keep under the key (the strategies the menus stored); none for anything else.
  static std::optional<QStringList> storedList(const QString& key);
  // The strategy wheel offers the names, its first row chosen.
  void offerStrategies(const QStringList& names);
  // A look-up's price: it fills an empty price field or replaces its own earlier one, never a price the
  // user typed or stepped to (the server proposes, the user decides).
  void fillPriceFromAnswer(const QString& price);
  // Sets a field's text as the form's own doing, not the user's (see isQuiet).
  void setQuietText(QLineEdit* field, const QString& text);
  // While the form fills or empties fields itself; the margin form's value refresh then asks nothing.
  bool isQuiet() const { return m_bQuiet; }
  void setQuiet(bool quiet) { m_bQuiet = quiet; }
  void setMessageKey(const char* key) { m_messageKey = key; }
  void setSJWT(bool on) { m_bSJWT = on; }
  void setPickerIndex(int row) { m_nPickerIndex = row; }
  // A touch that ends on the form itself ends the editing.
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The three request texts; none for an unknown direction or values a text refuses.
  virtual std::optional<QString> refreshText();
  virtual std::optional<QString> lookupText(const QString& code);
  virtual std::optional<QString> priceChangeText();
  // The order text of the typed code, price and amount; none for an unknown direction or a refused value.
  virtual std::optional<QString> orderText(const QString& code, const QString& price, const QString& amount);
  virtual std::optional<QString> confirmText(int protocolId, int reqctrl);
  void enableSubmit();
  void showConfirmation(CVZStuffTextStruct& text);
  void fillFromControls(CVZStuffCtrlStruct* ctrl);
  // Sends the text with the page's spinner: at once, or queued until the page flushes.
  void sendNow(const std::optional<QString>& text, bool queued = false);
  // Whether the book is the form's own child (the page then reaches it through the form).
  bool ownsBook() const;

  // The notices the form (and the margin and transfer forms over it) observe while shown: from
  // appearing until it goes.
  VZObservations m_shownNotices{this};

 private:
  void readTradeType();
  void buildViews();
  void connectFields();
  void emptyCodeEntry();
  void showLimitsAndUnit(const QString& able, bool ableSet);
  void buildTextHandler();
  void connectOrderControls();
  void buildKeypad();
  void setKeyShown(bool shown);
  // The price field takes the places of the market's tick.
  void followPricePlaces();
  // The market's strategy key at the chosen row; null without one.
  QString strategyKey() const;
  void showMarketSwitch();

  int m_TradeType = 0;
  QPointer<VZTextField> m_pStockCode, m_pPrice, m_pAmount;
  QPointer<QLabel> m_pRiseStopPrice, m_pFallStopPrice, m_pAbleAmount;
  QPointer<VZButton> m_pSubmitTrade, _freshBtn;
  QPointer<VZSlider> _slider;
  QPointer<TableMaiMaiPan> m_pTableLMaiMaiPan, m_pTableRMaiMaiPan;
  QPointer<WeiTuoMaiMaiPan> wt_MaiMaiPan;
  QPointer<CompView> _searchPage;
  QPointer<TradeConfirm> _tradeConfirm;
  QPointer<VZView> _bgView;
  QPointer<VZButton> btnSJWT, btnSJCL;
  QPointer<QLabel> lableSJWT;
  QPointer<RZRQSinglePicker> _picker;

  QPointer<QLabel> m_pStockName, _riseStop, _fallStop, m_pAbleCaption;
  QPointer<VZButton> m_pNeedMoney, btnAddPrice, btnSubPrice;
  QTimer* m_moneyTimer = nullptr;

  bool _isZhaiQuan = false;
  bool _isNotPopTips = false;
  bool _bRequestFromDidAppear = false;
  bool _isNeedShowSearchPage = false;
  QPointer<TradeOrderKeypad> m_keypad;
  QPointer<TradeKeyboardRoom> m_room;
  bool m_bBuilt = false;
  bool m_bSJWT = false;
  bool m_bEnding = false;
  std::unique_ptr<TradeTextHandler> m_textHandler;
  const char* m_messageKey = kTradeMessageKey;
  int m_nPickerIndex = 0;
  // The strategy names last put on the picker.
  QStringList m_offeredStrategies;
  QString MarketCode;
  QStringList m_strategies;
  // The price whose places were last refused: the tip is not said again for the same text.
  QString m_refusedPrice;
  // The last code and price looked up, and the price the form itself put into the field: an answer fills
  // the price only while it is empty or still shows what the form put there, never over a typed one.
  QString m_lookedUpCode, m_lookedUpPrice, m_filledPrice;
  // The slider is setting the amount.
  bool m_bSliding = false;
  bool m_bQuiet = false;
};

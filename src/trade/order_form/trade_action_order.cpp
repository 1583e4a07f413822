// TradeAction's orders: the checks with their messages, the limit-price and market-price order texts, the
// two-phase confirmation in the panel, the server's answers to them and the risk warning.
#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/trade_text_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"
#include "platform/user_defaults.h"
#include "services/ui_services.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_text_handler.h"
#include "trade/order_form/trade_action.h"

#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "platform/ui/scroll_view.h"

namespace {

// An order: code, price and amount, a market order's strategy after them; the order has always carried a
// blank line after its id.
VZRequestText OrderRequest(int instance, int requestId, int orderCtrl, const QString& code,
                           const QString& price, int amountCtrl, const QString& amount) {
  return VZRequestText(instance, requestId)
      .blankLine()
      .reqctrl(orderCtrl)
      .controls({{kTradeFieldCode, code}, {kTradeFieldOrderPrice, price}, {amountCtrl, amount}});
}

// The buy page's confirmation carries its confirm flag as 1.
VZRequestText OrderConfirmRequest(int instance, int requestId, int reqctrl, bool buy) {
  VZRequestText text(instance, requestId);
  text.reqctrl(reqctrl);
  if (buy) text.controls({{kTradeCtrlOrderConfirmFlag, QStringLiteral("1")}});
  return text;
}

constexpr const char* kPriceLine = "价格";
constexpr const char* kStrategyLine = "委托策略：";
constexpr const char* kIndent = "      ";
constexpr const char* kRiskOk = "确定";
constexpr const char* kRiskCancel = "取消";
// A buy amount in lots of 100, a bond's in lots of 10.
constexpr int64_t kLot = 100, kBondLot = 10;

QString ActionOrderU(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The whole text as a non-negative integer; none when it holds anything but digits or is too long.
std::optional<int64_t> WholeNumber(const QString& text) {
  if (text.isEmpty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    value = value * 10 + c.digitValue();
  }
  return value;
}

}  // namespace

// ---- Checks

int TradeAction::checkStockCode(const QString& code) const {
  if (code.isEmpty()) return 1;
  return code.size() != kTradeCodeLength ? 2 : 0;
}

bool TradeAction::checkFormat(const QString& text) {
  for (QChar c : text) {
    if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.')) return false;
  }
  return true;
}

int TradeAction::checkPrice(const QString& price) const {
  if (price.isEmpty()) return checksAsBuy() ? 11 : 31;
  // A second point would reach the server as typed: it is refused as a format error.
  if (!checkFormat(price) || price.count(QLatin1Char('.')) > 1) return 12;
  // More places than a price has (or too many digits) is the text's form too, not its size.
  const std::optional<VZDecimal> value = VZDecimal::Parse(price);
  if (!value) return 12;
  return *value <= VZDecimal() ? 13 : 0;
}

int TradeAction::checkAmount(const QString& amount) const {
  if (amount.isEmpty()) return checksAsBuy() ? 21 : 41;
  if (!checkFormat(amount)) return 12;
  // Shares are whole: an amount with a point is a format error too.
  const std::optional<int64_t> value = WholeNumber(amount);
  if (!value) return 12;
  return *value < 1 ? 22 : 0;
}

void TradeAction::showMessage(int code) {
  const QString key = QString::fromLatin1(kTradeMessageKey).arg(code);
  QX_UI_Public_Proxy::ShowTipNs(VZNormalName(key));
}

void TradeAction::showFormMessage(int code) const {
  const QString key = QString::fromLatin1(m_messageKey).arg(code);
  QX_UI_Public_Proxy::ShowTipNs(VZNormalName(key));
}

// ---- Submitting

void TradeAction::didSubmitTrade(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) {
    VZ_ASSERT_FAIL();
    return;
  }
  // The numbers go as the fields show them once settled ("00100" as 100, the confirmation's figure).
  const QString code = VZSettledText(m_pStockCode);
  const QString price = VZSettledText(m_pPrice);
  const QString amount = VZSettledText(m_pAmount);
  int failed = checkStockCode(code);
  if (!failed && !m_bSJWT) failed = checkPrice(price);
  if (!failed) failed = checkAmount(amount);
  if (!failed && m_bSJWT) failed = checkMarketOrder(price);
  if (failed) {
    if (failed != kTradeCheckSaid) showFormMessage(failed);
    return;
  }
  if (!m_bSJWT && refusePricePlaces(price, true)) return;
  if (m_pSubmitTrade) {
    m_pSubmitTrade->setEnabled(false);
    VZSetAlpha(m_pSubmitTrade, kTradeSubmitDimmed);
  }
  // The sent amount is the typed one, and it stays until the order is booked: a refusal leaves every field
  // as typed, to be put right.
  sendNow(orderText(code, price, amount));
}

int TradeAction::checkMarketOrder(const QString& price) {
  if (!strategyKey().isNull()) return 0;
  // Without the market's strategy key the order would go without one; the switch is hidden then.
  m_bSJWT = false;
  showMarketSwitch();
  return checkPrice(price);
}

QString TradeAction::strategyKey() const {
  const QStringList keys = VZUserDefaults::Standard()
                               .ObjectForKey(QString::fromLatin1(kTradeStrategyKeyDefault) + MarketCode)
                               .toStringList();
  return m_nPickerIndex >= 0 && m_nPickerIndex < keys.size() ? keys[m_nPickerIndex] : QString();
}

std::optional<QString> TradeAction::orderText(const QString& code, const QString& price,
                                              const QString& amount) {
  const TradeDirection* row = direction();
  if (!row) return std::nullopt;
  const int instance = getInstanceId();
  VZRequestText text =
      OrderRequest(instance, row->protocolId, row->orderCtrl, code, price, row->amountCtrl, amount);
  if (m_bSJWT) text.control(kTradeCtrlStrategy, strategyKey());
  return text.lines(VZTradeDeviceLine()).text();
}

std::optional<QString> TradeAction::confirmText(int protocolId, int reqctrl) {
  return OrderConfirmRequest(int(getInstanceId()), protocolId, reqctrl, getPageId() == kPageTradeBuy).text();
}

void TradeAction::enableSubmit() {
  if (!m_pSubmitTrade) return;
  m_pSubmitTrade->setEnabled(true);
  VZSetAlpha(m_pSubmitTrade, 1.0);
}

// ---- Input-time checks

void TradeAction::didFinishInputAmount(QObject* sender) {
  auto* field = qobject_cast<QLineEdit*>(sender);
  if (!field || m_TradeType != 0) return;
  const std::optional<int64_t> value = WholeNumber(field->text().trimmed());
  if (value && *value > kTradeMaxBuyAmount) showFormMessage(0);
}

void TradeAction::didFinishEdit(QObject* sender) {
  auto* field = qobject_cast<QLineEdit*>(sender);
  if (!field) {
    VZ_ASSERT_FAIL();
    return;
  }
  if (m_bEnding) return;
  m_bEnding = true;
  setKeyShown(false);
  showSearchPage(false);
  field->clearFocus();
  m_bEnding = false;
  if (m_TradeType != 0 || field != m_pAmount || field->text().trimmed().isEmpty()) return;
  const int64_t lot = _isZhaiQuan ? kBondLot : kLot;
  const std::optional<int64_t> value = WholeNumber(field->text().trimmed());
  // One word an edit: an amount over the cap was told so already, its lots are not told too.
  if (value && *value > kTradeMaxBuyAmount) return;
  if (!value || *value <= 0 || *value % lot != 0) showFormMessage(_isZhaiQuan ? 52 : 51);
}

// ---- Answers

void TradeAction::buildTextHandler() {
  std::vector<TradeTextRow> rows;
  rows.push_back(VZTradeLoginAtOnceRow());
  for (int id : {int(kTradeTextBuyAccepted), int(kTradeTextSellAccepted)}) {
    TradeTextRow row;
    row.textId = id;
    // The order is booked: what was typed for it goes (the confirm left it for a refusal).
    row.step = [this](CVZStuffTextStruct&) {
      clearData();
      enableSubmit();
      orderAccepted();
    };
    rows.push_back(row);
  }
  // A refusal: the submit button comes back, nothing else changes.
  for (int id : kTradeTextRefusals) {
    TradeTextRow row;
    row.textId = id;
    row.step = [this](CVZStuffTextStruct&) { enableSubmit(); };
    rows.push_back(row);
  }
  for (int id : {int(kTradeTextBuyConfirm), int(kTradeTextSellConfirm), int(kTradeTextMarketConfirm)})
    rows.push_back(VZTradeConfirmRow(id, [this](CVZStuffTextStruct& text) { showConfirmation(text); }));
  // The risk warning asks to go on in its own alert: a confirmation as well.
  TradeTextRow risk = VZTradeConfirmRow(kTradeTextRiskWarning, {});
  risk.step = [this](CVZStuffTextStruct& text) {
    const QString body = text.GetStrText() ? CopyVZStringToNsString(text.GetStrText()) : QString();
    if (body.isEmpty()) return;
    QPointer<TradeAction> self(this);
    if (IVZUiServices* ui = VZGetUiServices()) {
      ui->ShowAlert(ActionOrderU(kTradeRiskTitle), riskMessage(body),
                    {ActionOrderU(kRiskOk), ActionOrderU(kRiskCancel)}, [self](int index) {
                      if (self) self->riskAlertClicked(index);
                    });
    }
  };
  rows.push_back(risk);

  // The tip of the first text after a page opened with "isNotPopTips" is swallowed.
  class Effects : public TradeTextEffects {
   public:
    explicit Effects(TradeAction* form) : m_form(form) {}
    void ShowTip(const QString& text) override {
      if (m_form && m_form->_isNotPopTips) {
        m_form->_isNotPopTips = false;
        return;
      }
      TradeTextEffects::ShowTip(text);
    }

   private:
    QPointer<TradeAction> m_form;
  };
  m_textHandler = std::make_unique<TradeTextHandler>(std::move(rows), TradeTipStyle::Tip,
                                                     std::make_shared<Effects>(this));
}

int TradeAction::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!m_textHandler) buildTextHandler();
  return m_textHandler->ProcessTipAndSwitchId(text);
}

QString TradeAction::marketConfirmText(const QString& text, const QString& strategy) {
  const qsizetype price = text.indexOf(ActionOrderU(kPriceLine));
  const qsizetype feed = price < 0 ? -1 : text.indexOf(QLatin1Char('\n'), price);
  // Without a price line ending in a line feed the text is shown as it came.
  if (feed < 0) return text;
  return text.left(price) + ActionOrderU(kStrategyLine) + strategy + text.mid(feed);
}

void TradeAction::showConfirmation(CVZStuffTextStruct& text) {
  if (!_tradeConfirm) return;
  const CVZString16* body = text.GetStrText();
  if (body && body->GetLength() > 0) {
    _tradeConfirm->setNSTextData(confirmationText(CopyVZStringToNsString(body)));
    _tradeConfirm->onFinishInflate();
  }
  _tradeConfirm->setDelegate(this);
  setKeyShown(false);
  for (QLineEdit* edit : {static_cast<QLineEdit*>(m_pAmount), static_cast<QLineEdit*>(m_pStockCode),
                          static_cast<QLineEdit*>(m_pPrice)}) {
    if (edit) edit->clearFocus();
  }
  QX_UI_Public_Proxy::ShowDlg(_tradeConfirm, QString());
}

QString TradeAction::confirmationText(const QString& body) const {
  if (!m_bSJWT) return body;
  const QString strategy = m_nPickerIndex >= 0 && m_nPickerIndex < m_strategies.size()
                               ? m_strategies[m_nPickerIndex]
                               : QString("");
  return marketConfirmText(body, strategy);
}

void TradeAction::didSumbitOk(int protocolId, int reqctrl) {
  sendNow(confirmText(protocolId, reqctrl));
  // What was typed stays until the broker books the order: a refusal of the confirm leaves it to be put
  // right.
  enableSubmit();
  if (publishesCode()) QX_UI_Public_Proxy::RemovePublicValue(QString::fromLatin1(kTradePublicCode));
  QX_UI_Public_Proxy::CloseHqDlg();
}

void TradeAction::didSumbitCancel() {
  enableSubmit();
  QX_UI_Public_Proxy::CloseHqDlg();
}

QString TradeAction::riskMessage(const QString& text) {
  QString indented = text;
  indented.replace(QLatin1Char('\n'), QLatin1Char('\n') + ActionOrderU(kIndent));
  return ActionOrderU(kIndent) + indented;
}

void TradeAction::riskAlertClicked(int index) {
  if (index != 0) return;
  sendNow(VZRequestText(int(getInstanceId()), kRequestIdTradeRiskAck).text());
}

// ---- Market-price orders

void TradeAction::showMarketSwitch() {
  // Offered where the broker switched it on and the market has strategies to choose from.
  const bool offered =
      VZIsSwitchTextOn(VZGetStringWithId(kTradeMarketSwitchString)) && !m_strategies.isEmpty();
  if (btnSJWT) btnSJWT->setVisible(offered);
  if (lableSJWT) lableSJWT->setVisible(offered);
  if (offered) return;
  m_bSJWT = false;
  showSJWTPicture(false);
  if (btnSJCL) btnSJCL->hide();
}

void TradeAction::didPressSJWT(QObject*) {
  m_bSJWT = !m_bSJWT;
  showSJWTPicture(m_bSJWT);
  if (!btnSJCL) return;
  btnSJCL->setVisible(m_bSJWT);
  if (m_bSJWT) btnSJCL->raise();
}

void TradeAction::didPressSJCL(QObject*) {
  if (!_picker) return;
  _picker->setSelRowIdx(0, m_nPickerIndex);
  _picker->setHidden(false);
}

void TradeAction::connectOrderControls() {
  if (m_pSubmitTrade)
    connect(m_pSubmitTrade, &VZButton::clicked, this, [this] { didSubmitTrade(m_pSubmitTrade); });
  if (btnSJWT) connect(btnSJWT, &VZButton::clicked, this, [this] { didPressSJWT(btnSJWT); });
  if (btnSJCL) connect(btnSJCL, &VZButton::clicked, this, [this] { didPressSJCL(btnSJCL); });
  if (m_pAmount) {
    connect(m_pAmount, &QLineEdit::editingFinished, this, [this] {
      didFinishInputAmount(m_pAmount);
      didFinishEdit(m_pAmount);
    });
  }
  // The code field's edit end closes the search list (a row tap takes no focus, so a pick still lands).
  if (m_pStockCode)
    connect(m_pStockCode, &QLineEdit::editingFinished, this, [this] { didFinishEdit(m_pStockCode); });
  if (m_pPrice) connect(m_pPrice, &QLineEdit::returnPressed, this, [this] { didFinishEdit(m_pPrice); });
}

// ---- Keypad

void TradeAction::setKeyShown(bool shown) {
  if (m_keypad) m_keypad->setKeyShown(shown);
}

void TradeAction::buildKeypad() {
  if (m_keypad) return;
  m_keypad = new TradeOrderKeypad(this);
  m_keypad->setFields(m_pStockCode, m_pPrice, m_pAmount, m_TradeType == 0);
  TradeOrderKeypadHooks hooks;
  hooks.hideSearchList = [this] { showSearchPage(false); };
  hooks.priceEditStarts = [this] {
    if (wt_MaiMaiPan) wt_MaiMaiPan->removeHighlight();
  };
  hooks.codeChangesShort = [this] { codeTurnedShort(); };
  hooks.amountChanged = [this] { changeNeedMoney(); };
  hooks.didBeginEdit = [this](VZTextField* field) { didBeganEdit(field); };
  m_keypad->setHooks(std::move(hooks));
}

void TradeAction::codeTurnedShort() {
  if (m_pStockName) m_pStockName->setText(QString(""));
  if (_riseStop) _riseStop->setText(ActionOrderU("--"));
  if (_fallStop) _fallStop->setText(ActionOrderU("--"));
}

void TradeAction::didBeganEdit(QObject* sender) {
  _isNeedShowSearchPage = false;
  auto* field = qobject_cast<QLineEdit*>(sender);
  if (!field) {
    VZ_ASSERT_FAIL();
    return;
  }
  const qsizetype length = field->text().size();
  if (field == m_pStockCode && length >= 1 && length < kTradeCodeLength) showSearchPage(true);
  enableSubmit();
  keepAboveKeyboard(field);
}

void TradeAction::keepAboveKeyboard(QLineEdit* field) {
  // A form laid on its page moves the page, book and all. The stock and share-transfer forms scroll under
  // the trading home's tabs, where from the price to the button is more than the room above the pad: their
  // pad's hide key and a tap beside the fields give the button back.
  if (qobject_cast<VZScrollView*>(parentWidget())) return;
  if (!m_room) m_room = new TradeKeyboardRoom(this);
  m_room->setMover(parentWidget());
  // The code's search list drops below it: the code alone stays in view.
  std::vector<QWidget*> kept{field};
  if (field == m_pPrice) kept.push_back(m_pAmount);
  if (field != m_pStockCode) kept.push_back(m_pSubmitTrade);
  m_room->keep(kept);
}

void TradeAction::mouseReleaseEvent(QMouseEvent* event) {
  CompView::mouseReleaseEvent(event);
  if (m_keypad) m_keypad->hideKeyBoard();
}

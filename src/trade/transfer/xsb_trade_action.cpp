/*
 * Runs the share-transfer order form on top of the stock order form: the kind read from a hidden
 * label picks the side, the request id and whether an order carries number and seat. A code that
 * is typed, picked from the positions or handed over in the page data is put into the code field
 * first, because the requests are built from that field. Answers arrive in setData, which fills
 * labels and price. The kind has to be known before onFinishInflate, which derives the navigation
 * items and captions from it.
 */
#include "trade/transfer/xsb_trade_action.h"

#include <QEvent>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_animation.h"
#include "trade/kit/trade_request.h"
#include "trade/transfer/xsb_position_table.h"
#include "trade/transfer/xsb_search.h"
#include "trade/transfer/xsb_trade_confirm.h"
#include "ui/look.h"

namespace {

// The lookups carry a blank line between reqctrl and their controls; the orders do not.
VZRequestText LookupRequest(int instance, int requestId, std::initializer_list<VZRequestControl> pairs) {
  return VZRequestText(instance, requestId).reqctrl(kTradeReqCtrlShareLookup).blankLine().controls(pairs);
}

// Code, price and amount go in this order for every kind; orderText appends number and seat behind
// them for kinds 4 and 5.
VZRequestText OrderRequest(int instance, int requestId, const QString& code, const QString& price,
                           const QString& amount) {
  return VZRequestText(instance, requestId)
      .reqctrl(kTradeReqCtrlShareOrder)
      .controls(
          {{kTradeCtrlShareCode, code}, {kTradeCtrlSharePrice, price}, {kTradeCtrlShareAmount, amount}});
}
constexpr const char* kNameCaption = "股票名称";
constexpr const char* kUpperCaption = "涨停";
constexpr const char* kLowerCaption = "跌停";
constexpr const char* kIntentKeys[] = {"intentCode",  "intentNumber", "intentSeat",
                                       "intentPrice", "intentAmount", "intentAction"};

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// A missing field reads as an empty text that is not null, so callers can test isEmpty without
// checking the outlet.
QString Trimmed(const QLineEdit* field) {
  return field ? field->text().trimmed() : QString("");
}

void SetText(QLabel* label, const QString& text) {
  if (label) label->setText(text);
}

void Tip(const char* utf8) {
  QX_UI_Public_Proxy::ShowTipNs(U(utf8));
}

}  // namespace

// A form built in code has no kind yet, so its request id is -1 until setTradeTypeXSB is called.
XSBTradeAction::XSBTradeAction(QWidget* parent) : TradeAction(parent) {
  setTradeTypeXSB(kXSBKindNone);
}

// A form from a nib starts as kind 0, which stays in force when the nib has no kind label.
XSBTradeAction::XSBTradeAction(VZNibDecoding decoding, QWidget* parent) : TradeAction(decoding, parent) {
  setTradeTypeXSB(0);
}

// Two values are kept in step: kind 5 is stored as 5 and reaches the base form as side 1, kind 2
// is stored as 2 and gives side 0. Anything outside 0 to 5 is passed on unchanged, so 2050 counts
// as neither side.
void XSBTradeAction::setTradeTypeXSB(int kind) {
  _tradeTypeXSB = kind;
  // The stock form's side follows: its captions, pictures and amount limits.
  setTradeType(VZXSBIsSell(kind) ? 1 : VZXSBIsBuy(kind) ? 0 : kind);
}

bool XSBTradeAction::isSellKind() const {
  return VZXSBIsSell(_tradeTypeXSB);
}

// Gives -1 for a kind outside 0 to 5.
int XSBTradeAction::getProtocalId() const {
  return VZXSBProtocolId(_tradeTypeXSB);
}

void XSBTradeAction::awakeFromNib(const VZNib& nib) {
  TradeAction::awakeFromNib(nib);
  readKind();
  // An outlet that is already set is kept; the nib is searched by name for the others.
  if (!_textFieldNumber) _textFieldNumber = nib.Find<VZTextField>(QStringLiteral("_textFieldNumber"));
  if (!_textFieldSeat) _textFieldSeat = nib.Find<VZTextField>(QStringLiteral("_textFieldSeat"));
  if (!_positionTable) _positionTable = nib.Find<XSBPositionTable>(QStringLiteral("_positionTable"));
}

// The first direct child label holding the key decides. For "xsbPageType=XSBMakeSale" the text
// behind the 12 characters of the key gives kind 3. Without such a label the kind stays as the
// constructor set it.
void XSBTradeAction::readKind() {
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const qsizetype at = label->text().indexOf(QLatin1String(kXSBPageTypeKey));
    if (at < 0) continue;
    const int kind = VZXSBKindOfName(label->text().mid(at + qsizetype(strlen(kXSBPageTypeKey))));
    // An unknown name is asserted and then still stored as 2050, which leads to request id -1 and
    // no navigation items.
    if (kind == kXSBKindNone) VZ_ASSERT_FAIL();
    setTradeTypeXSB(kind);
    return;
  }
}

void XSBTradeAction::followPage() {
  // A page sized while hidden gets its first resize without the size its nib was laid out at, and its
  // autoresizing then leaves the scroll view at the portrait height: the turned window's page would cut
  // the form's lower half and the positions off instead of scrolling to them.
  auto* scroll = qobject_cast<VZScrollView*>(parentWidget());
  // The form has to be the direct child of the scroll view, and the scroll view the child of the
  // page. A set m_pageScroll also marks the filter as installed, so a second call changes nothing.
  QWidget* page = scroll ? scroll->parentWidget() : nullptr;
  if (!page || m_pageScroll) return;
  m_pageScroll = scroll;
  page->installEventFilter(this);
}

bool XSBTradeAction::eventFilter(QObject* watched, QEvent* event) {
  // The event is handed on to the base class rather than consumed here. m_pageScroll turns null
  // when the scroll view is destroyed, which ends the resizing.
  if (event->type() == QEvent::Resize && m_pageScroll && watched == m_pageScroll->parentWidget())
    m_pageScroll->setFrame(QRectF(QPointF(0, 0), QSizeF(static_cast<QWidget*>(watched)->size())));
  return TradeAction::eventFilter(watched, event);
}

void XSBTradeAction::onFinishInflate() {
  // The share-transfer forms scroll in the wide window to their button and positions.
  setProperty(kVZTurnsWithWindowProperty, true);
  // Kinds 0 to 3 get the refresh item, 4 and 5 the intention list, and 2050 falls through to none.
  // This is worked out once, so a kind set later does not change the items.
  m_xsbNavigationType = _tradeTypeXSB <= 3   ? kXSBNaviRefresh
                        : _tradeTypeXSB <= 5 ? kXSBNaviIntentList
                                             : kXSBNaviNone;
  TradeAction::onFinishInflate();
  // The agreement number and the seat are typed on the pad too; the form's scroll view keeps the one
  // being edited above it (the shared keyboard keeper).
  if (keypad()) keypad()->setAgreementFields(numberField(), seatField());
  followPage();
  // With neither side known there is no fitting caption for the usable amount, so it is blanked.
  if (!VZXSBIsBuy(_tradeTypeXSB) && !isSellKind()) SetText(ableCaption(), QString(""));
  SetText(stockNameLabel(), U(kNameCaption));
  SetText(ableAmountLabel(), QStringLiteral("0"));
  SetText(upperCaption(), U(kUpperCaption));
  SetText(lowerCaption(), U(kLowerCaption));
  QFont field = font();
  field.setPixelSize(kVZBodyFontSize);
  for (VZTextField* edit : {numberField(), seatField()}) {
    if (!edit) continue;
    edit->setFont(field);
    // Agreement numbers and seats keep to 13 characters.
    edit->setMaxLength(kXSBSeatDigits);
  }
}

void XSBTradeAction::willAppear() {
  TradeAction::willAppear();
  m_items.install(this, m_xsbNavigationType);
}

void XSBTradeAction::didAppear() {
  QX_UI_Public_Proxy::SetCurTitle(VZXSBPageTitle(*this), QString());
  // The observers of the last appearance go first; otherwise each further appearance would add
  // another pair and one notice would run its handler several times.
  m_shownNotices.clear();
  m_shownNotices.observe(QString::fromLatin1(kTradeDisplayMoney), [this](const QString&, const QVariantMap&) {
    changeNeedMoney();
    requestDataByChange();
  });
  m_shownNotices.observe(
      QString::fromLatin1(kXSBPositionPicked),
      [this](const QString&, const QVariantMap& info) { didReceiveTBViewCellSelected(info); });
  if (keypad()) keypad()->resetForAppearance();
  if (_pageData) _pageData->insert(QString::fromLatin1(kTradeForbidParam), QStringLiteral("YES"));
  // The order matters: the form is emptied, the empty code is processed, and then an intention is
  // filled in. Clearing after takeIntention would wipe what it had just entered.
  clearData();
  didFinishInputStockCode(nullptr);
  takeIntention();
  if (ownsBook()) book()->didAppear();
}

// Fills the form from an intention left in the page data. Code, number and seat must be present as
// keys, though their values may be empty; a missing price or amount just empties its field.
void XSBTradeAction::takeIntention() {
  if (!_pageData) return;
  const QVariantMap& data = *_pageData;
  const QString code = data.value(QLatin1String(kIntentKeys[0])).toString();
  const QString number = data.value(QLatin1String(kIntentKeys[1])).toString();
  const QString seat = data.value(QLatin1String(kIntentKeys[2])).toString();
  if (!data.contains(QLatin1String(kIntentKeys[0])) || !data.contains(QLatin1String(kIntentKeys[1])) ||
      !data.contains(QLatin1String(kIntentKeys[2])))
    return;
  if (stockCodeField()) stockCodeField()->setText(code);
  if (priceField()) priceField()->setText(data.value(QLatin1String(kIntentKeys[3])).toString());
  if (amountField()) amountField()->setText(data.value(QLatin1String(kIntentKeys[4])).toString());
  if (_textFieldNumber) _textFieldNumber->setText(number);
  if (_textFieldSeat) _textFieldSeat->setText(seat);
  // The fields are filled before this call because priceChangeText reads price and code from them.
  requestDataByChange();
  // The book shows the intention's code: without it the book would ask for no stock at all.
  if (code.size() == kTradeCodeLength && book()) {
    book()->setCurCode(code);
    book()->requestData(true);
  }
  // The keys are used up here, so that a later appearance does not fill in the same intention
  // again over an emptied form.
  for (const char* key : kIntentKeys) _pageData->remove(QLatin1String(key));
}

// The casts give the list one element type, since the fields are held as different pointer types.
void XSBTradeAction::endEditing() {
  for (QLineEdit* edit : {static_cast<QLineEdit*>(stockCodeField()), static_cast<QLineEdit*>(priceField()),
                          static_cast<QLineEdit*>(amountField()), static_cast<QLineEdit*>(_textFieldNumber),
                          static_cast<QLineEdit*>(_textFieldSeat)})
    if (edit) edit->clearFocus();
}

void XSBTradeAction::willDisappear() {
  endEditing();
  TradeAction::willDisappear();
  showSearchPage(false);
}

// ---- Requests
// The share transfer reuses ids of other businesses: lookups go as the fund submit, orders as the fund
// lookup; the code, price, amount, agreement number and seat as the multi-bank account list, fund
// password flag, fund password, account out and account in.

std::optional<QString> XSBTradeAction::lookupText(const QString&) {
  // The field's text goes, whatever code the lookup was called with.
  return LookupRequest(getInstanceId(), getProtocalId(), {{kTradeCtrlShareCode, Trimmed(stockCodeField())}})
      .text();
}

// Unlike the code lookup, this request carries the price as well, and puts it before the code.
std::optional<QString> XSBTradeAction::priceChangeText() {
  return LookupRequest(getInstanceId(), getProtocalId(),
                       {{kTradeCtrlSharePrice, Trimmed(priceField())},
                        {kTradeCtrlShareCode, Trimmed(stockCodeField())}})
      .text();
}

// Kinds 0 to 3 send three controls, kinds 4 and 5 send five. Number and seat are read from their
// fields here, while code, price and amount come from the caller.
std::optional<QString> XSBTradeAction::orderText(const QString& code, const QString& price,
                                                 const QString& amount) {
  VZRequestText order = OrderRequest(getInstanceId(), getProtocalId(), code, price, amount);
  if (needsSeat()) {
    order.control(kTradeCtrlShareAgreement, Trimmed(_textFieldNumber))
        .control(kTradeCtrlShareSeat, Trimmed(_textFieldSeat));
  }
  return order.text();
}

std::optional<QString> XSBTradeAction::confirmText(int protocolId, int reqctrl) {
  return VZRequestText(getInstanceId(), protocolId).reqctrl(reqctrl).text();
}

// Decides what a change of the code field leads to. A null sender stands for the form's own code
// field. An empty code, or a search list of another class, is left to the base form.
void XSBTradeAction::didFinishInputStockCode(QObject* sender) {
  VZTextField* field = sender ? qobject_cast<VZTextField*>(sender) : stockCodeField();
  auto* list = qobject_cast<XSBSearchStock*>(searchList());
  const QString code = field ? field->text() : QString();
  if (!list || code.isEmpty()) {
    TradeAction::didFinishInputStockCode(sender);
    return;
  }
  // The release waits for the next turn of the event loop, when the list may already be gone; the
  // QPointer is then null and the call does nothing.
  QPointer<XSBSearchStock> pending(list);
  QMetaObject::invokeMethod(
      this,
      [pending] {
        if (pending) pending->releaseTimerRequestStock();
      },
      Qt::QueuedConnection);
  // A submit leaves the button disabled and dimmed; entering a code makes it usable again.
  if (submitButton()) {
    submitButton()->setEnabled(true);
    VZSetAlpha(submitButton(), 1.0);
  }
  // "4300" opens the list and searches, while "430001" closes it, ends editing and looks the code
  // up. Six characters that fail checkFormat, or a longer text, start neither.
  if (code.size() < kXSBCodeLength) {
    showSearchPage(true);
    doStockEditValueChange(code);
  } else if (code.size() == kXSBCodeLength && checkFormat(code)) {
    hideSearchPage();
    field->resignFirstResponder();
    requestFromStock(code);
  }
}

// The book is asked for the code passed in, but the check and the lookup use the code field, so
// callers must have put the same code there. A null code is refused; an empty one that is not null
// goes on.
void XSBTradeAction::requestFromStock(const QString& code) {
  if (code.isNull()) return;
  if (book()) {
    book()->setCurCode(code);
    book()->requestData(true);
  }
  hideSearchPage();
  setParentViewWaitViewActivity(true);
  const int failed = checkStockCode(Trimmed(stockCodeField()));
  if (failed) {
    showMessage(failed);
    return;
  }
  sendNow(lookupText(code));
}

// ---- Checks and submitting

int XSBTradeAction::checkXSBPrice(const QString& price) {
  if (price.isEmpty()) return 1;
  // A second point would reach the server as typed.
  if (!checkFormat(price) || price.count(QLatin1Char('.')) > 1) return 2;
  // A text that does not parse is treated like a price of zero or less.
  const std::optional<VZDecimal> value = VZDecimal::Parse(price);
  return !value || *value <= VZDecimal() ? 2 : 0;
}

int XSBTradeAction::checkXSBAmount(const QString& amount) {
  // Eighteen digits fit a 64-bit integer, whose largest value has nineteen, so toLongLong below
  // cannot overflow.
  if (amount.isEmpty()) return 1;
  // Shares are whole: a point is a format error.
  if (amount.size() > 18) return 2;
  for (QChar c : amount)
    if (!c.isDigit()) return 2;
  return amount.toLongLong() <= 0 ? 2 : 0;
}

void XSBTradeAction::didSubmitTrade(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) {
    VZ_ASSERT_FAIL();
    return;
  }
  // Focus is dropped before the texts are read, so that whatever the end of editing changes is
  // already in them.
  endEditing();
  const QString code = VZSettledText(stockCodeField());
  const QString price = VZSettledText(priceField());
  const QString amount = VZSettledText(amountField());
  if (const int failed = checkStockCode(code)) return showMessage(failed);
  switch (checkXSBPrice(price)) {
    case 1:
      return Tip("请输入价格！");
    case 2:
      return Tip("输入的价格格式不正确！");
    default:
      break;
  }
  // The price has passed the format check here; a true result ends the submit before the amount is
  // looked at.
  if (refusePricePlaces(price, true)) return;
  const bool buy = !isSellKind();
  switch (checkXSBAmount(amount)) {
    case 1:
      return Tip(buy ? "请输入买入量！" : "请输入卖出量！");
    case 2:
      return Tip(buy ? "输入的买入量格式不正确！" : "输入的卖出量格式不正确！");
    default:
      break;
  }
  if (needsSeat() && Trimmed(_textFieldNumber).isEmpty()) return Tip("请输入约定编号");
  if (needsSeat() && Trimmed(_textFieldSeat).isEmpty()) return Tip("请输入对方席位");
  // The button is disabled before sending, so a second press cannot send the same order twice.
  if (submitButton()) {
    submitButton()->setEnabled(false);
    VZSetAlpha(submitButton(), kTradeSubmitDimmed);
  }
  // What was typed stays until the order is booked: a refusal leaves it to be put right.
  sendNow(orderText(code, price, amount));
}

void XSBTradeAction::orderAccepted() {
  if (_positionTable) _positionTable->requestData(false);
}

// Also empties number and seat and sets the usable amount to 0. Callers that have new values must
// fill them in afterwards.
void XSBTradeAction::clearData() {
  TradeAction::clearData();
  SetText(ableAmountLabel(), QStringLiteral("0"));
  for (VZTextField* edit : {numberField(), seatField()})
    if (edit) edit->setText(QString(""));
}

// ---- Answers

void XSBTradeAction::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsCtrlData()) {
    TradeAction::setData(answer);
    return;
  }
  setParentViewWaitViewActivity(false);
  applyControls(static_cast<CVZStuffCtrlStruct*>(answer));
  const QString code = stockCodeField() ? stockCodeField()->text() : QString();
  // This runs after applyControls, so for a sell kind with a complete code the amount from the
  // positions list replaces the one in the answer.
  if (isSellKind() && code.size() == kTradeCodeLength && _positionTable)
    SetText(ableAmountLabel(), _positionTable->getUseableAmount(code).trimmed());
  showSearchPage(false);
}

// Each control is matched by id and control class, and one without text is skipped. An empty name
// or limit leaves its label as it was.
void XSBTradeAction::applyControls(CVZStuffCtrlStruct* ctrl) {
  VZForEachControl(*ctrl, [&](const VZControl& c) {
    if (!c.text) return;
    const int id = c.id;
    const unsigned long type = VZCtrlClass(c.type);
    const QString text = CopyVZStringToNsString(c.text);
    const QString trimmed = text.trimmed();
    const bool display = type == kVZCtrlTypeDisplay;
    if (id == kTradeFieldName && display && !text.isEmpty()) {
      SetText(stockNameLabel(), trimmed);
    } else if (id == kTradeFieldOrderPrice && (display || type == kVZCtrlTypeValue)) {
      // The price comes between two line feeds.
      if (text.size() > 2 && text.front() == QLatin1Char('\n') && text.back() == QLatin1Char('\n') &&
          priceField())
        fillPriceFromAnswer(text.mid(1, text.size() - 2).trimmed());
    } else if ((id == kTradeCtrlOrderBuyAble || id == kTradeCtrlOrderSellAble) && display &&
               !trimmed.isEmpty()) {
      // Both amounts may come in one answer, and the side picks one: kind 3 takes the sell amount
      // and ignores the buy amount, kind 2 the reverse.
      if ((id == kTradeCtrlOrderSellAble) == isSellKind()) SetText(ableAmountLabel(), trimmed);
    } else if (id == kTradeCtrlOrderUpperLimit && display && !text.isEmpty()) {
      SetText(upperLabel(), trimmed);
      SetText(upperCaption(), U(kUpperCaption));
    } else if (id == kTradeCtrlOrderLowerLimit && display && !text.isEmpty()) {
      SetText(lowerLabel(), trimmed);
      SetText(lowerCaption(), U(kLowerCaption));
    }
  });
}

// Clearing comes first because it resets the usable amount and the fields. The code is set before
// requestFromStock, whose lookup reads it from the field.
void XSBTradeAction::didReceiveTBViewCellSelected(const QVariantMap& userInfo) {
  clearData();
  const QString code = userInfo.value(QStringLiteral("stockcode")).toString();
  if (isSellKind() && userInfo.contains(QStringLiteral("useableAmount")))
    SetText(ableAmountLabel(), userInfo.value(QStringLiteral("useableAmount")).toString());
  if (stockCodeField()) stockCodeField()->setText(code);
  requestFromStock(code);
}

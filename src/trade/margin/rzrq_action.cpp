/*
 * Runs the credit account's order form on top of `TradeAction`, with one class serving six kinds
 * of order. The margin type is an index into a table that gives the side, the request ids and the
 * amount control, and the request builders read them from there. A typed code, a row picked in a
 * list or a code in the page data leads to `requestFromStock`; control answers then fill the
 * labels through `applyControls`, and text answers run through `ProcessMarginText`.
 * `isNeedRequest`, `availableAmount` and the market index carry state between these steps, and the
 * quiet flag keeps clearing the form from setting off new requests.
 */
#include "trade/margin/rzrq_action.h"

#include <QLabel>

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/quote/quote_head.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"
#include "platform/user_defaults.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_text_handler.h"
#include "trade/margin/rzrq_confirm.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/order_form/rzrq_single_picker.h"
#include "trade/order_form/search_stock_buy.h"
#include "trade/order_form/wei_tuo_mai_mai_pan.h"
#include "ui/common_process.h"
#include "ui/elided_label.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

// The row number is the margin type, so the order is fixed: `willAppear` and
// `didReceiveTBViewCellSelected` test for the bare numbers, for example 4 and 5 for the two
// "danbaopin" kinds. A `marketId` of -1 marks a kind without a market-price order.
const RZRQTradeKind kRZRQTradeKinds[6] = {
    {.name = "rongzimairu",
     .buy = true,
     .orderId = kRequestIdMarginFinancingBuy,
     .marketId = kRequestIdMarginFinancingBuyMarket,
     .amountCtrl = kTradeCtrlBuyAmount},
    {.name = "rongquanmaichu",
     .buy = false,
     .orderId = kRequestIdMarginShortSell,
     .marketId = -1,
     .amountCtrl = kTradeCtrlSellAmount},
    {.name = "maiquanhuankuan",
     .buy = false,
     .orderId = kRequestIdMarginSellToRepay,
     .marketId = kRequestIdMarginSellToRepayMarket,
     .amountCtrl = kTradeCtrlSellAmount},
    {.name = "maiquanhuanquan",
     .buy = true,
     .orderId = kRequestIdMarginBuyToReturn,
     .marketId = kRequestIdMarginBuyToReturnMarket,
     .amountCtrl = kTradeCtrlBuyAmount},
    {.name = "danbaopinmairu",
     .buy = true,
     .orderId = kRequestIdCollateralBuy,
     .marketId = kRequestIdCollateralBuyMarket,
     .amountCtrl = kTradeCtrlBuyAmount},
    {.name = "danbaopinmaichu",
     .buy = false,
     .orderId = kRequestIdCollateralSell,
     .marketId = kRequestIdCollateralSellMarket,
     .amountCtrl = kTradeCtrlSellAmount},
};

namespace {

// The code lookup and the price change: one control each.
VZRequestText LookupRequest(int instance, int requestId, int field, const QString& value) {
  return VZRequestText(instance, requestId).reqtype(kTradeReqTypeValueChanged).controls({{field, value}});
}
VZRequestText LimitOrderRequest(int instance, int requestId, const QString& code, const QString& price,
                                int amountId, const QString& amount) {
  return VZRequestText(instance, requestId)
      .reqctrl(kTradeReqCtrlRefresh)
      .controls({{kTradeFieldCode, code}, {kTradeFieldOrderPrice, price}, {amountId, amount}});
}
// An empty line follows the id line; the price goes as -1.
VZRequestText MarketOrderRequest(int instance, int requestId, const QString& code, int amountId,
                                 const QString& amount, const QString& strategy) {
  return VZRequestText(instance, requestId)
      .blankLine()
      .reqctrl(kTradeReqCtrlRefresh)
      .controls({{kTradeFieldCode, code},
                 {kTradeFieldOrderPrice, QStringLiteral("-1")},
                 {amountId, amount},
                 {kTradeCtrlMarketStrategy, strategy}});
}

// Each of these ids gets a row in `buildMarginTextHandler` that empties the form and refreshes the
// funds and the grids.
constexpr int kTextOrderDone[] = {kTradeTextBuyAccepted, kTradeTextSellAccepted};
// Used twice: to give each id its confirmation row, and in `ProcessMarginText` to keep the same
// text from also showing as a tip.
constexpr int kTextConfirms[] = {kTradeTextBuyConfirm, kTradeTextSellConfirm, kTradeTextMarketConfirm};
constexpr int kAmountCharacters = 12;
// Bounds in percent for `ratioColour`. Both are exclusive, so a ratio of exactly 300 or exactly
// 150 stays black.
constexpr double kRatioHigh = 300, kRatioLow = 150;
const QColor kRatioHighColour(Qt::blue);
const QColor kRatioLowColour(Qt::red);

// Order page → its list page.
constexpr int kListPages[][2] = {{kPageMarginFinancingBuy, kPageMarginFinancingTargets},
                                 {kPageMarginSellToRepay, kPageMarginRepayList},
                                 {kPageMarginShortSell, kPageCreditAsset},
                                 {kPageMarginBuyToReturn, kPageMarginReturnList}};
constexpr const char* kListTitle = "查询";

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// A missing field reads as an empty text, so callers treat "no field" and "nothing typed" alike.
QString Trimmed(const QLineEdit* field) {
  return field ? field->text().trimmed() : QString("");
}

void SetText(QLabel* label, const QString& text) {
  if (label) label->setText(text);
}

void SetShown(QWidget* view, bool shown) {
  if (view) view->setVisible(shown);
}

// The leading digits as an integer, 0 without any.
int64_t LeadingInteger(const QString& text) {
  int64_t value = 0;
  for (QChar c : text) {
    // The bound leaves room for one more digit: at (INT64_MAX - 9) / 10 the next step still fits.
    // A longer run of digits stops there and keeps the value read so far. "12ab" gives 12, and a
    // text that starts with a blank gives 0.
    if (!c.isDigit() || value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + c.digitValue();
  }
  return value;
}

// A yes/no configuration text: Y, y, T, t or 1 to 9 after leading blanks.
bool IsYes(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  const QChar c = t[0];
  return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
         (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

}  // namespace

// Type 0 holds until a name from the table sets another, so `kind()` is not null on a new form.
RZRQAction::RZRQAction(QWidget* parent) : TradeAction(parent) {
  setMarginType(0);
}

RZRQAction::RZRQAction(VZNibDecoding decoding, QWidget* parent) : TradeAction(decoding, parent) {
  setMarginType(0);
}

RZRQAction::~RZRQAction() {
  // Before the margin members the handlers reach go.
  m_shownNotices.clear();
}

// The stock form's side is not the order's side: types 3 and 4 are buys in the table but get trade
// type 1 here. Code that needs the real side must ask `isBuySide()`. The type is not
// range-checked; outside 0 to 5 `kind()` is null and the id getters give -1.
void RZRQAction::setMarginType(int type) {
  m_marginType = type;
  // The stock form's side: type 0 keeps its buy limits (lots, cap, 12 characters); the others none.
  setTradeType(type == 0 ? 0 : 1);
  setMessageKey(kRZRQMessageKey);
}

const RZRQTradeKind* RZRQAction::kind() const {
  return m_marginType >= 0 && m_marginType < 6 ? &kRZRQTradeKinds[m_marginType] : nullptr;
}

bool RZRQAction::isBuySide() const {
  const RZRQTradeKind* k = kind();
  return k && k->buy;
}

int RZRQAction::getProtocalId() const {
  return kind() ? kind()->orderId : -1;
}

// -1 has two meanings here: no valid kind, or a kind that has no market-price order, such as type
// 1. Callers only compare with -1 and treat both as "not offered".
int RZRQAction::getProtocalIdForSJWT() const {
  return kind() ? kind()->marketId : -1;
}

int RZRQAction::getReqctrlId() const {
  return kind() ? kTradeReqCtrlRefresh : -1;
}

int RZRQAction::getAmountId() const {
  return kind() ? kind()->amountCtrl : -1;
}

// ---- Set-up

void RZRQAction::takeOwnOutlets(const VZNib* nib) {
  for (auto [slot, name] : {std::pair{&m_pAbleMoney, "m_pAbleMoney"},
                            {&m_pCollRation, "m_pCollRation"},
                            {&m_pSafeMoney, "m_pSafeMoney"},
                            {&m_pBZLLabel, "m_pBZLLabel"},
                            {&m_totalLiabilities, "m_totalLiabilities"},
                            {&m_totalOwed, "m_totalOwed"}})
    takeOutlet(*slot, nib, name);
}

// The whole name must match, and the row it is found in becomes the margin type: "maiquanhuankuan"
// is row 2, so type 2. A name that matches nothing leaves the type as it was.
bool RZRQAction::takeTradeTypeName(const QString& name) {
  for (int type = 0; type < 6; ++type) {
    if (name == QLatin1String(kRZRQTradeKinds[type].name)) {
      setMarginType(type);
      return true;
    }
  }
  // A later label may still name a kind.
  VZTraceAssertion(__FILE__, __LINE__, "table Type error");
  return false;
}

// The steps after the base call work on the form's controls and depend on the margin type, so they
// stay behind it. Changing the type later does not repeat them: the captions, button images and
// switches would still be those of the earlier kind.
void RZRQAction::onFinishInflate() {
  isNeedRequest = true;
  TradeAction::onFinishInflate();
  styleForKind();
  if (keypad() && m_marginType == 0) keypad()->setAmountLength(kAmountCharacters);
  setSJWT(false);
  showSJWTPicture(false);
  // With no market known, `strategyCode()` is null and `checkMarketOrder` turns market-price
  // orders away until an answer brings the market index.
  m_nMarketIndex = -1;
  readSwitches();
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
  buildMarginTextHandler();
}

void RZRQAction::styleForKind() {
  // A form without a valid kind is drawn as a buy form, although `isBuySide()` is false for it.
  const bool buy = isBuySide() || !kind();
  if (QLabel* caption = ableCaption()) {
    caption->setText(U(buy ? "可买量" : "可卖量"));
    if (ableAmountLabel()) {
      const QRect able = ableAmountLabel()->geometry();
      // The caption has no position of its own but follows the amount label: it starts 46 to the
      // left and is 42 wide, which leaves a gap of 4. With the amount at x = 100 it starts at 54
      // and ends before 96.
      caption->setGeometry(able.left() - 46, able.top(), 42, 21);
    }
  }
  if (needMoneyButton() && ableAmountLabel()) {
    const QRect able = ableAmountLabel()->geometry();
    needMoneyButton()->setFrame(QRectF(able.left() + 51, able.top(), 80, able.height()));
  }
  if (VZButton* submit = submitButton()) {
    submit->setBackgroundImage(
        UIImagePlus::stretchableImageNamed(U(buy ? "btn_buy_normal.png" : "btn_sale_normal.png")),
        VZControlState::Normal);
    submit->setBackgroundImage(
        UIImagePlus::stretchableImageNamed(U(buy ? "btn_buy_on.png" : "btn_sale_on.png")),
        VZControlState::Highlighted);
  }
  SetText(upperCaption(), U("涨停"));
  SetText(lowerCaption(), U("跌停"));
  SetText(stockNameLabel(), QString(""));
}

// The two configuration entries work by exclusion: only the exact text "0" hides something, so a
// missing loader or entry keeps the controls. `kRZRQSafeMoneySwitch` works the other way round,
// and there a yes text hides the figure and its label.
void RZRQAction::readSwitches() {
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const QVariantMap rzrq = config ? config->rzrq() : QVariantMap();
  showSJWT(rzrq.value(QStringLiteral("SupportShiJia")).toString());
  showKYYE(rzrq.value(QStringLiteral("SupportKeYongYuE")).toString());
  const CVZString16* safe = VZGetStringWithId(kRZRQSafeMoneySwitch);
  if (safe && IsYes(CopyVZStringToNsString(safe))) {
    SetShown(m_pSafeMoney, false);
    SetShown(m_pBZLLabel, false);
  }
}

void RZRQAction::showSJWT(const QString& value) {
  // Short sales have no market-price order (no request id): the choice is not offered there.
  const bool shown = value != QLatin1String("0") && getProtocalIdForSJWT() != -1;
  SetShown(marketSwitch(), shown);
  // The caption beside the switch is found by its text among the form's direct children. If the
  // nib's wording changes or the label moves into a nested view, it no longer follows the switch.
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->text() == U("市价委托")) label->setVisible(shown);
  if (!shown) {
    // With the switch hidden the user could not leave market-price mode, so the form goes back to
    // limit orders, which `orderText` and `confirmText` then build.
    setSJWT(false);
    SetShown(strategyButton(), false);
  }
}

// This only hides. Nothing in this method shows the balance again, so a later call with another
// value does not bring it back.
void RZRQAction::showKYYE(const QString& value) {
  if (value != QLatin1String("0")) return;
  SetShown(m_pAbleMoney, false);
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->text() == U("可用余额")) label->hide();
}

// ---- Life cycle

void RZRQAction::willAppear() {
  TradeAction::willAppear();
  // The picked row arrives as the notification's object, and `didReceiveTBViewCellSelected` checks
  // that it is a map before using it.
  m_shownNotices.observe(QString::fromLatin1(kRZRQTradeNotification),
                         [this](const QString&, const QVariantMap& info) {
                           didReceiveTBViewCellSelected(info.value(QLatin1String(kVZNotificationObjectKey)));
                         });
  // The sell-to-repay page uses the lower-limit place for the latest price. `applyControls` makes
  // the same page test when it fills the label, so the two must change together.
  SetText(lowerCaption(), U(getPageId() == kPageMarginSellToRepay ? "现价" : "跌停"));
  // Only the two collateral kinds take a button title from the configuration, looked up under the
  // page id written as text. An empty or missing title leaves the present one.
  if ((m_marginType == 4 || m_marginType == 5) && submitButton()) {
    const QSConfigLoader* config = QSConfigLoader::sharedInstance();
    const QString title = config ? config->rzrq()
                                       .value(QString::number(getPageId()))
                                       .toMap()
                                       .value(QStringLiteral("TradeBtnTitle"))
                                       .toString()
                                 : QString();
    if (!title.isEmpty()) submitButton()->setNormalTitle(title);
  }
  // The available amount stays hidden until `showAvailable` has a figure for it.
  SetShown(ableAmountLabel(), false);
  SetShown(ableCaption(), false);
  requestZijin();
}

void RZRQAction::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const int page = getPageId();
  // Only the pages in `kListPages` get the query button. `onRightItemClick` reads the same table,
  // so a new row there both shows the button and gives it its target.
  const auto* list = std::find_if(std::begin(kListPages), std::end(kListPages),
                                  [page](const int(&row)[2]) { return row[0] == page; });
  if (list != std::end(kListPages)) {
    // The item is made on the first appearance and reused afterwards; making it again would add
    // another child and connection each time.
    if (!m_rightItem) {
      m_rightItem = new VZBarButtonItem(U(kListTitle), this);
      m_rightItem->hide();
      connect(m_rightItem, &VZBarButtonItem::triggered, this, [this] { onRightItemClick(); });
    }
    QX_UI_Public_Proxy::SetCurNaviRightBtn(m_rightItem);
  }
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const QVariantMap pageDict = _pageData ? *_pageData : QVariantMap();
  if (config)
    QX_UI_Public_Proxy::SetCurTitle(config->getPageTitle(config->rzrq(), pageDict, page), QString());
  // The margin notice observed since willAppear stays.
  beginShownForm();
  if (ownsBook()) book()->didAppear();
  const QString key = QString::fromLatin1(kRZRQFundCodeKey);
  // A code handed over in the page data goes before whatever the field still holds. It is removed
  // once used, so that coming back to the page does not load it again over a newer entry.
  if (_pageData && _pageData->contains(key)) {
    const QString code = _pageData->value(key).toString();
    if (stockCodeField()) stockCodeField()->setText(code);
    requestFromStock(code, true);
    _pageData->remove(key);
    return;
  }
  const QString code = Trimmed(stockCodeField());
  const QString exit = QX_UI_Public_Proxy::GetPublicValue(QString::fromLatin1(kTradePublicExit)).toString();
  // An exit mark or an incomplete code starts the form empty, while a complete code left from
  // before is looked up again to refresh its figures.
  if (exit == QLatin1String("YES") || code.size() < kTradeCodeLength) {
    emptyEntry();
    // A null sender stands for the code field. `emptyEntry` has just emptied it, so this takes the
    // empty branch, which also clears the lookup and the book.
    didFinishInputStockCode(nullptr);
  } else if (code.size() == kTradeCodeLength) {
    setPageData(VZPageData());
    didFinishInputStockCode(stockCodeField());
    // `didFinishInputStockCode` skips its own request when `isNeedRequest` is false; this call
    // makes sure the code is handed to the lookup in that case too.
    requestFromStock(code, false);
  }
  setPickerIndex(0);
}

void RZRQAction::willDisappear() {
  for (QLineEdit* edit : {static_cast<QLineEdit*>(stockCodeField()), static_cast<QLineEdit*>(priceField()),
                          static_cast<QLineEdit*>(amountField())})
    if (edit) edit->clearFocus();
  TradeAction::willDisappear();
  clearData();
  // The account figures are emptied here on leaving, not in this class's own `clearData` code,
  // which also runs after a booked order or a picked row while the page stays up. `willAppear`
  // asks for the funds again.
  SetText(m_pCollRation, QString(""));
  SetText(m_pSafeMoney, QString(""));
  SetText(m_pAbleMoney, QString(""));
}

// Quiet is off at the end, whatever it was before, so this must not be called from inside another
// quiet stretch. `clearData` restores the earlier state instead.
void RZRQAction::emptyEntry() {
  setQuiet(true);
  if (stockCodeField()) stockCodeField()->setText(QString(""));
  emptyFields();
  setQuiet(false);
}

// ---- Requests

std::optional<QString> RZRQAction::lookupText(const QString& code) {
  // The lookup goes under the kind's limit-order id, and so does the price change below. What
  // tells them from an order is the request type set in `LookupRequest`.
  return LookupRequest(int(getInstanceId()), getProtocalId(), kTradeFieldCode, code.trimmed()).text();
}

std::optional<QString> RZRQAction::priceChangeText() {
  const QString price = Trimmed(priceField());
  // Without a price there is nothing to ask about, and the null result says so; an empty value is
  // not put into a request.
  if (price.isEmpty()) return std::nullopt;
  return LookupRequest(int(getInstanceId()), getProtocalId(), kTradeFieldOrderPrice, price).text();
}

void RZRQAction::requestFromStock(const QString& code) {
  requestFromStock(code, false);
}

void RZRQAction::requestFromStock(const QString& code, bool wait) {
  // A row without a code gives a null string through `QVariant`, and the call ends here. An empty
  // but non-null string passes this test.
  if (code.isNull()) return;
  showBookOf(code);
  sendLookupOnce(code, wait);
  hideSearchPage();
}

void RZRQAction::requestZijin() {
  sendNow(VZRequestText(int(getInstanceId()), kRequestIdMarginFunds).text());
}

// ---- Code entry

void RZRQAction::didFinishInputStockCode(QObject* sender) {
  SearchStockBuy* list = searchList();
  releaseSearchTimer();
  // Another kind of sender makes the cast give null; the entry steps are then skipped, and only
  // the timer release and the flag reset take place.
  VZTextField* field = sender ? qobject_cast<VZTextField*>(sender) : stockCodeField();
  if (field) {
    enableSubmit();
    const QString code = field->text();
    if (code.isEmpty()) {
      hideSearchPage();
      // Clearing the dependent fields would otherwise make `changeNeedMoney` check the price and
      // ask for figures on a form that has just been emptied.
      setQuiet(true);
      emptyLookup(QString(""));
      setQuiet(false);
      showBookOf(QString(""));
    } else if (code.size() < kTradeCodeLength) {
      // While the code is still short, the search list opens and follows each change. At the full
      // length it is closed and the code itself is looked up.
      if (list) {
        showSearchPage(true);
        doStockEditValueChange(code);
      }
    } else if (code.size() == kTradeCodeLength) {
      if (list) showSearchPage(false);
      // The flag is false when the code came from an answer or a picked row; sending a lookup for
      // that change would ask a second time for something already requested.
      if (isNeedRequest) {
        field->resignFirstResponder();
        requestFromStock(code, false);
      }
    }
  }
  // The flag holds back one pass only. Without this reset, the next code the user types would not
  // be looked up.
  isNeedRequest = true;
}

void RZRQAction::didReceiveTBViewCellSelected(const QVariant& object) {
  // The form is cleared before the kind is tested, so types 0 and 4, which take no rows, still
  // lose their entry when a row is picked.
  clearData();
  if (m_marginType != 1 && m_marginType != 2 && m_marginType != 3 && m_marginType != 5) return;
  if (object.typeId() != QMetaType::QVariantMap) return;
  const QVariantMap info = object.toMap();
  const QString code = info.value(QLatin1String(kRZRQFundCodeKey)).toString();
  // Kept until the next available-amount answer, where `showAvailable` uses it once. A row without
  // this key leaves an amount stored earlier in place.
  if (info.contains(QLatin1String(kRZRQAvailableKey)))
    availableAmount = info.value(QLatin1String(kRZRQAvailableKey)).toString();
  // Set before the field is filled, so that a change handler run by `setText` does not send its
  // own lookup; the explicit request below is the one that counts.
  isNeedRequest = false;
  if (stockCodeField()) stockCodeField()->setText(code);
  requestFromStock(code, false);
}

void RZRQAction::onRightItemClick() {
  for (const auto& row : kListPages) {
    if (row[0] == getPageId()) {
      QX_UI_Public_Proxy::GogoPageWithId(row[1], QString());
      return;
    }
  }
}

void RZRQAction::onClickGoBack() {
  emptyEntry();
  SetText(stockNameLabel(), QString(""));
  QX_UI_Public_Proxy::GoBack();
}

void RZRQAction::clearData() {
  // The earlier quiet state is kept and put back, so this can be called from inside a stretch that
  // is already quiet.
  const bool quiet = isQuiet();
  setQuiet(true);
  TradeAction::clearData();
  setQuiet(quiet);
  for (QLabel* label : {stockNameLabel(), ableAmountLabel(), m_totalLiabilities.data()})
    SetText(label, QString(""));
  showBookOf(QString(""));
}

void RZRQAction::changeNeedMoney() {
  TradeAction::changeNeedMoney();
  // Every refresh of the value checks the price and asks for its figures again.
  if (!isQuiet()) didInputPrice(priceField());
}

// ---- Answers

void RZRQAction::setData(CVZStuffBaseStruct* answer) {
  // Every answer gives the button back.
  if (answer) enableSubmit();
  TradeAction::setData(answer);
}

void RZRQAction::takeText(CVZStuffTextStruct* text) {
  ProcessMarginText(text);
}

void RZRQAction::takeControls(CVZStuffCtrlStruct* ctrl) {
  // The form's own labels are filled first, then the picker gets the same answer to take what it
  // needs from it.
  applyControls(ctrl);
  if (picker()) picker()->setData(ctrl);
}

void RZRQAction::applyControls(CVZStuffCtrlStruct* ctrl) {
  // Two controls compete for the lower label: on the sell-to-repay page the latest price fills it,
  // on other pages the lower limit does. This one flag keeps them from overwriting each other.
  const bool currentPricePage = getPageId() == kPageMarginSellToRepay;
  VZForEachControl(*ctrl, [&](const VZControl& c) {
    if (!c.text) return;
    const int id = c.id;
    const unsigned long kindBits = VZCtrlClass(c.type);
    const QString text = CopyVZStringToNsString(c.text);
    const QString trimmed = text.trimmed();
    // A blank value is ignored, so an answer that carries only some of the figures leaves the
    // others as they are shown.
    auto fill = [&](QLabel* label) {
      if (!trimmed.isEmpty()) SetText(label, trimmed);
    };
    if (kindBits == kVZCtrlTypeBook) {
      showBookControl(id, text);
      return;
    }
    if (kindBits == kVZCtrlTypeValue) {
      // A value-class control can change the price field, and only with a text that is not blank;
      // other value controls are ignored.
      if (id == kTradeFieldOrderPrice && !trimmed.isEmpty()) fillPriceFromAnswer(trimmed);
      return;
    }
    if (kindBits != kVZCtrlTypeDisplay) return;
    switch (id) {
      case kTradeFieldCode:
        // The server is echoing a code it was asked about, so the next pass of
        // `didFinishInputStockCode` must not ask for it again.
        if (!text.isEmpty()) isNeedRequest = false;
        break;
      case kTradeFieldName:
        if (!text.isEmpty()) SetText(stockNameLabel(), trimmed);
        break;
      case kTradeFieldProfitRatio:  // the latest price here
        if (currentPricePage) fill(lowerLabel());
        break;
      case kTradeCtrlMarketIndex:
        takeStrategies(trimmed);
        break;
      case kTradeCtrlOrderBuyAble:
      case kTradeCtrlOrderSellAble:
        showAvailable(text);
        break;
      case kTradeCtrlOrderUpperLimit:
        fill(upperLabel());
        break;
      case kTradeCtrlOrderLowerLimit:
        if (!currentPricePage) fill(lowerLabel());
        break;
      case kTradeCtrlMarginUsableCash:
        fill(m_pAbleMoney);
        break;
      case kTradeCtrlCollateralRatio:
        if (!trimmed.isEmpty() && m_pCollRation) {
          m_pCollRation->setText(trimmed);
          VZSetLabelColour(m_pCollRation, ratioColour(trimmed));
        }
        break;
      case kTradeCtrlMarginAvailable:
        fill(m_pSafeMoney);
        break;
      case kTradeCtrlFinancingDebt:
        if (!text.isEmpty()) SetText(m_totalLiabilities, trimmed);
        break;
      case kTradeCtrlDebtOwed:
        if (!text.isEmpty()) SetText(m_totalOwed, trimmed);
        break;
      default:
        break;
    }
  });
  // The account figures keep every digit in their cells.
  for (QLabel* label : {m_pAbleMoney.data(), m_pCollRation.data(), m_pSafeMoney.data(),
                        m_totalLiabilities.data(), m_totalOwed.data()})
    VZShrinkFontToFit(label);
}

QString RZRQAction::availableOf(const QString& text) {
  return availableIn(text).value_or(QString(""));
}

// An amount from a list row wins once: if the row brought "300", the first answer shows 300
// whatever it says, and the next shows its own amount. Without a row amount, an answer that holds
// none hides the label and its caption together.
void RZRQAction::showAvailable(const QString& text) {
  QString amount = availableOf(text);
  if (availableAmount) {
    // The amount a list row handed over is shown once, in place of the server's.
    amount = *availableAmount;
    availableAmount.reset();
    SetText(ableAmountLabel(), amount);
    SetShown(ableAmountLabel(), true);
    SetShown(ableCaption(), true);
    return;
  }
  SetText(ableAmountLabel(), amount);
  SetShown(ableAmountLabel(), !amount.isEmpty());
  SetShown(ableCaption(), !amount.isEmpty());
}

// Line ends, blanks and percent signs are stripped from both ends before parsing. " 320.5%"
// becomes 320.5 and is blue, "200%" is black and "120%" is red. A text that does not parse is
// compared as a default `VZDecimal`.
QColor RZRQAction::ratioColour(const QString& text) {
  QString value = text;
  const QString strip = QStringLiteral("\n %");
  while (!value.isEmpty() && strip.contains(value.front())) value.remove(0, 1);
  while (!value.isEmpty() && strip.contains(value.back())) value.chop(1);
  const std::optional<VZDecimal> ratio = VZDecimal::Parse(value);
  const VZDecimal r = ratio.value_or(VZDecimal());
  // The bounds go in as ten-thousandths: 300 becomes 3000000 units and 150 becomes 1500000.
  if (r > VZDecimal::FromUnits(int64_t(kRatioHigh) * 10000)) return kRatioHighColour;
  if (r < VZDecimal::FromUnits(int64_t(kRatioLow) * 10000)) return kRatioLowColour;
  return Qt::black;
}

void RZRQAction::takeStrategies(const QString& text) {
  // Only the leading digits count, and the result picks both stored lists, the names here and the
  // keys in `strategyCode()`. A text without leading digits gives index 0, not the "unknown" value
  // -1.
  m_nMarketIndex = int(LeadingInteger(text));
  const std::optional<QStringList> stored =
      storedList(QString::fromLatin1(kRZRQStrategyNames).arg(m_nMarketIndex));
  // A market without stored names keeps the names shown.
  if (!stored) return;
  m_pCLArr = *stored;
  offerStrategies(m_pCLArr);
}

// The stored names and keys are matched by position: the row chosen in the picker is the index
// into the keys. An unknown market, a missing list, a row out of range and an empty key all give a
// null string, which is what `checkMarketOrder` tests for.
QString RZRQAction::strategyCode() const {
  if (m_nMarketIndex < 0) return QString();
  const QStringList keys =
      storedList(QString::fromLatin1(kRZRQStrategyKeys).arg(m_nMarketIndex)).value_or(QStringList());
  const int row = pickerIndex();
  if (row < 0 || row >= keys.size() || keys[row].isEmpty()) return QString();
  return keys[row];
}

// ---- Checks and submitting

int RZRQAction::checkMarketOrder(const QString&) {
  // 0 lets the order go on. The check must come before `orderText`, which reads the strategy code
  // again without testing it.
  if (getProtocalIdForSJWT() != -1 && !strategyCode().isNull()) return 0;
  // Without a strategy code (or a market-price id) such an order would reach the server incomplete.
  QX_UI_Public_Proxy::ShowTipNs(U(kRZRQNoMarketOrder));
  return kTradeCheckSaid;
}

std::optional<QString> RZRQAction::orderText(const QString& code, const QString& price,
                                             const QString& amount) {
  if (!kind()) return std::nullopt;
  const int instance = getInstanceId();
  if (!isSJWT())
    return LimitOrderRequest(instance, getProtocalId(), code, price, getAmountId(), amount).text();
  return MarketOrderRequest(instance, getProtocalIdForSJWT(), code, getAmountId(), amount, strategyCode())
      .text();
}

std::optional<QString> RZRQAction::confirmText(int protocolId, int reqctrl) {
  // For a market-price order both arguments are replaced, so the caller's values count only for
  // limit orders. A kind without a market id then becomes -1 and is stopped below.
  if (isSJWT()) {
    protocolId = getProtocalIdForSJWT();
    reqctrl = kTradeReqCtrlMarketOrder;
  }
  // A kind outside the panel's table hands -1: nothing goes.
  if (protocolId == -1) return std::nullopt;
  return VZRequestText(int(getInstanceId()), protocolId).reqctrl(reqctrl).text();
}

// ---- The server's texts

void RZRQAction::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  // The handler was given the old effects when it was built, so it has to be built again to use
  // the new ones.
  buildMarginTextHandler();
}

void RZRQAction::buildMarginTextHandler() {
  if (!m_effects) m_effects = std::make_shared<TradeTextEffects>();
  std::vector<TradeTextRow> rows;
  TradeTextRow trading;
  trading.textId = kTradeTextSessionLost;
  trading.action = TradeTextAction::LoginAfterTip;
  trading.clearsLogin = true;
  trading.delayMs = kRZRQLoginDelayMs;
  trading.pageId = kPageTradeLogin;
  rows.push_back(trading);
  // This row starts as a copy, so the tip, the delay and the login action set above apply here
  // too; a change to them before this line affects both rows. Only the differences follow.
  TradeTextRow credit = trading;
  credit.textId = kTradeTextCreditSessionLost;
  credit.clearsLogin = false;
  credit.pageId = kPageCreditLogin;
  credit.step = [this](CVZStuffTextStruct&) { clearData(); };
  rows.push_back(credit);
  for (int id : kTextOrderDone) {
    TradeTextRow row;
    row.textId = id;
    row.step = [this](CVZStuffTextStruct&) {
      // The form is emptied before the funds are asked for, so the new figures are not wiped by
      // the clearing.
      clearData();
      enableSubmit();
      requestZijin();
      // The timer may fire after the form is gone. The guarded pointer is null by then, and the
      // refresh is skipped.
      QPointer<RZRQAction> self(this);
      m_effects->StartOneShot(kRZRQGridRefreshMs, [self] {
        if (self) self->notifyDataGridRefresh();
      });
    };
    rows.push_back(row);
  }
  for (int id : kTradeTextRefusals) {
    TradeTextRow row;
    row.textId = id;
    // A refusal leaves what was typed to be put right.
    row.step = [this](CVZStuffTextStruct&) { enableSubmit(); };
    rows.push_back(row);
  }
  for (int id : kTextConfirms)
    rows.push_back(VZTradeConfirmRow(id, [this](CVZStuffTextStruct& text) { showConfirmation(text); }));
  // The form shows the server's texts itself.
  m_marginText = std::make_unique<TradeTextHandler>(std::move(rows), TradeTipStyle::None, m_effects);
}

// The row for the text's id runs first, so any clearing it does is over before the tip appears.
// The result is 0 for a null text and 1 otherwise, whether or not a row matched.
int RZRQAction::ProcessMarginText(CVZStuffTextStruct* text) {
  if (!text) return 0;
  // The handler can be missing if a text arrives before `onFinishInflate` has run, so it is built
  // on demand.
  if (!m_marginText) buildMarginTextHandler();
  m_marginText->ProcessTipAndSwitchId(text);
  const QString body = text->GetStrText() ? CopyVZStringToNsString(text->GetStrText()) : QString();
  const unsigned long type = text->GetType();
  const bool confirmation = std::find(std::begin(kTextConfirms), std::end(kTextConfirms),
                                      text->GetTextId()) != std::end(kTextConfirms);
  // A confirmation shows in its panel only; a tip leaves what was typed (the booked order's rows empty it).
  if ((type == kVZTextTypeTip || type == kVZTextTypeTipOther) && text->GetTextId() != kTradeTextSilent &&
      !confirmation && !body.isEmpty())
    m_effects->ShowTip(body);
  return 1;
}

void RZRQAction::notifyDataGridRefresh() {
  QWidget* page = parentWidget();
  if (!page) return;
  // The grids are siblings of the form. Only direct children of the page are searched, so a grid
  // inside a nested view is not refreshed.
  for (RZRQDataGridComponent* grid : page->findChildren<RZRQDataGridComponent*>(Qt::FindDirectChildrenOnly))
    grid->forceRefresh();
}

void VZRegisterRZRQActionNibClass() {
  // The string is the name under which a nib asks for this class; it must match the name written
  // in the nibs.
  VZRegisterNibClass<RZRQAction>("RZRQAction");
}

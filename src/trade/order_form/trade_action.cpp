/*
 * Runs one order form, for buying or selling as m_TradeType says, from code entry to the figures
 * shown around it. A code typed or restored on appearing goes through didFinishInputStockCode to
 * the search list or to requestFromStock, which asks for the book and the stock's figures. Answers
 * return through setData, and fillFromControls spreads them over the labels, price field, book
 * tables and strategy picker. Price, amount, slider and order value then follow each other through
 * the fields' signals. The looked-up code and price are remembered so that an unchanged value is
 * not asked for twice; onFinishInflate must have run before the form is used.
 */
#include "trade/order_form/trade_action.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/quote/quote_head.h"
#include "platform/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/look.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"
#include "platform/user_defaults.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_text_handler.h"
#include "trade/order_form/rzrq_single_picker.h"
#include "trade/order_form/search_stock_buy.h"
#include "trade/order_form/table_mai_mai_pan.h"
#include "trade/order_form/wei_tuo_mai_mai_pan.h"
#include "ui/elided_label.h"
#include "ui/look.h"

// Indexed by m_TradeType, so the buying row must stay at 0 and the selling row at 1;
// takeTradeTypeName sets those same numbers.
const TradeDirection kTradeDirections[2] = {
    {.protocolId = kRequestIdTradeBuy,
     .amountCtrl = kTradeCtrlBuyAmount,
     .lookupCtrl = kTradeReqCtrlBuyLookup,
     .priceCtrl = kTradeReqCtrlBuyPriceChange,
     .orderCtrl = kTradeReqCtrlBuy,
     .ableCaption = "可买量:",
     .submitNormal = "btn_buy_normal.png",
     .submitPressed = "btn_buy_on.png"},
    {.protocolId = kRequestIdTradeSell,
     .amountCtrl = kTradeCtrlSellAmount,
     .lookupCtrl = kTradeReqCtrlSellLookup,
     .priceCtrl = kTradeReqCtrlSellPriceChange,
     .orderCtrl = kTradeReqCtrlSell,
     .ableCaption = "可卖量:",
     .submitNormal = "btn_sale_normal.png",
     .submitPressed = "btn_sale_on.png"},
};

namespace {

// The strategy button's face, as its nib gives it.
constexpr int kStrategyFacePoints = 11;
// The form's code, price and amount, after the blank line the refresh has always carried.
VZRequestText RefreshRequest(int instance, int requestId, const QString& code, const QString& price,
                             int amountCtrl, const QString& amount) {
  // Code and price use the same field ids in both directions; the amount's id differs, so the
  // caller passes it from its direction row.
  return VZRequestText(instance, requestId)
      .blankLine()
      .controls({{kTradeFieldCode, code}, {kTradeFieldOrderPrice, price}, {amountCtrl, amount}})
      .lines(VZTradeDeviceLine());
}

// One changed field (the code, the price), its reqctrl after it; blank lines around the pair as always.
VZRequestText ValueChangedRequest(int instance, int requestId, int field, const QString& value, int reqctrl) {
  return VZRequestText(instance, requestId)
      .reqtype(kTradeReqTypeValueChanged)
      .blankLine()
      .controls({{field, value}})
      .blankLine()
      .reqctrl(reqctrl)
      .lines(VZTradeDeviceLine());
}

constexpr const char* kEmpty = "--";
constexpr const char* kAbleUnset = "-";
constexpr const char* kUpperLimit = "涨停";
constexpr const char* kLowerLimit = "跌停";
constexpr const char* kInterest = "利息";
constexpr const char* kFullPrice = "全价";
constexpr const char* kShares = "股";
constexpr const char* kPieces = "张";
constexpr const char* kNameCaption = "股票名称";
constexpr const char* kNoMarketOrder = "不支持市价委托";
constexpr const char* kSJWTOff = "com_btn_check.png";
constexpr const char* kSJWTOn = "com_btn_checked.png";
constexpr const char* kPriceFormatError = "您的输入数据格式错误，请重新输入";
constexpr const char* kPriceTwoPlaces = "价格最多两位小数";
constexpr const char* kPriceThreePlaces = "价格最多三位小数";
constexpr const char* kOk = "确定";

// Control kinds: the top nibble of the type word.
constexpr unsigned long kKindDisplay = 0, kKindValue = 2, kKindBook = 4;

QString ActionU(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QString FieldText(const QLineEdit* field) {
  return field ? field->text().trimmed() : QString("");
}

// A price as a float reading takes the field: its leading decimal, 0 without one.
VZDecimal LeadingDecimal(const QString& text) {
  // Lets a label with a unit or a half-typed field be read as a price. "12.34567股" is scanned up
  // to the unit, has five places after the point, and is cut, not rounded, to "12.3456". A text
  // that Parse refuses becomes a default decimal.
  const QString trimmed = text.trimmed();
  qsizetype end = 0;
  bool dot = false;
  if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+'))) ++end;
  while (end < trimmed.size() && (trimmed[end].isDigit() || (!dot && trimmed[end] == QLatin1Char('.')))) {
    if (trimmed[end] == QLatin1Char('.')) dot = true;
    ++end;
  }
  QString number = trimmed.left(end);
  // Beyond four places the price is cut; the form's prices have two or three.
  const qsizetype point = number.indexOf(QLatin1Char('.'));
  if (point >= 0 && number.size() - point - 1 > VZDecimal::kPlaces)
    number.truncate(point + 1 + VZDecimal::kPlaces);
  return VZDecimal::Parse(number).value_or(VZDecimal());
}

// The leading digits of a text as an integer (0 without any).
int64_t LeadingInteger(const QString& text) {
  const QString trimmed = text.trimmed();
  int64_t value = 0;
  for (QChar c : trimmed) {
    // The bound is tested before multiplying, so value * 10 + 9 still fits in 64 bits. "1200股"
    // stops at the unit and gives 1200; a number too long keeps the digits read so far.
    if (!c.isDigit() || value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + c.digitValue();
  }
  return value;
}

void SetColour(QLabel* label, const QColor& colour) {
  if (label) VZSetLabelColour(label, colour);
}

void SetText(QLabel* label, const QString& text) {
  if (label) label->setText(text);
}

QColor ColourOf(unsigned long rgb) {
  // Red is in the highest of the three bytes: 0xFF8000 gives 255, 128, 0.
  return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

// What one control answer says, gathered before the form decides limits and unit.
struct FormAnswer {
  QString able;
  // Tells an amount that arrived empty from one that did not arrive at all; able is empty in both
  // cases.
  bool ableSet = false;
  QString upper, lower, bondFull, bondInterest;
  QColor lowerColour = kVZTradeFallColour;
  QColor fullColour = Qt::black;
  QColor interestColour = Qt::red;
};

}  // namespace

TradeAction::TradeAction(QWidget* parent) : CompView(parent) {}

TradeAction::TradeAction(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

TradeAction::~TradeAction() {
  // The form holds its panel while the pop-up layer borrows it.
  if (_tradeConfirm) _tradeConfirm->release();
}

const TradeDirection* TradeAction::direction() const {
  // Null for any type but 0 and 1. The request builders turn that into no text, and sendNow then
  // sends nothing.
  return m_TradeType == 0 || m_TradeType == 1 ? &kTradeDirections[m_TradeType] : nullptr;
}

int TradeAction::getProtocalId() const {
  const TradeDirection* row = direction();
  return row ? row->protocolId : -1;
}

// ---- Set-up

void TradeAction::awakeFromNib(const VZNib& nib) {
  takeOutlets(&nib);
  readTradeType();
}

void TradeAction::takeOutlets(const VZNib* nib) {
  // Runs twice, with the nib from awakeFromNib and with null from onFinishInflate. The lambda is a
  // template so that each outlet is looked for as its own widget class.
  auto find = [&]<class T>(QPointer<T>& slot, const char* name) { takeOutlet(slot, nib, name); };
  find(m_pStockCode, "m_pStockCode");
  find(m_pPrice, "m_pPrice");
  find(m_pAmount, "m_pAmount");
  find(m_pRiseStopPrice, "m_pRiseStopPrice");
  find(m_pFallStopPrice, "m_pFallStopPrice");
  find(m_pAbleAmount, "m_pAbleAmount");
  find(m_pSubmitTrade, "m_pSubmitTrade");
  find(_freshBtn, "_freshBtn");
  find(_slider, "_slider");
  find(m_pTableLMaiMaiPan, "m_pTableLMaiMaiPan");
  find(m_pTableRMaiMaiPan, "m_pTableRMaiMaiPan");
  find(wt_MaiMaiPan, "wt_MaiMaiPan");
  find(_searchPage, "_searchPage");
  find(_tradeConfirm, "_tradeConfirm");
  find(_bgView, "_bgView");
  find(btnSJWT, "btnSJWT");
  find(btnSJCL, "btnSJCL");
  find(lableSJWT, "lableSJWT");
  find(_picker, "_picker");
  takeOwnOutlets(nib);
}

void TradeAction::readTradeType() {
  // The layout carries the direction as the text of a direct child label: what follows the key is
  // the name. Without such a label m_TradeType keeps its value. This has to happen before
  // buildViews, which picks the caption and button pictures by direction.
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const QString text = label->text();
    const qsizetype at = text.indexOf(QLatin1String(kTradeTypeKey));
    if (at < 0) continue;
    if (takeTradeTypeName(text.mid(at + qsizetype(strlen(kTradeTypeKey))))) return;
  }
}

bool TradeAction::takeTradeTypeName(const QString& name) {
  // "buy" is tested first, so a name holding both words counts as buying. An unknown name asserts
  // and falls back to buying.
  if (name.contains(QLatin1String("buy"))) {
    m_TradeType = 0;
  } else if (name.contains(QLatin1String("sell"))) {
    m_TradeType = 1;
  } else {
    VZ_ASSERT_FAIL();
    m_TradeType = 0;
  }
  return true;
}

void TradeAction::onFinishInflate() {
  takeOutlets(nullptr);
  // Outlets may be taken again on a later call, but the rest must run once: a second pass would
  // create the views again and connect every signal twice.
  if (m_bBuilt) return;
  m_bBuilt = true;
  if (_searchPage) _searchPage->onFinishInflate();
  if (SearchStockBuy* list = searchList()) {
    list->setSearchTextField(m_pStockCode);
    list->setBuyDelegate(this);
  }
  if (wt_MaiMaiPan) wt_MaiMaiPan->onFinishInflate();
  // The book panel only feeds the two side tables, so without either of them there is nothing to
  // connect.
  if (wt_MaiMaiPan && (m_pTableLMaiMaiPan || m_pTableRMaiMaiPan))
    connect(wt_MaiMaiPan, &WeiTuoMaiMaiPan::bookFilled, this, &TradeAction::showBookInTables);
  if (_tradeConfirm) {
    // Balanced by the release in the destructor.
    _tradeConfirm->retain();
    _tradeConfirm->onFinishInflate();
  }
  buildViews();
  connectFields();
  connectOrderControls();
  buildTextHandler();
  buildKeypad();
  if (_picker) {
    _picker->setNumOfComps(1);
    _picker->onFinishInflate();
    _picker->setDelegate(this);
    // The qualified call runs CompView's setHidden itself, not an override in the picker's class.
    _picker->CompView::setHidden(true);
  }
  MarketCode = QString("");
  m_strategies.clear();
  showMarketSwitch();
  if (btnSJCL) btnSJCL->hide();
  showSJWTPicture(false);
  if (btnSJCL) btnSJCL->setTitleColor(kVZFormButtonTitle, VZControlState::Normal);
  // The strategies' names run longer than the button: its face shrinks or the name takes two lines.
  if (btnSJCL) {
    btnSJCL->setTitleFont(vzlook::Font(kStrategyFacePoints));
    btnSJCL->setFitsTitle(true);
  }
}

void TradeAction::showSJWTPicture(bool on) {
  if (!btnSJWT) return;
  // The whole box scaled to the button: stretching at its middle would bend the tick.
  btnSJWT->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(on ? kSJWTOn : kSJWTOff)),
                              VZControlState::Normal);
}

void TradeAction::buildViews() {
  // A form without a valid direction is drawn with the buying row, so the pictures and caption
  // always have a source.
  const TradeDirection& row = kTradeDirections[direction() ? m_TradeType : 0];
  QFont small = font();
  small.setPixelSize(kVZNoteFontSize);
  if (m_pAbleAmount) {
    // The caption and the money button are placed from the available-amount label. With that label
    // at x = 100 the caption starts at 58 and the button at 155, so moving the label in the layout
    // moves all three.
    const QRect able = m_pAbleAmount->geometry();
    m_pAbleCaption = new QLabel(ActionU(row.ableCaption), this);
    m_pAbleCaption->setGeometry(able.left() - 42, able.top(), 42, 21);
    m_pAbleCaption->setFont(small);
    m_pNeedMoney = new VZButton(this);
    m_pNeedMoney->setFrame(QRectF(able.left() + 55, able.top(), 80, able.height()));
    m_pNeedMoney->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("dataMoney.png")),
                                     VZControlState::Normal);
    QFont money = font();
    money.setPixelSize(kVZDetailFontSize);
    m_pNeedMoney->setTitleFont(money);
    m_pNeedMoney->hide();
  }
  if (m_pSubmitTrade) {
    m_pSubmitTrade->setBackgroundImage(UIImagePlus::stretchableImageNamed(ActionU(row.submitNormal)),
                                       VZControlState::Normal);
    m_pSubmitTrade->setBackgroundImage(UIImagePlus::stretchableImageNamed(ActionU(row.submitPressed)),
                                       VZControlState::Highlighted);
    m_pSubmitTrade->setTitleColor(Qt::white, VZControlState::Normal);
    m_pSubmitTrade->setTitleColor(Qt::black, VZControlState::Highlighted);
  }
  if (_freshBtn) {
    _freshBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("refresh_btn_bg.png")),
                                  VZControlState::Normal);
    _freshBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("refresh_btn_fg.png")),
                                  VZControlState::Highlighted);
  }
  btnAddPrice = new VZButton(this);
  btnAddPrice->setFrame(QRectF(129, 44, 30, 31));
  btnAddPrice->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("add.png")), VZControlState::Normal);
  btnSubPrice = new VZButton(this);
  btnSubPrice->setFrame(QRectF(12, 44, 30, 31));
  btnSubPrice->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("sub.png")), VZControlState::Normal);
  connect(btnAddPrice, &VZButton::clicked, this, [this] { changePriceByClick(btnAddPrice); });
  connect(btnSubPrice, &VZButton::clicked, this, [this] { changePriceByClick(btnSubPrice); });
  auto caption = [&](QLabel* beside) -> QLabel* {
    // A layout without the limit label gets no caption. The returned pointer may therefore be
    // null, and its users go through SetText or test it first.
    if (!beside) return nullptr;
    auto* label = new QLabel(ActionU(kEmpty), this);
    const QRect at = beside->geometry();
    label->setGeometry(at.left() - 25, at.top(), 25, at.height());
    label->setFont(small);
    return label;
  };
  _riseStop = caption(m_pRiseStopPrice);
  _fallStop = caption(m_pFallStopPrice);
  QFont field = font();
  field.setPixelSize(kVZBodyFontSize);
  for (QLineEdit* edit : {static_cast<QLineEdit*>(m_pStockCode), static_cast<QLineEdit*>(m_pPrice),
                          static_cast<QLineEdit*>(m_pAmount)}) {
    if (edit) edit->setFont(field);
  }
  if (m_pStockCode) {
    // The name sits inside the code field, at its right.
    m_pStockName = new QLabel(m_pStockCode);
    const int height = m_pStockCode->height();
    // The label starts 70 from the right edge, and the text margin below is the same 70, so typed
    // digits never run under the name. Change the two together. Mouse events pass through the
    // label to the field.
    m_pStockName->setGeometry(m_pStockCode->width() - 70, 0, 60, height);
    QFont name = font();
    name.setPixelSize(kVZDetailFontSize);
    m_pStockName->setFont(name);
    m_pStockName->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pStockCode->setTextMargins(0, 0, 70, 0);
  }
  m_moneyTimer = new QTimer(this);
  // Fires once per start; changeNeedMoney restarts it on each change, so the order value goes away
  // only after the last one.
  m_moneyTimer->setSingleShot(true);
  m_moneyTimer->setInterval(kTradeMoneyShownMs);
  connect(m_moneyTimer, &QTimer::timeout, this, &TradeAction::hideBtnNeedMoney);
}

void TradeAction::connectFields() {
  if (m_pStockCode) {
    // textChanged comes for typed and programmed text, textEdited only for typing. So a code set
    // by didAppear updates the price places here but starts no lookup; didAppear calls
    // didFinishInputStockCode itself.
    connect(m_pStockCode, &QLineEdit::textChanged, this, [this] {
      followPricePlaces();
      // A code typed anew is looked up anew.
      if (FieldText(m_pStockCode) != m_lookedUpCode) m_lookedUpCode.clear();
    });
    // The entry flow looks a full code up itself; textFieldValueChange is for layouts without it.
    connect(m_pStockCode, &QLineEdit::textEdited, this, [this] { didFinishInputStockCode(m_pStockCode); });
  }
  if (m_pPrice) connect(m_pPrice, &QLineEdit::editingFinished, this, [this] { didInputPrice(m_pPrice); });
  if (m_pAmount) {
    // Any change of the amount, the slider's included, updates the order value; only typing goes
    // to didModifiedAmount and enables the submit button.
    connect(m_pAmount, &QLineEdit::textChanged, this, [this] { didChangeAmount(m_pAmount); });
    connect(m_pAmount, &QLineEdit::textEdited, this, [this] { didModifiedAmount(m_pAmount); });
  }
  if (_slider) connect(_slider, &VZSlider::valueChanged, this, [this] { didchangeSlideValue(_slider); });
  if (_freshBtn) connect(_freshBtn, &VZButton::clicked, this, [this] { onFreshData(_freshBtn); });
  // The layout's step buttons carry tags 12 to 17.
  for (VZButton* button : findChildren<VZButton*>()) {
    const int tag = VZTag(button);
    if (tag < 12 || tag > 17) continue;
    button->setTitleColor(kVZFormButtonTitle, VZControlState::Normal);
    connect(button, &VZButton::clicked, this, [this, button] { modifiedPrice(button); });
  }
}

// ---- Life cycle

bool TradeAction::ownsBook() const {
  // A book the page holds beside the form gets the page's own calls.
  return wt_MaiMaiPan && wt_MaiMaiPan->parentWidget() == this;
}

void TradeAction::willAppear() {
  // The bond mark belongs to the last answer. Until a new one comes, pricePlaces judges by the
  // code alone.
  _isZhaiQuan = false;
  if (_pageData &&
      _pageData->value(QStringLiteral("isNotPopTips")).toString() == QLatin1String("isNotTips")) {
    _isNotPopTips = true;
    // The mark counts for one appearance, so it is taken out of the page data once read.
    _pageData->remove(QStringLiteral("isNotPopTips"));
  }
  if (SearchStockBuy* list = searchList()) list->willAppear();
  if (ownsBook()) wt_MaiMaiPan->willAppear();
}

void TradeAction::beginShownForm() {
  // Forgetting both values makes the form ask again for the same code after it was away, since its
  // figures may have moved.
  m_lookedUpCode.clear();
  m_lookedUpPrice.clear();
  m_shownNotices.observe(QString::fromLatin1(kTradeDisplayMoney),
                         [this](const QString&, const QVariantMap&) { changeNeedMoney(); });
  if (m_keypad) m_keypad->resetForAppearance();
  if (_pageData) _pageData->insert(QString::fromLatin1(kTradeForbidParam), QStringLiteral("YES"));
}

void TradeAction::didAppear() {
  // Drops any observation still standing before beginShownForm adds one, so a money notice is not
  // handled twice.
  m_shownNotices.clear();
  _isNeedShowSearchPage = true;
  beginShownForm();
  SetText(_riseStop, ActionU(kEmpty));
  SetText(_fallStop, ActionU(kEmpty));
  const QString exit = QX_UI_Public_Proxy::GetPublicValue(QString::fromLatin1(kTradePublicExit)).toString();
  const QString code = QX_UI_Public_Proxy::GetPublicValue(QString::fromLatin1(kTradePublicCode)).toString();
  // An exit mark or a code that is too short empties the form. The null sender tells
  // didFinishInputStockCode that the form is appearing, and with an empty field it ends in
  // emptyCodeEntry.
  if (exit == QLatin1String("YES") || code.size() < kTradeCodeLength) {
    if (m_pStockCode) m_pStockCode->setText(QString(""));
    emptyFields();
    didFinishInputStockCode(nullptr);
  } else if (code.size() == kTradeCodeLength) {
    const QString previous = m_pStockCode ? m_pStockCode->text() : QString();
    if (m_pStockCode) m_pStockCode->setText(code);
    setPageData(nullptr);
    // The refresh started below reads the price and amount from the fields, so the old stock's
    // values must be gone before a new code is sent.
    if (previous != code) emptyFields();
    didFinishInputStockCode(nullptr);
  }
  m_nPickerIndex = 0;
  if (ownsBook()) wt_MaiMaiPan->didAppear();
}

void TradeAction::willDisappear() {
  if (m_room) m_room->giveBack();
  if (_picker) _picker->CompView::setHidden(true);
  m_shownNotices.clear();
  // didAppear reads this mark; left in place, it would empty the form on the next appearance too.
  QX_UI_Public_Proxy::RemovePublicValue(QString::fromLatin1(kTradePublicExit));
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  if (ownsBook()) wt_MaiMaiPan->willDisappear();
}

void TradeAction::setQuietText(QLineEdit* field, const QString& text) {
  if (!field) return;
  // setText still emits textChanged. m_bQuiet is true while the handlers run, and the rollback
  // restores its former value on leaving, even if quiet calls are nested.
  const QScopedValueRollback<bool> quiet(m_bQuiet, true);
  field->setText(text);
}

void TradeAction::fillPriceFromAnswer(const QString& price) {
  const QString shown = FieldText(m_pPrice);
  // An answer may fill an empty field or replace a price that an earlier answer put there, but not
  // one the customer entered. If 10.00 was filled in and the customer changed it to 10.05, a later
  // answer of 10.01 is left out.
  if (!m_pPrice || !(shown.isEmpty() || shown == m_filledPrice)) return;
  setQuietText(m_pPrice, price);
  m_filledPrice = price.trimmed();
  // Its figures came with it: the value refresh asks nothing more for it.
  m_lookedUpPrice = m_filledPrice;
}

void TradeAction::emptyFields() {
  // The price is about to be emptied, so no earlier answer's price may be remembered as standing
  // in the field.
  m_filledPrice.clear();
  for (QLineEdit* edit : {static_cast<QLineEdit*>(m_pAmount), static_cast<QLineEdit*>(m_pPrice)}) {
    // Emptying an amount that held text also runs didChangeAmount, which sends the slider to its
    // minimum and hides the order value.
    if (edit) edit->setText(QString(""));
  }
  SetText(m_pRiseStopPrice, QString(""));
  SetText(m_pFallStopPrice, QString(""));
}

// ---- Requests

std::optional<QString> TradeAction::refreshText() {
  const TradeDirection* row = direction();
  if (!row) return std::nullopt;
  return RefreshRequest(int(getInstanceId()), row->protocolId, FieldText(m_pStockCode), FieldText(m_pPrice),
                        row->amountCtrl, FieldText(m_pAmount))
      .text();
}

std::optional<QString> TradeAction::lookupText(const QString& code) {
  const TradeDirection* row = direction();
  if (!row) return std::nullopt;
  return ValueChangedRequest(int(getInstanceId()), row->protocolId, kTradeFieldCode, code.trimmed(),
                             row->lookupCtrl)
      .text();
}

std::optional<QString> TradeAction::priceChangeText() {
  const TradeDirection* row = direction();
  if (!row) return std::nullopt;
  return ValueChangedRequest(int(getInstanceId()), row->protocolId, kTradeFieldOrderPrice,
                             FieldText(m_pPrice), row->priceCtrl)
      .text();
}

void TradeAction::requestData(bool queued) {
  setParentViewWaitViewActivity(true);
  const std::optional<QString> text = refreshText();
  if (!text) return;
  TradeRequest request;
  request.pageId = getPageId();
  request.instanceId = getInstanceId();
  request.text = *text;
  request.queue = queued;
  VZSendTradeRequest(request);
}

void TradeAction::sendNow(const std::optional<QString>& text, bool queued) {
  // Nothing to send leaves no spinner waiting for an answer.
  if (!text) return;
  setParentViewWaitViewActivity(true);
  TradeRequest request;
  request.pageId = getPageId();
  request.instanceId = getInstanceId();
  request.text = *text;
  request.queue = queued;
  VZSendTradeRequest(request);
}

void TradeAction::requestDataByChange() {
  // One look-up per settled price: a value refresh with the price as it was asks nothing.
  const QString price = FieldText(m_pPrice);
  if (priceLookedUp(price)) return;
  const std::optional<QString> text = priceChangeText();
  if (!text) return;
  // Recorded only once there is a text to send, so a form without a direction does not count the
  // price as asked.
  m_lookedUpPrice = price;
  sendNow(text);
}

void TradeAction::sendLookupOnce(const QString& code, bool queued) {
  const QString trimmed = code.trimmed();
  // The same code is asked for once, until the field's text changes, the form appears again or
  // clearData runs. An empty code is never held back by this test.
  if (!trimmed.isEmpty() && trimmed == m_lookedUpCode) return;
  const std::optional<QString> text = lookupText(code);
  if (!text) return;
  m_lookedUpCode = trimmed;
  // The price asked for belonged to the previous code; the same number under a new code needs its
  // own request.
  m_lookedUpPrice.clear();
  sendNow(text, queued);
}

void TradeAction::followPricePlaces() {
  // Called when the code changes and after each answer, because both the code's first digit and
  // the bond mark decide the number of places.
  if (m_pPrice) m_pPrice->setPlaces(pricePlaces());
}

void TradeAction::showBookOf(const QString& code) {
  if (!wt_MaiMaiPan) return;
  // The code is set first so that the panel's request is made with the new stock in place.
  wt_MaiMaiPan->setCurCode(code);
  wt_MaiMaiPan->requestData(true);
}

void TradeAction::requestFromStock(const QString& code) {
  // Only a null string is refused; an empty one that is not null would go on.
  if (code.isNull()) return;
  // didAppear reads this value back, so the form returns to the same stock when it is shown again.
  QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kTradePublicCode), code);
  showBookOf(code);
  SetText(_riseStop, ActionU(kEmpty));
  SetText(_fallStop, ActionU(kEmpty));
  // A typed code sends only the code, and at most once. A code restored on appearing sends the
  // whole form, whatever was asked before.
  if (!_bRequestFromDidAppear) {
    sendLookupOnce(code, false);
  } else {
    requestData(false);
  }
  hideSearchPage();
}

// ---- Code entry

void TradeAction::didFinishInputStockCode(QObject* sender) {
  VZTextField* field = nullptr;
  // A null sender means the form is appearing, and the layout's own code field is read. The flag
  // set here later decides in requestFromStock between the full refresh and the plain code lookup.
  if (!sender) {
    _bRequestFromDidAppear = true;
    field = m_pStockCode;
  } else if ((field = qobject_cast<VZTextField*>(sender))) {
    _bRequestFromDidAppear = false;
  } else {
    return;
  }
  SearchStockBuy* list = searchList();
  releaseSearchTimer();
  if (m_pSubmitTrade) {
    m_pSubmitTrade->setEnabled(true);
    VZSetAlpha(m_pSubmitTrade, 1.0);
  }
  const QString code = field ? field->text() : QString();
  // An emptied field clears what belonged to the old stock. A partial code goes on below: on the
  // order pages it feeds the search list, elsewhere it waits until it has its full length.
  if (code.isEmpty()) {
    emptyCodeEntry();
    return;
  }
  if (code.size() > kTradeCodeLength) return;
  const int page = QX_UI_Public_Proxy::GetCurPageIdInTabBar();
  // On the order pages a typed code goes through the search list, which hands a confirmed one over.
  const bool searchPage = (page == kPageTradeBuy || page == kPageTradeSell) && list;
  if (searchPage) {
    // While this flag is true the list is held back: didAppear sets it, and emptyCodeEntry clears
    // it, so the list comes up with the first character typed into an emptied field.
    if (!_isNeedShowSearchPage) showSearchPage(true);
    if (code.size() == kTradeCodeLength && _bRequestFromDidAppear) {
      requestFromStock(code);
    } else {
      doStockEditValueChange(code);
    }
  } else if (code.size() == kTradeCodeLength) {
    requestFromStock(code);
  }
  // Comes after the requests, whose texts are already built. Any accepted code, even a partial
  // one, drops the price and amount of the stock before it.
  emptyFields();
}

void TradeAction::releaseSearchTimer() {
  SearchStockBuy* list = searchList();
  if (!list) return;
  QPointer<SearchStockBuy> pending(list);
  // Queued, so the release runs after the current handler has finished. Qt drops the call if the
  // form is destroyed first, and the QPointer covers a list destroyed in the meantime.
  QMetaObject::invokeMethod(
      this,
      [pending] {
        if (pending) pending->releaseTimerRequestStock();
      },
      Qt::QueuedConnection);
}

void TradeAction::emptyLookup(const QString& able) {
  emptyFields();
  SetText(m_pStockName, QString(""));
  SetText(m_pAbleAmount, able);
  if (_slider) _slider->setValue(0);
  if (m_pTableLMaiMaiPan) m_pTableLMaiMaiPan->clearData();
  if (m_pTableRMaiMaiPan) m_pTableRMaiMaiPan->clearData();
}

void TradeAction::emptyCodeEntry() {
  hideSearchPage();
  emptyLookup(ActionU(kAbleUnset));
  // With the shared code empty, the next didAppear takes the branch for a short code and starts
  // with an empty form.
  QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kTradePublicCode), QString(""));
  showBookOf(QString(""));
  _isNeedShowSearchPage = false;
  doStockEditValueChange(QString(""));
}

void TradeAction::textFieldValueChange(QObject* sender) {
  if (sender && sender == m_pStockCode && m_pStockCode->text().size() == kTradeCodeLength)
    requestFromStock(m_pStockCode->text());
}

SearchStockBuy* TradeAction::searchList() const {
  // Null when the search page is missing or is a widget of another class, so callers test it.
  return qobject_cast<SearchStockBuy*>(_searchPage.data());
}

void TradeAction::showSearchPage(bool show) {
  if (!_searchPage) return;
  // The list the user drags stays.
  if (!show && searchList() && searchList()->bKeepShow()) return;
  _searchPage->setHidden(!show);
  if (show) _searchPage->raise();
}

void TradeAction::hideSearchPage() {
  showSearchPage(false);
  // The keys go down even when showSearchPage leaves the list up because it is being kept.
  setKeyShown(false);
}

void TradeAction::doStockEditValueChange(const QString& text) {
  SearchStockBuy* list = searchList();
  if (list && text.size() <= kTradeCodeLength) list->textDidChange(text);
}

// ---- Answers

void TradeAction::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  // The waiting state ends for any answer that arrives, including one of a kind the form then
  // ignores.
  setParentViewWaitViewActivity(false);
  if (answer->IsTextData()) {
    takeText(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsCtrlData()) return;
  takeControls(static_cast<CVZStuffCtrlStruct*>(answer));
}

void TradeAction::takeText(CVZStuffTextStruct* text) {
  ProcessTipAndSwitchId(text);
}

void TradeAction::takeControls(CVZStuffCtrlStruct* ctrl) {
  fillFromControls(ctrl);
  // offerStrategies only replaces the picker's data; the reload after the whole answer makes the
  // picker read it.
  if (_picker) _picker->reloadAllComponents();
}

std::optional<QString> TradeAction::availableIn(const QString& text) {
  QString rest = text;
  while (!rest.isEmpty() && rest[0].isSpace() && rest[0] != QLatin1Char('\n')) rest.remove(0, 1);
  // The amount is the first line. " 1200\nabc" gives "1200", and "1200" without a feed gives
  // nothing. The search starts at index 1, so a leading feed does not end the line: "\n500\n"
  // gives "500".
  const qsizetype feed = rest.indexOf(QLatin1Char('\n'), 1);
  if (feed < 1) return std::nullopt;
  return rest.left(feed).trimmed();
}

std::optional<QStringList> TradeAction::storedList(const QString& key) {
  const QVariant stored = VZUserDefaults::Standard().ObjectForKey(key);
  // A missing entry or one of another type gives no list at all, which the caller tells apart from
  // a stored list that is empty.
  if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList)
    return std::nullopt;
  return stored.toStringList();
}

void TradeAction::offerStrategies(const QStringList& names) {
  if (!_picker) return;
  // Every refresh answer names the market again: the same list keeps the customer's pick, which the
  // order would otherwise lose (sent with the first strategy) after the amount is typed.
  const bool same = names == m_offeredStrategies;
  m_offeredStrategies = names;
  _picker->clearData();
  // didAppear sets m_nPickerIndex to 0 and setPickerSelected records a pick. With the third name
  // picked, the same list comes back with index 2, while a different list starts at 0.
  _picker->setSelRowIdx(0, same ? m_nPickerIndex : 0);
  _picker->setData(0, names);
}

void TradeAction::showBookControl(int id, const QString& text) {
  TableMaiMaiPan* table = id == kTradeCtrlOrderBookAsks   ? m_pTableRMaiMaiPan
                          : id == kTradeCtrlOrderBookBids ? m_pTableLMaiMaiPan
                                                          : nullptr;
  // The panel's book, once in, stays the page's one book (its pushes keep it current).
  if (table && !(wt_MaiMaiPan && wt_MaiMaiPan->showsBookOfCurCode())) table->setAryData(text);
}

void TradeAction::fillFromControls(CVZStuffCtrlStruct* ctrl) {
  // The colours are a fourth parallel array: the walk stops where they end too.
  CVZArray<unsigned long>* colours = ctrl->GetClrValue();
  // An answer without a colour array is dropped whole, texts included.
  if (!colours) return;
  // Limits, bond values and available amount are only collected during the walk, because the
  // labels and the unit depend on which of them came together and the controls' order must not
  // matter.
  FormAnswer a;
  VZForEachControl(*ctrl, [&](const VZControl& c) {
    if (c.index >= colours->GetSize()) return;
    const int id = c.id;
    const unsigned long kind = c.type >> kVZCtrlTypeClassShift;
    const QString text = CopyVZStringToNsString(c.text);
    const QColor colour = ColourOf(colours->GetAt(c.index));
    if (id == kTradeFieldName && kind == kKindDisplay && !text.isEmpty()) {
      SetText(m_pStockName, text);
    } else if (id == kTradeFieldOrderPrice && kind == kKindValue) {
      fillPriceFromAnswer(text);
    } else if ((id == kTradeCtrlOrderBuyAble || id == kTradeCtrlOrderSellAble) && kind == kKindDisplay) {
      // Gives nothing when the text has no complete first line; the amount shown before then
      // stays.
      if (const std::optional<QString> able = availableIn(text)) {
        a.able = *able;
        a.ableSet = true;
      }
    } else if (id == kTradeCtrlOrderUpperLimit && kind == kKindDisplay) {
      a.upper = text;
    } else if (id == kTradeCtrlOrderLowerLimit && kind == kKindDisplay) {
      a.lower = text;
      a.lowerColour = colour;
    } else if ((id == kTradeCtrlOrderBookAsks || id == kTradeCtrlOrderBookBids) && kind == kKindBook) {
      showBookControl(id, text);
    } else if (id == kTradeCtrlOrderMarket && kind == kKindDisplay) {
      MarketCode = text.trimmed();
      const std::optional<QStringList> stored =
          storedList(QString::fromLatin1(kTradeStrategyDefault) + MarketCode);
      // A market without a stored list leaves no strategies here, and the picker is not offered
      // anything for it.
      m_strategies = stored.value_or(QStringList());
      if (stored) offerStrategies(m_strategies);
      showMarketSwitch();
    } else if (id == kTradeCtrlOrderBondFullPrice && kind == kKindDisplay && !text.isEmpty()) {
      a.bondFull = text;
      a.fullColour = colour;
    } else if (id == kTradeCtrlOrderBondInterest && kind == kKindDisplay && !text.isEmpty()) {
      a.bondInterest = text;
      a.interestColour = colour;
    }
  });
  bool fullIsNumber = false;
  const int full = a.bondFull.trimmed().section(QLatin1Char('.'), 0, 0).toInt(&fullIsNumber);
  // A bond needs both its full price and its interest. "101.25" gives 101 and passes, "-1.00"
  // gives -1 and does not. A text that is not a number passes too, as long as both texts are
  // there.
  const bool bond = !a.bondFull.isEmpty() && (!fullIsNumber || full >= 0) && !a.bondInterest.isEmpty();
  QString unit;
  if (bond) {
    // Bonds reuse the two limit labels for interest and full price, count in 张 and take three
    // price places through this mark.
    _isZhaiQuan = true;
    SetText(_riseStop, ActionU(kInterest));
    SetText(_fallStop, ActionU(kFullPrice));
    SetText(m_pRiseStopPrice, a.bondInterest);
    SetColour(m_pRiseStopPrice, a.interestColour);
    SetText(m_pFallStopPrice, a.bondFull);
    SetColour(m_pFallStopPrice, a.fullColour);
    unit = ActionU(kPieces);
  } else if (!a.upper.isEmpty() && !a.lower.isEmpty()) {
    _isZhaiQuan = false;
    SetText(_riseStop, ActionU(kUpperLimit));
    SetText(_fallStop, ActionU(kLowerLimit));
    SetText(m_pRiseStopPrice, a.upper);
    SetColour(m_pRiseStopPrice, kVZTradeRiseColour);
    SetText(m_pFallStopPrice, a.lower);
    SetColour(m_pFallStopPrice, a.lowerColour);
    unit = ActionU(kShares);
  } else if (_riseStop && _riseStop->text() == ActionU(kInterest)) {
    // This answer brought neither pair, so the caption left by an earlier one tells the unit: an
    // amount of 1200 arriving alone under 利息 is shown as 1200张.
    unit = ActionU(kPieces);
  } else if (_riseStop && _riseStop->text() == ActionU(kUpperLimit)) {
    unit = ActionU(kShares);
  }
  // While the captions still read "--" the unit is unknown, and the amount label is left as it
  // was.
  if (a.ableSet && !unit.isEmpty()) SetText(m_pAbleAmount, a.able + unit);
  followPricePlaces();
}

// ---- Price

bool TradeAction::priceIsRight(const QString& price) {
  // Only the number of points is tested: "10.5" and "12" pass, "1.0.5" does not.
  return price.trimmed().count(QLatin1Char('.')) < 2;
}

void TradeAction::didInputPrice(QObject* sender) {
  auto* field = qobject_cast<QLineEdit*>(sender);
  if (!field) return;
  if (m_pSubmitTrade) m_pSubmitTrade->setEnabled(true);
  if (!priceIsRight(field->text())) {
    // The window layer keeps the shown alert and frees it once dismissed.
    auto* alert = new VZAlertView(QString(), ActionU(kPriceFormatError), nullptr, ActionU(kOk));
    alert->setKeepsKeys(true);
    alert->show();
    return;
  }
  // The server would answer a price off the tick with another one: the typed price stays, with a word.
  if (refusePricePlaces(field->text(), false)) return;
  requestDataByChange();
}

int TradeAction::pricePlaces() const {
  const QString code = FieldText(m_pStockCode);
  const bool fundOrBond =
      _isZhaiQuan || code.startsWith(QLatin1Char('1')) || code.startsWith(QLatin1Char('5'));
  // The first digit serves before an answer has told whether the security is a bond: a code
  // beginning with 5 takes three places at once, one beginning with 6 takes two unless the bond
  // mark is set.
  return fundOrBond ? 3 : 2;
}

QString TradeAction::pricePlacesProblem(const QString& price) const {
  const int places = pricePlaces();
  // With two places allowed, "10.005" is refused with the two-place wording. A null string means
  // the price is fine.
  if (VZDecimal::PlacesOf(price) <= places) return QString();
  return ActionU(places == 2 ? kPriceTwoPlaces : kPriceThreePlaces);
}

bool TradeAction::refusePricePlaces(const QString& price, bool always) {
  const QString problem = pricePlacesProblem(price);
  if (problem.isEmpty()) {
    m_refusedPrice.clear();
    return false;
  }
  // Leaving the field twice with the same refused price shows one tip; always forces it each time.
  // An accepted price clears the memory, so the same mistake is reported again later.
  if (always || price.trimmed() != m_refusedPrice) QX_UI_Public_Proxy::ShowTipNs(problem);
  m_refusedPrice = price.trimmed();
  return true;
}

void TradeAction::changePriceByClick(QObject* sender) {
  if (!m_pPrice || m_pPrice->text().isEmpty()) return;
  // The step leaves the focus where it was: the pad it would bring up covers the step buttons, and the
  // next taps there would type stray digits into the price.
  if (wt_MaiMaiPan) wt_MaiMaiPan->removeHighlight();
  // One tick of the places the security takes: a fund's 1.995 steps to 1.996, not to 2.01.
  m_pPrice->setText(
      VZPriceStepped(LeadingDecimal(m_pPrice->text()), pricePlaces(), sender == btnAddPrice ? 1 : -1));
  // connectFields ties the order value to the amount field, not to the price, so a price step has
  // to ask for it here.
  changeNeedMoney();
}

void TradeAction::modifiedPrice(QObject* sender) {
  auto* button = qobject_cast<QWidget*>(sender);
  if (!button) return;
  // A press that cannot move the price, at a limit or without usable limits, sends nothing.
  if (changePriceByBtn(VZTag(button))) requestDataByChange();
}

bool TradeAction::changePriceByBtn(int tag) {
  const VZDecimal upper = LeadingDecimal(m_pRiseStopPrice ? m_pRiseStopPrice->text() : QString());
  const VZDecimal lower = LeadingDecimal(m_pFallStopPrice ? m_pFallStopPrice->text() : QString());
  VZDecimal price = LeadingDecimal(m_pPrice ? m_pPrice->text() : QString());
  const VZDecimal floor = VZDecimal::FromUnits(10);  // 0.001
  // Steps need a real range: both limits above 0.001 and the upper above the lower. Empty labels
  // read as 0 and end here, with the price left as it was.
  if (upper <= lower || upper <= floor || lower <= floor) return false;
  bool moved = true;
  switch (tag) {
    case 12:
    case 13:
    case 14: {
      // Units are ten-thousandths, so tags 12, 13 and 14 step down by 1.00, 0.10 and 0.01; tags 15
      // to 17 go up by the same steps in reverse order.
      const VZDecimal step = VZDecimal::FromUnits(tag == 12 ? 10000 : tag == 13 ? 1000 : 100);
      moved = price > lower;
      // The result is held at the limit: from 10.00 with a lower limit of 9.80, a step of 1.00
      // would give 9.00 and ends at 9.80.
      price = std::max(price.Stepped(step, -1), lower);
      break;
    }
    case 15:
    case 16:
    case 17: {
      const VZDecimal step = VZDecimal::FromUnits(tag == 15 ? 100 : tag == 16 ? 1000 : 10000);
      moved = price < upper;
      price = std::min(price.Stepped(step, 1), upper);
      break;
    }
    default:
      VZ_ASSERT_FAIL();
      break;
  }
  if (m_pPrice) m_pPrice->setText(price.Format(pricePlaces()));
  return moved;
}

// ---- Amount and value

void TradeAction::didChangeAmount(QObject* sender) {
  if (!qobject_cast<QLineEdit*>(sender)) return;
  // While the slider is setting the amount, it must not be moved back to the rounded share of that
  // amount.
  if (!m_bSliding) sliderFollowsAmount();
  changeNeedMoney();
}

void TradeAction::sliderFollowsAmount() {
  if (!_slider) return;
  const int64_t available = LeadingInteger(m_pAbleAmount ? m_pAbleAmount->text() : QString());
  const int64_t amount = LeadingInteger(FieldText(m_pAmount));
  // With 1200 available, an amount of 300 puts the thumb at a quarter of its range, and anything
  // above 1200 at the end. Nothing available gives 0 and avoids the division.
  const double share = available > 0 ? std::min(1.0, double(amount) / double(available)) : 0.0;
  _slider->setValue(_slider->minimumValue() + share * (_slider->maximumValue() - _slider->minimumValue()));
}

void TradeAction::didModifiedAmount(QObject* sender) {
  if (!qobject_cast<QLineEdit*>(sender)) return;
  if (m_pSubmitTrade) m_pSubmitTrade->setEnabled(true);
}

int64_t TradeAction::sliderAmount(double value, double maximum, int64_t available) {
  // The end of the slider means everything, odd shares included: 1250 available gives 1250. Below
  // the end the amount is cut to hundreds: 0.5 becomes 5000 ten-thousandths, 5000 * 1250 / 10000
  // is 625, and the result is 600. The tiny addition keeps floor from losing a step when a value
  // is stored just under a whole one.
  if (value == maximum) return available;
  // The share in ten-thousandths, so the product is integer arithmetic.
  const int64_t share = static_cast<int64_t>(std::floor(value * 10000.0 + 1e-9));
  const int64_t product = share * available / 10000;
  return product / 100 * 100;
}

void TradeAction::didchangeSlideValue(QObject* sender) {
  auto* slider = qobject_cast<VZSlider*>(sender);
  if (!slider || !m_pAmount) return;
  const int64_t available = LeadingInteger(m_pAbleAmount ? m_pAbleAmount->text() : QString());
  // The thumb stays under the finger: the amount it gives is cut to hundreds.
  const QScopedValueRollback<bool> sliding(m_bSliding, true);
  m_pAmount->setText(QString::number(sliderAmount(slider->value(), slider->maximumValue(), available)));
}

std::optional<QString> TradeAction::orderValueText(const QString& price, const QString& amount) {
  // A missing price or amount means there is no value to show, which hides the button. Otherwise
  // 10.50 and 200 give 2100.00, and "0.00" stands in when the product yields no value.
  if (price.trimmed().isEmpty() || amount.trimmed().isEmpty()) return std::nullopt;
  const std::optional<VZDecimal> value = LeadingDecimal(price).Times(LeadingInteger(amount));
  return value ? value->Format2() : QStringLiteral("0.00");
}

void TradeAction::changeNeedMoney() {
  // Stopped first and started again at the end, so a run of changes keeps the button up for the
  // full time after the last one.
  if (m_moneyTimer) m_moneyTimer->stop();
  if (!m_pNeedMoney) return;
  const std::optional<QString> value = orderValueText(FieldText(m_pPrice), FieldText(m_pAmount));
  if (value) {
    m_pNeedMoney->setNormalTitle(*value);
    m_pNeedMoney->setTitleColor(Qt::white, VZControlState::Normal);
    m_pNeedMoney->show();
    m_pNeedMoney->raise();
  } else {
    m_pNeedMoney->hide();
    m_pNeedMoney->setNormalTitle(QStringLiteral("0.00"));
  }
  if (m_moneyTimer) m_moneyTimer->start();
}

void TradeAction::showBookInTables() {
  if (!wt_MaiMaiPan) return;
  auto shown = [](const QLabel* label) {
    const QString text = label ? label->text() : QString();
    // The panel's "--" for a level without a value becomes an empty cell.
    return text == QLatin1String("--") ? QString() : text;
  };
  // The panel's colours are for its dark ground: its light level colour reads black on the tables.
  auto onWhite = [](const QLabel* label) {
    const QColor colour = label ? VZLabelColour(label) : QColor(Qt::black);
    // Lightness runs from 0 to 255; colours above 180 turn black and darker ones stay as they are.
    return colour.lightness() > 180 ? QColor(Qt::black) : colour;
  };
  auto side = [&](TableMaiMaiPan* table, bool asks) {
    if (!table) return;
    QList<QStringList> rows;
    QList<QList<QColor>> colours;
    // The panel's levels: 卖5 … 卖1, then 买1 … 买5.
    for (int n = 1; n <= 5; ++n) {
      // The panel counts its levels from the top: 卖1 is level 4 and 卖5 level 0, 买1 is level 5 and
      // 买5 level 9. Both tables therefore start with the best price.
      const int level = asks ? 5 - n : 4 + n;
      const QLabel* price = wt_MaiMaiPan->priceLabel(level);
      rows.append({ActionU(asks ? "卖" : "买") + QString::number(n), shown(price),
                   shown(wt_MaiMaiPan->volumeLabel(level))});
      colours.append({QColor(Qt::black), onWhite(price), QColor(Qt::black)});
    }
    // Five rows are passed even when the book is thin, because a table asked for a row it lacks
    // hides itself.
    table->setRows(rows, colours);
  };
  side(m_pTableRMaiMaiPan, true);
  side(m_pTableLMaiMaiPan, false);
}

void TradeAction::hideBtnNeedMoney() {
  if (m_pNeedMoney) m_pNeedMoney->hide();
}

// ---- Refresh and emptying

void TradeAction::onFreshData(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) return;
  QX_UI_Public_Proxy::SetCurPageNeedRequest();
  // With a code entered, the form keeps its contents.
  if (FieldText(m_pStockCode).isEmpty()) clearData();
}

void TradeAction::clearData() {
  // All three memories go first, so that the same code and price can be asked for again and the
  // next answer may fill the price.
  m_lookedUpCode.clear();
  m_lookedUpPrice.clear();
  m_filledPrice.clear();
  for (QLineEdit* edit : {static_cast<QLineEdit*>(m_pStockCode), static_cast<QLineEdit*>(m_pPrice),
                          static_cast<QLineEdit*>(m_pAmount)}) {
    if (edit) edit->setText(QString(""));
  }
  SetText(m_pStockName, ActionU(kNameCaption));
  SetText(m_pAbleAmount, ActionU(kAbleUnset));
  SetText(m_pRiseStopPrice, QString(""));
  SetText(m_pFallStopPrice, QString(""));
  enableSubmit();
  if (_slider) _slider->setValue(0);
  if (m_pTableLMaiMaiPan) m_pTableLMaiMaiPan->clearData();
  if (m_pTableRMaiMaiPan) m_pTableRMaiMaiPan->clearData();
  if (wt_MaiMaiPan) wt_MaiMaiPan->clearAllLabelDate();
  if (btnSJCL) btnSJCL->setNormalTitle(ActionU(kNoMarketOrder));
  if (_picker) {
    _picker->clearData();
    _picker->reloadAllComponents();
  }
}

void TradeAction::setPickerSelected(const QString& text) {
  // A null text is no choice, so the earlier pick and its title stay.
  if (text.isNull()) return;
  // The row is stored along with its title, because offerStrategies restores the pick by row when
  // the same names come again.
  if (_picker) m_nPickerIndex = _picker->getSelRowIdx(0);
  if (btnSJCL) btnSJCL->setNormalTitle(text);
}

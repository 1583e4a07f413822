/*
 * Runs the confirmation panel from a table of kinds: a label's text picks a row, and that row
 * supplies the OK button's pictures and the ids the owner receives on OK. awakeFromNib has to read
 * the kind before onFinishInflate styles the buttons, because the pictures depend on it. Inflation
 * also clears the delegate, so the owner registers itself afterwards. Each new text refits the
 * panel against the heights it had before its first fitting.
 */
#include "trade/kit/trade_confirm.h"

#include <algorithm>

#include "comm/request_ids.h"
#include "comm/trade_request_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "ui/look.h"

#include <QPainterPath>
#include <QRegion>

// A row's index is the confirm type itself, so moving a row changes what every stored or passed
// type number means. The count in kOrderTable must follow the array's size.
const TradeConfirmKind kTradeConfirmKinds[5] = {
    {.name = "buy",
     .protocolId = kRequestIdTradeBuyConfirm,
     .frameId = kPageTradeConfirmBuy,
     .reqctrl = kTradeReqCtrlBuy,
     .okNormal = "btn_buy_normal.png",
     .okPressed = "btn_buy_on.png"},
    {.name = "sell",
     .protocolId = kRequestIdTradeSellConfirm,
     .frameId = kPageTradeConfirmSell,
     .reqctrl = kTradeReqCtrlSell,
     .okNormal = "btn_sale_normal.png",
     .okPressed = "btn_sale_on.png"},
    {.name = "cancel",
     .protocolId = kRequestIdTradeCancel,
     .frameId = kPageTradeConfirmCancel,
     .reqctrl = kTradeReqCtrlCancelConfirm,
     .okNormal = "login_btn.png",
     .okPressed = "login_btn_hover.png"},
    {.name = "b2q",
     .protocolId = kRequestIdBankConfirmIn,
     .frameId = kPageConfirmBankToSec,
     .reqctrl = kTradeReqCtrlBankToSecuritiesConfirm,
     .okNormal = "btn_buy_normal.png",
     .okPressed = "btn_buy_on.png"},
    {.name = "q2b",
     .protocolId = kRequestIdBankConfirmOut,
     .frameId = kPageConfirmSecToBank,
     .reqctrl = kTradeReqCtrlSecuritiesToBankConfirm,
     .okNormal = "btn_buy_normal.png",
     .okPressed = "btn_buy_on.png"},
};

namespace {
constexpr const char* kCancelNormal = "login_btn.png";
constexpr const char* kCancelPressed = "login_btn_hover.png";
constexpr double kCornerRadius = 10.0;
}  // namespace

namespace {
// The flags keep their defaults: a kind's name need only occur somewhere after the key, and an
// unknown name falls back to type 0, the buy row.
constexpr TradeConfirmTable kOrderTable{.key = kTradeConfirmTypeKey, .kinds = kTradeConfirmKinds, .count = 5};
}  // namespace

TradeConfirm::TradeConfirm(QWidget* parent) : TradeConfirm(kOrderTable, parent) {}

TradeConfirm::TradeConfirm(VZNibDecoding decoding, QWidget* parent)
    : TradeConfirm(kOrderTable, decoding, parent) {}

TradeConfirm::TradeConfirm(const TradeConfirmTable& table, QWidget* parent)
    : CompView(parent), m_table(table) {}

TradeConfirm::TradeConfirm(const TradeConfirmTable& table, VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_table(table) {}

void TradeConfirm::awakeFromNib(const VZNib& nib) {
  takeOutlets(&nib);
  readConfirmType();
}

// Runs twice, first with the nib and later from onFinishInflate with null. A slot already filled
// is kept, so the second pass only looks among the panel's descendants for what is still unset.
void TradeConfirm::takeOutlets(const VZNib* nib) {
  auto find = [&]<class T>(QPointer<T>& slot, const char* name) {
    if (slot) return;
    // Its own parts first: a page may hold a picker with buttons of the same names.
    T* found = findChild<T*>(QString::fromLatin1(name));
    slot = found ? found : nib ? nib->Find<T>(QString::fromLatin1(name)) : nullptr;
  };
  find(_okBtn, "_okBtn");
  find(_cancelBtn, "_cancelBtn");
  find(m_pLabelTradeInfo, "m_pLabelTradeInfo");
}

void TradeConfirm::readConfirmType() {
  for (QObject* child : children()) {
    auto* label = qobject_cast<QLabel*>(child);
    if (!label) continue;
    const QString text = label->text();
    const qsizetype at = text.indexOf(QLatin1String(m_table.key));
    if (at < 0) continue;
    // With "confirmtype=sell" the key is found at 0 and is 12 characters long, leaving "sell"; row
    // 0 "buy" does not match, row 1 does, and the type becomes 1.
    const QString rest = text.mid(at + qsizetype(strlen(m_table.key)));
    // Looked for in the table's order: "buy" wins over a later name in the same text.
    for (int kind = 0; kind < m_table.count; ++kind) {
      const QLatin1String name(m_table.kinds[kind].name);
      if (m_table.exactName ? (m_table.keepsBlanks ? rest : rest.trimmed()) == name : rest.contains(name)) {
        m_TradeConfirmType = kind;
        return;
      }
    }
    VZTraceAssertion(__FILE__, __LINE__, "table Type error");
    if (m_table.nextLabelOnMiss) continue;
    m_TradeConfirmType = m_table.unknownType;
    return;
  }
}

void TradeConfirm::onFinishInflate() {
  takeOutlets(nullptr);
  // Drops an owner set before inflation, so setDelegate has to come after this call or the taps
  // reach nobody.
  _delegate = nullptr;
  clipToRoundedCorners();
  const TradeConfirmKind* row = kind();
  if (row)
    initBtnStyle(_okBtn, QString::fromLatin1(row->okNormal), QString::fromLatin1(row->okPressed));
  else if (m_table.neutralOutside)
    initBtnStyle(_okBtn, QString::fromLatin1(kCancelNormal), QString::fromLatin1(kCancelPressed));
  initBtnStyle(_cancelBtn, QString::fromLatin1(kCancelNormal), QString::fromLatin1(kCancelPressed));
  // A second inflation restyles the buttons but must not connect them again, or one tap would
  // reach the owner twice.
  if (m_bConnected) return;
  m_bConnected = true;
  if (_okBtn) connect(_okBtn, &VZButton::clicked, this, [this] { didSubmitTrade(_okBtn); });
  if (_cancelBtn) connect(_cancelBtn, &VZButton::clicked, this, [this] { didCancel(_cancelBtn); });
}

void TradeConfirm::initBtnStyle(VZButton* button, const QString& normal, const QString& pressed) {
  if (!button || normal.isEmpty() || pressed.isEmpty()) return;
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(normal), VZControlState::Normal);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(pressed), VZControlState::Highlighted);
  button->setTitleColor(Qt::white, VZControlState::Normal);
  button->setTitleColor(Qt::black, VZControlState::Highlighted);
}

void TradeConfirm::setTextData(const CVZString16* text) {
  if (!text || !m_pLabelTradeInfo) return;
  m_pLabelTradeInfo->setText(CopyVZStringToNsString(text));
  fitToText();
}

void TradeConfirm::setNSTextData(const QString& text) {
  // Only a null string is ignored; an empty but non-null one clears the label and lets the panel
  // shrink back.
  if (text.isNull() || !m_pLabelTradeInfo) return;
  m_pLabelTradeInfo->setText(text);
  fitToText();
}

// Growth is measured from the first recorded heights, not the current ones, so repeated texts do
// not add up. With a panel of 200 and a label of 80, a text needing 130 gives grow 50 and delta
// 50; a following text needing 60 gives grow 0 and delta 200 - 250 = -50, back to 200.
void TradeConfirm::fitToText() {
  if (!m_pLabelTradeInfo) return;
  if (m_nibHeight < 0) {
    m_nibHeight = height();
    m_nibLabelHeight = m_pLabelTradeInfo->height();
  }
  // A longer text than the nib's room moves the buttons down and grows the panel, never above the window.
  m_pLabelTradeInfo->ensurePolished();
  // The height depends on the final font, which is why the label is polished first.
  const int needed = m_pLabelTradeInfo->heightForWidth(m_pLabelTradeInfo->width());
  const QWidget* window = this->window() != this ? this->window() : nullptr;
  // In a window 480 high, a panel of 200 may grow by 480 - 40 - 200 = 240 at most. A panel that is
  // its own window gets a limit too large to matter.
  const int room = window ? std::max(0, window->height() - 40 - m_nibHeight) : 1 << 16;
  const int grow = std::clamp(needed - m_nibLabelHeight, 0, room);
  const int delta = m_nibHeight + grow - height();
  if (delta == 0) return;
  m_pLabelTradeInfo->resize(m_pLabelTradeInfo->width(), m_nibLabelHeight + grow);
  for (QWidget* button : {static_cast<QWidget*>(_okBtn.data()), static_cast<QWidget*>(_cancelBtn.data())})
    if (button) button->move(button->x(), button->y() + delta);
  resize(width(), height() + delta);
}

void TradeConfirm::clipToRoundedCorners() {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// The mask is a fixed region that does not follow the widget's size. Without a new one, a panel
// grown by fitToText would stay cut at its old outline and hide the lowered buttons.
void TradeConfirm::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  clipToRoundedCorners();
}

// setConfirmType and a table's unknownType may hold any number, so the range is checked here;
// outside it the three id getters answer -1.
const TradeConfirmKind* TradeConfirm::kind() const {
  return m_TradeConfirmType >= 0 && m_TradeConfirmType < m_table.count ? &m_table.kinds[m_TradeConfirmType]
                                                                       : nullptr;
}

int TradeConfirm::getProtocalId() const {
  return kind() ? kind()->protocolId : -1;
}

int TradeConfirm::getReqctrlId() const {
  return kind() ? kind()->reqctrl : -1;
}

int TradeConfirm::getFrameId() const {
  return kind() ? kind()->frameId : -1;
}

void TradeConfirm::didSubmitTrade(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) {
    VZTraceAssertion(__FILE__, __LINE__, "didsubmitTrade bind error");
    return;
  }
  // A kind outside the table still reaches the owner, with -1 for both ids.
  if (_delegate) _delegate->didSumbitOk(getProtocalId(), getReqctrlId());
}

void TradeConfirm::didCancel(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) {
    VZTraceAssertion(__FILE__, __LINE__, "didCancel bind error");
    return;
  }
  if (_delegate) _delegate->didSumbitCancel();
}

void VZStylePickButton(VZButton* button, const QString& title, const QString& normal,
                       const QString& pressed) {
  if (!button) return;
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(normal), VZControlState::Normal);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(pressed), VZControlState::Highlighted);
  // Starts from the button's present title font, so its family is kept and only weight and size
  // change.
  QFont font = button->titleFont();
  font.setBold(true);
  font.setPixelSize(kVZButtonFontSize);
  button->setTitleFont(font);
  button->setNormalTitle(title);
  button->setTitleColor(Qt::white, VZControlState::Normal);
  button->setTitleColor(Qt::black, VZControlState::Highlighted);
}

#include "trade/kit/trade_confirm.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"

namespace {

struct ConfirmKind {
  const char* name;
  int requestId;
  int pageId;
  int reqctrl;
  const char* okNormal;
  const char* okPressed;
};

// In the order the names are looked for.
constexpr ConfirmKind kKinds[] = {
    {"buy", 1820, 2617, 2001, "btn_buy_normal.png", "btn_buy_on.png"},
    {"sell", 1821, 2618, 2002, "btn_sale_normal.png", "btn_sale_on.png"},
    {"cancel", 1822, 2619, 2015, "login_btn.png", "login_btn_hover.png"},
    {"b2q", 1830, 2622, 6013, "btn_buy_normal.png", "btn_buy_on.png"},
    {"q2b", 1831, 2623, 6014, "btn_buy_normal.png", "btn_buy_on.png"},
};
constexpr int kKindCount = int(std::size(kKinds));
constexpr double kCornerRadius = 10.0;

const ConfirmKind* Kind(int type) {
  return type >= 0 && type < kKindCount ? &kKinds[type] : nullptr;
}

}  // namespace

TradeConfirm::TradeConfirm(QWidget* parent) : CompView(parent) {}

TradeConfirm::TradeConfirm(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

int TradeConfirm::kindOfLabelText(const QString& text) {
  const int at = text.indexOf(QLatin1String(kTradeConfirmTypeKey));
  if (at < 0) return -1;
  const QString rest = text.mid(at + int(qstrlen(kTradeConfirmTypeKey)));
  for (int i = 0; i < kKindCount; ++i)
    if (rest.contains(QLatin1String(kKinds[i].name))) return i;
  VZ_ASSERT_FAIL();
  return 0;
}

void TradeConfirm::awakeFromNib(const VZNib& nib) {
  _okBtn = nib.Find<VZButton>(QStringLiteral("_okBtn"));
  _cancelBtn = nib.Find<VZButton>(QStringLiteral("_cancelBtn"));
  m_pLabelTradeInfo = nib.Find<QLabel>(QStringLiteral("m_pLabelTradeInfo"));
  for (QObject* child : children()) {
    auto* label = qobject_cast<QLabel*>(child);
    if (!label) continue;
    const int kind = kindOfLabelText(label->text());
    if (kind < 0) continue;
    m_TradeConfirmType = kind;
    break;
  }
  if (_okBtn) connect(_okBtn, &VZButton::clicked, this, &TradeConfirm::didSubmitTrade, Qt::UniqueConnection);
  if (_cancelBtn) connect(_cancelBtn, &VZButton::clicked, this, &TradeConfirm::didCancel, Qt::UniqueConnection);
}

void TradeConfirm::onFinishInflate() {
  _delegate = nullptr;
  m_cornerRadius = kCornerRadius;
  update();
  if (const ConfirmKind* kind = Kind(m_TradeConfirmType))
    initBtnStyle(_okBtn, QLatin1String(kind->okNormal), QLatin1String(kind->okPressed));
  initBtnStyle(_cancelBtn, QStringLiteral("login_btn.png"), QStringLiteral("login_btn_hover.png"));
}

void TradeConfirm::initBtnStyle(VZButton* button, const QString& imageNormal, const QString& imagePress) {
  if (!button || imageNormal.isNull() || imagePress.isNull()) return;
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(imageNormal), VZControlState::Normal);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(imagePress), VZControlState::Highlighted);
  button->setTitleColor(Qt::white, VZControlState::Normal);
  button->setTitleColor(Qt::black, VZControlState::Highlighted);
}

void TradeConfirm::setTextData(const CVZString16* text) {
  if (!text) return;
  setNSTextData(CopyVZStringToNsString(text));
}

void TradeConfirm::setNSTextData(const QString& text) {
  if (text.isNull() || !m_pLabelTradeInfo) return;
  m_pLabelTradeInfo->setText(text);
}

QString TradeConfirm::textData() const {
  return m_pLabelTradeInfo ? m_pLabelTradeInfo->text() : QString();
}

int TradeConfirm::getProtocalId() const {
  const ConfirmKind* kind = Kind(m_TradeConfirmType);
  return kind ? kind->requestId : -1;
}

int TradeConfirm::getReqctrlId() const {
  const ConfirmKind* kind = Kind(m_TradeConfirmType);
  return kind ? kind->reqctrl : -1;
}

int TradeConfirm::getFrameId() const {
  const ConfirmKind* kind = Kind(m_TradeConfirmType);
  return kind ? kind->pageId : -1;
}

void TradeConfirm::didSubmitTrade() {
  if (!qobject_cast<VZButton*>(sender())) {
    VZ_ASSERT_FAIL();
    return;
  }
  if (_delegate) _delegate->didSumbitOk(getProtocalId(), getReqctrlId());
}

void TradeConfirm::didCancel() {
  if (!qobject_cast<VZButton*>(sender())) {
    VZ_ASSERT_FAIL();
    return;
  }
  if (_delegate) _delegate->didSumbitCancel();
}

void TradeConfirm::paintEvent(QPaintEvent* event) {
  if (m_cornerRadius <= 0) {
    CompView::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
  painter.fillPath(path, backgroundColor().isValid() ? backgroundColor() : QColor(Qt::white));
}

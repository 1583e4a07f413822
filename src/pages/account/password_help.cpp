/*
 * Runs two account panels. The first wires its nib buttons to handlers that open a recovery page,
 * offer the service call or close the account pages. The second takes a stored notice, decodes it
 * and puts a web view in place of its text area. There awakeFromNib has to come before
 * onFinishInflate, which uses the widgets it looked up.
 */
#include "pages/account/password_help.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "pages/account/account_common.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/web/web_view.h"
#include "services/ui_services.h"
#include "ui/look.h"
#include "ui/tooles.h"

namespace {

constexpr char kNoticeRecord[] = "wenxinKey";
constexpr int kLinkClicked = kVZWebNavigationLinkClicked;

// Finds the button by object name and skips one the nib does not have. The unique connection keeps
// a repeated call from making one tap run the slot twice.
template <class T>
void ConnectButton(QWidget* root, const char* name, T* receiver, void (T::*slot)()) {
  if (auto* button = root->findChild<VZButton*>(QString::fromLatin1(name)))
    QObject::connect(button, &VZButton::clicked, receiver, slot, Qt::UniqueConnection);
}

}  // namespace

void WebViewForgetPassport::awakeFromNib(const VZNib&) {
  ConnectButton(this, "smsButton", this, &WebViewForgetPassport::SMSForgetClick);
  ConnectButton(this, "emailButton", this, &WebViewForgetPassport::EmailForgetClick);
  ConnectButton(this, "telButton", this, &WebViewForgetPassport::telButtonClicked);
  // The tag is read at the tap and not here, so a later change to it counts.
  if (auto* button = findChild<VZButton*>(QStringLiteral("closeButton")))
    connect(button, &VZButton::clicked, this, [this, button] { close(button->tag()); });
  VZDarkenButtonTitles(this);
}

void WebViewForgetPassport::SMSForgetClick() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageSmsPasswordHelp, QString());
}

void WebViewForgetPassport::EmailForgetClick() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageEmailPasswordHelp, QString());
}

void WebViewForgetPassport::close(int tag) {
  QX_Middle_Public_Proxy::AddActionObj(tag);
  VZCloseAccountPages();
}

void WebViewForgetPassport::telButtonClicked() {
  VZShowCustomerServiceCall(VZAccountText("拨打客服电话") + VZCustomerServiceNumber() +
                            VZAccountText("会关闭当前的应用，是否继续!"));
}

void WenxinTipsView::awakeFromNib(const VZNib& nib) {
  _context = nib.Find<QTextEdit>(QStringLiteral("context"));
  _buttonClose = nib.Find<VZButton>(QStringLiteral("buttonClose"));
  _BackImg = nib.Find<VZImageView>(QStringLiteral("BackImg"));
  if (_buttonClose)
    connect(_buttonClose, &VZButton::clicked, this, &WenxinTipsView::BtnClose, Qt::UniqueConnection);
}

void WenxinTipsView::onFinishInflate() {
  if (_BackImg) _BackImg->setImage(UIImagePlus::imageNamed(QStringLiteral("wenxinTips.png")));
  initBtnStyle();
  LoadData();
}

void WenxinTipsView::initBtnStyle() {
  if (!_buttonClose) return;
  _buttonClose->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("Brokerage_tips.png")),
                                   VZControlState::Normal);
  if (_context) _context->setReadOnly(true);
}

void WenxinTipsView::LoadData() {
  if (!_context) return;
  CVZString16 name;
  name.Append(kNoticeRecord);
  CVZSmartBuffer record;
  // Without a record the text area stays visible and no web view is made, so noticeView() remains
  // null.
  if (!QX_Middle_Public_Proxy::GetRecordset(name, record)) return;
  // Two bytes make one UTF-16 unit, and an odd last byte is dropped: 7 bytes give 3 units.
  const int units = record.GetBufferLen() / 2;
  QString text(units, QChar());
  for (int i = 0; i < units; ++i) {
    // The casts matter where char is signed: a byte of 0x80 or more would turn negative and spoil
    // the upper half. The low byte comes first, so 0x2D, 0x4E becomes 0x4E2D.
    const auto lo = static_cast<unsigned char>(record.GetBuffer()[2 * i]);
    const auto hi = static_cast<unsigned char>(record.GetBuffer()[2 * i + 1]);
    text[i] = QChar(char16_t(lo | (hi << 8)));
  }
  if (!text.isEmpty()) _context->setPlainText(text);
  // Removing the record makes the next LoadData stop at the lookup instead of stacking a second
  // web view.
  QX_Middle_Public_Proxy::RemoveRecordset(name);

  // The panel is the parent and so owns the web view; m_web only follows it.
  auto* web = new VZWebView(this);
  web->setGeometry(_context->geometry());
  _context->hide();
  // The notice's own load stays; a link the user taps leaves the app and the panel keeps the notice.
  web->SetNavigationHook([loaded = false](const VZWebNavigation& navigation) mutable {
    // Lets the first navigation pass as the one LoadHtml starts below, so the hook has to be set
    // before that call. The flag lives inside the lambda, which is why it is mutable.
    if (!loaded) {
      loaded = true;
      return true;
    }
    // Only a tapped link in the main frame is passed to the system; anything else is just traced.
    // Both end in the same refusal, so the web view itself never leaves the notice.
    if (navigation.type == kLinkClicked && navigation.isMainFrame) {
      tooles::OpenUrl(navigation.url.toString());
    } else {
      Fun_Vz_Trace_ToFile("notice panel: a navigation it did not ask for was refused");
    }
    return false;
  });
  web->LoadHtml(text);
  web->show();
  web->raise();
  m_web = web;
}

void WenxinTipsView::BtnClose() {
  if (IVZUiServices* ui = VZGetUiServices()) ui->CloseDlgs();
}

bool WenxinTipsView::isLandscape() const {
  return VZIsLandscapeOrientation(QX_UI_Public_Proxy::GetPagesOrientation());
}

void WenxinTipsView::mouseReleaseEvent(QMouseEvent* event) {
  // In landscape a left release that reaches the panel closes it, not just the button; other
  // releases go to the base class.
  if (isLandscape() && event->button() == Qt::LeftButton) {
    BtnClose();
    return;
  }
  CompView::mouseReleaseEvent(event);
}

void WenxinTipsView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  // Falls back to white when no valid background colour is set.
  painter.fillPath(path, backgroundColor().isValid() ? backgroundColor() : QColor(Qt::white));
}

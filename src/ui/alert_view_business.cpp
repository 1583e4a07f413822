/*
 * Puts up tips, prompts and toasts and carries out what the pressed buttons mean. A tip travels as
 * a map from showTip through the main event loop to showTipArray, which picks the link form or a
 * counting alert with the shared object as its delegate. The delegate calls then come back here:
 * label alignment before the alert appears, the usage record and the action chosen by alert id
 * after it closes. Toasts take another path: host and frame are worked out from the current page,
 * and one kept view of each kind is moved there and shown again.
 */
#include "ui/alert_view_business.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QRegularExpression>
#include <QThread>

#include "app/app_frame.h"
#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "services/collect_user_behavior.h"
#include "ui/alert_view_ex.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/page_view.h"

namespace {

constexpr const char* kOk = "确定";
constexpr const char* kCancel = "取消";
constexpr const char* kLoginTitle = "青禾岭登录";
constexpr const char* kLoginButton = "青禾岭帐号登录";
constexpr const char* kRegisterButton = "快速注册";
constexpr const char* kRetryButton = "重试";
// These indices follow the order of the button lists given to the alerts, counted from 1, so
// reordering a list means changing them too.
constexpr int kLoginButtonIndex = 1;
constexpr int kRegisterButtonIndex = 2;
constexpr int kRetryButtonIndex = 1;

// The link form of the tip alert: string 10028 and this public value both read as true.
constexpr int kStringIdLinkTips = 10028;
constexpr const char* kPublicLinkTips = "wenxinTipsUrlKey";
constexpr const char* kLinkTipsOff = "0";
// Blank lines passed as the alert's message, so that it makes room for the label laid over it.
constexpr const char* kLinkRoom = "\r\n\r\n\r\n\r\n\r\n";
constexpr QRect kLinkTextFrame(20, 10, 250, 115);
constexpr int kLinkFontSize = 17;

constexpr const char* kSettingTipAlignLeft = "TipAlignLeft";
constexpr const char* kSettingSegment = "default";

QWidget* CurrentPage() {
  QXUIFrameWork* frame = QXUIFrameWork::shareingUIFramework();
  return frame ? frame->getCurPage() : nullptr;
}

bool LinkFormWanted() {
  const CVZString16* flag = VZGetStringWithId(kStringIdLinkTips);
  if (!flag || !VZReadsAsTrue(CopyVZStringToNsString(flag))) return false;
  return VZReadsAsTrue(QX_UI_Public_Proxy::GetPublicValue(QString::fromLatin1(kPublicLinkTips)).toString());
}

// Web addresses become links; the rest of the text stays as it is.
QString WithLinks(const QString& text) {
  static const QRegularExpression kUrl(QStringLiteral(R"((https?://[^\s<>"]+|www\.[^\s<>"]+))"));
  // Escaping has to come before the links are put in, or their own markup would be escaped with
  // the text.
  QString html = text.toHtmlEscaped();
  html.replace(kUrl, QStringLiteral(R"(<a style="color:white" href="\1">\1</a>)"));
  // Rich text treats a bare line feed as a blank, so line breaks need markup.
  return html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

void ShowLinkTip(const QString& title, const QString& text) {
  // With no delegate, this form gets neither the alignment step nor a usage record when it closes.
  auto* alert = new AlertViewEx(title, QString::fromLatin1(kLinkRoom), nullptr, QString::fromUtf8(kOk));
  auto* area = new QLabel(alert);
  area->setObjectName(QStringLiteral("tipTextArea"));
  area->setGeometry(kLinkTextFrame);
  area->setWordWrap(true);
  area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  area->setTextFormat(Qt::RichText);
  area->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  area->setOpenExternalLinks(true);
  area->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  QFont font(QStringLiteral("Helvetica"));
  font.setBold(true);
  font.setPixelSize(kLinkFontSize);
  area->setFont(font);
  area->setText(WithLinks(text));
  area->raise();
  alert->show();
  // Overwrites the value LinkFormWanted reads, so one setting of it serves one tip; the next link
  // tip needs it set again.
  QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kPublicLinkTips), QString::fromLatin1(kLinkTipsOff));
}

// The labels of the alert that show something, in order.
QList<QLabel*> ShownLabels(VZAlertView* alert) {
  QList<QLabel*> shown;
  for (QLabel* label : alert->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    // isHidden tells whether the label itself was hidden. isVisible would be false for every label
    // while the alert is not yet on screen.
    if (!label->isHidden()) shown << label;
  }
  return shown;
}

}  // namespace

AlertViewBusiness* AlertViewBusiness::getAlert() {
  static AlertViewBusiness* shared = nullptr;
  if (!shared) {
    shared = new AlertViewBusiness;
    if (QCoreApplication* app = QCoreApplication::instance()) {
      // A parent must live in the same thread as its child, so the move to the application's
      // thread comes before setParent.
      shared->moveToThread(app->thread());
      shared->setParent(app);
    }
  }
  return shared;
}

void AlertViewBusiness::showTip(const QString& text) {
  showTip(text, QString());
}

void AlertViewBusiness::showTip(const QString& text, const QString& title) {
  // Only a null text is refused; an empty one still goes on to an alert.
  if (text.isNull()) {
    VZ_ASSERT_FAIL();
    return;
  }
  QVariantMap tip;
  // Leaving the key out is how showTipArray learns that there is no title.
  if (!title.isNull()) tip.insert(QString::fromLatin1(kVZTipKeyTitle), title);
  tip.insert(QString::fromLatin1(kVZTipKeyText), text);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Queued even when called on the main thread, so the alert appears only after the caller has
  // returned to the event loop. The lambda holds its own copy of the map, which keeps the pointer
  // valid during the call.
  QMetaObject::invokeMethod(
      app, [tip] { getAlert()->showTipArray(&tip); }, Qt::QueuedConnection);
}

void AlertViewBusiness::showTipArray(const QVariantMap* tip) {
  if (!tip) {
    VZ_ASSERT_FAIL();
    return;
  }
  const QString titleKey = QString::fromLatin1(kVZTipKeyTitle);
  // Kept in the object because willPresentAlertView needs it later to tell the title label from
  // the text; it has to be set before show.
  bTitle = tip->contains(titleKey);
  const QString title = tip->value(titleKey).toString();
  const QString text = tip->value(QString::fromLatin1(kVZTipKeyText)).toString();
  if (LinkFormWanted()) return ShowLinkTip(title, text);
  auto* alert = new AlertViewEx(title, text, this, QString::fromUtf8(kOk));
  // A tip said over a tap into a field (a price refused as the focus moved on) leaves it the keys.
  alert->setKeepsKeys(true);
  alert->show();
}

void AlertViewBusiness::willPresentAlertView(VZAlertView* alertView) {
  // Only counting alerts get this object as delegate, so the alignment rule is the whole adjustment.
  if (!qobject_cast<AlertViewEx*>(alertView)) return;
  int alignLeft = -1;
  QX_Setting_Vars_Proxy::GetVariableValue(kSettingTipAlignLeft, alignLeft, kSettingSegment);
  // The setting works once: it goes back to 0 whatever was read, so a value of 1 affects only the
  // next counting alert presented with this delegate.
  QX_Setting_Vars_Proxy::SetVariableValue(kSettingTipAlignLeft, 0, kSettingSegment);
  if (alignLeft != 1) return;
  QList<QLabel*> labels = ShownLabels(alertView);
  // With a title, the first shown label is left as it is: for a title and a text, only index 1 is
  // aligned left.
  for (int i = bTitle ? 1 : 0; i < labels.size(); ++i) {
    labels[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void AlertViewBusiness::didDismissWithButtonIndex(VZAlertView* alertView, int buttonIndex) {
  auto* counting = qobject_cast<AlertViewEx*>(alertView);
  // An alert without an id counts as 0, which is recorded like the others but matches no action
  // below.
  const int alertId = counting ? counting->alertId() : 0;
  recordDismissal(alertId, buttonIndex);
  if (alertId == kVZAlertIdLoginPrompt) {
    loginBusiness(buttonIndex);
  } else if (alertId == kVZAlertIdNetworkFail) {
    netWorkFail(buttonIndex, alertView);
  }
}

void AlertViewBusiness::recordDismissal(int alertId, int buttonIndex) {
  CVZAppFrame* frame = VZGetAppFrame();
  CCollectUserBehavior* collector = frame ? frame->GetCollectUserBehavior() : nullptr;
  if (!collector || collector->GetOnOff() != 1) return;
  // The record is built in the shared collector: cleared, stamped, filled, then added. Its values
  // go in as button, alert id, page, so the register button of the login prompt gives 2, 101 and
  // the current page id.
  collector->ClearObject();
  collector->SetActionTime();
  collector->AddSubActionObj(buttonIndex);
  collector->AddSubActionObj(alertId);
  collector->AddSubActionObj(g_curPageid);
  collector->SetActionType(BehaviorType_Tap);
  collector->AddUserBehavior();
  collector->ReSetData();
}

void AlertViewBusiness::loginBusiness(int buttonIndex) {
  // Any other index, cancel included, does nothing beyond the record already made.
  if (buttonIndex == kLoginButtonIndex) {
    QX_UI_Public_Proxy::ShowLoginSignDlg();
  } else if (buttonIndex == kRegisterButtonIndex) {
    QX_UI_Public_Proxy::GogoPageWithId(kPageRegisterChoice, QString());
  }
}

void AlertViewBusiness::netWorkFail(int buttonIndex, VZAlertView*) {
  if (buttonIndex == kRetryButtonIndex) QX_Middle_Public_Proxy::Reconnnection();
}

void AlertViewBusiness::popLoginSign() {
  auto* alert =
      new AlertViewEx(QString::fromUtf8(kLoginTitle), QString(), getAlert(), QString::fromUtf8(kCancel),
                      {QString::fromUtf8(kLoginButton), QString::fromUtf8(kRegisterButton)});
  // didDismissWithButtonIndex chooses the action by this id; without it the login and register
  // buttons would only be recorded.
  alert->setAlertId(kVZAlertIdLoginPrompt);
  alert->show();
}

void AlertViewBusiness::VZAlertNetWorkFail(const QString& title, const QString& text) {
  if (title.isNull() || text.isNull()) return;
  // The count covers tips and login prompts as well, so a failure behind any of them reconnects
  // without asking instead of stacking another alert.
  if (AlertViewEx::getAlertViewCount() >= 1) {
    QX_Middle_Public_Proxy::Reconnnection();
    return;
  }
  auto* alert =
      new AlertViewEx(title, text, getAlert(), QString::fromUtf8(kCancel), {QString::fromUtf8(kRetryButton)});
  alert->setAlertId(kVZAlertIdNetworkFail);
  alert->show();
}

// Toasts and the rotate tip.

QRectF AlertViewBusiness::screenRect() {
  QWidget* page = CurrentPage();
  if (!page) return QRectF();
  VZWindowLayers* layers = VZWindowLayers::of(page);
  if (!layers) layers = VZWindowLayers::main();
  QRectF rect =
      layers ? layers->applicationFrame() : VZMainScreen::bounds().adjusted(0, kVZStatusBarHeight, 0, 0);
  const int device = VZDeviceOrientationNow();
  // Sides are swapped only when device and pages are both landscape: x 0, y 20, 320 by 460 becomes
  // x 20, y 0, 460 by 320.
  if (VZIsLandscapeOrientation(device) &&
      VZIsLandscapeOrientation(QX_UI_Public_Proxy::GetPagesOrientation())) {
    rect = QRectF(rect.y(), rect.x(), rect.height(), rect.width());
  }
  return rect;
}

QWidget* AlertViewBusiness::tipHost() {
  QWidget* page = CurrentPage();
  if (!page) return nullptr;
  VZWindowLayers* layers = VZWindowLayers::of(page);
  return layers ? layers->layer(VZWindowLevel::Toast) : page;
}

QRectF AlertViewBusiness::toastFrame(const QRectF& appFrame, const QString& text, std::optional<double> top) {
  QRectF rect = appFrame;
  // Uses the height of the application frame, so it must run before setHeight. For a frame at y 20
  // and 460 high, the standard top is 20 + 460 * 0.382 = 195.72.
  rect.moveTop(top ? *top : rect.y() + rect.height() * kToastHeightRatio);
  rect.setHeight(kLabelFontSize + kToastExtraHeight);
  QFont font;
  font.setPixelSize(kLabelFontSize);
  const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
  // A text too wide for this keeps the full width of the frame. In a frame 320 wide at x 0, a text
  // of 100 gives a toast 110 wide at x 105; the left edge is worked out first, while the width is
  // still the frame's.
  if (rect.width() > textWidth + kToastTextMargin) {
    rect.moveLeft(rect.x() + (rect.width() - textWidth - kToastTextMargin) / 2);
    rect.setWidth(textWidth + kToastTextMargin);
  }
  return rect;
}

ViewShortMessage* AlertViewBusiness::toastFor(const QRectF& frame, const QString& text) {
  // The one toast is reused, so a new message replaces the text and place of one still showing.
  if (!_viewShortMessage) _viewShortMessage.reset(new ViewShortMessage(frame));
  ViewShortMessage* toast = _viewShortMessage.get();
  toast->setFrame(frame);
  toast->setMsg(text);
  return toast;
}

void AlertViewBusiness::ShowTipAutoClose(const QString& text) {
  QWidget* host = tipHost();
  // Without a current page there is no host and screenRect would be null, so the toast is dropped,
  // not kept for later.
  if (!host) return;
  toastFor(toastFrame(screenRect(), text, std::nullopt), text)->popoShortMsgWithSuperView(host);
}

void AlertViewBusiness::ShowTipAutoCloseAtHeight(const QString& text, int y) {
  QWidget* host = tipHost();
  if (!host) return;
  toastFor(toastFrame(screenRect(), text, double(y)), text)
      ->popoShortMsgWithSuperViewInTime(host, kTimedToastSeconds);
}

void AlertViewBusiness::showRotateTipAutoClose() {
  QWidget* host = tipHost();
  if (!host) return;
  const QRectF screen = screenRect();
  // Centred across the screen's width from 0; the origin of the application frame is not added.
  const QRectF frame((screen.width() - RotateTipView::kSize) / 2, RotateTipView::kTop, RotateTipView::kSize,
                     RotateTipView::kSize);
  if (!_viewRotateTip) _viewRotateTip.reset(new RotateTipView(frame));
  _viewRotateTip->setFrame(frame);
  _viewRotateTip->popoShortMsgWithSuperView(host);
}

void AlertViewBusiness::tipClose() {
  const QList<QWidget*> tips = {_viewShortMessage.get(), _viewRotateTip.get()};
  for (QWidget* tip : tips) {
    // A tip never made is null here, and one already at alpha 0 needs no closing.
    if (!tip || VZAlpha(tip) == 0) continue;
    // Running animations are stopped first, so that they cannot go on changing the alpha set next.
    VZViewAnimation::cancelAnimations(tip);
    VZSetAlpha(tip, 0);
    tip->setHidden(true);
  }
}

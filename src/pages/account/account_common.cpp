/*
 * Gathers the helpers the account pages share: looked-up texts and numbers, sending a request,
 * leaving the pages, and alerts. A request text passes from VZSendAccountText through
 * VZAccountRequestType, which picks the request type, to the proxy, and is then overwritten.
 * VZCloseAccountPages relies on VZIsAccountPage to find where the run of account pages begins on
 * the current stack. No state is kept here; the frame, the configuration and the UI services are
 * looked up on each call.
 */
#include "pages/account/account_common.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/comm_manager.h"
#include "comm/packet_head.h"
#include "config/page_ids.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "services/ui_services.h"
#include "ui/comp_view.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/tab_frame.h"
#include "ui/tooles.h"

namespace {

// A missing entry and one of blanks alone both come back empty, so callers need a single isEmpty
// test.
QString Configured(const char* key) {
  const std::optional<QString> value = LocalURLConfig::sharedInstance()->getLocalURLStringByKey(key);
  return value ? value->trimmed() : QString();
}

}  // namespace

QString VZAccountText(const char* key) {
  const QString text = QString::fromUtf8(key);
  const QString found = VZNormalName(text);
  return found.isEmpty() ? text : found;
}

QString VZCustomerServiceNumber() {
  return Configured(kVZCustomerServiceKey);
}

QString VZSmsRegisterNumber() {
  return Configured(kVZSmsRegisterKey);
}

bool VZAccountLinkUp() {
  return QX_Middle_Public_Proxy::IsConnected(0) != 0;
}

int VZAccountRequestType(const QString& text) {
  const bool secret =
      VZTextCarriesSecret(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2), false);
  return secret ? static_cast<int>(kRequestTypeSealedPage) : 0;
}

int VZSendAccountText(CompView* component, QString& text) {
  if (!component) return 0;
  // The request takes a writable array of 16-bit units, so the text is copied into a buffer that
  // can be zeroed after the call.
  std::vector<unsigned short> units(text.utf16(), text.utf16() + text.size());
  const int sent = QX_Middle_Public_Proxy::RequestWithImmediate(
      VZAccountRequestType(text), 0, component->getPageId(), component->getInstanceId(), units.data(),
      int(units.size()), nullptr, 0, 1);
  // The text may hold a password: no copy stays behind.
  std::fill(units.begin(), units.end(), 0);
  text.fill(QLatin1Char(' '));
  text.clear();
  return sent;
}

bool VZIsAccountPage(int pageId) {
  static constexpr int kAccountPages[] = {kPageLogin,           kPageNativeLogin,      kPageRegisterChoice,
                                          kPageSmsRegister,     kPageRegisterForm,     kPagePasswordHelp,
                                          kPageSmsPasswordHelp, kPageEmailPasswordHelp};
  return std::find(std::begin(kAccountPages), std::end(kAccountPages), pageId) != std::end(kAccountPages);
}

void VZCloseAccountPages() {
  if (g_uiframeWork && g_uiframeWork->popIsShow()) {
    QX_UI_Public_Proxy::ClosePopPages();
    return;
  }
  // In a tab the account pages lie on the page that opened the login: all of them leave at once.
  QXUITabFm* frame = VZTabFrame();
  NavigationControllEx* stack = frame ? frame->getCurStackController() : nullptr;
  const QList<VZViewController*> all = stack ? stack->viewControllers() : QList<VZViewController*>();
  // Walks down from the top past the account pages. With home, quote, login, register, below goes
  // from 3 to 1 and the stack is popped to quote.
  qsizetype below = all.size() - 1;
  auto focusOf = [&all](qsizetype i) {
    auto* shown = qobject_cast<ViewControllerEx*>(all.at(i));
    return shown ? shown->getFocusPageId() : -1;
  };
  while (below > 0 && VZIsAccountPage(focusOf(below))) --below;
  // One plain step back covers the cases without a target: an empty stack (below is -1, tested
  // before focusOf could index with it), a top page that is no account page, and a stack of
  // account pages down to its root.
  if (below < 0 || below >= all.size() - 1 || VZIsAccountPage(focusOf(below))) {
    QX_UI_Public_Proxy::GoBack();
    return;
  }
  stack->popToViewController(all.at(below), true);
}

void VZDarkenButtonTitles(QWidget* root) {
  if (!root) return;
  // The search covers all descendants, not just direct children, but not root itself.
  for (VZButton* button : root->findChildren<VZButton*>()) {
    if (button->imageName() == QLatin1String("Login.png")) continue;
    button->setTitleColor(kVZAccountButtonTitle, VZControlState::Normal);
    button->setTitleColor(kVZAccountButtonTitle, VZControlState::Highlighted);
  }
}

void VZAccountAlert(const QString& title, const QString& message, const QStringList& buttons,
                    std::function<void(int)> onButton) {
  // Without UI services the alert is dropped and onButton is never called.
  if (IVZUiServices* ui = VZGetUiServices()) ui->ShowAlert(title, message, buttons, std::move(onButton));
}

void VZShowCustomerServiceCall(const QString& message) {
  VZAccountAlert(VZAccountText(kVZCallTitle), message,
                 {VZAccountText(kVZCallCancel), VZAccountText(kVZCallOk)}, [](int index) {
                   // The index follows the button list above: 0 is cancel, 1 is call. The number
                   // is read only after the tap, and an empty one opens nothing.
                   if (index != kVZCallOkIndex) return;
                   const QString number = VZCustomerServiceNumber();
                   if (!number.isEmpty()) tooles::OpenUrl(QStringLiteral("tel://") + number);
                 });
}

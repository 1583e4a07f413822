/*
 * Sends a change of the credit account's trading or fund password from the stock account's
 * password form. Both pages share one base that sets the title, compares the two new entries and
 * sends the request; they differ in the kind number given at construction. The trading password
 * page also filters typing when a configured string switches that on.
 */
#include "trade/margin/rzrq_change_password.h"

#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "platform/ui/alert_view.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

namespace {

// The change goes under the fund lookup's reqctrl.
VZRequestText PasswordChangeRequest(int instance, const QString& old, const QString& fresh, int kind) {
  // Both kinds use the same request id, so the kind control alone tells the server which password
  // changes.
  return VZRequestText(instance, kRequestIdCreditPassword)
      .reqctrl(kTradeReqCtrlFundLookup)
      .controls({{kTradeCtrlCreditOldPassword, old},
                 {kTradeCtrlCreditNewPassword, fresh},
                 {kTradeCtrlCreditPasswordKind, QString::number(kind)}});
}
constexpr int kSixDigits = 6;

}  // namespace

RZRQChangePassword::RZRQChangePassword(int kind, QWidget* parent)
    : ChangePasswordPage(TableChangeJYPassword::Config(), parent), m_kind(kind) {}

RZRQChangePassword::RZRQChangePassword(int kind, VZNibDecoding decoding, QWidget* parent)
    : ChangePasswordPage(TableChangeJYPassword::Config(), decoding, parent), m_kind(kind) {}

void RZRQChangePassword::didAppear() {
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  QX_UI_Public_Proxy::SetCurTitle(
      config->getPageTitle(config->rzrq(), page ? *page : QVariantMap(), getPageId()), QString());
}

void RZRQChangePassword::requestData(bool wait) {
  // A re-request sends nothing, so the spinner stays off for it.
  if (wait) return;
  VZTextField* old = prePassWordField();
  VZTextField* first = getNewPassWordField();
  VZTextField* second = secNewPassWordField();
  // A missing field or two different new entries end the call before the spinner starts, since
  // without a request no answer would come to stop it.
  if (!old || !first || !second || first->text() != second->text()) return;
  setParentViewWaitViewActivity(true);
  // The passwords go as typed, under the trading session's key like every trading request.
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  PasswordChangeRequest(int(getInstanceId()), old->text(), first->text(), m_kind));
}

RZRQChangeJYPassword::RZRQChangeJYPassword(QWidget* parent)
    : RZRQChangePassword(kTradeCreditPasswordTrading, parent) {}

RZRQChangeJYPassword::RZRQChangeJYPassword(VZNibDecoding decoding, QWidget* parent)
    : RZRQChangePassword(kTradeCreditPasswordTrading, decoding, parent) {}

// Compares with '0' and '9' directly, so digits of other scripts, such as full-width ones, fail.
bool RZRQChangeJYPassword::checkFormat(const QString& text) {
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// Without the string entry the rule is off and typing is not filtered.
bool RZRQChangeJYPassword::sixDigitRule() {
  const CVZString16* entry = VZGetStringWithId(kRZRQSixDigitString);
  return entry && CopyVZStringToNsString(entry) == QLatin1String("1");
}

// The length tested is the one before the change: with five digits in the field a "7" is let in
// and makes six, and a further digit brings the alert. A letter is refused at any length.
bool RZRQChangeJYPassword::shouldChangeCharactersInRange(VZTextField* field, VZTextRange,
                                                         const QString& replacement) {
  if (!sixDigitRule()) return true;
  if (field && field->text().size() < kSixDigits && checkFormat(replacement)) return true;
  auto* alert =
      new VZAlertView(QString(), QString::fromUtf8(kRZRQSixDigitAlert), nullptr, QStringLiteral("确定"));
  alert->show();
  return false;
}

// This page keeps the inherited typing check, so the six-digit string has no effect through this
// class.
RZRQChangeZJPassword::RZRQChangeZJPassword(QWidget* parent)
    : RZRQChangePassword(kTradeCreditPasswordFund, parent) {}

RZRQChangeZJPassword::RZRQChangeZJPassword(VZNibDecoding decoding, QWidget* parent)
    : RZRQChangePassword(kTradeCreditPasswordFund, decoding, parent) {}

void VZRegisterRZRQPasswordNibClasses() {
  VZRegisterNibClass<RZRQChangeJYPassword>(QStringLiteral("RZRQChangeJYPassword"));
  VZRegisterNibClass<RZRQChangeZJPassword>(QStringLiteral("RZRQChangeZJPassword"));
}

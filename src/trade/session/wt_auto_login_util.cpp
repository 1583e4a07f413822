/*
 * Converts the values of a remembered login to Qt strings, sends them through the login packet's
 * automatic senders and wipes the local password copies afterwards. The normal and the credit
 * login share these steps, but the normal one may also add the fund account and session id from
 * the key store.
 */
#include "trade/session/wt_auto_login_util.h"

#include <string>

#include "app/public_proxy.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "platform/key_store.h"
#include "trade/session/trade_login_packet.h"

namespace {

QString Text(const CVZString16& s) {
  const QString text = CopyVZStringToNsString(&s);
  // A null result becomes an empty string that is not null.
  return text.isNull() ? QString(QLatin1String("")) : text;
}

QString Secret(const char* name) {
  std::string value;
  if (!VZGetKeyStore()->ReadSecret(name, value)) return QString();
  return QString::fromStdString(value);
}

void Overwrite(QString& secret) {
  // The fill comes before the clear because clearing alone would release the buffer with the
  // characters still in it.
  secret.fill(u'\0');
  secret.clear();
}

}  // namespace

void WtAutoLoginUtil::WtLogin(const CVZString16& branch, const CVZString16& accountType,
                              const CVZString16& account, const CVZString16& tradePassword,
                              const CVZString16& txPassword, const CVZString16* /*dynamicPassword*/) {
  TradeLoginValues v{Text(branch),        Text(accountType), Text(account),
                     Text(tradePassword), Text(txPassword),  {}};
  QString fundAccount;
  QString dynSessionId;
  // With the switch off, or a secret that cannot be read, a string stays empty and
  // VZTradeAutoLoginFields falls back to the 6-field form.
  if (VZIsSwitchTextOn(VZGetStringWithId(kVZStringDynSIDSwitch))) {
    fundAccount = Secret(kVZSecretFundAccount);
    dynSessionId = Secret(kVZSecretDynSID);
  }
  VZTradeSendAutoLogin(v, fundAccount, dynSessionId);
  Overwrite(v.tradePassword);
  Overwrite(v.txPassword);
  Overwrite(dynSessionId);
}

void WtAutoLoginUtil::XyLogin(const CVZString16& branch, const CVZString16& accountType,
                              const CVZString16& account, const CVZString16& tradePassword) {
  TradeLoginValues v{Text(branch), Text(accountType), Text(account), Text(tradePassword), {}, {}};
  VZTradeSendAutoCreditLogin(v);
  Overwrite(v.tradePassword);
}

WtAutoLoginUtil* WtAutoLoginUtil::shared() {
  static WtAutoLoginUtil util;
  return &util;
}

void VZInstallTradeRelogin() {
  VZSetTradeReloginUpcalls(WtAutoLoginUtil::shared());
}

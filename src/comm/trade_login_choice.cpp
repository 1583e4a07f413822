/*
 * Keeps a branch's communication password in the key store, with a plist that maps the branch key
 * to the name of its key-store entry, and replays the saved broker choice into the communication
 * services. Both free functions take their input from the user defaults and return no result.
 */
#include "comm/trade_login_choice.h"

#include <QCryptographicHash>
#include <QFile>
#include <QVariantMap>

#include "comm/service_upcalls.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "platform/key_store.h"
#include "platform/plist.h"
#include "platform/user_defaults.h"

namespace {

// Branch keys are the server's texts: the entry name is made of a digest, so any key makes a valid name.
constexpr char kSecretPrefix[] = "wtTxPswd.";
constexpr char kBrokerKeyLoginType[] = "yynamezztype";
constexpr char kBrokerKeyLoginAccount[] = "yynamezzaccount";

// Empty while the document path is unset; Store and Read both answer 0 then.
QString StorePath() {
  if (g_strDocumentPath.empty()) return QString();
  return QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + QLatin1String(kVZTradePasswordFile);
}

}  // namespace

std::string CVZTradePasswordStore::SecretName(const QString& branch) {
  // The 20-byte digest gives 40 hex digits, so a name is 49 characters long whatever the branch
  // text.
  const QByteArray digest = QCryptographicHash::hash(branch.toUtf8(), QCryptographicHash::Sha1).toHex();
  return kSecretPrefix + digest.toStdString();
}

int CVZTradePasswordStore::Store(const QString& branch, const QString& password) {
  const QString path = StorePath();
  if (branch.isEmpty() || password.isEmpty() || path.isEmpty()) return 0;
  // Read first, so the other branches' entries stay; a damaged file starts over.
  QVariantMap entries;
  if (QFile::exists(path)) entries = VZReadPlistFile(path).toMap();
  const std::string name = SecretName(branch);
  // The secret goes in before the plist names it, so a refused write leaves the plist unchanged.
  if (!VZGetKeyStore()->WriteSecret(name, password.toStdString())) return 0;
  entries.insert(branch, QString::fromStdString(name));
  return VZWritePlistFile(path, entries);
}

int CVZTradePasswordStore::Read(const QString& branch, QString& password) {
  const QString path = StorePath();
  if (branch.isEmpty() || path.isEmpty() || !QFile::exists(path)) return 0;
  // The name comes from the plist and is not computed again from the branch; password is written
  // only on success.
  const QString name = VZReadPlistFile(path).toMap().value(branch).toString();
  std::string secret;
  if (name.isEmpty() || !VZGetKeyStore()->ReadSecret(name.toStdString(), secret)) return 0;
  password = QString::fromStdString(secret);
  return 1;
}

void VZApplyTradeLoginBrokerChoice() {
  IVZCommServiceUpcalls* services = VZGetCommServiceUpcalls();
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  if (!services->HasBrokerManager() || defaults.StringForKey(kVZDefaultBrokerSelected).isEmpty()) return;
  const int index = static_cast<int>(defaults.IntegerForKey(kVZDefaultBrokerSelected));
  services->SetBrokerSelectIndex(index);
  // Without a login type the selection stands alone: the account is not set and nothing is
  // uploaded.
  if (!defaults.HasKey(kVZDefaultBrokerLoginType)) return;
  CVZString16 loginType;
  CopyNSStringToVZString(defaults.StringForKey(kVZDefaultBrokerLoginType), loginType);
  services->SetBrokerValue(loginType, kBrokerKeyLoginType, index);
  const QString account = defaults.StringForKey(kVZDefaultTradeAccount);
  if (account.isEmpty()) return;
  CVZString16 account16;
  CopyNSStringToVZString(account, account16);
  services->SetBrokerValue(account16, kBrokerKeyLoginAccount, index);
  services->UpLoadBrokerUData();
}

void VZStoreTradeLoginCommPassword() {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  const QString branch = defaults.StringForKey(kVZDefaultTradeBranch);
  if (branch.isEmpty()) return;
  const QString password = defaults.StringForKey(branch);
  if (password.isEmpty()) return;
  // The defaults hold the password under the branch text itself; it stays there when storing
  // fails, so a later call can try again.
  if (CVZTradePasswordStore::Store(branch, password)) defaults.RemoveObject(branch);
}

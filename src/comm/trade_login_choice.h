// What a confirmed trading login keeps of the user's choices: the broker entry it was made at, and the
// communication password of its branch in the trading password store. The store's dictionary file
// "wtTxPswdInfo.plist" in the document folder lists the branch keys and names the key-store entry of each;
// the passwords themselves rest only in the key store, never in that file. Nothing here is ever logged.
#pragma once

#include <QString>
#include <string>

constexpr char kVZTradePasswordFile[] = "wtTxPswdInfo.plist";
// User defaults the trading login leaves: the branch key (under which the communication password is
// kept), the account, the broker entry taken and its login type.
constexpr char kVZDefaultTradeBranch[] = "wtdl_yyb";
constexpr char kVZDefaultTradeAccount[] = "wtdl_account";
constexpr char kVZDefaultBrokerSelected[] = "yybselected";
constexpr char kVZDefaultBrokerLoginType[] = "yynamezztype";

class CVZTradePasswordStore {
 public:
  // Stores password under the branch key (both non-empty). 1 when the key store holds it and the file
  // names it; 0 otherwise, with what was stored before left as it was.
  static int Store(const QString& branch, const QString& password);
  // 1 with the branch's password; 0 when none is stored.
  static int Read(const QString& branch, QString& password);
  // The key-store entry that holds the branch's password.
  static std::string SecretName(const QString& branch);
};

// Selects the broker entry "yybselected" names; sets its login type and then its account, and uploads the
// list, as far as the user defaults hold them. Nothing without a broker list or a selection.
void VZApplyTradeLoginBrokerChoice();
// Moves the communication password the user defaults hold under the branch key "wtdl_yyb" into the store;
// the clear copy in the user defaults is removed once the store holds it.
void VZStoreTradeLoginCommPassword();

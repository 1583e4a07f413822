// tooles: small helpers the pages of many subsystems call: a one-button message box, opening an address
// with the system, the input checks of the login and registration forms, filling the user's account and
// id into a command text, a key/value store in property-list files of the documents folder, and
// splitting "key=value" lists.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The placeholders of a command text and the stand-in for the account where no text message can go.
inline constexpr const char* kCmdUserNamePlaceholder = "$$[username]";
inline constexpr const char* kCmdUserIdPlaceholder = "$$[userid]";
inline constexpr const char* kCmdUserNameStandIn = "用户名";
inline constexpr const char* kMsgBoxButton = "好";
inline constexpr const char* kPlistFileSuffix = ".plist";

// Results of tooles::isUserNameValid.
enum VZUserNameCheck : int {
  kUserNameBadLength = 0,
  kUserNameOther = 1,
  kUserNameMobile = 2,
  kUserNamePlain = 3,
};

class tooles {
 public:
  using UrlOpener = std::function<bool(const QUrl&)>;

  // A platform alert with no title, the text and the one button "好".
  static void MsgBox(const QString& text);
  // Hands an http, https, tel or mailto address to the system; anything else is refused with a logged
  // line. True when it was handed on and the system took it.
  static bool OpenUrl(const QString& url);
  // Who opens addresses (the desktop by default); an empty function puts the default back.
  static void SetUrlOpener(UrlOpener opener);

  static bool isEmailValid(const QString& text);
  // Eleven digits beginning with 1.
  static bool isPhoneNumberValid(const QString& text);
  // Too simple: one character repeated, or one of "1" … "123456". An empty text is not.
  static bool isPassWordEasy(const QString& text);
  static int isUserNameValid(const QString& text);

  // The command with "$$[username]" and "$$[userid]" filled in; a null string for a null command or
  // while no registered user is known.
  static QString checkSendCmd(const QString& command);

  // Sets key to value in the dictionary of "<documents>/<name>.plist" and writes it back atomically, so
  // a failed write keeps the old file. A key with "." names nested dictionaries, whose other entries are
  // kept. False for an empty name, a name with a path separator or "..", a null key or value, or a
  // failed write.
  static bool writePlistFile(const QString& name, const QString& key, const QVariant& value);
  // The value under key (of any kind); for a key with "." the text form of the value at the end of its
  // path. Invalid when the file, a level or the key is missing, or the name is refused as above.
  static QVariant readFromPlistFile(const QString& name, const QString& key);

  // Splits text at every delimiter; a piece with the separator gives the key before its first
  // occurrence and the value after it; pieces without it are skipped, later keys replace earlier ones.
  static QVariantMap dictionaryWithSeparator(const QString& text, const QString& separator,
                                             const QString& delimiter);
};

// LoginLater: handles the account service's XML answers once the user is logged in (the account query and
// the answer to a mobile-binding confirmation), shows the server's message where one is due and, when the
// user confirms a re-binding, sends the binding request again. One per process, made first by InitFrame.
#pragma once

#include <QString>
#include <memory>

class QXmlStreamAttributes;

// Alert tags of the answers.
constexpr int kVZLoginLaterTagServerError = 0;
// The setting variable (segment "default") of the account's bound mobile number, "none" without one.
inline constexpr const char* kVZBoundMobileSetting = "BangDingTell";
constexpr int kVZLoginLaterTagBound = 1;
constexpr int kVZLoginLaterTagConfirm = 2;

class LoginLater {
 public:
  LoginLater();
  ~LoginLater();
  LoginLater(const LoginLater&) = delete;
  LoginLater& operator=(const LoginLater&) = delete;

  // Parses one answer (GB18030 bytes) and acts on it before returning. A missing answer or the single
  // byte LF is ignored.
  void ShowAccountInfoDlg(const char* data, int length);
  // The prompt test of kind 1 (mobile) or 0 (e-mail): false only when that kind's record names the
  // current user account.
  bool judgeIsTishi(int kind);
  // Empties the fields of the last answer.
  void clean();

  // Parser callbacks.
  void didStartElement(const QString& name, const QXmlStreamAttributes& attributes);
  void parseErrorOccurred();
  void parserDidEndDocument();

  // A button of one of this object's alerts.
  void alertView(int tag, int buttonIndex);

  // The fields of the answer being handled; a null QString is a missing value.
  bool _first = false;
  QString _headTag;
  QString _ckMobile;
  QString _ckEmail;
  QString _code;
  QString _msg;
  QString _userAccount;

 private:
  void ShowAlert(const QString& message, int tag, bool twoButtons);
  void SendBindingConfirmation();

  // Lets an alert's button find out whether this object still exists.
  std::shared_ptr<int> m_pAliveToken = std::make_shared<int>(0);
};

// The XML text with the encoding named by its declaration set to "utf-8", since the text is parsed as UTF-8
// bytes once decoded; the rest of the text, the message content included, is left exactly as it is.
QString VZRewriteXmlDeclarationToUtf8(const QString& xml);

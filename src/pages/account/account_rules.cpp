/*
 * Holds the rules of the account pages as functions of their arguments: building request texts,
 * reading the server's answers, checking the registration form, and deciding what a web page may
 * pass through the bridge. Answer bytes go through VZAnswerDocumentText to become text and then
 * through VZReadVerdictOfText to become a verdict. For a web page's own request,
 * VZIsForwardableBuffer is the check and VZWebRequestText the builder. Refused or unreadable input
 * comes back as an empty string, a default verdict, false or nullopt.
 */
#include "pages/account/account_rules.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

#include "app/login_later.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "kit/bridges.h"
#include "kit/request_sections.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The controls' block, then the "reqctrl" line after it, as the account server has always read them.
QString AccountText(int instanceId, int requestId, std::initializer_list<VZRequestControl> controls,
                    int reqCtrl) {
  // A text the builder refuses turns into a null string, so callers have to test for empty before
  // sending.
  return VZRequestText(instanceId, requestId).controls(controls).reqctrl(reqCtrl).text().value_or(QString());
}

bool IsNumber(const QString& text) {
  // Nine digits at most keep the value inside a 32-bit int.
  static const QRegularExpression kNumber(QStringLiteral("^[0-9]{1,9}$"));
  return kNumber.match(text).hasMatch();
}

bool IsUnder(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  // Cleaning resolves ".." before the comparison, so "/app/web/../x" counts as "/app/x". The added
  // slash keeps "/app/website" from passing as part of "/app/web".
  const QString base = QDir::cleanPath(folder) + QLatin1Char('/');
  return QDir::cleanPath(path).startsWith(base);
}

}  // namespace

QString VZLoginRequestText(int instanceId, const QString& name, const QString& password) {
  return AccountText(instanceId, kRequestIdAccountLogin,
                     {{kVZCtrlUserName, name}, {kVZCtrlPassword, password}}, kVZLoginReqCtrl);
}

QString VZSmsCodeRequestText(int instanceId, const QString& mobile) {
  // The mobile number travels in the login's user-name control, which lets VZInputNameOfBuffer
  // read both requests the same way.
  return AccountText(instanceId, kRequestIdSmsCode, {{kVZCtrlUserName, mobile}}, kVZLoginReqCtrl);
}

QString VZRegisterRequestText(int instanceId, const QString& name, const QString& password,
                              const QString& confirm, const QString& telephone, const QString& email) {
  return AccountText(instanceId, kRequestIdAccountRegister,
                     {{kVZCtrlRegisterName, name},
                      {kVZCtrlRegisterPassword, password},
                      {kVZCtrlRegisterConfirm, confirm},
                      {kVZCtrlRegisterTelephone, telephone},
                      {kVZCtrlRegisterEmail, email}},
                     kVZRegisterReqCtrl);
}

QString VZWebRequestText(int instanceId, const QString& frameId, const QString& buffer) {
  // The page's own lines go as they are, a last line without its line end included; a lone CR or LF in
  // them would start a line the page's check never saw, and refuses the text.
  VZRequestText text = VZRequestText::Section(instanceId).line("id", frameId);
  if (buffer.isEmpty() || buffer.endsWith(kCrLf)) {
    text.lines(buffer);
  } else {
    text.lines(buffer + kCrLf).leaveLastLineOpen();
  }
  return text.text().value_or(QString());
}

QString VZAnswerDocumentText(const QByteArray& bytes) {
  // Trailing NUL bytes are padding to the decoders and the XML reader, so they go first; a body of
  // nothing else yields a null string.
  QByteArray body = bytes;
  while (!body.isEmpty() && body.back() == '\0') body.chop(1);
  if (body.isEmpty()) return QString();
  QString text;
  CVZString16 decoded;
  // GB18030 is tried first, and UTF-8 sees just the bytes that decoder refuses. When both fail the
  // result is null, which VZReadVerdict turns into a default verdict.
  if (VZGB18030ToString16(body.constData(), int(body.size()), decoded)) {
    text = CopyVZStringToNsString(&decoded);
  } else {
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(body);
    if (utf8.hasError()) return QString();
  }
  return VZRewriteXmlDeclarationToUtf8(text);
}

VZVerdict VZReadVerdict(const QByteArray& bytes) {
  const QString text = VZAnswerDocumentText(bytes);
  if (text.isNull()) return VZVerdict();
  return VZReadVerdictOfText(text);
}

VZVerdict VZReadVerdictOfText(const QString& document) {
  VZVerdict verdict;
  if (document.isNull()) return verdict;
  // The reader gets UTF-8 bytes, so a declaration still naming another encoding would make it
  // decode them wrongly.
  QXmlStreamReader reader(VZRewriteXmlDeclarationToUtf8(document).toUtf8());
  // With namespaces on, name() is the local part, so a prefixed x:ret matches as well.
  reader.setNamespaceProcessing(true);
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("ret"))
      continue;
    const QXmlStreamAttributes attributes = reader.attributes();
    // Each further ret replaces code and msg together: code="1" msg="a" followed by a ret with
    // just code="2" leaves code 2 and an empty msg.
    verdict.hasRet = true;
    verdict.code = attributes.hasAttribute(QLatin1String("code"))
                       ? attributes.value(QLatin1String("code")).toString()
                       : QString();
    verdict.msg = attributes.hasAttribute(QLatin1String("msg"))
                      ? attributes.value(QLatin1String("msg")).toString()
                      : QString();
  }
  // A document that breaks after a ret keeps the values read so far but is marked ParseError, so
  // hasRet alone does not prove a complete answer.
  verdict.kind = reader.hasError() ? VZVerdict::ParseError : VZVerdict::Read;
  return verdict;
}

QByteArray VZBytesOfUnits(const unsigned short* units, int count) {
  QByteArray bytes;
  if (!units || count <= 0) return bytes;
  bytes.reserve(count * 2);
  for (int i = 0; i < count; ++i) {
    // Low byte first: the unit 0x1234 becomes 0x34, 0x12. count is in units, so the result has
    // twice as many bytes.
    bytes.append(char(units[i] & 0xFF));
    bytes.append(char(units[i] >> 8));
  }
  return bytes;
}

QString VZRegisterFormCheck(const QString& name, const QString& password, const QString& confirm) {
  // Must come first, because password.front() below needs a non-empty password. The first failed
  // check decides the message, and a null string means the form passes.
  if (name.isEmpty() || password.isEmpty() || confirm.isEmpty()) return QStringLiteral("请完成必填项");
  if (password != confirm) return QStringLiteral("密码不一致");
  static const QStringList kEasy = {"1", "12", "123", "1234", "12345", "123456"};
  // True when one character fills the whole password: "777777" counts 6 of 6.
  const bool same = password.count(password.front()) == password.size();
  if (same || kEasy.contains(password)) return QStringLiteral("密码过于简单");
  static const QRegularExpression kMobile(QStringLiteral("^1[0-9]{10}$"));
  if (!kMobile.match(name).hasMatch()) return QStringLiteral("输入的手机号不合法");
  return QString();
}

bool VZIsLoginBridgeOrigin(const QUrl& pageUrl, bool isMainFrame, const QString& bundleFolder,
                           const QString& cacheFolder, const QString& webPath) {
  if (!isMainFrame || !pageUrl.isValid()) return false;
  if (pageUrl.isLocalFile()) {
    const QString path = pageUrl.toLocalFile();
    return IsUnder(path, bundleFolder) || IsUnder(path, cacheFolder);
  }
  const QUrl web(webPath);
  if (webPath.isEmpty() || !web.isValid() || web.isLocalFile()) return false;
  // port() is -1 when the URL names none, so an explicit default port does not match an omitted
  // one.
  if (pageUrl.scheme() != web.scheme() || pageUrl.host() != web.host() || pageUrl.port() != web.port())
    return false;
  QString folder = web.path();
  // With the slash, a configured path "/app" admits "/app/x" but not "/application/x".
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return pageUrl.path().startsWith(folder);
}

bool VZIsForwardableBuffer(const QString& frameId, const QString& pageId, const QString& buffer) {
  if (!IsNumber(frameId) || !IsNumber(pageId)) return false;
  // An empty buffer splits into one empty line and passes. Lone CR or LF characters stay inside a
  // line here and are left to VZWebRequestText to refuse.
  for (const QString& line : buffer.split(kCrLf))
    if (line.startsWith(QLatin1Char('['))) return false;
  return true;
}

std::optional<QString> VZInputNameOfBuffer(const QString& frameId, const QString& buffer) {
  // Only these two requests carry the user-name control as a login name; other frame ids give
  // nullopt, as does an empty name.
  if (frameId != QString::number(kRequestIdAccountLogin) && frameId != QString::number(kRequestIdSmsCode))
    return std::nullopt;
  const std::optional<std::string> name = VZReadRequestLines(buffer).ControlValue(kVZCtrlUserName);
  if (!name || name->empty()) return std::nullopt;
  return QString::fromStdString(*name);
}

QString VZReceiveScript(const QString& answer) {
  // Percent-encoding leaves no quote, backslash or line break that could end the script's string
  // literal: a'b becomes receive('a%27b'). The page receives the text still encoded.
  return QStringLiteral("receive('%1')").arg(QString::fromLatin1(answer.toUtf8().toPercentEncoding()));
}

QString VZTelNumberOfBridgeText(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1String("tel:"));
  if (at < 0) return QString();
  // Skips the four characters of "tel:" and stops at the first caret: "tel:12345^x" gives 12345,
  // and without a caret the rest is taken whole.
  const QString rest = text.mid(at + 4);
  const qsizetype end = rest.indexOf(QLatin1Char('^'));
  return end < 0 ? rest : rest.left(end);
}

bool VZLoginFileDue(const std::optional<QDateTime>& lastUpdate, const QDateTime& now) {
  if (!lastUpdate || !lastUpdate->isValid()) return true;
  // Strictly greater, so a file of exactly the maximum age is not due yet; a last update later
  // than now gives a negative age and is not due either.
  return lastUpdate->secsTo(now) > kVZLoginFileMaxAgeSeconds;
}

QString VZStoredLoginPage(const QString& fetched) {
  if (fetched.contains(QLatin1String("charset=\"UTF-8\""))) return fetched;
  QString out = fetched;
  // Each bare "<meta>" gets the charset, matched literally and case-sensitively; a page without
  // one is stored unchanged.
  out.replace(QLatin1String("<meta>"), QLatin1String("<meta charset=\"UTF-8\">"));
  return out;
}

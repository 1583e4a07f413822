// The account pages' rules that need no view: the request texts of the login, the SMS code and the
// registration, the verdict of an answer ("ret" code and message), the registration form check, the web
// page's bridge (which pages it serves, the buffer it forwards, the name it keeps, the answer script),
// and the daily update of the login page's files (which are due, how a fetched page is stored).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

#include "comm/account_ids.h"

// Typing stops at this many characters.
constexpr int kVZAccountFieldMaxLength = 65;
// A login file is fetched again after this many seconds.
constexpr qint64 kVZLoginFileMaxAgeSeconds = 86400;

QString VZLoginRequestText(int instanceId, const QString& name, const QString& password);
QString VZSmsCodeRequestText(int instanceId, const QString& mobile);
QString VZRegisterRequestText(int instanceId, const QString& name, const QString& password,
                              const QString& confirm, const QString& telephone, const QString& email);
// The web page's request: its section, "id=" with the page's request id text, then its buffer.
QString VZWebRequestText(int instanceId, const QString& frameId, const QString& buffer);

// What an answer's document said.
struct VZVerdict {
  enum Kind { Dropped, ParseError, Read };
  Kind kind = Dropped;
  // The "ret" element's attributes; null when the document had none (or the attribute was missing).
  QString code;
  QString msg;
  bool hasRet = false;
};
// The document of an answer's bytes: GB18030, else UTF-8 (Dropped when neither reads); the declaration's
// "GB2312" or "GBK" read as "utf-8"; then parsed for its first "ret" element.
VZVerdict VZReadVerdict(const QByteArray& bytes);
// The same for a document already decoded (a text answer), its declaration rewritten first.
VZVerdict VZReadVerdictOfText(const QString& document);
// The document text of an answer: GB18030, else UTF-8, with the declaration rewritten; null when
// neither reads.
QString VZAnswerDocumentText(const QByteArray& bytes);
// An XML answer's bytes as the answer struct carries them (two per unit, zero padded).
QByteArray VZBytesOfUnits(const unsigned short* units, int count);

// The registration form check, in order; the message of the first failure, or a null string.
QString VZRegisterFormCheck(const QString& name, const QString& password, const QString& confirm);

// The web page's bridge: a page it acts for is the main frame of a page under one of the two login
// folders (file URLs) or under the configured login address.
bool VZIsLoginBridgeOrigin(const QUrl& pageUrl, bool isMainFrame, const QString& bundleFolder,
                           const QString& cacheFolder, const QString& webPath);
// A buffer the bridge may forward: frame and page ids are numbers and no line opens a section.
bool VZIsForwardableBuffer(const QString& frameId, const QString& pageId, const QString& buffer);
// The name a login or code request carries (the value of control 34338); none for other requests.
std::optional<QString> VZInputNameOfBuffer(const QString& frameId, const QString& buffer);
// "receive('…')" with the answer percent-escaped as UTF-8 (quotes and backslashes included).
QString VZReceiveScript(const QString& answer);
// The number of a "tel:" bridge link: after the first "tel:", up to the first "^".
QString VZTelNumberOfBridgeText(const QString& text);

// Due for download: no date, or more than 86400 s before now.
bool VZLoginFileDue(const std::optional<QDateTime>& lastUpdate, const QDateTime& now);
// A fetched page as it is stored: without charset="UTF-8", every "<meta>" becomes a meta tag declaring it.
QString VZStoredLoginPage(const QString& fetched);

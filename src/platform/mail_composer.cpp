#include "platform/mail_composer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

#include "kit/app_paths.h"
#include "kit/vz_trace.h"

namespace {

// Base64 never holds "=_", so the boundary cannot occur inside an encoded part.
constexpr char kBoundary[] = "=_vz_mail_part";
constexpr int kBase64LineLength = 76;
constexpr char kDefaultAttachmentName[] = "attachment";
constexpr char kDefaultMimeType[] = "application/octet-stream";
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool IsPlainAddress(const QString& address) {
  static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9.-]+$"));
  return form.match(address).hasMatch();
}

QString OneLine(const QString& text) {
  QString line = text;
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return line;
}

QString SafeFileName(const QString& name) {
  QString base = name;
  const int cut = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
  if (cut >= 0) base = base.mid(cut + 1);
  base.remove(QChar(0));
  base = OneLine(base);
  if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
    base = QLatin1String(kDefaultAttachmentName);
  return base;
}

QString SafeMimeType(const QString& type) {
  static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+$"));
  return form.match(type).hasMatch() ? type : QString::fromLatin1(kDefaultMimeType);
}

bool IsAscii(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() > 0x7e || c.unicode() < 0x20) return false;
  }
  return true;
}

// A head value as RFC 2047 encoded words when it is not plain printable ASCII.
QByteArray HeadValue(const QString& text) {
  if (IsAscii(text)) return text.toLatin1();
  return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray encoded = data.toBase64();
  QByteArray out;
  out.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
  for (qsizetype i = 0; i < encoded.size(); i += kBase64LineLength) {
    out += encoded.mid(i, kBase64LineLength);
    out += "\r\n";
  }
  return out;
}

QByteArray FileNameParameter(const char* parameter, const QString& name) {
  if (IsAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\')))
    return QByteArray(parameter) + "=\"" + name.toLatin1() + "\"";
  return QByteArray(parameter) + "*=UTF-8''" + QUrl::toPercentEncoding(name);
}

bool WriteOwnerFile(const QString& path, const QByteArray& data, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    error = file.errorString();
    return false;
  }
  file.setPermissions(kOwnerFile);
  if (file.write(data) != data.size() || !file.flush()) {
    error = file.errorString();
    file.close();
    file.remove();
    return false;
  }
  return true;
}

// A name not yet taken in the folder: "name", then "name-2", "name-3", ...
QString FreeName(const QDir& folder, const QString& name) {
  if (!folder.exists(name)) return name;
  const QFileInfo info(name);
  const QString stem = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (int n = 2;; ++n) {
    const QString candidate = stem + QLatin1Char('-') + QString::number(n) + suffix;
    if (!folder.exists(candidate)) return candidate;
  }
}

}  // namespace

VZMailComposer::VZMailComposer(QObject* parent) : QObject(parent), m_strOutbox(DefaultOutboxFolder()) {}

VZMailComposer::~VZMailComposer() = default;

QString VZMailComposer::DefaultOutboxFolder() {
  if (g_strDocumentPath.empty()) return {};
  return QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + QLatin1String(kVZMailOutboxFolder);
}

void VZMailComposer::setToRecipients(const QStringList& recipients) {
  m_recipients.clear();
  for (const QString& address : recipients) {
    const QString trimmed = address.trimmed();
    if (IsPlainAddress(trimmed)) {
      m_recipients << trimmed;
    } else {
      VZ_ASSERT_FAIL();
    }
  }
}

void VZMailComposer::setSubject(const QString& subject) {
  m_strSubject = OneLine(subject);
}

void VZMailComposer::setMessageBody(const QString& body, bool isHTML) {
  m_strBody = body;
  m_bBodyIsHTML = isHTML;
}

void VZMailComposer::addAttachmentData(const QByteArray& data, const QString& mimeType,
                                       const QString& fileName) {
  m_attachments.push_back({data, SafeMimeType(mimeType), SafeFileName(fileName)});
}

QByteArray VZMailComposer::MimeText() const {
  QByteArray head;
  head += "To: " + m_recipients.join(QStringLiteral(", ")).toLatin1() + "\r\n";
  if (!m_strSubject.isEmpty()) head += "Subject: " + HeadValue(m_strSubject) + "\r\n";
  head += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
  head += "MIME-Version: 1.0\r\n";

  QByteArray bodyPart;
  bodyPart +=
      QByteArray("Content-Type: ") + (m_bBodyIsHTML ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
  bodyPart += "Content-Transfer-Encoding: base64\r\n\r\n";
  bodyPart += Base64Lines(m_strBody.toUtf8());

  if (m_attachments.empty()) return head + bodyPart;

  QByteArray text = head;
  text += QByteArray("Content-Type: multipart/mixed; boundary=\"") + kBoundary + "\"\r\n\r\n";
  text += QByteArray("--") + kBoundary + "\r\n" + bodyPart;
  for (const Attachment& a : m_attachments) {
    text += QByteArray("--") + kBoundary + "\r\n";
    text += "Content-Type: " + a.mimeType.toLatin1() + "; " + FileNameParameter("name", a.fileName) + "\r\n";
    text += "Content-Disposition: attachment; " + FileNameParameter("filename", a.fileName) + "\r\n";
    text += "Content-Transfer-Encoding: base64\r\n\r\n";
    text += Base64Lines(a.data);
  }
  text += QByteArray("--") + kBoundary + "--\r\n";
  return text;
}

QUrl VZMailComposer::MailtoUrl(const QString& messageFolder) const {
  QString body = m_strBody;
  if (!messageFolder.isEmpty()) {
    body += QStringLiteral("\r\n\r\n") + messageFolder;
  }
  QByteArray link = "mailto:" + QUrl::toPercentEncoding(m_recipients.join(QLatin1Char(',')), "@,");
  QByteArray query;
  if (!m_strSubject.isEmpty()) query += "subject=" + QUrl::toPercentEncoding(m_strSubject);
  if (!body.isEmpty())
    query += QByteArray(query.isEmpty() ? "" : "&") + "body=" + QUrl::toPercentEncoding(body);
  if (!query.isEmpty()) link += "?" + query;
  return QUrl::fromEncoded(link, QUrl::StrictMode);
}

QString VZMailComposer::WriteMessage(QString& error) const {
  if (m_strOutbox.isEmpty()) {
    error = QStringLiteral("no outbox folder");
    return {};
  }
  QDir outbox(m_strOutbox);
  if (!outbox.mkpath(QStringLiteral("."))) {
    error = QStringLiteral("cannot create the outbox");
    return {};
  }
  QFile::setPermissions(outbox.absolutePath(), kOwnerFolder);
  const QString name =
      FreeName(outbox, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
  if (!outbox.mkdir(name)) {
    error = QStringLiteral("cannot create the message folder");
    return {};
  }
  const QString folderPath = outbox.absoluteFilePath(name);
  QFile::setPermissions(folderPath, kOwnerFolder);
  QDir folder(folderPath);

  if (!WriteOwnerFile(folder.absoluteFilePath(QLatin1String(kVZMailMessageFile)), MimeText(), error))
    return {};
  if (!m_attachments.empty()) {
    if (!folder.mkdir(QLatin1String(kVZMailAttachmentFolder))) {
      error = QStringLiteral("cannot create the attachment folder");
      return {};
    }
    QDir files(folder.absoluteFilePath(QLatin1String(kVZMailAttachmentFolder)));
    QFile::setPermissions(files.absolutePath(), kOwnerFolder);
    for (const Attachment& a : m_attachments) {
      if (!WriteOwnerFile(files.absoluteFilePath(FreeName(files, a.fileName)), a.data, error)) return {};
    }
  }
  return folderPath;
}

QString VZMailComposer::present() {
  if (m_bPresented) return m_strFolder;
  m_bPresented = true;
  QString error;
  m_strFolder = WriteMessage(error);
  const VZMailComposeResult result =
      m_strFolder.isEmpty() ? VZMailComposeResult::Failed : VZMailComposeResult::Saved;
  if (result == VZMailComposeResult::Saved && m_opener) m_opener(MailtoUrl(m_strFolder));
  // The platform reports once the user has finished with the composer: never within the present call.
  QTimer::singleShot(0, this, [this, result, error] {
    if (m_pDelegate) m_pDelegate->mailComposeController(this, result, error);
  });
  return m_strFolder;
}

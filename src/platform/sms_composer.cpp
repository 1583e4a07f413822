/*
 * Turns a message into a text file in the outbox and, once that is stored, into an "sms:" link for
 * the opener. Recipients, body, folder and opener must be set before present, which does its work
 * a single time. The result reaches the delegate through a zero timer, after present has returned.
 */
#include "platform/sms_composer.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include "kit/app_paths.h"
#include "kit/vz_trace.h"

namespace {

VZSmsComposer::Opener& DefaultOpener() {
  static VZSmsComposer::Opener opener;
  return opener;
}

}  // namespace

VZSmsComposer::VZSmsComposer(QObject* parent)
    : QObject(parent), m_strOutbox(DefaultOutboxFolder()), m_opener(DefaultOpener()) {}

QString VZSmsComposer::DefaultOutboxFolder() {
  if (g_strDocumentPath.empty()) return {};
  return QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + QLatin1String(kVZSmsOutboxFolder);
}

void VZSmsComposer::SetDefaultOpener(Opener opener) {
  DefaultOpener() = std::move(opener);
}

void VZSmsComposer::setRecipients(const QStringList& recipients) {
  // Surrounding blanks are trimmed first, but inner ones refuse the entry: " +123 " passes as
  // "+123", "12 34" does not.
  static const QRegularExpression kNumber(QStringLiteral("^\\+?[0-9]{1,20}$"));
  m_recipients.clear();
  for (const QString& each : recipients) {
    const QString number = each.trimmed();
    if (kNumber.match(number).hasMatch()) {
      m_recipients.append(number);
    } else {
      Fun_Vz_Trace_ToFile("sms composer: a recipient that is no number was left out");
    }
  }
}

QUrl VZSmsComposer::SmsUrl() const {
  QString text = QStringLiteral("sms:") + m_recipients.join(QLatin1Char(','));
  if (!m_strBody.isEmpty())
    text += QStringLiteral("?body=") + QString::fromLatin1(m_strBody.toUtf8().toPercentEncoding());
  return QUrl(text);
}

QString VZSmsComposer::present() {
  // A failed attempt counts too: calling again returns the empty path and schedules no second
  // delegate call.
  if (m_bPresented) return m_strRecord;
  m_bPresented = true;
  bool ok = false;
  if (!m_strOutbox.isEmpty() && QDir().mkpath(m_strOutbox)) {
    QDir outbox(m_strOutbox);
    QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // A taken name gets a fresh time and a counter, "-1", then "-2", until one is free.
    for (int n = 1; outbox.exists(name + QStringLiteral(".txt")); ++n)
      name =
          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz-")) + QString::number(n);
    QSaveFile file(outbox.absoluteFilePath(name + QStringLiteral(".txt")));
    if (file.open(QIODevice::WriteOnly)) {
      file.write((QStringLiteral("To: ") + m_recipients.join(QStringLiteral(", ")) + QStringLiteral("\n\n") +
                  m_strBody + QLatin1Char('\n'))
                     .toUtf8());
      // commit also fails when an earlier write did, so it covers the unchecked write above.
      ok = file.commit();
      if (ok) m_strRecord = file.fileName();
    }
  }
  if (ok && m_opener) m_opener(SmsUrl());
  const VZSmsComposeResult result = ok ? VZSmsComposeResult::Sent : VZSmsComposeResult::Failed;
  QTimer::singleShot(0, this, [this, result] {
    if (m_pDelegate) m_pDelegate->messageComposeViewController(this, result);
  });
  return m_strRecord;
}

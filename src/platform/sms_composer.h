// The text-message composer in place of the phone's: it collects recipients and a body and, when
// presented, records the message in its own outbox ("smsOutbox/<time>.txt": "To:" line, blank line,
// body), then hands an "sms:" link to the desktop's opener when one is set. The delegate hears the result
// on a later turn of the event loop. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

inline constexpr char kVZSmsOutboxFolder[] = "smsOutbox";

enum class VZSmsComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class VZSmsComposer;

class IVZSmsComposeDelegate {
 public:
  virtual ~IVZSmsComposeDelegate() = default;
  virtual void messageComposeViewController(VZSmsComposer* controller, VZSmsComposeResult result) = 0;
};

class VZSmsComposer : public QObject {
 public:
  using Opener = std::function<bool(const QUrl& sms)>;

  explicit VZSmsComposer(QObject* parent = nullptr);

  // The composer writes to a folder, so it can always send text.
  static bool canSendText() { return true; }
  // "<document folder>/smsOutbox"; empty without a document folder.
  static QString DefaultOutboxFolder();
  // Who opens "sms:" links (none by default, as no desktop has a messaging client to rely on).
  static void SetDefaultOpener(Opener opener);

  void setMessageComposeDelegate(IVZSmsComposeDelegate* delegate) { m_pDelegate = delegate; }
  // Only digits and a leading "+" count; other recipients are left out (logged).
  void setRecipients(const QStringList& recipients);
  void setBody(const QString& body) { m_strBody = body; }
  void setOutboxFolder(const QString& folder) { m_strOutbox = folder; }
  void setOpener(Opener opener) { m_opener = std::move(opener); }

  const QStringList& recipients() const { return m_recipients; }
  const QString& body() const { return m_strBody; }
  // "sms:<recipients joined by ,>?body=<body percent-encoded>".
  QUrl SmsUrl() const;

  // Writes the record, offers the link and schedules the delegate's call; the record's path, empty when
  // writing failed. A composer presents once.
  QString present();

 private:
  IVZSmsComposeDelegate* m_pDelegate = nullptr;
  QStringList m_recipients;
  QString m_strBody;
  QString m_strOutbox;
  Opener m_opener;
  bool m_bPresented = false;
  QString m_strRecord;
};

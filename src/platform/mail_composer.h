// The mail composer in place of the phone's: it collects a message (recipients, subject, body,
// attachments) and, when presented, writes it to a folder of its own outbox as "message.eml" with each
// attachment beside it, then hands a "mailto:" link to the desktop's mail client when an opener is set.
// The delegate hears the result on a later turn of the event loop. Main thread only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <vector>

// The outbox inside the document folder, and the names inside each message's folder.
inline constexpr char kVZMailOutboxFolder[] = "mailOutbox";
inline constexpr char kVZMailMessageFile[] = "message.eml";
inline constexpr char kVZMailAttachmentFolder[] = "attachments";

enum class VZMailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class VZMailComposer;

class IVZMailComposeDelegate {
 public:
  virtual ~IVZMailComposeDelegate() = default;
  // The composer is done: Saved once the message lies in the outbox (whether or not a mail client was
  // opened on it), Failed with the reason when it could not be written.
  virtual void mailComposeController(VZMailComposer* controller, VZMailComposeResult result,
                                     const QString& error) = 0;
};

class VZMailComposer : public QObject {
 public:
  // Hands the link to a mail client; false when none took it.
  using Opener = std::function<bool(const QUrl& mailto)>;

  explicit VZMailComposer(QObject* parent = nullptr);
  ~VZMailComposer() override;

  // The composer writes to a folder, so it can always compose.
  static bool canSendMail() { return true; }
  // "<document folder>/mailOutbox"; empty without a document folder.
  static QString DefaultOutboxFolder();

  void setMailComposeDelegate(IVZMailComposeDelegate* delegate) { m_pDelegate = delegate; }
  // Addresses that are not of the plain form "local@domain" are left out (logged).
  void setToRecipients(const QStringList& recipients);
  // Line breaks become spaces, so nothing can be added to the message head.
  void setSubject(const QString& subject);
  void setMessageBody(const QString& body, bool isHTML);
  // The file name is cut to its last path component; names that are empty, "." or ".." become "attachment".
  void addAttachmentData(const QByteArray& data, const QString& mimeType, const QString& fileName);

  void setOutboxFolder(const QString& folder) { m_strOutbox = folder; }
  void setOpener(Opener opener) { m_opener = std::move(opener); }

  // Writes the message into a new folder of the outbox (owner-only permissions), offers the link to the
  // opener and schedules the delegate's call. Returns the message folder, empty when writing failed.
  // A composer presents once; later calls return the first folder and report nothing.
  QString present();

  // The message as composed.
  const QStringList& toRecipients() const { return m_recipients; }
  const QString& subject() const { return m_strSubject; }
  const QString& body() const { return m_strBody; }
  bool isBodyHTML() const { return m_bBodyIsHTML; }
  struct Attachment {
    QByteArray data;
    QString mimeType;
    QString fileName;
  };
  const std::vector<Attachment>& attachments() const { return m_attachments; }

  // The MIME text of the message (multipart/mixed when it has attachments), CR LF line ends.
  QByteArray MimeText() const;
  // "mailto:" with the recipients, the subject and a plain-text body that names the message folder, so
  // the attachments the link cannot carry can be found.
  QUrl MailtoUrl(const QString& messageFolder) const;

 private:
  QString WriteMessage(QString& error) const;

  IVZMailComposeDelegate* m_pDelegate = nullptr;
  QStringList m_recipients;
  QString m_strSubject;
  QString m_strBody;
  bool m_bBodyIsHTML = false;
  std::vector<Attachment> m_attachments;
  QString m_strOutbox;
  Opener m_opener;
  bool m_bPresented = false;
  QString m_strFolder;
};

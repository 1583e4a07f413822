// The mail composer: what it writes to the outbox (the MIME message and the attachments beside it), the
// mailto link it hands to an opener, the delegate's late call, and the message head kept free of injected
// lines and the attachment names free of paths.
#include "platform/mail_composer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>
#include <vector>

#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

// Keeps each call in order, so a test can tell no report, one report and a repeated one apart. The
// controller is stored as a bare pointer and only compared for identity.
class RecordingDelegate : public IVZMailComposeDelegate {
 public:
  void mailComposeController(VZMailComposer* controller, VZMailComposeResult result,
                             const QString& error) override {
    calls.push_back({controller, result, error});
  }
  struct Call {
    VZMailComposer* controller;
    VZMailComposeResult result;
    QString error;
  };
  std::vector<Call> calls;
};

// A file that cannot be opened reads as empty, the same as an empty file, so it is compared with
// contents that are not empty.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a new fixture, and with it its own application folders and an empty list of
// calls.
class MailComposerTest : public testing::Test {
 protected:
  vztest::ScopedAppFolders m_folders;
  RecordingDelegate m_delegate;
};

TEST_F(MailComposerTest, PresentWritesMessageAndAttachmentsToTheOutboxAndReportsLater) {
  VZMailComposer composer;
  composer.setMailComposeDelegate(&m_delegate);
  composer.setToRecipients({"dev@example.com"});
  composer.setSubject(QStringLiteral("速度报告"));
  composer.setMessageBody("This is a speed log!", true);
  composer.addAttachmentData("line one\r\nline two", "text/plain", "speed.log");
  composer.addAttachmentData("console", "text/plain", "console.log");

  const QString folder = composer.present();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_TRUE(folder.startsWith(VZMailComposer::DefaultOutboxFolder()));
  EXPECT_TRUE(m_delegate.calls.empty()) << "reported within present";
  EXPECT_EQ(ReadFile(folder + "/attachments/speed.log"), QByteArray("line one\r\nline two"));
  EXPECT_EQ(ReadFile(folder + "/attachments/console.log"), QByteArray("console"));
  // A missing file would also show no permissions here; the reading of the message just below
  // proves that it exists.
  EXPECT_EQ(QFileInfo(folder + "/message.eml").permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

  const QByteArray mime = ReadFile(folder + "/message.eml");
  EXPECT_TRUE(mime.startsWith("To: dev@example.com\r\n"));
  // A subject outside ASCII is written as an encoded word, the base64 of its UTF-8 bytes. A plain
  // ASCII subject stays readable, as the injection test shows.
  EXPECT_TRUE(
      mime.contains("Subject: =?UTF-8?B?" + QStringLiteral("速度报告").toUtf8().toBase64() + "?=\r\n"));
  EXPECT_TRUE(mime.contains("Content-Type: multipart/mixed;"));
  EXPECT_TRUE(mime.contains("Content-Type: text/html; charset=UTF-8"));
  // Bodies and attachments are both base64 in the message, so the line break inside speed.log
  // cannot be confused with the message's own lines.
  EXPECT_TRUE(mime.contains(QByteArray("This is a speed log!").toBase64()));
  EXPECT_TRUE(mime.contains("Content-Disposition: attachment; filename=\"speed.log\""));
  EXPECT_TRUE(mime.contains(QByteArray("line one\r\nline two").toBase64()));
  // The closing line is the boundary =_vz_mail_part with two dashes before it and two after; the
  // trailing pair marks the end of the last part.
  EXPECT_TRUE(mime.endsWith("--=_vz_mail_part--\r\n"));

  // The report arrives through the event loop, so the loop has to run before there is a call to
  // look at.
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_delegate.calls.empty(); }));
  ASSERT_EQ(m_delegate.calls.size(), 1u);
  EXPECT_EQ(m_delegate.calls[0].controller, &composer);
  EXPECT_EQ(m_delegate.calls[0].result, VZMailComposeResult::Saved);
  // A composer presents once.
  EXPECT_EQ(composer.present(), folder);
  // Leaves the loop time to deliver a second report, which the repeated call to present must not
  // cause.
  vztest::Pump(20);
  EXPECT_EQ(m_delegate.calls.size(), 1u);
}

TEST_F(MailComposerTest, OpenerGetsAMailtoLinkNamingTheMessageFolder) {
  VZMailComposer composer;
  std::vector<QUrl> opened;
  // The opener is called inside present, unlike the delegate, so the test looks at the link
  // without running the event loop.
  composer.setOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  composer.setToRecipients({"a@example.com", "b@example.com"});
  composer.setSubject("speed & more?");
  composer.setMessageBody("body=1&x", false);
  const QString folder = composer.present();
  ASSERT_EQ(opened.size(), 1u);
  const QUrl& url = opened[0];
  EXPECT_EQ(url.scheme(), "mailto");
  EXPECT_EQ(url.path(), "a@example.com,b@example.com");
  const QUrlQuery query(url);
  // The subject holds & and ?, which have meaning in a link. Left unescaped, the & would end the
  // item after "speed ", so getting the whole text back shows that it was escaped.
  EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "speed & more?");
  // The folder path follows the body after a blank line, so the link itself tells where the
  // message and its attachments lie.
  EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "body=1&x\r\n\r\n" + folder);
}

TEST_F(MailComposerTest, HeadAndFileNamesCannotBeInjected) {
  VZMailComposer composer;
  // An address with a line break is dropped whole rather than cut at the break, and so is text
  // that is no address. Only the third entry is left.
  composer.setToRecipients({"dev@example.com\r\nBcc: x@evil.example", "not an address", "ok@example.com"});
  // The subject is kept, but the carriage return and the line feed each become a blank. That is
  // why two blanks stand before Bcc in the expected line.
  composer.setSubject("report\r\nBcc: x@evil.example");
  // Only the last part of the path survives as the file name, giving escape.txt. The type with a
  // line break is replaced as a whole by application/octet-stream.
  composer.addAttachmentData("a", "text/plain\r\nX: 1", "../../escape.txt");
  // Nothing usable remains of this name, so the file is stored under the fallback name attachment.
  composer.addAttachmentData("b", "text/plain", "..");
  composer.addAttachmentData("c", "text/plain", "escape.txt");
  EXPECT_EQ(composer.toRecipients(), QStringList{"ok@example.com"});

  const QString folder = composer.present();
  ASSERT_FALSE(folder.isEmpty());
  const QByteArray mime = ReadFile(folder + "/message.eml");
  EXPECT_FALSE(mime.contains("\r\nBcc:"));
  EXPECT_FALSE(mime.contains("\r\nX: 1"));
  EXPECT_TRUE(mime.contains("Subject: report  Bcc: x@evil.example\r\n"));
  EXPECT_TRUE(mime.contains("Content-Type: application/octet-stream;"));
  // Every attachment stays inside the message folder, none overwrites another.
  EXPECT_EQ(QDir(folder + "/attachments").entryList(QDir::Files, QDir::Name),
            (QStringList{"attachment", "escape-2.txt", "escape.txt"}));
  // The order of adding decides who keeps the name: the first escape.txt holds "a", and the later
  // one with the same name gets the -2 before its extension.
  EXPECT_EQ(ReadFile(folder + "/attachments/escape.txt"), QByteArray("a"));
  EXPECT_EQ(ReadFile(folder + "/attachments/escape-2.txt"), QByteArray("c"));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_folders.documents().path()) + "/escape.txt"));
}

TEST_F(MailComposerTest, UnwritableOutboxReportsFailure) {
  const std::string blocker = m_folders.documents().File("blocker");
  // A regular file stands where a parent folder is needed, so creating the outbox fails whatever
  // rights the user has. Taking away write permission would not stop root.
  vztest::WriteWholeFile(blocker, "a file where the outbox should be");
  VZMailComposer composer;
  composer.setMailComposeDelegate(&m_delegate);
  composer.setOutboxFolder(QString::fromStdString(blocker) + "/outbox");
  bool opened = false;
  // The assignment is also the returned value, so the opener would report success if called. It
  // must not be, as there is no message to point to.
  composer.setOpener([&](const QUrl&) { return opened = true; });
  EXPECT_TRUE(composer.present().isEmpty());
  EXPECT_FALSE(opened);
  // Failure takes the same late path as success: present returns an empty folder at once, and the
  // delegate hears of it from the event loop.
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_delegate.calls.empty(); }));
  EXPECT_EQ(m_delegate.calls[0].result, VZMailComposeResult::Failed);
  EXPECT_FALSE(m_delegate.calls[0].error.isEmpty());
}

}  // namespace

// The attachment download against vz-sim's content site: a whole PDF, a text sent without its length, an
// answer that breaks off (no file left, nothing opened), a cancel; the 48-hour clean of the attachment
// folder; the document preview of a PDF (through its plugin), a text and any other file (PNGs kept under
// VZ_BROKER_SHOTS).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTest>

#include "pages/account/broker/download_manager.h"
#include "pages/account/broker/product_body.h"
#include "platform/preview/document_preview.h"
#include "sim_process.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/timeouts.h"

namespace {

// Each fixture test starts its own simulator process and points a DownloadManager at its
// attachment addresses, with the files going to a temporary folder. The outcome is read in three
// places: the files on disk, the sizes the manager reports, and the calls that Told records, where
// an empty list proves that nothing was told. Bytes arrive in a .part file beside the target,
// which must be gone once a download ends, however it ends. The folder clean needs no simulator,
// and the preview test must be the first in its process to show a PDF, since it checks that Qt PDF
// is not loaded before.
struct Told : DownloadManagerDelegate {
  QStringList finished, failed;
  void downloadManagerDataDownloadFinished(const QString& path) override { finished << path; }
  void downloadManagerDataDownloadFailed(const QString& message) override { failed << message; }
};

// Linux lists the files mapped into the process here, so a loaded library shows up by its path. If
// the list cannot be opened the answer is false.
bool QtPdfLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Pdf");
}

// Without the environment variable this does nothing, so normal runs write no pictures.
void Keep(QWidget* view, const char* name) {
  if (const char* keep = getenv("VZ_BROKER_SHOTS")) view->grab().save(QString("%1/%2").arg(keep, name));
}

class BrokerDownloadTest : public testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, so runs side by side do not collide; the number is
    // then read from the simulator's output.
    ASSERT_TRUE(m_sim.Start({"--http-port", "0"}, "port 0\npush-interval 0\nanswer * ignored \"\"\n"));
    m_sim.WaitForPorts(1, "listening ");
    const std::vector<int> http = m_sim.WaitForPorts(1, "http listening ");
    // A failed ASSERT in SetUp keeps the test body from running, so no test uses an empty
    // m_origin.
    ASSERT_EQ(http.size(), 1u);
    m_origin = QStringLiteral("http://127.0.0.1:%1").arg(http[0]);
  }
  void TearDown() override { m_sim.Stop(); }

  // Downloads the attachment into name under the test folder and waits for its end.
  void download(DownloadManager& manager, const QString& attachment, const QString& name) {
    manager.title = name;
    manager.fileURL = QUrl(m_origin + "/iPhone/attachment/" + attachment);
    manager.fileName = path(name);
    manager.setDelegate(&m_told);
    manager.start();
    // A failed ASSERT ends only this helper and not the calling test, so callers check the outcome
    // themselves.
    ASSERT_TRUE(manager.isRunning());
    // qWaitFor runs the event loop, which the network reply needs to make progress; a plain sleep
    // would never see the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.isRunning(); }, 20000));
  }
  QString path(const QString& name) const { return QString::fromStdString(m_dir.File(name.toStdString())); }

  // Must stay above m_sim, whose initializer uses its path. Members are destroyed in reverse, so
  // the simulator goes before its folder.
  vztest::TempDir m_dir;
  vztest::SimProcess m_sim{m_dir.path()};
  QString m_origin;
  // Shared by all downloads of one test, so the lists add up: two good downloads leave two entries
  // in finished.
  Told m_told;
};

TEST_F(BrokerDownloadTest, AWholeAnswerWithOrWithoutItsLengthBecomesTheFile) {
  DownloadManager pdf;
  download(pdf, "c1-0.pdf", "产品1.pdf");
  ASSERT_EQ(m_told.finished, QStringList{path("产品1.pdf")});
  QFile file(path("产品1.pdf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF-1.4"));
  EXPECT_EQ(pdf.totalFileSize(), file.size());
  EXPECT_FALSE(QFile::exists(path("产品1.pdf.part")));

  DownloadManager text;
  download(text, "c1-1.txt", "产品2.txt");
  EXPECT_EQ(m_told.finished.size(), 2);
  // This answer names no length, so the total stays empty and the progress text below has only the
  // received size.
  EXPECT_FALSE(text.totalFileSize());
  EXPECT_TRUE(QFile::exists(path("产品2.txt")));
  EXPECT_EQ(text.progressText(),
            QStringLiteral("%1 KB").arg(QString::number(text.currentSize() / 1024.0, 'f', 2)));
  EXPECT_TRUE(m_told.failed.isEmpty());
}

TEST_F(BrokerDownloadTest, ABrokenOffAnswerLeavesNoFileAndAStartEmptiesAnOldPart) {
  // An old part of an earlier download is not appended to.
  QFile old(path("产品3.pdf.part"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old bytes");
  old.close();
  DownloadManager broken;
  download(broken, "c1-2.pdf", "产品3.pdf");
  EXPECT_TRUE(m_told.finished.isEmpty());
  // Exactly one message: a broken connection must not be reported twice.
  EXPECT_EQ(m_told.failed.size(), 1);
  // The announced length stays known after the failure, while at most 12800 bytes, an eighth of
  // it, are counted as received.
  EXPECT_EQ(broken.totalFileSize(), 102400);
  EXPECT_LE(broken.currentSize(), 12800);
  EXPECT_FALSE(QFile::exists(path("产品3.pdf")));
  EXPECT_FALSE(QFile::exists(path("产品3.pdf.part")));
}

TEST_F(BrokerDownloadTest, ACancelRemovesThePartAndTellsNothing) {
  DownloadManager manager;
  manager.fileURL = QUrl(m_origin + "/iPhone/attachment/c1-0.pdf");
  manager.fileName = path("产品1.pdf");
  manager.setDelegate(&m_told);
  // Started by hand, because download() waits for the end and the cancel has to come while the
  // transfer runs.
  manager.start();
  // No event loop has run since start(), so the part file and the alert must both exist by the
  // time it returns.
  ASSERT_TRUE(QFile::exists(path("产品1.pdf.part")));
  ASSERT_TRUE(manager.progressAlertView());
  Keep(manager.progressAlertView(), "download_alert.png");
  manager.cancelLoadAction();
  EXPECT_FALSE(manager.isRunning());
  // Lets late events of the cancelled transfer arrive, so that a wrong report would be seen by the
  // checks below.
  QTest::qWait(200);
  EXPECT_FALSE(QFile::exists(path("产品1.pdf.part")));
  EXPECT_FALSE(QFile::exists(path("产品1.pdf")));
  EXPECT_TRUE(m_told.finished.isEmpty());
  EXPECT_TRUE(m_told.failed.isEmpty());
}

TEST_F(BrokerDownloadTest, NoAddressStartsNothing) {
  DownloadManager manager;
  manager.fileName = path("x.pdf");
  manager.start();
  EXPECT_FALSE(manager.isRunning());
  EXPECT_FALSE(QFile::exists(path("x.pdf.part")));
}

TEST(BrokerAttachmentFolderTest, FilesOlderThanFortyEightHoursGo) {
  vztest::TempDir dir;
  const QString folder = QString::fromStdString(dir.File("docAndPdf"));
  const QDateTime now = QDateTime::currentDateTime();
  // The first call meets a folder that does not exist yet and must create it.
  VZCleanAttachmentFolder(folder, now);
  ASSERT_TRUE(QDir(folder).exists());
  for (const auto& [name, hours] : {std::pair{"a47.pdf", 47}, std::pair{"b49.pdf", 49}}) {
    QFile file(folder + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    // Written out before the time is set; otherwise the write at closing would set the
    // modification time back to now and b49.pdf would look new.
    file.flush();
    ASSERT_TRUE(file.setFileTime(now.addSecs(-hours * 3600), QFileDevice::FileModificationTime));
  }
  VZCleanAttachmentFolder(folder, now);
  EXPECT_TRUE(QFile::exists(folder + "/a47.pdf"));
  EXPECT_FALSE(QFile::exists(folder + "/b49.pdf"));
}

TEST_F(BrokerDownloadTest, ThePreviewShowsAPdfATextAndAnyOtherFileByItsName) {
  DownloadManager pdf;
  download(pdf, "c1-0.pdf", "产品1.pdf");
  // Qt PDF comes with the first PDF shown, in the preview's plugin.
  EXPECT_FALSE(QtPdfLoaded());
  VZDocumentPreview* preview = VZDocumentPreview::Present(path("产品1.pdf"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->kind(), VZPreviewKind::Pdf);
  EXPECT_EQ(preview->pageCount(), 1);
  EXPECT_TRUE(QtPdfLoaded());
  // Gives the view time to draw its page before the pixels are counted.
  QTest::qWait(800);
  Keep(preview, "preview_pdf.png");
  // The page is drawn: dark text pixels on the white page below the bar.
  const QImage shot = preview->grab().toImage();
  // Counting starts at row 50 to skip the bar, whose own text would pass for page content.
  int dark = 0;
  for (int y = 50; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
  EXPECT_GT(dark, 20);
  // It goes whole, its PDF with it.
  const QPointer<VZDocumentPreview> shown = preview;
  preview->finish();
  // The QPointer turns null when the preview is destroyed, which may happen only after finish()
  // returns, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, vztest::ScaledMs(5000)));
  bool ended = false;
  preview = VZDocumentPreview::Present(path("产品1.pdf"), nullptr, [&ended] { ended = true; });
  preview->finish();
  // Checked with no event loop in between: the callback must run inside finish().
  EXPECT_TRUE(ended);

  QFile text(path("note.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("附件正文\n");
  // Closed first so that the buffered text is on disk when the preview reads it.
  text.close();
  VZDocumentPreview* textPreview = VZDocumentPreview::Present(path("note.txt"));
  ASSERT_TRUE(textPreview);
  EXPECT_EQ(textPreview->kind(), VZPreviewKind::Text);
  textPreview->finish();

  QFile other(path("data.bin"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write(QByteArray(2048, '\x01'));
  other.close();
  VZDocumentPreview* otherPreview = VZDocumentPreview::Present(path("data.bin"));
  ASSERT_TRUE(otherPreview);
  EXPECT_EQ(otherPreview->kind(), VZPreviewKind::Other);
  Keep(otherPreview, "preview_other.png");
  otherPreview->finish();
  // The file must exist: a name ending in .pdf alone gives no preview but null.
  EXPECT_FALSE(VZDocumentPreview::Present(path("missing.pdf")));
}

}  // namespace

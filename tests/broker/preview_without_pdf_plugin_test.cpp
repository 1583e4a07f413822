// A PDF preview whose plugin cannot be loaded (this process finds only a broken copy of it): the PDF
// shows as any other file, by its name and size, a warning says why, and Qt PDF never comes in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>

#include "platform/preview/document_preview.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

QStringList g_previewWarnings;
QtMessageHandler g_previousHandler = nullptr;

void KeepPreviewWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && qstrcmp(context.category, "vz.preview") == 0) g_previewWarnings << message;
  g_previousHandler(type, context, message);
}

bool QtPdfMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Pdf");
}

void WriteFile(const std::string& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(PreviewWithoutPdfPluginTest, APdfShowsByItsNameAndSizeAndTheAppGoesOn) {
  vztest::TempDir dir;
  // The only plugin of that name the loader can find is not one.
  WriteFile(dir.File("libvz_pdf_view.so"), QByteArray(4096, '\x7f'));
  QCoreApplication::setLibraryPaths({QString::fromStdString(dir.path())});
  const std::string pdf = dir.File("产品1.pdf");
  WriteFile(pdf, "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n");
  ASSERT_EQ(VZDocumentPreview::KindOf(QString::fromStdString(pdf)), VZPreviewKind::Pdf);

  g_previousHandler = qInstallMessageHandler(KeepPreviewWarning);
  VZDocumentPreview* preview = VZDocumentPreview::Present(QString::fromStdString(pdf));
  qInstallMessageHandler(g_previousHandler);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->kind(), VZPreviewKind::Other);
  EXPECT_EQ(preview->pageCount(), 0);
  const auto* other = preview->findChild<QLabel*>(QStringLiteral("previewOther"));
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->text().startsWith(QStringLiteral("产品1.pdf\n"))) << other->text().toStdString();
  EXPECT_TRUE(other->text().contains(QStringLiteral("字节"))) << other->text().toStdString();
  ASSERT_EQ(g_previewWarnings.size(), 1) << g_previewWarnings.join('\n').toStdString();
  EXPECT_TRUE(g_previewWarnings[0].startsWith(QStringLiteral("the PDF view plugin could not be loaded")))
      << g_previewWarnings[0].toStdString();
  EXPECT_FALSE(QtPdfMapped());
  preview->finish();

  // A second PDF tries no more and still shows.
  g_previousHandler = qInstallMessageHandler(KeepPreviewWarning);
  preview = VZDocumentPreview::Present(QString::fromStdString(pdf));
  qInstallMessageHandler(g_previousHandler);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->kind(), VZPreviewKind::Other);
  EXPECT_EQ(g_previewWarnings.size(), 1);
  preview->finish();
}

}  // namespace

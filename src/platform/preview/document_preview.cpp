/*
 * Shows one file in a view with a bar on top and a content widget below it. Present settles the
 * kind and the host layer, the constructor builds both parts, and layOut places and shows them,
 * again after each resize. makeContent may lower the kind to Other when the file cannot be shown
 * as first judged, so kind() is final once the constructor is done. finish hides the view, leaves
 * its deletion to the event loop and then tells the caller.
 */
#include "platform/preview/document_preview.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include "platform/plugin_module.h"
#include "platform/preview/pdf_view.h"
#include "platform/ui/window_layers.h"

namespace {

Q_LOGGING_CATEGORY(lcVZPreview, "vz.preview")

// The plugin's file name; looked for as the web engine's is.
constexpr char kPdfModule[] = "libvz_pdf_view.so";
constexpr int kBarHeight = 44;
// Longer texts show their first 4 MiB, which bounds the memory and layout work of the editor.
constexpr qint64 kMaxTextBytes = 4 * 1024 * 1024;
const QColor kBarColour(42, 48, 58);
const QColor kDoneGround(0x4a, 0x52, 0x60);
const QColor kDoneBorder(0x1e, 0x23, 0x2b);
const QColor kOtherFileText(0x33, 0x3a, 0x44);

QString SizeText(qint64 bytes) {
  // The traditional format counts in steps of 1024 under the familiar unit names: 1536 bytes come
  // out as 1.50 of the kilobyte unit.
  return QLocale(QLocale::Chinese, QLocale::China)
      .formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

// Loaded with the first PDF shown; null when it cannot be loaded (tried once).
VZPdfView* PdfView() {
  // A function static is set once, so a null from a failed load is kept as well and later PDFs go
  // straight to the fallback.
  static VZPdfView* const view =
      VZLoadPluginModule<VZPdfView>(kPdfModule, lcVZPreview(), "the PDF view plugin");
  return view;
}

}  // namespace

VZPreviewKind VZDocumentPreview::KindOf(const QString& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
  if (type.inherits(QStringLiteral("application/pdf"))) return VZPreviewKind::Pdf;
  // Tested before text, because an image type can descend from text/plain: SVG does so through XML
  // and would otherwise open as source.
  if (type.name().startsWith(QLatin1String("image/"))) return VZPreviewKind::Picture;
  if (type.inherits(QStringLiteral("text/plain"))) return VZPreviewKind::Text;
  return VZPreviewKind::Other;
}

VZDocumentPreview* VZDocumentPreview::Present(const QString& path, const QWidget* from,
                                              std::function<void()> ended) {
  if (!QFileInfo(path).isReadable()) return nullptr;
  // The layer comes from the window of from, else from the main window. With neither, host stays
  // null and the preview becomes a top-level window of 320 by 460.
  VZWindowLayers* layers = from ? VZWindowLayers::of(from->window()) : nullptr;
  if (!layers) layers = VZWindowLayers::main();
  QWidget* host = layers ? layers->layer(VZWindowLevel::Modal) : nullptr;
  auto* preview = new VZDocumentPreview(path, KindOf(path), host);
  preview->m_ended = std::move(ended);
  preview->setFrame(host ? QRectF(QPointF(0, 0), host->size()) : QRectF(0, 0, 320, 460));
  preview->layOut();
  preview->show();
  preview->raise();
  return preview;
}

VZDocumentPreview::VZDocumentPreview(const QString& path, VZPreviewKind kind, QWidget* parent)
    : VZView(parent), m_kind(kind) {
  setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  setBackgroundColor(Qt::white);
  auto* bar = new QWidget(this);
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, kBarColour);
  bar->setPalette(palette);
  auto* name = new QLabel(QFileInfo(path).fileName(), bar);
  name->setObjectName(QStringLiteral("previewName"));
  name->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
  name->setGeometry(70, 0, 180, kBarHeight);
  name->setAlignment(Qt::AlignCenter);
  auto* done = new QPushButton(QStringLiteral("完成"), bar);
  done->setObjectName(QStringLiteral("previewDone"));
  done->setStyleSheet(
      QStringLiteral(
          "color: white; background: %1; border: 1px solid %2; border-radius: 4px; font-size: 14px;")
          .arg(kDoneGround.name(), kDoneBorder.name()));
  done->setGeometry(6, 7, 52, kBarHeight - 14);
  connect(done, &QPushButton::clicked, this, &VZDocumentPreview::finish);
  m_bar = bar;
  m_content = makeContent(path);
}

QWidget* VZDocumentPreview::makeContent(const QString& path) {
  if (m_kind == VZPreviewKind::Pdf) {
    if (VZPdfView* pdf = PdfView()) {
      const VZPdfPages pages = pdf->Show(path, this);
      // An empty view means the plugin could not read the file or found no page; control then
      // falls through to the name and size label.
      if (pages.view) {
        m_pageCount = pages.pageCount;
        return pages.view;
      }
    }
    m_kind = VZPreviewKind::Other;
  }
  if (m_kind == VZPreviewKind::Text) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      auto* text = new QPlainTextEdit(this);
      text->setReadOnly(true);
      text->setPlainText(QString::fromUtf8(file.read(kMaxTextBytes)));
      return text;
    }
    m_kind = VZPreviewKind::Other;
  }
  if (m_kind == VZPreviewKind::Picture) {
    const QPixmap picture(path);
    // A null pixmap means the file could not be decoded, whatever its type promised.
    if (!picture.isNull()) {
      auto* area = new QScrollArea(this);
      auto* label = new QLabel;
      label->setPixmap(picture);
      // The scroll area takes ownership of the label here, which is why it was made without a
      // parent.
      area->setWidget(label);
      area->setAlignment(Qt::AlignCenter);
      return area;
    }
    m_kind = VZPreviewKind::Other;
  }
  const QFileInfo info(path);
  // Both values go into one arg call: chained calls would replace a "%2" that happens to be part
  // of the file name.
  auto* label = new QLabel(QStringLiteral("%1\n%2").arg(info.fileName(), SizeText(info.size())), this);
  label->setObjectName(QStringLiteral("previewOther"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(kOtherFileText.name()));
  return label;
}

void VZDocumentPreview::finish() {
  // Taking the callback out of the member first makes a second finish, such as another click
  // before the deletion, call nothing.
  std::function<void()> ended = std::move(m_ended);
  m_ended = nullptr;
  hide();
  // The button that emits the signal is a child of this view, so an immediate delete would destroy
  // it during its own click.
  deleteLater();
  if (ended) ended();
}

void VZDocumentPreview::resizeEvent(QResizeEvent* event) {
  VZView::resizeEvent(event);
  layOut();
}

void VZDocumentPreview::layOut() {
  // Made while their parent was not yet shown on a shown layer: they show with the preview.
  if (m_bar) {
    m_bar->setGeometry(0, 0, width(), kBarHeight);
    m_bar->show();
  }
  if (m_content) {
    // The content gets the height under the bar: 460 leaves 416, and a view lower than 44 gives 0
    // instead of a negative height.
    m_content->setGeometry(0, kBarHeight, width(), std::max(0, height() - kBarHeight));
    m_content->show();
  }
}

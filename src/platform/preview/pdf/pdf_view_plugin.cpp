#include "platform/preview/pdf/pdf_view_plugin.h"

#include <QPdfDocument>
#include <QPdfView>

VZPdfPages VZPdfViewPlugin::Show(const QString& path, QWidget* parent) {
  // Made before its view, the document goes first with the parent's children: closing, it tells a view
  // still whole (a document child of its view would tell one half destroyed).
  auto* document = new QPdfDocument(parent);
  if (document->load(path) != QPdfDocument::Error::None || document->pageCount() <= 0) {
    delete document;
    return {};
  }
  auto* view = new QPdfView(parent);
  view->setDocument(document);
  view->setPageMode(QPdfView::PageMode::MultiPage);
  view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  return {view, document->pageCount()};
}

// The PDF view as the preview sees it. Everything that touches Qt PDF lives in one plugin (vz_pdf_view),
// loaded with the first PDF the preview shows: Qt PDF's libraries stay out of the program's start. Both
// sides include this header only.
#pragma once

#include <QString>
#include <QtPlugin>

class QWidget;

// A PDF shown: the widget with its pages one under the other, fitted to its width, and how many pages it
// has. The widget and its document belong to the parent they were made with and go with it. No widget
// when the file cannot be read or has no page.
struct VZPdfPages {
  QWidget* view = nullptr;
  int pageCount = 0;
};

class VZPdfView {
 public:
  virtual ~VZPdfView() = default;
  virtual VZPdfPages Show(const QString& path, QWidget* parent) = 0;
};

#define VZPdfView_iid "vz.PdfView/1"
Q_DECLARE_INTERFACE(VZPdfView, VZPdfView_iid)

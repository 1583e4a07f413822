// The PDF view plugin: a Qt PDF document and its multi-page view for each PDF the preview shows.
#pragma once

#include <QObject>
#include <QtPlugin>

#include "platform/preview/pdf_view.h"

class VZPdfViewPlugin : public QObject, public VZPdfView {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID VZPdfView_iid)
  Q_INTERFACES(VZPdfView)

 public:
  VZPdfPages Show(const QString& path, QWidget* parent) override;
};

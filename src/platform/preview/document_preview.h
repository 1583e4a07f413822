// VZDocumentPreview: a file shown over the pages on the window's modal layer, with its name and a
// "完成" button that ends the preview. A PDF shows one page under the other, through the PDF view plugin
// loaded with the first one (without the plugin it shows as any other file); a text (UTF-8) and a picture
// show as they are; any other file shows its name and size.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

#include "platform/ui/view.h"

enum class VZPreviewKind { Pdf, Text, Picture, Other };

class VZDocumentPreview : public VZView {
  Q_OBJECT

 public:
  // The kind a file is shown as, by its content and name.
  static VZPreviewKind KindOf(const QString& path);
  // Shows the preview on the modal layer of from's window (else the main window's; a window of its own
  // without one); ended is called once when the preview goes. Null when the file cannot be read.
  static VZDocumentPreview* Present(const QString& path, const QWidget* from = nullptr,
                                    std::function<void()> ended = {});

  VZPreviewKind kind() const { return m_kind; }
  // The pages of a PDF shown, 0 for other kinds.
  int pageCount() const { return m_pageCount; }
  // Ends the preview, as the button does.
  void finish();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  VZDocumentPreview(const QString& path, VZPreviewKind kind, QWidget* parent);
  QWidget* makeContent(const QString& path);
  void layOut();

  VZPreviewKind m_kind;
  QPointer<QWidget> m_bar;
  QPointer<QWidget> m_content;
  int m_pageCount = 0;
  std::function<void()> m_ended;
};

// ConfiguredWebPage: a page that shows the web page of an address of the URL table, named by the nib's
// hidden "urlKey=" label; the page keeps its nib's title whatever the document calls itself. Serves the
// pages whose content only the broker's web server gives.
#pragma once

#include <QPointer>
#include <QString>

#include "ui/comp_view.h"

class WebViewEx;

class ConfiguredWebPage : public CompView {
  Q_OBJECT
 public:
  static constexpr char kUrlKeyLabel[] = "urlKey";

  explicit ConfiguredWebPage(QWidget* parent = nullptr);
  ConfiguredWebPage(VZNibDecoding, QWidget* parent);
  ~ConfiguredWebPage() override;

  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;

  const QString& urlKey() const { return m_urlKey; }
  WebViewEx* webView() const { return m_webView; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString m_urlKey;
  QPointer<WebViewEx> m_webView;
};

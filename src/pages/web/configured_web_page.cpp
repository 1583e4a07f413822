/*
 * Shows one web page whose address is looked up by a key from the nib. Inflating reads the key and
 * creates the web view; each appearance looks the address up and loads it anew, and leaving or
 * destroying the page stops the load. The web view exists only after onFinishInflate, so the other
 * methods check for it.
 */
#include "pages/web/configured_web_page.h"

#include "app/local_url_config.h"
#include "kit/vz_trace.h"
#include "pages/web/web_view_ex.h"
#include "platform/ui/nib.h"

ConfiguredWebPage::ConfiguredWebPage(QWidget* parent) : CompView(parent) {}

ConfiguredWebPage::ConfiguredWebPage(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

ConfiguredWebPage::~ConfiguredWebPage() {
  if (m_webView) m_webView->stopLoading();
}

void ConfiguredWebPage::onFinishInflate() {
  CompView::onFinishInflate();
  m_urlKey = VZHiddenLabelValue(this, QString::fromLatin1(kUrlKeyLabel));
  auto* view = new WebViewEx(this);
  view->setObjectName(QStringLiteral("configuredWebView"));
  view->setGeometry(0, 0, width(), height());
  // The nib's title stands: the document's own title does not replace it.
  view->setIsLoadWebTitle(false);
  view->setCanRecoveryTitle(false);
  view->show();
  view->raise();
  m_webView = view;
}

void ConfiguredWebPage::willAppear() {
  CompView::willAppear();
  if (!m_webView) return;
  // An unknown key and an empty address end alike: a trace is written and nothing is loaded.
  const std::optional<QString> url = LocalURLConfig::sharedInstance()->getLocalURLStringByKey(m_urlKey);
  if (!url || url->isEmpty()) {
    Fun_Vz_Trace_ToFile("web page %d: no address for the key %s", getPageId(), qPrintable(m_urlKey));
    return;
  }
  m_webView->set_cacheId(0);
  m_webView->loadRequest(*url);
}

void ConfiguredWebPage::willDisappear() {
  if (m_webView) m_webView->stopLoading();
  CompView::willDisappear();
}

void ConfiguredWebPage::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  if (m_webView) m_webView->setGeometry(0, 0, width(), height());
}

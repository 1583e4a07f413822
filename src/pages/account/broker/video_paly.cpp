/*
 * Plays a video by loading its page into a web view that shows only after a successful load.
 * awakeFromNib has to run first, because willAppear gives up without a web view.
 */
#include "pages/account/broker/video_paly.h"

#include "pages/account/broker/broker_rules.h"
#include "pages/account/broker/content_http.h"
#include "platform/web/web_view.h"

void VideoPaly::awakeFromNib(const VZNib&) {
  if (!m_webView) m_webView = findChild<VZWebView*>();
  if (!m_webView) {
    m_webView = new VZWebView(this);
    m_webView->setGeometry(rect());
  }
  // The hook holds a guarded pointer, so a load that ends after the page is gone calls nothing.
  QPointer<VideoPaly> self(this);
  m_webView->SetLoadFinishedHook([self](bool ok, int) {
    if (self && ok) self->webViewDidFinishLoad();
  });
}

void VideoPaly::willAppear() {
  CompView::willAppear();
  const VZPageData& data = getPageData();
  if (!data || data->isEmpty() || !m_webView) return;
  m_webView->setEnabled(true);
  // The page data picks the address: a videoId of 12 gives the site address followed by
  // "/iPhone/video/view/12.html".
  const QString url = VZContentAddress(kVZContentSiteKey) +
                      QStringLiteral("/iPhone/video/view/%1.html").arg(data->value("videoId").toString());
  VZSetPageTitleOf(this, data->value("videoName").toString());
  m_webView->hide();
  m_webView->LoadUrl(QUrl(url));
}

void VideoPaly::webViewDidFinishLoad() {
  if (!m_webView) return;
  m_webView->RunScript(QString::fromLatin1(kVZFitPlayerScript));
  m_webView->setGeometry(rect());
  m_webView->show();
}

void VideoPaly::willDisappear() {
  if (m_webView) m_webView->StopLoading();
  CompView::willDisappear();
}

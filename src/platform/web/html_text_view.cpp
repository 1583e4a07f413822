#include "platform/web/html_text_view.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include "platform/web/web_profile.h"

class VZHtmlTextPage : public QWebEnginePage {
 public:
  VZHtmlTextPage(QWebEngineProfile* profile, VZHtmlTextView* view)
      : QWebEnginePage(profile, view), m_pView(view) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (isMainFrame && type != NavigationTypeLinkClicked && VZHtmlTextView::AllowsUrl(url)) return true;
    if (m_pView) m_pView->Refused();
    return false;
  }
  // New windows (target="_blank") are refused too.
  QWebEnginePage* createWindow(WebWindowType) override {
    if (m_pView) m_pView->Refused();
    return nullptr;
  }

 private:
  QPointer<VZHtmlTextView> m_pView;
};

class VZHtmlTextRequests : public QWebEngineUrlRequestInterceptor {
 public:
  explicit VZHtmlTextRequests(VZHtmlTextView* view) : QWebEngineUrlRequestInterceptor(view), m_pView(view) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (VZHtmlTextView::AllowsUrl(info.requestUrl())) return;
    info.block(true);
    QMetaObject::invokeMethod(
        m_pView.data(),
        [view = m_pView] {
          if (view) view->Refused();
        },
        Qt::QueuedConnection);
  }

 private:
  QPointer<VZHtmlTextView> m_pView;
};

VZHtmlTextView::VZHtmlTextView(QWidget* parent) : QWebEngineView(parent) {
  auto* page = new VZHtmlTextPage(VZWebProfile::Instance().PrivateProfile(), this);
  page->setUrlRequestInterceptor(new VZHtmlTextRequests(this));
  QWebEngineSettings* settings = page->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  setPage(page);
  setContextMenuPolicy(Qt::NoContextMenu);
}

VZHtmlTextView::~VZHtmlTextView() = default;

void VZHtmlTextView::LoadHtml(const QString& html) {
  page()->setHtml(html, QUrl());
}

bool VZHtmlTextView::AllowsUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank");
}

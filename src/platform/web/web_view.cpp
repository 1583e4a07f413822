#include "platform/web/web_view.h"

#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <memory>

#include "platform/web/web_profile.h"

namespace {

std::function<bool(const VZWebNavigation&)> g_pageBridge;
std::function<void(VZWebView*, const QUrl&, int)> g_httpFailureReporter;
std::function<void(VZWebView*, const QString&)> g_scriptAlert;
std::function<bool(VZWebView*, const QString&)> g_scriptConfirm;

bool IsHttpErrorStatus(int status) {
  return status >= 400 && status <= 599;
}

}  // namespace

class VZWebPage : public QWebEnginePage {
 public:
  VZWebPage(QWebEngineProfile* profile, VZWebView* view) : QWebEnginePage(profile, view), m_pView(view) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    VZWebNavigation navigation;
    navigation.url = url;
    navigation.pageUrl = this->url();
    navigation.isMainFrame = isMainFrame;
    navigation.type = type;
    return m_pView ? m_pView->AcceptNavigation(navigation) : true;
  }
  void javaScriptAlert(const QUrl&, const QString& message) override {
    if (g_scriptAlert && m_pView) g_scriptAlert(m_pView, message);
  }
  bool javaScriptConfirm(const QUrl&, const QString& message) override {
    return g_scriptConfirm && m_pView ? g_scriptConfirm(m_pView, message) : false;
  }

 private:
  QPointer<VZWebView> m_pView;
};

// The requests of one view's page: page bridge URLs among its resources go to that view. Frame documents
// are navigations and reach the view through its load decision.
class VZWebPageRequests : public QWebEngineUrlRequestInterceptor {
 public:
  VZWebPageRequests(VZWebView* view) : QWebEngineUrlRequestInterceptor(view), m_pView(view) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const auto type = info.resourceType();
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
        type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
      return;
    const QString url = info.requestUrl().toString(QUrl::FullyEncoded);
    if (!url.contains(QLatin1String(VZWebView::kPageBridgeMarker))) return;
    QMetaObject::invokeMethod(
        m_pView.data(),
        [view = m_pView, url] {
          if (view) view->doClientProtocolEvent(url);
        },
        Qt::QueuedConnection);
  }

 private:
  QPointer<VZWebView> m_pView;
};

VZWebView::VZWebView(QWidget* parent, QWebEngineProfile* profile) : QWebEngineView(parent) {
  auto* page = new VZWebPage(profile ? profile : VZWebProfile::Instance().Profile(), this);
  page->setUrlRequestInterceptor(new VZWebPageRequests(this));
  setPage(page);
  QObject::connect(page, &QWebEnginePage::loadStarted, this, [this] {
    m_bLoading = true;
    m_nLastHttpStatus = 0;
    m_lastHttpFailureUrl.clear();
  });
  QObject::connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) return;
    m_nLastHttpStatus = info.errorCode();
    if (!IsHttpErrorStatus(m_nLastHttpStatus)) return;
    m_lastHttpFailureUrl = info.url();
    if (g_httpFailureReporter) g_httpFailureReporter(this, info.url(), m_nLastHttpStatus);
  });
  QObject::connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    m_bLoading = false;
    if (m_loadFinishedHook) m_loadFinishedHook(ok, m_nLastHttpStatus);
  });
}

VZWebView::~VZWebView() {
  // The page (a child) outlives this body; it must not call back into a half-gone view.
  *m_alive = false;
  m_navigationHook = nullptr;
  m_loadFinishedHook = nullptr;
  if (QWebEnginePage* p = page()) QObject::disconnect(p, nullptr, this, nullptr);
}

void VZWebView::LoadUrl(const QUrl& url) {
  page()->load(url);
}

void VZWebView::LoadHtml(const QString& html, const QUrl& baseUrl) {
  page()->setHtml(html, baseUrl);
}

void VZWebView::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
  if (done) {
    // A page that goes with its view answers its pending scripts while the view is half gone: not passed on.
    page()->runJavaScript(script, [alive = m_alive, done = std::move(done)](const QVariant& result) {
      if (*alive) done(result);
    });
  } else {
    page()->runJavaScript(script);
  }
}

void VZWebView::SetNavigationHook(std::function<bool(const VZWebNavigation&)> hook) {
  m_navigationHook = std::move(hook);
}

void VZWebView::SetLoadFinishedHook(std::function<void(bool ok, int httpStatus)> hook) {
  m_loadFinishedHook = std::move(hook);
}

void VZWebView::StopLoading() {
  page()->triggerAction(QWebEnginePage::Stop);
}

bool VZWebView::CanGoBack() const {
  return page()->history()->canGoBack();
}

void VZWebView::GoBack() {
  page()->triggerAction(QWebEnginePage::Back);
}

void VZWebView::SetPageBridge(std::function<bool(const VZWebNavigation&)> bridge) {
  g_pageBridge = std::move(bridge);
}

void VZWebView::SetScriptPanels(std::function<void(VZWebView*, const QString&)> alert,
                                std::function<bool(VZWebView*, const QString&)> confirm) {
  g_scriptAlert = std::move(alert);
  g_scriptConfirm = std::move(confirm);
}

void VZWebView::SetHttpFailureReporter(std::function<void(VZWebView*, const QUrl&, int)> reporter) {
  g_httpFailureReporter = std::move(reporter);
}

bool VZWebView::AcceptNavigation(VZWebNavigation navigation) {
  navigation.view = this;
  const QString url = navigation.url.toString(QUrl::FullyEncoded);
  if (url.contains(QLatin1String(kPageBridgeMarker))) {
    doClientProtocolEvent(url);
    doBridgeNavigation(navigation);
  }
  if (g_pageBridge && !g_pageBridge(navigation)) return false;
  return m_navigationHook ? m_navigationHook(navigation) : true;
}

QObject* VZCreateHiddenWebView(const QUrl& url, std::function<void(bool ok)> done,
                               QWebEngineProfile* profile) {
  auto* view = new VZWebView(nullptr, profile);
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->resize(0, 0);
  auto once = std::make_shared<std::function<void(bool)>>(std::move(done));
  view->SetLoadFinishedHook([once](bool ok, int) {
    if (!*once) return;
    auto call = std::move(*once);
    *once = nullptr;
    call(ok);
  });
  view->LoadUrl(url);
  return view;
}

#include "platform/web/web_view.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <memory>

#include "platform/web/web_profile.h"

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

 private:
  QPointer<VZWebView> m_pView;
};

VZWebView::VZWebView(QWidget* parent) : QWebEngineView(parent) {
  auto* page = new VZWebPage(VZWebProfile::Instance().Profile(), this);
  setPage(page);
  QObject::connect(page, &QWebEnginePage::loadStarted, this, [this] {
    m_bLoading = true;
    m_nLastHttpStatus = 0;
  });
  QObject::connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
      m_nLastHttpStatus = info.errorCode();
  });
  QObject::connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    m_bLoading = false;
    if (m_loadFinishedHook) m_loadFinishedHook(ok, m_nLastHttpStatus);
  });
}

VZWebView::~VZWebView() {
  // The page (a child) outlives this body; it must not call back into a half-gone view.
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
    page()->runJavaScript(script, [done = std::move(done)](const QVariant& result) { done(result); });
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

bool VZWebView::AcceptNavigation(const VZWebNavigation& navigation) {
  return m_navigationHook ? m_navigationHook(navigation) : true;
}

QObject* VZCreateHiddenWebView(const QUrl& url, std::function<void(bool ok)> done) {
  auto* view = new VZWebView();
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

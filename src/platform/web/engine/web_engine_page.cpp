#include "platform/web/engine/web_engine_page.h"

#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

static_assert(int(QWebEnginePage::NavigationTypeLinkClicked) == kVZWebNavigationLinkClicked &&
              int(QWebEnginePage::NavigationTypeTyped) == kVZWebNavigationTyped &&
              int(QWebEnginePage::NavigationTypeFormSubmitted) == kVZWebNavigationFormSubmitted &&
              int(QWebEnginePage::NavigationTypeBackForward) == kVZWebNavigationBackForward &&
              int(QWebEnginePage::NavigationTypeReload) == kVZWebNavigationReload &&
              int(QWebEnginePage::NavigationTypeOther) == kVZWebNavigationOther &&
              int(QWebEnginePage::NavigationTypeRedirect) == kVZWebNavigationRedirect);

namespace {

// Run in a world of its own on every document: text outside the fields is not selectable, and a drag that
// began outside a field scrolls the page by the finger's way; the click that ends a drag is not one.
constexpr char kDragScrollScript[] = R"JS(
(function () {
  var style = document.createElement('style');
  style.textContent = 'html{-webkit-user-select:none;user-select:none}' +
      'input,textarea,[contenteditable]{-webkit-user-select:text;user-select:text}';
  (document.head || document.documentElement).appendChild(style);
  var last = null, moved = false;
  var inField = function (node) {
    return node && node.closest && node.closest('input,textarea,select,[contenteditable]');
  };
  document.addEventListener('mousedown', function (e) {
    last = e.button === 0 && !inField(e.target) ? {x: e.screenX, y: e.screenY} : null;
    moved = false;
  }, true);
  document.addEventListener('mousemove', function (e) {
    if (!last || !(e.buttons & 1)) { last = null; return; }
    var dx = e.screenX - last.x, dy = e.screenY - last.y;
    if (!moved && Math.abs(dx) + Math.abs(dy) < 4) return;
    moved = true;
    window.scrollBy(-dx, -dy);
    last = {x: e.screenX, y: e.screenY};
    e.preventDefault();
  }, true);
  document.addEventListener('mouseup', function () { last = null; }, true);
  document.addEventListener('click', function (e) {
    if (!moved) return;
    moved = false;
    e.preventDefault();
    e.stopPropagation();
  }, true);
})();
)JS";

void AddDragScrolling(QWebEnginePage* page) {
  QWebEngineScript script;
  script.setName(QStringLiteral("vz-drag-scroll"));
  script.setSourceCode(QString::fromUtf8(kDragScrollScript));
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setRunsOnSubFrames(true);
  page->scripts().insert(script);
}

// The client is asked while the page lives; the page goes before its client.
class ClientPage : public QWebEnginePage {
 public:
  ClientPage(QWebEngineProfile* profile, QObject* parent, VZWebPageClient* client)
      : QWebEnginePage(profile, parent), m_pClient(client) {}
  void Detach() { m_pClient = nullptr; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    return m_pClient ? m_pClient->AcceptNavigation(url, type, isMainFrame) : false;
  }
  QWebEnginePage* createWindow(WebWindowType) override {
    if (m_pClient) m_pClient->AcceptNewWindow();
    return nullptr;
  }
  void javaScriptAlert(const QUrl&, const QString& message) override {
    if (m_pClient) m_pClient->ScriptAlert(message);
  }
  bool javaScriptConfirm(const QUrl&, const QString& message) override {
    return m_pClient ? m_pClient->ScriptConfirm(message) : false;
  }

 private:
  VZWebPageClient* m_pClient;
};

class ClientRequests : public QWebEngineUrlRequestInterceptor {
 public:
  ClientRequests(QObject* parent, VZWebPageClient* client)
      : QWebEngineUrlRequestInterceptor(parent), m_pClient(client) {}
  void Detach() { m_pClient = nullptr; }
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const auto type = info.resourceType();
    const bool frame = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
                       type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
    if (!m_pClient || !m_pClient->AcceptRequest(info.requestUrl(), frame)) info.block(true);
  }

 private:
  VZWebPageClient* m_pClient;
};

VZWebLoadingInfo InfoOf(const QWebEngineLoadingInfo& info) {
  VZWebLoadingInfo out;
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      out.status = VZWebLoadingInfo::Status::kStarted;
      break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      out.status = VZWebLoadingInfo::Status::kStopped;
      break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      out.status = VZWebLoadingInfo::Status::kSucceeded;
      break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      out.status = VZWebLoadingInfo::Status::kFailed;
      break;
  }
  out.url = info.url();
  out.httpStatus = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
  out.errorCode = info.errorCode();
  return out;
}

}  // namespace

VZEnginePage::VZEnginePage(QWidget* parent, VZWebPageClient* client, QWebEngineProfile* profile,
                           VZWebProfileKind kind, const VZWebPageSettings& settings)
    : m_pView(new QWebEngineView(parent)), m_pClient(client), m_kind(kind) {
  auto* page = new ClientPage(profile, m_pView, client);
  page->setUrlRequestInterceptor(new ClientRequests(page, client));
  QWebEngineSettings* s = page->settings();
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, settings.scripts);
  s->setAttribute(QWebEngineSettings::ShowScrollBars, settings.scrollBars);
  if (settings.unknownSchemes) s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
  if (settings.locked) {
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  }
  if (settings.dragScrolls) AddDragScrolling(page);
  m_pView->setPage(page);
  if (!settings.contextMenu) m_pView->setContextMenuPolicy(Qt::NoContextMenu);
  Connect();
}

VZEnginePage::~VZEnginePage() {
  *m_alive = false;
  if (!m_pView) return;
  QWebEnginePage* page = m_pView->page();
  if (auto* own = dynamic_cast<ClientPage*>(page)) {
    own->Detach();
    if (auto* requests = own->findChild<ClientRequests*>()) requests->Detach();
  }
  delete m_pView.data();
}

void VZEnginePage::Connect() {
  QWebEnginePage* page = m_pView->page();
  // Whatever the page says while it goes is not passed on.
  auto live = [alive = m_alive, client = m_pClient]() -> VZWebPageClient* {
    return *alive ? client : nullptr;
  };
  QObject::connect(page, &QWebEnginePage::loadStarted, m_pView, [live] {
    if (VZWebPageClient* c = live()) c->LoadStarted();
  });
  QObject::connect(page, &QWebEnginePage::loadProgress, m_pView, [live](int percent) {
    if (VZWebPageClient* c = live()) c->LoadProgress(percent);
  });
  QObject::connect(page, &QWebEnginePage::loadingChanged, m_pView, [live](const QWebEngineLoadingInfo& info) {
    if (VZWebPageClient* c = live()) c->LoadingChanged(InfoOf(info));
  });
  QObject::connect(page, &QWebEnginePage::loadFinished, m_pView, [live](bool ok) {
    if (VZWebPageClient* c = live()) c->LoadFinished(ok);
  });
  QObject::connect(page, &QWebEnginePage::urlChanged, m_pView, [live](const QUrl& url) {
    if (VZWebPageClient* c = live()) c->UrlChanged(url);
  });
  QObject::connect(page, &QWebEnginePage::titleChanged, m_pView, [live](const QString& title) {
    if (VZWebPageClient* c = live()) c->TitleChanged(title);
  });
}

void VZEnginePage::Load(const QUrl& url) {
  m_pView->page()->load(url);
}

void VZEnginePage::SetHtml(const QString& html, const QUrl& baseUrl) {
  m_pView->page()->setHtml(html, baseUrl);
}

void VZEnginePage::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
  if (!done) {
    m_pView->page()->runJavaScript(script);
    return;
  }
  m_pView->page()->runJavaScript(script, [alive = m_alive, done = std::move(done)](const QVariant& result) {
    if (*alive) done(result);
  });
}

void VZEnginePage::PlainText(std::function<void(const QString&)> done) {
  m_pView->page()->toPlainText([alive = m_alive, done = std::move(done)](const QString& text) {
    if (*alive) done(text);
  });
}

QUrl VZEnginePage::Url() const {
  return m_pView->page()->url();
}

QString VZEnginePage::Title() const {
  return m_pView->page()->title();
}

void VZEnginePage::Stop() {
  m_pView->page()->triggerAction(QWebEnginePage::Stop);
}

void VZEnginePage::Reload() {
  m_pView->page()->triggerAction(QWebEnginePage::Reload);
}

bool VZEnginePage::CanGoBack() const {
  return m_pView->page()->history()->canGoBack();
}

void VZEnginePage::GoBack() {
  m_pView->page()->triggerAction(QWebEnginePage::Back);
}

void VZEnginePage::SetBackgroundColor(const QColor& color) {
  m_pView->page()->setBackgroundColor(color);
}

void VZEnginePage::SetZoomFactor(double factor) {
  m_pView->setZoomFactor(factor);
}

double VZEnginePage::ZoomFactor() const {
  return m_pView->zoomFactor();
}

#include "platform/web/engine/web_engine_plugin.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include "platform/web/engine/web_engine_page.h"

namespace {

QByteArray MimeTypeOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "html" || suffix == "htm" || suffix == "php") return "text/html";
  if (suffix == "css") return "text/css";
  if (suffix == "js") return "application/javascript";
  if (suffix == "png") return "image/png";
  if (suffix == "jpg" || suffix == "jpeg") return "image/jpeg";
  if (suffix == "gif") return "image/gif";
  if (suffix == "svg") return "image/svg+xml";
  return "application/octet-stream";
}

void RefuseThirdPartyCookies(QWebEngineProfile* profile) {
  profile->cookieStore()->setCookieFilter(
      [](const QWebEngineCookieStore::FilterRequest& request) { return !request.thirdParty; });
}

}  // namespace

class VZEngineRequestReporter : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (!m_reporter) return;
    VZWebRequestInfo r;
    r.url = info.requestUrl();
    r.firstPartyUrl = info.firstPartyUrl();
    r.initiator = info.initiator();
    r.method = info.requestMethod();
    r.mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    m_reporter(r);
  }
  std::function<void(const VZWebRequestInfo&)> m_reporter;
};

class VZEngineSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QString path =
        (m_resolver && job->requestMethod() == "GET") ? m_resolver(job->requestUrl()) : QString();
    if (path.isEmpty()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    job->reply(MimeTypeOf(path), file);
  }
  std::function<QString(const QUrl&)> m_resolver;
};

namespace {

VZEngineRequestReporter* AttachReporter(QWebEngineProfile* profile,
                                        const std::function<void(const VZWebRequestInfo&)>& reporter) {
  auto* attached = new VZEngineRequestReporter(profile);
  attached->m_reporter = reporter;
  profile->setUrlRequestInterceptor(attached);
  return attached;
}

}  // namespace

void VZWebEnginePlugin::RegisterScheme(const QByteArray& name) {
  if (!m_scheme.isEmpty()) return;
  m_scheme = name;
  // The engine takes schemes until its context starts with the first profile or page, which is later
  // than this: the plugin is loaded for the first web view, and this runs first.
  QWebEngineUrlScheme scheme(name);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  // Not a secure scheme: local copies keep loading their pictures from the web hosts over plain HTTP.
  scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* VZWebEnginePlugin::AppProfile() {
  if (m_pAppProfile) return m_pAppProfile;
  QObject* app = QCoreApplication::instance();
  // An unnamed profile keeps everything in memory; a named one under the storage path.
  auto* profile =
      m_storagePath.isEmpty() ? new QWebEngineProfile(app) : new QWebEngineProfile(QStringLiteral("vz"), app);
  if (!m_storagePath.isEmpty()) {
    profile->setPersistentStoragePath(m_storagePath);
    profile->setCachePath(m_storagePath + QStringLiteral("/cache"));
  }
  m_pReporter = AttachReporter(profile, m_reporter);
  m_pHandler = new VZEngineSchemeHandler(profile);
  m_pHandler->m_resolver = m_resolver;
  if (!m_scheme.isEmpty()) profile->installUrlSchemeHandler(m_scheme, m_pHandler);
  if (!m_bAcceptAll) RefuseThirdPartyCookies(profile);
  m_pAppProfile = profile;
  return profile;
}

QWebEngineProfile* VZWebEnginePlugin::PrivateProfile() {
  if (m_pPrivateProfile) return m_pPrivateProfile;
  // An unnamed profile is off the record; the cache is kept in memory and cookies never persist.
  auto* profile = new QWebEngineProfile(QCoreApplication::instance());
  profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  m_pPrivateReporter = AttachReporter(profile, m_reporter);
  QWebEngineProfile* shared = AppProfile();
  QObject::connect(profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, shared,
                   [shared](const QNetworkCookie& cookie) { shared->cookieStore()->setCookie(cookie); });
  RefuseThirdPartyCookies(profile);
  m_pPrivateProfile = profile;
  return profile;
}

VZWebEnginePage* VZWebEnginePlugin::CreatePage(QWidget* parent, VZWebPageClient* client,
                                               VZWebProfileKind kind, const VZWebPageSettings& settings) {
  return new VZEnginePage(parent, client, ProfileOf(kind), kind, settings);
}

void VZWebEnginePlugin::SetRequestReporter(std::function<void(const VZWebRequestInfo&)> reporter) {
  m_reporter = std::move(reporter);
  if (m_pAppProfile) m_pReporter->m_reporter = m_reporter;
  if (m_pPrivateProfile) m_pPrivateReporter->m_reporter = m_reporter;
}

void VZWebEnginePlugin::SetSchemeResolver(std::function<QString(const QUrl&)> resolver) {
  m_resolver = std::move(resolver);
  if (m_pAppProfile) m_pHandler->m_resolver = m_resolver;
}

void VZWebEnginePlugin::AcceptAllCookies() {
  m_bAcceptAll = true;
  if (m_pAppProfile) m_pAppProfile->cookieStore()->setCookieFilter(nullptr);
}

void VZWebEnginePlugin::StoreCookie(const QNetworkCookie& cookie) {
  AppProfile()->cookieStore()->setCookie(cookie);
}

void VZWebEnginePlugin::DeleteCookie(const QNetworkCookie& cookie) {
  AppProfile()->cookieStore()->deleteCookie(cookie);
}

void VZWebEnginePlugin::WatchCookies(std::function<void(const QNetworkCookie&, bool added)> watcher,
                                     QObject* context) {
  QWebEngineCookieStore* store = AppProfile()->cookieStore();
  if (!context) context = store;
  QObject::connect(store, &QWebEngineCookieStore::cookieAdded, context,
                   [watcher](const QNetworkCookie& cookie) { watcher(cookie, true); });
  QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, context,
                   [watcher](const QNetworkCookie& cookie) { watcher(cookie, false); });
  store->loadAllCookies();
}

VZWebProfileFacts VZWebEnginePlugin::Facts(VZWebProfileKind kind) {
  QWebEngineProfile* profile = ProfileOf(kind);
  VZWebProfileFacts facts;
  facts.storagePath = profile->isOffTheRecord() ? QString() : profile->persistentStoragePath();
  facts.offTheRecord = profile->isOffTheRecord();
  facts.memoryCache = profile->httpCacheType() == QWebEngineProfile::MemoryHttpCache;
  facts.persistentCookies = profile->persistentCookiesPolicy() != QWebEngineProfile::NoPersistentCookies;
  return facts;
}

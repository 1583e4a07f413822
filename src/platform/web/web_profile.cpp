#include "platform/web/web_profile.h"

#include <map>

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include "platform/web/web_scheme.h"

namespace {

QString g_strStoragePath;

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

}  // namespace

class VZWebRequestReporter : public QWebEngineUrlRequestInterceptor {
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

std::map<QString, std::function<QString(const QUrl&)>>& HostResolvers() {
  static std::map<QString, std::function<QString(const QUrl&)>> resolvers;
  return resolvers;
}

class VZLocalPageHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const auto host = HostResolvers().find(job->requestUrl().host());
    const std::function<QString(const QUrl&)>& resolver =
        host != HostResolvers().end() ? host->second : m_resolver;
    const QString path = (resolver && job->requestMethod() == "GET") ? resolver(job->requestUrl()) : QString();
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

VZWebRequestReporter* AttachReporter(QWebEngineProfile* profile,
                                     const std::function<void(const VZWebRequestInfo&)>& reporter) {
  auto* attached = new VZWebRequestReporter(profile);
  attached->m_reporter = reporter;
  profile->setUrlRequestInterceptor(attached);
  return attached;
}

void RefuseThirdPartyCookies(QWebEngineProfile* profile) {
  profile->cookieStore()->setCookieFilter(
      [](const QWebEngineCookieStore::FilterRequest& request) { return !request.thirdParty; });
}

}  // namespace

void VZPrepareWebEngineProcess() {
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  static bool registered = false;
  if (registered) return;
  registered = true;
  QWebEngineUrlScheme scheme(kVZWebCacheScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  // Not a secure scheme: local copies keep loading their pictures from the web hosts over plain HTTP.
  scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void VZWebProfile::SetStoragePath(const QString& path) {
  g_strStoragePath = path;
}

VZWebProfile& VZWebProfile::Instance() {
  static VZWebProfile profile;
  return profile;
}

void VZWebProfile::Build() {
  QObject* app = QCoreApplication::instance();
  // An unnamed profile keeps everything in memory; a named one under the storage path.
  auto* profile = g_strStoragePath.isEmpty() ? new QWebEngineProfile(app)
                                             : new QWebEngineProfile(QStringLiteral("vz"), app);
  if (!g_strStoragePath.isEmpty()) {
    profile->setPersistentStoragePath(g_strStoragePath);
    profile->setCachePath(g_strStoragePath + QStringLiteral("/cache"));
  }
  m_pReporter = AttachReporter(profile, m_reporter);
  m_pHandler = new VZLocalPageHandler(profile);
  m_pHandler->m_resolver = m_resolver;
  profile->installUrlSchemeHandler(kVZWebCacheScheme, m_pHandler);
  if (!m_bAcceptAll) RefuseThirdPartyCookies(profile);
  m_pProfile = profile;
}

QWebEngineProfile* VZWebProfile::Profile() {
  if (!m_pProfile) Build();
  return m_pProfile;
}

void VZWebProfile::BuildPrivate() {
  // An unnamed profile is off the record; the cache is kept in memory and cookies never persist.
  auto* profile = new QWebEngineProfile(QCoreApplication::instance());
  profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  m_pPrivateReporter = AttachReporter(profile, m_reporter);
  QWebEngineProfile* shared = Profile();
  QObject::connect(profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, shared,
                   [shared](const QNetworkCookie& cookie) { shared->cookieStore()->setCookie(cookie); });
  RefuseThirdPartyCookies(profile);
  m_pPrivateProfile = profile;
}

QWebEngineProfile* VZWebProfile::PrivateProfile() {
  if (!m_pPrivateProfile) BuildPrivate();
  return m_pPrivateProfile;
}

void VZWebProfile::SetRequestReporter(std::function<void(const VZWebRequestInfo&)> reporter) {
  m_reporter = std::move(reporter);
  if (m_pProfile) m_pReporter->m_reporter = m_reporter;
  if (m_pPrivateProfile) m_pPrivateReporter->m_reporter = m_reporter;
}

void VZWebProfile::SetLocalFileResolver(std::function<QString(const QUrl&)> resolver) {
  m_resolver = std::move(resolver);
  if (m_pProfile) m_pHandler->m_resolver = m_resolver;
}

void VZWebProfile::SetHostResolver(const QString& host, std::function<QString(const QUrl&)> resolver) {
  if (resolver) {
    HostResolvers()[host] = std::move(resolver);
  } else {
    HostResolvers().erase(host);
  }
}

void VZWebProfile::AcceptAllCookies() {
  m_bAcceptAll = true;
  if (m_pProfile) m_pProfile->cookieStore()->setCookieFilter(nullptr);
}

void VZWebProfile::StoreCookie(const QString& name, const QString& value, const QString& domain,
                               const QString& path) {
  if (name.isEmpty() || domain.isEmpty()) return;
  QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
  cookie.setDomain(domain);
  cookie.setPath(path.isEmpty() ? QStringLiteral("/") : path);
  Profile()->cookieStore()->setCookie(cookie);
}

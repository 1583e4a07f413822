#include "platform/web/web_profile.h"

#include <map>

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include "kit/vz_trace.h"
#include "platform/plugin_module.h"
#include "platform/web_scheme.h"

namespace {

Q_LOGGING_CATEGORY(lcVZWebEngine, "vz.web")
// The start-up benchmark reads the plugin's load time from this category's line.
Q_LOGGING_CATEGORY(lcVZWebTiming, "vz.timing", QtWarningMsg)

QString g_strStoragePath;

std::map<QString, std::function<QString(const QUrl&)>>& HostResolvers() {
  static std::map<QString, std::function<QString(const QUrl&)>> resolvers;
  return resolvers;
}

}  // namespace

void VZPrepareWebEngineProcess() {
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void VZWebProfile::SetStoragePath(const QString& path) {
  g_strStoragePath = path;
  VZWebProfile& profile = Instance();
  if (profile.m_pEngine) profile.m_pEngine->SetStoragePath(path);
}

VZWebProfile& VZWebProfile::Instance() {
  static VZWebProfile profile;
  return profile;
}

VZWebEngine* VZWebProfile::Engine() {
  if (!m_bLoadTried) {
    m_bLoadTried = true;
    m_pEngine = Load();
  }
  return m_pEngine;
}

VZWebEngine* VZWebProfile::Load() {
  if (!QCoreApplication::instance()) return nullptr;
  // Loaded after the application object, the engine renders only through the GL contexts it shares.
  if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
    qCWarning(lcVZWebEngine,
              "no web engine: VZPrepareWebEngineProcess was not called before the application");
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  QElapsedTimer clock;
  clock.start();
  auto* engine = VZLoadPluginModule<VZWebEngine>(kEngineModule, lcVZWebEngine(), "the web engine plugin");
  if (!engine) return nullptr;
  // The scheme first: the engine takes schemes until its first profile or page.
  engine->RegisterScheme(kVZWebCacheScheme);
  engine->SetStoragePath(g_strStoragePath);
  engine->SetRequestReporter([this](const VZWebRequestInfo& info) {
    if (m_reporter) m_reporter(info);
  });
  engine->SetSchemeResolver([this](const QUrl& url) {
    const auto host = HostResolvers().find(url.host());
    if (host != HostResolvers().end()) return host->second(url);
    return m_resolver ? m_resolver(url) : QString();
  });
  if (m_bAcceptAll) engine->AcceptAllCookies();
  for (const QNetworkCookie& cookie : m_pendingCookies) engine->StoreCookie(cookie);
  m_pendingCookies.clear();
  qCDebug(lcVZWebTiming, "web engine loaded in %lld ms", static_cast<long long>(clock.elapsed()));
  return engine;
}

void VZWebProfile::SetRequestReporter(std::function<void(const VZWebRequestInfo&)> reporter) {
  m_reporter = std::move(reporter);
}

void VZWebProfile::SetLocalFileResolver(std::function<QString(const QUrl&)> resolver) {
  m_resolver = std::move(resolver);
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
  if (m_pEngine) m_pEngine->AcceptAllCookies();
}

void VZWebProfile::StoreCookie(const QString& name, const QString& value, const QString& domain,
                               const QString& path) {
  if (name.isEmpty() || domain.isEmpty()) return;
  QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
  cookie.setDomain(domain);
  cookie.setPath(path.isEmpty() ? QStringLiteral("/") : path);
  // Before the engine is loaded the cookie waits for it; no page can ask for it meanwhile.
  if (m_pEngine) {
    m_pEngine->StoreCookie(cookie);
  } else {
    m_pendingCookies.push_back(cookie);
  }
}

void VZWebProfile::WatchCookies(std::function<void(const QNetworkCookie&, bool added)> watcher,
                                QObject* context) {
  if (VZWebEngine* engine = Engine()) engine->WatchCookies(std::move(watcher), context);
}

void VZWebProfile::DeleteCookie(const QNetworkCookie& cookie) {
  if (VZWebEngine* engine = Engine()) engine->DeleteCookie(cookie);
}

VZWebProfileFacts VZWebProfile::Facts(VZWebProfileKind profile) {
  VZWebEngine* engine = Engine();
  return engine ? engine->Facts(profile) : VZWebProfileFacts{};
}

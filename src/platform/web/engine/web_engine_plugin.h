// The web engine plugin: the app's two profiles (the app's one, kept under the storage folder, and the
// off-the-record one whose cookies are handed on to it), the interceptor that reports each request, the
// handler of the app's own scheme, and the pages on them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtPlugin>

#include "platform/web/web_engine.h"

class QWebEngineProfile;
class VZEngineRequestReporter;
class VZEngineSchemeHandler;

class VZWebEnginePlugin : public QObject, public VZWebEngine {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID VZWebEngine_iid)
  Q_INTERFACES(VZWebEngine)

 public:
  void RegisterScheme(const QByteArray& scheme) override;
  void SetStoragePath(const QString& path) override { m_storagePath = path; }
  VZWebEnginePage* CreatePage(QWidget* parent, VZWebPageClient* client, VZWebProfileKind profile,
                              const VZWebPageSettings& settings) override;
  void SetRequestReporter(std::function<void(const VZWebRequestInfo&)> reporter) override;
  void SetSchemeResolver(std::function<QString(const QUrl&)> resolver) override;
  void AcceptAllCookies() override;
  void StoreCookie(const QNetworkCookie& cookie) override;
  void DeleteCookie(const QNetworkCookie& cookie) override;
  void WatchCookies(std::function<void(const QNetworkCookie&, bool added)> watcher,
                    QObject* context) override;
  VZWebProfileFacts Facts(VZWebProfileKind profile) override;

 private:
  QWebEngineProfile* AppProfile();
  QWebEngineProfile* PrivateProfile();
  QWebEngineProfile* ProfileOf(VZWebProfileKind kind) {
    return kind == VZWebProfileKind::kPrivate ? PrivateProfile() : AppProfile();
  }

  QString m_storagePath;
  QByteArray m_scheme;
  QPointer<QWebEngineProfile> m_pAppProfile;
  QPointer<QWebEngineProfile> m_pPrivateProfile;
  VZEngineRequestReporter* m_pReporter = nullptr;
  VZEngineRequestReporter* m_pPrivateReporter = nullptr;
  VZEngineSchemeHandler* m_pHandler = nullptr;
  std::function<void(const VZWebRequestInfo&)> m_reporter;
  std::function<QString(const QUrl&)> m_resolver;
  bool m_bAcceptAll = false;
};

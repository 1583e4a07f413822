// The app's web engine set-up: the process switches it needs before the application object exists, and
// the one profile every web view uses, with the interceptor that reports each request, the handler of the
// app's own scheme that serves local page copies, and the cookie store.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QWebEngineProfile;
class VZWebRequestReporter;
class VZLocalPageHandler;

// One request a web view makes (pages, frames, images, scripts, background loads).
struct VZWebRequestInfo {
  QUrl url;
  QUrl firstPartyUrl;
  QUrl initiator;
  QByteArray method;
  bool mainFrame = false;
};

// Call before the QApplication is made: turns the engine's sandbox off when running as root (it refuses
// to start there otherwise) and registers the app's own scheme.
void VZPrepareWebEngineProcess();

class VZWebProfile {
 public:
  // Where the profile keeps its cookies and HTTP cache; an empty path (the default) keeps nothing on disk.
  // Takes effect for a profile not made yet.
  static void SetStoragePath(const QString& path);
  // The process-wide profile, made on first use after the application object.
  static VZWebProfile& Instance();

  QWebEngineProfile* Profile();
  // An off-the-record profile for loads whose address carries credentials: nothing of it reaches the disk
  // (no HTTP cache, no cookie or history files) and it sends none of the app profile's cookies; the
  // cookies its pages set are handed on to the app profile, so the sites stay logged in. Its requests are
  // reported like the app profile's.
  QWebEngineProfile* PrivateProfile();
  // Sees every request of every web view, on the main thread, before it is sent. Empty removes it.
  void SetRequestReporter(std::function<void(const VZWebRequestInfo&)> reporter);
  // Serves "vzcache://" URLs: the resolver answers the file to send, or a null text to refuse.
  void SetLocalFileResolver(std::function<QString(const QUrl&)> resolver);
  // Serves "vzcache://<host>/..." of one host with a resolver of its own (ahead of the one above); an
  // empty resolver removes it. Main thread only.
  static void SetHostResolver(const QString& host, std::function<QString(const QUrl&)> resolver);

  // Cookies: by default only cookies of the main document's site are accepted; AcceptAllCookies lifts
  // that for good. StoreCookie sets one cookie for the domain.
  void AcceptAllCookies();
  void StoreCookie(const QString& name, const QString& value, const QString& domain, const QString& path);
  bool AcceptsAllCookies() const { return m_bAcceptAll; }

 private:
  VZWebProfile() = default;
  void Build();
  void BuildPrivate();

  QPointer<QWebEngineProfile> m_pProfile;
  QPointer<QWebEngineProfile> m_pPrivateProfile;
  VZWebRequestReporter* m_pReporter = nullptr;
  VZWebRequestReporter* m_pPrivateReporter = nullptr;
  VZLocalPageHandler* m_pHandler = nullptr;
  std::function<void(const VZWebRequestInfo&)> m_reporter;
  std::function<QString(const QUrl&)> m_resolver;
  bool m_bAcceptAll = false;
};

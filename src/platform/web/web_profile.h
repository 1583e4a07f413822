// The app's web engine set-up: the process switches it needs before the application object exists, the
// engine plugin loaded on first use, and what the app asks of the one profile every web view uses (the
// interceptor that reports each request, the handler of the app's own scheme that serves local page
// copies, the cookie store). What is asked before the engine is loaded is handed to it when it is.
#pragma once

#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

#include "platform/web/web_engine.h"

// Call before the QApplication is made: turns the engine's sandbox off when running as root (it refuses
// to start there otherwise) and lets the engine share the application's GL contexts. Loads nothing.
void VZPrepareWebEngineProcess();

class VZWebProfile {
 public:
  // The engine plugin's file name; it is looked for next to the program, in its "lib" folder, then in
  // the application's library paths.
  static constexpr char kEngineModule[] = "libvz_web_engine.so";

  // Where the profile keeps its cookies and HTTP cache; an empty path (the default) keeps nothing on disk.
  // Takes effect for a profile not made yet.
  static void SetStoragePath(const QString& path);
  // The process-wide profile.
  static VZWebProfile& Instance();

  // The engine, loaded on the first call (after the application object); null when it cannot be loaded.
  VZWebEngine* Engine();
  bool IsEngineLoaded() const { return m_pEngine != nullptr; }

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
  // Sees each cookie of the app profile as it is added (true) or removed, the stored ones included, while
  // context lives (for good without one); loads the engine.
  void WatchCookies(std::function<void(const QNetworkCookie&, bool added)> watcher,
                    QObject* context = nullptr);
  void DeleteCookie(const QNetworkCookie& cookie);
  // What the profile keeps; loads the engine (a default when it cannot be loaded).
  VZWebProfileFacts Facts(VZWebProfileKind profile);

 private:
  VZWebProfile() = default;
  VZWebEngine* Load();

  VZWebEngine* m_pEngine = nullptr;
  bool m_bLoadTried = false;
  std::function<void(const VZWebRequestInfo&)> m_reporter;
  std::function<QString(const QUrl&)> m_resolver;
  std::vector<QNetworkCookie> m_pendingCookies;
  bool m_bAcceptAll = false;
};

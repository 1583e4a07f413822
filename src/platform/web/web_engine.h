// The web engine as the rest of the app sees it. Everything that touches QtWebEngine lives in one plugin
// (vz_web_engine), loaded when the first web view is made: the engine's hundred libraries stay out of the
// program's start. Both sides include this header only; the plugin implements VZWebEngine and the pages it
// makes, the app implements the page clients.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>
#include <functional>

class QObject;
class QWidget;

// One request a web view makes (pages, frames, images, scripts, background loads).
struct VZWebRequestInfo {
  QUrl url;
  QUrl firstPartyUrl;
  QUrl initiator;
  QByteArray method;
  bool mainFrame = false;
};

// The engine's navigation types, by the engine's own numbers.
enum VZWebNavigationType : int {
  kVZWebNavigationLinkClicked = 0,
  kVZWebNavigationTyped = 1,
  kVZWebNavigationFormSubmitted = 2,
  kVZWebNavigationBackForward = 3,
  kVZWebNavigationReload = 4,
  kVZWebNavigationOther = 5,
  kVZWebNavigationRedirect = 6,
};

// How a load stands when the engine reports it (started, or how it ended).
struct VZWebLoadingInfo {
  enum class Status { kStarted, kStopped, kSucceeded, kFailed };
  Status status = Status::kStarted;
  QUrl url;
  // The error is an HTTP status the page came back with (its code is the status).
  bool httpStatus = false;
  int errorCode = 0;
};

// The profile a page sits on: the app's one profile, or the off-the-record one for loads whose address
// carries credentials.
enum class VZWebProfileKind { kApp, kPrivate };

// What a page's settings are when it is made.
struct VZWebPageSettings {
  bool scripts = true;
  // Links of schemes the engine does not know reach the navigation decision.
  bool unknownSchemes = false;
  bool scrollBars = true;
  bool contextMenu = true;
  // A drag of the mouse scrolls the page and selects no text, as a finger's drag on the phone does; text
  // fields keep their own selection. Every web view of the app is one a finger drags.
  bool dragScrolls = true;
  // Inline pages only: no plugins, no DNS prefetch, no local content reaching out.
  bool locked = false;
};

// What a page asks and tells the widget that shows it, on the main thread.
class VZWebPageClient {
 public:
  // false cancels the navigation.
  virtual bool AcceptNavigation(const QUrl& url, int type, bool isMainFrame) = 0;
  // false refuses a page's new window (target="_blank").
  virtual bool AcceptNewWindow() = 0;
  // Each request of the page before it is sent; frame tells a frame document. false blocks it.
  virtual bool AcceptRequest(const QUrl& url, bool frame) = 0;
  virtual void ScriptAlert(const QString& message) = 0;
  virtual bool ScriptConfirm(const QString& message) = 0;
  virtual void LoadStarted() = 0;
  virtual void LoadProgress(int percent) = 0;
  virtual void LoadingChanged(const VZWebLoadingInfo& info) = 0;
  virtual void LoadFinished(bool ok) = 0;
  virtual void UrlChanged(const QUrl& url) = 0;
  virtual void TitleChanged(const QString& title) = 0;

 protected:
  ~VZWebPageClient() = default;
};

// One page of the engine and the widget that shows it; deleting it deletes both.
class VZWebEnginePage {
 public:
  virtual ~VZWebEnginePage() = default;
  virtual QWidget* Widget() = 0;
  virtual void Load(const QUrl& url) = 0;
  virtual void SetHtml(const QString& html, const QUrl& baseUrl) = 0;
  // done gets the result on the main thread, unless the page went first.
  virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
  virtual void PlainText(std::function<void(const QString&)> done) = 0;
  virtual QUrl Url() const = 0;
  virtual QString Title() const = 0;
  virtual void Stop() = 0;
  virtual void Reload() = 0;
  virtual bool CanGoBack() const = 0;
  virtual void GoBack() = 0;
  virtual void SetBackgroundColor(const QColor& color) = 0;
  virtual void SetZoomFactor(double factor) = 0;
  virtual double ZoomFactor() const = 0;
  virtual VZWebProfileKind Profile() const = 0;
};

// What a profile keeps, as the engine says it.
struct VZWebProfileFacts {
  QString storagePath;
  bool offTheRecord = false;
  bool memoryCache = false;
  bool persistentCookies = false;
};

// The engine: its profiles and the pages on them. Made once, after the application object.
class VZWebEngine {
 public:
  virtual ~VZWebEngine() = default;
  // Registers the app's own scheme; before any profile or page is made.
  virtual void RegisterScheme(const QByteArray& scheme) = 0;
  // The app profile's storage folder (empty: nothing on disk); before the first page.
  virtual void SetStoragePath(const QString& path) = 0;
  virtual VZWebEnginePage* CreatePage(QWidget* parent, VZWebPageClient* client, VZWebProfileKind profile,
                                      const VZWebPageSettings& settings) = 0;
  // Sees every request of every profile's pages before it is sent.
  virtual void SetRequestReporter(std::function<void(const VZWebRequestInfo&)> reporter) = 0;
  // Serves the app's scheme: the resolver answers the file to send, or a null text to refuse.
  virtual void SetSchemeResolver(std::function<QString(const QUrl&)> resolver) = 0;
  // Cookies of the app profile: by default only those of the main document's site are accepted.
  virtual void AcceptAllCookies() = 0;
  virtual void StoreCookie(const QNetworkCookie& cookie) = 0;
  virtual void DeleteCookie(const QNetworkCookie& cookie) = 0;
  // Sees each cookie of the app profile as it is added (true) or removed, those stored before included,
  // while context lives (for good without one).
  virtual void WatchCookies(std::function<void(const QNetworkCookie&, bool added)> watcher,
                            QObject* context) = 0;
  virtual VZWebProfileFacts Facts(VZWebProfileKind profile) = 0;
};

#define VZWebEngine_iid "vz.WebEngine/1"
Q_DECLARE_INTERFACE(VZWebEngine, VZWebEngine_iid)

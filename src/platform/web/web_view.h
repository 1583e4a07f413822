// VZWebView: the app's web view over the web engine, on the app's one profile. It loads URLs or HTML,
// runs scripts, and shows every navigation to a hook before it starts (the page bridge sees app-internal
// and "client.html?action=" links this way; their "^" arrives percent-encoded as "%5E").
#pragma once

#include <QUrl>
#include <QVariant>
#include <QWebEngineView>
#include <functional>

// One navigation as the hook sees it. pageUrl is the page the navigating frame shows now; a navigation
// of a frame inside the page has isMainFrame false.
struct VZWebNavigation {
  QUrl url;
  QUrl pageUrl;
  bool isMainFrame = false;
  int type = 0;  // QWebEnginePage::NavigationType
};

class VZWebView : public QWebEngineView {
 public:
  explicit VZWebView(QWidget* parent = nullptr);
  ~VZWebView() override;

  void LoadUrl(const QUrl& url);
  void LoadHtml(const QString& html, const QUrl& baseUrl = QUrl());
  // Runs the script in the page; done gets its result on the main thread.
  void RunScript(const QString& script, std::function<void(const QVariant&)> done = {});

  // Sees every navigation before it starts; false cancels it. Without a hook every navigation proceeds.
  void SetNavigationHook(std::function<bool(const VZWebNavigation&)> hook);
  // Called when a load ends: ok false for a failed or cancelled load; httpStatus is the HTTP status the
  // engine reported for it (0 when none).
  void SetLoadFinishedHook(std::function<void(bool ok, int httpStatus)> hook);

  bool IsLoading() const { return m_bLoading; }
  void StopLoading();

 private:
  friend class VZWebPage;
  bool AcceptNavigation(const VZWebNavigation& navigation);

  std::function<bool(const VZWebNavigation&)> m_navigationHook;
  std::function<void(bool, int)> m_loadFinishedHook;
  bool m_bLoading = false;
  int m_nLastHttpStatus = 0;
};

// A web view that is never shown and loads url; done(ok) runs once, when that load ends. The caller owns
// the returned object (delete it later, never inside done).
QObject* VZCreateHiddenWebView(const QUrl& url, std::function<void(bool ok)> done);

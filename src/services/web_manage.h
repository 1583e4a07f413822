// VZWebManage: the one web-page manager. It keeps the page list "url.dat" (versions and expiry of the web
// pages the app keeps local copies of), the client identity query those pages are asked with, the local
// copies under "myCache/article/<id>/", hidden preloading web views, the web views' overlays, and acts on
// app-internal links, statistics links and cookie links. Credential and cookie actions run only for pages
// of the configured web hosts.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "services/url_cache.h"

class QNetworkAccessManager;

// One entry of the page list; a null text is an absent field.
struct VZJwURLdata {
  QString pid;
  QString pver;
  QString ptime;
  QString ppath;
};

// What the manager asks of the web views and the UI above it. The app installs the web-engine backed
// implementation at start-up; without one, nothing is shown and no hidden web view is made.
class IVZWebManageUpcalls {
 public:
  virtual ~IVZWebManageUpcalls() = default;
  // A hidden web view (never shown) that loads url through the app's web stack and calls done once when
  // that load ends. The manager owns the object. Null when no web view can be made.
  virtual QObject* CreateHiddenWebView(const QString& url, std::function<void(bool ok)> done) = 0;
  // The same for an address that carries credentials: loaded in a private session that keeps nothing on
  // disk and sends none of the web views' cookies (the news-site login).
  virtual QObject* CreatePrivateHiddenWebView(const QString& url, std::function<void(bool ok)> done) = 0;
  // The failure and loading overlays over a web view.
  virtual void AddErrorView(QObject* webView) = 0;
  virtual void RemoveErrorView() = 0;
  virtual void AddLoadingView(QObject* webView) = 0;
  virtual void RemoveLoadingView() = 0;
  // The login page, and going back one page.
  virtual void ShowLoginSignDlg() = 0;
  virtual void GoBack() = 0;
  // The web views' cookie store: accept every cookie from now on; store one cookie.
  virtual void AcceptAllCookies() = 0;
  virtual void StoreCookie(const QString& name, const QString& value, const QString& domain,
                           const QString& path) = 0;
};

class CNoWebManageUpcalls : public IVZWebManageUpcalls {
 public:
  QObject* CreateHiddenWebView(const QString&, std::function<void(bool)>) override { return nullptr; }
  QObject* CreatePrivateHiddenWebView(const QString&, std::function<void(bool)>) override { return nullptr; }
  void AddErrorView(QObject*) override {}
  void RemoveErrorView() override {}
  void AddLoadingView(QObject*) override {}
  void RemoveLoadingView() override {}
  void ShowLoginSignDlg() override {}
  void GoBack() override {}
  void AcceptAllCookies() override {}
  void StoreCookie(const QString&, const QString&, const QString&, const QString&) override {}
};

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
IVZWebManageUpcalls* VZSetWebManageUpcalls(IVZWebManageUpcalls* upcalls);
// The installed implementation, or one that does nothing; never null.
IVZWebManageUpcalls* VZGetWebManageUpcalls();

class VZWebManage : public QObject {
 public:
  static constexpr char kUrlListFileName[] = "url.dat";
  static constexpr char kArticleFolder[] = "article";
  static constexpr char kCacheFolder[] = "myCache";
  static constexpr char kVersionMark[] = "meta name=\"page_vercode\" value=\"";
  static constexpr char kExpireDaysMark[] = "meta name=\"expire_days\" value=\"";
  static constexpr int kLoadingTableCapacity = 10;

  VZWebManage();
  ~VZWebManage() override;
  VZWebManage(const VZWebManage&) = delete;
  VZWebManage& operator=(const VZWebManage&) = delete;

  // Copies both folders, reads the client identity and the page list.
  VZWebManage* initManage(const QString& docPath, const QString& packPath);

  // Web hosts whose pages may run credential and cookie actions, and from which local copies are saved
  // (the hosts of the URL table); the statistics server ("http://host[:port]") and the cookie domain.
  void SetWebHosts(const QStringList& hosts);
  void SetStatisticsServer(const QString& baseUrl);
  void SetCookieDomain(const QString& domain);
  // True for a main-frame navigation of a page of a configured web host or of a local copy.
  bool IsConfiguredPage(const VZWebUrlSource& source) const;
  bool IsConfiguredHost(const QUrl& url) const;

  // Page list.
  int initarraypageid();
  // The list file's text, document folder first, then the bundle; null when neither can be read.
  QString readurlxml() const;
  // True when the list was written; false when there is nothing to save or the write failed.
  bool saveurlxml();
  void nendsave() { m_bSaveFile = true; }
  int64_t getpageverbypageid(int pageId) const;
  int64_t getpagetimebypageid(int pageId) const;
  QString getpagepathbypageid(int pageId) const;
  bool setpageverbypageid(int pageId, int64_t pageVer);
  bool setpagetimebypageid(int pageId, int64_t pageTime);
  bool setpagepathbypageid(int pageId, const QString& pagePath);
  bool HasPageList() const { return m_arrayPageId.has_value(); }
  const std::vector<VZJwURLdata>* arraypageid() const { return m_arrayPageId ? &*m_arrayPageId : nullptr; }

  // Time stamps YYMMddhhmm of local time.
  static int64_t GetCurrentTime();
  static int64_t TimeStampOf(const QDateTime& local);
  bool isTimeOutRequestURL(int pageId) const;
  // "pver=<version>&<client identity>"; null when the page is not listed.
  QString geturlbyPageId(int pageId) const;
  // "article/<id>".
  static QString getsaveurlbypageid(int pageId);
  // "<base>/myCache/article/<id>".
  static QString GetLocalHtmlPath(const QString& base, int pageId);

  // Local copies. The file to show for a page: the newer of "index.html" and "index.php" of the document
  // folder's copy, else of the bundle's; null when neither has one.
  QString LocalPageFile(int pageId) const;
  // The file behind a "vzcache://pages/<id>/<name>" URL; null for any other URL or a missing file.
  QString LocalFileForUrl(const QUrl& url) const;
  // "vzcache://pages/<id>/index.html".
  static QUrl LocalPageUrl(int pageId);
  // Saves a downloaded page as the page's document-folder copy; refused (0) unless sourceUrl is of a
  // configured web host; 0 when the write fails.
  int SaveLocalPageCopy(int pageId, const QUrl& sourceUrl, const QByteArray& html);

  // A page the server sent as newer than its stored copy: saved as the copy (SaveLocalPageCopy), and when
  // the page list holds the page, its version and expiry from the page's marks are kept and the list saved.
  int SaveCheckedPage(int pageId, const QUrl& sourceUrl, const QByteArray& html);

  // Preloads the page in a hidden web view; a second preload of the same URL waits for the first.
  void requestLocalHtmlThread(const QString& url);
  int LoadingWebViewCount() const { return static_cast<int>(m_curLoadingWebview.size()); }

  // Marks inside a page's HTML.
  static bool getpageverbycontext(const QString& html, int64_t* pageVer);
  static bool getpagedatabycontext(const QString& html, int64_t* pageDays);
  static QString findsubstr(const QString& text, const QString& start, const QString& end);

  bool checkCacheValidForRequest(const VZURLRequest& request) const;
  void addErrorView(QObject* webView);
  void removeErrorView();
  void addLoadingView(QObject* webView);
  void removeLoadingView();

  // App-internal links; true when an action was taken. Actions that touch the passport or the login
  // cookie run only when source is a configured page.
  bool doTolvaUrlEvent(const QString& url, const VZWebUrlSource& source = {});
  // Statistics links and cookie links.
  void clientProtocolActionIdcount(const QString& url, const VZWebUrlSource& source = {});
  // Sends a request for url and ignores the answer.
  void referWebCbas(const QUrl& url);

  const QString& documentpath() const { return m_strDocumentPath; }
  const QString& webpackagepath() const { return m_strWebPackagePath; }
  const QString& clientinfo() const { return m_strClientInfo; }
  bool bsavefile() const { return m_bSaveFile; }
  bool hasRefreshPassport() const { return m_bHasRefreshPassport; }

 private:
  void initinfo();
  QString GetPossportAccount() const;
  VZJwURLdata* FindEntry(int pageId);
  const VZJwURLdata* FindEntry(int pageId) const;
  void RetryLogin();
  void RefreshPassport();
  void removeWebview(QObject* view);
  QNetworkAccessManager* Network();

  QString m_strDocumentPath;
  QString m_strWebPackagePath;
  QString account, verfor, progid, sourceid, chanelid, appleversion, qsid, sysver;
  QString m_strClientInfo;
  std::optional<std::vector<VZJwURLdata>> m_arrayPageId;
  bool m_bSaveFile = false;
  std::map<QString, std::unique_ptr<QObject, void (*)(QObject*)>> m_curLoadingWebview;
  QPointer<QObject> m_pTempView;
  bool m_bHasRefreshPassport = false;
  QStringList m_webHosts;
  QString m_strStatisticsServer;
  QString m_strCookieDomain;
  QNetworkAccessManager* m_pNetwork = nullptr;
};

// The one manager (the entry object sets it at start-up); null before.
extern VZWebManage* g_pWebManage;

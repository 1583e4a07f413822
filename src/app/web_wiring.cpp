#include "app/web_wiring.h"

#include <QApplication>
#include <QDir>
#include <QUrl>
#include <memory>

#include "app/local_url_config.h"
#include "app/ui_public_proxy.h"
#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "platform/web/web_overlays.h"
#include "platform/web/web_profile.h"
#include "platform/web/web_view.h"
#include "services/url_cache.h"
#include "services/url_rule.h"
#include "services/web_manage.h"

namespace {

// A hidden web view of the app profile or of the private one; none without a widget application or with
// a bad address.
QObject* HiddenWebView(const QString& url, std::function<void(bool ok)> done, bool privateSession) {
  // Web views are widgets: without a widget application there is nothing to load them in.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    Fun_Vz_Trace_ToFile("web page: no hidden web view without a widget application");
    return nullptr;
  }
  const QUrl address(url);
  if (!address.isValid()) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  return VZCreateHiddenWebView(address, std::move(done),
                               privateSession ? VZWebProfileKind::kPrivate : VZWebProfileKind::kApp);
}

// The web-engine side of what the web-page manager asks for.
class CVZWebEngineUpcalls : public IVZWebManageUpcalls {
 public:
  QObject* CreateHiddenWebView(const QString& url, std::function<void(bool ok)> done) override {
    return HiddenWebView(url, std::move(done), false);
  }
  QObject* CreatePrivateHiddenWebView(const QString& url, std::function<void(bool ok)> done) override {
    return HiddenWebView(url, std::move(done), true);
  }
  void AddErrorView(QObject* webView) override { m_overlays.AddErrorView(qobject_cast<QWidget*>(webView)); }
  void RemoveErrorView() override { m_overlays.RemoveErrorView(); }
  void AddLoadingView(QObject* webView) override {
    m_overlays.AddLoadingView(qobject_cast<QWidget*>(webView));
  }
  void RemoveLoadingView() override { m_overlays.RemoveLoadingView(); }
  void ShowLoginSignDlg() override { QX_UI_Public_Proxy::ShowLoginSignDlg(); }
  void GoBack() override { QX_UI_Public_Proxy::GoBack(); }
  void AcceptAllCookies() override { VZWebProfile::Instance().AcceptAllCookies(); }
  void StoreCookie(const QString& name, const QString& value, const QString& domain,
                   const QString& path) override {
    VZWebProfile::Instance().StoreCookie(name, value, domain, path);
  }

 private:
  VZWebOverlays m_overlays;
};

// A failed page stops the web views of the current page that still load, and the one whose page failed,
// and puts the load-failed view on each. The engine tells a page's status only as its load ends, so the
// failed view is known by its page's URL rather than by still loading.
class CVZFailedPageUpcalls : public IVZURLCacheUpcalls {
 public:
  void StopLoadingWebViewsOfCurPage(const QString& failedUrl) override {
    QObject* page = QX_UI_Public_Proxy::GetCurPage();
    if (!page) return;
    for (VZWebView* view : page->findChildren<VZWebView*>()) {
      const bool failedHere = view->LastHttpFailureUrl().toString(QUrl::FullyEncoded) == failedUrl;
      if (!view->IsLoading() && !failedHere) continue;
      view->StopLoading();
      QX_UI_Public_Proxy::AddErrorViewForWebViewFailLoad(view);
    }
  }
};

std::unique_ptr<CVZWebEngineUpcalls> g_pWebUpcalls;
IVZWebManageUpcalls* g_pOldWebUpcalls = nullptr;
std::unique_ptr<CVZFailedPageUpcalls> g_pFailedPageUpcalls;
IVZURLCacheUpcalls* g_pOldURLCacheUpcalls = nullptr;

// App-internal links and "client.html?action=" links of a page go to the app, reported through the URL
// cache with the page that asked, and are never loaded; every other navigation proceeds.
bool BridgePageLink(const VZWebNavigation& navigation) {
  const QString url = navigation.url.toString(QUrl::FullyEncoded);
  if (!url.startsWith(QLatin1String(kVZTolvaUrlPrefix)) &&
      !url.contains(QLatin1String(kVZClientActionMarker)))
    return true;
  if (g_pCacheMngr) {
    g_pCacheMngr->ReportRequestedUrl(
        url, VZWebUrlSource{navigation.pageUrl.toString(QUrl::FullyEncoded), navigation.isMainFrame});
  }
  return false;
}

// A web view's page that came back with an HTTP error status goes through the URL cache's status check,
// which stops the current page's loading web views when it is a page that failed.
void CheckFailedPage(VZWebView*, const QUrl& url, int status) {
  if (!g_pCacheMngr || g_pCacheMngr->doProcessWithStatusCode(status, url.toString(QUrl::FullyEncoded)))
    return;
  // The address's query may carry credentials: only host and path are written.
  Fun_Vz_Trace_ToFile("web page %s%s failed with HTTP status %d", url.host().toUtf8().constData(),
                      url.path().toUtf8().constData(), status);
}

// "http://host[:port]" of an http or https address; null for anything else.
QString OriginOf(const QString& address) {
  const QUrl url(address.trimmed());
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return {};
  QString origin = scheme + QStringLiteral("://") + url.host().toLower();
  if (url.port() > 0) origin += ':' + QString::number(url.port());
  return origin;
}

void ApplySettings() {
  const QMap<QString, QString>& table = LocalURLConfig::sharedInstance()->dicURLConfig();
  const QString statisticsEntry = table.value(QLatin1String(kVZStatisticsServerKey));
  const QString statisticsServer = OriginOf(statisticsEntry);
  if (statisticsServer.isEmpty() && !statisticsEntry.isEmpty())
    Fun_Vz_Trace_ToFile("web page: the statistics server of the URL table is not an http address");
  const QString cookieDomain = table.value(QLatin1String(kVZWebCookieDomainKey)).trimmed();

  if (g_pWebManage) {
    g_pWebManage->SetWebHosts(VZWebHostsOfUrlTable());
    g_pWebManage->SetStatisticsServer(statisticsServer);
    g_pWebManage->SetCookieDomain(cookieDomain);
  }
  if (g_pCacheMngr) g_pCacheMngr->SetStatisticsHost(QUrl(statisticsServer).host());
}

}  // namespace

QString VZStatisticsServer() {
  return OriginOf(
      LocalURLConfig::sharedInstance()->dicURLConfig().value(QLatin1String(kVZStatisticsServerKey)));
}

QStringList VZWebHostsOfUrlTable() {
  QStringList hosts;
  const QMap<QString, QString>& table = LocalURLConfig::sharedInstance()->dicURLConfig();
  for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
    // The statistics server takes no page actions; the cookie domain is no address.
    if (it.key() == QLatin1String(kVZStatisticsServerKey) || it.key() == QLatin1String(kVZWebCookieDomainKey))
      continue;
    const QString origin = OriginOf(it.value());
    if (origin.isEmpty()) continue;
    const QString host = QUrl(origin).host();
    if (!hosts.contains(host)) hosts << host;
  }
  return hosts;
}

void VZInstallWebSide() {
  ApplySettings();
  if (g_pWebUpcalls) return;

  // Cookies and the engine's HTTP cache stay inside the document folder, never in the home folder.
  if (!g_strDocumentPath.empty()) {
    const QString storage = QDir(QString::fromStdString(g_strDocumentPath)).filePath(kVZWebStorageFolder);
    QDir().mkpath(storage);
    VZWebProfile::SetStoragePath(storage);
  }
  VZWebProfile& profile = VZWebProfile::Instance();
  // Requests of the engine reach the app the way the URL cache's own loads do; none of them counts as a
  // page's own navigation, so they never run the credential actions.
  profile.SetRequestReporter([](const VZWebRequestInfo& info) {
    if (g_pCacheMngr) g_pCacheMngr->ReportRequestedUrl(info.url.toString(QUrl::FullyEncoded));
  });
  profile.SetLocalFileResolver(
      [](const QUrl& url) { return g_pWebManage ? g_pWebManage->LocalFileForUrl(url) : QString(); });

  VZWebView::SetPageBridge(BridgePageLink);
  VZWebView::SetHttpFailureReporter(CheckFailedPage);

  g_pWebUpcalls = std::make_unique<CVZWebEngineUpcalls>();
  g_pOldWebUpcalls = VZSetWebManageUpcalls(g_pWebUpcalls.get());
  g_pFailedPageUpcalls = std::make_unique<CVZFailedPageUpcalls>();
  g_pOldURLCacheUpcalls = VZSetURLCacheUpcalls(g_pFailedPageUpcalls.get());
}

void VZRemoveWebSide() {
  if (!g_pWebUpcalls) return;
  VZWebProfile& profile = VZWebProfile::Instance();
  profile.SetRequestReporter({});
  profile.SetLocalFileResolver({});
  VZWebView::SetPageBridge({});
  VZWebView::SetHttpFailureReporter({});
  // Someone who installed after us keeps their implementation.
  if (VZGetWebManageUpcalls() == g_pWebUpcalls.get()) VZSetWebManageUpcalls(g_pOldWebUpcalls);
  g_pOldWebUpcalls = nullptr;
  g_pWebUpcalls.reset();
  if (VZGetURLCacheUpcalls() == g_pFailedPageUpcalls.get()) VZSetURLCacheUpcalls(g_pOldURLCacheUpcalls);
  g_pOldURLCacheUpcalls = nullptr;
  g_pFailedPageUpcalls.reset();
}

bool VZIsWebSideInstalled() {
  return g_pWebUpcalls != nullptr;
}

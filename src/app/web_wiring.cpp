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
#include "services/web_manage.h"

namespace {

// The web-engine side of what the web-page manager asks for.
class CVZWebEngineUpcalls : public IVZWebManageUpcalls {
 public:
  QObject* CreateHiddenWebView(const QString& url, std::function<void(bool ok)> done) override {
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
    return VZCreateHiddenWebView(address, std::move(done));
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

std::unique_ptr<CVZWebEngineUpcalls> g_pWebUpcalls;
IVZWebManageUpcalls* g_pOldWebUpcalls = nullptr;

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

  g_pWebUpcalls = std::make_unique<CVZWebEngineUpcalls>();
  g_pOldWebUpcalls = VZSetWebManageUpcalls(g_pWebUpcalls.get());
}

void VZRemoveWebSide() {
  if (!g_pWebUpcalls) return;
  VZWebProfile& profile = VZWebProfile::Instance();
  profile.SetRequestReporter({});
  profile.SetLocalFileResolver({});
  // Someone who installed after us keeps their implementation.
  if (VZGetWebManageUpcalls() == g_pWebUpcalls.get()) VZSetWebManageUpcalls(g_pOldWebUpcalls);
  g_pOldWebUpcalls = nullptr;
  g_pWebUpcalls.reset();
}

bool VZIsWebSideInstalled() {
  return g_pWebUpcalls != nullptr;
}

#include "app/web_wiring.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkCookie>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/local_url_config.h"
#include "platform/web/web_profile.h"
#include "platform/web/web_view.h"
#include "platform_web/web_engine_test_env.h"
#include "services/ui_services.h"
#include "services/url_cache.h"
#include "services/web_manage.h"
#include "services/web_test_server.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

using vztest::WebTestRequest;
using vztest::WebTestResponse;

// A page whose script follows the link given in its query once it has loaded.
constexpr char kFollowPage[] = R"(<html><body>page<script>
  var target = decodeURIComponent(location.search.substring(1));
  if (target) setTimeout(function() { location.href = target; }, 0);
</script></body></html>)";

// Sees every URL the URL cache reports, right before the web-page manager acts on it.
struct StockPool : IVZWebEventSink {
  void doWebEvent(const QString& url) override { urls << url; }
  QStringList urls;
};

// The engine's profile is made once per process and keeps its storage folder for good, so every test
// shares one document folder that outlives the application object.
vztest::ScopedAppFolders& Folders() {
  static vztest::ScopedAppFolders folders;
  return folders;
}

class WebWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folders();
    m_oldTable = LocalURLConfig::sharedInstance()->dicURLConfig();
    // Pages on 127.0.0.1; the statistics server is the same test server under another name.
    LocalURLConfig::sharedInstance()->setDicURLConfig({
        {"StockPool", m_server.Url("/stockpool/index.html?a=%@")},
        {"Suggestion", m_server.Url("/feedback/index.html")},
        {"NotAnAddress", "file:///etc/passwd"},
        {kVZStatisticsServerKey, m_server.Url("/ignored/path", "localhost")},
        {kVZWebCookieDomainKey, "127.0.0.1"},
    });
    m_server.SetHandler([](const WebTestRequest& r) { return Answer(r); });
    const QString documents = QString::fromStdString(Folders().documents().path());
    m_manage.initManage(documents, QString::fromStdString(Folders().bundle().path()));
    g_pWebManage = &m_manage;
    m_cache = std::make_unique<VZURLCache>(VZURLCache::kMemoryCapacity, VZURLCache::kDiskCapacity,
                                           QString::fromStdString(m_cacheDir.path()));
    g_pCacheMngr = m_cache.get();
    VZGetRecordingUiServices()->Reset();
  }
  void TearDown() override {
    VZRemoveWebSide();
    g_pCacheMngr = nullptr;
    m_cache.reset();
    g_pWebManage = nullptr;
    LocalURLConfig::sharedInstance()->setDicURLConfig(m_oldTable);
    VZGetRecordingUiServices()->Reset();
  }

  static WebTestResponse Answer(const WebTestRequest& r) {
    if (r.Path() == "/images.html") {
      return {
          200, {}, "<html><body><img src='/pic.png'><img src='http://vztolva/close_window'></body></html>"};
    }
    if (r.Path() == "/again.html") {
      return {
          200, {}, "<html><body><img src='/again.png'><img src='http://vztolva/close_window'></body></html>"};
    }
    if (r.Path() == "/plain.html") return {200, {}, "<html><body>plain</body></html>"};
    if (r.Path() == "/follow.html") return {200, {}, kFollowPage};
    if (r.Path() == "/login.html")
      return {200, {{"Set-Cookie", "news=1; Path=/"}}, "<html><body>logged in</body></html>"};
    return {404, {}, "<html><body>missing</body></html>"};
  }

  // Loads url in the view; the load's result once it has ended.
  static std::optional<bool> Load(VZWebView& view, const QUrl& url) {
    std::optional<bool> ok;
    view.SetLoadFinishedHook([&](bool loaded, int) { ok = loaded; });
    view.LoadUrl(url);
    vztest::PumpUntil([&] { return ok.has_value(); }, 15000);
    view.SetLoadFinishedHook({});
    return ok;
  }
  static bool UiWasAsked(const QString& call) { return VZGetRecordingUiServices()->calls.contains(call); }

  vztest::WebTestServer m_server;
  vztest::TempDir m_cacheDir;
  QMap<QString, QString> m_oldTable;
  VZWebManage m_manage;
  std::unique_ptr<VZURLCache> m_cache;
};

TEST_F(WebWiringTest, InstallHandsTheUrlTableToTheManagerAndRemovalTakesItAway) {
  EXPECT_EQ(VZGetWebManageUpcalls()->CreateHiddenWebView(m_server.Url("/plain.html"), {}), nullptr);
  VZInstallWebSide();
  VZInstallWebSide();  // a second call only refreshes the settings
  ASSERT_TRUE(VZIsWebSideInstalled());

  // Page hosts only: neither the statistics server nor addresses that are not http.
  EXPECT_EQ(VZWebHostsOfUrlTable(), QStringList{"127.0.0.1"});
  EXPECT_TRUE(m_manage.IsConfiguredHost(QUrl(m_server.Url("/any.html"))));
  EXPECT_FALSE(m_manage.IsConfiguredHost(QUrl(m_server.Url("/any.html", "localhost"))));
  const QString storage = QDir(QString::fromStdString(Folders().documents().path())).filePath("webengine");
  EXPECT_TRUE(QFileInfo(storage).isDir());
  EXPECT_EQ(QDir(VZWebProfile::Instance().Facts(VZWebProfileKind::kApp).storagePath).canonicalPath(),
            QDir(storage).canonicalPath());

  // A statistics link goes to the statistics server's origin, whatever path the table gives it.
  m_manage.clientProtocolActionIdcount(m_server.Url("/client.html?action=idcount^a=1&b=2"));
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_server.RequestsFor("/q").isEmpty(); }));
  EXPECT_EQ(m_server.RequestsFor("/q").first().target, "/q?a=1&b=2");
  EXPECT_EQ(m_server.RequestsFor("/q").first().Header("Host"),
            "localhost:" + QByteArray::number(m_server.port()));

  // A cookie link of a configured page opens the profile's cookie store and stores the cookie for the
  // configured domain: the next page of that host is sent it.
  m_manage.clientProtocolActionIdcount(m_server.Url("/client.html?action=Clientcount"),
                                       VZWebUrlSource{m_server.Url("/stockpool/index.html"), true});
  EXPECT_TRUE(VZWebProfile::Instance().AcceptsAllCookies());
  VZWebView view;
  ASSERT_EQ(Load(view, QUrl(m_server.Url("/plain.html"))), std::optional<bool>(true));
  ASSERT_FALSE(m_server.RequestsFor("/plain.html").isEmpty());
  EXPECT_TRUE(m_server.RequestsFor("/plain.html").last().Header("Cookie").contains("newCount=1"));

  VZRemoveWebSide();
  EXPECT_FALSE(VZIsWebSideInstalled());
  EXPECT_EQ(VZGetWebManageUpcalls()->CreateHiddenWebView(m_server.Url("/plain.html"), {}), nullptr);
}

TEST_F(WebWiringTest, RequestsOfWebViewsReachTheManagerThroughTheUrlCache) {
  VZInstallWebSide();
  StockPool pool;
  m_cache->setWebStockPool(&pool);

  // An image's app link is reported like any request: closing the window goes back one page.
  VZWebView view;
  view.LoadUrl(QUrl(m_server.Url("/images.html")));
  ASSERT_TRUE(vztest::PumpUntil([&] { return UiWasAsked("GoBack"); }, 15000))
      << VZGetRecordingUiServices()->calls.join(' ').toStdString();
  EXPECT_TRUE(pool.urls.contains(m_server.Url("/images.html")));
  EXPECT_TRUE(pool.urls.contains(m_server.Url("/pic.png")));

  // Preloading goes through a hidden web view of the same engine, released once loaded.
  m_manage.requestLocalHtmlThread(m_server.Url("/plain.html?preload=1"));
  EXPECT_EQ(m_manage.LoadingWebViewCount(), 1);
  ASSERT_TRUE(vztest::PumpUntil([&] { return m_manage.LoadingWebViewCount() == 0; }, 15000));
  EXPECT_EQ(m_server.RequestsFor("/plain.html").size(), 1);
  EXPECT_TRUE(pool.urls.contains(m_server.Url("/plain.html?preload=1")));

  // Once removed, requests are no longer reported: a report would have been queued before the
  // picture's request reached the server.
  VZRemoveWebSide();
  pool.urls.clear();
  VZGetRecordingUiServices()->Reset();
  ASSERT_EQ(Load(view, QUrl(m_server.Url("/again.html"))), std::optional<bool>(true));
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_server.RequestsFor("/again.png").isEmpty(); }, 15000));
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(pool.urls.isEmpty());
  EXPECT_FALSE(UiWasAsked("GoBack"));
  m_cache->setWebStockPool(nullptr);
}

TEST_F(WebWiringTest, LocalCopiesAndOverlaysGoThroughTheManager) {
  VZInstallWebSide();
  ASSERT_EQ(m_manage.SaveLocalPageCopy(12, QUrl(m_server.Url("/12.html")), "<html><body>copy</body></html>"),
            1);
  VZWebView view;
  ASSERT_EQ(Load(view, VZWebManage::LocalPageUrl(12)), std::optional<bool>(true));
  std::optional<QVariant> body;
  view.RunScript("document.body.textContent", [&](const QVariant& v) { body = v; });
  ASSERT_TRUE(vztest::PumpUntil([&] { return body.has_value(); }, 15000));
  EXPECT_EQ(body->toString(), "copy");

  // The facade's overlay calls reach the web view through the manager.
  m_manage.addErrorView(&view);
  EXPECT_TRUE(view.findChild<QLabel*>("text"));
  m_manage.removeErrorView();
  EXPECT_FALSE(view.findChild<QLabel*>("text"));

  // Without the web side no page is served.
  VZRemoveWebSide();
  EXPECT_EQ(Load(view, VZWebManage::LocalPageUrl(12)), std::optional<bool>(false));
}

TEST_F(WebWiringTest, PageLinksGoToTheAppWithTheirPageAndCredentialActionsNeedAConfiguredHost) {
  VZInstallWebSide();
  StockPool pool;
  m_cache->setWebStockPool(&pool);
  // Every web view the app makes has the bridge; a link it takes is reported, never loaded.
  VZWebView view;
  auto follow = [&](const QString& host) {
    pool.urls.clear();
    const QString query = QString::fromLatin1(QUrl::toPercentEncoding("http://vztolva/docookie"));
    view.LoadUrl(QUrl(m_server.Url("/follow.html?" + query, host)));
    return vztest::PumpUntil([&] { return pool.urls.contains("http://vztolva/docookie"); }, 15000);
  };

  // Without a registered account "docookie" goes back a page: only for a page of a web host of the URL
  // table.
  ASSERT_TRUE(follow("localhost"));
  EXPECT_FALSE(UiWasAsked("GoBack"));
  ASSERT_TRUE(follow("127.0.0.1"));
  EXPECT_TRUE(UiWasAsked("GoBack"));
  m_cache->setWebStockPool(nullptr);
}

TEST_F(WebWiringTest, AFailedPageOfTheCurrentPageGetsTheLoadFailedView) {
  VZInstallWebSide();
  QFile::copy(QString(vztest::BundleDir()) + "/webload_failed.jpg",
              QString::fromStdString(Folders().bundle().File("webload_failed.jpg")));
  QWidget page;
  page.resize(320, 400);
  VZWebView view(&page);
  view.resize(320, 400);
  VZGetRecordingUiServices()->m_pCurPage = &page;

  // A picture passes the status check whatever its status; a page does not.
  ASSERT_TRUE(Load(view, QUrl(m_server.Url("/missing.png"))).has_value());
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(view.findChild<QLabel*>("text"));
  ASSERT_TRUE(Load(view, QUrl(m_server.Url("/missing.html"))).has_value());
  ASSERT_TRUE(vztest::PumpUntil([&] { return view.findChild<QLabel*>("text") != nullptr; }));
  EXPECT_EQ(view.findChild<QLabel*>("text")->text(), QString::fromUtf8("加载失败"));
  const QLabel* picture = view.findChild<QLabel*>("picture");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixmap().size(), QSize(130, 100));
  if (const char* keep = std::getenv("VZTEST_SCREENSHOT_DIR"))
    page.grab().save(QString(keep) + "/web_load_failed.png", "PNG");
  VZGetRecordingUiServices()->m_pCurPage = nullptr;
}

TEST_F(WebWiringTest, TheNewsLoginLoadsInAPrivateSessionWhoseCookiesReachTheWebViews) {
  VZInstallWebSide();
  VZWebProfile::Instance().StoreCookie("appOnly", "1", "127.0.0.1", "/");
  bool newsCookie = false;
  VZWebProfile::Instance().WatchCookies(
      [&](const QNetworkCookie& cookie, bool added) {
        newsCookie = newsCookie || (added && cookie.name() == "news");
      },
      &m_manage);

  std::optional<bool> loaded;
  std::unique_ptr<QObject> hidden(VZGetWebManageUpcalls()->CreatePrivateHiddenWebView(
      m_server.Url("/login.html?pwd=abc"), [&](bool ok) { loaded = ok; }));
  auto* view = dynamic_cast<VZWebView*>(hidden.get());
  ASSERT_TRUE(view);
  ASSERT_TRUE(vztest::PumpUntil([&] { return loaded.has_value(); }, 15000));
  EXPECT_TRUE(*loaded);
  // Nothing of the load reaches the disk, and it carried none of the web views' cookies.
  ASSERT_EQ(view->ProfileKind(), VZWebProfileKind::kPrivate);
  const VZWebProfileFacts session = VZWebProfile::Instance().Facts(VZWebProfileKind::kPrivate);
  EXPECT_TRUE(session.offTheRecord);
  EXPECT_TRUE(session.memoryCache);
  EXPECT_FALSE(session.persistentCookies);
  ASSERT_EQ(m_server.RequestsFor("/login.html").size(), 1);
  EXPECT_FALSE(m_server.RequestsFor("/login.html").first().Header("Cookie").contains("appOnly"));

  // The site's login cookie is the web views' too.
  ASSERT_TRUE(vztest::PumpUntil([&] { return newsCookie; }));
  VZWebView page;
  ASSERT_EQ(Load(page, QUrl(m_server.Url("/plain.html?after-login"))), std::optional<bool>(true));
  EXPECT_TRUE(m_server.RequestsFor("/plain.html").last().Header("Cookie").contains("news=1"));
}

}  // namespace

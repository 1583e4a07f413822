#include "platform/web/web_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>

#include "comm/comm_manager.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "kit/bridges.h"
#include "platform/web/web_overlays.h"
#include "platform/web/web_profile.h"
#include "platform_web/web_engine_test_env.h"
#include "services/service_context.h"
#include "services/url_cache.h"
#include "services/url_rule.h"
#include "services/web_manage.h"
#include "services/web_test_server.h"
#include "support/qt_gui_app.h"

namespace {

using vztest::WebTestRequest;
using vztest::WebTestResponse;

class RecordingWebUpcalls : public CNoWebManageUpcalls {
 public:
  void GoBack() override { calls << "GoBack"; }
  void AcceptAllCookies() override { calls << "AcceptAllCookies"; }
  void StoreCookie(const QString& name, const QString& value, const QString&, const QString&) override {
    calls << "StoreCookie " + name + "=" + value;
  }
  QStringList calls;
};

// A page whose script follows the link given in its query once it has loaded.
constexpr char kFollowPage[] = R"(<html><body>page<script>
  var target = decodeURIComponent(location.search.substring(1));
  if (target) setTimeout(function() { location.href = target; }, 0);
</script></body></html>)";

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pOldUpcalls = VZSetWebManageUpcalls(&m_ui);
    m_config.InitConfigs();
    VZSetConfigManager(&m_config);
    m_comm = std::make_unique<CVZCommunicationManager>(nullptr);
    VZSetServiceCommuniManager(m_comm.get());
    m_manage.initManage(QString::fromStdString(m_folders.documents().path()),
                        QString::fromStdString(m_folders.bundle().path()));
    m_manage.SetWebHosts({"127.0.0.1"});
    m_manage.SetStatisticsServer(m_server.Url(""));
    m_manage.SetCookieDomain("127.0.0.1");
    g_pWebManage = &m_manage;
    m_server.SetHandler([this](const WebTestRequest& r) { return Answer(r); });
    // The page bridge: app links and "client.html?action=" links go to the web-page manager, never to
    // the network.
    m_view.SetNavigationHook([this](const VZWebNavigation& n) {
      navigations << n;
      const QString url = n.url.toString(QUrl::FullyEncoded);
      if (n.url.host() != "vztolva" && !url.contains("client.html?action=")) return true;
      m_manage.doTolvaUrlEvent(url, VZWebUrlSource{n.pageUrl.toString(QUrl::FullyEncoded), n.isMainFrame});
      return false;
    });
  }
  void TearDown() override {
    VZWebProfile::Instance().SetRequestReporter({});
    VZWebProfile::Instance().SetLocalFileResolver({});
    g_pWebManage = nullptr;
    VZSetServiceCommuniManager(nullptr);
    m_comm.reset();
    VZSetConfigManager(nullptr);
    VZSetWebManageUpcalls(m_pOldUpcalls);
  }

  virtual WebTestResponse Answer(const WebTestRequest& r) {
    if (r.Path() == "/page.html") return {200, {}, kFollowPage};
    if (r.Path() == "/frame.html") {
      return {200,
              {},
              "<html><body><iframe "
              "src='/page.html?http%3A%2F%2Fvztolva%2Frefresh_passport'></iframe></body></html>"};
    }
    if (r.Path() == "/images.html") {
      return {200,
              {},
              "<html><body><img src='/pic.png'><img src='http://vztolva/close_window'>"
              "<img src='http://vztolva/refresh_passport'></body></html>"};
    }
    return {404, {}, "missing"};
  }

  // Loads the follow page from host (a configured or an unconfigured name of the same server).
  // True once the page's navigation to target reached the hook.
  bool Follow(const QString& host, const QString& target) {
    navigations.clear();
    const QUrl url(m_server.Url("/page.html?" + QString::fromLatin1(QUrl::toPercentEncoding(target)), host));
    m_view.LoadUrl(url);
    return Navigated(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
  }
  bool Navigated(const QString& prefix) {
    return vztest::PumpUntil(
        [&] {
          for (const VZWebNavigation& n : navigations) {
            if (n.url.toString(QUrl::FullyEncoded).startsWith(prefix)) return true;
          }
          return false;
        },
        15000);
  }
  void GivePassport() { m_comm->GetPassportBuffer().Append("pp", 2); }
  bool PassportRefreshed() const { return m_comm->GetPassportBuffer().GetBufferLen() == 0; }

  vztest::ScopedConfigFolders m_folders;
  CVZConfigManager m_config;
  std::unique_ptr<CVZCommunicationManager> m_comm;
  RecordingWebUpcalls m_ui;
  IVZWebManageUpcalls* m_pOldUpcalls = nullptr;
  VZWebManage m_manage;
  vztest::WebTestServer m_server;
  VZWebView m_view;
  QList<VZWebNavigation> navigations;
};

TEST_F(WebViewTest, ScriptNavigationsReachTheBridgeWithTheirParameters) {
  ASSERT_TRUE(Follow("127.0.0.1", "http://vztolva/changeUser/x?a=1&b=2"));
  const VZWebNavigation app = navigations.last();
  EXPECT_TRUE(app.isMainFrame);
  EXPECT_EQ(app.pageUrl.host(), "127.0.0.1");
  CVZString16 text;
  CopyNSStringToVZString(app.url.toString(QUrl::FullyEncoded), text);
  std::unique_ptr<CVZUrlRule> rule(CVZUrlRule::CreateUrlRuleObj(text));
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->GetActionType(), VZ_URL_ACTION_CHANGE_USER);
  ASSERT_TRUE(rule->GetParam("a") && rule->GetParam("b"));
  EXPECT_EQ(CopyVZStringToNsString(rule->GetParam("a")), "1");
  EXPECT_EQ(CopyVZStringToNsString(rule->GetParam("b")), "2");

  // The same page then follows a statistics link; its "^" arrives as %5E and the manager sends the query.
  m_view.RunScript("location.href = '" + m_server.Url("/client.html?action=idcount^a=1&b=2") + "'");
  ASSERT_TRUE(Navigated(m_server.Url("/client.html")));
  EXPECT_TRUE(navigations.last().url.toString(QUrl::FullyEncoded).contains("idcount%5Ea=1"));
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_server.RequestsFor("/q").isEmpty(); }));
  EXPECT_EQ(m_server.RequestsFor("/q").first().target, "/q?a=1&b=2");
  EXPECT_TRUE(m_server.RequestsFor("/client.html").isEmpty());
}

TEST_F(WebViewTest, CredentialActionRunsForConfiguredPageOnly) {
  GivePassport();
  ASSERT_TRUE(Follow("localhost", "http://vztolva/refresh_passport"));
  EXPECT_EQ(navigations.last().pageUrl.host(), "localhost");
  EXPECT_FALSE(PassportRefreshed());
  ASSERT_TRUE(Follow("localhost", m_server.Url("/client.html?action=Clientcount")));
  EXPECT_TRUE(m_ui.calls.isEmpty());

  ASSERT_TRUE(Follow("127.0.0.1", "http://vztolva/refresh_passport"));
  EXPECT_TRUE(PassportRefreshed());
  ASSERT_TRUE(Follow("127.0.0.1", m_server.Url("/client.html?action=Clientcount")));
  EXPECT_EQ(m_ui.calls, (QStringList{"AcceptAllCookies", "StoreCookie newCount=1"}));
}

TEST_F(WebViewTest, FrameOfAConfiguredPageCannotRunCredentialActions) {
  GivePassport();
  m_view.LoadUrl(QUrl(m_server.Url("/frame.html")));
  ASSERT_TRUE(Navigated("http://vztolva/refresh_passport"));
  EXPECT_FALSE(navigations.last().isMainFrame);
  EXPECT_FALSE(PassportRefreshed());
}

TEST_F(WebViewTest, EveryRequestIsReportedThroughTheUrlCache) {
  vztest::TempDir cacheDir;
  VZURLCache cache(VZURLCache::kMemoryCapacity, VZURLCache::kDiskCapacity,
                   QString::fromStdString(cacheDir.path()));
  QList<VZWebRequestInfo> seen;
  VZWebProfile::Instance().SetRequestReporter([&](const VZWebRequestInfo& info) {
    seen << info;
    // Requests of the engine never count as a page's own navigation.
    cache.ReportRequestedUrl(info.url.toString(QUrl::FullyEncoded));
  });
  // The stock-pool page sees each report right before the web-page manager acts on it.
  struct Pool : IVZWebEventSink {
    void doWebEvent(const QString& url) override { urls << url; }
    QStringList urls;
  } pool;
  cache.setWebStockPool(&pool);
  GivePassport();
  m_view.LoadUrl(QUrl(m_server.Url("/images.html")));
  const QStringList expected{m_server.Url("/images.html"), m_server.Url("/pic.png"),
                             "http://vztolva/close_window", "http://vztolva/refresh_passport"};
  ASSERT_TRUE(vztest::PumpUntil(
      [&] {
        return std::all_of(expected.begin(), expected.end(),
                           [&](const QString& u) { return pool.urls.contains(u); });
      },
      15000))
      << pool.urls.join(' ').toStdString();
  EXPECT_EQ(m_ui.calls, QStringList{"GoBack"});
  for (const VZWebRequestInfo& info : seen) EXPECT_EQ(info.mainFrame, info.url.path() == "/images.html");
  // An image may close the page, but never refresh the passport.
  EXPECT_FALSE(PassportRefreshed());
}

TEST_F(WebViewTest, LocalCopyIsServedUnderTheAppOrigin) {
  VZWebProfile::Instance().SetLocalFileResolver(
      [this](const QUrl& url) { return m_manage.LocalFileForUrl(url); });
  ASSERT_EQ(
      m_manage.SaveLocalPageCopy(12, QUrl(m_server.Url("/12.html")),
                                 "<html><body>copy<script>location.href='http://vztolva/refresh_passport'"
                                 "</script></body></html>"),
      1);
  GivePassport();
  m_view.LoadUrl(VZWebManage::LocalPageUrl(12));
  ASSERT_TRUE(Navigated("http://vztolva/refresh_passport"));
  EXPECT_EQ(navigations.last().pageUrl, VZWebManage::LocalPageUrl(12));
  EXPECT_TRUE(PassportRefreshed());
  std::optional<QVariant> body;
  m_view.RunScript("document.body.firstChild.textContent", [&](const QVariant& v) { body = v; });
  ASSERT_TRUE(vztest::PumpUntil([&] { return body.has_value(); }));
  EXPECT_EQ(body->toString(), "copy");

  bool finished = false, ok = true;
  m_view.SetLoadFinishedHook([&](bool loaded, int) {
    finished = true;
    ok = loaded;
  });
  m_view.LoadUrl(QUrl("vzcache://pages/99/index.html"));
  ASSERT_TRUE(vztest::PumpUntil([&] { return finished; }, 15000));
  EXPECT_FALSE(ok);
}

TEST_F(WebViewTest, ScriptsAnswerAndHiddenViewsLoad) {
  std::optional<QVariant> result;
  m_view.LoadHtml("<html><body>x</body></html>", QUrl("http://127.0.0.1/"));
  m_view.RunScript("1 + 2", [&](const QVariant& v) { result = v; });
  ASSERT_TRUE(vztest::PumpUntil([&] { return result.has_value(); }, 15000));
  EXPECT_EQ(result->toInt(), 3);

  std::optional<bool> loaded;
  std::unique_ptr<QObject> hidden(
      VZCreateHiddenWebView(QUrl(m_server.Url("/page.html")), [&](bool ok) { loaded = ok; }));
  ASSERT_TRUE(vztest::PumpUntil([&] { return loaded.has_value(); }, 15000));
  EXPECT_TRUE(*loaded);
  EXPECT_FALSE(m_server.RequestsFor("/page.html").isEmpty());
}

TEST(WebOverlaysTest, OverlaysLieOnOneWebViewAtATime) {
  VZWebView first, second;
  first.setGeometry(0, 20, 320, 400);
  second.setGeometry(0, 0, 320, 200);
  VZWebOverlays overlays;
  overlays.AddErrorView(nullptr);
  EXPECT_EQ(overlays.ErrorView(), nullptr);
  overlays.AddErrorView(&first);
  QWidget* error = overlays.ErrorView();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->parentWidget(), &first);
  EXPECT_EQ(error->geometry(), QRect(0, 20, 320, 400));
  QLabel* text = error->findChild<QLabel*>("text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), QString::fromUtf8("加载失败"));
  EXPECT_EQ(text->size(), QSize(120, 16));

  overlays.AddErrorView(&first);  // already there: nothing changes
  EXPECT_EQ(error->findChild<QLabel*>("text"), text);
  overlays.AddErrorView(&second);
  EXPECT_EQ(overlays.ErrorView(), error);
  EXPECT_EQ(error->parentWidget(), &second);
  EXPECT_EQ(error->findChildren<QLabel*>().size(), 2);
  overlays.RemoveErrorView();
  EXPECT_EQ(error->parentWidget(), nullptr);
  EXPECT_TRUE(error->findChildren<QLabel*>().isEmpty());

  overlays.AddLoadingView(&first);
  QLabel* loading = overlays.LoadingView()->findChild<QLabel*>("text");
  ASSERT_TRUE(loading);
  EXPECT_EQ(loading->text(), QString::fromUtf8("我们正在努力为您加载中..."));
  EXPECT_EQ(loading->size(), QSize(320, 30));
}

}  // namespace

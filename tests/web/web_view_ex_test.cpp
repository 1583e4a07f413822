// The web-hosted page view and the pages over it: the rules as tables (version marks, confirm pieces, tel
// numbers, addresses with their values, the stock pool's request and answer texts, selection links, cloud
// addresses, search links), the load decision, and real offscreen views against vz-sim's web face: a
// cache-id page whose check answers mark 0 keeps its copy, a higher mark replaces it and the manager stores
// it; a comment form reaches vz-sim with the three fields; a confirm of three pieces answers false for its
// first button; the stock pool acts on bridge links of its own page only.
#include "pages/web/web_view_ex.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <memory>
#include <optional>

#include "app/app_customisation.h"
#include "app/frame_test_support.h"
#include "app/local_url_config.h"
#include "app/web_wiring.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "pages/web/web_page_rules.h"
#include "pages/web/web_stock_pool.h"
#include "platform_web/web_engine_test_env.h"
#include "services/ui_services.h"
#include "services/url_cache.h"
#include "services/web_manage.h"
#include "services/web_test_server.h"
#include "sim_process.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

using vztest::WebTestRequest;
using vztest::WebTestResponse;

TEST(WebHostedRules, TheVersionMarkIsTheExactMetaUpToTheNextQuote) {
  const std::pair<const char*, int> cases[] = {
      {R"(<meta name="page_vercode" value="12">)", 12}, {R"(<html><head></head></html>)", 0},
      {R"(<meta name="page_vercode" value="12)", 0},    {R"(<meta name="page_vercode" value="7b">)", 7},
      {R"(<meta name="page_vercode" value="">)", 0},    {R"(<meta name='page_vercode' value="12">)", 0},
      {R"(<meta  name="page_vercode" value="12">)", 0}, {R"(<META name="page_vercode" value="12">)", 0},
  };
  for (const auto& [text, version] : cases)
    EXPECT_EQ(WebViewEx::getValueFromReceData(text, "page_vercode"), version) << text;
}

TEST(WebHostedRules, AConfirmIsCutAtCaretsAndTelLinksGiveTheirNumber) {
  struct Case {
    const char* text;
    VZConfirmPieces pieces;
  } cases[] = {
      {"删除吗", {"删除吗", "取消", "好"}},
      {"删除吗^不要^删除", {"删除吗", "不要", "删除"}},
      {"删除吗^不要^删除^多余", {"删除吗", "不要", "删除"}},
      {"删除吗^删除", {"删除吗", "取消", "删除"}},
  };
  for (const Case& c : cases) {
    const VZConfirmPieces got = VZConfirmPiecesOf(c.text);
    EXPECT_EQ(got.message, c.pieces.message) << c.text;
    EXPECT_EQ(got.cancelTitle, c.pieces.cancelTitle) << c.text;
    EXPECT_EQ(got.otherTitle, c.pieces.otherTitle) << c.text;
  }
  EXPECT_EQ(VZTelNumberOfLink(QUrl("tel://95555")), "95555");
  EXPECT_EQ(VZTelNumberOfLink(QUrl("tel://021-6888")), "021-6888");
}

TEST(WebHostedRules, ValuesAreEncodedOneByOneAndPlainValuesTravelUnchanged) {
  EXPECT_EQ(VZStockPoolAddress("http://h/p?a=%@&d=%@&v=%@", "simuser", "iPhone", "20130614"),
            QString("http://h/p?a=simuser&d=iPhone&v=20130614"));
  EXPECT_EQ(VZStockPoolAddress("http://h/p?a=%@&d=%@&v=%@", "", "x&y=1#z", "中"),
            QString("http://h/p?a=%28null%29&d=x%26y%3D1%23z&v=%E4%B8%AD"));
  EXPECT_FALSE(VZStockPoolAddress("http://h/p?a=%@", "a", "b", "c"));
  EXPECT_EQ(VZSelectStockUrl("http://h/m", "", "10001", "1.0"),
            QString("http://h/m?account=&userid=10001&platform=iphone&appver=1.0"));
  EXPECT_EQ(VZSelectStockUrl("http://h/m", "a&b", "=", "#"),
            QString("http://h/m?account=a%26b&userid=%3D&platform=iphone&appver=%23"));
}

TEST(WebHostedRules, TheStockPoolRequestTakesDecimalIdsAndKeyValueLinesOnly) {
  struct Case {
    const char* requestId;
    const char* pageId;
    const char* buffer;
    std::optional<QString> text;
  } cases[] = {
      {"1307", "2715", "stocklist=600000|600036\r\nrowcount=2",
       QString("[9]\r\nid=1307\r\nstocklist=600000|600036\r\nrowcount=2")},
      {"1307", "0", "", QString("[9]\r\nid=1307\r\n")},
      {"1307", "1", "a=1\r\n", QString("[9]\r\nid=1307\r\na=1\r\n")},
      {"1307\r\n[2]", "1", "a=1", std::nullopt},
      {"13x", "1", "a=1", std::nullopt},
      {"1307", "-1", "a=1", std::nullopt},
      {"1307", "1", "a=1\r\n[3]\r\nid=1401", std::nullopt},
      {"1307", "1", "novalue", std::nullopt},
      {"1307", "1", "=1", std::nullopt},
      {"1307", "1", "a=1\nb=2", std::nullopt},
      {"1307", "1", "a=1\r\n[3]", std::nullopt},
      {"1307", "1", "a=1\rb=2", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VZStockPoolRequestText(9, c.requestId, c.pageId, c.buffer), c.text)
        << c.requestId << " " << c.buffer;
}

TEST(WebHostedRules, AnswerRowsLeaveOutRowsWithAMissingCellAndAMissingColumnIsNull) {
  const QStringList codes = {"600000", "600036", "000001"};
  EXPECT_EQ(VZStockPoolAnswerText(codes, QStringList{"10.50", "9.01", "8.00"},
                                  QStringList{"1.20", "-0.50", "0.00"}),
            QString("600000|||10.50|||1.20|||600036|||9.01|||-0.50|||000001|||8.00|||0.00|||"));
  EXPECT_EQ(VZStockPoolAnswerText(codes, QStringList{"10.50", QString(), "8.00"},
                                  QStringList{"1.20", "-0.50", "0.00"}),
            QString("600000|||10.50|||1.20|||000001|||8.00|||0.00|||"));
  EXPECT_EQ(VZStockPoolAnswerText(codes, QStringList{"10.50"}, QStringList{"1.20", "-0.50", "0.00"}),
            QString("600000|||10.50|||1.20|||"));
  EXPECT_EQ(VZStockPoolAnswerText(codes, std::nullopt, QStringList{}), QString("(null)"));
  EXPECT_EQ(VZStockPoolAnswerText(QStringList{}, QStringList{}, QStringList{}), QString(""));
}

TEST(WebHostedRules, SelectionLinksCloudAddressesAndSearchLinks) {
  const std::pair<const char*, int> links[] = {
      {"http://h/client.html?action=gotohdbxg", 2255},
      {"http://h/client.html?action=gotoldbxg", 2259},
      {"http://h/client.html?action=gotoznxg", 2236},
      {"http://h/client.html?action=gotostockpool", 2715},
      {"http://h/activity.html?act=hd", 2716},
      {"http://h/client.html?action=gotoznxg&act=hd", 2236},
      {"http://h/other.html", -1},
      {"http://h/client.html?action=pageclose", -1},
  };
  for (const auto& [url, page] : links) EXPECT_EQ(VZSelectStockPageOfUrl(url), page) << url;

  const std::pair<int, const char*> techs[] = {{0, "http://h/cloud/macd"},
                                               {1, "http://h/cloud/kdj"},
                                               {2, "http://h/cloud/rsi"},
                                               {3, "http://h/cloud/wr"},
                                               {4, ""},
                                               {-1, ""}};
  for (const auto& [index, url] : techs) EXPECT_EQ(VZCloudTechUrl("http://h/cloud/", index), url) << index;
  EXPECT_EQ(VZCloudTechNames().value(2), QString("RSI云参数"));

  struct Search {
    const char* scheme;
    const char* url;
    int type;
    bool reader;
  } searches[] = {
      {"http", "http://h/zixun/detail.html?seq=1", 0, true},
      {"http", "http://h/search/search.php?q=1", 0, false},
      {"https", "https://h/zixun/detail.html?seq=1", 0, false},
      {"http", "http://h/zixun/detail.html?seq=1", 1, false},
      {"http", "http://h/zixun/detail.html?seq=1", 5, false},
  };
  for (const Search& s : searches)
    EXPECT_EQ(VZFendraLinkOpensReader(s.scheme, s.url, s.type), s.reader) << s.url;
}

// The load decision as the engine asks it.
class WebViewExDecidingWebView : public WebViewEx {
 public:
  bool Decide(const QString& url, int engineType) {
    VZWebNavigation navigation;
    navigation.url = QUrl(url);
    navigation.isMainFrame = true;
    navigation.type = engineType;
    return shouldStartLoad(navigation);
  }
};

class WebViewExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_sim.Start({"--http-port", "0"}, "port 0\npush-interval 0\nanswer * ignored \"\"\n"));
    m_sim.WaitForPorts(1, "listening ");
    const std::vector<int> http = m_sim.WaitForPorts(1, "http listening ");
    ASSERT_EQ(http.size(), 1u);
    m_nHttp = http[0];
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
    m_oldTable = LocalURLConfig::sharedInstance()->dicURLConfig();
    QMap<QString, QString> table;
    table.insert("StockPool", m_server.Url("/pool.html?a=%@&d=%@&v=%@"));
    table.insert("CachePages", Sim("/web/cache/"));
    LocalURLConfig::sharedInstance()->setDicURLConfig(table);
    m_server.SetHandler([](const WebTestRequest& r) -> WebTestResponse {
      if (r.Path() == "/pool.html" || r.Path() == "/other.html")
        return {200,
                {},
                "<html><head><title>pool</title><script>window.calls = [];"
                "function cb(a) { window.calls.push(a); }</script></head><body>pool</body></html>"};
      return {404, {}, "missing"};
    });
    QDir().mkpath(Package() + "/myCache/article/7");
    WriteFile(Package() + "/myCache/article/7/index.html",
              "<html><head><meta name=\"page_vercode\" "
              "value=\"2\"><title>copy</title></head><body>copy</body></html>");
    m_cache = std::make_unique<VZURLCache>(VZURLCache::kMemoryCapacity, VZURLCache::kDiskCapacity,
                                           QString::fromStdString(m_cacheDir.path()));
    g_pCacheMngr = m_cache.get();
    const std::string comid =
        "<comid_url>\r\n7::" + Sim("/web/cache/7.html?").toStdString() + "\r\n</comid_url>\r\n";
    ASSERT_TRUE(VZGetIDConvertor());
    VZGetIDConvertor()->PraseConfig(comid.data(), int(comid.size()));
    VZInstallWebSide();
  }
  void TearDown() override {
    VZRemoveWebSide();
    g_pWebManage = nullptr;
    m_manage.reset();
    g_pCacheMngr = nullptr;
    m_cache.reset();
    LocalURLConfig::sharedInstance()->setDicURLConfig(m_oldTable);
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
    m_sim.Stop();
  }
  QString Sim(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_nHttp).arg(path);
  }
  QString Documents() const { return QString::fromStdString(m_docs.path()); }
  QString Package() const { return QString::fromStdString(m_package.path()); }
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // A manager whose page list holds page 7 at the stored version, due for a check.
  void MakeManager(int storedVersion) {
    WriteFile(Documents() + "/url.dat",
              QStringLiteral("pageid:7@pver:%1@time:1306301805@\r\n").arg(storedVersion).toUtf8());
    m_manage = std::make_unique<VZWebManage>();
    m_manage->initManage(Documents(), Package());
    g_pWebManage = m_manage.get();
    VZInstallWebSide();
  }
  static QString BodyText(WebViewEx& view) {
    std::optional<QString> text;
    view.RunScript("document.body ? document.body.innerText : ''",
                   [&](const QVariant& v) { text = v.toString(); });
    vztest::PumpUntil([&] { return text.has_value(); }, 10000);
    return text.value_or("no answer");
  }
  // Until the page's script answers true. Right after a load is asked the view is not loading yet (the
  // engine starts it later, the later the busier the machine), so "not loading" alone does not tell a
  // finished load.
  static bool WaitUntilScript(WebViewEx& view, const QString& script) {
    auto answer = std::make_shared<std::optional<bool>>(false);
    return vztest::PumpUntil(
        [&] {
          if (*answer == std::optional<bool>(true)) return true;
          if (answer->has_value()) {
            answer->reset();
            view.RunScript(script, [answer](const QVariant& v) { *answer = v.toBool(); });
          }
          return false;
        },
        20000);
  }
  static bool WaitLoaded(WebViewEx& view, const QString& part) {
    return vztest::PumpUntil([&] { return !view.IsLoading() && view.url().toString().contains(part); },
                             20000);
  }

  vztest::TempDir m_folder;
  vztest::TempDir m_docs;
  vztest::TempDir m_package;
  vztest::TempDir m_cacheDir;
  vztest::SimProcess m_sim{m_folder.path()};
  int m_nHttp = 0;
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  QMap<QString, QString> m_oldTable;
  vztest::WebTestServer m_server;
  std::unique_ptr<VZURLCache> m_cache;
  std::unique_ptr<VZWebManage> m_manage;
};

TEST_F(WebViewExTest, TheLoadDecisionRefusesClientLinksDialsTappedTelLinksAndMarksCloseWindow) {
  WebViewExDecidingWebView view;
  EXPECT_FALSE(view.Decide("mailto:a@b.c", kVZWebNavigationLinkClicked));
  EXPECT_FALSE(view.Decide("client://client.html?webid=2205", kVZWebNavigationLinkClicked));
  EXPECT_TRUE(view.dailNumber().isEmpty());
  // A tel link followed by the engine on its own is no dial prompt; the base refuses the scheme.
  EXPECT_FALSE(view.Decide("tel://95555", kVZWebNavigationOther));
  EXPECT_TRUE(view.dailNumber().isEmpty());
  EXPECT_FALSE(view.Decide("tel://95555", kVZWebNavigationLinkClicked));
  EXPECT_EQ(view.dailNumber(), "95555");
  EXPECT_TRUE(view.Decide("http://h/close_window.html", kVZWebNavigationLinkClicked));
  EXPECT_TRUE(view.isCloseWindowRequest());
  EXPECT_TRUE(view.Decide("http://h/plain.html", kVZWebNavigationLinkClicked));
  EXPECT_FALSE(view.isCloseWindowRequest());
}

TEST_F(WebViewExTest, ACheckAnsweringMarkZeroKeepsTheCopyAndAHigherMarkReplacesItAndIsStored) {
  for (const int stored : {3, 2}) {
    SCOPED_TRACE(stored);
    MakeManager(stored);
    WebViewEx view;
    view.resize(320, 367);
    std::optional<bool> replaced;
    QObject::connect(&view, &WebViewEx::versionCheckEnded, [&](bool r) { replaced = r; });
    QStringList loaded;
    QObject::connect(&view, &VZWebWidget::urlChanged, [&](const QUrl& url) { loaded << url.toString(); });
    EXPECT_FALSE(view.loadLocalHtmlWithCacheId(0));
    EXPECT_EQ(view.cacheId(), 0);
    view.loadWithCacheId(7);
    ASSERT_TRUE(vztest::PumpUntil([&] { return replaced.has_value(); }, 20000));
    // The copy shows at once, under the app's own origin; where the server's page replaces it, the
    // replacement may overtake the copy's commit on a busy machine, so the kept copy's case checks it.
    ASSERT_TRUE(vztest::PumpUntil([&] { return !loaded.isEmpty(); }, 20000));
    EXPECT_TRUE(
        view.lastCheckUrl().toString().contains(QStringLiteral("/web/cache/7.html?pver=%1&").arg(stored)))
        << view.lastCheckUrl().toString().toStdString();
    const QString stored7 = Documents() + "/myCache/article/7/index.html";
    if (stored == 3) {
      EXPECT_FALSE(*replaced);
      vztest::Pump(300);
      EXPECT_EQ(loaded, QStringList{"vzcache://pages/7/index.html"});
      // The copy's load may still be under way on a busy machine: wait for its text, not a fixed time.
      EXPECT_TRUE(WaitUntilScript(view, "document.body != null && document.body.innerText === 'copy'"))
          << BodyText(view).toStdString();
      EXPECT_FALSE(QFile::exists(stored7));
    } else {
      EXPECT_TRUE(*replaced);
      ASSERT_TRUE(WaitLoaded(view, "/web/cache/7.html"));
      // Loaded is the address's commit; its text may come a moment later on a busy machine.
      EXPECT_TRUE(
          WaitUntilScript(view, "document.body != null && document.body.innerText.includes('客服热线')"))
          << BodyText(view).toStdString();
      QFile copy(stored7);
      ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
      EXPECT_TRUE(QString::fromUtf8(copy.readAll()).contains(QStringLiteral("客服热线")));
      EXPECT_EQ(m_manage->getpageverbypageid(7), 3);
    }
    // The text shows before the load's end, which releases the view's last piece of work.
    EXPECT_TRUE(vztest::PumpUntil([&] { return view.pendingWork() == 0; }, 20000)) << view.pendingWork();
    QFile::remove(stored7);
  }
}

TEST_F(WebViewExTest, ACommentFormReachesTheServerWithTheAccountAndTheBuildsIds) {
  MakeManager(3);
  WebViewEx view;
  view.resize(320, 367);
  view.loadHtmlString(QStringLiteral("<html><body><form method='post' action='%1'>"
                                     "<input name='a' value='1'></form></body></html>")
                          .arg(Sim("/talk/comment.php")));
  // The fields go in once the load has ended: the form is there and the view's comment script has run.
  ASSERT_TRUE(WaitUntilScript(view, "!!window.__vzComment && document.forms.length == 1"));
  view.RunScript("document.forms[0].submit()");
  ASSERT_TRUE(
      vztest::PumpUntil([&] { return !m_sim.RecordLines("http-comment", "comment.php").empty(); }, 20000));
  const std::string line = m_sim.RecordLines("http-comment", "comment.php").front();
  EXPECT_NE(line.find("a=1&user="), std::string::npos) << line;
  EXPECT_NE(line.find("&for="), std::string::npos) << line;
  EXPECT_NE(line.find("&appver="), std::string::npos) << line;
}

TEST_F(WebViewExTest, AConfirmOfThreePiecesShowsItsButtonsAndTheFirstAnswersFalse) {
  VZInstallWebScriptPanels();
  WebViewEx view;
  view.resize(320, 367);
  view.loadHtmlString("<html><body>confirm</body></html>");
  ASSERT_TRUE(WaitUntilScript(view, "!!window.__vzComment && document.body.innerText == 'confirm'"));
  // The confirm waits inside its own event loop; the answer comes from a timer running in it.
  QStringList seen;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    ModalAlertView* alert = ModalAlertView::current();
    if (!alert || !alert->isShown() || !seen.isEmpty()) return;
    seen << alert->message() << alert->buttonTitleAtIndex(0) << alert->buttonTitleAtIndex(1);
    alert->clickButton(0);
  });
  answerer.start(50);
  std::optional<QVariant> answer;
  view.RunScript("confirm('删除吗^不要^删除') ? 'yes' : 'no'", [&](const QVariant& v) { answer = v; });
  ASSERT_TRUE(vztest::PumpUntil([&] { return answer.has_value(); }, 20000));
  EXPECT_EQ(seen, (QStringList{"删除吗", "不要", "删除"}));
  EXPECT_EQ(answer->toString(), "no");
}

TEST_F(WebViewExTest, TheStockPoolActsOnItsOwnPageOnlyAndKnowsTheDefaults) {
  MakeManager(3);
  WebStockPool pool;
  pool.resize(320, 367);
  pool.willAppear();
  ASSERT_TRUE(pool.webView());
  ASSERT_TRUE(WaitLoaded(*pool.webView(), "/pool.html?a="));
  // The start address carries its three values, the empty account as "(null)".
  EXPECT_TRUE(pool.webView()->url().toString(QUrl::FullyEncoded).contains("a=%28null%29&d="))
      << pool.webView()->url().toString().toStdString();

  // Another web view's page asks the same: nothing happens.
  CustomWebView other;
  other.resize(320, 367);
  // Not loading right after the ask says nothing yet (the engine starts the load later): its end does.
  bool otherLoaded = false;
  QObject::connect(&other, &VZWebWidget::loadFinished, [&](bool) { otherLoaded = true; });
  other.loadRequest(QUrl(m_server.Url("/other.html")));
  ASSERT_TRUE(vztest::PumpUntil([&] { return otherLoaded && !other.IsLoading(); }, 20000));
  m_ui.calls.clear();
  other.RunScript("new Image().src = 'client.html?action=gotopage^pageid=2205^stockcode=600036';");
  // Its own page's link acts: a page jump with the defaults.
  pool.webView()->RunScript("new Image().src = 'client.html?action=gotopage';");
  const QString expected =
      QStringLiteral(R"(GoToPageWithId 2214 {"stockCode":"%1"})").arg(VZConfiguredDefaultStockCode());
  ASSERT_TRUE(vztest::PumpUntil([&] { return m_ui.calls.contains(expected); }, 20000))
      << m_ui.calls.join("\n").toStdString();
  vztest::Pump(500);
  EXPECT_FALSE(m_ui.calls.join("\n").contains("2205")) << m_ui.calls.join("\n").toStdString();

  // No self-selected stocks: "getselfstock" answers nothing.
  EXPECT_FALSE(pool.doWebEvent(m_server.Url("/client.html?action=getselfstock^callback=cb")));
  vztest::Pump(500);
  std::optional<QStringList> calls;
  pool.webView()->RunScript("window.calls", [&](const QVariant& v) { calls = v.toStringList(); });
  ASSERT_TRUE(vztest::PumpUntil([&] { return calls.has_value(); }, 10000));
  EXPECT_TRUE(calls->isEmpty()) << calls->join(",").toStdString();
  // "request" and "pageclose" in one link: only the request acts (it names the callback).
  EXPECT_FALSE(
      pool.doWebEvent(m_server.Url("/client.html?action=request^callback=cb^pageid=1307^frameid=1^"
                                   "buffer=a=1 client.html?action=pageclose")));
  EXPECT_EQ(pool.callBack(), "cb");
  EXPECT_FALSE(m_ui.calls.contains("GoBack"));
  EXPECT_TRUE(pool.doWebEvent(m_server.Url("/plain.html")));
  // A page of another host in the pool's own view is not the pool.
  pool.webView()->loadRequest(QStringLiteral("http://localhost:%1/other.html").arg(m_server.port()));
  ASSERT_TRUE(WaitLoaded(*pool.webView(), "localhost"));
  m_ui.calls.clear();
  EXPECT_FALSE(pool.doWebEvent("http://localhost/client.html?action=pageclose"));
  EXPECT_FALSE(m_ui.calls.contains("GoBack"));
}

}  // namespace

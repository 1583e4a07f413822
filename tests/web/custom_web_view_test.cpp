// The base web view: the page bridge's grammar (parameter reader, answer script, stock links), the
// in-page depth, the navigation types; and a real offscreen view against local pages: "Clientcount"
// answered only once the load has ended, "idcount" reaching vz-sim's statistics only after it, another
// view's page reaching neither, stock links by tab, the load decision, and stopped loads never reported.
#include "pages/web/custom_web_view.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <memory>

#include "app/frame_test_support.h"
#include "app/local_url_config.h"
#include "config/setting_vars_proxy.h"
#include "platform_web/web_engine_test_env.h"
#include "services/ui_services.h"
#include "services/web_test_server.h"
#include "sim_process.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

using vztest::WebTestRequest;
using vztest::WebTestResponse;

TEST(PageBridgeGrammar, TheParameterReaderUnescapesThenCutsAndTheLaterKeyWins) {
  struct Case {
    const char* text;
    VZWebParams params;
  } cases[] = {
      {"http://h/client.html?action=Clientcount^callback=cb",
       {{"http://h/client.html?action", "Clientcount"}, {"callback", "cb"}}},
      // Everything after a piece's first "=" is its value.
      {"x?action=a^callback=a=b", {{"x?action", "a"}, {"callback", "a=b"}}},
      // A written line break arrives as CR LF.
      {"x?action=a^t=1\\r\\n2", {{"x?action", "a"}, {"t", "1\r\n2"}}},
      // Unescaping comes first: an escaped "^" splits the value.
      {"x?action=a^t=1%5Eu=2", {{"x?action", "a"}, {"t", "1"}, {"u", "2"}}},
      {"x?action=a^callback=one^callback=two", {{"x?action", "a"}, {"callback", "two"}}},
      {"x?action=a^^junk^k=v^n=%E4%B8%AD", {{"x?action", "a"}, {"k", "v"}, {"n", "中"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CustomWebView::dictionaryWithSeparator(c.text, "=", "^"), c.params) << c.text;
  // Without the line-break rule the four characters stay.
  EXPECT_EQ(VZReadWebParams("t=1\\r\\n", "=", "^", false).value("t"), "1\\r\\n");
}

// The callback name goes into the script as code, so it has to be identifiers joined by single
// dots; an empty name, a leading digit, a double dot or a bracket gives no script. The answer goes
// between single quotes, so backslashes, quotes and line breaks are escaped: it's arrives as
// 'it\'s'. Without that, a quote in the answer would end the string early and the rest would run
// as script.
TEST(PageBridgeGrammar, TheAnswerIsOneQuotedStringAndOnlyPlainNamesAreCalled) {
  struct Case {
    const char* callback;
    QString answer;
    std::optional<QString> script;
  } cases[] = {
      {"cb", "1", "cb('1')"},
      {"app.on_done$", "it's", "app.on_done$('it\\'s')"},
      {"cb", "a\\b\r\nc", "cb('a\\\\b\\r\\nc')"},
      {"a=b", "1", std::nullopt},
      {"alert(1);x", "1", std::nullopt},
      {"", "1", std::nullopt},
      {"a..b", "1", std::nullopt},
      {"1abc", "1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(VZBridgeAnswerScript(c.callback, c.answer), c.script) << c.callback;
}

// The code is the middle piece of "#*f:code:name" with its closing "sc*". Dropping the name, the
// "f", the ending or the "#*" mark yields an empty code, which stands for "not a stock link".
TEST(PageBridgeGrammar, AStockLinkNeedsThreePiecesBeginningWithF) {
  struct Case {
    const char* url;
    const char* code;
  } cases[] = {
      {"http://h/p#*f:600000:nmsc*", "600000"}, {"http://h/p.html#*f:000001:%E5%B9%B3%E5%AE%89sc*", "000001"},
      {"http://h/p#*f:600000sc*", ""},          {"http://h/p#*g:600000:nmsc*", ""},
      {"http://h/p#*f:600000:nm", ""},          {"http://h/p?f:600000:nmsc*", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(VZStockCodeOfLink(c.url), c.code) << c.url;
}

// The first address finished becomes the main page at depth 1, and b and c then take it to 2 and
// 3. about:blank changes nothing. The main page is recognised without its fragment or query, so
// a#part and a?x=1 both bring the depth back to 1.
TEST(WebDepth, FinishedLoadsStepDownAndTheMainPageComesBackToOne) {
  VZWebDepth depth;
  const struct {
    const char* url;
    int depth;
  } steps[] = {{"http://h/a", 1},      {"http://h/b", 2}, {"http://h/c", 3},    {"about:blank", 3},
               {"http://h/a#part", 1}, {"http://h/d", 2}, {"http://h/a?x=1", 1}};
  for (const auto& step : steps) {
    depth.loadFinished(step.url);
    EXPECT_EQ(depth._stackdepth, step.depth) << step.url;
  }
  // The depth is 1 here, and a step back must not take it to 0.
  depth.backOrForward();
  EXPECT_EQ(depth._stackdepth, 1) << "back at the main page stays there";
  depth.loadFinished("http://h/b");
  depth.loadFinished("http://h/c");
  // From a at 1, the loads of b and c reach 3, so one step back gives 2.
  depth.backOrForward();
  EXPECT_EQ(depth._stackdepth, 2);
  // reset() also forgets the main page: the next load to finish, c, takes that place and starts
  // again at 1. Were a still remembered, c would count as a deeper page.
  depth.reset();
  depth.loadFinished("http://h/c");
  EXPECT_EQ(depth._mainPageUrl, "http://h/c");
  EXPECT_EQ(depth._stackdepth, 1);
}

// Typed, redirected and other navigations share the number 5. The number 4 does not occur in the
// mapping.
TEST(WebNavigationTypes, EngineTypesMapToThePlatformsNumbers) {
  const std::pair<int, int> cases[] = {
      {kVZWebNavigationLinkClicked, 0}, {kVZWebNavigationFormSubmitted, 1}, {kVZWebNavigationBackForward, 2},
      {kVZWebNavigationReload, 3},      {kVZWebNavigationTyped, 5},         {kVZWebNavigationOther, 5},
      {kVZWebNavigationRedirect, 5},
  };
  for (const auto& [engine, platform] : cases) EXPECT_EQ(VZCustomNavigationType(engine), platform) << engine;
}

// A hosting object that records what it was told and answers the load decision as set.
class RecordingHost : public CustomWebDelegate {
 public:
  std::optional<bool> shouldStartLoadWithRequest(CustomWebView*, const QUrl& url, int type) override {
    decisions << QStringLiteral("%1 %2").arg(type).arg(url.toString());
    return answer;
  }
  void webViewExDidStartLoad(CustomWebView*) override { ++starts; }
  void webViewExDidFinishLoad(CustomWebView*) override { ++finishes; }
  void webViewExdidFailLoadWithError(CustomWebView*) override { ++failures; }

  // Left empty, the host expresses no decision, which differs from true or false.
  std::optional<bool> answer;
  QStringList decisions;
  int starts = 0, finishes = 0, failures = 0;
};

// The load decision as the engine asks it.
class DecidingWebView : public CustomWebView {
 public:
  // Calls the decision directly for a main-frame navigation, so nothing is loaded and the result
  // is there at once.
  bool Decide(const QString& url, int engineType = kVZWebNavigationLinkClicked) {
    VZWebNavigation navigation;
    navigation.url = QUrl(url);
    navigation.isMainFrame = true;
    navigation.type = engineType;
    return shouldStartLoad(navigation);
  }
};

// The bridge page: cb records its answers, whether the page had loaded by then, and (once answered)
// asks for the statistics given in the page's query.
constexpr char kBridgePage[] = R"(<html><head><title>bridge</title><script>
  window.calls = [];
  window.loaded = false;
  window.onload = function() { window.loaded = true; };
  function cb(answer) {
    window.calls.push(answer + (window.loaded ? ' after load' : ' while loading'));
    var stats = decodeURIComponent(location.search.substring(1));
    if (stats) { var i = new Image(); i.src = 'client.html?action=idcount^' + stats; }
  }
</script></head><body>
<img src="client.html?action=idcount^early=1">
<img src="client.html?action=Clientcount^callback=cb">
</body></html>)";
// It has the same cb and calls as the bridge page, so an answer sent to the wrong view would run
// there and leave a trace.
constexpr char kQuietPage[] =
    "<html><head><title>quiet</title><script>window.calls = [];"
    "function cb(a) { window.calls.push(a); }</script></head><body>quiet</body></html>";

// Each test gets its own vz-sim process, app frame and page server. The UI services and the
// address table are shared by the whole program, so the fixture swaps them in SetUp and puts the
// old ones back in TearDown.
class CustomWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port, so the real numbers have to be read from the
    // simulator's output before anything can connect.
    ASSERT_TRUE(m_sim.Start({"--http-port", "0"}, "port 0\npush-interval 0\nanswer * ignored \"\"\n"));
    m_sim.WaitForPorts(1, "listening ");
    const std::vector<int> http = m_sim.WaitForPorts(1, "http listening ");
    ASSERT_EQ(http.size(), 1u);
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
    m_oldTable = LocalURLConfig::sharedInstance()->dicURLConfig();
    // A copy is changed, which keeps m_oldTable as it was for TearDown. Just the statistics
    // address is redirected, to the simulator's HTTP port.
    QMap<QString, QString> table = m_oldTable;
    table.insert("StatisticsServer", QStringLiteral("http://127.0.0.1:%1").arg(http[0]));
    LocalURLConfig::sharedInstance()->setDicURLConfig(table);
    m_server.SetHandler([](const WebTestRequest& r) -> WebTestResponse {
      if (r.Path() == "/bridge.html") return {200, {}, kBridgePage};
      if (r.Path() == "/quiet.html") return {200, {}, kQuietPage};
      return {404, {}, "missing"};
    });
  }
  void TearDown() override {
    LocalURLConfig::sharedInstance()->setDicURLConfig(m_oldTable);
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    // The frame is already destroyed here, so the global pointer must not go on naming it.
    g_pAppFrame = nullptr;
    m_sim.Stop();
  }
  // Waits for the finish count to rise above its value before the request, so it also works for a
  // second load with the same host. The host must already be set as the view's delegate; otherwise
  // the count stays put and the wait runs out after 20 seconds.
  bool LoadAndWait(CustomWebView& view, RecordingHost& host, const QString& path) {
    const int before = host.finishes;
    view.loadRequest(QUrl(m_server.Url(path)));
    return vztest::PumpUntil([&] { return host.finishes > before; }, 20000);
  }
  // The script result arrives later through the callback, so the event loop is pumped until it
  // does. The optional tells an empty list from no reply: a timeout returns "no answer", which
  // cannot pass for a page that received no calls.
  QStringList Calls(CustomWebView& view) {
    std::optional<QStringList> calls;
    view.RunScript("window.calls", [&](const QVariant& v) { calls = v.toStringList(); });
    vztest::PumpUntil([&] { return calls.has_value(); }, 10000);
    return calls.value_or(QStringList{"no answer"});
  }
  // The target may be recorded with or without quotes. A target is written one way or the other,
  // so adding both searches counts no request twice.
  size_t StatisticsGets(const std::string& part) const {
    return m_sim.RecordLines("http-get", "target=\"/q?" + part).size() +
           m_sim.RecordLines("http-get", "target=/q?" + part).size();
  }

  // m_sim is built from this folder's path, so the folder has to be declared first. Members are
  // destroyed in reverse order, which also keeps the folder in place until the simulator object is
  // gone.
  vztest::TempDir m_folder;
  vztest::SimProcess m_sim{m_folder.path()};
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  QMap<QString, QString> m_oldTable;
  vztest::WebTestServer m_server;
};

TEST_F(CustomWebViewTest, ClientcountAsksWhileLoadingAndIsAnsweredOnceTheLoadEndsThenIdcountCounts) {
  CustomWebView view;
  view.resize(320, 372);
  RecordingHost host;
  view.setCustomWebDelegate(&host);
  // The page decodes its query to "late=2^id=x". Clientcount is noticed during loading and its
  // answer held back; once the load ends, cb('1') runs and requests the idcount image with that
  // text.
  ASSERT_TRUE(LoadAndWait(view, host, "/bridge.html?late%3D2%5Eid%3Dx"));
  EXPECT_EQ(host.starts, 1);
  EXPECT_TRUE(view.clientStatistics());
  EXPECT_TRUE(view.pendingBridgeUrls().isEmpty());
  EXPECT_EQ(Calls(view), QStringList{"1 after load"});
  // The statistics link before the count sent nothing; the one after it reaches vz-sim with its query.
  ASSERT_TRUE(vztest::PumpUntil([&] { return StatisticsGets("late=2") > 0; }, 15000));
  // Checked after the late request has arrived, because an absence seen sooner would prove little.
  EXPECT_EQ(StatisticsGets("early=1"), 0u);
  // The "^" may be recorded plain or as %5E, so both spellings are added up; the sum of 1 also
  // rules out a repeated request.
  EXPECT_EQ(m_sim.RecordLines("http-get", "late=2^id=x").size() +
                m_sim.RecordLines("http-get", "late=2%5Eid=x").size(),
            1u);
}

TEST_F(CustomWebViewTest, AnotherViewsPageReachesNeitherTheAnswerNorTheCount) {
  CustomWebView quiet, asking;
  RecordingHost quietHost, askingHost;
  quiet.setCustomWebDelegate(&quietHost);
  asking.setCustomWebDelegate(&askingHost);
  // The quiet page is fully loaded first, so it is there to receive a stray answer when the other
  // view asks.
  ASSERT_TRUE(LoadAndWait(quiet, quietHost, "/quiet.html"));
  ASSERT_TRUE(LoadAndWait(asking, askingHost, "/bridge.html?other%3D3"));
  ASSERT_TRUE(vztest::PumpUntil([&] { return StatisticsGets("other=3") > 0; }, 15000));
  // Looked at after the asking view's statistics have arrived, when its whole exchange is over.
  // The count flag and the waiting links thus belong to a view, not to the program.
  EXPECT_FALSE(quiet.clientStatistics());
  EXPECT_TRUE(quiet.pendingBridgeUrls().isEmpty());
  EXPECT_TRUE(Calls(quiet).isEmpty());
  EXPECT_EQ(Calls(asking), QStringList{"1 after load"});
}

TEST_F(CustomWebViewTest, GotoLocationTakesTheAddressAsTextNeverAsScript) {
  CustomWebView view;
  RecordingHost host;
  view.setCustomWebDelegate(&host);
  ASSERT_TRUE(LoadAndWait(view, host, "/bridge.html"));
  // Placed unescaped in a quoted script string, the quote would end it and the next statement
  // would set the title to "taken".
  const QString target = m_server.Url("/quiet.html?x=');document.title='taken';//");
  view.gotoLocation(target);
  // The jump resets the depth at once, before the new page has loaded; its finished load then
  // makes it the main page at depth 1.
  EXPECT_EQ(view.stackdepth(), 0);
  ASSERT_TRUE(
      vztest::PumpUntil([&] { return view.url().path() == "/quiet.html" && !view.IsLoading(); }, 20000));
  ASSERT_TRUE(vztest::PumpUntil([&] { return view.stackdepth() == 1; }, 10000));
  std::optional<QString> title;
  view.RunScript("document.title", [&](const QVariant& v) { title = v.toString(); });
  ASSERT_TRUE(vztest::PumpUntil([&] { return title.has_value(); }, 10000));
  EXPECT_EQ(*title, "quiet");
  EXPECT_TRUE(view.url().query(QUrl::FullyDecoded).contains("document.title"))
      << "the whole text is the address";
}

TEST_F(CustomWebViewTest, LinksOfSchemesTheEngineDoesNotKnowReachTheLoadDecisionAndGoNoFurther) {
  CustomWebView view;
  view.resize(320, 372);
  view.show();
  RecordingHost host;
  view.setCustomWebDelegate(&host);
  m_server.SetHandler([](const WebTestRequest&) -> WebTestResponse {
    return {200,
            {},
            "<html><body><a id='j' href='client://client.html?webid=2244^stockcode=600000'>jump</a>"
            "<a id='t' href='tel://95555'>call</a></body></html>"};
  });
  ASSERT_TRUE(LoadAndWait(view, host, "/links.html"));
  // The page's own load has been recorded by now and must not mix with the clicks. The refusal is
  // likewise set after that load, since it would have stopped the page itself.
  host.decisions.clear();
  host.answer = false;
  for (const char* id : {"t", "j"}) {
    // The click is handled asynchronously, so the wait is for the list to grow past its present
    // length.
    const qsizetype before = host.decisions.size();
    view.RunScript(QStringLiteral("document.getElementById('%1').click();").arg(id));
    ASSERT_TRUE(vztest::PumpUntil([&] { return host.decisions.size() > before; }, 15000)) << id;
  }
  // The leading 0 is the type of a clicked link, and a size of 1 shows that a click was asked
  // about once.
  EXPECT_EQ(host.decisions.filter("0 tel://").size(), 1) << host.decisions.join('\n').toStdString();
  EXPECT_EQ(host.decisions.filter("0 client://client.html").size(), 1)
      << host.decisions.join('\n').toStdString();
  // Without the host's refusal they are still not opened: nothing but web schemes passes.
  DecidingWebView plain;
  EXPECT_FALSE(plain.Decide("tel://95555"));
  EXPECT_FALSE(plain.Decide("client://client.html?webid=2244"));
  EXPECT_TRUE(plain.Decide("about:blank"));
}

TEST_F(CustomWebViewTest, AStoppedLoadIsNeverReportedAFailedOneIs) {
  // A server that takes the connection and never answers keeps the load running until it is stopped.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  CustomWebView view;
  RecordingHost host;
  view.setCustomWebDelegate(&host);
  view.loadRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/slow.html").arg(silent.serverPort())));
  // Waits until the load is under way, so that StopLoading() really interrupts something.
  ASSERT_TRUE(vztest::PumpUntil([&] { return host.starts == 1 && view.IsLoading(); }, 15000));
  view.StopLoading();
  ASSERT_TRUE(vztest::PumpUntil([&] { return !view.IsLoading(); }, 15000));
  EXPECT_TRUE(view.LastLoadStopped());
  // Read after loading has ended, when a failure report for the stopped load could have come in.
  EXPECT_EQ(host.failures, 0);

  silent.close();
  // With the listener closed, serverPort() returns 0, so no server can answer this address and the
  // load fails by itself.
  view.loadRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/gone.html").arg(silent.serverPort())));
  ASSERT_TRUE(vztest::PumpUntil([&] { return host.failures == 1; }, 15000));
  // The flag was true after the stopped load, so this also shows that a later load clears it.
  EXPECT_FALSE(view.LastLoadStopped());
}

// A mailto address is refused without a host; the same text inside the query of a web address does
// not count. With a host set, its answer decides, and an empty one leaves the load allowed.
TEST_F(CustomWebViewTest, TheLoadDecisionRefusesMailtoAndAsksTheHostingObject) {
  DecidingWebView view;
  EXPECT_FALSE(view.Decide("mailto:a@b.cn"));
  EXPECT_TRUE(view.Decide("http://h/send?to=mailto:a@b.cn"));
  RecordingHost host;
  view.setCustomWebDelegate(&host);
  EXPECT_TRUE(view.Decide("http://h/a")) << "a host that does not decide lets the load go on";
  host.answer = false;
  EXPECT_FALSE(view.Decide("http://h/b", kVZWebNavigationFormSubmitted));
  // The first two decisions are missing from the list because the host was not set yet.
  EXPECT_EQ(host.decisions, QStringList({"0 http://h/a", "1 http://h/b"}));
}

// From tabs 1 and 2 the quote page opens directly and the name setting becomes 0. Tab 4 switches
// to tab 1 first, then opens the page, and sets it to 1. On tab 3 the link is not taken: the check
// returns false and the setting stays at -1.
TEST_F(CustomWebViewTest, StockLinksOpenTheQuotePageFromTheMarketSelfAndNewsTabsOnly) {
  const QString link = "http://h/a.html#*f:600000:nmsc*";
  struct Case {
    int tab;
    QStringList calls;
    int nameDown;
  } cases[] = {
      {2, {"GoToPageWithId 2205 {\"stockCode\":\"600000\"}"}, 0},
      {1, {"GoToPageWithId 2205 {\"stockCode\":\"600000\"}"}, 0},
      {4, {"GotoDefaultPageInTabBar 1", "GoToPageWithId 2205 {\"stockCode\":\"600000\"}"}, 1},
      {3, {}, -1},
  };
  for (const Case& c : cases) {
    CustomWebView view;
    m_ui.Reset();
    m_ui.m_nSelectedTab = c.tab;
    QX_Setting_Vars_Proxy::SetVariableValue("NewsStockNameDown", -1, "default");
    EXPECT_EQ(view.checkNeedGotoFenshiPage(link), !c.calls.isEmpty()) << c.tab;
    EXPECT_EQ(m_ui.calls, c.calls) << c.tab;
    // Starts at -2, so that a read that delivers nothing is not mistaken for the stored -1.
    int value = -2;
    QX_Setting_Vars_Proxy::GetVariableValue("NewsStockNameDown", value, "default");
    EXPECT_EQ(value, c.nameDown) << c.tab;
  }
  CustomWebView view;
  m_ui.Reset();
  m_ui.m_nSelectedTab = 2;
  // The link lacks its name piece. Tab 2 would open a proper link, so the refusal comes from the
  // link and not from the tab.
  EXPECT_FALSE(view.checkNeedGotoFenshiPage("http://h/a.html#*f:600000sc*"));
  EXPECT_TRUE(m_ui.calls.isEmpty());
}

}  // namespace

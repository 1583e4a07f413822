// Page jumps over a real app frame: the page names on every value, the code each page kind falls back on
// (last viewed, the build's default, the main index), the indicator each page kind stores, the quote page's
// panel by jump, the login page, the personal zone with and without its address, and URLs without
// parameters.
#include "pages/web/process_web_protocol.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/app_customisation.h"
#include "app/frame_test_support.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "services/curve_setting_manager.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"

namespace {

// Jumps end as recorded calls in m_ui instead of opening pages, so a test compares the call texts.
// The previous UI services are kept and restored because the setting is shared by the whole
// program.
class ProcessWebProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
  }
  void TearDown() override {
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    // Reset together with the frame, since the global pointer must not outlive what it points to.
    g_pAppFrame = nullptr;
  }
  // The cases store -1 before a jump, so a result of -1 means that the jump left the variable
  // alone.
  static int Variable(const char* name) {
    int value = -1;
    QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default");
    return value;
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
};

// Quote kinds share page 2205 and differ by panel: sdmm selects index 1, 2243 index 2 and cjtj
// index 3. A code in the link wins; otherwise stock pages take the last stock and index pages the
// last index. With nothing stored, stocks fall back on the configured default and indexes on
// 1A0001.
TEST_F(ProcessWebProtocolTest, EachPageKindOpensWithItsCodeAndStoresItsIndicator) {
  // Asked for at run time, so the expected calls follow whatever default this build is configured
  // with.
  const QString fallback = VZConfiguredDefaultStockCode();
  struct Case {
    const char* url;
    bool lastCodes;
    QStringList calls;
    // Names the one variable the jump may write; null means that all four must keep their -1.
    const char* techVariable;
  } cases[] = {
      {"client://client.html?webid=sdmm",
       false,
       {"GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"" + fallback + "\"}"},
       nullptr},
      {"client://client.html?webid=sdmm^tech=7103",
       true,
       {"GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"600036\"}"},
       "TechForKLineGG"},
      {"client://client.html?webid=2243^stockcode=000001",
       true,
       {"GoToPageWithId 2205 {\"baojiaSelectedIndex\":2,\"stockCode\":\"000001\"}"},
       nullptr},
      {"client://client.html?webid=cjtj",
       true,
       {"GoToPageWithId 2205 {\"baojiaSelectedIndex\":3,\"stockCode\":\"600036\"}"},
       nullptr},
      {"client://client.html?webid=2224^stockcode=399001^tech=7103",
       true,
       {"GoToPageWithId 2224 {\"stockCode\":\"399001\"}"},
       "TechForFenShiDP"},
      {"client://client.html?webid=2225", false, {"GoToPageWithId 2225 {\"stockCode\":\"1A0001\"}"}, nullptr},
      {"client://client.html?webid=2225^tech=7103",
       true,
       {"GoToPageWithId 2225 {\"stockCode\":\"399006\"}"},
       "TechForKLineDP"},
      {"client://client.html?webid=2214^tech=7103",
       true,
       {"GoToPageWithId 2214 {\"stockCode\":\"600036\"}"},
       "TechForFenShiGG"},
      {"client://client.html?webid=ldbxg^stockcode=600000", true, {"GoToPageWithId 2259 {}"}, nullptr},
      // Other pages fall back on the default code only, never on the last one viewed.
      {"client://client.html?webid=2230",
       true,
       {"GoToPageWithId 2230 {\"stockCode\":\"" + fallback + "\"}"},
       nullptr},
      // A word that names no page, or no webid at all, opens nothing (there is no page 0).
      {"client://client.html?webid=abc", true, {}, nullptr},
      {"client://client.html?action=login", true, {}, nullptr},
      {"client://client.html?webid=login", true, {"GoToPageWithId 2001 {\"Login\":\"YES\"}"}, nullptr},
      // A value that names a page becomes its id wherever it stands.
      {"client://client.html?webid=2230^stockcode=login",
       true,
       {"GoToPageWithId 2230 {\"stockCode\":\"2001\"}"},
       nullptr},
      // Unescaping first: an escaped "^" splits a value.
      {"client://client.html?webid=2230%5Estockcode=600519",
       true,
       {"GoToPageWithId 2230 {\"stockCode\":\"600519\"}"},
       nullptr},
      {"client://client.html?webid=grzx", true, {}, nullptr},
      {"client://client.html?webid=2050^url=http://h/zone", true, {"GoToPageWithId 2051 {}"}, nullptr},
  };
  // All four are reset and checked for every case, so an indicator stored under the wrong page
  // kind is caught too. For example, page 2224 with tech=7103 must write TechForFenShiDP and leave
  // the other three.
  const char* techs[] = {"TechForFenShiGG", "TechForKLineGG", "TechForFenShiDP", "TechForKLineDP"};
  for (const Case& c : cases) {
    m_ui.Reset();
    for (const char* tech : techs) QX_Setting_Vars_Proxy::SetVariableValue(tech, -1, "default");
    if (c.lastCodes) {
      // Stock and index codes are stored apart and given different values, so the expected call
      // shows which one was used: 600036 for a stock page, 399006 for an index page.
      QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastStockCode, "600036", kVZSegLastStockCode);
      QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastIndexCode, "399006", kVZSegLastStockCode);
    } else {
      // Empty codes are written on purpose. Otherwise the values from an earlier case would remain
      // and hide the fallback.
      QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastStockCode, "", kVZSegLastStockCode);
      QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastIndexCode, "", kVZSegLastStockCode);
    }
    // True holds even for cases that open nothing, such as webid=abc or grzx without an address.
    // The result tells that the link had parameters, not that a page was opened.
    EXPECT_TRUE(ProcessWebProtocol::sharedTool().ProcessProtocol(c.url)) << c.url;
    EXPECT_EQ(m_ui.calls, c.calls) << c.url;
    for (const char* tech : techs) {
      // The setting holds the converted type and not the 7103 from the link, so the expectation
      // goes through the same conversion.
      const int expected = c.techVariable && QByteArray(tech) == c.techVariable
                               ? CurveSettingManager::convertTechIDToType(7103)
                               : -1;
      EXPECT_EQ(Variable(tech), expected) << c.url << " " << tech;
    }
  }
  // Checked after the loop because the last case is the one that supplies the address. Page 2051
  // is opened without parameters, so the address travels through this public value.
  EXPECT_EQ(m_ui.m_publicValues.value("MyZoneUrl").toString(), "http://h/zone");
}

// Under PushNewsRule sdmm and cjtj open as 2244 and 2245, without a panel index on 2205. A page
// such as 2230 gets no code unless the link has one, where the default rule would add the
// configured stock. The zone opens as 2050 even without an address; with one, 2051 follows as a
// second call.
TEST_F(ProcessWebProtocolTest, ThePushedNewsTableOpensQuotePagesThemselvesAndTheZoneWithItsTitle) {
  const QString fallback = VZConfiguredDefaultStockCode();
  struct Case {
    const char* url;
    bool lastCodes;
    QStringList calls;
  } cases[] = {
      {"client://client.html?webid=2214^stockcode=000001",
       true,
       {R"(GoToPageWithId 2214 {"stockCode":"000001"})"}},
      {"client://client.html?webid=2214", true, {R"(GoToPageWithId 2214 {"stockCode":"600036"})"}},
      {"client://client.html?webid=2214",
       false,
       {"GoToPageWithId 2214 {\"stockCode\":\"" + fallback + "\"}"}},
      // 2244 and 2245 open themselves; "tech" sets nothing.
      {"client://client.html?webid=sdmm", true, {R"(GoToPageWithId 2244 {"stockCode":"600036"})"}},
      {"client://client.html?webid=cjtj^stockcode=600000^tech=7103",
       true,
       {R"(GoToPageWithId 2245 {"stockCode":"600000"})"}},
      {"client://client.html?webid=2226", false, {R"(GoToPageWithId 2226 {"stockCode":"1A0001"})"}},
      {"client://client.html?webid=2224", true, {R"(GoToPageWithId 2224 {"stockCode":"399006"})"}},
      // Other pages take only the link's own code.
      {"client://client.html?webid=2230", true, {"GoToPageWithId 2230 {}"}},
      {"client://client.html?webid=2230^stockcode=600519",
       true,
       {R"(GoToPageWithId 2230 {"stockCode":"600519"})"}},
      {"client://client.html?webid=ldbxg^stockcode=600000", true, {"GoToPageWithId 2259 {}"}},
      {"client://client.html?webid=login", true, {R"(GoToPageWithId 2001 {"Login":"YES"})"}},
      {"client://client.html?webid=grzx",
       true,
       {R"(GoToPageWithId 2050 {"PageTitleKey":"个人中心","bChangeTitleByWebView":"0"})"}},
      {"client://client.html?webid=grzx^url=http://h/push-zone",
       true,
       {R"(GoToPageWithId 2050 {"PageTitleKey":"个人中心","bChangeTitleByWebView":"0"})",
        "GoToPageWithId 2051 {}"}},
  };
  for (const Case& c : cases) {
    m_ui.Reset();
    // Written before every jump because the cjtj case carries tech=7103, which under the default
    // rule would end up in this variable.
    QX_Setting_Vars_Proxy::SetVariableValue("TechForKLineGG", -1, "default");
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastStockCode, c.lastCodes ? "600036" : "",
                                            kVZSegLastStockCode);
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastIndexCode, c.lastCodes ? "399006" : "",
                                            kVZSegLastStockCode);
    EXPECT_TRUE(ProcessWebProtocol::sharedTool().ProcessProtocol(c.url, ProcessWebProtocol::PushNewsRule))
        << c.url;
    EXPECT_EQ(m_ui.calls, c.calls) << c.url;
    EXPECT_EQ(Variable("TechForKLineGG"), -1) << c.url;
  }
  // The value is set by the last case, and the path push-zone sets it apart from the address used
  // in the test of the default rule.
  EXPECT_EQ(m_ui.m_publicValues.value("MyZoneUrl").toString(), "http://h/push-zone");
}

// With no "?" there is nothing to read, so the jump is refused before any page is chosen. This is
// the false result that callers can tell from a link whose word names no page.
TEST_F(ProcessWebProtocolTest, AJumpWithoutParametersGoesNowhere) {
  EXPECT_FALSE(ProcessWebProtocol::sharedTool().ProcessProtocol("client://client.html"));
  EXPECT_TRUE(m_ui.calls.isEmpty());
  // The table gives sdmm its own id, 2244, although the default rule opens it as a panel of 2205.
  // The name lookup and the choice of page are therefore separate steps.
  EXPECT_EQ(ProcessWebProtocol::sharedTool().pageNames().value("sdmm"), 2244);
}

}  // namespace

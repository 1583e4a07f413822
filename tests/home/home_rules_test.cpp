// The home pages' decisions: account kinds, masked mobile numbers, the login button's width, the holdings
// page the records lead to (from both screens), the trading and margin entries by the login variables,
// and the settings dot's count.
#include "pages/home/home_rules.h"

#include "app/ui_public_proxy.h"
#include "home_test_support.h"
#include "pages/home/main_page.h"
#include "pages/home/main_page_first_view.h"

using namespace hometest;

namespace {

TEST(HomeRulesTest, AccountKindsAreCaseBlindOnTheFirstThreeCharacters) {
  const struct {
    QString text;
    int kind;
  } cases[] = {
      {QString(), 0}, {"", 0},       {"ab", 0},  {"mt_1234", 0},     {"MT_1234", 0}, {"未登录用户", 0},
      {"mx_1234", 1}, {"MX_abc", 1}, {"mx_", 1}, {"13812345678", 2}, {"abc", 2},     {"user@mail.cn", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(VZAccountKind(c.text), c.kind) << c.text.toStdString();
}

TEST(HomeRulesTest, OnlyElevenDigitMainlandNumbersOfTheListedPrefixesAreMasked) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"13812345678", "1381*****78"},       {"13012345678", "1301*****78"},
      {"15312345678", "1531*****78"},       {"18912345678", "1891*****78"},
      {"15412345678", "15412345678"},       {"18112345678", "18112345678"},
      {"1381234567", "1381234567"},         {"138123456789", "138123456789"},
      {"mx_13812345678", "mx_13812345678"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(VZMaskedMobileNumber(c.text), QString(c.shown)) << c.text;
}

TEST(HomeRulesTest, LoginButtonWidthKeepsBetween50And110) {
  const struct {
    double measured;
    int width;
  } cases[] = {{0, 50}, {30, 50}, {50, 50}, {50.5, 55}, {80, 85}, {109, 114}, {110, 110}, {200, 110}};
  for (const auto& c : cases) EXPECT_EQ(VZLoginButtonWidth(c.measured), c.width) << c.measured;
  EXPECT_EQ(VZLoginButtonWidth(VZMeasureLoginName(QString())), 50);
}

TEST(HomeRulesTest, HoldingsRecordsMeanNoHoldingsUnlessTheyAreThePassportUsersWithAnAccount) {
  const struct {
    VZHoldingsRecords records;
    int page;
  } cases[] = {
      {{"10001", "123456", "10001", "10001"}, 2252},  // the user removed their holdings
      {{"10001", "123456", "10002", ""}, 2252},       // another user's records
      {{"10001", "", "10001", ""}, 2252},             // no fund account stored
      {{"10001", "-1", "10001", ""}, 2266},           // holdings kept without a trading account
      {{"10001", "123456", "10001", ""}, 2254},
      {{"", "", "", ""}, 2252},  // nobody logged in
  };
  for (const auto& c : cases)
    EXPECT_EQ(VZHoldingsEntryPageId(c.records), c.page) << c.records.zjzh.toStdString();
}

TEST(HomeRulesTest, TradingEntryFollowsWtLogin) {
  EXPECT_EQ(VZTradingEntryPageId(std::nullopt), 2602);
  EXPECT_EQ(VZTradingEntryPageId(0), 2602);
  EXPECT_EQ(VZTradingEntryPageId(1), 0);
  EXPECT_EQ(VZTradingEntryPageId(-1), 2630);
  EXPECT_EQ(VZTradingEntryPageId(2), 2602);
}

TEST(HomeRulesTest, MarginEntryFollowsBothLogins) {
  const struct {
    int wt, credit, page;
    bool gotoRzrq;
  } cases[] = {
      {1, 1, 2650, false}, {1, 0, 2608, true}, {1, -1, 2608, true}, {0, 1, 2602, true}, {-1, -1, 2602, true}};
  for (const auto& c : cases) {
    bool gotoRzrq = !c.gotoRzrq;
    EXPECT_EQ(VZMarginEntryPageId(c.wt, c.credit, gotoRzrq), c.page) << c.wt << " " << c.credit;
    EXPECT_EQ(gotoRzrq, c.gotoRzrq);
  }
}

TEST(HomeRulesTest, SettingsDotShowsUntilTheSecondOpening) {
  QVariant stored;
  EXPECT_TRUE(VZSettingDotAtStart(stored));
  EXPECT_FALSE(VZSettingDotGoes(stored));
  const int expected[] = {1, 2};
  for (int clicks : expected) {
    const std::optional<int> next = VZNextSettingClicks(stored);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, clicks);
    stored = *next;
  }
  EXPECT_TRUE(VZSettingDotGoes(stored));
  EXPECT_FALSE(VZNextSettingClicks(stored)) << "further openings keep 2";
  EXPECT_FALSE(VZSettingDotAtStart(QVariant(1))) << "a start with 1 shows no dot";
  EXPECT_FALSE(VZSettingDotGoes(QVariant(1)));
}

class HomeRecordsTest : public HomeTest {};

TEST_F(HomeRecordsTest, RecordsOfTheUserComeFirstAndTheBareKeyServesWithoutThem) {
  setAccount("13812345678", "10001");
  setRecord("zjzh", "-1");
  setRecord("usrid", "10001");
  EXPECT_EQ(VZReadHoldingsRecord("zjzh").value_or("none"), "-1");
  setRecord("10001_zjzh", "778899");
  EXPECT_EQ(VZReadHoldingsRecord("zjzh").value_or("none"), "778899");
  EXPECT_FALSE(VZReadHoldingsRecord("del_userid"));
  EXPECT_FALSE(VZReadHoldingsRecord(nullptr));
}

TEST_F(HomeRecordsTest, BothScreensOpenTheSameHoldingsPageAndTheTradingEntries) {
  setAccount("13812345678", "10001");
  setRecord("10001_zjzh", "-1");
  MainPage panel;
  MainPageFirstView first;
  panel.gotoMyPosition();
  first.gotoMyPosition();
  // Without a passport user the stored user's records are another user's: no holdings.
  ASSERT_EQ(m_services.routes.size(), 2u);
  EXPECT_EQ(m_services.routes[0].pageId, m_services.routes[1].pageId);

  const struct {
    std::optional<int> wt;
    int page;
    int tab;
  } cases[] = {{std::nullopt, 2602, -1}, {0, 2602, -1}, {-1, 2630, -1}, {1, 0, 3}};
  for (const auto& c : cases) {
    m_services.routes.clear();
    m_services.tabs.clear();
    if (c.wt) QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", *c.wt, "default");
    panel.gotoWT();
    if (c.page) {
      EXPECT_EQ(m_services.lastPage(), c.page);
    }
    if (c.tab >= 0) {
      EXPECT_EQ(m_services.tabs, std::vector<int>{c.tab});
    }
  }

  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("XinYongWtLogin", 0, "default");
  first.gotoRZRQ();
  int gotoRzrq = 0;
  ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("gotorzrq", gotoRzrq, "default"));
  EXPECT_EQ(gotoRzrq, 1);
  EXPECT_EQ(m_services.lastPage(), 2608);
  first.gotoWT();
  QX_Setting_Vars_Proxy::GetVariableValue("gotorzrq", gotoRzrq, "default");
  EXPECT_EQ(gotoRzrq, 0);
}

TEST_F(HomeRecordsTest, PersonalCentreNeedsARegisteredAccount) {
  MainPage panel;
  setAccount("mt_guest");
  panel.gotoMyAccount();
  EXPECT_TRUE(m_services.lastIsLogin());
  setAccount("13812345678");
  panel.gotoMyAccount();
  ASSERT_EQ(m_services.lastPage(), 2050);
  EXPECT_EQ(m_services.routes.back().params.value("PageTitleKey"), "个人中心");
  EXPECT_EQ(m_services.routes.back().params.value("bChangeTitleByWebView"), "0");
}

TEST_F(HomeRecordsTest, OtherEditionPagesGoThroughTheCacheIdWebPage) {
  MainPageFirstView first;
  first.gotoBKMT_FXPJ();
  ASSERT_EQ(m_services.lastPage(), 2009);
  EXPECT_EQ(m_services.routes.back().params.value("PageTitleKey"), "风险评级");
  EXPECT_EQ(m_services.routes.back().params.value("bChangeTitleByWebView"), "0");
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("SystemConfig_CacheId").toString(), "0");
  EXPECT_TRUE(QX_UI_Public_Proxy::GetPublicValue("webview_url")
                  .toString()
                  .endsWith("/wap/risk.php?uid=wrtQ4M518260"));
  first.gotoBKMT_WDKJ();
  EXPECT_TRUE(QX_UI_Public_Proxy::GetPublicValue("webview_url").toString().endsWith("/wap/account.php"));
  MainPageSecondView second;
  second.gotoZXFK();
  ASSERT_EQ(m_services.lastPage(), 2022);
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("SystemConfig_CacheId").toString(), "2022");
  EXPECT_EQ(m_services.routes.back().params.value("PageTitleKey"), "意见反馈");
}

TEST_F(HomeRecordsTest, WarningButtonOpensByString10028) {
  // The bundle's string table says "2": the warning list with WarningState 1.
  MainPageFirstView first;
  first.gotoGJYJ();
  ASSERT_EQ(m_services.lastPage(), 2105);
  EXPECT_EQ(m_services.routes.back().params.value("WarningState"), 1);
}

}  // namespace

// The tab a page opens in, and the way back, by taps against vz-sim: a page opened from a page comes in front
// in the opener's tab and one tap on 返回 shows the opener again there. The stock page's menu and head, the
// price warning saved from the stock, the trading login left for 券商设置, the passport login's password
// help visited twice, the index bar's settings from the self-stock and the market tabs and the logout of
// the lock account.
// VZ_TRADE_SHOTS=DIR keeps a picture of each step's page.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <string>
#include <vector>

#include "keyboard_taps.h"
#include "market_journey.h"
#include "more_menu.h"
#include "page_run.h"
#include "trade_logins.h"

namespace opener_tab {

// The tab indexes of the tab bar.
constexpr int kHome = 0;
constexpr int kMarket = 1;
constexpr int kSelfStock = 2;
constexpr int kTrade = 3;

constexpr char kBack[] = "tap 30 42\nsettle\n";
constexpr char kMenu[] = "tap 275 42\nsettle\n";

std::string Front(int page, int tab) {
  return "front " + std::to_string(page) + " tab=" + std::to_string(tab) + "\n";
}

// The market tab's ranking and its first stock, the stock page in front in that tab.
std::string MarketStock() {
  return std::string(vzjourney::kMarketTab) + "settle\n" + vzjourney::kRankSegment + "settle\n" +
         vzjourney::kFirstRow + "settle\n" + Front(2205, kMarket);
}

// The stock the ranking opened, from what the program said.
std::string OpenedStock(const QString& said) {
  const QRegularExpression opened(QStringLiteral("GoToPageWithId 2205 \\{[^}]*\"stockCode\":\"(\\d{6})\""));
  return opened.match(said).captured(1).toStdString();
}

// The stock page's 菜单 entries that open a page before a trading login (at their points on the menu's
// panel, four a row): each in the stock's tab, and back the stock.
struct MenuWay {
  const char* name;
  const char* tap;
  int page;
};
const MenuWay kMenuWays[] = {
    {"quick_buy", "tap 41 186\n", 2602},    {"quick_sell", "tap 120 186\n", 2602},
    {"stock_dde", "tap 41 138\n", 2246},    {"sector_dde", "tap 120 138\n", 2247},
    {"instant_dde", "tap 200 138\n", 2256},
};

TEST(OpenerTabTest, TheStockMenusPagesOpenInTheStocksTabAndBackShowsTheStock) {
  vztest::StepsRun run("opener_menu");
  std::string steps = MarketStock();
  for (const MenuWay& way : kMenuWays) {
    steps += std::string("# ") + way.name + "\n" + kMenu + way.tap + "settle\n" + Front(way.page, kMarket) +
             run.Shot(way.name) + kBack + Front(2205, kMarket);
  }
  ASSERT_NO_FATAL_FAILURE(
      run.Go(vzjourney::SimAnswers() + vztest::TradeAccounts(), steps, 240, vzjourney::kGuidesSeen));
}

// A quick trade before a trading login, from the head and from the menu: the login above the stock, in its
// tab; the login's answer shows the order form for that stock in its place, so back shows the stock.
struct QuickTradeWay {
  const char* name;
  std::string taps;
  int form;
};

TEST(OpenerTabTest, AQuickTradeBeforeTheLoginShowsItsFormForTheStockAfterIt) {
  const QuickTradeWay ways[] = {
      {"head_buy", "tap-text 闪买\n", 2604},
      {"menu_sell", std::string(kMenu) + "tap 120 186\n", 2626},
  };
  for (const QuickTradeWay& way : ways) {
    SCOPED_TRACE(way.name);
    vztest::StepsRun run(std::string("opener_quick_") + way.name);
    const std::string steps = MarketStock() + way.taps + "settle\n" + Front(2602, kMarket) +
                              vztest::TradeLoginTyped("880001", "246810") + Front(way.form, kMarket) +
                              run.Shot("form") + kBack + Front(2205, kMarket);
    ASSERT_NO_FATAL_FAILURE(
        run.Go(vzjourney::SimAnswers() + vztest::TradeAccounts(), steps, 240, vzjourney::kGuidesSeen));
    const std::string code = OpenedStock(run.said);
    ASSERT_EQ(code.size(), 6u) << run.said.toStdString();
    EXPECT_TRUE(run.said.contains(QString::fromStdString("GoToPageWithId " + std::to_string(way.form) +
                                                         " {\"stockCode\":\"" + code + "\"}")))
        << run.said.toStdString();
  }
}

// A quick buy given up before its login (back on the login page) leaves no order form behind: a later
// login from the trading tab shows the positions.
TEST(OpenerTabTest, AQuickBuyGivenUpBeforeTheLoginLeavesTheTradingTabsLoginAlone) {
  vztest::StepsRun run("opener_quick_given_up");
  const std::string steps = MarketStock() + "tap-text 闪买\nsettle\n" + Front(2602, kMarket) + kBack +
                            Front(2205, kMarket) + vztest::kTradeLogin + Front(2605, kTrade);
  ASSERT_NO_FATAL_FAILURE(
      run.Go(vzjourney::SimAnswers() + vztest::TradeAccounts(), steps, 240, vzjourney::kGuidesSeen));
}

// A warning saved from the stock's 预警 (程序预警): the list of warnings above the warning page, in the
// stock's tab; back the warning page, back again the stock.
TEST(OpenerTabTest, AWarningSavedFromTheStockListsItInTheStocksTab) {
  const char kRowAValue[] = "tap 216 182\nsettle\n";
  const char kHidePad[] = "tap 287 251\nsettle\n";
  const char kProgramWarning[] = "tap 237 368\nsettle\n";
  vztest::StepsRun run("opener_warning");
  const std::string steps = MarketStock() + "tap-text 预警\nsettle\n" + Front(2104, kMarket) + kRowAValue +
                            "type 99\n" + kHidePad + kProgramWarning + Front(2105, kMarket) +
                            run.Shot("warnings") + kBack + Front(2104, kMarket) + kBack +
                            Front(2205, kMarket);
  const std::string answers =
      vzjourney::SimAnswers() + vztest::kTradeUser + "answer 1313 xml warnings\nanswer 1311 xml warnings\n";
  ASSERT_NO_FATAL_FAILURE(run.Go(answers, steps, 240, vzjourney::kGuidesSeen));
}

// The index bar's 设置 (a page of the home tab's list) from the first page of another tab: the settings in
// that tab, and back its first page.
struct IndexBarWay {
  const char* name;
  const char* tabTap;
  int page;
  int tab;
};

TEST(OpenerTabTest, TheIndexBarsSettingsOpenInTheTabTheBarIsShownIn) {
  const char kIndexBarSettings[] = "tap 305 418\nsettle\n";
  const IndexBarWay ways[] = {
      {"self_stock", "tap 160 455\nsettle\ntap 160 240\nsettle\n", 2201, kSelfStock},
      {"market", vzjourney::kMarketTab, 2202, kMarket},
  };
  for (const IndexBarWay& way : ways) {
    SCOPED_TRACE(way.name);
    vztest::StepsRun run(std::string("opener_index_bar_") + way.name);
    const std::string steps = std::string(way.tabTap) + "settle\n" + Front(way.page, way.tab) +
                              kIndexBarSettings + Front(2030, way.tab) + run.Shot("settings") + kBack +
                              Front(way.page, way.tab);
    ASSERT_NO_FATAL_FAILURE(run.Go(vzjourney::SimAnswers(), steps, 240, vzjourney::kGuidesSeen));
  }
}

// The trading login's 券商设置 and back: the account and password typed before stay, and the login
// goes through without typing them again.
TEST(OpenerTabTest, TheTypedLoginStaysAfterTheBrokerSettings) {
  const char kBrokerSettings[] = "tap 265 372\nsettle\n";
  const char kLoginButton[] = "tap 160 310\nsettle\n";
  vztest::StepsRun run("opener_broker_settings");
  const std::string steps = std::string(vztest::kTradeTab) + vztest::KeyboardTyped(200, 160, "880001") +
                            vztest::KeyboardTyped(200, 203, "246810") + kBrokerSettings +
                            Front(2015, kTrade) + kBack + Front(2602, kTrade) + run.Shot("kept") +
                            kLoginButton + Front(2605, kTrade);
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::TradeLedger(), steps, 240));
}

// The web login's 忘记密码 link twice, back each time: one 返回 a page, down to the page the login lies on.
// An unregistered user's login opens from the home bar's 登录; a registered one's from 个人中心's 切换账号.
struct PasswordHelpWay {
  const char* name;
  std::string session;
  std::string toLogin;
  int under;
};

TEST(OpenerTabTest, ThePasswordHelpVisitedTwiceTakesOneBackEach) {
  const char kForgotPassword[] = "tap 270 321\nsettle\n";
  const PasswordHelpWay ways[] = {
      {"unregistered",
       "session passport-text \"account=mt_guest0001\\r\\nuserid=0\\r\\nnick=guest\\r\\nlevel=0\\r\\n\"\n",
       "front 2790\ntap 66 42\nsettle\n", 2790},
      {"registered", vztest::kTradeUser, "front 2790\ntap 30 42\nsettle\nfront 2050\ntap 160 107\nsettle\n",
       2050},
  };
  for (const PasswordHelpWay& way : ways) {
    SCOPED_TRACE(way.name);
    vztest::StepsRun run(std::string("opener_password_help_") + way.name);
    std::string steps = way.toLogin + Front(2001, kHome) + run.Shot("login");
    for (int visit = 0; visit < 2; ++visit)
      steps += std::string(kForgotPassword) + Front(2059, kHome) + run.Shot("help" + std::to_string(visit)) +
               kBack + Front(2001, kHome);
    steps += std::string(kBack) + Front(way.under, kHome);
    ASSERT_NO_FATAL_FAILURE(run.Go(way.session, steps, 240));
  }
}

// The lock account logged in by its lock login, then 退出登录: the trading login page, and it stays in front
// (the lock state of an account just logged out opens no lock service over it).
TEST(OpenerTabTest, TheLockAccountsLogoutShowsTheLoginPageAlone) {
  // The security message the positions page shows after the login, and its 确定.
  const char kSecurityMessageOk[] = "tap 160 301\nsettle\n";
  vztest::StepsRun run("opener_lock_logout");
  const std::string ledger = vztest::TradeLedger(
      "",
      "trade-account 880002 branch=0 type=0 password=135790 tx-password=1234 lock=1 lock-state=1 "
      "mobile=13900000000 cash=50000.00\n");
  const std::string steps = std::string(vztest::kTradeTab) + vztest::KeyboardTyped(200, 160, "880002") +
                            vztest::KeyboardTyped(200, 203, "135790") +
                            vztest::KeyboardTyped(200, 246, "1234") + "tap-text 连心锁\nsettle\n" +
                            Front(2605, kTrade) + kSecurityMessageOk + vztest::kTradeMoreTab +
                            vztest::MoreMenuEndRow("退出登录") + Front(2602, kTrade) + "settle\n" +
                            run.Shot("logged_out") + Front(2602, kTrade);
  ASSERT_NO_FATAL_FAILURE(run.Go(ledger, steps, 240));
}

}  // namespace opener_tab

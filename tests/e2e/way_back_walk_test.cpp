// Every way back, walked by taps against vz-sim: each entry opens its page from its opener, the page comes
// in front in the opener's tab, and the back item brings the opener again, in that tab. One run per login:
// the home, market, news and account side under the passport user; the margin and fund forms after the
// trading (and credit) login.
// VZ_TRADE_SHOTS=DIR keeps a picture of each entry's page.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "market_journey.h"
#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "trade_logins.h"

namespace way_back_walk {

// The tab indexes of the tab bar.
constexpr int kHome = 0;
constexpr int kMarket = 1;
constexpr int kNews = 4;
constexpr int kTrade = 3;

// Points of the 320 x 480 window: the bar's back item, the tabs.
constexpr char kBack[] = "tap 30 42\nsettle\n";
// The turned window's back button (480 x 320), and the device turn (Ctrl+R) that shows a page's wide form.
constexpr char kWideBack[] = "tap 30 20\nsettle\n";
constexpr char kTurn[] = "rotate\nsettle\n";
constexpr char kHomeTab[] = "tap 32 455\nsettle\n";
constexpr char kMarketTab[] = "tap 96 455\nsettle\n";
constexpr char kNewsTab[] = "tap 288 455\nsettle\n";
constexpr char kSettle[] = "settle\n";

struct Entry {
  std::string name;
  // The taps on the opener that open the page.
  std::string open;
  int page;
  int tab;
  // The page back must show; 0: the walk goes on from the page (a menu whose rows follow).
  int opener;
  // How the user leaves the page; the back item unless named.
  std::string leave = kBack;
};

std::string Front(int page, int tab) {
  return "front " + std::to_string(page) + " tab=" + std::to_string(tab) + "\n";
}

// An entry's steps: the taps, its page in front in the opener's tab (pictured), the way back and the opener
// in front again in that tab.
std::string EntrySteps(vztest::StepsRun& run, const Entry& e) {
  std::string steps = "# " + e.name + "\n" + e.open + "settle\n" + Front(e.page, e.tab) + run.Shot(e.name);
  if (e.opener) steps += e.leave + Front(e.opener, e.tab);
  return steps;
}

std::string WalkSteps(vztest::StepsRun& run, const std::vector<Entry>& entries) {
  std::string steps;
  for (const Entry& e : entries) steps += EntrySteps(run, e);
  return steps;
}

// A registered passport user (the cloud rows are theirs) with the market's answers and the warnings.
std::string HomeAnswers() {
  return vzjourney::SimAnswers() + vztest::kTradeUser +
         "answer 1313 xml warnings\nanswer 1311 xml warnings\n";
}

// The home screen's icons (three rows of four from y 142), the home bar's search and account buttons,
// the menus' rows by their texts.
const std::vector<Entry> kHomeWays = {
    {"level2", "tap 40 212\n", 2784, kHome, 0},
    {"level2_index_trend", "tap 160 97\n", 2223, kHome, 2784},
    {"level2_index_kline", "tap 160 140\n", 2225, kHome, 2784},
    {"level2_stock_trend", "tap 160 184\n", 2214, kHome, 2784},
    // The stock K-line and the ten levels turned: back on the wide form shows the upright page, upright.
    {"level2_stock_kline", "tap 160 228\n", 2216, kHome, 0},
    {"level2_kline_turned", kTurn, 2217, kHome, 2216, kWideBack},
    {"level2_kline_upright", "", 2216, kHome, 2784},
    {"level2_ten_levels", "tap 160 292\n", 2205, kHome, 0},
    {"level2_trend_turned", kTurn, 2215, kHome, 2205, kWideBack},
    {"level2_trend_upright", "", 2205, kHome, 0},
    // 闪买 before a trading login: the login above the stock, and back the stock.
    {"quick_buy_login", "tap 37 185\n", 2602, kHome, 2205},
    {"level2_ten_levels_back", "", 2205, kHome, 2784},
    {"level2_queue", "tap 160 336\n", 2205, kHome, 2784},
    {"level2_back", "", 2784, kHome, 2790},
    {"decision", "tap 200 212\n", 2786, kHome, 0},
    {"decision_cloud", "tap 160 97\n", 2216, kHome, 2786},
    {"decision_wave_kline", "tap 160 258\n", 2216, kHome, 2786},
    {"decision_back", "", 2786, kHome, 2790},
    {"models", "tap 120 212\n", 2782, kHome, 0},
    {"models_red_wave", "tap 160 132\n", 2255, kHome, 2782},
    {"models_smart", "tap 160 276\n", 2781, kHome, 0},
    {"smart_list", "tap 160 370\n", 2236, kHome, 0},
    {"smart_list_stock", "tap 100 150\n", 2205, kHome, 2236},
    {"smart_back", "", 2236, kHome, 2781},
    {"models_back", "", 2781, kHome, 2782},
    {"models_home", "", 2782, kHome, 2790},
    {"global_market", "tap 280 142\n", 2271, kHome, 2790},
    // The search opens a stock from the home in the market tab, over its first page, as the search names it.
    {"search_stock", "tap 295 42\nsettle\nfront 2800\ntap 27 291\ntap 27 330\ntap 158 453\n", 2205, kMarket,
     2202},
    {"search_home", kHomeTab, 2790, kHome, 0},
    {"warnings", "tap 120 282\n", 2105, kHome, 0},
    {"warning_add",
     "tap 160 406\nsettle\ntap 223 348\ntap 158 453\ntap 158 453\ntap 158 453\ntap 158 453\n"
     "tap 158 453\n",
     2104, kHome, 0},
    // 短信预警 without a bound mobile, the alert's 绑定: the binding form, and back the add page.
    {"bind_phone", "tap 82 368\nsettle\ntap 228 275\n", 2051, kHome, 2104},
    {"warning_add_back", "", 2104, kHome, 2105},
    {"warnings_home", "", 2105, kHome, 2790},
    {"market_settings", std::string(kMarketTab) + "front 2202\ntap 305 417\n", 2030, kMarket, 2202},
    // The account: the home bar's account button, 个人中心's 切换账号, the login page's link to the native
    // login, its right button 忘记密码, the registration link and its SMS button; 关闭 on the password help
    // and the SMS registration leaves every login page.
    {"account", std::string(kHomeTab) + "front 2790\ntap 30 42\n", 2050, kHome, 0},
    {"switch_account", "tap 160 107\n", 2001, kHome, 2050},
    {"login_again", "tap 160 107\n", 2001, kHome, 0},
    {"native_login", "tap 45 321\n", 2002, kHome, 2001},
    {"native_again", "tap 45 321\n", 2002, kHome, 0},
    {"forget_password", "tap 290 42\n", 2059, kHome, 2002},
    {"help_closes", "tap 290 42\n", 2059, kHome, 2050, "tap-text 关闭\nsettle\n"},
    {"register", "tap 160 107\nsettle\nfront 2001\ntap 166 321\n", 2003, kHome, 0},
    {"sms_closes", "tap 160 176\n", 2016, kHome, 2050, "tap-text 关闭\nsettle\n"},
    // The news tab's stock-selection menu (no tap leads to it; it is opened in the tab): its stock pool (a
    // web page with its own 返回) and its red-wave selection open above it.
    {"selection_menu", std::string(kNewsTab) + "front 2701\nopen 2717\n", 2717, kNews, 0},
    {"selection_pool", "tap 160 222\n", 2715, kNews, 2717, "tap 266 242\nsettle\n"},  // the pool's own 返回
    {"selection_red_wave", "tap 160 90\n", 2255, kNews, 2717},
};

// After the trading and credit logins (which end on the margin menu 2650): each margin form's 查询 opens its
// list above it and back shows the form; a list row goes back to the form with the row's code; the
// contracts' row opens the short-sale form above them. The fund menu's 认购 and 申购 forms (after the trading
// login alone): their 查询 lists the funds, back shows the form, and a fund's row goes back to the form.
const char kListRow[] = "tap 40 128\n";
const char kQuery[] = "tap-text 查询\n";
// The fund lists' first row, under their code search.
const char kFundRow[] = "tap 100 155\n";

std::vector<Entry> MarginWays() {
  std::vector<Entry> ways;
  const struct {
    const char* name;
    const char* row;
    int form;
    int list;
  } forms[] = {{"repay", "卖券还款", 2653, 2654},
               {"short_sale", "融券卖出", 2662, 2663},
               {"buy_return", "买券还券", 2664, 2665}};
  for (const auto& f : forms) {
    const std::string name = f.name;
    ways.push_back({name + "_form", vztest::MenuRowBelow(f.row), f.form, kTrade, 0});
    ways.push_back({name + "_list", kQuery, f.list, kTrade, f.form});
    ways.push_back({name + "_list_again", kQuery, f.list, kTrade, 0});
    ways.push_back({name + "_row", kListRow, f.form, kTrade, 2650});
  }
  ways.push_back({"contracts", vztest::MenuRowBelow("融券合约"), 2666, kTrade, 0});
  ways.push_back({"contract_row", kListRow, 2662, kTrade, 2666});
  ways.push_back({"contracts_menu", "", 2666, kTrade, 2650});
  // The menu's own back leads to the trading menu it was opened from.
  ways.push_back({"margin_menu_back", "", 2650, kTrade, 2608});

  return ways;
}

std::vector<Entry> FundWays() {
  std::vector<Entry> ways;
  const struct {
    const char* name;
    const char* row;
    int form;
    int list;
  } funds[] = {{"subscribe", "基金认购", 2632, 2645}, {"purchase", "基金申购", 2634, 2646}};
  for (const auto& f : funds) {
    const std::string name = f.name;
    ways.push_back({name + "_menu", vztest::MoreMenuTopRow("开放式基金"), 2631, kTrade, 0});
    ways.push_back({name + "_form", "tap-text " + std::string(f.row) + "\n", f.form, kTrade, 0});
    ways.push_back({name + "_list", "tap 290 42\n", f.list, kTrade, f.form});
    ways.push_back({name + "_list_again", "tap 290 42\n", f.list, kTrade, 0});
    ways.push_back({name + "_row", kFundRow, f.form, kTrade, 2631});
    ways.push_back({name + "_more", "", 2631, kTrade, 2608});
  }
  return ways;
}

TEST(WayBackWalkTest, MarginListsGoBackToTheirFormsWithTheRowsCode) {
  vztest::StepsRun run("wayback_trade");
  const std::string ledger = vztest::TradeLedger("credit=1 fund=880001");
  const std::string steps =
      vztest::kTradeLogin + vztest::kCreditLogin + "front 2650 tab=3\n" + WalkSteps(run, MarginWays());
  ASSERT_NO_FATAL_FAILURE(run.Go(ledger, steps, 400));
  // Each list row handed its code to the form it went back to.
  for (int form : {2653, 2662, 2664}) {
    const QRegularExpression opened(
        QStringLiteral("GoToPageWithId %1 \\{\"RZRQ_FUNDCODE\":\"\\d{6}\"\\}").arg(form));
    EXPECT_TRUE(opened.match(run.said).hasMatch()) << "page " << form;
  }
}

TEST(WayBackWalkTest, FundListsGoBackToTheirFormsWithTheFund) {
  vztest::StepsRun run("wayback_fund");
  const std::string ledger = vztest::TradeLedger(
      "", "trade-fund 880001 holding=001001:10000.00:1.0500 holding=002012:5000.00:1.2000:1\n");
  ASSERT_NO_FATAL_FAILURE(
      run.Go(ledger, vztest::kTradeLogin + vztest::kTradeMoreTab + WalkSteps(run, FundWays()), 300));
}

TEST(WayBackWalkTest, HomeMarketNewsAndAccountPagesOpenInTheirOpenersTabAndBackShowsTheOpener) {
  vztest::StepsRun run("wayback");
  const std::string steps = "front 2790\n" + WalkSteps(run, kHomeWays);
  ASSERT_NO_FATAL_FAILURE(run.Go(HomeAnswers(), steps, 400, vzjourney::kGuidesSeen));
  // The wide forms fill the turned window; back from them, the upright pages stand in an upright one.
  for (const char* wide : {"level2_kline_turned", "level2_trend_turned"}) {
    const QImage picture = run.Picture(wide);
    EXPECT_GT(picture.width(), picture.height()) << wide;
  }
  for (const char* upright : {"level2_kline_upright", "level2_trend_upright"}) {
    const QImage picture = run.Picture(upright);
    EXPECT_LT(picture.width(), picture.height()) << upright;
  }
}

}  // namespace way_back_walk

// Every market and trading page of the table, opened by the page tool against vz-sim with its own data
// (sim/answers.conf), in portrait and in landscape: no text a page draws leaves the widget that draws it
// or the window, no list ends below its holder's end or under the index bar or the tab bar, and a page
// given a title shows it. One run of the program opens each page of a group (the market pages or one
// trading run, one turn) in turn and writes its picture and its texts; each page is one case. A test
// filter runs only the groups of the cases it picks.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "market_journey.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "text_fit.h"
#include "trade_logins.h"

namespace {

struct FitPage {
  const char* name;
  int page;
  // The stock or index the page shows ("" for none).
  const char* code;
  // Opened after the trading login.
  bool trade;
  // Checked in landscape too.
  bool wide = true;
  // Checked in portrait.
  bool tall = true;
  // The trading run the page belongs to (each run is one program; they run side by side).
  int run = 0;
  // The title the navigation bar shows (checked when given).
  const char* title = nullptr;
  // A form of fields outside the trading pages (stands upright when turned too).
  bool form = false;
};

// The trading runs: the stock and bank pages, the funds, multi-bank and share transfer, the quote repo,
// and the margin pages behind the credit login.
enum TradeRun { kStockRun = 0, kFundRun, kBankShareRun, kRepoRun, kCreditRun };

const FitPage kPagesTextFitPages[] = {
    // The market, news and home pages.
    {"home", 2790, "", false, false},
    {"self_stocks", 2201, "", false},
    {"self_stock_grid", 2267, "", false},
    {"ranking", 2203, "", false},
    {"dde_sectors", 2247, "", false},
    {"dde_stocks", 2246, "", false},
    {"index_trend", 2223, "1A0001", false},
    {"smart_selection", 2236, "", false},
    {"global_market", 2271, "", false},
    {"stock_quote", 2205, "600519", false},
    {"index_quote", 2210, "1A0001", false},
    {"fenshi", 2214, "600000", false},
    {"kline", 2216, "600000", false},
    {"index_kline", 2225, "1A0001", false},
    {"stock_news", 2233, "600000", false},
    {"stock_notices", 2263, "600000", false},
    {"level2_menu", 2784, "", false},
    {"feature_tables", 2786, "", false},
    {"news_list", 2701, "", false},
    {"news_commentary", 2713, "", false},
    {"self_stock_news", 2703, "", false},
    {"headlines", 2714, "", false},
    {"news_columns", 2719, "", false},
    {"news_column", 2706, "", false},
    {"stock_pool", 2715, "", false},
    {"stock_search", 2800, "", false},
    {"settings", 2030, "", false},
    {"system_settings", 2007, "", false},
    {"about", 2031, "", false},
    {"personal_centre", 2050, "", false},
    {"message_centre", 2721, "", false},
    {"warnings", 2105, "", false},
    {"warning_condition", 2104, "600000", false, true, true, 0, nullptr, true},
    {"holdings_edit", 2253, "", false, true, true, 0, nullptr, true},
    {"smart_select_picker", 2781, "", false, true, true, 0, nullptr, true},
    // The trading pages, which stand upright in the turned device.
    {"trade_buy", 2604, "", true, true},
    {"trade_sell", 2626, "", true, true},
    {"trade_cancel", 2606, "", true, true},
    {"trade_positions", 2605, "", true, true},
    {"trade_queries", 2607, "", true, true},
    {"trade_day_trades", 2609, "", true, true},
    {"trade_day_orders", 2610, "", true, true},
    {"trade_history_trades", 2611, "", true, true},
    {"trade_history_orders", 2612, "", true, true},
    {"trade_allotments", 2613, "", true, true},
    {"trade_lottery", 2614, "", true, true},
    {"bank_to_securities", 2621, "", true, true},
    {"securities_to_bank", 2624, "", true, true},
    {"bank_transfers", 2625, "", true, true},
    {"fund_menu", 2631, "", true, true},
    {"fund_purchase", 2634, "", true, true},
    {"fund_redeem", 2635, "", true, true},
    {"fund_dividend", 2641, "", true, true},
    {"inner_transfer", 2904, "", true, true},
    {"account_funds", 2905, "", true, true},
    {"transfer_records", 2906, "", true, true},
    {"share_transfer_positions", 2959, "", true, true},
    {"share_transfer_sell", 2953, "", true, true},
    // The open-end and money funds.
    {"fund_day_orders", 2633, "", true, true, true, kFundRun},
    {"fund_cancel", 2637, "", true, true, true, kFundRun},
    {"fund_holdings", 2638, "", true, true, true, kFundRun},
    {"fund_order_query", 2639, "", true, true, true, kFundRun},
    {"fund_history", 2640, "", true, true, true, kFundRun},
    {"fund_not_due", 2642, "", true, true, true, kFundRun},
    {"fund_subscribe_list", 2645, "", true, true, true, kFundRun},
    {"fund_purchase_list", 2646, "", true, true, true, kFundRun},
    {"fund_list", 2647, "", true, true, true, kFundRun},
    {"fund_query", 2648, "", true, true, true, kFundRun},
    {"fund_redeem_list", 2615, "", true, true, true, kFundRun},
    {"fund_shares_list", 2620, "", true, true, true, kFundRun},
    {"fund_cancel_list", 2601, "", true, true, true, kFundRun},
    {"money_fund_list", 3012, "", true, true, true, kFundRun},
    {"money_fund_redeem", 3013, "", true, true, true, kFundRun},
    // Multi-bank fund management and share transfer.
    {"multi_bank_menu", 2900, "", true, true, true, kBankShareRun},
    {"multi_bank_to_securities", 2901, "", true, true, true, kBankShareRun},
    {"multi_securities_to_bank", 2902, "", true, true, true, kBankShareRun},
    {"multi_bank_funds", 2903, "", true, true, true, kBankShareRun},
    {"multi_bank_funds_sum", 2905, "", true, true, false, kBankShareRun},
    {"multi_inner_history", 2907, "", true, true, true, kBankShareRun},
    {"multi_flow_history", 2908, "", true, true, true, kBankShareRun},
    {"share_transfer_maker_sell", 2955, "", true, true, true, kBankShareRun},
    {"share_transfer_confirm_sell", 2956, "", true, true, true, kBankShareRun},
    {"share_transfer_quotes", 2958, "", true, true, true, kBankShareRun},
    {"share_transfer_query", 2961, "", true, true, true, kBankShareRun},
    {"share_transfer_query_positions", 2962, "", true, true, true, kBankShareRun, "股份转让查询"},
    {"share_transfer_query_orders", 2963, "", true, true, true, kBankShareRun, "股份转让查询"},
    {"share_transfer_query_intentions", 2964, "", true, true, true, kBankShareRun, "股份转让查询"},
    // The quote repo.
    {"repo_menu", 3020, "", true, true, true, kRepoRun},
    {"repo_intro", 3021, "", true, true, true, kRepoRun},
    {"repo_products", 3022, "", true, true, true, kRepoRun},
    {"repo_stop_renewal", 3023, "", true, true, true, kRepoRun},
    {"repo_early_buyback", 3024, "", true, true, true, kRepoRun},
    {"repo_early_buyback_booking", 3025, "", true, true, true, kRepoRun},
    {"repo_booking_cancel", 3026, "", true, true, true, kRepoRun},
    {"repo_cancel", 3027, "", true, true, true, kRepoRun},
    {"repo_day_orders", 3028, "", true, true, true, kRepoRun},
    {"repo_day_trades", 3029, "", true, true, true, kRepoRun},
    {"repo_pledges", 3030, "", true, true, true, kRepoRun},
    {"repo_not_due", 3031, "", true, true, true, kRepoRun},
    {"repo_history_orders", 3032, "", true, true, true, kRepoRun, "历史委托"},
    {"repo_history_trades", 3033, "", true, true, true, kRepoRun, "历史成交"},
    // The margin order forms, queries and credit assets, after the credit login.
    {"margin_financing_buy", 2651, "", true, true, true, kCreditRun},
    {"margin_lending_sell", 2662, "", true, true, true, kCreditRun},
    {"margin_sell_to_repay", 2653, "", true, true, true, kCreditRun},
    {"margin_buy_to_return", 2664, "", true, true, true, kCreditRun},
    {"margin_collateral_buy", 2671, "", true, true, true, kCreditRun},
    {"margin_collateral_sell", 2672, "", true, true, true, kCreditRun},
    {"margin_day_orders", 2660, "", true, true, true, kCreditRun},
    {"margin_day_trades", 2686, "", true, true, true, kCreditRun},
    {"margin_credit_stocks", 2689, "", true, true, true, kCreditRun},
    {"margin_history_trades", 2682, "", true, true, true, kCreditRun},
    {"margin_history_orders", 2683, "", true, true, true, kCreditRun},
    {"margin_financing_debts", 2657, "", true, true, true, kCreditRun},
    {"margin_lending_debts", 2688, "", true, true, true, kCreditRun},
    {"margin_repaid_financing", 2690, "", true, true, true, kCreditRun},
    {"margin_repaid_lending", 2691, "", true, true, true, kCreditRun},
    {"margin_fund_flows", 2681, "", true, true, true, kCreditRun},
    {"margin_fund_details", 2696, "", true, true, true, kCreditRun},
    {"margin_deliveries", 2692, "", true, true, true, kCreditRun},
    {"margin_transfers", 2695, "", true, true, true, kCreditRun},
    {"margin_credit_assets", 2684, "", true, true, true, kCreditRun},
    {"margin_debts", 2685, "", true, true, true, kCreditRun},
    {"margin_collateral_assets", 2674, "", true, true, true, kCreditRun},
    {"margin_cash_assets", 2679, "", true, true, true, kCreditRun},
};

// The trading pages laid out for the wide window too.
bool TurnsWithTheWindow(int page) {
  static const std::set<int> turning = {2905, 2953, 2955, 2956, 2958, 2961, 2962, 2963, 2964};
  return turning.count(page) != 0;
}

struct FitCase {
  FitPage page;
  bool landscape;
};

std::vector<FitCase> Cases() {
  std::vector<FitCase> cases;
  for (bool landscape : {false, true})
    for (const FitPage& page : kPagesTextFitPages)
      if (landscape ? page.wide : page.tall) cases.push_back({page, landscape});
  return cases;
}

// vz-sim's own configuration, as it runs by itself, on a free port.
std::string SimOwnData() {
  std::ifstream conf(std::string(vztest::SourceDir()) + "/sim/answers.conf");
  std::stringstream whole;
  whole << conf.rdbuf();
  return std::regex_replace(whole.str(), std::regex("(^|\n)port [0-9]+"), "$1port 0");
}

// One group's run (the market pages or one trading run, one turn): vz-sim and the program, each page's
// texts file.
struct GroupRun {
  vztest::TempDir dir;
  std::unique_ptr<vztest::SimProcess> sim;
  std::unique_ptr<vztest::ProgramProcess> app;
  QString said;
  bool ended = false;
};

std::string CaseName(const FitPage& page, bool landscape) {
  return std::string(landscape ? "wide_" : "") + page.name;
}

// The cases the test filter picks: only their groups run.
bool CasePicked(const FitPage& page, bool landscape) {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const ::testing::TestInfo& info = *suite.GetTestInfo(j);
      const std::string name = info.name();
      if (info.should_run() && name.substr(name.rfind('/') + 1) == CaseName(page, landscape)) return true;
    }
  }
  return false;
}

bool InGroup(const FitPage& page, bool trade, int tradeRun, bool landscape) {
  return page.trade == trade && (!trade || page.run == tradeRun) && (landscape ? page.wide : page.tall);
}

std::string GroupSteps(const GroupRun& run, bool trade, int tradeRun, bool landscape) {
  // The trading login, then the 关闭 of the broker's tips panel that follows it; the margin pages need the
  // credit login too.
  std::string steps = trade ? vztest::kTradeLogin + "settle\ntap-text 关闭\nsettle\n" : std::string();
  if (trade && tradeRun == kCreditRun) steps += vztest::kCreditLogin;
  if (landscape) steps += "rotate\nsettle\n";
  for (const FitPage& page : kPagesTextFitPages) {
    if (!InGroup(page, trade, tradeRun, landscape) || !CasePicked(page, landscape)) continue;
    steps += "open " + std::to_string(page.page) + (*page.code ? std::string(" ") + page.code : "") + "\n";
    steps += "settle\nshot " + run.dir.File(page.name + std::string(".png")) + "\n";
  }
  return steps;
}

int GroupKey(bool trade, int tradeRun, bool landscape) {
  return (trade ? 2 + tradeRun * 2 : 0) + int(landscape);
}

// The program ends itself after this many seconds, the test waits a little longer.
constexpr int kRunSeconds = 1200;

void StartGroup(GroupRun& run, bool trade, int tradeRun, bool landscape) {
  vztest::WriteSteps(run.dir.File("steps.txt"), GroupSteps(run, trade, tradeRun, landscape));
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  run.sim = std::make_unique<vztest::SimProcess>(run.dir.File("sim"));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(*run.sim, SimOwnData());
  if (!ports) return;
  run.app = std::make_unique<vztest::ProgramProcess>(run.dir.path(), ports->quote, ports->http);
  QStringList args = {"--quit-after",
                      QString::number(kRunSeconds),
                      "--shot",
                      "2790",
                      QString::fromStdString(run.dir.File("end.png")),
                      "--shot-steps",
                      QString::fromStdString(run.dir.File("steps.txt")),
                      "--shot-texts",
                      QString::fromStdString(run.dir.File("end.txt"))};
  args << vzjourney::kGuidesSeen;
  if (!run.app->Start(args)) run.app.reset();
}

// The groups run side by side, made once for all the cases: each program is read while it runs, so
// none stops on a full pipe.
std::map<int, GroupRun>& Runs() {
  static std::map<int, GroupRun> runs;
  if (!runs.empty()) return runs;
  for (bool trade : {false, true})
    for (int tradeRun = 0; tradeRun <= (trade ? int(kCreditRun) : 0); ++tradeRun)
      for (bool landscape : {false, true})
        if (std::any_of(std::begin(kPagesTextFitPages), std::end(kPagesTextFitPages), [&](const FitPage& p) {
              return InGroup(p, trade, tradeRun, landscape) && CasePicked(p, landscape);
            }))
          StartGroup(runs[GroupKey(trade, tradeRun, landscape)], trade, tradeRun, landscape);
  QElapsedTimer clock;
  clock.start();
  const QString never = QStringLiteral("\x01");
  for (bool running = true; running && clock.elapsed() < (kRunSeconds + 120) * 1000;) {
    running = false;
    for (auto& [key, run] : runs) {
      if (!run.app || run.ended) continue;
      // Reads what it said; a program that has ended has no process id.
      run.app->WaitForSaid(never, 200);
      if (run.app->ProcessId() != 0) {
        running = true;
        continue;
      }
      run.app->WaitForEnd(1000);
      run.ended = run.app->NormalExit();
    }
  }
  for (auto& [key, run] : runs) {
    if (!run.app) continue;
    run.said = run.app->Said();
    run.sim->Stop();
  }
  return runs;
}

void PrintTo(const FitCase& c, std::ostream* out) {
  *out << (c.landscape ? "landscape " : "portrait ") << c.page.page;
}

class PagesTextFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PagesTextFitTest, NoTextLeavesItsWidgetOrTheWindow) {
  const FitCase& c = GetParam();
  const GroupRun& run = Runs()[GroupKey(c.page.trade, c.page.run, c.landscape)];
  ASSERT_TRUE(run.app) << "the program or vz-sim did not start";
  ASSERT_TRUE(run.ended) << run.said.toStdString();
  const QString png = QString::fromStdString(run.dir.File(c.page.name + std::string(".png")));
  const QString file = png + QStringLiteral(".txt");
  ASSERT_TRUE(QFileInfo::exists(file)) << "page " << c.page.page << " was not shot\n"
                                       << run.said.toStdString();
  const QImage picture(png);
  ASSERT_FALSE(picture.isNull());
  // The trading pages and the forms stand upright in the turned device: laid out for the upright window,
  // they would be cut in the wide one. The share-transfer pages and the account funds are made for both.
  const bool turns = c.page.trade ? TurnsWithTheWindow(c.page.page) : !c.page.form;
  EXPECT_EQ(picture.width() > picture.height(), c.landscape && turns);
  if (const char* keep = std::getenv("VZ_TEXT_FIT_SHOTS"))
    picture.save(QString("%1/%2%3.png").arg(keep, c.landscape ? "wide_" : "", c.page.name));

  const std::vector<vztest::Text> drawn = vztest::ReadTexts(file);
  ASSERT_FALSE(drawn.empty()) << "page " << c.page.page << " drew no text";
  if (c.page.title)
    EXPECT_TRUE(
        std::any_of(drawn.begin(), drawn.end(),
                    [&](const vztest::Text& t) { return vztest::Shown(t) && t.text == c.page.title; }))
        << "page " << c.page.page << " has not the title " << c.page.title;
  const QStringList cut = vztest::CutTexts(drawn);
  EXPECT_TRUE(cut.isEmpty()) << "page " << c.page.page << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
  // A list's last rows that no scroll brings into view draw no text to see cut: its end is looked at.
  const QStringList hidden = vztest::HiddenListEnds(vztest::ReadListBottoms(file));
  EXPECT_TRUE(hidden.isEmpty()) << "page " << c.page.page << ":\n"
                                << hidden.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, PagesTextFitTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                           return CaseName(info.param.page, info.param.landscape);
                         });

}  // namespace

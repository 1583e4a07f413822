// The open-end fund pages of the real program against vz-sim's ledger, reached by taps from the trading
// tab: after a login, 更多 → 开放式基金 asks for the access (2037, answered 3049) and opens the fund menu
// 2631. 当日委托 lists the ledger's orders of today (2032); back on the menu, 基金份额 lists the holdings
// (2027) and a tapped holding opens the redemption page 2635. On the fund list 2647, "筛选" asks for the
// company list (2036) once and offers it. There the fund data grid lists the catalogue (2027 with
// reqctrl=2027): a typed code asks with 36676 = that code and shows that fund, a picked company shows its
// funds only. 基金持仓 2638 lists the ledger's holdings in the grid, its columns scroll sideways under a
// fixed first column, and a tapped holding opens the redemption page 2635, whose grid lists them too.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

// 880001 with two fund orders of today, one of another day, and two holdings.
const std::string kFundPagesLedger =
    vztest::TradeLedger("",
                        "trade-fund 880001 holding=001001:10000.00:1.0500 holding=002012:5000.00:1.2000:1\n"
                        "trade-fund 880001 order=001001:申购:5000.00 order=002012:赎回:1000.00 "
                        "order=003023:申购:800.00:20200105\n");

// Points of the 320 x 480 window: the trading tab, the login form, the trading home's 更多 tab, the more
// page's 开放式基金 row, the menu's rows and the back button.
const std::string kFundPagesLogIn = vztest::kTradeLogin + vztest::kTradeMoreTab;
const std::string kFundRow = vztest::MoreMenuTopRow("开放式基金") + "front 2631\n";
// The menu dragged up to its queries, or to its end for the list pages, before a row below the fold.
constexpr char kDayOrdersRow[] =
    "drag 160 400 160 250 800\nsettle\n"
    "tap-text 当日委托\nsettle\n";
constexpr char kBack[] = "tap 30 43\nsettle\n";
constexpr char kSharesRow[] =
    "drag 160 420 160 60 300\nsettle\ndrag 160 420 160 60 300\nsettle\n"
    "tap-text 基金份额\nsettle\n";
// The lists' first row, under their column titles (30 points).
constexpr char kFirstListRow[] = "tap 160 115\nsettle\n";
constexpr char kFundListRow[] = "tap-text 基金列表\nsettle\n";
constexpr char kFilter[] = "tap 290 43\nsettle\n";
constexpr char kHoldingsRow[] =
    "drag 160 400 160 250 800\nsettle\n"
    "tap-text 基金持仓\nsettle\n";
constexpr char kTypeCode[] = "tap 160 86\nsettle\ntype 001012\nsettle\n";

struct FundPagesFundRun : vztest::StepsRun {
  FundPagesFundRun() : StepsRun("fund") {}
  void Go(const std::string& steps) { StepsRun::Go(kFundPagesLedger, steps, 90); }
};

// The redemption page's grid lies under its form.
constexpr int kRedeemGridTop = 64 + 206;

// Dark text in a grid row (rows of 30 points under a title row of 30) between x0 and x1; top is the
// grid's top in the window.
int GridText(const QImage& image, int top, int row, int x0 = 0, int x1 = 320) {
  return vztest::CountPixelsWhere(image, QRect(x0, top + 30 + 30 * row + 4, x1 - x0, 22),
                                  [](const QColor& c) { return c.lightness() < 120; });
}

// Dark text in the list's row band (a list row shows its name and code there).
int RowText(const QImage& image, int row) {
  return vztest::CountPixelsWhere(image, QRect(0, 96 + 42 * row, 320, 38),
                                  [](const QColor& c) { return c.lightness() < 160; });
}

TEST(FundPagesTest, TheMenuOpensFromTheMorePageAndItsListsShowTheLedger) {
  FundPagesFundRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kFundPagesLogIn) + kFundRow + run.Shot("menu") + kDayOrdersRow +
                                 run.Shot("orders") + kBack + kSharesRow + run.Shot("shares") +
                                 kFirstListRow + run.Shot("redeem")));
  EXPECT_EQ(run.sim.RecordLines("trade fund-access account=880001 text=3049").size(), 1u);
  // The day's orders: the two of today, not the older one.
  const std::vector<std::string> orders = run.sim.RecordLines("trade fund-orders kind=day account=880001");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_NE(orders[0].find("rows=2"), std::string::npos) << orders[0];
  // The holdings list, then the redemption page's grid.
  const std::vector<std::string> holdings = run.sim.RecordLines("trade fund-holdings account=880001");
  ASSERT_EQ(holdings.size(), 2u);
  EXPECT_NE(holdings[0].find("rows=2"), std::string::npos) << holdings[0];
  run.sim.Stop();
  const QImage orderList = run.Picture("orders");
  EXPECT_GT(RowText(orderList, 0), 150) << "the first order's row";
  EXPECT_GT(RowText(orderList, 1), 150) << "the second order's row";
  EXPECT_LT(RowText(orderList, 2), 20) << "no third row";
  const QImage shares = run.Picture("shares");
  EXPECT_GT(RowText(shares, 1), 150) << "the second holding's row";
  // The first holding is at a loss (black), the second at a gain (red).
  auto red = [&shares](int row) {
    return vztest::CountPixelsWhere(shares, QRect(0, 96 + 42 * row, 320, 38), [](const QColor& c) {
      return c.red() > 150 && c.green() < 80 && c.blue() < 80;
    });
  };
  EXPECT_LT(red(0), 10);
  EXPECT_GT(red(1), 40);
  // The tapped holding opened the redemption page: its grid lists both holdings, no third row.
  const QImage redeem = run.Picture("redeem");
  EXPECT_GT(GridText(redeem, kRedeemGridTop, 1), 40);
  EXPECT_LT(GridText(redeem, kRedeemGridTop, 2), 5);
}

TEST(FundPagesTest, TheFundListGridFollowsTheCodeAndTheCompany) {
  FundPagesFundRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kFundPagesLogIn) + kFundRow + kFundListRow + run.Shot("all") +
                                 kTypeCode + run.Shot("filtered") + kFilter + "tap 160 400\nsettle\n" +
                                 run.Shot("picked") + "tap 245 445\nsettle\n" + run.Shot("company")));
  const std::vector<std::string> lists = run.sim.RecordLines("trade fund-list ");
  ASSERT_GE(lists.size(), 3u);
  EXPECT_NE(lists[0].find("code= company= first=0 rows=20 total=30"), std::string::npos) << lists[0];
  EXPECT_NE(lists[1].find("code=001012 company= first=0 rows=1 total=1"), std::string::npos) << lists[1];
  EXPECT_NE(lists.back().find("company=10002"), std::string::npos) << lists.back();
  EXPECT_NE(lists.back().find("total=5"), std::string::npos) << lists.back();
  run.sim.Stop();
  // The grid under the bar: twenty funds, then the one typed, then the company's five.
  const QImage all = run.Picture("all");
  EXPECT_GT(GridText(all, 108, 5), 40);
  const QImage filtered = run.Picture("filtered");
  EXPECT_GT(GridText(filtered, 108, 0), 40) << "the typed fund";
  EXPECT_LT(GridText(filtered, 108, 1), 5) << "and no other";
  const QImage company = run.Picture("company");
  EXPECT_GT(GridText(company, 108, 4), 40) << "the company's fifth fund";
  EXPECT_LT(GridText(company, 108, 5), 5) << "and no sixth";
}

TEST(FundPagesTest, TheHoldingsGridScrollsSidewaysAndATapOpensTheRedemption) {
  FundPagesFundRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kFundPagesLogIn) + kFundRow + kHoldingsRow +
                                 run.Shot("holdings") + "drag 280 150 60 152 400\nsettle\n" +
                                 run.Shot("sideways") + "tap 40 109\nsettle\n" + run.Shot("redeem")));
  const std::vector<std::string> holdings = run.sim.RecordLines("trade fund-holdings account=880001");
  ASSERT_EQ(holdings.size(), 2u) << "the holdings page, then the redemption page";
  EXPECT_NE(holdings[0].find("rows=2"), std::string::npos) << holdings[0];
  run.sim.Stop();
  const QImage before = run.Picture("holdings");
  const QImage after = run.Picture("sideways");
  EXPECT_GT(GridText(before, 64, 1), 40) << "the second holding";
  EXPECT_LT(GridText(before, 64, 2), 5) << "no third";
  // The first column stays; the others moved: the picture right of it changed.
  EXPECT_EQ(before.copy(0, 94, 80, 60), after.copy(0, 94, 80, 60));
  EXPECT_NE(before.copy(80, 64, 240, 90), after.copy(80, 64, 240, 90));
  EXPECT_GT(GridText(after, 64, 0, 80, 320), 20) << "other columns in view";
  const QImage redeem = run.Picture("redeem");
  EXPECT_GT(GridText(redeem, kRedeemGridTop, 1), 40) << "the redemption page's grid";
}

TEST(FundPagesTest, TheFundListFilterAsksForTheCompaniesOnce) {
  FundPagesFundRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kFundPagesLogIn) + kFundRow + kFundListRow + kFilter +
                                 run.Shot("picker") + "tap 73 445\nsettle\n" + kFilter + run.Shot("again")));
  const std::vector<std::string> lists = run.sim.RecordLines("trade fund-companies ");
  ASSERT_EQ(lists.size(), 1u) << "the second 筛选 shows the list it has";
  EXPECT_NE(lists[0].find("id=2036 rows=6"), std::string::npos) << lists[0];
  run.sim.Stop();
  // The picker panel over the lower half of the page, both times.
  for (const char* shot : {"picker", "again"}) {
    SCOPED_TRACE(shot);
    const QImage image = run.Picture(shot);
    EXPECT_GT(vztest::CountPixelsWhere(image, QRect(0, 300, 320, 120),
                                       [](const QColor& c) { return c.lightness() < 200; }),
              2000);
  }
}

TEST(FundPagesTest, ACancelledOrderLeavesTheCancelListAndTheServersTipShows) {
  FundPagesFundRun run;
  // The grid's first row under its title row of 30 points; the confirm alert's 确定, then the 确定 of the
  // server's tip, which shows only when the cancel was answered.
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kFundPagesLogIn) + kFundRow + "tap-text 基金撤单\nsettle\n" +
                                 run.Shot("cancellable") + "tap 40 109\nsettle\n" + run.Shot("confirm") +
                                 "tap-text 确定\nsettle\n" + run.Shot("tip") + "tap-text 确定\nsettle\n" +
                                 run.Shot("after")));
  const std::vector<std::string> cancels = run.sim.RecordLines("trade fund-cancel account=880001 ");
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_NE(cancels[0].find("result=accepted"), std::string::npos) << cancels[0];
  // The list before and after: the cancelled order is gone from it; the 申购 of 20200105 is confirmed long
  // since, never cancellable.
  const std::vector<std::string> lists =
      run.sim.RecordLines("trade fund-orders kind=cancellable account=880001");
  ASSERT_GE(lists.size(), 2u);
  EXPECT_NE(lists.front().find("rows=2"), std::string::npos) << lists.front();
  EXPECT_NE(lists.back().find("rows=1"), std::string::npos) << lists.back();
}

TEST(FundPagesTest, TheListPagesRowsReachTheFormAndTheCancelBesideTheirLists) {
  FundPagesFundRun run;
  const std::string toEnd = "drag 160 420 160 60 300\nsettle\ndrag 160 420 160 60 300\nsettle\n";
  // 可赎回基金: its first row under the redemption form (206 points) and the list's column titles;
  // 可撤基金委托: its first row, the confirm alert's 确定, then the server's tip.
  ASSERT_NO_FATAL_FAILURE(
      run.Go(std::string(kFundPagesLogIn) + kFundRow + toEnd + "tap-text 可赎回基金\nsettle\n" +
             run.Shot("redeemable") + "tap 160 321\nsettle\n" + run.Shot("filled") + "open 2631\nsettle\n" +
             toEnd + "tap-text 可撤基金委托\nsettle\n" + run.Shot("cancel-list") + kFirstListRow +
             "tap-text 确定\nsettle\n" + run.Shot("cancelled") + "tap-text 确定\nsettle\n"));
  EXPECT_EQ(run.sim.RecordLines("trade fund-lookup kind=赎回 code=001001 held").size(), 1u)
      << "the tapped holding filled the form";
  const std::vector<std::string> cancels = run.sim.RecordLines("trade fund-cancel account=880001 ");
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_NE(cancels[0].find("result=accepted"), std::string::npos) << cancels[0];
}

}  // namespace

// The open-end fund order forms of the real program against vz-sim's ledger, reached by taps from the
// trading tab (更多 → 开放式基金): 基金申购 looks a typed code up (2024), submits the amount, shows the
// server's confirmation and "确定" sends the confirm (2025); the ledger's cash drops and 当日委托 lists the
// new order. 基金持仓 → a holding opens the redemption page 2635, whose form takes the fund from the grid
// and looks it up (2027); units, 赎回, 确定 (2028) and the ledger's shares drop.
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

namespace {

constexpr char kLedger[] =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "trade-branch 0 \"上海浦东营业部\"\n"
    "trade-account-type 0 \"资金账号\"\n"
    "trade-account 880001 branch=0 type=0 password=246810 mobile=13800000000 cash=250000.00\n"
    "trade-fund 880001 holding=001001:10000.00:1.0500 holding=002012:5000.00:1.2000:1\n";

// Points of the 320 x 480 window: the trading tab, the login form, the trading home's 更多 tab; the form's
// code and amount fields (the page starts at y 64).
constexpr char kLogIn[] =
    "tap 224 455\nsettle\nwait 500\nsettle\n"
    "tap 200 160\ntype 880001\ntap 200 203\ntype 246810\ntap 160 310\nsettle\nwait 1500\nsettle\n"
    "tap 297 85\nsettle\nwait 800\nsettle\n";
const std::string kFundMenu = vztest::MoreMenuTopRow("开放式基金") + "wait 700\nsettle\n";
constexpr char kSettle[] = "settle\nwait 1500\nsettle\n";

std::string Tap(const std::string& text) {
  return "tap-text " + text + "\n" + kSettle;
}

struct OrderRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  std::vector<std::string> shots;

  std::string Shot(const std::string& name) {
    shots.push_back(dir.File(name + ".png"));
    return "shot " + shots.back() + "\n";
  }
  void Go(const std::string& steps) {
    vztest::WriteSteps(dir.File("steps.txt"), steps);
    vztest::RunPageTool(dir, sim, kLedger,
                        {"--shot", "2790", QString::fromStdString(dir.File("end.png")), "--shot-steps",
                         QString::fromStdString(dir.File("steps.txt"))},
                        120);
    // VZ_TRADE_SHOTS keeps the pictures for a look, also of a run that failed.
    if (const char* keep = getenv("VZ_TRADE_SHOTS"))
      for (const std::string& shot : shots)
        QImage(QString::fromStdString(shot))
            .save(QString("%1/fundorder_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
  QImage Picture(const std::string& name) const {
    return QImage(QString::fromStdString(dir.File(name + ".png")));
  }
};

// Dark text in the form's band of rows (y from the window's top).
int DarkText(const QImage& image, int y, int height) {
  return vztest::CountPixelsWhere(image, QRect(0, y, 320, height),
                                  [](const QColor& c) { return c.lightness() < 120; });
}

TEST(FundOrdersTest, APurchaseIsConfirmedAndListedAmongTheDaysOrders) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kLogIn) + kFundMenu + Tap("基金申购") + run.Shot("empty") +
                                 "tap 200 82\nsettle\ntype 001001\n" + kSettle + run.Shot("looked-up") +
                                 "tap 200 118\nsettle\ntype 5000\n" + kSettle + Tap("申购") +
                                 run.Shot("confirm") + Tap("确定") + run.Shot("accepted") + Tap("确定") +
                                 "tap 30 43\n" + kSettle + Tap("当日委托") + run.Shot("orders")));
  EXPECT_EQ(run.sim.RecordLines("trade fund-form kind=申购").size(), 2u) << "on appearing, and after 3004";
  EXPECT_EQ(run.sim.RecordLines("trade fund-lookup kind=申购 code=001001 found").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-submit kind=申购 code=001001 amount=5000 confirm").size(), 1u);
  const std::vector<std::string> confirms = run.sim.RecordLines("trade fund-confirm id=2025");
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_NE(confirms[0].find("kind=申购 code=001001 cash=245000.00"), std::string::npos) << confirms[0];
  const std::vector<std::string> orders = run.sim.RecordLines("trade fund-orders kind=day account=880001");
  ASSERT_FALSE(orders.empty());
  EXPECT_NE(orders.back().find("rows=1"), std::string::npos) << orders.back();
  run.sim.Stop();
  // The looked-up fund's values fill the labels under the charge-type row.
  EXPECT_GT(DarkText(run.Picture("looked-up"), 64 + 116, 96),
            DarkText(run.Picture("empty"), 64 + 116, 96) + 200);
}

TEST(FundOrdersTest, AHoldingIsRedeemedFromTheRedemptionPage) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kLogIn) + kFundMenu + Tap("基金持仓") + "tap 40 109\n" +
                                 kSettle + run.Shot("chosen") + "tap 200 118\nsettle\ntype 1000\n" + kSettle +
                                 Tap("赎回") + run.Shot("confirm") + Tap("确定") + Tap("确定") +
                                 run.Shot("after")));
  EXPECT_EQ(run.sim.RecordLines("trade fund-lookup kind=赎回 code=001001 held").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-submit kind=赎回 code=001001 units=1000 delay=0 confirm").size(),
            1u);
  const std::vector<std::string> confirms = run.sim.RecordLines("trade fund-confirm id=2028");
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_NE(confirms[0].find("kind=赎回 code=001001"), std::string::npos) << confirms[0];
  // 3004 makes the page ask again: the grid lists the holdings anew.
  EXPECT_GE(run.sim.RecordLines("trade fund-holdings account=880001").size(), 3u);
  run.sim.Stop();
  // The chosen fund's row and values.
  EXPECT_GT(DarkText(run.Picture("chosen"), 64 + 76, 48), 200);
}

TEST(FundOrdersTest, AConversionTakesTheTypedCodesOfBothFunds) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(
      std::string(kLogIn) + kFundMenu + Tap("基金转换") + "tap 200 118\nsettle\ntype 001001\n" + kSettle +
      "tap 200 216\nsettle\ntype 001012\n" + kSettle + "tap 200 278\nsettle\ntype 100\n" + kSettle +
      run.Shot("transform") + Tap("转换") + run.Shot("transform-confirm") + Tap("确定") + Tap("确定")));
  EXPECT_EQ(run.sim.RecordLines("trade fund-targets code=001001 rows=4").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-submit kind=转换 out=001001 in=001012 units=100 confirm").size(),
            1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-confirm id=2030 kind=转换 code=001001").size(), 1u);
  run.sim.Stop();
  // Both funds' rows and values.
  EXPECT_GT(DarkText(run.Picture("transform"), 64 + 136, 30), 150) << "the transfer-in value row";
}

TEST(FundOrdersTest, ADividendModeIsSetForATappedHolding) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kLogIn) + kFundMenu + Tap("分红设置") + "tap 160 260\n" +
                                 kSettle + run.Shot("dividend") + "tap 160 118\n" + kSettle +
                                 "tap 160 350\nsettle\n" + "tap 245 445\n" + kSettle + Tap("确定") +
                                 run.Shot("dividend-confirm") + Tap("确定") + Tap("确定")));
  EXPECT_EQ(run.sim.RecordLines("trade fund-dividend-lookup code=001001 held").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-submit kind=分红设置 code=001001 mode=1").size(), 1u)
      << ::testing::PrintToString(run.sim.RecordLines("trade fund-"));
  EXPECT_EQ(run.sim.RecordLines("trade fund-confirm id=2035 kind=分红设置 code=001001").size(), 1u);
}

}  // namespace

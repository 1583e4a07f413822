// The margin menu of the real program against vz-sim: after the trading login and the credit login from
// 更多 → 融资融券, the menu 2650 → 担保品转入: a tapped grid row fills the form, 100 → 担保品转入 →
// "担保品转入确认" → 确定 books the transfer; 担保品划转撤单 (2670) lists it, a tap → its confirm → 确定
// cancels it (1965) and the list is empty again; 退出登录 logs out to 2602. VZ_TRADE_SHOTS keeps the
// pictures.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"

namespace {

constexpr char kLedger[] =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "trade-branch 0 \"上海浦东营业部\"\n"
    "trade-account-type 0 \"资金账号\"\n"
    "trade-account 880001 branch=0 type=0 password=246810 credit=1 mobile=13800000000 fund=880001 "
    "cash=250000.00 position=600000:1000:9.50\n";

// Points of the 320 x 480 window: the 交易 tab and the login form; the trading home's 更多 tab, its row
// 融资融券, the credit login dialog and its answer, which opens the margin menu.
const std::string kLogins =
    std::string(
        "tap 224 455\nsettle\nwait 500\nsettle\n"
        "tap 200 160\ntype 880001\ntap 200 203\ntype 246810\ntap 160 310\nsettle\nwait 1500\nsettle\n") +
    vztest::kTradeMoreTab + vztest::MoreMenuEndRow("融资融券") +
    "tap 190 120\ntype 880001\ntap 190 155\ntype 246810\ntap 49 185\ntap 220 220\nsettle\nwait 1500\nsettle\n"
    "tap 160 275\nsettle\nwait 1000\nsettle\n";
constexpr char kSettle[] = "settle\nwait 1200\nsettle\n";
// The margin menu dragged to its end, where the collateral and repayment rows stand below the order rows.
constexpr char kMenuEnd[] = "drag 160 400 160 80 300\nsettle\nwait 600\nsettle\n";

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

TEST(MarginCollateralTest, ATransferInIsListedCancelledAndTheLogoutLeavesTrading) {
  vztest::StepsRun run("collateral");
  ASSERT_NO_FATAL_FAILURE(run.Go(
      kLedger,
      kLogins + run.Shot("menu") + kMenuEnd + "tap-text 担保品转入\n" + kSettle + run.Shot("form") +
          // The first row of the grid under the form, then the quantity and the form's button.
          "tap 40 289\n" + kSettle + "tap 130 123\ntype 100\nsettle\n" + run.Shot("filled") +
          "tap 160 217\n" + kSettle + "tap-text 确定\n" + kSettle + "wait 1500\nsettle\n" + run.Shot("done") +
          // The result's tip, then back to the menu and on to the cancel page.
          "tap-text 确定\n" + kSettle + "tap 30 42\n" + kSettle + kMenuEnd + "tap-text 担保品划转撤单\n" +
          kSettle + run.Shot("listed") + "tap 40 124\n" + kSettle + "tap-text 确定\n" + kSettle +
          "wait 1500\nsettle\ntap-text 确定\n" + kSettle + run.Shot("emptied") + "tap 30 42\n" + kSettle +
          "tap 45 42\n" + kSettle + run.Shot("out"),
      160));
  const vztest::SimProcess& sim = run.sim;

  EXPECT_TRUE(Has(sim.RecordLines("trade credit-login "), "result=accepted"));
  EXPECT_FALSE(sim.RecordLines("trade margin-market-types").empty())
      << "the menu asks for the market-order types";
  const std::vector<std::string> lists = sim.RecordLines("trade margin ");
  EXPECT_TRUE(Has(lists, "request=20110 first=0 rows=1 total=1")) << "the ordinary positions under the form";
  EXPECT_TRUE(Has(sim.RecordLines("trade collateral-lookup "), "in code=600000 movable=1000"));
  EXPECT_TRUE(Has(sim.RecordLines("trade collateral-submit "), "in code=600000 shares=100"));
  EXPECT_TRUE(Has(sim.RecordLines("trade collateral-confirm "), "in code=600000 shares=100 contract=70001"));
  EXPECT_TRUE(Has(lists, "request=1963 first=0 rows=1 total=1")) << "2670 lists the transfer";
  EXPECT_TRUE(
      Has(sim.RecordLines("trade collateral-cancel "), "contract=70001 code=600000 result=cancelled"));
  EXPECT_TRUE(Has(lists, "request=1963 first=0 rows=0 total=0")) << "the cancelled transfer is gone";
  EXPECT_FALSE(sim.RecordLines("trade logout ").empty()) << "退出登录 sends the logout";
  EXPECT_FALSE(run.Picture("listed").isNull());
  EXPECT_FALSE(run.Picture("out").isNull());
}

}  // namespace

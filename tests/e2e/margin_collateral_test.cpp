// The margin menu of the real program against vz-sim: after the trading login and the credit login from
// 更多 → 融资融券, the menu 2650 → 担保品转入: a tapped grid row fills the form, 100 → 担保品转入 →
// "担保品转入确认" → 确定 books the transfer; 担保品划转撤单 (2670) lists it, a tap → its confirm → 确定
// cancels it (1965) and the list is empty again; back leads to the trading menu, whose 退出登录 logs out to
// 2602. VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "trade_logins.h"

namespace {

const std::string kCollateralLedger = vztest::TradeLedger("credit=1 fund=880001 position=600000:1000:9.50");

// Points of the 320 x 480 window: the 交易 tab and the login form; the trading home's 更多 tab, its row
// 融资融券, the credit login dialog and its answer, which opens the margin menu.
const std::string kLogins = vztest::kTradeLogin + vztest::kCreditLogin;
constexpr char kCollateralSettle[] = "settle\n";

using vztest::Has;

TEST(MarginCollateralTest, ATransferInIsListedCancelledAndTheLogoutLeavesTrading) {
  vztest::StepsRun run("collateral");
  ASSERT_NO_FATAL_FAILURE(run.Go(
      kCollateralLedger,
      kLogins + run.Shot("menu") + vztest::MenuRowBelow("担保品转入") + kCollateralSettle + run.Shot("form") +
          // The first row of the grid under the form, then the quantity and the form's button.
          "tap 40 289\n" + kCollateralSettle + "tap 130 123\ntype 100\nsettle\n" + run.Shot("filled") +
          "tap 160 217\n" + kCollateralSettle + "tap-text 确定\n" + kCollateralSettle + "settle\n" +
          run.Shot("done") +
          // The result's tip, then back to the menu and on to the cancel page.
          "tap-text 确定\n" + kCollateralSettle + "tap 30 42\n" + kCollateralSettle +
          vztest::MenuRowBelow("担保品划转撤单") + kCollateralSettle + run.Shot("listed") + "tap 40 124\n" +
          kCollateralSettle + "tap-text 确定\n" + kCollateralSettle + "settle\ntap-text 确定\n" +
          kCollateralSettle + run.Shot("emptied") + "tap 30 42\n" + kCollateralSettle + "tap 45 42\n" +
          kCollateralSettle + "front 2608\n" + vztest::MoreMenuEndRow("退出登录") + "front 2602\n" +
          run.Shot("out"),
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

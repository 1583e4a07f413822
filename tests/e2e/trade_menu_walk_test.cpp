// The trading menus walked by taps against vz-sim after a trading login: the trading home's 更多 and 查询
// tabs, the open-end fund menu and the multi-bank menu; each row's page comes in front and back brings the
// menu again (menu_walk.h).
#include <gtest/gtest.h>

#include <string>

#include "menu_walk.h"
#include "trade_logins.h"

namespace {

using vztest::ConfigMenuRows;
using vztest::WalkMenu;
using vztest::WalkMenuSteps;

// The trading home's 查询 tab (320 x 480 window).
constexpr char kTradeQueryTab[] = "tap 240 85\nsettle\nwait 800\nsettle\n";
constexpr int kWalkSeconds = 400;

TEST(TradeMenuWalkTest, TheMoreMenusRowsOpenTheirPagesAndBackReturnsToIt) {
  // 融资融券 asks for the credit login first; the margin menu's walk goes that way.
  WalkMenu("more", vztest::TradeLedger(), vztest::kTradeLogin + vztest::kTradeMoreTab,
           WalkMenuSteps(2608, ConfigMenuRows("MoreMenu"), {{2650, "opens the credit login first"}}), kWalkSeconds);
}

TEST(TradeMenuWalkTest, TheQueryMenusRowsOpenTheirPagesAndBackReturnsToIt) {
  WalkMenu("query", vztest::TradeLedger(), vztest::kTradeLogin + kTradeQueryTab,
           WalkMenuSteps(2607, ConfigMenuRows("SearchMenu")), kWalkSeconds);
}

TEST(TradeMenuWalkTest, TheOpenFundMenusRowsOpenTheirPagesAndBackReturnsToIt) {
  WalkMenu("open_fund", vztest::TradeLedger(),
           vztest::kTradeLogin + vztest::kTradeMoreTab + vztest::MenuRowBelow("开放式基金"),
           WalkMenuSteps(2631, ConfigMenuRows("OpenFund")), kWalkSeconds);
}

TEST(TradeMenuWalkTest, TheMultiBankMenusRowsOpenTheirPagesAndBackReturnsToIt) {
  WalkMenu("multi_bank", vztest::TradeLedger(),
           vztest::kTradeLogin + vztest::kTradeMoreTab + vztest::MenuRowBelow("多银行资金管理"),
           WalkMenuSteps(2900, ConfigMenuRows("MutiBank")), kWalkSeconds);
}

}  // namespace

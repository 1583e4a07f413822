// The business menus behind the trading 更多 menu walked by taps against vz-sim: share transfer, money
// funds, listed funds, quote repo and, after the credit login, margin trading; each row's page comes in
// front and back brings the menu again (menu_walk.h).
#include <gtest/gtest.h>

#include <string>

#include "menu_walk.h"
#include "trade_logins.h"

namespace {

using vztest::ConfigMenuRows;
using vztest::WalkMenu;
using vztest::WalkMenuSteps;

constexpr int kWalkSeconds = 400;

struct BusinessMenu {
  const char* name;
  const char* moreRow;
  const char* section;
  int page;
};

class BusinessMenuWalkTest : public ::testing::TestWithParam<BusinessMenu> {};

TEST_P(BusinessMenuWalkTest, EachRowOpensItsPageAndBackReturnsToTheMenu) {
  const BusinessMenu& menu = GetParam();
  WalkMenu(menu.name, vztest::TradeLedger(),
           vztest::kTradeLogin + vztest::kTradeMoreTab + vztest::MenuRowBelow(menu.moreRow),
           WalkMenuSteps(menu.page, ConfigMenuRows(menu.section)), kWalkSeconds);
}

INSTANTIATE_TEST_SUITE_P(Menus, BusinessMenuWalkTest,
                         ::testing::Values(BusinessMenu{"share_transfer", "股份转让", "ThreeBan", 2950},
                                           BusinessMenu{"money_fund", "货币基金", "MoneyFund", 3010},
                                           BusinessMenu{"listed_fund", "场内基金", "LOF", 3014},
                                           BusinessMenu{"quote_repo", "报价回购", "BuyBack", 3020}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarginMenuWalkTest, EachRowOpensItsPageAndBackReturnsToTheMenu) {
  WalkMenu("margin", vztest::TradeLedger("credit=1"), vztest::kTradeLogin + vztest::kCreditLogin,
           WalkMenuSteps(2650, ConfigMenuRows("RZRQ")), kWalkSeconds);
}

}  // namespace

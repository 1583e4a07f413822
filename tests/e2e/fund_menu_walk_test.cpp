// The fund menus behind the trading 更多 menu walked by taps against vz-sim: open-end funds, money funds
// and listed funds; each row's page comes in front and back brings the menu again (menu_walk.h).
#include <gtest/gtest.h>

#include <string>

#include "menu_walk.h"
#include "trade_logins.h"

namespace {

class FundMenuWalkTest : public ::testing::TestWithParam<vztest::BusinessMenu> {};

TEST_P(FundMenuWalkTest, EachRowOpensItsPageAndBackReturnsToTheMenu) {
  vztest::WalkBusinessMenu(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Menus, FundMenuWalkTest,
                         ::testing::Values(vztest::BusinessMenu{"open_fund", "开放式基金", "OpenFund", 2631},
                                           vztest::BusinessMenu{"money_fund", "货币基金", "MoneyFund", 3010},
                                           vztest::BusinessMenu{"listed_fund", "场内基金", "LOF", 3014}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

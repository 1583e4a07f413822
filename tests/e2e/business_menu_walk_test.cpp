// The business menus behind the trading 更多 menu walked by taps against vz-sim: multi-bank funds, share
// transfer and quote repo; each row's page comes in front and back brings the menu again (menu_walk.h).
#include <gtest/gtest.h>

#include <string>

#include "menu_walk.h"
#include "trade_logins.h"

namespace {

class BusinessMenuWalkTest : public ::testing::TestWithParam<vztest::BusinessMenu> {};

TEST_P(BusinessMenuWalkTest, EachRowOpensItsPageAndBackReturnsToTheMenu) {
  vztest::WalkBusinessMenu(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Menus, BusinessMenuWalkTest, ::testing::Values(vztest::BusinessMenu{"multi_bank", "多银行资金管理", "MutiBank", 2900},
                                                           vztest::BusinessMenu{"share_transfer", "股份转让", "ThreeBan", 2950},
                                                           vztest::BusinessMenu{"quote_repo", "报价回购", "BuyBack", 3020}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

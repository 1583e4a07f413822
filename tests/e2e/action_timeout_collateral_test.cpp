// The collateral transfers and the collateral orders' confirms by taps after the trading and the credit
// login, each with its every answer lost (action_timeout.h): the confirm goes out once and the page says
// the answer did not come. A transfer in answered late: one dialog, the result.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 担保品转入 or 担保品转出 from the margin menu: the grid's first row fills the code, 100, the form's
// button and the server's "确认" text's 确定, which sends the confirm.
std::string CollateralConfirm(const std::string& row) {
  return vztest::kCreditLogin + vztest::MenuRowBelow(row) +
         "tap 40 289\nsettle\ntap 130 123\ntype 100\nsettle\n" +
         "tap 160 217\nsettle\ntap-text 确定\nsettle\n";
}
const std::string kCollateralIn = CollateralConfirm("担保品转入");
const std::string kCollateralOut = CollateralConfirm("担保品转出");
// The collateral orders' confirms of 100 shares; 华菱钢铁 of the credit account's collateral.
const std::string kCollateralBuy = vztest::MarginOrderConfirm("担保品买入", "600000", "100");
const std::string kCollateralSell = vztest::MarginOrderConfirm("担保品卖出", "000932", "100");

constexpr char kCollateralAccount[] = "credit=1 fund=880001 position=600000:1000:9.50";
constexpr char kCollateralBook[] = "answer 1211 file order-book\n";

const UnansweredCase kCollateralCases[] = {
    // The 100 moved in no longer usable in the normal account (900 of 1000), the quantity gone.
    {.name = "CollateralInConfirm",
     .words = kCollateralAccount,
     .requestId = 1960,
     .steps = kCollateralIn.c_str(),
     .expectedRequests = 1,
     .action = true,
     .figureAfter = "900",
     .typedGone = "100"},
    {"CollateralOutConfirm", kCollateralAccount, 1962, kCollateralOut.c_str(), 1, true},
    {.name = "CollateralBuyConfirm",
     .words = kCollateralAccount,
     .requestId = 1993,
     .steps = kCollateralBuy.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = kCollateralBook,
     .typedGone = "100"},
    {.name = "CollateralSellConfirm",
     .words = kCollateralAccount,
     .requestId = 1995,
     .steps = kCollateralSell.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = kCollateralBook,
     .typedGone = "100"},
};

class CollateralActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(CollateralActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Collateral, CollateralActionTimeoutTest, ::testing::ValuesIn(kCollateralCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kCollateralActionCases{kCollateralCases, std::size(kCollateralCases)};
}

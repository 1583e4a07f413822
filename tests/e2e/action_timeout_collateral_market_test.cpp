// The collateral orders at the market price by taps after the trading and the credit login (the form's
// 市价委托 with the market's first order type), each with the answers of one reqctrl lost
// (action_timeout.h): the form's button (the refresh reqctrl) or the panel's 确定 (the market order's)
// goes out once and the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kMarketCollateralBuy = vztest::MarginMarketOrder("担保品买入", "600000", "100", false);
const std::string kMarketCollateralBuyConfirm =
    vztest::MarginMarketOrder("担保品买入", "600000", "100", true);
// 华菱钢铁, of the credit account's collateral.
const std::string kMarketCollateralSell = vztest::MarginMarketOrder("担保品卖出", "000932", "100", false);
const std::string kMarketCollateralSellConfirm =
    vztest::MarginMarketOrder("担保品卖出", "000932", "100", true);

constexpr char kMarketCollateralAccount[] = "credit=1 fund=880001 position=600000:1000:9.50";
constexpr char kMarketCollateralBook[] = "answer 1211 file order-book\n";

const UnansweredCase kCollateralMarketCases[] = {
    {"CollateralBuyMarket", kMarketCollateralAccount, 1983, kMarketCollateralBuy.c_str(), 1, true,
     kMarketCollateralBook, 5113},
    {"CollateralBuyMarketConfirm", kMarketCollateralAccount, 1983, kMarketCollateralBuyConfirm.c_str(), 1,
     true, kMarketCollateralBook, 5122},
    {"CollateralSellMarket", kMarketCollateralAccount, 1984, kMarketCollateralSell.c_str(), 1, true,
     kMarketCollateralBook, 5113},
    {"CollateralSellMarketConfirm", kMarketCollateralAccount, 1984, kMarketCollateralSellConfirm.c_str(), 1,
     true, kMarketCollateralBook, 5122},
};

class CollateralMarketActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(CollateralMarketActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(CollateralMarket, CollateralMarketActionTimeoutTest,
                         ::testing::ValuesIn(kCollateralMarketCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kCollateralMarketActionCases{kCollateralMarketCases,
                                                       std::size(kCollateralMarketCases)};
}

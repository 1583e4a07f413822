// The margin orders at the market price by taps after the trading and the credit login (the form's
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

const std::string kMarketFinancingBuy = vztest::MarginMarketOrder("融资买入", "600000", "1000", false);
const std::string kMarketFinancingBuyConfirm = vztest::MarginMarketOrder("融资买入", "600000", "1000", true);
// 北方华创, of the account's lending debts.
const std::string kMarketBuyToReturn = vztest::MarginMarketOrder("买券还券", "002371", "100", false);
const std::string kMarketBuyToReturnConfirm = vztest::MarginMarketOrder("买券还券", "002371", "100", true);

constexpr char kMarketCredit[] = "credit=1 fund=880001 position=600000:1000:9.50";
constexpr char kMarketBook[] = "answer 1211 file order-book\n";

const UnansweredCase kMarginMarketCases[] = {
    {"FinancingBuyMarket", kMarketCredit, 1985, kMarketFinancingBuy.c_str(), 1, true, kMarketBook, 5113},
    {"FinancingBuyMarketConfirm", kMarketCredit, 1985, kMarketFinancingBuyConfirm.c_str(), 1, true,
     kMarketBook, 5122},
    {"BuyToReturnMarket", kMarketCredit, 1964, kMarketBuyToReturn.c_str(), 1, true, kMarketBook, 5113},
    {"BuyToReturnMarketConfirm", kMarketCredit, 1964, kMarketBuyToReturnConfirm.c_str(), 1, true, kMarketBook,
     5122},
};

class MarginMarketActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(MarginMarketActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(MarginMarket, MarginMarketActionTimeoutTest, ::testing::ValuesIn(kMarginMarketCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kMarginMarketActionCases{kMarginMarketCases, std::size(kMarginMarketCases)};
}

// The listed funds' confirms by taps after the trading login, each with its every answer lost
// (action_timeout.h): the confirmation's 确定 goes out once and the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kLofLofSubscriptionConfirm = vztest::FundFormSteps("3015", true);
const std::string kLofLofPurchaseConfirm = vztest::FundFormSteps("3016", true);
const std::string kLofLofRedeemConfirm = vztest::FundFormSteps("3017", true);
const std::string kLofLofTransformConfirm = vztest::FundFormSteps("3018", true);

constexpr char kLofAccount[] = "fund=880001";

const UnansweredCase kLofCases[] = {
    {"LofSubscriptionConfirm", kLofAccount, 20605, kLofLofSubscriptionConfirm.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"LofPurchaseConfirm", kLofAccount, 20603, kLofLofPurchaseConfirm.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"LofRedeemConfirm", kLofAccount, 20607, kLofLofRedeemConfirm.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"LofTransformConfirm", kLofAccount, 20609, kLofLofTransformConfirm.c_str(), 1, true,
     vztest::kFundHoldingLines},
};

class LofActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(LofActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ExchangeFund, LofActionTimeoutTest, ::testing::ValuesIn(kLofCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kExchangeFundActionCases{kLofCases, std::size(kLofCases)};
}

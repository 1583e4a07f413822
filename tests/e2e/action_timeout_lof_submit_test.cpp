// The listed funds' submits by taps after the trading login, each with its every answer lost
// (action_timeout.h): the form's submit goes out once and the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kLofSubmitLofSubscription = vztest::FundFormSteps("3015", false);
const std::string kLofSubmitLofPurchase = vztest::FundFormSteps("3016", false);
const std::string kLofSubmitLofRedeem = vztest::FundFormSteps("3017", false);
const std::string kLofSubmitLofTransform = vztest::FundFormSteps("3018", false);

constexpr char kLofSubmitLofAccount[] = "fund=880001";

const UnansweredCase kLofSubmitCases[] = {
    {"LofSubscription", kLofSubmitLofAccount, 20604, kLofSubmitLofSubscription.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"LofPurchase", kLofSubmitLofAccount, 20602, kLofSubmitLofPurchase.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"LofRedeem", kLofSubmitLofAccount, 20606, kLofSubmitLofRedeem.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"LofTransform", kLofSubmitLofAccount, 20608, kLofSubmitLofTransform.c_str(), 1, true,
     vztest::kFundHoldingLines},
};

class LofSubmitActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(LofSubmitActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ExchangeFundSubmit, LofSubmitActionTimeoutTest, ::testing::ValuesIn(kLofSubmitCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kExchangeFundSubmitActionCases{kLofSubmitCases, std::size(kLofSubmitCases)};
}

// The open-end funds' submits by taps after the trading login, each with its every answer lost
// (action_timeout.h): the form's submit goes out once and the page says the answer did not come; the
// form's look-ups, which share the submit's id, are answered.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// The form's submit alone: its lost answer holds back what it brings (a risk question).
std::string FundSubmitSteps(const char* page) {
  const std::string steps = vztest::FundFormSteps(page, false);
  return steps.substr(0, steps.find("tap-text 是"));
}
const std::string kFundSubscription = FundSubmitSteps("2632");
const std::string kFundPurchase = FundSubmitSteps("2634");
const std::string kFundRedeem = FundSubmitSteps("2635");
const std::string kFundTransform = FundSubmitSteps("2636");

constexpr char kFundAccount[] = "fund=880001";

const UnansweredCase kFundCases[] = {
    {"Subscription", kFundAccount, 2021, kFundSubscription.c_str(), 1, true, vztest::kFundHoldingLines, 2026},
    {"Purchase", kFundAccount, 2024, kFundPurchase.c_str(), 1, true, vztest::kFundHoldingLines, 2026},
    {"Redeem", kFundAccount, 2027, kFundRedeem.c_str(), 1, true, vztest::kFundHoldingLines, 2026},
    {"Transform", kFundAccount, 2029, kFundTransform.c_str(), 1, true, vztest::kFundHoldingLines, 2026},
};

class FundActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(FundActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(FundSubmit, FundActionTimeoutTest, ::testing::ValuesIn(kFundCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kFundActionCases{kFundCases, std::size(kFundCases)};
}

// The open-end funds' confirms by taps after the trading login, each with its every answer lost
// (action_timeout.h): the confirmation's 确定 goes out once and the page says the answer did not come.
// A purchase's confirm answered late: one dialog, the result.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kFundConfirmSubscriptionConfirm = vztest::FundFormSteps("2632", false);
const std::string kFundConfirmRedeemConfirm = vztest::FundFormSteps("2635", true);
const std::string kFundConfirmTransformConfirm = vztest::FundFormSteps("2636", true);
const std::string kFundConfirmPurchaseConfirm = vztest::FundFormSteps("2634", true);

constexpr char kFundConfirmAccount[] = "fund=880001";

const UnansweredCase kFundConfirmCases[] = {
    {"SubscriptionConfirm", kFundConfirmAccount, 2022, kFundConfirmSubscriptionConfirm.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"RedeemConfirm", kFundConfirmAccount, 2028, kFundConfirmRedeemConfirm.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"TransformConfirm", kFundConfirmAccount, 2030, kFundConfirmTransformConfirm.c_str(), 1, true,
     vztest::kFundHoldingLines},
};

class FundConfirmActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(FundConfirmActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(FundConfirm, FundConfirmActionTimeoutTest, ::testing::ValuesIn(kFundConfirmCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

TEST(FundConfirmLateAnswerTest, AFundFormsLateResultReplacesTheTimeOutMessage) {
  vztest::RunLateCase({"PurchaseConfirm", kFundConfirmAccount, 2025, kFundConfirmPurchaseConfirm.c_str(),
                       "委托已提交", vztest::kFundHoldingLines});
}

}  // namespace

namespace vztest {
const UnansweredCaseTable kFundConfirmActionCases{kFundConfirmCases, std::size(kFundConfirmCases)};
}

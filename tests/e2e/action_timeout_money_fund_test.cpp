// The money funds' confirms and the open-end funds' dividend setting by taps after the trading login,
// each with its every answer lost (action_timeout.h): sent once, the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kMoneyFundMoneyPurchaseConfirm = vztest::FundFormSteps("3011", true);
const std::string kMoneyFundMoneyRedeemConfirm = vztest::FundFormSteps("3013", true);
// 分红设置: a tapped holding (001001), the mode row's picker, its second mode and 确定, the form's 确定
// (2034); the confirmation's 确定 (2035).
const std::string kMoneyFundDividend = std::string(vztest::kTradeMoreTab) +
                                       vztest::MoreMenuTopRow("开放式基金") +
                                       "settle\ntap-text 分红设置\nsettle\ntap 160 260\nsettle\n"
                                       "tap 160 118\nsettle\ntap 160 350\nsettle\ntap 245 445\nsettle\n"
                                       "tap-text 确定\nsettle\n";
const std::string kMoneyFundDividendConfirm = kMoneyFundDividend + "tap-text 确定\nsettle\n";

constexpr char kMoneyFundAccount[] = "fund=880001";

const UnansweredCase kMoneyFundCases[] = {
    // The fund looked up again: 可用资金 less the 1000 purchased, the amount gone.
    {.name = "MoneyPurchaseConfirm",
     .words = kMoneyFundAccount,
     .requestId = 20403,
     .steps = kMoneyFundMoneyPurchaseConfirm.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = vztest::kFundHoldingLines,
     .figureAfter = "249000.00",
     .typedGone = "1000"},
    {"MoneyRedeemConfirm", kMoneyFundAccount, 20407, kMoneyFundMoneyRedeemConfirm.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"DividendSetting", kMoneyFundAccount, 2034, kMoneyFundDividend.c_str(), 1, true,
     vztest::kFundHoldingLines, 2026},
    {"DividendSettingConfirm", kMoneyFundAccount, 2035, kMoneyFundDividendConfirm.c_str(), 1, true,
     vztest::kFundHoldingLines},
};

class MoneyFundActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(MoneyFundActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(MoneyFund, MoneyFundActionTimeoutTest, ::testing::ValuesIn(kMoneyFundCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kMoneyFundActionCases{kMoneyFundCases, std::size(kMoneyFundCases)};
}

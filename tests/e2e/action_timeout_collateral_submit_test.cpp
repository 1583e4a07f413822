// The collateral orders' and transfers' submits by taps after the trading and the credit login, each with
// the answers of its refresh reqctrl lost (action_timeout.h): the form's button goes out once and the
// page says the answer did not come; the look-ups sharing the id are answered.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// The order form's steps up to its button, which sends the order (the confirm's 确定 left out).
std::string CollateralOrderSubmitSteps(const std::string& row, const std::string& code) {
  const std::string steps = vztest::MarginOrderConfirm(row, code, "100");
  return steps.substr(0, steps.rfind("tap 95 320\n"));
}
// 担保品转入 or 担保品转出: the grid's first row fills the code, 100 and the form's button.
std::string CollateralTransferSubmitSteps(const std::string& row) {
  return vztest::kCreditLogin + vztest::MenuRowBelow(row) +
         "tap 40 289\nsettle\ntap 130 123\ntype 100\nsettle\ntap 160 217\nsettle\n";
}

const std::string kCollateralSubmitBuy = CollateralOrderSubmitSteps("担保品买入", "600000");
// 华菱钢铁, of the credit account's collateral.
const std::string kCollateralSubmitSell = CollateralOrderSubmitSteps("担保品卖出", "000932");
const std::string kCollateralSubmitIn = CollateralTransferSubmitSteps("担保品转入");
const std::string kCollateralSubmitOut = CollateralTransferSubmitSteps("担保品转出");

constexpr char kCollateralSubmitCredit[] = "credit=1 fund=880001 position=600000:1000:9.50";
constexpr char kCollateralSubmitBook[] = "answer 1211 file order-book\n";

const UnansweredCase kCollateralSubmitCases[] = {
    {"CollateralBuy", kCollateralSubmitCredit, 1992, kCollateralSubmitBuy.c_str(), 1, true,
     kCollateralSubmitBook, 5113},
    {"CollateralSell", kCollateralSubmitCredit, 1994, kCollateralSubmitSell.c_str(), 1, true,
     kCollateralSubmitBook, 5113},
    {"CollateralIn", kCollateralSubmitCredit, 1959, kCollateralSubmitIn.c_str(), 1, true, "", 5113},
    {"CollateralOut", kCollateralSubmitCredit, 1961, kCollateralSubmitOut.c_str(), 1, true, "", 5113},
};

class CollateralSubmitActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(CollateralSubmitActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(CollateralSubmit, CollateralSubmitActionTimeoutTest,
                         ::testing::ValuesIn(kCollateralSubmitCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kCollateralSubmitActionCases{kCollateralSubmitCases,
                                                       std::size(kCollateralSubmitCases)};
}

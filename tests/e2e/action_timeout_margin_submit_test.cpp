// The margin orders' limit submits by taps after the trading and the credit login, each with the answers
// of its refresh reqctrl lost (action_timeout.h): the form's button goes out once and the page says the
// answer did not come; the code look-up, which shares the order's id, is answered.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// The order form's steps up to its button, which sends the order (the confirm's 确定 left out).
std::string MarginOrderSubmitSteps(const std::string& row, const std::string& code,
                                   const std::string& amount) {
  const std::string steps = vztest::MarginOrderConfirm(row, code, amount);
  return steps.substr(0, steps.rfind("tap 95 320\n"));
}

const std::string kMarginSubmitLendingSell = MarginOrderSubmitSteps("融券卖出", "600000", "1000");
// 北方华创, of the account's lending debts.
const std::string kMarginSubmitBuyToReturn = MarginOrderSubmitSteps("买券还券", "002371", "100");
// 华菱钢铁, of the credit account's collateral.
const std::string kMarginSubmitSellToRepay = MarginOrderSubmitSteps("卖券还款", "000932", "100");

constexpr char kMarginSubmitCredit[] = "credit=1 fund=880001 position=600000:1000:9.50";
constexpr char kMarginSubmitBook[] = "answer 1211 file order-book\n";

const UnansweredCase kMarginSubmitCases[] = {
    {"LendingSell", kMarginSubmitCredit, 1952, kMarginSubmitLendingSell.c_str(), 1, true, kMarginSubmitBook,
     5113},
    {"BuyToReturn", kMarginSubmitCredit, 1953, kMarginSubmitBuyToReturn.c_str(), 1, true, kMarginSubmitBook,
     5113},
    {"SellToRepay", kMarginSubmitCredit, 1954, kMarginSubmitSellToRepay.c_str(), 1, true, kMarginSubmitBook,
     5113},
};

class MarginSubmitActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(MarginSubmitActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(MarginSubmit, MarginSubmitActionTimeoutTest, ::testing::ValuesIn(kMarginSubmitCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kMarginSubmitActionCases{kMarginSubmitCases, std::size(kMarginSubmitCases)};
}

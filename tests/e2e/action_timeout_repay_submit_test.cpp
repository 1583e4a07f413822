// The direct repayments' submits and a sale to repay at the market price (its button and its confirm) by
// taps after the trading and the credit login, each with the answers of one reqctrl lost
// (action_timeout.h): sent once and the page says the answer did not come; the look-ups sharing the id
// are answered.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 直接还款: 1000 typed and the button.
const std::string kRepaySubmitRepayCash =
    vztest::kCreditLogin + vztest::MenuRowBelow("直接还款") +
    "tap 230 207\nsettle\ntype 1000\nsettle\ntap 287 251\nsettle\ntap 160 240\nsettle\n";
// 直接还券: the debt grid's first row fills the code, 100 and the button.
const std::string kRepaySubmitRepayStock =
    vztest::kCreditLogin + vztest::MenuRowBelow("直接还券") +
    "tap 40 321\nsettle\ntap 145 185\nsettle\ntype 100\nsettle\ntap 287 251\nsettle\ntap 160 247\nsettle\n";

// 卖券还款 at the market price, of 华菱钢铁 of the credit account's collateral.
const std::string kRepaySubmitSellToRepayMarket =
    vztest::MarginMarketOrder("卖券还款", "000932", "100", false);
const std::string kRepaySubmitSellToRepayMarketConfirm =
    vztest::MarginMarketOrder("卖券还款", "000932", "100", true);

constexpr char kRepaySubmitCredit[] = "credit=1 fund=880001 position=600000:1000:9.50";

const UnansweredCase kRepaySubmitCases[] = {
    {"RepayCash", kRepaySubmitCredit, 1966, kRepaySubmitRepayCash.c_str(), 1, true, "", 5113},
    {"RepayStock", kRepaySubmitCredit, 1968, kRepaySubmitRepayStock.c_str(), 1, true, "", 5113},
    // The market order's button under the refresh reqctrl, its confirm under the market order's.
    {"SellToRepayMarket", kRepaySubmitCredit, 1976, kRepaySubmitSellToRepayMarket.c_str(), 1, true,
     "answer 1211 file order-book\n", 5113},
    {"SellToRepayMarketConfirm", kRepaySubmitCredit, 1976, kRepaySubmitSellToRepayMarketConfirm.c_str(), 1,
     true, "answer 1211 file order-book\n", 5122},
};

class RepaySubmitActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(RepaySubmitActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(RepaySubmit, RepaySubmitActionTimeoutTest, ::testing::ValuesIn(kRepaySubmitCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kRepaySubmitActionCases{kRepaySubmitCases, std::size(kRepaySubmitCases)};
}

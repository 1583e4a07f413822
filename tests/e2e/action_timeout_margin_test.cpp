// The margin orders' confirms by taps after the trading and the credit login, each with its every answer
// lost (action_timeout.h): the panel's 确定 goes out once and the page says the answer did not come. A
// financing buy's confirm answered late: one dialog, the result.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kMarginFinancingBuy = vztest::MarginOrderConfirm("融资买入", "600000", "1000");
const std::string kMarginLendingSell = vztest::MarginOrderConfirm("融券卖出", "600000", "1000");
// 北方华创, of the account's lending debts.
const std::string kMarginBuyToReturn = vztest::MarginOrderConfirm("买券还券", "002371", "100");

constexpr char kMarginCredit[] = "credit=1 fund=880001 position=600000:1000:9.50";
constexpr char kMarginBook[] = "answer 1211 file order-book\n";

const UnansweredCase kMarginCases[] = {
    {"FinancingBuyConfirm", kMarginCredit, 1955, kMarginFinancingBuy.c_str(), 1, true, kMarginBook},
    {"LendingSellConfirm", kMarginCredit, 1956, kMarginLendingSell.c_str(), 1, true, kMarginBook},
    {"BuyToReturnConfirm", kMarginCredit, 1957, kMarginBuyToReturn.c_str(), 1, true, kMarginBook},
};

class MarginActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(MarginActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Margin, MarginActionTimeoutTest, ::testing::ValuesIn(kMarginCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

TEST(MarginLateAnswerTest, AFinancingBuysLateResultReplacesTheTimeOutMessage) {
  vztest::RunLateCase(
      {"FinancingBuyConfirm", kMarginCredit, 1955, kMarginFinancingBuy.c_str(), "委托已提交", kMarginBook});
}

}  // namespace

namespace vztest {
const UnansweredCaseTable kMarginActionCases{kMarginCases, std::size(kMarginCases)};
}

// The share-transfer confirm sell (确认卖出) of 430003 held by taps after the trading login (更多 →
// 股份转让), the form's submit and then the panel's confirm, each with its every answer lost
// (action_timeout.h): sent once, the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kAgreedSell = vztest::ShareAgreed("确认卖出", "430003", false);
const std::string kAgreedSellConfirm = vztest::ShareAgreed("确认卖出", "430003", true);

constexpr char kAgreedSellLedger[] =
    "trade-xsb 880001 position=430003:5000:3.20 position=430005:2000:8.60\n"
    "answer 1211 file order-book\n";

const UnansweredCase kAgreedSellCases[] = {
    {"AgreedSell", "", 20107, kAgreedSell.c_str(), 1, true, kAgreedSellLedger, 2027},
    {"AgreedSellConfirm", "", 20107, kAgreedSellConfirm.c_str(), 1, true, kAgreedSellLedger, 2028},
};

class ShareAgreedSellActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(ShareAgreedSellActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ShareAgreedSell, ShareAgreedSellActionTimeoutTest,
                         ::testing::ValuesIn(kAgreedSellCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kShareAgreedSellActionCases{kAgreedSellCases, std::size(kAgreedSellCases)};
}

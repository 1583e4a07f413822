// The share-transfer confirm buy (确认买入) by taps after the trading login (更多 → 股份转让),
// the form's submit and then the panel's confirm, each with its every answer lost (action_timeout.h):
// sent once, the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kAgreedBuy = vztest::ShareAgreed("确认买入", "430002", false);
const std::string kAgreedBuyConfirm = vztest::ShareAgreed("确认买入", "430002", true);

constexpr char kAgreedLedger[] =
    "trade-xsb 880001 position=430003:5000:3.20 position=430005:2000:8.60\n"
    "answer 1211 file order-book\n";

const UnansweredCase kAgreedCases[] = {
    {"AgreedBuy", "", 20106, kAgreedBuy.c_str(), 1, true, kAgreedLedger, 2027},
    {"AgreedBuyConfirm", "", 20106, kAgreedBuyConfirm.c_str(), 1, true, kAgreedLedger, 2028},
};

class ShareConfirmActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(ShareConfirmActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ShareConfirm, ShareConfirmActionTimeoutTest, ::testing::ValuesIn(kAgreedCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kShareConfirmActionCases{kAgreedCases, std::size(kAgreedCases)};
}

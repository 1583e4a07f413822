// A share-transfer order's cancel by taps after the trading login (更多 → 股份转让 → 撤单), with its every
// answer lost (action_timeout.h): sent once, the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kShareCancelMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("股份转让") + "settle\n";
// An 意向买入 of 1000 shares of 430002 that rests, its result's tip and 返回; 撤单's row and the
// question's 确定, which sends the cancel (20109).
const std::string kShareCancelSteps = kShareCancelMenu +
                                      "tap-text 意向买入\nsettle\ntap 60 85\nsettle\ntype 430002\nsettle\n"
                                      "tap 85 199\nsettle\ntype 1\ntap 53 453\nsettle\ntap 85 232\nsettle\n"
                                      "tap 95 320\nsettle\ntap 160 261\nsettle\ntap 30 43\nsettle\n" +
                                      vztest::MenuRowBelow("撤单") +
                                      "tap 160 150\nsettle\ntap-text 确定\nsettle\n";

constexpr char kShareCancelLedger[] =
    "trade-xsb 880001 position=430003:5000:3.20\nanswer 1211 file order-book\n";

const UnansweredCase kShareCancelCases[] = {
    {"ShareCancel", "", 20109, kShareCancelSteps.c_str(), 1, true, kShareCancelLedger, 4630},
};

class ShareCancelActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(ShareCancelActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ShareCancel, ShareCancelActionTimeoutTest, ::testing::ValuesIn(kShareCancelCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kShareCancelActionCases{kShareCancelCases, std::size(kShareCancelCases)};
}

// The cancels of a fund order and of a quote repo order by taps after the trading login, the order
// booked first, each with the answers of the cancel's reqctrl lost (action_timeout.h): the cancel goes
// out once and the page says the answer did not come; the lists sharing the ids are answered.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 基金申购 of 5000 of 001001 confirmed and its result's 确定, 返回; then 基金撤单 (2031), its row and the
// confirm's 确定, which sends the cancel.
const std::string kCancelFundOrder =
    std::string(vztest::kTradeMoreTab) + vztest::MoreMenuTopRow("开放式基金") +
    "settle\ntap-text 基金申购\nsettle\ntap 200 82\nsettle\ntype 001001\n"
    "settle\ntap 200 118\nsettle\ntype 5000\nsettle\ntap 287 251\nsettle\n"
    "tap-text 申购\nsettle\ntap-text 确定\nsettle\ntap-text 确定\nsettle\ntap 30 42\nsettle\n"
    "tap-text 基金撤单\nsettle\ntap 40 109\nsettle\ntap-text 确定\nsettle\n";
// 报价回购买入 of 10000 of the first product committed and its result's 确定, 返回; then 撤单 (2038), its
// row and the confirm's 确定, which sends the cancel.
const std::string kCancelRepoOrder = std::string(vztest::kTradeMoreTab) + vztest::MoreMenuEndRow("报价回购") +
                                     "drag 160 100 160 360 300\nsettle\ntap-text 报价回购买入\nsettle\n"
                                     "tap 160 341\nsettle\ntap 265 193\nsettle\ntap 143 151\ntype 10000\n"
                                     "tap 287 251\nsettle\ntap 160 257\nsettle\ntap-text 确定\nsettle\n"
                                     "tap-text 确定\nsettle\ntap 30 42\nsettle\ntap-text 撤单\nsettle\n"
                                     "tap 40 124\nsettle\ntap-text 确定\nsettle\n";

const UnansweredCase kCancelCases[] = {
    {"FundOrderCancel", "fund=880001", 2031, kCancelFundOrder.c_str(), 1, true,
     "trade-fund 880001 holding=001001:10000.00:1.0500\n", 2026},
    {"RepoOrderCancel", "", 2038, kCancelRepoOrder.c_str(), 1, true, "", 5113},
};

class CancelActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(CancelActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cancel, CancelActionTimeoutTest, ::testing::ValuesIn(kCancelCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kCancelActionCases{kCancelCases, std::size(kCancelCases)};
}

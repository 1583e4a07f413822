// A price warning changed and deleted by taps after the trading login, each with the answers of its
// address's reqtype lost (action_timeout.h): sent once and the page says the answer did not come; the
// list, which shares the id, is answered.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 预警 on the home tab, 添加预警, 600000 on the search's pad, 20.5 in the first condition and 程序预警,
// which saves the warning and lists it; then its row opened.
const std::string kWarningListed =
    "tap 32 455\nsettle\ntap 120 282\nsettle\ntap 160 406\nsettle\ntap 223 348\ntap 158 453\n"
    "tap 158 453\ntap 158 453\ntap 158 453\ntap 158 453\nsettle\ntap 216 182\nsettle\ntype 20.5\n"
    "tap 287 251\nsettle\ntap 237 368\nsettle\ntap 160 130\nsettle\n";
// The row's field emptied, 21.5 typed, the pad's hide key and 修改.
const std::string kWarningChange =
    kWarningListed +
    "tap 56 195\nsettle\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\n"
    "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
    "type 21.5\ntap 287 251\nsettle\ntap 141 194\nsettle\n";
// 删除 and the alert's 删除.
const std::string kWarningDelete = kWarningListed + "tap 282 194\nsettle\ntap 228 275\nsettle\n";

constexpr char kWarningServiceAnswers[] =
    "answer 1313 xml warnings\nanswer 1311 xml warnings\nanswer 1280 file stock-head\n";

const UnansweredCase kWarningCases[] = {
    {"WarningChange", "", 1313, kWarningChange.c_str(), 1, true, kWarningServiceAnswers, 0, nullptr,
     "reqtype=setalarmvalue", "recv", "reqtype=setalarmvalue", "quote unanswered request=1313"},
    {"WarningDelete", "", 1313, kWarningDelete.c_str(), 1, true, kWarningServiceAnswers, 0, nullptr,
     "reqtype=deletealarm", "recv", "reqtype=deletealarm", "quote unanswered request=1313"},
};

class WarningActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(WarningActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Warning, WarningActionTimeoutTest, ::testing::ValuesIn(kWarningCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kWarningActionCases{kWarningCases, std::size(kWarningCases)};
}

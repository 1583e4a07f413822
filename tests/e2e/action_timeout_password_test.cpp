// The communication password, the credit password and the forced change of the communication password by
// taps, each with its every answer lost
// (action_timeout.h): sent once, the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 修改通讯密码 from the trading "more" page: old, new, again, the button.
const std::string kPasswordCommunicationPassword =
    std::string(vztest::kTradeMoreTab) + vztest::MoreMenuTopRow("修改通讯密码") +
    "tap 200 97\ntype 1234\nkey Return\ntype 5678\nkey Return\ntype 5678\n"
    "key Return\nsettle\ntap 160 234\nsettle\n";

// 修改密码 from the margin menu: old, new, again, the button (2016).
const std::string kPasswordCredit = vztest::kCreditLogin + vztest::MenuRowBelow("修改密码") +
                                    "tap 200 97\ntype 246810\nkey Return\ntype 135791\nkey Return\n"
                                    "type 135791\nkey Return\nsettle\ntap 160 234\nsettle\n";

// 880003 must change its communication password first: its login lands on the forced page 2630, whose
// old, new and again and the button send the change (1833).
const std::string kPasswordForcedLogin = std::string(vztest::kTradeTab) +
                                         vztest::TradeLoginTyped("880003", "112233") +
                                         "settle\nwait-text 8000 您必须修改通讯密码后才能继续登陆\n"
                                         "tap 160 260\nsettle\nfront 2630 tab=3\n";
constexpr char kPasswordForced[] =
    "tap 200 147\ntype 9999\nkey Return\ntype 5678\nkey Return\ntype 5678\nkey Return\nsettle\n"
    "tap 160 284\nsettle\n";
constexpr char kPasswordForcedAccount[] =
    "trade-account 880003 branch=0 type=0 password=112233 force-tx=1 mobile=13800000000 cash=1000.00\n";

const UnansweredCase kPasswordCases[] = {
    {"CommunicationPassword", "", 1815, kPasswordCommunicationPassword.c_str(), 1, true},
    {"CreditPassword", "credit=1 fund=880001", 2016, kPasswordCredit.c_str(), 1, true},
    {"ForcedPassword", "", 1833, kPasswordForced, 1, true, kPasswordForcedAccount, 0,
     kPasswordForcedLogin.c_str()},
};

class PasswordActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(PasswordActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Password, PasswordActionTimeoutTest, ::testing::ValuesIn(kPasswordCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kPasswordActionCases{kPasswordCases, std::size(kPasswordCases)};
}

// The account-lock service's codes and details by taps from the login page of 880002, whose login try
// opens the service's page 3001, each with its every answer lost (action_timeout.h): sent once, the page
// says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "keyboard_taps.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// The login try of the locked account and its refusal's alert away: the service's page 3001 is open.
const std::string kLockPage = std::string(vztest::kTradeTab) + vztest::TradeLoginTyped("880002", "135790") +
                              "settle\ntap 160 290\nsettle\nfront 3001\n";
// 同步: both codes on the keyboard, the button while it is up (20302).
const std::string kLockSync = "tap 160 258\nsettle\n" + vztest::KeyboardTyped(200, 112, "123456") +
                              "tap 200 162\nsettle\n" + vztest::KeyboardDigits("654321") +
                              "tap 160 226\nsettle\n";
// 开启连心锁 (20304) and 关闭连心锁 (20303): the code and the button while the keyboard is up (the lock
// state 0 lets both buttons work).
const std::string kLockOn = "tap 160 150\nsettle\nfront 3002\ntap 200 112\nsettle\n" +
                            vztest::KeyboardDigits("123456") + "tap 160 176\nsettle\n";
const std::string kLockOff = "tap 160 204\nsettle\nfront 3003\ntap 200 112\nsettle\n" +
                             vztest::KeyboardDigits("123456") + "tap 160 176\nsettle\n";
// The reserved message: 修改预留信息, two letters in its text view and 提交 (20306).
constexpr char kLockDetails[] =
    "tap 160 312\nsettle\nfront 3006\nsettle\ntap-text 修改预留信息\nsettle\nfront 3005\nsettle\n"
    "tap 160 150\nsettle\ntap 32 350\ntap 192 404\ntap 160 242\nsettle\n";

constexpr char kLockOpen[] =
    "trade-account 880002 branch=0 type=0 password=135790 lock=1 lock-state=0 "
    "lock-info=澄川证券|预留信息：春风 mobile=13900000000\n";
constexpr char kLockShut[] =
    "trade-account 880002 branch=0 type=0 password=135790 lock=1 lock-state=1 "
    "lock-info=澄川证券|预留信息：春风 mobile=13900000000\n";

const UnansweredCase kLockCases[] = {
    {"LockSync", "fund=880001", 20302, kLockSync.c_str(), 1, true, kLockShut, 0, kLockPage.c_str()},
    {"LockOn", "fund=880001", 20304, kLockOn.c_str(), 1, true, kLockOpen, 0, kLockPage.c_str()},
    {"LockOff", "fund=880001", 20303, kLockOff.c_str(), 1, true, kLockOpen, 0, kLockPage.c_str()},
    {"LockDetails", "fund=880001", 20306, kLockDetails, 1, true, kLockOpen, 0, kLockPage.c_str()},
};

class LockActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(LockActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Lock, LockActionTimeoutTest, ::testing::ValuesIn(kLockCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kLockActionCases{kLockCases, std::size(kLockCases)};
}

// The multi-bank fund management's transfers and internal transfer by taps after the trading
// login (更多 → 多银行资金管理), each with its every answer lost (action_timeout.h): sent once, the page
// says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kMutibankMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("多银行资金管理");
// The bank row's wheel, its second row 建设银行 and 确 定; the fund password, 1000.5 on the pad and the
// hide key; 转 账 (20001), the confirmation text's tip and the panel's OK, which sends the confirm.
constexpr char kMutibankTransferTyped[] =
    "tap 160 90\nsettle\ntap 60 368\nsettle\ntap 265 193\nsettle\n"
    "tap 200 160\ntype 246810\nsettle\ntap 200 204\nsettle\ntype 1000\ntap 53 453\ntype 5\nsettle\n"
    "tap 287 251\nsettle\n";
const std::string kMutibankTransfer =
    std::string(kMutibankTransferTyped) + "tap 160 243\nsettle\ntap 160 271\nsettle\ntap 95 312\nsettle\n";
const std::string kMutibankInAsked =
    kMutibankMenu + "tap-text 银行转证券\nsettle\n" + kMutibankTransferTyped + "tap 160 268\nsettle\n";
const std::string kMutibankIn = kMutibankMenu + "tap-text 银行转证券\nsettle\n" + kMutibankTransfer;
const std::string kMutibankOut = kMutibankMenu + "tap-text 证券转银行\nsettle\n" + kMutibankTransfer;
// 资金内部划转 into the second 人民币 account: the password, 300, 转账 (20008); the confirmation text's tip
// and the panel's OK (20009).
const std::string kMutibankInner = kMutibankMenu +
                                   "tap-text 资金内部划转\nsettle\ntap 200 288\nsettle\ntype 246810\nsettle\n"
                                   "tap 200 160\nsettle\ntype 300\nsettle\ntap-text 转账\nsettle\n";
const std::string kMutibankInnerConfirm = kMutibankInner + "tap 160 283\nsettle\ntap 95 312\nsettle\n";

constexpr char kMutibankAccount[] = "fund=880001";
constexpr char kMutibankLedger[] =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
    "trade-bank 880001 招商银行 password=333333 balance=5000.00 query=bank\n"
    "trade-fund-account 880001 880001 人民币 main\n"
    "trade-fund-account 880001 880001-1 美元 balance=5000.00 available=4500.00\n"
    "trade-fund-account 880001 880001-2 港币 balance=20000.00 available=20000.00\n"
    "trade-fund-account 880001 880001-3 人民币 bank=建设银行 balance=30000.00 available=30000.00\n"
    "trade-fund-account 880001 880001-4 人民币 bank=招商银行 balance=8000.00 available=8000.00 "
    "fund-password=0\n";

const UnansweredCase kMutibankCases[] = {
    // The amount kept for a refusal goes once the outcome is unknown.
    {.name = "MutibankIn",
     .words = kMutibankAccount,
     .requestId = 20001,
     .steps = kMutibankInAsked.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = kMutibankLedger,
     .typedGone = "1000.5"},
    {"MutibankInConfirm", kMutibankAccount, 20002, kMutibankIn.c_str(), 1, true, kMutibankLedger},
    {"MutibankOutConfirm", kMutibankAccount, 20006, kMutibankOut.c_str(), 1, true, kMutibankLedger},
    // The amount kept for a refusal goes once the outcome is unknown.
    {.name = "InnerTransfer",
     .words = kMutibankAccount,
     .requestId = 20008,
     .steps = kMutibankInner.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = kMutibankLedger,
     .typedGone = "300"},
    {"InnerTransferConfirm", kMutibankAccount, 20009, kMutibankInnerConfirm.c_str(), 1, true,
     kMutibankLedger},
};

class MutibankActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(MutibankActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Mutibank, MutibankActionTimeoutTest, ::testing::ValuesIn(kMutibankCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kMutibankActionCases{kMutibankCases, std::size(kMutibankCases)};
}

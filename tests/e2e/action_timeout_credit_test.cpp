// The credit account's bank transfers by taps after the trading and the credit login, each with its every
// answer lost (action_timeout.h): sent once, the page says the answer did not come. The transfer's confirm
// answered late: one dialog, the result.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 银证转账 (2693) from the margin menu: the bank password and the amount, 转账 (1996).
const std::string kCreditBankToCredit = vztest::kCreditLogin + vztest::MenuRowBelow("银证转账") +
                                        "tap 200 150\nsettle\ntype 111111\nsettle\n"
                                        "tap 287 251\nsettle\ntap 200 194\nsettle\ntype 500\nsettle\n"
                                        "tap 287 251\nsettle\ntap-text 转　账\nsettle\n";
// 证券转银行 from the margin menu: the fund password and the amount, 转账 (1998), then the panel's 确定
// (1999).
const std::string kCreditToBank = vztest::kCreditLogin + vztest::MenuRowBelow("证券转银行") +
                                  "tap 200 160\nsettle\ntype 246810\nsettle\n"
                                  "tap 287 251\nsettle\ntap 200 248\nsettle\ntype 500\nsettle\n"
                                  "tap 287 251\nsettle\ntap-text 转　账\nsettle\n";
const std::string kCreditToBankConfirm = kCreditToBank + "tap-text 确定\nsettle\n";
constexpr char kCreditAccount[] = "credit=1 fund=880001";
constexpr char kCreditBankLines[] =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n";

const UnansweredCase kCreditCases[] = {
    // The amount kept for a refusal goes once the outcome is unknown.
    {.name = "BankToCredit",
     .words = kCreditAccount,
     .requestId = 1996,
     .steps = kCreditBankToCredit.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = kCreditBankLines,
     .reqctrl = 5113,
     .typedGone = "500"},
    {.name = "CreditToBank",
     .words = kCreditAccount,
     .requestId = 1998,
     .steps = kCreditToBank.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = kCreditBankLines,
     .reqctrl = 5113,
     .typedGone = "500"},
    {"CreditToBankConfirm", kCreditAccount, 1999, kCreditToBankConfirm.c_str(), 1, true, kCreditBankLines},
};

class CreditActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(CreditActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Credit, CreditActionTimeoutTest, ::testing::ValuesIn(kCreditCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

TEST(CreditLateAnswerTest, ATransfersLateResultReplacesTheTimeOutMessage) {
  vztest::RunLateCase({"CreditToBankConfirm", kCreditAccount, 1999, kCreditToBankConfirm.c_str(), "转账成功",
                       kCreditBankLines});
}

}  // namespace

namespace vztest {
const UnansweredCaseTable kCreditActionCases{kCreditCases, std::size(kCreditCases)};
}

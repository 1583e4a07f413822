// The bank transfers' submits and confirms by taps after the trading login, each with its every answer
// lost (action_timeout.h): sent once, the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "keyboard_taps.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 银行转证券 (the more page's first row) of 1000.00 from the bank that asks no bank password: the fund
// password, the amount and 转账 (1826); then the confirmation text's tip and the panel's OK (1830).
const std::string kBankBankToSecurities = std::string(vztest::kMoreBankToSecurities) + vztest::kSecondBank +
                                          vztest::KeyboardTyped(200, 160, "246810") +
                                          "tap 200 205\nsettle\n" + vztest::KeyboardDigits("1000.00") +
                                          "tap-text 转　账\nsettle\n";
const std::string kBankBankToSecuritiesConfirm =
    kBankBankToSecurities + "tap 160 271\nsettle\ntap 95 312\nsettle\n";
// 证券转银行 (the more page's second row) of 500.00 to the same bank: 转账 (1828), then its confirm (1831).
const std::string kBankSecuritiesToBank =
    std::string(vztest::kTradeMoreTab) + vztest::MoreMenuTopRow("证券转银行") + vztest::kSecondBank +
    vztest::KeyboardTyped(200, 160, "246810") + "tap 200 249\nsettle\n" + vztest::KeyboardDigits("500.00") +
    "tap-text 转　账\nsettle\n";
const std::string kBankSecuritiesToBankConfirm =
    kBankSecuritiesToBank + "tap 160 271\nsettle\ntap 95 312\nsettle\n";
constexpr char kBankFundAccount[] = "fund=880001";
constexpr char kBankBanks[] =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
    "trade-bank 880001 招商银行 password=333333 balance=5000.00 query=bank\n";

const UnansweredCase kBankCases[] = {
    // The amount kept for a refusal goes once the outcome is unknown.
    {.name = "BankToSecurities",
     .words = kBankFundAccount,
     .requestId = 1826,
     .steps = kBankBankToSecurities.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = kBankBanks,
     .reqctrl = 6011,
     .typedGone = "1000.00"},
    {"BankToSecuritiesConfirm", kBankFundAccount, 1830, kBankBankToSecuritiesConfirm.c_str(), 1, true,
     kBankBanks},
    {"SecuritiesToBank", kBankFundAccount, 1828, kBankSecuritiesToBank.c_str(), 1, true, kBankBanks, 6012},
    {"SecuritiesToBankConfirm", kBankFundAccount, 1831, kBankSecuritiesToBankConfirm.c_str(), 1, true,
     kBankBanks},
};

class BankActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(BankActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bank, BankActionTimeoutTest, ::testing::ValuesIn(kBankCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kBankActionCases{kBankCases, std::size(kBankCases)};
}

// The money funds' and the multi-bank moves' submits by taps after the trading login, each with its
// every answer lost (action_timeout.h): the submit goes out once and the page says the answer did not
// come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kMoveSubmitMoneyPurchase = vztest::FundFormSteps("3011", false);
const std::string kMoveSubmitMoneyRedeem = vztest::FundFormSteps("3013", false);

const std::string kMoveSubmitMutibankMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("多银行资金管理");
// The bank row's wheel, its second row 建设银行 and 确 定; the fund password, 1000.5 on the pad, the hide
// key and 转 账, which sends the move.
constexpr char kMoveSubmitMutibankTransfer[] =
    "tap 160 90\nsettle\ntap 60 368\nsettle\ntap 265 193\nsettle\n"
    "tap 200 160\ntype 246810\nsettle\ntap 200 204\nsettle\ntype 1000\ntap 53 453\ntype 5\nsettle\n"
    "tap 287 251\nsettle\ntap 160 243\nsettle\ntap-text 转　账\nsettle\n";
const std::string kMoveSubmitMutibankIn =
    kMoveSubmitMutibankMenu + "tap-text 银行转证券\nsettle\n" + kMoveSubmitMutibankTransfer;
const std::string kMoveSubmitMutibankOut =
    kMoveSubmitMutibankMenu + "tap-text 证券转银行\nsettle\n" + kMoveSubmitMutibankTransfer;

constexpr char kMoveSubmitAccount[] = "fund=880001";
constexpr char kMoveSubmitMutibankLedger[] =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
    "trade-bank 880001 招商银行 password=333333 balance=5000.00 query=bank\n"
    "trade-fund-account 880001 880001 人民币 main\n"
    "trade-fund-account 880001 880001-1 美元 balance=5000.00 available=4500.00\n"
    "trade-fund-account 880001 880001-2 港币 balance=20000.00 available=20000.00\n"
    "trade-fund-account 880001 880001-3 人民币 bank=建设银行 balance=30000.00 available=30000.00\n"
    "trade-fund-account 880001 880001-4 人民币 bank=招商银行 balance=8000.00 available=8000.00 "
    "fund-password=0\n";

const UnansweredCase kMoveSubmitCases[] = {
    {"MoneyPurchase", kMoveSubmitAccount, 20402, kMoveSubmitMoneyPurchase.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"MoneyRedeem", kMoveSubmitAccount, 20406, kMoveSubmitMoneyRedeem.c_str(), 1, true,
     vztest::kFundHoldingLines},
    {"MutibankIn", kMoveSubmitAccount, 20001, kMoveSubmitMutibankIn.c_str(), 1, true,
     kMoveSubmitMutibankLedger},
    {"MutibankOut", kMoveSubmitAccount, 20005, kMoveSubmitMutibankOut.c_str(), 1, true,
     kMoveSubmitMutibankLedger},
};

class MoveSubmitActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(MoveSubmitActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(MoveSubmit, MoveSubmitActionTimeoutTest, ::testing::ValuesIn(kMoveSubmitCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kMoveSubmitActionCases{kMoveSubmitCases, std::size(kMoveSubmitCases)};
}

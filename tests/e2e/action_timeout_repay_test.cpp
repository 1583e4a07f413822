// The direct repayments and a collateral transfer's cancel by taps after the trading and the credit
// login, each with its every answer lost (action_timeout.h): the confirm goes out once and the page says
// the answer did not come. And the second-tap table: for the forms of every kind of action (an amount, a
// quantity, a choice, conditions), with the action's result late, a second tap on the form's button sends
// nothing and opens no second confirmation.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 直接还款: 1000 typed, the button and the "直接还款确认" text's 确定 (1967).
const std::string kRepayCash =
    vztest::kCreditLogin + vztest::MenuRowBelow("直接还款") +
    "tap 230 207\nsettle\ntype 1000\nsettle\ntap 287 251\nsettle\ntap 160 240\nsettle\n"
    "tap-text 确定\nsettle\n";
// 直接还券: the debt grid's first row fills the code, 100, the button and the confirm's 确定 (1969).
const std::string kRepayStock =
    vztest::kCreditLogin + vztest::MenuRowBelow("直接还券") +
    "tap 40 321\nsettle\ntap 145 185\nsettle\ntype 100\nsettle\ntap 287 251\nsettle\n"
    "tap 160 247\nsettle\ntap-text 确定\nsettle\n";
// A transfer in booked (as the collateral confirm's), its result's 确定 and 返回; then 担保品划转撤单
// (2670), its row and the confirm's 确定, which sends the cancel (1965).
const std::string kCollateralCancel =
    vztest::kCreditLogin + vztest::MenuRowBelow("担保品转入") +
    "tap 40 289\nsettle\ntap 130 123\ntype 100\nsettle\ntap 160 217\nsettle\n"
    "tap-text 确定\nsettle\ntap-text 确定\nsettle\ntap 30 42\nsettle\n" +
    vztest::MenuRowBelow("担保品划转撤单") +
    "tap 40 124\nsettle\n"
    "tap-text 确定\nsettle\n";

// 卖券还款 of 100 shares of 华菱钢铁, of the credit account's collateral (1958).
const std::string kRepaySellToRepay = vztest::MarginOrderConfirm("卖券还款", "000932", "100");

constexpr char kRepayAccount[] = "credit=1 fund=880001 position=600000:1000:9.50";

const UnansweredCase kRepayCases[] = {
    {"SellToRepayConfirm", kRepayAccount, 1958, kRepaySellToRepay.c_str(), 1, true,
     "answer 1211 file order-book\n"},
    // The debt 1000 lower and the amount gone.
    {.name = "RepayCashConfirm",
     .words = kRepayAccount,
     .requestId = 1967,
     .steps = kRepayCash.c_str(),
     .expectedRequests = 1,
     .action = true,
     .figureAfter = "172449.53",
     .typedGone = "1000"},
    {"RepayStockConfirm", kRepayAccount, 1969, kRepayStock.c_str(), 1, true},
    {"CollateralCancel", kRepayAccount, 1965, kCollateralCancel.c_str(), 1, true, "", 5114},
};

class RepayActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(RepayActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Repay, RepayActionTimeoutTest, ::testing::ValuesIn(kRepayCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

// 担保品转入 of 100 shares of the holdings grid's first row, its button and the confirm's 确定 (1960).
const std::string kLateCollateralIn =
    vztest::kCreditLogin + vztest::MenuRowBelow("担保品转入") +
    "tap 40 289\nsettle\ntap 130 123\ntype 100\nsettle\ntap 160 217\nsettle\n"
    "tap-text 确定\nsettle\n";
// 分红设置: a tapped holding (001001), the mode row's picker, its second mode and 确定, the form's 确定
// (2034) and the confirmation's 确定 (2035).
const std::string kLateDividendSetting = std::string(vztest::kTradeMoreTab) +
                                         vztest::MoreMenuTopRow("开放式基金") +
                                         "settle\ntap-text 分红设置\nsettle\ntap 160 260\nsettle\n"
                                         "tap 160 118\nsettle\ntap 160 350\nsettle\ntap 245 445\nsettle\n"
                                         "tap-text 确定\nsettle\ntap-text 确定\nsettle\n";

// 基金申购 of 5000 of 001001, 申购 and the confirmation's 确定 (2025).
const std::string kLateFundPurchase = std::string(vztest::kTradeMoreTab) +
                                      vztest::MoreMenuTopRow("开放式基金") +
                                      "settle\ntap-text 基金申购\nsettle\ntap 200 82\nsettle\ntype 001001\n"
                                      "settle\ntap 200 118\nsettle\ntype 5000\nsettle\ntap 287 251\nsettle\n"
                                      "tap-text 申购\nsettle\ntap-text 确定\nsettle\n";
// 报价回购买入 of 10000 of the first product, 买入 and the alert's 确定 (2003).
const std::string kLateRepoCommit = std::string(vztest::kTradeMoreTab) + vztest::MoreMenuEndRow("报价回购") +
                                    "drag 160 100 160 360 300\nsettle\ntap-text 报价回购买入\nsettle\n"
                                    "tap 160 341\nsettle\ntap 265 193\nsettle\ntap 143 151\ntype 10000\n"
                                    "tap 287 251\nsettle\ntap 160 257\nsettle\ntap-text 确定\nsettle\n";
// 预警 on the home tab, 添加预警, 600000 on the search's pad, 20.5 in the first condition and 程序预警, which
// saves the warning (1311, reqtype addalarm).
const std::string kLateWarningAdd =
    "tap 32 455\nsettle\ntap 120 282\nsettle\ntap 160 406\nsettle\ntap 223 348\ntap 158 453\n"
    "tap 158 453\ntap 158 453\ntap 158 453\ntap 158 453\nsettle\ntap 216 182\nsettle\ntype 20.5\n"
    "tap 287 251\nsettle\ntap 237 368\nsettle\n";

// An action's result comes after the time-out's message: a second tap on the form's button meanwhile
// finds nothing to send (what the action would send was emptied) and opens no second confirmation; one
// action goes out, one submit.
const vztest::LateCase kSecondTapCases[] = {
    {.name = "RepayCashConfirm",
     .words = kRepayAccount,
     .requestId = 1967,
     .steps = kRepayCash.c_str(),
     .result = "还款成功",
     .again = "tap-text 确定\nwait-text 8000 还款金额\ntap 160 240\nwait-text 8000 请输入还款金额\n",
     .againSubmit = 1966,
     .againSubmitReqctrl = 5113},
    {.name = "CollateralInConfirm",
     .words = kRepayAccount,
     .requestId = 1960,
     .steps = kLateCollateralIn.c_str(),
     .result = "划转委托已提交",
     .again = "tap-text 确定\nwait-text 8000 划转数量\ntap 160 217\nwait-text 8000 请输入\n",
     .againSubmit = 1959,
     .againSubmitReqctrl = 5113},
    // The fund and its mode are what the setting sends: chosen no more, the tap asks for a fund.
    {.name = "DividendSettingConfirm",
     .words = "fund=880001",
     .requestId = 2035,
     .steps = kLateDividendSetting.c_str(),
     .result = "委托已提交",
     .more = vztest::kFundHoldingLines,
     .again = "tap-text 确定\nwait-text 8000 分红方式\ntap-text 确定\nwait-text 8000 请选择基金\n",
     .againSubmit = 2034,
     .againSubmitReqctrl = 2026},
    {.name = "FundPurchaseConfirm",
     .words = "fund=880001",
     .requestId = 2025,
     .steps = kLateFundPurchase.c_str(),
     .result = "委托已提交",
     .more = vztest::kFundHoldingLines,
     .again = "tap-text 确定\nwait-text 8000 申购金额\ntap-text 申购\nwait-text 8000 请输入申购金额\n",
     .againSubmit = 2024,
     .againSubmitReqctrl = 2026},
    {.name = "RepoCommit",
     .words = "",
     .requestId = 2003,
     .steps = kLateRepoCommit.c_str(),
     .result = "委托已提交",
     .again = "tap-text 确定\nwait-text 8000 买入金额\ntap 160 257\nwait-text 8000 请输入产品代码\n",
     .againSubmit = 2001,
     .againSubmitReqctrl = 5113},
    // The conditions are what the save sends: emptied, the tap asks for one. The result is a tip.
    {.name = "WarningAdd",
     .words = "",
     .requestId = 1311,
     .steps = kLateWarningAdd.c_str(),
     .result = "预警设置成功",
     .more = "answer 1313 xml warnings\nanswer 1311 xml warnings\nanswer 1280 file stock-head\n",
     .again = "tap-text 确定\nwait-text 8000 程序预警\ntap 237 368\nwait-text 8000 请设置预警条件\n",
     .when = "reqtype=addalarm",
     .sentRecord = "recv",
     .sentPart = "reqtype=addalarm",
     .lateRecord = "quote late request=1311",
     .dismiss = "settle\n"},
};

class SecondTapLateAnswerTest : public ::testing::TestWithParam<vztest::LateCase> {};

TEST_P(SecondTapLateAnswerTest, ASecondTapWhileTheResultIsLateSendsNothing) {
  vztest::RunLateCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Late, SecondTapLateAnswerTest, ::testing::ValuesIn(kSecondTapCases),
                         [](const ::testing::TestParamInfo<vztest::LateCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kRepayActionCases{kRepayCases, std::size(kRepayCases)};
}

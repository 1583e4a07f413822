// Answers that never come, against vz-sim's "unanswered" fault (the request is done, its answer lost): an
// action (a password change, an order's confirm, a margin cancel, the credit login, a credit transfer's
// confirm, a fund purchase's confirm) goes out once per tap however long the page waits, and the page says
// the answer did not come, whether or not it shows a spinner; a query (the positions page's list and
// funds, an order form's code look-up, the cancel list, the bank forms' opening look-ups) is asked once
// more, silently. Every request the program's rule takes for an action is one of these cases or named as
// not driven here, so that a new acting request is not missed. A late answer (vz-sim's "late" fault)
// replaces the time-out's message: one dialog, the result.
// The answer time-out is short so that two of them pass within the run.
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "action_timeout.h"
#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 修改交易密码 from the trading "more" page: old, new, again, the button.
const std::string kPasswordChange =
    std::string(vztest::kTradeMoreTab) + vztest::MoreMenuTopRow("修改交易密码") +
    "tap 200 97\ntype 246810\nkey Return\ntype 135791\nkey Return\ntype 135791\n"
    "key Return\nsettle\ntap 160 234\nsettle\n";
// 买入 of 100 shares of 600000 at the book's ask: the code, the ask, the amount, 买入, then the panel's 确定.
const std::string kBuyConfirm =
    "tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\ntap 250 196\nsettle\n"
    "tap 80 244\ntype 100\nsettle\ntap 287 251\nsettle\ntap 62 300\nsettle\ntap 95 "
    "320\nsettle\n";

// The credit login, then the margin menu's 委托撤单 (2655), its first order row and the server's confirm's
// 确定, which sends the cancel.
const std::string kMarginCancel = vztest::kCreditLogin + vztest::MenuRowBelow("委托撤单") +
                                  "settle\ntap 40 124\nsettle\n"
                                  "tap-text 确定\nsettle\n";

// A buy of 100 shares of 600000 at the book's 买5, which rests: the form, the panel's 确定 and the
// acceptance's 确定; then 撤单 (2606), its row and the panel's (2619) 确定, which sends the cancel.
const std::string kStockCancel =
    "tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\ntap 250 294\nsettle\ntap 80 244\ntype 100\nsettle\n"
    "tap 287 251\nsettle\ntap 62 300\nsettle\ntap 95 320\nsettle\ntap 160 261\nsettle\n"
    "tap 130 85\nsettle\ntap 160 164\nsettle\ntap 95 320\nsettle\n";

// The credit login dialog of the margin row: account, password, its box and button (no answer to confirm).
const std::string kCreditLoginSent = std::string(vztest::kTradeMoreTab) + vztest::MoreMenuEndRow("融资融券") +
                                     "tap 190 120\ntype 880001\ntap 190 155\ntype 246810\ntap 49 185\n"
                                     "tap 220 220\nsettle\n";
// 银行转信用 (2693) behind the credit login: the bank password and the amount, 转账, the panel's 确定.
const std::string kCreditTransferConfirm =
    vztest::kCreditLogin +
    "open 2693\nsettle\ntap 200 150\nsettle\ntype 111111\nsettle\n"
    "tap 287 251\nsettle\ntap 200 194\nsettle\ntype 500\nsettle\n"
    "tap 287 251\nsettle\ntap-text 转　账\nsettle\ntap-text 确定\nsettle\n";
constexpr char kCreditBanks[] =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n";
// 基金申购 (2634): the code looked up, the amount, 申购 and the server's confirmation's 确定.
const std::string kFundPurchaseConfirm =
    std::string(vztest::kTradeMoreTab) + vztest::MoreMenuTopRow("开放式基金") +
    "settle\ntap-text 基金申购\nsettle\ntap 200 82\nsettle\ntype 001001\n"
    "settle\ntap 200 118\nsettle\ntype 5000\nsettle\ntap 287 251\nsettle\n"
    "tap-text 申购\nsettle\ntap-text 确定\nsettle\n";
// 报价回购买入 (3022): the first product, the renewal date's 确 定, the amount, 买入 and the alert's 确定,
// which sends the commit.
const std::string kRepoCommit = std::string(vztest::kTradeMoreTab) + vztest::MoreMenuEndRow("报价回购") +
                                "drag 160 100 160 360 300\nsettle\ntap-text 报价回购买入\nsettle\n"
                                "tap 160 341\nsettle\ntap 265 193\nsettle\ntap 143 151\ntype 10000\n"
                                "tap 287 251\nsettle\ntap 160 257\nsettle\ntap-text 确定\nsettle\n";
// 融资买入 (2651) behind the credit login: 600000, +0.01, 1000 shares and 融资买入, which sends the order
// (1951 under the refresh reqctrl; its code look-up goes under the same id).
const std::string kMarginOrder = vztest::kCreditLogin +
                                 "tap-text 融资买入\nsettle\ntap 60 85\nsettle\ntype 600000\nsettle\n"
                                 "tap 144 122\nsettle\ntap 85 199\nsettle\ntype 1000\nsettle\n"
                                 "tap 287 251\nsettle\ntap 62 255\nsettle\n";
constexpr char kOrderBook[] = "answer 1211 file order-book\n";
// 填表注册 (2017): a mobile number, the password twice and 注册.
const std::string kRegistration =
    "open 2017\nsettle\ntap 200 100\ntype 13900000009\ntap 200 200\ntype a1b2c3\ntap 200 300\n"
    "type a1b2c3\ntap 160 377\nsettle\n";
// 预警 on the home tab, 添加预警, 600000 on the search's pad, 20.5 in the first condition and 程序预警,
// which saves the warning.
const std::string kWarningSave =
    "tap 32 455\nsettle\ntap 120 282\nsettle\ntap 160 406\nsettle\ntap 223 348\ntap 158 453\n"
    "tap 158 453\ntap 158 453\ntap 158 453\ntap 158 453\nsettle\ntap 216 182\nsettle\ntype 20.5\n"
    "tap 287 251\nsettle\ntap 237 368\nsettle\n";
constexpr char kWarningAnswers[] =
    "answer 1313 xml warnings\nanswer 1311 xml warnings\nanswer 1280 file stock-head\n";
// 终止续约 (the quote repo's renewals, 2007): the seeded renewal's row and the confirm's 确定, which sends
// the business (2007 under the refresh reqctrl; the list goes under the same id).
const std::string kRepoStopRenewal = std::string(vztest::kTradeMoreTab) + vztest::MoreMenuEndRow("报价回购") +
                                     "drag 160 100 160 360 300\nsettle\ntap-text 终止续约\nsettle\n" +
                                     "tap 40 124\nsettle\ntap-text 确定\nsettle\n";
constexpr char kFundHoldings[] = "trade-fund 880001 holding=001001:10000.00:1.0500\n";

const UnansweredCase kUnansweredCases[] = {
    {"TradingPassword", "", 1814, kPasswordChange.c_str(), 1, true},
    {"BuyConfirm", "", 1820, kBuyConfirm.c_str(), 1, true},
    {"MarginCancel", "credit=1 fund=880001", 2013, kMarginCancel.c_str(), 1, true},
    // The positions page the login opens lists the holdings: the query is asked once more.
    {"Positions", "", 1808, "", 2, false},
    // Its funds, though the security message's answer to the same component comes meanwhile.
    {"Funds", "", 1807, "", 2, false},
    // The order form acts, but its code look-up only asks: asked once more, nothing said.
    {"OrderFormLookUp", "", 1804, "tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\n", 2, false},
    {"CreditLogin", "credit=1 fund=880001", 1989, kCreditLoginSent.c_str(), 1, true},
    {"CreditTransferConfirm", "credit=1 fund=880001", 1997, kCreditTransferConfirm.c_str(), 1, true,
     kCreditBanks},
    // Each action's form emptied and the broker's figure after it: the funds less the 5000 purchased or
    // the 10000 bought, the cancelled order gone from 撤单.
    {.name = "FundPurchaseConfirm",
     .words = "",
     .requestId = 2025,
     .steps = kFundPurchaseConfirm.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = kFundHoldings,
     .figureAfter = "245000.00",
     .typedGone = "5000"},
    {.name = "RepoCommit",
     .words = "",
     .requestId = 2003,
     .steps = kRepoCommit.c_str(),
     .expectedRequests = 1,
     .action = true,
     .figureAfter = "240000.00",
     .typedGone = "10000"},
    {.name = "StockCancel",
     .words = "",
     .requestId = 1822,
     .steps = kStockCancel.c_str(),
     .expectedRequests = 1,
     .action = true,
     .figureAfter = "没有撤单信息"},
    {"MarginOrder", "credit=1 fund=880001", 1951, kMarginOrder.c_str(), 1, true, kOrderBook, 5113},
    {"RepoStopRenewal", "", 2007, kRepoStopRenewal.c_str(), 1, true, "", 5113},
    {"Registration", "", 1007, kRegistration.c_str(), 1, true, "", 0, nullptr, "", "account register",
     "name=13900000009", "account register", "unanswered"},
    {"WarningSave", "", 1311, kWarningSave.c_str(), 1, true, kWarningAnswers, 0, nullptr, "reqtype=addalarm",
     "recv", "reqtype=addalarm", "quote unanswered request=1311"},
    // The cancel list (撤单) and the bank forms' opening look-ups share their forms' acting components.
    {"CancelList", "", 1806, "tap 130 85\nsettle\n", 2, false},
    {"BankToSecuritiesOpening", "", 1826, "open 2621\nsettle\n", 2, false},
    {"SecuritiesToBankOpening", "", 1828, "open 2624\nsettle\n", 2, false},
};

// Acting requests of the rule's table that no lost-answer file drives, each with its reason; a row of the
// table that is neither here nor a case of those files (action_timeout_<business>_test.cpp and this one)
// fails the coverage check.
const std::set<int> kActingNotDrivenHere = {};

class UnansweredRequestTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(UnansweredRequestTest, OnlyAQueryIsAskedAgain) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pages, UnansweredRequestTest, ::testing::ValuesIn(kUnansweredCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

// The rule's table as the program logs it at start: every row is a case above or named as not driven.
TEST(ActingRequestTableTest, EveryActingRequestIsDrivenOrNamed) {
  vztest::StepsRun run("acting_table");
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::TradeLedger(), "settle\n", 60));
  run.sim.Stop();
  const std::string log = vztest::ReadWholeFile(run.dir.File("documents/crashlog.txt"));
  // A row is driven by a case of its id whose lost answers are its reqctrl's (or all the id's).
  std::vector<const UnansweredCase*> cases;
  for (const UnansweredCase& c : kUnansweredCases) cases.push_back(&c);
  for (const vztest::UnansweredCaseTable& table : vztest::ActionTimeoutCaseTables())
    for (size_t i = 0; i < table.count; ++i) cases.push_back(&table.cases[i]);
  auto driven = [&cases](int id, const std::string& reqctrl) {
    for (const UnansweredCase* c : cases)
      if (c->action && c->requestId == id && (!c->reqctrl || std::to_string(c->reqctrl) == reqctrl))
        return true;
    return false;
  };
  int rows = 0, drivenRows = 0;
  const std::string mark = "acting request ";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    const int id = std::atoi(log.c_str() + at + mark.size());
    const size_t word = log.find(" reqctrl ", at);
    const std::string reqctrl = log.substr(word + 9, log.find(':', word) - word - 9);
    ++rows;
    drivenRows += driven(id, reqctrl) ? 1 : 0;
    EXPECT_TRUE(driven(id, reqctrl) || kActingNotDrivenHere.count(id))
        << "acting request " << id << " reqctrl " << reqctrl << " is neither driven nor named as not driven";
  }
  EXPECT_GT(rows, 40) << log;
  std::printf("acting requests in the rule's table: %d rows, %d driven\n", rows, drivenRows);
}

// The buy confirm's answer comes after the time-out's message: the result replaces it, one dialog, and
// once it is dismissed no time-out message is left.
TEST(LateAnswerTest, AResultAfterTheTimeOutMessageReplacesIt) {
  vztest::RunLateCase({"BuyConfirm", "", 1820, kBuyConfirm.c_str(), "委托已受理"});
}

// The registration's verdict comes after the time-out's message: the account service's dialog takes its
// place, one dialog with the result.
TEST(LateAnswerTest, ALateRegistrationVerdictReplacesTheTimeOutMessage) {
  vztest::StepsRun run("late_registration");
  ASSERT_NO_FATAL_FAILURE(
      run.Go(vztest::TradeLedger() + "fault 1007 late 1 12000\n",
             kRegistration + "wait-text 8000 未收到应答\n" + run.Shot("lost") + "wait-text 30000 注册成功\n" +
                 run.Shot("late"),
             90,
             {"--shot-setting", QStringLiteral("AnswerTimeOut=%1").arg(vztest::kShortAnswerTimeOutMs),
              "--shot-texts", QString::fromStdString(run.dir.File("end.txt"))}));
  EXPECT_EQ(run.sim.RecordLines("account register", "late").size(), 1u);
  run.sim.Stop();
  const std::string lost = vztest::ReadWholeFile(run.dir.File("lost.png.txt"));
  EXPECT_NE(lost.find("未收到应答"), std::string::npos) << lost;
  const std::string shown = vztest::ReadWholeFile(run.dir.File("late.png.txt"));
  EXPECT_EQ(shown.find("未收到应答"), std::string::npos) << "the time-out's message under the result\n"
                                                         << shown;
  EXPECT_NE(shown.find("注册成功"), std::string::npos) << shown;
}

}  // namespace

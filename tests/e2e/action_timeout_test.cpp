// Answers that never come, against vz-sim's "unanswered" fault (the request is done, its answer lost): an
// action (a password change, an order's confirm, a margin cancel) goes out once per tap however long the
// page waits, and the page says the answer did not come; a query (the positions page's list and funds, an
// order form's code look-up) is asked once more, silently.
// The answer time-out is short so that two of them pass within the run.
#include <gtest/gtest.h>

#include <QByteArray>

#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "trade_logins.h"

namespace {

constexpr int kShortAnswerTimeOutMs = 1500;

// Two time-outs and some.
std::string PastTwoTimeOuts() {
  return "wait " + std::to_string(2 * kShortAnswerTimeOutMs + 1500) + "\nsettle\n";
}

struct UnansweredCase {
  const char* name;
  const char* words;  // more of the account's ledger line
  int requestId;      // its every answer lost
  const char* steps;  // after the trading login, up to the tap that sends it
  int expectedRequests;
  bool action;
};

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
};

// The trading texts vz-sim opened, as text.
std::vector<std::string> Payloads(const vztest::SimProcess& sim) {
  std::vector<std::string> out;
  for (const std::string& line : sim.RecordLines("plain ")) {
    std::string text =
        QByteArray::fromHex(QByteArray::fromStdString(vztest::RecordField(line, "payload"))).toStdString();
    while (!text.empty() && text.back() == '\0') text.pop_back();
    out.push_back(text);
  }
  return out;
}

class UnansweredRequestTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(UnansweredRequestTest, OnlyAQueryIsAskedAgain) {
  const UnansweredCase& c = GetParam();
  vztest::StepsRun run(std::string("unanswered_") + c.name);
  ASSERT_NO_FATAL_FAILURE(
      run.Go(vztest::TradeLedger(c.words) + "fault " + std::to_string(c.requestId) + " unanswered 0\n",
             vztest::kTradeLogin + c.steps + PastTwoTimeOuts() + run.Shot("waited"), 90,
             {"--shot-setting", QStringLiteral("AnswerTimeOut=%1").arg(kShortAnswerTimeOutMs), "--shot-texts",
              QString::fromStdString(run.dir.File("end.txt"))}));
  const std::string asked = "\r\nid=" + std::to_string(c.requestId) + "\r\n";
  int sent = 0;
  for (const std::string& p : Payloads(run.sim)) sent += p.find(asked) != std::string::npos ? 1 : 0;
  run.sim.Stop();
  EXPECT_EQ(sent, c.expectedRequests) << "requests " << c.requestId;
  EXPECT_EQ(run.sim.RecordLines("trade unanswered request=" + std::to_string(c.requestId)).size(),
            size_t(c.expectedRequests));
  const std::string log = vztest::ReadWholeFile(run.dir.File("documents/crashlog.txt"));
  EXPECT_EQ(log.find("an action: not sent again") != std::string::npos, c.action) << log;
  if (!c.action) EXPECT_NE(log.find("asking again"), std::string::npos) << log;
  // The page says that the answer did not come (the texts the last picture drew).
  const std::string drawn = vztest::ReadWholeFile(run.dir.File("waited.png.txt"));
  EXPECT_EQ(drawn.find("未收到应答") != std::string::npos, c.action) << drawn;
}

INSTANTIATE_TEST_SUITE_P(Pages, UnansweredRequestTest, ::testing::ValuesIn(kUnansweredCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

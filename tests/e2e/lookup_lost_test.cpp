// What a page shows once a request's answer did not come or was refused, by taps against vz-sim. A look-up
// whose every answer vz-sim loses is asked once more with the same text, then the page says the answer did
// not come and offers 刷新, and what the user typed stays. A refusal of the broker leaves every field of the
// form as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_timeout.h"
#include "keyboard_taps.h"
#include "page_checks.h"
#include "page_run.h"
#include "trade_logins.h"

namespace {

// The look-up lost's words, as the component base draws them.
constexpr char kLostWords[] = "数据未返回，请刷新";

const std::string kBanks =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
    "trade-bank 880001 招商银行 password=333333 balance=5000.00 query=bank\n";

// 银行转证券 on 招商银行, whose balance query takes its password alone: the password, then 查询余额.
const std::string kThirdBankBalance =
    "open 2621\nsettle\ntap 160 90\nsettle\ntap 60 390\nsettle\ntap 245 445\n"
    "settle\n" +
    vztest::KeyboardTyped(200, 338, "333333") + "settle\ntap-text 查询余额\n";
// A buy of 100 600000 at a price that rests, confirmed, then the 撤单 tab.
const std::string kRestingThenCancelList =
    "tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\ntap 250 294\nsettle\ntap 80 244\ntype 100\nsettle\n"
    "tap 287 251\nsettle\ntap 62 300\nsettle\ntap 95 320\nsettle\ntap 160 261\nsettle\ntap 130 85\n";

struct LostLookupCase {
  const char* name;
  int requestId;
  int reqctrl;  // only these lose their answers; 0: every request of the id
  std::string steps;
  // A text the page still draws afterwards: what was typed, or what the page held before.
  const char* kept;
};

const LostLookupCase kLostLookupCases[] = {
    {"BankBalance", 1826, 6015, kThirdBankBalance, "●●●●●●"},
    {"CancelList", 1806, 0, kRestingThenCancelList, "撤单"},
    {"SecuritiesToBankForm", 1828, 0, "open 2624\n", "银行密码"},
};

// The texts of the request id (and reqctrl) vz-sim was sent, as they came.
std::vector<std::string> LookupTextsSent(const vztest::SimProcess& sim, int requestId, int reqctrl) {
  std::vector<std::string> texts;
  const std::string id = "\r\nid=" + std::to_string(requestId) + "\r\n";
  const std::string ctrl = "\nreqctrl=" + std::to_string(reqctrl) + "\r";
  for (const std::string& p : vztest::Payloads(sim)) {
    const std::string lower = QString::fromStdString(p).toLower().toStdString();
    if (p.find(id) != std::string::npos && (!reqctrl || lower.find(ctrl) != std::string::npos))
      texts.push_back(p);
  }
  return texts;
}

class LostLookupTest : public ::testing::TestWithParam<LostLookupCase> {};

TEST_P(LostLookupTest, AskedOnceMoreAsItWasThenToldWithRefreshAndNothingTypedIsLost) {
  const LostLookupCase& c = GetParam();
  vztest::StepsRun run(std::string("lost_lookup_") + c.name);
  ASSERT_NO_FATAL_FAILURE(
      run.Go(vztest::TradeLedger("", kBanks) + vztest::FaultLine(c.requestId, "unanswered 0", c.reqctrl),
             // A page that asks anew meanwhile (the order's booking on 撤单) takes the word away until that
             // is lost twice too.
             vztest::kTradeLogin + c.steps + "wait-text 12000 " + kLostWords + "\nsettle\nwait-text 12000 " +
                 kLostWords + "\n" + run.Shot("told") + "tap-text 刷新\n" + vztest::PastTwoTimeOuts() +
                 run.Shot("again"),
             120, vztest::ShortTimeOutArguments(run)));
  const std::vector<std::string> sent = LookupTextsSent(run.sim, c.requestId, c.reqctrl);
  run.sim.Stop();
  // The first, its one retry, and 刷新's: all the same text.
  ASSERT_GE(sent.size(), 3u);
  for (const std::string& text : sent) EXPECT_EQ(text, sent.front()) << "asked again otherwise";
  const std::string told = vztest::ReadWholeFile(run.dir.File("told.png.txt"));
  EXPECT_EQ(vztest::CountOf(told, kLostWords), 1) << told;
  EXPECT_EQ(told.find("未收到应答"), std::string::npos) << "an action's message for a look-up\n" << told;
  EXPECT_EQ(told.find("没有撤单信息"), std::string::npos) << told;
  EXPECT_NE(told.find(c.kept), std::string::npos) << told;
  const std::string again = vztest::ReadWholeFile(run.dir.File("again.png.txt"));
  EXPECT_EQ(vztest::CountOf(again, kLostWords), 1) << "刷新 lost twice more is told again\n" << again;
  EXPECT_NE(again.find(c.kept), std::string::npos) << again;
}

INSTANTIATE_TEST_SUITE_P(Pages, LostLookupTest, ::testing::ValuesIn(kLostLookupCases),
                         [](const ::testing::TestParamInfo<LostLookupCase>& info) {
                           return info.param.name;
                         });

}  // namespace

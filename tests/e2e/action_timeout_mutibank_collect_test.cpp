// The multi-bank fund collection by taps after the trading login (更多 → 多银行资金管理 → 资金归集), with
// its every answer lost (action_timeout.h): sent once, the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kCollectMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("多银行资金管理");
// 资金归集's 一键归集 (20011); the confirmation text's tip and the panel's OK (20012).
const std::string kCollectCollect = kCollectMenu + "tap-text 资金归集\nsettle\ntap-text 一键归集\nsettle\n";
// Replays the whole 20011 path first, so in the confirm case that request must be answered for the
// panel to open; the case's own id is 20012.
const std::string kCollectCollectConfirm = kCollectCollect + "tap 160 283\nsettle\ntap 95 312\nsettle\n";

constexpr char kCollectAccount[] = "fund=880001";
// Adjacent literals join into one text with one record per line. The 880001-4 record spans two
// literals, so its newline comes only after fund-password=0.
constexpr char kCollectLedger[] =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
    "trade-bank 880001 招商银行 password=333333 balance=5000.00 query=bank\n"
    "trade-fund-account 880001 880001 人民币 main\n"
    "trade-fund-account 880001 880001-1 美元 balance=5000.00 available=4500.00\n"
    "trade-fund-account 880001 880001-2 港币 balance=20000.00 available=20000.00\n"
    "trade-fund-account 880001 880001-3 人民币 bank=建设银行 balance=30000.00 available=30000.00\n"
    "trade-fund-account 880001 880001-4 人民币 bank=招商银行 balance=8000.00 available=8000.00 "
    "fund-password=0\n";

// The rows keep pointers from c_str(), so the step strings must stay defined above this table:
// namespace-scope objects in one file initialise in order of definition.
const UnansweredCase kCollectCases[] = {
    {"Collection", kCollectAccount, 20011, kCollectCollect.c_str(), 1, true, kCollectLedger},
    {"CollectionConfirm", kCollectAccount, 20012, kCollectCollectConfirm.c_str(), 1, true, kCollectLedger},
};

class MutibankCollectActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(MutibankCollectActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(MutibankCollect, MutibankCollectActionTimeoutTest,
                         ::testing::ValuesIn(kCollectCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           // The name becomes the test's suffix, as in .../Collection, so it must
                           // be unique here and hold only letters, digits or underscores.
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
// std::size follows the array, now 2, so a new row reaches both the suite above and this table.
const UnansweredCaseTable kMutibankCollectActionCases{kCollectCases, std::size(kCollectCases)};
}

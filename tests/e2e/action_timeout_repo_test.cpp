// The quote repo's buy and its businesses on a row by taps after the trading login (更多 → 报价回购),
// each with the answers of its refresh reqctrl lost (action_timeout.h): sent once and the page says the
// answer did not come; the look-ups and lists sharing the ids are answered.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kRepoMenu = std::string(vztest::kTradeMoreTab) + vztest::MoreMenuEndRow("报价回购") +
                              "drag 160 100 160 360 300\nsettle\n";
// 报价回购买入: the first product, the renewal date's 确 定, the amount and 买入 (at its right end), which
// sends the buy.
const std::string kRepoBuy = kRepoMenu +
                             "tap-text 报价回购买入\nsettle\ntap 160 341\nsettle\ntap 265 193\nsettle\n"
                             "tap 143 151\ntype 10000\ntap 287 251\nsettle\n";
// A list of the menu: the account's seeded row and the confirm's 确定, which sends the business.
std::string RepoRowBusiness(const std::string& row) {
  return kRepoMenu + "tap-text " + row + "\nsettle\ntap 40 124\nsettle\ntap-text 确定\nsettle\n";
}
const std::string kRepoEarly = RepoRowBusiness("提前购回");
const std::string kRepoReserve = RepoRowBusiness("预约提前购回");
const std::string kRepoReserveCancel = RepoRowBusiness("预约撤销");

const UnansweredCase kRepoCases[] = {
    {"RepoBuy", "", 2001, kRepoBuy.c_str(), 1, true, "", 5113},
    {"RepoEarly", "", 2004, kRepoEarly.c_str(), 1, true, "", 5113},
    {"RepoReserve", "", 2005, kRepoReserve.c_str(), 1, true, "", 5113},
    {"RepoReserveCancel", "", 2006, kRepoReserveCancel.c_str(), 1, true, "", 5113},
};

class RepoActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(RepoActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Repo, RepoActionTimeoutTest, ::testing::ValuesIn(kRepoCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kRepoActionCases{kRepoCases, std::size(kRepoCases)};
}

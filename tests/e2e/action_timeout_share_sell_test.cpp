// The share-transfer sells (意向卖出, 做市卖出) by taps after the trading login (更多 → 股份转让), the
// form's submit and then the panel's confirm, each with its every answer lost (action_timeout.h): sent
// once, the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kIntentionMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("股份转让") + "settle\n";
// 意向卖出 of 1000 of the 5000 shares of 430003 held: the code, the amount, 卖出 (the order) and the
// panel's 确定 (its confirm).
const std::string kIntentionSell = kIntentionMenu +
                                   "tap-text 意向卖出\nsettle\ntap 60 85\nsettle\ntype 430003\nsettle\n"
                                   "tap 85 199\nsettle\ntype 1000\ntap 85 232\nsettle\n";
const std::string kIntentionSellConfirm = kIntentionSell + "tap 95 320\nsettle\n";
// 做市卖出: the positions row under the form fills 430003 and its usable amount, 1000 shares, 卖出 (the
// order) and the panel's 确定 (its confirm).
const std::string kMakerSell = kIntentionMenu +
                               "tap-text 做市卖出\nsettle\ntap 160 300\nsettle\n"
                               "tap 85 199\nsettle\ntype 1000\ntap 85 232\nsettle\n";
const std::string kMakerSellConfirm = kMakerSell + "tap 95 320\nsettle\n";

constexpr char kIntentionLedger[] =
    "trade-xsb 880001 position=430003:5000:3.20 position=430005:2000:8.60\n"
    "answer 1211 file order-book\n";

const UnansweredCase kIntentionCases[] = {
    {"IntentionSell", "", 20103, kIntentionSell.c_str(), 1, true, kIntentionLedger, 2027},
    // The 1000 sold no longer usable (4000 of 5000) and the amount gone.
    {.name = "IntentionSellConfirm",
     .words = "",
     .requestId = 20103,
     .steps = kIntentionSellConfirm.c_str(),
     .expectedRequests = 1,
     .action = true,
     .more = kIntentionLedger,
     .reqctrl = 2028,
     .figureAfter = "4000",
     .typedGone = "1000"},
    {"MakerSell", "", 20105, kMakerSell.c_str(), 1, true, kIntentionLedger, 2027},
    {"MakerSellConfirm", "", 20105, kMakerSellConfirm.c_str(), 1, true, kIntentionLedger, 2028},
};

class ShareSellActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(ShareSellActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ShareSell, ShareSellActionTimeoutTest, ::testing::ValuesIn(kIntentionCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kShareSellActionCases{kIntentionCases, std::size(kIntentionCases)};
}

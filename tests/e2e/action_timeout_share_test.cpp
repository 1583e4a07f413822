// The share-transfer intention and market-maker buys by taps after the trading login (更多 → 股份转让),
// the form's submit and then the panel's confirm, each with its every answer lost (action_timeout.h):
// sent once, the page says the answer did not come; the form's look-ups, which share the order's id, are
// answered.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "more_menu.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

const std::string kShareMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("股份转让") + "settle\n";
// A buy form of the menu: 430002 typed, 1000 shares (1 and the zeros key), 买入 (the order), the
// panel's 确定 (its confirm).
std::string ShareBuy(const std::string& row, bool confirmed) {
  return kShareMenu + "tap-text " + row + "\nsettle\ntap 60 85\nsettle\ntype 430002\nsettle\n" +
         "tap 85 199\nsettle\ntype 1\ntap 53 453\nsettle\ntap 85 232\nsettle\n" +
         (confirmed ? "tap 95 320\nsettle\n" : "");
}
const std::string kShareIntentionBuy = ShareBuy("意向买入", false);
const std::string kShareIntentionBuyConfirm = ShareBuy("意向买入", true);
const std::string kShareMakerBuy = ShareBuy("做市买入", false);
const std::string kShareMakerBuyConfirm = ShareBuy("做市买入", true);

constexpr char kShareLedger[] =
    "trade-xsb 880001 position=430003:5000:3.20 position=430005:2000:8.60\n"
    "answer 1211 file order-book\n";
constexpr int kShareOrder = 2027;
constexpr int kShareConfirm = 2028;

const UnansweredCase kShareCases[] = {
    {"IntentionBuy", "", 20102, kShareIntentionBuy.c_str(), 1, true, kShareLedger, kShareOrder},
    {"IntentionBuyConfirm", "", 20102, kShareIntentionBuyConfirm.c_str(), 1, true, kShareLedger,
     kShareConfirm},
    {"MakerBuy", "", 20104, kShareMakerBuy.c_str(), 1, true, kShareLedger, kShareOrder},
    {"MakerBuyConfirm", "", 20104, kShareMakerBuyConfirm.c_str(), 1, true, kShareLedger, kShareConfirm},
};

class ShareActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(ShareActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Share, ShareActionTimeoutTest, ::testing::ValuesIn(kShareCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kShareActionCases{kShareCases, std::size(kShareCases)};
}

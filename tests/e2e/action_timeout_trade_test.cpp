// The stock orders' submits and the sell's confirm by taps after the trading login, each with its every
// answer lost (action_timeout.h): sent once, the page says the answer did not come.
#include <gtest/gtest.h>

#include <string>

#include "action_timeout.h"
#include "trade_logins.h"

namespace {

using vztest::UnansweredCase;

// 买入 of 100 shares of 600000 at the book's ask: the code, the ask, the amount and 买入, which asks (1804).
const std::string kTradeBuySubmit =
    "tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\ntap 250 196\nsettle\n"
    "tap 80 244\ntype 100\nsettle\ntap 287 251\nsettle\ntap 62 300\nsettle\n";
// 卖出 of 100 of the 1000 shares held at the book's bid the form takes: the code, the amount and 卖出
// (1805); then the panel's 确定 (1821).
const std::string kTradeSellSubmit =
    "tap 77 85\nsettle\ntap 60 131\ntype 600000\nsettle\n"
    "tap 80 244\ntype 100\nsettle\ntap 287 251\nsettle\ntap 62 300\nsettle\n";
const std::string kTradeSellConfirm = kTradeSellSubmit + "tap 95 320\nsettle\n";
constexpr char kTradeHeld[] = "position=600000:1000:9.50";

const UnansweredCase kTradeCases[] = {
    {"BuySubmit", "", 1804, kTradeBuySubmit.c_str(), 1, true, "", 2001},
    {"SellSubmit", kTradeHeld, 1805, kTradeSellSubmit.c_str(), 1, true, "", 2002},
    {"SellConfirm", kTradeHeld, 1821, kTradeSellConfirm.c_str(), 1, true},
};

class TradeActionTimeoutTest : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(TradeActionTimeoutTest, SentOnceAndThePageSaysNoAnswerCame) {
  vztest::RunUnansweredCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Trade, TradeActionTimeoutTest, ::testing::ValuesIn(kTradeCases),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                           return info.param.name;
                         });

}  // namespace

namespace vztest {
const UnansweredCaseTable kTradeActionCases{kTradeCases, std::size(kTradeCases)};
}

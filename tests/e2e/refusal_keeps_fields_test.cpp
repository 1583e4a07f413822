// A refusal of the broker leaves every field of the acting form as typed, by taps against vz-sim: the
// order form over the cash it holds (可用资金不足) and below 跌停, the bank forms over the bank's balance and
// over the cash that may go. What was typed is drawn after the refusal's dialog as before the tap that
// sent it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard_taps.h"
#include "page_checks.h"
#include "page_run.h"
#include "trade_logins.h"

namespace {

const std::string kBanks =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n";

struct RefusalCase {
  const char* name;
  // After the trading login, up to the form's button, which vz-sim refuses.
  std::string steps;
  const char* refusal;
  // What the form draws of what was typed, before the refusal and after it.
  std::vector<const char*> typed;
};

const RefusalCase kRefusalCases[] = {
    {"BuyOverTheCash",
     "tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\ntap 250 196\nsettle\ntap 80 244\ntype 40000\n"
     "settle\ntap 287 251\nsettle\nSHOT\ntap 62 300\n",
     "可用资金不足",
     {"600000", "40000"}},
    // The book's -1 takes the price down to 跌停 (7.07), the form's − a cent below it.
    {"BuyBelowTheLowerLimit",
     "tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\ntap 80 244\ntype 200\nsettle\ntap 287 251\n"
     "settle\ntap 207 311\nsettle\ntap 28 166\nsettle\nSHOT\ntap 62 300\n",
     "委托价格超出涨跌停限制",
     {"600000", "7.06", "200"}},
    {"BankToSecuritiesOverTheBankBalance",
     std::string("open 2621\nsettle\n") + vztest::kSecondBank + vztest::KeyboardTyped(200, 160, "246810") +
         "tap 200 205\nsettle\n" + vztest::KeyboardDigits("30000.00") + "SHOT\ntap-text 转　账\n",
     "转账金额超过银行余额",
     {"●●●●●●", "30000.00"}},
    {"SecuritiesToBankOverTheCash",
     std::string("open 2624\nsettle\n") + vztest::kSecondBank + vztest::KeyboardTyped(200, 160, "246810") +
         "tap 200 249\nsettle\n" + vztest::KeyboardDigits("300000.00") + "SHOT\ntap-text 转　账\n",
     "转账金额超过可转金额",
     {"●●●●●●", "300000.00"}},
};

class RefusalKeepsFieldsTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalKeepsFieldsTest, EveryFieldStaysAsTyped) {
  const RefusalCase& c = GetParam();
  vztest::StepsRun run(std::string("refused_") + c.name);
  std::string steps = c.steps;
  const size_t shot = steps.find("SHOT\n");
  ASSERT_NE(shot, std::string::npos);
  steps.replace(shot, 5, run.Shot("typed"));
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::TradeLedger("", kBanks),
                                 vztest::kTradeLogin + steps + "wait-text 12000 " + c.refusal +
                                     "\ntap-text 确定\nsettle\n" + run.Shot("refused"),
                                 120, run.Texts()));
  run.sim.Stop();
  const std::string before = vztest::ReadWholeFile(run.dir.File("typed.png.txt"));
  const std::string after = vztest::ReadWholeFile(run.dir.File("refused.png.txt"));
  for (const char* value : c.typed) {
    EXPECT_EQ(vztest::CountOf(after, value), vztest::CountOf(before, value))
        << value << " before the refusal\n"
        << before << "\nafter it\n"
        << after;
    EXPECT_GT(vztest::CountOf(after, value), 0) << value << "\n" << after;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, RefusalKeepsFieldsTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace

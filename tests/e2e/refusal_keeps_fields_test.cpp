// A refusal of the broker leaves every field of the acting form as typed, by taps against vz-sim: the
// order form over the cash it holds (可用资金不足) and below 跌停, the bank forms over the bank's balance and
// over the cash that may go, the credit account's transfer, the multi-bank transfer and the internal
// transfer over what they may move, a margin order over the financing limit, and a share-transfer buy
// refused only at its confirm's 确定. What was typed is drawn after the refusal's dialog as before the tap
// that sent it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard_taps.h"
#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "trade_logins.h"

namespace {

const std::string kBanks =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n";
const std::string kFundAccounts =
    kBanks +
    "trade-fund-account 880001 880001 人民币 main\n"
    "trade-fund-account 880001 880001-1 美元 balance=5000.00 available=4500.00\n"
    "trade-fund-account 880001 880001-3 人民币 bank=建设银行 balance=30000.00 "
    "available=30000.00\n";
const std::string kMutibankMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("多银行资金管理");

struct RefusalCase {
  const char* name;
  // After the trading login, up to the form's button, which vz-sim refuses.
  std::string steps;
  const char* refusal;
  // What the form draws of what was typed, before the refusal and after it.
  std::vector<const char*> typed;
  // More of the account's ledger line, and the further ledger lines.
  const char* words = "";
  std::string more = kBanks;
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
    // 银证转账 of the margin menu (the credit account's first bank, 工商银行): the bank password, the amount.
    {"CreditBankToCreditOverTheBankBalance",
     vztest::kCreditLogin + vztest::MenuRowBelow("银证转账") +
         "tap 200 150\nsettle\ntype 111111\nsettle\ntap 287 251\nsettle\ntap 200 194\nsettle\n"
         "type 500000\nsettle\ntap 287 251\nsettle\nSHOT\ntap-text 转　账\n",
     "转账金额超过银行余额",
     {"●●●●●●", "500000"},
     "credit=1 fund=880001"},
    // 多银行资金管理 → 银行转证券: 建设银行 on the bank wheel, the fund password, 30000.5 on the pad, 转 账.
    {"MutibankBankToSecuritiesOverTheBankBalance",
     kMutibankMenu +
         "tap-text 银行转证券\nsettle\ntap 160 90\nsettle\ntap 60 368\nsettle\ntap 265 193\nsettle\n"
         "tap 200 160\ntype 246810\nsettle\ntap 200 204\nsettle\ntype 30000\ntap 53 453\ntype 5\nsettle\n"
         "tap 287 251\nsettle\nSHOT\ntap 160 268\n",
     "转账金额超过银行余额",
     {"●●●●●●", "30000.5"},
     "fund=880001",
     kFundAccounts},
    // 资金内部划转 from the main account into the second 人民币 one, more than the main account holds.
    {"InnerTransferOverTheAvailableCash",
     kMutibankMenu +
         "tap-text 资金内部划转\nsettle\ntap 200 288\nsettle\ntype 246810\nsettle\ntap 200 160\nsettle\n"
         "type 300000\nsettle\nSHOT\ntap-text 转账\n",
     "划转金额超过可转资金",
     {"●●●●●●", "300000"},
     "fund=880001",
     kFundAccounts},
    // 融资买入 of 600000 beyond the financing limit, refused at the form's button.
    {"FinancingBuyOverTheLimit",
     vztest::kCreditLogin + vztest::MenuRowAbove("融资买入") +
         "tap 60 85\nsettle\ntype 600000\nsettle\ntap 85 199\nsettle\ntype 900000\nsettle\n"
         "tap 287 251\nsettle\nSHOT\ntap 62 255\n",
     "融资额度不足",
     {"600000", "900000"},
     "credit=1 fund=880001 position=600000:1000:9.50",
     "answer 1211 file order-book\n"},
    // 股份转让 → 做市买入 of 900000 shares of 430002: vz-sim confirms the order and refuses its 确定 for the
    // cash.
    {"ShareBuyRefusedAtItsConfirm",
     vztest::kTradeMoreTab + vztest::MoreMenuEndRow("股份转让") +
         "settle\ntap-text 做市买入\nsettle\ntap 60 85\nsettle\ntype 430002\nsettle\ntap 85 199\nsettle\n"
         "type 900000\nsettle\nSHOT\ntap 85 232\nsettle\ntap 95 320\n",
     "可用资金不足",
     {"430002", "900000"},
     "",
     "trade-xsb 880001 position=430003:5000:3.20\nanswer 1211 file order-book\n"},
};

class RefusalKeepsFieldsTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalKeepsFieldsTest, EveryFieldStaysAsTyped) {
  const RefusalCase& c = GetParam();
  vztest::StepsRun run(std::string("refused_") + c.name);
  std::string steps = c.steps;
  const size_t shot = steps.find("SHOT\n");
  ASSERT_NE(shot, std::string::npos);
  steps.replace(shot, 5, run.Shot("typed"));
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::TradeLedger(c.words, c.more),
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

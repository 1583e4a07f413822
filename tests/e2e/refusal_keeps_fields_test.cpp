// A refusal of the broker leaves every field of the acting form as typed, by taps against vz-sim: the
// order form over the cash it holds (可用资金不足) and below 跌停, the bank forms over the bank's balance and
// over the cash that may go, the credit account's transfer, the multi-bank transfer and the internal
// transfer over what they may move, a margin order over the financing limit, a share-transfer buy refused
// only at its confirm's 确定, the fund forms (purchase, money-fund purchase, redemptions) over the cash and
// the units held, the quote repo's buy over the cash, the collateral transfer over the shares that may
// move and the direct repayment over the debt. What was typed is drawn after the refusal's dialog as before
// the tap that sent it, and the figures the form draws are the broker's. A run walks several forms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "action_timeout.h"
#include "keyboard_taps.h"
#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "trade_logins.h"

namespace {

const std::string kRefusedBanks =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n";

const std::string kRefusedFundAccounts =
    "trade-fund-account 880001 880001 人民币 main\n"
    "trade-fund-account 880001 880001-1 美元 balance=5000.00 available=4500.00\n"
    "trade-fund-account 880001 880001-3 人民币 bank=建设银行 balance=30000.00 "
    "available=30000.00\n";
const std::string kRefusedMutibankMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("多银行资金管理");

// One form's refusal: the steps after the run's last (the trading login, or the stop before) up to the
// form's button, which vz-sim refuses ("SHOT" where the typed form is pictured), the refusal's words, what
// the form draws of what was typed (before the refusal and after it), and the broker's figures it draws
// after the refusal (as written, or as vz-sim recorded them).
struct RefusalStop {
  std::string steps;
  const char* refusal;
  std::vector<const char*> typed;
  std::vector<const char*> figures = {};
  // Figures of vz-sim's record: the key's value on the last line that starts with the record's words.
  std::vector<std::pair<const char*, const char*>> recordFigures = {};
};

// One app run over its stops, one after another.
struct RefusalCase {
  const char* name;
  std::vector<RefusalStop> stops;
  const char* words = "";  // more of the account's ledger line
  std::string more = "";   // further ledger lines
};

// The trading home's 更多 page again, from a form two pages in (返回 twice).
constexpr char kRefusedBackTwice[] = "tap 30 42\nsettle\ntap 30 42\nsettle\n";
constexpr char kRefusedHideKey[] = "tap 287 251\nsettle\n";

const std::string kRefusedFundPurchase =
    std::string(vztest::kTradeMoreTab) + vztest::MoreMenuTopRow("开放式基金") +
    "settle\ntap-text 基金申购\nsettle\ntap 200 82\ntype 001001\nsettle\n"
    "tap 200 118\ntype 300000\nsettle\n" +
    kRefusedHideKey + "SHOT\ntap-text 申购\n";

// 货币基金申购 of 519502 over the cash, from the fund purchase form: the broker refuses its confirmation.
const std::string kRefusedMoneyFundPurchase =
    std::string(kRefusedBackTwice) + vztest::MoreMenuEndRow("货币基金") +
    "tap-text 货币基金申购\nsettle\ntap 200 82\ntype 519502\nsettle\n"
    "tap 200 118\ntype 300000\nsettle\n" +
    kRefusedHideKey + "SHOT\ntap-text 申购\nsettle\ntap-text 确定\n";
// 货币基金赎回 of the first holding (519501, 20000.00 units) over its units.
const std::string kRefusedMoneyFundRedemption =
    "tap 30 42\nsettle\ntap-text 货币基金赎回\nsettle\ntap 100 290\nsettle\n"
    "tap 200 118\ntype 30000\nsettle\n" +
    std::string(kRefusedHideKey) + "SHOT\ntap-text 赎回\n";
// 基金赎回 of the first open-end holding (001001, 10000.00 units) over its units, from 基金持仓.
const std::string kRefusedFundRedemption =
    std::string(kRefusedBackTwice) + vztest::MoreMenuTopRow("开放式基金") +
    "settle\ndrag 160 400 160 250 800\nsettle\ntap-text 基金持仓\nsettle\n"
    "tap 40 109\nsettle\ntap 200 118\ntype 20000\nsettle\n" +
    kRefusedHideKey + "SHOT\ntap-text 赎回\n";

// 报价回购买入 of the first product over the cash: its row, the renewal date's 确 定, the amount and 买入
// (above the keyboard, the form lifted).
const std::string kRefusedRepoBuy =
    std::string(vztest::kTradeMoreTab) + vztest::MoreMenuEndRow("报价回购") +
    "drag 160 100 160 360 300\nsettle\ntap-text 报价回购买入\nsettle\n"
    "tap 160 341\nsettle\ntap 265 193\nsettle\ntap 143 151\ntype 300000\nsettle\n"
    "SHOT\ntap 160 219\n";
// Back on the 更多 page, the credit login (its steps past the 更多 tab) and 担保品转入 of the holdings
// grid's first row (600000, 1000 shares that may move) over its shares.
const std::string kRefusedCollateralIn =
    std::string(kRefusedBackTwice) + vztest::kCreditLogin.substr(std::string(vztest::kTradeMoreTab).size()) +
    vztest::MenuRowBelow("担保品转入") +
    "tap 40 289\nsettle\ntap 130 123\ntype 5000\nsettle\nSHOT\ntap 160 217\n";
// 直接还款 over the debt.
const std::string kRefusedRepay = "tap 30 42\nsettle\n" + vztest::MenuRowBelow("直接还款") +
                                  "tap 230 207\nsettle\ntype 200000\nsettle\n" + kRefusedHideKey +
                                  "SHOT\ntap 160 240\n";

const RefusalCase kRefusalCases[] = {
    {"BuyOverTheCash",
     {{"tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\ntap 250 196\nsettle\ntap 80 244\ntype 40000\n"
       "settle\ntap 287 251\nsettle\nSHOT\ntap 62 300\n",
       "可用资金不足",
       {"600000", "40000"}}}},
    // The book's -1 takes the price down to 跌停 (7.07), the form's − a cent below it.
    {"BuyBelowTheLowerLimit",
     {{"tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\ntap 80 244\ntype 200\nsettle\ntap 287 251\n"
       "settle\ntap 207 311\nsettle\ntap 28 166\nsettle\nSHOT\ntap 62 300\n",
       "委托价格超出涨跌停限制",
       {"600000", "7.06", "200"}}}},
    {"BankToSecuritiesOverTheBankBalance",
     {{std::string("open 2621\nsettle\n") + vztest::kSecondBank + vztest::KeyboardTyped(200, 160, "246810") +
           "tap 200 205\nsettle\n" + vztest::KeyboardDigits("30000.00") + "SHOT\ntap-text 转　账\n",
       "转账金额超过银行余额",
       {"●●●●●●", "30000.00"}}}},
    {"SecuritiesToBankOverTheCash",
     {{std::string("open 2624\nsettle\n") + vztest::kSecondBank + vztest::KeyboardTyped(200, 160, "246810") +
           "tap 200 249\nsettle\n" + vztest::KeyboardDigits("300000.00") + "SHOT\ntap-text 转　账\n",
       "转账金额超过可转金额",
       {"●●●●●●", "300000.00"}}}},
    // 银证转账 of the margin menu (the credit account's first bank, 工商银行): the bank password, the amount.
    {"CreditBankToCreditOverTheBankBalance",
     {{vztest::kCreditLogin + vztest::MenuRowBelow("银证转账") +
           "tap 200 150\nsettle\ntype 111111\nsettle\ntap 287 251\nsettle\ntap 200 194\nsettle\n"
           "type 500000\nsettle\ntap 287 251\nsettle\nSHOT\ntap-text 转　账\n",
       "转账金额超过银行余额",
       {"●●●●●●", "500000"}}},
     "credit=1 fund=880001"},
    // 多银行资金管理 → 银行转证券: 建设银行 on the bank wheel, the fund password, 30000.5 on the pad, 转 账.
    {"MutibankBankToSecuritiesOverTheBankBalance",
     {{kRefusedMutibankMenu +
           "tap-text 银行转证券\nsettle\ntap 160 90\nsettle\ntap 60 368\nsettle\ntap 265 193\nsettle\n"
           "tap 200 160\ntype 246810\nsettle\ntap 200 204\nsettle\ntype 30000\ntap 53 453\ntype 5\nsettle\n"
           "tap 287 251\nsettle\nSHOT\ntap 160 268\n",
       "转账金额超过银行余额",
       {"●●●●●●", "30000.5"}}},
     "fund=880001",
     kRefusedFundAccounts},
    // 资金内部划转 from the main account into the second 人民币 one, more than the main account holds.
    {"InnerTransferOverTheAvailableCash",
     {{kRefusedMutibankMenu +
           "tap-text 资金内部划转\nsettle\ntap 200 288\nsettle\ntype 246810\nsettle\ntap 200 160\nsettle\n"
           "type 300000\nsettle\nSHOT\ntap-text 转账\n",
       "划转金额超过可转资金",
       {"●●●●●●", "300000"}}},
     "fund=880001",
     kRefusedFundAccounts},
    // 融资买入 of 600000 beyond the financing limit, refused at the form's button.
    {"FinancingBuyOverTheLimit",
     {{vztest::kCreditLogin + vztest::MenuRowAbove("融资买入") +
           "tap 60 85\nsettle\ntype 600000\nsettle\ntap 85 199\nsettle\ntype 900000\nsettle\n"
           "tap 287 251\nsettle\nSHOT\ntap 62 255\n",
       "融资额度不足",
       {"600000", "900000"}}},
     "credit=1 fund=880001 position=600000:1000:9.50",
     "answer 1211 file order-book\n"},
    // 股份转让 → 做市买入 of 900000 shares of 430002: vz-sim confirms the order and refuses its 确定 for the
    // cash.
    {"ShareBuyRefusedAtItsConfirm",
     {{vztest::kTradeMoreTab + vztest::MoreMenuEndRow("股份转让") +
           "settle\ntap-text 做市买入\nsettle\ntap 60 85\nsettle\ntype 430002\nsettle\ntap 85 199\nsettle\n"
           "type 900000\nsettle\nSHOT\ntap 85 232\nsettle\ntap 95 320\n",
       "可用资金不足",
       {"430002", "900000"}}},
     "",
     "trade-xsb 880001 position=430003:5000:3.20\nanswer 1211 file order-book\n"},
    {"Funds",
     {{kRefusedFundPurchase, "可用资金不足", {"001001", "300000"}, {"250000.00"}},
      {kRefusedMoneyFundPurchase, "可用资金不足", {"519502", "300000"}, {"250000.00"}},
      {kRefusedMoneyFundRedemption, "可用份额不足", {"519501", "30000"}, {"20000.00"}},
      {kRefusedFundRedemption, "可用份额不足", {"001001", "20000"}, {"10000.00"}}},
     "fund=880001",
     vztest::kFundHoldingLines},
    {"RepoAndMargin",
     {{kRefusedRepoBuy, "可用资金不足", {"300000"}, {"205001", "250000.00", "500000.00"}},
      {kRefusedCollateralIn, "划转数量超过可用数量", {"600000", "5000"}, {"可转入", "1000"}},
      {kRefusedRepay,
       "还款金额超过",
       {"200000"},
       {},
       {{"trade repay-balance", "owed"},
        {"trade repay-balance", "balance"},
        {"trade repay-balance", "debt"}}}},
     "credit=1 fund=880001 position=600000:1000:9.50"},
};

// A text drawn whole: a line of the drawn texts ends with it.
std::string Drawn(const std::string& text) {
  return "| " + text + "\n";
}

class RefusalKeepsFieldsTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalKeepsFieldsTest, EveryFieldStaysAsTyped) {
  const RefusalCase& c = GetParam();
  vztest::StepsRun run(std::string("refused_") + c.name);
  std::string steps = vztest::kTradeLogin;
  for (size_t i = 0; i < c.stops.size(); ++i) {
    std::string stop = c.stops[i].steps;
    const size_t shot = stop.find("SHOT\n");
    ASSERT_NE(shot, std::string::npos);
    stop.replace(shot, 5, run.Shot("typed" + std::to_string(i)));
    steps += stop + "wait-text 12000 " + c.stops[i].refusal + "\ntap-text 确定\nsettle\n" +
             run.Shot("refused" + std::to_string(i));
  }
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::TradeLedger(c.words, kRefusedBanks + c.more), steps,
                                 60 + 60 * int(c.stops.size()), run.Texts()));
  run.sim.Stop();
  auto recorded = [&run](const char* record, const char* key) {
    const std::vector<std::string> lines = run.sim.RecordLines(record);
    return lines.empty() ? std::string(vztest::kNoField) : vztest::RecordField(lines.back(), key);
  };
  for (size_t i = 0; i < c.stops.size(); ++i) {
    const RefusalStop& stop = c.stops[i];
    SCOPED_TRACE(stop.refusal);
    const std::string before = vztest::ReadWholeFile(run.dir.File("typed" + std::to_string(i) + ".png.txt"));
    const std::string after = vztest::ReadWholeFile(run.dir.File("refused" + std::to_string(i) + ".png.txt"));
    for (const char* value : stop.typed) {
      EXPECT_EQ(vztest::CountOf(after, value), vztest::CountOf(before, value))
          << value << " before the refusal\n"
          << before << "\nafter it\n"
          << after;
      EXPECT_GT(vztest::CountOf(after, value), 0) << value << "\n" << after;
    }
    for (const char* figure : stop.figures)
      EXPECT_GT(vztest::CountOf(after, Drawn(figure)), 0) << "the broker's " << figure << "\n" << after;
    for (const auto& [record, key] : stop.recordFigures) {
      const std::string figure = recorded(record, key);
      EXPECT_GT(vztest::CountOf(after, Drawn(figure)), 0) << "the broker's " << key << " " << figure << "\n"
                                                          << after;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, RefusalKeepsFieldsTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace

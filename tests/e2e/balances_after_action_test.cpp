// A form that shows a balance, an available amount or a count shows the ledger's new figure once its action
// is answered: one case a form family, each driven by taps from the 交易 tab against vz-sim, acting and
// then pictured with its drawn texts. The figure drawn is the one vz-sim answered to the form's look-up
// after the action (its record's fields), and that answer differs from the one before it; a list beside a
// form (positions, holdings) draws the count the ledger holds after the action. The runs go side by side,
// each with its own simulator and folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"
#include "trade_logins.h"

namespace {

constexpr char kBalanceSettle[] = "settle\n";
constexpr int kBalanceQuitAfterSeconds = 200;

// Points of the 320 x 480 window, as the families' own tests tap them.
// 2604: the home's 买入 tab, the code field, the book's 卖1, the amount, the hide key and 买入, the panel's
// OK.
const std::string kStockBuy = vztest::kTradeLogin + "tap 23 85\nsettle\ntap 60 131\ntype 600000\nsettle\n" +
                              "tap 250 196\nsettle\ntap 80 244\ntype 100\nsettle\n" +
                              "tap 287 251\nsettle\ntap 62 300\nsettle\ntap 95 320\nsettle\n" +
                              // The answer's 确定; on the emptied form the code typed again.
                              "tap-text 确定\nsettle\n" + "tap 60 131\ntype 600000\nsettle\n";
// 更多 → 开放式基金 → 基金申购: the code, the amount, the hide key, 申购, the confirm's and the result's
// 确定.
const std::string kFundPurchase = vztest::kTradeLogin + vztest::kTradeMoreTab +
                                  vztest::MoreMenuTopRow("开放式基金") + kBalanceSettle +
                                  "tap-text 基金申购\nsettle\ntap 200 82\nsettle\ntype 001001\nsettle\n" +
                                  "tap 200 118\nsettle\ntype 5000\nsettle\ntap 287 251\nsettle\n" +
                                  "tap-text 申购\nsettle\ntap-text 确定\nsettle\ntap-text 确定\nsettle\n";
// The credit login → 融资买入: the code, +0.01 (over the best ask: it fills), 1000, the hide key and the
// submit, the panel's 确定, the result's.
const std::string kMarginBuy =
    vztest::kTradeLogin + vztest::kCreditLogin +
    "tap-text 融资买入\nsettle\ntap 60 85\nsettle\ntype 600000\nsettle\n" +
    "tap 144 122\nsettle\ntap 85 199\nsettle\ntype 1000\nsettle\n" +
    "tap 287 251\nsettle\ntap 62 255\nsettle\ntap 95 320\nsettle\ntap 160 261\nsettle\n";
// The credit login → 直接还款: 1000 in the amount, the hide key, 直接还款, the confirm's and the result's
// 确定.
const std::string kRepay = vztest::kTradeLogin + vztest::kCreditLogin + vztest::MenuRowBelow("直接还款") +
                           kBalanceSettle + "tap 230 207\ntype 1000\nsettle\ntap 287 251\nsettle\n" +
                           "tap 160 240\nsettle\ntap-text 确定\nsettle\ntap-text 确定\nsettle\n";
// The credit login → 担保品转入: the grid's first row, 100, 担保品转入, the confirm's and the result's 确定.
const std::string kCollateralIn = vztest::kTradeLogin + vztest::kCreditLogin +
                                  vztest::MenuRowBelow("担保品转入") + kBalanceSettle +
                                  "tap 40 289\nsettle\ntap 130 123\ntype 100\nsettle\ntap 160 217\nsettle\n" +
                                  "tap-text 确定\nsettle\nsettle\ntap-text 确定\nsettle\n";
// 更多 → 报价回购 → 报价回购买入: the first product, the renewal's date kept, 10000, 买入, the confirm's and
// the result's 确定.
const std::string kRepoBuy = vztest::kTradeLogin + vztest::kTradeMoreTab +
                             vztest::MoreMenuEndRow("报价回购") +
                             "drag 160 100 160 360 300\nsettle\ntap-text 报价回购买入\nsettle\n" +
                             "tap 160 341\nsettle\ntap 265 193\nsettle\n" +
                             "tap 143 151\ntype 10000\ntap 287 251\nsettle\ntap 160 257\nsettle\n" +
                             "tap-text 确定\nsettle\ntap-text 确定\nsettle\n";

// 更多 → 证券转银行: the second bank (no bank password), the fund password, 500.00, 转账, the confirm.
const std::string kBankOut = vztest::kTradeLogin + "tap 297 85\nsettle\ntap-text 证券转银行\nsettle\n" +
                             vztest::kSecondBank + vztest::KeyboardTyped(200, 160, "246810") +
                             "tap 200 249\nsettle\n" + vztest::KeyboardDigits("500.00") +
                             "tap-text 转　账\nsettle\n" + vztest::kTransferConfirmed;
// 更多 → 股份转让 → 做市卖出: the positions' first row (430003, 5000 usable), 1000, 卖出, the panel's 确定,
// the answer's.
const std::string kShareSell =
    vztest::kTradeLogin + vztest::kTradeMoreTab + vztest::MoreMenuEndRow("股份转让") +
    "settle\ntap 160 229\nsettle\ntap 160 300\nsettle\n" +
    "tap 85 199\nsettle\ntype 1000\ntap 85 232\nsettle\n" + "tap 95 320\nsettle\ntap 160 261\nsettle\n";

// 更多 → 场内基金 → 场内基金赎回: the holdings' first row (501001, 3000.00), 1000 shares, 赎回, the confirm's
// and the result's 确定.
const std::string kListedFundRedeem =
    vztest::kTradeLogin + vztest::kTradeMoreTab + vztest::MoreMenuEndRow("场内基金") +
    "tap-text 场内基金赎回\nsettle\ntap 100 270\nsettle\n" + "tap 200 118\nsettle\ntype 1000\nsettle\n" +
    "tap-text 赎回\nsettle\ntap-text 确定\nsettle\ntap-text 确定\nsettle\n";

// 更多 → 开放式基金 → 基金持仓: the holding (001001, 10000.00) opens the redemption, 1000 units, 赎回, the
// confirm's and the result's 确定.
const std::string kFundRedeem = vztest::kTradeLogin + vztest::kTradeMoreTab +
                                vztest::MoreMenuTopRow("开放式基金") + kBalanceSettle +
                                "drag 160 400 160 250 800\nsettle\ntap-text 基金持仓\nsettle\n" +
                                "tap 40 109\nsettle\ntap 200 118\nsettle\ntype 1000\nsettle\n" +
                                "tap-text 赎回\nsettle\ntap-text 确定\nsettle\ntap-text 确定\nsettle\n";

struct BalanceCase {
  const char* name;
  std::string ledger;
  std::string steps;
  // vz-sim's record of the look-up the form shows, and its fields the form draws.
  std::string record;
  std::vector<std::string> fields;
  // Figures the ledger holds after the action that the form draws as they are.
  std::vector<std::string> texts = {};
};

std::vector<BalanceCase> BalanceCases() {
  const std::string position = "fund=880001 position=600000:1000:9.50";
  return {
      {"stock_buy",
       vztest::TradeLedger(position, "answer 1211 file order-book\n"),
       kStockBuy,
       "trade buy-lookup code=600000",
       {"able"}},
      {"fund_purchase",
       vztest::TradeLedger("", "trade-fund 880001 holding=001001:10000.00:1.0500\n"),
       kFundPurchase,
       "trade fund-form kind=申购",
       {"cash"}},
      {"margin_buy",
       vztest::TradeLedger("credit=1 fund=880001", "answer 1211 file order-book\n"),
       kMarginBuy,
       "trade margin-funds",
       {"available", "safe"}},
      {"repay",
       vztest::TradeLedger("credit=1 " + position),
       kRepay,
       "trade repay-balance",
       {"balance", "owed"}},
      // The ordinary positions beside the form: 600000's movable shares after 100 went in.
      {"collateral_in",
       vztest::TradeLedger("credit=1 " + position),
       kCollateralIn,
       "trade margin request=20110",
       {},
       {"900"}},
      {"repo_buy", vztest::TradeLedger(), kRepoBuy, "trade repo-open", {"cash"}},
      {"bank_out",
       vztest::TradeLedger("fund=880001",
                           "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
                           "trade-bank 880001 建设银行 password=222222 balance=20000.00 "
                           "transfer-password=0\n"),
       kBankOut,
       "trade bank-form page=2624",
       {"cash"}},
      // The holdings beside the redemption: 001001's units after 1000 went.
      {"fund_redeem",
       vztest::TradeLedger("", "trade-fund 880001 holding=001001:10000.00:1.0500\n"),
       kFundRedeem,
       "trade fund-holdings account=880001",
       {},
       {"9000.00"}},
      // The holdings beside the form: 501001's shares after the redemption.
      {"listed_fund_redeem",
       vztest::TradeLedger("", "trade-lof 880001 holding=501001:3000.00 holding=160102:1200.00\n"),
       kListedFundRedeem,
       "trade lof-holdings",
       {},
       {"2000.00"}},
      // The positions beside the form: 430003's usable shares after the sale.
      {"share_sell",
       vztest::TradeLedger("",
                           "trade-xsb 880001 position=430003:5000:3.20 position=430005:2000:8.60\n"
                           "answer 1211 file order-book\n"),
       kShareSell,
       "trade xsb-positions",
       {},
       {"4000"}},
  };
}

struct BalanceRun {
  const BalanceCase* c = nullptr;
  std::unique_ptr<vztest::TempDir> dir;
  std::unique_ptr<vztest::SimProcess> sim;
  std::unique_ptr<vztest::ProgramProcess> app;
};

std::string BalanceAfterShot(const BalanceRun& run) {
  return run.dir->File("after.png");
}

bool StartBalanceRun(BalanceRun& run) {
  run.dir = std::make_unique<vztest::TempDir>();
  run.sim = std::make_unique<vztest::SimProcess>(run.dir->File("sim"));
  const std::optional<vztest::SimPorts> ports = vztest::StartPageSim(*run.dir, *run.sim, run.c->ledger);
  if (!ports) return false;
  const std::string steps = run.dir->File("steps.txt");
  vztest::WriteSteps(steps, run.c->steps + "shot " + BalanceAfterShot(run) + "\n");
  run.app = std::make_unique<vztest::ProgramProcess>(run.dir->path(), ports->quote, ports->http);
  return run.app->Start({"--quit-after", QString::number(kBalanceQuitAfterSeconds), "--shot", "2790",
                         QString::fromStdString(run.dir->File("end.png")), "--shot-texts",
                         QString::fromStdString(run.dir->File("end.txt")), "--shot-steps",
                         QString::fromStdString(steps)});
}

// The texts drawn in the picture, trimmed.
QStringList BalanceDrawnTexts(const std::string& shot) {
  QStringList texts;
  for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(shot + ".txt")))
    texts << t.text.trimmed();
  return texts;
}

void CheckBalanceRun(const BalanceRun& run) {
  SCOPED_TRACE(run.c->name);
  const std::vector<std::string> asked = run.sim->RecordLines(run.c->record);
  ASSERT_GE(asked.size(), 2u) << "the form asks for its figures again after the action";
  const QStringList drawn = BalanceDrawnTexts(BalanceAfterShot(run));
  bool moved = run.c->fields.empty();
  for (const std::string& text : run.c->texts)
    EXPECT_TRUE(drawn.contains(QString::fromStdString(text)))
        << text << " is not drawn; drawn: " << drawn.join(" | ").toStdString();
  for (const std::string& field : run.c->fields) {
    const std::string now = vztest::RecordField(asked.back(), field);
    ASSERT_NE(now, vztest::kNoField) << asked.back();
    moved = moved || now != vztest::RecordField(asked.front(), field);
    EXPECT_TRUE(drawn.contains(QString::fromStdString(now)))
        << field << " " << now << " is not drawn; drawn: " << drawn.join(" | ").toStdString();
  }
  EXPECT_TRUE(moved) << "the action moved none of the figures: " << asked.front() << " / " << asked.back();
}

TEST(BalancesAfterActionTest, EachFormShowsTheLedgersFigureOnceItsActionIsAnswered) {
  const std::vector<BalanceCase> cases = BalanceCases();
  std::vector<BalanceRun> runs(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    runs[i].c = &cases[i];
    ASSERT_TRUE(StartBalanceRun(runs[i])) << cases[i].name << " did not start";
  }
  for (BalanceRun& run : runs) {
    ASSERT_TRUE(run.app->WaitForEnd()) << run.c->name;
    ASSERT_TRUE(run.app->NormalExit()) << run.c->name;
    ASSERT_EQ(run.app->ExitCode(), 0) << run.c->name << ": " << run.app->Said().toStdString();
  }
  for (const BalanceRun& run : runs) {
    // VZ_TRADE_SHOTS keeps each case's picture and its texts for a look.
    if (const char* keep = std::getenv("VZ_TRADE_SHOTS")) {
      const QString to = QStringLiteral("%1/balance_%2").arg(keep, run.c->name);
      QFile::copy(QString::fromStdString(BalanceAfterShot(run)), to + ".png");
      QFile::copy(QString::fromStdString(BalanceAfterShot(run) + ".txt"), to + ".png.txt");
    }
    CheckBalanceRun(run);
  }
  for (BalanceRun& run : runs) run.sim->Stop();
}

}  // namespace

// The multi-bank fund accounts in the real program against vz-sim's ledger: after the trading login,
// 更多 → 多银行资金管理 → 资金内部划转 moves 300.00 from the main 人民币 account to the second one (the in
// account chosen on the wheel, the panel's OK); 帐户资金 then shows both rows changed and the 人民币 total,
// and its 美元 segment the dollar rows; in a second run 资金归集's one-key collection (the panel's OK) leaves
// zeros outside the main account, and 银证转帐记录 turns to its second page with a pull.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

const std::string kMutibankFundsLedger = vztest::TradeLedger(
    "fund=880001",
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
    "trade-bank 880001 招商银行 password=333333 balance=5000.00 query=bank\n"
    "trade-fund-account 880001 880001 人民币 main\n"
    "trade-fund-account 880001 880001-1 美元 balance=5000.00 available=4500.00\n"
    "trade-fund-account 880001 880001-2 港币 balance=20000.00 available=20000.00\n"
    "trade-fund-account 880001 880001-3 人民币 bank=建设银行 balance=30000.00 available=30000.00\n"
    "trade-fund-account 880001 880001-4 人民币 bank=招商银行 balance=8000.00 available=8000.00 "
    "fund-password=0\n"
    "trade-fund-records 880001 yzzz 25\n");

// Points of the 320 x 480 window.
const std::string& kMutibankFundsLogin = vztest::kTradeLogin;
const std::string kMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("多银行资金管理");
// Back from a multi-bank page leads to the multi-bank menu.
const std::string kBackToMenu = "tap 30 42\nsettle\nfront 2900\n";
// The form opens into the second 人民币 account (880001-3); the password, then the amount (the form has
// moved up over the keyboard), and 转账 above the keyboard.
constexpr char kInnerTransfer[] =
    "tap-text 资金内部划转\nsettle\n"
    "tap 200 288\nsettle\ntype 246810\nsettle\n"
    "tap 200 160\nsettle\ntype 300\nsettle\n"
    "tap-text 转账\nsettle\n";
// The confirmation text's tip, the panel's OK, the booking's tip.
constexpr char kMutibankFundsConfirm[] = "tap 160 283\nsettle\ntap 95 312\nsettle\ntap 160 261\nsettle\n";
constexpr char kFunds[] = "tap-text 帐户资金\nsettle\n";
constexpr char kDollars[] = "tap 160 84\nsettle\n";
constexpr char kCollect[] = "tap-text 资金归集\nsettle\ntap-text 一键归集\nsettle\n";
constexpr char kRecords[] = "tap-text 银证转帐记录\nsettle\ndrag 160 420 160 100 300\nsettle\n";

using vztest::Has;

// The texts a step's shot drew.
QString Texts(const std::string& shot) {
  QFile file(QString::fromStdString(shot + ".txt"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One program run of the steps against the running vz-sim, each picture with its texts.
void MutibankFundsRunSteps(const vztest::TempDir& dir, const vztest::SimPorts& ports, const std::string& name,
                           const std::string& steps) {
  vztest::RunStepsAgainst(dir, ports, name, steps, 150,
                          {"--shot-texts", QString::fromStdString(dir.File(name + "-end.texts"))});
}

TEST(MutiBankFundsTest, InnerTransferAccountFundsCollectionAndRecordPages) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::optional<vztest::SimPorts> ports = vztest::StartPageSim(dir, sim, kMutibankFundsLedger);
  ASSERT_TRUE(ports);
  const std::string transfer = dir.File("transfer.png"), panel = dir.File("panel.png"),
                    funds = dir.File("funds.png"), dollars = dir.File("dollars.png"),
                    collectPanel = dir.File("collect-panel.png"), collected = dir.File("collected.png"),
                    records = dir.File("records.png");
  ASSERT_NO_FATAL_FAILURE(MutibankFundsRunSteps(dir, *ports, "transfer",
                                                std::string(kMutibankFundsLogin) + kMenu + kInnerTransfer +
                                                    "shot " + panel + "\n" + kMutibankFundsConfirm + "shot " +
                                                    transfer + "\n" + kBackToMenu + kFunds + "shot " + funds +
                                                    "\n" + kDollars + "shot " + dollars + "\n"));
  ASSERT_NO_FATAL_FAILURE(MutibankFundsRunSteps(dir, *ports, "collect",
                                                std::string(kMutibankFundsLogin) + kMenu + kCollect +
                                                    "tap 160 283\nsettle\n"
                                                    "shot " +
                                                    collectPanel +
                                                    "\ntap 95 312\nsettle\n"
                                                    "tap 160 261\nsettle\nshot " +
                                                    collected + "\n" + kBackToMenu + kRecords + "shot " +
                                                    records + "\n"));

  const std::vector<std::string> lines = sim.RecordLines("trade mutibank-");
  EXPECT_TRUE(Has(lines, "trade mutibank-inner-accounts id=20007 out=0"));
  EXPECT_TRUE(Has(lines, "trade mutibank-inner-transfer out=0 in=3 amount=300.00 result=asked"))
      << "the form opened into the second 人民币 account";
  EXPECT_TRUE(Has(lines,
                  "trade mutibank-inner-confirm out=0 in=3 amount=300.00 out-balance=249700.00 "
                  "in-balance=30300.00"));
  EXPECT_TRUE(Has(lines, "trade mutibank-collect accounts=2 amount=38300.00 result=asked"));
  EXPECT_TRUE(Has(lines, "trade mutibank-collect-confirm amount=38300.00 cash=288000.00"));
  EXPECT_TRUE(Has(lines, "trade mutibank-records id=20015 total=25 first=0 rows=10"));
  EXPECT_TRUE(Has(lines, "trade mutibank-records id=20015 total=25 first=10 rows=10 turn"));
  EXPECT_FALSE(Has(lines, "result=refused"));
  for (const std::string& line : lines) EXPECT_EQ(line.find("246810"), std::string::npos) << line;
  int collectLists = 0;
  for (const std::string& line : lines)
    collectLists += line.find("mutibank-collect-list") != std::string::npos;
  EXPECT_EQ(collectLists, 3) << "on appearing, after OK and after the booking's 3004";
  sim.Stop();

  // What the pages drew: both changed rows and the 人民币 total, the dollar rows, zeros outside the main
  // account, the second records page.
  const QString fundTexts = Texts(funds);
  EXPECT_TRUE(fundTexts.contains("249700.00")) << fundTexts.toStdString();
  EXPECT_TRUE(fundTexts.contains("30300.00"));
  EXPECT_TRUE(fundTexts.contains(QString::fromUtf8("汇总")));
  EXPECT_TRUE(fundTexts.contains("288000.000"));
  const QString dollarTexts = Texts(dollars);
  EXPECT_TRUE(dollarTexts.contains(QString::fromUtf8("工商银行美元")));
  EXPECT_TRUE(dollarTexts.contains("4500.000"));
  EXPECT_FALSE(dollarTexts.contains("249700.00"));
  const QString collectedTexts = Texts(collected);
  EXPECT_TRUE(collectedTexts.contains("288000.00")) << collectedTexts.toStdString();
  EXPECT_EQ(collectedTexts.count(QRegularExpression(QStringLiteral("\\b0\\.00\\b"))), 2);
  EXPECT_TRUE(Texts(records).contains("1100.50")) << "row 11 heads the second page";

  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {panel, transfer, funds, dollars, collectPanel, collected, records})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/mutibank_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  // The selected segment is filled: 人民币 first, then 美元.
  auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
  const QImage fundImage(QString::fromStdString(funds)), dollarImage(QString::fromStdString(dollars));
  ASSERT_FALSE(fundImage.isNull());
  ASSERT_FALSE(dollarImage.isNull());
  EXPECT_GT(vztest::CountPixelsWhere(fundImage, QRect(10, 70, 90, 28), red), 1000);
  EXPECT_GT(vztest::CountPixelsWhere(dollarImage, QRect(115, 70, 90, 28), red), 1000);
  EXPECT_LT(vztest::CountPixelsWhere(dollarImage, QRect(10, 70, 90, 28), red), 200);
}

}  // namespace

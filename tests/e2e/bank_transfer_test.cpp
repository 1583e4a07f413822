// The bank transfers of the real program against vz-sim's ledger: after the trading login from the 交易
// tab, 银行转证券 turned to the bank that asks no bank password (its row goes) moves 1000.00 in through the
// confirmation panel; the third bank's balance query takes its password alone; 证券转银行 moves 500.00
// back; 转账查询 lists both. vz-sim's record shows the bank
// and the cash side of each booking. The pages open as the trading menu's rows open them, by id.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

const std::string kBankTransferLedger =
    vztest::TradeLedger("fund=880001",
                        "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
                        "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
                        "trade-bank 880001 招商银行 password=333333 balance=5000.00 query=bank\n");

// Points of the 320 x 480 window.
const std::string& kLogin = vztest::kTradeLogin;
using vztest::kMoreBankToSecurities;
using vztest::kSecondBank;
// 招商银行, whose balance query takes its password alone: the password, Return, 查询余额.
const std::string kThirdBankBalance =
    "tap 160 90\nsettle\ntap 60 390\nsettle\ntap 245 445\nsettle\n" +
    // The keyboard scrolled the form to the password's row: 查询余额 is found where it then lies.
    vztest::KeyboardTyped(200, 338, "333333") + "settle\ntap-text 查询余额\nsettle\n";
constexpr const char* kConfirm = vztest::kTransferConfirmed;

struct BankRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
};

void RunSteps(BankRun& run, const std::optional<vztest::SimPorts>& ports, const std::string& name,
              const std::string& steps) {
  vztest::WriteSteps(run.dir.File(name + ".txt"), steps);
  QDir().mkpath(QString::fromStdString(run.dir.File(name)));
  vztest::ProgramProcess app(run.dir.File(name), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "150", "--shot", "2790",
                         QString::fromStdString(run.dir.File(name + "-end.png")), "--shot-steps",
                         QString::fromStdString(run.dir.File(name + ".txt"))}));
  ASSERT_TRUE(app.WaitForEnd(180000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
}

using vztest::Has;

TEST(BankTransferTest, MoneyGoesInAndOutAndTheHistoryListsBoth) {
  BankRun run;
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kBankTransferLedger));
  ASSERT_TRUE(ports);
  const std::string form = run.dir.File("form.png"), panel = run.dir.File("panel.png");
  const std::string typingIn = run.dir.File("typing_in.png"), typingOut = run.dir.File("typing_out.png");
  ASSERT_NO_FATAL_FAILURE(RunSteps(run, ports, "in",
                                   std::string(kLogin) + kMoreBankToSecurities + kSecondBank + "shot " +
                                       form + "\n" + vztest::KeyboardTyped(200, 160, "246810") +
                                       "tap 200 205\nsettle\n" + vztest::KeyboardDigits("1000.00") + "shot " +
                                       typingIn + "\n" +
                                       // 转账 stays above the keyboard: tapped while it is up.
                                       "tap-text 转　账\nsettle\n" + "shot " + panel + "\n" + kConfirm));
  const std::string history = run.dir.File("history.png"), balance = run.dir.File("balance.png");
  ASSERT_NO_FATAL_FAILURE(
      RunSteps(run, ports, "out",
               std::string(kLogin) + "open 2621\nsettle\n" + kThirdBankBalance + "shot " + balance + "\n" +
                   "open 2624\nsettle\n" + kSecondBank + vztest::KeyboardTyped(200, 160, "246810") +
                   "tap 200 249\nsettle\n" + vztest::KeyboardDigits("500.00") + "shot " + typingOut +
                   "\ntap-text 转　账\nsettle\n" + kConfirm + "open 2625\nsettle\nshot " + history + "\n"));

  const std::vector<std::string> bank = run.sim.RecordLines("trade bank-");
  EXPECT_TRUE(Has(bank, "trade bank-form page=2621 change bank=1"))
      << "the wheel asked for the second bank's form";
  EXPECT_TRUE(
      Has(bank, "trade bank-transfer kind=b2q bank=1 bank-password=none amount=1000.00 result=asked"));
  EXPECT_TRUE(
      Has(bank, "trade bank-confirm kind=b2q bank=1 amount=1000.00 bank-balance=19000.00 cash=251000.00"));
  EXPECT_TRUE(Has(bank, "trade bank-transfer kind=q2b bank=1 bank-password=none amount=500.00 result=asked"));
  EXPECT_TRUE(
      Has(bank, "trade bank-confirm kind=q2b bank=1 amount=500.00 bank-balance=19500.00 cash=250500.00"));
  EXPECT_TRUE(Has(bank, "trade bank-history rows=2"));
  EXPECT_TRUE(Has(bank, "trade bank-balance bank=2 conn=")) << "the balance query was taken";
  EXPECT_FALSE(Has(bank, "result=refused"));
  run.sim.Stop();

  // VZ_TRADE_SHOTS keeps the pictures for a look.
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {form, panel, balance, history})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/bank_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  const QImage formImage(QString::fromStdString(form));
  const QImage historyImage(QString::fromStdString(history));
  ASSERT_FALSE(formImage.isNull());
  ASSERT_FALSE(historyImage.isNull());
  // The chosen bank needs no bank password: the form's first row is the fund password, so the row under
  // the title is the only one before the red transfer button at y 247 (of 2 text rows).
  auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
  EXPECT_GT(vztest::CountPixelsWhere(formImage, QRect(20, 232, 280, 30), red), 2000)
      << "the button moved up a row";
  // The history: a red row (money in) over a green one (money out).
  EXPECT_GT(vztest::CountPixelsWhere(historyImage, QRect(0, 100, 320, 40), red), 30) << "no red row";
  EXPECT_GT(vztest::CountPixelsWhere(
                historyImage, QRect(0, 140, 320, 40),
                [](const QColor& c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 60; }),
            30)
      << "no green row";
}

}  // namespace

// Multi-bank fund management in the real program against vz-sim's ledger: after the trading login from
// the 交易 tab, 更多 → 多银行资金管理 → 银行转证券; the wheel turned to the second bank (its bank password
// row goes), an amount typed with the number pad's "." key, the panel's OK; the second bank's balance
// query fills the header; in a second run 证券转银行 moves the money back. vz-sim's record shows the bank and
// the cash side of both bookings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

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

const std::string kMutibankTransferLedger =
    vztest::TradeLedger("fund=880001",
                        "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
                        "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
                        "trade-bank 880001 招商银行 password=333333 balance=5000.00 query=bank\n"
                        "trade-fund-account 880001 880001 人民币 main\n"
                        "trade-fund-account 880001 880001-1 美元 balance=5000.00 available=4500.00\n"
                        "trade-fund-account 880001 880001-2 港币 balance=20000.00 available=20000.00\n");

// Points of the 320 x 480 window.
const std::string& kMutibankTransferLogin = vztest::kTradeLogin;
// The trading home's 更多 tab and its row 多银行资金管理, then the menu's rows.
const std::string kMutibankTransferMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("多银行资金管理");
constexpr char kBankToSecurities[] = "tap-text 银行转证券\nsettle\n";
constexpr char kSecuritiesToBank[] = "tap-text 证券转银行\nsettle\n";
// The bank row opens the wheel; its second row 建设银行, then 确 定.
constexpr char kMutibankTransferSecondBank[] =
    "tap 160 90\nsettle\ntap 60 368\nsettle\ntap 265 193\nsettle\n";
// The fund password, then the amount: "1000", the pad's "." key, "5"; the hide key, 转 账.
constexpr char kTransfer[] =
    "tap 200 160\ntype 246810\nsettle\ntap 200 204\nsettle\n"
    "type 1000\ntap 53 453\ntype 5\nsettle\n";
constexpr char kSend[] = "tap 287 251\nsettle\ntap 160 243\nsettle\n";
// The tip of the confirmation text, the panel's OK, the tip of the booking.
constexpr char kMutibankTransferConfirm[] = "tap 160 271\nsettle\ntap 95 312\nsettle\ntap 160 261\nsettle\n";
// Both query passwords where the form stands after the booking, as it opened (Return after the first),
// 查询余额 above the pad while the second is typed, the auto-closing tip's time.
constexpr char kBalance[] =
    "tap 200 369\nsettle\ntype 222222\nkey Return\nsettle\n"
    "tap 200 413\nsettle\ntype 246810\nsettle\n"
    "tap 160 243\nsettle\n";

using vztest::Has;

// One program run of the steps against the running vz-sim.
void MutibankTransferRunSteps(const vztest::TempDir& dir, const vztest::SimPorts& ports,
                              const std::string& name, const std::string& steps) {
  vztest::RunStepsAgainst(dir, ports, name, steps, 150);
}

TEST(MutiBankTransferTest, InWithTheSecondBankThenBalanceThenOut) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::optional<vztest::SimPorts> ports = vztest::StartPageSim(dir, sim, kMutibankTransferLedger);
  ASSERT_TRUE(ports);
  const std::string form = dir.File("form.png"), pad = dir.File("pad.png"), panel = dir.File("panel.png"),
                    balance = dir.File("balance.png"), out = dir.File("out.png");
  ASSERT_NO_FATAL_FAILURE(MutibankTransferRunSteps(
      dir, *ports, "in",
      std::string(kMutibankTransferLogin) + kMutibankTransferMenu + kBankToSecurities +
          kMutibankTransferSecondBank + "shot " + form + "\n" + kTransfer + "shot " + pad + "\n" + kSend +
          "shot " + panel + "\n" + kMutibankTransferConfirm + kBalance + "shot " + balance + "\n"));
  ASSERT_NO_FATAL_FAILURE(MutibankTransferRunSteps(
      dir, *ports, "out",
      std::string(kMutibankTransferLogin) + kMutibankTransferMenu + kSecuritiesToBank +
          kMutibankTransferSecondBank + kTransfer + kSend + "shot " + out + "\n" + kMutibankTransferConfirm));

  const std::vector<std::string> lines = sim.RecordLines("trade mutibank-");
  EXPECT_TRUE(Has(lines, "trade mutibank-form id=20000 bank=0"));
  EXPECT_TRUE(Has(lines, "trade mutibank-form id=20021 bank=1"))
      << "the wheel asked for the second bank's form";
  EXPECT_TRUE(
      Has(lines, "trade mutibank-transfer kind=bts bank=1 bank-password=none amount=1000.50 result=asked"));
  EXPECT_TRUE(Has(
      lines, "trade mutibank-confirm kind=bts bank=1 amount=1000.50 bank-balance=18999.50 cash=251000.50"));
  EXPECT_TRUE(Has(lines, "trade mutibank-balance bank=1 balance=18999.50"));
  EXPECT_TRUE(Has(lines, "trade mutibank-form id=20022 bank=1"));
  EXPECT_TRUE(
      Has(lines, "trade mutibank-transfer kind=stb bank=1 bank-password=none amount=1000.50 result=asked"));
  EXPECT_TRUE(Has(
      lines, "trade mutibank-confirm kind=stb bank=1 amount=1000.50 bank-balance=20000.00 cash=250000.00"));
  EXPECT_FALSE(Has(lines, "result=refused"));
  // vz-sim's own lines name the bank password's presence, never a password.
  for (const std::string& line : lines) EXPECT_EQ(line.find("246810"), std::string::npos) << line;
  sim.Stop();

  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {form, pad, panel, balance, out})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/mutibank_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  const QImage formImage(QString::fromStdString(form));
  ASSERT_FALSE(formImage.isNull());
  // The second bank asks no bank password: the red transfer button stands a row higher, at y 268.
  auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
  EXPECT_GT(vztest::CountPixelsWhere(formImage, QRect(20, 255, 280, 26), red), 2000)
      << "the button moved up a row";
}

}  // namespace

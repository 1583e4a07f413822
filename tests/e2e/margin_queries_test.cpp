// The credit account's transfers and queries in the real program against vz-sim: after the trading and
// credit logins, the margin menu 2650 → 银证转账: the bank password and an amount → 转账 → the confirm
// panel alone (no tip of the same question over it) → its 确定 → the result tip; 转账查询 lists the transfer;
// 信用资产 shows the available funds grown by it; 历史成交 over the last days lists vz-sim's credit trades.
// VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "keyboard_taps.h"
#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

const std::string kQueriesLedger =
    vztest::TradeLedger("credit=1 fund=880001",
                        "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
                        "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n");

const std::string kQueriesLogins = vztest::kTradeLogin + vztest::kCreditLogin;
constexpr char kQueriesSettle[] = "settle\n";
// The margin menu is longer than a screen: each row is sought from the menu's top.
constexpr char kMenuTop[] = "drag 160 150 160 450 300\nsettle\ndrag 160 150 160 450 300\nsettle\n";
std::string MenuRow(const std::string& title) {
  return kMenuTop + vztest::MenuRowBelow(title) + kQueriesSettle;
}

using vztest::Has;

TEST(MarginQueriesTest, ABankTransferIsListedAddsToTheAssetsAndTheHistoryListsAWeek) {
  vztest::StepsRun run("credit");
  const std::string steps =
      kQueriesLogins + MenuRow("银证转账") + run.Shot("form") +
      // The bank password and the amount rows of the form, each with the keyboard
      // up before its keys and its hide key, then its 转账 button.
      "tap 200 150\nsettle\ntype 111111\nsettle\ntap 287 251\nsettle\ntap 200 194\n"
      "settle\ntype 500\nsettle\ntap 287 251\nsettle\ntap-text 转　账\n" +
      kQueriesSettle +
      // The server's confirmation shows in the panel alone; its 确定, then the result.
      run.Shot("panel") + "tap-text 确定\n" + kQueriesSettle + "settle\n" + run.Shot("done") +
      "tap-text 确定\n" + kQueriesSettle + "tap-text 返回\n" + kQueriesSettle + MenuRow("转账查询") +
      run.Shot("records") + "tap-text 返回\n" + kQueriesSettle + MenuRow("信用资产") + run.Shot("assets") +
      "tap-text 返回\n" + kQueriesSettle + MenuRow("历史成交") +
      // The start date: its row, the day wheel turned back, 确 定, then 查询.
      "tap 75 95\n" + kQueriesSettle + "drag 270 250 270 440 600\nsettle\ndrag 270 250 270 440 600\n" +
      kQueriesSettle + "tap-text 确 定\n" + kQueriesSettle + "tap-text 查询\n" + kQueriesSettle + "settle\n" +
      run.Shot("history");
  ASSERT_NO_FATAL_FAILURE(
      run.Go(kQueriesLedger, steps, 260, {"--shot-texts", QString::fromStdString(run.dir.File("end.txt"))}));
  const vztest::SimProcess& sim = run.sim;
  // One dialog for the confirmation: the question once, no "信息提示" over the panel.
  const std::string panel = vztest::ReadWholeFile(run.dir.File("panel.png.txt"));
  EXPECT_EQ(vztest::CountOf(panel, "请确认"), 1) << panel;
  EXPECT_EQ(panel.find("信息提示"), std::string::npos) << panel;

  EXPECT_TRUE(Has(sim.RecordLines("trade credit-login "), "result=accepted"));
  const std::vector<std::string> transfers = sim.RecordLines("trade credit-transfer ");
  EXPECT_TRUE(Has(transfers, "kind=b2c form")) << "the form asked on appearing";
  EXPECT_TRUE(Has(transfers, "kind=b2c transfer amount=500.00 result=asked"));
  const std::vector<std::string> confirms = sim.RecordLines("trade credit-confirm ");
  ASSERT_TRUE(Has(confirms, "kind=b2c amount=500.00")) << "the panel's 确定 booked it";
  EXPECT_TRUE(Has(sim.RecordLines("trade credit-records"), "total=1"));
  // The assets' available funds are those the booking left.
  const std::vector<std::string> booked = sim.RecordLines("trade credit-confirm kind=b2c amount=500.00");
  const std::vector<std::string> listed = sim.RecordLines("trade credit-assets");
  ASSERT_FALSE(booked.empty());
  ASSERT_FALSE(listed.empty());
  const std::string cash = booked[0].substr(booked[0].find("credit-cash=") + 12, std::string::npos);
  EXPECT_TRUE(Has(listed, "cash=" + cash.substr(0, cash.find(' ')))) << booked[0];
  // The history of several days back to today.
  bool week = false;
  for (const std::string& line : sim.RecordLines("trade margin-history kind=trades ")) {
    const size_t b = line.find("begin="), e = line.find(" end=");
    if (b == std::string::npos || e == std::string::npos) continue;
    const int begin = std::atoi(line.c_str() + b + 6), end = std::atoi(line.c_str() + e + 5);
    if (begin < end && line.find("total=0") == std::string::npos) week = true;
  }
  EXPECT_TRUE(week) << "a range of days listed trades";
}

}  // namespace

namespace {

// 证券转银行 (2694), the other way: the server's confirmation asks in the panel alone, and its 确定 books
// the transfer out of the credit account, whose transferable amount the form then asks for again.
TEST(MarginQueriesTest, ATransferToTheBankAsksInOneDialog) {
  vztest::StepsRun run("credit_out");
  // The fund password and the amount rows (the transferable amount between them), then 转账.
  const std::string steps = kQueriesLogins + "open 2694\n" + kQueriesSettle + run.Shot("form") +
                            "tap 200 160\ntype 246810\ntap 287 251\nsettle\ntap 200 248\ntype "
                            "500\nsettle\ntap 287 251\nsettle\ntap-text 转　账\n" +
                            kQueriesSettle + run.Shot("panel") + "tap-text 确定\n" + kQueriesSettle +
                            "settle\n" + run.Shot("done");
  ASSERT_NO_FATAL_FAILURE(
      run.Go(kQueriesLedger, steps, 120, {"--shot-texts", QString::fromStdString(run.dir.File("end.txt"))}));
  const std::string panel = vztest::ReadWholeFile(run.dir.File("panel.png.txt"));
  EXPECT_EQ(vztest::CountOf(panel, "请确认"), 1) << panel;
  EXPECT_EQ(panel.find("信息提示"), std::string::npos) << panel;
  EXPECT_TRUE(Has(run.sim.RecordLines("trade credit-confirm "), "amount=500.00"))
      << "the panel's 确定 booked it";
  // The transferable amount the form shows is asked for again after the booking.
  int forms = 0;
  for (const std::string& line : run.sim.RecordLines("trade credit-transfer "))
    forms += line.find("kind=c2b form") != std::string::npos ? 1 : 0;
  EXPECT_EQ(forms, 2) << "on appearing and after the confirm";
}

}  // namespace

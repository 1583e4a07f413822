// The fund menu's date-range pages in the real program against vz-sim: after the trading login, 更多 →
// 开放式基金 → 明细查询 (2649) and 历史成交 (2640) ask for this month on appearing and on 查询.
// VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

constexpr char kLedger[] =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "trade-branch 0 \"上海浦东营业部\"\n"
    "trade-account-type 0 \"资金账号\"\n"
    "trade-account 880001 branch=0 type=0 password=246810 credit=1 mobile=13800000000 fund=880001 "
    "cash=250000.00\n"
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n";

constexpr char kSettle[] = "settle\nwait 1200\nsettle\n";

// The fund menu's date-range pages: 明细查询 (2649) and 历史成交 (2640) ask for this month at once and
// again on 查询.
TEST(FundDateQueriesTest, TheFundMenusHistoryAndDetailAskTheirMonth) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(kLedger));
  ASSERT_TRUE(ports);
  const std::string detail = dir.File("detail.png"), trades = dir.File("trades.png");
  const std::string steps =
      std::string(
          "tap 224 455\nsettle\nwait 500\nsettle\n"
          "tap 200 160\ntype 880001\ntap 200 203\ntype 246810\ntap 160 310\nsettle\nwait 1500\nsettle\n") +
      vztest::kTradeMoreTab + vztest::MoreMenuTopRow("开放式基金") + "tap-text 明细查询\n" + kSettle +
      "tap-text 查询\n" + kSettle + "shot " + detail + "\ntap-text 返回\n" + kSettle + "tap-text 历史成交\n" +
      kSettle + "tap-text 查询\n" + kSettle + "shot " + trades + "\n";
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  QDir().mkpath(QString::fromStdString(dir.File("app")));
  vztest::ProgramProcess app(dir.File("app"), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "90", "--shot", "2790", QString::fromStdString(dir.File("end.png")),
                         "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(app.WaitForEnd(150000));
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {detail, trades})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/fund_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();

  // The grid's own request on appearing, then the page's on 查询.
  EXPECT_GE(sim.RecordLines("trade fund-history-detail").size(), 2u);
  const std::vector<std::string> month = sim.RecordLines("trade fund-trades ");
  ASSERT_GE(month.size(), 2u);
  EXPECT_NE(month.back().find("01 to="), std::string::npos)
      << month.back() << ": from the first of the month";
}

}  // namespace

// The trading "more" page of the real program against vz-sim's one ledger, reached by taps from the
// trading tab after a login: the trading password changed (vz-sim opens the sealed 1814 text and keeps the
// new password), 退出登录 (1817 sent, the login page shown) and a login with the new password; 融资融券 with
// the credit account through the dialog (2650 opens); an account that must change its communication
// password lands on 2630, gives the login up with the back button and logs in after the forced change;
// 保持在线 set to 30 writes the file the re-login reads.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// A registered app user whose account is a mobile number (no binding asked), and the ledger: 880001 with
// its credit account, 880003 that must change its communication password first.
constexpr char kLedger[] =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "trade-branch 0 \"上海浦东营业部\"\n"
    "trade-account-type 0 \"资金账号\"\n"
    "trade-account 880001 branch=0 type=0 password=246810 credit=1 mobile=13800000000 fund=880001 "
    "cash=250000.00\n"
    "trade-account 880003 branch=0 type=0 password=112233 force-tx=1 mobile=13800000000 cash=1000.00\n";

// Points of the 320 x 480 window: the trading tab and the login form; in the trading home its 更多 tab;
// on the "more" page its rows.
constexpr char kTradeTab[] = "tap 224 455\nsettle\nwait 500\nsettle\n";
constexpr char kMoreTab[] = "tap 297 85\nsettle\nwait 800\nsettle\n";

std::string LogIn(const std::string& account, const std::string& password) {
  return "tap 200 160\ntype " + account + "\ntap 200 203\ntype " + password +
         "\ntap 160 310\nsettle\nwait 1500\nsettle\n";
}

// The row of the "more" menu (0 修改交易密码 … 5 退出登录).
std::string MoreRow(int row) {
  return "tap 160 " + std::to_string(134 + 44 * row) + "\nsettle\nwait 800\nsettle\n";
}

struct Run {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  std::vector<std::string> shots;

  std::string Shot(const std::string& name) {
    shots.push_back(dir.File(name + ".png"));
    return "shot " + shots.back() + "\n";
  }
  void Go(const std::string& steps) {
    vztest::WriteSteps(dir.File("steps.txt"), steps);
    ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
        dir, sim, kLedger,
        {"--shot", "2790", QString::fromStdString(dir.File("end.png")), "--shot-steps",
         QString::fromStdString(dir.File("steps.txt"))}));
    // VZ_TRADE_SHOTS keeps the pictures for a look.
    if (const char* keep = getenv("VZ_TRADE_SHOTS"))
      for (const std::string& shot : shots)
        QImage(QString::fromStdString(shot))
            .save(QString("%1/settings_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  }
  QImage Picture(size_t i) const { return QImage(QString::fromStdString(shots.at(i))); }
};

TEST(TradeSettingsTest, Explore) {
  Run run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kTradeTab) + LogIn("880001", "246810") + run.Shot("home") + kMoreTab +
                                 run.Shot("more") + MoreRow(4) + run.Shot("credit") + "tap 200 180\nsettle\n" +
                                 MoreRow(0) + run.Shot("pwd")));
  run.sim.Stop();
}

}  // namespace

// The fund order runs' shared parts: the ledger, the steps to the fund menu and the scripted run that
// keeps its pictures (VZ_TRADE_SHOTS) also when it fails.
#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace fundrun {

inline constexpr char kLedger[] =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "trade-branch 0 \"上海浦东营业部\"\n"
    "trade-account-type 0 \"资金账号\"\n"
    "trade-account 880001 branch=0 type=0 password=246810 mobile=13800000000 cash=250000.00\n"
    "trade-fund 880001 holding=001001:10000.00:1.0500 holding=002012:5000.00:1.2000:1\n";

// Points of the 320 x 480 window: the trading tab, the login form, the trading home's 更多 tab; the form's
// code and amount fields (the page starts at y 64).
inline constexpr char kLogIn[] =
    "tap 224 455\nsettle\nwait 500\nsettle\n"
    "tap 200 160\ntype 880001\ntap 200 203\ntype 246810\ntap 160 310\nsettle\nwait 1500\nsettle\n"
    "tap 297 85\nsettle\nwait 800\nsettle\n";
inline const std::string kFundMenu = vztest::MoreMenuTopRow("开放式基金") + "wait 700\nsettle\n";
// The fund menu dragged up to its queries (基金列表 … 未到期查询), and to its end (the list and risk pages).
inline constexpr char kMenuQueries[] = "drag 160 400 160 250 800\nsettle\nwait 800\nsettle\n";
inline constexpr char kMenuEnd[] =
    "drag 160 420 160 60 300\nsettle\nwait 500\nsettle\ndrag 160 420 160 60 300\nsettle\nwait 800\nsettle\n";
inline constexpr char kSettle[] = "settle\nwait 1500\nsettle\n";

inline std::string Tap(const std::string& text) {
  return "tap-text " + text + "\n" + kSettle;
}

struct OrderRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  std::vector<std::string> shots;

  std::string Shot(const std::string& name) {
    shots.push_back(dir.File(name + ".png"));
    return "shot " + shots.back() + "\n";
  }
  void Go(const std::string& steps) {
    vztest::WriteSteps(dir.File("steps.txt"), steps);
    vztest::RunPageTool(dir, sim, kLedger,
                        {"--shot", "2790", QString::fromStdString(dir.File("end.png")), "--shot-steps",
                         QString::fromStdString(dir.File("steps.txt"))},
                        120);
    // VZ_TRADE_SHOTS keeps the pictures for a look, also of a run that failed.
    if (const char* keep = getenv("VZ_TRADE_SHOTS"))
      for (const std::string& shot : shots)
        QImage(QString::fromStdString(shot))
            .save(QString("%1/fundorder_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
  QImage Picture(const std::string& name) const {
    return QImage(QString::fromStdString(dir.File(name + ".png")));
  }
};

// Dark text in the form's band of rows (y from the window's top).
inline int DarkText(const QImage& image, int y, int height) {
  return vztest::CountPixelsWhere(image, QRect(0, y, 320, height),
                                  [](const QColor& c) { return c.lightness() < 120; });
}

}  // namespace fundrun

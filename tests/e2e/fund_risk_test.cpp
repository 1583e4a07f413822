// The fund risk pages of the real program against vz-sim: 更多 → 开放式基金 → 风险测评 asks for the
// questionnaire (20514, a GB18030 JSON answer with the page in Base64); its submit link sends the answers,
// which set the account's level, and the accepted submit opens the level page 2643, which asks for its page
// (20515), then for the level the page names and shows it through the page's afterTest.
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
#include "trade_logins.h"

namespace {

const std::string kLedger = vztest::TradeLedger();

const std::string kLogIn = vztest::kTradeLogin + vztest::kTradeMoreTab;

TEST(FundRiskTest, TheQuestionnairesSubmitSetsTheLevelTheLevelPageShows) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string ask = dir.File("ask.png"), level = dir.File("level.png");
  // The questionnaire's submit link is the page's first block (its top 120 points).
  const std::string steps = std::string(kLogIn) + vztest::MoreMenuTopRow("开放式基金") +
                            "wait 700\nsettle\ndrag 160 420 160 60 300\nsettle\nwait 500\nsettle\n"
                            "drag 160 420 160 60 300\nsettle\nwait 800\nsettle\n"
                            "tap-text 风险测评\nsettle\nwait 4000\nsettle\nshot " +
                            ask + "\ntap 160 110\nsettle\nwait 4000\nsettle\nwait 2000\nsettle\nshot " +
                            level + "\n";
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  vztest::RunPageTool(dir, sim, kLedger,
                      {"--shot", "2790", QString::fromStdString(dir.File("end.png")), "--shot-steps",
                       QString::fromStdString(dir.File("steps.txt"))},
                      150);
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {ask, level})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/fundrisk_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_EQ(sim.RecordLines("trade fund-risk-page kind=ask").size(), 1u);
  EXPECT_EQ(sim.RecordLines("trade fund-risk-submit score=85 level=激进型").size(), 1u);
  EXPECT_EQ(sim.RecordLines("trade fund-risk-page kind=level").size(), 1u);
  const std::vector<std::string> info = sim.RecordLines("trade fund-risk-info level=激进型");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_NE(info[0].find("url=param*fxpc/risk_info|cmd*cmd_risk_info|&kind=level"), std::string::npos)
      << info[0];
  sim.Stop();
  // The level page's text under the title: the level and the score filled in.
  const QImage picture(QString::fromStdString(level));
  EXPECT_GT(vztest::CountPixelsWhere(picture, QRect(0, 64, 320, 200),
                                     [](const QColor& c) { return c.lightness() < 120; }),
            300);
}

}  // namespace

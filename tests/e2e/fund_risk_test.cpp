// The fund risk pages of the real program against vz-sim: 更多 → 开放式基金 → 风险测评 asks for the
// questionnaire (20514, a GB18030 JSON answer with the page in Base64); its five questions are answered by
// taps, a submit with one left open names it in the app's alert, the complete submit sends the answers,
// whose score sets the account's level, and the accepted submit opens the level page 2643, which asks for
// its page (20515), then for the level the page names and shows it through the page's afterTest.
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
#include "text_fit.h"
#include "trade_logins.h"

namespace {

const std::string kFundRiskLedger = vztest::TradeLedger();

const std::string kFundRiskLogIn = vztest::kTradeLogin + vztest::kTradeMoreTab;

// The questionnaire's points: question q's choice k at (43 + 77k, 102 + 58q), 提交问卷 at (160, 380).
std::string Choose(int question, int choice) {
  return "tap " + std::to_string(43 + 77 * choice) + " " + std::to_string(102 + 58 * question) + "\nsettle\n";
}
constexpr char kSubmit[] = "tap 160 380\nsettle\n";

TEST(FundRiskTest, TheQuestionnairesAnswersSetTheLevelTheLevelPageShows) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string ask = dir.File("ask.png"), open = dir.File("open.png"), chosen = dir.File("chosen.png"),
                    level = dir.File("level.png");
  // 提交问卷 with the last question open names it in the app's alert and sends nothing; the fifth
  // answer given, it goes: D D C D C scores 20 + 20 + 16 + 20 + 14 = 90, 激进型.
  std::string answers;
  for (int q = 0; q < 4; ++q) answers += Choose(q, q == 2 ? 2 : 3);
  const std::string steps = std::string(kFundRiskLogIn) + vztest::MoreMenuTopRow("开放式基金") +
                            "settle\ndrag 160 420 160 60 300\nsettle\n"
                            "drag 160 420 160 60 300\nsettle\n"
                            "tap-text 风险测评\nsettle\nshot " +
                            ask + "\n" + answers + kSubmit + "shot " + open + "\ntap-text 确定\nsettle\n" +
                            Choose(4, 2) + "shot " + chosen + "\n" + kSubmit + "settle\nshot " + level + "\n";
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  vztest::RunPageTool(dir, sim, kFundRiskLedger,
                      {"--shot", "2790", QString::fromStdString(dir.File("end.png")), "--shot-steps",
                       QString::fromStdString(dir.File("steps.txt")), "--shot-texts",
                       QString::fromStdString(dir.File("end.txt"))},
                      150);
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {ask, open, chosen, level})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/fundrisk_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_EQ(sim.RecordLines("trade fund-risk-page kind=ask").size(), 1u);
  // The open question's alert, and one submit: the complete one.
  QStringList alert;
  for (const vztest::Text& text : vztest::ReadTexts(QString::fromStdString(open + ".txt")))
    alert << text.text;
  EXPECT_TRUE(alert.join(QString()).contains(QStringLiteral("请先回答第5题")))
      << alert.join('|').toStdString();
  EXPECT_EQ(sim.RecordLines("trade fund-risk-submit").size(), 1u);
  EXPECT_EQ(sim.RecordLines("trade fund-risk-submit answers=DDCDC score=90 level=激进型").size(), 1u);
  EXPECT_EQ(sim.RecordLines("trade fund-risk-page kind=level").size(), 1u);
  const std::vector<std::string> info = sim.RecordLines("trade fund-risk-info level=激进型 score=90");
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

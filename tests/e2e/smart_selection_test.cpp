// The smart stock selection (2236) and the global-market menu (2271) of the real program against vz-sim.
// The page tool opens 2236, which asks for the risers over 5 days; input steps open the bar's picker,
// choose "指标选股" and "MACD" and press OK: the page asks again from row 0 with the text of string 818 as
// its criterion and shows the picked stocks on their buttons with the 涨跌 column. On the menu a tap on the
// first entry opens the open-end funds, which ask for their list.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

const char kSmartSelectionAnswers[] =
    "push-interval 300\n"
    "answer 1258 file market-table\n"
    "answer 1300 file market-table\n";

struct SmartSelectionShot {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QImage image;
};

void SmartSelectionTake(SmartSelectionShot& shot, const char* page, const std::string& steps) {
  const QString png = QString::fromStdString(shot.dir.File("page.png"));
  vztest::WriteSteps(shot.dir.File("steps.txt"), steps);
  QStringList args = {"--shot", page, png, "--shot-steps",
                      QString::fromStdString(shot.dir.File("steps.txt"))};
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(shot.dir, shot.sim, kSmartSelectionAnswers, args));
  shot.image = QImage(png);
  ASSERT_FALSE(shot.image.isNull());
  if (const char* keep = getenv("VZ_MARKET_SHOTS")) shot.image.save(QString("%1/e2e_%2.png").arg(keep, page));
}

// Points of the value buttons' column covered by a rise (red) or fall (green) button.
int SmartSelectionButtonPoints(const QImage& image) {
  int points = 0;
  for (int y = 97; y < 420; ++y) {
    const QColor c = image.pixelColor(300, y);
    const bool red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
    const bool green = c.green() > c.red() + 60 && c.green() > c.blue() + 50;
    if (red || green) ++points;
  }
  return points;
}

TEST(SmartSelectionTest, ChoosingMacdAsksFromTheFirstRowWithItsCriterion) {
  SmartSelectionShot shot;
  // The bar's "选股" button; the type wheel turned two rows twice (to 指标选股), the second wheel two rows
  // (to MACD), then OK.
  const std::string steps =
      "tap 288 43\nsettle\n"
      "tap 70 385\nsettle\ntap 70 385\nsettle\n"
      "tap 230 385\nsettle\n"
      "tap 245 446\nsettle\n";
  SmartSelectionTake(shot, "2236", steps);
  EXPECT_FALSE(
      shot.sim.RecordLines("recv", "id=1258\\r\\nstartrow=0\\r\\nrowcount=40\\r\\nxuangu=涨幅5日\\r\\n")
          .empty())
      << "the first criterion";
  const std::vector<std::string> macd =
      shot.sim.RecordLines("recv", "id=1258\\r\\nstartrow=0\\r\\nrowcount=40\\r\\nxuangu=MACD\\r\\n");
  ASSERT_EQ(macd.size(), 1u) << "one request for the MACD picks";
  const std::vector<std::string> after = vztest::RecordFrom(shot.sim, "xuangu=MACD");
  bool answered = false;
  for (const std::string& line : after)
    answered = answered || (line.rfind("send", 0) == 0 && line.find(" page=2236 ") != std::string::npos);
  EXPECT_TRUE(answered);
  shot.sim.Stop();
  EXPECT_GT(SmartSelectionButtonPoints(shot.image), 150) << "the picked stocks on their buttons";
}

TEST(SmartSelectionTest, TheMenusFirstEntryOpensTheFunds) {
  SmartSelectionShot shot;
  SmartSelectionTake(shot, "2271", "tap 160 96\nsettle\n");
  EXPECT_FALSE(
      shot.sim.RecordLines("recv", "id=1300\\r\\nstartrow=0\\r\\nrowcount=40\\r\\nreqctrl=3002\\r\\n")
          .empty());
  shot.sim.Stop();
  EXPECT_GT(SmartSelectionButtonPoints(shot.image), 150) << "the funds on their buttons";
}

}  // namespace

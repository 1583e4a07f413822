// The stock quote page (2205) of the real program against vz-sim: the page tool opens it for 600000; the
// simulator gets the head's request 1280 to the byte, answers with the stock's row and pushes it again,
// and the written picture shows the head filled in the server's rise or fall colour.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

TEST(StockQuoteHeadTest, ThePageAsksForTheHeadShowsItAndGetsPushes) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("head.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, "push-interval 300\nanswer 1280 file stock-head\n",
                                              {"--shot", "2205", png, "--shot-code", "600000"}));

  ASSERT_NO_FATAL_FAILURE(vztest::ExpectAnsweredAndPushed(sim, 1280, "600000"));
  sim.Stop();

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  // The head's prices and changes in the server's red or green, below the navigation bar (the chart
  // under the head scrolls the page to show itself whole, so the head's top may sit under the bar).
  const QRect price(0, 64, 320, 80);
  EXPECT_GT(vztest::CountPixels(image, price, QColor(0xc8, 0, 0)) +
                vztest::CountPixels(image, price, QColor(0, 0x68, 0)),
            30);
}

}  // namespace

// vz-sim's own user list (sim/answers.conf) holds 600519; the program asks for the list a few seconds after
// its start, after the page's own answers. The add/delete button follows the list: it shows "−", whose
// middle column above the bar is red, not the white upright of "+".
TEST(StockQuoteHeadTest, TheSelfStockButtonFollowsTheListThatComesAfterThePage) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("head.png"));
  vztest::WriteSteps(dir.File("steps.txt"), "wait 8000\nsettle\n");
  QStringList args = {"--shot", "2205", png, "--shot-code", "600519", "--shot-steps",
                      QString::fromStdString(dir.File("steps.txt")), "--shot-setting", "StockRightViewFirstTap=1"};
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      dir, sim, "answer 1280 file stock-head\nanswer 1254 file self-stocks\nself-stocks 10001 600000 600519\n", args));
  const std::vector<std::string> lists = sim.RecordLines("recv", "id=1254");
  sim.Stop();
  ASSERT_FALSE(lists.empty()) << "the program never asked for the user's list";

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  // The button's round picture at the head's right end: its upright above the bar.
  const QRect upright(297, 74, 3, 5);
  EXPECT_EQ(vztest::CountPixelsWhere(image, upright, [](const QColor& c) { return c.lightness() > 200; }), 0)
      << "the button shows \"+\" for a stock in the list";
}

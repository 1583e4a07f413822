// The stock quote page (2205) of the real program against vz-sim: the page tool opens it for 600000; the
// simulator gets the head's request 1280 to the byte, answers with the stock's row and pushes it again,
// and the written picture shows the head filled in the server's rise or fall colour.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <optional>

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

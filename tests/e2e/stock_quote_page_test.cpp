// The whole stock quote page (2205) of the real program against vz-sim for 600000: the head, the sector
// strip, the chart, the side panel's ten-level book and the order queue all ask for the stock, the
// simulator answers each from its market model and pushes the head again, and the written picture shows
// the values drawn in the server's colours. With input steps: a tap on the side panel's ten-level book
// opens its trade details, and a pull on them asks for the page of trades before. The head's pushes go on
// every 300 ms, and a settle of the page tool still ends once the answers are in.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// The page opens at its top; the user's touch on the chart scrolls the page to the whole chart and book.
const char kScrollToChart[] = "tap 100 290\nsettle\n";

TEST(StockQuotePageTest, EveryPartOfThePageShowsTheModelsValues) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("page.png"));
  vztest::WriteSteps(dir.File("steps.txt"), std::string(kScrollToChart));
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(dir, sim,
                          "push-interval 300\n"
                          "answer 1280 file stock-head\nanswer 1213 file sector\n"
                          "answer 1211 file order-book\nanswer 1249 file fenshi-day\n"
                          "answer 1275 file ten-level\nanswer 1214 file trade-details\n"
                          "answer 1276 file order-queue\nanswer 1277 file volume-statistics\n",
                          {"--shot", "2205", png, "--shot-code", "600000", "--shot-steps",
                           QString::fromStdString(dir.File("steps.txt"))}));

  // Head, strip, chart, the panel's first tab (the ten-level book) and the queue under the chart.
  for (int id : {1280, 1213, 1249, 1275, 1276}) {
    const std::string instance = vztest::RequestedInstance(sim, id, "600000");
    ASSERT_FALSE(instance.empty()) << "no request " << id << " for 600000";
    EXPECT_FALSE(sim.RecordLines("send", instance).empty()) << id;
  }
  // The queue's request carries the page-list line of the instances that get pushes.
  EXPECT_FALSE(sim.RecordLines("recv", "id=1276\\r\\nstockcode=600000\\r\\npageList=").empty());
  // The head is pushed again: a push changes the last price.
  EXPECT_TRUE(vztest::AnyPushed(sim.RecordLines("send", vztest::RequestedInstance(sim, 1280, "600000"))));
  sim.Stop();

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  // The head's values in rise red and fall green: the last price may sit at the close, its high and low
  // do not.
  const QRect head(0, 64, 320, 80);
  EXPECT_GT(vztest::CountPixelsWhere(image, head,
                                     [](const QColor& c) {
                                       const bool red = c.red() > 150 && c.green() < 80 && c.blue() < 80;
                                       const bool green = c.green() > 80 && c.red() < 60 && c.blue() < 60;
                                       return red || green;
                                     }),
            30);
  // The side panel's ten-level book right of the chart: its prices in the server's colours, red above the
  // close and green under it (plain, or under the first-use guide's dimming). Which of the two the pushes
  // have walked the book to is the market's, not the page's.
  int coloured = 0;
  for (int y = 64; y < image.height(); ++y) {
    for (int x = 204; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const bool green = c.green() > 2 * c.red() + 30 && c.green() > 2 * c.blue() + 30;
      const bool red = c.red() > 2 * c.green() + 30 && c.red() > 2 * c.blue() + 30;
      if (green || red) ++coloured;
    }
  }
  EXPECT_GT(coloured, 60);
}

TEST(StockQuotePageTest, ATapOnTheTenLevelBookOpensTheTradeDetailsAndAPullPagesBack) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const std::string details = dir.File("details.png");
  // The first tap takes the first-use guide away; the pull goes down from the details' top.
  vztest::WriteSteps(dir.File("steps.txt"), "tap 160 240\nsettle\n" + std::string(kScrollToChart) +
                                                "tap 260 300\nsettle\nshot " + details +
                                                "\ndrag 260 262 260 420 1000\nsettle\n");
  const QString png = QString::fromStdString(dir.File("page.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim,
                                              "push-interval 300\nanswer 1280 file stock-head\nanswer 1275 "
                                              "file ten-level\nanswer 1214 file trade-details\n",
                                              {"--shot", "2205", png, "--shot-code", "600000", "--shot-steps",
                                               QString::fromStdString(dir.File("steps.txt"))}));

  const std::string first = "id=1214\\r\\nstockcode=600000\\r\\ncurrentpage=1\\r\\nrowcount=12\\r\\n";
  const std::string back = "id=1214\\r\\nstockcode=600000\\r\\ncurrentpage=2\\r\\nrowcount=12\\r\\n";
  ASSERT_FALSE(sim.RecordLines("recv", first).empty()) << "the tap opened no trade details";
  EXPECT_FALSE(vztest::RecordFrom(sim, first).empty());
  const std::vector<std::string> after = vztest::RecordFrom(sim, first);
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const std::string& line) {
    return line.find(back) != std::string::npos;
  })) << "the pull asked for no page before";
  sim.Stop();

  // The details' tab is the chosen one: its button (the side panel's top, right of the chart, which the
  // page shows whole without scrolling) has the dark red ground.
  const QImage image(QString::fromStdString(details));
  ASSERT_FALSE(image.isNull());
  int chosen = 0;
  for (int y = 234; y < 256; ++y) {
    for (int x = 246; x < 280; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 100 && c.green() < 40 && c.blue() < 40) ++chosen;
    }
  }
  EXPECT_GT(chosen, 200);
}

TEST(StockQuotePageTest, ASettleEndsOnceTheAnswersAreInWhileThePushesGoOn) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  vztest::WriteSteps(dir.File("steps.txt"), kScrollToChart);
  QString said;
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      dir, sim, "push-interval 300\nanswer 1280 file stock-head\nanswer 1275 file ten-level\n",
      {"--shot", "2205", QString::fromStdString(dir.File("page.png")), "--shot-code", "600000",
       "--shot-steps", QString::fromStdString(dir.File("steps.txt"))},
      60, &said));
  EXPECT_TRUE(vztest::AnyPushed(sim.RecordLines("send", vztest::RequestedInstance(sim, 1280, "600000"))));
  sim.Stop();
  EXPECT_FALSE(said.contains("settle ended at its limit")) << said.toStdString();
}

}  // namespace

// The whole stock quote page (2205) of the real program against vz-sim for 600000: the head, the sector
// strip, the chart, the side panel's ten-level book and the order queue all ask for the stock, the
// simulator answers each from its market model and pushes the head again, and the written picture shows
// the values drawn in the server's colours.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <optional>

#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

TEST(StockQuotePageTest, EveryPartOfThePageShowsTheModelsValues) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(
      sim, vztest::SimConfigWithUser("push-interval 300\n"
                                     "answer 1280 file stock-head\nanswer 1213 file sector\n"
                                     "answer 1211 file order-book\nanswer 1249 file fenshi-day\n"
                                     "answer 1275 file ten-level\nanswer 1214 file trade-details\n"
                                     "answer 1276 file order-queue\nanswer 1277 file volume-statistics\n"));
  ASSERT_TRUE(ports);
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  const QString png = QString::fromStdString(dir.File("page.png"));
  ASSERT_TRUE(app.Start({"--quit-after", "60", "--shot", "2205", png, "--shot-code", "600000"}));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();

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
  const QRect head(0, 64, 320, 80);
  EXPECT_GT(vztest::CountPixels(image, head, QColor(0xc8, 0, 0)) + vztest::CountPixels(image, head, QColor(0, 0x68, 0)),
            30);
  // The side panel's ten-level book right of the chart: its bids in the server's green (plain, or under
  // the first-use guide's dimming).
  int green = 0;
  for (int y = 64; y < image.height(); ++y) {
    for (int x = 204; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.green() > 2 * c.red() + 30 && c.green() > 2 * c.blue() + 30) ++green;
    }
  }
  EXPECT_GT(green, 60);
}

}  // namespace

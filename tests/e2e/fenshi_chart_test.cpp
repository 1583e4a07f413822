// The time-sharing chart page (2214) of the real program against vz-sim: the page tool opens it for stock
// 600000; the simulator gets the chart's request to the byte, answers with the day so far and pushes each
// new minute, and the written picture shows the chart drawn from that data.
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

TEST(FenShiChartTest, ThePageRequestsTheDayDrawsItAndGrowsWithPushedMinutes) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("chart.png"));
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(dir, sim, "push-interval 300\nfenshi-minutes 100\nanswer 1249 file fenshi-day\n",
                          {"--shot", "2214", png, "--shot-code", "600000"}));

  // The request text, as the simulator read it: instance id, request id and code.
  ASSERT_NO_FATAL_FAILURE(vztest::ExpectAnsweredAndPushed(sim, 1249, "600000"));
  sim.Stop();

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_CHART_SHOTS")) image.save(QString("%1/e2e_2214.png").arg(keep));
  // The price line (black), the grid (grey) and the labels in rise red and fall green.
  EXPECT_GT(vztest::CountPixels(image, image.rect(), QColor(0xb4, 0xb4, 0xb4)), 500);
  EXPECT_GT(vztest::CountPixels(image, image.rect(), QColor(0xc8, 0, 0)) +
                vztest::CountPixels(image, image.rect(), QColor(0, 0x68, 0)),
            50);
  EXPECT_GT(vztest::CountPixels(image, image.rect(), Qt::black), 150);
}

}  // namespace

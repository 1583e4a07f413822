// The K-line page (2216) of the real program against vz-sim: the page tool opens it for stock 600000; the
// simulator gets the chart's day request to the byte, answers with the last 100 day bars of the model and
// pushes the newest bar again, and the written picture shows the close line across the whole top graph,
// which only a full window of held bars fills.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <optional>

#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// Columns of the area holding at least one pixel of the colour.
int ColumnsWith(const QImage& image, const QRect& area, const QColor& colour) {
  int n = 0;
  for (int x = area.left(); x <= area.right(); ++x) {
    if (vztest::CountPixels(image, QRect(x, area.top(), 1, area.height()), colour) > 0) ++n;
  }
  return n;
}

TEST(KLineChartTest, ThePageAsksForTheDayBarsAndDrawsAFullWindowOfThem) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser("push-interval 300\nanswer 1251 file kline\n"));
  ASSERT_TRUE(ports);
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  const QString png = QString::fromStdString(dir.File("kline.png"));
  ASSERT_TRUE(app.Start({"--quit-after", "60", "--shot", "2216", png, "--shot-code", "600000"}));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();

  // The request text, as the simulator read it (line breaks recorded as the characters \r and \n).
  const std::string instance = vztest::RequestedInstance(sim, 1251, "600000");
  ASSERT_FALSE(instance.empty()) << "no request 1251 for 600000";
  const std::string id = instance.substr(10, instance.size() - 11);
  const std::string text = "[" + id + "]\\r\\nid=1251\\r\\nstockcode=600000\\r\\nklineperiod=5\\r\\nklinecount=-100\\r\\n";
  EXPECT_FALSE(sim.RecordLines("recv", text).empty()) << "no day request of 100 bars";
  const std::vector<std::string> sent = sim.RecordLines("send", instance);
  EXPECT_FALSE(sent.empty());
  EXPECT_TRUE(vztest::AnyPushed(sent));
  sim.Stop();

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_CHART_SHOTS")) image.save(QString("%1/e2e_2216.png").arg(keep));
  // The graph frames in grey, and the close line of 66 bars 4 points apart across the top graph.
  EXPECT_GT(vztest::CountPixels(image, image.rect(), QColor(0xb4, 0xb4, 0xb4)), 500);
  EXPECT_GE(ColumnsWith(image, image.rect(), Qt::black), 250);
}

}  // namespace

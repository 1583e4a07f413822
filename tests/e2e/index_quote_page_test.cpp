// The index quote page (2210) and the detailed stock quote dialog (2219) of the real program against
// vz-sim: the page tool opens page 2210 for 1A0001, whose head asks 1281 and whose chart asks 1249, and
// opens dialog 2219 over page 2205 as the head's detail button does; the pictures show the server's rise
// or fall colours.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <optional>

#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

struct IndexQuotePageShot {
  QImage image;
  std::string headInstance, chartInstance;
};

std::optional<IndexQuotePageShot> ShootPage(const std::string& config, const char* page, const char* code,
                                            int headId, int chartId, const char* keep) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(config));
  if (!ports) return std::nullopt;
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  const QString png = QString::fromStdString(dir.File("page.png"));
  if (!app.Start({"--quit-after", "60", "--shot", page, png, "--shot-code", code})) return std::nullopt;
  EXPECT_TRUE(app.WaitForEnd(90000));
  EXPECT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  IndexQuotePageShot shot;
  shot.headInstance = vztest::RequestedInstance(sim, headId, code);
  shot.chartInstance = chartId ? vztest::RequestedInstance(sim, chartId, code) : std::string();
  sim.Stop();
  shot.image = QImage(png);
  const QString folder = qEnvironmentVariable("VZ_E2E_SHOTS");
  if (!folder.isEmpty()) shot.image.save(folder + "/" + keep);
  return shot;
}

int RiseOrFallPixels(const QImage& image, const QRect& area) {
  return vztest::CountPixels(image, area, QColor(0xc8, 0, 0)) +
         vztest::CountPixels(image, area, QColor(0, 0x68, 0));
}

TEST(IndexQuotePageTest, TheIndexPageAsksForHeadAndChartAndShowsThem) {
  // Pushes keep coming, so the page tool waits its whole answer time before the picture.
  const std::optional<IndexQuotePageShot> shot =
      ShootPage("push-interval 300\nanswer 1281 file index-head\nanswer 1249 file fenshi-day\n", "2210",
                "1A0001", 1281, 1249, "index_page.png");
  ASSERT_TRUE(shot);
  EXPECT_FALSE(shot->headInstance.empty()) << "no request 1281 for 1A0001";
  EXPECT_FALSE(shot->chartInstance.empty()) << "no request 1249 for 1A0001";
  ASSERT_FALSE(shot->image.isNull());
  // The head's values and the chart's labels in the server's colours, below the navigation bar.
  EXPECT_GT(RiseOrFallPixels(shot->image, QRect(0, 64, 320, 140)), 30);
}

TEST(IndexQuotePageTest, TheStockDialogOpensOverTheStockPageWithTheServersValues) {
  const std::optional<IndexQuotePageShot> shot =
      ShootPage("push-interval 300\nanswer 1280 file stock-head\nanswer 1236 file stock-detail\n", "2219",
                "600000", 1236, 0, "stock_dialog.png");
  ASSERT_TRUE(shot);
  EXPECT_FALSE(shot->headInstance.empty()) << "no request 1236 for 600000";
  ASSERT_FALSE(shot->image.isNull());
  // The limit prices and the outer and inner volumes come in red and green.
  EXPECT_GT(RiseOrFallPixels(shot->image, QRect(0, 80, 320, 320)), 30);
}

}  // namespace

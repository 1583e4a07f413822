// The scrollable stock title in the real program against vz-sim: the page tool opens the time-sharing
// stock page (2214) for 600000, the page puts its stock into the title list of its stack, and the
// navigation bar shows the stock's name over its code, without arrows for a list of one.
// VZ_UI_SHOT_DIR keeps the picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <optional>

#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// Near-white pixels (the title's text) in the rectangle.
int WhitePixels(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 220 && c.green() > 220 && c.blue() > 220) ++n;
    }
  return n;
}

TEST(StockTitleTest, AStockPageShowsTheStocksNameOverItsCodeInTheNavigationBar) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser());
  ASSERT_TRUE(ports);
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  const QString png = QString::fromStdString(dir.File("title.png"));
  ASSERT_TRUE(app.Start({"--quit-after", "60", "--shot", "2214", png, "--shot-code", "600000"}));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  sim.Stop();

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  const QString keep = qEnvironmentVariable("VZ_UI_SHOT_DIR");
  if (!keep.isEmpty()) image.save(QDir(keep).filePath("e2e_stock_title_2214.png"));
  // The 36-point title stands in the middle of the 44-point bar below the status strip: the name fills
  // its upper half and the code its lower half, both inside the 105-point window in the middle.
  EXPECT_GT(WhitePixels(image, QRect(108, 24, 104, 10)), 20) << "the name's upper part";
  EXPECT_GT(WhitePixels(image, QRect(108, 50, 104, 10)), 20) << "the code's lower part";
  // Where the arrows would stand beside the window (the back button takes the bar's left end, the menu
  // button its right end from x 235).
  EXPECT_EQ(WhitePixels(image, QRect(90, 24, 14, 36)), 0) << "no arrows for a single stock";
  EXPECT_EQ(WhitePixels(image, QRect(216, 24, 16, 36)), 0);
}

}  // namespace

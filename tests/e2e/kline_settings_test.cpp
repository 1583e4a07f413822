// The MACD parameter page (6014) of the real program against vz-sim, driven by the page tool's input steps:
// the short period typed from 12 to 15 is stored when the page is left for the stock's K-line page (2216),
// whose lower pane, switched to MACD in its indicator picker, then draws MACD(15,26,9).
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

// On a 320 x 480 window: the short period's field on 6014, the K-line page's indicator button and the
// MACD row of its indicator picker.
const char kKlineSettingsSteps[] =
    "tap 96 131\n"
    "key End\nkey Backspace\nkey Backspace\n"
    "type 15\n"
    "open 2216 600000\n"
    "settle\n"
    "tap 25 330\n"
    "settle\n"
    "tap 100 130\n"
    "settle\n";

bool KlineSettingsInk(QColor c) {
  return std::min({c.red(), c.green(), c.blue()}) < 160;
}

// The ink of a text in Helvetica 12 and grey, as the chart's value rows write it, cut to the ink and one
// pixel round it.
QImage KlineSettingsTextInk(const QString& text, int pixels = 12) {
  QFont font(QStringLiteral("Helvetica"));
  font.setPixelSize(pixels);
  const QSize size = QFontMetrics(font).boundingRect(text).size() + QSize(4, 4);
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  // The value rows' label grey.
  painter.setPen(QColor(0x50, 0x50, 0x50));
  painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop, text);
  painter.end();
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (KlineSettingsInk(image.pixelColor(x, y))) ink |= QRect(x, y, 1, 1);
  return image.copy(ink.adjusted(-1, -1, 1, 1));
}

// Whether the text's ink shows somewhere in the area, at most one in `share` of its ink pixels off.
bool KlineSettingsShowsInk(const QImage& image, const QRect& area, const QImage& text, int share = 10) {
  int inkCount = 0;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) inkCount += KlineSettingsInk(text.pixelColor(x, y));
  const QRect places = area.intersected(image.rect());
  for (int oy = places.top(); oy + text.height() <= places.bottom() + 1; ++oy)
    for (int ox = places.left(); ox + text.width() <= places.right() + 1; ++ox) {
      int wrong = 0;
      for (int y = 0; y < text.height() && wrong <= inkCount / share; ++y)
        for (int x = 0; x < text.width(); ++x)
          wrong +=
              KlineSettingsInk(text.pixelColor(x, y)) != KlineSettingsInk(image.pixelColor(ox + x, oy + y));
      if (wrong <= inkCount / share) return true;
    }
  return false;
}

TEST(KLineSettingsTest, AShortPeriodTypedOnTheMacdPageIsTheOneTheKLinePageDraws) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  vztest::WriteSteps(dir.File("steps.txt"), kKlineSettingsSteps);
  const QString png = QString::fromStdString(dir.File("kline.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      dir, sim, "answer 1251 file kline\n",
      QStringList{"--shot", "6014", png, "--shot-steps", QString::fromStdString(dir.File("steps.txt"))} +
          vztest::kKLineGuideSeen));
  EXPECT_FALSE(vztest::RequestedInstance(sim, 1251, "600000").empty()) << "the K-line page did not ask";
  sim.Stop();

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_SETTINGS_SHOTS")) image.save(QString("%1/e2e_6014_2216.png").arg(keep));
  // The lower pane's value row, under the upper graph.
  const QRect lowerRow(44, 318, 276, 26);
  EXPECT_TRUE(KlineSettingsShowsInk(image, lowerRow, KlineSettingsTextInk(QStringLiteral("MACD(15,26,9)"))));
  // The periods themselves: the new short one, not the default.
  EXPECT_TRUE(KlineSettingsShowsInk(image, lowerRow, KlineSettingsTextInk(QStringLiteral("MACD(15")), 20));
  EXPECT_FALSE(KlineSettingsShowsInk(image, lowerRow, KlineSettingsTextInk(QStringLiteral("MACD(12")), 20));
}

}  // namespace

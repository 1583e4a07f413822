// The K-line page (2216) of the real program against vz-sim: the page tool opens it for stock 600000; the
// simulator gets the chart's day request to the byte, answers with the last 100 day bars of the model and
// pushes the newest bar again, and the written picture shows candles across the whole top graph, which
// only a full window of held bars fills, under a head line that starts with the model's close of the day.
#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <optional>

#include "market/sim_market.h"

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_gui_app.h"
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

// Whether a pixel carries ink (text or mark), not paper.
bool Ink(QColor c) {
  return std::min({c.red(), c.green(), c.blue()}) < 160;
}

// The ink of a text in Helvetica 14 as the chart writes it, on a picture of its own.
QImage TextInk(const QString& text) {
  QFont font(QStringLiteral("Helvetica"));
  font.setPixelSize(14);
  const QSize size = QFontMetrics(font).boundingRect(text).size() + QSize(4, 4);
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop, text);
  painter.end();
  // Cut to the ink and one pixel of paper round it, so that nothing beside the text is compared.
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Ink(image.pixelColor(x, y))) ink |= QRect(x, y, 1, 1);
  return image.copy(ink.adjusted(-1, -1, 1, 1));
}

// Whether the ink of the template shows somewhere in the area: at some place at most a tenth of its ink
// pixels differ.
bool ShowsInk(const QImage& image, const QRect& area, const QImage& text) {
  int inkCount = 0;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) inkCount += Ink(text.pixelColor(x, y));
  const QRect places = area.intersected(image.rect());
  for (int oy = places.top(); oy + text.height() <= places.bottom() + 1; ++oy) {
    for (int ox = places.left(); ox + text.width() <= places.right() + 1; ++ox) {
      int wrong = 0;
      for (int y = 0; y < text.height() && wrong <= inkCount / 10; ++y)
        for (int x = 0; x < text.width(); ++x)
          wrong += Ink(text.pixelColor(x, y)) != Ink(image.pixelColor(ox + x, oy + y));
      if (wrong <= inkCount / 10) return true;
    }
  }
  return false;
}

TEST(KLineChartTest, ThePageAsksForTheDayBarsAndDrawsAFullWindowOfThem) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("kline.png"));
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(dir, sim, "push-interval 300\nfenshi-minutes 242\nanswer 1251 file kline\n",
                          {"--shot", "2216", png, "--shot-code", "600000"}));

  // The request text, as the simulator read it (line breaks recorded as the characters \r and \n).
  const std::string instance = vztest::RequestedInstance(sim, 1251, "600000");
  ASSERT_FALSE(instance.empty()) << "no request 1251 for 600000";
  const std::string id = instance.substr(10, instance.size() - 11);
  const std::string text =
      "[" + id + "]\\r\\nid=1251\\r\\nstockcode=600000\\r\\nklineperiod=5\\r\\nklinecount=-100\\r\\n";
  EXPECT_FALSE(sim.RecordLines("recv", text).empty()) << "no day request of 100 bars";
  const std::vector<std::string> sent = sim.RecordLines("send", instance);
  EXPECT_FALSE(sent.empty());
  EXPECT_TRUE(vztest::AnyPushed(sent));
  sim.Stop();

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_CHART_SHOTS")) image.save(QString("%1/e2e_2216.png").arg(keep));
  // The graph frames in grey, and 64 candles 4 points apart, each 3 points wide, rising red or falling green.
  EXPECT_GT(vztest::CountPixels(image, image.rect(), QColor(0xb4, 0xb4, 0xb4)), 500);
  EXPECT_GE(ColumnsWith(image, image.rect(), QColor(200, 0, 0)) +
                ColumnsWith(image, image.rect(), QColor(0, 104, 0)),
            150);
  // The day is over in the simulator (all its minutes gone): the newest bar closes at the model's last
  // price, which the head line writes first.
  const double close = vzsim::TheSimMarket().QuoteAt("600000", 241).dLast;
  const QString closeText = QString::number(close, 'f', 2);
  EXPECT_TRUE(ShowsInk(image, QRect(0, 0, image.width(), image.height() / 3), TextInk(closeText)))
      << closeText.toStdString();
  // Not just any number: a close one cent off is not there.
  EXPECT_FALSE(ShowsInk(image, QRect(0, 0, image.width(), image.height() / 3),
                        TextInk(QString::number(close + 0.11, 'f', 2))));
}

}  // namespace

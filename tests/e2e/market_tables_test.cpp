// The market ranking (2203) and the sector page (2221) of the real program against vz-sim: the page tool
// opens each page; the simulator reads the lists' requests to the byte, answers them from its market
// model, and the ranking's picture shows its first page of risers in rise red.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <optional>

#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

const char kAnswers[] =
    "push-interval 300\n"
    "answer 1208 file market-table\n"
    "answer 1243 file market-table\n"
    "answer 1244 file market-table\n";

// The picture of the page, with the simulator's record kept for the checks.
struct Shot {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QImage image;
};

void Take(Shot& shot, const char* page, const char* code) {
  QDir().mkpath(QString::fromStdString(shot.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(shot.sim, vztest::SimConfigWithUser(kAnswers));
  ASSERT_TRUE(ports);
  vztest::ProgramProcess app(shot.dir.path(), ports->quote, ports->http);
  const QString png = QString::fromStdString(shot.dir.File("page.png"));
  QStringList args = {"--quit-after", "60", "--shot", page, png};
  if (code) args << "--shot-code" << code;
  ASSERT_TRUE(app.Start(args));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  shot.image = QImage(png);
  ASSERT_FALSE(shot.image.isNull());
  if (const char* keep = getenv("VZ_MARKET_SHOTS")) shot.image.save(QString("%1/e2e_%2.png").arg(keep, page));
}

int RedPixels(const QImage& image) {
  int red = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 80 && c.blue() < 80) ++red;
    }
  }
  return red;
}

TEST(MarketTablesTest, TheRankingAsksForTheFirstFortyByRiseAndShowsThem) {
  Shot shot;
  Take(shot, "2203", nullptr);
  const std::vector<std::string> requests = shot.sim.RecordLines(
      "recv", "id=1208\\r\\nstartrow=0\\r\\nrowcount=40\\r\\nmarketid=0\\r\\nsortid=34818\\r\\nsortorder=0\\r\\n");
  ASSERT_FALSE(requests.empty()) << "no ranking request";
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral(R"(\[(\d+)\]\\r\\nid=1208)")).match(QString::fromStdString(requests.front()));
  ASSERT_TRUE(m.hasMatch());
  const std::vector<std::string> sent =
      shot.sim.RecordLines("send", " instance=" + m.captured(1).toStdString() + " ");
  EXPECT_FALSE(sent.empty()) << "the ranking is answered";
  EXPECT_TRUE(vztest::AnyPushed(sent)) << "and its page pushed again";
  shot.sim.Stop();
  // The first page by rise: the day's risers in red on their red buttons.
  EXPECT_GT(RedPixels(shot.image), 300);
}

TEST(MarketTablesTest, TheSectorPageAsksForItsSectorsRowAndStocks) {
  Shot shot;
  Take(shot, "2221", "880301");
  EXPECT_FALSE(shot.sim.RecordLines("recv", "id=1243\\r\\nstockcode=880301\\r\\n").empty());
  EXPECT_FALSE(
      shot.sim.RecordLines("recv", "id=1244\\r\\nstartrow=0\\r\\nrowcount=40\\r\\nstockcode=880301\\r\\n").empty());
  shot.sim.Stop();
}

}  // namespace

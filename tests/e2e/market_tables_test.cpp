// The market ranking (2203) and the sector page (2221) of the real program against vz-sim: the page tool
// opens each page; the simulator reads the lists' requests to the byte, answers them from its market
// model, and the ranking's picture shows its first page of risers in rise red. With input steps: a pull
// past the ranking's bottom turns to rows 41-80, and a tap on a row opens that row's stock.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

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

const char kMarketTablesAnswers[] =
    "push-interval 300\n"
    "answer 1208 file market-table\n"
    "answer 1243 file market-table\n"
    "answer 1244 file market-table\n";

// The picture of the page, with the simulator's record kept for the checks.
struct MarketTablesShot {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QImage image;
};

// steps (when given) run on the page before the picture.
void Take(MarketTablesShot& shot, const char* page, const char* code, const std::string& steps = {}) {
  const QString png = QString::fromStdString(shot.dir.File("page.png"));
  QStringList args = {"--shot", page, png};
  if (code) args << "--shot-code" << code;
  if (!steps.empty()) {
    vztest::WriteSteps(shot.dir.File("steps.txt"), steps);
    args << "--shot-steps" << QString::fromStdString(shot.dir.File("steps.txt"));
  }
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(shot.dir, shot.sim, kMarketTablesAnswers, args));
  shot.image = QImage(png);
  ASSERT_FALSE(shot.image.isNull());
  if (const char* keep = getenv("VZ_MARKET_SHOTS")) shot.image.save(QString("%1/e2e_%2.png").arg(keep, page));
}

int RedPixels(const QImage& image) {
  return vztest::CountPixelsWhere(
      image, image.rect(), [](const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; });
}

TEST(MarketTablesTest, TheRankingAsksForTheFirstFortyByRiseAndShowsThem) {
  MarketTablesShot shot;
  Take(shot, "2203", nullptr);
  const std::vector<std::string> requests = shot.sim.RecordLines(
      "recv",
      "id=1208\\r\\nstartrow=0\\r\\nrowcount=40\\r\\nmarketid=0\\r\\nsortid=34818\\r\\nsortorder=0\\r\\n");
  ASSERT_FALSE(requests.empty()) << "no ranking request";
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(\[(\d+)\]\\r\\nid=1208)"))
                                        .match(QString::fromStdString(requests.front()));
  ASSERT_TRUE(m.hasMatch());
  const std::vector<std::string> sent =
      shot.sim.RecordLines("send", " instance=" + m.captured(1).toStdString() + " ");
  EXPECT_FALSE(sent.empty()) << "the ranking is answered";
  EXPECT_TRUE(vztest::AnyPushed(sent)) << "and its page pushed again";
  shot.sim.Stop();
  // The first page by rise: the day's risers in red on their red buttons.
  EXPECT_GT(RedPixels(shot.image), 300);
}

// Points of the rise buttons' column covered by a rise (red) or fall (green) button.
int ButtonPoints(const QImage& image) {
  int points = 0;
  for (int y = 97; y < 400; ++y) {
    const QColor c = image.pixelColor(300, y);
    const bool red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
    const bool green = c.green() > 2 * c.red() + 40 && c.green() > 2 * c.blue() + 40;
    if (red || green) ++points;
  }
  return points;
}

TEST(MarketTablesTest, APullPastTheBottomTurnsToTheNextFortyAndATapOpensTheRowsStock) {
  MarketTablesShot shot;
  const QString first = QString::fromStdString(shot.dir.File("first.png"));
  const QString turned = QString::fromStdString(shot.dir.File("turned.png"));
  // Short drags (their pull past the bottom stays under the turner's threshold) bring the list to its
  // bottom; the long one then pulls past it, and the first row of the new page is tapped.
  std::string steps = "shot " + first.toStdString() + "\n";
  for (int i = 0; i < 16; ++i) steps += "drag 160 300 160 200 300\n";
  steps +=
      "settle\ndrag 160 380 160 80 1000\nsettle\nshot " + turned.toStdString() + "\ntap 100 118\nsettle\n";
  Take(shot, "2203", nullptr, steps);

  const std::string turn =
      "id=1208\\r\\nstartrow=40\\r\\nrowcount=40\\r\\nmarketid=0\\r\\nsortid=34818\\r\\nsortorder=0\\r\\n";
  ASSERT_EQ(shot.sim.RecordLines("recv", turn).size(), 1u) << "one turn to rows 41-80";
  EXPECT_TRUE(shot.sim.RecordLines("recv", "startrow=80").empty());
  // The tapped row's stock is asked for by the stock page, and its code came in the turned page.
  const std::string code =
      shot.sim.RecordLines("recv", "id=1280").empty() ? "" : vztest::RequestedCode(shot.sim, 1280);
  ASSERT_EQ(code.size(), 6u) << "no stock page opened";
  const std::vector<std::string> after = vztest::RecordFrom(shot.sim, turn);
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const std::string& line) {
    return line.rfind("send", 0) == 0 && line.find(" page=2203 ") != std::string::npos &&
           line.find(vztest::Utf16Hex(code)) != std::string::npos;
  })) << code;
  shot.sim.Stop();

  // The turned page: a full list of rows with their buttons, under other names than the first page's.
  const QImage before(first);
  const QImage after40(turned);
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(after40.isNull());
  EXPECT_GT(ButtonPoints(after40), 150);
  EXPECT_NE(after40.copy(0, 100, 150, 300), before.copy(0, 100, 150, 300));
  if (const char* keep = getenv("VZ_MARKET_SHOTS")) after40.save(QString("%1/e2e_2203_turned.png").arg(keep));
}

TEST(MarketTablesTest, TheSectorPageAsksForItsSectorsRowAndStocks) {
  MarketTablesShot shot;
  Take(shot, "2221", "880301");
  EXPECT_FALSE(shot.sim.RecordLines("recv", "id=1243\\r\\nstockcode=880301\\r\\n").empty());
  EXPECT_FALSE(
      shot.sim.RecordLines("recv", "id=1244\\r\\nstartrow=0\\r\\nrowcount=40\\r\\nstockcode=880301\\r\\n")
          .empty());
  shot.sim.Stop();
}

}  // namespace

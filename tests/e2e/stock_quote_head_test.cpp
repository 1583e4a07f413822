// The stock quote page (2205) of the real program against vz-sim: the page tool opens it for 600000; the
// simulator gets the head's request 1280 to the byte, answers with the stock's row and pushes it again,
// and the written picture shows the head filled in the server's rise or fall colour. The head's add/delete
// button follows the self-selected list the server sends some seconds after the login, after the head's
// own answer: a stock of that list shows the delete mark, and a tap on it deletes the stock and turns it
// into the add mark.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <optional>
#include <string>

#include "market_journey.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

TEST(StockQuoteHeadTest, ThePageAsksForTheHeadShowsItAndGetsPushes) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("head.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, "push-interval 300\nanswer 1280 file stock-head\n",
                                              {"--shot", "2205", png, "--shot-code", "600000"}));

  ASSERT_NO_FATAL_FAILURE(vztest::ExpectAnsweredAndPushed(sim, 1280, "600000"));
  sim.Stop();

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  // The head's prices and changes in the server's red or green, below the navigation bar (the chart
  // under the head scrolls the page to show itself whole, so the head's top may sit under the bar).
  const QRect price(0, 64, 320, 80);
  EXPECT_GT(vztest::CountPixels(image, price, QColor(0xc8, 0, 0)) +
                vztest::CountPixels(image, price, QColor(0, 0x68, 0)),
            30);
}

// The mark of the head's round add/delete button (its red face in the top right corner of the head,
// wherever the page has scrolled it): true for "+", false for "−", none when no button is drawn.
std::optional<bool> ShowsAddMark(const QImage& image) {
  const QColor face(206, 40, 28);
  QRect disc;
  for (int y = 60; y < 240; ++y)
    for (int x = 260; x < image.width(); ++x)
      if (image.pixelColor(x, y) == face) disc |= QRect(x, y, 1, 1);
  if (disc.width() < 20 || disc.height() < 20) return std::nullopt;
  // "+" has a white bar down the middle above and below the bar across.
  const int x = disc.center().x();
  int white = 0;
  for (int y = disc.top() + disc.height() / 4; y < disc.center().y() - 2; ++y)
    if (image.pixelColor(x, y).lightness() > 230) ++white;
  return white >= 2;
}

TEST(StockQuoteHeadTest, TheAddButtonFollowsTheServersListAndATapDeletesAListedStock) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const std::string listed = dir.File("listed.png"), deleted = dir.File("deleted.png");
  // The list comes some seconds after the login, the head's answer before it; the button (at 299 81) is
  // tapped once the list is in.
  vztest::WriteSteps(dir.File("steps.txt"), "notice addStockResult 30000\nsettle\nshot " + listed +
                                                "\ntap 299 81\nsettle\nshot " + deleted + "\n");
  const std::string answers =
      "answer 1280 file stock-head\nanswer 1401 text self-stocks\nanswer 1254 file self-stocks\n"
      "answer 1202 file self-list\nself-stocks 10001 600000 600519\n"
      // A registered account: no login page comes over the stock page.
      "session number 258\nsession passport-text "
      "\"account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";
  const QString png = QString::fromStdString(dir.File("end.png"));
  // The first-use guides would lie over the head.
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(dir, sim, answers,
                          QStringList{"--shot", "2205", png, "--shot-code", "600519", "--shot-steps",
                                      QString::fromStdString(dir.File("steps.txt"))} +
                              vzjourney::kGuidesSeen));
  sim.Stop();
  if (const char* keep = std::getenv("VZ_QUOTE_HEAD_SHOTS"))
    for (const std::string& file : {listed, deleted})
      QImage(QString::fromStdString(file))
          .save(QString("%1/%2").arg(keep, QFileInfo(QString::fromStdString(file)).fileName()));
  EXPECT_EQ(ShowsAddMark(QImage(QString::fromStdString(listed))), std::optional<bool>(false))
      << "a stock of the server's list shows the delete mark";
  EXPECT_EQ(sim.RecordLines("recv", "reqctrl=1402\\r\\nstockcode=600519").size(), 1u) << "the tap deletes it";
  EXPECT_TRUE(sim.RecordLines("recv", "reqctrl=1401").empty()) << "and adds nothing";
  EXPECT_EQ(sim.RecordLines("self-stocks delete user=10001 code=600519 removed left=1").size(), 1u)
      << "vz-sim's list keeps the deletion for the next start";
  EXPECT_EQ(ShowsAddMark(QImage(QString::fromStdString(deleted))), std::optional<bool>(true))
      << "a deleted stock shows the add mark";
}

}  // namespace

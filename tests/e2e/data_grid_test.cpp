// The landscape data grid of the real program against vz-sim (page 2248, the stocks by DDE money flow):
// the first page asks for twenty rows sorted by big-order net volume and shows them in the sorted order;
// a tap on the latest price's title re-sorts from row 0 and the server's echo comes back as the title's
// red mark; a pull past the bottom asks for the next twenty rows. VZ_MARKET_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

const char kAnswers[] =
    "push-interval 300\n"
    "answer 1286 file market-table\n";

struct DataGridShot {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
};

int MarkPixels(const QImage& image, const QRect& area) {
  return vztest::CountPixelsWhere(
      image, area, [](const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; });
}

TEST(DataGridTest, SortedRowsATitleTapReSortsAndAPullTurnsThePage) {
  DataGridShot shot;
  const QString first = QString::fromStdString(shot.dir.File("first.png"));
  const QString sorted = QString::fromStdString(shot.dir.File("sorted.png"));
  const QString png = QString::fromStdString(shot.dir.File("page.png"));
  // The title row sits under the bar: the latest price's title is the second scrolling one (x 180-260).
  std::string steps =
      "settle\nshot " + first.toStdString() + "\ntap 220 84\nsettle\nshot " + sorted.toStdString() + "\n";
  // The grid keeps its landscape height in the portrait window: its body ends at y 384.
  steps +=
      "drag 40 370 40 250 300\ndrag 40 370 40 250 300\ndrag 40 370 40 250 300\nsettle\n"
      "drag 40 380 40 110 1000\nsettle\n";
  vztest::WriteSteps(shot.dir.File("steps.txt"), steps);
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      shot.dir, shot.sim, kAnswers,
      {"--shot", "2248", png, "--shot-steps", QString::fromStdString(shot.dir.File("steps.txt"))}));

  EXPECT_FALSE(shot.sim
                   .RecordLines("recv",
                                "id=1286\\r\\nstartrow=0\\r\\nrowcount=20\\r\\nmarketid=0\\r\\nsortid=34370"
                                "\\r\\nsortorder=0\\r\\n")
                   .empty())
      << "the first page by big-order net volume";
  EXPECT_EQ(shot.sim
                .RecordLines("recv",
                             "id=1286\\r\\nstartrow=0\\r\\nrowcount=20\\r\\nmarketid=0\\r\\nsortid=10"
                             "\\r\\nsortorder=0\\r\\n")
                .size(),
            1u)
      << "one re-sort by the latest price from row 0";
  EXPECT_FALSE(
      shot.sim.RecordLines("recv", "id=1286\\r\\nstartrow=20\\r\\nrowcount=20\\r\\nmarketid=0\\r\\nsortid=10")
          .empty())
      << "the pull asks for the next page in the new sort";
  shot.sim.Stop();

  const QImage before(first), after(sorted);
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(after.isNull());
  if (const char* keep = getenv("VZ_MARKET_SHOTS")) {
    before.save(QString("%1/e2e_2248.png").arg(keep));
    after.save(QString("%1/e2e_2248_sorted.png").arg(keep));
  }
  const QRect latestTitle(180, 64, 80, 40);
  EXPECT_GT(MarkPixels(after, latestTitle), 20) << "the echoed sort marks the latest price's title";
  EXPECT_NE(after.copy(0, 104, 90, 300), before.copy(0, 104, 90, 300)) << "the rows came in the new order";
}

}  // namespace

// The self-selected grids of the real program against vz-sim, reached by taps: on the 自选 tab the list's
// 切换列表 opens the grid form 2267 (the nib's columns, the extra row on top that slides away), the 涨幅
// title sorts down, then up, the corner restores the user's order (each asked from row 0), and a row opens
// its stock. Turning the window on the self tab shows the landscape grid 2238 in the desktop client's columns
// with the sync tip, once; turned back, the grid's extra row comes whole under the titles and still switches.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// The login page the app opens a second after the login for a user without a registered account, before
// or after the steps begin: the tabs are tapped once it is up.
const char kAfterFirstLogin[] = "wait-said 8000 GoToPageWithId 2001\nsettle\n";
// The self tab's cell; the list's add row holds 切换列表 at its right until it hides 3 s after the answer,
// and so does the grid's: each page is tapped or shot once its answers are in ("front … answered"), before
// that hide, which a settle outwaits.
const std::string kToGrid =
    std::string(kAfterFirstLogin) + "tap 160 455\nfront 2201 answered\ntap 282 152\nfront 2267 answered\n";
// The grid's title row (under the navigation bar): the corner and the 涨幅 title (third column).
const char kRiseTitle[] = "tap 230 84\nsettle\n";
const char kCorner[] = "tap 55 84\nsettle\n";
// After a pull brings the extra row back: the list stands again, its row not yet hidden.
const char kPulled[] = "drag 160 200 160 320 300\nfront 2267 answered\n";

const std::string kSelfStockGridAnswers =
    "push-interval 1000\n"
    "answer 1202 file self-list\n"
    "answer 1254 file self-stocks\n"
    "answer 1201 file index-bar\n"
    "answer 1280 file stock-head\n"
    "self-stocks 10001 600000 600036 601318 600519 000063 000100 000858 002415 300059 601166 600030 601398 "
    "601288 600887 000333 000651 002594 300750 601012 600276 601888 000725 002230 600309 601628\n";

struct GridRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QImage Shot(const std::string& name) const {
    QImage image(QString::fromStdString(dir.File(name + ".png")));
    if (const char* keep = getenv("VZ_SELF_SHOTS"); keep && !image.isNull())
      image.save(QString("%1/e2e_grid_%2.png").arg(keep, QString::fromStdString(name)));
    return image;
  }
  std::string Shoot(const std::string& name) const { return "shot " + dir.File(name + ".png") + "\n"; }
};

// answers: vz-sim's settings after the test's own.
void SelfStockGridRunSteps(GridRun& run, const std::string& steps, const std::string& answers = {}) {
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  const QString png = QString::fromStdString(run.dir.File("end.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      run.dir, run.sim, kSelfStockGridAnswers + answers,
      {"--shot", "2790", png, "--shot-steps", QString::fromStdString(run.dir.File("steps.txt")),
       "--shot-setting", "2201_FirstDisp=1"}));
}

// The requests of the self-selected grid (1202 with its columns) in the order the simulator read them.
std::vector<std::string> GridRequests(const vztest::SimProcess& sim) {
  return sim.RecordLines("recv", "id=1202\\r\\nstartrow=");
}

bool IsLinkBlue(const QColor& c) {
  return std::abs(c.red() - 72) < 30 && std::abs(c.green() - 107) < 30 && std::abs(c.blue() - 155) < 30 &&
         c.blue() > c.red() + 40;
}

TEST(SelfStockGridTest, TheSwitchOpensTheGridWhoseTitlesSortAndWhoseRowsOpenTheirStocks) {
  GridRun run;
  std::string steps = kToGrid + run.Shoot("first") + "settle\n" + run.Shoot("slid");
  steps += std::string(kRiseTitle) + run.Shoot("sorted") + kRiseTitle + kCorner;
  // Row 0 of the scrolling columns (the extra row slid away above it).
  steps += "tap 250 124\nsettle\n";
  SelfStockGridRunSteps(run, steps);

  const std::vector<std::string> grid = GridRequests(run.sim);
  const std::string columns = "columnorder=55|10|34818|34821|13|19|4|\\r\\n";
  auto at = [&](const std::string& sort) {
    return std::find_if(grid.begin(), grid.end(), [&](const std::string& l) {
      return l.find(" page=2267 ") != std::string::npos &&
             l.find("startrow=0\\r\\nrowcount=20\\r\\n" + columns + sort) != std::string::npos;
    });
  };
  const auto fresh = at("sortid=-1\\r\\nsortorder=0\\r\\n");
  const auto down = at("sortid=34818\\r\\nsortorder=0\\r\\n");
  const auto up = at("sortid=34818\\r\\nsortorder=1\\r\\n");
  const auto restored = at("sortid=-1\\r\\nsortorder=1\\r\\n");
  ASSERT_NE(fresh, grid.end()) << "the grid page asks unsorted with the nib's columns";
  ASSERT_NE(down, grid.end()) << "涨幅 once: down";
  ASSERT_NE(up, grid.end()) << "涨幅 twice: up";
  ASSERT_NE(restored, grid.end()) << "the corner";
  EXPECT_LT(fresh, down);
  EXPECT_LT(down, up);
  EXPECT_LT(up, restored);
  EXPECT_EQ(vztest::RequestedCode(run.sim, 1280), "600000") << "row 0 in the user's order";
  run.sim.Stop();

  const QImage first = run.Shot("first");
  const QImage slid = run.Shot("slid");
  const QImage sorted = run.Shot("sorted");
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(slid.isNull());
  ASSERT_FALSE(sorted.isNull());
  const QRect extraRow(0, 105, 320, 44);
  EXPECT_GT(vztest::CountPixelsWhere(first, extraRow, IsLinkBlue), 60) << "添加自选 and 切换列表 on top";
  EXPECT_LT(vztest::CountPixelsWhere(slid, extraRow, IsLinkBlue), 10) << "the extra row slid away";
  // The sort mark's blue foot under the 涨幅 title.
  const int marked = vztest::CountPixelsWhere(sorted, QRect(190, 98, 80, 6), [](const QColor& c) {
    return std::abs(c.red() - 44) < 20 && std::abs(c.green() - 105) < 20 && c.blue() > 200;
  });
  EXPECT_GT(marked, 100);
}

// The desktop columns as the sync keeps them for the user (version, date of the last answer, data ids).
void SeedDesktopColumns(const vztest::TempDir& dir) {
  QDir().mkpath(QString::fromStdString(dir.File("documents")));
  QFile file(QString::fromStdString(dir.File("documents/10001_SyncPCTitles.plist")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const qint64 date = QDateTime::currentSecsSinceEpoch() - 1293811200;
  file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
                            "<string>1.0</string><string>%1</string><array><string>55</string>"
                            "<string>10</string><string>34818</string><string>13</string><string>4</string>"
                            "</array></array></plist>\n")
                 .arg(date)
                 .toUtf8());
}

double MeanLightness(const QImage& image, const QRect& area) {
  double sum = 0;
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y += 4)
    for (int x = area.left(); x <= area.right(); x += 4) {
      sum += image.pixelColor(x, y).lightness();
      ++n;
    }
  return n ? sum / n : 0;
}

TEST(SelfStockGridTest, TurningTheSelfTabShowsTheDesktopColumnsInLandscapeWithTheTipOnce) {
  GridRun run;
  ASSERT_NO_FATAL_FAILURE(SeedDesktopColumns(run.dir));
  // The passport below registers the user: no login page comes up.
  std::string steps = "tap 160 455\nsettle\nrotate\nsettle\n";
  // The tip is left up: the turn back to portrait takes it away; the next landscape display has none.
  steps += run.Shoot("tip") + "rotate\nsettle\n" + run.Shoot("portrait");
  steps += "rotate\nsettle\n" + run.Shoot("again");
  // The sync keeps columns for registered users only: a passport of all its lines names the account.
  SelfStockGridRunSteps(
      run, steps,
      "session passport-text \"account=simuser\\r\\nuserid=10001\\r\\nnickname=sim\\r\\nlevel=1\\r\\n\"\n");

  const std::vector<std::string> grid = GridRequests(run.sim);
  const auto landscape = std::count_if(grid.begin(), grid.end(), [](const std::string& l) {
    return l.find(" page=2238 ") != std::string::npos &&
           l.find("columnorder=55|10|34818|13|4|\\r\\nsortid=-1\\r\\nsortorder=0\\r\\n") != std::string::npos;
  });
  EXPECT_GE(landscape, 2) << "both turns show the landscape grid in the desktop columns";
  run.sim.Stop();

  const QImage tip = run.Shot("tip");
  const QImage portrait = run.Shot("portrait");
  const QImage again = run.Shot("again");
  ASSERT_FALSE(tip.isNull());
  ASSERT_FALSE(again.isNull());
  ASSERT_EQ(tip.width(), 480) << "the window turned";
  ASSERT_EQ(portrait.width(), 320) << "and back";
  // The fixed column and the first data columns.
  const QRect columns(0, 100, 300, 200);
  EXPECT_LT(MeanLightness(tip, columns), 0.7 * MeanLightness(again, columns))
      << "the tip dims the grid, once";
  EXPECT_GT(MeanLightness(portrait, QRect(0, 180, 200, 200)), 170)
      << "the turn to portrait took the tip away";
}

// The self tab turned to landscape, back and to landscape again: the grid page, hidden in portrait,
// was resized off screen and must span the whole turned window the second time too.
TEST(SelfStockGridTest, TheSecondTurnLaysTheGridOverTheWholeTurnedWindow) {
  GridRun run;
  const std::string turn = "rotate\nsettle\n";
  // The first landscape display carries the tip; the second is the one resized off screen.
  SelfStockGridRunSteps(run, std::string(kAfterFirstLogin) + "tap 160 455\nsettle\n" + turn + turn + turn +
                                 run.Shoot("second"));
  run.sim.Stop();
  const QImage second = run.Shot("second");
  ASSERT_EQ(second.width(), 480);
  // The right columns' last row lies where a grid left 320 wide shows the portrait page's dark tab bar.
  EXPECT_GT(MeanLightness(second, QRect(330, 272, 150, 46)), 150);
}

TEST(SelfStockGridTest, TheTabKeepsTheGridFormUntilItsOwnSwitchGoesBack) {
  GridRun run;
  // To the grid, away to the market tab and back; the body pulled down brings the extra row into view (it
  // may have slid away meanwhile), then its 切换列表.
  std::string steps = std::string(kToGrid) + "tap 96 455\nsettle\n" + "tap 160 455\nsettle\n";
  steps += kPulled + std::string("tap 275 127\nsettle\n") + run.Shoot("list");
  SelfStockGridRunSteps(run, steps);

  const std::vector<std::string> lines = run.sim.RecordLines("recv", "id=1202\\r\\nstartrow=");
  auto onPage = [](const std::string& line, const char* page) {
    return line.find(page) != std::string::npos;
  };
  const auto firstGrid = std::find_if(lines.begin(), lines.end(),
                                      [&](const std::string& l) { return onPage(l, " page=2267 "); });
  ASSERT_NE(firstGrid, lines.end());
  const auto market = run.sim.RecordLines("recv", "[frame]\\r\\nid=2202\\r\\n");
  EXPECT_FALSE(market.empty()) << "the market tab was shown";
  // After the grid, the list is asked for again only once its switch was tapped, and without columns.
  const auto backToList =
      std::find_if(firstGrid, lines.end(), [&](const std::string& l) { return onPage(l, " page=2201 "); });
  ASSERT_NE(backToList, lines.end()) << "切换列表 of the grid goes back to the list form";
  EXPECT_EQ(backToList->find("columnorder="), std::string::npos);
  EXPECT_GE(
      std::count_if(firstGrid, backToList, [&](const std::string& l) { return onPage(l, " page=2267 "); }), 2)
      << "the tab came back to the grid form";
  run.sim.Stop();
  const QImage list = run.Shot("list");
  ASSERT_FALSE(list.isNull());
}

// The grid turned to landscape and back: a pull brings the extra row whole under the titles again, and
// its 切换列表 goes back to the list form.
TEST(SelfStockGridTest, TheExtraRowSurvivesATurnBothWaysWholeAndTappable) {
  GridRun run;
  const std::string turn = "rotate\nsettle\n";
  SelfStockGridRunSteps(run, std::string(kToGrid) + "settle\n" + turn + "front 2238\n" + turn +
                                 "front 2267\n" + kPulled + run.Shoot("pulled") +
                                 "tap 275 127\nsettle\nfront 2201\n");
  run.sim.Stop();
  const QImage pulled = run.Shot("pulled");
  ASSERT_EQ(pulled.width(), 320);
  // 切换列表 in its link blue lies in the row below the titles, none of it under them.
  EXPECT_GT(vztest::CountPixelsWhere(pulled, QRect(220, 108, 100, 38), IsLinkBlue), 40);
  EXPECT_EQ(vztest::CountPixelsWhere(pulled, QRect(0, 64, 320, 40), IsLinkBlue), 0);
}

}  // namespace

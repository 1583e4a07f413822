// The web-hosted pages in the real program against vz-sim: the stock pool (2715) asks vz-sim's quotes
// through the page bridge and shows them in its table, and its "加自选" button makes vz-sim record the add
// (control 1401); on the stock-selection menu (2717) the cloud link opens the cloud-parameter page (2716)
// with the link, whose "更改" picker loads the RSI page; the search page keeps its result lists and opens a
// tapped article in the reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <optional>
#include <string>

#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// The user's passport as the shipped answers give it.
const char kWebHostedPagesAnswers[] =
    "session passport-text \"account=simuser\\r\\nuserid=10001\\r\\nnickname=sim\\r\\nlevel=1\\r\\n\"\n"
    "answer 1307 file holdings-quotes\nanswer 1401 text self-stocks\nanswer 1254 file self-stocks\n";
// The pool page's "加自选" button (its buttons stand 200 points down the page, under the status bar).
const char kTapAddSelf[] = "tap 38 242\n";
// The menu's fifth link (44-point rows under the status and navigation bars), the bar's right button,
// the picker's row two below the band, and its OK button.
const char kTapCloudLink[] = "tap 160 266\n";
const char kTapChange[] = "tap 290 42\n";
const char kTapRsiRow[] = "tap 100 385\n";
const char kTapPickOk[] = "tap 246 446\n";

void RunPage(const vztest::TempDir& dir, vztest::SimProcess& sim, const char* page, const std::string& steps,
             QString* said) {
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(kWebHostedPagesAnswers));
  ASSERT_TRUE(ports);
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "60", "--shot", page, QString::fromStdString(dir.File("page.png")),
                         "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  *said = app.Said();
}

TEST(WebHostedPagesTest, TheStockPoolShowsVzSimsQuotesThroughTheBridgeAndAddsASelfStock) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;
  RunPage(dir, sim, "2715", "settle\nshot " + dir.File("pool.png") + "\n" + kTapAddSelf + "settle\n", &said);
  // The page's request went out as its own section, with the codes and the page id it named.
  const std::vector<std::string> asked = sim.RecordLines("recv", "id=1307");
  ASSERT_FALSE(asked.empty()) << said.toStdString();
  EXPECT_NE(asked.front().find("stocklist=600000|600036|000001"), std::string::npos) << asked.front();
  EXPECT_NE(asked.front().find("page=2715"), std::string::npos) << asked.front();
  // The add of the pool's button.
  const std::vector<std::string> added = sim.RecordLines("recv", "reqctrl=1401");
  ASSERT_FALSE(added.empty()) << said.toStdString();
  EXPECT_NE(added.front().find("stockcode=600036"), std::string::npos) << added.front();
  // The table shows three rows of prices: red or green figures in the table's rows.
  QImage shot(QString::fromStdString(dir.File("pool.png")));
  ASSERT_FALSE(shot.isNull());
  const int coloured = vztest::CountPixelsWhere(shot, QRect(100, 100, 220, 110), [](const QColor& c) {
    return (c.red() > 180 && c.green() < 90 && c.blue() < 90) ||
           (c.green() > 120 && c.red() < 60 && c.blue() < 60);
  });
  EXPECT_GT(coloured, 60);
  sim.Stop();
}

TEST(WebHostedPagesTest, TheSelectionMenusCloudLinkOpensTheCloudPageWhosePickerLoadsRsi) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;
  RunPage(dir, sim, "2717",
          "settle\n" + std::string(kTapCloudLink) + "settle\n" + kTapChange + "settle\nshot " +
              dir.File("picker.png") + "\n" + kTapRsiRow + "settle\n" + kTapPickOk + "settle\n",
          &said);
  EXPECT_TRUE(said.contains(R"(GoToPageWithId 2716 {"linkUrl":)")) << said.toStdString();
  EXPECT_FALSE(sim.RecordLines("http-get", "/xuangu/activity.html?act=hd").empty()) << said.toStdString();
  EXPECT_FALSE(sim.RecordLines("http-get", "/xuangu/cloud/rsi").empty()) << said.toStdString();
  // The menu itself was asked with the user's values.
  std::string gets;
  for (const std::string& line : sim.RecordLines("http-get", "/xuangu/")) gets += line + "\n";
  EXPECT_FALSE(
      sim.RecordLines("http-get", "/xuangu/index.html?account=simuser&userid=10001&platform=iphone").empty())
      << gets;
  sim.Stop();
}

TEST(WebHostedPagesTest, TheSearchPageKeepsResultListsAndOpensATappedArticleInTheReader) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;
  // The form's button, the list's "下一页" link (a result list: it stays), then the first article.
  RunPage(dir, sim, "2718", "settle\ntap 237 147\nsettle\ntap 34 286\nsettle\ntap 80 133\nsettle\n", &said);
  EXPECT_FALSE(sim.RecordLines("http-get", "/search/search.php?q=").empty()) << said.toStdString();
  EXPECT_FALSE(sim.RecordLines("http-get", "&page=2").empty()) << said.toStdString();
  EXPECT_TRUE(said.contains(R"(GoToPageWithId 2708 {"EntranceType":"Fendra","lastLinkUrl":)"))
      << said.toStdString();
  sim.Stop();
}

}  // namespace

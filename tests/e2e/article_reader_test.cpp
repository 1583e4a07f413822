// The article reader in the real program against vz-sim, driven by taps: on the stock news list (2233)
// of 600000 a tap on row 2 opens the reader (2232), which asks vz-sim for the articles of rows 2, 1 and 3;
// a swipe to the next article asks only for row 4 and counts the visit; the stock link in the article
// opens the stock quote page for the code; the page-jump link under it opens the quote page on its trade
// statistics.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// Rows of the list are 52 points high under the status and navigation bars (64 points); row 2's centre.
const char kTapRow2[] = "tap 160 194\n";
// A sideways swipe over the article, right to left: the next article.
const char kSwipeToNext[] = "drag 280 300 40 300 400\n";
// The related-stock link the simulator's articles begin with, and the page-jump link under it.
const char kTapStockLink[] = "tap 120 86\n";
const char kTapJumpLink[] = "tap 120 118\n";

// The seqs of the article addresses vz-sim was asked for, in order.
std::vector<long> ArticleSeqs(const vztest::SimProcess& sim) {
  std::vector<long> seqs;
  static const QRegularExpression seq(QStringLiteral("/zixun/detail\\.html\\?seq=(\\d+)&"));
  for (const std::string& line : sim.RecordLines("http-get", "/zixun/detail.html?seq=")) {
    const QRegularExpressionMatch m = seq.match(QString::fromStdString(line));
    if (m.hasMatch()) seqs.push_back(m.captured(1).toLong());
  }
  return seqs;
}

TEST(ArticleReaderTest, ARowOpensItsArticleWithItsNeighboursASwipeLoadsTheNextAndTheStockLinkOpensTheQuote) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser());
  ASSERT_TRUE(ports);
  vztest::WriteSteps(dir.File("steps.txt"), "settle\n" + std::string(kTapRow2) + "settle\n" + kSwipeToNext +
                                                "settle\n" + kTapStockLink + "settle\n");
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  ASSERT_TRUE(
      app.Start({"--quit-after", "60", "--shot", "2233", QString::fromStdString(dir.File("page.png")),
                 "--shot-code", "600000", "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  const QString said = app.Said();

  // The reader got the list's seqs; row 0's is the first.
  const QRegularExpressionMatch opened =
      QRegularExpression(R"re(GoToPageWithId 2232 \{.*"selectedRow":2,"seqAry":\["(\d+)")re").match(said);
  ASSERT_TRUE(opened.hasMatch()) << said.toStdString();
  const long row0 = opened.captured(1).toLong();

  const std::vector<long> seqs = ArticleSeqs(sim);
  ASSERT_EQ(seqs.size(), 4u) << said.toStdString();
  std::vector<long> first(seqs.begin(), seqs.begin() + 3);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<long>{row0 + 1, row0 + 2, row0 + 3}));
  EXPECT_EQ(seqs[3], row0 + 4) << "a swipe loads only the new far neighbour";
  // The article's own address carries the reader's settings.
  EXPECT_FALSE(sim.RecordLines("http-get", "type=all&font=normal&ver=").empty());
  // Visits of the shown articles: row 2 once loaded, row 3 after the swipe.
  EXPECT_FALSE(sim.RecordLines("http-get", "/q?ld=mobile&id=c_" + std::to_string(row0 + 2)).empty());
  EXPECT_FALSE(sim.RecordLines("http-get", "/q?ld=mobile&id=c_" + std::to_string(row0 + 3)).empty());

  EXPECT_TRUE(said.contains(R"(GoToPageWithId 2205 {"stockCode":"600000"})")) << said.toStdString();
  sim.Stop();
}

TEST(ArticleReaderTest, APageJumpLinkOpensTheQuotePageOnItsPanel) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser());
  ASSERT_TRUE(ports);
  vztest::WriteSteps(dir.File("steps.txt"),
                     "settle\n" + std::string(kTapRow2) + "settle\n" + kTapJumpLink + "settle\n");
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  ASSERT_TRUE(
      app.Start({"--quit-after", "60", "--shot", "2233", QString::fromStdString(dir.File("page.png")),
                 "--shot-code", "600000", "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  EXPECT_TRUE(app.Said().contains(R"(GoToPageWithId 2205 {"baojiaSelectedIndex":1,"stockCode":"600000"})"))
      << app.Said().toStdString();
  // The jump address itself is never loaded.
  EXPECT_TRUE(sim.RecordLines("http-get", "client.html").empty());
  sim.Stop();
}

}  // namespace

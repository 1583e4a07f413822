// The news tab of the real program against vz-sim, reached by a tap on the 资讯 tab: the daily picks
// (2701) show vz-sim's first page, the next-page row appends page 2, a tap opens the article reader
// (2707) at that row's seq, and back on the list the opened title is grey. The headlines (头条, the
// group's fourth list) show page 1 with its pictures loaded one at a time (served, one of them redirected
// to its new address), and the large first row opens the reader at row 0.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>
#include <string>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// The news tab; two drags bring the list to its bottom, where the next-page button shows just above the index
// bar; the second row on screen then; the reader's back button.
const char kNewsListSteps[] =
    "settle\ntap 288 455\nsettle\n"
    "drag 160 380 160 80 400\nsettle\ndrag 160 380 160 80 400\nsettle\n"
    "tap 160 377\nsettle\n"
    "tap 160 130\nsettle\n"
    "tap 30 42\nsettle\n";

// The darkest grey of the pixels in a band of rows of the picture, over the title's width.
int NewsListDarkestIn(const QImage& image, int top, int bottom) {
  int darkest = 255;
  for (int y = top; y < bottom; ++y)
    for (int x = 10; x < 300; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

TEST(NewsListTest, TheNewsTabShowsThePicksTheNextRowAppendsPageTwoAndAReadTitleTurnsGrey) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser());
  ASSERT_TRUE(ports);
  vztest::WriteSteps(dir.File("steps.txt"), kNewsListSteps);
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  const QString png = QString::fromStdString(dir.File("end.png"));
  ASSERT_TRUE(app.Start({"--quit-after", "60", "--shot", "2790", png, "--shot-steps",
                         QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  const QString said = app.Said();

  EXPECT_EQ(sim.RecordLines("http-get", "/news_mlist/jingxuan/1_0_1_1/").size(), 1u);
  EXPECT_EQ(sim.RecordLines("http-get", "/news_mlist/jingxuan/1_0_1_2/").size(), 1u);

  const QRegularExpressionMatch opened =
      QRegularExpression(QStringLiteral("GoToPageWithId 2707 (\\{.*\\})")).match(said);
  ASSERT_TRUE(opened.hasMatch()) << said.toStdString();
  const QJsonObject params = QJsonDocument::fromJson(opened.captured(1).toUtf8()).object();
  EXPECT_EQ(params.value("EntranceType").toString(), QStringLiteral("NewsTable"));
  const QJsonArray seqs = params.value("seqAry").toArray();
  const QJsonArray urls = params.value("urlAry").toArray();
  // Both pages' rows are handed over, each row with its own seq and address.
  EXPECT_EQ(seqs.size(), 20);
  EXPECT_EQ(urls.size(), 20);
  const int row = params.value("selectedRow").toInt();
  ASSERT_GE(row, 0);
  ASSERT_LT(row, seqs.size());
  const std::string seq = seqs.at(row).toString().toStdString();
  EXPECT_TRUE(urls.at(row).toString().contains(QString::fromStdString(seq)));
  EXPECT_FALSE(sim.RecordLines("http-get", "/zixun/detail.html?seq=" + seq + "&").empty());

  // Back on the list: the opened title (second row on screen) is grey, the next one black.
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(NewsListDarkestIn(image, 107, 127), 100);
  EXPECT_LT(NewsListDarkestIn(image, 159, 179), 60);
  sim.Stop();
}

TEST(NewsListTest, TheHeadlinesLoadTheirPicturesOneAtATimeAndTheFirstRowOpensTheReader) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser("news-moved-picture\n"));
  ASSERT_TRUE(ports);
  const std::string shot = dir.File("headlines.png");
  vztest::WriteSteps(dir.File("steps.txt"),
                     "settle\ntap 288 455\nsettle\n"
                     "tap 220 43\nsettle\nshot " +
                         shot + "\ntap 160 150\nsettle\n");
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "60", "--shot", "2790", QString::fromStdString(dir.File("end.png")),
                         "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  const QString said = app.Said();

  EXPECT_EQ(sim.RecordLines("http-get", "/headline_mlist/1_0_1_1/").size(), 1u);
  const std::vector<std::string> pictures = sim.RecordLines("http-get", "/news_pic/");
  // The rows the first screen shows whole are served; the one at its foot is a moved picture.
  ASSERT_GE(pictures.size(), 5u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(pictures[i].find("status=200"), std::string::npos) << i;
  EXPECT_NE(pictures[3].find("status=302"), std::string::npos);
  // A load follows the redirected one (the foot's next row, or the moved one asked again after a reload).
  EXPECT_GT(pictures.size(), 4u) << "a redirected picture lets the next load";

  const QRegularExpressionMatch opened =
      QRegularExpression(QStringLiteral("GoToPageWithId 2707 (\\{.*\\})")).match(said);
  ASSERT_TRUE(opened.hasMatch()) << said.toStdString();
  const QJsonObject params = QJsonDocument::fromJson(opened.captured(1).toUtf8()).object();
  EXPECT_EQ(params.value("EntranceType").toString(), QStringLiteral("TopNews"));
  EXPECT_EQ(params.value("selectedRow").toInt(), 0);
  EXPECT_EQ(params.value("seqAry").toArray().size(), 8);

  // The large first row shows the served picture: the simulator's sky over its field.
  const QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  const QColor sky = image.pixelColor(40, 110);
  EXPECT_GT(sky.blue(), 200);
  EXPECT_GT(sky.blue(), sky.red());
  sim.Stop();
}

}  // namespace

// The self-selected news (2703) opened right after the login, before the server's self-selected list is
// in: the page shows that there are none, then asks for the news of the list's stocks once it comes.
TEST(NewsListTest, TheSelfStockNewsAskForTheServersListOnceItIsIn) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  vztest::WriteSteps(dir.File("steps.txt"), "notice addStockResult 30000\nsettle\n");
  const QString png = QString::fromStdString(dir.File("end.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      dir, sim, "answer 1254 file self-stocks\nself-stocks 10001 600036 600519\n",
      {"--shot", "2703", png, "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  EXPECT_EQ(sim.RecordLines("http-get", "/stock_mlist/600036,600519/").size(), 1u);
}

// The F10 pages and the column navigation of the real program against vz-sim, reached by taps: the
// time-sharing page of 600000 → 菜单 → 公司资料 opens the F10 index (2231) with vz-sim's sections and a visit
// ping "f10_all"; 最新公告 opens the notice list (2263) under its header, whose first notice opens the
// notice reader (2265) at that seq; back on the index, 主要财务指标 opens the F10 web page (2262) with
// "platform=iphone". The news tab's 栏目 lists vz-sim's columns; a column opens its news list (2706) on the
// column's feed, whose row opens the article reader.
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
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

QJsonObject OpenedWith(const QString& said, int page) {
  const QRegularExpressionMatch opened =
      QRegularExpression(QStringLiteral("GoToPageWithId %1 (\\{.*\\})").arg(page)).match(said);
  if (!opened.hasMatch()) return {};
  return QJsonDocument::fromJson(opened.captured(1).toUtf8()).object();
}

// How much more blue than red the pixels of a band of rows are, on average.
double BlueOverRed(const QImage& image, int top, int bottom) {
  double sum = 0;
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 170; x < 300; x += 3, ++n)
      sum += image.pixelColor(x, y).blue() - image.pixelColor(x, y).red();
  return n ? sum / n : 0;
}

int DarkestIn(const QImage& image, int top, int bottom) {
  int darkest = 255;
  for (int y = top; y < bottom; ++y)
    for (int x = 10; x < 200; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

struct AppRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;

  bool Go(const std::string& steps) {
    QDir().mkpath(QString::fromStdString(dir.File("sim")));
    const std::optional<vztest::SimPorts> ports =
        vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser());
    if (!ports) return false;
    vztest::WriteSteps(dir.File("steps.txt"), steps);
    vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
    if (!app.Start({"--quit-after", "90", "--shot", "2790", QString::fromStdString(dir.File("end.png")),
                    "--shot-steps", QString::fromStdString(dir.File("steps.txt")), "--shot-setting",
                    "2214_FirstDisp=1"}))
      return false;
    if (!app.WaitForEnd(120000) || !app.NormalExit()) return false;
    said = app.Said();
    EXPECT_EQ(app.ExitCode(), 0) << said.toStdString();
    return true;
  }
};

TEST(F10PagesTest, TheStockMenuOpensTheIndexItsNoticesOpenTheReaderAndItsPagesLoadForThePhone) {
  AppRun run;
  const std::string index = run.dir.File("index.png"), notices = run.dir.File("notices.png"),
                    web = run.dir.File("web.png");
  ASSERT_TRUE(
      run.Go("settle\nopen 2214 600000\nsettle\n"
             // 菜单, then 公司资料.
             "tap 275 42\nsettle\ntap 41 138\nsettle\nshot " +
             index +
             // 最新公告, the fifth row under the fourth section.
             "\ntap 100 327\nsettle\nshot " + notices +
             // The first notice, then back twice to the index.
             "\ntap 100 120\nsettle\ntap 30 42\nsettle\n"
             "tap 30 42\nsettle\n"
             // 主要财务指标.
             "tap 100 185\nsettle\nshot " +
             web + "\n"));
  vztest::SimProcess& sim = run.sim;

  // The index: vz-sim's list of the code, one ping per request of the index.
  EXPECT_FALSE(OpenedWith(run.said, 2231).isEmpty()) << run.said.toStdString();
  EXPECT_EQ(sim.RecordLines("http-get", "/f10/index/f10_600000.xml").size(), 1u);
  EXPECT_GE(sim.RecordLines("http-get", "/q?ld=mobile&id=f10_all").size(), 2u);
  const QImage indexShot(QString::fromStdString(index));
  ASSERT_FALSE(indexShot.isNull());
  // 公司简介 under the first section's title.
  EXPECT_LT(DarkestIn(indexShot, 95, 115), 80);

  // 公司公告 → the notice list, with the item's name and code and the reload mark, and the item's ping.
  const QJsonObject notice = OpenedWith(run.said, 2263);
  EXPECT_EQ(notice.value("title").toString(), QStringLiteral("最新公告"));
  EXPECT_EQ(notice.value("stockCode").toString(), QStringLiteral("600000"));
  EXPECT_EQ(notice.value("isReload").toString(), QStringLiteral("SendReloadMark"));
  EXPECT_EQ(sim.RecordLines("http-get", "/f10/notice/600000/zuixin.xml").size(), 1u);
  const std::vector<std::string> pings = sim.RecordLines("http-get", "/q?ld=mobile");
  const auto pinged = [&](const std::string& id) {
    for (const std::string& line : pings)
      if (line.find("id=" + id + "\"") != std::string::npos ||
          line.find("id=" + id + " ") != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(pinged("zuixin")) << ::testing::PrintToString(pings);
  const QImage noticeShot(QString::fromStdString(notices));
  ASSERT_FALSE(noticeShot.isNull());
  // The header band on its pattern (grey-blue), the first notice's title in black below it.
  EXPECT_GT(BlueOverRed(noticeShot, 70, 100), 5);
  EXPECT_LT(DarkestIn(noticeShot, 112, 132), 80);

  // The first notice opens the reader on the list's seqs at row 0, which loads that seq.
  const QJsonObject reader = OpenedWith(run.said, 2265);
  ASSERT_FALSE(reader.isEmpty()) << run.said.toStdString();
  EXPECT_EQ(reader.value("selectedRow").toInt(), 0);
  EXPECT_EQ(reader.value("title").toString(), QStringLiteral("最新公告"));
  const QJsonArray seqs = reader.value("seqAry").toArray();
  const QJsonArray urls = reader.value("urlAry").toArray();
  ASSERT_EQ(seqs.size(), 8);
  ASSERT_EQ(urls.size(), 8);
  const std::string seq = seqs.at(0).toString().toStdString();
  EXPECT_TRUE(urls.at(0).toString().contains(QString::fromStdString(seq)));
  EXPECT_FALSE(sim.RecordLines("http-get", "/zixun/detail.html?seq=" + seq + "&").empty());

  // 财务分析 → the F10 web page, loaded for the phone.
  const QJsonObject page = OpenedWith(run.said, 2262);
  EXPECT_EQ(page.value("title").toString(), QStringLiteral("主要财务指标"));
  EXPECT_EQ(sim.RecordLines("http-get", "/f10/detail/600000/finance.html?platform=iphone").size(), 1u);
  EXPECT_TRUE(pinged("finance")) << ::testing::PrintToString(pings);
  const QImage webShot(QString::fromStdString(web));
  ASSERT_FALSE(webShot.isNull());
  EXPECT_LT(DarkestIn(webShot, 90, 110), 80) << "the page's heading";
  sim.Stop();
}

TEST(F10PagesTest, TheNewsTabsColumnsOpenTheirNewsLists) {
  AppRun run;
  const std::string columns = run.dir.File("columns.png");
  ASSERT_TRUE(
      run.Go("settle\ntap 288 455\nsettle\n"
             // 栏目, the group's fifth list.
             "tap 285 43\nsettle\nshot " +
             columns +
             // 公司新闻, then the column's second row.
             "\ntap 100 86\nsettle\ntap 160 130\nsettle\n"));
  vztest::SimProcess& sim = run.sim;

  EXPECT_EQ(sim.RecordLines("http-get", "/news_lanmu/list.xml").size(), 1u);
  const QImage shot(QString::fromStdString(columns));
  ASSERT_FALSE(shot.isNull());
  EXPECT_LT(DarkestIn(shot, 76, 96), 80) << "公司新闻(今日12条)";

  const QJsonObject column = OpenedWith(run.said, 2706);
  ASSERT_FALSE(column.isEmpty()) << run.said.toStdString();
  EXPECT_EQ(column.value("title").toString(), QStringLiteral("公司新闻"));
  EXPECT_EQ(column.value("reloadData").toString(), QStringLiteral("1"));
  EXPECT_EQ(sim.RecordLines("http-get", "/news_mlist/gongsi/1_0_1_1/").size(), 1u);

  const QJsonObject article = OpenedWith(run.said, 2707);
  ASSERT_FALSE(article.isEmpty()) << run.said.toStdString();
  const QJsonArray seqs = article.value("seqAry").toArray();
  const int row = article.value("selectedRow").toInt();
  ASSERT_GT(seqs.size(), row);
  EXPECT_FALSE(
      sim.RecordLines("http-get", "/zixun/detail.html?seq=" + seqs.at(row).toString().toStdString() + "&")
          .empty());
  sim.Stop();
}

}  // namespace

// The broker content pages of the real program against vz-sim, reached by taps: the home page's 理财产品
// opens 2752 (the finance categories of string 10048, asked once), a category its list, which pages
// forward after a full page and back with a pull-down, a row its body, and 看附件 downloads the PDF
// attachment and shows it in the preview. The second home screen's entry list opens the products and
// the videos, whose list shows the pictures vz-sim serves; the player page fits its player to 300 by 320.
// Back from an investor-protection list shows its categories.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <optional>
#include <string>

#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

struct BrokerRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;
  QString Png(const char* name) const { return QString::fromStdString(dir.File(name)); }
};

bool BrokerContentRunSteps(BrokerRun& run, const QString& steps) {
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser());
  if (!ports) return false;
  vztest::WriteSteps(run.dir.File("steps.txt"), steps.toStdString());
  vztest::ProgramProcess app(run.dir.path(), ports->quote, ports->http);
  app.SymbolizeLeaks();  // the attachment's PDF preview
  // The advert switch that lets the home screens page.
  QDir().mkpath(app.DocumentFolder());
  QFile::copy(QString(vztest::SourceDir()) + "/tests/fixtures/home/switch_on/adInfo.plist",
              app.DocumentFolder() + "/adInfo.plist");
  if (!app.Start({"--quit-after", "80", "--shot", "2790", run.Png("end.png"), "--shot-steps",
                  QString::fromStdString(run.dir.File("steps.txt"))}))
    return false;
  if (!app.WaitForEnd(120000) || !app.NormalExit() || app.ExitCode() != 0) {
    ADD_FAILURE() << app.Said().toStdString();
    return false;
  }
  run.said = app.Said();
  run.sim.Stop();
  return true;
}

void Keep(const QString& png, const char* name) {
  if (const char* keep = getenv("VZ_BROKER_SHOTS")) QFile::copy(png, QString("%1/%2").arg(keep, name));
}

// A drag brings the list of 10 rows (650 points) to its end, the second pulls past it.
const char kPullUp[] = "drag 160 400 160 100 300\nsettle\ndrag 160 400 160 100 600\nsettle\n";
const char kPullDown[] = "drag 160 100 160 400 300\nsettle\ndrag 160 100 160 400 600\nsettle\n";

TEST(BrokerContentTest, FromTheHomePageToAProductsAttachmentInThePreview) {
  BrokerRun run;
  const QString steps = QString(
                            "settle\ntap 120 355\nsettle\nshot %1\n"
                            "tap 160 86\nsettle\nshot %2\n")
                            .arg(run.Png("2752.png"), run.Png("list0.png")) +
                        kPullUp + QString("shot %1\n").arg(run.Png("list1.png")) + kPullDown +
                        QString(
                            "shot %1\ntap 160 96\nsettle\nshot %2\n"
                            "tap 290 42\nsettle\nshot %3\n")
                            .arg(run.Png("list0b.png"), run.Png("2745.png"), run.Png("preview.png"));
  ASSERT_TRUE(BrokerContentRunSteps(run, steps));
  for (const char* name : {"2752.png", "list0.png", "list1.png", "list0b.png", "2745.png", "preview.png"})
    Keep(run.Png(name), name);

  EXPECT_TRUE(run.said.contains("GoToPageWithId 2752")) << run.said.toStdString();
  // "is_lncf" took 2752 to string 10048's list once.
  EXPECT_EQ(run.sim.RecordLines("http-get", "/iPhone/product/finance.html").size(), 1u);
  EXPECT_TRUE(run.said.contains(R"(GoToPageWithId 2744 {"categoryId":"c1","categoryName":"稳健理财"})"))
      << run.said.toStdString();
  EXPECT_FALSE(run.sim.RecordLines("http-get", "/iPhone/product/list/c1.html?start=0&count=10").empty());
  EXPECT_EQ(run.sim.RecordLines("http-get", "/iPhone/product/list/c1.html?start=1&count=10").size(), 1u);
  EXPECT_TRUE(run.sim.RecordLines("http-get", "/iPhone/product/list/c1.html?start=2").empty());
  // The pull-down took the list back to page 0.
  EXPECT_EQ(run.sim.RecordLines("http-get", "/iPhone/product/list/c1.html?start=0&count=10").size(), 2u);
  EXPECT_TRUE(run.said.contains(R"("productId":"c1-0")")) << run.said.toStdString();
  EXPECT_EQ(run.sim.RecordLines("http-get", "/iPhone/product/info/c1-0.html").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("http-get", "/iPhone/attachment/c1-0.pdf").size(), 1u);
  // The attachment stands under its name in the attachment folder, with no part left.
  QStringList stored;
  for (QDirIterator it(QString::fromStdString(run.dir.path()), QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString file = it.next();
    if (file.contains("/docAndPdf/")) stored << QFileInfo(file).fileName();
  }
  EXPECT_EQ(stored, QStringList{"稳健理财1号.pdf"});
  // The preview's dark bar over the PDF's white page.
  const QImage preview(run.Png("preview.png"));
  ASSERT_FALSE(preview.isNull());
  EXPECT_LT(qGray(preview.pixel(200, 40)), 80);
  EXPECT_GT(qGray(preview.pixel(160, 300)), 230);
}

TEST(BrokerContentTest, TheSecondScreensEntriesOpenProductsAndVideosWithTheirPictures) {
  BrokerRun run;
  const QString steps =
      QString(
          "settle\ndrag 40 250 280 250 300\nsettle\nshot %1\n"
          "tap 160 316\nsettle\ntap 40 42\nsettle\n"
          "tap 160 360\nsettle\nshot %2\ntap 160 86\nsettle\nshot %3\n"
          "tap 160 96\nsettle\nshot %4\n")
          .arg(run.Png("second.png"), run.Png("2740.png"), run.Png("2741.png"), run.Png("2742.png"));
  ASSERT_TRUE(BrokerContentRunSteps(run, steps));
  for (const char* name : {"second.png", "2740.png", "2741.png", "2742.png"}) Keep(run.Png(name), name);
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2743")) << run.said.toStdString();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2740")) << run.said.toStdString();
  EXPECT_EQ(run.sim.RecordLines("http-get", "/iPhone/video/category.html").size(), 1u);
  EXPECT_FALSE(run.sim.RecordLines("http-get", "/iPhone/video/list/v1.html?start=0&count=10").empty());
  // Three pictures, each fetched once; the rows sharing one find it in the cache.
  for (const char* picture : {"/iPhone/video/picture/0.png", "/iPhone/video/picture/1.png"})
    EXPECT_EQ(run.sim.RecordLines("http-get", picture).size(), 1u) << picture;
  const QImage list(run.Png("2741.png"));
  ASSERT_FALSE(list.isNull());
  // The first row's picture in vz-sim's red.
  const QColor first = list.pixelColor(40, 64 + 32);
  EXPECT_GT(first.red(), 150);
  EXPECT_LT(first.green(), 100);
  EXPECT_TRUE(run.said.contains(R"("videoId":"v1-0")")) << run.said.toStdString();
  EXPECT_FALSE(run.sim.RecordLines("http-get", "/iPhone/video/view/v1-0.html").empty());
  EXPECT_FALSE(run.sim.RecordLines("http-get", "/iPhone/video/fitted?width=300&height=320").empty());
}

TEST(BrokerContentTest, InvestorProtectionOpensItsCategoriesListAndHtmlBody) {
  BrokerRun run;
  const QString steps = QString(
                            "settle\ntap 40 355\nsettle\nshot %1\n"
                            "tap 160 86\nsettle\nshot %2\n"
                            "tap 160 96\nsettle\nshot %3\n")
                            .arg(run.Png("2749.png"), run.Png("2750.png"), run.Png("2751.png"));
  ASSERT_TRUE(BrokerContentRunSteps(run, steps));
  for (const char* name : {"2749.png", "2750.png", "2751.png"}) Keep(run.Png(name), name);
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2749")) << run.said.toStdString();
  // String 10045's categories, read under "result" by "name" and "seq".
  EXPECT_EQ(run.sim.RecordLines("http-get", "/qszx/front/public/category.php").size(), 1u);
  EXPECT_TRUE(run.said.contains(R"(GoToPageWithId 2750 {"name":"风险提示","seq":"s1"})"))
      << run.said.toStdString();
  EXPECT_EQ(run.sim.RecordLines("http-get", "/qszx/front/public/list.php?seq=s1&pageNo=0").size(), 1u);
  EXPECT_TRUE(run.said.contains(R"("content":"s1-1")")) << run.said.toStdString();
  EXPECT_EQ(run.sim.RecordLines("http-get", "/qszx/front/public/article.php?file=s1-1").size(), 1u);
  // The body's own HTML stays in its view: the outside link is not followed.
  EXPECT_TRUE(run.sim.RecordLines("http-get", "/qszx/outside.html").empty());
}

// Back from a category's list (风险提示) shows the categories again, not the home page.
TEST(BrokerContentTest, BackFromAProtectionListShowsItsCategories) {
  BrokerRun run;
  const QString steps = QString(
                            "settle\ntap 40 355\nsettle\nfront 2749\nsettle\n"
                            "tap 160 86\nsettle\nfront 2750\nsettle\n"
                            "tap 40 42\nsettle\nfront 2749\nsettle\nshot %1\n")
                            .arg(run.Png("back.png"));
  ASSERT_TRUE(BrokerContentRunSteps(run, steps));
  Keep(run.Png("back.png"), "2749_back.png");
  EXPECT_TRUE(run.said.contains(R"(GoToPageWithId 2750 {"name":"风险提示","seq":"s1"})"))
      << run.said.toStdString();
}

// Back from a category's list on 2752, the tapped row shows no selection any more.
TEST(BrokerContentTest, ACategoryRowIsNoLongerChosenOnceBack) {
  BrokerRun run;
  const QString steps = QString(
                            "settle\ntap 120 355\nsettle\ntap 160 86\nsettle\n"
                            "tap 40 42\nsettle\nshot %1\n")
                            .arg(run.Png("back.png"));
  ASSERT_TRUE(BrokerContentRunSteps(run, steps));
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2752")) << run.said.toStdString();
  const QImage back(run.Png("back.png"));
  ASSERT_FALSE(back.isNull());
  Keep(run.Png("back.png"), "2752_back.png");
  // The first row (under the bar) on the list's white, none of the selection's blue.
  const int blue = vztest::CountPixelsWhere(back, QRect(0, 68, 320, 36), [](const QColor& c) {
    return c.blue() > 150 && c.red() < 120 && c.blue() - c.red() > 60;
  });
  EXPECT_LT(blue, 50);
}

}  // namespace

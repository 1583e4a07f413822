// The push message centre of the real program against vz-sim's message service, by taps: the home page's
// 消息 opens the column 私信 (2722), which asks for the newest 20 and shows them under day headers with the
// button row; a pull asks for newer ones (none come), the button row for the next 20 (a gzip answer);
// a price warning opens the detail 2726 natively and back on the column nothing is asked again; an
// article then opens the detail as a web page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <string>

#include "market_journey.h"
#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kUser =
    "session number 258\n"
    "session passport-text \"account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";

const char kHomeMessages[] = "tap 40 282\n";  // 消息, third row, first column of the first screen
const char kPull[] = "drag 160 150 160 420 600\n";
const char kUp[] = "drag 160 420 160 80 300\n";
// At the list's bottom: the button row is the last row above the tab bar, the 19th message (a price
// warning) two rows above it.
const char kNextButton[] = "tap 160 407\n";
const char kWarningRow[] = "tap 160 270\n";
const char kMessageCentreBack[] = "tap 45 42\n";
const char kArticleRow[] = "tap 160 330\n";  // the 20th message, an article, below the warning

struct MessageRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;
  // The column's cache file after the run.
  std::string cache;
};

QString MessageCentreShot(const MessageRun& run, const char* name) {
  return QString::fromStdString(run.dir.File(std::string(name) + ".png"));
}

void RunMessages(MessageRun& run, const std::string& steps) {
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kUser));
  ASSERT_TRUE(ports);
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  vztest::ProgramProcess app(run.dir.path(), ports->quote, ports->http);
  QStringList args = {"--quit-after",
                      "90",
                      "--shot",
                      "2790",
                      MessageCentreShot(run, "end"),
                      "--shot-steps",
                      QString::fromStdString(run.dir.File("steps.txt"))};
  args << vzjourney::kGuidesSeen;
  ASSERT_TRUE(app.Start(args));
  ASSERT_TRUE(app.WaitForEnd(120000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  run.said = app.Said();
  run.cache = vztest::ReadWholeFile(app.DocumentFile("2722_10001_msgInfo.plist"));
  if (const char* keep = getenv("VZ_MESSAGE_SHOTS"))
    for (const QString& png : QDir(run.dir.path().c_str()).entryList({"*.png"}))
      QFile::copy(QString::fromStdString(run.dir.File(png.toStdString())), QString(keep) + "/" + png);
}

std::vector<std::string> Lists(const MessageRun& run, const std::string& part) {
  return run.sim.RecordLines("http-get", "/message/list?" + part);
}

TEST(MessageCentreTest, TheHomePageOpensTheColumnWhichPullsPagesOnAndOpensAWarning) {
  MessageRun run;
  auto shot = [&run](const char* name) {
    return "shot " + MessageCentreShot(run, name).toStdString() + "\n";
  };
  std::string steps = std::string("settle\n") + kHomeMessages + "settle\n" + shot("centre") + kPull +
                      "settle\n" + shot("pulled") + kUp + "settle\n" + kUp + "settle\n" + kUp + "settle\n" +
                      kUp + "settle\n" + shot("bottom") + kNextButton + "settle\n" + shot("next") +
                      kWarningRow + "settle\n" + shot("detail") + kMessageCentreBack + "settle\n" +
                      shot("back") + kArticleRow + "settle\n" + shot("article");
  ASSERT_NO_FATAL_FAILURE(RunMessages(run, steps));
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2722")) << run.said.toStdString();

  // The appearance asks for the newest, the pull for newer than the first shown, the button row for older
  // than the last; coming back from the detail asks nothing.
  const std::vector<std::string> all = Lists(run, "");
  ASSERT_EQ(all.size(), 3u) << run.said.toStdString();
  EXPECT_NE(all[0].find("account=13800000000&userid=10001&time=0&reqtype=new&column=1"), std::string::npos);
  EXPECT_NE(all[1].find("reqtype=new&column=1"), std::string::npos);
  EXPECT_EQ(all[1].find("time=0&"), std::string::npos);
  EXPECT_NE(all[2].find("reqtype=old&column=1"), std::string::npos);

  // The 19th message, a price warning, opens natively.
  const QRegularExpressionMatch opened =
      QRegularExpression(QStringLiteral("GoToPageWithId 2726 (\\{.*\\})")).match(run.said);
  ASSERT_TRUE(opened.hasMatch()) << run.said.toStdString();
  EXPECT_TRUE(opened.captured(1).contains(QStringLiteral("\"isGuJia\":\"1\"")));
  EXPECT_TRUE(opened.captured(1).contains(QStringLiteral("\"rtime\":\"20")))
      << opened.captured(1).toStdString();
  EXPECT_TRUE(opened.captured(1).contains(QStringLiteral("\"title\":\"")));
  // Then the 20th, an article, opens as a web page at the detail address of its seq.
  EXPECT_TRUE(run.said.contains(QStringLiteral("GoToPageWithId 2726 {\"isGuJia\":\"0\",\"seq\":\"22020\"}")))
      << run.said.toStdString();
  EXPECT_FALSE(run.sim.RecordLines("http-get", "/message/detail.html?seq=22020&ver=").empty());
  // The list is kept for the column and user: its first 20, up to the 20th's article (seq 22020), not
  // the next article (the 23rd, seq 22023).
  EXPECT_NE(run.cache.find("<array>"), std::string::npos);
  EXPECT_NE(run.cache.find("<string>22020</string>"), std::string::npos);
  EXPECT_EQ(run.cache.find("22023"), std::string::npos);
  run.sim.Stop();

  // A day header over the first rows; the next 20 shown (the 21st row below the 20th); the opened
  // warning's title grey once back, black before.
  const QRect header(0, 118, 320, 14), warningTitle(10, 244, 290, 18), lastRow(10, 376, 290, 18);
  EXPECT_GT(vztest::CountPixelsWhere(QImage(MessageCentreShot(run, "centre")), header,
                                     [](const QColor& c) { return c.lightness() < 140; }),
            1500);
  auto dark = [](const QColor& c) { return c.lightness() < 60; };
  EXPECT_GT(vztest::CountPixelsWhere(QImage(MessageCentreShot(run, "next")), lastRow, dark), 60);
  EXPECT_GT(vztest::CountPixelsWhere(QImage(MessageCentreShot(run, "next")), warningTitle, dark), 60);
  EXPECT_LT(vztest::CountPixelsWhere(QImage(MessageCentreShot(run, "back")), warningTitle, dark), 10);
}

}  // namespace

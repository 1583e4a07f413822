// Pushed news and fired price warnings in the real program against vz-sim: a news item the app is
// launched from (--push-payload) opens the reader 2728 as a pop-up on its article, sized by the size file,
// whose page-jump link opens the stock's time-sharing page; and price warnings that fire reach the user
// as messages of the message centre's 预警 column and, once vz-sim knows the app's push socket, as a push
// alert.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <optional>
#include <string>

#include "market_journey.h"
#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

const std::string kUser =
    "session number 258\n"
    "session passport-text \"account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";

struct PushRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  std::optional<vztest::SimPorts> ports;
  QString said;
};

QString Shot(const PushRun& run, const char* name) {
  return QString::fromStdString(run.dir.File(std::string(name) + ".png"));
}

std::string ShotStep(const PushRun& run, const char* name) {
  return "shot " + Shot(run, name).toStdString() + "\n";
}

void KeepShots(const PushRun& run) {
  if (const char* keep = getenv("VZ_PUSH_NEWS_SHOTS"))
    for (const QString& png : QDir(run.dir.path().c_str()).entryList({"*.png"}))
      QFile::copy(QString::fromStdString(run.dir.File(png.toStdString())), QString(keep) + "/" + png);
}

TEST(PushNewsTest, ALaunchNewsItemOpensTheReaderOnItsArticleWhoseJumpLinkOpensTheStock) {
  PushRun run;
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  run.ports = vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kUser));
  ASSERT_TRUE(run.ports);
  const std::string payload = run.dir.File("news.json");
  vztest::WriteWholeFile(payload, R"({"aps":{"alert":"沪指震荡上行"},"seq":"12345&from=push","id":777})");
  const std::string steps = std::string("settle\nwait 4000\nsettle\nwait 1500\nsettle\n") + ShotStep(run, "reader") +
                            "tap 160 255\nsettle\nwait 1500\nsettle\n" + ShotStep(run, "jumped");
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  vztest::ProgramProcess app(run.dir.path(), run.ports->quote, run.ports->http);
  // The reader's text size is the article reader's: 18 in the shared file.
  QDir().mkpath(app.DocumentFolder());
  vztest::WriteWholeFile(app.DocumentFile("webViewFontSize.txt"), "18");
  QStringList args = {"--push-payload", QString::fromStdString(payload), "--quit-after", "60",
                      "--shot", "2790", Shot(run, "end"), "--shot-steps",
                      QString::fromStdString(run.dir.File("steps.txt"))};
  args << vzjourney::kGuidesSeen;
  ASSERT_TRUE(app.Start(args));
  ASSERT_TRUE(app.WaitForEnd(120000));
  run.said = app.Said();
  ASSERT_EQ(app.ExitCode(), 0) << run.said.toStdString();
  KeepShots(run);

  // The push manager opens the reader with its one-article list, the seq cut at its first "&".
  const QRegularExpressionMatch opened =
      QRegularExpression(QStringLiteral("GoToPageWithId 2728 (\\{.*\\})")).match(run.said);
  ASSERT_TRUE(opened.hasMatch()) << run.said.toStdString();
  EXPECT_TRUE(opened.captured(1).contains(R"("EntranceType":"PushManager")")) << opened.captured(1).toStdString();
  EXPECT_TRUE(opened.captured(1).contains(R"("seqAry":["12345"])")) << opened.captured(1).toStdString();
  // The article on the news host at the file's size.
  EXPECT_FALSE(run.sim.RecordLines("http-get", "/m12345/iphone/all_big_").empty()) << run.said.toStdString();
  // Its page-jump link opens the stock's time-sharing page through the reader's own table.
  EXPECT_TRUE(run.said.contains(R"(GoToPageWithId 2214 {"stockCode":"600000"})")) << run.said.toStdString();
  run.sim.Stop();

  // The pop-up shows the article's text under the bar with "关闭" and the three buttons.
  const QImage reader(Shot(run, "reader"));
  ASSERT_FALSE(reader.isNull());
  auto dark = [](const QColor& c) { return c.lightness() < 90; };
  EXPECT_GT(vztest::CountPixelsWhere(reader, QRect(0, 70, 320, 60), dark), 200) << "the article's title";
  EXPECT_GT(vztest::CountPixelsWhere(reader, QRect(190, 20, 130, 44),
                                     [](const QColor& c) { return c.lightness() > 200; }),
            40)
      << "the right buttons";
}

TEST(PushNewsTest, FiredWarningsBecomeWarningColumnMessagesAndAPushAlertOnceTheSocketIsKnown) {
  PushRun run;
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  run.ports = vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kUser));
  ASSERT_TRUE(run.ports);
  // A warning set elsewhere that fires at once: before the app's socket is known, only a message.
  ASSERT_TRUE(run.sim.Control("warning-add 13800000000 600000 b 99999.00"));
  // Home 消息 opens 私信 (2722); a swipe to the left shows 预警 (2723), whose first row opens natively.
  const std::string steps = std::string("settle\nwait 1000\nsettle\ntap 40 282\nsettle\nwait 2000\nsettle\n") +
                            "drag 280 250 40 250 300\nsettle\nwait 2500\nsettle\n" + ShotStep(run, "warnings") +
                            "tap 160 150\nsettle\nwait 1500\nsettle\n" + ShotStep(run, "detail") +
                            "wait 6000\nsettle\n" + ShotStep(run, "alert");
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  vztest::ProgramProcess app(run.dir.path(), run.ports->quote, run.ports->http);
  QStringList args = {"--quit-after", "60", "--shot", "2790", Shot(run, "end"), "--shot-steps",
                      QString::fromStdString(run.dir.File("steps.txt"))};
  args << vzjourney::kGuidesSeen;
  ASSERT_TRUE(app.Start(args));
  // Once the detail is open, vz-sim learns the app's socket and a second warning fires: a push.
  ASSERT_TRUE(app.WaitForSaid("GoToPageWithId 2726", 60000)) << app.Said().toStdString();
  ASSERT_TRUE(run.sim.Control("push-socket 13800000000 " + app.DocumentFile("push.sock")));
  ASSERT_TRUE(run.sim.Control("warning-add 13800000000 000001 b 99999.00"));
  ASSERT_TRUE(app.WaitForEnd(120000));
  run.said = app.Said();
  ASSERT_EQ(app.ExitCode(), 0) << run.said.toStdString();
  KeepShots(run);

  EXPECT_FALSE(run.sim.RecordLines("http-get", "/message/list?account=13800000000&userid=10001&time=0&reqtype=new"
                                               "&column=2")
                   .empty())
      << run.said.toStdString();
  // The first row of 预警 is the warning that fired last, opened as a price warning.
  const QRegularExpressionMatch opened =
      QRegularExpression(QStringLiteral("GoToPageWithId 2726 (\\{.*\\})")).match(run.said);
  ASSERT_TRUE(opened.hasMatch()) << run.said.toStdString();
  EXPECT_TRUE(opened.captured(1).contains(R"("isGuJia":"1")")) << opened.captured(1).toStdString();
  EXPECT_TRUE(opened.captured(1).contains("【股价预警】浦发银行(600000)股价下跌达到99999.00元"))
      << opened.captured(1).toStdString();
  // The second firing reached the app through its push socket: the alert of an app in front.
  EXPECT_TRUE(run.said.contains(QRegularExpression(QStringLiteral("ShowAlert .*【股价预警】平安银行\\(000001\\)股价下跌达到99999.00元"))))
      << run.said.toStdString();
  run.sim.Stop();
}

}  // namespace

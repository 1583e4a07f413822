// Pushed news and fired price warnings in the real program against vz-sim: a news item the app is
// launched from (--push-payload) opens the reader 2728 as a pop-up on its article, sized by the size file
// it shares with the article reader; and price warnings that fire reach the user as messages of the
// message centre's 预警 column and, once vz-sim knows the app's push socket, as a push alert.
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

const std::string kPushNewsUser =
    "session number 258\n"
    "session passport-text \"account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";

struct PushRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  std::optional<vztest::SimPorts> ports;
  QString said;
};

QString PushNewsShot(const PushRun& run, const char* name) {
  return QString::fromStdString(run.dir.File(std::string(name) + ".png"));
}

std::string ShotStep(const PushRun& run, const char* name) {
  return "shot " + PushNewsShot(run, name).toStdString() + "\n";
}

void PushNewsKeepShots(const PushRun& run) {
  const char* keep = getenv("VZ_PUSH_NEWS_SHOTS");
  if (keep && *keep)
    for (const QString& png : QDir(run.dir.path().c_str()).entryList({"*.png"}))
      QFile::copy(QString::fromStdString(run.dir.File(png.toStdString())), QString(keep) + "/" + png);
}

TEST(PushNewsTest, ALaunchNewsItemOpensTheReaderOnItsArticleAtTheSharedTextSize) {
  PushRun run;
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  run.ports = vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kPushNewsUser));
  ASSERT_TRUE(run.ports);
  const std::string payload = run.dir.File("news.json");
  vztest::WriteWholeFile(payload, R"({"aps":{"alert":"沪指震荡上行"},"seq":"12345&from=push","id":777})");
  vztest::ProgramProcess app(run.dir.path(), run.ports->quote, run.ports->http);
  // The reader's text size is the article reader's: 18 in the shared file.
  QDir().mkpath(app.DocumentFolder());
  vztest::WriteWholeFile(app.DocumentFile("webViewFontSize.txt"), "18");
  // The page tool opens the reader too, as it stands; the push comes before or after it.
  vztest::WriteSteps(run.dir.File("steps.txt"),
                     "settle\n" + ShotStep(run, "reader") + "tap 202 42\nsettle\n");
  // The program ends once its steps are done; quit-after is only the bound of a run that hangs.
  ASSERT_TRUE(app.Start({"--push-payload", QString::fromStdString(payload), "--quit-after", "150", "--shot",
                         "2728", PushNewsShot(run, "picker"), "--shot-steps",
                         QString::fromStdString(run.dir.File("steps.txt"))}));
  ASSERT_TRUE(app.WaitForEnd(180000));
  run.said = app.Said();
  // VZ_STEP_TIMES: the steps' times (and the rest said) also for a run that passes.
  if (getenv("VZ_STEP_TIMES")) std::printf("%s", qPrintable(run.said));
  ASSERT_EQ(app.ExitCode(), 0) << run.said.toStdString();
  // The article on the news host at the file's size, loaded by the reader's web view.
  EXPECT_FALSE(run.sim.RecordLines("http-get", "/m12345/iphone/all_big_").empty()) << run.said.toStdString();

  // The push manager opens the reader with its one-article list, the seq cut at its first "&".
  const QRegularExpressionMatch opened =
      QRegularExpression(QStringLiteral("GoToPageWithId 2728 (\\{\".*\\})")).match(run.said);
  ASSERT_TRUE(opened.hasMatch()) << run.said.toStdString();
  EXPECT_TRUE(opened.captured(1).contains(R"("EntranceType":"PushManager")"))
      << opened.captured(1).toStdString();
  EXPECT_TRUE(opened.captured(1).contains(R"("seqAry":["12345"])")) << opened.captured(1).toStdString();
  EXPECT_TRUE(opened.captured(1).contains(R"("selectedRow":0)")) << opened.captured(1).toStdString();
  // The article's page asked only its own address: no command link ran by itself.
  EXPECT_TRUE(run.sim.RecordLines("http-get", "/message/page/900").empty());
  run.sim.Stop();
  PushNewsKeepShots(run);

  // The pop-up shows the article under the bar with "关闭" and the three buttons; the size button opens
  // the picker over it.
  const QImage reader(PushNewsShot(run, "reader"));
  ASSERT_FALSE(reader.isNull());
  auto dark = [](const QColor& c) { return c.lightness() < 90; };
  EXPECT_GT(vztest::CountPixelsWhere(reader, QRect(0, 70, 320, 40), dark), 200) << "the article's title";
  EXPECT_GT(vztest::CountPixelsWhere(reader, QRect(185, 25, 130, 34),
                                     [](const QColor& c) { return c.lightness() > 200; }),
            80)
      << "the right buttons";
  const QImage picker(PushNewsShot(run, "picker"));
  EXPECT_GT(vztest::CountPixelsWhere(picker, QRect(0, 300, 320, 180), dark),
            vztest::CountPixelsWhere(reader, QRect(0, 300, 320, 180), dark) + 2000)
      << "the picker's panel";
}

TEST(PushNewsTest, FiredWarningsBecomeWarningColumnMessagesAndAPushAlertOnceTheSocketIsKnown) {
  PushRun run;
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  run.ports = vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kPushNewsUser));
  ASSERT_TRUE(run.ports);
  // A warning set elsewhere that fires at once: before the app's socket is known, only a message.
  ASSERT_TRUE(run.sim.Control("warning-add 13800000000 600000 b 99999.00"));
  // Home 消息 opens 私信 (2722); a swipe to the left shows 预警 (2723), whose first row opens natively.
  // After the detail the steps wait for the push alert (its title 推送消息): short drags on the detail
  // until it shows, however long the push takes on a busy machine.
  const std::string steps = std::string("settle\ntap 40 282\nsettle\n") + "tap 150 85\nsettle\n" +
                            ShotStep(run, "warnings") + "tap 160 150\nsettle\n" + ShotStep(run, "detail") +
                            "settle\nseek-text 160 300 160 270 推送消息\nsettle\n" + ShotStep(run, "alert");
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  vztest::ProgramProcess app(run.dir.path(), run.ports->quote, run.ports->http);
  const std::string texts = run.dir.File("texts.txt");
  QStringList args = {"--quit-after",
                      "150",
                      "--shot",
                      "2790",
                      PushNewsShot(run, "end"),
                      "--shot-steps",
                      QString::fromStdString(run.dir.File("steps.txt")),
                      "--shot-texts",
                      QString::fromStdString(texts)};
  args << vzjourney::kGuidesSeen;
  ASSERT_TRUE(app.Start(args));
  // Once the detail is open and drawn (its texts beside its picture), vz-sim learns the app's socket and a
  // second warning fires: a push.
  ASSERT_TRUE(app.WaitForSaid(PushNewsShot(run, "detail"), 120000)) << app.Said().toStdString();
  ASSERT_TRUE(run.sim.Control("push-socket 13800000000 " + app.DocumentFile("push.sock")));
  ASSERT_TRUE(run.sim.Control("warning-add 13800000000 000001 b 99999.00"));
  ASSERT_TRUE(app.WaitForEnd(180000));
  run.said = app.Said();
  ASSERT_EQ(app.ExitCode(), 0) << run.said.toStdString();
  PushNewsKeepShots(run);

  EXPECT_FALSE(run.sim
                   .RecordLines("http-get",
                                "/message/list?account=13800000000&userid=10001&time=0&reqtype=new"
                                "&column=2")
                   .empty())
      << run.said.toStdString();
  // The first row of 预警 is the warning that fired last, opened as a price warning; the second firing
  // reached the app in front through its push socket: its alert over the detail.
  EXPECT_TRUE(
      run.said.contains(QRegularExpression(QStringLiteral("GoToPageWithId 2726 \\{\"isGuJia\":\"1\""))))
      << run.said.toStdString();
  // Drawn texts come word by word as the lines wrap them.
  auto joined = [](const std::string& drawn) {
    std::string text;
    size_t at = 0;
    while (at < drawn.size()) {
      size_t end = drawn.find('\n', at);
      if (end == std::string::npos) end = drawn.size();
      const std::string line = drawn.substr(at, end - at);
      const size_t bar = line.rfind(" | ");
      if (bar != std::string::npos) text += line.substr(bar + 3);
      at = end + 1;
    }
    return text;
  };
  const std::string detailTexts = vztest::ReadWholeFile(PushNewsShot(run, "detail").toStdString() + ".txt");
  const std::string detail = joined(detailTexts), end = joined(vztest::ReadWholeFile(texts));
  EXPECT_NE(detail.find("【股价预警】浦发银行(600000)股价下跌达到99999.00元"), std::string::npos)
      << detailTexts;
  EXPECT_NE(end.find("【股价预警】平安银行(000001)股价下跌达到99999.00元"), std::string::npos) << end;
  EXPECT_TRUE(run.said.contains("ui: ShowAlert")) << run.said.toStdString();
  run.sim.Stop();
}

}  // namespace

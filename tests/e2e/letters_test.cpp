// The private letters, the detail web page and the message service of the real program against vz-sim,
// reached by taps from the home tab: while a letter waits (the server's timed "9902," text) the
// blinking message-centre button fetches the letters, three open the list 2032 and a row its letter on
// 2727 and the next fetch sends the newest id, one whose address ends with "account=" opens 2727 with
// the account; otherwise the button opens the message list 2795, a row its message on 2796 and "下一条"
// the next one; the banner opens the advert on 2727; the diagnosis page gets the price and change through its
// script, also after a followed link.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

#include <functional>
#include <optional>
#include <string>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

std::string User(const char* account, const char* userId) {
  return std::string("session number 258\nsession passport-text \"account=") + account +
         "\\r\\nuserid=" + userId + "\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";
}
// The account query of the "mx_" accounts gets the timed text "9902,": a letter waits.
const std::string kLetterWaits =
    "answer 2016 0x91 hex:000005003900390030003200"
    "2c000000\n";

// The bar's message-centre button; the first row of a list under the bar, and the one below it.
const char kTapMessageCentre[] = "tap 227 42\nsettle\n";
// An appearance after the letter's signal arrived lets the button blink.
const char kReappear[] = "settle\nopen 2203\nsettle\nopen 2790\nsettle\n";

struct LetterRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;
  int httpPort = 0;
  QString Shot(const char* name) const { return QString::fromStdString(dir.File(name)); }
  QImage Kept(const char* name) const {
    QImage image(Shot(name));
    if (const char* keep = getenv("VZ_HOME_SHOTS")) image.save(QString("%1/e2e_%2").arg(keep, name));
    return image;
  }
  std::string Gets(const char* part) const {
    std::string out;
    for (const std::string& line : sim.RecordLines("http-get", part)) out += line + "\n";
    return out;
  }
};

// Runs the page tool on 2790 with the steps made for the simulator's web port.
bool LettersRunHome(LetterRun& run, const std::string& config, const std::function<QString(int)>& steps,
                    const std::function<void(const QString& documents, int port)>& seed = {}) {
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(config));
  if (!ports) return false;
  run.httpPort = ports->http;
  vztest::ProgramProcess app(run.dir.path(), ports->quote, ports->http);
  if (seed) {
    QDir().mkpath(app.DocumentFolder());
    seed(app.DocumentFolder(), ports->http);
  }
  vztest::WriteSteps(run.dir.File("steps.txt"), steps(ports->http).toStdString());
  // The letters' runs take several pages and appearances: more time than a page shot.
  if (!app.Start({"--quit-after", "100", "--shot", "2790", run.Shot("home.png"), "--shot-steps",
                  QString::fromStdString(run.dir.File("steps.txt"))}))
    return false;
  if (!app.WaitForEnd(150000) || !app.NormalExit() || app.ExitCode() != 0) {
    ADD_FAILURE() << app.Said().toStdString();
    return false;
  }
  run.said = app.Said();
  run.sim.Stop();
  return true;
}

// Dark title pixels of a list row: the unread title is near black, the read one grey.
int DarkPixels(const QImage& image, int top) {
  int dark = 0;
  for (int y = top + 8; y < top + 28; ++y)
    for (int x = 10; x < 200; ++x)
      if (qGray(image.pixel(x, y)) < 80) ++dark;
  return dark;
}

TEST(LettersTest, ThreeWaitingLettersOpenTheListWhoseRowsTurnGreyOnceRead) {
  LetterRun run;
  ASSERT_TRUE(LettersRunHome(run, User("mx_three", "10003") + kLetterWaits, [&](int) {
    return QString(kReappear) + kTapMessageCentre + "shot " + run.Shot("list.png") +
           "\ntap 100 142\nsettle\nshot " + run.Shot("letter.png") + "\ntap 30 42\nsettle\nshot " +
           run.Shot("back.png") +
           // Closed: the next waiting letter's fetch sends the newest id and finds nothing newer.
           "\ntap 30 42\nsettle\n" + kReappear + kTapMessageCentre;
  }));
  EXPECT_FALSE(run.Gets("reqtype=getletters&username=mx_three&userid=10003&platform=iphone&id=303").empty())
      << run.Gets("/push/");
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2722")) << run.said.toStdString();
  EXPECT_NE(
      run.Gets("/push/interface/?reqtype=getletters&username=mx_three&userid=10003&platform=iphone&id=0")
          .size(),
      0u)
      << run.Gets("/push/");
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2032")) << run.said.toStdString();
  EXPECT_TRUE(run.said.contains(R"("TYPE":"LetterView")")) << run.said.toStdString();
  EXPECT_FALSE(run.Gets("/letters/page.html?id=302").empty()) << run.Gets("/letters/");
  const QImage list = run.Kept("list.png");
  const QImage back = run.Kept("back.png");
  ASSERT_FALSE(list.isNull() || back.isNull());
  run.Kept("letter.png");
  // Back from the letter its row is grey, the others stay dark.
  EXPECT_GT(DarkPixels(list, 64 + 52), 20);
  EXPECT_EQ(DarkPixels(back, 64 + 52), 0);
  EXPECT_GT(DarkPixels(back, 64), 20);
}

TEST(LettersTest, TheDemoUserIsToldOfItsLettersAndReadsThemByTaps) {
  LetterRun run;
  // vz-sim's own signal: the second push tick after the app's personal-mail registration.
  ASSERT_TRUE(
      LettersRunHome(run, User("simuser", "10001") + "push-interval 300\nletters-signal 2\n", [&](int) {
        // 自选 (and the tap that takes its first-use guide away), then 首页 again: its button blinks.
        return QString(
                   "settle\ntap 160 455\nsettle\ntap 160 240\nsettle\n"
                   "tap 32 455\nsettle\n") +
               kTapMessageCentre + "shot " + run.Shot("demo_list.png") + "\ntap 100 90\nsettle\nshot " +
               run.Shot("demo_letter.png") + "\ntap 30 42\nsettle\nshot " + run.Shot("demo_back.png") + "\n";
      }));
  EXPECT_FALSE(run.sim.RecordLines("letters-signal", "account=simuser").empty())
      << "vz-sim said letters wait";
  EXPECT_FALSE(run.Gets("reqtype=getletters&username=simuser&userid=10001&platform=iphone&id=0").empty())
      << run.Gets("/push/");
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2032 {\"LetterList\":[{\"id\":\"403\""))
      << run.said.toStdString();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2727 {\"TYPE\":\"LetterView\"")) << run.said.toStdString();
  EXPECT_FALSE(run.Gets("/letters/page.html?id=403").empty()) << "the first row's letter";
  // The list's rows, the letter read (now grey), and 返回 back on the list.
  const QImage list = run.Kept("demo_list.png"), back = run.Kept("demo_back.png");
  ASSERT_FALSE(list.isNull());
  EXPECT_GT(DarkPixels(list, 64), 40) << "the first letter waits unread";
  EXPECT_GT(DarkPixels(list, 116), 40) << "the second letter";
  ASSERT_FALSE(back.isNull());
  EXPECT_LT(DarkPixels(back, 64), DarkPixels(list, 64)) << "back on the list, the read letter is grey";
}

TEST(LettersTest, OneLetterForTheAccountOpensItsPageWithTheAccount) {
  LetterRun run;
  ASSERT_TRUE(LettersRunHome(run, User("mx_one", "10001") + kLetterWaits, [&](int) {
    return QString(kReappear) + kTapMessageCentre + "settle\nshot " + run.Shot("letter.png") + "\n";
  }));
  EXPECT_TRUE(run.said.contains(R"("TYPE":"HomePage")")) << run.said.toStdString();
  EXPECT_FALSE(run.Gets("/letters/page.html?id=201&account=mx_one").empty()) << run.Gets("/letters/");
  const QImage letter = run.Kept("letter.png");
  ASSERT_FALSE(letter.isNull());
  EXPECT_EQ(letter.pixelColor(300, 400), QColor(Qt::white));
}

TEST(LettersTest, WithoutAWaitingLetterTheButtonOpensTheMessageListAndItsMessages) {
  LetterRun run;
  ASSERT_TRUE(LettersRunHome(run, User("13812345678", "10001"), [&](int) {
    return QString(kTapMessageCentre) + "shot " + run.Shot("messages.png") + "\ntap 100 154\nsettle\n" +
           "shot " + run.Shot("message.png") + "\ntap 240 408\nsettle\nshot " + run.Shot("next.png") + "\n";
  }));
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2795")) << run.said.toStdString();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2796")) << run.said.toStdString();
  const std::string asked =
      run.Gets("/message/rs/msgs/list?imid=10001&&stationType=SJ&page.size=20&page.page=1&time=");
  ASSERT_FALSE(asked.empty()) << run.Gets("/message/");
  EXPECT_TRUE(run.Gets("/push/interface/").empty());
  const QImage list = run.Kept("messages.png");
  const QImage message = run.Kept("message.png");
  const QImage next = run.Kept("next.png");
  ASSERT_FALSE(list.isNull() || message.isNull() || next.isNull());
  // The next message's title differs from the opened one's.
  EXPECT_NE(message.copy(0, 64, 320, 50), next.copy(0, 64, 320, 50));
}

TEST(LettersTest, TheBannerOpensItsAdvertOnTheDetailPage) {
  LetterRun run;
  // An advert the home screen has already: its address and picture, fetched just now.
  const auto seed = [](const QString& documents, int port) {
    QSettings defaults(documents + "/vztolva.ini", QSettings::IniFormat);
    defaults.setValue("advUrl", QString("http://127.0.0.1:%1/ad/advert1.html").arg(port));
    defaults.setValue("advID", "1");
    QImage picture(320, 50, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    defaults.setValue("adImageData", png);
    defaults.setValue("adUpdateDate", static_cast<qint64>(QDateTime::currentSecsSinceEpoch()));
  };
  ASSERT_TRUE(LettersRunHome(
      run, User("13812345678", "10001"),
      [&](int) { return QString("settle\ntap 160 89\nsettle\nshot ") + run.Shot("advert.png") + "\n"; },
      seed));
  EXPECT_FALSE(run.Gets("/ad/advert1.html").empty()) << run.Gets("/ad/");
  EXPECT_TRUE(run.said.contains(R"("TYPE":"advPage")")) << run.said.toStdString();
  ASSERT_FALSE(run.Kept("advert.png").isNull());
}

TEST(LettersTest, TheDiagnosisPageGetsThePriceAndChangeAfterEachLoad) {
  LetterRun run;
  ASSERT_TRUE(LettersRunHome(run, User("13812345678", "10001"), [&](int port) {
    return QString(
               "settle\nopen 2727 TYPE=DiagnosisStock newPrice=10.50 newChange=+0.21 "
               "detailURL=http://127.0.0.1:%1/diagnosestock/html/600000.html?platform=iphone\n"
               "settle\nshot %2\ntap 100 110\nsettle\n")
        .arg(port)
        .arg(run.Shot("diagnosis.png"));
  }));
  const std::string seen = run.Gets("/diagnosestock/seen?price=10.50&change=%2B0.21");
  EXPECT_NE(seen.find("page=%2Fdiagnosestock%2Fhtml%2F600000.html"), std::string::npos)
      << run.Gets("/diagnosestock");
  EXPECT_NE(seen.find("page=%2Fdiagnosestock%2Fhtml%2Fmore.html"), std::string::npos)
      << run.Gets("/diagnosestock");
  // The script runs on the server's pages only, never on the blank page the view starts with.
  EXPECT_FALSE(run.said.contains("setStockPrice is not defined")) << run.said.toStdString();
  ASSERT_FALSE(run.Kept("diagnosis.png").isNull());
}

}  // namespace

// The home tab of the real program against vz-sim, used by taps: page 2790 with its banner and the
// registered user's masked mobile number; the first screen's buttons and the search button open their
// pages; a swipe shows the second screen, whose settings entry and panel buttons open their pages (in their
// tabs, and 返回 or the home tab comes back); a swipe on the portal's
// page pages on, and the bar keeps the name and its buttons while the portal shows; an "mx_" account asks the
// account service and shows the number of its answer; and a first start shows the introduction, whose
// begin button ends the first use and starts the app.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTcpSocket>

#include <optional>
#include <string>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

// Runs with a passport of their own log a registered account in.
const std::string kHomePageMobileUser =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";
// The simulated account service knows this "mx_" account's mobile number.
const std::string kMxUser =
    "session number 258\nsession passport-text "
    "\"account=mx_alice\\r\\nuserid=10002\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "answer 2016 xml account-query\n";

// A 320 x 480 window: status bar 20, navigation bar 44, then the page; the first screen's banner is 50
// high and its buttons sit in rows of 70 on columns of 80.
const QRect kBanner(0, 64, 320, 50);
// A point of the second screen's grey: the empty cell after its last entry.
const QPoint kSecondScreenGround(300, 250);
// Right of the avatar, over the login button.
const QRect kHomePageNameArea(45, 26, 125, 32);
QString HomePageTap(int row, int column) {
  return QString("tap %1 %2\nsettle\n").arg(40 + 80 * column).arg(64 + 52 + 70 * row + 26);
}
// The report of the last page switch comes out while later steps run.
const char kTapSearch[] = "tap 295 42\nsettle\nopen 2790\nsettle\n";
const char kBackHome[] = "open 2790\nsettle\n";

struct HomeRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QImage image;
  QString said;
};

// Runs the page tool on 2790 with steps; seed lays the advert switch's file into the document folder.
bool HomePageRunHome(HomeRun& run, const std::string& config, const QString& steps, bool switchOn = false,
                     bool firstUse = false) {
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(config));
  if (!ports) return false;
  vztest::ProgramProcess app(run.dir.path(), ports->quote, ports->http);
  app.SetFirstUse(firstUse);
  if (switchOn) {
    QDir().mkpath(app.DocumentFolder());
    QFile::copy(QString(vztest::SourceDir()) + "/tests/fixtures/home/switch_on/adInfo.plist",
                app.DocumentFolder() + "/adInfo.plist");
  }
  vztest::WriteSteps(run.dir.File("steps.txt"), steps.toStdString());
  const QString png = QString::fromStdString(run.dir.File("home.png"));
  if (!app.Start({"--quit-after", "60", "--shot", "2790", png, "--shot-steps",
                  QString::fromStdString(run.dir.File("steps.txt"))}))
    return false;
  if (firstUse && !app.WaitForSaid("logged in to the quote server", 60000)) return false;
  if (!app.WaitForEnd(90000) || !app.NormalExit() || app.ExitCode() != 0) {
    ADD_FAILURE() << app.Said().toStdString();
    return false;
  }
  run.said = app.Said();
  run.image = QImage(png);
  if (const char* keep = getenv("VZ_HOME_SHOTS")) {
    const QString name =
        QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    static int runs = 0;
    run.image.save(QString("%1/e2e_%2_%3.png").arg(keep, name).arg(runs++));
  }
  return !run.image.isNull();
}

int Colours(const QImage& image, const QRect& area) {
  QSet<QRgb> seen;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2) seen.insert(image.pixel(x, y));
  return seen.size();
}

TEST(HomePageTest, TheHomeTabShowsTheBannerAndTheMaskedMobileNumber) {
  HomeRun mobile;
  ASSERT_TRUE(HomePageRunHome(mobile, kHomePageMobileUser, "settle\n"));
  mobile.sim.Stop();
  // The banner is one of the bundle's pictures (a colour band with a chart), not the page background.
  EXPECT_GT(Colours(mobile.image, kBanner), 20);
  // "1381*****78" runs far wider than "登录", "simuser" or "mx_alice".
  EXPECT_GT(vztest::LightTextSpan(mobile.image, kHomePageNameArea), 55);
  // A mobile account asks the account service nothing.
  EXPECT_TRUE(mobile.sim.RecordLines("recv", "[2050]\\r\\nid=2016").empty());

  HomeRun plain;
  ASSERT_TRUE(HomePageRunHome(plain, "", "settle\n"));
  plain.sim.Stop();
  EXPECT_LT(vztest::LightTextSpan(plain.image, kHomePageNameArea), 55);
}

// A picture vz-sim's web face serves at path; null unless the answer is 200.
QImage ServedPicture(int httpPort, const QByteArray& path) {
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", static_cast<quint16>(httpPort));
  if (!socket.waitForConnected(5000)) return QImage();
  socket.write("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
  QByteArray answer;
  while (socket.waitForReadyRead(5000)) answer += socket.readAll();
  if (!answer.startsWith("HTTP/1.1 200") && !answer.startsWith("HTTP/1.0 200")) return QImage();
  return QImage::fromData(answer.mid(answer.indexOf("\r\n\r\n") + 4));
}

TEST(HomePageTest, TheAvatarAndTheAdvertAreThePicturesTheServersSend) {
  HomeRun run;
  ASSERT_TRUE(HomePageRunHome(run, kHomePageMobileUser, "notice UpdateAvatarSuccess 20000\nsettle\n"));
  run.sim.Stop();
  EXPECT_FALSE(run.sim.RecordLines("http-get", "/mobile/avatar.png").empty());
  // The avatar at the bar's left: a person (light) on a blue disc, not one colour.
  const QRect avatar(8, 26, 30, 30);
  int blue = 0, light = 0;
  for (int y = avatar.top(); y <= avatar.bottom(); ++y)
    for (int x = avatar.left(); x <= avatar.right(); ++x) {
      const QColor c = run.image.pixelColor(x, y);
      if (c.blue() > 120 && c.blue() > c.red() + 60) ++blue;
      if (c.lightness() > 220) ++light;
    }
  EXPECT_GT(blue, 100) << "the disc";
  EXPECT_GT(light, 60) << "the person";

  // The advert's picture: the banner's 320 by 50 points at twice the scale, a picture, not a block.
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser());
  ASSERT_TRUE(ports);
  const QImage advert = ServedPicture(ports->http, "/vzadmin/banner7.png");
  sim.Stop();
  ASSERT_FALSE(advert.isNull());
  EXPECT_EQ(advert.size(), QSize(640, 100));
  EXPECT_GT(Colours(advert, advert.rect()), 40);
}

TEST(HomePageTest, AnMxAccountShowsTheNumberTheAccountServiceGives) {
  HomeRun run;
  ASSERT_TRUE(HomePageRunHome(run, kMxUser, "settle\n"));
  run.sim.Stop();
  const std::vector<std::string> asked = run.sim.RecordLines(
      "recv",
      "[2050]\\r\\nid=2016\\r\\nhost=auth\\r\\nurl=verify?reqtype=query_account&notcheck=1"
      "&account=mx_alice&mode=2&encoding=gbk");
  EXPECT_FALSE(asked.empty());
  EXPECT_GT(vztest::LightTextSpan(run.image, kHomePageNameArea), 55) << "the masked number replaced mx_alice";
}

TEST(HomePageTest, TheFirstScreensButtonsAndTheSearchButtonOpenTheirPages) {
  HomeRun run;
  // 决策 last: the router's way back from its page to the home page is not this test's.
  const QString steps = QString(kTapSearch) + HomePageTap(0, 1) + kBackHome + HomePageTap(0, 3) + kBackHome +
                        HomePageTap(1, 0) + kBackHome + HomePageTap(1, 2) + kBackHome;
  ASSERT_TRUE(HomePageRunHome(run, kHomePageMobileUser, steps));
  run.sim.Stop();
  for (const char* page : {"GoToPageWithId 2203", "GoToPageWithId 2271", "GoToPageWithId 2784",
                           "GoToPageWithId 2786", R"(GoToPageWithId 2800 {"SearchModel":"chicang"})"})
    EXPECT_TRUE(run.said.contains(page)) << page << "\n" << run.said.toStdString();
}

TEST(HomePageTest, ASwipeShowsThePortalWithTheUsersParameters) {
  HomeRun run;
  const QString steps = QString(
                            "drag 280 250 40 250 300\nsettle\nshot %1\n"
                            "open 2203\nsettle\nopen 2790\nsettle\n")
                            .arg(QString::fromStdString(run.dir.File("portal.png")));
  ASSERT_TRUE(HomePageRunHome(run, kHomePageMobileUser, steps, true));
  run.sim.Stop();
  std::string gets;
  for (const std::string& line : run.sim.RecordLines("http-get", "/ad/mainpage.html?appver="))
    gets += line + "\n";
  EXPECT_NE(gets.find("&for="), std::string::npos) << gets;
  EXPECT_NE(gets.find("&userid=10001"), std::string::npos) << gets;
  // Loaded once: coming back to the home page keeps the portal's page.
  EXPECT_EQ(run.sim.RecordLines("http-get", "/ad/mainpage.html?appver=").size(), 1u) << gets;
  const QImage portal(QString::fromStdString(run.dir.File("portal.png")));
  ASSERT_FALSE(portal.isNull());
  if (const char* keep = getenv("VZ_HOME_SHOTS")) portal.save(QString("%1/e2e_portal.png").arg(keep));
  // The portal's white page where the first screen has its grey buttons.
  EXPECT_EQ(portal.pixelColor(300, 400), QColor(Qt::white));
}

TEST(HomePageTest, ASwipeOnThePortalPagesOnAndTheBarKeepsTheName) {
  HomeRun run;
  const QString steps = QString(
                            "drag 280 250 40 250 300\nsettle\nshot %1\ntap 40 299\nsettle\nshot %3\ntap 30 "
                            "42\nsettle\nshot %4\ndrag 280 250 40 250 300\nsettle\nshot %2\n")
                            .arg(QString::fromStdString(run.dir.File("portal.png")),
                                 QString::fromStdString(run.dir.File("second.png")),
                                 QString::fromStdString(run.dir.File("deeper.png")),
                                 QString::fromStdString(run.dir.File("back.png")));
  ASSERT_TRUE(HomePageRunHome(run, kHomePageMobileUser, steps, true));
  run.sim.Stop();
  const QImage portal(QString::fromStdString(run.dir.File("portal.png")));
  const QImage second(QString::fromStdString(run.dir.File("second.png")));
  ASSERT_FALSE(portal.isNull() || second.isNull());
  if (const char* keep = getenv("VZ_HOME_SHOTS")) {
    portal.save(QString("%1/e2e_portal_bar.png").arg(keep));
    second.save(QString("%1/e2e_portal_swiped.png").arg(keep));
  }
  EXPECT_EQ(portal.pixelColor(300, 400), QColor(Qt::white));
  // The masked number stays on the bar while the portal shows, and comes back with its first page.
  EXPECT_GT(vztest::LightTextSpan(portal, kHomePageNameArea), 40);
  const QImage back(QString::fromStdString(run.dir.File("back.png")));
  ASSERT_FALSE(back.isNull());
  if (const char* keep = getenv("VZ_HOME_SHOTS")) {
    back.save(QString("%1/e2e_portal_back.png").arg(keep));
    QImage(QString::fromStdString(run.dir.File("deeper.png")))
        .save(QString("%1/e2e_portal_deeper.png").arg(keep));
  }
  EXPECT_GT(vztest::LightTextSpan(back, kHomePageNameArea), 40);
  // The bar's message-centre, settings and search buttons too.
  EXPECT_GT(vztest::LightTextSpan(back, QRect(210, 26, 105, 32)), 60);
  // A page deeper the bar has the page's back button in place of the name.
  EXPECT_EQ(vztest::LightTextSpan(QImage(QString::fromStdString(run.dir.File("deeper.png"))),
                                  QRect(95, 26, 75, 32)),
            0);
  EXPECT_FALSE(run.sim.RecordLines("http-get", "/ad/news.html").empty());
  // The swipe on the portal's page shows the next screen, not a scrolled page.
  EXPECT_EQ(second.pixelColor(kSecondScreenGround), QColor(222, 226, 230));
}

TEST(HomePageTest, ASwipeShowsTheSecondScreenWhoseSettingsEntryOpensItsPage) {
  HomeRun run;
  // The screens cycle: a swipe to the right shows the second screen, the portal lying the other way.
  const QString steps = QString("drag 40 250 280 250 300\nsettle\nshot %1\ntap 160 240\nsettle\n")
                            .arg(QString::fromStdString(run.dir.File("second.png")));
  ASSERT_TRUE(HomePageRunHome(run, kHomePageMobileUser, steps, true));
  run.sim.Stop();
  const QImage second(QString::fromStdString(run.dir.File("second.png")));
  ASSERT_FALSE(second.isNull());
  // The second screen's grey beside its last entries, where the first screen has its buttons.
  EXPECT_EQ(second.pixelColor(kSecondScreenGround), QColor(222, 226, 230));
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2007")) << run.said.toStdString();
}

// The second screen's settings, scrolled down to 帮助, their 指标设置 pop-up and its 关闭: the settings
// show again in the home tab where the user left them, so 帮助 is tapped without a drag.
TEST(HomePageTest, TheIndicatorsCloseItemShowsTheSecondScreensSettingsWhereTheyWereLeft) {
  HomeRun run;
  const QString steps =
      "drag 40 250 280 250 300\nsettle\ntap 160 240\nsettle\nfront 2007 tab=0\n"
      "seek-text 160 400 160 300 帮助\ntap-text 指标设置\nsettle\nfront 6000\ntap 44 42\nsettle\n"
      "front 2007 tab=0\ntap-text 帮助\nsettle\nfront 2008 tab=0\n";
  ASSERT_TRUE(HomePageRunHome(run, kHomePageMobileUser, steps, true));
  run.sim.Stop();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 6000")) << run.said.toStdString();
}

// The second screen's panel: its buttons in order, in rows of 70 under a 10-point margin, on five
// columns of 64.
QString HomePagePanelTap(int index) {
  return QString("tap %1 %2\nsettle\n").arg(32 + 64 * (index % 5)).arg(64 + 10 + 70 * (index / 5) + 26);
}
const char kSwipeToSecondScreen[] = "drag 40 250 280 250 300\nsettle\n";
// Back from a page of the home tab, and home from another tab (the home tab shows the first screen again).
const char kPanelBack[] = "tap 30 43\nsettle\nfront 2790 tab=0\n";
const char kPanelHomeTab[] = "tap 32 455\nsettle\nfront 2790 tab=0\n";

TEST(HomePageTest, ThePanelOpensEachPageInItsTabAndTheWayBackReturns) {
  HomeRun run;
  struct Button {
    int index, page, tab;
  };
  // The market pages open in the market tab, the news list in the news tab, the rest above the home page.
  const Button buttons[] = {{0, 2201, 2}, {1, 2202, 1}, {2, 2203, 1}, {3, 2204, 1}, {4, 2271, 0},
                            {5, 2786, 0}, {6, 2784, 0}, {7, 2782, 0}, {8, 2701, 4}};
  QString steps = kSwipeToSecondScreen;
  QStringList backShots;
  for (const Button& b : buttons) {
    steps += HomePagePanelTap(b.index) + QString("front %1 tab=%2\n").arg(b.page).arg(b.tab);
    // The self-selected list's first-use guide lies over the window, tab bar included: a tap takes it away.
    if (b.page == 2201) steps += "tap 160 240\nsettle\n";
    if (b.tab == 0) {
      steps += kPanelBack;
    } else {
      steps += kPanelHomeTab;
      if (b.page == 2202) steps += "shot " + QString::fromStdString(run.dir.File("home.png")) + "\n";
      steps += kSwipeToSecondScreen;
    }
    backShots << QString::fromStdString(run.dir.File("back" + std::to_string(b.page) + ".png"));
    steps += "shot " + backShots.last() + "\n";
  }
  ASSERT_TRUE(HomePageRunHome(run, kHomePageMobileUser, steps, true));
  run.sim.Stop();
  for (const Button& b : buttons)
    EXPECT_TRUE(run.said.contains(QString("GoToPageWithId %1 {}").arg(b.page))) << b.page;
  // The home tab from another tab shows the first screen with its banner, not the screen before the
  // second one (the portal).
  EXPECT_GT(Colours(QImage(QString::fromStdString(run.dir.File("home.png"))), kBanner), 20);
  // Back on the second screen each time: its grey beside the settings entries, the panel above them.
  for (const QString& shot : backShots) {
    const QImage back(shot);
    ASSERT_FALSE(back.isNull()) << shot.toStdString();
    EXPECT_EQ(back.pixelColor(kSecondScreenGround), QColor(222, 226, 230)) << shot.toStdString();
    EXPECT_GT(Colours(back, QRect(0, 74, 320, 210)), 20) << shot.toStdString();
  }
}

TEST(HomePageTest, AFirstStartShowsTheIntroductionAndBeginConnects) {
  HomeRun run;
  const QString intro = QString::fromStdString(run.dir.File("intro.png"));
  const QString steps = QString("settle\nshot %1\n").arg(intro) +
                        "drag 300 240 20 240 300\nsettle\n"
                        "drag 300 240 20 240 300\nsettle\n"
                        "drag 300 240 20 240 300\nsettle\n"
                        "drag 300 240 20 240 300\nsettle\n"
                        "tap 162 408\nsettle\nwait-said 30000 logged in to the quote server\n";
  ASSERT_TRUE(HomePageRunHome(run, "", steps, false, true));
  run.sim.Stop();
  const QImage slide(intro);
  ASSERT_FALSE(slide.isNull());
  if (const char* keep = getenv("VZ_HOME_SHOTS")) slide.save(QString("%1/e2e_introduction.png").arg(keep));
  // The first slide's red field over the whole window, tab bar included.
  const QColor corner = slide.pixelColor(10, 470);
  EXPECT_GT(corner.red(), 100);
  EXPECT_LT(corner.green(), 60);
  // The begin button recorded the first use as over, and the app went on to log in.
  QFile defaults(QString::fromStdString(run.dir.File("documents/vztolva.ini")));
  ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
  EXPECT_TRUE(defaults.readAll().contains("FirstUseApp=NO"));
  EXPECT_TRUE(run.said.contains("logged in to the quote server"));
}

}  // namespace

// The feature menus of the real program against vz-sim, driven by the page tool's input steps: on the
// feature tables page (2786) a tap on the cloud-parameter row opens the stock K-line page 2216 for the
// build's default stock 600000 with the cloud MACD chosen (its indicator button shows another caption
// than the page opened on its own); an unregistered user gets the login alert instead, whose "确定" alone
// opens the login page; back from a row's page shows the feature tables where the user left them; on the
// Level-2 menu (2784) "个股十档买卖" opens the stock page for 600000 on its order book, and its chart rows
// open the time-sharing chart or the K-line with the row's indicator in the lower pane.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"

namespace {

// Row centres on a 320 x 480 window (status bar, navigation bar, then the table).
const char kTapCloudRow[] = "tap 160 112\n";
const char kTapOrderBookRow[] = "tap 160 292\n";
// The K-line page's indicator button under the upper graph.
const QRect kIndicatorButton(7, 320, 40, 22);

// A registered account (a mobile number) in place of the plain simulated user: the cloud row is theirs.
const std::string kFeatureMenusRegisteredUser =
    "push-interval 300\nsession number 258\n"
    "session passport-text \"account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";

const char kKLineAnswers[] = "answer 1251 file kline\nanswer 1280 file stock-head\n";

struct MenuRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QImage image;
};

void RunMenuPage(MenuRun& run, const char* page, const char* code, const std::string& steps,
                 const std::string& answers) {
  const QString png = QString::fromStdString(run.dir.File("page.png"));
  QStringList args = QStringList{"--shot", page, png} + vztest::kKLineGuideSeen;
  if (code) args << "--shot-code" << code;
  if (!steps.empty()) {
    vztest::WriteSteps(run.dir.File("steps.txt"), steps);
    args << "--shot-steps" << QString::fromStdString(run.dir.File("steps.txt"));
  }
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(run.dir, run.sim, kFeatureMenusRegisteredUser + answers, args));
  run.image = QImage(png);
  ASSERT_FALSE(run.image.isNull());
  if (const char* keep = getenv("VZ_MENU_SHOTS")) run.image.save(QString("%1/e2e_%2.png").arg(keep, page));
}

// The same run as RunPageTool, keeping what the program said (the page tool writes every page switch).
QString RunSaying(MenuRun& run, const std::string& config, const char* page, const std::string& steps) {
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(config));
  if (!ports) return QString();
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  vztest::ProgramProcess app(run.dir.path(), ports->quote, ports->http);
  const QString png = QString::fromStdString(run.dir.File("page.png"));
  if (!app.Start({"--quit-after", "60", "--shot", page, png, "--shot-steps",
                  QString::fromStdString(run.dir.File("steps.txt"))}))
    return QString();
  if (!app.WaitForEnd(90000) || !app.NormalExit() || app.ExitCode() != 0) return QString();
  run.image = QImage(png);
  return app.Said();
}

// Whether a request for the id and code came in from the page.
bool AskedFromPage(const vztest::SimProcess& sim, int requestId, const std::string& code, int pageId) {
  const std::vector<std::string> lines =
      sim.RecordLines("recv", "id=" + std::to_string(requestId) + "\\r\\nstockcode=" + code + "\\r\\n");
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(" page=" + std::to_string(pageId) + " ") != std::string::npos;
  });
}

int DifferentPixels(const QImage& a, const QImage& b, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (a.pixelColor(x, y) != b.pixelColor(x, y)) ++count;
  return count;
}

TEST(FeatureMenusTest, TheCloudRowOpensTheStockKLineOfTheDefaultStockWithTheCloudMacd) {
  MenuRun tapped;
  RunMenuPage(tapped, "2786", nullptr, std::string(kTapCloudRow) + "settle\n", kKLineAnswers);
  EXPECT_TRUE(AskedFromPage(tapped.sim, 1251, "600000", 2216)) << "no K-line request for 600000";
  tapped.sim.Stop();

  // The K-line page on its own shows its first indicator; after the row it shows the one the row wrote.
  MenuRun plain;
  RunMenuPage(plain, "2216", "600000", "settle\n", kKLineAnswers);
  plain.sim.Stop();
  ASSERT_EQ(tapped.image.size(), plain.image.size());
  EXPECT_GT(DifferentPixels(tapped.image, plain.image, kIndicatorButton), 40);
}

// The home page's 决策 opens the feature tables; 即时DDE排名, far down them, and 返回: the tables show in the
// home tab where the user left them, so the row is tapped again without a drag; opened anew from the home
// page they are at their top again, as at the first opening.
TEST(FeatureMenusTest, BackFromARowsPageShowsTheFeatureTablesWhereTheyWereLeft) {
  MenuRun run;
  const QString first = QString::fromStdString(run.dir.File("first.png"));
  const QString anew = QString::fromStdString(run.dir.File("anew.png"));
  const std::string toTables = "tap 200 212\nsettle\nfront 2786 tab=0\n";
  const std::string steps = "front 2790 tab=0\n" + toTables + "shot " + first.toStdString() +
                            "\nseek-text 160 400 160 250 即时DDE排名\ntap-text 即时DDE排名\nsettle\n"
                            "front 2256 tab=0\ntap 44 42\nsettle\nfront 2786 tab=0\n"
                            "tap-text 即时DDE排名\nsettle\nfront 2256 tab=0\ntap 44 42\nsettle\n"
                            "front 2786 tab=0\ntap 44 42\nsettle\nfront 2790 tab=0\n" +
                            toTables + "shot " + anew.toStdString() + "\n";
  RunMenuPage(run, "2790", nullptr, steps, "");
  run.sim.Stop();
  const QImage atFirst(first);
  const QImage atAnew(anew);
  ASSERT_FALSE(atFirst.isNull());
  ASSERT_FALSE(atAnew.isNull());
  // The table between the navigation bar and the tab bar (320 x 480 window).
  EXPECT_EQ(DifferentPixels(atFirst, atAnew, QRect(0, 64, 320, 367)), 0);
}

TEST(FeatureMenusTest, AnUnregisteredUserIsAskedToLogInAndOnlyOkOpensTheLoginPage) {
  // The simulated session of the page runs hands out no passport: the account stays empty, and the
  // program offers its login page once by itself after the start.
  const std::string unregistered = "push-interval 300\n" + std::string(kKLineAnswers);
  const QString login = R"(GoToPageWithId 2001 {"Login":"YES"})";
  struct Case {
    const char* steps;
    int logins;
  } cases[] = {
      {"settle\n", 1},
      // The alert's buttons: "取消" at the left, "确定" at the right.
      {"tap 160 112\nsettle\ntap 90 275\nsettle\n", 1},
      {"tap 160 112\nsettle\ntap 228 275\nsettle\n", 2},
  };
  for (const Case& c : cases) {
    MenuRun run;
    const QString said = RunSaying(run, unregistered, "2786", c.steps);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.count(login), c.logins) << c.steps << said.toStdString();
    EXPECT_FALSE(said.contains("GoToPageWithId 2216")) << said.toStdString();
    EXPECT_TRUE(run.sim.RecordLines("recv", "id=1251\\r\\n").empty());
    run.sim.Stop();
  }
}

TEST(FeatureMenusTest, TheLevel2OrderBookRowOpensTheStockPageOnItsBook) {
  MenuRun run;
  RunMenuPage(run, "2784", nullptr, std::string(kTapOrderBookRow) + "settle\n",
              "answer 1280 file stock-head\nanswer 1275 file ten-level\nanswer 1211 file order-book\n");
  EXPECT_TRUE(AskedFromPage(run.sim, 1280, "600000", 2205)) << "no stock page for 600000";
  // The side panel starts on the order book (the ten-level book with this account).
  EXPECT_TRUE(AskedFromPage(run.sim, 1275, "600000", 2205) || AskedFromPage(run.sim, 1211, "600000", 2205));
  // Not on the trade details or the volume statistics.
  EXPECT_FALSE(AskedFromPage(run.sim, 1214, "600000", 2205));
  EXPECT_FALSE(AskedFromPage(run.sim, 1277, "600000", 2205));
  run.sim.Stop();
}

// The index intraday page 2223 as its openers reach it: the Level-2 menu's 大盘分时BBD row.
TEST(FeatureMenusTest, TheIndexIntradayPageOpensFromTheLevel2Menu) {
  struct Way {
    const char* name;
    const char* page;
    const char* code;
    const char* steps;
  };
  const Way ways[] = {
      // 大盘分时BBD, the Level-2 menu's first row.
      {"level2", "2784", nullptr, kTapCloudRow},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    MenuRun run;
    RunMenuPage(run, way.page, way.code, std::string(way.steps) + "settle\n",
                "answer 1249 file fenshi-day\nanswer 1281 file index-head\n");
    const bool shanghai = AskedFromPage(run.sim, 1249, "1A0001", 2223);
    const bool shenzhen = AskedFromPage(run.sim, 1249, "399001", 2223);
    EXPECT_TRUE(shanghai || shenzhen) << "no intraday chart asked from page 2223";
    run.sim.Stop();
  }
}

// Each Level-2 chart row opens its chart with the row's indicator in the lower pane, not the volume: the
// K-lines also where the user's indicator list leaves it out, the time-sharing charts by asking for the
// indicator's column (the second request) and drawing it.
TEST(FeatureMenusTest, TheLevel2ChartRowsOpenTheChartOnTheirIndicator) {
  struct Case {
    const char* row;
    const char* tap;
    int page;
    const char* code;
    int requestId;
    // The lower pane's button, and the start of its value line.
    const char* button;
    const char* value;
  } cases[] = {
      {"大盘分时BBD", "tap 160 112\n", 2223, "1A0001", 1249, "BBD", "净差"},
      {"大盘K线BBD", "tap 160 140\n", 2225, "1A0001", 1251, "BBD", nullptr},
      {"个股分时DDE", "tap 160 184\n", 2214, "600000", 1249, "净量", "净量"},
      {"个股K线DDE", "tap 160 228\n", 2216, "600000", 1251, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    MenuRun run;
    const QString texts = QString::fromStdString(run.dir.File("page.txt"));
    const QString png = QString::fromStdString(run.dir.File("page.png"));
    vztest::WriteSteps(run.dir.File("steps.txt"), std::string(c.tap) + "settle\n");
    ASSERT_NO_FATAL_FAILURE(
        vztest::RunPageTool(run.dir, run.sim,
                            kFeatureMenusRegisteredUser + kKLineAnswers +
                                "answer 1249 file fenshi-day\nanswer 1281 file index-head\n",
                            QStringList{"--shot", "2784", png, "--shot-texts", texts, "--shot-steps",
                                        QString::fromStdString(run.dir.File("steps.txt"))} +
                                vztest::kKLineGuideSeen));
    if (const char* keep = getenv("VZ_MENU_SHOTS"))
      QImage(png).save(QString("%1/e2e_level2_%2.png").arg(keep).arg(c.page));
    EXPECT_TRUE(AskedFromPage(run.sim, c.requestId, c.code, c.page));
    // A time-sharing chart asks for the indicator's column.
    if (c.requestId == 1249)
      EXPECT_FALSE(
          run.sim.RecordLines("recv", "id=1249\\r\\nstockcode=" + std::string(c.code) + "\\r\\ntech=BBD")
              .empty());
    run.sim.Stop();
    const std::vector<vztest::Text> drawn = vztest::ReadTexts(texts);
    ASSERT_FALSE(drawn.empty());
    // A text drawn right of the lower pane's button (x 0 to 40), or anywhere.
    const auto shows = [&](const QString& text, double fromX) {
      return std::any_of(drawn.begin(), drawn.end(), [&](const vztest::Text& t) {
        return vztest::Shown(t) && t.text == text && t.box.left() >= fromX;
      });
    };
    // Not the volume pane: neither its button nor its value line ("量" and its value).
    EXPECT_FALSE(shows(QStringLiteral("成交量"), 0));
    EXPECT_FALSE(shows(QStringLiteral("分时量"), 0));
    EXPECT_FALSE(shows(QStringLiteral("量"), 0));
    if (c.button) EXPECT_TRUE(shows(QString::fromUtf8(c.button), 0));
    // The value line names the pane and shows a value of its column.
    if (c.value) {
      EXPECT_TRUE(shows(QString::fromUtf8(c.value), 45));
      EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const vztest::Text& t) {
        return t.text.contains(QRegularExpression(R"(^:-?[0-9])")) && t.box.top() > 280;
      })) << "no value of the pane";
    }
  }
}

}  // namespace

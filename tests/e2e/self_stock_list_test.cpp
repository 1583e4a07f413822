// The self-selected page of the real program against vz-sim, reached by a tap on the 自选 tab: the list
// asks for the test user's stocks 20 at a time (vz-sim keeps 25 for the user) and shows the first page
// under the add row; a pull past the bottom turns to the last five, and a tap opens the tapped row's
// stock. Pulling the market-index strip down opens the Shanghai composite's chart (request 1249 under
// page 2279). The navigation bar's 编辑 opens the editor, where a row moved to the top and 完成 send the
// new order, and the list comes back in that order.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRectF>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// The self tab's cell of the tab bar (then a tap takes the first-use rotation guide away), the navigation
// bar's right button. A user without a registered account is shown the login page a second after the
// login, on the home tab, before or after the steps begin: the tab is tapped once the app has opened it.
// The list hides its add row on its own 3-s timer: "front 2201 answered" meets the list before that hide,
// a settle after it.
const char kTapSelfTab[] =
    "wait-said 8000 GoToPageWithId 2001\nsettle\ntap 160 455\nfront 2201 answered\ntap 160 240\n"
    "front 2201 answered\n";
const char kTapRightButton[] = "tap 288 43\nsettle\n";
// The test user's list in vz-sim's answers.conf.
const std::vector<std::string> kSeed = {"600000", "600036", "601318", "600519", "000063", "000100", "000858",
                                        "002415", "300059", "601166", "600030", "601398", "601288", "600887",
                                        "000333", "000651", "002594", "300750", "601012", "600276", "601888",
                                        "000725", "002230", "600309", "601628"};

std::string Seed() {
  std::string line = "self-stocks 10001";
  for (const std::string& code : kSeed) line += " " + code;
  return line + "\n";
}

const std::string kSelfStockListAnswers =
    "push-interval 500\n"
    "answer 1202 file self-list\n"
    "answer 1254 file self-stocks\n"
    "answer 1401 text self-stocks\n"
    "answer 1201 file index-bar\n"
    "answer 1249 file fenshi-day\n"
    "answer 1280 file stock-head\n" +
    Seed();

struct SelfRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
};

// Starts on the home page, then the steps.
void SelfStockListRunSteps(SelfRun& run, const std::string& steps) {
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  const QString png = QString::fromStdString(run.dir.File("end.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      run.dir, run.sim, kSelfStockListAnswers,
      {"--shot", "2790", png, "--shot-texts", QString::fromStdString(run.dir.File("end.txt")), "--shot-steps",
       QString::fromStdString(run.dir.File("steps.txt"))}));
}

// One text a step's picture drew: its box and what it says (the page tool writes them beside the picture).
struct DrawnText {
  QRectF box;
  QString text;
};

std::vector<DrawnText> DrawnTexts(const std::string& shot) {
  std::vector<DrawnText> texts;
  QFile file(QString::fromStdString(shot + ".txt"));
  if (!file.open(QIODevice::ReadOnly)) return texts;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    const QStringList parts = line.split(" | ");
    const QStringList box = parts.value(0).split(' ');
    if (parts.size() < 4 || box.size() != 4) continue;
    texts.push_back({QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble()),
                     parts.mid(3).join(" | ")});
  }
  return texts;
}

bool Drew(const std::vector<DrawnText>& texts, const QString& text) {
  return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text == text; });
}

int RedOrGreenButtonPoints(const QImage& image) {
  int points = 0;
  for (int y = 140; y < 420; ++y) {
    const QColor c = image.pixelColor(300, y);
    const bool red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
    const bool green = c.green() > 2 * c.red() + 40 && c.green() > 2 * c.blue() + 40;
    if (red || green) ++points;
  }
  return points;
}

TEST(SelfStockListTest, TheSelfTabShowsTheFirstPageAPullTheNextAndATapOpensTheRowsStock) {
  SelfRun run;
  const std::string first = run.dir.File("first.png");
  std::string steps = kTapSelfTab + ("shot " + first + "\n");
  // Short drags bring the list to its bottom; the long one pulls past it; the turned page's first row is
  // tapped.
  for (int i = 0; i < 8; ++i) steps += "drag 160 400 160 250 300\n";
  steps += "settle\ndrag 160 400 160 120 1000\nsettle\ntap 100 152\nsettle\n";
  SelfStockListRunSteps(run, steps);

  const std::vector<std::string> firstPage =
      run.sim.RecordLines("recv", "id=1202\\r\\nstartrow=0\\r\\nrowcount=20\\r\\n");
  ASSERT_FALSE(firstPage.empty()) << "the tab's page asks for its first 20";
  EXPECT_NE(firstPage.front().find(" page=2201 "), std::string::npos);
  EXPECT_EQ(run.sim.RecordLines("recv", "id=1202\\r\\nstartrow=20\\r\\nrowcount=20\\r\\n").size(), 1u)
      << "one turn to the last five";
  EXPECT_EQ(vztest::RequestedCode(run.sim, 1280), kSeed[20]) << "the tapped row of the turned page";
  const std::vector<std::string> strip = run.sim.RecordLines("recv", "id=1201\\r\\n");
  EXPECT_TRUE(std::any_of(strip.begin(), strip.end(), [](const std::string& l) {
    return l.find(" page=9001 ") != std::string::npos;
  })) << "the strip asks for its indices under 9001";
  run.sim.Stop();

  const QImage image(QString::fromStdString(first));
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_SELF_SHOTS")) image.save(QString("%1/e2e_2201.png").arg(keep));
  // The add row on top (light, with its grey text), stock rows with their rise or fall buttons under it.
  EXPECT_GT(image.pixelColor(200, 152).lightness(), 200) << "the add row";
  EXPECT_GT(RedOrGreenButtonPoints(image), 60) << "five rows with their buttons";
}

TEST(SelfStockListTest, PullingTheStripOpensTheIndexChart) {
  SelfRun run;
  const std::string open = run.dir.File("open.png");
  SelfStockListRunSteps(run,
                        std::string(kTapSelfTab) + "drag 100 80 100 250 200\nsettle\nshot " + open + "\n");
  const std::vector<std::string> chart = run.sim.RecordLines("recv", "id=1249\\r\\n");
  EXPECT_TRUE(std::any_of(chart.begin(), chart.end(), [](const std::string& l) {
    return l.find(" page=2279 ") != std::string::npos && l.find("stockcode=1A0001") != std::string::npos;
  })) << "the chart of the Shanghai composite under 2279";
  run.sim.Stop();
  const QImage image(QString::fromStdString(open));
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_SELF_SHOTS")) image.save(QString("%1/e2e_2201_open.png").arg(keep));
  // The list below the open strip is dimmed.
  EXPECT_LT(image.pixelColor(200, 400).lightness(), 140);

  // The chart's price and percent scales: each label whole, none over another.
  const QRegularExpression scaleValue(QStringLiteral("^-?\\d+\\.\\d\\d%?$"));
  std::vector<QRectF> left, right;
  for (const DrawnText& t : DrawnTexts(open)) {
    if (!scaleValue.match(t.text).hasMatch() || t.box.top() < 80 || t.box.bottom() > 240) continue;
    if (t.box.right() < 70) left.push_back(t.box);
    if (t.box.left() > 250) right.push_back(t.box);
  }
  for (const std::vector<QRectF>* column : {&left, &right}) {
    EXPECT_GE(column->size(), 3u) << "the top, middle and bottom lines are labelled";
    for (size_t i = 0; i < column->size(); ++i)
      for (size_t j = i + 1; j < column->size(); ++j)
        EXPECT_FALSE((*column)[i].intersects((*column)[j]))
            << "scale labels at y " << (*column)[i].y() << " and " << (*column)[j].y() << " overlap";
  }
}

// The open strip's line and its chart tell one price: vz-sim pushes the strip both its index table and
// its chart, which share the strip's instance id, so neither stands still while the other moves on. The
// pushes run on vz-sim's clock, 500 ms apart, with no event of the app's: the wait is a fixed one.
TEST(SelfStockListTest, TheOpenStripsLineAndChartTellTheSameLatestPrice) {
  SelfRun run;
  const std::string open = run.dir.File("open.png");
  SelfStockListRunSteps(
      run, std::string(kTapSelfTab) + "drag 100 80 100 250 200\nsettle\nwait 6000\nshot " + open + "\n");
  run.sim.Stop();
  // The chart draws "最新" and its ":value" side by side; the line's latest value sits below the chart.
  QString line, chart;
  const QRegularExpression price(QStringLiteral("^\\d{4}\\.\\d\\d$"));
  const std::vector<DrawnText> texts = DrawnTexts(open);
  for (size_t i = 0; i + 1 < texts.size(); ++i)
    if (texts[i].text == QStringLiteral("最新") && texts[i + 1].text.startsWith(QLatin1Char(':')))
      chart = texts[i + 1].text.mid(1);
  for (const DrawnText& t : texts)
    if (price.match(t.text).hasMatch() && t.box.top() > 260 && t.box.top() < 290) line = t.text;
  ASSERT_FALSE(chart.isEmpty()) << "no 最新 on the chart";
  ASSERT_FALSE(line.isEmpty()) << "no latest value on the strip's line";
  EXPECT_EQ(chart, line);
}

TEST(SelfStockListTest, TheAddRowSlidesAwayThreeSecondsAfterTheListShowsWhilePushesRefreshIt) {
  SelfRun run;
  const std::string later = run.dir.File("later.png");
  // vz-sim pushes the list's quotes every half second; the hide waits three seconds and slides for one.
  // A settle outwaits the hide and its slide.
  SelfStockListRunSteps(run, std::string(kTapSelfTab) + "settle\nshot " + later + "\n");
  // The list's rows are the instance that asks for them (1202), numbered as the app made its components.
  // Pushes carry the frame of the last request, which becomes 2228 once the self-stock codes are fetched
  // a few seconds after the login; the app takes a pushed answer by its instance either way. The index
  // bar's frame (9001) uses the same instance.
  std::string instance;
  for (const std::string& line : run.sim.RecordLines("recv", "\\r\\nid=1202\\r\\n")) {
    const size_t end = line.find("]\\r\\nid=1202");
    const size_t from = line.rfind('[', end);
    if (end != std::string::npos && from != std::string::npos)
      instance = line.substr(from + 1, end - from - 1);
  }
  ASSERT_FALSE(instance.empty()) << "the list asked for its rows";
  size_t listAnswers = 0;
  for (const std::string& line : run.sim.RecordLines("send", " instance=" + instance + " "))
    if (line.find(" page=9001 ") == std::string::npos) ++listAnswers;
  EXPECT_GE(listAnswers, 6u) << "pushes refreshed the rows meanwhile";
  run.sim.Stop();
  const std::vector<DrawnText> after = DrawnTexts(later);
  EXPECT_FALSE(Drew(after, QStringLiteral("添加自选"))) << "the add row slid out of view";
  EXPECT_TRUE(Drew(after, QStringLiteral("浦发银行"))) << "the first stock heads the list";
}

TEST(SelfStockListTest, TheEditorSendsTheNewOrderAndTheListComesBackInIt) {
  SelfRun run;
  // 编辑 opens the editor; the seventh row's handle is dragged to the top, then 完成. The add row hides 3 s
  // after the list shows: the editor opens after that hide, which a settle outwaits, once the rows stand.
  SelfStockListRunSteps(run, std::string(kTapSelfTab) + "settle\n" + kTapRightButton +
                                 "drag 308 350 308 70 1000\nsettle\n" + kTapRightButton);
  std::vector<std::string> order = kSeed;
  std::rotate(order.begin(), order.begin() + 6, order.begin() + 7);
  std::string list;
  for (const std::string& code : order) list += code + "|";
  const std::string commit = "[1]\\r\\nid=1254\\r\\nreqctrl=4555\\r\\nselfstock=" + list + "\\r\\n";
  const std::vector<std::string> commits = run.sim.RecordLines("recv", "reqctrl=4555");
  ASSERT_EQ(commits.size(), 1u) << "one commit";
  EXPECT_NE(commits.front().find(commit), std::string::npos) << commits.front();
  EXPECT_NE(commits.front().find(" page=2228 "), std::string::npos);
  // Back on the list, its first page comes in the new order.
  const std::vector<std::string> after = vztest::RecordFrom(run.sim, "reqctrl=4555");
  auto answer = std::find_if(after.begin(), after.end(), [](const std::string& l) {
    return l.rfind("send", 0) == 0 && l.find(" page=2201 ") != std::string::npos &&
           l.find(vztest::Utf16Hex(kSeed[0])) != std::string::npos;
  });
  ASSERT_NE(answer, after.end()) << "the list asked again";
  const size_t moved = answer->find(vztest::Utf16Hex(kSeed[6]));
  const size_t firstBefore = answer->find(vztest::Utf16Hex(kSeed[0]));
  ASSERT_NE(moved, std::string::npos);
  ASSERT_NE(firstBefore, std::string::npos);
  EXPECT_LT(moved, firstBefore) << "000858 now leads the list";
  run.sim.Stop();
}

}  // namespace

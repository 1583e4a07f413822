// Lost answers against vz-sim's faults: the first answer of a page's request comes cut short (the packet
// names more data than it holds), the program drops it, and the component that waited gives up after the
// answer time-out, asks once more and draws the next answer. Pushes are off, so only the second request
// can bring the data. Then answers that are whole but wrong: rows near INT_MAX, bars newest first and a
// self-stock list without rows. VZ_E2E_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

// Short, so that the page tool's run stays short; the program's own default is the request time-out.
constexpr int kAnswerTimeOutMs = 1000;

struct LostAnswerCase {
  const char* page;
  const char* code;  // null: the page takes none
  const char* answers;
  int requestId;
};

const LostAnswerCase kLostAnswerCases[] = {
    {"2205", "600000",
     "answer 1280 file stock-head\nanswer 1213 file sector\nanswer 1211 file order-book\n"
     "answer 1249 file fenshi-day\nanswer 1275 file ten-level\nanswer 1214 file trade-details\n",
     1280},
    {"2216", "600000", "fenshi-minutes 242\nanswer 1251 file kline\n", 1251},
    {"2214", "600000", "fenshi-minutes 100\nanswer 1249 file fenshi-day\n", 1249},
    {"2203", nullptr, "answer 1208 file market-table\n", 1208},
    {"2248", nullptr, "answer 1286 file market-table\n", 1286},
    {"2210", "1A0001", "answer 1281 file index-head\nanswer 1249 file fenshi-day\n", 1281},
};

// The rise red and fall green the pages draw the server's values in, and near shades.
int ValuePixels(const QImage& image) {
  return vztest::CountPixelsWhere(image, image.rect(), [](const QColor& c) {
    const bool red = c.red() > 150 && c.green() < 80 && c.blue() < 80;
    const bool green = c.green() > 80 && c.red() < 60 && c.blue() < 60;
    return red || green;
  });
}

class LostAnswerTest : public ::testing::TestWithParam<LostAnswerCase> {};

TEST_P(LostAnswerTest, ThePageAsksAgainAfterTheTimeOutAndDrawsTheNextAnswer) {
  const LostAnswerCase& c = GetParam();
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("page.png"));
  const std::string answers =
      "push-interval 0\n" + std::string(c.answers) + "fault " + std::to_string(c.requestId) + " truncate\n";
  // The page opens from the search page once the app has settled (its login page, shown over the first
  // page, makes the page tool open that one again), so that its first request is the one that loses its
  // answer.
  const std::string open =
      std::string("open ") + c.page + (c.code ? std::string(" ") + c.code : std::string());
  vztest::WriteSteps(dir.File("steps.txt"),
                     open + "\nwait " + std::to_string(3 * kAnswerTimeOutMs) + "\nsettle\n");
  QStringList args = {"--shot",
                      "2800",
                      png,
                      "--shot-steps",
                      QString::fromStdString(dir.File("steps.txt")),
                      "--shot-setting",
                      QStringLiteral("AnswerTimeOut=%1").arg(kAnswerTimeOutMs)};
  // The first-use guides of the charts and the book would dim the picture.
  args << vztest::kKLineGuideSeen << "--shot-setting"
       << "2214_FirstDisp=1"
       << "--shot-setting"
       << "2244_FirstDisp=1";
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, answers, args));

  const std::string asked = "id=" + std::to_string(c.requestId) + "\\r\\n";
  const std::vector<std::string> requests = sim.RecordLines("recv", asked);
  std::string record;
  for (const std::string& line : sim.RecordLines("")) record += line.substr(0, 300) + "\n";
  EXPECT_GE(requests.size(), 2u) << "the page did not ask again after the lost answer\n" << record;
  sim.Stop();
  const std::string log = vztest::ReadWholeFile(dir.File("documents/crashlog.txt"));
  EXPECT_NE(log.find("answer dropped: packet"), std::string::npos) << log;
  EXPECT_NE(log.find("no answer within"), std::string::npos) << log << record;

  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  const QString folder = qEnvironmentVariable("VZ_E2E_SHOTS");
  if (!folder.isEmpty()) image.save(folder + QStringLiteral("/lost_answer_%1.png").arg(c.page));
  EXPECT_GT(ValuePixels(image), 60) << "the page shows no values";
}

INSTANTIATE_TEST_SUITE_P(Pages, LostAnswerTest, ::testing::ValuesIn(kLostAnswerCases),
                         [](const ::testing::TestParamInfo<LostAnswerCase>& info) {
                           return std::string("Page") + info.param.page;
                         });

// A whole passport: a registered user, so no login page comes over the page while it waits.
constexpr char kRegisteredUser[] =
    "session passport-text \"account=simuser\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";

// One run of the page tool on page with the faults given (pushes off); its picture.
QImage RunWithFaults(vztest::TempDir& dir, vztest::SimProcess& sim, const std::string& answers,
                     const char* page, QStringList extra = {}) {
  const QString png = QString::fromStdString(dir.File("page.png"));
  QStringList args = {"--shot", page, png};
  args << extra;
  EXPECT_NO_FATAL_FAILURE(
      vztest::RunPageTool(dir, sim, std::string(kRegisteredUser) + "push-interval 0\n" + answers, args));
  return QImage(png);
}

TEST(FaultyAnswerTest, RowsNearIntMaxLeaveTheRankingUsable) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  // The sanitizers' verdict is the program's exit code, which RunPageTool checks.
  const QImage image =
      RunWithFaults(dir, sim, "answer 1208 file market-table\nfault 1208 huge-start-row\n", "2203");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(ValuePixels(image), 60);
}

TEST(FaultyAnswerTest, BarsNewestFirstAreDrawnInTimeOrder) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QStringList extra = {"--shot-code", "600000"};
  extra << vztest::kKLineGuideSeen;
  const QImage image = RunWithFaults(
      dir, sim, "fenshi-minutes 242\nanswer 1251 file kline\nfault 1251 unordered-bars 0\n", "2216", extra);
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(ValuePixels(image), 150);
  const std::string log = vztest::ReadWholeFile(dir.File("documents/crashlog.txt"));
  EXPECT_NE(log.find("bars out of time order"), std::string::npos) << log;
}

// The self-selected list is asked for a few seconds after the login: the run lasts until vz-sim has
// answered it, then ends the way a quit does.
TEST(FaultyAnswerTest, ASelfStockListWithoutRowsLeavesTheLocalListAlone) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  QDir().mkpath(QString::fromStdString(dir.File("documents")));
  vztest::WriteWholeFile(dir.File("documents/vzselfstocks.dat"), "600000][000001");
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(
      sim,
      vztest::SimConfigWithUser(std::string(kRegisteredUser) +
                                "push-interval 0\nanswer 1254 file self-stocks\nfault 1254 empty-list 0\n"));
  ASSERT_TRUE(ports);
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "60"}));
  // The answer is the first thing vz-sim sends after the request.
  auto answered = [&] {
    bool asked = false;
    for (const std::string& line : sim.RecordLines("")) {
      if (line.rfind("recv", 0) == 0 && line.find("id=1254\\r\\n") != std::string::npos) asked = true;
      if (asked && line.rfind("send", 0) == 0) return true;
    }
    return false;
  };
  EXPECT_TRUE(vztest::PumpUntil(answered, 30000)) << "the list was never asked for and answered";
  ::kill(static_cast<pid_t>(app.ProcessId()), SIGTERM);
  ASSERT_TRUE(app.WaitForEnd(30000));
  EXPECT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  EXPECT_EQ(vztest::ReadWholeFile(dir.File("documents/vzselfstocks.dat")), "600000][000001");
}

// While the K-line page waits (every answer lost, the program's own time-out) its spinner turns inside the
// chart, not at the window's right edge.
TEST(FaultyAnswerTest, TheKLineSpinnerTurnsInsideTheChart) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QStringList extra = {"--shot-code", "600000"};
  extra << vztest::kKLineGuideSeen;
  const QImage image = RunWithFaults(
      dir, sim, "fenshi-minutes 242\nanswer 1251 file kline\nfault 1251 truncate 0\n", "2216", extra);
  ASSERT_FALSE(image.isNull());
  const QString folder = qEnvironmentVariable("VZ_E2E_SHOTS");
  if (!folder.isEmpty()) image.save(folder + QStringLiteral("/kline_spinner.png"));
  auto spinnerGrey = [](const QColor& c) {
    return std::abs(c.red() - c.blue()) < 12 && c.red() > 90 && c.red() < 215;
  };
  // The whole spinner between two of the grid's dotted lines, whatever its phase, in the middle of the price
  // graph; and the strip right of its frame (the page's middle: 320 x 367 between the navigation bar and the
  // tab bar).
  EXPECT_GT(vztest::CountPixelsWhere(image, QRect(140, 228, 40, 38), spinnerGrey), 60);
  EXPECT_LT(vztest::CountPixelsWhere(image, QRect(313, 261, 7, 35), spinnerGrey), 3);
}

}  // namespace

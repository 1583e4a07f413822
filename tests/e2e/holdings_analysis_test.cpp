// The profit comparison page 2251 of the real program against vz-sim, opened with an account's page data
// as the holdings pages open it: its panel asks the analysis service for that account (1310 with
// "host=ylfx_mobile"), vz-sim relays its analysis as an XML answer, and the page shows the gauge's eight
// bands with the marker at the band of the returned rank. Opened without an account it asks nothing.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <string>

#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// Once logged in the app shows the login page to a user without a registered account; the page opens after.
const char kOpenWithAccount[] = "settle\nopen 2251 usrid=10001 zjzh=88001234 hblx=0 wtid=0\nsettle\n";
const char kOpenWithout[] = "settle\nopen 2251\nsettle\n";
const std::string kHoldingsAnalysisAnswers = "push-interval 500\nanswer 1310 xml holdings-relay\n";
// The gauge's first band on the window: status strip, navigation bar, the gauge's place and the band's.
constexpr int kBandX = 110, kBandTop = 20 + 44 + 110 + 50, kBandHeight = 20;

struct AnalysisRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QImage image;
};

void Open(AnalysisRun& run, const char* steps) {
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  const QString png = QString::fromStdString(run.dir.File("end.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      run.dir, run.sim, kHoldingsAnalysisAnswers,
      {"--shot", "2790", png, "--shot-steps", QString::fromStdString(run.dir.File("steps.txt"))}));
  run.image = QImage(png);
  if (const char* keep = std::getenv("VZTEST_SCREENSHOT_DIR"))
    run.image.save(QString(keep) + "/holdings_2251.png");
}

// The YLL value of the analysis vz-sim sent (its XML travels as it is in the answer frame).
std::string SentRank(const vztest::SimProcess& sim) {
  for (const std::string& line : sim.RecordLines("send")) {
    const size_t at = line.find(" frame=");
    if (at == std::string::npos) continue;
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(line.substr(at + 7)));
    const qsizetype from = bytes.indexOf("<YLL>");
    if (from < 0) continue;
    const qsizetype to = bytes.indexOf("</YLL>", from);
    return bytes.mid(from + 5, to - from - 5).toStdString();
  }
  return {};
}

TEST(HoldingsAnalysisPageTest, OpenedWithAnAccountItShowsTheSimulatorsAnalysis) {
  AnalysisRun run;
  ASSERT_NO_FATAL_FAILURE(Open(run, kOpenWithAccount));
  const std::vector<std::string> asked = run.sim.RecordLines(
      "recv", "id=1310\\r\\nhost=ylfx_mobile\\r\\nurl=?param='%20',10001,'88001234','0',0\\r\\n");
  ASSERT_FALSE(asked.empty()) << "the analysis of the page's account";
  const std::string rank = SentRank(run.sim);
  ASSERT_FALSE(rank.empty());
  ASSERT_FALSE(run.image.isNull());
  // The eight bands in their colours.
  const int bandColours[] = {0xFE0000, 0xFE6500, 0xFE9000, 0xFEFEFE, 0x00FE98, 0x00CB32, 0x009832, 0x187E98};
  for (int i = 0; i < 8; ++i) {
    const QRect band(kBandX, kBandTop + i * kBandHeight, 80, kBandHeight);
    EXPECT_GT(vztest::CountPixels(run.image, band, QColor(QRgb(bandColours[i]))), 600) << "band " << i;
  }
  // The marker stands beside the band of the rank (steps of 10 from -30).
  const double d = std::stod(rank) + 30;
  const int marked = d < 0 ? 7 : d >= 60 ? 0 : static_cast<int>(7 - d / 10);
  for (int i = 0; i < 8; ++i) {
    const QRect beside(kBandX + 80, kBandTop + i * kBandHeight, 60, kBandHeight);
    const int red = vztest::CountPixelsWhere(
        run.image, beside, [](const QColor& c) { return c.red() > 190 && c.green() < 70 && c.blue() < 70; });
    if (i == marked) {
      EXPECT_GT(red, 100) << "the marker at band " << i << " for " << rank;
    } else {
      EXPECT_EQ(red, 0) << "no marker at band " << i;
    }
  }
}

TEST(HoldingsAnalysisPageTest, OpenedWithoutAnAccountItAsksNothing) {
  AnalysisRun run;
  ASSERT_NO_FATAL_FAILURE(Open(run, kOpenWithout));
  EXPECT_TRUE(run.sim.RecordLines("recv", "host=ylfx_mobile").empty());
  ASSERT_FALSE(run.image.isNull());
  // The gauge shows eight bands of 0 %, with the marker at the middle (a rate of 0).
  EXPECT_GT(vztest::CountPixels(run.image, QRect(kBandX, kBandTop, 80, kBandHeight), QColor(0xFE, 0, 0)),
            600);
}

}  // namespace

// The portrait K-line page (2216) of the real program against vz-sim: the page tool opens it for stock
// 600000 and the picture shows its candles; two wheel turns towards the user (the pinch with only a
// mouse) narrow the bars to 2 points with exactly 100 bars held, which sends request 1251 for the 101 bars
// up to the oldest bar held (vz-sim's record); the older bars arrive and fill the whole graph, which 100
// bars at 2 points would leave half empty.
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>

#include <string>

#include "market/sim_clock.h"
#include "market/sim_market.h"

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

const QColor kRise(200, 0, 0);
const QColor kFall(0, 104, 0);

// The leftmost and rightmost columns of the area holding a candle colour, and how many do.
struct Span {
  int left = -1;
  int right = -1;
  int columns = 0;
};

Span CandleSpan(const QImage& image, const QRect& area) {
  Span s;
  for (int x = area.left(); x <= area.right(); ++x) {
    const QRect column(x, area.top(), 1, area.height());
    if (vztest::CountPixels(image, column, kRise) + vztest::CountPixels(image, column, kFall) == 0) continue;
    if (s.left < 0) s.left = x;
    s.right = x;
    ++s.columns;
  }
  return s;
}

// The grey outline's top row inside the image: where the upper graph starts.
int GraphTop(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    if (vztest::CountPixels(image, QRect(0, y, image.width(), 1), QColor(0xb4, 0xb4, 0xb4)) > 200) return y;
  return -1;
}

TEST(KLinePagesTest, PinchingToTheNarrowestBarsFetchesAndDrawsTheOlderBars) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString before = QString::fromStdString(dir.File("before.png"));
  const QString after = QString::fromStdString(dir.File("after.png"));
  vztest::WriteSteps(dir.File("steps.txt"), "settle\nshot " + before.toStdString() +
                                                "\nwheel 160 200 -120\nwheel 160 200 -120\nsettle\n");
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(dir, sim, "push-interval 300\nfenshi-minutes 242\nanswer 1251 file kline\n",
                          {"--shot", "2216", after, "--shot-code", "600000", "--shot-steps",
                           QString::fromStdString(dir.File("steps.txt"))}));

  // The history request ends at the oldest of the 100 day bars first answered.
  const vzsim::SimSecurity& stock = vzsim::TheSimMarket().Security("600000");
  // The day vz-sim shows, pinned as the harness pins it.
  vzsim::SimPinClock("today", vzsim::kSimDayMinutes);
  const int oldest = vzsim::TheSimMarket().DailyHistory(stock, 100, 241).front().nDate;
  const std::string history =
      "klineperiod=5\\r\\nklinecount=-101\\r\\nklineendtime=" + std::to_string(oldest) + "\\r\\n";
  EXPECT_EQ(sim.RecordLines("recv", history).size(), 1u) << "no single history request ending at " << oldest;
  sim.Stop();

  const QImage first(before), last(after);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(last.isNull());
  if (const char* keep = getenv("VZ_CHART_SHOTS")) {
    first.save(QString("%1/e2e_2216_before.png").arg(keep));
    last.save(QString("%1/e2e_2216_after.png").arg(keep));
  }
  const int top = GraphTop(first);
  ASSERT_GE(top, 0);
  // The upper graph of a 480-point screen: 276 wide from x 36, 188 high.
  const QRect graph(37, top + 2, 274, 184);
  const Span wide = CandleSpan(first, graph), narrow = CandleSpan(last, graph);
  // 4-point bars: 67 candles of 3 points across the graph.
  EXPECT_GE(wide.columns, 150);
  // 2-point bars: with the older bars 136 of them reach the right of the graph; 100 would end near x 236.
  EXPECT_GE(narrow.columns, 120);
  EXPECT_LE(narrow.left, 40);
  EXPECT_GE(narrow.right, 290);
}

}  // namespace

// Whether the market pages' texts fit, for a four-digit stock (600519) and an index at 3000+ (1A0001):
// the page tool writes each page's picture and every text the window drew with its box and the visible
// area of the widget that drew it. A value cut by its column, two texts over each other or running
// together, and a value broken over two lines fail.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

#include "page_run.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"

namespace {

using vztest::Text;

struct PageCase {
  const char* name;
  const char* page;
  const char* code;
  bool landscape;
  // Texts the page must draw whole (a pattern each), e.g. the moving averages' values.
  std::vector<const char*> whole;
};

const PageCase kPages[] = {
    {"stock_quote_600519", "2205", "600519", false, {R"(^16\d\d\.\d\d$)", "^市盈动$", "^总市值$"}},
    {"fenshi_600519", "2214", "600519", false, {R"(^:16\d\d\.\d\d$)"}},
    {"kline_600519", "2216", "600519", false, {R"(^MA5:16\d\d\.\d\d$)", R"(^30:16\d\d\.\d\d$)", "^开 ?$"}},
    {"index_quote_1A0001", "2210", "1A0001", false, {R"(^30\d\d\.\d\d$)"}},
    {"fenshi_1A0001", "2214", "1A0001", false, {R"(^30\d\d\.\d\d$)"}},
    {"index_kline_1A0001", "2225", "1A0001", false, {R"(^MA5:30\d\d\.\d\d$)", R"(^30:30\d\d\.\d\d$)"}},
    {"wide_fenshi_600519", "2214", "600519", true, {}},
    {"wide_kline_600519", "2216", "600519", true, {R"(^30:16\d\d\.\d\d$)"}},
    {"wide_index_kline_1A0001", "2225", "1A0001", true, {}},
};

// vz-sim's model day for every request these pages make.
constexpr const char* kMarketAnswers =
    "answer 1201 file index-bar\nanswer 1280 file stock-head\nanswer 1281 file index-head\n"
    "answer 1213 file sector\nanswer 1211 file order-book\nanswer 1249 file fenshi-day\n"
    "answer 1251 file kline\nanswer 1275 file ten-level\nanswer 1214 file trade-details\n"
    "answer 1276 file order-queue\nanswer 1277 file volume-statistics\nanswer 1236 file stock-detail\n";

class MarketTextFitTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(MarketTextFitTest, EveryTextFitsItsPlace) {
  const PageCase& c = GetParam();
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("page.png"));
  const QString texts = QString::fromStdString(dir.File("page.txt"));
  QStringList args{"--shot", c.page, png, "--shot-code", c.code, "--shot-texts", texts};
  args << vztest::kKLineGuideSeen << "--shot-setting" << "2214_FirstDisp=1" << "--shot-setting" << "2244_FirstDisp=1";
  if (c.landscape) args << "--landscape";
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, kMarketAnswers, args));
  sim.Stop();
  ASSERT_FALSE(QImage(png).isNull());

  const std::vector<Text> drawn = vztest::ReadTexts(texts);
  ASSERT_GT(drawn.size(), 20u) << "the page drew almost no text";
  const QStringList faults = vztest::TextFaults(drawn);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  for (const char* pattern : c.whole) {
    const QRegularExpression whole(QString::fromUtf8(pattern));
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const Text& t) { return whole.match(t.text).hasMatch(); }))
        << "no text " << pattern;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, MarketTextFitTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace

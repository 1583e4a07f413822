// Whether the market pages' texts fit, for a four-digit stock (600519) and an index at 3000+ (1A0001),
// and those of the 首页 and 行情 tabs' pages in the turned window:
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

#include "market_journey.h"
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
  // A page of the tabs: vz-sim answers all it serves, and the turned window stays wide (upright for the
  // home screens).
  bool tabPage = false;
  bool turns = false;
};

const PageCase kPages[] = {
    {"stock_quote_600519", "2205", "600519", false, {R"(^16\d\d\.\d\d$)", "^市盈动$", "^总市值$"}},
    {"fenshi_600519", "2214", "600519", false, {R"(^:16\d\d\.\d\d$)"}},
    {"kline_600519", "2216", "600519", false, {R"(^MA5:\d{4}\.\d\d$)", R"(^30:\d{4}\.\d\d$)", "^开 ?$"}},
    {"index_quote_1A0001", "2210", "1A0001", false, {R"(^30\d\d\.\d\d$)"}},
    {"fenshi_1A0001", "2214", "1A0001", false, {R"(^30\d\d\.\d\d$)"}},
    {"index_kline_1A0001", "2225", "1A0001", false, {R"(^MA5:\d{4}\.\d\d$)", R"(^30:\d{4}\.\d\d$)"}},
    {"wide_fenshi_600519", "2214", "600519", true, {}},
    {"wide_kline_600519", "2216", "600519", true, {R"(^30:\d{4}\.\d\d$)"}},
    {"wide_index_kline_1A0001", "2225", "1A0001", true, {}},
    // The 首页 and 行情 tabs' pages in the turned window: laid out for it, their landscape form where they
    // have one, the search pop-up too; the home screens stand upright.
    {"wide_home", "2790", "", true, {"^行情$", "^资讯$"}, true, false},
    {"wide_level2_menu", "2784", "", true, {}, true, true},
    {"wide_wave_select_menu", "2782", "", true, {}, true, true},
    {"wide_feature_tables", "2786", "", true, {}, true, true},
    {"wide_smart_select", "2236", "", true, {}, true, true},
    {"wide_index_list", "2202", "", true, {"^上证指数$"}, true, true},
    {"wide_rank_grid", "2203", "", true, {"^名称$", "^振幅$"}, true, true},
    {"wide_sector_list", "2204", "", true, {}, true, true},
    {"wide_sector_880301", "2221", "880301", true, {}, true, true},
    {"wide_global_market", "2271", "", true, {}, true, true},
    {"wide_search", "2800", "", true, {}, true, true},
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
  QStringList args{"--shot", c.page, png, "--shot-texts", texts};
  if (*c.code) args << "--shot-code" << c.code;
  args << vztest::kKLineGuideSeen << "--shot-setting"
       << "2214_FirstDisp=1"
       << "--shot-setting"
       << "2244_FirstDisp=1";
  if (c.landscape) args << "--landscape";
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(dir, sim, c.tabPage ? vzjourney::SimAnswers() : kMarketAnswers, args));
  sim.Stop();
  const QImage picture(png);
  ASSERT_FALSE(picture.isNull());
  if (c.tabPage)
    EXPECT_EQ(picture.width() > picture.height(), c.turns) << picture.width() << "x" << picture.height();

  const std::vector<Text> drawn = vztest::ReadTexts(texts);
  ASSERT_GT(drawn.size(), c.tabPage ? 5u : 20u) << "the page drew almost no text";
  const QStringList faults = vztest::TextFaults(drawn);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  for (const char* pattern : c.whole) {
    const QRegularExpression whole(QString::fromUtf8(pattern));
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                            [&](const Text& t) { return whole.match(t.text).hasMatch(); }))
        << "no text " << pattern;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, MarketTextFitTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

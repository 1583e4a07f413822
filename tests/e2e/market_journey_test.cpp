// A new user's way through the market side of the real program against vz-sim, by taps, keys and the
// device turn only after the first page: market tab → ranking row → stock page → menu → K-line → week
// period → turn to landscape and back → menu → time-sharing chart → back; the search button → 600000;
// the index list → 上证指数 → index page; a search row → 万科A. Each step is checked in vz-sim's record
// (which page asked for what, in order) and in the picture the page tool took after it.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "market_journey.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

using namespace vzjourney;

TEST(MarketJourneyTest, ANewUserReachesTheMarketPagesByTapsAndTheTurn) {
  Journey j;
  // Market tab (the index list), then the ranking and its first row: the stock page.
  j.Step(kMarketTab, "index_list");
  j.Step(kRankSegment, "ranking");
  j.Step(kFirstRow, "stock");
  j.steps += std::string(kMenuButton) + "settle\nshot " + j.dir.File("menu.png") + "\n";
  j.shots["menu"] = j.dir.File("menu.png");
  j.Step(kMenuSecondEntry, "kline");
  j.Step(std::string(kPeriodButton) + "settle\n" + kWeekRow, "week");
  j.Step("rotate\n", "landscape");
  j.Step("rotate\n", "portrait");
  j.Step(std::string(kMenuButton) + "settle\n" + kMenuFirstEntry, "trend");
  j.Step(kBarLeft, "back");
  // The search button of the market tab, 600000 typed: its stock page opens by itself.
  j.Step(kMarketTab, "");
  j.Step(kBarLeft, "search");
  j.Step(std::string(kSearchField) + "type 600000\n", "searched");
  // The index list's first row, 上证指数: the index page.
  j.Step(kMarketTab, "");
  j.Step(kIndexSegment, "");
  j.Step(kFirstRow, "index");
  // A search list's 万科A row.
  j.Step(kMarketTab, "");
  j.Step(kBarLeft, "");
  // The find list comes from a query beside the event loop.
  j.Step(std::string(kSearchField) + "type 00000\nsettle\n", "finds");
  j.Step("tap 100 170\n", "vanke");

  ASSERT_NO_FATAL_FAILURE(j.Go());
  const std::vector<std::string> lines = j.sim.RecordLines("");
  for (const auto& shot : j.shots) j.Picture(shot.first);

  // The ranking, then the tapped row's stock on the stock page.
  ASSERT_FALSE(PageRequests(lines, 2203).empty()) << "the ranking segment was not reached";
  const std::string code = vztest::RequestedCode(j.sim, 1280);
  ASSERT_EQ(code.size(), 6u) << "no stock page opened from the ranking";
  const std::string stockCode = "stockcode=" + code + "\\r\\n";
  EXPECT_TRUE(AnyHolds(PageRequests(lines, 2205), stockCode));

  // The menu opens below the navigation bar, the quote head's first rows still free above the menu's end.
  const QImage menu = j.Picture("menu");
  ASSERT_FALSE(menu.isNull());
  EXPECT_GT(Pixels(menu, QRect(0, 68, 320, 140), IsMenuPanel), 20000) << "no menu panel";
  // Before the tap the head is there, at the page's top.
  EXPECT_LT(Pixels(j.Picture("stock"), QRect(0, 68, 320, 100), IsMenuPanel), 3000)
      << "the menu shows unasked";
  EXPECT_GT(Pixels(j.Picture("stock"), QRect(0, 68, 320, 100), IsRed), 100) << "no quote head at the top";

  // K线 from the menu: the K-line page asks for the day bars of the code, 周 for the week bars.
  const std::vector<std::string> kline = PageRequests(lines, 2216);
  EXPECT_TRUE(AnyHolds(kline, "id=1251\\r\\n" + stockCode + "klineperiod=5\\r\\n"))
      << "no day bars asked for";
  EXPECT_TRUE(AnyHolds(kline, "id=1251\\r\\n" + stockCode + "klineperiod=6\\r\\n"))
      << "no week bars asked for";
  const QImage day = j.Picture("kline");
  const QImage week = j.Picture("week");
  ASSERT_FALSE(day.isNull());
  ASSERT_FALSE(week.isNull());
  const QRect bars(40, 130, 260, 180);
  EXPECT_GT(Pixels(week, bars, IsRed) + Pixels(week, bars, IsGreen), 300) << "no week bars drawn";
  EXPECT_NE(week.copy(bars), day.copy(bars)) << "the week bars are the day bars";

  // The turn: the landscape K-line (2217) asks for the week bars and fills the wide window; turning back
  // shows the portrait K-line again.
  EXPECT_TRUE(AnyHolds(PageRequests(lines, 2217), "id=1251\\r\\n" + stockCode)) << "no landscape K-line";
  const QImage wide = j.Picture("landscape");
  ASSERT_EQ(wide.size(), QSize(480, 320));
  EXPECT_GT(Pixels(wide, QRect(40, 80, 400, 150), IsRed) + Pixels(wide, QRect(40, 80, 400, 150), IsGreen),
            300);
  const QImage upright = j.Picture("portrait");
  ASSERT_EQ(upright.size(), QSize(320, 480));
  EXPECT_GT(Pixels(upright, bars, IsRed) + Pixels(upright, bars, IsGreen), 300);

  // 分时 from the menu: the time-sharing page of the code; back returns to the K-line.
  EXPECT_TRUE(AnyHolds(PageRequests(lines, 2214), stockCode)) << "no time-sharing page";
  const QImage back = j.Picture("back");
  EXPECT_GT(Pixels(back, bars, IsRed) + Pixels(back, bars, IsGreen), 300) << "back did not bring the K-line";

  // The search button opens the search page; 600000 opens its stock page.
  const QImage search = j.Picture("search");
  ASSERT_FALSE(search.isNull());
  EXPECT_GT(Pixels(search, QRect(0, 270, 320, 200), IsInk), 300) << "no key pad";
  const std::vector<std::string> afterTrend = vztest::RecordFrom(j.sim, "[frame]\\r\\nid=2214");
  EXPECT_TRUE(AnyHolds(PageRequests(afterTrend, 2205), "stockcode=600000\\r\\n")) << "600000 was not opened";

  // 上证指数 of the index list: its row opens the stock page's id, which the market of 1A0001 turns into
  // the index page.
  EXPECT_TRUE(AnyHolds(PageRequests(lines, 2210), "stockcode=1A0001\\r\\n")) << "no index page for 1A0001";
  EXPECT_FALSE(AnyHolds(PageRequests(lines, 2205), "stockcode=1A0001\\r\\n")) << "an index on the stock page";

  // 万科A's row: the stock page asks for 000002 and vz-sim answers with 万科A's head.
  EXPECT_TRUE(AnyHolds(PageRequests(lines, 2205), "stockcode=000002\\r\\n")) << "万科A was not opened";
  const std::string head = vztest::RequestedInstance(j.sim, 1280, "000002");
  ASSERT_FALSE(head.empty());
  // "万科A" in UTF-16LE.
  EXPECT_TRUE(AnyHolds(j.sim.RecordLines("send", head), "074ed1794100")) << "the head is not 万科A's";
}

// Each entry of the stock page's menu, tapped on the menu as the user opens it, reaches its page with the
// page's code.
TEST(MarketJourneyTest, TheStockPagesMenuEntriesOpenTheirPagesForTheCode) {
  struct Entry {
    const char* tap;
    int page;
  };
  // 分时走势, K线走势, 详细报价 (the quote dialog), 个股DDE, 板块DDE, 即时DDE.
  const Entry entries[] = {{"tap 41 90\n", 2214},  {"tap 120 90\n", 2216},  {"tap 199 90\n", 2219},
                           {"tap 41 138\n", 2246}, {"tap 120 138\n", 2247}, {"tap 199 138\n", 2256}};
  Journey j;
  for (const Entry& entry : entries)
    j.Step(std::string("open 2205 600000\n") + kMenuButton + "settle\n" + entry.tap, "");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  const std::vector<std::string> lines = j.sim.RecordLines("");
  j.sim.Stop();
  for (const Entry& entry : entries) {
    const std::vector<std::string> asked = PageRequests(lines, entry.page);
    EXPECT_FALSE(asked.empty()) << "page " << entry.page << " was not opened";
    // The chart pages and the dialog are about the menu's stock; the DDE rankings about no stock.
    if (entry.page == 2214 || entry.page == 2216 || entry.page == 2219) {
      EXPECT_TRUE(AnyHolds(asked, "stockcode=600000\\r\\n")) << entry.page;
    }
  }
}

}  // namespace

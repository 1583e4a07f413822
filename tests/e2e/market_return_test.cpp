// Coming back to a market page by taps: a pop-up closed over the K-line or the market list leaves the page
// under it drawn; the stock page's "+" and 诊股 keep the user on the page and in its tab; a stock and its
// sector's list, a stock and its news, an index and its chart page, the smart selection's picker and its
// list each lead back to where the user came from; the K-line turned landscape keeps its way to the
// time-sharing page; the global market, opened from the home over a stock of the market tab, names itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "market_journey.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "text_fit.h"

namespace {

using namespace vzjourney;

bool IsNotWhite(const QColor& c) {
  return std::min({c.red(), c.green(), c.blue()}) < 200;
}

// A pop-up closed by its own button leaves the page under it drawn as before: the K-line's 我的指标 (closed),
// the moving-average settings from it (closed), and the market tab's search page (closed without a stock).
TEST(MarketJourneyTest, APopUpClosedLeavesThePageUnderItDrawn) {
  // The K-line menu's 我的指标 entry, its list's K线均线 row, the pop-ups' 关闭 (left) and the search's 关闭.
  const char kMyIndicators[] = "tap 41 186\n";
  const char kMovingAverageRow[] = "tap 100 87\n";
  const char kSearchClose[] = "tap 275 42\n";
  Journey j;
  j.Step("open 2216 600000\n", "kline");
  j.Step(std::string(kMenuButton) + "settle\n" + kMyIndicators, "indicators");
  j.Step(kBarLeft, "after_indicators");
  j.Step(std::string(kMenuButton) + "settle\n" + kMyIndicators, "");
  j.Step(kMovingAverageRow, "moving_average");
  j.Step(kBarLeft, "after_moving_average");
  j.Step(kMarketTab, "market");
  j.Step(kBarLeft, "search");
  j.Step(kSearchClose, "after_search");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  for (const auto& shot : j.shots) ASSERT_FALSE(j.Picture(shot.first).isNull()) << shot.first;

  // The pop-ups were there: their pages cover the K-line's bars.
  const QRect bars(40, 130, 260, 180);
  auto barPixels = [&](const std::string& shot) {
    const QImage image = j.Picture(shot);
    return Pixels(image, bars, IsRed) + Pixels(image, bars, IsGreen);
  };
  ASSERT_GT(barPixels("kline"), 300) << "no K-line to begin with";
  EXPECT_LT(barPixels("indicators"), 100) << "我的指标 did not open";
  EXPECT_LT(barPixels("moving_average"), 100) << "the moving-average settings did not open";
  // Each close brings the K-line back with its bars and its quote head (the head's row, the time axis).
  for (const char* shot : {"after_indicators", "after_moving_average"}) {
    const QImage image = j.Picture(shot);
    EXPECT_GT(barPixels(shot), 300) << shot << ": the K-line is blank";
    EXPECT_GT(Pixels(image, QRect(0, 64, 320, 30), IsNotWhite), 300) << shot << ": no quote head";
    EXPECT_GT(Pixels(image, QRect(0, 395, 320, 30), IsInk), 50) << shot << ": no time axis";
  }
  // The market tab's list is drawn again after the search page closed, as it was before.
  const QRect list(0, 64, 320, 330);
  const int before = Pixels(j.Picture("market"), list, IsNotWhite);
  ASSERT_GT(before, 3000) << "no market list to begin with";
  EXPECT_GT(Pixels(j.Picture("search"), QRect(0, 270, 320, 200), IsInk), 300)
      << "the search page did not open";
  EXPECT_GT(Pixels(j.Picture("after_search"), list, IsNotWhite), before / 2) << "the market list is blank";
}

// The mean brightness (0 to 765) of an area.
double Brightness(const QImage& image, const QRect& area) {
  double sum = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      sum += c.red() + c.green() + c.blue();
    }
  return sum / (area.width() * area.height());
}

// On the stock page reached from the ranking, "+" adds the stock and leaves the page where it is; 诊股 opens
// the diagnosis in the market tab's own stack, and back returns to the stock page.
TEST(MarketJourneyTest, TheStockPagesAddButtonAndDiagnosisStayOnThePage) {
  const char kAddButton[] = "tap 298 80\n";
  const char kDiagnosis[] = "tap 218 185\n";
  Journey j;
  j.Step(kMarketTab, "");
  j.Step(kRankSegment, "");
  j.Step(kFirstRow, "stock");
  j.Step(kAddButton, "added");
  j.Step(kDiagnosis, "diagnosis");
  j.Step(kBarLeft, "back");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  const std::string code = vztest::RequestedCode(j.sim, 1280);
  j.sim.Stop();
  for (const auto& shot : j.shots) ASSERT_FALSE(j.Picture(shot.first).isNull()) << shot.first;
  ASSERT_EQ(code.size(), 6u) << "no stock page opened from the ranking";

  // The name and code row stays where it was (the page did not scroll) after "+" and after back.
  const QRect nameRow(0, 66, 160, 26);
  const QImage stock = j.Picture("stock");
  EXPECT_EQ(j.Picture("added").copy(nameRow), stock.copy(nameRow)) << "\"+\" moved the page";
  EXPECT_EQ(j.Picture("back").copy(nameRow), stock.copy(nameRow)) << "back did not bring the stock page";
  // The diagnosis page, a pop-up with its close button, covers the stock page; once closed, the market tab
  // is still the selected one.
  const QImage diagnosis = j.Picture("diagnosis");
  EXPECT_NE(diagnosis.copy(nameRow), stock.copy(nameRow)) << "诊股 opened nothing";
  const QImage back = j.Picture("back");
  const double market = Brightness(back, QRect(70, 436, 52, 40));
  for (int tab : {0, 2, 3, 4})
    EXPECT_GT(market, Brightness(back, QRect(64 * tab + 6, 436, 52, 40)) + 10)
        << "tab " << tab << " selected";
}

// A stock's sector strip opens its sector's stocks above the stock page, and a stock opened from there goes
// above that: back, back returns to the first stock, and back once more to the ranking the user began on.
TEST(MarketJourneyTest, BackFromASectorsStockLeadsThroughTheSectorToTheStockItWasOpenedFrom) {
  // The strip's arrow under the head, and the sector page's second stock row (the first may be the same
  // stock).
  const char kSectorArrow[] = "tap 149 219\n";
  const char kSecondSectorStock[] = "tap 100 200\n";
  Journey j;
  j.Step(kMarketTab, "");
  j.Step(kRankSegment, "");
  j.Step(std::string(kFirstRow) + "front 2205\nsettle\n", "stock");
  j.Step(std::string(kSectorArrow) + "front 2221\nsettle\n", "sector");
  j.Step(std::string(kSecondSectorStock) + "front 2205\nsettle\n", "sector_stock");
  j.Step(std::string(kBarLeft) + "front 2221\n", "");
  j.Step(std::string(kBarLeft) + "front 2205\nsettle\n", "back");
  j.Step(std::string(kBarLeft) + "front 2203\n", "");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  for (const auto& shot : j.shots) ASSERT_FALSE(j.Picture(shot.first).isNull()) << shot.first;
  // The name and code row: the first stock's again after the way back, another stock's from the sector.
  const QRect nameRow(0, 66, 160, 26);
  const QImage stock = j.Picture("stock");
  EXPECT_EQ(j.Picture("back").copy(nameRow), stock.copy(nameRow)) << "back did not bring the first stock";
  EXPECT_NE(j.Picture("sector_stock").copy(nameRow), stock.copy(nameRow))
      << "the sector opened the same stock";
}

// The stock page's 菜单 → 个股资讯 opens the stock's news above the stock page, which shares its level; back
// returns to the stock.
TEST(MarketJourneyTest, TheStockPagesNewsEntryOpensItsNewsAboveTheStockPage) {
  // The menu's third row, third entry.
  const char kNewsEntry[] = "tap 200 186\n";
  Journey j;
  j.Step(kMarketTab, "");
  j.Step(kRankSegment, "");
  j.Step(std::string(kFirstRow) + "front 2205\nsettle\n", "");
  j.Step(std::string(kMenuButton) + "settle\n", "");
  j.Step(std::string(kNewsEntry) + "front 2233\nsettle\n", "news");
  j.Step(std::string(kBarLeft) + "front 2205\n", "");
  j.Step(std::string(kBarLeft) + "front 2203\n", "");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  EXPECT_FALSE(j.Picture("news").isNull());
}

// A tap on the index page's chart opens the index's full time-sharing page; back returns to the index page.
TEST(MarketJourneyTest, ATapOnTheIndexChartOpensItsTimeSharingPage) {
  const char kIndexChart[] = "tap 180 280\n";
  Journey j;
  j.Step(kMarketTab, "");
  j.Step(kIndexSegment, "");
  j.Step(std::string(kFirstRow) + "front 2210\nsettle\n", "index");
  j.Step(std::string(kIndexChart) + "front 2223\nsettle\n", "trend");
  j.Step(std::string(kBarLeft) + "front 2210\n", "");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  for (const auto& shot : j.shots) ASSERT_FALSE(j.Picture(shot.first).isNull()) << shot.first;
}

// 智能选股's 确定 opens the selection's list in the home tab, above the picker: the home tab stays chosen
// and back returns to the picker, then to the models.
TEST(MarketJourneyTest, TheSmartSelectionOpensItsListInTheHomeTabAboveThePicker) {
  // The models' 智能选股 row, the picker's 确定.
  const char kSmartSelection[] = "tap 160 276\n";
  const char kConfirm[] = "tap 160 370\n";
  Journey j;
  j.Step("front 2790\ntap 120 212\nfront 2782\nsettle\n", "");
  j.Step(std::string(kSmartSelection) + "front 2781\nsettle\n", "");
  j.Step(std::string(kConfirm) + "front 2236\nsettle\n", "list");
  j.Step(std::string(kBarLeft) + "front 2781\n", "");
  j.Step(std::string(kBarLeft) + "front 2782\n", "");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  const QImage list = j.Picture("list");
  ASSERT_FALSE(list.isNull());
  const double home = Brightness(list, QRect(6, 436, 52, 40));
  for (int tab : {1, 2, 3, 4})
    EXPECT_GT(home, Brightness(list, QRect(64 * tab + 6, 436, 52, 40)) + 10) << "tab " << tab << " selected";
}

// The home's 全球市场 opens 2271 in the market tab in place of the stock page shown there (a page of a
// lower level): the bar's title is the menu's own, not the stock's title it had.
TEST(MarketJourneyTest, TheGlobalMarketOverAStockOfTheMarketTabNamesItself) {
  Journey j;
  j.extra << "--shot-texts" << QString::fromStdString(j.dir.File("end.txt"));
  // The home's 排行, a stock of the ranking, the home tab, the home's 全球市场.
  j.Step("front 2790\ntap 120 142\nfront 2203\n" + std::string(kFirstRow) + "front 2205\n", "stock");
  j.Step("tap 32 455\nfront 2790\ntap 280 142\nfront 2271\n", "global");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  ASSERT_FALSE(j.Picture("global").isNull());
  const auto title = [&](const char* shot) {
    const QString texts = QString::fromStdString(j.shots.at(shot)) + ".txt";
    return vztest::BarTitle(vztest::ReadTexts(texts), 320).join(" | ").toStdString();
  };
  // The stock's name over its code, then the menu's title alone.
  const std::string stock = title("stock");
  EXPECT_EQ(std::count(stock.begin(), stock.end(), '|'), 1) << stock;
  EXPECT_EQ(title("global"), "全球市场");
}

// The landscape K-line a device turn opens offers its 分时 button as the one its portrait page's 菜单 opens
// does: a tap on it opens the landscape time-sharing page.
TEST(MarketJourneyTest, TheTurnedKLineOffersItsTrendButton) {
  Journey j;
  j.Step("open 2216 600000\n", "");
  j.Step("rotate\nfront 2217\n", "turned");
  j.Step("tap-text 分时\nsettle\n", "");
  j.Step("front 2215\n", "");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  EXPECT_FALSE(j.Picture("turned").isNull());
}

}  // namespace

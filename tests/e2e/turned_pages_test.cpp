// Pages a device turn shows, in the real program against vz-sim, read from what the window draws (the
// page tool's texts): the landscape time-sharing chart opened for an index draws it in the index form (the
// leading index's line, no average price); the landscape DDE grids a turn opens from the DDE rankings name
// themselves in a bar that spans the turned window; the share-transfer query page stands its 320-point
// pages in the middle of the wide window and shows its list and its refresh button whole; the turned
// share-transfer order form scrolls to its button and positions; the turned ranking names the market its
// picker chose; the search pop-up opened turned lays itself out for the wide window and, turned back, for
// the upright one, and its close leaves no keyboard; a page the wide window would cut stands upright.
// VZ_TURNED_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QRectF>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "market_journey.h"
#include "page_run.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"
#include "trade_logins.h"

namespace {

std::vector<vztest::Text> TurnedShownTexts(const std::string& png) {
  std::vector<vztest::Text> shown;
  for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(png + ".txt")))
    if (vztest::Shown(t)) shown.push_back(t);
  return shown;
}

QStringList TurnedJoined(const std::vector<vztest::Text>& texts) {
  QStringList all;
  for (const vztest::Text& t : texts) all << t.text;
  return all;
}

void KeepTurned(const QImage& picture, const std::string& name) {
  if (const char* keep = std::getenv("VZ_TURNED_SHOTS"))
    picture.save(QString("%1/turned_%2.png").arg(keep, QString::fromStdString(name)));
}

// The texts in the navigation bar's row of the turned window (under no status strip).
std::vector<vztest::Text> TurnedBarTexts(const std::vector<vztest::Text>& texts) {
  std::vector<vztest::Text> bar;
  for (const vztest::Text& t : texts)
    if (t.box.center().y() < 64) bar.push_back(t);
  return bar;
}

TEST(TurnedPagesTest, TheIndexTrendAndTheDDEGridsAfterATurn) {
  using namespace vzjourney;
  Journey j;
  j.extra << "--shot-texts" << QString::fromStdString(j.dir.File("end.txt"));
  j.Step("open 2223 1A0001\n", "");
  j.Step("rotate\nfront 2215\nsettle\n", "trend");
  j.Step("rotate\nfront 2223\n", "");
  j.Step("open 2246\n", "");
  j.Step("rotate\nfront 2248\n", "dde_stocks");
  j.Step("rotate\nfront 2246\n", "");
  j.Step("open 2247\n", "");
  j.Step("rotate\nfront 2249\n", "dde_sectors");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  for (const auto& [name, png] : j.shots) {
    const QImage picture = j.Picture(name);
    ASSERT_FALSE(picture.isNull()) << name;
    EXPECT_GT(picture.width(), picture.height()) << name << " is turned";
    KeepTurned(picture, name);
    const QStringList cut = vztest::CutTexts(vztest::ReadTexts(QString::fromStdString(png + ".txt")));
    EXPECT_TRUE(cut.isEmpty()) << name << ":\n" << cut.join('\n').toStdString();
  }

  // The index form heads its chart with the leading index; a stock's would show its average price.
  const QStringList trend = TurnedJoined(TurnedShownTexts(j.shots.at("trend")));
  EXPECT_TRUE(trend.contains("领先")) << trend.join(" | ").toStdString();
  EXPECT_FALSE(trend.contains("均价")) << trend.join(" | ").toStdString();

  struct Grid {
    const char* shot;
    const char* name;
  } const grids[] = {{"dde_stocks", "个股"}, {"dde_sectors", "板块"}};
  for (const Grid& g : grids) {
    const std::vector<vztest::Text> bar = TurnedBarTexts(TurnedShownTexts(j.shots.at(g.shot)));
    // The title, drawn as its CJK run and its Latin run, in the middle of the 480-point bar.
    QRectF title;
    QString said;
    for (const vztest::Text& t : bar) {
      said += t.text;
      if (t.text == g.name || t.text == "DDE") title |= t.box;
    }
    EXPECT_TRUE(said.contains(QString(g.name) + "DDE")) << g.shot << ": " << said.toStdString();
    EXPECT_NEAR(title.center().x(), 240, 12) << g.shot;
    // The bar's title area spans the turned stack, not the portrait width it had before the turn.
    for (const vztest::Text& t : bar)
      if (t.text == "DDE") EXPECT_GT(t.visible.right(), 400) << g.shot;
  }
}

// The portrait ranking's picker chooses 中小板 by 振幅: the turned grid is titled by that market; a
// sector opened from it spans the wide window with its header.
TEST(TurnedPagesTest, TheTurnedRankingNamesTheMarketThePickerChose) {
  using namespace vzjourney;
  Journey j;
  j.extra << "--shot-texts" << QString::fromStdString(j.dir.File("end.txt"));
  j.Step("open 2203\n", "");
  // The bar's 排序 opens on the market ranked (沪深A股): its wheel one row down (中小板), the criterion
  // wheel two rows down (星级) and one more (振幅), then 确定.
  j.Step("tap-text 排序\nsettle\ntap 70 345\nsettle\ntap 190 385\nsettle\ntap 190 345\nsettle\ntap 245 446\n",
         "ranked");
  j.Step("rotate\nfront 2258\n", "wide_ranked");
  j.Step("open 2221 880301\n", "wide_sector");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  const QImage picture = j.Picture("wide_ranked");
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(picture.width(), picture.height());
  KeepTurned(picture, "ranked");
  const std::vector<vztest::Text> texts = TurnedShownTexts(j.shots.at("wide_ranked"));
  QString said;
  for (const vztest::Text& t : TurnedBarTexts(texts)) said += t.text + " ";
  EXPECT_TRUE(said.contains("中小板")) << said.toStdString();
  EXPECT_FALSE(said.contains("沪深A股")) << said.toStdString();

  // The sector page, which has no wide form, spans its header: the sector's rise at the row's right end.
  const std::vector<vztest::Text> sector = TurnedShownTexts(j.shots.at("wide_sector"));
  const auto rise = std::find_if(sector.begin(), sector.end(), [](const vztest::Text& t) {
    return t.box.center().y() > 44 && t.box.center().y() < 110 && t.text.endsWith('%');
  });
  ASSERT_NE(rise, sector.end()) << TurnedJoined(sector).join(" | ").toStdString();
  EXPECT_GT(rise->box.right(), 440) << vztest::Describe(*rise).toStdString();
}

TEST(TurnedPagesTest, TheSearchPopUpFollowsTheTurnBothWays) {
  using namespace vzjourney;
  Journey j;
  j.extra << "--shot-texts" << QString::fromStdString(j.dir.File("end.txt"));
  j.Step("open 2202\n", "");
  j.Step("rotate\nfront 2202\n", "");
  j.Step("open 2800 SearchModel=chicang\ntap-text 6\ntap-text 0\n", "wide");
  j.Step("rotate\n", "upright");
  j.Step("tap-text 关闭\n", "closed");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  struct Look {
    const char* shot;
    bool wide;
  } const looks[] = {{"wide", true}, {"upright", false}, {"closed", false}};
  for (const Look& look : looks) {
    const QImage picture = j.Picture(look.shot);
    ASSERT_FALSE(picture.isNull()) << look.shot;
    EXPECT_EQ(picture.width() > picture.height(), look.wide) << look.shot;
    KeepTurned(picture, std::string("search_") + look.shot);
  }
  auto find = [](const std::vector<vztest::Text>& texts, const char* text) {
    const auto at =
        std::find_if(texts.begin(), texts.end(), [&](const vztest::Text& t) { return t.text == text; });
    return at == texts.end() ? std::optional<vztest::Text>() : std::optional<vztest::Text>(*at);
  };
  for (const Look& look : {looks[0], looks[1]}) {
    const std::vector<vztest::Text> texts = TurnedShownTexts(j.shots.at(look.shot));
    const QString all = TurnedJoined(texts).join(" | ");
    const double width = look.wide ? 480 : 320, height = look.wide ? 320 : 480;
    // The pad spans the window's foot, the first result whole above it, the bar's 关闭 at its right end.
    const auto ok = find(texts, "确定"), one = find(texts, "1"), first = find(texts, "浦发银行");
    const auto close = find(texts, "关闭");
    ASSERT_TRUE(ok && one && first && close) << look.shot << ": " << all.toStdString();
    EXPECT_GT(ok->box.right(), width - 80) << look.shot;
    EXPECT_LE(ok->box.right(), width) << look.shot;
    EXPECT_LE(ok->box.bottom(), height) << look.shot;
    EXPECT_TRUE(first->visible.contains(first->box.center()))
        << look.shot << " " << vztest::Describe(*first).toStdString();
    EXPECT_LT(first->box.bottom(), one->box.top()) << look.shot;
    EXPECT_GT(close->box.left(), width - 90) << look.shot;
    const QStringList cut =
        vztest::CutTexts(vztest::ReadTexts(QString::fromStdString(j.shots.at(look.shot) + ".txt")));
    EXPECT_TRUE(cut.isEmpty()) << look.shot << ":\n" << cut.join('\n').toStdString();
  }
  // Closed, the index list is back whole and no keyboard is left over it.
  const std::vector<vztest::Text> closed = TurnedShownTexts(j.shots.at("closed"));
  const QString all = TurnedJoined(closed).join(" | ");
  EXPECT_TRUE(find(closed, "上证指数")) << all.toStdString();
  for (const char* key : {"q", "w", "123"})
    EXPECT_FALSE(find(closed, key)) << key << " in " << all.toStdString();
}

TEST(TurnedPagesTest, TheShareTransferQueryStandsInTheMiddleOfTheWideWindow) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const std::string ledger =
      vztest::TradeLedger("", "trade-xsb 880001 position=430003:5000:3.20 position=430005:2000:8.60\n");
  const std::string png = dir.File("share_transfer.png");
  vztest::WriteSteps(dir.File("steps.txt"),
                     vztest::kTradeLogin + "open 2961\nsettle\nrotate\nsettle\nshot " + png + "\n");
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, ledger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))},
                                              150));
  sim.Stop();
  const QImage picture(QString::fromStdString(png));
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(picture.width(), picture.height());
  KeepTurned(picture, "share_transfer");
  const QStringList cut = vztest::CutTexts(vztest::ReadTexts(QString::fromStdString(png + ".txt")));
  EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();

  // The list's title row and both positions, whole, between x 80 and 400: the 320-point page in the
  // middle of the 480-point window.
  const std::vector<vztest::Text> texts = TurnedShownTexts(png);
  QRectF list;
  for (const vztest::Text& t : texts)
    if (t.text == "证券代码" || t.text == "参考盈亏" || t.text == "430003" || t.text == "430005") {
      EXPECT_TRUE(t.visible.contains(t.box.center())) << t.text.toStdString();
      list |= t.visible;
    }
  const QStringList all = TurnedJoined(texts);
  for (const char* needed : {"证券代码", "参考盈亏", "430003", "430005"})
    EXPECT_TRUE(all.contains(needed)) << needed << " in " << all.join(" | ").toStdString();
  EXPECT_NEAR(list.left(), 80, 1);
  EXPECT_NEAR(list.right(), 400, 1);
  // The list's refresh button moves up into the shorter page, above the tab bar.
  const auto refresh =
      std::find_if(texts.begin(), texts.end(), [](const vztest::Text& t) { return t.text == "刷新"; });
  ASSERT_NE(refresh, texts.end()) << all.join(" | ").toStdString();
  EXPECT_TRUE(refresh->visible.contains(refresh->box)) << vztest::Describe(*refresh).toStdString();
  EXPECT_LT(refresh->box.bottom(), picture.height() - 48);
}

TEST(TurnedPagesTest, TheTurnedShareTransferOrderFormScrollsToItsButtonAndPositions) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const std::string ledger =
      vztest::TradeLedger("", "trade-xsb 880001 position=430003:5000:3.20 position=430005:2000:8.60\n");
  const std::string png = dir.File("confirm_sell.png");
  // The confirmation sell form, turned: a drag on the form's ground below the fields scrolls the page.
  vztest::WriteSteps(
      dir.File("steps.txt"),
      vztest::kTradeLogin +
          "open 2956\nsettle\nfront 2956\nrotate\nsettle\ndrag 172 250 172 90 400\nsettle\nshot " + png +
          "\n");
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, ledger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))},
                                              150));
  sim.Stop();
  const QImage picture(QString::fromStdString(png));
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(picture.width(), picture.height());
  KeepTurned(picture, "confirm_sell");
  // The submit button, the seat field and a position whole above the tab bar.
  const std::vector<vztest::Text> texts = TurnedShownTexts(png);
  const QStringList all = TurnedJoined(texts);
  for (const char* needed : {"卖出", "对方席位", "北京时代"}) {
    const auto found =
        std::find_if(texts.begin(), texts.end(), [&](const vztest::Text& t) { return t.text == needed; });
    ASSERT_NE(found, texts.end()) << needed << " in " << all.join(" | ").toStdString();
    EXPECT_TRUE(found->visible.contains(found->box)) << vztest::Describe(*found).toStdString();
    EXPECT_LT(found->box.bottom(), picture.height() - 48) << needed;
  }
}

// The holdings page before an account (2252) is a fixed layout of pictures and buttons made for the
// upright window: turned, its button would run under the tab bar, so the page stands upright while the
// device is held wide; the ranking opened next lays itself out for the wide window and turns it.
TEST(TurnedPagesTest, APageWhoseLayoutTheWideWindowCutsStandsUpright) {
  using namespace vzjourney;
  Journey j;
  j.Step("open 2252\n", "");
  j.Step("rotate\nsettle\n", "holdings");
  j.Step("open 2203\nsettle\n", "ranking");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  j.sim.Stop();
  const QImage holdings = j.Picture("holdings"), ranking = j.Picture("ranking");
  ASSERT_FALSE(holdings.isNull());
  ASSERT_FALSE(ranking.isNull());
  KeepTurned(holdings, "holdings_upright");
  EXPECT_LT(holdings.width(), holdings.height()) << "the cut page stands upright";
  EXPECT_GT(ranking.width(), ranking.height()) << "the device is still held wide for the next page";
}

}  // namespace

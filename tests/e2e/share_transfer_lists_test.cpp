// The share-transfer lists of the real program against vz-sim's ledger, reached by taps from the trading
// tab: after a login, 更多 → 股份转让 opens the menu 2950. An intention buy placed as the order form
// places it rests on the ledger and shows on 撤单; a tap on its row brings the server's confirmation
// into the panel, 确定 cancels it (4630, answered 3008) and the list comes back without it. On 意向行情
// "43" in the code bar lists share-transfer codes, a tapped code filters the grid, and a priced quote
// opens 确认买入 filled with its price, amount, agreement number and seat; a 意向卖出 row opens 确认卖出
// with the name, limits, amount and book its lookups bring. 查询 opens the container of the three lists
// under its title; a swipe shows the next one.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"
#include "trade_logins.h"

namespace {

const std::string kShareTransferListsLedger =
    vztest::TradeLedger("",
                        "trade-xsb 880001 position=430003:5000:3.20 position=430005:2000:8.60\n"
                        "answer 1211 file order-book\n");

const std::string kShareTransferListsLogIn = vztest::kTradeLogin + vztest::kTradeMoreTab;
const std::string kXSBRow = vztest::MoreMenuEndRow("股份转让") + "settle\n";

struct ListsRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  std::vector<std::string> shots;

  std::string Shot(const std::string& name) {
    shots.push_back(dir.File(name + ".png"));
    return "shot " + shots.back() + "\n";
  }
  void Go(const std::string& steps) {
    vztest::WriteSteps(dir.File("steps.txt"), steps);
    ASSERT_NO_FATAL_FAILURE(
        vztest::RunPageTool(dir, sim, kShareTransferListsLedger,
                            {"--shot", "2790", QString::fromStdString(dir.File("end.png")), "--shot-steps",
                             QString::fromStdString(dir.File("steps.txt")), "--shot-texts",
                             QString::fromStdString(dir.File("end.txt"))},
                            200));
    // VZ_TRADE_SHOTS keeps the pictures for a look.
    if (const char* keep = getenv("VZ_TRADE_SHOTS"))
      for (const std::string& shot : shots)
        QImage(QString::fromStdString(shot))
            .save(QString("%1/xsbl_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  }
};

// The menu's rows: 意向买入 on the first screen; 撤单, 意向行情 and 查询 after a drag to the end.
constexpr char kIntentBuyRow[] = "tap 160 92\nsettle\n";
// (The drag starts on the list, which ends above the information button.)
constexpr char kShareTransferListsMenuEnd[] = "drag 160 370 160 80 300\nsettle\n";
constexpr char kShareTransferListsBack[] = "tap 30 43\nsettle\n";
// On the intention buy form: 430002, the price one step up, 1000 shares, 买入, the panel's 确定, the tip.
constexpr char kBuy430002[] =
    "tap 60 85\nsettle\ntype 430002\nsettle\ntap 144 122\nsettle\ntap 85 199\nsettle\ntype 1\ntap 53 "
    "453\nsettle\ntap 85 232\nsettle\ntap 95 320\nsettle\ntap 160 261\nsettle\n";

TEST(ShareTransferListsTest, IntentionOrderShowsOnCancelAndGoesAfterItsCancel) {
  ListsRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(
      std::string(kShareTransferListsLogIn) + kXSBRow + kIntentBuyRow + kBuy430002 + kShareTransferListsBack +
      kShareTransferListsMenuEnd + "tap-text 撤单\nsettle\n" + run.Shot("cancel") + "tap 160 150\nsettle\n" +
      run.Shot("panel") + "tap 95 320\nsettle\n" + run.Shot("cancelled") + "tap 160 261\nsettle\n" +
      kShareTransferListsBack + kShareTransferListsMenuEnd + "tap-text 意向行情\nsettle\n" +
      run.Shot("intentions") + "tap 100 85\nsettle\ntype 43\nsettle\n" + run.Shot("search") +
      "tap 100 120\nsettle\n" + run.Shot("filtered") + "tap 160 183\nsettle\n" + run.Shot("intent")));
  auto one = [&run](const std::string& line) { EXPECT_EQ(run.sim.RecordLines(line).size(), 1u) << line; };
  one("trade xsb-confirm id=20102 code=430002 amount=1000 contract=1 resting");
  const std::vector<std::string> lists = run.sim.RecordLines("trade xsb-cancels");
  ASSERT_GE(lists.size(), 2u);
  EXPECT_NE(lists.front().find("rows=1 1 "), std::string::npos) << lists.front();
  one("trade xsb-cancel-row index=0 contract=1");
  one("trade xsb-cancel-confirm contract=1");
  // The list after the cancel's 3008 comes without the order.
  EXPECT_NE(lists.back().find("rows=0"), std::string::npos) << lists.back();
  one("trade xsb-intentions rows=6 filter= ");
  // The tapped search row (430002, the first of the "43" codes) filters the grid.
  one("trade xsb-intentions rows=2 filter=430002");
  // Its second row, 定价买入 at 34.78, opens 确认买入 with the code looked up.
  EXPECT_FALSE(run.sim.RecordLines("trade xsb-lookup id=20106 code=430002 price=34.78").empty());
}

// The texts drawn in the navigation bar's middle (its title) in a step's picture.
QStringList BarTitle(const ListsRun& run, const std::string& shot) {
  QStringList title;
  for (const vztest::Text& text : vztest::ReadTexts(QString::fromStdString(run.dir.File(shot + ".png.txt"))))
    if (text.box.center().y() > 20 && text.box.center().y() < 64 && text.box.center().x() > 70 &&
        text.box.center().x() < 250)
      title << text.text;
  return title;
}

TEST(ShareTransferListsTest, QueryContainerSwipesBetweenItsLists) {
  ListsRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kShareTransferListsLogIn) + kXSBRow +
                                 kShareTransferListsMenuEnd + "tap-text 查询\nsettle\n" + run.Shot("query") +
                                 "drag 300 118 60 118 300\nsettle\n" + run.Shot("swiped") +
                                 "drag 300 118 60 118 300\nsettle\n" + run.Shot("swiped2")));
  EXPECT_EQ(run.sim.RecordLines("trade xsb-positions").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade xsb-day-orders").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade xsb-intentions").size(), 1u);
  for (const char* shot : {"query", "swiped", "swiped2"})
    EXPECT_EQ(BarTitle(run, shot), QStringList{QStringLiteral("股份转让查询")}) << shot;
}

// Back on the menu and into 查询 again (the container comes from the page cache): its title again.
TEST(ShareTransferListsTest, QueryContainerOpenedAgainKeepsItsTitle) {
  ListsRun run;
  const std::string query = std::string(kShareTransferListsMenuEnd) + "tap-text 查询\nsettle\n";
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kShareTransferListsLogIn) + kXSBRow + query + run.Shot("first") +
                                 kShareTransferListsBack + query + run.Shot("again")));
  for (const char* shot : {"first", "again"})
    EXPECT_EQ(BarTitle(run, shot), QStringList{QStringLiteral("股份转让查询")}) << shot;
}

// 意向行情's 意向卖出 row of 430005 (the fifth) opens 确认卖出 filled from the row, and the lookups it
// sends fill the rest: the name, the limits, the 2000 shares the account can sell and the stock's book.
TEST(ShareTransferListsTest, AnIntentionRowOpensItsConfirmFormWithNameLimitsAmountAndBook) {
  ListsRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kShareTransferListsLogIn) + kXSBRow +
                                 kShareTransferListsMenuEnd + "tap-text 意向行情\nsettle\n" +
                                 run.Shot("list") + "tap 160 270\nsettle\n" + run.Shot("sell")));
  const std::vector<std::string> lookups =
      run.sim.RecordLines("trade xsb-lookup id=20107 code=430005 price=");
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_NE(lookups[0].find(" sellable=2000"), std::string::npos) << lookups[0];
  QStringList texts;
  int bookFigures = 0;
  for (const vztest::Text& text : vztest::ReadTexts(QString::fromStdString(run.dir.File("sell.png.txt")))) {
    if (!vztest::Shown(text)) continue;
    texts << text.text;
    // The book: the right-hand column of the form's first screen.
    if (text.box.left() > 185 && text.box.top() > 64 && text.box.bottom() < 260 &&
        QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(text.text).hasMatch())
      ++bookFigures;
  }
  const QString all = texts.join(QLatin1Char('|'));
  EXPECT_EQ(BarTitle(run, "sell"), QStringList{QStringLiteral("确认卖出")});
  EXPECT_TRUE(texts.contains(QStringLiteral("原子高科"))) << all.toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("2000"))) << all.toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("100005"))) << all.toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("0021034"))) << all.toStdString();
  // Both limits and ten book prices.
  EXPECT_GE(std::count_if(texts.begin(), texts.end(),
                          [](const QString& t) {
                            return QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(t).hasMatch();
                          }),
            12)
      << all.toStdString();
  EXPECT_EQ(bookFigures, 10) << all.toStdString();
}

}  // namespace

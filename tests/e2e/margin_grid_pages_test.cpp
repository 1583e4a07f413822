// The margin grid pages of the real program against vz-sim's credit account, in a run for the order
// forms' 查询 and one for the margin menu's rows, each after the trading and credit logins: they open the
// grids of debts, contracts and credit stocks; each grid asks for its list and a tapped row opens its
// form with that row's code.
// VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "trade_logins.h"

// A namespace of its own: the tests of this folder are built together.
namespace margin_grid_pages {

const std::string kLedger = vztest::TradeLedger("credit=1 fund=880001");
const std::string kLogins = vztest::kTradeLogin + vztest::kCreditLogin;
constexpr char kSettle[] = "settle\n";
// The first row of a grid page (its title row of 40 points under the bar).
constexpr char kFirstRow[] = "tap 40 128\n";

struct GridWay {
  const char* name;
  const char* menuRow;  // the margin menu's row
  bool viaQuery;        // the opened form's 查询 opens the grid
  int gridPage;
  long requestId;  // the list the grid asks for
  int formPage;    // the page a tapped row opens
};

const GridWay kWays[] = {
    {"repay-list", "卖券还款", true, 2654, 1975, 2653},
    {"credit-assets", "融券卖出", true, 2663, 2010, 2662},
    {"return-list", "买券还券", true, 2665, 1978, 2664},
    {"contracts", "融券合约", false, 2666, 1978, 2662},
    {"financing-detail", "融资明细", false, 2676, 1975, 2659},
    {"lending-detail", "融券明细", false, 2677, 1978, 2658},
};

// The steps of the ways from the trading home after the logins; with the contracts' own grid page.
std::string Steps(vztest::StepsRun& run, bool viaQuery) {
  std::string steps = kLogins;
  for (const GridWay& way : kWays) {
    if (way.viaQuery != viaQuery) continue;
    steps += "open 2650\n" + std::string(kSettle) + vztest::MenuRowBelow(way.menuRow) + kSettle;
    if (way.viaQuery) steps += "tap-text 查询\n" + std::string(kSettle);
    steps += "settle\n" + run.Shot(std::string(way.name) + "-grid") + kFirstRow + kSettle + "settle\n" +
             run.Shot(std::string(way.name) + "-form");
  }
  // The debts a contract grid lists page by page (rule A) on a page of its own.
  if (!viaQuery)
    steps +=
        "open 2650\n" + std::string(kSettle) + vztest::MenuRowBelow("融资合约") + kSettle + run.Shot("debts");
  return steps;
}

// Dark text in the band of the grid's first row.
int FirstRowText(const QImage& image) {
  return vztest::CountPixelsWhere(image, QRect(0, 64 + 40, 320, 40),
                                  [](const QColor& c) { return c.lightness() < 120; });
}

// Each way's grid page opened, its list asked for and shown, and its first row's code handed to the form.
void CheckWays(const vztest::StepsRun& run, bool viaQuery) {
  const std::vector<std::string> lists = run.sim.RecordLines("trade margin ");
  EXPECT_FALSE(vztest::Has(lists, "result=no-credit-login"));
  const std::string said = run.said.toStdString();
  for (const GridWay& way : kWays) {
    if (way.viaQuery != viaQuery) continue;
    SCOPED_TRACE(way.name);
    EXPECT_NE(said.find("GoToPageWithId " + std::to_string(way.gridPage)), std::string::npos);
    EXPECT_TRUE(vztest::Has(lists, "request=" + std::to_string(way.requestId) + " first=0"));
    const QRegularExpression opened(
        QStringLiteral("GoToPageWithId %1 \\{\"RZRQ_FUNDCODE\":\"\\d{6}\"\\}").arg(way.formPage));
    EXPECT_TRUE(opened.match(run.said).hasMatch()) << "page " << way.formPage;
    EXPECT_GT(FirstRowText(run.Picture(std::string(way.name) + "-grid")), 100) << "the grid's first row";
  }
}

TEST(MarginGridPagesTest, TheOrderFormsQueriesListTheirGridsAndATappedRowFillsTheForm) {
  vztest::StepsRun run("margingrids");
  ASSERT_NO_FATAL_FAILURE(run.Go(kLedger, Steps(run, true), 240));
  CheckWays(run, true);
}

TEST(MarginGridPagesTest, TheMenusContractsAndDetailsListTheirGridsAndATappedRowOpensTheForm) {
  vztest::StepsRun run("margingrids");
  ASSERT_NO_FATAL_FAILURE(run.Go(kLedger, Steps(run, false), 240));
  CheckWays(run, false);
  EXPECT_NE(run.said.toStdString().find("GoToPageWithId 2661"), std::string::npos);
  EXPECT_GT(FirstRowText(run.Picture("debts")), 100);
  // The repayment forms a detail's row opens list the debts of their kind under the form.
  EXPECT_GE(run.sim.RecordLines("trade margin request=1975 first=0").size(), 3u);
  EXPECT_GE(run.sim.RecordLines("trade margin request=1978 first=0").size(), 3u);
}

}  // namespace margin_grid_pages

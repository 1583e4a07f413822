// The margin grid of the real program against vz-sim's credit accounts: after the trading login and the
// credit login from 更多 → 融资融券, 融资标的 (2652) lists the first 20 financing targets; a pull past the
// last row asks for rows 21-40 (36694=20); a sideways drag comes to rest; a row tap opens 2651 with that
// row's code; the list page 2667 lists the credit account's collateral. VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <optional>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

const std::string kGridLedger = vztest::TradeLedger("credit=1 fund=880001");

// Points of the 320 x 480 window: the 交易 tab and the login form; the trading home's 更多 tab, its row
// 融资融券, the credit login dialog and its answer.
const std::string kGridLogins = vztest::kTradeLogin + vztest::kCreditLogin;
constexpr char kOpenTargets[] = "open 2652\nsettle\n";
// Slow drags up to the last of the 20 rows, then a pull past them.
constexpr char kPullPastTheEnd[] =
    "drag 40 390 40 130 400\ndrag 40 390 40 130 400\ndrag 40 390 40 130 400\nsettle\n"
    "drag 40 390 40 110 1000\nsettle\n";

using vztest::Has;

TEST(MarginGridTest, TargetsPageTurnSlideAndATapOpensTheOrderPageWithTheCode) {
  vztest::StepsRun run("margin");
  ASSERT_NO_FATAL_FAILURE(run.Go(kGridLedger,
                                 kGridLogins + kOpenTargets + run.Shot("first") + kPullPastTheEnd +
                                     run.Shot("paged") + "drag 250 250 60 250 600\nsettle\n" +
                                     run.Shot("side") + "tap 40 200\nsettle\n" + run.Shot("tapped") +
                                     "open 2667\nsettle\n" + run.Shot("list"),
                                 90));
  const vztest::SimProcess& sim = run.sim;

  EXPECT_TRUE(Has(sim.RecordLines("trade credit-login "), "result=accepted"));
  const std::vector<std::string> lists = sim.RecordLines("trade margin ");
  EXPECT_TRUE(Has(lists, "request=1986 first=0 rows=20 total=45")) << "the first page after the credit login";
  EXPECT_TRUE(Has(lists, "request=1986 first=20 rows=20 total=45")) << "the pull asked for the next page";
  EXPECT_FALSE(Has(lists, "result=no-credit-login"));
  // The list page of stocks to sell on lending asks its whole list.
  EXPECT_TRUE(Has(lists, "request=2010 first=0 rows=8 total=8")) << "the list page 2667";
  const QString& said = run.said;
  const QRegularExpression opened(QStringLiteral("GoToPageWithId 2651 \\{\"RZRQ_FUNDCODE\":\"(\\d{6})\"\\}"));
  const QRegularExpressionMatch match = opened.match(said);
  ASSERT_TRUE(match.hasMatch()) << said.toStdString();
  EXPECT_FALSE(run.Picture("paged").isNull());
}

}  // namespace

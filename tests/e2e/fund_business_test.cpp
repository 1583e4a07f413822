// The money-fund and listed-fund pages of the real program against vz-sim's ledger, reached by taps from
// the trading tab: after a login, 更多 → 货币基金 opens the money-fund menu 3010 and 更多 → 场内基金 the
// listed-fund menu 3014. A money-fund purchase below the fund's minimum is questioned first (是), then
// confirmed (确定) and booked (3004); on the redemption page 3013 a tapped row of the money-fund grid
// fills the form, whose 赎回 → 确定 books the redemption; on the listed-fund redemption page 3017 a tapped
// holdings row fills code and shares, and 赎回 → 确定 lowers the row's shares in the reloaded list; amounts
// and shares with decimals are typed with the keyboard's point key.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

const std::string kFundBusinessLedger =
    vztest::TradeLedger("",
                        "trade-money-fund 880001 holding=519501:20000.00 holding=519503:5000.00\n"
                        "trade-lof 880001 holding=501001:3000.00 holding=160102:1200.00\n");

// Points of the 320 x 480 window: the trading tab and the login form; then the forms' fields (their
// page starts at y 64) and submit buttons, and the first row of each page's grid.
const std::string& kFundBusinessLogIn = vztest::kTradeLogin;
constexpr char kCodeField[] = "tap 200 82\nsettle\n";
constexpr char kAmountField[] = "tap 200 118\nsettle\n";
constexpr char kFundBusinessSettle[] = "settle\n";
// The hide key above the keyboard's right edge: the keyboard covers the purchase's 申购.
constexpr char kFundBusinessHideKey[] = "tap 287 251\nsettle\n";

std::string Row(const std::string& title) {
  return "tap-text " + title + "\nsettle\n";
}

struct FundRun : vztest::StepsRun {
  FundRun() : StepsRun("fund_business") {}
  void Go(const std::string& steps) {
    StepsRun::Go(kFundBusinessLedger, std::string(kFundBusinessLogIn) + vztest::kTradeMoreTab + steps, 90);
  }
  std::string Only(const std::string& prefix) const {
    const std::vector<std::string> lines = sim.RecordLines(prefix);
    EXPECT_EQ(lines.size(), 1u) << prefix;
    return lines.empty() ? std::string() : lines[0];
  }
};

bool FundBusinessHas(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

TEST(FundBusinessTest, AMoneyFundPurchaseBelowTheMinimumIsAskedThenConfirmedAndBooked) {
  FundRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::MoreMenuEndRow("货币基金") + run.Shot("menu") + Row("货币基金申购") +
                                 kCodeField + "type 519502\n" + kFundBusinessSettle + run.Shot("looked-up") +
                                 kAmountField + "type 100\nsettle\n" + kFundBusinessHideKey + Row("申购") +
                                 run.Shot("question") + Row("是") + run.Shot("confirm") + Row("确定") +
                                 run.Shot("done")));
  EXPECT_TRUE(FundBusinessHas(run.Only("trade money-fund-lookup "), "side=buy code=519502 found"));
  EXPECT_TRUE(FundBusinessHas(run.Only("trade fund-business-submit "),
                              "kind=money-buy code=519502 value=10000 question"));
  const std::vector<std::string> confirms = run.sim.RecordLines("trade fund-business-confirm ");
  ASSERT_EQ(confirms.size(), 2u) << "the question's answer, then the confirm";
  EXPECT_TRUE(FundBusinessHas(confirms[0], "kind=money-buy answered"));
  EXPECT_TRUE(FundBusinessHas(confirms[1], "kind=money-buy code=519502 value=10000 contract="));
  run.sim.Stop();
  // The looked-up fund's values fill the labels under the fields.
  const QImage looked = run.Picture("looked-up");
  EXPECT_GT(vztest::CountPixelsWhere(looked, QRect(76, 148, 230, 90),
                                     [](const QColor& c) { return c.lightness() < 100; }),
            200);
  // The question and the confirm alerts darken the page's middle.
  for (const char* shot : {"question", "confirm"}) {
    const QImage image = run.Picture(shot);
    EXPECT_GT(vztest::CountPixelsWhere(image, QRect(40, 200, 240, 60),
                                       [](const QColor& c) { return c.lightness() < 80; }),
              3000)
        << shot;
  }
}

TEST(FundBusinessTest, AMoneyFundGridRowFillsTheRedemptionWhichIsBooked) {
  FundRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::MoreMenuEndRow("货币基金") + Row("货币基金赎回") + run.Shot("list") +
                                 "tap 100 290\n" + kFundBusinessSettle + run.Shot("chosen") + kAmountField +
                                 "type 1000\nsettle\n" + Row("赎回") + run.Shot("confirm") + Row("确定")));
  EXPECT_TRUE(FundBusinessHas(run.sim.RecordLines("trade money-fund-list ").at(0), "first=0 rows=2 total=2"))
      << "the redemption side lists the two funds held, not the ten at 0.00";
  EXPECT_TRUE(FundBusinessHas(run.Only("trade money-fund-lookup "), "side=sell code=519501 found"));
  EXPECT_TRUE(
      FundBusinessHas(run.Only("trade fund-business-submit "), "kind=money-sell code=519501 value=100000"));
  EXPECT_TRUE(FundBusinessHas(run.Only("trade fund-business-confirm "),
                              "kind=money-sell code=519501 value=100000 contract="));
  // The booked redemption reloads the page: the grid asks again.
  EXPECT_EQ(run.sim.RecordLines("trade money-fund-list ").size(), 2u);
  run.sim.Stop();
  const QImage chosen = run.Picture("chosen");
  EXPECT_GT(vztest::CountPixelsWhere(chosen, QRect(100, 68, 210, 28),
                                     [](const QColor& c) { return c.lightness() < 100; }),
            100)
      << "the tapped fund's code in the field";
}

TEST(FundBusinessTest, AListedFundHoldingFillsTheRedemptionWhoseSharesDrop) {
  FundRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::MoreMenuEndRow("场内基金") + run.Shot("menu") + Row("场内基金赎回") +
                                 run.Shot("holdings") + "tap 100 270\n" + kFundBusinessSettle +
                                 run.Shot("chosen") + kAmountField + "type 1000\nsettle\n" + Row("赎回") +
                                 Row("确定") + run.Shot("after")));
  const std::vector<std::string> holdings = run.sim.RecordLines("trade lof-holdings ");
  ASSERT_EQ(holdings.size(), 2u) << "shown, then reloaded after the booking";
  EXPECT_TRUE(FundBusinessHas(holdings[0], "rows=2 501001:3000.00 160102:1200.00"));
  EXPECT_TRUE(FundBusinessHas(run.Only("trade lof-lookup "), "code=501001 found"));
  EXPECT_TRUE(
      FundBusinessHas(run.Only("trade fund-business-confirm "), "kind=lof-sell code=501001 value=100000"));
  EXPECT_TRUE(FundBusinessHas(holdings[1], "501001:2000.00 160102:1200.00"));
  run.sim.Stop();
  const QImage chosen = run.Picture("chosen");
  EXPECT_GT(vztest::CountPixelsWhere(chosen, QRect(76, 140, 230, 50),
                                     [](const QColor& c) { return c.lightness() < 100; }),
            100)
      << "the fund's name and shares";
}

// Two redemptions on one visit of each redemption page (3013, 3017): each asks in one dialog, the
// question once and no tip of it over the confirm; both are booked.
TEST(FundBusinessTest, EachRedemptionOfAVisitAsksInOneDialog) {
  struct Case {
    const char* menu;
    const char* page;
    const char* row;
  } cases[] = {{"货币基金", "货币基金赎回", "tap 100 290\n"}, {"场内基金", "场内基金赎回", "tap 100 270\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    FundRun run;
    const std::string redeem =
        std::string(c.row) + kFundBusinessSettle + kAmountField + "type 100\nsettle\n" + Row("赎回");
    ASSERT_NO_FATAL_FAILURE(
        run.StepsRun::Go(kFundBusinessLedger,
                         std::string(kFundBusinessLogIn) + vztest::kTradeMoreTab +
                             vztest::MoreMenuEndRow(c.menu) + Row(c.page) +
                             // The confirm's 确定, then the booking's.
                             redeem + run.Shot("first") + Row("确定") + Row("确定") + redeem +
                             run.Shot("second") + Row("确定") + Row("确定"),
                         90, {"--shot-texts", QString::fromStdString(run.dir.File("end.txt"))}));
    EXPECT_EQ(run.sim.RecordLines("trade fund-business-confirm ").size(), 2u);
    for (const char* shot : {"first.png.txt", "second.png.txt"}) {
      const std::string drawn = vztest::ReadWholeFile(run.dir.File(shot));
      // The drawn texts come a word a line: the question's first word once, in the confirm alone.
      EXPECT_EQ(vztest::CountOf(drawn, "基金代码"), 1) << shot << "\n" << drawn;
      EXPECT_EQ(drawn.find("信息提示"), std::string::npos) << shot << "\n" << drawn;
    }
  }
}

// The point key laid on the number pad's empty lower-left key (the keyboard lies over the window's bottom).
constexpr char kPointKey[] = "tap 50 453\nsettle\n";

TEST(FundBusinessTest, AmountsAndSharesWithDecimalsAreTypedWithThePointKey) {
  struct Case {
    const char* menu;
    const char* page;
    const char* row;
    const char* whole;
    const char* places;
    const char* booked;
  };
  const Case cases[] = {
      {"货币基金", "货币基金赎回", "tap 100 290\n", "1000", "50", "kind=money-sell code=519501 value=100050"},
      {"场内基金", "场内基金赎回", "tap 100 270\n", "1200", "25", "kind=lof-sell code=501001 value=120025"},
  };
  for (const Case& c : cases) {
    FundRun run;
    ASSERT_NO_FATAL_FAILURE(run.Go(vztest::MoreMenuEndRow(c.menu) + Row(c.page) + c.row +
                                   kFundBusinessSettle + kAmountField + "type " + c.whole + "\n" + kPointKey +
                                   "type " + c.places + "\nsettle\n" + run.Shot("typed") + Row("赎回") +
                                   Row("确定")));
    EXPECT_TRUE(FundBusinessHas(run.Only("trade fund-business-confirm "), c.booked)) << c.page;
    run.sim.Stop();
  }
}

}  // namespace

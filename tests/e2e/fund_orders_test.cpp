// The open-end fund order forms of the real program against vz-sim's ledger, reached by taps from the
// trading tab (更多 → 开放式基金): 基金申购 looks a typed code up (2024), submits the amount, shows the
// server's confirmation and "确定" sends the confirm (2025); the ledger's cash drops and 当日委托 lists the
// new order. 基金持仓 → a holding opens the redemption page 2635, whose form takes the fund from the grid
// and looks it up (2027); units, 赎回, 确定 (2028) and the ledger's shares drop.
#include "fund_run.h"

namespace {

using namespace fundrun;

TEST(FundOrdersTest, APurchaseIsConfirmedAndListedAmongTheDaysOrders) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kLogIn) + kFundMenu + Tap("基金申购") + run.Shot("empty") +
                                 "tap 200 82\nsettle\ntype 001001\n" + kSettle + run.Shot("looked-up") +
                                 "tap 200 118\nsettle\ntype 5000\n" + kSettle + kHideKey + Tap("申购") +
                                 run.Shot("confirm") + Tap("确定") + run.Shot("accepted") + Tap("确定") +
                                 "tap 30 43\n" + kSettle + kMenuQueries + Tap("当日委托") +
                                 run.Shot("orders")));
  EXPECT_EQ(run.sim.RecordLines("trade fund-form kind=申购").size(), 2u) << "on appearing, and after 3004";
  EXPECT_EQ(run.sim.RecordLines("trade fund-lookup kind=申购 code=001001 found").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-submit kind=申购 code=001001 amount=5000 confirm").size(), 1u);
  const std::vector<std::string> confirms = run.sim.RecordLines("trade fund-confirm id=2025");
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_NE(confirms[0].find("kind=申购 code=001001 cash=245000.00"), std::string::npos) << confirms[0];
  const std::vector<std::string> orders = run.sim.RecordLines("trade fund-orders kind=day account=880001");
  ASSERT_FALSE(orders.empty());
  EXPECT_NE(orders.back().find("rows=1"), std::string::npos) << orders.back();
  run.sim.Stop();
  // The looked-up fund's values fill the labels under the charge-type row.
  EXPECT_GT(DarkText(run.Picture("looked-up"), 64 + 116, 96),
            DarkText(run.Picture("empty"), 64 + 116, 96) + 200);
}

TEST(FundOrdersTest, AHoldingIsRedeemedFromTheRedemptionPage) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kLogIn) + kFundMenu + kMenuQueries + Tap("基金持仓") +
                                 "tap 40 109\n" + kSettle + run.Shot("chosen") +
                                 "tap 200 118\nsettle\ntype 1000\n" + kSettle + Tap("赎回") +
                                 run.Shot("confirm") + Tap("确定") + Tap("确定") + run.Shot("after")));
  EXPECT_EQ(run.sim.RecordLines("trade fund-lookup kind=赎回 code=001001 held").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-submit kind=赎回 code=001001 units=1000 delay=0 confirm").size(),
            1u);
  const std::vector<std::string> confirms = run.sim.RecordLines("trade fund-confirm id=2028");
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_NE(confirms[0].find("kind=赎回 code=001001"), std::string::npos) << confirms[0];
  // 3004 makes the page ask again: the grid lists the holdings anew.
  EXPECT_GE(run.sim.RecordLines("trade fund-holdings account=880001").size(), 3u);
  run.sim.Stop();
  // The chosen fund's row and values.
  EXPECT_GT(DarkText(run.Picture("chosen"), 64 + 76, 48), 200);
}

// A subscription to a fund above the account's risk level is asked first: the server's question reads
// as one sentence, its punctuation the full-width marks of the text, no blank inside.
TEST(FundOrdersTest, AFundAboveTheAccountsLevelIsAskedInOneSentence) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(
      run.Go(std::string(kLogIn) + kFundMenu + Tap("基金认购") + "tap 200 82\nsettle\ntype 001045\n" +
             kSettle + "tap 200 118\nsettle\ntype 5000\n" + kSettle + kHideKey + Tap("认购") +
             run.Shot("question") + "wait-text 5000 该基金风险等级高于您的风险承受能力，是否继续？\n"));
  EXPECT_EQ(run.sim.RecordLines("trade fund-submit kind=认购 code=001045").size(), 1u);
}

// 赎回 with no fund chosen sends nothing and says so: the tip "请选择基金" over the form (the dark box
// over the button, which has no text the page tool lists), its fade-in awaited.
TEST(FundOrdersTest, ARedemptionWithoutAFundSaysSoAndSendsNothing) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kLogIn) + kFundMenu + Tap("基金赎回") + run.Shot("empty") +
                                 "tap-text 赎回\nwait-text 5000 请选择基金\n" + run.Shot("tapped")));
  EXPECT_TRUE(run.sim.RecordLines("trade fund-submit kind=赎回").empty());
  run.sim.Stop();
  auto tipBox = [](const QImage& image) {
    return vztest::CountPixelsWhere(image, QRect(120, 200, 80, 60),
                                    [](const QColor& c) { return c.lightness() < 80; });
  };
  EXPECT_GT(tipBox(run.Picture("tapped")), tipBox(run.Picture("empty")) + 1500) << "no tip over the form";
}

}  // namespace

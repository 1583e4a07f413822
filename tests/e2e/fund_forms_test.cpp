// The open-end fund conversion and dividend forms of the real program against vz-sim's ledger, from the
// fund menu: 基金转换 takes typed codes of a held fund and a target of its company (2029), the shares and
// 转换, then the confirm (2030); 分红设置 takes a tapped holding of its list, looks it up (2034), sends the
// mode chosen in the picker and the confirm (2035).
#include "fund_run.h"

namespace {

using namespace fundrun;

TEST(FundFormsTest, AConversionTakesTheTypedCodesOfBothFunds) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(
      run.Go(std::string(kLogIn) + kFundMenu + Tap("基金转换") + "tap 200 118\nsettle\ntype 001001\n" +
             kSettle + "tap 200 216\nsettle\ntype 001012\n" + kSettle + "tap 200 278\nsettle\ntype 100\n" +
             kSettle + kHideKey + run.Shot("transform") + Tap("转换") + run.Shot("transform-confirm") +
             Tap("确定") + Tap("确定")));
  EXPECT_EQ(run.sim.RecordLines("trade fund-targets code=001001 rows=4").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-submit kind=转换 out=001001 in=001012 units=100 confirm").size(),
            1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-confirm id=2030 kind=转换 code=001001").size(), 1u);
  run.sim.Stop();
  // Both funds' rows and values, the form back in its place once the pad went.
  EXPECT_GT(DarkText(run.Picture("transform"), 64 + 136, 30), 150) << "the transfer-in value row";
}

TEST(FundFormsTest, ADividendModeIsSetForATappedHolding) {
  OrderRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kLogIn) + kFundMenu + Tap("分红设置") + "tap 160 260\n" +
                                 kSettle + run.Shot("dividend") + "tap 160 118\n" + kSettle +
                                 "tap 160 350\nsettle\n" + "tap 245 445\n" + kSettle + Tap("确定") +
                                 run.Shot("dividend-confirm") + Tap("确定") + Tap("确定")));
  EXPECT_EQ(run.sim.RecordLines("trade fund-dividend-lookup code=001001 held").size(), 1u);
  EXPECT_EQ(run.sim.RecordLines("trade fund-submit kind=分红设置 code=001001 mode=1").size(), 1u)
      << ::testing::PrintToString(run.sim.RecordLines("trade fund-"));
  EXPECT_EQ(run.sim.RecordLines("trade fund-confirm id=2035 kind=分红设置 code=001001").size(), 1u);
}

}  // namespace

// The sweep of the pages the trading home's 更多 page reaches by taps after the trading login of 880001 (its
// menus but the funds' and the credit one).
#include "page_sweep.h"
#include "sweep_exceptions.h"
#include "trade_logins.h"

namespace vztest {
namespace {

TEST(SweepTradeMore, EveryPageByTapsLooksRight) {
  SweepRun run{"trade_more", TradeLedger(), "settle\n" + kTradeLogin + kTradeMoreTab,
               SweepBoundsFrom(2608, 360, 3)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

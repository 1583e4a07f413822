// The sweep of the pages the 交易 tab reaches by taps after the trading login of 880001 (the trading home's
// own pages).
#include "page_sweep.h"
#include "sweep_exceptions.h"
#include "trade_logins.h"

namespace vztest {
namespace {

TEST(SweepTradeLogin, EveryPageByTapsLooksRight) {
  SweepRun run{"trade_login", TradeLedger(), "settle\n" + kTradeLogin, SweepBoundsFrom(2605, 300)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

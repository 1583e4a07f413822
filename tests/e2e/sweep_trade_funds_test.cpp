// The sweep of the pages the open-end funds' menu reaches by taps after the trading login of 880001.
#include "page_sweep.h"
#include "sweep_exceptions.h"
#include "trade_logins.h"

namespace vztest {
namespace {

TEST(SweepTradeFunds, EveryPageByTapsLooksRight) {
  SweepRun run{"trade_funds", TradeLedger(),
               "settle\n" + kTradeLogin + kTradeMoreTab + MoreMenuTopRow("开放式基金") + "front 2631\n",
               SweepBoundsFrom(2631, 300)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

// The sweep of the pages the margin menu reaches by taps after the credit login of 880001.
#include "page_sweep.h"
#include "sweep_exceptions.h"
#include "trade_logins.h"

namespace vztest {
namespace {

TEST(SweepCreditLogin, EveryPageByTapsLooksRight) {
  SweepRun run{"credit_login", TradeLedger("credit=1 fund=880001"), "settle\n" + kTradeLogin + kCreditLogin,
               SweepBoundsFrom(2650, 360)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

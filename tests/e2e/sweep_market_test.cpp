// The sweep of the pages the 行情 tab reaches by taps, with vz-sim answering the market's lists.
#include "market_journey.h"
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepMarket, EveryPageByTapsLooksRight) {
  SweepRun run{"market", SweepMarketAnswers(vzjourney::SimAnswers()), "settle\ntap 96 455\nsettle\n",
               SweepBoundsFrom(2202, 360)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

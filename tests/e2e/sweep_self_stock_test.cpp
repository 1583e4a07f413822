// The sweep of the pages the 自选 tab reaches by taps, with vz-sim answering the market's lists.
#include "market_journey.h"
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepSelfStock, EveryPageByTapsLooksRight) {
  SweepRun run{"self_stock", SweepMarketAnswers(vzjourney::SimAnswers()), "settle\ntap 160 455\nsettle\n",
               SweepBoundsFrom(2201, 150)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

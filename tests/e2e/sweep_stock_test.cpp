// The sweep of the pages a stock's quote page (the 自选 tab's first stock) reaches by taps, with vz-sim
// answering the market's lists.
#include "market_journey.h"
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepStock, EveryPageByTapsLooksRight) {
  SweepRun run{"stock", SweepMarketAnswers(vzjourney::SimAnswers()),
               "settle\ntap 160 455\nsettle\nfront 2201 answered\nwait-text 20000 浦发银行\ntap-text "
               "浦发银行\nsettle\nfront 2205\n",
               SweepBoundsFrom(2205, 360)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

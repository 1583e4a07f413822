// The sweep of the pages a stock's quote page (the 自选 tab's first stock, its guide tapped away) reaches by
// taps, with vz-sim answering the market's lists.
#include "market_journey.h"
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepStock, EveryPageByTapsLooksRight) {
  SweepRun run{"stock", SweepMarketAnswers(vzjourney::SimAnswers()),
               "settle\ntap 160 455\nfront 2201 answered\ntap 160 240\nfront 2201 answered\n"
               "wait-text 20000 浦发银行\ntap-text 浦发银行\nsettle\nfront 2205\ntap 160 300\nsettle\n",
               SweepBoundsFrom(2205, 360)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

// The sweep of the pages the 首页 tab reaches by taps (both home screens, the advertising switch on), with
// vz-sim answering the market's lists.
#include "market_journey.h"
#include "page_sweep.h"
#include "support/test_paths.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepHome, EveryPageByTapsLooksRight) {
  SweepRun run{"home", SweepMarketAnswers(vzjourney::SimAnswers()), "settle\ntap 32 455\nsettle\n",
               SweepBoundsFrom(2790, 300)};
  run.documentExtras = {QString(SourceDir()) + "/tests/fixtures/home/switch_on/adInfo.plist"};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

// The sweep of the pages the 行情 tab reaches by taps.
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepMarket, EveryPageByTapsLooksRight) {
  SweepRun run{"market", "", "settle\ntap 96 455\nsettle\n", kSweepBounds};
  run.Go(kSweepExceptions);
}

}  // namespace
}  // namespace vztest

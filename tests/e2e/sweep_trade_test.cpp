// The sweep of the pages the 交易 tab reaches by taps before any trading login.
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepTrade, EveryPageByTapsLooksRight) {
  SweepRun run{"trade", "", "settle\ntap 224 455\nsettle\n", SweepBoundsFrom(2602, 120)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

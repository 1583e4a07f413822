// The sweep of the pages the 首页 tab reaches by taps.
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepHome, EveryPageByTapsLooksRight) {
  SweepRun run{"home", "", "settle\ntap 32 455\nsettle\n", kSweepBounds};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

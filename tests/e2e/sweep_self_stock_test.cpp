// The sweep of the pages the 自选 tab reaches by taps.
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepSelfStock, EveryPageByTapsLooksRight) {
  SweepRun run{"self_stock", "", "settle\ntap 160 455\nsettle\n", SweepBoundsFrom(2201, 150)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

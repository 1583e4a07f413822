// The sweep of the pages the 资讯 tab reaches by taps.
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepNews, EveryPageByTapsLooksRight) {
  SweepRun run{"news", "", "settle\ntap 288 455\nsettle\n", SweepBoundsFrom(2701, 300)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

// The sweep of the pages the settings page (the home bar's 设置) reaches by taps.
#include "page_sweep.h"
#include "sweep_exceptions.h"

namespace vztest {
namespace {

TEST(SweepSettings, EveryPageByTapsLooksRight) {
  SweepRun run{"settings", "", "settle\ntap 32 455\nsettle\ntap-text 设置\nsettle\nfront 2030\n",
               SweepBoundsFrom(2030, 200)};
  run.Go(kSweepExceptions, nullptr, kSweepUnreached);
}

}  // namespace
}  // namespace vztest

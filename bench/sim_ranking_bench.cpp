// vz-sim's ranking (1208) as the ranking page switches pages: the next page of the same ranking while the
// minute stands, answered from the kept order, against the reference measured in the same run, a page
// asked after the minute moved on, which ranks and sorts the whole market again. Both over the simulator's
// whole market (TheSimMarket) by 涨幅, 20 rows a page. Prints how many times faster the kept page is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "market/sim_market.h"
#include "market/sim_market_tables.h"
#include "ratio_reporter.h"

namespace {

constexpr long kRanking = 1208;
constexpr int kMinute = 90;

vzsim::SimTableRequest Page(int page) {
  return {
      {"startrow", std::to_string(page * 20)}, {"rowcount", "20"}, {"marketid", "0"}, {"sortid", "34818"}};
}

void BM_KeptPage(benchmark::State& state) {
  vzsim::SimMarket& market = vzsim::TheSimMarket();
  vzsim::BuildSimMarketTableAnswer(market, kRanking, Page(0), kMinute);
  int page = 0;
  for (auto _ : state) {
    page = (page + 1) % 8;
    benchmark::DoNotOptimize(vzsim::BuildSimMarketTableAnswer(market, kRanking, Page(page), kMinute));
  }
}
BENCHMARK(BM_KeptPage);

void BM_PageAfterATick(benchmark::State& state) {
  vzsim::SimMarket& market = vzsim::TheSimMarket();
  int tick = 0;
  for (auto _ : state) {
    tick = (tick + 1) % 2;
    benchmark::DoNotOptimize(vzsim::BuildSimMarketTableAnswer(market, kRanking, Page(1), kMinute + 1 + tick));
  }
}
BENCHMARK(BM_PageAfterATick);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  VZRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double kept = reporter.Time("BM_KeptPage"), sorted = reporter.Time("BM_PageAfterATick");
  if (kept > 0 && sorted > 0)
    std::printf("ranking page from the kept order against a fresh sort: %.1fx faster (goal >= 10x)\n",
                sorted / kept);
  return 0;
}

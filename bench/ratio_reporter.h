// The console reporter the ratio benchmarks share: it prints as usual and keeps each benchmark's adjusted
// real time, so that main can say one benchmark's time as a ratio of its reference's in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class VZRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0)
        m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  // The benchmark's adjusted real time, 0 when it did not run.
  double Time(const std::string& name) const {
    auto it = m_seconds.find(name);
    return it == m_seconds.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> m_seconds;
};

// The day bars the K-line benchmarks hold: a slow wave with a quicker one on it, so the scales, candles and
// indicators see a market that moves.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/chart_constants.h"
#include "comm/curve_data.h"

inline std::unique_ptr<CVZCurveData> BenchKlineBars(int n) {
  auto data = std::make_unique<CVZCurveData>();
  for (int i = 0; i < n; ++i) {
    const double close = 10 + 2 * std::sin(i / 40.0) + 0.3 * std::sin(i / 3.0);
    const double open = close + 0.1 * std::cos(i * 0.7);
    data->AppendCurveDataItem(20000101 + i, kCurveAppendIndex, 1, 1);
    data->AppendCurveDataItem(open, kCurveAppendIndex, chartdata::kOpen, 1);
    data->AppendCurveDataItem(std::max(open, close) + 0.2, kCurveAppendIndex, chartdata::kHigh, 1);
    data->AppendCurveDataItem(std::min(open, close) - 0.2, kCurveAppendIndex, chartdata::kLow, 1);
    data->AppendCurveDataItem(close, kCurveAppendIndex, chartdata::kClose, 1);
    data->AppendCurveDataItem(1e5 + 3e4 * std::sin(i), kCurveAppendIndex, chartdata::kVolume, 1);
  }
  return data;
}

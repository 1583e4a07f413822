// Bar tables for the chart tests: columns of doubles by data id turned into the chart data the indicator
// arithmetic reads, and a hand-made table of 30 bars with empty values and a flat stretch.
#pragma once

#include <cfloat>
#include <map>
#include <memory>
#include <vector>

#include "chart/chart_constants.h"
#include "chart/curve_menager.h"
#include "comm/curve_data.h"

namespace charttest {

constexpr double kEmpty = kCurveNullValueSigned;
constexpr double kEmptyUnsigned = kCurveNullValue;
constexpr double kNone = -FLT_MAX;

using Columns = std::map<unsigned short, std::vector<double>>;

inline std::unique_ptr<CVZCurveData> MakeCurveData(const Columns& columns) {
  auto data = std::make_unique<CVZCurveData>();
  for (const auto& [id, values] : columns) {
    for (double v : values) data->AppendCurveDataItem(v, kCurveAppendIndex, id, 1);
  }
  return data;
}

// 30 bars: close 7 is empty, closes 12 to 17 are flat at 11, high 20 and low 25 are empty (one marker
// each), volume 9 is empty.
struct HandBars {
  std::vector<double> open, high, low, close, volume;
  HandBars() {
    for (int i = 0; i < 30; ++i) {
      const double c = (i >= 12 && i <= 17) ? 11.0 : 10.0 + 0.5 * ((i * 7) % 11) - 0.3 * (i % 4);
      close.push_back(c);
      high.push_back(c + 0.4 + 0.1 * (i % 3));
      low.push_back(c - 0.3 - 0.1 * (i % 2));
      open.push_back(c - 0.1 * ((i % 5) - 2));
      volume.push_back(1000.0 + (137 * i) % 900);
    }
    close[7] = kEmpty;
    high[20] = kEmpty;
    low[25] = kEmptyUnsigned;
    volume[9] = kEmpty;
  }
  Columns columns() const {
    return {{chartdata::kOpen, open},
            {chartdata::kHigh, high},
            {chartdata::kLow, low},
            {chartdata::kClose, close},
            {chartdata::kVolume, volume}};
  }
};

inline bool IsEmptyValue(double v) {
  return v == kEmpty || v == kEmptyUnsigned;
}

// Array k of record r of the pane as a vector.
inline std::vector<double> RecordValues(const CurveMenager& pane, int r, int k = 0) {
  const CurveData& record = pane.getDataArray()[r];
  const double* values = record.values(k);
  return std::vector<double>(values, values + record.pointCount);
}

}  // namespace charttest

// The K-line answer (request 1251) of the simulated market: a code's day bars from the market model's
// day history (several hundred weekdays ending with today as it stands), week and month bars built from
// them, today's minute bars from the day path, two ex-rights days for 600000, and the columns of the
// server's indicators for a "tech=" request.
#pragma once

#include <cstdint>
#include <string>

struct VZRequestSection;

namespace vzsim {

class SimMarket;
using SimSection = ::VZRequestSection;

// What one K-line request asks for.
struct SimKLineAsk {
  std::string code;
  int nPeriod = 5;
  int nCount = 100;  // the last nCount bars (ending at the end time when there is one)
  int nFuquan = 81;  // week and month: 67 ex-rights prices, else adjusted
  bool bHasEnd = false;
  uint32_t nEndTime = 0;    // yyyymmdd, or a packed minute time
  std::string tech;         // not empty: the indicator-values form
  bool bUnordered = false;  // the bars newest first (a faulty server's answer)
};

// Day bars of the model's history per code.
constexpr int kSimKLineHistoryDays = 600;
// Bars of each minute period at least: today's from the day path, the rest from the days before.
constexpr int kSimKLineMinuteBars = 300;

// The request's values; false without a stock code.
bool ParseSimKLineAsk(const SimSection& section, SimKLineAsk& ask);
// The answer file as the day stands at minute.
std::string BuildSimKLineAnswer(SimMarket& market, const SimKLineAsk& ask, int minute);

}  // namespace vzsim

// The index quote head's answer (request 1281) and the two detailed quote answers (1253 for an index,
// 1236 for a stock) from the simulated market: one table row of the asked code as the day stands at a
// minute, the code as extra string 4, values red above the previous close, green below, black at it.
// An index counts the rising, unchanged and falling stocks of its market (of ChiNext for 399006).
#pragma once

#include <string>

namespace vzsim {

class SimMarket;

// Numbers of rising, unchanged and falling stocks of the index's members at minute.
struct SimBreadth {
  int nRising = 0;
  int nFlat = 0;
  int nFalling = 0;
};
SimBreadth SimBreadthOf(SimMarket& market, const std::string& indexCode, int minute);

std::string BuildSimIndexHeadAnswer(SimMarket& market, const std::string& code, int minute);
std::string BuildSimIndexDetailAnswer(SimMarket& market, const std::string& code, int minute);
std::string BuildSimStockDetailAnswer(SimMarket& market, const std::string& code, int minute);

}  // namespace vzsim

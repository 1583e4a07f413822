// The stock quote head's answer (request 1280) from the simulated market: one table row of the asked
// code as the day stands at a minute (name, latest, high, low, open, change, rise, volume, turnover rate,
// volume ratio, market value, P/E, stars), its code as extra string 4, prices red above the previous
// close, green below and black at it.
#pragma once

#include <string>

namespace vzsim {

class SimMarket;

// The table answer file of code at minute.
std::string BuildSimStockHeadAnswer(SimMarket& market, const std::string& code, int minute);

}  // namespace vzsim

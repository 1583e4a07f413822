// The time-sharing answer (request 1249) of the simulated market: a code's day path of the market model
// (previous close, minute prices, cumulative volume and amount, an index's lead and trend columns) over
// the sessions 09:30-11:30 and 13:00-15:00, served as far as the day has gone.
#pragma once

#include <cstdint>
#include <string>

namespace vzsim {

class SimMarket;

constexpr int kFenShiDayMinutes = 242;

// The answer file of minutes first .. end - 1 of code's day (end is cut to the day), from the model.
std::string BuildSimFenShiAnswer(SimMarket& market, const std::string& code, int first, int end);
// The same from the simulator's own model (TheSimMarket).
std::string BuildSimFenShiAnswer(const std::string& code, int first, int end);
// The answer to the chart's second request ("tech=" BBD or DDE) and its pushes: minutes first .. end - 1
// with the indicator's column, a stock's large-order net volume or amount, or a market index's BBD,
// following the prices.
std::string BuildSimFenShiTechAnswer(const std::string& code, const std::string& tech, int first, int end);

}  // namespace vzsim

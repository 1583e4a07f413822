// The simulated market's trading day for the time-sharing request (1249): every code gets a day of its
// own (previous close, prices that wander like a market, cumulative volume and amount, an index's lead and
// trend columns) over the sessions 09:30-11:30 and 13:00-15:00, served as far as the day has gone.
#pragma once

#include <cstdint>
#include <string>

namespace vzsim {

constexpr int kFenShiDayMinutes = 242;

// The answer file of minutes first .. end - 1 of code's day (end is cut to the day).
std::string BuildSimFenShiAnswer(const std::string& code, int first, int end);

}  // namespace vzsim

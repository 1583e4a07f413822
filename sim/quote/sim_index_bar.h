// The index bar's answer (request 1201) from the simulated market: one table row per main index of both
// markets (code, name, latest, rise, change, amount) as the day stands at a minute, rises red and falls
// green by the colour indexes of the node model.
#pragma once

#include <string>

#include "comm/data_ids.h"

namespace vzsim {

class SimMarket;

// The table answer file of the main indices at minute.
std::string BuildSimIndexBarAnswer(SimMarket& market, int minute);

// "+1.23", "-0.50", "0.00": a change with its sign; percent adds "%".
std::string SimSignedText(double value, bool percent);
// An amount in 亿 (hundred millions) with one decimal, in 万 below that.
std::string SimAmountText(double amount);

}  // namespace vzsim

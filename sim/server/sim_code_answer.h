// The answers one security's quotes make at a minute, built alike by both faces.
#pragma once

#include <optional>
#include <string>

#include "market/sim_market.h"
#include "server/sim_config.h"

namespace vzsim {

// The answer of a payload made of the code's quotes alone (head, detail, books, ten levels, order queue,
// volume statistics, sector); none for any other kind, which its face builds itself.
std::optional<std::string> BuildSimCodeAnswer(SimPayload payload, SimMarket& market, const std::string& code,
                                              int minute);

}  // namespace vzsim

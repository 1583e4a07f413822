// The server side of the wire: answer packets (head, empty text part, data part) in their TCP frame, and
// the payload of the session reply.
#pragma once

#include <cstdint>
#include <string>

#include "server/sim_config.h"

namespace vzsim {

// The framed answer. A type whose cipher bits say "inverted" gets every data byte inverted on the wire.
// sentBytes cuts the data part short while the head still declares it whole (a truncated answer).
std::string BuildAnswerFrame(uint32_t packetId, uint32_t type, uint16_t instanceId, uint32_t pageId,
                             const std::string& data, size_t sentBytes = std::string::npos);
// Flags, session number, passport, (empty cookie when flag 0x80), tip and an empty resource part.
std::string BuildSessionReply(const SimConfig& config);

}  // namespace vzsim

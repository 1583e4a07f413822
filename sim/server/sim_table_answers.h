// Canned table answers of the simulated broker: real answer files built with the client's answer-file
// encoder, named in answers.conf as the payload "table:<name>".
#pragma once

#include <string>

namespace vzsim {

// The table answer file of that name: "quotes" (three stocks: code, name, latest price, volume) or
// "quotes-v3" (the same, packed as version 3). 1, or 0 for an unknown name.
int BuildSimTableAnswer(const std::string& name, std::string& bytes);

}  // namespace vzsim

// The cloud stock search (request 1298): the stocks of the market model whose code or name holds the
// typed text, and a few codes that only the server knows (the client's seed list lacks them), as a table
// answer with the names in data id 55 and the codes in data id 5.
#pragma once

#include <string>

namespace vzsim {

class SimMarket;

// Codes the cloud finds that the client's seed stock list lacks.
constexpr const char* kSimCloudOnlyCodes[][2] = {{"688990", "云端科技"}, {"688991", "云端智造"}};

// At most rows matches of typed (the request's "Pinyin=" value, UTF-8; letters match case-blind).
std::string BuildSimCloudSearchAnswer(SimMarket& market, const std::string& typed, int rows);

}  // namespace vzsim

// FNV-1a hashes of a text: the simulator's fixed seeds and draws per code, account or name, the same on
// every run.
#pragma once

#include <cstdint>
#include <string>

namespace vzsim {

inline uint32_t SimHash32(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

inline uint64_t SimHash64(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace vzsim

// Deadlines of the tests' waits on a loaded machine. Every wait ends as soon as its event comes, so a
// larger deadline costs only a run that fails anyway; VZ_TEST_TIMEOUT_SCALE (a number, 1 when unset)
// multiplies them all, and the program's page tool reads the same setting.
#pragma once

#include <cstdlib>

namespace vztest {

inline double TimeoutScale() {
  static const double scale = [] {
    const char* text = std::getenv("VZ_TEST_TIMEOUT_SCALE");
    const double value = text ? std::atof(text) : 1.0;
    return value >= 1.0 ? value : 1.0;
  }();
  return scale;
}

inline int ScaledMs(int ms) {
  return static_cast<int>(ms * TimeoutScale());
}

}  // namespace vztest

// The folders and programs of the build a test belongs to, found at run time (sim/server/sim_build_paths.h).
#pragma once

#include "server/sim_build_paths.h"

namespace vztest {

inline const char* SourceDir() {
  return vzsim::BuildPath("source");
}
inline const char* BuildDir() {
  return vzsim::BuildPath("build");
}
// The assembled app bundle.
inline const char* BundleDir() {
  return vzsim::BuildPath("bundle");
}
inline const char* SimPath() {
  return vzsim::BuildPath("vz-sim");
}
inline const char* AppPath() {
  return vzsim::BuildPath("vztolva");
}
// The app with the page tool.
inline const char* PageToolPath() {
  return vzsim::BuildPath("vztolva-shot");
}

}  // namespace vztest

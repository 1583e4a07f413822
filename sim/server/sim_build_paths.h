// Where the sources and the build's own outputs lie, for vz-sim and the tests. CMake writes them to
// build_paths.txt in the build folder; a program finds that file from its own folder upwards. Compiled
// in, the absolute paths would make each clone's objects differ, and a clone elsewhere could not reuse
// another's compiler cache.
#pragma once

namespace vzsim {

// The entry `key` of build_paths.txt: "source" (the source folder), "bundle" (the assembled bundle),
// "vz-sim", "vztolva", "vztolva-shot" (the programs), or "build" (the folder holding the file). Empty, with
// the reason said once on stderr, when the file or the entry is missing.
const char* BuildPath(const char* key);

}  // namespace vzsim

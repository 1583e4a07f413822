/*
 * Looks up named paths in a key=value text file, which it finds by walking from the running
 * program's own folder up to the root. The first lookup reads the file and later ones are served
 * from the same map.
 */
#include "server/sim_build_paths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace vzsim {

namespace {

constexpr char kBuildPathsFile[] = "build_paths.txt";

std::map<std::string, std::string> ReadBuildPaths() {
  std::map<std::string, std::string> entries;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    std::fprintf(stderr, "cannot tell the running program's folder: %s\n", error.message().c_str());
    return entries;
  }
  for (std::filesystem::path folder = program.parent_path();; folder = folder.parent_path()) {
    std::ifstream file(folder / kBuildPathsFile);
    if (file) {
      // Set before the lines are read, so the map has an entry once a file is found. BuildPath
      // relies on that to tell a missing entry from a missing file.
      entries["build"] = folder.string();
      std::string line;
      while (std::getline(file, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) entries[line.substr(0, equals)] = line.substr(equals + 1);
      }
      return entries;
    }
    if (folder == folder.root_path() || folder.empty()) break;
  }
  std::fprintf(stderr, "no %s above %s\n", kBuildPathsFile, program.string().c_str());
  return entries;
}

}  // namespace

const char* BuildPath(const char* key) {
  // Kept until the program ends, so the pointers handed out stay valid between calls.
  static const std::map<std::string, std::string> entries = ReadBuildPaths();
  const auto found = entries.find(key);
  if (found != entries.end()) return found->second.c_str();
  if (!entries.empty()) std::fprintf(stderr, "%s has no entry \"%s\"\n", kBuildPathsFile, key);
  return "";
}

}  // namespace vzsim

// A fresh folder for a fuzz target's files, removed at exit. It lies in memory where the system has a
// memory file system: the stores sync every file they write, which on a disk would cost most of a run.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::string VZFuzzScratchFolder(const char* name) {
  struct Folders {
    ~Folders() {
      std::error_code error;
      for (const std::string& path : paths) std::filesystem::remove_all(path, error);
    }
    std::vector<std::string> paths;
  };
  static Folders folders;
  std::error_code error;
  const std::string base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/" + name + "_XXXXXX";
  if (!mkdtemp(pattern.data())) __builtin_trap();
  folders.paths.push_back(pattern);
  return pattern;
}

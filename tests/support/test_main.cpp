// The main of every test program. A folder's tests are one program; ctest runs it once per test file with
// --vz_file=<name>_test.cpp, so each file's tests still get a process of their own, as when every file was
// its own program. Without it the program runs every test of the folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/qt_loop.h"

namespace {

std::string BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// GoogleTest's filter syntax: "POSITIVE[-NEGATIVE]", each a ':'-separated list of '*' and '?' globs.
bool GlobMatches(const char* pattern, const char* name) {
  for (;; ++pattern, ++name) {
    if (*pattern == '*') {
      for (const char* rest = name;; ++rest) {
        if (GlobMatches(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*pattern) return !*name;
    if (!*name || (*pattern != '?' && *pattern != *name)) return false;
  }
}

bool ListMatches(const std::string& list, const std::string& name) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (GlobMatches(list.substr(start, end - start).c_str(), name.c_str())) return true;
    start = end + 1;
  }
  return false;
}

bool FilterMatches(const std::string& filter, const std::string& name) {
  const size_t dash = filter.find('-');
  const std::string positive = filter.substr(0, dash);
  if (!positive.empty() && !ListMatches(positive, name)) return false;
  return dash == std::string::npos || !ListMatches(filter.substr(dash + 1), name);
}

// Narrows the run to the tests defined in `file` that the filter given on the command line lets through.
// A file with no test at all is a mistake in the file or the name, and fails.
bool KeepOnlyFile(const std::string& file) {
  const std::string given = GTEST_FLAG_GET(filter);
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  std::string filter;
  int defined = 0;
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(j);
      if (BaseName(test.file()) != file) continue;
      ++defined;
      const std::string name = std::string(test.test_suite_name()) + "." + test.name();
      if (!FilterMatches(given, name)) continue;
      filter += (filter.empty() ? "" : ":") + name;
    }
  }
  if (defined == 0) {
    std::fprintf(stderr, "no test is defined in %s\n", file.c_str());
    return false;
  }
  // A filter nothing matches when the given one let none of the file's tests through.
  GTEST_FLAG_SET(filter, filter.empty() ? "-*" : filter);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  static const char kFileFlag[] = "--vz_file=";
  std::string file;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFileFlag, sizeof kFileFlag - 1) == 0) file = argv[i] + sizeof kFileFlag - 1;
  }
  if (!file.empty() && !KeepOnlyFile(file)) return 1;
  vztest::AddQtAppEnvironment(vztest::QtAppKindFor(file));
  return RUN_ALL_TESTS();
}

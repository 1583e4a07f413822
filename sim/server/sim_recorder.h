// The simulator's record of its traffic: one line per packet received ("recv …") or sent ("send …") and
// per refused input ("error …"), appended and flushed at once so a test can read it while the simulator
// runs.
#pragma once

#include <cstdio>
#include <string>

namespace vzsim {

class SimRecorder {
 public:
  SimRecorder() = default;
  ~SimRecorder();
  SimRecorder(const SimRecorder&) = delete;
  SimRecorder& operator=(const SimRecorder&) = delete;

  // Appends to path from now on; 0 when it cannot be opened.
  int Open(const std::string& path);
  // One line (a line end is added); nothing without a file.
  void Record(const std::string& line);

 private:
  std::FILE* m_pFile = nullptr;
};

// Lower-case hex of the bytes, two digits each, no separators.
std::string HexOf(const std::string& bytes);
// The text quoted on one line: \r \n \t \\ \" and other control bytes as \xHH; other bytes as they are.
std::string QuoteForRecord(const std::string& text);

}  // namespace vzsim

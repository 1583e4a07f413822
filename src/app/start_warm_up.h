#pragma once

#include <thread>

// What the start needs of the libraries below it and no state of the app decides: the crypto library,
// the picture plugins, the GB18030 converter, the network information's backend libraries, the font
// database and its fallbacks. A thread loads them while the main thread reads the bundle and builds the
// frame; the main thread's own first use then finds them loaded, or waits on the library's lock for the
// rest. Made after the application object, ended before it.
class VZStartWarmUp {
 public:
  VZStartWarmUp();
  ~VZStartWarmUp();
  VZStartWarmUp(const VZStartWarmUp&) = delete;
  VZStartWarmUp& operator=(const VZStartWarmUp&) = delete;

 private:
  std::thread m_thread;
};

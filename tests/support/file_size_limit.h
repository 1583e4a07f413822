// A file-size limit for the test's lifetime: a write that would take a regular file past it fails with
// EFBIG, the way a full disk makes writes fail part-way.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace vztest {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    struct rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  struct rlimit m_old {};
  sighandler_t m_oldHandler = SIG_DFL;
};

}  // namespace vztest

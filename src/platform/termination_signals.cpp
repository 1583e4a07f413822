/*
 * Turns a signal into an ordinary call on the event loop by way of a pipe: OnSignal writes one
 * byte, the notifier wakes, and Drain hands each byte to the callback. The pipe and the saved
 * actions are globals because a signal handler gets no object pointer, which is why one object at
 * a time may own them.
 */
#include "platform/termination_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <atomic>

#include "kit/vz_trace.h"

namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM};
constexpr int kHandledCount = sizeof kHandledSignals / sizeof kHandledSignals[0];

// The pipe's write end, read by the handler; -1 while no object is installed.
std::atomic<int> g_nWriteFd{-1};
int g_nReadFd = -1;
struct sigaction g_oldActions[kHandledCount];

void OnSignal(int signo) {
  // write() may change errno, and the interrupted code may be about to read its own value.
  const int saved = errno;
  const int fd = g_nWriteFd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signo);
    // A full pipe already holds an unread signal; losing this byte loses nothing.
    [[maybe_unused]] ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

VZTerminationSignals::VZTerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
  if (g_nWriteFd.load() >= 0) {
    VZ_ASSERT_FAIL();
    return;
  }
  int fds[2];
  // Non-blocking matters at both ends: the handler must not wait on a full pipe, and Drain's last
  // read must return instead of waiting for another signal.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    Fun_Vz_Trace_ToFile("termination signals: no pipe (errno %d)", errno);
    return;
  }
  g_nReadFd = fds[0];
  g_nWriteFd.store(fds[1]);
  m_pNotifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
  QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, this, [this] { Drain(); });

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: a second signal of the same kind takes its default action.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int i = 0; i < kHandledCount; ++i) sigaction(kHandledSignals[i], &action, &g_oldActions[i]);
  m_bInstalled = true;
}

VZTerminationSignals::~VZTerminationSignals() {
  if (!m_bInstalled) return;
  // The old actions go back before the pipe closes, so a signal that arrives from here on no
  // longer starts a write to it.
  for (int i = 0; i < kHandledCount; ++i) sigaction(kHandledSignals[i], &g_oldActions[i], nullptr);
  m_pNotifier.reset();
  const int writeFd = g_nWriteFd.exchange(-1);
  ::close(writeFd);
  ::close(g_nReadFd);
  g_nReadFd = -1;
}

void VZTerminationSignals::Drain() {
  unsigned char bytes[16];
  for (;;) {
    const ssize_t got = ::read(g_nReadFd, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    // An empty pipe gives -1 with EAGAIN, which is the usual way out of the loop.
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) {
      if (m_onSignal) m_onSignal(bytes[i]);
    }
  }
}

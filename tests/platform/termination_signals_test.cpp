#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "support/qt_loop.h"

namespace {

class TerminationSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignalsTest, SignalReachesTheLoopAsACallAndLeavesTheProcessRunning) {
  std::vector<int> seen;
  VZTerminationSignals watcher([&seen](int signo) { seen.push_back(signo); });
  ASSERT_TRUE(watcher.IsInstalled());
  ASSERT_EQ(::raise(GetParam()), 0);
  // Nothing runs inside the handler itself; the call comes from the loop.
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(vztest::PumpUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, std::vector<int>{GetParam()});
}

INSTANTIATE_TEST_SUITE_P(EndSignals, TerminationSignalsTest, ::testing::Values(SIGINT, SIGTERM));

TEST(TerminationSignals, SecondSignalTakesItsDefaultActionAndOnlyOneObjectInstalls) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int calls = 0;
    VZTerminationSignals watcher([&calls](int) { ++calls; });
    VZTerminationSignals second([](int) {});
    if (!watcher.IsInstalled() || second.IsInstalled()) ::_exit(3);
    ::raise(SIGTERM);
    // The first signal is only noted; the second ends the process with SIGTERM.
    ::raise(SIGTERM);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(TerminationSignals, HandlersArePutBackWhenTheObjectGoes) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    VZTerminationSignals watcher([](int) {});
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  // A new object may install again.
  VZTerminationSignals again([](int) {});
  EXPECT_TRUE(again.IsInstalled());
}

}  // namespace

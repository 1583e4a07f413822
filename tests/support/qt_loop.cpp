#include "support/qt_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace vztest {

std::unique_ptr<QCoreApplication> (*g_makeQtApp)(int& argc, char** argv) = nullptr;

namespace {

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "vztest";
    static char* argv[] = {name, nullptr};
    m_app = g_makeQtApp ? g_makeQtApp(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QCoreApplication> m_app;
};

}  // namespace

bool RegisterQtApp() {
  static const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
    return true;
  }();
  return registered;
}

bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

void Pump(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool RunLoopUntil(const std::function<bool()>& done, int limitMs) {
  if (done()) return true;
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done() || clock.elapsed() > limitMs) loop.quit();
  });
  poll.start(1);
  loop.exec();
  return done();
}

void RunLoopFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  RunLoopUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

}  // namespace vztest

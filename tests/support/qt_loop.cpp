#include "support/qt_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/timeouts.h"

namespace vztest {

std::unique_ptr<QCoreApplication> (*g_makeQtGuiApp)(int& argc, char** argv) = nullptr;

namespace {

std::vector<std::pair<std::string, QtAppKind>>& Registrations() {
  static std::vector<std::pair<std::string, QtAppKind>> registrations;
  return registrations;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTestFile(const std::string& name) {
  static const std::string suffix = "_test.cpp";
  return name.size() >= suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class QtAppEnvironment : public ::testing::Environment {
 public:
  explicit QtAppEnvironment(QtAppKind kind) : m_kind(kind) {}
  void SetUp() override {
    static int argc = 1;
    static char name[] = "vztest";
    static char* argv[] = {name, nullptr};
    if (m_kind == QtAppKind::Gui && g_makeQtGuiApp)
      m_app = g_makeQtGuiApp(argc, argv);
    else
      m_app = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  QtAppKind m_kind;
  std::unique_ptr<QCoreApplication> m_app;
};

}  // namespace

bool RegisterQtApp(const char* file, QtAppKind kind) {
  Registrations().emplace_back(BaseName(file), kind);
  return true;
}

QtAppKind QtAppKindFor(const std::string& file) {
  QtAppKind kind = QtAppKind::None;
  for (const auto& [name, wanted] : Registrations()) {
    if (file.empty() || name == file || !IsTestFile(name)) kind = std::max(kind, wanted);
  }
  return kind;
}

void AddQtAppEnvironment(QtAppKind kind) {
  if (kind != QtAppKind::None) ::testing::AddGlobalTestEnvironment(new QtAppEnvironment(kind));
}

bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer deadline(ScaledMs(limitMs));
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

void Pump(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool RunLoopUntil(const std::function<bool()>& done, int limitMs) {
  if (done()) return true;
  limitMs = ScaledMs(limitMs);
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

/*
 * Moves a point along an ease-out curve: start notes the clock's time and runs a repeating timer,
 * and each tick works out the position from the time elapsed. Ticks are not counted, so late ones
 * make the motion coarser but not longer. Starting, stopping and destruction pass through
 * setRunning, which keeps the shared count of running glides.
 */
#include "platform/ui/glide.h"

#include <QEasingCurve>
#include <QElapsedTimer>

namespace {

// About one screen refresh.
constexpr int kFrameMs = 16;

std::function<qint64()>& TestClock() {
  static std::function<qint64()> clock;
  return clock;
}

}  // namespace

qint64 VZUiClockMs() {
  if (TestClock()) return TestClock()();
  static QElapsedTimer timer = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return timer.elapsed();
}

void VZSetUiClockForTesting(std::function<qint64()> clock) {
  TestClock() = std::move(clock);
}

VZGlide::VZGlide(std::function<void(const QPointF&)> step, std::function<void()> done, QObject* parent)
    : QObject(parent), m_step(std::move(step)), m_done(std::move(done)) {
  m_timer.setInterval(kFrameMs);
  connect(&m_timer, &QTimer::timeout, this, &VZGlide::advance);
}

namespace {
int& RunningGlides() {
  static int running = 0;
  return running;
}
}  // namespace

VZGlide::~VZGlide() {
  setRunning(false);
}

int VZGlide::runningCount() {
  return RunningGlides();
}

void VZGlide::setRunning(bool running) {
  // Counts only a change of state, so a repeated start or stop cannot skew the total.
  if (running != m_bRunning) RunningGlides() += running ? 1 : -1;
  m_bRunning = running;
}

void VZGlide::start(const QPointF& from, const QPointF& to, int durationMs) {
  m_from = from;
  m_to = to;
  m_startMs = VZUiClockMs();
  // At least 1 ms, as advance divides by it.
  m_durationMs = std::max(1, durationMs);
  setRunning(true);
  m_timer.start();
}

void VZGlide::stop() {
  setRunning(false);
  m_timer.stop();
}

void VZGlide::advance() {
  if (!m_bRunning) return;
  const double progress = double(VZUiClockMs() - m_startMs) / m_durationMs;
  if (progress >= 1) {
    // Stopped first, so that done may start the glide again without having it stopped afterwards.
    stop();
    m_step(m_to);
    m_done();
    return;
  }
  // Half the time covers 1 - 0.5^3 = 0.875 of the way.
  const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::max(0.0, progress));
  m_step(m_from + (m_to - m_from) * eased);
}

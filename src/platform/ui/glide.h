// VZGlide: one eased movement of a point over time, the motion behind scroll views and picker wheels
// coming to rest. Time comes from the views' clock, which tests replace so that they can step a glide to
// any moment without waiting; a timer steps it on screen.
#pragma once

#include <QObject>
#include <QPointF>
#include <QTimer>

#include <functional>

// Milliseconds on the clock the platform's views move by; a monotonic clock unless a test set its own.
qint64 VZUiClockMs();
// Replaces the clock (null restores the real one).
void VZSetUiClockForTesting(std::function<qint64()> clock);

class VZGlide : public QObject {
  Q_OBJECT

 public:
  // step gets every position on the way, the end position last; done follows once it arrived.
  VZGlide(std::function<void(const QPointF&)> step, std::function<void()> done, QObject* parent = nullptr);
  ~VZGlide() override;

  void start(const QPointF& from, const QPointF& to, int durationMs);
  // Stops where it is, without done.
  void stop();
  bool isRunning() const { return m_bRunning; }
  // How many glides of the run are under way (main thread): whether anything on screen still moves.
  static int runningCount();
  // Moves to where the glide is at the clock's time (and finishes it when the time is up).
  void advance();

 private:
  std::function<void(const QPointF&)> m_step;
  std::function<void()> m_done;
  QTimer m_timer;
  QPointF m_from;
  QPointF m_to;
  qint64 m_startMs = 0;
  int m_durationMs = 0;
  bool m_bRunning = false;
  void setRunning(bool running);
};

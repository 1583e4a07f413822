// Drives the platform views' touches and time in tests: a finger as mouse events at points of a widget,
// and a clock the test moves by hand so that glides and spins end exactly where a test looks.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

#include "platform/ui/glide.h"

namespace vztest {

// The views' clock, stopped at 0 until the test moves it; the real one comes back afterwards.
class ManualUiClock {
 public:
  ManualUiClock() {
    VZSetUiClockForTesting([this] { return m_nowMs; });
  }
  ~ManualUiClock() { VZSetUiClockForTesting(nullptr); }
  ManualUiClock(const ManualUiClock&) = delete;
  ManualUiClock& operator=(const ManualUiClock&) = delete;

  void Advance(qint64 ms) { m_nowMs += ms; }
  qint64 Now() const { return m_nowMs; }

 private:
  qint64 m_nowMs = 0;
};

inline void SendMouse(QWidget* widget, QEvent::Type type, const QPointF& point) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, point, widget->mapToGlobal(point), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// A finger on the widget: down, moves, up, each optionally after some time on the clock.
class Finger {
 public:
  Finger(QWidget* widget, ManualUiClock* clock = nullptr) : m_widget(widget), m_clock(clock) {}

  Finger& Down(const QPointF& point) {
    SendMouse(m_widget, QEvent::MouseButtonPress, point);
    return *this;
  }
  Finger& Move(const QPointF& point, qint64 afterMs = 0) {
    Wait(afterMs);
    SendMouse(m_widget, QEvent::MouseMove, point);
    return *this;
  }
  Finger& Up(const QPointF& point, qint64 afterMs = 0) {
    Wait(afterMs);
    SendMouse(m_widget, QEvent::MouseButtonRelease, point);
    return *this;
  }
  // A tap: down and up at the same point.
  Finger& Tap(const QPointF& point) { return Down(point).Up(point); }
  // Down at from, moves to to in steps of stepMs each, then up there after holdMs (a finger held still
  // throws nothing).
  Finger& Drag(const QPointF& from, const QPointF& to, int steps = 4, qint64 stepMs = 10, qint64 holdMs = 0) {
    Down(from);
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (double(i) / steps), stepMs);
    return Up(to, holdMs);
  }

 private:
  void Wait(qint64 ms) {
    if (m_clock) m_clock->Advance(ms);
  }

  QWidget* m_widget;
  ManualUiClock* m_clock;
};

}  // namespace vztest

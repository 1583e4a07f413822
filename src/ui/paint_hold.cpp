#include "ui/paint_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Takes the window's update requests while it holds; at the end it asks for the paint it took, which
// draws every region marked dirty meanwhile.
class Hold : public QObject {
 public:
  using QObject::QObject;

  void Begin(QWidget* window, int limitMs) {
    End();
    if (!window || !window->isVisible()) return;
    m_window = window;
    m_bTaken = false;
    window->installEventFilter(this);
    QTimer::singleShot(limitMs, this, [this, generation = m_nGeneration] {
      if (generation == m_nGeneration) End();
    });
  }

  void End() {
    ++m_nGeneration;
    QWidget* window = m_window.data();
    m_window = nullptr;
    if (!window) return;
    window->removeEventFilter(this);
    // The window's painter posts no other request while one it posted is pending: the taken one is
    // posted again.
    if (m_bTaken)
      QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  }

  bool IsOn() const { return !m_window.isNull(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_window || event->type() != QEvent::UpdateRequest) return false;
    m_bTaken = true;
    return true;
  }

 private:
  QPointer<QWidget> m_window;
  bool m_bTaken = false;
  // Tells this hold's deadline from an earlier one's.
  unsigned m_nGeneration = 0;
};

// Lives with the application, on its thread (every page switch is there).
Hold& TheHold() {
  static QPointer<Hold> hold;
  if (!hold) hold = new Hold(QCoreApplication::instance());
  return *hold;
}

}  // namespace

namespace VZPaintHold {

void HoldForAnswer(QWidget* window, int limitMs) {
  TheHold().Begin(window, limitMs);
}

void AnswerArrived() {
  TheHold().End();
}

bool IsHolding() {
  return TheHold().IsOn();
}

}  // namespace VZPaintHold

#include "kit/vz_timer.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

#include "kit/vz_trace.h"

// The platform side of a CVZTimer: a QTimer on the loop of the thread that started it.
class VZTimerObject {
 public:
  VZTimerObject() = default;
  ~VZTimerObject();
  VZTimerObject(const VZTimerObject&) = delete;
  VZTimerObject& operator=(const VZTimerObject&) = delete;

  // Ignored while the timer is on (a fired one-shot timer is still on).
  void startTimer(VZTimerFun fn, void* obj, void* param, int ms, int repeats);
  // Off at once: no callback runs after this returns on the timer's own thread. From another thread the
  // QTimer is stopped at its next firing.
  void stopTimer();

 private:
  void handleTimer();
  void DisposeTimer();

  std::atomic<bool> m_bTimerOn{false};
  void* m_pObject = nullptr;
  void* m_pParam = nullptr;
  VZTimerFun m_pFun = nullptr;
  QTimer* m_pTimer = nullptr;
  // Points at a flag of the running callback, so that it can tell the callback deleted this object.
  bool* m_pGone = nullptr;
};

VZTimerObject::~VZTimerObject() {
  stopTimer();
  if (m_pGone) *m_pGone = true;
  DisposeTimer();
}

void VZTimerObject::startTimer(VZTimerFun fn, void* obj, void* param, int ms, int repeats) {
  if (m_bTimerOn.load()) return;
  m_pFun = fn;
  m_pParam = param;
  m_pObject = obj;
  m_bTimerOn.store(true);
  if (m_pTimer && m_pTimer->thread() != QThread::currentThread()) DisposeTimer();
  if (!m_pTimer) {
    m_pTimer = new QTimer;
    m_pTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_pTimer, &QTimer::timeout, m_pTimer, [this] { handleTimer(); });
  }
  m_pTimer->setSingleShot(repeats == 0);
  // start() re-arms a timer that is still pending, so a restart never leaves the old rate running.
  m_pTimer->start(std::max(ms, 0));
}

void VZTimerObject::stopTimer() {
  m_bTimerOn.store(false);
  if (m_pTimer && m_pTimer->thread() == QThread::currentThread()) m_pTimer->stop();
}

void VZTimerObject::handleTimer() {
  if (!m_bTimerOn.load()) {
    m_pTimer->stop();
    return;
  }
  if (!m_pFun) return;
  bool gone = false;
  bool* outer = m_pGone;
  m_pGone = &gone;
  m_pFun(m_pObject, m_pParam);
  if (gone) {
    // Deleted by its own callback; an outer callback of a nested loop must learn it too.
    if (outer) *outer = true;
    return;
  }
  m_pGone = outer;
}

void VZTimerObject::DisposeTimer() {
  if (!m_pTimer) return;
  QTimer* timer = m_pTimer;
  m_pTimer = nullptr;
  QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
  QThread* owner = timer->thread();
  if (!owner || owner == QThread::currentThread() || owner->isFinished()) {
    // Qt allows deleting a timer from inside its own timeout handler.
    delete timer;
  } else {
    timer->deleteLater();
  }
}

void IVZTimer::StartTimer(VZTimerFun fn, void*, void*, int ms, int repeat) {
  m_pFun = fn;
  m_nInterval = ms;
  m_bRepeat = repeat;
}

CVZTimer::CVZTimer() = default;

CVZTimer::~CVZTimer() {
  if (m_pTimerObj) {
    EndTimer();
    m_pTimerObj.reset();
  }
}

void CVZTimer::Init() {
  if (!m_pTimerObj) m_pTimerObj = std::make_unique<VZTimerObject>();
}

void CVZTimer::StartTimer(VZTimerFun fn, void* obj, void* param, int ms, int repeat) {
  IVZTimer::StartTimer(fn, obj, param, ms, repeat);
  VZ_ASSERT(m_pTimerObj != nullptr);
  if (m_pTimerObj) m_pTimerObj->startTimer(fn, obj, param, ms, repeat);
}

void CVZTimer::EndTimer() {
  if (m_pTimerObj) m_pTimerObj->stopTimer();
  IVZTimer::EndTimer();
}

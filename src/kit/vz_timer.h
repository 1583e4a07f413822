// Run-loop timers: CVZTimer calls fn(obj, param) on the event loop of the thread that started it, after an
// interval in milliseconds, once or repeatedly. EndTimer stops it at once, also from inside its callback,
// and the callback may delete the timer.
#pragma once

#include <memory>

typedef void (*VZTimerFun)(void* obj, void* param);

class IVZTimer {
 public:
  virtual ~IVZTimer() = default;
  virtual void Init() {}
  // Records function, interval and repeat flag.
  virtual void StartTimer(VZTimerFun fn, void* obj, void* param, int ms, int repeat);
  // Forgets the function.
  virtual void EndTimer() { m_pFun = nullptr; }

  VZTimerFun GetTimerFun() const { return m_pFun; }
  int GetInterval() const { return m_nInterval; }
  int GetRepeat() const { return m_bRepeat; }

 protected:
  VZTimerFun m_pFun = nullptr;
  int m_nInterval = 0;
  int m_bRepeat = 0;
};

class VZTimerObject;

// A one-shot timer that has fired stays marked on: a second StartTimer is ignored until EndTimer, so
// callers end a timer (or make a new one) before starting it again.
class CVZTimer : public IVZTimer {
 public:
  CVZTimer();
  ~CVZTimer() override;
  CVZTimer(const CVZTimer&) = delete;
  CVZTimer& operator=(const CVZTimer&) = delete;

  // Creates the timer object; StartTimer before Init logs an assertion and does nothing.
  void Init() override;
  void StartTimer(VZTimerFun fn, void* obj, void* param, int ms, int repeat) override;
  void EndTimer() override;

 private:
  std::unique_ptr<VZTimerObject> m_pTimerObj;
};

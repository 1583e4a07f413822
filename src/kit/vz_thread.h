// Worker threads: CVZThread runs a function once on a new detached thread, or runs queued calls one at a
// time, oldest first, on one persistent thread with its own Qt event loop; VZThreadManager keeps the
// seven named persistent workers (ExThread) that page and service code hands work to.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kit/vz_base.h"

class QObject;
class QThread;

typedef void (*VZThreadFun)(void* obj, void* param);

// Puts the calling thread, and it alone, at the lowest ordinary priority: for work done ahead of need
// (the start's warm-ups), which should run on cores the main thread leaves free and never delay it.
void VZRunAheadOfNeed();

// Parameter of a queued call: each queued call retains it once and releases it when the call's message
// is deleted, so a parameter made with new and handed over unretained lives exactly as long as its call.
class CVZFunParam : public CVZObjInforCountor {};

// One queued call of a persistent thread.
class CVZFunMsg {
 public:
  CVZFunMsg(VZThreadFun fn, void* obj, CVZFunParam* param);
  ~CVZFunMsg();
  CVZFunMsg(const CVZFunMsg&) = delete;
  CVZFunMsg& operator=(const CVZFunMsg&) = delete;

  VZThreadFun m_pFun;
  void* m_pObj;
  CVZFunParam* m_pParam;
  // 1 once the call has started.
  int32_t m_bRunning = 0;
  // 1 once it has returned; only then may the message (and its parameter) go.
  int32_t m_bFinished = 0;
};

class IVZThread {
 public:
  virtual ~IVZThread();
  virtual void Init() {}
  virtual void CreateAndStartThread(VZThreadFun, void*, void*) {}
  virtual void CreateThread() { m_bCreated = 1; }
  virtual int RunFunInThread(VZThreadFun, void*, CVZFunParam*) { return 1; }
  virtual void CloseThread() { m_bCreated = 0; }

  int IsCreated() const { return m_bCreated; }

 protected:
  int32_t m_nReserved = 0;
  int32_t m_bCreated = 0;
};

class VZThreadObject;

class CVZThread : public IVZThread {
 public:
  CVZThread();
  // Stops the persistent thread, waiting for a running call unless called from that call; a one-shot
  // thread is not waited for and finishes its function.
  ~CVZThread() override;
  CVZThread(const CVZThread&) = delete;
  CVZThread& operator=(const CVZThread&) = delete;

  // Creates the worker object.
  void Init() override;
  // A new detached thread runs fn(obj, param) once; nothing before Init or for a null fn.
  void CreateAndStartThread(VZThreadFun fn, void* obj, void* param) override;
  // Starts the persistent thread (once).
  void CreateThread() override;
  // 0 before CreateThread (the parameter then stays the caller's); otherwise queues fn(obj, param) on the
  // persistent thread and returns 1.
  int RunFunInThread(VZThreadFun fn, void* obj, CVZFunParam* param) override;
  // Stops the persistent thread; calls not yet started are dropped and their parameters released.
  void CloseThread() override;

  // The persistent thread, null when there is none (for checks and tests).
  QThread* GetRunningThread() const;

 private:
  std::unique_ptr<VZThreadObject> m_pWorker;
};

// A persistent thread running its own Qt event loop. Work handed to it runs there one item after another,
// in the order it was handed over; Qt objects and timers may live on it.
class ExThread {
 public:
  ExThread() = default;
  ~ExThread();
  ExThread(const ExThread&) = delete;
  ExThread& operator=(const ExThread&) = delete;

  // Starts the thread and its loop; nothing when it runs already. name names the QThread.
  void createThreadAlive(const char* name = nullptr);
  // The running thread, or null.
  QThread* getThread() const;
  // Runs fn on the thread later, without waiting (the perform-on-thread of the callers); 0 when the
  // thread is not running, and fn is then dropped.
  int Perform(std::function<void()> fn);
  // Ends the loop. From another thread it waits for the item that runs to finish; from an item on the
  // thread itself it returns at once and the loop ends when that item returns. Items not yet run are
  // dropped.
  void cancleThread();
  int IsCurrentThread() const;

 private:
  mutable std::mutex m_mutex;
  QThread* m_pThreadRunning = nullptr;
  // Lives on the thread: the target of Perform.
  QObject* m_pContext = nullptr;
  // Set by cancleThread; items of this run already posted check it, so none runs after the cancel.
  std::shared_ptr<std::atomic<bool>> m_bCancled;
};

// Kinds of the named workers.
enum VZThreadKind : int {
  VZThreadKind_RequestXmlUrl = 0,
  VZThreadKind_PraseXml = 1,
  VZThreadKind_SqlQuery = 2,
  VZThreadKind_DomainParse = 3,
  VZThreadKind_RequestJsonUrl = 4,
  VZThreadKind_DeviceInfo = 5,
  VZThreadKind_RequestImageUrl = 6,
  VZThreadKind_Count = 7,
};

// The named persistent workers, each made on its first request. Safe to use from any thread, also to
// cancel a worker from an item running on it.
class VZThreadManager {
 public:
  VZThreadManager() = default;
  // Stops every worker, each after the item it runs.
  ~VZThreadManager();
  VZThreadManager(const VZThreadManager&) = delete;
  VZThreadManager& operator=(const VZThreadManager&) = delete;

  // The worker of that kind, made and started on its first request; null for a kind outside 0..6. Holding
  // the result keeps the object valid; after cancelThread its Perform does nothing.
  std::shared_ptr<ExThread> getThread(int kind);
  // Stops the kind's worker and forgets it; the next getThread makes a new one.
  void cancelThread(int kind);
  int isThreadAlive(int kind);

  // The worker's name ("requestXmlUrl" ... "requestImageUrl"), null for an unknown kind.
  static const char* GetKindName(int kind);

 private:
  std::mutex m_mutex;
  std::map<std::string, std::shared_ptr<ExThread>> m_pThreads;
};

// The one thread manager, made by the entry object at start-up; null before.
extern VZThreadManager* g_ThreadManager;

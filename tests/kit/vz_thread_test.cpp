#include "kit/vz_thread.h"

#include "kit/background_work.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "support/qt_loop.h"

namespace {

// Waits (generously) for a condition another thread makes true.
template <class Pred>
bool WaitFor(Pred done, int limitMs = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A one-time gate a call can wait on.
class Gate {
 public:
  void Open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOpen = true;
    m_cond.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [this] { return m_bOpen; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cond;
  bool m_bOpen = false;
};

// A parameter that counts its deletion and carries a payload to read after a delay.
class TrackedParam : public CVZFunParam {
 public:
  TrackedParam(int value, std::atomic<int>* deleted) : m_pDeleted(deleted), m_value(1, value) {}
  ~TrackedParam() override { ++*m_pDeleted; }
  std::atomic<int>* m_pDeleted;
  std::vector<int> m_value;  // on the heap, so a read after free is caught
};

// The shared record of the calls a test makes.
struct Calls {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<QThread*> threads;
  std::atomic<int> finished{0};
  Gate gate;
  std::atomic<bool> firstStarted{false};
};

void RecordCall(void* obj, void* param) {
  Calls& calls = *static_cast<Calls*>(obj);
  TrackedParam* p = static_cast<TrackedParam*>(static_cast<CVZFunParam*>(param));
  std::lock_guard<std::mutex> lock(calls.mutex);
  calls.order.push_back(p ? p->m_value[0] : -1);
  calls.threads.push_back(QThread::currentThread());
  ++calls.finished;
}

// Waits at the gate, then reads its parameter: it must still be alive.
void BlockedCall(void* obj, void* param) {
  Calls& calls = *static_cast<Calls*>(obj);
  calls.firstStarted = true;
  calls.gate.Wait();
  RecordCall(obj, param);
}

TEST(Thread, RunFunInThreadBeforeCreateThreadQueuesNothing) {
  std::atomic<int> deleted{0};
  Calls calls;
  CVZThread thread;
  TrackedParam* param = new TrackedParam(1, &deleted);
  EXPECT_EQ(thread.RunFunInThread(RecordCall, &calls, param), 0);  // no worker object yet
  thread.Init();
  EXPECT_EQ(thread.RunFunInThread(RecordCall, &calls, param), 0);
  EXPECT_EQ(param->GetRetainCount(), 0);  // still the caller's
  EXPECT_EQ(thread.GetRunningThread(), nullptr);
  delete param;
}

TEST(Thread, QueuedCallsRunInOrderOnOnePersistentThreadAndReleaseTheirParameters) {
  std::atomic<int> deleted{0};
  Calls calls;
  CVZThread thread;
  thread.Init();
  thread.CreateThread();
  ASSERT_NE(thread.GetRunningThread(), nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(thread.RunFunInThread(RecordCall, &calls, new TrackedParam(i, &deleted)), 1);
  ASSERT_TRUE(WaitFor([&] { return calls.finished == 3 && deleted == 3; }));
  EXPECT_EQ(calls.order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(calls.threads[0], thread.GetRunningThread());
  EXPECT_EQ(calls.threads[1], calls.threads[0]);
  EXPECT_EQ(calls.threads[2], calls.threads[0]);
  EXPECT_NE(calls.threads[0], QThread::currentThread());
}

TEST(Thread, CallQueuedWhileAnotherRunsLeavesTheRunningCallAndItsParameterAlone) {
  std::atomic<int> deleted{0};
  Calls calls;
  CVZThread thread;
  thread.Init();
  thread.CreateThread();
  thread.RunFunInThread(BlockedCall, &calls, new TrackedParam(10, &deleted));
  ASSERT_TRUE(WaitFor([&] { return calls.firstStarted.load(); }));
  // Each queuing sweeps finished calls; the running one must survive the sweeps.
  for (int i = 0; i < 5; ++i) thread.RunFunInThread(RecordCall, &calls, new TrackedParam(11 + i, &deleted));
  EXPECT_EQ(deleted, 0);
  calls.gate.Open();
  ASSERT_TRUE(WaitFor([&] { return calls.finished == 6 && deleted == 6; }));
  EXPECT_EQ(calls.order, (std::vector<int>{10, 11, 12, 13, 14, 15}));
}

TEST(Thread, CallsQueuedFromManyThreadsEachRunOnce) {
  std::atomic<int> deleted{0};
  Calls calls;
  CVZThread thread;
  thread.Init();
  thread.CreateThread();
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i)
        thread.RunFunInThread(RecordCall, &calls, new TrackedParam(t * 100 + i, &deleted));
    });
  }
  for (std::thread& caller : callers) caller.join();
  ASSERT_TRUE(WaitFor([&] { return calls.finished == 200 && deleted == 200; }));
  std::vector<int> next = {0, 100, 200, 300};
  for (int value : calls.order) {
    EXPECT_EQ(value, next[value / 100]);
    next[value / 100] = value + 1;
  }
}

TEST(Thread, CloseFromAnotherThreadWaitsForTheRunningCall) {
  std::atomic<int> deleted{0};
  Calls calls;
  CVZThread thread;
  thread.Init();
  thread.CreateThread();
  thread.RunFunInThread(BlockedCall, &calls, new TrackedParam(1, &deleted));
  ASSERT_TRUE(WaitFor([&] { return calls.firstStarted.load(); }));
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    calls.gate.Open();
  });
  thread.CloseThread();
  EXPECT_EQ(calls.finished, 1);  // the call had returned before CloseThread did
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(thread.GetRunningThread(), nullptr);
  EXPECT_EQ(thread.RunFunInThread(RecordCall, &calls, nullptr), 0);
  opener.join();
}

// Closes its own thread as its last step; the calls queued behind it must never run.
void CloseOwnThread(void* obj, void* param) {
  static_cast<CVZThread*>(obj)->CloseThread();
  static_cast<TrackedParam*>(static_cast<CVZFunParam*>(param))->m_value[0] = 99;  // still alive
}

TEST(Thread, CallThatClosesItsThreadDropsTheCallsBehindIt) {
  std::atomic<int> deleted{0};
  Calls calls;
  CVZThread thread;
  thread.Init();
  thread.CreateThread();
  Gate hold;
  thread.RunFunInThread([](void* gate, void*) { static_cast<Gate*>(gate)->Wait(); }, &hold, nullptr);
  thread.RunFunInThread(CloseOwnThread, &thread, new TrackedParam(0, &deleted));
  thread.RunFunInThread(RecordCall, &calls, new TrackedParam(2, &deleted));
  thread.RunFunInThread(RecordCall, &calls, new TrackedParam(3, &deleted));
  hold.Open();
  ASSERT_TRUE(WaitFor([&] { return deleted == 3; }));
  EXPECT_EQ(calls.finished, 0);
  // A new persistent thread starts clean.
  thread.CreateThread();
  thread.RunFunInThread(RecordCall, &calls, new TrackedParam(4, &deleted));
  ASSERT_TRUE(WaitFor([&] { return calls.finished == 1 && deleted == 4; }));
  EXPECT_EQ(calls.order, std::vector<int>{4});
}

void DeleteOwner(void* obj, void* param) {
  delete static_cast<CVZThread*>(obj);
  TrackedParam* p = static_cast<TrackedParam*>(static_cast<CVZFunParam*>(param));
  p->m_value[0] = 7;  // the running call keeps its parameter after its owner is gone
}

TEST(Thread, CallMayDeleteItsOwnThreadObject) {
  std::atomic<int> deleted{0};
  CVZThread* thread = new CVZThread;
  thread->Init();
  thread->CreateThread();
  thread->RunFunInThread(DeleteOwner, thread, new TrackedParam(0, &deleted));
  ASSERT_TRUE(WaitFor([&] { return deleted == 1; }));
}

struct OneShot {
  Gate gate;
  std::atomic<int> runs{0};
  std::atomic<void*> param{nullptr};
  std::atomic<bool> offMainThread{false};
};

void OneShotBody(void* obj, void* param) {
  OneShot& shot = *static_cast<OneShot*>(obj);
  shot.gate.Wait();
  shot.param = param;
  shot.offMainThread = QThread::currentThread() != QCoreApplication::instance()->thread();
  ++shot.runs;  // last touch of the shared record
}

TEST(Thread, OneShotThreadRunsOnceAndOutlivesItsOwner) {
  OneShot shot;
  int param = 0;
  CVZThread* thread = new CVZThread;
  thread->CreateAndStartThread(OneShotBody, &shot, &param);  // before Init: nothing
  thread->Init();
  thread->CreateAndStartThread(nullptr, &shot, &param);  // no function: nothing
  thread->CreateAndStartThread(OneShotBody, &shot, &param);
  delete thread;  // allowed while the one-shot thread runs
  shot.gate.Open();
  ASSERT_TRUE(WaitFor([&] { return shot.runs == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(shot.runs, 1);
  EXPECT_EQ(shot.param.load(), &param);
  EXPECT_TRUE(shot.offMainThread);
}

TEST(Thread, WorkAheadOfNeedLowersOnlyItsOwnThread) {
  const id_t mainThread = static_cast<id_t>(::gettid());
  const int mainNice = ::getpriority(PRIO_PROCESS, mainThread);
  int aheadNice = 0;
  int mainNiceSeenFromAhead = 0;
  std::thread ahead([&] {
    VZRunAheadOfNeed();
    aheadNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    mainNiceSeenFromAhead = ::getpriority(PRIO_PROCESS, mainThread);
  });
  ahead.join();
  EXPECT_EQ(aheadNice, 19);
  EXPECT_EQ(mainNiceSeenFromAhead, mainNice);
  EXPECT_EQ(::getpriority(PRIO_PROCESS, mainThread), mainNice);
  // A thread made after it starts at the process's priority again.
  int laterNice = -1;
  std::thread([&] { laterNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }).join();
  EXPECT_EQ(laterNice, mainNice);
}

TEST(ThreadManager, NamedWorkersAreMadeOnceEachOnItsOwnThread) {
  const std::vector<std::string> names = {"requestXmlUrl",   "praseXml",   "sqlQuery",       "domainParse",
                                          "requestJsonnUrl", "deviceInfo", "requestImageUrl"};
  VZThreadManager manager;
  std::vector<QThread*> threads;
  for (int kind = 0; kind < 7; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(manager.isThreadAlive(kind), 0);
    std::shared_ptr<ExThread> worker = manager.getThread(kind);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(manager.getThread(kind), worker);
    EXPECT_EQ(manager.isThreadAlive(kind), 1);
    EXPECT_EQ(VZThreadManager::GetKindName(kind), names[kind]);
    EXPECT_EQ(worker->getThread()->objectName().toStdString(), names[kind]);
    for (QThread* other : threads) EXPECT_NE(worker->getThread(), other);
    threads.push_back(worker->getThread());
  }
  for (int kind : {-1, 7, 100}) {
    EXPECT_EQ(manager.getThread(kind), nullptr);
    EXPECT_EQ(manager.isThreadAlive(kind), 0);
    EXPECT_EQ(VZThreadManager::GetKindName(kind), nullptr);
    manager.cancelThread(kind);  // nothing to do
  }
}

TEST(ThreadManager, WorkerRunsItsItemsInOrderOffTheMainThread) {
  VZThreadManager manager;
  std::shared_ptr<ExThread> worker = manager.getThread(VZThreadKind_SqlQuery);
  ASSERT_NE(worker, nullptr);
  std::mutex mutex;
  std::vector<int> order;
  std::vector<QThread*> ranOn;
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(worker->Perform([&, i] {
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back(i);
      ranOn.push_back(QThread::currentThread());
    }),
              1);
  }
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return order.size() == 50;
  }));
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(order[i], i);
    EXPECT_EQ(ranOn[i], worker->getThread());
  }
  EXPECT_NE(worker->getThread(), QThread::currentThread());
}

TEST(ThreadManager, CancelledKindGetsANewThreadAndOldHandlesGoQuiet) {
  VZThreadManager manager;
  std::shared_ptr<ExThread> first = manager.getThread(VZThreadKind_DomainParse);
  ASSERT_NE(first, nullptr);
  QThread* firstThread = first->getThread();
  manager.cancelThread(VZThreadKind_DomainParse);
  EXPECT_EQ(manager.isThreadAlive(VZThreadKind_DomainParse), 0);
  EXPECT_EQ(first->getThread(), nullptr);
  EXPECT_EQ(first->Perform([] { ADD_FAILURE() << "ran on a cancelled worker"; }), 0);
  std::shared_ptr<ExThread> second = manager.getThread(VZThreadKind_DomainParse);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  std::atomic<QThread*> ranOn{nullptr};
  second->Perform([&] { ranOn = QThread::currentThread(); });
  ASSERT_TRUE(WaitFor([&] { return ranOn.load() != nullptr; }));
  EXPECT_EQ(ranOn.load(), second->getThread());
  EXPECT_NE(ranOn.load(), firstThread);
}

TEST(ThreadManager, WorkerMayCancelItselfAsItsLastStep) {
  VZThreadManager manager;
  std::shared_ptr<ExThread> worker = manager.getThread(VZThreadKind_DomainParse);
  Gate hold;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> ranAfter{false};
  worker->Perform([&] {
    hold.Wait();
    manager.cancelThread(VZThreadKind_DomainParse);
    cancelled = true;
  });
  worker->Perform([&] { ranAfter = true; });  // already queued when the worker cancels itself
  worker.reset();
  hold.Open();
  ASSERT_TRUE(
      WaitFor([&] { return cancelled.load() && manager.isThreadAlive(VZThreadKind_DomainParse) == 0; }));
  std::shared_ptr<ExThread> next = manager.getThread(VZThreadKind_DomainParse);
  ASSERT_NE(next, nullptr);
  std::atomic<bool> ranOnNext{false};
  next->Perform([&] { ranOnNext = true; });
  ASSERT_TRUE(WaitFor([&] { return ranOnNext.load(); }));
  EXPECT_FALSE(ranAfter);
}

TEST(ThreadManager, ShutdownStopsEveryWorkerAfterTheItemItRuns) {
  auto manager = std::make_unique<VZThreadManager>();
  std::vector<std::shared_ptr<ExThread>> held;
  std::atomic<int> started{0};
  std::atomic<int> done{0};
  for (int kind = 0; kind < 7; ++kind) {
    held.push_back(manager->getThread(kind));
    held.back()->Perform([&] {
      ++started;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++done;
    });
  }
  ASSERT_TRUE(WaitFor([&] { return started == 7; }));
  manager.reset();
  EXPECT_EQ(done, 7);
  for (const std::shared_ptr<ExThread>& worker : held) {
    EXPECT_EQ(worker->getThread(), nullptr);
    EXPECT_EQ(worker->Perform([] {}), 0);
  }
}

}  // namespace

TEST(ThreadManager, HandedItemsCountAsWorkUntilTheyRanOrWereDropped) {
  VZThreadManager manager;
  std::shared_ptr<ExThread> worker = manager.getThread(VZThreadKind_SqlQuery);
  const int before = VZBackgroundWork::Count(VZBackgroundWork::kWorkerItem);
  const int begunBefore = VZBackgroundWork::BegunCount();
  Gate hold;
  std::atomic<int> seenWhileRunning{-1};
  worker->Perform([&] {
    hold.Wait();
    seenWhileRunning = VZBackgroundWork::Count(VZBackgroundWork::kWorkerItem);
  });
  worker->Perform([] {});
  EXPECT_EQ(VZBackgroundWork::Count(VZBackgroundWork::kWorkerItem), before + 2);
  EXPECT_EQ(VZBackgroundWork::BegunCount(), begunBefore + 2);
  hold.Open();
  ASSERT_TRUE(WaitFor([&] { return VZBackgroundWork::Count(VZBackgroundWork::kWorkerItem) == before; }));
  // The running item still counted itself, and the one behind it.
  EXPECT_EQ(seenWhileRunning.load(), before + 2);

  // Items dropped by a cancel end too.
  Gate holdAgain;
  worker->Perform([&] { holdAgain.Wait(); });
  worker->Perform([] { ADD_FAILURE() << "ran after the cancel"; });
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    holdAgain.Open();
  });
  manager.cancelThread(VZThreadKind_SqlQuery);
  opener.join();
  EXPECT_EQ(VZBackgroundWork::Count(VZBackgroundWork::kWorkerItem), before);
}

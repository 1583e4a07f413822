#include "kit/vz_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "support/qt_loop.h"

namespace {

using vztest::RunLoopFor;
using vztest::RunLoopUntil;

// What a callback saw; the test is the callback's object.
struct Ticks {
  std::atomic<int> count{0};
  void* param = nullptr;
  QThread* thread = nullptr;
  std::function<void(Ticks&)> onTick;
};

void Tick(void* obj, void* param) {
  Ticks& ticks = *static_cast<Ticks*>(obj);
  ticks.param = param;
  ticks.thread = QThread::currentThread();
  ++ticks.count;
  if (ticks.onTick) ticks.onTick(ticks);
}

TEST(Timer, RepeatingTimerTicksOnTheStartingLoopUntilEnded) {
  Ticks ticks;
  int param = 0;
  CVZTimer timer;
  timer.Init();
  timer.StartTimer(Tick, &ticks, &param, 10, 1);
  EXPECT_EQ(timer.GetInterval(), 10);
  EXPECT_EQ(timer.GetRepeat(), 1);
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.count >= 3; }));
  EXPECT_EQ(ticks.param, &param);
  EXPECT_EQ(ticks.thread, QThread::currentThread());
  timer.EndTimer();
  EXPECT_EQ(timer.GetTimerFun(), nullptr);
  int ended = ticks.count;
  RunLoopFor(60);
  EXPECT_EQ(ticks.count, ended);
}

TEST(Timer, OneShotFiresOnceAndIgnoresAStartUntilEnded) {
  Ticks ticks;
  CVZTimer timer;
  timer.Init();
  timer.StartTimer(Tick, &ticks, nullptr, 10, 0);
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.count == 1; }));
  timer.StartTimer(Tick, &ticks, nullptr, 10, 0);  // still marked on after firing
  RunLoopFor(60);
  EXPECT_EQ(ticks.count, 1);
  timer.EndTimer();
  timer.StartTimer(Tick, &ticks, nullptr, 10, 0);
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.count == 2; }));
  RunLoopFor(40);
  EXPECT_EQ(ticks.count, 2);
}

TEST(Timer, RestartAtASlowerRateLeavesNoTickOfTheOldRate) {
  Ticks ticks;
  CVZTimer timer;
  timer.Init();
  timer.StartTimer(Tick, &ticks, nullptr, 10, 1);
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.count >= 2; }));
  timer.EndTimer();
  timer.StartTimer(Tick, &ticks, nullptr, 5000, 1);
  int restarted = ticks.count;
  RunLoopFor(100);  // the old 10 ms rate would tick here; the new one cannot yet
  EXPECT_EQ(ticks.count, restarted);
  timer.EndTimer();
  timer.StartTimer(Tick, &ticks, nullptr, 10, 1);
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.count >= restarted + 3; }));
}

TEST(Timer, EndTimerInsideTheCallbackStopsAtOnce) {
  Ticks ticks;
  CVZTimer timer;
  timer.Init();
  ticks.onTick = [&](Ticks& t) {
    if (t.count == 2) timer.EndTimer();
  };
  timer.StartTimer(Tick, &ticks, nullptr, 10, 1);
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.count >= 2; }));
  RunLoopFor(80);
  EXPECT_EQ(ticks.count, 2);
}

TEST(Timer, RestartInsideTheCallbackTakesTheNewRate) {
  Ticks ticks;
  CVZTimer timer;
  timer.Init();
  ticks.onTick = [&](Ticks& t) {
    if (t.count == 1) {
      timer.EndTimer();
      timer.StartTimer(Tick, &t, nullptr, 5000, 1);
    }
  };
  timer.StartTimer(Tick, &ticks, nullptr, 10, 1);
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.count >= 1; }));
  RunLoopFor(80);
  EXPECT_EQ(ticks.count, 1);
}

TEST(Timer, CallbackMayDeleteItsOwnTimer) {
  Ticks ticks;
  CVZTimer* timer = new CVZTimer;
  timer->Init();
  ticks.onTick = [&](Ticks&) {
    delete timer;
    timer = nullptr;
  };
  timer->StartTimer(Tick, &ticks, nullptr, 10, 1);
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.count >= 1; }));
  RunLoopFor(50);
  EXPECT_EQ(ticks.count, 1);
  EXPECT_EQ(timer, nullptr);
}

TEST(Timer, DeletingARunningTimerStopsIt) {
  Ticks ticks;
  {
    CVZTimer timer;
    timer.Init();
    timer.StartTimer(Tick, &ticks, nullptr, 10, 1);
    ASSERT_TRUE(RunLoopUntil([&] { return ticks.count >= 1; }));
  }
  int last = ticks.count;
  RunLoopFor(50);
  EXPECT_EQ(ticks.count, last);
}

TEST(Timer, StartWithoutInitLogsAndNeverFires) {
  Ticks ticks;
  CVZTimer timer;
  int before = VZTraceAssertionCount();
  timer.StartTimer(Tick, &ticks, nullptr, 10, 1);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  RunLoopFor(40);
  EXPECT_EQ(ticks.count, 0);
}

TEST(Timer, TimerStartedOnAWorkerTicksOnThatWorker) {
  Ticks ticks;
  ExThread worker;
  worker.createThreadAlive("timerWorker");
  QThread* workerThread = worker.getThread();
  CVZTimer* timer = nullptr;
  worker.Perform([&] {
    timer = new CVZTimer;
    timer->Init();
    timer->StartTimer(Tick, &ticks, nullptr, 10, 1);
  });
  ASSERT_TRUE(RunLoopUntil([&] { return ticks.count >= 2; }));
  std::atomic<bool> deleted{false};
  worker.Perform([&] {
    delete timer;
    deleted = true;
  });
  ASSERT_TRUE(RunLoopUntil([&] { return deleted.load(); }));
  worker.cancleThread();
  EXPECT_EQ(ticks.thread, workerThread);
}

}  // namespace

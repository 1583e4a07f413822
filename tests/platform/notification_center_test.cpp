#include "platform/notification_center.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <thread>
#include <vector>

#include "support/qt_loop.h"

namespace {

VZNotificationCenter& Center() {
  return VZNotificationCenter::Default();
}

TEST(NotificationCenterTest, ObserversRunInRegistrationOrderWithTheUserInfo) {
  QObject owner;
  std::vector<std::string> calls;
  Center().AddObserver("addStockResult", &owner, [&](const QString&, const QVariantMap& info) {
    calls.push_back("first:" + info.value("code").toString().toStdString());
  });
  Center().AddObserver("otherName", &owner,
                       [&](const QString&, const QVariantMap&) { calls.push_back("other"); });
  Center().AddObserver("addStockResult", &owner, [&](const QString& name, const QVariantMap&) {
    calls.push_back("second:" + name.toStdString());
  });
  Center().Post("addStockResult", {{"code", "600000"}});
  EXPECT_EQ(calls, (std::vector<std::string>{"first:600000", "second:addStockResult"}));
}

TEST(NotificationCenterTest, RemovedObserversAreNotCalled) {
  QObject owner;
  int calls = 0;
  int token = Center().AddObserver("n1", &owner, [&](const QString&, const QVariantMap&) { ++calls; });
  EXPECT_NE(token, 0);
  Center().RemoveObserver(token);
  Center().Post("n1");
  EXPECT_EQ(calls, 0);

  Center().AddObserver("n1", &owner, [&](const QString&, const QVariantMap&) { ++calls; });
  Center().AddObserver("n2", &owner, [&](const QString&, const QVariantMap&) { ++calls; });
  Center().RemoveObservers(&owner);
  Center().Post("n1");
  Center().Post("n2");
  EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, AnObserverRemovedDuringAPostIsSkipped) {
  std::vector<int> calls;
  int second = 0;
  int first = Center().AddObserver("during", nullptr, [&](const QString&, const QVariantMap&) {
    calls.push_back(1);
    Center().RemoveObserver(second);
  });
  second = Center().AddObserver("during", nullptr,
                                [&](const QString&, const QVariantMap&) { calls.push_back(2); });
  // An observer added during the post waits for the next one.
  int third = 0;
  int adder = Center().AddObserver("during", nullptr, [&](const QString&, const QVariantMap&) {
    if (!third)
      third = Center().AddObserver("during", nullptr,
                                   [&](const QString&, const QVariantMap&) { calls.push_back(3); });
  });
  Center().Post("during");
  EXPECT_EQ(calls, std::vector<int>{1});
  Center().Post("during");
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
  Center().RemoveObserver(first);
  Center().RemoveObserver(adder);
  Center().RemoveObserver(third);
}

TEST(NotificationCenterTest, AnObserverMayRemoveItselfAndItsOwnerMayGo) {
  int calls = 0;
  auto owner = std::make_unique<QObject>();
  Center().AddObserver("selfRemove", owner.get(), [&](const QString&, const QVariantMap&) {
    ++calls;
    owner.reset();
  });
  Center().AddObserver("selfRemove", nullptr, [&](const QString&, const QVariantMap&) { ++calls; });
  Center().Post("selfRemove");
  Center().Post("selfRemove");
  EXPECT_EQ(calls, 3);
}

TEST(NotificationCenterTest, DestroyingTheOwnerRemovesItsObservers) {
  int calls = 0;
  {
    QObject owner;
    Center().AddObserver("ownerGone", &owner, [&](const QString&, const QVariantMap&) { ++calls; });
    Center().Post("ownerGone");
  }
  Center().Post("ownerGone");
  EXPECT_EQ(calls, 1);
}

// A shown view's observations: appearing twice observes once; stop ends one name; clear and the
// destructor end them all.
TEST(NotificationCenterTest, ObservationsHeldWhileShown) {
  std::vector<QString> calls;
  auto note = [&](const QString& name, const QVariantMap&) { calls.push_back(name); };
  {
    VZObservations shown;
    shown.observe("heldA", note);
    shown.observe("heldA", note);
    shown.observe("heldB", note);
    Center().Post("heldA");
    Center().Post("heldB");
    EXPECT_EQ(calls, (std::vector<QString>{"heldA", "heldB"}));
    shown.stop("heldA");
    EXPECT_FALSE(shown.isObserving("heldA"));
    EXPECT_TRUE(shown.isObserving("heldB"));
    Center().Post("heldA");
    EXPECT_EQ(calls.size(), 2u);
    shown.clear();
    EXPECT_TRUE(shown.isEmpty());
    Center().Post("heldB");
    EXPECT_EQ(calls.size(), 2u);
    shown.observe("heldB", note);
  }
  Center().Post("heldB");
  EXPECT_EQ(calls.size(), 2u) << "gone with its holder";
}

TEST(NotificationCenterTest, PostsFromAnotherThreadArriveOnTheMainThread) {
  QObject owner;
  std::vector<QThread*> threads;
  std::vector<int> order;
  Center().AddObserver("fromWorker", &owner, [&](const QString&, const QVariantMap& info) {
    threads.push_back(QThread::currentThread());
    order.push_back(info.value("i").toInt());
  });
  std::thread worker([] {
    for (int i = 0; i < 3; ++i) VZNotificationCenter::Default().Post("fromWorker", {{"i", i}});
  });
  worker.join();
  // Nothing runs on the worker itself.
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(vztest::PumpUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (QThread* thread : threads) EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

}  // namespace

// The network monitor with an injected reachability watcher and a real communication manager: network type
// changes while active, lost and returning networks, the network events 23, 24 and 25, and the interface
// watcher that stands in where Qt has no network-information backend.
#include "app/network_manager.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <memory>

#include "app/app_globals.h"
#include "app/os_info.h"
#include "comm/comm_manager.h"
#include "comm/connect_upcalls.h"
#include "device_test_support.h"
#include "kit/vz_trace.h"
#include "services/service_context.h"
#include "services/ui_services.h"
#include "support/qt_loop.h"

namespace {

// Drives CNetWorkManager and its monitor through simulated network changes and checks what happens
// to the quote link, the frame's reconnect count and the global network flags. SetUp installs a
// factory that builds the fake watcher and keeps a raw pointer to it; once StartMonitor has run,
// Change on that pointer calls the monitor's handler directly, so results can be checked on the
// next line. The watcher's status and m_platform.flags are separate inputs: a test that expects
// the refreshed global state has to set both. The last test leaves the fake aside and runs the
// interface watcher on the platform flags.
class FakeReachability : public IVZReachability {
 public:
  int currentReachabilityStatus() override { return status; }
  int connectionRequired() override { return required; }
  // Holds one handler at a time. A Change before this call or after stopNotifier alters the values
  // but tells nobody.
  int startNotifier(Handler h) override {
    handler = std::move(h);
    return 1;
  }
  void stopNotifier() override { handler = nullptr; }
  // Both values are stored before the handler runs, because it receives the watcher itself and may
  // read them back. Leaving out newRequired resets it to 0.
  void Change(int newStatus, int newRequired = 0) {
    status = newStatus;
    required = newRequired;
    if (handler) handler(this);
  }

  int status = kVZNotReachable;
  int required = 0;
  Handler handler;
};

// The device information object as the connect path reads it: which network the connection was made on.
class ConnectTypeUpcalls : public IVZCommConnectUpcalls {
 public:
  // Puts itself in place of the current upcalls and keeps the former ones for the destructor, so
  // nested objects of this kind must be destroyed in reverse order.
  ConnectTypeUpcalls() { m_pOld = VZSetCommConnectUpcalls(this); }
  ~ConnectTypeUpcalls() override { VZSetCommConnectUpcalls(m_pOld); }
  int HasDeviceInfo() override { return 1; }
  int getNetworkInfo() override { return 0; }
  int getNetWorkConnectType() override { return type; }
  void uploadNetTypeToCBAS() override {}
  void checkNet() override {}
  int isReachable() override { return 1; }
  int isConnectting() override { return 0; }
  void openEDGE() override {}
  void setEdgeStateChanged(int) override {}
  void SetLinkAddress(int, const CVZString16&, const CVZString16&) override {}
  int type = 0;

 private:
  IVZCommConnectUpcalls* m_pOld = nullptr;
};

class NetworkManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures the fixture, so TearDown has to take the factory out before the fixture
    // is gone.
    VZSetReachabilityFactory([this](const QString&) {
      auto reach = std::make_unique<FakeReachability>();
      // Set before the watcher is handed over, so that the monitor's first reading already sees
      // the wanted status.
      reach->status = m_initialStatus;
      // Not an owning pointer: the watcher belongs to whoever receives the unique_ptr, and
      // m_pReach is usable only while that owner lives.
      m_pReach = reach.get();
      return reach;
    });
    VZGetRecordingUiServices()->calls.clear();
    m_info.initObject();
    g_osInfo = &m_info;
    // Foreground and active must both be 1 for a change to cause a reconnect; the background test
    // switches them off one at a time.
    g_bInForground = 1;
    g_bAppActiove = 1;
    g_showTipOnce = 0;
    VZSetServiceCommuniManager(&m_comm);
  }

  void TearDown() override {
    // Assigning a fresh manager destroys the used one here, while the communication manager and
    // g_osInfo are still set. The lines below then clear them.
    m_manager = std::make_unique<CNetWorkManager>();
    VZSetServiceCommuniManager(nullptr);
    VZSetReachabilityFactory(nullptr);
    g_osInfo = nullptr;
    g_bInForground = g_bAppActiove = g_showTipOnce = g_bIsHasNetWork = 0;
  }

  // The monitor made and watching, as after the frame's initialisation and one turn of the loop.
  VZTolvaNetWorkMonitor* StartMonitor() {
    m_manager->Init();
    // Init alone does not create the watcher; the factory runs in a later turn of the event loop,
    // and m_pReach becoming non-null marks that moment. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value.
    EXPECT_TRUE(vztest::PumpUntil([&] { return m_pReach != nullptr; }));
    return m_manager->GetMonitor();
  }

  // Link 0 opened on a network of that kind (1 not cellular, 2 cellular) and marked connected.
  void ConnectQuoteLink(int type) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost));
    // Has to be set before Connect, which notes the network kind that later changes are compared
    // with.
    m_device.type = type;
    QByteArray host("127.0.0.1");
    ASSERT_EQ(m_comm.Connect(host.data(), m_server.serverPort(), kVZLinkQuote, 0, 5, 1), 1);
    // The connected state is set by hand, so no answer from the server is awaited.
    m_comm.SetConnectToServer(1, kVZLinkQuote);
    ASSERT_EQ(m_comm.GetConnectedNetWorkConnectType(), type);
  }

  // Members are destroyed from the bottom up: the network manager goes first, then the
  // communication manager, and the fakes declared above them last.
  vztest::FakeDevicePlatform m_platform;
  vztest::RecordingNetStateUpcalls m_frame;
  vztest::ScopedStringTable m_strings{u"240=no network\r\n"};
  ConnectTypeUpcalls m_device;
  QTcpServer m_server;
  CVZCommunicationManager m_comm{nullptr};
  OsInfo m_info;
  // Read once, when the factory runs, so a test that wants another status sets it before
  // StartMonitor.
  int m_initialStatus = kVZReachableViaWWAN;
  FakeReachability* m_pReach = nullptr;
  std::unique_ptr<CNetWorkManager> m_manager = std::make_unique<CNetWorkManager>();
};

TEST_F(NetworkManagerTest, WifiIsKnownOnlyOnceTheMonitorWatches) {
  m_initialStatus = kVZReachableViaWiFi;
  EXPECT_EQ(m_manager->IsReachableViaWiFi(), 0);
  m_manager->Init();
  EXPECT_EQ(m_manager->IsReachableViaWiFi(), 0);
  VZTolvaNetWorkMonitor* monitor = StartMonitor();
  m_manager->Init();
  EXPECT_EQ(m_manager->GetMonitor(), monitor);
  EXPECT_EQ(m_manager->IsReachableViaWiFi(), 1);
  // The stored status stays at none until a change is reported, although the watcher already
  // answers that WiFi is reachable.
  EXPECT_EQ(monitor->GetNetworkStatus(), kVZNetStatusNone);
  EXPECT_EQ(monitor->isReachable(), 1);
}

TEST_F(NetworkManagerTest, JoiningWifiAfterACellularConnectReconnectsWhileActive) {
  ConnectQuoteLink(2);
  VZTolvaNetWorkMonitor* monitor = StartMonitor();
  // HTTP mode is switched on first so that isWap() being 0 below shows that the reconnect cleared
  // it.
  m_info.setHttpConnect();
  m_platform.flags = kVZReachReachable;
  m_pReach->Change(kVZReachableViaWiFi);
  EXPECT_EQ(m_frame.reconnects, 1);
  EXPECT_EQ(m_info.isWap(), 0);
  EXPECT_EQ(g_bIsHasNetWork, 1);
  // A handled change of kind leaves the status at none, whereas a change that is not acted on
  // leaves the new status standing.
  EXPECT_EQ(monitor->GetNetworkStatus(), kVZNetStatusNone);
  EXPECT_EQ(monitor->isReachableViaWiFi(), 1);
}

TEST_F(NetworkManagerTest, TheSameChangeInTheBackgroundOrInactiveDoesNothing) {
  ConnectQuoteLink(2);
  VZTolvaNetWorkMonitor* monitor = StartMonitor();
  m_platform.flags = kVZReachReachable;
  g_bAppActiove = 0;
  m_pReach->Change(kVZReachableViaWiFi);
  EXPECT_EQ(m_frame.reconnects, 0);
  EXPECT_EQ(g_bIsHasNetWork, 0);  // not refreshed while inactive
  // The new status is recorded even though nothing was done about it.
  EXPECT_EQ(monitor->GetNetworkStatus(), kVZReachableViaWiFi);

  g_bAppActiove = 1;
  g_bInForground = 0;
  m_pReach->Change(kVZReachableViaWiFi);
  EXPECT_EQ(m_frame.reconnects, 0);
}

TEST_F(NetworkManagerTest, ALostNetworkEndsEveryConnection) {
  ConnectQuoteLink(1);
  VZTolvaNetWorkMonitor* monitor = StartMonitor();
  m_pReach->Change(kVZNotReachable);
  EXPECT_EQ(m_comm.IsConnectToServer(kVZLinkQuote), 0);
  EXPECT_EQ(m_comm.GetSessionStat(kVZLinkQuote), -1);
  EXPECT_EQ(monitor->GetNetworkStatus(), kVZNotReachable);
  EXPECT_EQ(monitor->isReachable(), 0);
}

TEST_F(NetworkManagerTest, AReturningNetworkReconnectsUnlessASessionIsUnderWay) {
  VZTolvaNetWorkMonitor* monitor = StartMonitor();
  m_pReach->Change(kVZReachableViaWiFi);
  EXPECT_EQ(m_frame.reconnects, 1);
  EXPECT_EQ(monitor->GetNetworkStatus(), kVZReachableViaWiFi);

  ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost));
  QByteArray host("127.0.0.1");
  ASSERT_EQ(m_comm.Connect(host.data(), m_server.serverPort(), kVZLinkQuote, 0, 5, 1), 1);
  // This session was opened but never marked connected. That is enough to hold back a second
  // reconnect, so the count stays at 1.
  m_pReach->Change(kVZReachableViaWiFi);
  EXPECT_EQ(m_frame.reconnects, 1);
}

TEST_F(NetworkManagerTest, ABackNetworkOfTheSameKindOnlyResetsTheActivationCount) {
  ConnectQuoteLink(1);
  VZTolvaNetWorkMonitor* monitor = StartMonitor();
  m_info.waitForEdgeBecomeActivity();
  ASSERT_EQ(m_info.GetWaitForEdgeCounter(), 1);
  // Compared with the count at this point, so only a reconnect caused by the change itself would
  // fail the test.
  const int reconnects = m_frame.reconnects;
  m_pReach->Change(kVZReachableViaWiFi);
  EXPECT_EQ(m_info.GetWaitForEdgeCounter(), 0);
  EXPECT_EQ(m_frame.reconnects, reconnects);
  EXPECT_EQ(monitor->GetNetworkStatus(), kVZReachableViaWiFi);
}

TEST_F(NetworkManagerTest, WithoutAFrameTheMonitorOnlyWatches) {
  m_frame.hasFrame = 0;
  ConnectQuoteLink(2);
  VZTolvaNetWorkMonitor* monitor = StartMonitor();
  m_pReach->Change(kVZReachableViaWiFi);
  EXPECT_EQ(m_frame.reconnects, 0);
  // Event() with this code asks for a page even without a frame, as the table test below shows, so
  // the 0 here means the monitor did not pass the event on.
  monitor->eventGoToNetWorkManager(kVZNetEventReconnect);
  EXPECT_EQ(m_frame.pageRequests, 0);
  // With a frame, the same loss would end the link.
  m_pReach->Change(kVZNotReachable);
  EXPECT_EQ(m_comm.IsConnectToServer(kVZLinkQuote), 1);
}

TEST_F(NetworkManagerTest, ANotificationOfAnotherObjectIsIgnored) {
  VZTolvaNetWorkMonitor* monitor = StartMonitor();
  const int assertions = VZTraceAssertionCount();
  monitor->reachabilityChanged(nullptr);
  EXPECT_EQ(VZTraceAssertionCount(), assertions + 1);
  EXPECT_EQ(monitor->GetNetworkStatus(), kVZNetStatusNone);
}

TEST_F(NetworkManagerTest, NoNetworkEventTipsOnceAndRecordsTheFailure) {
  ConnectQuoteLink(1);
  // The page number becomes the first part of the record checked below, "2216.2 15".
  VZGetRecordingUiServices()->m_curPageId = 2216;
  m_manager->Event(kVZNetEventNoNetwork);
  EXPECT_EQ(g_showTipOnce, 1);
  EXPECT_EQ(m_comm.IsConnectToServer(kVZLinkQuote), 0);
  ASSERT_EQ(m_frame.records.size(), 1u);
  EXPECT_EQ(m_frame.records[0], "2216.2 15");
  EXPECT_EQ(VZGetRecordingUiServices()->calls.filter("no network").size(), 1);

  // g_showTipOnce is still 1 from the first event, so neither a second record nor a second tip
  // appears.
  m_manager->Event(kVZNetEventNoNetwork);
  EXPECT_EQ(m_frame.records.size(), 1u);
  EXPECT_EQ(VZGetRecordingUiServices()->calls.filter("no network").size(), 1);
}

TEST_F(NetworkManagerTest, ReconnectAndTypeChangeEventsClearHttpModeAndReconnect) {
  // Without a frame a reconnect event still requests the page, but it neither reconnects nor
  // leaves HTTP mode. The unknown code 99 changes nothing even with a frame.
  struct Case {
    int code;
    int hasFrame;
    int reconnects;
    int pageRequests;
    int wap;
  } cases[] = {
      {kVZNetEventReconnect, 1, 1, 1, 0},
      {kVZNetEventReconnect, 0, 0, 1, 1},
      {kVZNetEventTypeChanged, 1, 1, 0, 0},
      {kVZNetEventTypeChanged, 0, 0, 0, 1},
      {99, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    m_frame.hasFrame = c.hasFrame;
    m_frame.reconnects = m_frame.pageRequests = 0;
    // Switched on again for each case, since an earlier case may have cleared it.
    m_info.setHttpConnect();
    m_manager->Event(c.code);
    EXPECT_EQ(m_frame.reconnects, c.reconnects) << c.code << " frame " << c.hasFrame;
    EXPECT_EQ(m_frame.pageRequests, c.pageRequests) << c.code << " frame " << c.hasFrame;
    EXPECT_EQ(m_info.isWap(), c.wap) << c.code << " frame " << c.hasFrame;
  }
}

TEST_F(NetworkManagerTest, TheInterfaceWatcherReportsChangesOfTheMachine) {
  m_platform.flags = kVZReachReachable;
  std::unique_ptr<IVZReachability> reach = VZMakeInterfaceReachability(10);
  EXPECT_EQ(reach->currentReachabilityStatus(), kVZReachableViaWiFi);
  int changes = 0;
  reach->startNotifier([&](IVZReachability* changed) {
    EXPECT_EQ(changed, reach.get());
    ++changes;
  });
  // Starting the watcher must not count as a change, so several turns pass with the flags
  // untouched.
  vztest::Pump(40);
  EXPECT_EQ(changes, 0);
  // Adding the transient flag turns the same reachable network from WiFi into cellular, which
  // counts as one change.
  m_platform.flags = kVZReachReachable | kVZReachTransient;
  ASSERT_TRUE(vztest::PumpUntil([&] { return changes == 1; }));
  EXPECT_EQ(reach->currentReachabilityStatus(), kVZReachableViaWWAN);
  m_platform.flags = 0;
  ASSERT_TRUE(vztest::PumpUntil([&] { return changes == 2; }));
  EXPECT_EQ(reach->currentReachabilityStatus(), kVZNotReachable);
  // The handler refers to local variables, and changes is destroyed before reach, so the watching
  // ends here first.
  reach->stopNotifier();
}

}  // namespace

// The device information: network flags from the reachability check, network and operator type, the
// cellular-link activation with its tips and reconnect series, the device text, and the device-info line
// gathered on the worker thread.
#include "app/os_info.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_globals.h"
#include "device_test_support.h"
#include "kit/vz_thread.h"
#include "services/ui_services.h"
#include "support/qt_loop.h"

namespace {

// Feeds OsInfo and DeviceManager from a fake platform and checks the network state, tips,
// reconnects and device texts that result. New network flags or a new carrier code take effect at
// the next checkNet(), so tests change m_platform first and then run the check. DeviceManager
// likewise picks up its values through its set methods, or through updateDeviceInfo() on a worker
// thread. Tips and reconnects are counted by recorders, and timed steps need the event loop to be
// pumped.
constexpr uint32_t kWifi = kVZReachReachable;
constexpr uint32_t kCellular = kVZReachReachable | kVZReachTransient;
constexpr uint32_t kCellularClosed = kVZReachReachable | kVZReachTransient | kVZReachConnectionRequired;

class OsInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder outlives a single test, and Tips() counts everything in it.
    VZGetRecordingUiServices()->calls.clear();
    m_info.initObject();
    g_osInfo = &m_info;
  }
  void TearDown() override {
    g_osInfo = nullptr;
    g_bIsHasNetWork = 0;
  }

  // Recognises a tip by the text that m_strings gives to string 245, so the two texts must stay in
  // step.
  int Tips() {
    int n = 0;
    for (const QString& call : VZGetRecordingUiServices()->calls) n += call.contains("cellular off") ? 1 : 0;
    return n;
  }

  vztest::FakeDevicePlatform m_platform;
  vztest::RecordingNetStateUpcalls m_frame;
  vztest::ScopedStringTable m_strings{u"245=cellular off\r\n"};
  OsInfo m_info;
};

TEST_F(OsInfoTest, TheCheckTurnsReachabilityFlagsIntoNetworkState) {
  // A cellular link that still needs a connection is reachable, yet counts as no network and has
  // connect type 0.
  struct Case {
    const char* what;
    uint32_t flags;
    int reachable, required, gprs, hasNetwork, netType;
  } cases[] = {
      {"nothing", 0, 0, 0, 0, 0, 0},
      {"wifi", kWifi, 1, 0, 0, 1, 1},
      {"cellular", kCellular, 1, 0, 1, 1, 2},
      {"cellular needing a connection", kCellularClosed, 1, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    m_platform.flags = c.flags;
    m_info.checkNet();
    EXPECT_EQ(m_info.isReachable(), c.reachable) << c.what;
    EXPECT_EQ(m_info.isConnectting(), c.required) << c.what;
    // Open means only that no connection is required, so it is 1 even when there are no flags at
    // all.
    EXPECT_EQ(m_info.isEdgeOpen(), c.required ? 0 : 1) << c.what;
    EXPECT_EQ(m_info.isGPRS(), c.gprs) << c.what;
    EXPECT_EQ(g_bIsHasNetWork, c.hasNetwork) << c.what;
    EXPECT_EQ(m_info.getNetWorkConnectType(), c.netType) << c.what;
    EXPECT_EQ(m_info.getNetworkInfo(), 0) << c.what;
  }

  // Unreadable flags change nothing.
  m_platform.flagsReadable = false;
  // The last case left isConnectting() at 1, and that value has to survive the failed reading.
  m_info.checkNet();
  EXPECT_EQ(m_info.isConnectting(), 1);
}

TEST_F(OsInfoTest, TheCarrierCodePicksTheOperator) {
  m_platform.flags = kCellular;
  // 00, 02 and 07 give 1, 01 and 06 give 2, 03 and 05 give 3. Other codes, including text and an
  // empty one, give 0.
  const std::pair<const char*, int> cases[] = {{"00", 1}, {"01", 2}, {"02", 1}, {"03", 3},
                                               {"04", 0}, {"05", 3}, {"06", 2}, {"07", 1},
                                               {"08", 0}, {"-1", 0}, {"x", 0},  {"", 0}};
  for (const auto& [code, type] : cases) {
    m_platform.mnc = code;
    m_info.checkNet();
    EXPECT_EQ(m_info.getNetworkInfo(), type) << code;
  }
  m_platform.mnc = "01";
  m_info.checkNet();
  m_info.uploadNetTypeToCBAS();
  EXPECT_EQ(m_frame.records.back(), "2.2 20");
}

TEST_F(OsInfoTest, AClosedCellularLinkShowsItsTipTwiceAndReconnectsFiveTimes) {
  // Short delays let the whole series run within the test.
  m_info.SetEdgeDelays(5, 40);
  m_platform.flags = kCellularClosed;
  // openEDGE() relies on the state from this check, so the closed link has to be known first.
  m_info.checkNet();
  // Each reconnect finds the link still closed and asks again, as the communication manager does.
  m_frame.onReconnect = [this] { m_info.openEDGE(); };
  m_info.openEDGE();
  EXPECT_EQ(Tips(), 1);
  EXPECT_EQ(m_info.GetFirstOpenEdgeFail(), 0);

  // Waits for the counter as well as the fifth reconnect, because the series is over only when it
  // is back at 0.
  ASSERT_TRUE(
      vztest::PumpUntil([&] { return m_frame.reconnects == 5 && m_info.GetWaitForEdgeCounter() == 0; }));
  // Runs on past the delay of 40, so that a sixth reconnect or a third tip would show up.
  vztest::Pump(80);
  EXPECT_EQ(m_frame.reconnects, 5);
  EXPECT_EQ(Tips(), 2);

  // Reachable without a transient link: the tip may be shown again.
  m_platform.flags = kWifi;
  m_info.checkNet();
  EXPECT_EQ(m_info.GetFirstOpenEdgeFail(), 1);
}

TEST_F(OsInfoTest, TheSecondTipIsLeftOutWhenTheLinkOpened) {
  // Of the 60 pumped below, the delay of 20 runs out and the delay of 1000 does not, which keeps
  // reconnects out of this test.
  m_info.SetEdgeDelays(1000, 20);
  m_platform.flags = kCellularClosed;
  m_info.checkNet();
  m_info.openEDGE();
  // The link opens while the second tip is still pending, so only the first is counted.
  m_platform.flags = kCellular;
  m_info.checkNet();
  vztest::Pump(60);
  EXPECT_EQ(Tips(), 1);
}

TEST_F(OsInfoTest, HttpModeAndDeviceText) {
  EXPECT_EQ(m_info.isNet(), 1);
  m_info.setHttpConnect();
  EXPECT_EQ(m_info.isNet(), 0);
  EXPECT_EQ(m_info.IsWap(), 1);
  m_info.setEdgeStateChanged(0);
  EXPECT_EQ(m_info.isNet(), 1);
  m_info.setHttpConnect();
  m_info.reSetConnectType();
  EXPECT_EQ(m_info.isWap(), 0);

  EXPECT_EQ(m_info.getOsDevieInfo(), "MAC=x86_64_PC\r\nsysName=Linux\r\nsysVer=6.1.0\r\n ");
  EXPECT_EQ(m_info.isiPhoneDevice(), 1);
  EXPECT_EQ(m_info.getDeviceDescription(), "");
  m_platform.machine = "iPhone2,1";
  // A new machine name counts only after this call, while the model changed below is seen without
  // it.
  m_info.detectDevice();
  EXPECT_EQ(m_info.getDeviceDescription(), "iPhone3GS");
  m_platform.model = "iPad";
  EXPECT_EQ(m_info.isiPhoneDevice(), 0);
  EXPECT_EQ(m_info.getDeviceType(), OsInfo::kDeviceIPad);

  m_platform.model = "PC\nsysName=x";
  // The line break in the model would add a second sysName line to the text, so the whole text is
  // left empty.
  m_info.checkDevice();
  EXPECT_EQ(m_info.getOsDevieInfo(), "");
}

TEST_F(OsInfoTest, TheDeviceInfoLineCutsAndRewritesItsValues) {
  DeviceManager device;
  EXPECT_EQ(device.getDeviceInfo(), "HDInfo=MAC:,UDID:,IP:\r\n");

  m_platform.SetEthernet("0A:1B:2C:3D:4E:5F", "172.16.100.200");  // 14 characters
  // Cut to 64 of its 70 characters in the line, where the colons of the MAC address also become
  // hyphens.
  m_platform.shared = std::string(70, 'u');
  device.setMACAddr();
  device.setPrivateIP();
  device.setUDID();
  EXPECT_EQ(device.getDeviceInfo(),
            QString("HDInfo=MAC:0A-1B-2C-3D-4E-5F,UDID:%1,IP:172.16.100.200\r\n").arg(QString(64, 'u')));

  // 16 characters stay whole.
  m_platform.SetEthernet("", "255.255.255.2550");
  device.setPrivateIP();
  device.setMACAddr();
  // The longest dotted address has 15 characters; the extra 0 makes 16, since only the length
  // matters here.
  EXPECT_EQ(device.getPrivateIP(), "255.255.255.2550");
  EXPECT_TRUE(device.getDeviceInfo().endsWith(",IP:255.255.255.2550\r\n"));
  EXPECT_EQ(device.getMACAddr(), "");

  // A value that would add a line of its own to every request carrying the line: no line at all.
  m_platform.shared = "u\r\nid=1";
  device.setUDID();
  EXPECT_EQ(device.getDeviceInfo(), "");
}

TEST_F(OsInfoTest, TheDeviceInformationIsGatheredOnItsWorkerThread) {
  m_platform.SetEthernet("0A:1B:2C:3D:4E:5F");
  m_platform.shared = "shared-1";
  VZThreadManager threads;
  // Has to be set before updateDeviceInfo(), which gathers nothing without a thread manager, as
  // the end of this test shows.
  g_ThreadManager = &threads;
  {
    DeviceManager device;
    device.updateDeviceInfo();
    ASSERT_TRUE(vztest::PumpUntil([&] { return !device.getUDID().isEmpty(); }));
    EXPECT_EQ(device.getMACAddr(), "0A:1B:2C:3D:4E:5F");
    // The thread should have ended before the block destroys the device object it fills.
    EXPECT_TRUE(vztest::PumpUntil([&] { return threads.isThreadAlive(VZThreadKind_DeviceInfo) == 0; }));
  }
  g_ThreadManager = nullptr;

  DeviceManager withoutThreads;
  withoutThreads.updateDeviceInfo();
  EXPECT_EQ(withoutThreads.getUDID(), "");
}

}  // namespace

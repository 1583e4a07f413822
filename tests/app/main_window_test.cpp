// The main window: its size rule, the hand-off of queued app events to a later turn of the main loop,
// fast horizontal swipes (through the gesture steps and through real mouse events), and the rotation
// debounce under an injected clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "app/main_window.h"
#include "config/config_upcalls.h"
#include "kit/vz_event.h"
#include "kit/vz_thread.h"
#include "kit/vz_time.h"
#include "platform/user_defaults.h"
#include "services/ui_services.h"
#include "services/web_test_server.h"
#include "support/qt_gui_app.h"
#include "support/scoped_user_defaults.h"
#include "support/temp_dir.h"

namespace {

constexpr int64_t kT0 = 1700000000;

TEST(MainWindowSizeTest, TallScreensGetA568PointWindowOthers480) {
  struct Case {
    double screenHeight;
    int height;
  };
  for (const Case& c : {Case{568.0, 568}, Case{480.0, 480}, Case{567.9, 480}, Case{568.1, 480},
                        Case{1080.0, 480}, Case{0.0, 480}}) {
    EXPECT_EQ(VZUIWindow::FrameForScreenHeight(c.screenHeight), QRect(0, 0, 320, c.height)) << c.screenHeight;
  }
}

// A frame whose drain records what it finds instead of handling it.
class DrainRecordingFrame : public CVZAppFrame {
 public:
  void ReceiveUserMsg() override {
    std::vector<int> ids;
    while (CVZEvent* e = PopEvent()) {
      ids.push_back(e->GetEventId());
      delete e;
    }
    drains.push_back(ids);
    drainThreads.push_back(QThread::currentThread());
  }
  std::vector<std::vector<int>> drains;
  std::vector<QThread*> drainThreads;
};

class MainWindowHandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window.initVZWindow();
    g_pAppFrame = &m_frame;
  }
  void TearDown() override { g_pAppFrame = nullptr; }

  vztest::ScopedAppFolders m_folders;
  DrainRecordingFrame m_frame;
  VZUIWindow m_window{VZUIWindow::FrameForScreenHeight(480)};
};

TEST_F(MainWindowHandOffTest, APostOnTheMainThreadIsHandledOnALaterTurn) {
  m_frame.PostMsg(21, 402, 1);
  EXPECT_TRUE(m_frame.drains.empty());
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_frame.drains.empty(); }));
  EXPECT_EQ(m_frame.drains[0], std::vector<int>{21});
  EXPECT_EQ(m_frame.drainThreads[0], QCoreApplication::instance()->thread());
}

TEST_F(MainWindowHandOffTest, TwoPostsAreDrainedByTheFirstDrainInOrderAndTheSecondFindsNothing) {
  m_frame.PostMsg(21, 402, 1);
  m_frame.PostMsg(22, 402, 2);
  ASSERT_TRUE(vztest::PumpUntil([&] { return m_frame.drains.size() == 2; }));
  EXPECT_EQ(m_frame.drains[0], (std::vector<int>{21, 22}));
  EXPECT_TRUE(m_frame.drains[1].empty());
}

TEST_F(MainWindowHandOffTest, APostFromAWorkerIsHandledOnTheMainThread) {
  std::thread worker([&] { m_frame.PostMsg(20, 402, 5); });
  worker.join();
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_frame.drains.empty(); }));
  EXPECT_EQ(m_frame.drains[0], std::vector<int>{20});
  EXPECT_EQ(m_frame.drainThreads[0], QCoreApplication::instance()->thread());
}

TEST_F(MainWindowHandOffTest, AfterAWindowIsGoneTheKitsOwnHandOffStillDrains) {
  {
    VZUIWindow second(VZUIWindow::FrameForScreenHeight(480));
    second.initVZWindow();
  }
  // The notice falls back to the kit's own hand-off, which still reaches the frame.
  m_frame.PostMsg(21, 402, 1);
  ASSERT_TRUE(vztest::PumpUntil([&] { return !m_frame.drains.empty(); }));
}

class MainWindowGestureTest : public ::testing::Test {
 protected:
  void SetUp() override { VZGetRecordingUiServices()->Reset(); }

  QStringList Gestures() const {
    QStringList found;
    for (const QString& call : VZGetRecordingUiServices()->calls)
      if (call.startsWith("SendGesture")) found << call;
    return found;
  }

  CVZScopedTestClock m_clock{kT0};
  VZUIWindow m_window{VZUIWindow::FrameForScreenHeight(480)};
};

TEST_F(MainWindowGestureTest, OnlyFastFlatMovesOfMoreThan100PointsAreSwipes) {
  struct Case {
    int dx;
    int dy;
    int ms;
    QString expected;
  };
  const std::vector<Case> cases = {
      {101, 9, 190, "SendGesture 4 111 109"},
      {101, -9, 0, "SendGesture 4 111 91"},
      {-101, 9, 190, "SendGesture 3 -91 109"},
      {100, 0, 0, ""},
      {-100, 0, 0, ""},
      {101, 10, 0, ""},
      {101, -10, 0, ""},
      {101, 9, 200, ""},
      {300, 0, 250, ""},
  };
  for (const Case& c : cases) {
    VZGetRecordingUiServices()->Reset();
    m_clock.Set(kT0);
    m_window.GestureTouchBegan({10, 100});
    m_clock.AdvanceMs(c.ms);
    m_window.GestureTouchMoved({10 + c.dx, 100 + c.dy});
    m_window.GestureTouchEnded();
    EXPECT_EQ(Gestures(), c.expected.isEmpty() ? QStringList() : QStringList{c.expected})
        << c.dx << " " << c.dy << " " << c.ms;
  }
}

TEST_F(MainWindowGestureTest, OneTouchReportsOneSwipeUntilTheNextTouchDown) {
  m_window.GestureTouchBegan({10, 100});
  m_window.GestureTouchMoved({120, 100});
  m_window.GestureTouchMoved({200, 100});
  m_window.GestureTouchMoved({-200, 100});
  EXPECT_EQ(Gestures().size(), 1);
  EXPECT_EQ(m_window.gesture().m_state, 0);

  m_window.GestureTouchEnded();
  EXPECT_EQ(m_window.gesture().m_ptDown.x, -1);
  m_window.GestureTouchBegan({300, 100});
  m_window.GestureTouchMoved({150, 100});
  EXPECT_EQ(Gestures(), (QStringList{"SendGesture 4 120 100", "SendGesture 3 150 100"}));
}

TEST_F(MainWindowGestureTest, AMouseDragOnTheWindowIsSeenAsOneFinger) {
  m_window.initVZWindow();
  m_window.show();
  ASSERT_TRUE(m_window.windowHandle());
  QWindow* handle = m_window.windowHandle();
  auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, at, handle->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &event);
  };
  send(QEvent::MouseButtonPress, {20, 200}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(m_window.gesture().m_state, 1);
  send(QEvent::MouseMove, {70, 202}, Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(Gestures().isEmpty());
  send(QEvent::MouseMove, {130.7, 204.2}, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {130, 204}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Gestures(), QStringList{"SendGesture 4 130 204"});
  EXPECT_EQ(m_window.gesture().m_state, 0);

  // Moving without a button pressed is no touch.
  send(QEvent::MouseMove, {300, 204}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(m_window.gesture().m_ptMove.x, -1);
}

// A record store in memory.
class MemoryRecords : public IVZRecordStore {
 public:
  int GetRecordset(const CVZString16& key, CVZSmartBuffer& out) override {
    auto it = m_records.find(Key(key));
    if (it == m_records.end()) return 0;
    out.Empty();
    out.Append(it->second.data(), static_cast<int>(it->second.size()));
    return 1;
  }
  int SetRecordset(const CVZString16& key, const CVZSmartBuffer& data) override {
    m_records[Key(key)] = std::string(data.GetBuffer(), data.GetBufferLen());
    return 1;
  }
  static std::u16string Key(const CVZString16& key) {
    return std::u16string(reinterpret_cast<const char16_t*>(key.Ptr()), key.Length());
  }
  std::map<std::u16string, std::string> m_records;
};

class MainWindowRotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZGetRecordingUiServices()->Reset();
    m_previousStore = VZSetRecordStore(&m_records);
    m_window.SetRecheckScheduler([this](int ms, std::function<void()> recheck) {
      m_rechecks.push_back({ms, std::move(recheck)});
    });
    m_window.setDeviceOrientation(VZDeviceOrientationLandscapeLeft);
  }
  void TearDown() override { VZSetRecordStore(m_previousStore); }

  // Runs the oldest scheduled re-check at its time.
  void RunRecheck() {
    ASSERT_FALSE(m_rechecks.empty());
    auto [ms, recheck] = std::move(m_rechecks.front());
    m_rechecks.erase(m_rechecks.begin());
    m_clock.AdvanceMs(ms);
    recheck();
  }

  // The orientation calls the pages got, after the queued hand-on has run.
  QStringList Handed() {
    vztest::Pump(10);
    QStringList found;
    for (const QString& call : VZGetRecordingUiServices()->calls)
      if (call.startsWith("ChangePagesOrientation") || call.startsWith("ChangeToLandscapeShow"))
        found << call;
    return found;
  }

  std::vector<int> RecheckDelays() const {
    std::vector<int> delays;
    for (const auto& r : m_rechecks) delays.push_back(r.first);
    return delays;
  }

  vztest::ScopedUserDefaults m_defaults;
  CVZScopedTestClock m_clock{kT0};
  MemoryRecords m_records;
  IVZRecordStore* m_previousStore = nullptr;
  std::vector<std::pair<int, std::function<void()>>> m_rechecks;
  VZUIWindow m_window{VZUIWindow::FrameForScreenHeight(480)};
};

const QStringList kLandscape = {"ChangePagesOrientation 3", "ChangeToLandscapeShow 1"};

TEST_F(MainWindowRotationTest, ARotationSoonAfterBecomingActiveIsHandedOnASecondLater) {
  m_window.applicationBecomActive();
  m_clock.AdvanceMs(500);
  m_window.orientationDidChange(VZDeviceOrientationLandscapeLeft);
  EXPECT_EQ(RecheckDelays(), std::vector<int>{1000});
  EXPECT_TRUE(Handed().isEmpty());
  RunRecheck();
  EXPECT_TRUE(m_rechecks.empty());
  EXPECT_EQ(Handed(), kLandscape);
}

TEST_F(MainWindowRotationTest, OfTwoRotations300MsApartTheSecondIsHandedOnAtItsSecondCheck) {
  m_window.orientationDidChange(VZDeviceOrientationLandscapeLeft);
  EXPECT_EQ(Handed(), kLandscape);
  VZGetRecordingUiServices()->Reset();

  m_clock.AdvanceMs(300);
  m_window.setDeviceOrientation(VZDeviceOrientationPortrait);
  m_window.orientationDidChange(VZDeviceOrientationPortrait);
  EXPECT_EQ(RecheckDelays(), std::vector<int>{500});
  RunRecheck();  // 0.8 s after the first: still too soon
  EXPECT_EQ(RecheckDelays(), std::vector<int>{500});
  EXPECT_TRUE(Handed().isEmpty());
  RunRecheck();  // 1.3 s after the first
  EXPECT_TRUE(m_rechecks.empty());
  EXPECT_EQ(Handed(), (QStringList{"ChangePagesOrientation 1", "ChangeToLandscapeShow 0"}));
}

TEST_F(MainWindowRotationTest, ACutTransitionDelaysTheRotation) {
  m_window.setAnimating(1);
  m_window.orientationDidChange(VZDeviceOrientationLandscapeLeft);
  EXPECT_EQ(RecheckDelays(), std::vector<int>{1000});
  m_window.setAnimating(0);
  RunRecheck();
  EXPECT_EQ(Handed(), kLandscape);
}

TEST_F(MainWindowRotationTest, RotationsUnderAModalViewAreDroppedUntilItCloses) {
  VZGetRecordingUiServices()->m_publicValues["ModalViewFocus"] = "YES";
  m_window.orientationDidChange(VZDeviceOrientationLandscapeLeft);
  EXPECT_TRUE(m_rechecks.empty());
  EXPECT_TRUE(Handed().isEmpty());

  VZGetRecordingUiServices()->m_publicValues["ModalViewFocus"] = "NO";
  m_window.orientationDidChange(VZDeviceOrientationLandscapeLeft);
  EXPECT_EQ(Handed(), kLandscape);
}

TEST_F(MainWindowRotationTest, TheLandscapeSettingDecidesAndIsCreatedOnWhenMissing) {
  m_window.orientationDidChange(VZDeviceOrientationLandscapeLeft);
  EXPECT_EQ(Handed(), kLandscape);
  EXPECT_EQ(m_records.m_records[u"bSettingLandscape"], std::string("1\0", 2));

  VZGetRecordingUiServices()->Reset();
  m_records.m_records[u"bSettingLandscape"] = std::string("0\0", 2);
  m_clock.AdvanceMs(1000);
  m_window.orientationDidChange(VZDeviceOrientationLandscapeLeft);
  EXPECT_TRUE(Handed().isEmpty());
}

TEST_F(MainWindowRotationTest, FaceUpAndUnknownOrientationsChangeNothing) {
  for (int orientation :
       {VZDeviceOrientationUnknown, VZDeviceOrientationFaceUp, VZDeviceOrientationFaceDown}) {
    m_window.setDeviceOrientation(orientation);
    m_clock.AdvanceMs(1000);
    m_window.orientationDidChange(orientation);
  }
  EXPECT_TRUE(Handed().isEmpty());
  EXPECT_TRUE(m_records.m_records.empty());
}

TEST_F(MainWindowRotationTest, AWiderWindowTurnsThePagesToLandscape) {
  m_window.setDeviceOrientation(VZDeviceOrientationPortrait);
  m_window.signNotify(true);
  m_window.show();
  m_window.resize(480, 320);
  EXPECT_EQ(m_window.deviceOrientation(), VZDeviceOrientationLandscapeLeft);
  EXPECT_EQ(Handed(), kLandscape);
  m_window.signNotify(false);
}

TEST(MainWindowAdvertSwitchTest, OnlyAdmobconInsideAdmobIsStoredAndAdmobWithoutItRemovesIt) {
  vztest::ScopedUserDefaults defaults;
  VZUserDefaults& store = VZUserDefaults::Standard();
  struct Case {
    const char* answer;
    QVariant expected;  // invalid: no value stored
  };
  const Case cases[] = {
      {R"({"admob":{"admobcon":3,"other":1},"x":2})", 3},
      {R"({"admob":{"admobcon":"1"}})", "1"},
      {R"({"admob":{}})", QVariant()},
      {R"({"admob":5})", QVariant()},
  };
  for (const Case& c : cases) {
    store.SetObject("admobState", 9);
    VZUIWindow::StoreAdvertSwitch(c.answer);
    EXPECT_EQ(store.ObjectForKey("admobState").toString(), c.expected.toString()) << c.answer;
    EXPECT_EQ(store.HasKey("admobState"), c.expected.isValid()) << c.answer;
  }
  // Answers that are not an object with "admob" leave the stored value.
  for (const char* answer : {"", "not json", "[1,2]", R"({"other":{"admobcon":1}})"}) {
    store.SetObject("admobState", 9);
    VZUIWindow::StoreAdvertSwitch(answer);
    EXPECT_EQ(store.IntegerForKey("admobState"), 9) << answer;
  }
}

TEST(MainWindowAdvertSwitchTest, BecomingActiveFetchesTheSwitchAtMostEvery1800Seconds) {
  vztest::ScopedAppFolders folders;
  vztest::ScopedUserDefaults defaults;
  CVZScopedTestClock clock(kT0);
  // Each answer carries its own number, so the stored value tells which fetch was the last one done.
  vztest::WebTestServer server;
  int answered = 0;
  server.SetHandler([&answered](const vztest::WebTestRequest&) {
    return vztest::WebTestResponse{200, {}, QString(R"({"admob":{"admobcon":%1}})").arg(++answered).toUtf8()};
  });
  const QMap<QString, QString> oldTable = LocalURLConfig::sharedInstance()->dicURLConfig();
  LocalURLConfig::sharedInstance()->setDicURLConfig({{"PlatformAdSwitch", server.Url("/ad/switch")}});
  VZThreadManager threads;
  g_ThreadManager = &threads;
  VZUIWindow window(VZUIWindow::FrameForScreenHeight(480));
  window.initVZWindow();
  auto fetchedTimes = [&](int times) {
    return vztest::PumpUntil([&] { return VZUserDefaults::Standard().IntegerForKey("admobState") == times; },
                             15000) &&
           server.RequestsFor("/ad/switch").size() == times;
  };

  window.applicationBecomActive();
  ASSERT_TRUE(fetchedTimes(1));
  // Due once more than 1800 s have passed since the last fetch began; a fetch that was not due would be
  // answered before the next one that is.
  clock.AdvanceMs(1799 * 1000);
  window.applicationBecomActive();
  clock.AdvanceMs(1000);
  window.applicationBecomActive();
  clock.AdvanceMs(1000);
  window.applicationBecomActive();
  EXPECT_TRUE(fetchedTimes(2)) << server.requests.size();
  clock.AdvanceMs(1800 * 1000);
  window.applicationBecomActive();
  clock.AdvanceMs(1000);
  window.applicationBecomActive();
  EXPECT_TRUE(fetchedTimes(3)) << server.requests.size();

  threads.cancelThread(VZThreadKind_RequestXmlUrl);
  g_ThreadManager = nullptr;
  LocalURLConfig::sharedInstance()->setDicURLConfig(oldTable);
}

TEST(VZReadsAsTrueTest, ReadsTextsTheWayThePlatformDoes) {
  struct Case {
    const char* text;
    bool expected;
  };
  for (const Case& c :
       {Case{"1", true}, Case{"0", false}, Case{"", false}, Case{"YES", true}, Case{"no", false},
        Case{"  +007", true}, Case{"-0", false}, Case{"true", true}, Case{"x1", false}}) {
    EXPECT_EQ(VZReadsAsTrue(c.text), c.expected) << c.text;
  }
}

}  // namespace

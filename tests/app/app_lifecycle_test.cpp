// Leaving and coming back to the foreground with an injected clock: what is stored on the way out, when
// the app comes back on its first page, the tip counters after an update, and the usage-timer starter.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/app_lifecycle.h"
#include "comm/trade_relogin_upcalls.h"
#include "config/setting_manager.h"
#include "config/setting_vars_proxy.h"
#include "frame_test_support.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "platform/user_defaults.h"
#include "services/action_manager.h"
#include "services/news_flag_manager.h"
#include "services/self_stocks.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"

namespace {

CVZString8 LifecycleCode8(const char* text) {
  CVZString8 code;
  code = text;
  return code;
}

// Whole seconds; the fixture's clock adds 250000 microseconds, which gives the stored text
// 1700000000.250000.
constexpr int64_t kLeftAt = 1700000000;

// Keeps three cases apart: a variable that is not stored gives "<absent>", one stored without text
// gives an empty string, and otherwise the text itself is returned.
std::string Variable(const char* name) {
  CVZString8 value;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default")) return "<absent>";
  return value.Ptr() ? value.Ptr() : "";
}

class AppLifecycleTest : public testing::Test {
 protected:
  // Puts the app in the foreground with a network before each test, so that the zeros expected
  // after entering the background are real changes.
  void SetUp() override {
    VZGetRecordingUiServices()->calls.clear();
    g_bInForground = 1;
    g_bIsHasNetWork = 1;
  }
  void TearDown() override {
    g_bInForground = 1;
    g_bIsHasNetWork = 0;
  }

  vztest::ScopedFrameEnvironment m_env;
  // Declared before the frame, so the test clock is already in force while the frame is made and
  // until it has been destroyed.
  CVZScopedTestClock m_clock{kLeftAt, 250000};
  std::unique_ptr<CVZAppFrame> m_pFrame = vztest::MakeFrame(true);
};

TEST_F(AppLifecycleTest, EnteringTheBackgroundStoresTheTimeAndEndsBothTradingLogins) {
  // Both logins are set to 1 first; without that, a 0 read later would not show that the step had
  // ended them.
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("XinYongWtLogin", 1, "default");
  VZAppDidEnterBackground();
  EXPECT_EQ(0, g_bInForground);
  EXPECT_EQ(0, g_bIsHasNetWork);
  EXPECT_EQ("1700000000.250000", Variable("timerecord_enterbackground"));
  EXPECT_EQ("0", Variable("WtLogin"));
  EXPECT_EQ("0", Variable("XinYongWtLogin"));
}

TEST_F(AppLifecycleTest, EnteringTheBackgroundWritesTheSelfStocksAndTheReadMarks) {
  CVZArrayPtr<CVZString16> codes;
  codes.Add(new CVZString16(reinterpret_cast<const unsigned short*>(u"600000"), 6), 0);
  m_pFrame->GetSelfStocksManger()->UpdateSelfstockToDB(&codes);
  codes.DestroyAll();
  m_pFrame->GetNewsFlagManager()->setNewsHadRead(41);
  m_pFrame->GetMsgFlagManager()->setNewsHadRead(42);
  VZAppDidEnterBackground();

  // New managers are used while the frame is still alive, so they can only see what entering the
  // background has written and not what the frame saves when it is destroyed.
  SelfStocksManager stored;
  EXPECT_EQ(1, stored.IsInSelfStock(LifecycleCode8("600000")));
  NewsFlagManager news;
  NewsFlagManager messages;
  // Switches this manager to the marks of the message centre; without the call it would read the
  // news marks, as the one above does.
  messages.setObjForMsgCenter();
  EXPECT_TRUE(news.isNewsHadRead(41));
  EXPECT_FALSE(news.isNewsHadRead(42));
  EXPECT_TRUE(messages.isNewsHadRead(42));
}

struct AutoConnectCase {
  const char* name;
  int valid;  // -1: not set
  bool written;
};

class AutoConnectTimeTest : public AppLifecycleTest, public testing::WithParamInterface<AutoConnectCase> {};

TEST_P(AutoConnectTimeTest, LastConnectTimeIsWrittenOnlyWithValidAutoLoginData) {
  // A negative value leaves the variable unset, which is a case of its own next to a stored 0.
  if (GetParam().valid >= 0)
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, GetParam().valid, "default");
  VZAppDidEnterBackground();
  EXPECT_EQ(GetParam().written ? "1700000000.250000" : "<absent>", Variable(kVZVarLastConnectTime));
}

// Only the value 1 counts as valid. The row with 2 rules out a test for merely non-zero.
INSTANTIATE_TEST_SUITE_P(Cases, AutoConnectTimeTest,
                         testing::Values(AutoConnectCase{"Absent", -1, false},
                                         AutoConnectCase{"Zero", 0, false}, AutoConnectCase{"Two", 2, false},
                                         AutoConnectCase{"Valid", 1, true}),
                         [](const testing::TestParamInfo<AutoConnectCase>& info) { return info.param.name; });

struct ReturnCase {
  const char* name;
  int64_t awayMs;
  bool firstPage;
};

class ReturnTest : public AppLifecycleTest, public testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnTest, ComingBackAfterMoreThanAnHourShowsTheFirstPage) {
  VZAppDidEnterBackground();
  // The clock moves between the two steps, so the time away is exactly awayMs; a negative value
  // stands for a clock set back in the meantime.
  m_clock.AdvanceMs(GetParam().awayMs);
  VZAppWillEnterForeground();
  EXPECT_EQ(1, g_bInForground);
  const QStringList expected =
      GetParam().firstPage ? QStringList{QStringLiteral("GoToPageWithId 2790 {}")} : QStringList{};
  EXPECT_EQ(expected, VZGetRecordingUiServices()->calls);
  // The decision is also kept in the user defaults as YES. When the page stays, the key must not
  // be set, which reads as an empty string.
  EXPECT_EQ(GetParam().firstPage ? QStringLiteral("YES") : QString(),
            VZUserDefaults::Standard().StringForKey(QStringLiteral("NeedGoToFirstView")));
}

// The limit itself does not count: 3600000 ms away keeps the page and 3600001 ms changes it. The
// size of the difference matters and not its sign, so a clock set back by 3601 seconds leads to
// the first page while one set back by 60 seconds does not.
INSTANTIATE_TEST_SUITE_P(Cases, ReturnTest,
                         testing::Values(ReturnCase{"AtOnce", 0, false},
                                         ReturnCase{"ExactlyAnHour", 3600000, false},
                                         ReturnCase{"AnHourAndAMillisecond", 3600001, true},
                                         ReturnCase{"AnHourAndASecond", 3601000, true},
                                         ReturnCase{"ClockSetBackMoreThanAnHour", -3601000, true},
                                         ReturnCase{"ClockSetBackLess", -60000, false}),
                         [](const testing::TestParamInfo<ReturnCase>& info) { return info.param.name; });

TEST_F(AppLifecycleTest, ComingBackWithoutAStoredTimeShowsTheFirstPage) {
  // No background step ran before, so there is no time to compare with, and this is treated like a
  // long absence.
  VZAppWillEnterForeground();
  EXPECT_EQ(QStringList{QStringLiteral("GoToPageWithId 2790 {}")}, VZGetRecordingUiServices()->calls);
}

TEST_F(AppLifecycleTest, TheStepsRunWithoutAFrame) {
  // The lifecycle steps can be called when no frame exists. They must check for it and still keep
  // the foreground flag up to date.
  m_pFrame.reset();
  VZAppDidEnterBackground();
  VZAppWillEnterForeground();
  VZAppWillTerminate();
  EXPECT_EQ(1, g_bInForground);
}

CVZString16 Key(const char* name) {
  CVZString16 key;
  key = name;
  return key;
}

// The child of the kill case ends the process once this many writes of the store reached its file.
int g_nClearPiecesBeforeKill = 0;
// Differs from the exit code 17 of a killed child, so the parent can tell a completed clear from
// an interrupted one.
constexpr int kClearChildFinished = 18;

void KillClearAfterPieces() {
  // Counts down before comparing, so a start value of 1 ends the process at the first write and 3
  // at the third. The immediate exit runs no destructors, so nothing more is saved on the way out.
  if (--g_nClearPiecesBeforeKill == 0) ::_exit(17);
}

TEST_F(AppLifecycleTest, ClearHistoryRecordRemovesTheTipCountersOfTheUpdate) {
  CVZSettingManager* store = m_pFrame->GetSettingManager();
  const char* counters[] = {"KLineVertical_TipCount",  "KLineCross_TipCount",  "KLineTenLevel_TipCount",
                            "StockRightView_TipCount", "SearchStock_TipCount", "MainPage_TipCount",
                            "ZixuanHeng_TipCount",     "TableRotate_TipCount"};
  for (const char* name : counters) ASSERT_EQ(1, store->SetRecordset(Key(name), "3", 1));
  // This counter is not among those to be cleared and must survive, which shows that the clear
  // does not simply empty the store.
  ASSERT_EQ(1, store->SetRecordset(Key("CurveFenShiGeGu_TipCount"), "3", 1));
  // Killed after each write of the clear, the file holds every counter or none of them.
  for (int pieces = 1; pieces < 16; ++pieces) {
    g_nClearPiecesBeforeKill = pieces;
    // The child clears its own copy of the memory but the same file. The parent's store therefore
    // still holds the counters and can be cleared for real after the loop.
    const pid_t child = ::fork();
    if (child == 0) {
      VZSetSettingWriteHook(KillClearAfterPieces);
      m_pFrame->ClearHistoryRecord();
      ::_exit(kClearChildFinished);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A new manager reads the file as the child left it; the parent's store would answer from its
    // own memory.
    CVZSettingManager onDisk;
    CVZSmartBuffer kept;
    int left = 0;
    for (const char* name : counters) left += onDisk.GetRecordset(Key(name), kept);
    // Each counter found adds 1, so with eight names only 0 or 8 is allowed; 3, say, would be a
    // half-finished clear.
    EXPECT_TRUE(left == 0 || left == static_cast<int>(std::size(counters)))
        << "killed after write " << pieces;
    // The child got through the clear before its countdown ended, so all write positions have been
    // tried. If a clear took three writes, rounds 1 to 3 would be killed and round 4 would end
    // here.
    if (WEXITSTATUS(status) == kClearChildFinished) {
      EXPECT_EQ(left, 0);
      break;
    }
  }
  m_pFrame->ClearHistoryRecord();
  CVZSmartBuffer out;
  for (const char* name : counters) EXPECT_EQ(0, store->GetRecordset(Key(name), out)) << name;
  EXPECT_EQ(1, store->GetRecordset(Key("CurveFenShiGeGu_TipCount"), out));
}

TEST_F(AppLifecycleTest, ActionThreaderStartsTheTimerOnlyOnTheMainThread) {
  ActionThreader starter;
  CActionManager* actions = m_pFrame->GetActionManager();
  actions->SetOnOff(1);
  // Brings the timer to a known stopped state, so that a running timer later on can only come from
  // the starter.
  actions->SleepAction();
  const int before = VZTraceAssertionCount();
  // Called from another thread, the starter must refuse: it logs one assertion and leaves the
  // timer off. The join makes sure that the call is over before the results are read.
  std::thread([&] { starter.perFormCloseActionTimer(); }).join();
  EXPECT_EQ(before + 1, VZTraceAssertionCount());
  EXPECT_EQ(0, actions->IsTimerRunning());
  starter.perFormCloseActionTimer();
  EXPECT_EQ(1, actions->IsTimerRunning());
  // Stops the timer again, so that it is not running when the fixture takes the frame down.
  actions->SleepAction();
}

}  // namespace

// App events: the dispatch tables of the frame, the hand-off of events posted on other threads to the main
// thread, and the page switch with a stock code.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/application_calls.h"
#include "config/config_manager.h"
#include "config/config_objects.h"
#include "config/resource_files.h"
#include "frame_test_support.h"
#include "kit/bridges.h"
#include "kit/vz_event.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "services/action_manager.h"
#include "services/ui_services.h"
#include "services/web_manage.h"
#include "support/qt_gui_app.h"

namespace {

// Records the kit's alerts and tips with the thread they were shown on.
class RecordingAlertSink : public IVZAlertSink {
 public:
  // Installs itself as the kit's sink and keeps the previous one for the destructor, so sinks must
  // be taken down in the reverse order of their creation.
  RecordingAlertSink() {
    m_pOld = VZGetAlertSink();
    VZSetAlertSink(this);
  }
  ~RecordingAlertSink() override { VZSetAlertSink(m_pOld); }
  void ShowAlert(const QString& title, const QString& message, const QString&) override {
    shown.push_back(title + "|" + message);
    threads.push_back(QThread::currentThread());
  }
  void ShowTip(const QString& text) override {
    shown.push_back(text);
    threads.push_back(QThread::currentThread());
  }
  // This overload notes no thread, so threads can be shorter than shown and the two must not be
  // matched by index after such a tip.
  void ShowTip(const QString& title, const QString& text, int) override {
    shown.push_back(title + "|" + text);
  }

  std::vector<QString> shown;
  std::vector<QThread*> threads;

 private:
  IVZAlertSink* m_pOld = nullptr;
};

// Holds an initialised frame and feeds it single events. Alerts and tips of the kit land in
// m_alerts, while page switches and UI tips land in the call list of the shared recording UI
// services, so a test has to look at the right one of the two.
class AppEventsTest : public testing::Test {
 protected:
  // Runs after the members are constructed, so calls recorded while the frame was being made are
  // dropped too.
  void SetUp() override { VZGetRecordingUiServices()->calls.clear(); }
  // The recorder is shared between tests; a page id left behind would turn a later page switch
  // into a reload.
  void TearDown() override { VZGetRecordingUiServices()->m_curPageId = 0; }

  // Hands the event straight to the frame on the calling thread without going through the queue,
  // so whatever the handler does at once can be checked on return. The event lives on the stack
  // and is gone afterwards.
  int Send(VZEventType type, int id, int paramId = 0, long value = 0) {
    CVZEvent e;
    e.SetEventType(type);
    e.SetEventId(id);
    // The parameter is left out only when both the id and the value are 0. Send(1, 3) therefore
    // carries none, while a value such as 5 under id 0 is still appended.
    if (paramId || value) e.AppendParam(paramId, value);
    return m_pFrame->HandleEvent(&e);
  }

  // Declaration order matters: the environment comes first and so outlives the frame, and the
  // alert sink comes last, so the previous sink is back before the frame is destroyed.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_pFrame = vztest::MakeFrame(true);
  RecordingAlertSink m_alerts;
};

// One row of the dispatch table; assertions is the number by which the trace's assertion count
// must grow, not an absolute count.
struct QuietCase {
  VZEventType type;
  int id;
  int assertions;
};

class QuietEventTest : public AppEventsTest, public testing::WithParamInterface<QuietCase> {};

// Events that only log (or do nothing) leave no alert, tip or page switch behind.
TEST_P(QuietEventTest, LogsAnAssertionLineOrNothing) {
  const QuietCase& c = GetParam();
  // The counter keeps running, so only its difference across the event says anything about this
  // event.
  const int before = VZTraceAssertionCount();
  EXPECT_EQ(0, Send(c.type, c.id));
  EXPECT_EQ(before + c.assertions, VZTraceAssertionCount());
  EXPECT_TRUE(m_alerts.shown.empty());
  EXPECT_TRUE(VZGetRecordingUiServices()->calls.isEmpty());
}

// Rows ending in 1 must log one assertion line, for example type 4 with id 3, where a count of n
// becomes n + 1. Rows ending in 0 must leave the count alone, such as type 4 with id 99 or type 0
// with id 0. A handler that gains or loses a log line needs its row changed here.
INSTANTIATE_TEST_SUITE_P(Table, QuietEventTest,
                         testing::Values(QuietCase{4, 0, 0}, QuietCase{4, 1, 0}, QuietCase{4, 2, 0},
                                         QuietCase{4, 15, 0}, QuietCase{4, 20, 0}, QuietCase{4, 21, 0},
                                         QuietCase{4, 22, 0}, QuietCase{4, 16, 0}, QuietCase{4, 99, 0},
                                         QuietCase{4, 3, 1}, QuietCase{4, 4, 1}, QuietCase{4, 6, 1},
                                         QuietCase{4, 18, 1}, QuietCase{4, 19, 1}, QuietCase{4, 24, 1},
                                         QuietCase{3, 0, 1}, QuietCase{3, 1, 1}, QuietCase{3, 2, 1},
                                         QuietCase{3, 3, 0}, QuietCase{1, 0, 0}, QuietCase{1, 1, 0},
                                         QuietCase{1, 4, 0}, QuietCase{2, 5, 0}, QuietCase{12, 4, 0},
                                         QuietCase{0, 0, 0}));

TEST_F(AppEventsTest, NullEventIsIgnored) {
  EXPECT_EQ(0, m_pFrame->HandleEvent(nullptr));
}

// The expected text is title and message joined by a bar, the form in which RecordingAlertSink
// stores an alert.
struct AlertCase {
  int id;
  const char* shown;
};

class AlertEventTest : public AppEventsTest, public testing::WithParamInterface<AlertCase> {};

TEST_P(AlertEventTest, ShowsItsAlert) {
  Send(kVZEventTypePosted, GetParam().id);
  // Stops the test when nothing was shown, because indexing the empty vector below would be
  // undefined.
  ASSERT_EQ(1u, m_alerts.shown.size());
  EXPECT_EQ(QString::fromUtf8(GetParam().shown), m_alerts.shown[0]);
}

INSTANTIATE_TEST_SUITE_P(Table, AlertEventTest,
                         testing::Values(AlertCase{13, "log opened|Has start writing log"},
                                         AlertCase{14, "log closed|Has end writing log"}));

TEST_F(AppEventsTest, OpenAndCloseLogSwitchTheSocketSessionAndCommunicationClassesOnly) {
  CVZAffairAnalyzer* analyzer = m_pFrame->GetAffairAnalyzer();
  // Class 37 serves as the control: its answer is sampled first, whatever it is, and must be the
  // same after both events, while classes 2, 18 and 24 go to 1 and back to 0.
  const int other = analyzer->IsAbleToLog(37);
  Send(kVZEventTypePosted, 13);
  for (int affair : {2, 18, 24}) EXPECT_EQ(1, analyzer->IsAbleToLog(affair)) << affair;
  EXPECT_EQ(other, analyzer->IsAbleToLog(37));
  Send(kVZEventTypePosted, 14);
  for (int affair : {2, 18, 24}) EXPECT_EQ(0, analyzer->IsAbleToLog(affair)) << affair;
  EXPECT_EQ(other, analyzer->IsAbleToLog(37));
}

TEST_F(AppEventsTest, NoNetworkShowsItsTipAfterLogging) {
  const int before = VZTraceAssertionCount();
  // This tip goes through the UI services and not through the kit's alert sink, which is why it is
  // looked up in the recorded calls. The entry is the call's name followed by its arguments,
  // ending in the 0.
  Send(kVZEventTypePosted, 23);
  EXPECT_EQ(before + 1, VZTraceAssertionCount());
  EXPECT_EQ(QStringList{QStringLiteral("ShowTip 提示 网络不可用，请检查网络！ 0")},
            VZGetRecordingUiServices()->calls);
}

TEST_F(AppEventsTest, ShowTextTipsTheTextTheParameterPointsAt) {
  CVZString16 text;
  text = "hello";
  // Parameter 402 carries the address of the text as a number. The text is a local here, so the
  // handler may read it but must not delete it, unlike the text of event 17.
  Send(kVZEventTypePosted, 7, 402, reinterpret_cast<long>(&text));
  // Without the parameter there is no text to point at and no tip may appear, so the list below
  // still holds the single "hello".
  Send(kVZEventTypePosted, 7);
  EXPECT_EQ(std::vector<QString>{QStringLiteral("hello")}, m_alerts.shown);
}

// Records the hidden web views asked for.
class RecordingWebStack : public CNoWebManageUpcalls {
 public:
  RecordingWebStack() { m_pOld = VZSetWebManageUpcalls(this); }
  ~RecordingWebStack() override { VZSetWebManageUpcalls(m_pOld); }
  // The news login carries the password digest: only the private session may load it.
  QObject* CreatePrivateHiddenWebView(const QString& url, std::function<void(bool ok)> done) override {
    urls << url;
    // The callback is kept and not called, which lets the test decide when the load ends and check
    // the state before and after that moment.
    m_done = std::move(done);
    return new QObject;
  }
  QStringList urls;
  std::function<void(bool)> m_done;

 private:
  IVZWebManageUpcalls* m_pOld = nullptr;
};

TEST_F(AppEventsTest, NewsLoginLoadsThePostedUrlInAHiddenViewAndTakesTheUrlText) {
  RecordingWebStack web;
  // An event without the address parameter must not ask for a view at all.
  Send(kVZEventTypePosted, 17);
  EXPECT_TRUE(web.urls.isEmpty());
  // The handler owns and deletes the posted text (the sanitizer's leak check sees it).
  auto* url = new CVZString8;
  *url = "http://news.example/login?u=a";
  // Ownership of the heap text passes to the handler with this call, so url must not be used
  // afterwards; the expectation below compares with a literal for that reason.
  Send(kVZEventTypePosted, 17, 404, reinterpret_cast<long>(url));
  EXPECT_EQ(QStringList{QStringLiteral("http://news.example/login?u=a")}, web.urls);
  ASSERT_TRUE(web.m_done);
  web.m_done(true);
  // A posted login asks for no reload, so even a successful load leaves the current page alone.
  // The next test covers the opposite case.
  EXPECT_TRUE(VZGetRecordingUiServices()->calls.isEmpty());
}

TEST_F(AppEventsTest, NewsLoginWithReloadRefreshesTheCurrentPageAfterTheLoad) {
  RecordingWebStack web;
  CVZString8 url;
  url = "http://news.example/login";
  // The second argument, 1, asks for the page refresh. It may come only after the load has
  // reported its end, hence the check for an empty call list before m_done runs.
  m_pFrame->RequestNewsLoginUrl(url, 1);
  ASSERT_TRUE(web.m_done);
  EXPECT_TRUE(VZGetRecordingUiServices()->calls.isEmpty());
  web.m_done(true);
  EXPECT_FALSE(VZGetRecordingUiServices()->calls.isEmpty());
}

TEST_F(AppEventsTest, AppInfoShowsTheClientIdentityAndTheLogState) {
  // The app info event shows nothing without this record, so its absence is reported here and not
  // as a missing alert.
  ASSERT_NE(nullptr, m_pFrame->GetDingzhiInfor());
  Send(kVZEventTypePosted, 8);
  ASSERT_EQ(1u, m_alerts.shown.size());
  EXPECT_TRUE(m_alerts.shown[0].startsWith(QStringLiteral("app info|"))) << m_alerts.shown[0].toStdString();
  // Class 0 passes whenever the analyzer exists.
  EXPECT_TRUE(m_alerts.shown[0].endsWith(QStringLiteral("\r\nLog : Opening")));
}

TEST_F(AppEventsTest, AppInfoAndLastRequestNeedTheCustomisationRecord) {
  // A frame that is only constructed has no customisation record. Events 8 and 10 both read it and
  // must then return without showing anything.
  std::unique_ptr<CVZAppFrame> bare = std::make_unique<CVZAppFrame>();
  for (int id : {8, 10}) {
    CVZEvent e;
    e.SetEventType(kVZEventTypePosted);
    e.SetEventId(id);
    bare->HandleEvent(&e);
  }
  EXPECT_TRUE(m_alerts.shown.empty());
  bare.reset();
  // Points the global back at the fixture's frame once the second frame is gone, so that the
  // teardown works on the frame that is still alive.
  g_pAppFrame = m_pFrame.get();
}

TEST_F(AppEventsTest, LastRequestIsShownAsATip) {
  // The handler reads the text from the customisation record and not from the event. It appears as
  // a plain tip, so the recorded entry has no title and no bar.
  m_pFrame->GetDingzhiInfor()->m_strLastRequest = "last=1";
  Send(kVZEventTypePosted, 10);
  EXPECT_EQ(std::vector<QString>{QStringLiteral("last=1")}, m_alerts.shown);
}

TEST_F(AppEventsTest, NetStateIsShownInAnAlert) {
  Send(kVZEventTypePosted, 9);
  ASSERT_EQ(1u, m_alerts.shown.size());
  // Only the title is pinned down; the message after the bar may vary.
  EXPECT_TRUE(m_alerts.shown[0].startsWith(QStringLiteral("net state|")));
}

TEST_F(AppEventsTest, DeletePassportRemovesTheStoredPassport) {
  CVZSmartBuffer passport;
  // The length is given by hand: nine characters of text plus the carriage return and line feed
  // make 11.
  passport.Append("account=a\r\n", 11);
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_PASSPORT, passport));
  Send(kVZEventTypePosted, 12);
  EXPECT_EQ(std::vector<QString>{QStringLiteral("notice|delete passport success")}, m_alerts.shown);
  CVZSmartBuffer read;
  // A return of 0 means that there is no such resource any more, against the 1 of the successful
  // write above. The alert alone would not prove the removal.
  EXPECT_EQ(0, VZGetBinaryResource(VZ_RES_PASSPORT, read));
}

// A call from another app, pending as the delegate leaves it.
class OpenUrlTest : public AppEventsTest {
 protected:
  // Fills the shared manager with a call that has the given command and action and a fixed stock
  // code, 600000, which is the code the expected page parameters show.
  void Pend(const QString& command, const QString& action) {
    ApplicationCallsManager* calls = ApplicationCallsManager::sharedInstance();
    calls->setCallSource(kVZCallSourceOwnGrammar);
    calls->setDicParam({{QStringLiteral("command"), command},
                        {QStringLiteral("action"), action},
                        {QStringLiteral("stockcode"), QStringLiteral("600000")}});
  }
  // The call manager is a shared instance that outlives the test, so a call left pending would
  // reach the next one. The base TearDown is not run by itself once overridden and has to be
  // called here.
  void TearDown() override {
    ApplicationCallsManager::sharedInstance()->clearData();
    AppEventsTest::TearDown();
  }
  QStringList& Calls() { return VZGetRecordingUiServices()->calls; }
};

TEST_F(OpenUrlTest, StartEventOpensTheStockPageAboutSixHundredMsLater) {
  Pend(QStringLiteral("gotoHQ"), QStringLiteral("GGKX"));
  Send(1, 3);
  // The event only starts the wait; an entry at this point would mean that the page was switched
  // inside the handler.
  EXPECT_TRUE(Calls().isEmpty());
  ASSERT_TRUE(vztest::PumpUntil([&] { return Calls().size() >= 2; }, 3000));
  // The order is part of the contract: first the default page of tab 1, then the stock page. The
  // action GGKX leads to page 2216.
  EXPECT_EQ((QStringList{QStringLiteral("GotoDefaultPageInTabBar 1"),
                         QStringLiteral("GoToPageWithId 2216 {\"stockCode\":\"600000\"}")}),
            Calls());
  // The call is forgotten once it has been served, so a later start does not open the page again.
  EXPECT_FALSE(ApplicationCallsManager::sharedInstance()->isLaunchedByApplicationCalls());
}

TEST_F(OpenUrlTest, TheSamePageAlreadyShownIsReloadedForTheCode) {
  // Pretends that the target page of GGKX is already showing, so the second recorded call has to
  // be a reload; the first, at index 0, is still the tab switch.
  VZGetRecordingUiServices()->m_curPageId = 2216;
  Pend(QStringLiteral("gotoHQ"), QStringLiteral("GGKX"));
  Send(1, 3);
  ASSERT_TRUE(vztest::PumpUntil([&] { return Calls().size() >= 2; }, 3000));
  EXPECT_EQ(QStringLiteral("ReloadCurPage 2216 {\"stockCode\":\"600000\"}"), Calls().value(1));
}

TEST_F(OpenUrlTest, ASecondStartRestartsTheWait) {
  Pend(QStringLiteral("gotoHQ"), QStringLiteral("DPFS"));
  Send(1, 3);
  // The two waits of 350 ms add up to about 700 ms after the first start but only 350 ms after the
  // second. With a delay of about 600 ms, the list can still be empty at the second check only if
  // the second start began the wait anew.
  vztest::Pump(350);
  ASSERT_TRUE(Calls().isEmpty());
  Send(1, 3);
  vztest::Pump(350);
  EXPECT_TRUE(Calls().isEmpty());
  ASSERT_TRUE(vztest::PumpUntil([&] { return Calls().size() >= 2; }, 3000));
  // Gives a leftover timer of the first start time to fire; it would add entries and break the
  // exact comparison below.
  vztest::Pump(100);
  EXPECT_EQ((QStringList{QStringLiteral("GotoDefaultPageInTabBar 1"),
                         QStringLiteral("GoToPageWithId 2210 {\"stockCode\":\"600000\"}")}),
            Calls());
}

// The expected calls are joined by semicolons into one string, so an empty string stands for no
// call at all.
struct OpenUrlCase {
  const char* name;
  const char* command;
  const char* action;
  const char* shown;
};

class OpenUrlActionTest : public OpenUrlTest, public testing::WithParamInterface<OpenUrlCase> {};

TEST_P(OpenUrlActionTest, OtherCallsShowLessAndAreForgotten) {
  Pend(QString::fromUtf8(GetParam().command), QString::fromUtf8(GetParam().action));
  // Calls the action directly with the frame as its argument, which skips the timer and makes the
  // result available at once.
  CVZAppFrame::HandleOpenURLAction(m_pFrame.get(), nullptr);
  EXPECT_EQ(QString::fromUtf8(GetParam().shown), Calls().join(QLatin1Char(';')));
  EXPECT_FALSE(ApplicationCallsManager::sharedInstance()->isLaunchedByApplicationCalls());
}

// An unknown action under gotoHQ still switches the tab but opens no page, while another command
// does not even switch the tab. In each case the pending call is forgotten.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenUrlActionTest,
    testing::Values(OpenUrlCase{"UnknownActionStaysOnTheTab", "gotoHQ", "XXXX", "GotoDefaultPageInTabBar 1"},
                    OpenUrlCase{"OtherCommandDoesNothing", "gotoF10", "GGKX", ""},
                    OpenUrlCase{"IndexKLine", "gotoHQ", "DPKX",
                                "GotoDefaultPageInTabBar 1;GoToPageWithId 2225 {\"stockCode\":\"600000\"}"}),
    [](const testing::TestParamInfo<OpenUrlCase>& info) { return info.param.name; });

struct ConfigCase {
  VZEventType type;
  int id;
};

class ConfigEventTest : public AppEventsTest, public testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigEventTest, NetworkIdBecomesCurrent) {
  CVZNetInforVector* nets = m_pFrame->GetConfigManager()->GetNetInforVector();
  const int id0 = nets->GetNetInfor(0)->GetNetId();
  const int id1 = nets->GetNetInfor(1)->GetNetId();
  // The value is the id of the network and not its index. It travels under parameter id 0, so Send
  // appends it only if it is non-zero. Selecting entry 0 first and entry 1 after it makes a real
  // change visible whichever entry was current at the start.
  Send(GetParam().type, GetParam().id, 0, id0);
  EXPECT_EQ(0, nets->GetCurNetIndex());
  Send(GetParam().type, GetParam().id, 0, id1);
  EXPECT_EQ(1, nets->GetCurNetIndex());
  // An unknown id keeps the entry.
  Send(GetParam().type, GetParam().id, 0, 4711);
  EXPECT_EQ(1, nets->GetCurNetIndex());
}

// Types 10 and 11 must treat event 6 alike, so both run through the same test.
INSTANTIATE_TEST_SUITE_P(BothTypes, ConfigEventTest, testing::Values(ConfigCase{10, 6}, ConfigCase{11, 6}));

TEST_F(AppEventsTest, ConfigurationEventsWithoutConfigurationOrEntryDoNothing) {
  // This frame has not been initialised and so has no configuration manager; every one of these
  // handlers must notice that and return 0.
  std::unique_ptr<CVZAppFrame> bare = std::make_unique<CVZAppFrame>();
  for (int id : {4, 5, 6, 18}) {
    CVZEvent e;
    e.SetEventType(10);
    e.SetEventId(id);
    e.AppendParam(0, 1);
    EXPECT_EQ(0, bare->HandleEvent(&e));
  }
  g_pAppFrame = m_pFrame.get();
}

TEST_F(AppEventsTest, ResignStopsTheUsageRecordTimer) {
  CActionManager* actions = m_pFrame->GetActionManager();
  actions->SetOnOff(1);
  actions->StartActionTime();
  // Makes sure that the timer runs before the event, as the check for a stopped timer would
  // otherwise pass without proving anything.
  ASSERT_EQ(1, actions->IsTimerRunning());
  Send(1, 2);
  EXPECT_EQ(0, actions->IsTimerRunning());
  EXPECT_EQ(0, m_pFrame->IsConnectToServer(0));
}

TEST_F(AppEventsTest, GotoPageSwitchesPagesOrReloadsTheCurrentOneForTheNewCode) {
  // Page 2216 is not showing yet, so this is a switch. The next two calls ask for the page that is
  // now current and become reloads, even with an empty code, which yields empty parameters. Page
  // 2205 differs again and is switched to.
  m_pFrame->GotoPageWithID(2216, QStringLiteral("600000"));
  m_pFrame->GotoPageWithID(2216, QStringLiteral("000001"));
  m_pFrame->GotoPageWithID(2216, QString());
  m_pFrame->GotoPageWithID(2205, QString());
  EXPECT_EQ((QStringList{QStringLiteral("GoToPageWithId 2216 {\"stockCode\":\"600000\"}"),
                         QStringLiteral("ReloadCurPage 2216 {\"stockCode\":\"000001\"}"),
                         QStringLiteral("ReloadCurPage 2216 {}"), QStringLiteral("GoToPageWithId 2205 {}")}),
            VZGetRecordingUiServices()->calls);
}

// The main window's hand-off: a notice queues the frame's ReceiveUserMsg to the main thread's loop.
std::atomic<int> g_notices{0};
void QueueInvoke() {
  // Runs on the thread that posts the event, so the counter is atomic.
  ++g_notices;
  // The application object is the context of the call, so the queued lambda runs on that object's
  // thread when its event loop turns, not on the poster's thread.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { VZAppSelfEventInvoke(); }, Qt::QueuedConnection);
}

TEST_F(AppEventsTest, EventsPostedOnAnotherThreadAreHandledOnceInOrderOnTheMainThreadLater) {
  g_notices = 0;
  VZSetNoticePostHook(&QueueInvoke);
  // The events carry only the addresses of these texts, so the texts live outside the poster
  // thread and must last until the main loop has handled the events.
  CVZString16 texts[3];
  texts[0] = "first";
  texts[1] = "second";
  texts[2] = "third";
  std::thread poster([&] {
    for (CVZString16& text : texts) {
      CVZEvent* e = m_pFrame->GetNewEventObj();
      e->SetEventType(kVZEventTypePosted);
      e->SetEventId(7);
      e->AppendParam(402, reinterpret_cast<long>(&text));
      // Posting hands the event over to the queue; the poster does not touch it afterwards.
      m_pFrame->PostMsg(e);
    }
  });
  poster.join();
  // The thread has been joined, so the count is final: one notice for each of the three events.
  EXPECT_EQ(3, g_notices.load());
  // Nothing runs until the main loop turns.
  EXPECT_TRUE(m_alerts.shown.empty());
  EXPECT_TRUE(vztest::PumpUntil([&] { return m_alerts.shown.size() >= 3; }, 2000));
  // Keeps the loop turning a little longer, so that an event handled twice would show up as a
  // fourth entry.
  vztest::Pump(20);
  VZSetNoticePostHook(nullptr);
  EXPECT_EQ(
      (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}),
      m_alerts.shown);
  for (QThread* thread : m_alerts.threads) EXPECT_EQ(QCoreApplication::instance()->thread(), thread);
  EXPECT_EQ(nullptr, m_pFrame->PopEvent());
}

TEST_F(AppEventsTest, ReceiveUserMsgDrainsTheQueue) {
  m_pFrame->PostMsg(5, 402, 0);
  m_pFrame->PostMsg(23, 0, 0);
  // A single call has to empty the queue. Event 23 was posted last and its tip is the one recorded
  // call, which shows that the loop went on past the first event.
  m_pFrame->ReceiveUserMsg();
  EXPECT_EQ(nullptr, m_pFrame->PopEvent());
  EXPECT_EQ(1, VZGetRecordingUiServices()->calls.size());
}

}  // namespace

// The usage-record manager against a real "cbas.db" in a temporary folder and a fake communication layer:
// batching, immediate sending, the offline store, timer uploads with stored records that are deleted only
// when the server replies, uploads sent again when no reply came, the monthly traffic cap and the traffic
// counters that reach the database and survive a restart.
#include "services/action_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "services/stock_database.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

// 2024-03-15 12:00:00 UTC, month key 202403.
constexpr int64_t kNow = 1710504000;
constexpr int kMonth = 202403;

// Writes the seed "cbas.db" with the two tables the statistics database works on.
void WriteSeedCbasDb(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The tests expect stored records back in the order they were added, which the growing `_id`
  // preserves. The amounts in `net_flow` are text columns, although SetFlow and GetFlow deal in
  // doubles.
  ASSERT_EQ(
      sqlite3_exec(db,
                   "CREATE TABLE cbas_remain_request(_id INTEGER PRIMARY KEY AUTOINCREMENT, value TEXT);"
                   "CREATE TABLE net_flow(_id INTEGER PRIMARY KEY, app TEXT, cbas TEXT);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
}

// The switches are atomic so that a test can flip them while the manager's queue reads them.
// `uploads` has no such protection and relies on being touched on the main thread alone.
class FakeComm : public IVZActionComm {
 public:
  // Only link 4 follows `connected`. A question about another link gets 0, so a manager that asked
  // for the wrong one would send nothing.
  int IsConnected(int link) override { return link == kVZLinkCBASForTest ? connected.load() : 0; }
  int IsHasNetWork() override { return network; }
  int IsReachableViaWiFi() override { return wifi; }
  // Copies `length` bytes, so the text outlives the manager's buffer and is not cut at a zero
  // byte.
  void RequestSendActionRecord(char* data, int length) override { uploads.emplace_back(data, length); }
  void SetUploadCBAS(int on) override { uploadFlag = on; }

  static constexpr int kVZLinkCBASForTest = 4;
  std::atomic<int> connected{1};
  std::atomic<int> network{1};
  std::atomic<int> wifi{1};
  std::vector<std::string> uploads;  // main thread
  // -1 until SetUploadCBAS is called, so a flag of 0 can be told from no call.
  int uploadFlag = -1;
};

// Builds the text expected for Add(n, type): time, path, type and point separated by tabs and
// closed by \x01. The point is empty, so the last tab stands right before the terminator. Add and
// Record must change together.
std::string Record(int n, int type = 1) {
  return "100\tpage." + std::to_string(n) + "\t" + std::to_string(type) + "\t" + std::string(1, '\x01');
}

// The records of an upload text, each with its terminator.
std::vector<std::string> Split(const std::string& upload) {
  // Text after the last \x01 is left out, so a record cut short shows up as a missing one in the
  // size checks.
  std::vector<std::string> records;
  size_t start = 0;
  for (size_t i = 0; i < upload.size(); ++i) {
    if (upload[i] == '\x01') {
      records.push_back(upload.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  return records;
}

class ActionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed has to lie in the bundle folder before the database service is constructed, since
    // the service is expected to have its database open straight afterwards.
    WriteSeedCbasDb(m_folders.bundle().File("cbas.db"));
    m_vars.Init();
    VZSetSettingVariablesMgr(&m_vars);
    m_db = std::make_unique<CDataBaseService>();
    ASSERT_TRUE(m_db->IsCbasDataBaseOpen());
    VZSetDataBaseService(m_db.get());
    m_action = MakeManager();
  }

  void TearDown() override {
    // The manager goes first because it works with the database and the settings. Each global
    // pointer is cleared before the object behind it is destroyed, so none is left dangling.
    m_action.reset();
    VZSetDataBaseService(nullptr);
    m_db.reset();
    VZSetSettingVariablesMgr(nullptr);
  }

  // A second manager on the same database and settings plays the part of a restarted app.
  std::unique_ptr<CActionManager> MakeManager() {
    auto action = std::make_unique<CActionManager>();
    action->SetComm(&m_comm);
    return action;
  }

  void Add(int n, int type = 1) {
    CVZString8 time, path, typeText, point;
    time = "100";
    path.Format("page.%d", n);
    typeText.Format("%d", type);
    m_action->SetActionRecord(time, path, typeText, point);
  }

  // Lets the queue, the hand-off to the main thread and what follows from it all run.
  void Settle() {
    // Work done on the main thread in processEvents may put new work on the queue, which only the
    // following round waits for. With a single round a test could look too early.
    for (int i = 0; i < 3; ++i) {
      m_action->WaitForQueue();
      QCoreApplication::processEvents();
    }
  }

  // Writes straight to the database, past the manager, as if an earlier run had left the records.
  // The caller still owns them after AddCbasRemainRequest and frees them with DestroyAll.
  void Store(int count, const std::string& prefix = "stored.") {
    CVZArrayPtr<CVZString8> records;
    for (int i = 0; i < count; ++i) {
      auto* r = new CVZString8;
      const std::string text = "100\t" + prefix + std::to_string(i) + "\t1\t\x01";
      r->Copy(text.data(), static_cast<int>(text.size()));
      records.Add(r);
    }
    ASSERT_EQ(m_db->AddCbasRemainRequest(records), 1);
    records.DestroyAll();
  }

  std::vector<std::string> StoredRecords() {
    CVZArrayPtr<CVZString8> out;
    std::vector<std::string> texts;
    // The limit is far above what a test here stores, so the whole table comes back.
    if (m_db->GetCbasRemainRequest(out, 1000000)) {
      for (int i = 0; i < out.GetSize(); ++i) texts.emplace_back(out.GetAt(i)->Ptr());
    }
    out.DestroyAll();
    return texts;
  }

  // -1 means the variable was never set, which is different from a counter that stands at 0.
  int Var(const char* name) {
    int value = -1;
    QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default");
    return value;
  }

  // Calls the timer's callback directly, so no test has to wait for the real interval.
  void Tick() {
    CActionManager::ActionTime(m_action.get(), nullptr);
    Settle();
  }

  // Members are destroyed in reverse order, so the clock and the folders outlast the database and
  // the manager that use them.
  CVZScopedTestClock m_clock{kNow};
  vztest::ScopedAppFolders m_folders;
  CSettingVariablesMgr m_vars;
  std::unique_ptr<CDataBaseService> m_db;
  FakeComm m_comm;
  std::unique_ptr<CActionManager> m_action;
};

TEST_F(ActionManagerTest, StartsCollectingWithSendingOffAndAThirtySecondInterval) {
  // Two separate switches: GetOnOff is about sending, GetIsSendData about collecting. Records can
  // therefore gather before sending is turned on. The interval is kept in milliseconds.
  EXPECT_EQ(m_action->GetOnOff(), 0);
  EXPECT_EQ(m_action->GetIsSendData(), 1);
  EXPECT_EQ(m_action->GetSendTime(), 30000);
  EXPECT_EQ(m_action->IsTimerRunning(), 0);
}

TEST_F(ActionManagerTest, FiftyRecordsGoAsOneUploadInArrivalOrder) {
  m_action->SetOnOff(1);
  // 49 records are one short of a batch. The fiftieth alone sets off the upload, with no tick
  // involved.
  for (int i = 0; i < 49; ++i) Add(i);
  Settle();
  EXPECT_TRUE(m_comm.uploads.empty());

  Add(49);
  Settle();
  ASSERT_EQ(m_comm.uploads.size(), 1u);
  const std::vector<std::string> records = Split(m_comm.uploads[0]);
  ASSERT_EQ(records.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(records[i], Record(i));
}

TEST_F(ActionManagerTest, RecordsAreIgnoredWhileCollectingIsOff) {
  m_action->SetOnOff(1);
  // With interval 0 a collected record would go out at once, so the empty upload list shows that
  // it was really ignored and not just waiting for a batch.
  m_action->setSendTime(0);
  m_action->IsSendCBASData(0);
  Add(1);
  Settle();
  EXPECT_TRUE(m_comm.uploads.empty());
  EXPECT_TRUE(StoredRecords().empty());
}

TEST_F(ActionManagerTest, WithIntervalZeroEachRecordGoesAloneAndTheTimerStops) {
  m_action->SetOnOff(1);
  EXPECT_EQ(m_action->IsTimerRunning(), 1);
  m_action->setSendTime(0);
  Add(1);
  Settle();
  ASSERT_EQ(m_comm.uploads.size(), 1u);
  EXPECT_EQ(m_comm.uploads[0], Record(1));
  EXPECT_EQ(m_action->IsTimerRunning(), 0);

  // One upload at a time: the next record waits for the server's reply, then goes at once.
  Add(2);
  Settle();
  EXPECT_EQ(m_comm.uploads.size(), 1u);
  // EmptyActionNoReplyCount plays the server's reply. It ends the wait for the first upload, and
  // record 2 then goes without a tick or a new record.
  m_action->EmptyActionNoReplyCount();
  Settle();
  ASSERT_EQ(m_comm.uploads.size(), 2u);
  EXPECT_EQ(m_comm.uploads[1], Record(2));
}

TEST_F(ActionManagerTest, ANetworkFailureWhileOfflineStoresEverythingWaiting) {
  m_comm.connected = 0;
  Add(1);
  Add(2);
  Settle();
  EXPECT_TRUE(StoredRecords().empty());
  // Type 15 is the network failure. The two ordinary records before it stay in memory; this one
  // makes the manager write all three to the database, itself included and in arrival order.
  Add(3, 15);
  Settle();
  const std::vector<std::string> stored = StoredRecords();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0], Record(1));
  EXPECT_EQ(stored[2], Record(3, 15));
}

TEST_F(ActionManagerTest, ABatchThatCannotGoOutIsStoredNotDropped) {
  // Sending is still off: the full batch waits in the database instead of being lost at the next one.
  for (int i = 0; i < 100; ++i) Add(i);
  Settle();
  EXPECT_TRUE(m_comm.uploads.empty());
  EXPECT_EQ(StoredRecords().size(), 100u);
}

TEST_F(ActionManagerTest, ATickSendsTheWaitingAndFiftyStoredAndDeletesThemOnlyOnTheReply) {
  Store(120);
  m_action->SetOnOff(1);
  Add(1);
  Add(2);
  Add(3);
  Tick();
  ASSERT_EQ(m_comm.uploads.size(), 1u);
  std::vector<std::string> records = Split(m_comm.uploads[0]);
  // The 3 records from memory come first, then the 50 oldest stored ones: 53 in all, with stored.0
  // at index 3 and stored.49 at index 52.
  ASSERT_EQ(records.size(), 53u);
  EXPECT_EQ(records[0], Record(1));
  EXPECT_EQ(records[3], "100\tstored.0\t1\t\x01");
  EXPECT_EQ(records[52], "100\tstored.49\t1\t\x01");
  // The rows stay until the reply, since a lost upload could not be repeated without them. The
  // reply then removes just the 50 that were carried, leaving 70 that begin with stored.50.
  EXPECT_EQ(StoredRecords().size(), 120u);

  m_action->EmptyActionNoReplyCount();
  Settle();
  std::vector<std::string> stored = StoredRecords();
  ASSERT_EQ(stored.size(), 70u);
  EXPECT_EQ(stored[0], "100\tstored.50\t1\t\x01");

  Tick();
  ASSERT_EQ(m_comm.uploads.size(), 2u);
  records = Split(m_comm.uploads[1]);
  ASSERT_EQ(records.size(), 50u);
  EXPECT_EQ(records[0], "100\tstored.50\t1\t\x01");
}

TEST_F(ActionManagerTest, AnUploadWithoutReplyIsSentAgainWithWhatItCarried) {
  Store(2);
  m_action->SetOnOff(1);
  Add(7);
  Tick();
  ASSERT_EQ(m_comm.uploads.size(), 1u);
  const std::string first = m_comm.uploads[0];

  // While the reply may still come nothing more goes.
  Tick();
  EXPECT_EQ(m_comm.uploads.size(), 1u);

  // No reply for a minute: the stored rows were never deleted and the record from memory was stored.
  m_clock.AdvanceMs(kVZActionAckWaitSeconds * 1000);
  Tick();
  ASSERT_EQ(m_comm.uploads.size(), 2u);
  std::vector<std::string> again = Split(m_comm.uploads[1]);
  ASSERT_EQ(again.size(), 3u);
  // Record 7 went into the database behind the two stored rows, so it now comes last, whereas in
  // an upload records from memory come before stored ones.
  EXPECT_EQ(again[0], "100\tstored.0\t1\t\x01");
  EXPECT_EQ(again[2], Record(7));
  EXPECT_EQ(Split(first).size(), 3u);

  m_action->EmptyActionNoReplyCount();
  Settle();
  EXPECT_TRUE(StoredRecords().empty());
}

TEST_F(ActionManagerTest, AnUploadWhoseLinkDroppedIsSentAgainOnTheNextLink) {
  Store(1);
  m_action->SetOnOff(1);
  Tick();
  ASSERT_EQ(m_comm.uploads.size(), 1u);
  m_comm.connected = 0;
  // This tick lets the manager see that the link is down. The one after it, with the link back,
  // sends again although the clock has not moved, so a dropped link does not wait out the reply
  // time.
  Tick();
  m_comm.connected = 1;
  Tick();
  ASSERT_EQ(m_comm.uploads.size(), 2u);
  EXPECT_EQ(m_comm.uploads[1], m_comm.uploads[0]);
  EXPECT_EQ(StoredRecords().size(), 1u);
}

TEST_F(ActionManagerTest, AStoredRecordTooShortToSendIsKept) {
  CVZArrayPtr<CVZString8> records;
  auto* tiny = new CVZString8;
  tiny->Copy("x", 1);
  records.Add(tiny);
  ASSERT_EQ(m_db->AddCbasRemainRequest(records), 1);
  records.DestroyAll();
  m_action->SetOnOff(1);
  Tick();
  // The only stored record cannot be sent, so the tick must not produce an empty upload, and the
  // row must not be deleted as if it had gone.
  EXPECT_TRUE(m_comm.uploads.empty());
  EXPECT_EQ(StoredRecords(), std::vector<std::string>{"x"});
}

TEST_F(ActionManagerTest, UploadBytesCountAsStatisticsTrafficOnlyOffWifi) {
  m_action->SetOnOff(1);
  m_action->setSendTime(0);
  Add(1);
  Settle();
  // On Wi-Fi the counter is not even created, hence -1 and not 0.
  EXPECT_EQ(Var(kVZVarSendActionFlow), -1);
  // Without this reply the second upload would be held back and there would be nothing to count.
  m_action->EmptyActionNoReplyCount();
  m_comm.wifi = 0;
  Add(2);
  Settle();
  ASSERT_EQ(m_comm.uploads.size(), 2u);
  // Only the second upload counts: "100", "page.2" and "1" with three tabs and the terminator make
  // 14 bytes.
  EXPECT_EQ(Var(kVZVarSendActionFlow), static_cast<int>(Record(2).size()));
}

// `cbas` comes before `app` here, while SetFlow takes the app traffic first. `sends` tells whether
// the record may go out.
struct CapCase {
  double cbas;
  double app;
  bool sends;
};

class ActionManagerCapTest : public ActionManagerTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(ActionManagerCapTest, TheMonthsStatisticsTrafficIsCapped) {
  double app = GetParam().app;
  double cbas = GetParam().cbas;
  // The month's row is written before SetOnOff(1), because turning sending on is what makes the
  // manager load the month.
  ASSERT_EQ(m_db->SetFlow(kMonth, app, cbas), 1);
  m_action->SetOnOff(1);
  m_action->setSendTime(0);
  Add(1);
  Settle();
  EXPECT_EQ(m_action->GetMonthKey(), kMonth);
  EXPECT_EQ(m_comm.uploads.size(), GetParam().sends ? 1u : 0u);
  // Held back by the cap, the record waits in the database.
  EXPECT_EQ(StoredRecords().size(), GetParam().sends ? 0u : 1u);
}

// Below 2 MiB a record goes out whatever the ratio. From 2097152 bytes on, the share of statistics
// in app traffic decides: 3000000 / 40000000 = 0.075 passes, 3000000 / 20000000 = 0.15 does not.
// The cases only show that the limit lies between the two.
INSTANTIATE_TEST_SUITE_P(Cases, ActionManagerCapTest,
                         ::testing::Values(CapCase{2097151, 0, true},         // below 2 MiB
                                           CapCase{2097152, 0, false},        // no app traffic: ratio 1
                                           CapCase{3000000, 40000000, true},  // ratio 0.075
                                           CapCase{3000000, 20000000, false}  // ratio 0.15
                                           ));

TEST_F(ActionManagerTest, SaveAllRecordStoresTheWaitingAndFoldsTheCountersIntoTheMonth) {
  Add(1);
  Add(2);
  Settle();
  // App traffic is what was sent beyond the statistics, plus what was received. Here 1000 - 1500
  // would be negative, so that part counts as 0 after one assertion, and the month gets 700 for
  // the app and 1500 for statistics.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarSendAllFlow, 1000, "default");
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarSendActionFlow, 1500, "default");
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarReceiveAppFlow, 700, "default");
  const int assertions = VZTraceAssertionCount();

  // Sending is off, so the month was never loaded; the counts still reach this month's row.
  EXPECT_EQ(m_action->SaveAllRecord(), 1);
  EXPECT_EQ(VZTraceAssertionCount(), assertions + 1);  // all traffic less than the statistics traffic
  // Counters already added to the month go back to 0, or the next save would add them a second
  // time.
  EXPECT_EQ(Var(kVZVarSendAllFlow), 0);
  EXPECT_EQ(Var(kVZVarSendActionFlow), 0);
  EXPECT_EQ(Var(kVZVarReceiveAppFlow), 0);
  double app = 0, cbas = 0;
  ASSERT_EQ(m_db->GetFlow(kMonth, app, cbas), 1);
  EXPECT_EQ(app, 700);
  EXPECT_EQ(cbas, 1500);
  EXPECT_EQ(StoredRecords(), (std::vector<std::string>{Record(1), Record(2)}));
}

TEST_F(ActionManagerTest, TrafficCountersSurviveARestart) {
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarSendAllFlow, 5000, "default");
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarSendActionFlow, 1000, "default");
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarReceiveAppFlow, 2000, "default");
  ASSERT_EQ(m_action->SaveAllRecord(), 1);
  // The new manager is built before the assignment destroys the old one, so for a moment both
  // exist.
  m_action = MakeManager();
  m_action->SetOnOff(1);
  // The month is loaded on the queue, so the getters are read only after it has run.
  m_action->WaitForQueue();
  EXPECT_EQ(m_action->GetMonthKey(), kMonth);
  // 5000 - 1000 sent for the app plus 2000 received make 6000.
  EXPECT_EQ(m_action->GetMonthAppFlow(), 6000);
  EXPECT_EQ(m_action->GetMonthCbasFlow(), 1000);
}

TEST_F(ActionManagerTest, CountersAreKeptWhenTheyCannotBeWritten) {
  VZSetDataBaseService(nullptr);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarReceiveAppFlow, 700, "default");
  // With no database the save returns 0 and the counter must keep its 700. It may be cleared only
  // after a successful write, as the second call shows; otherwise the traffic would be lost.
  EXPECT_EQ(m_action->SaveAllRecord(), 0);
  EXPECT_EQ(Var(kVZVarReceiveAppFlow), 700);
  VZSetDataBaseService(m_db.get());
  EXPECT_EQ(m_action->SaveAllRecord(), 1);
  EXPECT_EQ(Var(kVZVarReceiveAppFlow), 0);
}

TEST_F(ActionManagerTest, SaveAllRecordKeepsWhatAnUnansweredUploadCarried) {
  m_action->SetOnOff(1);
  m_action->setSendTime(0);
  Add(1);
  Settle();
  ASSERT_EQ(m_comm.uploads.size(), 1u);
  // No reply has come, so the upload may not have arrived. Its record exists only in memory and
  // would be lost at exit if the save covered just the waiting ones.
  m_action->SaveAllRecord();
  EXPECT_EQ(StoredRecords(), std::vector<std::string>{Record(1)});
}

TEST_F(ActionManagerTest, TheIntervalFollowsTheServer) {
  // The server's value is in seconds and is kept in milliseconds: 12 becomes 12000. A negative
  // value becomes -1, and SetOnOff(1) then starts no timer.
  m_action->setSendTime(-5);
  EXPECT_EQ(m_action->GetSendTime(), -1);
  m_action->SetOnOff(1);
  EXPECT_EQ(m_action->IsTimerRunning(), 0);
  m_action->setSendTime(12);
  EXPECT_EQ(m_action->GetSendTime(), 12000);
  m_action->StartActionTime();
  EXPECT_EQ(m_action->IsTimerRunning(), 1);
  m_action->SleepAction();
  EXPECT_EQ(m_action->IsTimerRunning(), 0);
  m_action->SetOnOff(0);
  // With sending off, StartActionTime leaves the timer stopped although the interval is valid.
  m_action->StartActionTime();
  EXPECT_EQ(m_action->IsTimerRunning(), 0);
}

TEST_F(ActionManagerTest, ProgramIdAndUploadFlagReachTheirPlaces) {
  CVZString16 id;
  id = "prog-7";
  m_action->SetProgId(id);
  ASSERT_NE(m_action->GetProgId(), nullptr);
  // The id goes in as a 16-bit string and is read back as an 8-bit one.
  EXPECT_STREQ(m_action->GetProgId()->Ptr(), "prog-7");
  m_action->setUploadCBAS(1);
  EXPECT_EQ(m_comm.uploadFlag, 1);
}

}  // namespace

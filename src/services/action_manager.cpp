/*
 * Collects the records of what the user does and uploads them in batches, with a database table as
 * the fallback. A record goes from SetActionRecord onto a serial worker queue, into the current
 * array, then through ExchangeTwoRecordPointer into the sending array, from which SendRecord
 * uploads, stores or puts back the batch. One upload at a time waits in m_pUnacked for the
 * server's reply; its stored rows are deleted only then, and a lost one is stored again. The
 * arrays and m_pUnacked are worked on by the queue, while the network call is passed to the thread
 * of m_pMainContext. A monthly traffic count decides whether uploading is still allowed.
 */
#include "services/action_manager.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_time.h"
#include "kit/vz_timer.h"
#include "kit/vz_trace.h"
#include "services/service_context.h"
#include "services/stock_database.h"

namespace {

constexpr int kLinkCBAS = kVZLinkCBAS;

// The frame's statistics database.
class CServiceActionStore final : public IVZActionStore {
 public:
  // The service is looked up on every call and not kept, so it may appear later or go away.
  // Without it these calls return 0, which the manager treats as a failure.
  int AddCbasRemainRequest(CVZArrayPtr<CVZString8>& records) override {
    CDataBaseService* db = VZGetDataBaseService();
    return db ? db->AddCbasRemainRequest(records) : 0;
  }
  int GetCbasRemainRequest(CVZArrayPtr<CVZString8>& out, int n) override {
    CDataBaseService* db = VZGetDataBaseService();
    return db ? db->GetCbasRemainRequest(out, n) : 0;
  }
  int DelCbasRemainRequest(int n) override {
    CDataBaseService* db = VZGetDataBaseService();
    return db ? db->DelCbasRemainRequest(n) : 0;
  }
  int GetCbasCount() override {
    CDataBaseService* db = VZGetDataBaseService();
    return db ? db->GetCbasCount() : kCbasCountUnknown;
  }
  int SetFlow(int month, double& app, double& cbas) override {
    CDataBaseService* db = VZGetDataBaseService();
    return db ? db->SetFlow(month, app, cbas) : 0;
  }
  int GetFlow(int month, double& app, double& cbas) override {
    CDataBaseService* db = VZGetDataBaseService();
    return db ? db->GetFlow(month, app, cbas) : 0;
  }
};

// The frame's communication manager and the installed app upcalls.
class CServiceActionComm final : public IVZActionComm {
 public:
  // Without a manager the link counts as down, which sends the records to the store.
  int IsConnected(int link) override {
    CVZCommunicationManager* m = VZGetServiceCommuniManager();
    return m ? m->IsConnectToServer(link) : 0;
  }
  int IsHasNetWork() override { return VZGetCommAppUpcalls()->IsHasNetWork(); }
  int IsReachableViaWiFi() override { return VZGetCommAppUpcalls()->IsReachableViaWiFi(); }
  void RequestSendActionRecord(char* data, int length) override {
    CVZCommunicationManager* m = VZGetServiceCommuniManager();
    if (m) m->RequestSendActionRecord(data, length);
  }
  void SetUploadCBAS(int on) override {
    CVZCommunicationManager* m = VZGetServiceCommuniManager();
    if (m) m->SetUploadCBAS(on);
  }
};

// Used whenever no other store or comm has been set. They hold no state, so several managers could
// share them.
CServiceActionStore g_serviceStore;
CServiceActionComm g_serviceComm;

int64_t NowSeconds() {
  return VZClockNow().m_nSeconds;
}

// These kinds tell of pushes and of the network itself, and HandleRecord stores them without
// waiting for a full batch when there is no connection.
bool IsStoredAtOnceWhenOffline(int type) {
  return type == kVZBehaviorPushMessage || type == kVZBehaviorNetFailure || type == kVZBehaviorNetType;
}

int RecordBytes(const CVZString8& record) {
  return record.GetLength();
}

int ReadIntVariable(const char* name) {
  int value = 0;
  QX_Setting_Vars_Proxy::GetVariableValue(name, value, kVZDefaultSegment);
  return value;
}

}  // namespace

// "action_queue": one worker thread running the handed-over work one item at a time, oldest first.
class CActionManager::SerialQueue {
 public:
  SerialQueue() : m_thread([this] { Run(); }) {}
  // Runs what is still queued, then ends the thread.
  ~SerialQueue() {
    {
      // The flag changes under the lock, so the worker cannot miss it between testing its
      // condition and going to sleep.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bStop = true;
    }
    m_wake.notify_all();
    // The worker cannot join itself, so the queue must not be destroyed from one of its own items.
    m_thread.join();
  }
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void Async(std::function<void()> fn) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_items.push_back(std::move(fn));
    }
    m_wake.notify_all();
  }

  // Waits for fn and everything queued before it; on the queue itself it runs at once.
  void Sync(std::function<void()> fn) {
    // Waiting here on the worker's own thread would block for good, since the item waited for
    // could run only after this one had returned.
    if (std::this_thread::get_id() == m_thread.get_id()) {
      fn();
      return;
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    Async([&] {
      fn();
      // The worker signals while holding the lock. Otherwise the caller could see done, return and
      // destroy the condition variable on its stack before notify_all had finished.
      std::lock_guard<std::mutex> lock(doneMutex);
      done = true;
      doneCv.notify_all();
    });
    std::unique_lock<std::mutex> lock(doneMutex);
    // The test of done covers an item that finished before the wait began, and wake-ups without
    // cause.
    doneCv.wait(lock, [&] { return done; });
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_bStop || !m_items.empty(); });
        // Awake with nothing queued means that stopping was asked for. As items are tested before
        // the flag, all remaining work still runs first.
        if (m_items.empty()) return;
        fn = std::move(m_items.front());
        m_items.pop_front();
      }
      // Run without the lock, so an item may queue further work and other threads are not held up
      // meanwhile.
      fn();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_items;
  bool m_bStop = false;
  // Declared last, because members are made in order and the thread starts at once using the
  // mutex, the condition, the items and the flag.
  std::thread m_thread;
};

// The upload waiting for the server's reply: the records from memory it carried and the number of oldest
// stored rows it carried, which are deleted only when the reply comes.
struct CActionManager::Upload {
  CVZArrayPtr<CVZString8> records;
  int storedCount = 0;
  int64_t sentAt = 0;
  // Deletes the records still held. Whoever passes them on must empty the array first, as
  // SaveAllRecord does.
  ~Upload() { records.DestroyAll(); }
};

CActionManager::CActionManager()
    : m_pCurrentRecords(std::make_unique<CVZArrayPtr<CVZString8>>()),
      m_pSendingRecords(std::make_unique<CVZArrayPtr<CVZString8>>()),
      m_pMainContext(std::make_unique<QObject>()),
      m_pQueue(std::make_unique<SerialQueue>()) {
  // Called directly, which is fine here: nothing is queued yet, so the worker cannot be touching
  // the month's counts.
  if (m_bOnOff) RefreshData();
}

CActionManager::~CActionManager() {
  // The queue first: what it still holds runs while everything it touches is there.
  m_pQueue.reset();
  m_pSendTimer.reset();
  // Records still in memory are deleted, not stored; to keep them, SaveAllRecord has to run
  // before.
  m_pCurrentRecords->DestroyAll();
  m_pSendingRecords->DestroyAll();
}

IVZActionStore* CActionManager::Store() const {
  return m_pStore ? m_pStore : &g_serviceStore;
}
IVZActionComm* CActionManager::Comm() const {
  return m_pComm ? m_pComm : &g_serviceComm;
}

// Switched on the queue, so no item sees the store change halfway. Null brings back the service's
// own store. The manager does not delete the one given, so the caller keeps it alive while it is
// set.
void CActionManager::SetStore(IVZActionStore* store) {
  m_pQueue->Sync([this, store] { m_pStore = store; });
}

void CActionManager::SetComm(IVZActionComm* comm) {
  m_pQueue->Sync([this, comm] { m_pComm = comm; });
}

// An empty item returns only when everything queued before it is done.
void CActionManager::WaitForQueue() {
  m_pQueue->Sync([] {});
}

int CActionManager::CurrentMonthKey() const {
  CVZTime clock;
  const CVZTimeVal now = clock.GetCurrentLocalTime();
  // Year and month in one number: March 2024 gives 202403, so a new month always gives a different
  // key.
  return now.m_nYear * 100 + now.m_nMonth;
}

// Joins the four fields with tabs, ends them with the terminator and hands the record to the
// queue. The caller does not wait for storing or sending.
void CActionManager::SetActionRecord(CVZString8& time, CVZString8& path, CVZString8& type,
                                     CVZString8& point) {
  if (!m_bIsSendData) return;
  VZ_ASSERT(!time.IsEmpty());
  VZ_ASSERT(!path.IsEmpty());
  VZ_ASSERT(!type.IsEmpty());

  std::string text;
  auto append = [&text](const CVZString8& s) {
    // A field without text adds nothing, but its tab is still written, so the later fields keep
    // their places.
    if (s.Ptr()) text.append(s.Ptr(), static_cast<size_t>(s.GetLength()));
  };
  append(time);
  text += '\t';
  append(path);
  text += '\t';
  append(type);
  text += '\t';
  append(point);
  text += kVZActionRecordTerminator;

  // From here the record belongs to the queued item, and then to the array HandleRecord adds it
  // to, which deletes it in the end.
  auto* record = new CVZString8;
  record->Copy(text.data(), static_cast<int>(text.size()));
  // Read now, as the caller's strings may be gone by the time the queue runs the item.
  const int typeValue = static_cast<int>(type.GetInt());
  m_pQueue->Async([this, record, typeValue] { HandleRecord(record, typeValue); });
}

// Decides what a new record sets off: storing at once, sending at once, or waiting until the batch
// is full or the timer comes.
void CActionManager::HandleRecord(CVZString8* record, int type) {
  m_pCurrentRecords->Add(record, 1);
  IVZActionComm* comm = Comm();
  const bool offline = !comm->IsHasNetWork() || !comm->IsConnected(kLinkCBAS);
  if (offline && IsStoredAtOnceWhenOffline(type)) {
    ExchangeTwoRecordPointer();
    SaveFullRecord();
    return;
  }
  // A send time of 0 asks for each record to go as it comes. SendRecord may still store it, for
  // instance when it is too short.
  if (m_nSendTime == 0 && !offline) {
    ExchangeTwoRecordPointer();
    SendRecord(0);
    return;
  }
  // A full batch is handed on even when offline; SendRecord then stores it, so memory does not
  // fill up.
  if (m_pCurrentRecords->GetSize() >= kVZActionBatchSize) {
    ExchangeTwoRecordPointer();
    SendRecord(0);
  }
}

// Makes the current records the batch to send and leaves an empty array for new ones. SendRecord
// or SaveFullRecord has to follow, as they empty the sending array again.
void CActionManager::ExchangeTwoRecordPointer() {
  // A batch only stays behind when a send went wrong in a way not handled below; it is dropped as before.
  VZ_ASSERT(m_pSendingRecords->GetSize() == 0);
  m_pSendingRecords->DestroyAll();
  std::swap(m_pCurrentRecords, m_pSendingRecords);
}

// Stores the batch and empties the sending array, first trimming the oldest rows when the table
// has grown too long. The records leave memory even if the store refuses them.
void CActionManager::SaveFullRecord() {
  IVZActionStore* store = Store();
  if (store->GetCbasCount() > kVZActionStoreTrimAbove) {
    if (!store->DelCbasRemainRequest(kVZActionStoreTrimCount)) {
      VZ_ASSERT_FAIL();
    } else if (m_pUnacked) {
      // The trimmed rows are the oldest, so they include what the waiting upload carried.
      m_pUnacked->storedCount = m_pUnacked->storedCount > kVZActionStoreTrimCount
                                    ? m_pUnacked->storedCount - kVZActionStoreTrimCount
                                    : 0;
    }
  }
  if (m_pSendingRecords->GetSize() > 0 && !store->AddCbasRemainRequest(*m_pSendingRecords)) VZ_ASSERT_FAIL();
  m_pSendingRecords->DestroyAll();
}

// Gives up a waiting upload when the link is down or the reply is overdue, so that it does not
// block later ones for good.
void CActionManager::ExpireUploadIfLost() {
  if (!m_pUnacked) return;
  const bool linkDown = !Comm()->IsConnected(kLinkCBAS);
  const bool tooLong = NowSeconds() - m_pUnacked->sentAt >= kVZActionAckWaitSeconds;
  if (!linkDown && !tooLong) return;
  // Its stored rows were never deleted; its records from memory are stored, so both go again.
  std::unique_ptr<Upload> lost = std::move(m_pUnacked);
  if (lost->records.GetSize() > 0 && !Store()->AddCbasRemainRequest(lost->records)) VZ_ASSERT_FAIL();
}

// Expects the batch in the sending array and leaves that array empty on every way out. Returns 1
// when an upload was handed on, and 0 when the batch was stored, put back or there was nothing to
// send. withStored 1 adds the oldest stored rows.
int CActionManager::SendRecord(int withStored) {
  ExpireUploadIfLost();
  IVZActionComm* comm = Comm();
  if (!m_bOnOff || !comm->IsConnected(kLinkCBAS)) {
    SaveFullRecord();
    return 0;
  }

  // The first send of a new month loads that month's counts, so last month's traffic does not hold
  // it back.
  if (m_nMonthKey != CurrentMonthKey()) RefreshData();
  // The share of record traffic in the app's traffic: 2 MB against 100 MB gives 0.02. With no app
  // traffic counted yet, 1.0 stands in and avoids a division by zero.
  const double ratio = m_dMonthAppFlow == 0 ? 1.0 : m_dMonthCbasFlow / m_dMonthAppFlow;
  // Refuses only when both limits are reached, so a large volume still passes while its share
  // stays small.
  if (!(m_dMonthCbasFlow < kVZActionMonthCapBytes || ratio < kVZActionMonthCapRatio)) {
    SaveFullRecord();
    return 0;
  }

  // The loop runs backwards because each record goes in at the front: with A, B waiting and C
  // current, inserting B and then A gives A, B, C.
  if (m_pUnacked) {
    // One upload at a time: the batch waits at the head of the current records for the reply.
    for (int i = m_pSendingRecords->GetSize() - 1; i >= 0; --i)
      m_pCurrentRecords->InsertAt(0, m_pSendingRecords->GetAt(i));
    // Only lets go of the pointers, which the current records now hold; destroying them here would
    // leave that array with dead ones.
    m_pSendingRecords->RemoveAll();
    return 0;
  }

  std::string text;
  for (int i = 0; i < m_pSendingRecords->GetSize(); ++i) {
    const CVZString8* record = m_pSendingRecords->GetAt(i);
    if (record && record->Ptr()) text.append(record->Ptr(), static_cast<size_t>(RecordBytes(*record)));
  }
  CVZArrayPtr<CVZString8> stored;
  int storedCount = 0;
  if (withStored == 1 && Store()->GetCbasRemainRequest(stored, kVZActionBatchSize)) {
    // Every row read is counted, even one without text, as the reply deletes this number of oldest
    // rows.
    storedCount = stored.GetSize();
    for (int i = 0; i < stored.GetSize(); ++i) {
      const CVZString8* record = stored.GetAt(i);
      if (record && record->Ptr()) text.append(record->Ptr(), static_cast<size_t>(RecordBytes(*record)));
    }
  }
  // The text has its copy by now. The rows themselves stay in the table until the reply.
  stored.DestroyAll();
  if (m_pSendingRecords->GetSize() == 0 && storedCount == 0) return 0;

  // Only the batch from memory needs storing here, since the rows just read are still in the
  // table.
  if (static_cast<int>(text.size()) < kVZActionMinUploadBytes) {
    // Too short to send; kept for a later, larger upload.
    SaveFullRecord();
    return 0;
  }

  auto upload = std::make_unique<Upload>();
  for (int i = 0; i < m_pSendingRecords->GetSize(); ++i) upload->records.Add(m_pSendingRecords->GetAt(i), 0);
  m_pSendingRecords->RemoveAll();
  upload->storedCount = storedCount;
  upload->sentAt = NowSeconds();
  // Set within the same queue item, so the reply, which comes through the queue as well, finds the
  // upload in place.
  m_pUnacked = std::move(upload);
  HandOnToMainThread(std::move(text), m_nSendTime == 0 ? 1 : 0);
  return 1;
}

// The shared string keeps the bytes alive until the queued call runs, by which time SendRecord has
// returned. The context object ties the call to its thread, and Qt drops the call if that object
// is destroyed first.
void CActionManager::HandOnToMainThread(std::string text, int stopTimer) {
  auto shared = std::make_shared<std::string>(std::move(text));
  QMetaObject::invokeMethod(
      m_pMainContext.get(),
      [this, shared, stopTimer] {
        // With a send time of 0 there is no periodic sending, so a timer left from an earlier
        // setting ends here.
        if (stopTimer) m_pSendTimer.reset();
        IVZActionComm* comm = Comm();
        // Only traffic outside WiFi is counted: 300 bytes so far and an upload of 120 make 420.
        // SaveAllRecord later moves the sum into the month's table.
        if (!comm->IsReachableViaWiFi()) {
          const int sent = ReadIntVariable(kVZVarSendActionFlow);
          QX_Setting_Vars_Proxy::SetVariableValue(kVZVarSendActionFlow,
                                                  sent + static_cast<int>(shared->size()), kVZDefaultSegment);
        }
        comm->RequestSendActionRecord(shared->data(), static_cast<int>(shared->size()));
      },
      Qt::QueuedConnection);
}

// To be called when the server's reply comes; the work itself is done in AckOnQueue.
void CActionManager::EmptyActionNoReplyCount() {
  m_pQueue->Async([this] { AckOnQueue(); });
}

void CActionManager::AckOnQueue() {
  // A late reply, after the upload was given up or stored by SaveAllRecord, finds nothing and
  // deletes nothing.
  if (!m_pUnacked) return;
  std::unique_ptr<Upload> done = std::move(m_pUnacked);
  if (done->storedCount > 0 && !Store()->DelCbasRemainRequest(done->storedCount)) VZ_ASSERT_FAIL();
  done.reset();
  // Records that waited for this reply go now when they would have gone at once.
  const int waiting = m_pCurrentRecords->GetSize();
  if (waiting == 0) return;
  IVZActionComm* comm = Comm();
  const bool online = comm->IsHasNetWork() && comm->IsConnected(kLinkCBAS);
  // The same conditions as in HandleRecord, tested again because SendRecord put batches back while
  // the upload was waiting.
  if ((m_nSendTime == 0 && online) || waiting >= kVZActionBatchSize) {
    ExchangeTwoRecordPointer();
    SendRecord(0);
  }
}

// Empties memory into the store, then books the traffic counters under the current month. Returns
// the store's result for the booking, 0 when it failed. It waits for the queue, so everything
// handed over before is included.
int CActionManager::SaveAllRecord() {
  m_pQueue->Sync([this] {
    CVZArrayPtr<CVZString8> all;
    for (int i = 0; i < m_pCurrentRecords->GetSize(); ++i) all.Add(m_pCurrentRecords->GetAt(i), 0);
    m_pCurrentRecords->RemoveAll();
    if (m_pUnacked) {
      // Not yet confirmed: stored as well, so nothing depends on a reply that may never come.
      for (int i = 0; i < m_pUnacked->records.GetSize(); ++i) all.Add(m_pUnacked->records.GetAt(i), 0);
      // The records now belong to the joint array, so the upload must let go of them before its
      // destructor deletes them.
      m_pUnacked->records.RemoveAll();
      m_pUnacked.reset();
    }
    if (all.GetSize() > 0 && !Store()->AddCbasRemainRequest(all)) VZ_ASSERT_FAIL();
    all.DestroyAll();
  });

  const int sendAction = ReadIntVariable(kVZVarSendActionFlow);
  const int receiveApp = ReadIntVariable(kVZVarReceiveAppFlow);
  const int sendAll = ReadIntVariable(kVZVarSendAllFlow);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarSendActionFlow, 0, kVZDefaultSegment);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarReceiveAppFlow, 0, kVZDefaultSegment);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarSendAllFlow, 0, kVZDefaultSegment);

  // Computed in 64 bits, as the difference of two ints may not fit one. With 1200 sent in all, 200
  // of them records, and 5000 received, other is 1000, the app's share 6000 and the records' share
  // 200.
  int64_t other = static_cast<int64_t>(sendAll) - sendAction;
  if (other < 0) {
    VZ_ASSERT(other >= 0);
    other = 0;
  }
  double app = static_cast<double>(receiveApp) + static_cast<double>(other);
  double cbas = static_cast<double>(sendAction);

  int result = 0;
  m_pQueue->Sync([&] {
    // Stored under the month of now, so the counts of every run reach the table.
    result = Store()->SetFlow(CurrentMonthKey(), app, cbas);
    // Loads the new totals, so the next SendRecord measures against them.
    if (result && m_bOnOff) RefreshData();
  });
  // Added to the present values and not simply written back, since an upload may have counted more
  // in the meantime.
  if (!result) {
    // Not written: the counts go back, to be stored with the next save.
    QX_Setting_Vars_Proxy::SetVariableValue(
        kVZVarSendActionFlow, ReadIntVariable(kVZVarSendActionFlow) + sendAction, kVZDefaultSegment);
    QX_Setting_Vars_Proxy::SetVariableValue(
        kVZVarReceiveAppFlow, ReadIntVariable(kVZVarReceiveAppFlow) + receiveApp, kVZDefaultSegment);
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarSendAllFlow, ReadIntVariable(kVZVarSendAllFlow) + sendAll,
                                            kVZDefaultSegment);
  }
  return result;
}

// Loads the month's traffic for the limits in SendRecord. The counts start from 0, so they stay
// there when the store has no figures to give.
void CActionManager::RefreshData() {
  if (!m_bOnOff) return;
  m_nMonthKey = CurrentMonthKey();
  double app = 0;
  double cbas = 0;
  Store()->GetFlow(m_nMonthKey, app, cbas);
  m_dMonthAppFlow = app;
  m_dMonthCbasFlow = cbas;
}

void CActionManager::SetOnOff(int on) {
  // Set first, because both RefreshData and StartActionTime do nothing while the switch is off.
  m_bOnOff = on;
  if (on) {
    m_pQueue->Async([this] { RefreshData(); });
    StartActionTime();
  } else {
    SleepAction();
  }
}

void CActionManager::setIsSendData(int on) {
  m_bIsSendData = on;
}

void CActionManager::setSendTime(int seconds) {
  // Seconds come in and milliseconds are kept: 30 becomes 30000. 0 means sending each record at
  // once, and a negative value no periodic sending. A running timer keeps its old interval until
  // StartActionTime is called.
  m_nSendTime = seconds < 0 ? kVZActionNoPeriodicSend : seconds * 1000;
}

// Answers in milliseconds, although setSendTime takes seconds.
int CActionManager::GetSendTime() const {
  const int ms = m_nSendTime;
  return ms < 0 ? kVZActionNoPeriodicSend : ms;
}

void CActionManager::setUploadCBAS(int on) {
  Comm()->SetUploadCBAS(on);
}

void CActionManager::StartActionTime() {
  // The old timer goes first, so there is at most one, and a call with the switch off or without
  // an interval leaves none.
  m_pSendTimer.reset();
  if (!m_bOnOff) return;
  const int interval = m_nSendTime;
  if (interval <= 0) return;
  m_pSendTimer = std::make_unique<CVZTimer>();
  m_pSendTimer->Init();
  m_pSendTimer->StartTimer(&CActionManager::ActionTime, this, nullptr, interval, 1);
}

// The timer hands back the manager as obj. Sync makes the timer's thread wait until the batch has
// been dealt with.
void CActionManager::ActionTime(void* obj, void*) {
  auto* self = static_cast<CActionManager*>(obj);
  // The send time may have changed since the timer was started, so it is tested again.
  if (self->m_nSendTime <= 0) return;
  self->m_pQueue->Sync([self] { self->ActionTimeOnQueue(); });
}

// Works even with no new records, as stored rows alone can make up an upload.
void CActionManager::ActionTimeOnQueue() {
  ExchangeTwoRecordPointer();
  SendRecord(1);
}

// Stops the timer only. Records are still taken, and while the switch is off SendRecord puts full
// batches into the store.
void CActionManager::SleepAction() {
  m_pSendTimer.reset();
}

void CActionManager::SetProgId(CVZString16& progId) {
  // The manager keeps an 8-bit copy of its own, replacing and freeing the earlier one, so the
  // caller's string need not last.
  auto id = std::make_unique<CVZString8>();
  progId.GetString8(*id);
  m_pProgId = std::move(id);
}

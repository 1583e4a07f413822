// CActionManager: the one taker of usage records. It batches them on its serial queue "action_queue",
// keeps what is not yet sent in the statistics database ("cbas.db"), uploads batches as requests of type
// 0x120002 on the statistics link and folds the traffic counters into the month's row.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

class QObject;
class CVZTimer;

// Record layout and limits of the upload.
constexpr char kVZActionRecordTerminator = 0x01;
constexpr int kVZActionBatchSize = 50;          // current records that make a batch; stored records per tick
constexpr int kVZActionStoreTrimAbove = 99999;  // stored rows above which the oldest are trimmed first
constexpr int kVZActionStoreTrimCount = 150;
constexpr int kVZActionMinUploadBytes = 3;  // shorter upload texts are not sent
constexpr int kVZActionDefaultIntervalMs = 30000;
constexpr int kVZActionNoPeriodicSend = -1;
// Seconds since 1970 of 2011-01-01 00:00 UTC+8, the epoch of the record times.
constexpr int64_t kVZActionTimeEpoch = 1293811200;
// The statistics traffic of a month may exceed this many bytes only while it stays below the ratio.
constexpr double kVZActionMonthCapBytes = 2097152.0;
constexpr double kVZActionMonthCapRatio = 0.1;
// An upload that has had no reply for this long (or whose link dropped) counts as lost; what it carried
// is sent again.
constexpr int64_t kVZActionAckWaitSeconds = 60;
// Behaviour types that are stored at once while offline.
constexpr int kVZBehaviorPushMessage = 13;
constexpr int kVZBehaviorNetFailure = 15;
constexpr int kVZBehaviorNetType = 20;

// Setting variables (segment "default") of the traffic counters.
inline constexpr const char* kVZVarSendActionFlow = "SendActionFlow";
inline constexpr const char* kVZVarReceiveAppFlow = "ReceiveAppFlow";
inline constexpr const char* kVZVarSendAllFlow = "SendAllFlow";

// The statistics database as the manager uses it; the default goes to the service's "cbas.db", tests
// install another.
class IVZActionStore {
 public:
  virtual ~IVZActionStore() = default;
  virtual int AddCbasRemainRequest(CVZArrayPtr<CVZString8>& records) = 0;
  virtual int GetCbasRemainRequest(CVZArrayPtr<CVZString8>& out, int n) = 0;
  virtual int DelCbasRemainRequest(int n) = 0;
  virtual int GetCbasCount() = 0;
  virtual int SetFlow(int month, double& app, double& cbas) = 0;
  virtual int GetFlow(int month, double& app, double& cbas) = 0;
};

// What the manager asks of the communication layer; the default goes to the frame's communication manager
// (VZGetServiceCommuniManager) and the installed upcalls, tests install a fake.
class IVZActionComm {
 public:
  virtual ~IVZActionComm() = default;
  virtual int IsConnected(int link) = 0;
  virtual int IsHasNetWork() = 0;
  virtual int IsReachableViaWiFi() = 0;
  // Main thread.
  virtual void RequestSendActionRecord(char* data, int length) = 0;
  virtual void SetUploadCBAS(int on) = 0;
};

class CActionManager {
 public:
  // Main thread: the queue's results are handed back to the thread that made the manager.
  CActionManager();
  virtual ~CActionManager();
  CActionManager(const CActionManager&) = delete;
  CActionManager& operator=(const CActionManager&) = delete;

  void SetActionRecord(CVZString8& time, CVZString8& path, CVZString8& type, CVZString8& point);
  // Stores the waiting records and folds the traffic counters into the month's row; the row write's result.
  int SaveAllRecord();
  void SetOnOff(int on);
  int GetOnOff() const { return m_bOnOff; }
  void setIsSendData(int on);
  // The facade's name for setIsSendData.
  void IsSendCBASData(int on) { setIsSendData(on); }
  int GetIsSendData() const { return m_bIsSendData; }
  void setSendTime(int seconds);
  int GetSendTime() const;
  // The communication manager's upload flag, as the facade sets it.
  void setUploadCBAS(int on);
  void StartActionTime();
  void SleepAction();
  // The send timer's tick (main thread): the waiting records and up to 50 stored ones go in one upload.
  static void ActionTime(void* obj, void* param);
  void SetProgId(CVZString16& progId);
  const CVZString8* GetProgId() const { return m_pProgId.get(); }
  // A reply of the statistics server to an upload: what the oldest unanswered upload carried is deleted.
  void EmptyActionNoReplyCount();

  // Waits until everything handed to the serial queue so far has run (tests, shutdown).
  void WaitForQueue();
  // 1 while the send timer runs.
  int IsTimerRunning() const { return m_pSendTimer ? 1 : 0; }
  int GetMonthKey() const { return m_nMonthKey; }
  double GetMonthAppFlow() const { return m_dMonthAppFlow; }
  double GetMonthCbasFlow() const { return m_dMonthCbasFlow; }

  // Tests and the frame replace the database and the communication layer; null puts the default back.
  // Both are borrowed; call before records arrive.
  void SetStore(IVZActionStore* store);
  void SetComm(IVZActionComm* comm);

 private:
  class SerialQueue;
  struct Upload;

  void HandleRecord(CVZString8* record, int type);
  void ExchangeTwoRecordPointer();
  void SaveFullRecord();
  int SendRecord(int withStored);
  void RefreshData();
  void ActionTimeOnQueue();
  // Forgets an upload that can no longer be answered; its records are stored again.
  void ExpireUploadIfLost();
  void HandOnToMainThread(std::string text, int stopTimer);
  void AckOnQueue();
  IVZActionStore* Store() const;
  IVZActionComm* Comm() const;
  int CurrentMonthKey() const;

  std::unique_ptr<CVZArrayPtr<CVZString8>> m_pCurrentRecords;
  std::unique_ptr<CVZArrayPtr<CVZString8>> m_pSendingRecords;
  std::unique_ptr<CVZTimer> m_pSendTimer;
  int m_nMonthKey = 0;
  double m_dMonthAppFlow = 0;
  double m_dMonthCbasFlow = 0;
  std::unique_ptr<CVZString8> m_pProgId;
  // Set on the main thread, read on the queue.
  std::atomic<int> m_bOnOff{0};
  std::atomic<int> m_nSendTime{kVZActionDefaultIntervalMs};
  std::atomic<int> m_bIsSendData{1};
  IVZActionStore* m_pStore = nullptr;
  IVZActionComm* m_pComm = nullptr;
  // The upload waiting for its reply (serial queue only).
  std::unique_ptr<Upload> m_pUnacked;
  // Lives on the main thread; work handed back there dies with it.
  std::unique_ptr<QObject> m_pMainContext;
  // Declared last: it is stopped first, before anything its work touches goes away.
  std::unique_ptr<SerialQueue> m_pQueue;
};

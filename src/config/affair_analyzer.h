// CVZAffairAnalyzer: logs numbered affairs to "logAnalyzer.dat" as the mask of "affairlog.dat" allows, times
// sent page requests for the timing pair of the next packet head, and keeps the page-speed statistics. Only
// numbers, times and sizes reach its log; request texts are kept in memory for the refill, never written.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "kit/smart_buffer.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"

class CVZPageSpeedStats;

// The analyzer's named log and the file of the open-log mask (4 bytes, little-endian).
constexpr char kVZAffairLogName[] = "logAnalyzer.dat";
constexpr char kVZAffairMaskFile[] = "affairlog.dat";
constexpr int kVZAffairMaskFileSize = 4;

// Open-log mask bits: the log classes of the affairs, and the statistics they switch on.
constexpr uint32_t kVZAffairLogSocket = 1;        // affairs 2 to 16
constexpr uint32_t kVZAffairLogSession = 2;       // affairs 18 to 22
constexpr uint32_t kVZAffairLogCommunicate = 4;   // affairs 24 to 34
constexpr uint32_t kVZAffairLogOther = 8;         // affairs 37 to 40
constexpr uint32_t kVZAffairLogPackage = 16;      // affairs 43 and 44, and the decoding times
constexpr uint32_t kVZAffairCountPageSpeed = 32;  // page speeds

// Affair numbers the analyzer itself acts on.
constexpr int kVZAffairRequestPage = 33;      // every timing record
constexpr int kVZAffairReceivePageData = 34;  // spans ending here are summed
constexpr int kVZAffairPackageStart = 43;
constexpr int kVZAffairPackageEnd = 44;

// The timing pair: an answer time at or above the limit is reported as the limit plus the answers that
// came; the connect-to-session time goes out once under its own code.
constexpr int kVZAffairAnswerLimitMs = 60000;
constexpr uint16_t kVZAffairTimingCodeConnect = 65002;
// A measured span this long or longer is flagged in the log.
constexpr double kVZAffairSlowSeconds = 1.0;

// Packet ids that never carry a timing: pushed answers and the fixed ids.
bool VZAffairIsUntimedPacketId(uint32_t packetId);
// Page ids whose requests are not timed (1..1999 and 3001..65000).
bool VZAffairIsUntimedPageId(int64_t pageId);

// Elapsed time from an earlier moment to a later one as every timing here measures it: whole seconds as
// a wrapping 32-bit count of milliseconds plus the microsecond difference; never below 0.
int64_t VZAffairElapsedMs(const CVZTimeVal& from, const CVZTimeVal& to);
float VZAffairElapsedSeconds(const CVZTimeVal& from, const CVZTimeVal& to);

// What the analyzer reads of a request the send path is about to send.
struct VZAffairRequest {
  int64_t nPageId = 0;
  uint32_t nType = 0;  // flags included; 0x01000000 marks an 8-bit text part
  const CVZSmartBuffer* pDataPart = nullptr;
  const CVZSmartBuffer* pTextPart = nullptr;
};

// What the analyzer reads of a received answer's head.
struct VZAffairAnswer {
  uint32_t nPacketId = 0;
  int nInstanceId = 0;
  uint32_t nDataLength = 0;
  int64_t nPageId = 0;
};

// One recorded affair.
class CVZAffairUnit {
 public:
  CVZAffairUnit(CVZTimeVal time, int affair, const char* text);
  virtual ~CVZAffairUnit();
  CVZAffairUnit(const CVZAffairUnit&) = delete;
  CVZAffairUnit& operator=(const CVZAffairUnit&) = delete;

  virtual int GetAffairClassType() const { return 0; }
  CVZTimeVal GetTimeVal() const { return m_tTime; }
  int GetAffairType() const { return m_nAffair; }
  // Null when the affair was signed without text.
  const CVZString8* GetText() const { return m_pText.get(); }

 protected:
  void SetText(const CVZString8* text);

  CVZTimeVal m_tTime;
  std::unique_ptr<CVZString8> m_pText;
  int m_nAffair = 0;
};

// The timing record of one sent request.
class CVZAffairFrameDataUnit : public CVZAffairUnit {
 public:
  CVZAffairFrameDataUnit();
  CVZAffairFrameDataUnit(CVZTimeVal time, int affair, const char* text, int pageId, int expected,
                         uint32_t packetId, uint32_t type, const CVZArray<int>& ids);
  ~CVZAffairFrameDataUnit() override;

  int GetAffairClassType() const override { return 1; }

  // Keep a copy of the source's bytes; a null source leaves the record as it was.
  void CopyDataBuffer(const CVZSmartBuffer* source);
  void CopyAskText(const CVZSmartBuffer* source);
  CVZSmartBuffer* GetDataBuffer() const { return m_pDataPart.get(); }
  CVZSmartBuffer* GetAskText() const { return m_pAskText.get(); }
  // Becomes a copy of src (affair, text, time, ids, counts, type and both buffers); null is ignored.
  void CopyAffairFrameDataUnit(const CVZAffairFrameDataUnit* src);

  int GetPageId() const { return m_nPageId; }
  uint32_t GetPacketId() const { return m_nPacketId; }
  int GetExpected() const { return m_nExpected; }
  void SetExpected(int expected) { m_nExpected = expected; }
  const CVZArray<int>& GetInstanceIds() const { return m_aInstanceIds; }
  uint32_t GetRequestType() const { return m_nRequestType; }

 private:
  int m_nPageId = 0;
  uint32_t m_nPacketId = 0;
  int m_nExpected = 0;
  CVZArray<int> m_aInstanceIds;
  uint32_t m_nRequestType = 0;
  std::unique_ptr<CVZSmartBuffer> m_pDataPart;
  std::unique_ptr<CVZSmartBuffer> m_pAskText;
};

class CVZAffairAnalyzer {
 public:
  // Loads the mask from "affairlog.dat" and logs the start banner.
  CVZAffairAnalyzer();
  ~CVZAffairAnalyzer();
  CVZAffairAnalyzer(const CVZAffairAnalyzer&) = delete;
  CVZAffairAnalyzer& operator=(const CVZAffairAnalyzer&) = delete;

  // A numbered affair: logged when log or measure is set (measure compares with the kept start of
  // startAffair), kept as the start of its number when keep is set. Callable from any thread; lines
  // signed off the main thread are dropped by the log.
  void AddAffair(int affair, const char* text, int log, int keep, int measure, int startAffair);
  // Main thread: the timing record of a request sent with packetId.
  void AddAffair(const VZAffairRequest& request, uint32_t packetId);
  // Main thread: settles the timing records an answer belongs to.
  void AddAffair(const VZAffairAnswer& answer);

  // 1 and the pair for the next packet head, or 0 when there is nothing to report.
  int GetLastRequestAnswerTimeSpend(uint16_t& code, uint16_t& ms);
  void RemoveLastRequestRecode();
  void SignStartConnectServer();
  void SignEndConnectServer();
  void DestoryFrameDataAffairs();
  // The oldest record with that packet id, owned by the analyzer; null when none.
  CVZAffairFrameDataUnit* GetAffairFrameDataUnitWithId(unsigned long packetId) const;
  int GetFrameDataAffairCount() const { return m_aFrameData.GetSize(); }

  // The log class of an affair number (0 for numbers outside every class) and whether it is logged.
  static int GetLogType(int affair);
  int IsAbleToLog(int affair) const;
  // Sets (on != 0) or clears bits of the mask and writes "affairlog.dat".
  void SetOpenLog(int bits, int on);
  uint32_t GetOpenLog() const { return m_nOpenLog.load(); }
  int IsNeedCaluatePackageAns() const { return (m_nOpenLog.load() & kVZAffairLogPackage) ? 1 : 0; }
  int IsNeedCountPageNetSpeed() const { return (m_nOpenLog.load() & kVZAffairCountPageSpeed) ? 1 : 0; }

  int GetLogName(int kind, CVZString8& out) const;
  void WriteLogRightNow();
  void DeleteLogFile();
  void LogAverageRequestTime();
  // Empties out; 1 and the description of a listed affair number, else 0.
  static int GetAffairBaseDesc(int affair, CVZString8& out);

  // The decoding time between affairs 43 and 44 (page_speed.h).
  void RememberPageAnsTime(int affair, const char* text, int log, int measure, int startAffair);
  // Appends the speed report to report, adds it to the log and clears the statistics. The report is kept
  // whole, however long the statistics have grown.
  void WritePageSpeedLogAndClear(std::string& report);
  CVZPageSpeedStats& GetPageSpeedStats() { return *m_pStats; }

 private:
  void AddLogText(const std::string& text);
  // Milliseconds of a record as the timing pair reports it.
  static int64_t RecordMs(const CVZAffairFrameDataUnit& record, const CVZTimeVal& now);

  std::unique_ptr<CVZPageSpeedStats> m_pStats;
  CVZHashTable<CVZAffairUnit> m_StartedAffairs{1};
  CVZArrayPtr<CVZAffairFrameDataUnit> m_aFrameData;
  uint16_t m_nLastAnswerMs = 0;
  uint16_t m_nLastAnswerCode = 0;
  CVZTimeVal m_tCreateTime;
  CVZTimeVal m_tConnectStart;
  uint16_t m_nConnectMs = 0;
  int m_bConnectReported = 0;
  CVZString8 m_strLogName;
  CVZTime m_Time;
  std::atomic<uint32_t> m_nOpenLog{0};
  float m_fRequestSpanTotal = 0;
  int m_nRequestSpanCount = 0;
  // Numbered affairs come from worker threads too (socket connect and send).
  std::mutex m_StartedLock;
};

// The analyzer every caller reaches; the app frame registers the one it creates (null clears it, before
// the analyzer is deleted). Returns the analyzer registered before.
CVZAffairAnalyzer* VZSetAffairAnalyzer(CVZAffairAnalyzer* analyzer);
// The registered analyzer, null when none: then every function below does nothing.
CVZAffairAnalyzer* VZGetAffairAnalyzer();

void VZSignAffair(int affair, const char* text, int log, int keep, int measure, int startAffair);
void VZSignAffair(const VZAffairRequest& request, uint32_t packetId);
void VZSignAffair(const VZAffairAnswer& answer);

// The send path's timing pair: code and ms are preset to 0; 1 when a pair was given, which is then cleared
// so that it goes out once.
int VZTakeRequestTimingPair(uint16_t& code, uint16_t& ms);
// The same pair without clearing it (the session-open request).
int VZPeekRequestTimingPair(uint16_t& code, uint16_t& ms);
void VZSignStartConnectServer();
void VZSignEndConnectServer();
void VZDestroyFrameDataAffairs();

// Installs the kit's socket affair hook so the socket steps reach the registered analyzer; the app frame
// calls it at start-up. VZRemoveAffairHooks takes it out again.
void VZInstallAffairHooks();
void VZRemoveAffairHooks();

/*
 * Logs numbered communication events and measures how long page requests take to be answered.
 * Affairs arrive through VZSignAffair or the socket hook, become log lines, and may be kept so
 * that a later affair can be timed from them. A page request becomes a record counting the
 * components still to answer; matching answers lower the count, and the last one, or one past the
 * time limit, leaves a pair of page id and milliseconds for the timing functions to hand out. The
 * signing and timing functions reach the installed analyzer through an atomic pointer and have no
 * effect on timing without one.
 */
#include "config/affair_analyzer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "config/config_manager.h"
#include "config/loger.h"
#include "config/page_speed.h"
#include "kit/async_socket.h"
#include "kit/request_sections.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

namespace {

// The 8-bit text flag of the packet type word (the wire formats live in the communication layer).
constexpr uint32_t kPacketType8BitText = 0x01000000u;

constexpr char kStartBanner[] =
    "\r\n####################\r\n-----Application Started -----\r\n########################";
constexpr char kComparingTo[] = "|Comparing to:";
constexpr char kSpendTime[] = " | Spend Time:";
constexpr char kTooLong[] = "warning##time too long.\r\n";
constexpr char kAverageRequestTime[] =
    "\r\n######### Request page spend average time =%f ; request count=%d##########\r\n";
constexpr char kReqPageKey[] = "reqPage";

struct AffairDesc {
  int nAffair;
  const char* szDesc;
};

// The log texts of the affairs, trailing blanks included.
constexpr AffairDesc kAffairDescs[] = {
    {2, "[Socket Affair:CreateSocket]"},
    {3, "[Socket Affair:ConnectStart]"},
    {4, "[Socket Affair:Connect End With No Error]"},
    {5, "[Socket Affair:Connect End With Error]"},
    {6, "[Socket Affair:Connect call back success]"},
    {7, "[Socket Affair:Connect call back failed]"},
    {8, "[Socket Affair:Send Start]"},
    {9, "[Socket Affair:Send End Success] "},
    {10, "[Socket Affair:Send End Failed] "},
    {11, "[Socket Affair:CallBack OnReceive Start] "},
    {12, "[Socket Affair:Receive Begin] "},
    {13, "[Socket Affair:Receive End] "},
    {14, "[Socket Affair:CallBack OnReceive End]"},
    {15, "[Socket Affair:CallBack End With Error]"},
    {16, "[Socket Affair:Socket Close] "},
    {18, "[Session Affair:Session StartOpen] "},
    {19, "[Session Affair:Open Session Sucess]"},
    {20, "[Session Affair:End Session]"},
    {21, "[Session Affair:Start open Session with passport]"},
    {22, "[Session Affair:Start open Session without passport]"},
    {24, "[Communicat Affair:Connect Server Begin]"},
    {25, "[Communicat Affair:Connect Server Success] "},
    {26, "[Communicat Affair:Connect Server Fail] "},
    {27, "[Communicat Affair:OnSend start] "},
    {28, "[Communicat Affair:OnSend End] "},
    {29, "[Communicat Affair:OnReceive Start] "},
    {30, "[Communicat Affair:OnReceive End] "},
    {31, "[Communicat Affair:Send Failed] "},
    {32, "[Communicat Affair:Connect server time out] "},
    {33, "[Communicat Affair:Request page] "},
    {34, "[Communicat Affair:Receive page data] "},
    {43, "[Receive full package and start analze package] "},
    {44, "[Receive full package and end analze package] "},
};

const char* FindDesc(int affair) {
  for (const AffairDesc& d : kAffairDescs) {
    if (d.nAffair == affair) return d.szDesc;
  }
  return nullptr;
}

std::string TimeOfDay(const CVZTimeVal& t) {
  CVZString8 text;
  VZGetTimeString(text, t, VZ_TIME_STRING_PARMS_HMS, VZ_TIME_STRING_FORMAT_SEPARATED);
  return text.Ptr() ? std::string(text.Ptr()) : std::string();
}

std::string FormatText(const char* fmt, double value, int count) {
  char text[160];
  std::snprintf(text, sizeof text, fmt, value, count);
  return text;
}

// The request's text part as UTF-16 units: widened bytes for an 8-bit text, else little-endian units.
std::u16string RequestText(const CVZSmartBuffer& part, uint32_t type) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(part.GetBuffer());
  const int length = part.GetBufferLen();
  std::u16string text;
  if (!bytes || length <= 0) return text;
  if (type & kPacketType8BitText) {
    // The bytes are unsigned, so 0xE9 widens to 0x00E9 and not to a sign-extended 0xFFE9.
    text.assign(bytes, bytes + length);
  } else {
    text.reserve(static_cast<size_t>(length / 2));
    // Low byte first: 41 00 gives 0x0041. The i + 1 bound drops an odd last byte, so 5 bytes give
    // 2 units.
    for (int i = 0; i + 1 < length; i += 2)
      text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return text;
}

// The instance ids of the "reqPage=" line: the ids of the components the request asks for.
void ParseInstanceIds(const std::u16string& text, CVZArray<int>& ids) {
  const VZRequestSection lines = VZReadRequestLines(QString::fromStdU16String(text));
  const std::string* list = lines.Find(kReqPageKey);
  if (!list) return;
  size_t pos = 0;
  // For "12,,34" the empty middle piece is skipped and the ids are 12 and 34. The last piece moves
  // pos to size + 1, which ends the loop. A piece that does not start with a number counts as 0.
  while (pos <= list->size()) {
    size_t comma = list->find(',', pos);
    if (comma == std::string::npos) comma = list->size();
    if (comma > pos)
      ids.Add(static_cast<int>(std::strtol(list->substr(pos, comma - pos).c_str(), nullptr, 10)));
    pos = comma + 1;
  }
}

std::atomic<CVZAffairAnalyzer*> g_pAffairAnalyzer{nullptr};

// Looks the analyzer up at each call through VZSignAffair, so the installed analyzer can change
// while the hook stays.
void SocketAffairHook(int affair, const char* text, int log, int keep, int measure, int startAffair) {
  VZSignAffair(affair, text, log, keep, measure, startAffair);
}

}  // namespace

bool VZAffairIsUntimedPacketId(uint32_t packetId) {
  // As signed values 0xFFFFFFFF, 0xFFFFFFFE and 0xFFFFFFFC are -1, -2 and -4; -3 is not among them
  // and is timed.
  const int32_t id = static_cast<int32_t>(packetId);
  return id == -1 || id == -2 || id == -4 || id == 0x7FFFFFFF;
}

bool VZAffairIsUntimedPageId(int64_t pageId) {
  return (pageId >= 1 && pageId <= 1999) || (pageId >= 3001 && pageId <= 65000);
}

// Adds the microsecond difference to the whole seconds: from 10 s 200000 us to 12 s 700000 us is
// 2000 + 500 = 2500 ms. The fraction of a millisecond is cut, and a negative sum gives 0.
int64_t VZAffairElapsedMs(const CVZTimeVal& from, const CVZTimeVal& to) {
  const uint32_t seconds = to.m_nSecondByRelative - from.m_nSecondByRelative;
  const uint32_t wholeMs = seconds * 1000u;
  const double ms = static_cast<double>(wholeMs) +
                    static_cast<double>(to.m_nUSecondOnExact - from.m_nUSecondOnExact) / 1000.0;
  return ms > 0 ? static_cast<int64_t>(ms) : 0;
}

float VZAffairElapsedSeconds(const CVZTimeVal& from, const CVZTimeVal& to) {
  const uint32_t seconds = to.m_nSecondByRelative - from.m_nSecondByRelative;
  const double value = static_cast<double>(seconds) +
                       static_cast<double>(to.m_nUSecondOnExact - from.m_nUSecondOnExact) / 1000000.0;
  return value > 0 ? static_cast<float>(value) : 0.0f;
}

// ---- CVZAffairUnit

CVZAffairUnit::CVZAffairUnit(CVZTimeVal time, int affair, const char* text)
    : m_tTime(time), m_nAffair(affair) {
  if (text) {
    m_pText = std::make_unique<CVZString8>();
    *m_pText = text;
  }
}

CVZAffairUnit::~CVZAffairUnit() = default;

// The old text is freed before the copy is made, so text must not be this unit's own.
void CVZAffairUnit::SetText(const CVZString8* text) {
  m_pText.reset();
  if (text) m_pText = std::make_unique<CVZString8>(*text);
}

// ---- CVZAffairFrameDataUnit

CVZAffairFrameDataUnit::CVZAffairFrameDataUnit()
    : CVZAffairUnit(CVZTimeVal(), kVZAffairRequestPage, nullptr) {}

CVZAffairFrameDataUnit::CVZAffairFrameDataUnit(CVZTimeVal time, int affair, const char* text, int pageId,
                                               int expected, uint32_t packetId, uint32_t type,
                                               const CVZArray<int>& ids)
    : CVZAffairUnit(time, affair, text),
      m_nPageId(pageId),
      m_nPacketId(packetId),
      m_nExpected(expected),
      m_aInstanceIds(ids),
      m_nRequestType(type) {}

CVZAffairFrameDataUnit::~CVZAffairFrameDataUnit() = default;

namespace {

std::unique_ptr<CVZSmartBuffer> CopyOf(const CVZSmartBuffer& source) {
  auto copy = std::make_unique<CVZSmartBuffer>(kVZSmartBufferMinStep);
  if (source.GetBufferLen() > 0) copy->Append(source.GetBuffer(), source.GetBufferLen());
  return copy;
}

}  // namespace

void CVZAffairFrameDataUnit::CopyDataBuffer(const CVZSmartBuffer* source) {
  if (source) m_pDataPart = CopyOf(*source);
}

void CVZAffairFrameDataUnit::CopyAskText(const CVZSmartBuffer* source) {
  if (source) m_pAskText = CopyOf(*source);
}

void CVZAffairFrameDataUnit::CopyAffairFrameDataUnit(const CVZAffairFrameDataUnit* src) {
  // Copying onto itself must stop here: SetText would free the text it is about to read.
  if (!src || src == this) return;
  m_nAffair = src->m_nAffair;
  SetText(src->m_pText.get());
  m_tTime = src->m_tTime;
  m_nPageId = src->m_nPageId;
  m_nPacketId = src->m_nPacketId;
  m_nExpected = src->m_nExpected;
  m_aInstanceIds = src->m_aInstanceIds;
  m_nRequestType = src->m_nRequestType;
  m_pDataPart = src->m_pDataPart ? CopyOf(*src->m_pDataPart) : nullptr;
  m_pAskText = src->m_pAskText ? CopyOf(*src->m_pAskText) : nullptr;
}

// ---- CVZAffairAnalyzer

CVZAffairAnalyzer::CVZAffairAnalyzer() : m_pStats(std::make_unique<CVZPageSpeedStats>()) {
  m_strLogName = kVZAffairLogName;
  std::unique_ptr<CVZSmartBuffer> mask(
      CVZFile::CreateBufFromFile(kVZAffairMaskFile, 0, kVZAffairMaskFileSize));
  // Only a file of the exact size changes the mask; otherwise m_nOpenLog keeps its initial value.
  // The lowest byte comes first, as SetOpenLog writes it: 05 01 00 00 reads as 0x105.
  if (mask && mask->GetBufferLen() == kVZAffairMaskFileSize) {
    const auto* b = reinterpret_cast<const unsigned char*>(mask->GetBuffer());
    m_nOpenLog = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                 (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  m_tCreateTime = m_Time.GetCurrentLocalTime();
  AddLogText(TimeOfDay(m_tCreateTime) + kStartBanner);
}

CVZAffairAnalyzer::~CVZAffairAnalyzer() {
  m_aFrameData.DestroyAll();
}

void CVZAffairAnalyzer::AddLogText(const std::string& text) {
  if (text.empty()) return;
  if (CVZLoger* log = VZGetLoger(m_strLogName.Ptr())) log->AddLogBuf(text.c_str());
}

int CVZAffairAnalyzer::GetLogType(int affair) {
  if (affair >= 2 && affair <= 16) return kVZAffairLogSocket;
  if (affair >= 18 && affair <= 22) return kVZAffairLogSession;
  if (affair >= 24 && affair <= 34) return kVZAffairLogCommunicate;
  if (affair >= 37 && affair <= 40) return kVZAffairLogOther;
  if (affair == kVZAffairPackageStart || affair == kVZAffairPackageEnd) return kVZAffairLogPackage;
  return 0;
}

int CVZAffairAnalyzer::IsAbleToLog(int affair) const {
  const uint32_t type = static_cast<uint32_t>(GetLogType(affair));
  // Type 0 needs no bits, so an affair in no group passes under any mask. With mask 5, a type of 4
  // passes (5 & 4 is 4) and a type of 2 does not.
  return (m_nOpenLog.load() & type) == type ? 1 : 0;
}

int CVZAffairAnalyzer::GetAffairBaseDesc(int affair, CVZString8& out) {
  out.Empty();
  const char* desc = FindDesc(affair);
  if (!desc) return 0;
  out = desc;
  return 1;
}

// log or measure asks for a log line, keep stores this affair as a later start, and measure
// compares it with the kept startAffair. An affair whose group is switched off is dropped whole,
// so it cannot serve as a start either.
void CVZAffairAnalyzer::AddAffair(int affair, const char* text, int log, int keep, int measure,
                                  int startAffair) {
  if (!IsAbleToLog(affair)) return;
  // This branch comes before the lock because RememberPageAnsTime takes m_StartedLock itself, and
  // one thread must not lock a std::mutex twice.
  if (affair == kVZAffairPackageStart || affair == kVZAffairPackageEnd) {
    RememberPageAnsTime(affair, text, log, measure, startAffair);
    return;
  }
  std::lock_guard<std::mutex> lock(m_StartedLock);
  const CVZTimeVal now = m_Time.GetCurrentLocalTime();
  std::string line;
  if (log || measure) {
    line = TimeOfDay(now);
    if (const char* desc = FindDesc(affair)) line.append(desc).append("\r\n");
    if (text) line.append(" (desc:").append(text).append(")\r\n");
  }
  if (measure) {
    if (CVZAffairUnit* start = m_StartedAffairs.FindObj(startAffair)) {
      const float seconds = VZAffairElapsedSeconds(start->GetTimeVal(), now);
      line.append(kComparingTo);
      if (const char* desc = FindDesc(startAffair)) line.append(desc);
      char spend[64];
      std::snprintf(spend, sizeof spend, "%f", static_cast<double>(seconds));
      line.append(kSpendTime).append(spend).append("\r\n");
      if (seconds >= kVZAffairSlowSeconds) line.append(kTooLong);
      if (affair == kVZAffairReceivePageData) {
        m_fRequestSpanTotal += seconds;
        ++m_nRequestSpanCount;
      }
    }
  }
  AddLogText(line);
  // Kept last, after the lookup above, so an affair that names itself as its start is measured
  // from its earlier occurrence.
  if (keep) m_StartedAffairs.Add(affair, new CVZAffairUnit(now, affair, text));
}

// Opens a timing record for a page request. Its expected count starts at the number of ids in the
// request text, and the overload for answers counts it down by packet id and instance id.
void CVZAffairAnalyzer::AddAffair(const VZAffairRequest& request, uint32_t packetId) {
  if (VZAffairIsUntimedPacketId(packetId) || VZAffairIsUntimedPageId(request.nPageId)) return;
  if (!request.pTextPart || request.pTextPart->GetBufferLen() <= 0) return;
  const std::u16string text = RequestText(*request.pTextPart, request.nType);
  CVZArray<int> ids;
  ParseInstanceIds(text, ids);
  const CVZTimeVal now = m_Time.GetCurrentLocalTime();
  // Until the first UI event there is no action to measure from.
  const int64_t actionMs = g_actionTime.m_nSecondByRelative ? VZAffairElapsedMs(g_actionTime, now) : 0;
  g_hasGotopage = 0;
  if (request.nPageId <= 0) return;
  const int pageId = static_cast<int>(request.nPageId);
  auto* record = new CVZAffairFrameDataUnit(now, kVZAffairRequestPage, nullptr, pageId, ids.GetSize(),
                                            packetId, request.nType, ids);
  record->CopyDataBuffer(request.pDataPart);
  record->CopyAskText(request.pTextPart);
  // On failure the array has not taken the record, so it is freed here and the request stays out
  // of the statistics.
  if (!m_aFrameData.Add(record)) {
    delete record;
    return;
  }
  if (IsNeedCountPageNetSpeed()) {
    m_pStats->RecordPageData(text, ids, pageId, packetId,
                             static_cast<int>(std::min<int64_t>(actionMs, INT32_MAX)), now);
  }
  // A new request discards the last finished pair: with m_nLastAnswerMs at 0,
  // GetLastRequestAnswerTimeSpend passes over it to the pending records.
  m_nLastAnswerMs = 0;
  m_nLastAnswerCode = static_cast<uint16_t>(pageId);
}

// From the limit on, the real time is replaced by the limit plus the number of answers already in:
// with 5 ids and 2 still expected it is the limit + 3.
int64_t CVZAffairAnalyzer::RecordMs(const CVZAffairFrameDataUnit& record, const CVZTimeVal& now) {
  int64_t ms = VZAffairElapsedMs(record.GetTimeVal(), now);
  if (ms >= kVZAffairAnswerLimitMs) {
    ms = kVZAffairAnswerLimitMs + (record.GetInstanceIds().GetSize() - record.GetExpected());
  }
  return ms;
}

void CVZAffairAnalyzer::AddAffair(const VZAffairAnswer& answer) {
  if (VZAffairIsUntimedPacketId(answer.nPacketId)) return;
  const CVZTimeVal now = m_Time.GetCurrentLocalTime();
  // Runs backwards so that removing a record does not shift the ones still to visit. The loop goes
  // on after a counted answer, so another record with the same packet and instance id is counted
  // too.
  for (int i = m_aFrameData.GetSize() - 1; i >= 0; --i) {
    CVZAffairFrameDataUnit* record = m_aFrameData.GetAt(i);
    if (!record || record->GetPacketId() != answer.nPacketId ||
        record->GetInstanceIds().Find(answer.nInstanceId) < 0) {
      continue;
    }
    if (record->GetInstanceIds().GetSize() == 0 || record->GetExpected() < 1) {
      m_aFrameData.RemoveAtAndDestroyElem(i);
      break;
    }
    // Taken before the count drops, so a late answer does not count itself.
    const int64_t ms = RecordMs(*record, now);
    record->SetExpected(record->GetExpected() - 1);
    // The record ends with its last expected answer or with the first one past the limit; later
    // answers no longer find it.
    if (record->GetExpected() == 0 || ms >= kVZAffairAnswerLimitMs) {
      m_nLastAnswerCode = static_cast<uint16_t>(record->GetPageId());
      m_nLastAnswerMs = static_cast<uint16_t>(ms);
      m_aFrameData.RemoveAtAndDestroyElem(i);
    }
  }
  if (IsNeedCountPageNetSpeed()) m_pStats->CountAnswer(answer, now);
}

// Looks for a pair in this order: the connect time, the last finished request, then a pending
// record that is complete or past its limit. The connect time is given out once and a pending
// record is destroyed as it is reported, so the call changes state. When it returns 0, code and ms
// are untouched.
int CVZAffairAnalyzer::GetLastRequestAnswerTimeSpend(uint16_t& code, uint16_t& ms) {
  if (m_nConnectMs != 0 && !m_bConnectReported) {
    m_bConnectReported = 1;
    code = kVZAffairTimingCodeConnect;
    ms = m_nConnectMs;
    return 1;
  }
  if (VZAffairIsUntimedPageId(m_nLastAnswerCode)) {
    VZ_ASSERT_FAIL();
    return 1;
  }
  if (m_nLastAnswerMs != 0 && m_nLastAnswerCode != 0) {
    code = m_nLastAnswerCode;
    ms = m_nLastAnswerMs;
    return 1;
  }
  const CVZTimeVal now = m_Time.GetCurrentLocalTime();
  for (int i = m_aFrameData.GetSize() - 1; i >= 0; --i) {
    CVZAffairFrameDataUnit* record = m_aFrameData.GetAt(i);
    // A record without instance ids can never be matched by an answer, so it is dropped
    // unreported.
    if (!record || record->GetExpected() < 0 || record->GetInstanceIds().GetSize() == 0) {
      m_aFrameData.RemoveAtAndDestroyElem(i);
      continue;
    }
    const int64_t spent = RecordMs(*record, now);
    if (record->GetExpected() == 0 || spent >= kVZAffairAnswerLimitMs) {
      code = static_cast<uint16_t>(record->GetPageId());
      ms = static_cast<uint16_t>(spent);
      m_aFrameData.RemoveAtAndDestroyElem(i);
      return 1;
    }
  }
  return 0;
}

void CVZAffairAnalyzer::RemoveLastRequestRecode() {
  m_nLastAnswerCode = 0;
  m_nLastAnswerMs = 0;
}

void CVZAffairAnalyzer::SignStartConnectServer() {
  m_tConnectStart = m_Time.GetCurrentLocalTime();
}

void CVZAffairAnalyzer::SignEndConnectServer() {
  const CVZTimeVal now = m_Time.GetCurrentLocalTime();
  // Signed seconds let a clock that was set back come out negative; the range test then drops the
  // result and m_nConnectMs keeps its earlier value. A gain of 3 s and 250000 us gives 3000 + 250
  // = 3250 ms.
  const double seconds = static_cast<double>(static_cast<int64_t>(now.m_nSecondByRelative) -
                                             m_tConnectStart.m_nSecondByRelative);
  const double ms = seconds * 1000.0 +
                    static_cast<double>(now.m_nUSecondOnExact - m_tConnectStart.m_nUSecondOnExact) / 1000.0;
  if (ms >= 0 && ms < kVZAffairAnswerLimitMs) m_nConnectMs = static_cast<uint16_t>(ms);
}

// Forgets the requests in flight; their later answers match no record, though the statistics may
// still count them.
void CVZAffairAnalyzer::DestoryFrameDataAffairs() {
  m_aFrameData.DestroyAll();
}

// Returns the first match by index. The array still owns it, so the pointer ends with the record.
// Only the low 32 bits of packetId are compared where unsigned long is wider.
CVZAffairFrameDataUnit* CVZAffairAnalyzer::GetAffairFrameDataUnitWithId(unsigned long packetId) const {
  for (int i = 0; i < m_aFrameData.GetSize(); ++i) {
    CVZAffairFrameDataUnit* record = m_aFrameData.GetAt(i);
    if (record && record->GetPacketId() == static_cast<uint32_t>(packetId)) return record;
  }
  return nullptr;
}

void CVZAffairAnalyzer::SetOpenLog(int bits, int on) {
  const uint32_t mask = static_cast<uint32_t>(bits);
  // fetch_or and fetch_and return the old mask, so the change is applied again to get the new one:
  // an old mask of 5 gives 7 with bits 2 on, and 1 with bits 4 off.
  const uint32_t value = on ? (m_nOpenLog.fetch_or(mask) | mask) : (m_nOpenLog.fetch_and(~mask) & ~mask);
  CVZFile file;
  // A file that does not open is created, closed and opened again for writing. If that fails too,
  // the new mask holds in memory only.
  if (!file.Open(kVZAffairMaskFile, VZ_OPEN_READWRITE)) {
    if (file.Create(kVZAffairMaskFile)) file.Close();
    file.Open(kVZAffairMaskFile, VZ_OPEN_READWRITE);
  }
  if (!file.IsOpen()) return;
  const unsigned char bytes[kVZAffairMaskFileSize] = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  file.SeekToBegin();
  file.Write(bytes, sizeof bytes);
  file.Close();
}

int CVZAffairAnalyzer::GetLogName(int, CVZString8& out) const {
  out = m_strLogName;
  return 1;
}

void CVZAffairAnalyzer::WriteLogRightNow() {
  if (CVZLoger* log = VZGetLoger(m_strLogName.Ptr())) log->WriteLog(1);
}

void CVZAffairAnalyzer::DeleteLogFile() {
  CVZFile::Remove(m_strLogName.Ptr());
}

void CVZAffairAnalyzer::LogAverageRequestTime() {
  // Avoids a division by zero. The totals are not cleared here, so a later average still includes
  // these requests; 3 s over 4 requests gives 0.75.
  if (m_nRequestSpanCount <= 0) return;
  AddLogText(FormatText(kAverageRequestTime, static_cast<double>(m_fRequestSpanTotal / m_nRequestSpanCount),
                        m_nRequestSpanCount));
}

// Times a package from its start to its end: a call without measure stores the start when log is
// set, and a call with measure takes the time since startAffair. The result goes to the page
// statistics, not to the log.
void CVZAffairAnalyzer::RememberPageAnsTime(int affair, const char* text, int log, int measure,
                                            int startAffair) {
  if (!IsNeedCaluatePackageAns()) return;
  std::lock_guard<std::mutex> lock(m_StartedLock);
  const CVZTimeVal now = m_Time.GetCurrentLocalTime();
  if (!measure) {
    if (log) m_StartedAffairs.Add(affair, new CVZAffairUnit(now, affair, text));
    return;
  }
  CVZAffairUnit* start = m_StartedAffairs.FindObj(startAffair);
  if (!start) return;
  const int64_t ms = VZAffairElapsedMs(start->GetTimeVal(), now);
  // Removed once its time is read, so a start is not measured again by a second end.
  m_StartedAffairs.Remove(startAffair);
  m_pStats->AddPackageTime(static_cast<int>(std::min<int64_t>(ms, INT32_MAX)));
}

void CVZAffairAnalyzer::WritePageSpeedLogAndClear(std::string& report) {
  m_pStats->BuildReportAndClear(report);
  AddLogText(report);
}

// ---- registration and the free functions

CVZAffairAnalyzer* VZSetAffairAnalyzer(CVZAffairAnalyzer* analyzer) {
  // Only the pointer is swapped, and no analyzer is deleted here. The destructor does not clear
  // this pointer, so the owner must install null or another analyzer before deleting the installed
  // one.
  return g_pAffairAnalyzer.exchange(analyzer);
}

CVZAffairAnalyzer* VZGetAffairAnalyzer() {
  return g_pAffairAnalyzer.load();
}

void VZSignAffair(int affair, const char* text, int log, int keep, int measure, int startAffair) {
  if (CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer())
    analyzer->AddAffair(affair, text, log, keep, measure, startAffair);
}

void VZSignAffair(const VZAffairRequest& request, uint32_t packetId) {
  if (CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer()) analyzer->AddAffair(request, packetId);
}

void VZSignAffair(const VZAffairAnswer& answer) {
  if (CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer()) analyzer->AddAffair(answer);
}

int VZTakeRequestTimingPair(uint16_t& code, uint16_t& ms) {
  // GetLastRequestAnswerTimeSpend can leave the outputs unwritten, so they start at 0.
  code = 0;
  ms = 0;
  CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer();
  if (!analyzer || !analyzer->GetLastRequestAnswerTimeSpend(code, ms)) return 0;
  analyzer->RemoveLastRequestRecode();
  return 1;
}

int VZPeekRequestTimingPair(uint16_t& code, uint16_t& ms) {
  code = 0;
  ms = 0;
  CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer();
  // The finished pair is not cleared here, so the next call can return it again.
  return analyzer ? analyzer->GetLastRequestAnswerTimeSpend(code, ms) : 0;
}

void VZSignStartConnectServer() {
  if (CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer()) analyzer->SignStartConnectServer();
}

void VZSignEndConnectServer() {
  if (CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer()) analyzer->SignEndConnectServer();
}

void VZDestroyFrameDataAffairs() {
  if (CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer()) analyzer->DestoryFrameDataAffairs();
}

void VZInstallAffairHooks() {
  // Can run before an analyzer is installed: VZSignAffair drops the events while there is none.
  VZSetSocketAffairHook(&SocketAffairHook);
}

void VZRemoveAffairHooks() {
  VZSetSocketAffairHook(nullptr);
}

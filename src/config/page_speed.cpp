/*
 * Measures how long page requests take and writes the result as a text report. RecordPageData
 * stores a start time and packet id under each request's instance id; CountAnswer finds that entry
 * when an answer comes and adds the elapsed time to the totals kept for the instance.
 * AddPackageTime gathers decoding times separately, under the instance named by a global.
 * BuildReportAndClear averages everything, sorts the averages into levels and empties the three
 * tables. An answer is counted only if its request was recorded since the last report.
 */
#include "config/page_speed.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "kit/request_sections.h"

CVZTimeVal g_actionTime;
int g_hasGotopage = 0;
// CountAnswer reads this at the moment an answer is counted and stores it as that sample's send
// size.
int g_sendDataSize = 0;
// AddPackageTime takes the size and the instance id from these two globals, so both must be set
// before it is called.
int g_curAnalzeDataSize = 0;
int g_curAnalzeInstanceId = 0;
double g_drawTimeFenshi = 0;
int g_drawCountFenshi = 0;
double g_drawTimeKLine = 0;
int g_drawCountKLine = 0;

namespace {

constexpr char kTooBig[] = "=========> too big <===========\r\n";
constexpr char kRangeLine[] = "\r\n range ===========> %d < %d ms <================== ";
constexpr char kLevelEntry[] = " %d(%dms) ";
constexpr char kPageLine[] =
    "\r\nFrameid(%d) nProtocalId(%d) action spend avarage time(%d(ms)) receive data(avarage size=%d) spend "
    "avarage time=%d(ms) in %d times";
constexpr char kSlowAnswerHead[] = "\r\nexception speed list [packageId + out of average speed 30 ms]:";
// The %x conversions take an unsigned value, which is why the ids, stored as int, are cast back
// where these entries are printed.
constexpr char kSlowAnswerEntry[] = "[0x%x %d]";
constexpr char kSlowActionHead[] =
    "\r\nexception action speed list [packageId + out of average speed 30 ms]:";
constexpr char kSlowActionEntry[] = "0x%x %d";
constexpr char kEveryHead[] =
    "\r\n::::::::::::::::::!!!!!!!!!!!!!! Every Speed Level !!!!!!!!!!!!!!!:::::::::::::::\r\n";
constexpr char kEveryEntry[] =
    "\r\nFrameid(%d)  nProtocalId(%d) sendData(Size=%d) receivedata(size=%d) spendtime=%d(ms)";
constexpr char kPackageLine[] =
    "\r\nnProtocalId(%d) do unpackage data(avarage size=%d) spend avarage time=%d(ms) in %d times";
constexpr char kFenshiLine[] = "\r\nFenshi draw spend avarage time=%d(ms) in %d times";
constexpr char kKLineLine[] = "\r\nKLine draw spend avarage time=%d(ms) in %d times";
constexpr char kReceiveLevelHead[] = "Speed Level !!!!!!!!!!!!!!!:::::::::::::::\r\n";
constexpr char kActionLevelHead[] = "Action Speed Level !!!!!!!!!!!!!!!:::::::::::::::\r\n";
constexpr char kDecodeLevelHead[] = "\r\nDo unpacket spend time Level !!!!!!!!!!!!!!!:::::::::::::::";

// The attribute makes the compiler check the arguments against the format; 2 and 3 are the
// positions of the format and of the first value, counted from 1.
void AppendFormat(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string& out, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  int n = std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, not what it wrote. A text of 600
  // characters leaves 511 in the buffer plus the terminator, so 511 are appended. A negative
  // result means failure and adds nothing.
  if (n > 0) out.append(text, static_cast<size_t>(n < static_cast<int>(sizeof text) ? n : sizeof text - 1));
}

// Gives 0 when nothing was counted, which avoids a division by zero. The fraction is dropped: 100
// ms over 3 samples is 33.
int Average(int64_t total, int count) {
  return count > 0 ? static_cast<int>(total / count) : 0;
}

// 31 texts, one per level of width ms; the last one gathers everything from 30 widths on.
class CLevels {
 public:
  // The width must not be 0, since Add divides by it. The last text starts with the too-big mark,
  // so that mark is printed ahead of its entries.
  explicit CLevels(int width) : m_nWidth(width), m_aTexts(kVZSpeedLevelCount) {
    m_aTexts[kVZSpeedLevelCount - 1] = kTooBig;
  }

  void Add(int id, int averageMs) {
    // With a width of 10, an average of 25 gives level 2, printed under 20 < 30. The clamps below
    // keep the index valid: a negative result goes to level 0, and 5000 ms, which would be level
    // 500, goes to level 30.
    int level = averageMs / m_nWidth;
    if (level < 0) level = 0;
    if (level >= kVZSpeedLevelCount - 1) level = kVZSpeedLevelCount - 1;
    AppendFormat(m_aTexts[static_cast<size_t>(level)], kLevelEntry, id, averageMs);
  }

  void AppendTo(std::string& report) const {
    for (int k = 0; k < kVZSpeedLevelCount; ++k) {
      AppendFormat(report, kRangeLine, m_nWidth * k, m_nWidth * k + m_nWidth);
      report.append(m_aTexts[static_cast<size_t>(k)]);
    }
  }

 private:
  int m_nWidth;
  std::vector<std::string> m_aTexts;
};

}  // namespace

// ---- CVZAffairPageDataUnit

CVZAffairPageDataUnit::CVZAffairPageDataUnit(CVZTimeVal time, int affair, const char* text, int pageId,
                                             int instanceId, uint32_t packetId)
    : CVZAffairUnit(time, affair, text),
      m_nInstanceId(instanceId),
      m_nPacketId(packetId),
      m_nPageId(pageId) {}

// ---- CVZPageSpeed

void CVZPageSpeed::AddMsg(int actionMs, int receiveMs, int dataSize, int frameId, uint32_t packetId,
                          int sendSize) {
  // A sample over the limit stays out of the totals so that it cannot distort the averages, but it
  // still reaches the lists below.
  if (receiveMs <= kVZSpeedCountLimitMs) {
    m_nActionTimeTotal += actionMs;
    m_nReceiveTimeTotal += receiveMs;
    ++m_nReceiveCount;
    m_nDataSizeTotal += dataSize;
    m_nFrameId = frameId;
  }
  if (m_nReceiveCount > 0) {
    // The average already includes this sample if it was within the limit. After one answer of 100
    // ms, one of 200 ms makes the average 150 and is noted as slow; a first answer equals its own
    // average and is not.
    if (receiveMs > GetAvarageSpeed()) {
      m_aSlowAnswerIds.Add(static_cast<int>(packetId));
      m_aSlowAnswerTimes.Add(receiveMs);
    }
    if (actionMs > GetAvarageActionSpeed() + kVZSpeedSlowActionSlackMs) {
      m_aSlowActionIds.Add(static_cast<int>(packetId));
      m_aSlowActionTimes.Add(actionMs);
    }
  }
  // These three arrays grow together, so one index reads the same answer in all of them. The pairs
  // of slow ids and times rely on the same rule.
  m_aReceiveTimes.Add(receiveMs);
  m_aDataSizes.Add(dataSize);
  m_aSendSizes.Add(sendSize);
}

int CVZPageSpeed::GetAvarageSpeed() const {
  return Average(m_nReceiveTimeTotal, m_nReceiveCount);
}

int CVZPageSpeed::GetAvarageDataSize() const {
  return Average(m_nDataSizeTotal, m_nReceiveCount);
}

int CVZPageSpeed::GetAvarageActionSpeed() const {
  return Average(m_nActionTimeTotal, m_nReceiveCount);
}

// ---- CVZPackageAnsTime

void CVZPackageAnsTime::AddMsg(int ms, int dataSize, int instanceId) {
  // Unlike the page totals, a decoding time over the limit leaves no trace at all.
  if (ms > kVZSpeedCountLimitMs) return;
  m_nTimeTotal += ms;
  m_nDataSizeTotal += dataSize;
  ++m_nReceiveCount;
  m_nInstanceId = instanceId;
}

int CVZPackageAnsTime::GetAvarageSpeed() const {
  return Average(m_nTimeTotal, m_nReceiveCount);
}

int CVZPackageAnsTime::GetAvarageDataSize() const {
  return Average(m_nDataSizeTotal, m_nReceiveCount);
}

// ---- CVZPageSpeedStats

CVZPageSpeedStats::CVZPageSpeedStats() = default;

void CVZPageSpeedStats::RecordPageData(const std::u16string& text, const CVZArray<int>& ids, int pageId,
                                       uint32_t packetId, int actionMs, const CVZTimeVal& now) {
  const std::vector<VZRequestSection> sections = VZReadRequestSections(QString::fromStdU16String(text));
  for (int i = 0; i < ids.GetSize(); ++i) {
    const int id = ids.GetAt(i);
    if (id <= 0) continue;
    // The section "[id]" whose first line is the request id ("id=…").
    const std::string name = std::to_string(id);
    auto section = std::find_if(sections.begin(), sections.end(), [&](const VZRequestSection& s) {
      // The emptiness test must come before front(), which is undefined on an empty list.
      return s.name == name && !s.values.empty() && s.values.front().first == kVZKeyId;
    });
    if (section == sections.end()) continue;
    auto* data = new CVZAffairPageDataUnit(now, kVZAffairRequestPage, nullptr, pageId, id, packetId);
    // strtol gives 0 when the value does not start with a number, and CountAnswer ignores entries
    // whose protocol id is 0.
    data->SetProtocalId(static_cast<int>(std::strtol(section->values.front().second.c_str(), nullptr, 10)));
    data->SetActionSpendTime(actionMs);
    m_PageData.Add(id, data);
  }
}

void CVZPageSpeedStats::CountAnswer(const VZAffairAnswer& answer, const CVZTimeVal& now) {
  CVZAffairPageDataUnit* data = m_PageData.FindObj(answer.nInstanceId);
  // The packet id must match too, or an answer to another request of the same instance would be
  // timed from this request's start.
  if (!data || data->GetProtocalId() == 0 || data->GetInstanceId() != answer.nInstanceId ||
      data->GetPacketId() != answer.nPacketId) {
    return;
  }
  const int64_t receiveMs = VZAffairElapsedMs(data->GetTimeVal(), now);
  CVZPageSpeed* speed = m_PageSpeeds.FindObj(answer.nInstanceId);
  if (!speed) {
    speed = new CVZPageSpeed(data->GetProtocalId());
    // If the table refuses the object, it is still owned here and must be deleted before leaving.
    if (!m_PageSpeeds.Add(answer.nInstanceId, speed)) {
      delete speed;
      return;
    }
  }
  // The sum is made in 64 bits and then capped, as is the elapsed time: 3000000000 becomes
  // 2147483647 instead of wrapping to a negative int.
  const int64_t size = static_cast<int64_t>(answer.nDataLength) + kVZSpeedAnswerHeadSize;
  speed->AddMsg(data->GetActionSpendTime(), static_cast<int>(std::min<int64_t>(receiveMs, INT32_MAX)),
                static_cast<int>(std::min<int64_t>(size, INT32_MAX)), static_cast<int>(answer.nPageId),
                answer.nPacketId, g_sendDataSize);
}

void CVZPageSpeedStats::AddPackageTime(int ms) {
  CVZPackageAnsTime* times = m_PackageTimes.FindObj(g_curAnalzeInstanceId);
  if (!times) {
    times = new CVZPackageAnsTime();
    if (!m_PackageTimes.Add(g_curAnalzeInstanceId, times)) {
      delete times;
      return;
    }
  }
  times->AddMsg(ms, g_curAnalzeDataSize, g_curAnalzeInstanceId);
}

void CVZPageSpeedStats::BuildReportAndClear(std::string& report) {
  CLevels receive(kVZSpeedReceiveLevelMs);
  CLevels action(kVZSpeedActionLevelMs);
  CLevels decode(kVZSpeedDecodeLevelMs);

  for (auto* item = m_PageSpeeds.GetFirstHashItem(); item; item = m_PageSpeeds.GetNextHashItem(item)) {
    const CVZPageSpeed* speed = item->m_pValue;
    if (!speed) continue;
    // Averages are fixed here, once all answers are in. The slow lists were filled against the
    // average of their moment, so each entry is tested again below and printed as its excess: 180
    // ms against 100 shows 80, if that passes the margin.
    const int average = speed->GetAvarageSpeed();
    const int averageAction = speed->GetAvarageActionSpeed();
    AppendFormat(report, kPageLine, speed->GetFrameId(), speed->GetPageId(), averageAction,
                 speed->GetAvarageDataSize(), average, speed->GetReceiveCount());
    if (speed->m_aSlowAnswerIds.GetSize() > 0) {
      report.append(kSlowAnswerHead);
      for (int i = 0; i < speed->m_aSlowAnswerIds.GetSize(); ++i) {
        const int ms = speed->m_aSlowAnswerTimes.GetAt(i);
        if (ms > average + kVZSpeedReportMarginMs) {
          AppendFormat(report, kSlowAnswerEntry, static_cast<unsigned>(speed->m_aSlowAnswerIds.GetAt(i)),
                       ms - average);
        }
      }
    }
    if (speed->m_aSlowActionIds.GetSize() > 0) {
      report.append(kSlowActionHead);
      for (int i = 0; i < speed->m_aSlowActionIds.GetSize(); ++i) {
        const int ms = speed->m_aSlowActionTimes.GetAt(i);
        if (ms > averageAction + kVZSpeedReportMarginMs) {
          AppendFormat(report, kSlowActionEntry, static_cast<unsigned>(speed->m_aSlowActionIds.GetAt(i)),
                       ms - averageAction);
        }
      }
    }
    report.append(kEveryHead);
    for (int i = 0; i < speed->m_aReceiveTimes.GetSize(); ++i) {
      AppendFormat(report, kEveryEntry, speed->GetFrameId(), speed->GetPageId(), speed->m_aSendSizes.GetAt(i),
                   speed->m_aDataSizes.GetAt(i), speed->m_aReceiveTimes.GetAt(i));
    }
    receive.Add(speed->GetPageId(), average);
    action.Add(speed->GetPageId(), averageAction);
  }

  for (auto* item = m_PackageTimes.GetFirstHashItem(); item; item = m_PackageTimes.GetNextHashItem(item)) {
    const CVZPackageAnsTime* times = item->m_pValue;
    if (!times) continue;
    // Decoding times carry only the instance id, so the protocol id is looked up among the
    // recorded requests. Without an entry the line shows 0.
    const CVZAffairPageDataUnit* data = m_PageData.FindObj(times->GetInstanceId());
    const int id = data ? data->GetProtocalId() : 0;
    AppendFormat(report, kPackageLine, id, times->GetAvarageDataSize(), times->GetAvarageSpeed(),
                 times->GetReceiveCount());
    decode.Add(id, times->GetAvarageSpeed());
  }

  if (g_drawCountFenshi > 0) {
    AppendFormat(report, kFenshiLine, static_cast<int>(g_drawTimeFenshi / g_drawCountFenshi),
                 g_drawCountFenshi);
  }
  if (g_drawCountKLine > 0) {
    AppendFormat(report, kKLineLine, static_cast<int>(g_drawTimeKLine / g_drawCountKLine), g_drawCountKLine);
  }

  // The level tables come after both loops because each level collects averages from all pages.
  report.append(kReceiveLevelHead);
  receive.AppendTo(report);
  report.append(kActionLevelHead);
  action.AppendTo(report);
  report.append(kDecodeLevelHead);
  decode.AppendTo(report);

  // Emptying must come last, as the loops above still read these objects. An answer arriving
  // afterwards for a request recorded earlier finds no entry and is not counted.
  m_PageData.RemoveAllAndDestroyElem();
  m_PageSpeeds.RemoveAllAndDestroyElem();
  m_PackageTimes.RemoveAllAndDestroyElem();
}

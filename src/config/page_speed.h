// The statistics half of the request-timing analyzer: per instance id the answer, action and decoding times
// of page requests, plus the chart draw times, turned into the speed report. The globals are written on the
// main thread by the send path, the answer reception, the UI event hook and page switch, and the charts.
#pragma once

#include <cstdint>
#include <string>

#include "config/affair_analyzer.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"

// Start of the user's last action: UI events move it while g_hasGotopage is 0; a page switch sets both.
extern CVZTimeVal g_actionTime;
extern int g_hasGotopage;
// Byte length of the last packet built for sending.
extern int g_sendDataSize;
// The received buffer being decoded: its length and the instance id of its head (0 until read).
extern int g_curAnalzeDataSize;
extern int g_curAnalzeInstanceId;
// Chart draws: milliseconds summed over draws and the number of draws.
extern double g_drawTimeFenshi;
extern int g_drawCountFenshi;
extern double g_drawTimeKLine;
extern int g_drawCountKLine;

// Answers slower than this are listed but left out of the averages.
constexpr int kVZSpeedCountLimitMs = 30000;
// An action counts as slow above the running average plus this.
constexpr int kVZSpeedSlowActionSlackMs = 50;
// The report lists slow entries above the final average plus this.
constexpr int kVZSpeedReportMarginMs = 30;
// The report's histograms: 30 levels of these widths and one level for everything beyond.
constexpr int kVZSpeedLevelCount = 31;
constexpr int kVZSpeedReceiveLevelMs = 100;
constexpr int kVZSpeedActionLevelMs = 30;
constexpr int kVZSpeedDecodeLevelMs = 20;
constexpr int kVZSpeedTableBuckets = 30;
// The head size added to an answer's data length for its size.
constexpr int kVZSpeedAnswerHeadSize = 28;

// The page data of one instance id of a sent request.
class CVZAffairPageDataUnit : public CVZAffairUnit {
 public:
  CVZAffairPageDataUnit(CVZTimeVal time, int affair, const char* text, int pageId, int instanceId,
                        uint32_t packetId);
  int GetAffairClassType() const override { return 1; }

  int GetInstanceId() const { return m_nInstanceId; }
  uint32_t GetPacketId() const { return m_nPacketId; }
  int GetPageId() const { return m_nPageId; }
  void SetProtocalId(int id) { m_nProtocalId = id; }
  int GetProtocalId() const { return m_nProtocalId; }
  void SetActionSpendTime(int ms) { m_nActionSpendTime = ms; }
  int GetActionSpendTime() const { return m_nActionSpendTime; }

 private:
  int m_nInstanceId = 0;
  uint32_t m_nPacketId = 0;
  int m_nPageId = 0;
  int m_nProtocalId = 0;
  int m_nActionSpendTime = 0;
};

// The speed statistics of one instance id.
class CVZPageSpeed {
 public:
  explicit CVZPageSpeed(int protocalId) : m_nProtocalId(protocalId) {}

  void AddMsg(int actionMs, int receiveMs, int dataSize, int frameId, uint32_t packetId, int sendSize);

  int GetPageId() const { return m_nProtocalId; }
  int GetReceiveCount() const { return m_nReceiveCount; }
  int GetFrameId() const { return m_nFrameId; }
  int GetAvarageSpeed() const;
  int GetAvarageDataSize() const;
  int GetAvarageActionSpeed() const;

  CVZArray<int> m_aSlowAnswerIds;
  CVZArray<int> m_aSlowAnswerTimes;
  CVZArray<int> m_aSlowActionIds;
  CVZArray<int> m_aSlowActionTimes;
  CVZArray<int> m_aReceiveTimes;
  CVZArray<int> m_aDataSizes;
  CVZArray<int> m_aSendSizes;

 private:
  int m_nProtocalId = 0;
  int m_nReceiveCount = 0;
  int64_t m_nReceiveTimeTotal = 0;
  int64_t m_nDataSizeTotal = 0;
  int m_nFrameId = 0;
  int64_t m_nActionTimeTotal = 0;
};

// The decoding statistics of one instance id.
class CVZPackageAnsTime {
 public:
  CVZPackageAnsTime() = default;

  void AddMsg(int ms, int dataSize, int instanceId);

  int GetInstanceId() const { return m_nInstanceId; }
  int GetReceiveCount() const { return m_nReceiveCount; }
  int GetAvarageSpeed() const;
  int GetAvarageDataSize() const;

 private:
  int m_nInstanceId = 0;
  int m_nReceiveCount = 0;
  int64_t m_nTimeTotal = 0;
  int64_t m_nDataSizeTotal = 0;
};

// The three statistics tables of the analyzer, keyed by instance id.
class CVZPageSpeedStats {
 public:
  CVZPageSpeedStats();

  // The page data of each instance id above 0 whose "[id]\r\nid=" section the UTF-16 request text holds.
  void RecordPageData(const std::u16string& text, const CVZArray<int>& ids, int pageId, uint32_t packetId,
                      int actionMs, const CVZTimeVal& now);
  // Counts an answer against the page data of its instance id.
  void CountAnswer(const VZAffairAnswer& answer, const CVZTimeVal& now);
  // A decoding time for the buffer being decoded (g_curAnalzeInstanceId, g_curAnalzeDataSize).
  void AddPackageTime(int ms);
  // Appends the report to report and empties the three tables.
  void BuildReportAndClear(std::string& report);

  CVZHashTable<CVZAffairPageDataUnit>& PageData() { return m_PageData; }
  CVZHashTable<CVZPageSpeed>& PageSpeeds() { return m_PageSpeeds; }
  CVZHashTable<CVZPackageAnsTime>& PackageTimes() { return m_PackageTimes; }

 private:
  CVZHashTable<CVZAffairPageDataUnit> m_PageData{kVZSpeedTableBuckets};
  CVZHashTable<CVZPageSpeed> m_PageSpeeds{kVZSpeedTableBuckets};
  CVZHashTable<CVZPackageAnsTime> m_PackageTimes{kVZSpeedTableBuckets};
};

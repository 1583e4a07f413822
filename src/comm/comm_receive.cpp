// The manager's receive side: a link's session hands over each complete packet, whose head is read and
// checked against the bytes really there before its data part goes to the answer processor.
#include <climits>
#include <cstdint>
#include <string>

#include "comm/answer_resolver.h"
#include "comm/awaited_answers.h"
#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/receive_process.h"
#include "config/affair_analyzer.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"

namespace {

// Affairs of the timing analyzer around a received packet and around its analysis.
constexpr int kAffairOnSendEnd = 28;
constexpr int kAffairOnReceiveStart = 29;
constexpr int kAffairOnReceiveEnd = 30;

// Tips of a failing quote link, and the usage record of the last failure.
constexpr int kStringIdNextServer = 243;
constexpr int kStringIdAllServersFailed = 244;
constexpr int kRecordAllServersFailedPart = 3;
constexpr int kBehaviorAllServersFailed = 15;

// Answer bytes received over the mobile network, counted in a setting variable.
constexpr const char* kSettingReceiveAppFlow = "ReceiveAppFlow";

void DeleteTiming(CVZAffairFrameDataUnit* unit) {
  delete unit;
}

}  // namespace

void CVZCommunicationManager::OnReceive(int link, char*& data, int length) {
  if (!data || length == 0) return;
  if (link != kVZLinkCBAS) VZAwaitedAnswers::Received();
  VZSignAffair(kAffairOnReceiveStart, nullptr, 1, 1, 1, kAffairOnSendEnd);
  if (m_nLandHqStatus == 1) m_nLandHqStatus = 2;
  if (length > VZMini_DataHead::BaseSize() && !VZGetCommAppUpcalls()->IsReachableViaWiFi()) {
    int flow = 0;
    QX_Setting_Vars_Proxy::GetVariableValue(kSettingReceiveAppFlow, flow, kVZDefaultSegment);
    const int64_t sum = static_cast<int64_t>(flow) + length;
    QX_Setting_Vars_Proxy::SetVariableValue(
        kSettingReceiveAppFlow, static_cast<int>(sum > INT_MAX ? INT_MAX : sum), kVZDefaultSegment);
  }
  ReceiveData(data, length, link, 0);
  QueryRequestAndSend(static_cast<unsigned int>(link));
  VZSignAffair(kAffairOnReceiveEnd, nullptr, 1, 0, 1, kAffairOnReceiveStart);
}

int CVZCommunicationManager::ReceiveData(char* packet, long length, int link, int offlineInstanceId) {
  VZSignAffair(kVZAffairPackageStart, nullptr, 1, 1, 0, 0);
  StartSignReceive();
  if (!packet || length < VZMini_DataHead::BaseSize()) return 0;

  const int available = length > INT_MAX ? INT_MAX : static_cast<int>(length);
  // The timing copy belongs to the previous answer, whatever this packet turns out to be.
  m_pAnswerTiming.reset();
  VZMini_DataHead head;
  if (!head.CopyFromMem(packet, available)) {
    // The head says it is longer than the packet: what it names is still readable, so the request record
    // goes all the same.
    VZ_ASSERT_FAIL();
    Fun_Vz_Trace_ToFile("answer dropped: packet %u of page %u, %d bytes, shorter than its head",
                        static_cast<unsigned int>(VZReadLE32(packet + kHeadOffsetPacketId)),
                        static_cast<unsigned int>(VZReadLE32(packet + kHeadOffsetPageId)), available);
    RemoveRequestInforArray(static_cast<int>(VZReadLE32(packet + kHeadOffsetPageId)),
                            VZReadLE32(packet + kHeadOffsetPacketId));
    return 0;
  }

  if (head.m_nType == kAnswerTypeTimed) {
    if (CVZAffairAnalyzer* analyzer = VZGetAffairAnalyzer()) {
      if (CVZAffairFrameDataUnit* record = analyzer->GetAffairFrameDataUnitWithId(head.m_nPacketId)) {
        auto* copy = new CVZAffairFrameDataUnit;
        copy->CopyAffairFrameDataUnit(record);
        m_pAnswerTiming = VZPartPtr<CVZAffairFrameDataUnit>(copy, &DeleteTiming);
      }
    }
  }

  // Head, text part, then data part; a head length below the old head's would overlap the fields.
  const int64_t dataOffset = static_cast<int64_t>(head.m_nHeadLength) + head.m_lTextLength;
  const int64_t need = dataOffset + head.m_lDataLength;
  const bool sound = head.m_nHeadLength >= VZMini_DataHead::BaseSize() && need <= length;
  VZ_ASSERT(sound);
  RemoveRequestInforArray(static_cast<int>(head.m_nPageId), head.m_nPacketId);
  if (!sound) {
    // The component waiting for it gets no answer; its answer time-out ends the wait.
    Fun_Vz_Trace_ToFile("answer dropped: packet %u of page %u for component %u, %ld of %lld bytes",
                        static_cast<unsigned int>(head.m_nPacketId),
                        static_cast<unsigned int>(head.m_nPageId),
                        static_cast<unsigned int>(head.m_nInstanceId), length, static_cast<long long>(need));
    return 0;
  }

  if (offlineInstanceId < 1) {
    EndTimerReqOverTimeByPageId(head.m_nInstanceId);
  } else {
    head.m_nInstanceId = static_cast<uint16_t>(offlineInstanceId);
  }
  if (offlineInstanceId == 0) {
    VZAffairAnswer answer;
    answer.nPacketId = head.m_nPacketId;
    answer.nInstanceId = head.m_nInstanceId;
    answer.nDataLength = head.m_lDataLength;
    answer.nPageId = head.m_nPageId;
    VZSignAffair(answer);
  }
  if (m_pReceiveDataProcess) {
    m_pReceiveDataProcess->ProcessDataSegment(packet + dataOffset, static_cast<int>(head.m_lDataLength), head,
                                              link, offlineInstanceId > 0 ? 1 : 0);
  }
  CheckNeedSaveData(packet, available);
  VZSignAffair(kVZAffairPackageEnd, nullptr, 1, 0, 1, kVZAffairPackageStart);
  return 1;
}

void CVZCommunicationManager::SetToAppError(int code) {
  if (code == kVZAppErrorAllServersFailed) {
    if (CVZString16* tip = VZGetStringWithId(kStringIdAllServersFailed))
      VZGetCommUiUpcalls()->ShowTipAutoClose(*tip);
    EndAllConnect();
    const std::string record = std::to_string(VZGetAnswerUpcalls()->GetCurPageIdInTabBar()) + "." +
                               std::to_string(kRecordAllServersFailedPart);
    VZGetCommAppUpcalls()->AddActionRecord(record.c_str(), kBehaviorAllServersFailed);
  } else if (code == kVZAppErrorTryingNextServer) {
    if (CVZString16* tip = VZGetStringWithId(kStringIdNextServer))
      VZGetCommUiUpcalls()->ShowTipAutoClose(*tip);
  }
}

void CVZCommunicationManager::SetToAppReceiveData(char* data, long length, VZMini_DataHead& head) {
  if (length < 0 || length > INT_MAX) {
    VZ_ASSERT_FAIL();
    return;
  }
  VZResolveSegmentCopy(data, static_cast<int>(length), head);
}

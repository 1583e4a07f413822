// The send path's part in request timing: each packet head carries the timing pair the analyzer has
// ready, each sent request leaves a timing record, and a link that has to connect anew drops the records
// of requests that will never be answered.
#include <cstdint>

#include "comm/comm_manager.h"
#include "comm/packet_head.h"
#include "config/affair_analyzer.h"

void CVZCommunicationManager::FillHeadTiming(VZMini_DataHead& head) {
  uint16_t code = 0;
  uint16_t ms = 0;
  // Taking the pair clears it, so it goes out in one head only.
  if (!VZTakeRequestTimingPair(code, ms)) return;
  head.m_nTimingCode = code;
  head.m_nTimingMs = ms;
}

void CVZCommunicationManager::SignSendAffair(VZRequestCell* cell, uint32_t packetId) {
  if (!cell) return;
  VZAffairRequest request;
  // Page ids are signed to the analyzer: its untimed ranges and "0 or below" are read that way.
  request.nPageId = static_cast<int32_t>(cell->m_nPageId);
  request.nType = cell->m_nRequestType;
  request.pDataPart = cell->m_pDataPart.get();
  request.pTextPart = cell->m_pTextPart.get();
  VZSignAffair(request, packetId);
}

void CVZCommunicationManager::DiscardFrameTimingRecords() {
  VZDestroyFrameDataAffairs();
}

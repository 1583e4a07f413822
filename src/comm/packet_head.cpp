/*
 * Converts the packet head between its record and its wire bytes. Each field is written and read
 * at its own offset in a fixed byte order, so the compiler's padding and the host's byte order
 * never reach the wire. AppendTo builds on CopyToMem; CopyFromMem also accepts the shorter old
 * head.
 */
#include "comm/packet_head.h"

#include "kit/smart_buffer.h"

void VZMini_DataHead::ResetHead() {
  m_nHeadLength = kPacketHeadSize;
  m_nPacketId = 0;
  m_nType = 0;
  m_nInstanceId = 0;
  m_lDataLength = 0;
  m_nPageId = 0;
  m_lTextLength = 0;
  m_nTimingCode = 0;
  m_nTimingMs = 0;
}

int VZMini_DataHead::CopyToMem(char* dst) const {
  if (!dst) return 0;
  VZWriteLE16(dst + kHeadOffsetHeadLength, m_nHeadLength);
  VZWriteLE32(dst + kHeadOffsetPacketId, m_nPacketId);
  VZWriteLE32(dst + kHeadOffsetType, m_nType);
  VZWriteLE16(dst + kHeadOffsetInstanceId, m_nInstanceId);
  VZWriteLE32(dst + kHeadOffsetDataLength, m_lDataLength);
  VZWriteLE32(dst + kHeadOffsetPageId, m_nPageId);
  VZWriteLE32(dst + kHeadOffsetTextLength, m_lTextLength);
  VZWriteLE16(dst + kHeadOffsetTimingCode, m_nTimingCode);
  VZWriteLE16(dst + kHeadOffsetTimingMs, m_nTimingMs);
  return kPacketHeadSize;
}

int VZMini_DataHead::AppendTo(CVZSmartBuffer& out) const {
  char bytes[kPacketHeadSize];
  CopyToMem(bytes);
  return out.Append(bytes, kPacketHeadSize);
}

int VZMini_DataHead::CopyFromMem(const char* src, int available) {
  if (!src || available < kPacketOldHeadSize) return 0;
  const uint16_t headLength = VZReadLE16(src + kHeadOffsetHeadLength);
  const bool full = headLength >= kPacketHeadSize;
  // Tested before the first assignment, so a refused head changes nothing. With 26 bytes
  // available, a head length of 24 is read and one of 28 is refused.
  if (full && available < kPacketHeadSize) return 0;
  m_nHeadLength = headLength;
  m_nPacketId = VZReadLE32(src + kHeadOffsetPacketId);
  m_nType = VZReadLE32(src + kHeadOffsetType);
  m_nInstanceId = VZReadLE16(src + kHeadOffsetInstanceId);
  m_lDataLength = VZReadLE32(src + kHeadOffsetDataLength);
  m_nPageId = VZReadLE32(src + kHeadOffsetPageId);
  m_lTextLength = VZReadLE32(src + kHeadOffsetTextLength);
  // The result counts bytes read here: a head length of 32 still returns 28.
  if (!full) return kPacketOldHeadSize;
  m_nTimingCode = VZReadLE16(src + kHeadOffsetTimingCode);
  m_nTimingMs = VZReadLE16(src + kHeadOffsetTimingMs);
  return kPacketHeadSize;
}

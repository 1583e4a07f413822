// The packet head that starts every quote and trading packet in both directions, the packet type word
// with its kind, sub-kind, 8-bit text flag and cipher bits. Every constant of the head and the type word
// lives here.
#pragma once

#include <cstdint>
#include <cstring>

#include "kit/byte_order.h"

class CVZSmartBuffer;

// Sizes of the head: the current head and the old one some servers still send (no timing fields).
constexpr int kPacketHeadSize = 28;
constexpr int kPacketOldHeadSize = 24;

// Field offsets inside the head.
constexpr int kHeadOffsetHeadLength = 0;
constexpr int kHeadOffsetPacketId = 2;
constexpr int kHeadOffsetType = 6;
constexpr int kHeadOffsetInstanceId = 10;
constexpr int kHeadOffsetDataLength = 12;
constexpr int kHeadOffsetPageId = 16;
constexpr int kHeadOffsetTextLength = 20;
constexpr int kHeadOffsetTimingCode = 24;
constexpr int kHeadOffsetTimingMs = 26;

// Packet ids with a meaning of their own.
constexpr uint32_t kPacketIdPushed = 0xFFFFFFFFu;  // answer the server pushes for a registered instance id
constexpr uint32_t kPacketIdFixed = 0x7FFFFFFFu;   // requests that never take a counter number

// Instance id of a request that speaks for several components of a frame.
constexpr uint16_t kHeadInstanceIdFrame = 0xFF00;

// Timing code reporting the connect-to-session time instead of a page's answer time.
constexpr uint16_t kTimingCodeConnectSession = 65002;

// Type word: flags shared by both directions.
constexpr uint32_t kPacketType8BitText = 0x01000000u;  // the text part is 8-bit, not UTF-16
constexpr uint32_t kPacketTypeCipherMask = 0xF0000000u;
constexpr uint32_t kPacketCipherNone = 0x00000000u;
constexpr uint32_t kPacketCipher3Des = 0x10000000u;      // what follows the head (answers: the data) is 3DES
constexpr uint32_t kPacketCipherInverted = 0x30000000u;  // answers only: every data byte is inverted
constexpr uint32_t kPacketCipherRsaKey = 0x50000000u;    // requests only: RSA-wrapped new key, 3DES contents

// Type word of answers: data kind in bits 0-3, text sub-kind in bits 4-7.
constexpr uint32_t kPacketKindMask = 0x0000000Fu;
constexpr uint32_t kPacketSubKindMask = 0x000000F0u;
constexpr int kPacketSubKindShift = 4;

enum VZAnswerKind : uint32_t {
  kAnswerKindFile = 0,  // table or curve file, possibly compressed
  kAnswerKindText = 1,
  kAnswerKindMenu = 2,  // not supported
  kAnswerKindCtrl = 3,
  kAnswerKindTradeLogin = 4,
  kAnswerKindIgnored = 5,
  kAnswerKindSessionReply = 6,
  kAnswerKindResource = 7,
  kAnswerKindXml = 9,
  kAnswerKindJson = 11,
};

// Whole answer types with a meaning of their own.
constexpr uint32_t kAnswerTypeTimed = 0x91;                 // text answer whose timing record is kept
constexpr uint32_t kAnswerTypeUsageUploadReply = 0x120002;  // reply to a usage-record upload
constexpr uint32_t kAnswerTypeUploadInterval = 0x09000000;  // page id carries the upload interval

// Request types as callers queue them (the rest of the word beside the flags).
constexpr uint32_t kRequestTypePage = 0x0;             // component page requests; on the wire 0x10000
constexpr uint32_t kRequestTypeData = 0x10000;         // the manager's own data requests
constexpr uint32_t kRequestTypeSessionOpen = 0x70000;  // session-open request
constexpr uint32_t kRequestTypeStopRealData = 0x60000;
constexpr uint32_t kRequestTypeFixedId = 0x80000;  // always packet id 0x7fffffff
// The trading pages hold these three as an int.
inline constexpr int kTradeRequestBusiness = 0xA0000;  // encrypted; on the wire 0x10000
constexpr uint32_t kRequestTypeResource = 0x110000;
constexpr uint32_t kRequestTypeTradeLogin = 0x11188;
constexpr uint32_t kRequestTypeTradeLogin2 = 0x11192;
constexpr uint32_t kRequestTypeLockLogin = 0x11193;
constexpr uint32_t kRequestTypeUsageUpload = 0x120002;  // link 4, packet id 0x7fffffff
inline constexpr int kTradeRequestWeb = 0x130000;
inline constexpr int kTradeRequestLock = 0x140000;
// A plain page text that carries a password (a password change, the credit login, the binding's digest):
// queued under this type, it goes out as a page request (0x10000) sealed as a trading text is.
constexpr uint32_t kRequestTypeSealedPage = 0x150000;
constexpr uint32_t kRequestTypeFixedIdPage = 0x7FFFFFFFu;  // always packet id 0x7fffffff; on the wire 0x10000

// Fields of the type word.
inline uint32_t VZPacketKind(uint32_t type) {
  return type & kPacketKindMask;
}
inline uint32_t VZPacketSubKind(uint32_t type) {
  return (type & kPacketSubKindMask) >> kPacketSubKindShift;
}
inline uint32_t VZPacketCipher(uint32_t type) {
  return type & kPacketTypeCipherMask;
}
inline bool VZPacketIs8BitText(uint32_t type) {
  return (type & kPacketType8BitText) != 0;
}

// The head as a record. A request packet follows it with the data part, then the text part; a received
// packet follows it (at m_nHeadLength) with the text part, then the data part.
class VZMini_DataHead {
 public:
  VZMini_DataHead() { ResetHead(); }

  // All fields 0, head length 28.
  void ResetHead();
  static int Sizeof() { return kPacketHeadSize; }
  // The least number of bytes a received packet must have.
  static int BaseSize() { return kPacketOldHeadSize; }

  // Writes the 28 head bytes to dst (which must have room for them); 28, or 0 for a null dst.
  int CopyToMem(char* dst) const;
  // Appends the 28 head bytes to out; 1, or 0 when the buffer cannot grow.
  int AppendTo(CVZSmartBuffer& out) const;
  // Reads a head from the available bytes at src. A head length below 28 is the old head: only the
  // first 24 bytes are read, the timing fields keep their values, and 24 is returned; otherwise all 28
  // bytes are read and 28 is returned. 0, with the record unchanged, for a null src, fewer than 24
  // bytes, or a head length of 28 or more with fewer than 28 bytes available.
  int CopyFromMem(const char* src, int available);

  uint16_t m_nHeadLength = kPacketHeadSize;
  uint32_t m_nPacketId = 0;
  uint32_t m_nType = 0;
  uint16_t m_nInstanceId = 0;
  uint32_t m_lDataLength = 0;
  uint32_t m_nPageId = 0;
  uint32_t m_lTextLength = 0;
  // Requests only: the page id of the last settled request (or 65002) and its answer time in ms.
  uint16_t m_nTimingCode = 0;
  uint16_t m_nTimingMs = 0;
};

#include "comm/packet_head.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/smart_buffer.h"

namespace {

VZMini_DataHead MakeHead(uint16_t headLength, uint32_t packetId, uint32_t type, uint16_t instanceId,
                         uint32_t dataLength, uint32_t pageId, uint32_t textLength, uint16_t timingCode,
                         uint16_t timingMs) {
  VZMini_DataHead head;
  head.m_nHeadLength = headLength;
  head.m_nPacketId = packetId;
  head.m_nType = type;
  head.m_nInstanceId = instanceId;
  head.m_lDataLength = dataLength;
  head.m_nPageId = pageId;
  head.m_lTextLength = textLength;
  head.m_nTimingCode = timingCode;
  head.m_nTimingMs = timingMs;
  return head;
}

void ExpectSameHead(const VZMini_DataHead& a, const VZMini_DataHead& b) {
  EXPECT_EQ(a.m_nHeadLength, b.m_nHeadLength);
  EXPECT_EQ(a.m_nPacketId, b.m_nPacketId);
  EXPECT_EQ(a.m_nType, b.m_nType);
  EXPECT_EQ(a.m_nInstanceId, b.m_nInstanceId);
  EXPECT_EQ(a.m_lDataLength, b.m_lDataLength);
  EXPECT_EQ(a.m_nPageId, b.m_nPageId);
  EXPECT_EQ(a.m_lTextLength, b.m_lTextLength);
  EXPECT_EQ(a.m_nTimingCode, b.m_nTimingCode);
  EXPECT_EQ(a.m_nTimingMs, b.m_nTimingMs);
}

std::string PacketHeadBytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(PacketHead, FreshHeadSerialisesAsLengthThenZeros) {
  VZMini_DataHead head;
  head.m_nPacketId = 77;
  head.ResetHead();
  char out[kPacketHeadSize + 1];
  std::memset(out, 0x5A, sizeof out);
  ASSERT_EQ(head.CopyToMem(out), 28);
  EXPECT_EQ(std::string(out, 2), PacketHeadBytes({0x1C, 0x00}));
  EXPECT_EQ(std::string(out + 2, 26), std::string(26, '\0'));
  EXPECT_EQ(out[28], 0x5A) << "nothing is written past the head";
  EXPECT_EQ(VZMini_DataHead::Sizeof(), 28);
  EXPECT_EQ(VZMini_DataHead::BaseSize(), 24);
}

TEST(PacketHead, FieldsAreLittleEndianAtTheirOffsets) {
  const VZMini_DataHead head =
      MakeHead(28, 0x04030201, 0x00010000, 0xff00, 0x14131211, 0x18171615, 0x1c1b1a19, 0x1e1d, 0xea60);
  char out[kPacketHeadSize];
  ASSERT_EQ(head.CopyToMem(out), kPacketHeadSize);
  EXPECT_EQ(
      std::string(out, kPacketHeadSize),
      PacketHeadBytes({0x1C, 0x00, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00, 0xff, 0x11, 0x12,
                       0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x60, 0xea}));
}

TEST(PacketHead, RoundTripsAtEveryAlignment) {
  const std::vector<VZMini_DataHead> heads = {
      MakeHead(28, 0, 0, 0, 0, 0, 0, 0, 0),
      MakeHead(28, 1, 0x01010000, 0xff00, 300, 2205, 122, 2201, 59999),
      MakeHead(28, kPacketIdPushed, 0x30000091, 10001, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 65002, 60003),
      MakeHead(0xFFFF, kPacketIdFixed, 0x50120002, 0xFFFF, 1, 0xFFFFFFFF, 1, 0xFFFF, 0xFFFF),
  };
  for (size_t i = 0; i < heads.size(); ++i) {
    for (int offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE("head " + std::to_string(i) + " at offset " + std::to_string(offset));
      std::vector<char> storage(kPacketHeadSize + 8, '\x77');
      char* at = storage.data() + offset + 1;
      ASSERT_EQ(heads[i].CopyToMem(at), kPacketHeadSize);
      VZMini_DataHead read = MakeHead(1, 2, 3, 4, 5, 6, 7, 8, 9);
      ASSERT_EQ(read.CopyFromMem(at, kPacketHeadSize), kPacketHeadSize);
      ExpectSameHead(read, heads[i]);
    }
  }
}

TEST(PacketHead, OldHeadLeavesTimingFieldsAndReads24) {
  VZMini_DataHead old = MakeHead(24, 5, 1, 10002, 9, 2205, 3, 0, 0);
  char bytes[kPacketHeadSize];
  old.CopyToMem(bytes);
  // Whatever follows the 24 bytes belongs to the text part, not to the head.
  std::memset(bytes + 24, 0x33, 4);

  VZMini_DataHead read = MakeHead(28, 0, 0, 0, 0, 0, 0, 1234, 5678);
  EXPECT_EQ(read.CopyFromMem(bytes, kPacketHeadSize), 24);
  EXPECT_EQ(read.m_nHeadLength, 24);
  EXPECT_EQ(read.m_nPacketId, 5u);
  EXPECT_EQ(read.m_nInstanceId, 10002);
  EXPECT_EQ(read.m_lTextLength, 3u);
  EXPECT_EQ(read.m_nTimingCode, 1234);
  EXPECT_EQ(read.m_nTimingMs, 5678);
  // 24 bytes are enough for an old head.
  EXPECT_EQ(read.CopyFromMem(bytes, 24), 24);
}

TEST(PacketHead, RefusesSourcesTooShortForTheHeadTheyAnnounce) {
  char bytes[kPacketHeadSize];
  MakeHead(28, 9, 6, 0xff00, 2, 0, 0, 7, 8).CopyToMem(bytes);
  const VZMini_DataHead before = MakeHead(28, 1, 1, 1, 1, 1, 1, 1, 1);
  struct Case {
    const char* src;
    int available;
  } cases[] = {{nullptr, 28}, {bytes, 0}, {bytes, 23}, {bytes, 24}, {bytes, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    VZMini_DataHead read = before;
    EXPECT_EQ(read.CopyFromMem(c.src, c.available), 0);
    ExpectSameHead(read, before);
  }
  VZMini_DataHead head;
  EXPECT_EQ(head.CopyToMem(nullptr), 0);
}

TEST(PacketHead, AppendToAddsTheHeadBehindExistingBytes) {
  CVZSmartBuffer out;
  out.Append("ab", 2);
  const VZMini_DataHead head = MakeHead(28, 3, 0x70000, 0xff00, 4, 0, 0, 0, 0);
  ASSERT_EQ(head.AppendTo(out), 1);
  ASSERT_EQ(out.GetBufferLen(), 2 + kPacketHeadSize);
  VZMini_DataHead read;
  ASSERT_EQ(read.CopyFromMem(out.GetBuffer() + 2, out.GetBufferLen() - 2), kPacketHeadSize);
  ExpectSameHead(read, head);
}

TEST(PacketTypeWord, SplitsIntoKindSubKindFlagAndCipher) {
  struct Case {
    uint32_t type;
    uint32_t kind;
    uint32_t subKind;
    bool eightBit;
    uint32_t cipher;
  } cases[] = {
      {0x00000000, kAnswerKindFile, 0, false, kPacketCipherNone},
      {0x00000091, kAnswerKindText, 9, false, kPacketCipherNone},
      {0x31000001, kAnswerKindText, 0, true, kPacketCipherInverted},
      {0x10000006, kAnswerKindSessionReply, 0, false, kPacketCipher3Des},
      {0x5101000B, kAnswerKindJson, 0, true, kPacketCipherRsaKey},
      {0x010100F9, kAnswerKindXml, 15, true, kPacketCipherNone},
      {0xFFFFFFFF, 15, 15, true, 0xF0000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(VZPacketKind(c.type), c.kind);
    EXPECT_EQ(VZPacketSubKind(c.type), c.subKind);
    EXPECT_EQ(VZPacketIs8BitText(c.type), c.eightBit);
    EXPECT_EQ(VZPacketCipher(c.type), c.cipher);
  }
}

TEST(PacketLittleEndian, ReadsAndWritesAtOddAddresses) {
  unsigned char bytes[9] = {0};
  VZWriteLE32(bytes + 1, 0xA1B2C3D4);
  VZWriteLE16(bytes + 6, 0xBEEF);
  EXPECT_EQ(bytes[1], 0xD4);
  EXPECT_EQ(bytes[4], 0xA1);
  EXPECT_EQ(bytes[6], 0xEF);
  EXPECT_EQ(VZReadLE32(bytes + 1), 0xA1B2C3D4u);
  EXPECT_EQ(VZReadLE16(bytes + 6), 0xBEEF);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[8], 0);
}

}  // namespace

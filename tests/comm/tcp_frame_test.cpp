/*
 * Checks how packets are framed on a TCP stream, with MakeTcpPacket building frames and
 * VZCutTcpFrame taking them apart. A frame is four 0xFD bytes, the packet's length as eight hex
 * digits, a NUL and then the packet. Frame() makes the streams, and CutAll() plays the receiver
 * that keeps unconsumed bytes from one read to the next. The tests cover the layout, streams split
 * or merged at awkward places, the empty packet and the lengths that are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/tcp_session.h"
#include "kit/smart_buffer.h"

namespace {

const std::string kMarker("\xFD\xFD\xFD\xFD", 4);

// Uses EXPECT because gtest's ASSERT macros need a function returning void.
std::string Frame(const std::string& packet) {
  CVZSmartBuffer out;
  EXPECT_EQ(MakeTcpPacket(packet.data(), static_cast<int>(packet.size()), out), 1);
  return std::string(out.GetBuffer(), out.GetBufferLen());
}

// Feeds the chunks one after another, the way the session keeps its receive buffer, and returns the
// packets cut, or "<bad>" where the stream was refused.
std::vector<std::string> CutAll(const std::vector<std::string>& chunks, std::string* rest = nullptr,
                                uint32_t limit = kTcpFrameMaxPacketLength) {
  std::vector<std::string> packets;
  std::string buffer;
  for (const std::string& chunk : chunks) {
    buffer += chunk;
    // One chunk may complete several frames, so cutting goes on until the cutter asks for more
    // data.
    for (;;) {
      const VZTcpFrameCut cut = VZCutTcpFrame(buffer.data(), static_cast<int>(buffer.size()), limit);
      if (cut.nResult == kTcpFrameBad) {
        packets.push_back("<bad>");
        if (rest) *rest = buffer;
        return packets;
      }
      // The packet has to be copied before the erase below, since its offset counts from the start
      // of the buffer as it was passed in.
      if (cut.nResult == kTcpFrameCut) packets.push_back(buffer.substr(cut.nPacketOffset, cut.nPacketLength));
      // This applies to an incomplete result as well: nConsumed then covers garbage that can't
      // start a frame, so "garbage not a frame\xFD\xFD" shrinks to its last two bytes.
      buffer.erase(0, cut.nConsumed);
      if (cut.nResult == kTcpFrameIncomplete) break;
    }
  }
  if (rest) *rest = buffer;
  return packets;
}

TEST(TcpFrame, LengthIsEightLowerCaseHexDigitsThenNul) {
  struct Case {
    size_t length;
    // 300 is 0x12c and is padded to 0000012c; 0xab shows that letters come out in lower case.
    const char* digits;
  } cases[] = {{0x10, "00000010"}, {0xab, "000000ab"}, {300, "0000012c"}, {0, "00000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string framed = Frame(std::string(c.length, 'p'));
    ASSERT_EQ(framed.size(), c.length + 13);
    EXPECT_EQ(framed.substr(0, 4), kMarker);
    EXPECT_EQ(framed.substr(4, 8), c.digits);
    EXPECT_EQ(framed[12], '\0');
    EXPECT_EQ(framed.substr(13), std::string(c.length, 'p'));
  }
  CVZSmartBuffer out;
  // Bad arguments give 0 and leave the output buffer empty, without a half-written head.
  EXPECT_EQ(MakeTcpPacket(nullptr, 4, out), 0);
  EXPECT_EQ(MakeTcpPacket("x", -1, out), 0);
  EXPECT_EQ(out.GetBufferLen(), 0);
}

TEST(TcpFrame, CutsStreamsTheWayTheyArrive) {
  const std::string a = Frame("first packet");
  const std::string b = Frame(std::string(2000, 'b'));
  const std::string c = Frame("c");
  // rest is what must stay buffered at the end, filled only where a stream stops inside a frame or
  // a possible marker. Two FD bytes followed by ! are a false start that must not hide the real
  // marker behind them.
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> packets;
    std::string rest;
  } cases[] = {
      {"whole frame", {a}, {"first packet"}, ""},
      {"split inside the marker", {a.substr(0, 2), a.substr(2)}, {"first packet"}, ""},
      {"split inside the length", {a.substr(0, 7), a.substr(7)}, {"first packet"}, ""},
      {"split before the last byte",
       {b.substr(0, b.size() - 1), b.substr(b.size() - 1)},
       {std::string(2000, 'b')},
       ""},
      {"byte by byte",
       [&] {
         // The frame has 14 bytes, so the cutter meets each partial length from 1 to 13 before it
         // can cut.
         std::vector<std::string> bytes;
         for (char ch : c) bytes.push_back(std::string(1, ch));
         return bytes;
       }(),
       {"c"},
       ""},
      {"three frames in one read", {a + b + c}, {"first packet", std::string(2000, 'b'), "c"}, ""},
      {"two frames and half a third", {a + c + b.substr(0, 100)}, {"first packet", "c"}, b.substr(0, 100)},
      {"garbage before the marker", {"garbage\xFD\xFD!" + a}, {"first packet"}, ""},
      {"garbage alone keeps a possible marker start", {"garbage not a frame\xFD\xFD"}, {}, "\xFD\xFD"},
      {"garbage then a frame in the next read", {std::string(5000, 'g'), a}, {"first packet"}, ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::string rest;
    EXPECT_EQ(CutAll(tc.chunks, &rest), tc.packets);
    EXPECT_EQ(rest, tc.rest);
  }
}

TEST(TcpFrame, EmptyPacketWaitsForOneMoreByte) {
  // All 13 bytes of this frame are present and it still counts as incomplete. A 14th byte lets it
  // be cut with length 0, and that byte is not consumed.
  const std::string empty = Frame("");
  ASSERT_EQ(empty.size(), 13u);
  EXPECT_EQ(VZCutTcpFrame(empty.data(), 13).nResult, kTcpFrameIncomplete);
  const std::string more = empty + "x";
  const VZTcpFrameCut cut = VZCutTcpFrame(more.data(), static_cast<int>(more.size()));
  EXPECT_EQ(cut.nResult, kTcpFrameCut);
  EXPECT_EQ(cut.nPacketLength, 0);
  EXPECT_EQ(cut.nConsumed, 13);
}

TEST(TcpFrame, RefusesMalformedAndOversizedLengths) {
  struct Case {
    const char* name;
    // 01000001 is one above the limit of 0x01000000, and ffffffff must not pass as a negative
    // number. In 000000101 the ninth digit stands where the NUL belongs.
    std::string head;
  } cases[] = {
      {"letter outside hex", kMarker + "0000zz10" + std::string(1, '\0')},
      {"space padding", kMarker + "      10" + std::string(1, '\0')},
      {"no NUL after the digits", kMarker + "000000101"},
      {"just over the limit", kMarker + "01000001" + std::string(1, '\0')},
      {"largest length", kMarker + "ffffffff" + std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 64 bytes that follow make sure the refusal comes from the head and not from a lack of
    // data.
    const std::string stream = c.head + std::string(64, 'x');
    const VZTcpFrameCut cut = VZCutTcpFrame(stream.data(), static_cast<int>(stream.size()));
    EXPECT_EQ(cut.nResult, kTcpFrameBad);
  }
  // Upper-case digits and the limit itself are accepted: the length is known, the frame just incomplete.
  for (const char* digits : {"000000AB", "01000000"}) {
    const std::string stream = kMarker + digits + std::string(1, '\0') + "x";
    EXPECT_EQ(VZCutTcpFrame(stream.data(), static_cast<int>(stream.size())).nResult, kTcpFrameIncomplete)
        << digits;
  }
  // The limit is the caller's.
  EXPECT_EQ(CutAll({Frame(std::string(65, 'x'))}, nullptr, 64), std::vector<std::string>{"<bad>"});
  EXPECT_EQ(CutAll({Frame(std::string(64, 'x'))}, nullptr, 64),
            std::vector<std::string>{std::string(64, 'x')});
}

}  // namespace

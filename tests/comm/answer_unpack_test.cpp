#include "comm/answer_unpack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "comm/packet_head.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "wire_encode/answer_pack.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Decodes a stream; nullopt-like: ok false when the decoder refused it.
struct Decoded {
  bool ok = false;
  Bytes bytes;
};

Decoded DecodeBy(const Bytes& stream, VZUnpackSteps steps) {
  char* out = reinterpret_cast<char*>(0x1);  // must come back null on failure
  int n = Unzip3LC(reinterpret_cast<const char*>(stream.data()), static_cast<int>(stream.size()), out, steps);
  Decoded d;
  if (n > 0) {
    d.ok = true;
    d.bytes.assign(out, out + n);
    EXPECT_EQ(out[n], 0);
  } else {
    EXPECT_EQ(out, nullptr);
  }
  delete[] out;
  return d;
}

// Decodes by the processor's best steps and checks that the plain ones give the same.
Decoded AnswerUnpackDecode(const Bytes& stream) {
  Decoded d = DecodeBy(stream, VZUnpackSteps::kBest);
  Decoded plain = DecodeBy(stream, VZUnpackSteps::kPlain);
  EXPECT_EQ(plain.ok, d.ok);
  EXPECT_EQ(plain.bytes, d.bytes);
  return d;
}

Bytes Pack(const Bytes& plain) {
  CVZSmartBuffer out;
  EXPECT_EQ(VZPack3LC(reinterpret_cast<const char*>(plain.data()), static_cast<int>(plain.size()), out), 1);
  return Bytes(out.GetBuffer(), out.GetBuffer() + out.GetBufferLen());
}

Bytes Repeat(unsigned char b, int n) {
  return Bytes(static_cast<size_t>(n), b);
}

struct StreamCase {
  const char* name;
  Bytes stream;
  bool ok;
  Bytes expected;
};

TEST(Unzip3LCTest, DecodesKnownStreamsAndRefusesBadOnes) {
  const StreamCase cases[] = {
      {"literal pair", {0, 0, 0, 3, 0x00, 0x41, 0x42, 0x43}, true, {0x41, 0x42, 0x43}},
      {"run with extension", {0, 0, 0, 5, 0xF0, 0x41}, true, Repeat(0x41, 5)},
      {"flag byte taken after eighth bit", {0, 0, 0, 0x12, 0xFF, 0x41, 0x00, 0x05}, true, Repeat(0x41, 18)},
      {"counted runs continue after 0x7fff",
       {0x00, 0x01, 0x00, 0x0C, 0xFF, 0x41, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
       true,
       Repeat(0x41, 65548)},
      {"single first byte", {0, 0, 0, 1, 0x00, 0x7E}, true, {0x7E}},
      {"new byte run", {0, 0, 0, 3, 0x80, 0x41, 0x42}, true, {0x41, 0x42, 0x42}},
      {"literal cut at the decoded length", {0, 0, 0, 2, 0x00, 0x41, 0x42, 0x43}, true, {0x41, 0x42}},
      {"counted run cut at the decoded length", {0, 0, 0, 3, 0xFF, 0x41, 0x00, 0x05}, true, Repeat(0x41, 3)},
      {"trailing byte", {0, 0, 0, 5, 0xF0, 0x41, 0x00}, false, {}},
      {"literal past the end", {0, 0, 0, 3, 0x00, 0x41, 0x42}, false, {}},
      {"missing flag byte after eighth bit", {0, 0, 0, 0x12, 0xFF, 0x41}, false, {}},
      {"missing low count byte", {0, 0, 0, 0x40, 0xFF, 0x41, 0x00, 0x80}, false, {}},
      {"shorter than its head", {0, 0, 0, 1, 0x00}, false, {}},
      {"decoded length 0", {0, 0, 0, 0, 0x00, 0x41}, false, {}},
      {"decoded length above the limit", {0x04, 0x00, 0x00, 0x01, 0xFF, 0x41, 0x00, 0xFF, 0xFF}, false, {}},
      {"decoded length negative as int", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0x00, 0x05}, false, {}},
      {"more than the input could expand to",
       {0x00, 0x10, 0x00, 0x00, 0xFF, 0x41, 0x00, 0xFF, 0xFF},
       false,
       {}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    int asserts = VZTraceAssertionCount();
    Decoded d = AnswerUnpackDecode(c.stream);
    EXPECT_EQ(d.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(d.bytes, c.expected);
    } else {
      EXPECT_GT(VZTraceAssertionCount(), asserts);
    }
  }
  char* out = nullptr;
  EXPECT_EQ(Unzip3LC(nullptr, 8, out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(getul("\x12\x34\x56\x78"), 0x12345678u);
}

TEST(Unzip3LCTest, PackedStreamsDecodeToTheirInput) {
  std::mt19937 random(20240611);
  // Runs around every length the extension codes and counted runs switch at.
  const int runLengths[] = {1,  2,   3,   4,   5,   8,     9,     11,    12,    13,    14,
                            15, 127, 128, 129, 140, 32767, 32778, 32779, 32780, 65546, 65547};
  for (int run : runLengths) {
    for (int lead : {0, 1, 2}) {
      Bytes plain;
      for (int i = 0; i < lead; ++i) plain.push_back(static_cast<unsigned char>(0x10 + i));
      Bytes body = Repeat(0x55, run);
      plain.insert(plain.end(), body.begin(), body.end());
      plain.push_back(0x99);
      SCOPED_TRACE("run " + std::to_string(run) + " lead " + std::to_string(lead));
      Decoded d = AnswerUnpackDecode(Pack(plain));
      ASSERT_TRUE(d.ok);
      EXPECT_EQ(d.bytes, plain);
    }
  }
  // Random data of mixed character: noise, short runs, few distinct values.
  for (int round = 0; round < 300; ++round) {
    int length = 1 + static_cast<int>(random() % (round < 100 ? 40 : 5000));
    int alphabet = 1 + static_cast<int>(random() % 256);
    int maxRun = 1 + static_cast<int>(random() % 300);
    Bytes plain;
    while (static_cast<int>(plain.size()) < length) {
      unsigned char b = static_cast<unsigned char>(random() % alphabet);
      int run = 1 + static_cast<int>(random() % maxRun);
      for (int i = 0; i < run && static_cast<int>(plain.size()) < length; ++i) plain.push_back(b);
    }
    Decoded d = AnswerUnpackDecode(Pack(plain));
    ASSERT_TRUE(d.ok) << "round " << round;
    ASSERT_EQ(d.bytes, plain) << "round " << round;
  }
}

// The decoder reads the bulk of a stream without a check per byte and its last units checked: each kind of
// unit (literal pair, new byte, runs with every extension, counted runs) meets that hand-over at every
// distance from the end, and every cut of such a stream is refused.
TEST(Unzip3LCTest, UnitsAtTheEndOfTheUncheckedBlockDecodeAsAnyOther) {
  const Bytes tails[] = {{0x31, 0x32},       {0x33},           Repeat(0x34, 3),
                         Repeat(0x35, 6),    Repeat(0x36, 13), Repeat(0x37, 200),
                         Repeat(0x38, 32780)};
  for (size_t t = 0; t < std::size(tails); ++t) {
    for (int lead = 0; lead < 24; ++lead) {
      SCOPED_TRACE("tail " + std::to_string(t) + " lead " + std::to_string(lead));
      Bytes plain;
      for (int i = 0; i < lead; ++i) plain.push_back(static_cast<unsigned char>(i * 37));
      plain.insert(plain.end(), tails[t].begin(), tails[t].end());
      plain.push_back(0x99);
      const Bytes stream = Pack(plain);
      Decoded d = AnswerUnpackDecode(stream);
      ASSERT_TRUE(d.ok);
      EXPECT_EQ(d.bytes, plain);
      for (size_t cut = kUnzip3LCHeadSize; cut < stream.size(); ++cut)
        EXPECT_FALSE(AnswerUnpackDecode(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut))).ok)
            << cut;
    }
  }
}

// Far from the ends a run unit that fits in its flag byte is decoded at once and one that goes on into the
// next flag byte bit by bit: every run length of the extension codes, new byte or repeat, starts at every bit
// of a flag byte, both in the bulk of a stream and as the last unit before its end.
TEST(Unzip3LCTest, RunsAtEveryBitOfAFlagByteDecodeAsAnyOther) {
  for (int run = 1; run <= 14; ++run) {
    for (int pairs = 0; pairs < 2 * kUnzip3LCFlagBits; ++pairs) {
      for (bool repeat : {false, true}) {
        for (int after : {0, 1, 64}) {
          SCOPED_TRACE("run " + std::to_string(run) + " pairs " + std::to_string(pairs) + " repeat " +
                       std::to_string(repeat) + " after " + std::to_string(after));
          Bytes plain;
          for (int i = 0; i < 64 + 2 * pairs; ++i) plain.push_back(static_cast<unsigned char>(i * 7 + 1));
          if (repeat) plain.push_back(0xEE);
          const Bytes body = Repeat(0xEE, run);
          plain.insert(plain.end(), body.begin(), body.end());
          for (int i = 0; i < after; ++i) plain.push_back(static_cast<unsigned char>(i * 11 + 3));
          Decoded d = AnswerUnpackDecode(Pack(plain));
          ASSERT_TRUE(d.ok);
          ASSERT_EQ(d.bytes, plain);
        }
      }
    }
  }
}

// Streams of random units, in orders and forms the packer never chooses (repeat runs after repeat runs, a new
// byte equal to the current one, counted runs of 0, literal pairs whose bit ends a flag byte among runs),
// so every state of the flag bits meets every unit.
TEST(Unzip3LCTest, RandomUnitsDecodeToWhatTheyWrite) {
  std::mt19937 random(5150);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Bytes stream(4, 0);
    C3LCBitWriter writer(stream);
    unsigned char current = static_cast<unsigned char>(random());
    writer.Byte(current);
    Bytes expected = {current};
    const int units = 1 + static_cast<int>(random() % (round < 50 ? 30 : 3000));
    const int literalShare = static_cast<int>(random() % 100);
    for (int u = 0; u < units; ++u) {
      if (static_cast<int>(random() % 100) < literalShare) {
        writer.Bit(0);
        for (int k = 0; k < 2; ++k) {
          current = static_cast<unsigned char>(random());
          writer.Byte(current);
          expected.push_back(current);
        }
        continue;
      }
      const bool fresh = random() % 2;
      writer.Bit(1);
      writer.Bit(fresh ? 0 : 1);
      if (fresh) {
        current = static_cast<unsigned char>(random() % 4);
        writer.Byte(current);
        expected.push_back(current);
      }
      expected.push_back(current);
      int64_t copies = static_cast<int64_t>(random() % 12);
      if (copies == kUnzip3LCExtensionMax) {
        const int kind = static_cast<int>(random() % 8);
        copies += kind == 0 ? 0 : kind == 1 ? kUnzip3LCMaxCount + random() % 3 : random() % 300;
      }
      writer.Extension(copies);
      expected.insert(expected.end(), static_cast<size_t>(copies), current);
    }
    const uint32_t size = static_cast<uint32_t>(expected.size());
    for (int i = 0; i < 4; ++i) stream[i] = static_cast<unsigned char>(size >> (24 - 8 * i));
    Decoded d = AnswerUnpackDecode(stream);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.bytes, expected);
    // The stream ends where its decoding ends, and not a byte earlier.
    stream.pop_back();
    EXPECT_FALSE(AnswerUnpackDecode(stream).ok);
  }
}

// A counted run that starts in the bulk of a stream and ends exactly at the decoded length, or is cut by it
// anywhere from its first copies to its last count: only the bytes up to the length are stored, and its
// counts are still read to the end of the stream.
TEST(Unzip3LCTest, CountedRunsInTheBulkStopAtTheDecodedLength) {
  std::mt19937 random(77);
  Bytes stream(4, 0);
  C3LCBitWriter writer(stream);
  Bytes full = {0x10};
  writer.Byte(full[0]);
  for (int i = 0; i < 40; ++i) {
    writer.Bit(0);
    for (int k = 0; k < 2; ++k) {
      full.push_back(static_cast<unsigned char>(random()));
      writer.Byte(full.back());
    }
  }
  writer.Bits(0b10, 2);
  writer.Byte(0x5A);
  // Enough counts behind the run that it starts far from the end of the input.
  const int64_t copies = kUnzip3LCExtensionMax + 10 * kUnzip3LCMaxCount + 300;
  writer.Extension(copies);
  full.insert(full.end(), static_cast<size_t>(1 + copies), 0x5A);
  for (int64_t cut :
       {int64_t{0}, int64_t{1}, int64_t{15}, int64_t{16}, int64_t{17}, int64_t{31}, int64_t{32}, int64_t{33},
        int64_t{300}, int64_t{301}, int64_t{kUnzip3LCMaxCount}, copies - 11, copies}) {
    SCOPED_TRACE("cut " + std::to_string(cut));
    const uint32_t size = static_cast<uint32_t>(full.size() - static_cast<size_t>(cut));
    for (int i = 0; i < 4; ++i) stream[i] = static_cast<unsigned char>(size >> (24 - 8 * i));
    Decoded d = AnswerUnpackDecode(stream);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, Bytes(full.begin(), full.begin() + size));
  }
}

TEST(Unzip3LCTest, DecodedLengthLimitAdmitsItsOwnSizeOnly) {
  // The first byte, one unit of 1 + 11 copies and counted runs for the rest.
  Bytes stream = {0x04, 0x00, 0x00, 0x00, 0xFF, 0x41, 0x00};
  int64_t rest = kUnpackMaxSize - 1 - 1 - kUnzip3LCExtensionMax;
  for (; rest >= kUnzip3LCMaxCount; rest -= kUnzip3LCMaxCount) {
    stream.push_back(0xFF);
    stream.push_back(0xFF);
  }
  stream.push_back(static_cast<unsigned char>(0x80 + (rest >> 8)));
  stream.push_back(static_cast<unsigned char>(rest & 0xFF));
  char* out = nullptr;
  ASSERT_EQ(Unzip3LC(reinterpret_cast<const char*>(stream.data()), static_cast<int>(stream.size()), out),
            kUnpackMaxSize);
  EXPECT_EQ(out[0], 0x41);
  EXPECT_EQ(out[kUnpackMaxSize - 1], 0x41);
  delete[] out;
  // One more byte claimed, with input long enough that only the limit refuses it.
  const unsigned char overLimit[] = {0x04, 0x00, 0x00, 0x01};  // big-endian 64 MiB + 1
  std::memcpy(stream.data(), overLimit, sizeof overLimit);
  ASSERT_GT(static_cast<int64_t>(stream.size()) * kUnzip3LCMaxExpansion, kUnpackMaxSize + 1);
  EXPECT_EQ(Unzip3LC(reinterpret_cast<const char*>(stream.data()), static_cast<int>(stream.size()), out), 0);
  EXPECT_EQ(out, nullptr);
}

TEST(Unzip3LCTest, PackerRefusesWhatCannotBeDecoded) {
  CVZSmartBuffer out;
  EXPECT_EQ(VZPack3LC(nullptr, 4, out), 0);
  EXPECT_EQ(VZPack3LC("a", 0, out), 0);
  EXPECT_EQ(out.GetBufferLen(), 0);
}

// A plain answer file: the fixed head fields, descriptors left zero, then the records.
Bytes PlainFile(const char* signature, uint32_t count, uint16_t recordSize, uint16_t headSize,
                std::mt19937& random) {
  Bytes file(headSize, 0);
  std::memcpy(file.data(), signature, std::strlen(signature));
  VZWriteLE32(file.data() + kAnswerHeadOffsetRecordCount, count);
  VZWriteLE16(file.data() + kAnswerHeadOffsetHeadSize, headSize);
  VZWriteLE16(file.data() + kAnswerHeadOffsetRecordSize, recordSize);
  for (size_t i = kAnswerFileHeadSize; i < headSize; ++i) file[i] = static_cast<unsigned char>(random());
  for (uint32_t j = 0; j < count; ++j) {
    for (uint16_t i = 0; i < recordSize; ++i) {
      // Columns that change slowly, as prices and attributes do, and some that do not repeat.
      file.push_back(static_cast<unsigned char>(i % 3 == 0 ? random() : (j / 7 + i) & 0xFF));
    }
  }
  return file;
}

Bytes PackFile(const Bytes& plain) {
  CVZSmartBuffer out;
  EXPECT_EQ(
      VZPackAnswerFile(reinterpret_cast<const char*>(plain.data()), static_cast<int>(plain.size()), out), 1);
  return Bytes(out.GetBuffer(), out.GetBuffer() + out.GetBufferLen());
}

// Restores a file both ways: in one call from the bytes, and by the two steps on a buffer holding them.
Bytes Unzip(const Bytes& file) {
  static const unsigned char kNothing = 0;
  CVZUnzip unzip;
  std::unique_ptr<CVZSmartBuffer> buffer(
      unzip.UnzipBuffer(file.empty() ? &kNothing : file.data(), static_cast<int>(file.size())));
  EXPECT_NE(buffer, nullptr);
  if (!buffer) return {};
  Bytes direct(buffer->GetBuffer(), buffer->GetBuffer() + buffer->GetBufferLen());
  CVZSmartBuffer held;
  held.Append(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()));
  CVZUnzip steps;
  steps.InitFileInfo(&held);
  EXPECT_EQ(Bytes(held.GetBuffer(), held.GetBuffer() + held.GetBufferLen()), direct);
  return direct;
}

Bytes WithTrailer(Bytes plain) {
  plain.insert(plain.end(), kUnpackTrailerSize, 0);
  return plain;
}

TEST(CVZUnzipTest, PackedFilesAreRestoredRecordByRecord) {
  std::mt19937 random(7);
  struct Shape {
    const char* signature;
    uint32_t count;
    uint16_t recordSize;
    uint16_t headSize;
  };
  const Shape shapes[] = {
      {"tb3.0", 1, 1, 28},
      {"tb3.0", 3, 5, 40},
      {"cv3.1", 257, 13, 60},
      {"tb3.9", 1000, 61, 300},
      {"cv3.", 600, 1, 32},
      // Records are moved out of the planes 256 at a time: counts around that block.
      {"tb3.0", 255, 7, 28},
      {"tb3.0", 256, 7, 28},
      {"tb3.0", 512, 3, 28},
      {"tb3.0", 513, 110, 28},
      // Records of eight bytes and more go thirty-two, sixteen and eight at a time, the rest one by one.
      {"tb3.0", 250, 9, 28},
      {"tb3.0", 59, 24, 28},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::string(s.signature) + " x" + std::to_string(s.count));
    Bytes plain = PlainFile(s.signature, s.count, s.recordSize, s.headSize, random);
    Bytes packed = PackFile(plain);
    // The head is sent as it stands and the packed length covers the rest of the file.
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + s.headSize, packed.begin()));
    EXPECT_EQ(VZReadLE32(packed.data() + s.headSize), packed.size() - s.headSize - kUnpackLengthFieldSize);
    int asserts = VZTraceAssertionCount();
    EXPECT_EQ(Unzip(packed), WithTrailer(plain));
    EXPECT_EQ(VZTraceAssertionCount(), asserts);
  }
}

TEST(CVZUnzipTest, FileWithoutRecordsRestoresToItsHead) {
  std::mt19937 random(3);
  Bytes plain = PlainFile("tb3.0", 0, 12, 32, random);
  EXPECT_EQ(Unzip(PackFile(plain)), WithTrailer(plain));
}

TEST(CVZUnzipTest, OtherFilesPassThroughUnchanged) {
  std::mt19937 random(5);
  Bytes packed = PackFile(PlainFile("tb3.0", 20, 8, 28, random));
  const Bytes inputs[] = {
      {},
      Bytes(packed.begin(), packed.begin() + 27),  // 27 bytes or less
      [&] {
        Bytes b = packed;
        b[2] = '1';  // version 1: plain already
        return b;
      }(),
      [&] {
        Bytes b = packed;
        b[0] = 'x';  // not an answer file
        return b;
      }(),
  };
  for (const Bytes& input : inputs) {
    int asserts = VZTraceAssertionCount();
    EXPECT_EQ(Unzip(input), input);
    EXPECT_EQ(VZTraceAssertionCount(), asserts);
  }
  CVZUnzip unzip;
  EXPECT_EQ(unzip.UnzipBuffer(nullptr, 10), nullptr);
  EXPECT_EQ(unzip.UnzipBuffer(packed.data(), -1), nullptr);
}

TEST(CVZUnzipTest, UnsoundPackedFilesAreKeptAsReceived) {
  std::mt19937 random(11);
  const uint16_t headSize = 40;
  const Bytes packed = PackFile(PlainFile("tb3.0", 50, 6, headSize, random));
  const int streamAt = headSize + kUnpackLengthFieldSize;
  struct Fault {
    const char* name;
    std::function<void(Bytes&)> apply;
  };
  const Fault faults[] = {
      {"head size inside the fixed fields",
       [](Bytes& b) { VZWriteLE16(b.data() + kAnswerHeadOffsetHeadSize, 20); }},
      {"head size beyond the file",
       [](Bytes& b) {
         VZWriteLE16(b.data() + kAnswerHeadOffsetHeadSize, static_cast<uint16_t>(b.size() - 3));
       }},
      {"packed length beyond the file",
       [&](Bytes& b) { VZWriteLE32(b.data() + headSize, static_cast<uint32_t>(b.size() - streamAt + 1)); }},
      {"packed length negative", [&](Bytes& b) { VZWriteLE32(b.data() + headSize, 0xFFFFFFFFu); }},
      {"packed length short of the stream",
       [&](Bytes& b) { VZWriteLE32(b.data() + headSize, static_cast<uint32_t>(b.size() - streamAt - 1)); }},
      {"records beyond the limit",
       [](Bytes& b) {
         VZWriteLE32(b.data() + kAnswerHeadOffsetRecordCount, 0xFFFFFFFFu);
         VZWriteLE16(b.data() + kAnswerHeadOffsetRecordSize, 0xFFFF);
       }},
      {"record count differs from the stream",
       [](Bytes& b) { VZWriteLE32(b.data() + kAnswerHeadOffsetRecordCount, 49); }},
      {"record size differs from the stream",
       [](Bytes& b) { VZWriteLE16(b.data() + kAnswerHeadOffsetRecordSize, 7); }},
      {"decoded length differs from the records",
       [&](Bytes& b) { b[streamAt + 3] = static_cast<unsigned char>(b[streamAt + 3] + 1); }},
      {"stream cut short",
       [&](Bytes& b) {
         b.pop_back();
         VZWriteLE32(b.data() + headSize, static_cast<uint32_t>(b.size() - streamAt));
       }},
      {"no records but a stream", [](Bytes& b) { VZWriteLE32(b.data() + kAnswerHeadOffsetRecordCount, 0); }},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    Bytes input = packed;
    f.apply(input);
    int asserts = VZTraceAssertionCount();
    EXPECT_EQ(Unzip(input), input);
    EXPECT_GT(VZTraceAssertionCount(), asserts);
  }
}

// The seeds are packed by a coder written apart from the client's (fuzz/corpus/answer_unpack.py), so they
// show that both sides agree on the code.
TEST(CVZUnzipTest, FilesPackedByTheSeedScriptAreRestored) {
  const std::filesystem::path folder =
      std::filesystem::path(vztest::SourceDir()) / "fuzz/corpus/answer_unpack";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    std::string text = vztest::ReadWholeFile(entry.path().string());
    Bytes seed(text.begin(), text.end());
    SCOPED_TRACE(name);
    int asserts = VZTraceAssertionCount();
    if (name.rfind("stream_", 0) == 0) {
      EXPECT_TRUE(AnswerUnpackDecode(seed).ok);
    } else {
      Bytes restored = Unzip(seed);
      const int head = VZReadLE16(seed.data() + kAnswerHeadOffsetHeadSize);
      const int body = static_cast<int>(VZReadLE32(seed.data() + kAnswerHeadOffsetRecordCount)) *
                       VZReadLE16(seed.data() + kAnswerHeadOffsetRecordSize);
      EXPECT_EQ(restored.size(), static_cast<size_t>(head + body + kUnpackTrailerSize));
      // Packing the restored records again gives a file that restores to the same bytes.
      restored.resize(restored.size() - kUnpackTrailerSize);
      EXPECT_EQ(Unzip(PackFile(restored)), WithTrailer(restored));
    }
    EXPECT_EQ(VZTraceAssertionCount(), asserts);
    ++files;
  }
  EXPECT_GE(files, 8);
}

}  // namespace

#include "kit/gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

namespace {

// "hello gzip\nhello gzip\n" as written by the gzip tool (with a file-name field in the header).
const unsigned char kHelloGz[] = {0x1f, 0x8b, 0x08, 0x08, 0xed, 0xd4, 0x20, 0x6b, 0x02, 0x03, 0x68,
                                  0x65, 0x6c, 0x6c, 0x6f, 0x2e, 0x74, 0x78, 0x74, 0x00, 0xcb, 0x48,
                                  0xcd, 0xc9, 0xc9, 0x57, 0x48, 0xaf, 0xca, 0x2c, 0xe0, 0xca, 0x40,
                                  0x30, 0x01, 0x96, 0x2b, 0x96, 0x1f, 0x16, 0x00, 0x00, 0x00};

std::string HelloGz() {
  return std::string(reinterpret_cast<const char*>(kHelloGz), sizeof kHelloGz);
}

std::string Gzip(const std::string& content) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, content.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

void PutLittleEndian32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A gzip member of `mebibytes` MiB of zeros, built without deflating them all: one MiB deflated on its
// own (a full flush makes it independent of what came before) gives the same bytes every time, so the
// stream is a header, that block repeated, an empty final block and the trailer.
std::string GzipOfZeros(uint32_t mebibytes) {
  const std::string zeros(size_t{1} << 20, '\0');
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string block(deflateBound(&stream, zeros.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  stream.avail_in = static_cast<uInt>(zeros.size());
  stream.next_out = reinterpret_cast<Bytef*>(block.data());
  stream.avail_out = static_cast<uInt>(block.size());
  EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
  block.resize(block.size() - stream.avail_out);
  std::string last(64, '\0');
  stream.next_out = reinterpret_cast<Bytef*>(last.data());
  stream.avail_out = static_cast<uInt>(last.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  last.resize(last.size() - stream.avail_out);
  deflateEnd(&stream);

  uLong mebibyteCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
  uLong crc = crc32(0, Z_NULL, 0);
  for (uint32_t i = 0; i < mebibytes; ++i) crc = crc32_combine(crc, mebibyteCrc, 1 << 20);

  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
  out.reserve(out.size() + block.size() * mebibytes + 16);
  for (uint32_t i = 0; i < mebibytes; ++i) out += block;
  out += last;
  PutLittleEndian32(out, static_cast<uint32_t>(crc));
  PutLittleEndian32(out, static_cast<uint32_t>((uint64_t{mebibytes} << 20) & 0xFFFFFFFFu));
  return out;
}

std::string Varied(size_t n) {
  std::string text;
  for (size_t i = 0; text.size() < n; ++i) text += "row " + std::to_string(i % 97) + ";";
  text.resize(n);
  return text;
}

struct MagicCase {
  std::string data;
  bool gzip;
};

class GzipMagic : public testing::TestWithParam<MagicCase> {};

TEST_P(GzipMagic, NeedsAllThreeLeadingBytes) {
  EXPECT_EQ(VZUncompresser::IsCompressData(GetParam().data), GetParam().gzip);
}

INSTANTIATE_TEST_SUITE_P(Gzip, GzipMagic,
                         testing::Values(MagicCase{"", false}, MagicCase{std::string("\x1f\x8b", 2), false},
                                         MagicCase{std::string("\x1f\x8b\x08", 3), true},
                                         MagicCase{std::string("\x1f\x8b\x09", 3), false},
                                         MagicCase{"plain text", false}, MagicCase{HelloGz(), true}));

TEST(Gzip, DataThatIsNotGzipIsItsOwnContent) {
  std::string out = "stale";
  EXPECT_EQ(VZUncompresser::Inflate("plain text", out), VZUncompressResult::kNotCompressed);
  EXPECT_EQ(out, "");
  EXPECT_EQ(VZUncompresser::uncompressData("plain text"), std::optional<std::string>("plain text"));
  EXPECT_EQ(VZUncompresser::uncompressData(""), std::optional<std::string>(""));
  // A zlib stream is not gzip data either.
  std::string zlibStream(reinterpret_cast<const char*>("\x78\x9c\x03\x00\x00\x00\x00\x01"), 8);
  EXPECT_EQ(VZUncompresser::uncompressData(zlibStream), std::optional<std::string>(zlibStream));
}

TEST(Gzip, InflatesAMemberWrittenByTheGzipTool) {
  std::string out;
  EXPECT_EQ(VZUncompresser::Inflate(HelloGz(), out), VZUncompressResult::kInflated);
  EXPECT_EQ(out, "hello gzip\nhello gzip\n");
  EXPECT_EQ(VZUncompresser::uncompressData(HelloGz()),
            std::optional<std::string>("hello gzip\nhello gzip\n"));
}

TEST(Gzip, OutputGrowsUntilTheWholeContentFits) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{5000}, size_t{300000}}) {
    std::string content = Varied(size);
    std::string packed = Gzip(content);
    if (size >= 5000) {
      ASSERT_GE(content.size(), packed.size() * 10);
    }
    EXPECT_EQ(VZUncompresser::uncompressData(packed), std::optional<std::string>(content)) << size;
  }
}

TEST(Gzip, TruncatedOrCorruptStreamsFail) {
  std::string packed = Gzip(Varied(20000));
  // Cut inside the header, inside the data, before the trailer and inside the trailer.
  for (size_t keep : {size_t{3}, size_t{10}, packed.size() / 2, packed.size() - 8, packed.size() - 1}) {
    std::string out = "stale";
    EXPECT_EQ(VZUncompresser::Inflate(packed.substr(0, keep), out), VZUncompressResult::kFailed) << keep;
    EXPECT_EQ(out, "");
    EXPECT_EQ(VZUncompresser::uncompressData(packed.substr(0, keep)), std::nullopt) << keep;
  }
  std::string badCrc = packed;
  badCrc[badCrc.size() - 6] ^= 0x55;
  EXPECT_EQ(VZUncompresser::uncompressData(badCrc), std::nullopt);
  std::string badData = packed;
  badData[20] ^= 0xFF;
  EXPECT_EQ(VZUncompresser::uncompressData(badData), std::nullopt);
}

TEST(Gzip, CapBoundsTheInflatedSize) {
  std::string content = Varied(100000);
  std::string packed = Gzip(content);
  EXPECT_EQ(VZUncompresser::uncompressData(packed, content.size()), std::optional<std::string>(content));
  std::string out;
  EXPECT_EQ(VZUncompresser::Inflate(packed, out, content.size() - 1), VZUncompressResult::kFailed);
  EXPECT_EQ(out, "");
}

TEST(Gzip, ZeroBombGeneratorIsSound) {
  std::optional<std::string> content = VZUncompresser::uncompressData(GzipOfZeros(3));
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ(*content, std::string(size_t{3} << 20, '\0'));
}

TEST(Gzip, OneGigabyteOfZerosFailsAtTheDefaultCap) {
  std::string bomb = GzipOfZeros(1024);
  ASSERT_LT(bomb.size(), size_t{2} << 20);
  std::string out;
  EXPECT_EQ(VZUncompresser::Inflate(bomb, out), VZUncompressResult::kFailed);
  EXPECT_EQ(out.size(), 0u);
}

}  // namespace

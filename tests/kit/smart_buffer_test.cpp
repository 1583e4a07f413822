#include "kit/smart_buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "kit/vz_trace.h"
#include "support/temp_dir.h"

namespace {

std::string Bytes(const CVZSmartBuffer& buffer) {
  return std::string(buffer.GetBuffer(), static_cast<size_t>(buffer.GetBufferLen()));
}

bool RestIsZero(const CVZSmartBuffer& buffer) {
  for (int i = buffer.GetBufferLen(); i < buffer.GetMaxLen(); ++i) {
    if (buffer.GetBuffer()[i] != 0) return false;
  }
  return true;
}

struct CapacityCase {
  int requested;
  int capacity;
};

class InitialCapacity : public testing::TestWithParam<CapacityCase> {};

TEST_P(InitialCapacity, IsAtLeast128AndZeroed) {
  CVZSmartBuffer buffer(GetParam().requested);
  EXPECT_EQ(buffer.GetMaxLen(), GetParam().capacity);
  EXPECT_EQ(buffer.GetBufferLen(), 0);
  ASSERT_NE(buffer.GetBuffer(), nullptr);
  EXPECT_TRUE(RestIsZero(buffer));
}

INSTANTIATE_TEST_SUITE_P(SmartBuffer, InitialCapacity,
                         testing::Values(CapacityCase{0, 128}, CapacityCase{-5, 128}, CapacityCase{100, 128},
                                         CapacityCase{128, 128}, CapacityCase{1000, 1000}));

TEST(SmartBuffer, GrowthIsAdditiveByTheLargerOfRequestAnd128) {
  CVZSmartBuffer buffer(0);
  std::string big(200, 'a');
  ASSERT_EQ(buffer.Append(big.data(), 200), 1);
  EXPECT_EQ(buffer.GetMaxLen(), 328);
  EXPECT_EQ(buffer.GetBufferLen(), 200);
  ASSERT_EQ(buffer.Append("0123456789", 10), 1);
  EXPECT_EQ(buffer.GetMaxLen(), 328);
  EXPECT_EQ(buffer.GetBufferLen(), 210);
  EXPECT_EQ(Bytes(buffer), big + "0123456789");
  EXPECT_TRUE(RestIsZero(buffer));

  // Small pieces that overflow grow by one 128-byte step.
  std::string piece(118, 'b');
  ASSERT_EQ(buffer.Append(piece.data(), 118), 1);
  EXPECT_EQ(buffer.GetMaxLen(), 328);
  ASSERT_EQ(buffer.Append("x", 1), 1);
  EXPECT_EQ(buffer.GetMaxLen(), 456);
  EXPECT_EQ(buffer.GetBufferLen(), 329);
  EXPECT_TRUE(RestIsZero(buffer));
}

TEST(SmartBuffer, ReAllocBufferKeepsBytesAndZeroesNewRoom) {
  CVZSmartBuffer buffer(128);
  buffer.Append("abc", 3);
  ASSERT_EQ(buffer.ReAllocBuffer(10), 1);
  EXPECT_EQ(buffer.GetMaxLen(), 256);
  ASSERT_EQ(buffer.ReAllocBuffer(500), 1);
  EXPECT_EQ(buffer.GetMaxLen(), 756);
  EXPECT_EQ(Bytes(buffer), "abc");
  EXPECT_TRUE(RestIsZero(buffer));
}

TEST(SmartBuffer, SetLengthGrowsAndExposesZeroedRoom) {
  CVZSmartBuffer buffer(128);
  ASSERT_EQ(buffer.SetLength(130), 1);
  EXPECT_EQ(buffer.GetMaxLen(), 256);
  EXPECT_EQ(buffer.GetBufferLen(), 130);
  EXPECT_EQ(Bytes(buffer), std::string(130, '\0'));

  ASSERT_EQ(buffer.SetLength(1000), 1);
  EXPECT_EQ(buffer.GetMaxLen(), 1000);
  ASSERT_EQ(buffer.SetLength(5), 1);
  EXPECT_EQ(buffer.GetMaxLen(), 1000);
  EXPECT_EQ(buffer.GetBufferLen(), 5);
}

TEST(SmartBuffer, BadArgumentsChangeNothing) {
  vztest::ScopedAppFolders folders;
  CVZSmartBuffer buffer(128);
  buffer.Append("xy", 2);
  EXPECT_EQ(buffer.Append(nullptr, 5), 0);
  EXPECT_EQ(buffer.Append("abc", 0), 0);
  EXPECT_EQ(buffer.Append("abc", -1), 0);

  int before = VZTraceAssertionCount();
  EXPECT_EQ(buffer.SetLength(-1), 0);
  // A length that cannot be reached is refused rather than declared past the capacity.
  EXPECT_EQ(buffer.Append("abc", INT_MAX), 0);
  EXPECT_EQ(VZTraceAssertionCount(), before + 2);
  EXPECT_EQ(buffer.ReAllocBuffer(INT_MAX), 0);

  EXPECT_EQ(Bytes(buffer), "xy");
  EXPECT_EQ(buffer.GetMaxLen(), 128);
}

TEST(SmartBuffer, EmptyZeroesButKeepsCapacity) {
  CVZSmartBuffer buffer(0);
  std::string big(300, 'z');
  buffer.Append(big.data(), 300);
  int capacity = buffer.GetMaxLen();
  buffer.Empty();
  EXPECT_EQ(buffer.GetBufferLen(), 0);
  EXPECT_EQ(buffer.GetMaxLen(), capacity);
  EXPECT_TRUE(RestIsZero(buffer));
  // SetLength may expose the room again: it reads as zeros after Empty.
  buffer.SetLength(300);
  EXPECT_EQ(Bytes(buffer), std::string(300, '\0'));
}

TEST(SmartBuffer, EncodeComplementsEveryByteInUseAndDecodeRestores) {
  std::string original;
  for (int i = 0; i < 256; ++i) original.push_back(static_cast<char>(i));
  CVZSmartBuffer buffer(0);
  buffer.Append(original.data(), static_cast<int>(original.size()));
  buffer.Encode();
  std::string encoded = Bytes(buffer);
  for (size_t i = 0; i < original.size(); ++i) {
    ASSERT_EQ(static_cast<unsigned char>(encoded[i]), static_cast<unsigned char>(~original[i])) << i;
  }
  EXPECT_TRUE(RestIsZero(buffer));  // only the bytes in use are inverted
  buffer.Decode();
  EXPECT_EQ(Bytes(buffer), original);
  buffer.Encode();
  buffer.Encode();
  EXPECT_EQ(Bytes(buffer), original);
}

TEST(SmartBuffer, CopiesOwnTheirBytes) {
  CVZSmartBuffer buffer(0);
  buffer.Append("hello", 5);
  CVZSmartBuffer copy(buffer);
  CVZSmartBuffer assigned(1000);
  assigned = buffer;
  buffer.Encode();
  EXPECT_EQ(Bytes(copy), "hello");
  EXPECT_EQ(Bytes(assigned), "hello");
  EXPECT_EQ(copy.GetMaxLen(), 128);
  EXPECT_EQ(assigned.GetMaxLen(), 128);
  CVZSmartBuffer& alias = assigned;
  assigned = alias;
  EXPECT_EQ(Bytes(assigned), "hello");
}

}  // namespace

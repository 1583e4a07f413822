#include "kit/byte_order.h"

#include <gtest/gtest.h>

#include <string>

TEST(ByteOrder, AppendedFieldsReadBackLowByteFirst) {
  std::string out = "x";
  VZAppendLE16(out, 0xBEEF);
  VZAppendLE16(out, 0);
  VZAppendLE16(out, 0xFFFF);
  ASSERT_EQ(out, std::string("x\xEF\xBE\x00\x00\xFF\xFF", 7));
  EXPECT_EQ(VZReadLE16(out.data() + 1), 0xBEEF);
  EXPECT_EQ(VZReadLE16s(out.data() + 5), -1);
}

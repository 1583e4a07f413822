#include "kit/vz_trace.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

TEST(Trace, FirstCallCreatesFileAndLaterCallsAppend) {
  vztest::ScopedAppFolders folders;
  Fun_Vz_Trace_ToFile("one %d\r\n", 1);
  Fun_Vz_Trace_ToFile("two\r\n");
  std::string text = vztest::ReadWholeFile(folders.documents().File("crashlog.txt"));
  size_t first = text.find("-->one 1\r\n");
  size_t second = text.find("-->two\r\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

TEST(Trace, NullFormatWritesNothing) {
  vztest::ScopedAppFolders folders;
  Fun_Vz_Trace_ToFile(nullptr);
  EXPECT_EQ(vztest::ReadWholeFile(folders.documents().File("crashlog.txt")), "");
}

TEST(Trace, LongMessageIsCutInsideTheBuffer) {
  vztest::ScopedAppFolders folders;
  std::string big(5000, 'x');
  Fun_Vz_Trace_ToFile("%s", big.c_str());
  std::string text = vztest::ReadWholeFile(folders.documents().File("crashlog.txt"));
  EXPECT_EQ(text.size() - text.find("-->") - 3, 1023u);
}

TEST(Trace, AssertionRecordNamesFileLineAndExpression) {
  vztest::ScopedAppFolders folders;
  int before = VZTraceAssertionCount();
  VZ_ASSERT(1 + 1 == 3);
  VZ_ASSERT(true);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  std::string text = vztest::ReadWholeFile(folders.documents().File("crashlog.txt"));
  EXPECT_NE(text.find("assertion failed on file:"), std::string::npos);
  EXPECT_NE(text.find(" ===== \r\nline:"), std::string::npos);
  EXPECT_NE(text.find(" express=1 + 1 == 3\r\n"), std::string::npos);
}

}  // namespace

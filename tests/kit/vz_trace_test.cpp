#include "kit/vz_trace.h"

#include <gtest/gtest.h>

#include "kit/app_paths.h"

#include <string>
#include <thread>
#include <vector>

#include "kit/vz_time.h"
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

TEST(Trace, RecordStartsWithTheClocksReadableTime) {
  vztest::ScopedAppFolders folders;
  CVZScopedTestClock clock(1357373229);  // 2013-01-05 08:07:09 UTC
  Fun_Vz_Trace_ToFile("x=%d\r\n", 5);
  EXPECT_EQ(vztest::ReadWholeFile(folders.documents().File("crashlog.txt")),
            "2013-01-05 08:07:09 +0000-->x=5\r\n");
}

TEST(Trace, MessageEndsAtItsFirstNul) {
  vztest::ScopedAppFolders folders;
  CVZScopedTestClock clock(0);
  Fun_Vz_Trace_ToFile("ab%cde", 0);
  EXPECT_EQ(vztest::ReadWholeFile(folders.documents().File("crashlog.txt")),
            "1970-01-01 00:00:00 +0000-->ab");
}

TEST(Trace, WithoutDocumentFolderTheRecordIsLost) {
  vztest::ScopedAppFolders folders;
  std::string saved = g_strDocumentPath;
  g_strDocumentPath.clear();
  Fun_Vz_Trace_ToFile("lost\r\n");
  VZ_ASSERT_FAIL();
  g_strDocumentPath = saved;
  EXPECT_EQ(vztest::ReadWholeFile(folders.documents().File("crashlog.txt")), "");
}

TEST(Trace, ConcurrentRecordsStayWhole) {
  vztest::ScopedAppFolders folders;
  CVZScopedTestClock clock(0);
  constexpr int kThreads = 4;
  constexpr int kRecords = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kRecords; ++i) Fun_Vz_Trace_ToFile("thread %d record %03d %s\r\n", t, i, "payload");
    });
  }
  for (auto& thread : threads) thread.join();
  std::string text = vztest::ReadWholeFile(folders.documents().File("crashlog.txt"));
  const std::string stamp = "1970-01-01 00:00:00 +0000-->";
  size_t records = 0;
  for (size_t at = 0; at < text.size(); ++records) {
    ASSERT_EQ(text.compare(at, stamp.size(), stamp), 0) << at;
    size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(text.substr(at, end - at).find(" payload"), std::string::npos);
    at = end + 2;
  }
  EXPECT_EQ(records, size_t{kThreads * kRecords});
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

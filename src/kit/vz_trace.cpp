#include "kit/vz_trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "kit/app_paths.h"
#include "kit/owner_files.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"

namespace {

constexpr int kTraceBufferSize = 1024;
constexpr char kTraceFileName[] = "crashlog.txt";

std::atomic<int> g_assertionCount{0};
// Records of concurrent threads are kept whole.
std::mutex g_traceMutex;
// The time stamp is built with the kit's own string and clock, which may assert themselves; a record
// traced from inside another one is stamped without them rather than recursing.
thread_local int t_traceDepth = 0;

std::string PlainTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  char text[64] = {};
  if (gmtime_r(&now, &utc)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
  return text;
}

std::string TimeStamp() {
  if (t_traceDepth > 1) return PlainTimeStamp();
  CVZString8 text;
  CVZTime clock;
  clock.GetCurTimeReadAbleString(text);
  return text.Ptr() ? std::string(text.Ptr()) : std::string();
}

void AppendRecord(const char* message) {
  if (g_strDocumentPath.empty()) return;
  std::string stamp = TimeStamp();
  std::string path = g_strDocumentPath + "/" + kTraceFileName;
  std::lock_guard<std::mutex> lock(g_traceMutex);
  // Append mode: the file is created on the first record and never truncated.
  std::FILE* file = VZOpenOwnerFile(path, "ab");
  if (!file) return;
  std::fprintf(file, "%s-->", stamp.c_str());
  std::fputs(message, file);
  std::fclose(file);
}

struct DepthGuard {
  DepthGuard() { ++t_traceDepth; }
  ~DepthGuard() { --t_traceDepth; }
};

}  // namespace

void Fun_Vz_Trace_ToFile(const char* fmt, ...) {
  if (!fmt) return;
  DepthGuard depth;
  char buffer[kTraceBufferSize] = {};
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  AppendRecord(buffer);
}

int VZAssert(int expr) {
  return expr;
}

void VZTraceAssertion(const char* file, int line, const char* expr) {
  g_assertionCount.fetch_add(1, std::memory_order_relaxed);
  Fun_Vz_Trace_ToFile("assertion failed on file:%s ===== \r\nline:%d express=%s\r\n", file, line, expr);
  VZAssert(0);
}

int VZTraceAssertionCount() {
  return g_assertionCount.load(std::memory_order_relaxed);
}

#include "kit/vz_trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "kit/app_paths.h"

namespace {

constexpr int kTraceBufferSize = 1024;
constexpr char kTraceFileName[] = "crashlog.txt";

std::atomic<int> g_assertionCount{0};
// Records of concurrent threads are kept whole.
std::mutex g_traceMutex;

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

void AppendRecord(const char* message) {
  if (g_strDocumentPath.empty()) return;
  std::string path = g_strDocumentPath + "/" + kTraceFileName;
  std::lock_guard<std::mutex> lock(g_traceMutex);
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return;
  std::fprintf(file, "%s-->", TimeStamp().c_str());
  std::fputs(message, file);
  std::fclose(file);
}

}  // namespace

void Fun_Vz_Trace_ToFile(const char* fmt, ...) {
  if (!fmt) return;
  char buffer[kTraceBufferSize] = {};
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  AppendRecord(buffer);
}

void VZAssert(int) {}

void VZTraceAssertion(const char* file, int line, const char* expr) {
  g_assertionCount.fetch_add(1, std::memory_order_relaxed);
  Fun_Vz_Trace_ToFile("assertion failed on file:%s ===== \r\nline:%d express=%s\r\n", file, line, expr);
  VZAssert(0);
}

int VZTraceAssertionCount() { return g_assertionCount.load(std::memory_order_relaxed); }

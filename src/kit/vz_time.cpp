/*
 * Supplies the kit's time: a replaceable source of "now", conversions of it into broken-down
 * records, and a text formatter. A call on CVZTime reads the source once through VZClockNow, then
 * splits the seconds with the C library in UTC or in the local zone. The source is one atomic
 * pointer shared by the whole process, so a test clock steers code on all threads for as long as
 * it is installed. Installed sources are not owned here and must outlive their installation.
 */
#include "kit/vz_time.h"

#include <sys/time.h>

#include <ctime>

#include "kit/vz_string.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kSecondsPerDay = 86400;

class CSystemClock final : public IVZClockSource {
 public:
  VZTimeNow Now() override {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    VZTimeNow now;
    now.m_nSeconds = tv.tv_sec;
    now.m_nMicroseconds = static_cast<int32_t>(tv.tv_usec);
    return now;
  }
};

CSystemClock g_systemClock;
// Never null: it starts at the system clock and VZSetClockSource swaps null for that clock, so
// VZClockNow calls through it unchecked.
std::atomic<IVZClockSource*> g_clockSource{&g_systemClock};

// Fills the calendar fields of t from a broken-down time.
void FillFromTm(CVZTimeVal& t, const std::tm& tm) {
  t.m_nYear = tm.tm_year + 1900;
  t.m_nMonth = tm.tm_mon + 1;
  t.m_nDay = tm.tm_mday;
  t.m_nHour = tm.tm_hour;
  t.m_nMinute = tm.tm_min;
  t.m_nSecond = tm.tm_sec;
}

void FillRelative(CVZTimeVal& t, const VZTimeNow& now) {
  t.m_nSecondByRelative = static_cast<uint32_t>(now.m_nSeconds);
  t.m_nUSecondOnExact = now.m_nMicroseconds;
}

// Computed wide so that a garbage record cannot overflow; a sane one fits an int.
int64_t MsOfDay(const CVZTimeVal& t) {
  // The braces widen the hour to 64 bits before the first multiplication. 01:02:03 with 4500
  // microseconds gives 3723 * 1000 + 4 = 3723004.
  return ((int64_t{t.m_nHour} * 60 + t.m_nMinute) * 60 + t.m_nSecond) * 1000 + t.m_nUSecondOnExact / 1000;
}

}  // namespace

VZTimeNow VZClockNow() {
  return g_clockSource.load(std::memory_order_acquire)->Now();
}

// The system clock is reported as null, the same value that installs it. The result can therefore
// be handed back later to restore whatever was there, as the test clock's destructor does.
IVZClockSource* VZSetClockSource(IVZClockSource* source) {
  IVZClockSource* previous = g_clockSource.exchange(source ? source : &g_systemClock);
  return previous == &g_systemClock ? nullptr : previous;
}

// Members initialise in declaration order, so the time is set before the clock is installed and
// other threads can start reading it. Nested test clocks must end in reverse order, since each
// restores the source it found.
CVZScopedTestClock::CVZScopedTestClock(int64_t seconds, int32_t microseconds)
    : m_nMicrosSinceEpoch(seconds * kMicrosPerSecond + microseconds), m_pPrevious(VZSetClockSource(this)) {}

CVZScopedTestClock::~CVZScopedTestClock() {
  VZSetClockSource(m_pPrevious);
}

void CVZScopedTestClock::Set(int64_t seconds, int32_t microseconds) {
  m_nMicrosSinceEpoch.store(seconds * kMicrosPerSecond + microseconds);
}

void CVZScopedTestClock::AdvanceMs(int64_t ms) {
  m_nMicrosSinceEpoch.fetch_add(ms * 1000);
}

VZTimeNow CVZScopedTestClock::Now() {
  int64_t micros = m_nMicrosSinceEpoch.load();
  VZTimeNow now;
  // Floor division keeps the microseconds in 0..999999 for moments before 1970 too.
  now.m_nSeconds = micros / kMicrosPerSecond;
  // Division truncates toward zero: -1 microsecond gives 0 s and rest -1, which the correction
  // turns into -1 s and 999999.
  int64_t rest = micros % kMicrosPerSecond;
  if (rest < 0) {
    rest += kMicrosPerSecond;
    --now.m_nSeconds;
  }
  now.m_nMicroseconds = static_cast<int32_t>(rest);
  return now;
}

int CVZTimeVal::MinusTimeReturnInt(CVZTimeVal a, CVZTimeVal b) {
  // Negative when b is earlier in its day: from 23:59:59 to 00:00:01 gives 1000 - 86399000 =
  // -86398000, even if b is on the next day.
  return static_cast<int>(MsOfDay(b) - MsOfDay(a));
}

void IVZTime::GetCurTimeReadAbleString(CVZString8& out) {
  CVZString8 text;
  // VZGetTimeString replaces its target, so the text is built apart and then appended, keeping
  // what out already holds.
  VZGetTimeString(text, GetCurrentLocalTime(), VZ_TIME_STRING_PARMS_YMDHMS,
                  VZ_TIME_STRING_FORMAT_RUN_TOGETHER);
  if (text.Ptr()) out.Append(text.Ptr());
}

void CVZTime::GetCurTimeReadAbleString(CVZString8& out) {
  std::time_t seconds = static_cast<std::time_t>(VZClockNow().m_nSeconds);
  std::tm tm{};
  // Both failure exits leave out as it was, since the text is appended only once it is complete.
  if (!gmtime_r(&seconds, &tm)) return;
  char text[64];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &tm) == 0) return;
  out.Append(text);
}

CVZTimeVal CVZTime::GetCurrentLocalTime() {
  VZTimeNow now = VZClockNow();
  CVZTimeVal t;
  std::time_t seconds = static_cast<std::time_t>(now.m_nSeconds);
  std::tm tm{};
  // If the conversion fails, the calendar fields stay zero while the two relative fields are still
  // filled.
  if (gmtime_r(&seconds, &tm)) FillFromTm(t, tm);
  FillRelative(t, now);
  return t;
}

CVZTimeVal CVZTime::GetLocalTimeBefore(int days) {
  VZTimeNow now = VZClockNow();
  CVZTimeVal t;
  // Widened before multiplying, because 24856 days of seconds already exceed a 32-bit int. A
  // negative count gives a later moment.
  std::time_t before = static_cast<std::time_t>(now.m_nSeconds - static_cast<int64_t>(days) * kSecondsPerDay);
  std::tm tm{};
  if (localtime_r(&before, &tm)) FillFromTm(t, tm);
  FillRelative(t, now);
  return t;
}

uint32_t CVZTime::GetSystmeCurrentMs() {
  VZTimeNow now = VZClockNow();
  // Unsigned arithmetic makes the wrap well defined: 4294968 s gives 4294968000 - 4294967296 =
  // 704.
  return static_cast<uint32_t>(now.m_nSeconds) * 1000u + static_cast<uint32_t>(now.m_nMicroseconds / 1000);
}

int VZGetTimeString(CVZString8& out, CVZTimeVal t, VZ_TIME_STRING_PARMS_TYPE parts,
                    VZ_TIME_STRING_FORMAT_TYPE format) {
  bool separated = format == VZ_TIME_STRING_FORMAT_SEPARATED;
  // An unknown format leaves out untouched, yet the return value still follows parts alone.
  bool known = separated || format == VZ_TIME_STRING_FORMAT_RUN_TOGETHER;
  switch (parts) {
    case VZ_TIME_STRING_PARMS_YMD:
      // Run together, the fields cannot be told apart again: 2024-1-11 and 2024-11-1 both give
      // "2024111".
      if (known) out.Format(separated ? "%d-%d-%d" : "%d%d%d", t.m_nYear, t.m_nMonth, t.m_nDay);
      return 1;
    case VZ_TIME_STRING_PARMS_YMDH:
      if (known) {
        out.Format(separated ? "%d-%d-%d-%d" : "%d%d%d%d", t.m_nYear, t.m_nMonth, t.m_nDay, t.m_nHour);
      }
      return 1;
    case VZ_TIME_STRING_PARMS_YMDHM:
      if (known) {
        out.Format(separated ? "%d-%d-%d-%d-%d" : "%d%d%d%d%d", t.m_nYear, t.m_nMonth, t.m_nDay, t.m_nHour,
                   t.m_nMinute);
      }
      return 1;
    case VZ_TIME_STRING_PARMS_YMDHMS:
      // The separated form has never had a dash between minute and second; readers expect it so.
      if (known) {
        out.Format(separated ? "%d-%d-%d-%d-%d%d" : "%d%d%d%d%d%d", t.m_nYear, t.m_nMonth, t.m_nDay,
                   t.m_nHour, t.m_nMinute, t.m_nSecond);
      }
      return 1;
    case VZ_TIME_STRING_PARMS_HMS:
      if (known) out.Format(separated ? "%d:%d:%d" : "%d%d%d", t.m_nHour, t.m_nMinute, t.m_nSecond);
      return 1;
    case VZ_TIME_STRING_PARMS_RELATIVE:
      // Unsigned so that moments after 2038 do not print as negative seconds.
      if (known) out.Format("sec:%u us:%d", t.m_nSecondByRelative, t.m_nUSecondOnExact);
      return 0;
  }
  return 0;
}

// The kit's clock: broken-down time records (CVZTimeVal), the clock object CVZTime and a formatter.
// Every read of "now" goes through one process-wide clock source, which tests replace with
// CVZScopedTestClock to get fixed, steerable times.
#pragma once

#include <atomic>
#include <cstdint>

class CVZString8;

// A broken-down moment; all fields zero after construction.
class CVZTimeVal {
 public:
  CVZTimeVal() = default;

  // Milliseconds of the day of b minus those of a; the dates are ignored.
  static int MinusTimeReturnInt(CVZTimeVal a, CVZTimeVal b);

  int32_t m_nYear = 0;               // full year
  int32_t m_nMonth = 0;              // 1..12
  int32_t m_nDay = 0;                // 1..31
  int32_t m_nHour = 0;               // 0..23
  int32_t m_nMinute = 0;             // 0..59
  int32_t m_nSecond = 0;             // 0..60
  uint32_t m_nSecondByRelative = 0;  // seconds since 1970-01-01 UTC
  int32_t m_nUSecondOnExact = 0;     // microseconds within that second
};

// The moment a clock source reports: seconds since 1970-01-01 UTC and microseconds within the second.
struct VZTimeNow {
  int64_t m_nSeconds = 0;
  int32_t m_nMicroseconds = 0;
};

// Where the kit's clock reads "now".
class IVZClockSource {
 public:
  virtual VZTimeNow Now() = 0;

 protected:
  ~IVZClockSource() = default;
};

// The current moment from the installed source (the system clock unless a test replaced it).
VZTimeNow VZClockNow();
// Installs a source; null puts the system clock back. Returns the source that was installed before.
IVZClockSource* VZSetClockSource(IVZClockSource* source);

// A fixed clock for tests, installed for the object's lifetime; the previous source comes back after.
class CVZScopedTestClock final : public IVZClockSource {
 public:
  CVZScopedTestClock(int64_t seconds, int32_t microseconds = 0);
  ~CVZScopedTestClock();
  CVZScopedTestClock(const CVZScopedTestClock&) = delete;
  CVZScopedTestClock& operator=(const CVZScopedTestClock&) = delete;

  void Set(int64_t seconds, int32_t microseconds = 0);
  void AdvanceMs(int64_t ms);
  VZTimeNow Now() override;

 private:
  std::atomic<int64_t> m_nMicrosSinceEpoch;
  IVZClockSource* m_pPrevious;
};

// The clock interface of the kit.
class IVZTime {
 public:
  // Appends a description of now: here VZGetTimeString of GetCurrentLocalTime(), all parts, run together.
  virtual void GetCurTimeReadAbleString(CVZString8& out);
  // Now, broken down in UTC.
  virtual CVZTimeVal GetCurrentLocalTime() = 0;
  // The moment days * 86400 s before now, broken down in the local time zone; the two last fields are now's.
  virtual CVZTimeVal GetLocalTimeBefore(int days) = 0;
  // seconds * 1000 + microseconds / 1000 of now in 32 bits; it wraps, so only differences mean anything.
  virtual uint32_t GetSystmeCurrentMs() = 0;

 protected:
  ~IVZTime() = default;
};

class CVZTime final : public IVZTime {
 public:
  // Appends "yyyy-MM-dd HH:mm:ss +0000" (UTC) as UTF-8.
  void GetCurTimeReadAbleString(CVZString8& out) override;
  CVZTimeVal GetCurrentLocalTime() override;
  CVZTimeVal GetLocalTimeBefore(int days) override;
  uint32_t GetSystmeCurrentMs() override;
};

// Which fields VZGetTimeString writes.
enum VZ_TIME_STRING_PARMS_TYPE : int {
  VZ_TIME_STRING_PARMS_YMD = 0,
  VZ_TIME_STRING_PARMS_YMDH = 1,
  VZ_TIME_STRING_PARMS_YMDHM = 2,
  VZ_TIME_STRING_PARMS_YMDHMS = 3,
  VZ_TIME_STRING_PARMS_HMS = 4,
  VZ_TIME_STRING_PARMS_RELATIVE = 5,  // seconds since 1970 and microseconds
};

// Whether VZGetTimeString separates the fields. Its type is fixed so that any number read from a caller is
// a value of it, and an unknown one is told apart rather than undefined.
enum VZ_TIME_STRING_FORMAT_TYPE : int {
  VZ_TIME_STRING_FORMAT_RUN_TOGETHER = 0,
  VZ_TIME_STRING_FORMAT_SEPARATED = 1,
};

// Replaces out with the chosen fields of t (numbers not zero-padded; an unknown format writes nothing).
// 1 for the date and time parts (0..4), 0 for the relative part and unknown parts.
int VZGetTimeString(CVZString8& out, CVZTimeVal t, VZ_TIME_STRING_PARMS_TYPE parts,
                    VZ_TIME_STRING_FORMAT_TYPE format);

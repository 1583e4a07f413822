#include "market/sim_clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <sstream>

#include "market/sim_market.h"

namespace vzsim {

namespace {

// The weekdays the Shanghai and Shenzhen exchanges stay closed. 2027's are the holidays as the State
// Council usually sets them; a year not listed closes on New Year's Day, 1 May and 1-3 October.
const std::set<int>& Holidays() {
  static const std::set<int> days = {
      20260101, 20260102,                                          // 元旦
      20260216, 20260217, 20260218, 20260219, 20260220, 20260223,  // 春节
      20260406,                                                    // 清明节
      20260501, 20260504, 20260505,                                // 劳动节
      20260619,                                                    // 端午节
      20260925,                                                    // 中秋节
      20261001, 20261002, 20261005, 20261006, 20261007,            // 国庆节
      20270101,                                                    // 元旦
      20270205, 20270208, 20270209, 20270210, 20270211, 20270212,  // 春节
      20270405,                                                    // 清明节
      20270503, 20270504, 20270505,                                // 劳动节
      20270609,                                                    // 端午节
      20270915,                                                    // 中秋节
      20271001, 20271004, 20271005, 20271006, 20271007,            // 国庆节
  };
  return days;
}
constexpr int kFirstListedYear = 2026, kLastListedYear = 2027;

QDate DateOf(int date) {
  return QDate(date / 10000, date / 100 % 100, date % 100);
}

int YmdOf(const QDate& d) {
  return d.year() * 10000 + d.month() * 100 + d.day();
}

bool ExchangeHoliday(int date) {
  const int year = date / 10000, monthDay = date % 10000;
  if (year >= kFirstListedYear && year <= kLastListedYear) return Holidays().count(date) > 0;
  return monthDay == 101 || monthDay == 501 || (monthDay >= 1001 && monthDay <= 1003);
}

struct Pin {
  bool bPinned = false;
  bool bTodayTrades = false;  // the pinned day counts as a trading day
  SimMoment start;
  bool bRuns = false;    // inside a continuous session: a market minute per tick
  int nStartPoint = 0;   // the minute point of the start
  int nStartSecond = 0;  // the seconds into that minute
};

std::mutex g_pinLock;
Pin g_pin;
std::atomic<int> g_ticks{0};

SimMoment WallNow() {
  const QDateTime now = QDateTime::currentDateTime();
  return {YmdOf(now.date()), now.time().msecsSinceStartOfDay() / 1000};
}

// The minute point of a second inside a continuous session.
int PointOf(int second) {
  if (second <= kSimMorningClose) return (second - kSimMorningOpen) / 60;
  return kSimSessionPoints + (second - kSimAfternoonOpen) / 60;
}

bool ParseTime(const std::string& text, int& second) {
  int h = 0, m = 0, s = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail) != 3) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  second = SimSecondOf(h, m, s);
  return true;
}

// "today [hh:mm:ss]" or "yyyymmdd hh:mm:ss" as a pin.
bool ReadPin(const std::string& moment, int fenShiPoints, Pin& pin) {
  std::istringstream in(moment);
  std::string day, time, extra;
  in >> day >> time >> extra;
  if (day.empty() || !extra.empty()) return false;
  pin.bPinned = true;
  if (day == "today") {
    pin.bTodayTrades = true;
    pin.start.nDate = WallNow().nDate;
  } else if (day.size() == 8 && day.find_first_not_of("0123456789") == std::string::npos &&
             DateOf(std::stoi(day)).isValid()) {
    pin.start.nDate = std::stoi(day);
  } else {
    return false;
  }
  if (time.empty()) {
    if (!pin.bTodayTrades) return false;
    pin.start.nSecond = SimClockOf(std::clamp(fenShiPoints, 1, kSimDayMinutes) - 1) * 60;
    return true;
  }
  return ParseTime(time, pin.start.nSecond);
}

}  // namespace

bool SimIsTradingDay(int date) {
  {
    std::lock_guard<std::mutex> lock(g_pinLock);
    if (g_pin.bPinned && g_pin.bTodayTrades && date == g_pin.start.nDate) return true;
  }
  const QDate d = DateOf(date);
  return d.isValid() && d.dayOfWeek() <= 5 && !ExchangeHoliday(date);
}

int SimAddDays(int date, int days) {
  return YmdOf(DateOf(date).addDays(days));
}

int SimTradingDayBefore(int date) {
  int day = SimAddDays(date, -1);
  // A year's longest close is well under a month.
  for (int guard = 0; guard < 40 && !SimIsTradingDay(day); ++guard) day = SimAddDays(day, -1);
  return day;
}

SimSession SimSessionAt(const SimMoment& m) {
  if (!SimIsTradingDay(m.nDate)) return SimSession::Holiday;
  const int s = m.nSecond;
  if (s < kSimAuctionOpen) return SimSession::BeforeAuction;
  if (s < kSimAuctionMatch) return SimSession::Auction;
  if (s < kSimMorningOpen) return SimSession::AuctionMatched;
  if (s <= kSimMorningClose) return SimSession::Morning;
  if (s < kSimAfternoonOpen) return SimSession::Lunch;
  if (s <= kSimAfternoonClose) return SimSession::Afternoon;
  return SimSession::Closed;
}

bool SimDealAllowed(const SimMoment& m) {
  const SimSession s = SimSessionAt(m);
  return s == SimSession::Morning || s == SimSession::Afternoon;
}

int SimBarDate(const SimMoment& m) {
  const SimSession s = SimSessionAt(m);
  const bool before = s == SimSession::Holiday || s == SimSession::BeforeAuction ||
                      s == SimSession::Auction || s == SimSession::AuctionMatched;
  return before ? SimTradingDayBefore(m.nDate) : m.nDate;
}

int SimSessionPoints(const SimMoment& m) {
  switch (SimSessionAt(m)) {
    case SimSession::Morning:
    case SimSession::Afternoon:
      return PointOf(m.nSecond) + 1;
    case SimSession::Lunch:
      return kSimSessionPoints;
    default:
      return kSimDayMinutes;
  }
}

int SimHistoryAnchor() {
  std::lock_guard<std::mutex> lock(g_pinLock);
  return g_pin.bPinned && g_pin.bTodayTrades ? g_pin.start.nDate : kSimFixedHistoryAnchor;
}

SimMoment SimNow() {
  std::lock_guard<std::mutex> lock(g_pinLock);
  if (!g_pin.bPinned) return WallNow();
  if (!g_pin.bRuns) return g_pin.start;
  const int point = std::min(kSimDayMinutes - 1, g_pin.nStartPoint + g_ticks.load());
  // The sessions' last points are their closing moments.
  const bool closing = point == kSimSessionPoints - 1 || point == kSimDayMinutes - 1;
  const int second = closing ? 0 : g_pin.nStartSecond;
  return {g_pin.start.nDate, SimClockOf(point) * 60 + second};
}

int SimNowDate() {
  return SimNow().nDate;
}

std::string SimTimeText(int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
  return text;
}

std::string SimNowTimeText() {
  return SimTimeText(SimNow().nSecond);
}

bool SimPinClock(const std::string& moment, int fenShiPoints) {
  Pin pin;
  if (!ReadPin(moment, fenShiPoints, pin)) return false;
  {
    std::lock_guard<std::mutex> lock(g_pinLock);
    g_pin = pin;
  }
  // Read after the pin, as the trading day may be the pinned one.
  if (SimDealAllowed(pin.start)) {
    std::lock_guard<std::mutex> lock(g_pinLock);
    g_pin.bRuns = true;
    g_pin.nStartPoint = PointOf(pin.start.nSecond);
    g_pin.nStartSecond = pin.start.nSecond % 60;
  }
  g_ticks = 0;
  return true;
}

bool SimClockPinValid(const std::string& moment) {
  Pin pin;
  return ReadPin(moment, kSimDayMinutes, pin);
}

void SimUnpinClock() {
  std::lock_guard<std::mutex> lock(g_pinLock);
  g_pin = Pin{};
  g_ticks = 0;
}

void SimNoteClockTicks(int ticks) {
  int seen = g_ticks.load();
  while (ticks > seen && !g_ticks.compare_exchange_weak(seen, ticks)) {
  }
}

}  // namespace vzsim

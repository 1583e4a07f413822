// vz-sim's session clock: the broker's one clock of the day, read by the market, the quote answers and
// the trading ledger. It is the machine's wall clock (local time, the broker's zone where it runs), or a
// pinned moment for tests; the trading calendar (weekends and the exchanges' holidays) and the sessions
// (the call auction 09:15-09:25, matched at 09:25, and the continuous sessions 09:30-11:30 and
// 13:00-15:00) say what the market does at that moment.
#pragma once

#include <string>

namespace vzsim {

// A moment of the clock: the day (yyyymmdd) and the second of that day.
struct SimMoment {
  int nDate = 0;
  int nSecond = 0;
};

enum class SimSession {
  Holiday,         // a weekend or an exchange holiday
  BeforeAuction,   // a trading day before 09:15
  Auction,         // 09:15:00-09:24:59: orders are taken, none matched
  AuctionMatched,  // 09:25:00-09:29:59: the auction has matched, the continuous session not begun
  Morning,         // 09:30:00-11:30:00
  Lunch,           // 11:30:01-12:59:59
  Afternoon,       // 13:00:00-15:00:00
  Closed,          // after 15:00:00
};

constexpr int SimSecondOf(int hour, int minute, int second = 0) {
  return (hour * 60 + minute) * 60 + second;
}
constexpr int kSimAuctionOpen = SimSecondOf(9, 15);
constexpr int kSimAuctionMatch = SimSecondOf(9, 25);
constexpr int kSimMorningOpen = SimSecondOf(9, 30);
constexpr int kSimMorningClose = SimSecondOf(11, 30);
constexpr int kSimAfternoonOpen = SimSecondOf(13, 0);
constexpr int kSimAfternoonClose = SimSecondOf(15, 0);

// Weekdays that are not exchange holidays (and the pinned clock's day when the pin says so).
bool SimIsTradingDay(int date);
// The last trading day strictly before date.
int SimTradingDayBefore(int date);
int SimAddDays(int date, int days);

SimSession SimSessionAt(const SimMoment& moment);
// A deal can be made: the continuous sessions of a trading day.
bool SimDealAllowed(const SimMoment& moment);
// The day of the last bar: today from 09:30 on a trading day, else the trading day before.
int SimBarDate(const SimMoment& moment);
// The minute points of the bar day gone (1..242): the whole day outside the sessions, the morning's
// 121 at lunch, else up to the current minute.
int SimSessionPoints(const SimMoment& moment);

// The trading day the market's history is drawn from: every other day's bar is counted from it in trading
// days. The pinned "today" is that day (so the tests' figures are the same on any date), else 20261228.
int SimHistoryAnchor();
constexpr int kSimFixedHistoryAnchor = 20261228;

// Now, by the pinned clock or the wall clock.
SimMoment SimNow();
int SimNowDate();
// "hh:mm:ss" of a second of the day.
std::string SimTimeText(int second);
std::string SimNowTimeText();

// Pins the clock: "today [hh:mm:ss]" (today by the wall clock, counted a trading day whatever the
// calendar says, so tests have an open market on any day) or "yyyymmdd hh:mm:ss". Without a time the
// moment is the start of minute point fenShiPoints - 1. A pinned clock inside a continuous session runs
// one market minute per push tick (the quickened day of the tests), over the lunch break, and stops at
// 15:00:00; a pin outside them stands. False for a text it cannot read.
bool SimPinClock(const std::string& moment, int fenShiPoints);
bool SimClockPinValid(const std::string& moment);
// The wall clock again.
void SimUnpinClock();
// The push ticks gone (the highest any server has counted).
void SimNoteClockTicks(int ticks);

}  // namespace vzsim

/*
 * Turns a range of minutes of one code's model day into the bytes of a time-sharing answer.
 * DayAnswer takes the full day path from the market, cuts the asked range to the day and fills in
 * the minutes, which are then encoded. The tech answer takes the same route but starts at the
 * open, because its column is a running sum, and drops the minutes before first afterwards.
 * Volumes and amounts in the path are cumulative, so one minute's size is the difference to the
 * minute before.
 */
#include "quote/sim_fenshi.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <vector>

#include "comm/data_ids.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "server/sim_texts.h"
#include "wire_encode/fenshi_answer.h"

namespace vzsim {

namespace {

// Start and end of each session in seconds of the day. The ends lie one minute past the last
// minute (691 is 11:31, 901 is 15:01), so each session has 121 minutes and the day 242.
const std::vector<int32_t> kSessionSeconds = {570 * 60, 691 * 60, 780 * 60, 901 * 60};
constexpr int32_t kDataId = 1;
constexpr int kUtcPlus8 = 8 * 3600;

// The last trade of the answered minutes: the last minute's volume in hands, coloured by its price move.
void SetLastTrade(const std::vector<SimMinute>& path, int end, VZFenShiAnswer& a) {
  if (end < 1) return;
  const SimMinute& last = path[static_cast<size_t>(end - 1)];
  const SimMinute* before = end > 1 ? &path[static_cast<size_t>(end - 2)] : nullptr;
  const double volume = last.dVolume - (before ? before->dVolume : 0);
  // A minute without new volume still shows one hand.
  a.nNewVolume = std::max(1, static_cast<int32_t>(std::lround(volume / kSimSharesPerHand)));
  const double move = before ? last.dPrice - before->dPrice : last.dPrice - a.dPreClose;
  a.nNewVolumeColour = move > 0 ? kDarkPageRed : (move < 0 ? kDarkPageGreen : kDarkPageWhite);
}

uint16_t TechColumn(const std::string& code, const std::string& tech) {
  if (tech == "DDE") return kDataIdMinuteBigAmount;
  return code == "1A0001" || code == "399001" ? kDataIdMinuteBbd : kDataIdMinuteNetVolume;
}

VZFenShiAnswer DayAnswer(SimMarket& market, const std::string& code, int first, int end) {
  static_assert(kFenShiDayMinutes == kSimDayMinutes);
  end = std::min(end, kFenShiDayMinutes);
  // Cut after end, so that first 300 with end 500 gives 242 for both and an answer without
  // minutes.
  first = std::max(0, std::min(first, end));
  const SimSecurity& security = market.Security(code);
  const std::vector<SimMinute>& path = market.DayPath(security);
  const int barDate = SimBarDate(SimNow());
  const QDate today(barDate / 10000, barDate / 100 % 100, barDate % 100);
  VZFenShiAnswer a;
  a.code = std::u16string(code.begin(), code.end());
  a.dPreClose = security.dPreClose;
  a.sessions = kSessionSeconds;
  a.nDataId = kDataId;
  // 09:30 is taken as UTC and moved back eight hours, which gives the epoch second of 09:30 in
  // UTC+8 whatever the host's time zone.
  a.nTradeTime = static_cast<int32_t>(QDateTime(today, QTime(9, 30), Qt::UTC).toSecsSinceEpoch() - kUtcPlus8);
  a.bIndex = security.bIndex;
  a.nFirstIndex = first;
  // Uses the whole day's volume, however early end is.
  a.dFiveDayVolume = path.back().dVolume * 5;
  for (int i = first; i < end; ++i) {
    const SimMinute& p = path[static_cast<size_t>(i)];
    VZFenShiMinute m;
    const int clock = SimClockOf(i);
    m.nTime = VZFenShiTime(today.year(), today.month(), today.day(), clock);
    m.dPrice = p.dPrice;
    m.dVolume = p.dVolume;
    m.dAmount = p.dAmount;
    if (security.bIndex) {
      // Four fifths of the rise in ten-thousandths: 3030 against a close of 3000 gives 100 * 0.8 =
      // 80.
      m.dLead = std::round((p.dPrice - a.dPreClose) / a.dPreClose * 10000 * 0.8);
      m.dTrend = std::round(100 * 40 * p.dDrift);
    }
    a.minutes.push_back(m);
  }
  SetLastTrade(path, end, a);
  return a;
}

std::string Bytes(const VZFenShiAnswer& a) {
  const std::vector<uint8_t> bytes = VZBuildFenShiAnswer(a);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string BuildSimFenShiAnswer(SimMarket& market, const std::string& code, int first, int end) {
  return Bytes(DayAnswer(market, code, first, end));
}

std::string BuildSimFenShiAnswer(const std::string& code, int first, int end) {
  return BuildSimFenShiAnswer(TheSimMarket(), code, first, end);
}

std::string BuildSimFenShiTechAnswer(const std::string& code, const std::string& tech, int first, int end) {
  VZFenShiAnswer a = DayAnswer(TheSimMarket(), code, 0, end);
  a.techName = std::u16string(tech.begin(), tech.end());
  a.nTechId = TechColumn(code, tech);
  // Each minute's value: its volume (or amount) signed by its price move, in ten-thousandths, summed over
  // the day so far.
  double sum = 0;
  for (size_t i = 0; i < a.minutes.size(); ++i) {
    const VZFenShiMinute& m = a.minutes[i];
    const VZFenShiMinute* before = i > 0 ? &a.minutes[i - 1] : nullptr;
    const double move = m.dPrice - (before ? before->dPrice : a.dPreClose);
    const double size = tech == "DDE" ? m.dAmount - (before ? before->dAmount : 0)
                                      : m.dVolume - (before ? before->dVolume : 0);
    sum += (move > 0 ? 1 : (move < 0 ? -1 : 0)) * size / 10000;
    // Only the stored value is rounded; sum keeps its full precision, so rounding errors do not
    // add up over the day.
    a.minutes[i].dTech = std::round(sum * 100) / 100;
  }
  // The sums run from the open; the answer holds the asked minutes.
  const size_t from = static_cast<size_t>(std::clamp(first, 0, static_cast<int>(a.minutes.size())));
  a.minutes.erase(a.minutes.begin(), a.minutes.begin() + static_cast<long>(from));
  // DayAnswer set this to 0, so it must follow the erase.
  a.nFirstIndex = static_cast<int32_t>(from);
  return Bytes(a);
}

}  // namespace vzsim

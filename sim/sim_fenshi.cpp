#include "sim_fenshi.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim_market.h"
#include "wire_encode/fenshi_answer.h"

namespace vzsim {

namespace {

constexpr int kMorningStart = 570;
constexpr int kMorningPoints = 121;
constexpr int kAfternoonStart = 780;
const std::vector<int32_t> kSessionSeconds = {570 * 60, 691 * 60, 780 * 60, 901 * 60};
constexpr int32_t kDataId = 1;
constexpr int kUtcPlus8 = 8 * 3600;
// Colour indexes of the node model.
constexpr int32_t kColourFlat = 0, kColourRise = 1, kColourFall = 2;
constexpr double kSharesPerHand = 100;

// The last trade of the answered minutes: the last minute's volume in hands, coloured by its price move.
void SetLastTrade(const std::vector<SimMinute>& path, int end, VZFenShiAnswer& a) {
  if (end < 1) return;
  const SimMinute& last = path[static_cast<size_t>(end - 1)];
  const SimMinute* before = end > 1 ? &path[static_cast<size_t>(end - 2)] : nullptr;
  const double volume = last.dVolume - (before ? before->dVolume : 0);
  a.nNewVolume = std::max(1, static_cast<int32_t>(std::lround(volume / kSharesPerHand)));
  const double move = before ? last.dPrice - before->dPrice : last.dPrice - a.dPreClose;
  a.nNewVolumeColour = move > 0 ? kColourRise : (move < 0 ? kColourFall : kColourFlat);
}

}  // namespace

std::string BuildSimFenShiAnswer(SimMarket& market, const std::string& code, int first, int end) {
  static_assert(kFenShiDayMinutes == kSimDayMinutes);
  end = std::min(end, kFenShiDayMinutes);
  first = std::max(0, std::min(first, end));
  const SimSecurity& security = market.Security(code);
  const std::vector<SimMinute>& path = market.DayPath(security);
  const QDate today = QDate::currentDate();
  VZFenShiAnswer a;
  a.code = std::u16string(code.begin(), code.end());
  a.dPreClose = security.dPreClose;
  a.sessions = kSessionSeconds;
  a.nDataId = kDataId;
  a.nTradeTime = static_cast<int32_t>(QDateTime(today, QTime(9, 30), Qt::UTC).toSecsSinceEpoch() - kUtcPlus8);
  a.bIndex = security.bIndex;
  a.nFirstIndex = first;
  a.dFiveDayVolume = path.back().dVolume * 5;
  for (int i = first; i < end; ++i) {
    const SimMinute& p = path[static_cast<size_t>(i)];
    VZFenShiMinute m;
    const int clock = i < kMorningPoints ? kMorningStart + i : kAfternoonStart + (i - kMorningPoints);
    m.nTime = VZFenShiTime(today.year(), today.month(), today.day(), clock);
    m.dPrice = p.dPrice;
    m.dVolume = p.dVolume;
    m.dAmount = p.dAmount;
    if (security.bIndex) {
      m.dLead = std::round((p.dPrice - a.dPreClose) / a.dPreClose * 10000 * 0.8);
      m.dTrend = std::round(100 * 40 * p.dDrift);
    }
    a.minutes.push_back(m);
  }
  SetLastTrade(path, end, a);
  const std::vector<uint8_t> bytes = VZBuildFenShiAnswer(a);
  return std::string(bytes.begin(), bytes.end());
}

std::string BuildSimFenShiAnswer(const std::string& code, int first, int end) {
  return BuildSimFenShiAnswer(TheSimMarket(), code, first, end);
}

}  // namespace vzsim

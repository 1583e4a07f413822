#include "sim_fenshi.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <vector>

#include "wire_encode/fenshi_answer.h"

namespace vzsim {

namespace {

constexpr int kMorningStart = 570;
constexpr int kMorningPoints = 121;
constexpr int kAfternoonStart = 780;
const std::vector<int32_t> kSessionSeconds = {570 * 60, 691 * 60, 780 * 60, 901 * 60};
constexpr int32_t kDataId = 1;
constexpr int kUtcPlus8 = 8 * 3600;

bool IsIndex(const std::string& code) {
  return code.rfind("1A", 0) == 0 || code.rfind("399", 0) == 0;
}

// A small deterministic generator per code, so every run shows the same day.
struct Walk {
  explicit Walk(const std::string& code) {
    for (char c : code) state = state * 131 + static_cast<unsigned char>(c);
  }
  double Next() {  // in [-1, 1)
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>((state >> 11) & 0xFFFFF) / 0x80000 - 1.0;
  }
  uint64_t state = 1469598103934665603ull;
};

}  // namespace

std::string BuildSimFenShiAnswer(const std::string& code, int first, int end) {
  end = std::min(end, kFenShiDayMinutes);
  first = std::max(0, std::min(first, end));
  Walk walk(code);
  const bool index = IsIndex(code);
  const double close = index ? 2800 + 400 * (walk.Next() + 1) : 5 + 20 * (walk.Next() + 1);
  const QDate today = QDate::currentDate();
  VZFenShiAnswer a;
  a.code = std::u16string(code.begin(), code.end());
  a.dPreClose = std::round(close * 100) / 100;
  a.sessions = kSessionSeconds;
  a.nDataId = kDataId;
  a.nTradeTime = static_cast<int32_t>(QDateTime(today, QTime(9, 30), Qt::UTC).toSecsSinceEpoch() - kUtcPlus8);
  a.bIndex = index;
  a.nFirstIndex = first;
  double price = a.dPreClose, volume = 0, amount = 0, drift = 0;
  const double baseVolume = index ? 4e6 : 3e4;
  a.dFiveDayVolume = baseVolume * kFenShiDayMinutes * 5;
  for (int i = 0; i < end; ++i) {
    drift = 0.9 * drift + 0.1 * walk.Next();
    const double move = a.dPreClose * (0.0012 * walk.Next() + 0.0006 * drift);
    price = std::clamp(price + move, a.dPreClose * 0.9, a.dPreClose * 1.1);
    // Busy at the open and the close, quiet at noon.
    const double shape = 1.8 - std::sin(3.14159 * i / (kFenShiDayMinutes - 1));
    const double minuteVolume = std::round(baseVolume * shape * (1 + 0.5 * walk.Next()));
    volume += minuteVolume;
    amount += minuteVolume * price;
    if (i < first) continue;
    VZFenShiMinute m;
    const int clock = i < kMorningPoints ? kMorningStart + i : kAfternoonStart + (i - kMorningPoints);
    m.nTime = VZFenShiTime(today.year(), today.month(), today.day(), clock);
    m.dPrice = std::round(price * 100) / 100;
    m.dVolume = volume;
    m.dAmount = std::round(amount);
    if (index) {
      m.dLead = std::round((price - a.dPreClose) / a.dPreClose * 10000 * 0.8);
      m.dTrend = std::round(100 * 40 * drift);
    }
    a.minutes.push_back(m);
  }
  const std::vector<uint8_t> bytes = VZBuildFenShiAnswer(a);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace vzsim

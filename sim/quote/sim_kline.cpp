#include "quote/sim_kline.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "comm/data_ids.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "server/sim_request.h"
#include "wire_encode/fenshi_answer.h"
#include "wire_encode/kline_answer.h"

namespace vzsim {

namespace {

constexpr int kPeriodDay = 5;
constexpr int kPeriodWeek = 6;
constexpr int kPeriodMonth = 7;
constexpr int kFuquanExRights = 67;
constexpr int kMinutesOfPeriod[] = {1, 5, 15, 30, 60};

// Indicator columns by request key (the two market indexes carry BBD; "BBD" on a stock is the net volume).
constexpr uint16_t kBbdColumns[] = {kDataIdBbdBuyA, kDataIdBbdBuyB, kDataIdBbdSellA, kDataIdBbdSellB};

int KlineYmd(const QDate& d) {
  return d.year() * 10000 + d.month() * 100 + d.day();
}

QDate DateOf(int ymd) {
  return QDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

// The two ex-rights days of 600000, 149 and 59 trading days before the history's anchor: 10 bonus shares for
// 100 with a dividend, then a dividend alone. days ends with the shown day.
VZExRightsEvents ExRightsOf(const std::string& code, const std::vector<SimDailyBar>& days, int shownDay) {
  VZExRightsEvents e;
  const long first = static_cast<long>(days.size()) - 1 - (shownDay + 149);
  const long second = static_cast<long>(days.size()) - 1 - (shownDay + 59);
  if (code != "600000" || first < 0 || second >= static_cast<long>(days.size())) return e;
  e.aDates = {days[static_cast<size_t>(first)].nDate, days[static_cast<size_t>(second)].nDate};
  e.aRightsPrice = {0, 0};
  e.aDividend = {0.3, 0.2};
  e.aRightsRatio = {0, 0};
  e.aBonusRatio = {0.1, 0};
  return e;
}

// The model's prices are continuous (the adjusted form); before each ex-rights day the prices traded were
// higher by the event, as the client's conversion expects them.
void ToExRightsForm(std::vector<SimDailyBar>& days, const VZExRightsEvents& e) {
  for (size_t k = 0; k < e.aDates.size(); ++k) {
    const double a = e.aRightsPrice[k], b = e.aDividend[k], c = e.aRightsRatio[k], d = e.aBonusRatio[k];
    for (SimDailyBar& bar : days) {
      if (bar.nDate >= e.aDates[k]) continue;
      for (double* v : {&bar.dOpen, &bar.dHigh, &bar.dLow, &bar.dClose}) {
        *v = std::round((*v * (1 + c + d) + (b - a * c)) * 100) / 100;
      }
    }
  }
}

// Week (Monday to Friday) or month bars of the day bars, each dated by its last day.
std::vector<SimDailyBar> Group(const std::vector<SimDailyBar>& days, bool month) {
  std::vector<SimDailyBar> out;
  int lastKey = -1;
  for (const SimDailyBar& d : days) {
    const QDate date = DateOf(d.nDate);
    const int key = month ? d.nDate / 100 : KlineYmd(date.addDays(1 - date.dayOfWeek()));
    if (key != lastKey) {
      out.push_back(d);
      lastKey = key;
      continue;
    }
    SimDailyBar& g = out.back();
    g.nDate = d.nDate;
    g.dHigh = std::max(g.dHigh, d.dHigh);
    g.dLow = std::min(g.dLow, d.dLow);
    g.dClose = d.dClose;
    g.dVolume += d.dVolume;
    g.dAmount += d.dAmount;
  }
  return out;
}

// Today's bars of a minute period from the day path up to minute, each timed (packed) at its last minute.
std::vector<VZKLineBar> MinuteBars(SimMarket& market, const SimSecurity& s, int period, int minute) {
  const std::vector<SimMinute>& path = market.DayPath(s);
  const int step = kMinutesOfPeriod[period];
  const QDate today = DateOf(SimBarDate(SimNow()));
  const double lot = kSimSharesPerHand;  // hands for indices too, as the quote head counts them
  std::vector<VZKLineBar> bars;
  const int last = std::clamp(minute, 0, static_cast<int>(path.size()) - 1);
  double volumeBefore = 0, amountBefore = 0, previous = s.dPreClose;
  for (int from = 0; from <= last; from += step) {
    const int to = std::min(from + step - 1, last);
    VZKLineBar bar;
    bar.nTime = VZFenShiTime(today.year(), today.month(), today.day(), SimClockOf(to));
    bar.dOpen = previous;
    bar.dHigh = bar.dLow = previous;
    for (int i = from; i <= to; ++i) {
      bar.dHigh = std::max(bar.dHigh, path[i].dPrice);
      bar.dLow = std::min(bar.dLow, path[i].dPrice);
    }
    bar.dClose = path[to].dPrice;
    bar.dVolume = std::round((path[to].dVolume - volumeBefore) / lot);
    bar.dAmount = std::round(path[to].dAmount - amountBefore);
    volumeBefore = path[to].dVolume;
    amountBefore = path[to].dAmount;
    previous = bar.dClose;
    bars.push_back(bar);
  }
  return bars;
}

// The bars of a minute period over an earlier day: the price runs from the open to the high, the low and
// the close in turn (the low first on a falling day), with the day's volume spread evenly.
std::vector<VZKLineBar> EarlierDayBars(const SimDailyBar& day, int step, double lot) {
  const QDate date = DateOf(day.nDate);
  const int points = kSimSessionPoints * 2 - 1;
  const bool rising = day.dClose >= day.dOpen;
  const double first = rising ? day.dLow : day.dHigh, second = rising ? day.dHigh : day.dLow;
  auto priceAt = [&](int i) {
    const double t = static_cast<double>(i) / (points - 1);
    if (t < 0.25) return day.dOpen + (first - day.dOpen) * t / 0.25;
    if (t < 0.75) return first + (second - first) * (t - 0.25) / 0.5;
    return second + (day.dClose - second) * (t - 0.75) / 0.25;
  };
  const int count = (points + step - 1) / step;
  std::vector<VZKLineBar> bars;
  double previous = day.dOpen;
  for (int from = 0; from < points; from += step) {
    const int to = std::min(from + step - 1, points - 1);
    VZKLineBar bar;
    bar.nTime = VZFenShiTime(date.year(), date.month(), date.day(), SimClockOf(to));
    bar.dOpen = previous;
    bar.dHigh = bar.dLow = previous;
    for (int i = from; i <= to; ++i) {
      const double p = std::round(priceAt(i) * 100) / 100;
      bar.dHigh = std::max(bar.dHigh, p);
      bar.dLow = std::min(bar.dLow, p);
      bar.dClose = p;
    }
    bar.dVolume = std::round(day.dVolume / lot / count);
    bar.dAmount = std::round(day.dAmount / count);
    previous = bar.dClose;
    bars.push_back(bar);
  }
  return bars;
}

// At least kSimKLineMinuteBars bars of a minute period: the days before today's, oldest first.
std::vector<VZKLineBar> MinuteHistory(SimMarket& market, const SimSecurity& s, int period, int minute) {
  std::vector<VZKLineBar> today = MinuteBars(market, s, period, minute);
  const int step = kMinutesOfPeriod[period];
  const int perDay = (kSimSessionPoints * 2 - 1 + step - 1) / step;
  const int wanted = kSimKLineMinuteBars - static_cast<int>(today.size());
  if (wanted <= 0) return today;
  const int days = (wanted + perDay - 1) / perDay;
  std::vector<SimDailyBar> history = market.DailyHistory(s, days + 1, minute);
  history.pop_back();                    // today's bar: its minutes come from the day path
  const double lot = kSimSharesPerHand;  // hands for indices too, as the quote head counts them
  std::vector<VZKLineBar> bars;
  for (const SimDailyBar& day : history) {
    const std::vector<VZKLineBar> of = EarlierDayBars(day, step, lot);
    bars.insert(bars.end(), of.begin(), of.end());
  }
  bars.insert(bars.end(), today.begin(), today.end());
  return bars;
}

std::vector<VZKLineBar> DayBars(SimMarket& market, const SimSecurity& s, const SimKLineAsk& ask, int minute,
                                VZExRightsEvents& events) {
  std::vector<SimDailyBar> days = market.DailyHistory(s, kSimKLineHistoryDays, minute);
  events = ExRightsOf(ask.code, days, market.ShownDay());
  // Minute and day answers come in ex-rights form; week and month in the form the request names.
  if (ask.nPeriod == kPeriodDay || ask.nFuquan == kFuquanExRights) ToExRightsForm(days, events);
  if (ask.nPeriod == kPeriodWeek) days = Group(days, false);
  if (ask.nPeriod == kPeriodMonth) days = Group(days, true);
  if (ask.nPeriod != kPeriodDay) events = VZExRightsEvents();
  const double lot = kSimSharesPerHand;  // hands for indices too, as the quote head counts them
  std::vector<VZKLineBar> bars;
  for (const SimDailyBar& d : days) {
    VZKLineBar bar;
    bar.nTime = static_cast<uint32_t>(d.nDate);
    bar.dOpen = d.dOpen;
    bar.dHigh = d.dHigh;
    bar.dLow = d.dLow;
    bar.dClose = d.dClose;
    bar.dVolume = std::round(d.dVolume / lot);
    bar.dAmount = d.dAmount;
    bars.push_back(bar);
  }
  return bars;
}

// The asked window: the last count bars, ending at the end time when there is one.
std::vector<VZKLineBar> Window(const std::vector<VZKLineBar>& bars, const SimKLineAsk& ask) {
  size_t end = bars.size();
  if (ask.bHasEnd) {
    end = 0;
    while (end < bars.size() && bars[end].nTime <= ask.nEndTime) ++end;
  }
  const size_t count = static_cast<size_t>(std::max(0, ask.nCount));
  const size_t begin = end > count ? end - count : 0;
  return std::vector<VZKLineBar>(bars.begin() + static_cast<long>(begin),
                                 bars.begin() + static_cast<long>(end));
}

std::vector<uint16_t> TechColumns(const std::string& tech, const std::string& code) {
  if (tech == "BBD") {
    if (code == "1A0001" || code == "399001") return {std::begin(kBbdColumns), std::end(kBbdColumns)};
    return {kDataIdBigOrderNetVolume};
  }
  if (tech == "DDJE") return {kDataIdBigOrderAmount};
  if (tech == "ZLMM") return {std::begin(kDataIdZlmm), std::end(kDataIdZlmm)};
  if (tech == "SAR") return {kDataIdServerSar};
  if (tech == "QKX") return {kDataIdBarometer};
  if (tech == "TJ") return {kDataIdWaveSignal};
  return {};
}

// Indicator values drawn from the bar itself, so that they follow the prices.
void FillTech(VZKLineBar& bar, const std::vector<uint16_t>& columns, size_t index) {
  const double move = bar.dOpen > 0 ? (bar.dClose - bar.dOpen) / bar.dOpen : 0;
  for (size_t k = 0; k < columns.size(); ++k) {
    double v = 0;
    switch (columns[k]) {
      case kDataIdServerSar:
        v = move >= 0 ? bar.dLow * 0.98 : bar.dHigh * 1.02;
        break;
      case kDataIdBarometer:
        v = 50 + 40 * std::sin(static_cast<double>(index) / 7.0);
        break;
      case kDataIdWaveSignal:
        v = 100 * std::sin(static_cast<double>(index) / 5.0);
        break;
      default:
        v = std::round(move * bar.dVolume * (1 + 0.25 * static_cast<double>(k))) / 100;
        break;
    }
    bar.aTech.push_back(v);
  }
}

}  // namespace

bool ParseSimKLineAsk(const SimSection& section, SimKLineAsk& ask) {
  const std::string* code = section.Find("stockcode");
  if (!code || code->empty()) return false;
  ask = SimKLineAsk();
  ask.code = *code;
  if (const std::string* v = section.Find("klineperiod"))
    ask.nPeriod = std::clamp(std::atoi(v->c_str()), 0, 7);
  if (const std::string* v = section.Find("klinecount")) ask.nCount = std::abs(std::atoi(v->c_str()));
  if (const std::string* v = section.Find("fuquan")) ask.nFuquan = std::atoi(v->c_str());
  if (const std::string* v = section.Find("klineendtime")) {
    ask.bHasEnd = true;
    ask.nEndTime = static_cast<uint32_t>(std::strtoul(v->c_str(), nullptr, 10));
  }
  if (const std::string* v = section.Find("tech")) ask.tech = *v;
  return true;
}

std::string BuildSimKLineAnswer(SimMarket& market, const SimKLineAsk& ask, int minute) {
  const SimSecurity& s = market.Security(ask.code);
  VZKLineAnswer a;
  a.code = std::u16string(ask.code.begin(), ask.code.end());
  a.name = QString::fromStdString(s.name).toStdU16String();
  a.nPeriod = ask.nPeriod;
  std::vector<VZKLineBar> all = ask.nPeriod < kPeriodDay ? MinuteHistory(market, s, ask.nPeriod, minute)
                                                         : DayBars(market, s, ask, minute, a.exRights);
  a.bars = Window(all, ask);
  if (ask.bUnordered) std::reverse(a.bars.begin(), a.bars.end());
  // The circulating shares, in hands as the volumes are, for the turnover of the landscape chart.
  if (!s.bIndex) a.dCirculatingShares = std::round(SimFactsOf(ask.code).dFloatShares / kSimSharesPerHand);
  if (!ask.tech.empty()) {
    a.techName = std::u16string(ask.tech.begin(), ask.tech.end());
    a.techIds = TechColumns(ask.tech, ask.code);
    a.bTechOnly = true;
    a.exRights = VZExRightsEvents();
    for (size_t i = 0; i < a.bars.size(); ++i) FillTech(a.bars[i], a.techIds, i);
  }
  const std::vector<uint8_t> bytes = VZBuildKLineAnswer(a);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace vzsim

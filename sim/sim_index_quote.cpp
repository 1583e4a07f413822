#include "sim_index_quote.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <vector>

#include "comm/answer_format.h"
#include "sim_index_bar.h"
#include "sim_market.h"
#include "sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

// Colour indexes of the node model for a white page: dark red, dark green, black.
constexpr uint8_t kRed = 12, kGreen = 13, kBlack = 8;
// Shares of a trade taken at the ask (outer volume); the rest at the bid.
constexpr double kOuterShare = 0.52;
// A stock's limit prices lie this far from the previous close.
constexpr double kLimit = 0.10;

struct Column {
  uint16_t dataId;
  std::string text;
  uint8_t colour;
};

// Hands (100 shares) in 万 from ten thousand up, in 亿 from a hundred million up.
std::string HandsText(double shares) {
  const double hands = shares / 100;
  char text[48];
  if (hands >= 1e8)
    std::snprintf(text, sizeof text, "%.2f\xE4\xBA\xBF", hands / 1e8);  // 亿
  else if (hands >= 1e4)
    std::snprintf(text, sizeof text, "%.1f\xE4\xB8\x87", hands / 1e4);  // 万
  else
    std::snprintf(text, sizeof text, "%.0f", hands);
  return text;
}

// Shares in 亿股 or 万股.
std::string SharesText(double shares) {
  char text[48];
  if (shares >= 1e8)
    std::snprintf(text, sizeof text, "%.2f\xE4\xBA\xBF", shares / 1e8);
  else
    std::snprintf(text, sizeof text, "%.0f\xE4\xB8\x87", shares / 1e4);
  return text;
}

std::string Count(int n) {
  return std::to_string(n);
}

// An index's market values run to 万亿 (ten thousand 亿).
std::string LargeAmountText(double amount) {
  if (amount < 1e12) return SimAmountText(amount);
  char text[48];
  std::snprintf(text, sizeof text, "%.2f\xE4\xB8\x87\xE4\xBA\xBF", amount / 1e12);  // 万亿
  return text;
}

double Amplitude(const SimQuote& q) {
  return q.dPreClose > 0 ? (q.dHigh - q.dLow) / q.dPreClose * 100 : 0;
}

// An index's market value: its members' worth, scaled from its level the same way on every run.
double IndexValue(const std::string& code, const SimQuote& q) {
  double perPoint = 1.6e10;
  if (code == "399006")
    perPoint = 4.1e9;
  else if (code.rfind("399", 0) == 0)
    perPoint = 2.2e9;
  return q.dLast * perPoint;
}

std::string Build(const std::string& code, const std::vector<Column>& columns) {
  CVZTableFileBuilder b(1, 0);
  b.AddHeadString(kDataIdCode, U16(code));
  std::vector<int> fields;
  for (const Column& c : columns) fields.push_back(b.AddField(kFieldTypeText | c.dataId, 24));
  b.SetRecordCount(1);
  for (size_t i = 0; i < fields.size(); ++i)
    b.AddTextCell(fields[i], U16(columns[i].text), columns[i].colour);
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

bool IsMember(const std::string& indexCode, const SimSecurity& index, const SimSecurity& stock) {
  if (stock.bIndex || stock.nMarket % 8 == 0) return false;
  if (indexCode == "399006") return stock.code.rfind("300", 0) == 0;
  // A-shares sit in the market right after their index market.
  return stock.nMarket == index.nMarket + 1;
}

}  // namespace

SimBreadth SimBreadthOf(SimMarket& market, const std::string& indexCode, int minute) {
  const SimSecurity& index = market.Security(indexCode);
  SimBreadth breadth;
  for (const SimSecurity* s : market.Listed()) {
    if (!IsMember(indexCode, index, *s)) continue;
    const SimQuote q = market.QuoteAt(*s, minute);
    const uint8_t colour = ColourAgainst(q.dLast, q.dPreClose);
    (colour == kRed ? breadth.nRising : colour == kGreen ? breadth.nFalling : breadth.nFlat) += 1;
  }
  return breadth;
}

std::string BuildSimIndexHeadAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& s = market.Security(code);
  const SimQuote q = market.QuoteAt(s, minute);
  const SimBreadth breadth = SimBreadthOf(market, code, minute);
  const uint8_t colour = ColourAgainst(q.dLast, q.dPreClose);
  const double value = IndexValue(code, q);
  return Build(code, {
                         {55, s.name, kBlack},
                         {10, Fixed(q.dLast), colour},
                         {8, Fixed(q.dHigh), ColourAgainst(q.dHigh, q.dPreClose)},
                         {9, Fixed(q.dLow), ColourAgainst(q.dLow, q.dPreClose)},
                         {7, Fixed(q.dOpen), ColourAgainst(q.dOpen, q.dPreClose)},
                         {34315, SimSignedText(q.Change(), false), colour},
                         {34318, SimSignedText(q.Rise(), true), colour},
                         {13, HandsText(q.dVolume), kBlack},
                         {34312, Fixed(value > 0 ? q.dAmount / value * 100 : 0, "%"), kBlack},
                         {34311, Fixed(SimVolumeRatio(market, s, minute)), kBlack},
                         {92, LargeAmountText(value), kBlack},
                         {661, Fixed(code == "399006" ? 38.6 : 13.2), kBlack},
                         {19, SimAmountText(q.dAmount), kBlack},
                         {38, Count(breadth.nRising), kRed},
                         {37, Count(breadth.nFlat), kBlack},
                         {39, Count(breadth.nFalling), kGreen},
                     });
}

std::string BuildSimIndexDetailAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& s = market.Security(code);
  const SimQuote q = market.QuoteAt(s, minute);
  const SimBreadth breadth = SimBreadthOf(market, code, minute);
  const uint8_t colour = ColourAgainst(q.dLast, q.dPreClose);
  const double value = IndexValue(code, q);
  // Orders waiting at the close of the minute: a small share of the day's volume, leaning with the move.
  const double waiting = q.dVolume * 0.02;
  const double lean = q.dPreClose > 0 ? q.Change() / q.dPreClose * 5 : 0;
  return Build(code, {
                         {10, Fixed(q.dLast), colour},
                         {34318, SimSignedText(q.Rise(), true), colour},
                         {34315, SimSignedText(q.Change(), false), colour},
                         {34311, Fixed(SimVolumeRatio(market, s, minute)), kBlack},
                         {34312, Fixed(value > 0 ? q.dAmount / value * 100 : 0, "%"), kBlack},
                         {50, Fixed(Amplitude(q), "%"), kBlack},
                         {6, Fixed(q.dPreClose), kBlack},
                         {23, HandsText(waiting * (1 - lean)), kGreen},
                         {22, HandsText(waiting * (1 + lean)), kRed},
                         {90, LargeAmountText(value * 0.78), kBlack},
                         {92, LargeAmountText(value), kBlack},
                         {7, Fixed(q.dOpen), ColourAgainst(q.dOpen, q.dPreClose)},
                         {8, Fixed(q.dHigh), ColourAgainst(q.dHigh, q.dPreClose)},
                         {9, Fixed(q.dLow), ColourAgainst(q.dLow, q.dPreClose)},
                         {38, Count(breadth.nRising), kRed},
                         {37, Count(breadth.nFlat), kBlack},
                         {39, Count(breadth.nFalling), kGreen},
                         {661, Fixed(code == "399006" ? 38.6 : 13.2), kBlack},
                     });
}

std::string BuildSimStockDetailAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& s = market.Security(code);
  const SimQuote q = market.QuoteAt(s, minute);
  const SimStockFacts facts = SimFactsOf(s.code);
  const SimBook book = market.BookAt(s, minute, 5);
  double bids = 0, asks = 0;
  for (const SimBookLevel& l : book.bids) bids += l.dVolume;
  for (const SimBookLevel& l : book.asks) asks += l.dVolume;
  const double orderRatio = bids + asks > 0 ? (bids - asks) / (bids + asks) * 100 : 0;
  const double average = q.dVolume > 0 ? q.dAmount / q.dVolume : q.dLast;
  const double up = std::round(q.dPreClose * (1 + kLimit) * 100) / 100;
  const double down = std::round(q.dPreClose * (1 - kLimit) * 100) / 100;
  // Book value per share: a steady multiple of the earnings, so P/B stays in a usual range.
  const double bookValue = facts.dEarningsPerShare * 7.5;
  return Build(
      code,
      {
          {69, Fixed(up), kRed},
          {34311, Fixed(SimVolumeRatio(market, s, minute)), kBlack},
          {34312, Fixed(facts.dFloatShares > 0 ? q.dVolume / facts.dFloatShares * 100 : 0, "%"), kBlack},
          {50, Fixed(Amplitude(q), "%"), kBlack},
          {53, SimSignedText(orderRatio, true),
           orderRatio > 0   ? kRed
           : orderRatio < 0 ? kGreen
                            : kBlack},
          {13, HandsText(q.dVolume), kBlack},
          {19, SimAmountText(q.dAmount), kBlack},
          {407, SharesText(facts.dFloatShares), kBlack},
          {402, SharesText(facts.dTotalShares), kBlack},
          {34304, facts.dEarningsPerShare > 0 ? Fixed(q.dLast / facts.dEarningsPerShare) : "--", kBlack},
          {70, Fixed(down), kGreen},
          {54, Fixed(average), ColourAgainst(average, q.dPreClose)},
          {7, Fixed(q.dOpen), ColourAgainst(q.dOpen, q.dPreClose)},
          {8, Fixed(q.dHigh), ColourAgainst(q.dHigh, q.dPreClose)},
          {9, Fixed(q.dLow), ColourAgainst(q.dLow, q.dPreClose)},
          {14, HandsText(q.dVolume * kOuterShare), kRed},
          {15, HandsText(q.dVolume * (1 - kOuterShare)), kGreen},
          {34306, SimAmountText(q.dLast * facts.dFloatShares), kBlack},
          {34307, SimAmountText(q.dLast * facts.dTotalShares), kBlack},
          {34305, bookValue > 0 ? Fixed(q.dLast / bookValue) : "--", kBlack},
      });
}

}  // namespace vzsim

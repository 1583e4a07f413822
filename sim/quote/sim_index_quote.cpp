/*
 * Answers three quote requests, each with a table of one row whose cells are ready-made coloured
 * texts. The builders take a quote at the minute, derive their figures from it and pass a list of
 * columns to Build, which encodes it. The index head and index detail share the helpers for
 * breadth, market value and P/E, so both show the same figures for the same quote. Breadth counts
 * the model's own stocks first and fills up the index's scope with generated ones, which repeat on
 * every run.
 */
#include "quote/sim_index_quote.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "comm/answer_format.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "quote/sim_index_bar.h"
#include "server/sim_hash.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

// Shares of a trade taken at the ask (outer volume); the rest at the bid.
constexpr double kOuterShare = 0.52;

// One cell of the row with the field it belongs to; the order in the list is the order of the
// fields in the answer.
struct Column {
  uint16_t dataId;
  std::string text;
  uint8_t colour;
};

// Hands (100 shares) in 万 from ten thousand up, in 亿 from a hundred million up.
std::string HandsText(double shares) {
  // The limits apply to hands, not shares: 2500000 shares are 25000 hands and read "2.5万".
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
  // 350000000 shares read "3.50亿" and 20000000 read "2000万"; the text itself leaves out 股.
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
  // From 1e12 up the larger unit keeps the text short: 4.8e13 reads "48.00万亿" where SimAmountText
  // would give "480000.0亿".
  if (amount < 1e12) return SimAmountText(amount);
  char text[48];
  std::snprintf(text, sizeof text, "%.2f\xE4\xB8\x87\xE4\xBA\xBF", amount / 1e12);  // 万亿
  return text;
}

double Amplitude(const SimQuote& q) {
  // The day's range in percent of the previous close: a high of 10.50 and a low of 10.10 on 10.00
  // give 4. Without a previous close it is 0, which avoids the division.
  return q.dPreClose > 0 ? (q.dHigh - q.dLow) / q.dPreClose * 100 : 0;
}

// An index's market value: its members' worth, scaled from its level the same way on every run.
double IndexValue(const std::string& code, const SimQuote& q) {
  // The value of one index point. 399006 must be tested before the prefix 399, which it also
  // matches. An index outside both cases at 3000 points is worth 3000 * 1.6e10 = 4.8e13.
  double perPoint = 1.6e10;
  if (code == "399006")
    perPoint = 4.1e9;
  else if (code.rfind("399", 0) == 0)
    perPoint = 2.2e9;
  return q.dLast * perPoint;
}

std::string Build(const std::string& code, const std::vector<Column>& columns) {
  CVZTableFileBuilder b(1, 0);
  // The code travels in the head, not as a column of the row.
  b.AddHeadString(kDataIdCode, U16(code));
  std::vector<int> fields;
  // Fields are added in list order, so fields[i] belongs to columns[i] when the cells are filled
  // below.
  for (const Column& c : columns) fields.push_back(b.AddField(kFieldTypeText | c.dataId, 24));
  b.SetRecordCount(1);
  for (size_t i = 0; i < fields.size(); ++i)
    b.AddTextCell(fields[i], U16(columns[i].text), columns[i].colour);
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

// A small deterministic generator, in [-1, 1).
double IndexQuoteDraw(uint64_t& state) {
  // The multiplication is meant to overflow: unsigned arithmetic wraps modulo 2^64, which is well
  // defined and the same on every platform.
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  // Takes 20 bits above the lowest 11, which repeat soonest in this kind of generator. The range 0
  // to 1048575 divided by 524288, less 1, gives -1 up to just under 1.
  return static_cast<double>((state >> 11) & 0xFFFFF) / 0x80000 - 1.0;
}

// An index's dynamic P/E moves with its level: 13.2 (38.6 for 创业板指) at the history's anchor close.
double IndexPE(const SimSecurity& s, const SimQuote& q) {
  const double anchorPE = s.code == "399006" ? 38.6 : 13.2;
  // A level 10% above the base close gives 13.2 * 1.1 = 14.52. Without a base close the anchor
  // value stands.
  return s.dBaseClose > 0 ? anchorPE * q.dLast / s.dBaseClose : anchorPE;
}

}  // namespace

// The three counts add up to scope.nListed: the first loop stops counting there, and the second
// fills whatever is left.
SimBreadth SimBreadthOf(SimMarket& market, const std::string& indexCode, int minute) {
  const SimIndexScope scope = SimScopeOf(indexCode);
  SimBreadth breadth;
  // Prices are compared in whole fen, so a difference too small to show in a price counts as flat.
  auto count = [&breadth](int64_t lastFen, int64_t preFen) {
    (lastFen > preFen ? breadth.nRising : lastFen < preFen ? breadth.nFalling : breadth.nFlat) += 1;
  };
  int counted = 0;
  for (const SimSecurity* s : market.Listed()) {
    if (counted >= scope.nListed || !SimInScope(scope, *s)) continue;
    const SimQuote q = market.QuoteAt(*s, minute);
    count(SimFen(q.dLast), SimFen(q.dPreClose));
    ++counted;
  }
  // The rest of the market the model does not list: each follows the index with a move of its own that
  // grows through the day, so the counts lean with the index and spread wider by the close.
  const SimQuote index = market.QuoteAt(indexCode, minute);
  // A fraction, not a percentage: 0.01 is a rise of 1%.
  const double indexRise = index.dPreClose > 0 ? index.Change() / index.dPreClose : 0;
  // Grows with the square root of time, as a random walk spreads: about 0.06 in the first of 242
  // minutes, 0.5 after 60 and 1 at the last. The clamp keeps a minute outside the day within these
  // bounds.
  const double elapsed = std::sqrt((std::clamp(minute, 0, kSimDayMinutes - 1) + 1.0) / kSimDayMinutes);
  // The seed leaves out the minute, so a generated stock keeps its previous close, beta and own
  // direction all day; only indexRise and elapsed change, and the counts move gradually instead of
  // jumping at random.
  const uint64_t seed = SimHash64(indexCode);
  for (int i = counted; i < scope.nListed; ++i) {
    // The state depends on the index and i alone, so one stock's draws do not shift those of
    // another.
    uint64_t state = seed ^ (static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull);
    // The result is dropped; the call only advances the state. The draws below depend on their
    // order, so adding or removing one changes the counts.
    IndexQuoteDraw(state);
    const int64_t preFen = 300 + static_cast<int64_t>((IndexQuoteDraw(state) + 1) * 2500);  // 3 to 53 yuan
    // Between 0.4 and 1.4 times the index's move.
    const double beta = 0.9 + 0.5 * IndexQuoteDraw(state);
    // The sum of two draws makes small moves more frequent than large ones, up to 3.6% either way
    // at the close. The calls may run in either order, as the sum is the same.
    const double own = 0.018 * (IndexQuoteDraw(state) + IndexQuoteDraw(state)) * elapsed;
    // Holds each generated stock within 10% of its previous close.
    const double rise = std::clamp(beta * indexRise + own, -0.1, 0.1);
    // Rounding to fen leaves cheap stocks flat on small moves: 300 fen with a rise of 0.1% is
    // 300.3 and stays 300.
    count(std::llround(static_cast<double>(preFen) * (1 + rise)), preFen);
  }
  return breadth;
}

std::string BuildSimIndexHeadAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& s = market.Security(code);
  const SimQuote q = market.QuoteAt(s, minute);
  const SimBreadth breadth = SimBreadthOf(market, code, minute);
  const uint8_t colour = ColourAgainst(q.dLast, q.dPreClose);
  // Also the base of the turnover rate, which for an index is the amount traded over its market
  // value: 4.8e11 on 4.8e13 gives 1.00%.
  const double value = IndexValue(code, q);
  return Build(
      code, {
                {kDataIdName, s.name, kWhitePageBlack},
                {kDataIdPrice, Fixed(q.dLast), colour},
                {kDataIdHigh, Fixed(q.dHigh), ColourAgainst(q.dHigh, q.dPreClose)},
                {kDataIdLow, Fixed(q.dLow), ColourAgainst(q.dLow, q.dPreClose)},
                {kDataIdOpen, Fixed(q.dOpen), ColourAgainst(q.dOpen, q.dPreClose)},
                {kDataIdPriceChange, SimSignedText(q.Change(), false), colour},
                {kDataIdRisePercent, SimSignedText(q.Rise(), true), colour},
                {kDataIdVolume, HandsText(q.dVolume), kWhitePageBlack},
                {kDataIdTurnoverRate, Fixed(value > 0 ? q.dAmount / value * 100 : 0, "%"), kWhitePageBlack},
                {kDataIdVolumeRatio, Fixed(SimVolumeRatio(market, s, minute)), kWhitePageBlack},
                {kDataIdIndexTotalValue, LargeAmountText(value), kWhitePageBlack},
                {kDataIdIndexPE, Fixed(IndexPE(s, q)), kWhitePageBlack},
                {kDataIdAmount, SimAmountText(q.dAmount), kWhitePageBlack},
                {kDataIdRisingCount, Count(breadth.nRising), kWhitePageRed},
                {kDataIdFlatCount, Count(breadth.nFlat), kWhitePageBlack},
                {kDataIdFallingCount, Count(breadth.nFalling), kWhitePageGreen},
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
  // Five times the rise as a fraction: at +1% lean is 0.05, so the bid side shows 1.05 and the ask
  // side 0.95 of waiting. Neither side turns negative while the move stays within 20%.
  const double lean = q.dPreClose > 0 ? q.Change() / q.dPreClose * 5 : 0;
  return Build(
      code, {
                {kDataIdPrice, Fixed(q.dLast), colour},
                {kDataIdRisePercent, SimSignedText(q.Rise(), true), colour},
                {kDataIdPriceChange, SimSignedText(q.Change(), false), colour},
                {kDataIdVolumeRatio, Fixed(SimVolumeRatio(market, s, minute)), kWhitePageBlack},
                {kDataIdTurnoverRate, Fixed(value > 0 ? q.dAmount / value * 100 : 0, "%"), kWhitePageBlack},
                {kDataIdAmplitude, Fixed(Amplitude(q), "%"), kWhitePageBlack},
                {kDataIdPreClose, Fixed(q.dPreClose), kWhitePageBlack},
                {kDataIdAskVolume, HandsText(waiting * (1 - lean)), kWhitePageGreen},
                {kDataIdBidVolume, HandsText(waiting * (1 + lean)), kWhitePageRed},
                {kDataIdIndexFloatValue, LargeAmountText(value * 0.78), kWhitePageBlack},
                {kDataIdIndexTotalValue, LargeAmountText(value), kWhitePageBlack},
                {kDataIdOpen, Fixed(q.dOpen), ColourAgainst(q.dOpen, q.dPreClose)},
                {kDataIdHigh, Fixed(q.dHigh), ColourAgainst(q.dHigh, q.dPreClose)},
                {kDataIdLow, Fixed(q.dLow), ColourAgainst(q.dLow, q.dPreClose)},
                {kDataIdRisingCount, Count(breadth.nRising), kWhitePageRed},
                {kDataIdFlatCount, Count(breadth.nFlat), kWhitePageBlack},
                {kDataIdFallingCount, Count(breadth.nFalling), kWhitePageGreen},
                {kDataIdIndexPE, Fixed(IndexPE(s, q)), kWhitePageBlack},
            });
}

std::string BuildSimStockDetailAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& s = market.Security(code);
  const SimQuote q = market.QuoteAt(s, minute);
  // Share counts and earnings come from the stock's facts, the rest from the quote and the book.
  const SimStockFacts facts = SimFactsOf(s.code);
  const SimBook book = market.BookAt(s, minute, 5);
  double bids = 0, asks = 0;
  for (const SimBookLevel& l : book.bids) bids += l.dVolume;
  for (const SimBookLevel& l : book.asks) asks += l.dVolume;
  // Runs from -100 with only asks to 100 with only bids: 3000 against 1000 gives 50. An empty book
  // gives 0.
  const double orderRatio = bids + asks > 0 ? (bids - asks) / (bids + asks) * 100 : 0;
  // Amount over volume is the day's average price; before the first trade the last price stands
  // in, which avoids a division by zero.
  const double average = q.dVolume > 0 ? q.dAmount / q.dVolume : q.dLast;
  const int percent = SimLimitPercent(s);
  // The limit is worked out in whole fen from the previous close and turned back into yuan only
  // for the text.
  const double up = static_cast<double>(SimLimitFen(SimFen(q.dPreClose), percent, true)) / 100;
  const double down = static_cast<double>(SimLimitFen(SimFen(q.dPreClose), percent, false)) / 100;
  // Without positive earnings per share the P/E and price-book cells show "--" instead of a
  // number. Outer and inner volume split the day's volume by a fixed share, so they add up to it
  // before rounding.
  return Build(
      code,
      {
          {kDataIdLimitUp, Fixed(up), kWhitePageRed},
          {kDataIdVolumeRatio, Fixed(SimVolumeRatio(market, s, minute)), kWhitePageBlack},
          {kDataIdTurnoverRate, Fixed(facts.dFloatShares > 0 ? q.dVolume / facts.dFloatShares * 100 : 0, "%"),
           kWhitePageBlack},
          {kDataIdAmplitude, Fixed(Amplitude(q), "%"), kWhitePageBlack},
          {kDataIdOrderRatio, SimSignedText(orderRatio, true),
           orderRatio > 0   ? kWhitePageRed
           : orderRatio < 0 ? kWhitePageGreen
                            : kWhitePageBlack},
          {kDataIdVolume, HandsText(q.dVolume), kWhitePageBlack},
          {kDataIdAmount, SimAmountText(q.dAmount), kWhitePageBlack},
          {kDataIdCirculatingShares, SharesText(facts.dFloatShares), kWhitePageBlack},
          {kDataIdTotalShares, SharesText(facts.dTotalShares), kWhitePageBlack},
          {kDataIdDynamicPE, facts.dEarningsPerShare > 0 ? Fixed(q.dLast / facts.dEarningsPerShare) : "--",
           kWhitePageBlack},
          {kDataIdLimitDown, Fixed(down), kWhitePageGreen},
          {kDataIdAveragePrice, Fixed(average), ColourAgainst(average, q.dPreClose)},
          {kDataIdOpen, Fixed(q.dOpen), ColourAgainst(q.dOpen, q.dPreClose)},
          {kDataIdHigh, Fixed(q.dHigh), ColourAgainst(q.dHigh, q.dPreClose)},
          {kDataIdLow, Fixed(q.dLow), ColourAgainst(q.dLow, q.dPreClose)},
          {kDataIdOuterVolume, HandsText(q.dVolume * kOuterShare), kWhitePageRed},
          {kDataIdInnerVolume, HandsText(q.dVolume * (1 - kOuterShare)), kWhitePageGreen},
          {kDataIdFloatMarketValue, SimAmountText(q.dLast * facts.dFloatShares), kWhitePageBlack},
          {kDataIdTotalMarketValue, SimAmountText(q.dLast * facts.dTotalShares), kWhitePageBlack},
          {kDataIdPriceBookRatio, facts.dEarningsPerShare > 0 ? Fixed(SimPriceBook(q, facts)) : "--",
           kWhitePageBlack},
      });
}

}  // namespace vzsim

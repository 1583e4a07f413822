/*
 * Produces the side panel's tables from the model's day path, book and quote, filling in what the
 * model lacks, such as single trades and queued orders, with numbers hashed from the stock code
 * and a counter. Because nothing is stored, a trade is recomputed from its index whenever it is
 * needed, and the same request gives the same figures as long as the model's data is unchanged.
 * Paged and pushed trades both pass through TradesAnswer, so they agree on any trade they share.
 * The book, queue and statistics answers each build their own table and finish in
 * TradeDetailsBytes.
 */
#include "quote/sim_trade_details.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "comm/answer_format.h"
#include "comm/data_ids.h"
#include "market/sim_market.h"
#include "server/sim_hash.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

constexpr double kTradeDetailsTick = 0.01;

std::u16string Format(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return U16(text);
}

std::u16string Integer(long long value) {
  return U16(std::to_string(value));
}

std::string TradeDetailsBytes(const CVZTableFileBuilder& b) {
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

// A number in [0, 1) fixed by the code and a counter.
double Noise(const std::string& code, long long n) {
  uint64_t h = SimHash64(code);
  // The unsigned product wraps, which is well defined, and spreads neighbouring counters over all
  // 64 bits before the mixing steps below.
  h ^= static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  // The remainder gives steps of one millionth, so the largest result is 0.999999; callers rely on
  // it staying below 1 when they scale it and cut to an integer.
  return static_cast<double>(h % 1000000) / 1000000.0;
}

// minute is an index into the day path, not a clock time; TradeDetailsClockOf converts it for
// display.
struct Trade {
  int minute;
  int second;
  double price;
  long long hands;
};

// Minute m of the day as a clock time: 09:30 + m up to 11:30, then 13:00 on.
void TradeDetailsClockOf(int minute, int& hour, int& min) {
  const int total = SimClockOf(minute);
  hour = total / 60;
  min = total % 60;
}

// Trade index counts from 0 at the day's start. Index 9 falls in minute 2 as its second trade, at
// second 1 * 15 + 3 = 18.
Trade TradeAt(SimMarket& market, const SimSecurity& security, long long index) {
  const std::vector<SimMinute>& path = market.DayPath(security);
  // Indexes past the day's end stay on the last minute, so the path lookup needs a path of
  // kSimDayMinutes entries and no more.
  const int minute = static_cast<int>(std::min<long long>(index / kSimTradesPerMinute, kSimDayMinutes - 1));
  const double last = path[static_cast<size_t>(minute)].dPrice;
  // Gives -1, 0 or 1 tick around the minute's price: noise of 0.7 becomes floor(2.1) - 1 = 1, one
  // cent up.
  const double offset = std::floor(Noise(security.code, index) * 3) - 1;
  Trade t;
  t.minute = minute;
  t.second = static_cast<int>(index % kSimTradesPerMinute) * (60 / kSimTradesPerMinute) + 3;
  // The price is rounded to cents before the offset, and the floor of one tick keeps a very cheap
  // stock from trading at zero or below.
  t.price = std::max(kTradeDetailsTick, std::round(last * 100) / 100 + offset * kTradeDetailsTick);
  // Cubing favours small trades: noise of 0.5 gives 1 + 250 = 251 hands, and the range is 1 to
  // 2000. The shifted counter draws a number other than the one used for this trade's price.
  t.hands = 1 + static_cast<long long>(std::pow(Noise(security.code, index + 7777), 3) * 2000);
  return t;
}

uint8_t Direction(double price, double before) {
  if (price - before > 0.000001) return kWhitePageRed;
  if (price - before < -0.000001) return kWhitePageGreen;
  return kWhitePageBlack;
}

// Writes trades from up to but not including to, oldest first; an empty range gives a table with
// no rows. total is only reported in the head and does not limit the range.
std::string TradesAnswer(SimMarket& market, const std::string& code, long long from, long long to,
                         long long total) {
  const SimSecurity& security = market.Security(code);
  CVZTableFileBuilder b(1, 0);
  const int time = b.AddField(kFieldTypeText | kDataIdTime, 16);
  const int price = b.AddField(kFieldTypeText | kDataIdPrice, 16);
  const int volume = b.AddField(kFieldTypeText | kDataIdCurrentHand, 16);
  b.AddHeadString(kDataIdCode, U16(code));
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(total));
  b.SetRecordCount(static_cast<uint32_t>(std::max<long long>(0, to - from)));
  for (long long i = from; i < to; ++i) {
    const Trade t = TradeAt(market, security, i);
    // The trade before is worked out again even when it lies outside the page, so a row's colour
    // does not depend on where pages are cut. The day's first trade is compared with the previous
    // close.
    const double before = i > 0 ? TradeAt(market, security, i - 1).price : security.dPreClose;
    int hour = 0, min = 0;
    TradeDetailsClockOf(t.minute, hour, min);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", hour, min);
    const uint8_t direction = Direction(t.price, before);
    b.AddTextCell(time, U16(clock), kWhitePageBlack);
    // Two comparisons meet in one row: the price is coloured against the previous close, the
    // volume by the move from the trade before.
    b.AddTextCell(price, Format("%.2f", t.price), Direction(t.price, security.dPreClose));
    b.AddTextCell(volume, Integer(t.hands), direction);
  }
  return TradeDetailsBytes(b);
}

}  // namespace

// Each level takes two ids, price and then volume. Ask 10 has 3118 and 3119, which stays clear of
// the bids starting at 3140.
int SimTenLevelAskPriceId(int k) {
  return 3100 + 2 * (k - 1);
}

int SimTenLevelBidPriceId(int k) {
  return 3140 + 2 * (k - 1);
}

std::string BuildSimTradeDetailsAnswer(SimMarket& market, const std::string& code, int minute, int page,
                                       int rows) {
  // The current minute counts as complete, hence the + 1: minute 10 gives 11 * 4 = 44 trades.
  const long long total =
      static_cast<long long>(std::clamp(minute, 0, kSimDayMinutes - 1) + 1) * kSimTradesPerMinute;
  page = std::max(1, page);
  rows = std::clamp(rows, 0, 200);
  // Pages are counted back from the newest trade. With 44 trades and 20 rows, page 1 covers 24 to
  // 43, page 2 covers 4 to 23, page 3 the remaining 0 to 3, and page 4 is empty because both ends
  // stop at 0.
  const long long to = std::max<long long>(0, total - static_cast<long long>(page - 1) * rows);
  const long long from = std::max<long long>(0, to - rows);
  return TradesAnswer(market, code, from, to, total);
}

std::string BuildSimNewTradesAnswer(SimMarket& market, const std::string& code, int minute) {
  minute = std::clamp(minute, 0, kSimDayMinutes - 1);
  const long long from = static_cast<long long>(minute) * kSimTradesPerMinute;
  // The end of the range is also the day's total, the same number BuildSimTradeDetailsAnswer
  // reports for this minute: minute 10 pushes trades 40 to 43 with a total of 44.
  return TradesAnswer(market, code, from, from + kSimTradesPerMinute, from + kSimTradesPerMinute);
}

std::string BuildSimTenLevelAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& security = market.Security(code);
  const SimBook book = market.BookAt(security, minute, 10);
  CVZTableFileBuilder b(1, 0);
  struct Cell {
    int field;
    std::u16string text;
    uint8_t colour;
  };
  std::vector<Cell> cells;
  // A null level still adds its two columns, with empty text, so the answer has forty columns
  // however thin the book is.
  auto level = [&](const SimBookLevel* l, int priceId) {
    const int price = b.AddField(kFieldTypeText | priceId, 16);
    const int volume = b.AddField(kFieldTypeText | (priceId + 1), 16);
    cells.push_back({price, l ? Format("%.2f", l->dPrice) : u"",
                     l ? Direction(l->dPrice, security.dPreClose) : kWhitePageBlack});
    cells.push_back(
        {volume, l ? Format("%.0f", std::floor(l->dVolume / kSimSharesPerHand)) : u"", kWhitePageBlack});
  };
  // Index 0 of the asks is level 1, so counting down puts the farthest ask first and sell 1 right
  // before buy 1.
  for (int k = 10; k >= 1; --k)
    level(k <= static_cast<int>(book.asks.size()) ? &book.asks[static_cast<size_t>(k - 1)] : nullptr,
          SimTenLevelAskPriceId(k));
  for (int k = 1; k <= 10; ++k)
    level(k <= static_cast<int>(book.bids.size()) ? &book.bids[static_cast<size_t>(k - 1)] : nullptr,
          SimTenLevelBidPriceId(k));
  b.AddHeadString(kDataIdCode, U16(code));
  b.SetRecordCount(1);
  for (const Cell& c : cells) b.AddTextCell(c.field, c.text, c.colour);
  return TradeDetailsBytes(b);
}

std::string BuildSimOrderQueueAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& security = market.Security(code);
  const SimBook book = market.BookAt(security, minute, 1);
  CVZTableFileBuilder b(1, 0);
  const int time = b.AddField(kFieldTypeText | kDataIdTime, 16);
  const int price = b.AddField(kFieldTypeText | kDataIdPrice, 16);
  const int count = b.AddField(kFieldTypeText | kDataIdQueueVolume, 16);
  const int record = b.AddField(kFieldTypeText | kDataIdQueueOrders, 12);
  const int volume = b.AddField(kFieldTypeText | kDataIdQueueOrderVolume, 16);
  const int attribute = b.AddField(kFieldTypeText | kDataIdQueueAttributes, 12);
  b.AddHeadString(kDataIdCode, U16(code));
  struct Order {
    double price;
    long long hands;
    int attr;
  };
  std::vector<Order> orders[2];
  long long totals[2] = {0, 0};
  for (int side = 0; side < 2; ++side) {
    // Separates the draws by minute and side. A side has at most 40 orders, fewer than the gap of
    // 50, so the two sides of one minute never share a counter.
    const long long salt = minute * 100 + side * 50;
    // Gives 20 to 40 orders, so each side has a last row to carry its totals.
    const int n = 20 + static_cast<int>(Noise(code, salt) * 21);
    // All orders of a side queue at its best price, or at the previous close when that side of the
    // book is empty.
    const double at = side == 0 ? (book.asks.empty() ? security.dPreClose : book.asks[0].dPrice)
                                : (book.bids.empty() ? security.dPreClose : book.bids[0].dPrice);
    for (int i = 0; i < n; ++i) {
      // About one order in eight is big, with 500 to 1999 hands; the others have 1 to 120.
      const bool big = Noise(code, salt + 1000 + i) < 0.12;
      const long long hands = big ? 500 + static_cast<long long>(Noise(code, salt + 2000 + i) * 1500)
                                  : 1 + static_cast<long long>(Noise(code, salt + 3000 + i) * 120);
      // Bit 0x1000 marks the buy side and bit 1 a big order, sent as a decimal number: a big buy
      // order is 4097.
      orders[side].push_back({at, hands, (side == 1 ? 0x1000 : 0) | (big ? 1 : 0)});
      totals[side] += hands;
    }
  }
  int hour = 0, min = 0;
  TradeDetailsClockOf(std::clamp(minute, 0, kSimDayMinutes - 1), hour, min);
  char clock[16];
  // Unlike the trade list, the time here has no colons and always ends in 00 seconds: 09:30 is
  // 093000.
  std::snprintf(clock, sizeof clock, "%02d%02d00", hour, min);
  b.SetRecordCount(static_cast<uint32_t>(orders[0].size() + orders[1].size()));
  for (int side = 0; side < 2; ++side) {
    for (size_t i = 0; i < orders[side].size(); ++i) {
      const bool last = i + 1 == orders[side].size();
      b.AddTextCell(time, U16(clock), kWhitePageBlack);
      b.AddTextCell(price, Format("%.2f", orders[side][i].price), kWhitePageBlack);
      b.AddTextCell(count, last ? Integer(totals[side]) : u"", kWhitePageBlack);
      b.AddTextCell(record, last ? Integer(static_cast<long long>(orders[side].size())) : u"",
                    kWhitePageBlack);
      b.AddTextCell(volume, Integer(orders[side][i].hands), kWhitePageBlack);
      b.AddTextCell(attribute, Integer(orders[side][i].attr), kWhitePageBlack);
    }
  }
  return TradeDetailsBytes(b);
}

std::string BuildSimVolumeStatisticsAnswer(SimMarket& market, const std::string& code, int minute) {
  const SimSecurity& security = market.Security(code);
  const SimQuote quote = market.QuoteAt(security, minute);
  const double hands = std::floor(quote.dVolume / kSimSharesPerHand);
  // Buying rows in reds, selling rows in greens, the larger orders darker.
  const char* names[8] = {"特大单买入", "大单买入", "中单买入", "小单买入",
                          "特大单卖出", "大单卖出", "中单卖出", "小单卖出"};
  // Colours pair with names by index and leave as decimal text, 0xB40000 as 11796480.
  const long colours[8] = {0xB40000, 0xE03C3C, 0xF07878, 0xF8B4B4, 0x006400, 0x2E9A2E, 0x6CC36C, 0xA8DCA8};
  double weights[8];
  double sum = 0;
  for (int i = 0; i < 8; ++i) {
    // The 0.3 base keeps each weight between 0.3 and 1.3, so no row vanishes and the sum used as
    // divisor cannot be zero.
    weights[i] = 0.3 + Noise(code, minute * 10 + i);
    sum += weights[i];
  }
  CVZTableFileBuilder b(1, 0);
  const int colour = b.AddField(kFieldTypeText | kDataIdVolumeColour, 20);
  const int name = b.AddField(kFieldTypeText | kDataIdVolumeName, 20);
  const int number = b.AddField(kFieldTypeText | kDataIdVolumeNumber, 24);
  const int rate = b.AddField(kFieldTypeText | kDataIdVolumeRate, 20);
  b.AddHeadString(kDataIdCode, U16(code));
  b.SetRecordCount(8);
  int hundredths = 0;
  for (int i = 0; i < 8; ++i) {
    // Rates in hundredths of a percent; the last row takes what is left so the eight make 100.
    const int share = i < 7 ? static_cast<int>(std::round(weights[i] / sum * 10000)) : 10000 - hundredths;
    // If the first seven shares add up to 8750, the last row gets 1250, shown as 12.50%.
    hundredths += share;
    b.AddTextCell(colour, Integer(colours[i]), kWhitePageBlack);
    b.AddTextCell(name, U16(names[i]), kWhitePageBlack);
    // Each row is cut to whole hands: 12345 hands at a share of 1250 give 1543. The eight numbers
    // can therefore add up to slightly less than the day's volume.
    b.AddTextCell(number, Format("%.0f", std::floor(hands * share / 10000.0)), kWhitePageBlack);
    b.AddTextCell(rate, Format("%.2f%%", share / 100.0), kWhitePageBlack);
  }
  return TradeDetailsBytes(b);
}

}  // namespace vzsim

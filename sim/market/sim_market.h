// The simulated market: one model that every simulated answer reads, so that quotes, minute bars, K-line
// histories, order books and rankings of a code always agree. Every security of the seed stock list (and
// any other code asked for) has one continuous history of trading days: each day a path of 242 minutes
// (09:30-11:30 and 13:00-15:00) from the day before's close to its own, drawn from a generator seeded by
// the model's seed, the code and the day, so a day keeps its figures whatever the clock says and the same
// seed gives the same market on every run. Days are counted in trading days from the history's anchor
// (SimHistoryAnchor); the market shows one of them, the day of the clock's last bar (FollowDate).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vzsim {

constexpr int kSimDayMinutes = 242;
// The day's minute points: 121 from 09:30 to 11:30, then 121 from 13:00 to 15:00.
constexpr int kSimSessionPoints = 121;
constexpr int kSimMorningStart = 9 * 60 + 30;
constexpr int kSimAfternoonStart = 13 * 60;
// Volumes are shown in hands of this many shares.
constexpr double kSimSharesPerHand = 100;

// The minute of the day (09:30 is 570) of minute point i.
inline int SimClockOf(int i) {
  return i < kSimSessionPoints ? kSimMorningStart + i : kSimAfternoonStart + (i - kSimSessionPoints);
}
constexpr uint64_t kSimDefaultSeed = 20130614;
// Markets of the seed stock list: indices are the multiples of 8.
constexpr int kSimMarketShanghaiIndex = 16;
constexpr int kSimMarketShenzhenIndex = 32;

struct SimSecurity {
  int nMarket = 0;
  std::string code;
  std::string name;  // UTF-8
  bool bIndex = false;
  // Listed in the bundle's well-known list (stocklist_known.txt), not one of the codes made up around it.
  bool bWellKnown = false;
  // The previous close of the shown day; the anchor day's is dBaseClose.
  double dPreClose = 0;
  double dBaseClose = 0;
};

// One minute of the day path; volume and amount count from the open.
struct SimMinute {
  double dPrice = 0;
  double dVolume = 0;
  double dAmount = 0;
  double dDrift = 0;  // the slow part of the move, in [-1, 1]
};

// The day up to and including a minute.
struct SimQuote {
  double dPreClose = 0;
  double dOpen = 0;
  double dHigh = 0;
  double dLow = 0;
  double dLast = 0;
  double dVolume = 0;
  double dAmount = 0;
  double Change() const { return dLast - dPreClose; }
  // Percent.
  double Rise() const { return dPreClose > 0 ? Change() / dPreClose * 100 : 0; }
};

struct SimDailyBar {
  int nDate = 0;  // yyyymmdd
  double dOpen = 0;
  double dHigh = 0;
  double dLow = 0;
  double dClose = 0;
  double dVolume = 0;
  double dAmount = 0;
};

struct SimBookLevel {
  double dPrice = 0;
  double dVolume = 0;
};

// Bids best first (highest), asks best first (lowest).
struct SimBook {
  std::vector<SimBookLevel> bids;
  std::vector<SimBookLevel> asks;
};

class SimMarket {
 public:
  explicit SimMarket(uint64_t seed = kSimDefaultSeed);

  // Adds the securities of a well-known stock list text ("market code name" lines, "#" comments). 1, or 0
  // with the line that could not be read in error (the lines before it are kept).
  int AddStockList(const std::string& text, std::string& error);
  int LoadStockList(const std::string& path, std::string& error);
  // Adds the rows of a seed stock-list database's "stocklist" table that are not listed yet. 1, or 0
  // with the reason in error.
  int LoadStockDatabase(const std::string& path, std::string& error);
  void AddSecurity(int market, const std::string& code, const std::string& name);

  // The security a code names (the lists give each code to one security: the Shanghai indices have "1A"
  // codes); a code no list holds gets a security of its own.
  const SimSecurity& Security(const std::string& code);
  const SimSecurity* Find(int market, const std::string& code) const;
  // Every listed security, by market then code.
  std::vector<const SimSecurity*> Listed() const;
  // The well-known ones, by market then code: the demo accounts' holdings and the news draw from them.
  std::vector<const SimSecurity*> WellKnown() const;
  // The main indices of both markets that the list holds: 上证指数, 深证成指, 创业板指, 沪深300.
  std::vector<const SimSecurity*> MainIndices() const;

  // Shows the trading day date (the clock's last bar, SimBarDate): its paths are the quotes' and every
  // security's previous close is the day before's close. Days are counted from SimHistoryAnchor.
  void FollowDate(int date);
  // The shown day, in trading days from the anchor, and its date (by the clock until one is followed).
  int ShownDay() const { return m_nDay; }
  int ShownDate() const;

  // The whole day path of the security on the shown day.
  const std::vector<SimMinute>& DayPath(const SimSecurity& security);
  // The path of a day (trading days from the anchor), made and kept nowhere: a worker may make them while
  // no security is added.
  std::vector<SimMinute> MakeDayPath(const SimSecurity& security, int day) const;
  // Keeps paths of the day made by MakeDayPath; a path already kept stays as it is, and paths of a day no
  // longer shown are dropped.
  void KeepDayPaths(std::map<const SimSecurity*, std::vector<SimMinute>> paths, int day);
  // The whole bar of a day (trading days from the anchor), as its path closed.
  SimDailyBar BarOfDay(const SimSecurity& security, int day);
  const std::vector<SimMinute>& DayPath(const std::string& code) { return DayPath(Security(code)); }
  // The day so far at minute (cut to 0 .. kSimDayMinutes - 1).
  SimQuote QuoteAt(const SimSecurity& security, int minute);
  SimQuote QuoteAt(const std::string& code, int minute) { return QuoteAt(Security(code), minute); }
  // days daily bars, oldest first, ending with the shown day's bar as it stands at minute; the close of
  // each bar is the next bar's previous close. Dates are the trading days back from the shown one.
  std::vector<SimDailyBar> DailyHistory(const SimSecurity& security, int days, int minute);
  // levels price levels each side of the last price at minute, one tick (0.01) apart.
  SimBook BookAt(const SimSecurity& security, int minute, int levels);
  // Listed securities (indices or stocks) by rise at minute, highest first unless ascending; at most count.
  std::vector<const SimSecurity*> RankByRise(int minute, bool indices, bool ascending, size_t count);

  // The listed sector a stock belongs to: its industry's (sim_market_universe.h), else the sector whose
  // name starts with a word of the stock's name (银行, 证券, …). Null for indices, sectors and stocks of
  // no listed industry.
  const SimSecurity* SectorOf(const SimSecurity& security) const;
  // +1 for an A share that runs to its upper limit on the anchor day and stays there, -1 for its lower,
  // else 0.
  int LimitMove(const SimSecurity& security) const;

  // A ranking's order as it stood at a minute, kept between its pages (sim_market_tables.cpp) and made
  // again when the minute moves on; emptied when a security is added. What it ranks and by what is kept
  // with it, so that it can be made again before it is asked for.
  struct KeptOrder {
    int nMinute = -1;
    std::vector<const SimSecurity*> order;
    std::function<std::vector<const SimSecurity*>()> members;
    int nSortId = 0;
    bool bAscending = false;
    // A page was read from it since it was made.
    bool bRead = false;
  };
  KeptOrder& KeptRanking(const std::string& key) { return m_kept[key]; }
  std::map<std::string, KeptOrder>& KeptRankings() { return m_kept; }

 private:
  using Key = std::pair<int, std::string>;
  // A day's ends in fen and its limit move; the anchor day's close is its drawn path's own (-1 here).
  struct DayEnds {
    int64_t nPreFen = 0;
    int64_t nCloseFen = -1;
    int nLimit = 0;
  };
  const SimSecurity* FindSectorOf(const SimSecurity& security) const;
  uint64_t SeedOf(const SimSecurity& security, uint64_t salt) const;
  uint64_t SeedOf(const SimSecurity& security, uint64_t salt, int day) const;
  // The ends of the days from .. to (trading days from the anchor), chained from the anchor day.
  // anchorCloseFen: the anchor day's close when known (else drawn again).
  std::vector<DayEnds> EndsOfDays(const SimSecurity& security, int from, int to,
                                  int64_t anchorCloseFen = -1) const;
  // Another day than the anchor is drawn as its bar first, then a path that makes that bar.
  double UsualDayVolume(const SimSecurity& security) const;
  SimDailyBar DrawBar(const SimSecurity& security, int day, const DayEnds& ends, double usualVolume) const;
  std::vector<SimMinute> PathOfBar(const SimSecurity& security, int day, const DayEnds& ends,
                                   const SimDailyBar& bar) const;
  std::vector<SimDailyBar> BarsOfDays(const SimSecurity& security, int from, int to);
  int64_t AnchorCloseFen(const SimSecurity& security);
  int LimitDraw(const SimSecurity& security, int day) const;
  double ChangeDraw(const SimSecurity& security, int day) const;
  std::vector<SimMinute> DrawDay(const SimSecurity& security, int day, const DayEnds& ends) const;
  void ShowPreClose(SimSecurity& security);
  DayEnds ShownEnds(const SimSecurity& security);

  uint64_t m_nSeed;
  std::map<Key, std::unique_ptr<SimSecurity>> m_securities;
  std::map<std::string, SimSecurity*> m_byCode;
  // Codes no list holds, made when first asked for.
  std::map<std::string, std::unique_ptr<SimSecurity>> m_unlisted;
  std::map<const SimSecurity*, std::vector<SimMinute>> m_paths;
  // Each stock's sector once looked up: the rankings ask for it per row, and the lookup scans the list.
  // Emptied when a security is added.
  mutable std::map<const SimSecurity*, const SimSecurity*> m_sectorOf;
  std::map<std::string, KeptOrder> m_kept;
  // The anchor the shown day was counted from, the shown day and its date (0: none followed yet).
  int m_nAnchor = 0;
  int m_nDay = 0;
  int m_nDate = 0;
  // Whole bars of days not shown, once drawn; the anchor day's closes and usual volumes, once drawn.
  std::map<std::pair<const SimSecurity*, int>, SimDailyBar> m_bars;
  std::map<const SimSecurity*, int64_t> m_anchorClose;
  std::map<const SimSecurity*, double> m_usualVolume;
};

// Trading days from the anchor to date (a trading day), negative before it.
int SimTradingDaysFrom(int anchor, int date);
// The market follows the clock: TheSimMarket() shows the day of the clock's last bar. The minute points of
// that day gone (SimSessionPoints).
int SimMarketPointsNow();

// ---- Stock facts: what the quote head shows beside the day's prices (sector, shares, earnings, rating).
struct SimStockFacts {
  std::string sector;            // UTF-8 name of the industry sector
  double dTotalShares = 0;       // shares
  double dFloatShares = 0;       // shares traded freely (turnover rate)
  double dEarningsPerShare = 0;  // a year's, for the dynamic P/E
  int nStars = 0;                // rating 0 to 5
};

// The facts of a dozen well-known stocks as given; any other code gets facts drawn from its code, the same
// on every run.
SimStockFacts SimFactsOf(const std::string& code);
// The day's volume against the average volume of the past five days at the same minute.
double SimVolumeRatio(SimMarket& market, const SimSecurity& security, int minute);

// ---- The figures the market tables rank by, as the day stands at a minute.
constexpr int kSimSectorMarket = 24;
// (high - low) / previous close, in percent.
double SimAmplitude(const SimQuote& quote);
// The day's volume against the free float, in percent.
double SimTurnover(const SimQuote& quote, const SimStockFacts& facts);
// Dynamic P/E, and price to book (book value drawn from the earnings); 0 without earnings.
double SimPriceEarnings(const SimQuote& quote, const SimStockFacts& facts);
double SimPriceBook(const SimQuote& quote, const SimStockFacts& facts);
double SimTotalValue(const SimQuote& quote, const SimStockFacts& facts);
double SimFloatValue(const SimQuote& quote, const SimStockFacts& facts);
// The rise over the last five minutes, in percent.
double SimRiseSpeed(SimMarket& market, const SimSecurity& security, int minute);
// The volume of the minute, in hands.
double SimCurrentHands(SimMarket& market, const SimSecurity& security, int minute);
// The sectors of the list (market 24), by code.
std::vector<const SimSecurity*> SimSectors(const SimMarket& market);
// The listed stocks whose sector is the sector, by market then code.
std::vector<const SimSecurity*> SimSectorMembers(const SimMarket& market, const SimSecurity& sector);

// The model the simulator's answers read: the app's seed stock list, the well-known securities of
// bundle/sources/stocklist_known.txt and then the rest of the bundle's tolva.db, with the default seed,
// loaded on first use.
SimMarket& TheSimMarket();

}  // namespace vzsim

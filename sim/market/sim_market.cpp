/*
 * Draws a repeatable stock market from one seed: a security's previous close, minute path, daily
 * bars and order book come from hashes of its market, code, a purpose number and a day. Days are
 * counted in trading days from an anchor day, day 0, which is drawn minute by minute; other days
 * get their closes by chaining outward from it, then a bar, then a minute path fitted to that bar.
 * FollowDate chooses the shown day and drops what was cached for the former one, so it has to run
 * before quotes of a new date are read. Quotes, history, rankings and books then read the cached
 * path of the shown day. The free functions at the end derive company facts and ratios from those
 * quotes and hold the one shared market.
 */
#include "market/sim_market.h"

#include "market/sim_clock.h"
#include "market/sim_market_universe.h"
#include "server/sim_build_paths.h"
#include "server/sim_hash.h"

#include <sqlite3.h>
#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vzsim {

namespace {

constexpr double kTick = 0.01;
constexpr double kPi = 3.14159265358979;
// Each salt gives its purpose a random stream of its own, so a draw added to one does not shift
// the others. Changing a number redraws everything that hangs on it. BookAt adds multiples of 16
// to its salt, so keep the salts below 16.
constexpr uint64_t kSaltDay = 1;
constexpr uint64_t kSaltHistory = 2;
constexpr uint64_t kSaltBook = 3;
constexpr uint64_t kSaltClose = 4;
constexpr uint64_t kSaltTrend = 5;
constexpr uint64_t kSaltLimit = 6;
constexpr uint64_t kSaltBar = 7;

// Plausible previous closes of the best-known codes, so the strip and the charts look like a market;
// other codes draw theirs.
struct KnownClose {
  int market;
  const char* code;
  double close;
};
constexpr KnownClose kKnownCloses[] = {
    {16, "1A0001", 3052.14}, {16, "1A0300", 3563.27}, {16, "1A0016", 2405.61}, {32, "399001", 9654.32},
    {32, "399006", 1882.57}, {17, "600000", 7.86},    {17, "600519", 1652.00}, {17, "600036", 33.21},
    {17, "601318", 45.62},   {17, "601398", 5.31},    {17, "600030", 21.48},   {17, "600276", 44.95},
    {33, "000001", 10.52},   {33, "000858", 140.23},  {33, "000333", 62.48},   {33, "002594", 220.05},
    {33, "300750", 185.32},
};

struct MainIndex {
  int market;
  const char* code;
};
// The order here is the order in which MainIndices returns them.
constexpr MainIndex kMainIndices[] = {{16, "1A0001"}, {32, "399001"}, {32, "399006"}, {16, "1A0300"}};

// A small deterministic generator.
struct Walk {
  explicit Walk(uint64_t seed) : state(seed) {}
  double Next() {  // in [-1, 1)
    // A linear congruential step modulo 2^64; the unsigned overflow is intended. The low bits of
    // such a generator repeat quickly, so the result takes 20 bits from bit 11 upward: 0 gives -1,
    // 524288 gives 0, 1048575 gives just under 1.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>((state >> 11) & 0xFFFFF) / 0x80000 - 1.0;
  }
  uint64_t state;
};

double Round2(double v) {
  return std::round(v * 100) / 100;
}

// 24 is itself a multiple of 8, which is why IsIndexMarket has to exclude it by name: 16 and 32
// are indices, 24 and 17 are not.
constexpr int kSectorMarket = 24;

// As the client's stock list classes markets: multiples of 8 are indices, except the sectors.
bool IsIndexMarket(int market) {
  return market > 0 && market % 8 == 0 && market != kSectorMarket;
}

// A code no list holds is taken for an index by the quote server's own code forms.
bool LooksLikeIndex(const std::string& code) {
  return code.rfind("1A", 0) == 0 || code.rfind("399", 0) == 0;
}

// "1A0001" is the quote server's code of Shanghai's index 000001: a list that still writes the exchange's
// code gets the same index and the same day.
std::string CanonicalCode(int market, const std::string& code) {
  // "000001" becomes "1A" plus "0001". This form is used for seeds and known closes; the security
  // stays stored under the code its list wrote.
  if (market == kSimMarketShanghaiIndex && code.size() == 6 && code.rfind("00", 0) == 0)
    return "1A" + code.substr(2);
  return code;
}

// The kinds of security whose prices keep their own scale: bonds near their face value of 100, funds and
// ETFs near their net value of a few yuan, B shares in dollars (Shanghai) or Hong Kong dollars (Shenzhen).
// Repo codes (204xxx, 131xxx) trade a rate and keep the shares' scale.
enum class PriceKind { kShare, kIndex, kBond, kFund, kDollarB, kHongKongB };

// The index flag is tested before the market number. Sectors, market 24, reach the default and are
// priced like shares.
PriceKind PriceKindOf(const SimSecurity& s) {
  if (s.bIndex) return PriceKind::kIndex;
  const bool repo = s.code.starts_with("204") || s.code.starts_with("131");
  switch (s.nMarket) {
    case 18:
      return PriceKind::kDollarB;
    case 34:
      return PriceKind::kHongKongB;
    case 19:
    case 35:
      return repo ? PriceKind::kShare : PriceKind::kBond;
    case 20:
    case 36:
      return PriceKind::kFund;
    default:
      return PriceKind::kShare;
  }
}

// A previous close drawn in the kind's range; r in [-1, 1).
double DrawnClose(PriceKind kind, double r) {
  // The resulting ranges are 2800 to 3600 for an index, 97 to 103 for a bond, 0.8 to 4.8 for a
  // fund, 0.3 to 2.3 and 2 to 16 for the two kinds of B share, and 5 to 45 for a share.
  switch (kind) {
    case PriceKind::kIndex:
      return 2800 + 400 * (r + 1);
    case PriceKind::kBond:
      return 100 + 3 * r;
    case PriceKind::kFund:
      return 0.8 + 2 * (r + 1);
    case PriceKind::kDollarB:
      return 0.3 + (r + 1);
    case PriceKind::kHongKongB:
      return 2 + 7 * (r + 1);
    case PriceKind::kShare:
      break;
  }
  return 5 + 20 * (r + 1);
}

// How far the kind's price moves in a day against a share's: bonds hardly, funds less than a share.
double SwingOf(PriceKind kind) {
  return kind == PriceKind::kBond ? 0.1 : kind == PriceKind::kFund ? 0.6 : 1.0;
}

}  // namespace

SimMarket::SimMarket(uint64_t seed) : m_nSeed(seed) {}

// Reads one security per line as market, code and name split at white space, so a name ends at its
// first blank. Returns 0 at the first malformed line with its number in error; the securities of
// the lines before it stay in the market.
int SimMarket::AddStockList(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int market = 0;
    std::string code, name;
    if (!(fields >> market >> code >> name) || market <= 0) {
      error = "line " + std::to_string(number) + ": market, code, name expected: " + line;
      return 0;
    }
    AddSecurity(market, code, name);
    // AddSecurity has just made or found this entry. The mark keeps SimFactsOf and FindSectorOf
    // from guessing an industry out of the name.
    m_securities[{market, code}]->bWellKnown = true;
  }
  return 1;
}

int SimMarket::LoadStockList(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read " + path;
    return 0;
  }
  std::stringstream text;
  text << file.rdbuf();
  if (!AddStockList(text.str(), error)) {
    error = path + ": " + error;
    return 0;
  }
  return 1;
}

// Adds the rows of the stocklist table without marking them as well known. A row whose market and
// code are already present replaces the name and leaves the mark and the prices alone. On an error
// midway, the rows read so far stay.
int SimMarket::LoadStockDatabase(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "no memory");
    // SQLite can hand out a handle even when opening fails, and it must be closed; closing a null
    // handle does nothing.
    sqlite3_close(db);
    return 0;
  }
  sqlite3_stmt* rows = nullptr;
  int ok = sqlite3_prepare_v2(db, "select market, code, name from stocklist order by market, code;", -1,
                              &rows, nullptr) == SQLITE_OK;
  int step = SQLITE_DONE;
  while (ok && (step = sqlite3_step(rows)) == SQLITE_ROW) {
    const int market = sqlite3_column_int(rows, 0);
    // These pointers belong to SQLite and hold until the next step, so the texts must be copied
    // into strings within this pass of the loop.
    const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
    if (market <= 0 || !code || !*code || !name) continue;
    AddSecurity(market, code, name);
  }
  if (!ok || step != SQLITE_DONE) {
    error = path + ": " + sqlite3_errmsg(db);
    ok = 0;
  }
  // Finalizing must come before closing, and after sqlite3_errmsg has been read. A statement that
  // failed to prepare is null, which finalize accepts.
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return ok;
}

// Adds a security, or renames the one already there. An existing object is kept in place because
// m_byCode and the caches point at it.
void SimMarket::AddSecurity(int market, const std::string& code, const std::string& name) {
  // A new or renamed entry can change which sector a stock falls into, so remembered sectors are
  // dropped, including the remembered absence of one.
  m_sectorOf.clear();
  m_kept.clear();
  auto& slot = m_securities[{market, code}];
  if (slot) {
    slot->name = name;
    return;
  }
  slot = std::make_unique<SimSecurity>();
  SimSecurity& s = *slot;
  // A code names the security of the lowest market that lists it.
  auto [named, fresh] = m_byCode.try_emplace(code, &s);
  if (!fresh && named->second->nMarket > market) named->second = &s;
  s.nMarket = market;
  s.code = code;
  s.name = name;
  s.bIndex = IsIndexMarket(market);
  for (const KnownClose& k : kKnownCloses) {
    if (k.market == market && CanonicalCode(market, code) == k.code) s.dPreClose = k.close;
  }
  if (s.dPreClose <= 0) {
    Walk walk(SeedOf(s, kSaltClose));
    s.dPreClose = Round2(DrawnClose(PriceKindOf(s), walk.Next()));
  }
  // dBaseClose stays the previous close of day 0, from which the other days are chained; dPreClose
  // follows the shown day. ShowPreClose reads the market, code, index flag and base close, so it
  // comes last.
  s.dBaseClose = s.dPreClose;
  ShowPreClose(s);
}

// Hashes in the manner of FNV-1a, xor then multiply, starting from the market's own seed. The
// canonical code goes in, so "000001" and "1A0001" in the Shanghai index market share one seed.
uint64_t SimMarket::SeedOf(const SimSecurity& security, uint64_t salt) const {
  uint64_t h = 1469598103934665603ull ^ m_nSeed;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  mix(static_cast<uint64_t>(security.nMarket));
  for (char c : CanonicalCode(security.nMarket, security.code)) mix(static_cast<unsigned char>(c));
  mix(salt);
  return h;
}

// Gives the seed of one purpose on one day. Negative days wrap around in the unsigned arithmetic,
// which is well defined, so days before the anchor get seeds of their own too.
uint64_t SimMarket::SeedOf(const SimSecurity& security, uint64_t salt, int day) const {
  // The anchor day keeps the seeds it always had.
  if (day == 0) return SeedOf(security, salt);
  // Mixed through (splitmix64), so neighbouring days draw unrelated walks.
  uint64_t z = SeedOf(security, salt) + static_cast<uint64_t>(day) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

const SimSecurity& SimMarket::Security(const std::string& code) {
  // A code names one security: the lists give every index a code no share has.
  if (auto named = m_byCode.find(code); named != m_byCode.end()) return *named->second;
  // A code no list holds gets an object on first request and the same one afterwards. It lives
  // outside m_securities, so Listed and RankByRise do not show it. Its close uses the same ranges
  // as DrawnClose for indices and shares.
  auto& slot = m_unlisted[code];
  if (!slot) {
    slot = std::make_unique<SimSecurity>();
    slot->code = code;
    slot->bIndex = LooksLikeIndex(code);
    slot->name = code;
    Walk walk(SeedOf(*slot, kSaltClose));
    slot->dPreClose = Round2(slot->bIndex ? 2800 + 400 * (walk.Next() + 1) : 5 + 20 * (walk.Next() + 1));
    slot->dBaseClose = slot->dPreClose;
    ShowPreClose(*slot);
  }
  return *slot;
}

const SimSecurity* SimMarket::Find(int market, const std::string& code) const {
  auto it = m_securities.find({market, code});
  return it == m_securities.end() ? nullptr : it->second.get();
}

std::vector<const SimSecurity*> SimMarket::Listed() const {
  std::vector<const SimSecurity*> out;
  out.reserve(m_securities.size());
  for (const auto& entry : m_securities) out.push_back(entry.second.get());
  return out;
}

std::vector<const SimSecurity*> SimMarket::WellKnown() const {
  std::vector<const SimSecurity*> out;
  for (const auto& entry : m_securities)
    if (entry.second->bWellKnown) out.push_back(entry.second.get());
  return out;
}

std::vector<const SimSecurity*> SimMarket::MainIndices() const {
  std::vector<const SimSecurity*> out;
  for (const MainIndex& m : kMainIndices) {
    if (const SimSecurity* s = Find(m.market, m.code)) out.push_back(s);
  }
  return out;
}

// Returns the shown day's path, drawn on the first request and then cached. The reference holds
// until FollowDate moves to another day and clears m_paths.
const std::vector<SimMinute>& SimMarket::DayPath(const SimSecurity& security) {
  auto known = m_paths.find(&security);
  if (known != m_paths.end()) return known->second;
  // Day 0 is drawn directly. Other days need the chained closes, which ShownEnds gets with the
  // cached anchor close instead of redrawing day 0.
  if (m_nDay == 0) return m_paths.emplace(&security, MakeDayPath(security, 0)).first->second;
  const DayEnds ends = ShownEnds(security);
  const SimDailyBar bar = DrawBar(security, m_nDay, ends, UsualDayVolume(security));
  return m_paths.emplace(&security, PathOfBar(security, m_nDay, ends, bar)).first->second;
}

// Takes in paths worked out beforehand for the given day and drops them if another day is shown by
// now. A path that is already cached wins over the one passed in, so references to it stay good.
void SimMarket::KeepDayPaths(std::map<const SimSecurity*, std::vector<SimMinute>> paths, int day) {
  if (day == m_nDay) m_paths.merge(paths);
}

// Draws the same path as DayPath for the given day but neither reads nor fills the path, bar and
// anchor caches. For a day after the anchor it therefore redraws day 0 to find where the chain
// starts.
std::vector<SimMinute> SimMarket::MakeDayPath(const SimSecurity& security, int day) const {
  const DayEnds ends = EndsOfDays(security, day, day).front();
  if (day == 0) return DrawDay(security, 0, ends);
  return PathOfBar(security, day, ends, DrawBar(security, day, ends, UsualDayVolume(security)));
}

double SimMarket::UsualDayVolume(const SimSecurity& security) const {
  // DrawBar derives an index's volume from its amount, so this figure is not used there.
  if (security.bIndex) return 0;
  // Of the free float a day: large caps trade a fraction of a percent (茅台 about 0.2 %), small caps a few
  // percent.
  const double floatShares = SimFactsOf(security.code).dFloatShares;
  const double floatValue = std::max(1e8, floatShares * security.dBaseClose);
  // Turnover falls with the square root of the float's value. With 19.41e9 shares at 10.52 the
  // float is worth about 204e9, the root of 5e10 over that is 0.495, and the turnover is 0.74 %,
  // about 144 million shares. The 5 % cap holds below a value of 4.5e9, the 0.2 % floor above
  // about 2.8e12.
  return floatShares * std::clamp(0.015 * std::sqrt(5e10 / floatValue), 0.002, 0.05);
}

// Builds a day's bar around the previous close and close that EndsOfDays found; the date stays 0
// for the caller to fill. The draws are taken in a fixed order, open, high, low, volume, and
// moving one changes the past bars of the whole market.
SimDailyBar SimMarket::DrawBar(const SimSecurity& security, int day, const DayEnds& ends,
                               double usualVolume) const {
  Walk walk(SeedOf(security, kSaltBar, day));
  const int percent = SimIsAShare(security) ? SimLimitPercent(security) : 10;
  const int64_t up = SimLimitFen(ends.nPreFen, percent, true),
                down = SimLimitFen(ends.nPreFen, percent, false);
  const double swing = SwingOf(PriceKindOf(security)) * (security.bIndex ? 0.5 : 1);
  // Rounds to whole fen inside the day's limits and not below one fen.
  auto fen = [&](double v) { return std::max<int64_t>(1, std::clamp<int64_t>(std::llround(v), down, up)); };
  const int64_t open = fen(static_cast<double>(ends.nPreFen) * (1 + 0.01 * swing * walk.Next()));
  // High and low start from the outer ones of open and close, so the bar encloses both. With a
  // previous close of 1000 fen, a draw of 0.5 opens at 1005; with a close of 1020, a draw of 0
  // puts the high at 1020 * 1.005, or 1025.
  const int64_t top = std::max(open, ends.nCloseFen), bottom = std::min(open, ends.nCloseFen);
  const int64_t high = fen(static_cast<double>(top) * (1 + 0.01 * swing * (walk.Next() + 1) / 2));
  const int64_t low = fen(static_cast<double>(bottom) * (1 - 0.01 * swing * (walk.Next() + 1) / 2));
  SimDailyBar bar{0, open / 100.0, high / 100.0, low / 100.0, ends.nCloseFen / 100.0, 0, 0};
  const double spread = 1 + 0.4 * walk.Next();
  if (security.bIndex) {
    const double sharePrice = security.nMarket == kSimMarketShenzhenIndex ? 13.0 : 11.5;
    // The spread runs from 0.6 to 1.4, which here narrows to 0.92 to 1.08 of the index's usual
    // amount. The volume then follows from an assumed average share price.
    bar.dAmount = std::round(SimIndexDayAmount(security.nMarket, security.code) * (0.8 + 0.2 * spread));
    bar.dVolume = std::max(1e5, std::round(bar.dAmount / sharePrice / 100) * 100);
  } else {
    // A limit move trades two and a half times the usual day.
    const double volume = usualVolume * spread * (ends.nLimit ? 2.5 : 1);
    // At least two hands for each minute of the day, because PathOfBar gives every minute at least
    // one hand and must still reach the bar's total.
    bar.dVolume = std::max(2.0 * kSimDayMinutes, std::round(volume / 100)) * 100;
    // The volume times the mean of the four prices; 400 is four prices times 100 fen to the yuan.
    bar.dAmount = std::round(bar.dVolume * static_cast<double>(open + high + low + ends.nCloseFen) / 400);
  }
  return bar;
}

// Draws minutes that agree with the bar: they begin at its open, end at the close, touch its high
// and low and add up to its volume and amount. The bar must come from the same ends, since the
// room above and below is measured from their close. Volume and amount in the result run
// cumulatively from the open.
std::vector<SimMinute> SimMarket::PathOfBar(const SimSecurity& security, int day, const DayEnds& ends,
                                            const SimDailyBar& bar) const {
  constexpr int kLast = kSimDayMinutes - 1;
  Walk walk(SeedOf(security, kSaltDay, day));
  const int64_t open = SimFen(bar.dOpen), high = SimFen(bar.dHigh), low = SimFen(bar.dLow);
  const int64_t close = ends.nCloseFen;
  // A limit move seals the board between 09:50 and 13:50 and stays there.
  const int sealAt = ends.nLimit ? 20 + static_cast<int>((walk.Next() + 1) * 90) : kLast;
  // A walk tied down at the open and at the seal (or the close), then stretched to the day's high and low
  // about the straight line between open and close.
  std::vector<double> bend(kSimDayMinutes, 0), busy(kSimDayMinutes, 0);
  double drift = 0;
  for (int i = 1; i <= kLast; ++i) {
    drift = 0.9 * drift + 0.1 * walk.Next();
    bend[i] = bend[i - 1] + walk.Next() + 0.5 * drift;
  }
  double most = 0, least = 0;
  int mostAt = 1, leastAt = 1;
  for (int i = 0; i <= kLast; ++i) {
    // Subtracts a straight line so that the walk returns to zero at sealAt. The loop must run
    // upward: the earlier minutes need the raw value at sealAt, which is itself brought to zero
    // when its turn comes.
    bend[i] -= bend[static_cast<size_t>(sealAt)] * std::min(i, sealAt) / sealAt;
    if (i > 0 && i < sealAt && bend[i] > most) most = bend[i], mostAt = i;
    if (i > 0 && i < sealAt && bend[i] < least) least = bend[i], leastAt = i;
  }
  const double above = static_cast<double>(high - std::max(open, close));
  const double below = static_cast<double>(std::min(open, close) - low);
  std::vector<int64_t> fen(kSimDayMinutes);
  for (int i = 0; i <= kLast; ++i) {
    const double line =
        static_cast<double>(open) + static_cast<double>(close - open) * std::min(i, sealAt) / sealAt;
    // Scales the bends above and below the line separately, so the largest reaches the room that
    // is left. With 5 fen of room and a largest bend of 8, a bend of 4 adds 2.5 fen. The tests on
    // most and least avoid dividing by zero when the walk stayed on one side.
    const double b =
        bend[i] > 0 ? (most > 0 ? bend[i] / most * above : 0) : (least < 0 ? bend[i] / -least * below : 0);
    fen[i] = i >= sealAt ? close : std::clamp<int64_t>(std::llround(line + b), low, high);
  }
  fen[0] = open;
  fen[kLast] = close;
  // Where the line lies below the higher end, the scaled peak can fall short of the bar's high, so
  // the high is written in at the peak minute; the low is treated likewise.
  if (*std::max_element(fen.begin(), fen.end()) < high) fen[mostAt] = high;
  // Both places are still 1 if the walk never left the line, and one minute cannot hold both
  // prices.
  if (leastAt == mostAt) leastAt = mostAt + 1;
  if (*std::min_element(fen.begin(), fen.end()) > low) fen[leastAt] = low;
  // The day's volume spread by the day's shape (busy at the open and the close, quiet at noon), whole hands;
  // a sealed board trades thinly.
  double totalBusy = 0;
  for (int i = 0; i <= kLast; ++i) {
    // The shape runs from 1.8 at both ends to 0.8 at noon, and the draw scales it by 0.5 to 1.5.
    busy[i] =
        (1.8 - std::sin(kPi * i / kLast)) * (1 + 0.5 * walk.Next()) * (ends.nLimit && i > sealAt ? 0.3 : 1);
    totalBusy += busy[i];
  }
  const int64_t hands = std::llround(bar.dVolume / 100);
  std::vector<SimMinute> path(kSimDayMinutes);
  double busyGone = 0, weightGone = 0, weightTotal = 0;
  int64_t handsBefore = 0;
  std::vector<double> weight(kSimDayMinutes);
  for (int i = 0; i <= kLast; ++i) {
    busyGone += busy[i];
    int64_t handsNow = std::llround(static_cast<double>(hands) * busyGone / totalBusy);
    // Keeps the running total rising by at least one hand a minute while leaving one for each
    // minute to come: with 500 hands and 3 minutes left, it may not pass 497.
    handsNow = std::max(handsBefore + 1, std::min(handsNow, hands - (kLast - i)));
    if (i == kLast) handsNow = hands;
    // A security's amount is shared out by hands times price, so dear minutes weigh more. An index
    // has no such price for its hands and uses the busyness alone.
    weight[i] = security.bIndex ? busy[i] : static_cast<double>((handsNow - handsBefore) * fen[i]);
    weightTotal += weight[i];
    path[i].dPrice = static_cast<double>(fen[i]) / 100;
    path[i].dVolume = static_cast<double>(handsNow) * 100;
    path[i].dDrift = std::clamp(bend[i] / (1 + std::abs(most) + std::abs(least)), -1.0, 1.0);
    handsBefore = handsNow;
  }
  for (int i = 0; i <= kLast; ++i) {
    weightGone += weight[i];
    // The last minute takes the bar's amount itself, so rounding cannot leave the path and the bar
    // apart.
    path[i].dAmount = i == kLast ? bar.dAmount : std::round(bar.dAmount * weightGone / weightTotal);
  }
  return path;
}

// Tells whether the security closes at its upper limit (1), its lower (-1) or neither (0) on a
// day: 40 draws in 1000 go up, the next 18 down. The codes in kKnownCloses draw no limit moves.
int SimMarket::LimitDraw(const SimSecurity& security, int day) const {
  if (day == 0) return LimitMove(security);
  if (!SimIsAShare(security)) return 0;
  for (const KnownClose& k : kKnownCloses)
    if (k.market == security.nMarket && security.code == k.code) return 0;
  const uint64_t draw = (SeedOf(security, kSaltLimit, day) >> 20) % 1000;
  return draw < 40 ? 1 : draw < 58 ? -1 : 0;
}

// The day's change as a fraction of the previous close: up to 3 % either way for a share, 1.5 %
// for an index, 1.8 % for a fund and 0.3 % for a bond, and at most four fifths of the limit.
double SimMarket::ChangeDraw(const SimSecurity& security, int day) const {
  Walk walk(SeedOf(security, kSaltHistory, day));
  const int percent = SimIsAShare(security) ? SimLimitPercent(security) : 10;
  const double scale = security.bIndex ? 0.015 : 0.03 * SwingOf(PriceKindOf(security));
  return std::min(scale, 0.008 * percent) * walk.Next();
}

// Returns previous close, close and limit state for the days from to to, so day d is at index d -
// from. The chain starts at day 0 and passes through the days between it and the range, so the
// cost grows with the distance. A negative anchorCloseFen makes it draw day 0 for itself when
// later days are asked for.
std::vector<SimMarket::DayEnds> SimMarket::EndsOfDays(const SimSecurity& security, int from, int to,
                                                      int64_t anchorCloseFen) const {
  const int percent = SimIsAShare(security) ? SimLimitPercent(security) : 10;
  const bool aShare = SimIsAShare(security);
  // Judged from the prices rather than from the draw, so the flag agrees with the close that was
  // finally settled.
  auto limitOf = [&](int64_t pre, int64_t close) {
    if (!aShare) return 0;
    return close == SimLimitFen(pre, percent, true) ? 1 : close == SimLimitFen(pre, percent, false) ? -1 : 0;
  };
  std::map<int, DayEnds> ends;
  const int64_t baseFen = SimFen(security.dBaseClose);
  // Day 0 carries -1 as its close: DrawDay produces that close from the path, and callers must
  // take it from there.
  ends[0] = {baseFen, -1, LimitMove(security)};
  // Forward from the anchor day's drawn close.
  if (to >= 1) {
    int64_t pre = anchorCloseFen >= 0 ? anchorCloseFen : SimFen(DrawDay(security, 0, ends[0]).back().dPrice);
    for (int day = 1; day <= to; ++day) {
      const int64_t up = SimLimitFen(pre, percent, true), down = SimLimitFen(pre, percent, false);
      const int draw = aShare ? LimitDraw(security, day) : 0;
      int64_t close = draw > 0 ? up : draw < 0 ? down : std::llround(pre * (1 + ChangeDraw(security, day)));
      // Without a limit draw the close stays a fen inside both limits: from 1000 fen at 10 % it
      // lies between 901 and 1099. A price so low that no fen lies between the limits stays where
      // it was.
      if (!draw) close = down + 1 <= up - 1 ? std::clamp(close, down + 1, up - 1) : pre;
      close = std::max<int64_t>(1, close);
      if (day >= from) ends[day] = {pre, close, limitOf(pre, close)};
      pre = close;
    }
  }
  // Back from the anchor day's previous close: each day's previous close is found from its close.
  int64_t close = baseFen;
  for (int day = -1; day >= from; --day) {
    int64_t pre = -1;
    const int draw = aShare ? LimitDraw(security, day) : 0;
    if (draw) {
      // Inverts the limit rule. Since limits are rounded, the division lands only near the answer,
      // so the neighbours are tried: for a close of 1100 at 10 %, 998 and 999 give 1098 and 1099,
      // and 1000 fits.
      const int64_t near = std::llround(close / (1 + draw * percent / 100.0));
      for (int64_t p = near - 2; p <= near + 2 && pre < 0; ++p)
        if (p >= 1 && SimLimitFen(p, percent, draw > 0) == close) pre = p;
    }
    // Rounding leaves some closes that no price can reach as a limit: at 10 %, 1004 leads to 1104
    // and 1005 to 1106, so 1105 has no source. Such a day becomes an ordinary one.
    if (pre < 0) {
      pre = std::max<int64_t>(1, std::llround(close / (1 + ChangeDraw(security, day))));
      // If the price found would put the close on or beyond a limit, the day is made flat instead.
      if (close <= SimLimitFen(pre, percent, false) || close >= SimLimitFen(pre, percent, true)) pre = close;
    }
    if (day <= to) ends[day] = {pre, close, limitOf(pre, close)};
    close = pre;
  }
  std::vector<DayEnds> out;
  for (int day = from; day <= to; ++day) out.push_back(ends[day]);
  return out;
}

void SimMarket::ShowPreClose(SimSecurity& security) {
  security.dPreClose =
      m_nDay == 0 ? security.dBaseClose : static_cast<double>(ShownEnds(security).nPreFen) / 100;
}

// The cached anchor close is fetched for days after the anchor alone; days before it are chained
// from the base close and do not need it.
SimMarket::DayEnds SimMarket::ShownEnds(const SimSecurity& security) {
  return EndsOfDays(security, m_nDay, m_nDay, m_nDay > 0 ? AnchorCloseFen(security) : -1).front();
}

// Moves the market to the trading day of the given date. Pointers to securities stay good, but
// references from DayPath do not survive a change of day.
void SimMarket::FollowDate(int date) {
  const int anchor = SimHistoryAnchor();
  if (anchor == m_nAnchor && date == m_nDate) return;
  const int day = SimTradingDaysFrom(anchor, date);
  // Stored before the day is compared, so that a weekend date, which counts as the same trading
  // day, takes the quick way out on the next call.
  m_nAnchor = anchor;
  m_nDate = date;
  if (day == m_nDay) return;
  m_nDay = day;
  // m_anchorClose and m_usualVolume are kept, since they rest on day 0 and the base close and not
  // on the shown day.
  m_paths.clear();
  m_kept.clear();
  m_bars.clear();
  // ShowPreClose reads m_nDay, so the new day has to be set first.
  for (auto& entry : m_securities) ShowPreClose(*entry.second);
  for (auto& entry : m_unlisted) ShowPreClose(*entry.second);
}

int SimMarket::ShownDate() const {
  return m_nDate ? m_nDate : SimBarDate(SimNow());
}

SimDailyBar SimMarket::BarOfDay(const SimSecurity& security, int day) {
  return BarsOfDays(security, day, day).front();
}

// Returns whole-day bars, oldest first, with their dates left at 0, and an empty list if from lies
// after to. The shown day is read from its own path, so the bar agrees with the quotes; other days
// come from m_bars or are drawn and stored there.
std::vector<SimDailyBar> SimMarket::BarsOfDays(const SimSecurity& security, int from, int to) {
  std::vector<SimDailyBar> bars;
  std::vector<DayEnds> ends;
  for (int day = from; day <= to; ++day) {
    if (day == m_nDay) {
      const SimQuote q = QuoteAt(security, kSimDayMinutes - 1);
      bars.push_back({0, q.dOpen, q.dHigh, q.dLow, q.dLast, q.dVolume, q.dAmount});
      continue;
    }
    auto known = m_bars.find({&security, day});
    if (known != m_bars.end()) {
      bars.push_back(known->second);
      continue;
    }
    // Worked out once for the whole range, at the first bar the cache lacks, because walking the
    // chain anew for each day would repeat most of it.
    if (ends.empty()) ends = EndsOfDays(security, from, to, to >= 1 ? AnchorCloseFen(security) : -1);
    SimDailyBar bar;
    if (day == 0) {
      // Day 0 has no drawn bar, so its high and low are gathered from the minutes. Here from is at
      // most 0, which makes 0 - from its index.
      const std::vector<SimMinute> path = DrawDay(security, 0, ends[0 - from]);
      bar = {0,
             path[0].dPrice,
             path[0].dPrice,
             path[0].dPrice,
             path.back().dPrice,
             path.back().dVolume,
             path.back().dAmount};
      for (const SimMinute& m : path) {
        bar.dHigh = std::max(bar.dHigh, m.dPrice);
        bar.dLow = std::min(bar.dLow, m.dPrice);
      }
    } else {
      auto usual = m_usualVolume.find(&security);
      if (usual == m_usualVolume.end())
        usual = m_usualVolume.emplace(&security, UsualDayVolume(security)).first;
      bar = DrawBar(security, day, ends[static_cast<size_t>(day - from)], usual->second);
    }
    bars.push_back(m_bars.emplace(std::make_pair(&security, day), bar).first->second);
  }
  return bars;
}

// The close of day 0, from which later days are chained. While day 0 is shown it comes from the
// cached path; otherwise the day is drawn once and its close kept through later changes of date.
int64_t SimMarket::AnchorCloseFen(const SimSecurity& security) {
  if (m_nDay == 0) return SimFen(DayPath(security).back().dPrice);
  auto known = m_anchorClose.find(&security);
  if (known != m_anchorClose.end()) return known->second;
  const int64_t close = SimFen(DrawDay(security, 0, EndsOfDays(security, 0, 0).front()).back().dPrice);
  return m_anchorClose.emplace(&security, close).first->second;
}

// Draws a day forward minute by minute, so the close is whatever the walk arrives at. One
// generator serves the minutes and a second the whole-day choices, so that the seal and turnover
// draws leave the minute noise unshifted. Volume and amount are cumulative.
std::vector<SimMinute> SimMarket::DrawDay(const SimSecurity& security, int dayIndex,
                                          const DayEnds& ends) const {
  std::vector<SimMinute> path;
  path.reserve(kSimDayMinutes);
  Walk walk(SeedOf(security, kSaltDay, dayIndex));
  Walk day(SeedOf(security, kSaltTrend, dayIndex));
  // Prices are whole fen; the limits are the exchanges' own, rounded half up to the fen.
  const int64_t closeFen = ends.nPreFen;
  const double close = static_cast<double>(closeFen) / 100;
  const bool aShare = SimIsAShare(security);
  const int percent = aShare ? SimLimitPercent(security) : 10;
  const int64_t upFen = SimLimitFen(closeFen, percent, true);
  const int64_t downFen = SimLimitFen(closeFen, percent, false);
  const int limitMove = ends.nLimit;
  // A limit move seals the board between 09:50 and 13:50 and stays there.
  const int sealAt = limitMove ? 20 + static_cast<int>((day.Next() + 1) * 90) : kSimDayMinutes;
  const double limitPrice = static_cast<double>(limitMove > 0 ? upFen : downFen) / 100;
  // The day's slow trend: stocks spread around a mildly rising market, indices move less.
  const double swing = SwingOf(PriceKindOf(security));
  // Over the day this drifts an index by up to 0.6 % either way and a share from -1.9 % to +2.5 %,
  // before the noise.
  const double trend = security.bIndex ? 0.006 * day.Next() : swing * (0.003 + 0.022 * day.Next());
  // Shares a minute at the average of the day's shape (busy at the open and the close, quiet at noon).
  double perMinute = 0, indexAmount = 0;
  // The average of 1.8 minus a half sine, about 1.163. Dividing by it makes the minutes add up to
  // roughly the intended day's total.
  constexpr double kMeanShape = 1.8 - 2 / kPi;
  if (security.bIndex) {
    indexAmount = SimIndexDayAmount(security.nMarket, security.code) / (kSimDayMinutes * kMeanShape);
  } else {
    // Of the free float a day: large caps trade a fraction of a percent (茅台 about 0.2 %), small caps a
    // few percent; a limit move two and a half times its usual.
    const double floatShares = SimFactsOf(security.code).dFloatShares;
    const double floatValue = std::max(1e8, floatShares * close);
    double turnover = std::clamp(0.015 * std::sqrt(5e10 / floatValue), 0.002, 0.05) * (1 + 0.4 * day.Next());
    if (limitMove) turnover *= 2.5;
    perMinute = floatShares * turnover / (kSimDayMinutes * kMeanShape);
  }
  const double sharePrice = security.nMarket == kSimMarketShenzhenIndex ? 13.0 : 11.5;
  double price = close, drift = 0;
  double volume = 0, amount = 0;
  int64_t amountFen = 0;
  for (int i = 0; i < kSimDayMinutes; ++i) {
    drift = 0.9 * drift + 0.1 * walk.Next();
    const double noise = walk.Next();
    if (limitMove && i >= sealAt) {
      price = limitPrice;
    } else if (limitMove) {
      // Heading for the limit, with the minute's noise on the way.
      price += (limitPrice - price) / (sealAt - i) + close * (0.0012 * noise + 0.0006 * drift);
    } else {
      price += close * (swing * (0.0012 * noise + 0.0006 * drift) + trend / kSimDayMinutes);
    }
    int64_t fen = std::clamp(static_cast<int64_t>(std::llround(price * 100)), downFen, upFen);
    if (fen < 1) fen = 1;
    // The walk goes on from the rounded price, so the limits and the fen grid bind the next minute
    // too.
    price = static_cast<double>(fen) / 100;
    const double shape = 1.8 - std::sin(kPi * i / (kSimDayMinutes - 1));
    const double busy = shape * (1 + 0.5 * walk.Next());
    if (security.bIndex) {
      const double minuteAmount = std::round(indexAmount * busy);
      amount += minuteAmount;
      volume += std::max(100.0, std::round(minuteAmount / sharePrice / 100) * 100);
    } else {
      // Whole hands; a sealed board trades thinly.
      const double sealed = limitMove && i > sealAt ? 0.3 : 1.0;
      const double minuteVolume = std::max(1.0, std::round(perMinute * busy * sealed / 100)) * 100;
      volume += minuteVolume;
      // Summed in whole fen, so the running amount matches volume times price before it is rounded
      // to whole yuan.
      amountFen += static_cast<int64_t>(minuteVolume) * fen;
      amount = std::round(static_cast<double>(amountFen) / 100);
    }
    path.push_back({price, volume, amount, drift});
  }
  return path;
}

// The quote as it stood at a minute, that minute included; minutes outside the day are clamped to
// its ends. High and low cover the minutes so far, not the whole day.
SimQuote SimMarket::QuoteAt(const SimSecurity& security, int minute) {
  const std::vector<SimMinute>& path = DayPath(security);
  minute = std::clamp(minute, 0, kSimDayMinutes - 1);
  SimQuote q;
  q.dPreClose = security.dPreClose;
  q.dOpen = path[0].dPrice;
  q.dHigh = q.dLow = q.dOpen;
  for (int i = 0; i <= minute; ++i) {
    q.dHigh = std::max(q.dHigh, path[i].dPrice);
    q.dLow = std::min(q.dLow, path[i].dPrice);
  }
  q.dLast = path[minute].dPrice;
  q.dVolume = path[minute].dVolume;
  q.dAmount = path[minute].dAmount;
  return q;
}

// Returns days bars, oldest first, the last being the shown day up to minute while the earlier
// ones are complete. Asking for no days gives an empty list.
std::vector<SimDailyBar> SimMarket::DailyHistory(const SimSecurity& security, int days, int minute) {
  std::vector<SimDailyBar> bars;
  if (days <= 0) return bars;
  const SimQuote now = QuoteAt(security, minute);
  int date = ShownDate();
  bars.push_back({date, now.dOpen, now.dHigh, now.dLow, now.dLast, now.dVolume, now.dAmount});
  const std::vector<SimDailyBar> before = BarsOfDays(security, m_nDay - days + 1, m_nDay - 1);
  for (int k = 1; k < days; ++k) {
    date = SimTradingDayBefore(date);
    // before starts with the oldest day: for 6 days, yesterday (k = 1) is at index 4 and the
    // oldest (k = 5) at index 0.
    SimDailyBar bar = before[static_cast<size_t>(days - 1 - k)];
    bar.nDate = date;
    bars.push_back(bar);
  }
  std::reverse(bars.begin(), bars.end());
  return bars;
}

SimBook SimMarket::BookAt(const SimSecurity& security, int minute, int levels) {
  SimBook book;
  const double last = QuoteAt(security, minute).dLast;
  // The minute goes into the salt, so a minute shows the same book each time it is asked for, and
  // the next minute a different one.
  Walk walk(SeedOf(security, kSaltBook + static_cast<uint64_t>(std::clamp(minute, 0, kSimDayMinutes)) * 16));
  const double lot = security.bIndex ? 0 : 100;
  for (int i = 0; i < levels; ++i) {
    // The best bid stands at the last price and the best ask one tick above: at 10.00 the bids run
    // 10.00, 9.99 and the asks 10.01, 10.02. Sizes are 10 to 90 hands, or zero for an index. Bids
    // that would reach zero are left out, so the bid side can be shorter.
    const double bid = Round2(last - kTick * i);
    const double ask = Round2(last + kTick * (i + 1));
    if (bid > 0) book.bids.push_back({bid, lot * std::round(50 + 40 * walk.Next())});
    book.asks.push_back({ask, lot * std::round(50 + 40 * walk.Next())});
  }
  return book;
}

// Ranks either the indices or the other securities, leaving sectors out of both. The first call on
// a day draws the path of each security it ranks. Equal rises keep the order of the list, so pages
// do not shuffle between calls.
std::vector<const SimSecurity*> SimMarket::RankByRise(int minute, bool indices, bool ascending,
                                                      size_t count) {
  std::vector<std::pair<double, const SimSecurity*>> rows;
  for (const auto& entry : m_securities) {
    const SimSecurity& s = *entry.second;
    if (s.bIndex != indices || s.nMarket == kSectorMarket) continue;
    rows.push_back({QuoteAt(s, minute).Rise(), &s});
  }
  std::stable_sort(rows.begin(), rows.end(), [ascending](const auto& a, const auto& b) {
    return ascending ? a.first < b.first : a.first > b.first;
  });
  std::vector<const SimSecurity*> out;
  for (size_t i = 0; i < rows.size() && i < count; ++i) out.push_back(rows[i].second);
  return out;
}

// The draw for day 0. It uses the seed without a day, which is also what SeedOf gives for day 0.
int SimMarket::LimitMove(const SimSecurity& security) const {
  if (!SimIsAShare(security)) return 0;
  // The best-known codes keep their usual day.
  for (const KnownClose& k : kKnownCloses)
    if (k.market == security.nMarket && security.code == k.code) return 0;
  // About one A share in twenty-five closes at its upper limit, one in fifty-five at its lower.
  const uint64_t draw = (SeedOf(security, kSaltLimit) >> 20) % 1000;
  return draw < 40 ? 1 : draw < 58 ? -1 : 0;
}

// Remembers the answer, null included, because finding it can scan the whole list. AddSecurity
// empties this memory.
const SimSecurity* SimMarket::SectorOf(const SimSecurity& security) const {
  auto known = m_sectorOf.find(&security);
  if (known != m_sectorOf.end()) return known->second;
  const SimSecurity* sector = FindSectorOf(security);
  m_sectorOf[&security] = sector;
  return sector;
}

// Tries the stock's known industry first, then a sector whose first two characters occur in the
// stock's name, then, for stocks not marked as well known, an industry word in the name. The first
// match wins and null means no sector.
const SimSecurity* SimMarket::FindSectorOf(const SimSecurity& security) const {
  if (security.bIndex || security.nMarket == kSectorMarket) return nullptr;
  // Industry sectors hold A shares only (no 证券ETF among the brokers).
  if (!SimIsAShare(security)) return nullptr;
  const std::string industry = SimIndustryOf(security.code);
  if (!industry.empty()) {
    // The stock's own industry, or none when the list does not hold its sector.
    const SimSecurity* sector = Find(kSectorMarket, industry);
    return sector;
  }
  std::vector<const SimSecurity*> sectors;
  for (const auto& entry : m_securities) {
    if (entry.first.first == kSectorMarket) sectors.push_back(entry.second.get());
  }
  if (sectors.empty()) return nullptr;
  // Two Chinese characters are six UTF-8 bytes.
  constexpr size_t kWordBytes = 6;
  for (const SimSecurity* sector : sectors) {
    const std::string word = sector->name.substr(0, kWordBytes);
    if (word.size() == kWordBytes && security.name.find(word) != std::string::npos) return sector;
  }
  if (!security.bWellKnown) {
    const std::string byWord = SimIndustryOfName(security.name);
    if (!byWord.empty()) return Find(kSectorMarket, byWord);
  }
  // No sector rather than a wrong one.
  return nullptr;
}

// Counts the trading days after anchor up to and including date, negative when date lies earlier.
// From a trading Friday, the weekend gives 0, a trading Monday 1 and the Thursday before -1.
int SimTradingDaysFrom(int anchor, int date) {
  int days = 0;
  for (int d = anchor; d < date; d = SimAddDays(d, 1))
    if (SimIsTradingDay(SimAddDays(d, 1))) ++days;
  for (int d = anchor; d > date; d = SimAddDays(d, -1))
    if (SimIsTradingDay(d)) --days;
  return days;
}

int SimMarketPointsNow() {
  // One reading of the clock serves both the date and the minute, so they cannot fall on different
  // sides of midnight.
  const SimMoment now = SimNow();
  TheSimMarket().FollowDate(SimBarDate(now));
  return SimSessionPoints(now);
}

SimMarket& TheSimMarket() {
  // Built on the first call and not deleted, so pointers to its securities hold until the program
  // ends. Loading must not reach SimFactsOf, which calls back here while the static is still being
  // initialised.
  static SimMarket* market = [] {
    auto* m = new SimMarket(kSimDefaultSeed);
    std::string error;
    const std::string stockList = std::string(BuildPath("source")) + "/bundle/sources/stocklist_known.txt";
    // A list that fails to load is reported and the market goes on with what it has. The known
    // list comes first, so the database adds to it.
    if (!m->LoadStockList(stockList, error)) std::fprintf(stderr, "vz-sim: %s\n", error.c_str());
    // The rest of the app's seed list: the codes the bundle's generator made up around the known ones.
    const std::string database = std::string(BuildPath("bundle")) + "/tolva.db";
    if (!m->LoadStockDatabase(database, error)) std::fprintf(stderr, "vz-sim: %s\n", error.c_str());
    return m;
  }();
  return *market;
}

// ---- Stock facts

SimStockFacts SimFactsOf(const std::string& code) {
  static const std::map<std::string, SimStockFacts> known = {
      {"600000", {"银行", 29.35e9, 29.35e9, 1.24, 4}},
      {"600519", {"酿酒行业", 1.256e9, 1.256e9, 59.5, 5}},
      {"600036", {"银行", 25.22e9, 20.63e9, 5.66, 5}},
      {"601318", {"保险", 18.21e9, 10.76e9, 4.70, 4}},
      {"600030", {"证券", 14.82e9, 12.20e9, 1.33, 3}},
      {"600028", {"石油行业", 121.07e9, 95.56e9, 0.50, 3}},
      {"600050", {"通信行业", 31.80e9, 31.04e9, 0.27, 2}},
      {"600104", {"汽车整车", 11.68e9, 11.58e9, 1.21, 3}},
      {"000001", {"银行", 19.41e9, 19.41e9, 2.40, 4}},
      {"000002", {"房地产开发", 11.93e9, 9.72e9, 1.90, 2}},
      {"000858", {"酿酒行业", 3.88e9, 3.88e9, 7.78, 5}},
      {"300750", {"电池", 4.40e9, 3.90e9, 10.00, 4}},
  };
  // The head names the stock's industry as the sector strip and the sector lists do (白酒板块 for 茅台).
  std::string industry = SimIndustryName(SimIndustryOf(code));
  if (industry.empty()) {
    // A made-up company's industry word files it, as the sector strip does.
    const SimSecurity& security = TheSimMarket().Security(code);
    if (!security.bWellKnown) industry = SimIndustryName(SimIndustryOfName(security.name));
  }
  auto it = known.find(code);
  if (it != known.end()) {
    SimStockFacts facts = it->second;
    if (!industry.empty()) facts.sector = industry;
    return facts;
  }
  const uint64_t h = SimHash64(code);
  SimStockFacts facts;
  facts.sector = industry.empty() ? "综合行业" : industry;
  // Drawn companies have 0.2 to 4.199 billion shares, four fifths of them floating, earnings of
  // 0.05 to 2.04 a share and 0 to 5 stars.
  facts.dTotalShares = 2e8 + static_cast<double>(h % 4000) * 1e6;
  facts.dFloatShares = facts.dTotalShares * 0.8;
  facts.dEarningsPerShare = 0.05 + static_cast<double>((h >> 12) % 200) / 100.0;
  facts.nStars = static_cast<int>((h >> 24) % 6);
  return facts;
}

// Compares today's volume with the average of up to five days before, scaled to the part of the
// day gone. With an average of 1,000,000 shares, half the day gone and 750,000 traded, the ratio
// is 1.5. Without past volume it is 1.
double SimVolumeRatio(SimMarket& market, const SimSecurity& security, int minute) {
  const int at = std::max(0, std::min(minute, kSimDayMinutes - 1));
  const std::vector<SimDailyBar> days = market.DailyHistory(security, 6, at);
  if (days.size() < 2) return 1.0;
  double past = 0;
  for (size_t i = 0; i + 1 < days.size(); ++i) past += days[i].dVolume;
  past /= static_cast<double>(days.size() - 1);
  // Past days count a whole day; today counts the minutes gone.
  const double pace = past * (at + 1) / kSimDayMinutes;
  return pace > 0 ? market.QuoteAt(security, at).dVolume / pace : 1.0;
}

// The day's range in percent of the previous close: 10.50 to 10.00 on a close of 10.00 gives 5.
double SimAmplitude(const SimQuote& quote) {
  return quote.dPreClose > 0 ? (quote.dHigh - quote.dLow) / quote.dPreClose * 100 : 0;
}

double SimTurnover(const SimQuote& quote, const SimStockFacts& facts) {
  return facts.dFloatShares > 0 ? quote.dVolume / facts.dFloatShares * 100 : 0;
}

double SimPriceEarnings(const SimQuote& quote, const SimStockFacts& facts) {
  return facts.dEarningsPerShare > 0 ? quote.dLast / facts.dEarningsPerShare : 0;
}

double SimPriceBook(const SimQuote& quote, const SimStockFacts& facts) {
  // A book value of eight years' earnings.
  return facts.dEarningsPerShare > 0 ? quote.dLast / (facts.dEarningsPerShare * 8) : 0;
}

double SimTotalValue(const SimQuote& quote, const SimStockFacts& facts) {
  return quote.dLast * facts.dTotalShares;
}

double SimFloatValue(const SimQuote& quote, const SimStockFacts& facts) {
  return quote.dLast * facts.dFloatShares;
}

// The percent change over the last five minutes; in the first five it is measured from the opening
// minute.
double SimRiseSpeed(SimMarket& market, const SimSecurity& security, int minute) {
  const int at = std::max(0, std::min(minute, kSimDayMinutes - 1));
  const std::vector<SimMinute>& path = market.DayPath(security);
  const double before = path[static_cast<size_t>(std::max(0, at - 5))].dPrice;
  return before > 0 ? (path[static_cast<size_t>(at)].dPrice - before) / before * 100 : 0;
}

// The path's volumes are cumulative, so a minute's own trade is the difference from the minute
// before; the first minute counts in full.
double SimCurrentHands(SimMarket& market, const SimSecurity& security, int minute) {
  const int at = std::max(0, std::min(minute, kSimDayMinutes - 1));
  const std::vector<SimMinute>& path = market.DayPath(security);
  const double before = at > 0 ? path[static_cast<size_t>(at - 1)].dVolume : 0;
  // An index's volume is in shares too; both count whole hands.
  return std::round((path[static_cast<size_t>(at)].dVolume - before) / 100);
}

std::vector<const SimSecurity*> SimSectors(const SimMarket& market) {
  std::vector<const SimSecurity*> sectors;
  for (const SimSecurity* s : market.Listed())
    if (s->nMarket == kSimSectorMarket) sectors.push_back(s);
  return sectors;
}

// Compares addresses, so sector must be the market's own object, as Find or SimSectors returns it,
// and not a copy.
std::vector<const SimSecurity*> SimSectorMembers(const SimMarket& market, const SimSecurity& sector) {
  std::vector<const SimSecurity*> members;
  for (const SimSecurity* s : market.Listed())
    if (market.SectorOf(*s) == &sector) members.push_back(s);
  return members;
}

}  // namespace vzsim

// The simulated market: the same seed gives the same market, every answer made from it agrees with its
// quotes (the time-sharing day's last minute, the index bar's rows, the daily history's last bar, the
// book around the last price, the ranking's order), and the seed stock list is read as the client reads it.
#include <gtest/gtest.h>

#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/curve_data.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "quote/sim_fenshi.h"
#include "quote/sim_index_bar.h"
#include "support/test_paths.h"

namespace {

using vzsim::SimMarket;

// Each row is a market number, a code and a name split by spaces, and the row that starts with #
// has to be passed over for the load to succeed. Tests below count on its make-up: four rows in
// markets 16 and 32 are the main indices, four in 17 and 33 are the stocks of the ranking, and
// 880001 is neither. A row added here changes those counts.
const char kMarketList[] =
    "# indices and stocks\n"
    "16 1A0001 上证指数\n"
    "16 1A0300 沪深300\n"
    "32 399001 深证成指\n"
    "32 399006 创业板指\n"
    "24 880001 银行板块\n"
    "17 600000 浦发银行\n"
    "17 600519 贵州茅台\n"
    "33 000001 平安银行\n"
    "33 300750 宁德时代\n";

std::string SourceList() {
  return std::string(vztest::SourceDir()) + "/bundle/sources/stocklist_known.txt";
}

// ASSERT_TRUE needs a function that returns void. When it fails it leaves this helper only: the
// failure is recorded, but the calling test goes on with whatever the market holds.
void Load(SimMarket& market) {
  std::string error;
  ASSERT_TRUE(market.AddStockList(kMarketList, error)) << error;
}

// Prices are compared with exact equality, not a tolerance, because two markets with seed 7 must
// run the very same computation. The built answers are compared as whole byte strings, so anything
// in them that depended on the run would show up here.
TEST(SimMarketTest, SameSeedSameMarketOtherSeedOtherDay) {
  SimMarket a(7), b(7), c(8);
  Load(a);
  Load(b);
  Load(c);
  // 999999 is not in kMarketList, so a code without a row must also depend on the seed alone.
  for (const char* code : {"1A0001", "399006", "600519", "300750", "999999"}) {
    EXPECT_EQ(a.Security(code).dPreClose, b.Security(code).dPreClose) << code;
    // Minutes count from 0, so 241 is the 242nd minute.
    for (int minute : {0, 90, 241}) {
      const vzsim::SimQuote qa = a.QuoteAt(code, minute), qb = b.QuoteAt(code, minute);
      EXPECT_EQ(qa.dLast, qb.dLast) << code << " " << minute;
      EXPECT_EQ(qa.dVolume, qb.dVolume) << code << " " << minute;
    }
    EXPECT_EQ(vzsim::BuildSimFenShiAnswer(a, code, 0, 120), vzsim::BuildSimFenShiAnswer(b, code, 0, 120));
  }
  EXPECT_EQ(vzsim::BuildSimIndexBarAnswer(a, 100), vzsim::BuildSimIndexBarAnswer(b, 100));
  EXPECT_NE(a.QuoteAt("600519", 241).dLast, c.QuoteAt("600519", 241).dLast);
}

// Walks three whole days minute by minute. The price limit in the loop is 10% of the previous
// close plus one cent: with a previous close of 10.00 the last price may lie from 8.99 to 11.01.
TEST(SimMarketTest, QuotesFollowTheDayPath) {
  SimMarket market;
  Load(market);
  for (const char* code : {"1A0001", "600000", "300750"}) {
    const auto& path = market.DayPath(code);
    // Checked before the loop, which indexes the path up to kSimDayMinutes - 1.
    ASSERT_EQ(path.size(), size_t(vzsim::kSimDayMinutes));
    const vzsim::SimSecurity& s = market.Security(code);
    double volume = 0;
    for (int minute = 0; minute < vzsim::kSimDayMinutes; ++minute) {
      const vzsim::SimQuote q = market.QuoteAt(code, minute);
      ASSERT_EQ(q.dLast, path[minute].dPrice);
      // Low and high cover the day up to and including this minute, so the last price can equal
      // either but not pass it.
      ASSERT_LE(q.dLow, q.dLast);
      ASSERT_GE(q.dHigh, q.dLast);
      ASSERT_EQ(q.dOpen, path[0].dPrice);
      ASSERT_GE(q.dVolume, volume) << "volume counts from the open";
      // Kept for the next minute: the volume is a running total and may stay level but not fall.
      volume = q.dVolume;
      // Within the day's price limit.
      ASSERT_LE(std::fabs(q.dLast - s.dPreClose), s.dPreClose * 0.1 + 0.01);
    }
  }
}

// A code names one security: 000001 is 平安银行, the Shanghai index is 1A0001.
TEST(SimMarketTest, CodesResolveAsTheClientsStockList) {
  SimMarket market;
  Load(market);
  EXPECT_EQ(market.Security("000001").nMarket, 33);
  EXPECT_FALSE(market.Security("000001").bIndex);
  EXPECT_EQ(market.Security("1A0001").nMarket, 16);
  EXPECT_TRUE(market.Security("1A0001").bIndex);
  EXPECT_EQ(market.Security("1A0001").name, "上证指数");
  EXPECT_FALSE(market.Security("880001").bIndex) << "sectors are no indices";
  EXPECT_EQ(market.Security("123456").code, "123456") << "unlisted codes still trade";
  // Stops the test on a wrong count, since the next line reads element 0.
  ASSERT_EQ(market.MainIndices().size(), 4u);
  EXPECT_EQ(market.MainIndices()[0]->name, "上证指数");

  std::string error;
  // The row has a market and a code but no name. Loading must return false and name the row in the
  // error, counting rows from 1.
  EXPECT_FALSE(market.AddStockList("17 600001\n", error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

// Find takes market and code, Security the code alone. The loop over the listed securities
// compares addresses, so a code listed under two markets would fail for at least one of them.
TEST(SimMarketTest, TheBundlesSeedListHoldsTheMainIndicesAndStocks) {
  SimMarket market;
  std::string error;
  ASSERT_TRUE(market.LoadStockList(SourceList(), error)) << error;
  EXPECT_EQ(market.MainIndices().size(), 4u);
  // The first element is written as std::pair because it alone fixes the type of the list; the
  // bare braces after it are converted to that type.
  for (auto [m, code] : {std::pair{17, "600000"}, {17, "600519"}, {33, "000001"}, {33, "300750"}})
    EXPECT_NE(market.Find(m, code), nullptr) << code;
  EXPECT_GT(market.Listed().size(), 200u);
  // Requests carry only the code: every listed code names its own security, every index included.
  for (const vzsim::SimSecurity* s : market.Listed())
    EXPECT_EQ(&market.Security(s->code), s) << s->code << " " << s->name;
  EXPECT_EQ(market.Security("000002").name, "万科A");
  EXPECT_EQ(market.Security("000001").name, "平安银行");
  EXPECT_EQ(market.Security("1A0001").name, "上证指数");
}

// The app's seed list (the bundle's tolva.db, known and made-up codes) and vz-sim's market are one set: every
// code the app's searches offer has the same name, a quote and an order book at the simulator, and the
// simulator lists nothing the app does not know.
TEST(SimMarketTest, TheSimulatorsSecuritiesAreTheAppsSeedList) {
  using Row = std::tuple<int, std::string, std::string>;
  // Sets of market, code and name: the order of the rows does not matter, but a name that differs
  // in one character makes two different rows.
  std::set<Row> app;
  sqlite3* db = nullptr;
  const std::string path = std::string(vztest::BundleDir()) + "/tolva.db";
  // Read-only, so a missing file is an error here and is not created as an empty database.
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
  sqlite3_stmt* rows = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "select market, code, name from stocklist;", -1, &rows, nullptr),
            SQLITE_OK);
  // SQLite's text pointers hold only until the next step, so each row is turned into strings
  // before the loop goes on.
  while (sqlite3_step(rows) == SQLITE_ROW)
    app.emplace(sqlite3_column_int(rows, 0), reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)),
                reinterpret_cast<const char*>(sqlite3_column_text(rows, 2)));
  // The statement has to go first: sqlite3_close refuses a connection that still has one open.
  sqlite3_finalize(rows);
  sqlite3_close(db);
  SimMarket& market = vzsim::TheSimMarket();
  std::set<Row> sim;
  size_t wellKnown = 0;
  for (const vzsim::SimSecurity* s : market.Listed()) {
    sim.emplace(s->nMarket, s->code, s->name);
    wellKnown += s->bWellKnown;
  }
  EXPECT_GT(app.size(), 3000u);
  // Compared inside EXPECT_TRUE, so a failure reports the two sizes and not thousands of rows.
  EXPECT_TRUE(app == sim) << app.size() << " in the app's list, " << sim.size() << " at the simulator";
  EXPECT_GT(wellKnown, 400u);
  // Known codes must be the smaller part: a set of 3001 rows allows fewer than 1500 of them.
  EXPECT_LT(wellKnown, sim.size() / 2);
  // Prices on each kind's own scale, a made-up code's as a known one's.
  struct Case {
    int market;
    const char* code;
    // Both limits are inclusive and apply to the previous close.
    double low, high;
  };
  const Case cases[] = {
      {17, "600003", 5, 45},  // a made-up A share
      {16, "1A0001", 2000, 5000}, {20, "510050", 0.8, 4.8}, {36, "159915", 0.8, 4.8},
      {18, "900901", 0.3, 2.3},   {34, "200011", 2, 16},    {19, "204001", 5, 45},
  };
  for (const Case& c : cases) {
    const vzsim::SimSecurity* s = market.Find(c.market, c.code);
    ASSERT_NE(s, nullptr) << c.code;
    EXPECT_GE(s->dPreClose, c.low) << c.code;
    EXPECT_LE(s->dPreClose, c.high) << c.code;
  }
  for (const vzsim::SimSecurity* s : market.Listed()) {
    // Markets 19 and 35 count as bonds except for codes that begin with 204 or 131. So 204001,
    // held to 5 to 45 above, is not also held to a price near 100 here.
    const bool bond =
        (s->nMarket == 19 || s->nMarket == 35) && !s->code.starts_with("204") && !s->code.starts_with("131");
    if (!bond) continue;
    // Allows 96.99 to 103.01.
    EXPECT_NEAR(s->dPreClose, 100, 3.01) << s->code;
    const vzsim::SimQuote q = market.QuoteAt(*s, 241);
    EXPECT_LT(std::abs(q.Rise()), 1.0) << s->code << " moves like a share";
  }
}

// The time-sharing answer, read back by the client's own decoder, ends at the quote of its last minute.
TEST(SimMarketTest, FenShiLastMinuteIsTheQuote) {
  SimMarket market;
  Load(market);
  // The second value is a number of minutes, not an index: 90 minutes end at minute 89. A count of
  // 1 covers an answer with a single point.
  for (auto [code, minutes] : {std::pair{"600000", 90}, {"399001", 242}, {"1A0001", 1}}) {
    const std::string bytes = vzsim::BuildSimFenShiAnswer(market, code, 0, minutes);
    CVZMobileDbFile file(bytes.data(), static_cast<int>(bytes.size()));
    // The cast gives null both when nothing was decoded and when the answer is of another kind.
    auto* curve = dynamic_cast<CVZStuffCurveStruct*>(file.GetDataReady());
    ASSERT_NE(curve, nullptr) << code;
    CVZArrayPtr<CVZCurveDataItem>* items = curve->GetCurveData()->GetDataItem(1);
    ASSERT_NE(items, nullptr);
    // Without this flag a curve that lacks item 10 would pass with no price compared.
    bool seen = false;
    for (int i = 0; i < items->GetSize(); ++i) {
      CVZCurveDataItem* item = items->GetAt(i);
      if (item->GetID() != 10) continue;
      // The length must hold before minutes - 1 is used as an index.
      ASSERT_EQ(item->GetDataItemLength(), minutes) << code;
      EXPECT_NEAR(item->GetCurveData()[minutes - 1], market.QuoteAt(code, minutes - 1).dLast, 0.0001) << code;
      seen = true;
    }
    EXPECT_TRUE(seen) << code;
    // The last trade: a volume in hands and a colour index of the node model.
    CVZCurveData* data = curve->GetCurveData();
    EXPECT_GE(data->GetCurveDataItemVal(49, 0, 0), 1) << code;
    const double colour = data->GetCurveDataItemVal(33023, 0, 0);
    EXPECT_TRUE(colour == 0 || colour == 1 || colour == 2) << code;
  }
}

// The index bar's rows, read back by the client's decoder: the main indices with the quote's values.
TEST(SimMarketTest, IndexBarRowsAreTheQuotes) {
  SimMarket market;
  Load(market);
  const int minute = 120;
  const std::string bytes = vzsim::BuildSimIndexBarAnswer(market, minute);
  CVZMobileDbFile file(bytes.data(), static_cast<int>(bytes.size()));
  auto* table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  ASSERT_NE(table, nullptr);
  auto* body = table->GetBodyText();
  ASSERT_NE(body, nullptr);
  // A missing column or cell reads as a null QString, which then fails the comparison with the
  // expected text. The length is passed on, so no terminator is needed.
  auto text = [&](int id, int row) {
    CVZArrayPtr<CVZString16>* column = body->FindObj(id);
    if (!column || !column->GetAt(row)) return QString();
    const CVZString16* s = column->GetAt(row);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength());
  };
  const auto indices = market.MainIndices();
  ASSERT_EQ(body->FindObj(4)->GetSize(), int(indices.size()));
  for (int row = 0; row < int(indices.size()); ++row) {
    const vzsim::SimQuote q = market.QuoteAt(*indices[row], minute);
    EXPECT_EQ(text(4, row).toStdString(), indices[row]->code);
    EXPECT_EQ(text(55, row).toStdString(), indices[row]->name);
    // Compared as text, so the answer must round to two decimals just as QString::number does.
    EXPECT_EQ(text(10, row), QString::number(q.dLast, 'f', 2));
    EXPECT_EQ(text(34818, row).toStdString(), vzsim::SimSignedText(q.Rise(), true));
    EXPECT_EQ(text(34821, row).toStdString(), vzsim::SimSignedText(q.Change(), false));
  }
}

TEST(SimMarketTest, SignedTextsAndAmounts) {
  EXPECT_EQ(vzsim::SimSignedText(1.234, true), "+1.23%");
  EXPECT_EQ(vzsim::SimSignedText(-0.5, false), "-0.50");
  // Rounds to zero, and a zero carries no sign.
  EXPECT_EQ(vzsim::SimSignedText(-0.001, false), "0.00");
  // 亿 is 10^8, so 352160000000 gives 3521.6; 万 is 10^4, so 52000000 gives 5200 with no decimals.
  EXPECT_EQ(vzsim::SimAmountText(352160000000.0), "3521.6亿");
  EXPECT_EQ(vzsim::SimAmountText(52000000.0), "5200万");
}

TEST(SimMarketTest, HistoryBookAndRankingAgreeWithTheQuote) {
  SimMarket market;
  Load(market);
  const vzsim::SimSecurity& s = market.Security("600519");
  const int minute = 200;
  const vzsim::SimQuote q = market.QuoteAt(s, minute);

  // The last bar is today's, cut off at minute 200: its close is the price of that minute.
  const auto bars = market.DailyHistory(s, 30, minute);
  ASSERT_EQ(bars.size(), 30u);
  EXPECT_EQ(bars.back().nDate, vzsim::SimNowDate());
  EXPECT_EQ(bars.back().dClose, q.dLast);
  EXPECT_EQ(bars.back().dHigh, q.dHigh);
  // The tolerance of 0.006 is a little over half a cent, enough for a value rounded to cents.
  EXPECT_NEAR(bars[bars.size() - 2].dClose, s.dPreClose, 0.006) << "yesterday closed at the previous close";
  for (size_t i = 1; i < bars.size(); ++i)
    EXPECT_EQ(bars[i - 1].nDate, vzsim::SimTradingDayBefore(bars[i].nDate)) << "trading days only";
  for (const auto& bar : bars) {
    EXPECT_LE(bar.dLow, std::min(bar.dOpen, bar.dClose) + 0.006);
    EXPECT_GE(bar.dHigh, std::max(bar.dOpen, bar.dClose) - 0.006);
  }
  // Asking again must give the same past, here checked on the fourth oldest bar.
  EXPECT_EQ(market.DailyHistory(s, 30, minute)[3].dClose, bars[3].dClose);

  for (int levels : {5, 10}) {
    const vzsim::SimBook book = market.BookAt(s, minute, levels);
    ASSERT_EQ(book.bids.size(), size_t(levels));
    ASSERT_EQ(book.asks.size(), size_t(levels));
    EXPECT_EQ(book.bids[0].dPrice, q.dLast);
    // A tolerance is used because 0.01 has no exact binary form; bid 1 is the last price itself
    // and is compared exactly.
    EXPECT_NEAR(book.asks[0].dPrice, q.dLast + 0.01, 1e-9);
    for (int i = 1; i < levels; ++i) {
      EXPECT_LT(book.bids[i].dPrice, book.bids[i - 1].dPrice);
      EXPECT_GT(book.asks[i].dPrice, book.asks[i - 1].dPrice);
    }
  }

  // The limit of 10 exceeds the supply, so all four stocks come back, highest rise first. Setting
  // the second flag turns the order round: the one security asked for below must be the last one
  // here.
  const auto top = market.RankByRise(minute, false, false, 10);
  ASSERT_EQ(top.size(), 4u) << "the four stocks, neither indices nor sectors";
  for (size_t i = 1; i < top.size(); ++i)
    EXPECT_GE(market.QuoteAt(*top[i - 1], minute).Rise(), market.QuoteAt(*top[i], minute).Rise());
  const auto bottom = market.RankByRise(minute, false, true, 1);
  ASSERT_EQ(bottom.size(), 1u);
  EXPECT_EQ(bottom[0], top.back());
}

}  // namespace

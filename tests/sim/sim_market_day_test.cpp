// A trading day of the simulator's own market (the bundle's seed list and the universe), read back by the
// client's decoder at minutes across the day: stock rankings hold only A shares, limit moves close exactly
// at the exchanges' limit prices, the index pages count the whole market, the quote head and the K-line
// count volume in the same hands, and the index bar and the index list show the same indices.
#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/curve_data.h"
#include "market/sim_market.h"
#include "market/sim_market_tables.h"
#include "market/sim_market_universe.h"
#include "quote/sim_index_bar.h"
#include "quote/sim_index_quote.h"
#include "quote/sim_kline.h"
#include "quote/sim_stock_head.h"

namespace {

using vzsim::SimMarket;
using vzsim::SimSecurity;
using vzsim::SimTableRequest;

// Decodes an answer and keeps the decoder beside the table it gave. When the bytes are not a table
// the pointer is null, and the readers below then give no rows or empty text.
struct MarketDayTable {
  explicit MarketDayTable(const std::string& bytes) : file(bytes.data(), static_cast<int>(bytes.size())) {
    table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  }
  // Gives 0 both for a column that is missing and for one that is empty.
  int Rows(int id = 55) const {
    auto* column = table && table->GetBodyText() ? table->GetBodyText()->FindObj(id) : nullptr;
    return column ? column->GetSize() : 0;
  }
  // The row defaults to 0 because a quote head is read as a table of one row. The length is passed
  // along, so the text need not end in a zero.
  QString Text(int id, int row = 0) const {
    auto* column = table && table->GetBodyText() ? table->GetBodyText()->FindObj(id) : nullptr;
    const CVZString16* s = column ? column->GetAt(row) : nullptr;
    return s && s->Ptr() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength())
                         : QString();
  }
  CVZMobileDbFile file;
  CVZStuffTableStruct* table = nullptr;
};

// Minutes from the open to the close.
const int kMinutes[] = {0, 1, 30, 120, 121, 200, 241};

// One market shared by the tests of this file, not a copy for each. A test that changed it would
// change what the others read.
SimMarket& MarketDayMarket() {
  return vzsim::TheSimMarket();
}

// The A share a ranking row names: its code listed in an A share market under the row's name.
const SimSecurity* AShareOfRow(const MarketDayTable& t, int row) {
  // The code alone does not settle it, since the same digits can name an index in one market and a
  // stock in another. So the code is looked up only in markets 17 and 33, and the name in the row
  // must match as well.
  const std::string code = t.Text(4, row).toStdString();
  const std::string name = t.Text(55, row).toStdString();
  for (int market : {17, 33}) {
    const SimSecurity* s = MarketDayMarket().Find(market, code);
    if (s && s->name == name && vzsim::SimIsAShare(*s)) return s;
  }
  return nullptr;
}

// The pointers belong to the market; the list only borrows them.
std::vector<const SimSecurity*> AShares() {
  std::vector<const SimSecurity*> out;
  for (const SimSecurity* s : MarketDayMarket().Listed())
    if (vzsim::SimIsAShare(*s)) out.push_back(s);
  return out;
}

struct Ranking {
  const char* what;
  long request;
  // The request's own lines; the test adds the start row and the row count.
  SimTableRequest lines;
};

TEST(SimMarketDayTest, EveryStockRankingHoldsOnlyAShares) {
  const std::vector<Ranking> rankings = {
      {"沪深A股 by rise", 1208, {{"marketid", "0"}, {"sortid", "34818"}, {"sortorder", "0"}}},
      {"沪深A股 by fall", 1208, {{"marketid", "0"}, {"sortid", "34818"}, {"sortorder", "1"}}},
      {"沪深A股 by amount", 1208, {{"marketid", "0"}, {"sortid", "19"}, {"sortorder", "0"}}},
      {"上证A股 by turnover", 1208, {{"marketid", "1"}, {"sortid", "34312"}, {"sortorder", "0"}}},
      {"深证A股 by volume", 1208, {{"marketid", "3"}, {"sortid", "13"}, {"sortorder", "0"}}},
      {"中小板", 1208, {{"marketid", "13"}}},
      {"创业板", 1208, {{"marketid", "15"}}},
      {"DDE stocks", 1286, {}},
      {"DDE stocks by the minute", 1288, {{"sortid", "34313"}, {"sortorder", "1"}}},
      {"red wave", 1291, {{"wlh_type", "1"}}},
      {"green wave", 1291, {{"wlh_type", "2"}}},
      {"smart selection", 1258, {{"xuangu", "涨幅5日"}}},
  };
  // Each ranking is built anew at each of the minutes, since its order and members may change
  // through the day.
  for (const Ranking& r : rankings) {
    for (int minute : kMinutes) {
      // A copy, because the ranking is const and serves every minute.
      SimTableRequest lines = r.lines;
      lines["startrow"] = "0";
      lines["rowcount"] = "200";
      MarketDayTable t(vzsim::BuildSimMarketTableAnswer(MarketDayMarket(), r.request, lines, minute));
      // Only a missing table stops the test. A list that is empty at some minute passes the loop
      // below, which checks the rows there are.
      ASSERT_NE(t.table, nullptr) << r.what;
      for (int row = 0; row < t.Rows(); ++row)
        EXPECT_NE(AShareOfRow(t, row), nullptr)
            << r.what << " " << minute << ": " << t.Text(4, row).toStdString() << " "
            << t.Text(55, row).toStdString();
    }
  }
  MarketDayTable all(vzsim::BuildSimMarketTableAnswer(MarketDayMarket(), 1208,
                                                      {{"marketid", "0"}, {"rowcount", "200"}}, 241));
  // The request asks for 200 rows, so this demands a full page.
  EXPECT_GE(all.Rows(), 200) << "a few hundred A shares";
}

TEST(SimMarketDayTest, TheWaveListsFollowTheirOwnRules) {
  for (int minute : {30, 120, 241}) {
    MarketDayTable red(
        vzsim::BuildSimMarketTableAnswer(MarketDayMarket(), 1291, {{"wlh_type", "1"}}, minute));
    MarketDayTable green(
        vzsim::BuildSimMarketTableAnswer(MarketDayMarket(), 1291, {{"wlh_type", "2"}}, minute));
    // Both lists must hold something, or the sign checks below would pass without looking at a
    // row.
    ASSERT_GT(red.Rows(), 0) << minute;
    ASSERT_GT(green.Rows(), 0) << minute;
    // The sign is read from the text, so a row shown without a plus, as an unchanged price might
    // be, fails too.
    for (int row = 0; row < red.Rows(); ++row) EXPECT_TRUE(red.Text(34818, row).startsWith('+')) << minute;
    for (int row = 0; row < green.Rows(); ++row)
      EXPECT_TRUE(green.Text(34818, row).startsWith('-')) << minute;
  }
}

TEST(SimMarketDayTest, SectorsHoldTheirOwnIndustry) {
  // Checks membership from both sides: the stocks listed for a sector, and then the sector each of
  // those stocks names for itself.
  for (const SimSecurity* sector : vzsim::SimSectors(MarketDayMarket())) {
    MarketDayTable t(vzsim::BuildSimMarketTableAnswer(
        MarketDayMarket(), 1244, {{"stockcode", sector->code}, {"rowcount", "200"}}, 100));
    EXPECT_GT(t.Rows(), 0) << sector->name;
    for (int row = 0; row < t.Rows(); ++row) {
      const SimSecurity* s = AShareOfRow(t, row);
      // A fatal check, because the stock is dereferenced just below.
      ASSERT_NE(s, nullptr) << sector->name;
      // The industry table's sector where it names one, else the sector of the name's industry word
      // (金龙钢铁 in 钢铁板块): the quote head names the same sector.
      const std::string industry = vzsim::SimIndustryOf(s->code);
      // An empty answer means the industry table does not list the code; the stock's own sector is
      // then checked by SectorOf alone.
      if (!industry.empty()) EXPECT_EQ(industry, sector->code) << sector->name << " " << s->name;
      const SimSecurity* own = MarketDayMarket().SectorOf(*s);
      ASSERT_NE(own, nullptr) << s->name;
      EXPECT_EQ(own->code, sector->code) << sector->name << " " << s->name;
    }
  }
  struct Case {
    const char* stock;
    const char* sector;
  };
  // Fixed pairs beside the loop above, which compares the market only with itself and would not
  // notice a stock placed in the wrong sector on both sides.
  for (const Case& c : {Case{"300750", "880317"}, Case{"600519", "880310"}, Case{"601088", "880305"},
                        Case{"688981", "880313"}, Case{"600036", "880301"}})
    EXPECT_EQ(MarketDayMarket().SectorOf(MarketDayMarket().Security(c.stock))->code, c.sector) << c.stock;
}

TEST(SimMarketDayTest, LimitPricesAreTheExchangesRoundedToTheFen) {
  // Prices are whole fen, so 786 is 7.86 yuan. With integers the expected limits can be compared
  // exactly.
  struct Case {
    int64_t preClose;
    int percent;
    int64_t up;
    int64_t down;
  };
  const Case cases[] = {
      {786, 10, 865, 707},        // 8.646 and 7.074
      {1855, 10, 2041, 1670},     // halves round up both ways: 20.405 and 16.695
      {18532, 20, 22238, 14826},  // ChiNext and STAR: 222.384 and 148.256
      {1001, 20, 1201, 801},      // 12.012 and 8.008
      {395, 5, 415, 375},         // ST: 4.1475 and 3.7525
      {165200, 10, 181720, 148680},
  };
  for (const Case& c : cases) {
    // The flag picks the side: true gives the upper limit, false the lower.
    EXPECT_EQ(vzsim::SimLimitFen(c.preClose, c.percent, true), c.up) << c.preClose;
    EXPECT_EQ(vzsim::SimLimitFen(c.preClose, c.percent, false), c.down) << c.preClose;
  }
  struct Board {
    const char* code;
    const char* name;
    int percent;
  };
  // The percentage depends on both code and name: 600001 would be a 10 percent code like 600000,
  // but the ST in its name brings it down to 5.
  for (const Board& b :
       {Board{"600000", "浦发银行", 10}, Board{"000002", "万科A", 10}, Board{"300750", "宁德时代", 20},
        Board{"688981", "中芯国际", 20}, Board{"600001", "ST邯钢", 5}}) {
    // Built by hand with only market, code and name, so the rule must not need a price or a
    // listing in the market.
    SimSecurity s;
    s.nMarket = b.code[0] == '6' ? 17 : 33;
    s.code = b.code;
    s.name = b.name;
    EXPECT_EQ(vzsim::SimLimitPercent(s), b.percent) << b.code;
  }
}

TEST(SimMarketDayTest, TheDayHasLimitMovesAndNoPriceBeyondALimit) {
  int up = 0, down = 0;
  for (const SimSecurity* s : AShares()) {
    // Prices are turned into whole fen before they are compared, so a price exactly at its limit
    // is not judged beyond it through floating-point error.
    const int64_t pre = vzsim::SimFen(s->dPreClose);
    const int percent = vzsim::SimLimitPercent(*s);
    const int64_t upFen = vzsim::SimLimitFen(pre, percent, true);
    const int64_t downFen = vzsim::SimLimitFen(pre, percent, false);
    // Walks the whole day's path, since a price could pass its limit at midday and be back inside
    // by the close.
    for (const vzsim::SimMinute& m : MarketDayMarket().DayPath(*s)) {
      ASSERT_LE(vzsim::SimFen(m.dPrice), upFen) << s->code;
      ASSERT_GE(vzsim::SimFen(m.dPrice), downFen) << s->code;
      // A price such as 8.65 has no exact double, so the product is compared with a tolerance of a
      // few units in the last place.
      ASSERT_DOUBLE_EQ(m.dPrice * 100, static_cast<double>(vzsim::SimFen(m.dPrice)))
          << s->code << " whole fen";
    }
    const vzsim::SimQuote close = MarketDayMarket().QuoteAt(*s, 241);
    // Positive for a stock that closes at its upper limit, negative at its lower, 0 for the rest.
    // Only the close is tied to the limit; the path before it may be elsewhere.
    const int move = MarketDayMarket().LimitMove(*s);
    if (move != 0) {
      EXPECT_EQ(vzsim::SimFen(close.dLast), move > 0 ? upFen : downFen) << s->code;
    }
    // The comparison adds 1 or 0, so these count the stocks on each side.
    up += move > 0;
    down += move < 0;
  }
  // Lower bounds, so the test allows other limit moves to be added but not the day to lose them.
  EXPECT_GE(up, 5);
  EXPECT_GE(down, 2);
  for (const char* code : {"600519", "600000", "600036", "300750"})
    EXPECT_EQ(MarketDayMarket().LimitMove(MarketDayMarket().Security(code)), 0)
        << code << " keeps its usual day";
  // The rankings' ends are limit moves, shown at the limit's own rise.
  for (const char* order : {"0", "1"}) {
    // Order 0 puts the largest rise in row 0 and order 1 the largest fall, so one row of each
    // table is enough.
    MarketDayTable end(vzsim::BuildSimMarketTableAnswer(MarketDayMarket(), 1208,
                                                        {{"marketid", "0"}, {"sortorder", order}}, 241));
    const SimSecurity* first = AShareOfRow(end, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MarketDayMarket().LimitMove(*first), *order == '0' ? 1 : -1) << first->code;
    // The rise is worked out from the rounded price and need not be the round percentage: from 786
    // to a limit of 865 is 10.05%, not 10%.
    EXPECT_EQ(end.Text(34818).toStdString(),
              vzsim::SimSignedText(MarketDayMarket().QuoteAt(*first, 241).Rise(), true));
  }
}

TEST(SimMarketDayTest, IndexPagesCountTheWholeMarket) {
  struct Case {
    const char* code;
    // The least number of listed stocks the index must cover, far more than the securities of a
    // short test list.
    int atLeast;
  };
  for (const Case& c :
       {Case{"1A0001", 2000}, Case{"399001", 2000}, Case{"399006", 1000}, Case{"1A0300", 300}}) {
    const int listed = vzsim::SimScopeOf(c.code).nListed;
    EXPECT_GE(listed, c.atLeast) << c.code;
    for (int minute : kMinutes) {
      MarketDayTable head(vzsim::BuildSimIndexHeadAnswer(MarketDayMarket(), c.code, minute));
      // Columns 38, 37 and 39 hold the rising, unchanged and falling stocks. Their sum must be the
      // listed number at each minute, so a stock that changes sides is neither lost nor counted
      // twice.
      const int rising = head.Text(38).toInt(), flat = head.Text(37).toInt(), falling = head.Text(39).toInt();
      EXPECT_EQ(rising + flat + falling, listed) << c.code << " " << minute;
      EXPECT_GT(rising, 0) << c.code << " " << minute;
      EXPECT_GT(falling, 0) << c.code << " " << minute;
      // Counts the breadth directly, without the encoded answer, to show that the head passes the
      // same number on.
      const vzsim::SimBreadth b = vzsim::SimBreadthOf(MarketDayMarket(), c.code, minute);
      EXPECT_EQ(b.nRising, rising);
    }
  }
}

// "1234", "12.3万", "1.23亿" hands as the quote heads write them.
double HandsOf(const QString& text) {
  if (text.endsWith(QStringLiteral("亿"))) return text.chopped(1).toDouble() * 1e8;
  if (text.endsWith(QStringLiteral("万"))) return text.chopped(1).toDouble() * 1e4;
  return text.toDouble();
}

double KLineTodayHands(const std::string& code, int minute) {
  vzsim::SimKLineAsk ask;
  ask.code = code;
  // Five bars are asked for, so index 4 is the newest, today's. The count and the index must
  // change together.
  ask.nCount = 5;
  const std::string bytes = vzsim::BuildSimKLineAnswer(MarketDayMarket(), ask, minute);
  CVZMobileDbFile file(bytes.data(), static_cast<int>(bytes.size()));
  auto* curve = dynamic_cast<CVZStuffCurveStruct*>(file.GetDataReady());
  // -1 marks an answer that is not a curve; no volume can equal it.
  if (!curve || !curve->GetCurveData()) return -1;
  return curve->GetCurveData()->GetCurveDataItemVal(13, 4, 1);
}

TEST(SimMarketDayTest, TheQuoteHeadAndTheKLineCountTheSameHands) {
  struct Case {
    const char* code;
    bool index;
  };
  for (const Case& c :
       {Case{"600519", false}, Case{"600000", false}, Case{"000002", false}, Case{"000858", false},
        Case{"300750", false}, Case{"1A0001", true}, Case{"399001", true}, Case{"399006", true}}) {
    // Includes the first minutes, where the volume is small and written in full, and the close,
    // where large counts are shortened.
    for (int minute : kMinutes) {
      const double kline = KLineTodayHands(c.code, minute);
      MarketDayTable head(c.index ? vzsim::BuildSimIndexHeadAnswer(MarketDayMarket(), c.code, minute)
                                  : vzsim::BuildSimStockHeadAnswer(MarketDayMarket(), c.code, minute));
      const QString text = head.Text(13);
      const double shown = HandsOf(text);
      // The head rounds to its last digit: within half of it.
      const double digit = text.endsWith(QStringLiteral("亿"))   ? 1e6
                           : text.endsWith(QStringLiteral("万")) ? 1e3
                                                                 : 1;
      // For "12.3万" the two may differ by 500.5 hands: half of the last digit, 500, and half a
      // hand for rounding.
      EXPECT_NEAR(shown, kline, digit / 2 + 0.5) << c.code << " " << minute << " " << text.toStdString();
      // The curve's values are single floats: exact below 2^24 hands.
      const double hands = MarketDayMarket().QuoteAt(c.code, minute).dVolume / 100;
      // Rounding to a single float is off by at most about 6e-8 of the value, just inside the 1e-7
      // allowed. At a volume of 0 the allowance is 0 as well, so the two must then be equal.
      EXPECT_NEAR(kline, hands, hands * 1e-7) << c.code << " " << minute;
      EXPECT_EQ(hands, std::round(hands)) << c.code << " whole hands";
    }
  }
}

TEST(SimMarketDayTest, IndexTurnoverAndAmountAreAnIndexs) {
  for (const char* code : {"1A0001", "399001", "399006", "1A0300"}) {
    MarketDayTable head(vzsim::BuildSimIndexHeadAnswer(MarketDayMarket(), code, 241));
    // The last character, the percent sign, is cut before the number is read.
    const double turnover = head.Text(34312).chopped(1).toDouble();
    EXPECT_GT(turnover, 0.2) << code;
    EXPECT_LT(turnover, 5.0) << code;
    const QString amount = head.Text(19);
    // Fatal, because the limits below are in 亿 and would mean nothing for another unit: the amount
    // must lie between 1000亿 and 10000亿.
    ASSERT_TRUE(amount.endsWith(QStringLiteral("亿"))) << code << " " << amount.toStdString();
    EXPECT_GT(amount.chopped(1).toDouble(), 1000) << code;
    EXPECT_LT(amount.chopped(1).toDouble(), 10000) << code << " " << amount.toStdString();
  }
}

TEST(SimMarketDayTest, TheIndexBarAndTheIndexListAgree) {
  for (int minute : kMinutes) {
    MarketDayTable bar(vzsim::BuildSimIndexBarAnswer(MarketDayMarket(), minute));
    MarketDayTable list(
        vzsim::BuildSimMarketTableAnswer(MarketDayMarket(), 1206, {{"rowcount", "200"}}, minute));
    ASSERT_GT(bar.Rows(), 0);
    // Maps a code to its row in the list, so the two tables are matched by code and may order
    // their indices differently.
    std::map<QString, int> rowOf;
    std::set<QString> names;
    for (int row = 0; row < list.Rows(); ++row) {
      rowOf[list.Text(4, row)] = row;
      // insert reports false in second when the name is already there, which catches one index
      // listed under two codes.
      EXPECT_TRUE(names.insert(list.Text(55, row)).second)
          << list.Text(55, row).toStdString() << " listed once";
    }
    for (int row = 0; row < bar.Rows(); ++row) {
      auto found = rowOf.find(bar.Text(4, row));
      // Each index of the bar must be in the list; the list may hold more. It is fatal because
      // found is dereferenced next.
      ASSERT_NE(found, rowOf.end()) << bar.Text(4, row).toStdString();
      // The shown texts are compared, not numbers, so the two answers must also agree in decimals
      // and sign.
      EXPECT_EQ(list.Text(10, found->second), bar.Text(10, row)) << minute;
      EXPECT_EQ(list.Text(34818, found->second), bar.Text(34818, row)) << minute;
    }
  }
}

}  // namespace

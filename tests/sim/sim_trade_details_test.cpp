// The side panel answers of the simulated market, read back by the client's decoder: trade pages with
// the day's total and pushed newest trades, forty columns of the ten-level book around the model's last
// price, both order queues with their totals on each side's last row, and eight volume categories whose
// rates make 100.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "market/sim_market.h"
#include "quote/sim_trade_details.h"

namespace {

using vzsim::SimMarket;

struct TradeDetailsAnswer {
  explicit TradeDetailsAnswer(const std::string& bytes) : file(bytes.data(), static_cast<int>(bytes.size())) {
    table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  }
  QStringList Column(int id) const {
    QStringList out;
    CVZArrayPtr<CVZString16>* column =
        table && table->GetBodyText() ? table->GetBodyText()->FindObj(id) : nullptr;
    for (int r = 0; column && r < column->GetSize(); ++r) {
      const CVZString16* s = column->GetAt(r);
      out.append(s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength())
                   : QString());
    }
    return out;
  }
  long Int(int id) const {
    long* v = table && table->GetExIntText() ? table->GetExIntText()->FindObj(id) : nullptr;
    return v ? *v : -1;
  }
  CVZMobileDbFile file;
  CVZStuffTableStruct* table = nullptr;
};

void TradeDetailsLoad(SimMarket& market) {
  std::string error;
  ASSERT_TRUE(market.AddStockList("17 600000 浦发银行\n17 600519 贵州茅台\n", error)) << error;
}

TEST(SimTradeDetailsTest, PagesOfTheDaysTradesOldestFirst) {
  SimMarket market;
  TradeDetailsLoad(market);
  const int minute = 9;  // 40 trades so far
  TradeDetailsAnswer first(vzsim::BuildSimTradeDetailsAnswer(market, "600000", minute, 1, 12));
  ASSERT_NE(first.table, nullptr);
  EXPECT_EQ(first.Int(34056), 40);
  EXPECT_EQ(first.Column(1).size(), 12);
  EXPECT_EQ(first.Column(1).last(), "09:39") << "the newest trade last";
  TradeDetailsAnswer last(vzsim::BuildSimTradeDetailsAnswer(market, "600000", minute, 4, 12));
  EXPECT_EQ(last.Column(1).size(), 4) << "the oldest page holds what is left";
  EXPECT_EQ(last.Column(1).first(), "09:30");
  // The same trades on every run, the page before the first one ending where it starts.
  TradeDetailsAnswer second(vzsim::BuildSimTradeDetailsAnswer(market, "600000", minute, 2, 12));
  TradeDetailsAnswer again(vzsim::BuildSimTradeDetailsAnswer(market, "600000", minute, 2, 12));
  EXPECT_EQ(second.Column(10), again.Column(10));
  TradeDetailsAnswer pushed(vzsim::BuildSimNewTradesAnswer(market, "600000", minute));
  EXPECT_EQ(pushed.Column(49).size(), vzsim::kSimTradesPerMinute);
  EXPECT_EQ(pushed.Column(49), first.Column(49).mid(12 - vzsim::kSimTradesPerMinute));
}

TEST(SimTradeDetailsTest, TenLevelsAroundTheLastPrice) {
  SimMarket market;
  TradeDetailsLoad(market);
  TradeDetailsAnswer answer(vzsim::BuildSimTenLevelAnswer(market, "600519", 100));
  ASSERT_NE(answer.table, nullptr);
  EXPECT_EQ(answer.table->GetCol(), 40);
  const vzsim::SimBook book = market.BookAt(market.Security("600519"), 100, 10);
  EXPECT_EQ(answer.Column(vzsim::SimTenLevelAskPriceId(1)).value(0),
            QString::number(book.asks[0].dPrice, 'f', 2));
  EXPECT_EQ(answer.Column(vzsim::SimTenLevelBidPriceId(10)).value(0),
            QString::number(book.bids[9].dPrice, 'f', 2));
  // Column order: ask 10 first, bid 10 last.
  ASSERT_EQ(answer.table->GetColIndex()->GetSize(), 40);
  EXPECT_EQ(answer.table->GetColIndex()->GetAt(0), vzsim::SimTenLevelAskPriceId(10));
  EXPECT_EQ(answer.table->GetColIndex()->GetAt(38), vzsim::SimTenLevelBidPriceId(10));
}

TEST(SimTradeDetailsTest, OrderQueuesCarryTheirTotalsOnTheLastRow) {
  SimMarket market;
  TradeDetailsLoad(market);
  TradeDetailsAnswer answer(vzsim::BuildSimOrderQueueAnswer(market, "600000", 50));
  ASSERT_NE(answer.table, nullptr);
  const QStringList attr = answer.Column(34106), vol = answer.Column(34105), count = answer.Column(34103);
  ASSERT_EQ(attr.size(), vol.size());
  for (int side = 0; side < 2; ++side) {
    long long sum = 0;
    int n = 0, last = -1;
    for (int i = 0; i < attr.size(); ++i) {
      if (((attr[i].toInt() & 0x1000) != 0) != (side == 1)) continue;
      sum += vol[i].toLongLong();
      ++n;
      last = i;
    }
    EXPECT_GE(n, 20);
    EXPECT_LE(n, 40);
    EXPECT_EQ(count[last].toLongLong(), sum) << side;
    EXPECT_EQ(answer.Column(34104)[last].toInt(), n) << side;
  }
}

TEST(SimTradeDetailsTest, EightVolumeCategoriesMakeAHundred) {
  SimMarket market;
  TradeDetailsLoad(market);
  TradeDetailsAnswer answer(vzsim::BuildSimVolumeStatisticsAnswer(market, "600000", 120));
  ASSERT_NE(answer.table, nullptr);
  const QStringList rates = answer.Column(3268);
  ASSERT_EQ(rates.size(), 8);
  double sum = 0;
  for (const QString& r : rates) sum += r.chopped(1).toDouble();
  EXPECT_NEAR(sum, 100, 0.001);
  EXPECT_EQ(answer.Column(3266).value(0), "特大单买入");
  EXPECT_EQ(answer.Column(3265).size(), 8);
}

}  // namespace

// The stock quote head's answer of the simulated market, read back by the client's decoder: the asked
// code as extra string 4, the quote's values in their columns, the stock's facts, and a push that moves on.
#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "quote/sim_index_bar.h"
#include "quote/sim_stock_head.h"

namespace {

using vzsim::SimMarket;

struct StockHeadDecoded {
  explicit StockHeadDecoded(const std::string& bytes) : file(bytes.data(), static_cast<int>(bytes.size())) {}
  CVZStuffTableStruct* table() const { return dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady()); }
  QString text(int id) const {
    CVZArrayPtr<CVZString16>* column = table()->GetBodyText()->FindObj(id);
    if (!column || !column->GetAt(0)) return QString();
    const CVZString16* s = column->GetAt(0);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength());
  }
  QString code() const {
    const CVZString16* s = table()->GetExStringText() ? table()->GetExStringText()->FindObj(4) : nullptr;
    return s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength()) : QString();
  }
  CVZMobileDbFile file;
};

TEST(SimStockHeadTest, RowIsTheQuoteOfTheAskedCode) {
  SimMarket market;
  std::string error;
  ASSERT_TRUE(market.AddStockList("17 600000 浦发银行\n17 600519 贵州茅台\n33 000001 平安银行\n", error))
      << error;
  const int minute = 100;
  for (const char* code : {"600000", "600519", "000001"}) {
    StockHeadDecoded answer(vzsim::BuildSimStockHeadAnswer(market, code, minute));
    ASSERT_NE(answer.table(), nullptr) << code;
    const vzsim::SimQuote q = market.QuoteAt(code, minute);
    EXPECT_EQ(answer.code(), code);
    EXPECT_EQ(answer.text(55).toStdString(), market.Security(code).name);
    EXPECT_EQ(answer.text(10), QString::number(q.dLast, 'f', 2)) << code;
    EXPECT_EQ(answer.text(8), QString::number(q.dHigh, 'f', 2));
    EXPECT_EQ(answer.text(9), QString::number(q.dLow, 'f', 2));
    EXPECT_EQ(answer.text(7), QString::number(q.dOpen, 'f', 2));
    EXPECT_EQ(answer.text(34315).toStdString(), vzsim::SimSignedText(q.Change(), false));
    EXPECT_EQ(answer.text(34318).toStdString(), vzsim::SimSignedText(q.Rise(), true));
    EXPECT_EQ(answer.text(1110), QString::number(vzsim::SimFactsOf(code).nStars));
    for (int id : {13, 34312, 34311, 34307, 34304})
      EXPECT_FALSE(answer.text(id).isEmpty()) << code << " " << id;
  }
  EXPECT_EQ(vzsim::SimFactsOf("600519").nStars, 5);
  EXPECT_EQ(vzsim::SimFactsOf("600000").sector, "银行板块");
  // The well-known stocks' head sector is the industry the sector strip and lists give them.
  for (const char* code : {"600000", "600519", "000858", "300750", "600036", "601318"}) {
    EXPECT_EQ(vzsim::SimFactsOf(code).sector, vzsim::SimIndustryName(vzsim::SimIndustryOf(code))) << code;
  }
  EXPECT_EQ(vzsim::SimFactsOf("600519").sector, "白酒板块");
  // A code of no list still gets facts, the same each time.
  EXPECT_EQ(vzsim::SimFactsOf("688981").nStars, vzsim::SimFactsOf("688981").nStars);
}

}  // namespace

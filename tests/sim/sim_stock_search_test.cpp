// The cloud stock search of the simulated market: the stocks whose code or name holds the typed text,
// letters case-blind, with the codes only the server knows first when they match, at most the asked
// rows, names in data id 55 and codes in data id 5 as the client's decoder reads them.
#include "quote/sim_stock_search.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "market/sim_market.h"

namespace {

using vzsim::SimMarket;

const char kStockSearchList[] =
    "16 000001 上证指数\n"
    "17 600000 浦发银行\n"
    "17 600519 贵州茅台\n"
    "33 000001 平安银行\n"
    "33 300750 宁德时代\n";

QStringList Column(const std::string& bytes, int id) {
  CVZMobileDbFile file(bytes.data(), static_cast<int>(bytes.size()));
  auto* table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  QStringList out;
  CVZArrayPtr<CVZString16>* column =
      table && table->GetBodyText() ? table->GetBodyText()->FindObj(id) : nullptr;
  for (int i = 0; column && i < column->GetSize(); ++i) {
    const CVZString16* s = column->GetAt(i);
    out << (s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength()) : QString());
  }
  return out;
}

TEST(SimStockSearch, FindsCodesAndNamesAndTheServersOwnCodes) {
  SimMarket market;
  std::string error;
  ASSERT_TRUE(market.AddStockList(kStockSearchList, error)) << error;
  struct Case {
    std::string typed;
    QStringList codes;
  } cases[] = {
      {"6005", {"600519"}},
      {"银行", {"600000", "000001"}},
      {"688990", {"688990"}},
      {"云端", {"688990", "688991"}},
      {"", {}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string answer = vzsim::BuildSimCloudSearchAnswer(market, c.typed, 20);
    const QStringList codes = Column(answer, 5);
    EXPECT_EQ(codes.size(), c.codes.size());
    for (const QString& code : c.codes) EXPECT_TRUE(codes.contains(code)) << code.toStdString();
    EXPECT_EQ(Column(answer, 55).size(), codes.size());
  }
  EXPECT_EQ(Column(vzsim::BuildSimCloudSearchAnswer(market, "0", 2), 5).size(), 2);
  EXPECT_EQ(Column(vzsim::BuildSimCloudSearchAnswer(market, "688991", 20), 55), QStringList{"云端智造"});
}

}  // namespace

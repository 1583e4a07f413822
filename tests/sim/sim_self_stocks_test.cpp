// The simulated self-selected stocks: the add's control request read from its text, each code kept once
// per connection, the add's text reply read by the client's decoder as the success tip, and the codes
// list as the client's self-stock update reads it (codes in data id 4, in the order of the adds).
#include "sim_self_stocks.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "sim_config.h"
#include "sim_market.h"

namespace {

using vzsim::SimSelfStocks;

struct ControlCase {
  const char* text;
  long ctrl;
  const char* code;
};

class SimControlRequestTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(SimControlRequestTest, ReadsTheControlAndTheCode) {
  const vzsim::SimControlRequest request = vzsim::ParseSimControlRequest(GetParam().text);
  EXPECT_EQ(request.nCtrl, GetParam().ctrl);
  EXPECT_EQ(request.code, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Texts, SimControlRequestTest,
                         ::testing::Values(ControlCase{"reqctrl=1401\r\nstockcode=600000\r\n", 1401, "600000"},
                                           ControlCase{"stockcode=688990\nreqctrl=1402\n", 1402, "688990"},
                                           ControlCase{"[1]\r\nid=1254\r\n", 0, ""},
                                           ControlCase{"reqctrl=14x\r\nstockcode=1\r\n", 0, "1"},
                                           ControlCase{"reqctrl=-3\r\n", 0, ""}));

TEST(SimSelfStocks, KeepsEachCodeOnceInTheOrderOfTheAdds) {
  SimSelfStocks stocks;
  EXPECT_TRUE(stocks.Add("688990"));
  EXPECT_TRUE(stocks.Add("600000"));
  EXPECT_FALSE(stocks.Add("688990"));
  EXPECT_FALSE(stocks.Add(""));
  EXPECT_FALSE(stocks.Add(std::string(40, '1')));
  EXPECT_EQ(stocks.Codes(), (std::vector<std::string>{"688990", "600000"}));
}

TEST(SimSelfStocks, TheAddReplyIsTheSuccessTextWithItsTip) {
  const std::string reply = vzsim::BuildSimSelfStockAddReply("688990");
  CVZStuffTextStruct text;
  ASSERT_EQ(CVZMobileDbFile::StuffTextPage(reply.data(), static_cast<int>(reply.size()), text), 1);
  EXPECT_EQ(text.GetTextId(), 1000);
  ASSERT_TRUE(text.GetStrText());
  const QString tip = QString::fromUtf16(reinterpret_cast<const char16_t*>(text.GetStrText()->Ptr()),
                                         text.GetStrText()->GetLength());
  EXPECT_TRUE(tip.contains("688990")) << tip.toStdString();
}

TEST(SimSelfStocks, TheCodesListHoldsTheAdds) {
  SimSelfStocks stocks;
  for (const char* code : {"688990", "600000"}) stocks.Add(code);
  for (const SimSelfStocks& list : {SimSelfStocks(), stocks}) {
    const std::string bytes = vzsim::BuildSimSelfStocksAnswer(list);
    CVZMobileDbFile file(bytes.data(), static_cast<int>(bytes.size()));
    auto* table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
    ASSERT_TRUE(table && table->GetBodyText());
    CVZArrayPtr<CVZString16>* column = table->GetBodyText()->FindObj(4);
    QStringList codes;
    for (int i = 0; column && i < column->GetSize(); ++i) {
      const CVZString16* s = column->GetAt(i);
      codes << (s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength()) : QString());
    }
    QStringList expected;
    for (const std::string& code : list.Codes()) expected << QString::fromStdString(code);
    EXPECT_EQ(codes, expected);
  }
}

}  // namespace

namespace {

TEST(SimSelfStocks, ACommitReplacesTheOrder) {
  SimSelfStocks stocks;
  for (const char* code : {"600000", "600036", "601318"}) stocks.Add(code);
  stocks.Replace("601318|600000|600036|");
  EXPECT_EQ(stocks.Codes(), (std::vector<std::string>{"601318", "600000", "600036"}));
  stocks.Replace("600000||600000|");
  EXPECT_EQ(stocks.Codes(), (std::vector<std::string>{"600000"})) << "empty parts and repeats left out";
  stocks.Replace(" ");
  EXPECT_TRUE(stocks.Codes().empty()) << "the client's empty list";
  const vzsim::SimControlRequest commit =
      vzsim::ParseSimControlRequest("[1]\r\nid=1254\r\nreqctrl=4555\r\nselfstock=A|B|\r\n");
  EXPECT_EQ(commit.nCtrl, 4555);
  EXPECT_TRUE(commit.bHasList);
  EXPECT_EQ(commit.list, "A|B|");
}

TEST(SimSelfStocks, TheListPageHasNamesCodesAndItsRows) {
  SimSelfStocks stocks;
  for (const char* code : {"600000", "600036", "601318", "000001"}) stocks.Add(code);
  vzsim::SimMarket market;
  const std::string bytes = vzsim::BuildSimSelfStocksPage(stocks, market, 2, 40);
  CVZMobileDbFile file(bytes.data(), static_cast<int>(bytes.size()));
  auto* table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  ASSERT_TRUE(table && table->GetBodyText() && table->GetExIntText());
  CVZArrayPtr<CVZString16>* codes = table->GetBodyText()->FindObj(4);
  CVZArrayPtr<CVZString16>* names = table->GetBodyText()->FindObj(55);
  ASSERT_TRUE(codes && names);
  ASSERT_EQ(codes->GetSize(), 2);
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(codes->GetAt(0)->Ptr()), codes->GetAt(0)->GetLength()),
            "601318");
  EXPECT_GT(names->GetAt(0)->GetLength(), 0);
  EXPECT_EQ(*table->GetExIntText()->FindObj(34056), 4);
  EXPECT_EQ(*table->GetExIntText()->FindObj(34055), 2);
}

TEST(SimSelfStocks, EachUserHasTheListSeededForItKeptAcrossAsks) {
  vzsim::SimConfig config;
  // As the configuration keeps it: two length bytes, then the passport text.
  config.sessionPassport = std::string(1, '\x19') + std::string(1, '\0') + "account=a\r\nuserid=20077\r\n";
  config.selfStockSeeds["20077"] = {"600000", "000001"};
  EXPECT_EQ(vzsim::SimSessionUser(config), "20077");
  SimSelfStocks& list = vzsim::SimSelfStocksOfUser(config);
  EXPECT_EQ(list.Codes(), (std::vector<std::string>{"600000", "000001"}));
  list.Replace("000001|");
  EXPECT_EQ(vzsim::SimSelfStocksOfUser(config).Codes(), (std::vector<std::string>{"000001"}));
  vzsim::SimConfig other;
  other.sessionPassport = "userid=20078\r\n";
  EXPECT_TRUE(vzsim::SimSelfStocksOfUser(other).Codes().empty());
}

}  // namespace

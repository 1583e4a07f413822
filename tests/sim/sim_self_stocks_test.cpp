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

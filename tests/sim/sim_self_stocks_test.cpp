// The simulated self-selected stocks: the add's control request read from its text, each code kept once
// per connection, the add's text reply read by the client's decoder as the success tip, and the codes
// list as the client's self-stock update reads it (codes in data id 4, in the order of the adds).
#include "home/sim_self_stocks.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "market/sim_market.h"
#include "market/sim_market_tables.h"
#include "server/sim_config.h"

namespace {

using vzsim::SimSelfStocks;

// One request text with the control number and the code expected from it; an empty code stands for
// a text without a stockcode line.
struct ControlCase {
  const char* text;
  long ctrl;
  const char* code;
};

// Adds nothing of its own; TEST_P needs a class that carries the parameter type.
class SimControlRequestTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(SimControlRequestTest, ReadsTheControlAndTheCode) {
  const vzsim::SimControlRequest request = vzsim::ParseSimControlRequest(GetParam().text);
  EXPECT_EQ(request.nCtrl, GetParam().ctrl);
  EXPECT_EQ(request.code, GetParam().code);
}

// The lines may come in either order and end in CRLF or LF alone. A control that is missing,
// negative or not wholly a number reads as 0: 14x gives 0, not 14, and the code beside it is still
// read.
INSTANTIATE_TEST_SUITE_P(Texts, SimControlRequestTest,
                         ::testing::Values(ControlCase{"reqctrl=1401\r\nstockcode=600000\r\n", 1401,
                                                       "600000"},
                                           ControlCase{"stockcode=688990\nreqctrl=1402\n", 1402, "688990"},
                                           ControlCase{"[1]\r\nid=1254\r\n", 0, ""},
                                           ControlCase{"reqctrl=14x\r\nstockcode=1\r\n", 0, "1"},
                                           ControlCase{"reqctrl=-3\r\n", 0, ""}));

// Add returns true only if it kept the code. A repeat, an empty code and one of 40 characters are
// refused, and the refused repeat does not move 688990 from its first place.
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
  // The decoder fills the text structure passed in and returns 1 on success, so the checks after
  // this line depend on it.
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
  // Runs the same checks on a fresh list and on the one with two codes: an empty list must still
  // decode to a table with a body.
  for (const SimSelfStocks& list : {SimSelfStocks(), stocks}) {
    const std::string bytes = vzsim::BuildSimSelfStocksAnswer(list);
    CVZMobileDbFile file(bytes.data(), static_cast<int>(bytes.size()));
    auto* table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
    ASSERT_TRUE(table && table->GetBodyText());
    CVZArrayPtr<CVZString16>* column = table->GetBodyText()->FindObj(4);
    QStringList codes;
    // A missing column counts as no codes, which is what the empty list expects.
    for (int i = 0; column && i < column->GetSize(); ++i) {
      const CVZString16* s = column->GetAt(i);
      // A null cell is added as a null string, so it shows up as a wrong entry and not as a
      // shorter list.
      codes << (s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength())
                  : QString());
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
  // The text is the whole new list, each code followed by a bar, and it takes the place of the old
  // order.
  stocks.Replace("601318|600000|600036|");
  EXPECT_EQ(stocks.Codes(), (std::vector<std::string>{"601318", "600000", "600036"}));
  // Splits into 600000, an empty part, 600000 and an empty part, which leaves a single code.
  stocks.Replace("600000||600000|");
  EXPECT_EQ(stocks.Codes(), (std::vector<std::string>{"600000"})) << "empty parts and repeats left out";
  stocks.Replace(" ");
  EXPECT_TRUE(stocks.Codes().empty()) << "the client's empty list";
  // The control and the list are found among other lines, and the list is handed on as sent, with
  // its last bar. Replace is what takes it apart.
  const vzsim::SimControlRequest commit =
      vzsim::ParseSimControlRequest("[1]\r\nid=1254\r\nreqctrl=4555\r\nselfstock=A|B|\r\n");
  EXPECT_EQ(commit.nCtrl, 4555);
  EXPECT_TRUE(commit.bHasList);
  EXPECT_EQ(commit.list, "A|B|");
}

// The market here has no stock list loaded, so the names must also be there for codes it was never
// given.
TEST(SimSelfStocks, TheListPageHasNamesCodesAndItsRows) {
  SimSelfStocks stocks;
  for (const char* code : {"600000", "600036", "601318", "000001"}) stocks.Add(code);
  vzsim::SimMarket market;
  // Starts at row 2, counted from 0, with room for 40 rows: of four codes that leaves 601318 and
  // 000001. The value under 34056 is still 4, the size of the whole list and not of this page.
  const std::string bytes = vzsim::BuildSimSelfStocksPage(stocks, market, 2, 40);
  CVZMobileDbFile file(bytes.data(), static_cast<int>(bytes.size()));
  auto* table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  ASSERT_TRUE(table && table->GetBodyText() && table->GetExIntText());
  CVZArrayPtr<CVZString16>* codes = table->GetBodyText()->FindObj(4);
  CVZArrayPtr<CVZString16>* names = table->GetBodyText()->FindObj(55);
  ASSERT_TRUE(codes && names);
  ASSERT_EQ(codes->GetSize(), 2);
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(codes->GetAt(0)->Ptr()),
                               codes->GetAt(0)->GetLength()),
            "601318");
  EXPECT_GT(names->GetAt(0)->GetLength(), 0);
  EXPECT_EQ(*table->GetExIntText()->FindObj(34056), 4);
  EXPECT_EQ(*table->GetExIntText()->FindObj(34055), 2);
}

// The first two bytes of the passport are its length, low byte first: the two lines take 11 and 14
// bytes, together 25, which is 0x19. The zero byte is added as a string of one character because a
// literal would end at it.
TEST(SimSelfStocks, EachUserHasTheListSeededForItKeptAcrossAsks) {
  vzsim::SimConfig config;
  // As the configuration keeps it: two length bytes, then the passport text.
  config.sessionPassport = std::string(1, '\x19') + std::string(1, '\0') + "account=a\r\nuserid=20077\r\n";
  config.selfStockSeeds["20077"] = {"600000", "000001"};
  EXPECT_EQ(vzsim::SimSessionUser(config), "20077");
  // The list is kept by user id beyond this call, so a test that needs a fresh one must use an id
  // no other test uses.
  SimSelfStocks& list = vzsim::SimSelfStocksOfUser(config);
  EXPECT_EQ(list.Codes(), (std::vector<std::string>{"600000", "000001"}));
  // Changed through the reference. The next ask must show the change, so the seed is applied only
  // when the user's list is first made.
  list.Replace("000001|");
  EXPECT_EQ(vzsim::SimSelfStocksOfUser(config).Codes(), (std::vector<std::string>{"000001"}));
  vzsim::SimConfig other;
  // A passport without the length bytes must be read as well. This user has no seed and starts
  // with an empty list.
  other.sessionPassport = "userid=20078\r\n";
  EXPECT_TRUE(vzsim::SimSelfStocksOfUser(other).Codes().empty());
}

// Gives a null string for a missing column or a row past its end. The table and its body must not
// be null; the caller asserts both first.
QString Cell(CVZStuffTableStruct* table, int id, int row) {
  CVZArrayPtr<CVZString16>* column = table->GetBodyText()->FindObj(id);
  if (!column || row >= column->GetSize()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(column->GetAt(row)->Ptr()),
                            column->GetAt(row)->GetLength());
}

TEST(SimSelfStocks, TheGridAnswerHasTheAskedColumnsSortedOrInTheUsersOrder) {
  const std::vector<std::string> codes = {"600000", "600036", "601318", "000063"};
  vzsim::SimMarket market;
  // Builds the answer for minute 60 with the same four columns each time, so only the sort differs
  // between calls. A sort id of -1 keeps the order of the codes passed in.
  auto answer = [&](const char* sortId, const char* order) {
    vzsim::SimTableRequest request{{"startrow", "0"},
                                   {"rowcount", "20"},
                                   {"columnorder", "55|34818|13|4|"},
                                   {"sortid", sortId},
                                   {"sortorder", order}};
    return vzsim::BuildSimCodesTableAnswer(market, codes, request, 60);
  };
  const std::string unsorted = answer("-1", "0");
  CVZMobileDbFile file(unsorted.data(), static_cast<int>(unsorted.size()));
  auto* table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  ASSERT_TRUE(table && table->GetBodyText() && table->GetExIntText());
  for (int id : {55, 34818, 13, 4}) EXPECT_NE(table->GetBodyText()->FindObj(id), nullptr) << id;
  EXPECT_EQ(table->GetBodyText()->FindObj(10), nullptr) << "only the asked columns";
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(Cell(table, 4, r), QString::fromStdString(codes[static_cast<size_t>(r)]));
  // The sort column is echoed only when there is a sort, so its absence tells the user's own order
  // apart.
  EXPECT_EQ(table->GetExIntText()->FindObj(33283), nullptr) << "no sort echoed";
  EXPECT_EQ(*table->GetExIntText()->FindObj(34056), 4);

  // Reads the rises back from the shown text, so rows are compared at its two decimals and equal
  // texts pass in either order.
  auto rises = [](CVZStuffTableStruct* t) {
    std::vector<double> out;
    for (int r = 0; r < 4; ++r) out.push_back(Cell(t, 34818, r).remove('%').toDouble());
    return out;
  };
  for (const char* order : {"0", "1"}) {
    const std::string sorted = answer("34818", order);
    CVZMobileDbFile f(sorted.data(), static_cast<int>(sorted.size()));
    auto* t = dynamic_cast<CVZStuffTableStruct*>(f.GetDataReady());
    ASSERT_TRUE(t && t->GetExIntText());
    EXPECT_EQ(*t->GetExIntText()->FindObj(33283), 34818);
    // The request and the answer use opposite numbers: sortorder 0 asks for descending and is
    // echoed as 1, sortorder 1 asks for ascending and is echoed as 0.
    EXPECT_EQ(*t->GetExIntText()->FindObj(33280), order[0] == '0' ? 1 : 0) << "1 descending";
    // Checking from the back is the test for descending order, with equal neighbours allowed.
    const std::vector<double> r = rises(t);
    EXPECT_TRUE(order[0] == '0' ? std::is_sorted(r.rbegin(), r.rend()) : std::is_sorted(r.begin(), r.end()))
        << order;
  }
}

TEST(SimSelfStocks, TheDesktopColumnsAnswerTheColumnQueryOfAUserWhoHasThem) {
  vzsim::SimConfig config;
  config.sessionPassport = "account=a\r\nuserid=20079\r\n";
  const std::string query =
      "reqtype=cc_query_zxgth&userid=20079&type=hq,392,0&app=mobile&ver=1.0&encoding=utf-8";
  // A user without columns gets an empty string, not an XML document without items.
  EXPECT_EQ(vzsim::BuildSimDesktopColumnsAnswer(config, query), "") << "none for this user";
  config.desktopColumns["20079"] = "199112:x|13:y";
  const std::string xml = vzsim::BuildSimDesktopColumnsAnswer(config, query);
  // The configured text must stand unchanged inside the CDATA section.
  EXPECT_NE(xml.find("<item version=\"1.0\" max_version=\"0\"><![CDATA[199112:x|13:y]]></item>"),
            std::string::npos)
      << xml;
  // The user has columns by now, so the empty answer here is due to the type in the query alone.
  EXPECT_EQ(vzsim::BuildSimDesktopColumnsAnswer(
                config, "reqtype=cc_query_zxgth&userid=20079&type=mobile,custom,kline"),
            "")
      << "other queries get no data";
}

}  // namespace

// The simulated holdings services: accounts kept per user and fund account (save, read, delete), the
// back office's positions and account documents of the account, the analysis, and the holdings grid's
// quotes in request order with the previous close beside the latest price.
#include "home/sim_holdings.h"

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "market/sim_market.h"
#include "server/sim_request.h"

namespace {

using vzsim::SimSection;

const char kHoldingsList[] =
    "17 600000 浦发银行\n"
    "17 600036 招商银行\n"
    "17 601318 中国平安\n"
    "17 600519 贵州茅台\n"
    "33 000002 万科A\n"
    "33 002415 海康威视\n"
    "33 300750 宁德时代\n";

// Takes the pairs by value and moves them in, so a caller can pass a braced list directly.
SimSection Section(std::vector<std::pair<std::string, std::string>> values) {
  SimSection s;
  s.values = std::move(values);
  return s;
}

class SimHoldingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_market.AddStockList(kHoldingsList, error)) << error;
  }
  // Sends one request through the relay: the host picks the service, and the url field carries
  // either a query or, with the post flag, the form itself. The market is read at minute 100, so
  // prices a test compares with must be taken at that minute too.
  std::string Relay(const std::string& host, const std::string& url, bool post = false) {
    std::vector<std::pair<std::string, std::string>> v = {{"id", "1310"}, {"host", host}, {"url", url}};
    if (post) v.emplace_back("flag", "post");
    return vzsim::BuildSimHoldingsReply(m_market, Section(v), 100);
  }
  vzsim::SimMarket m_market;
};

TEST_F(SimHoldingsTest, MammonKeepsAnAccountPerUserAndFundAccount) {
  // The form must come back byte for byte, still percent-encoded, so it is compared as a whole
  // string. The first read below expects nothing, which means no other test may leave an account
  // for this user and fund account.
  const std::string form = "usrid=30003&zjzh=-1&zjye=0&stocklist=%E7%94%B2%7C600000%7C100%7C9.000%0D%0A";
  EXPECT_EQ(Relay("mammon", "?usrid=30003&zjzh=-1"), "");
  EXPECT_EQ(Relay("mammon", form, true), "1");
  EXPECT_EQ(Relay("mammon", "?usrid=30003&zjzh=-1"), form);
  EXPECT_EQ(Relay("mammon", "?usrid=30004&zjzh=-1"), "") << "another user";
  // Deleting answers with an empty text, the same as reading an account that is not there, so the
  // read after it is what proves the account has gone.
  EXPECT_EQ(Relay("mammon", "?usrid=30003&zjzh=-1&delete=1"), "");
  EXPECT_EQ(Relay("mammon", "?usrid=30003&zjzh=-1"), "");
}

TEST_F(SimHoldingsTest, TheBackOfficeAnswersTheAccountsPositionsAndDocument) {
  // The second and third values are the user and the fund account; they come back in the USRID and
  // ZJZH tags.
  const std::string params = "param='%20',30003,'88001234','0',0";
  const std::string rows = Relay("get_chichang", "?xdate=20090807&" + params);
  int count = 0;
  // Counts the rows by searching on from one character past the last hit, until find gives npos.
  for (size_t at = rows.find("<ROW>"); at != std::string::npos; at = rows.find("<ROW>", at + 1)) ++count;
  EXPECT_GE(count, 3);
  EXPECT_LE(count, 6);
  EXPECT_NE(rows.find("<GPSL>"), std::string::npos);
  EXPECT_NE(rows.find("<USRID>30003</USRID>"), std::string::npos);
  // The positions depend on the request and not on chance, so a client that asks again sees no
  // change.
  EXPECT_EQ(rows, Relay("get_chichang", "?xdate=20090807&" + params)) << "the same account, the same rows";
  const std::string account = Relay("zhgl", "xdate=20090807&" + params);
  // Checks the order of the tags. A missing tag gives npos, the largest size_t, so the check also
  // fails when ZJYE is absent.
  EXPECT_LT(account.find("<ZJYE>"), account.find("<WTID>"));
  EXPECT_NE(account.find("<ZJZH>88001234</ZJZH>"), std::string::npos);
  // A param that does not parse gets an empty answer, as does a host that is not served.
  EXPECT_EQ(Relay("zhgl", "xdate=20090807&param=nonsense"), "");
  EXPECT_EQ(Relay("unknown", "?" + params), "");
  // Asked without an account, the back office names the user's registered one.
  const std::string registered = vzsim::SimRegisteredAccount("30003");
  ASSERT_EQ(registered.size(), 8u);
  EXPECT_NE(
      Relay("zhgl", "xdate=20090807&param='%20',30003,'','0',0").find("<ZJZH>" + registered + "</ZJZH>"),
      std::string::npos);
  EXPECT_NE(Relay("get_chichang", "?xdate=20090807&param='%20',30003,'','0',0").find("<ROW>"),
            std::string::npos);
  EXPECT_EQ(Relay("ylfx_mobile", "?param='%20',30003,'','0',0"), "") << "only the back office";
}

TEST_F(SimHoldingsTest, TheAnalysisHasARankAndEightBandsOfAHundred) {
  const std::string doc = Relay("ylfx_mobile", "?param='%20',30003,'88001234','0',0");
  // 7 is the length of the opening tag, so the text starts at the first band.
  const size_t from = doc.find("<TJSTR>") + 7;
  const std::string bands = doc.substr(from, doc.find("</TJSTR>") - from);
  int sum = 0, n = 0;
  // Splits at the commas. For "3,8", at goes 0, 2, 4: the last band ends at the text's size, and
  // the step past it ends the loop. The min turns find's npos into that size.
  for (size_t at = 0; at <= bands.size();) {
    const size_t end = std::min(bands.find(',', at), bands.size());
    sum += std::stoi(bands.substr(at, end - at));
    ++n;
    at = end + 1;
  }
  EXPECT_EQ(n, 8);
  EXPECT_EQ(sum, 100);
  EXPECT_NE(doc.find("<YLL>"), std::string::npos);
}

// The rank follows the account's real total profit: a kept account costed far above or below the day's
// price loses or gains, and a loss never beats most investors.
TEST_F(SimHoldingsTest, TheAnalysisRanksTheAccountsRealProfit) {
  // Taken at minute 100, the minute Relay uses, so the cost set below has the intended ratio to
  // the price the analysis sees.
  const double last = m_market.QuoteAt("600000", 100).dLast;
  struct Case {
    const char* name;
    // The cost as a multiple of the price. A loss of 15% means a price at 0.85 of the cost, hence
    // a cost of 1 / 0.85, about 1.18 times the price; 0.5 puts the price at twice the cost.
    double costOverPrice;
    double minRank, maxRank;
  };
  const Case cases[] = {
      {"a loss of about 15%", 1 / 0.85, 0.1, 30},
      {"a small loss", 1.005, 30, 49.9},
      {"a gain of about 15%", 1 / 1.15, 70, 99.9},
      {"a gain above 30%", 0.5, 95, 99.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string form = "usrid=30005&zjzh=-1&zjye=0&stocklist=%E7%94%B2%7C600000%7C100%7C" +
                             std::to_string(last * c.costOverPrice) + "%0D%0A";
    // The account has to be saved before the analysis is asked for, and each case overwrites the
    // one before under the same user and fund account.
    ASSERT_EQ(Relay("mammon", form, true), "1");
    const std::string doc = Relay("ylfx_mobile", "?param='%20',30005,'-1','0',0");
    const size_t from = doc.find("<YLL>") + 5;
    const double rank = std::stod(doc.substr(from, doc.find("</YLL>") - from));
    EXPECT_GE(rank, c.minRank);
    EXPECT_LE(rank, c.maxRank);
  }
  // Removes the account the cases saved, so that it does not outlast this test.
  Relay("mammon", "?usrid=30005&zjzh=-1&delete=1");
}

TEST_F(SimHoldingsTest, ThePercentileCountsTheInvestorsBelow) {
  // The bands run from the best profit to the worst, with zero in the middle: the first four hold
  // the gains, 52 in all, and the last four the losses, 48.
  const std::array<int, vzsim::kSimProfitBands> spread = {3, 8, 14, 27, 23, 14, 8, 3};
  EXPECT_DOUBLE_EQ(vzsim::SimProfitPercentile(spread, 0), 48);
  // Part of a band counts in proportion. -15 is halfway through the band from -10 to -20, so half
  // of its 14 joins the 8 and 3 below it: 18. In the same way 5 takes half of 27 on top of the 48
  // losses, 61.5.
  EXPECT_DOUBLE_EQ(vzsim::SimProfitPercentile(spread, -15), 18);
  EXPECT_DOUBLE_EQ(vzsim::SimProfitPercentile(spread, 5), 61.5);
  // The ends are held at 0.1 and 99.9, so no account beats nobody or everybody.
  EXPECT_DOUBLE_EQ(vzsim::SimProfitPercentile(spread, -80), 0.1);
  EXPECT_DOUBLE_EQ(vzsim::SimProfitPercentile(spread, 80), 99.9);
  for (const std::string& zjzh : {"-1", "88001234", "88005678"}) {
    const std::array<int, vzsim::kSimProfitBands> own = vzsim::SimProfitSpread("30003", zjzh);
    // Holds only while the loss bands of a generated spread add up to no more than half of the
    // investors.
    EXPECT_LT(vzsim::SimProfitPercentile(own, -0.01), 50) << "a loss never beats most investors";
  }
}

TEST_F(SimHoldingsTest, QuotesComeInRequestOrderWithThePreviousClose) {
  const std::vector<std::string> codes =
      vzsim::SimHoldingsCodes(Section({{"stocklist", "600519|000002|600000"}}));
  ASSERT_EQ(codes, (std::vector<std::string>{"600519", "000002", "600000"}));
  EXPECT_TRUE(vzsim::SimHoldingsCodes(Section({{"stocklist", ""}})).empty());
  const std::string bytes = vzsim::BuildSimHoldingsQuotes(m_market, codes, 100);
  CVZMobileDbFile file(bytes.data(), static_cast<int>(bytes.size()));
  auto* table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  ASSERT_NE(table, nullptr);
  // Reads a cell without null checks, so a column missing from the answer would crash here; the
  // table itself is asserted first.
  auto text = [&](int id, int row) {
    const CVZString16* s = table->GetBodyText()->FindObj(id)->GetAt(row);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength());
  };
  ASSERT_EQ(table->GetRow(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(text(4, r).toStdString(), codes[static_cast<size_t>(r)]);
    // The quote is taken at the minute the answer was built for; another minute could give a
    // different latest price.
    const vzsim::SimQuote q = m_market.QuoteAt(codes[static_cast<size_t>(r)], 100);
    EXPECT_EQ(text(10, r), QString::asprintf("%.2f", q.dLast));
    EXPECT_EQ(text(6, r), QString::asprintf("%.2f", q.dPreClose));
  }
}

}  // namespace

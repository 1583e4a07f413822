// The simulated price-warning service: an account's warnings by tab with the root values after the items,
// a warning that the day has crossed moved to the history tab, deletes and changes of known and unknown
// ids, the templates, and the add's answers (stored, no registered account, past three program warnings).
#include "sim_warnings.h"

#include <gtest/gtest.h>

#include <string>

#include "sim_market.h"

namespace {

std::string Ask(const std::string& query) {
  return vzsim::AnswerSimWarningService("index.php?reqtype=" + query + "&platform=iphone",
                                        vzsim::TheSimMarket(), 120);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class SimWarningsTest : public ::testing::Test {
 protected:
  void SetUp() override { vzsim::ResetSimWarnings(); }
  void TearDown() override { vzsim::ResetSimWarnings(); }
};

TEST_F(SimWarningsTest, AddsListByTabAndFireAsTheDayCrossesThem) {
  const std::string fresh = Ask("selectalarm&state=1&account=13800000000");
  EXPECT_FALSE(Has(fresh, "<item>"));
  EXPECT_TRUE(Has(fresh, "<success>1</success>\n<history>1</history>\n<state>1</state>\n</selectalarm>"));
  const std::string added = Ask(
      "addalarm&arr0=a,99999.00|b,99999.00&stockcode=600000&stockname=%E6%B5%A6%E5%8F%91%E9%93%B6%E8%A1%8C"
      "&pushwarning=1&smswarning=0&account=13800000000&userid=10001");
  EXPECT_TRUE(Has(added, "<success>1</success>"));
  EXPECT_TRUE(Has(added, "<content>预警设置成功</content>"));
  const std::string active = Ask("selectalarm&state=1&account=13800000000");
  EXPECT_TRUE(Has(active, "<stockinfo>浦发银行(600000)</stockinfo>"));
  EXPECT_TRUE(Has(active, "<describe>股价上涨达到99999.00元</describe>"));
  EXPECT_TRUE(Has(active, "<type>2</type>"));
  EXPECT_FALSE(Has(active, "股价下跌"));
  // Any price of the day is below 99999: "down to 99999.00" has fired.
  const std::string history = Ask("selectalarm&state=3&account=13800000000");
  EXPECT_TRUE(Has(history, "<describe>股价下跌达到99999.00元</describe>"));
  EXPECT_TRUE(Has(history, "<state>2</state>"));
  EXPECT_TRUE(Has(history, "<history>2</history>\n<state>3</state>"));
  // Another account sees none of them.
  EXPECT_FALSE(Has(Ask("selectalarm&account=13900000000"), "浦发银行"));
}

TEST_F(SimWarningsTest, DeletesChangesTemplatesAndTheAddsRefusals) {
  Ask("addalarm&arr0=c,3.00&stockcode=600000&stockname=X&pushwarning=1&smswarning=0&account=a1&userid=1");
  const std::string list = Ask("selectalarm&state=1&account=a1");
  const size_t at = list.find("<id>") + 4;
  const std::string id = list.substr(at, list.find("</id>") - at);
  EXPECT_TRUE(Has(Ask("setalarmvalue&id=" + id + "&value=4.50&account=a1&userid=1"), "<success>1</success>"));
  EXPECT_TRUE(Has(Ask("selectalarm&state=1&account=a1"), "<value>4.50</value>"));
  EXPECT_TRUE(Has(Ask("setalarmvalue&id=1&value=4.50&account=a1&userid=1"), "<success>0</success>"));
  EXPECT_TRUE(Has(Ask("deletealarm&id=" + id + "&account=a1&userid=1"), "<success>1</success>"));
  EXPECT_TRUE(Has(Ask("deletealarm&id=" + id + "&account=a1&userid=1"), "<success>0</success>"));
  EXPECT_TRUE(Has(Ask("gettemplates&account=a1&userid=1"), "<itemname>d</itemname>"));
  EXPECT_TRUE(Has(Ask("addalarm&arr0=a,1.00&stockcode=600000&account=&userid=1"), "<success>-5</success>"));
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(
        Has(Ask("addalarm&arr0=a,1.00&stockcode=600000&pushwarning=1&account=a1&userid=1"), "<success>1<"));
  EXPECT_TRUE(
      Has(Ask("addalarm&arr0=a,1.00&stockcode=600000&pushwarning=1&account=a1&userid=1"), "<success>-6<"));
  // Text-message warnings have no daily limit.
  EXPECT_TRUE(
      Has(Ask("addalarm&arr0=a,1.00&stockcode=600000&smswarning=1&account=a1&userid=1"), "<success>1<"));
}

}  // namespace

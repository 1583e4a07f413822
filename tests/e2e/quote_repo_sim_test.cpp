// The quote-repo businesses of the simulated broker over the real communication manager after a real
// trading login: the lookup, the buy's checks and its confirmation text, the commit that holds the cash
// and lists the order, the cancel, the simulated day's end that turns the order into a trade, a product
// not yet due and its collateral, the row businesses, the history ranges, and request id 2009 from a page
// outside the quote repo going to the open-end funds.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/device_test_support.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/login_test_support.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "page_checks.h"
#include "sim_comm_fixture.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "trade/kit/trade_request.h"
#include "trade/session/trade_login_packet.h"
#include "trade_logins.h"

namespace {

const std::string kQuoteRepoSimLedger = vztest::TradeAccounts();
constexpr int kQuoteRepoSimLoginInstance = 40;
constexpr int kFormInstance = 41;

using Controls = vztest::Controls;
using QuoteRepoSimAnswerLog = vztest::ComponentAnswers<kFormInstance>;

class QuoteRepoSimTest : public vztest::TradeSimTest<QuoteRepoSimAnswerLog> {
 protected:
  void SetUp() override {
    TradeSimTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartSimAndConnect(kQuoteRepoSimLedger, PushIntervalMs()));
  }

  // vz-sim's push ticks (0: none, the market stays at its first minute).
  virtual int PushIntervalMs() const { return 0; }

  void LogIn() { LogInAs880001(kQuoteRepoSimLoginInstance); }

  // Sends the page's text and waits for an answer to it.
  void Send(const std::string& body, int pageId = 3022) {
    const size_t before = Answers();
    TradeRequest request;
    request.pageId = pageId;
    request.instanceId = kFormInstance;
    request.text = QString::fromStdString("[" + std::to_string(kFormInstance) + "]\r\n" + body);
    ASSERT_EQ(VZSendTradeRequest(request), 1);
    ASSERT_TRUE(vztest::PumpUntil([&] { return Answers() > before; }));
  }
  size_t Answers() const { return m_app.texts.size() + m_app.controls.size() + m_app.tables.size(); }
  // The rows of the list of a request id, as vz-sim recorded its last answer.
  std::string ListRows(int requestId, int pageId = 3028) {
    Send("id=" + std::to_string(requestId) + "\r\n", pageId);
    const std::vector<std::string> lines =
        m_sim.RecordLines("trade repo-list id=" + std::to_string(requestId));
    if (lines.empty()) return "none";
    return vztest::RecordField(lines.back(), "rows");
  }
};

std::string Today(int days = 0) {
  return QDate::currentDate().addDays(days).toString("yyyyMMdd").toStdString();
}

TEST_F(QuoteRepoSimTest, BuyCommitCancelAndTheDaysEnd) {
  LogIn();
  Send("id=2000\r\n");
  ASSERT_FALSE(m_app.controls.empty());
  EXPECT_EQ(m_app.controls.back()[36667], "250000.00");
  Send("id=2001\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=205001\r\n");
  Controls product = m_app.controls.back();
  EXPECT_EQ(product[2103], "报价回购7天");
  EXPECT_EQ(product[36668], "1000.00");
  EXPECT_EQ(product[36670], "1");

  const std::string buy = "id=2001\r\nreqctrl=5113\r\nctrlcount=4\r\nctrlid_0=2102\r\nctrlvalue_0=";
  auto Buy = [&](const std::string& code, const std::string& amount, int flag, const std::string& end) {
    Send(buy + code + "\r\nctrlid_1=36666\r\nctrlvalue_1=" + amount + "\r\nctrlid_2=36670\r\nctrlvalue_2=" +
         std::to_string(flag) + "\r\nctrlid_3=2278\r\nctrlvalue_3=" + end + "\r\n");
    return m_app.texts.back();
  };
  struct Refused {
    const char *code, *amount;
    int flag;
    const char* text;
  } refusals[] = {{"205009", "10000", 0, "产品代码205009不存在"},
                  {"205001", "999.99", 0, "买入金额低于最低金额1000.00"},
                  {"205001", "300000", 0, "可用资金不足"},
                  {"205002", "10000", 1, "自动续约终止日期不正确"},
                  {"205001", "1.2.3", 0, "买入金额不正确"}};
  for (const Refused& r : refusals) {
    const QuoteRepoSimAnswerLog::Text text = Buy(r.code, r.amount, r.flag, "20991231");
    EXPECT_EQ(text.text, r.text) << r.code << " " << r.amount;
    EXPECT_EQ(text.type, 16u);
  }
  const QuoteRepoSimAnswerLog::Text confirm = Buy("205001", "10000", 1, "20991231");
  EXPECT_EQ(confirm.id, 3048);
  EXPECT_EQ(confirm.type, 0u) << "shown in the confirm alert only";
  EXPECT_EQ(confirm.text,
            "产品代码:205001 产品名称:报价回购7天 买入金额:10000.00 到期年收益率:3.200% 自动续约:是 "
            "终止日期:20991231");
  Send("id=2003\r\n");
  EXPECT_EQ(m_app.texts.back().id, 3004);
  Send("id=2000\r\n");
  EXPECT_EQ(m_app.controls.back()[36667], "240000.00") << "the cash is held";
  EXPECT_EQ(ListRows(2008), "1");
  EXPECT_EQ(ListRows(2038), "1");
  EXPECT_EQ(ListRows(2041), "0");
  EXPECT_EQ(ListRows(2009), "2") << "the two seeded products";

  // A second order, cancelled: its cash comes back.
  Buy("205003", "5000", 0, "");
  Send("id=2003\r\n");
  const std::vector<std::string> commits = m_sim.RecordLines("trade repo-commit code=205003");
  ASSERT_EQ(commits.size(), 1u);
  const std::string contract = vztest::RecordField(commits[0], "contract");
  Send(
      "id=2038\r\nreqctrl=5113\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=205003\r\nctrlid_1=2135\r\n"
      "ctrlvalue_1=" +
      contract + "\r\n");
  EXPECT_EQ(m_app.texts.back().id, 3004);
  EXPECT_EQ(m_app.texts.back().text, "撤单已受理");
  EXPECT_EQ(ListRows(2038), "1");

  ASSERT_TRUE(m_sim.Control("repo-day-end 880001"));
  ASSERT_TRUE(vztest::PumpUntil(
      [&] { return !m_sim.RecordLines("control repo-day-end account=880001 booked=1").empty(); }));
  EXPECT_EQ(ListRows(2041), "1") << "the day's trade";
  EXPECT_EQ(ListRows(2038), "0");
  EXPECT_EQ(ListRows(2009), "3");
  EXPECT_EQ(ListRows(2039), "3");
  EXPECT_EQ(ListRows(2007), "2") << "the seeded renewal and the new one";
  Send("id=2000\r\n");
  EXPECT_EQ(m_app.controls.back()[36667], "240000.00") << "paid at the day's end";

  // Histories: yesterday's repaid order and today's two.
  const std::string range = "\r\nctrlcount=2\r\nctrlid_0=3619\r\nctrlvalue_0=" + Today(-1) +
                            "\r\nctrlid_1=3620\r\nctrlvalue_1=" + Today() + "\r\n";
  Send("id=2040" + range, 3032);
  EXPECT_FALSE(m_sim.RecordLines("trade repo-list id=2040 rows=3").empty());
  Send("id=2042" + range, 3033);
  EXPECT_FALSE(m_sim.RecordLines("trade repo-list id=2042 rows=2").empty());
}

TEST_F(QuoteRepoSimTest, RowBusinessesChangeTheLists) {
  LogIn();
  ASSERT_EQ(ListRows(2009), "2");
  EXPECT_EQ(ListRows(2006), "1") << "205004 is reserved";
  EXPECT_EQ(ListRows(2005), "1");
  const std::vector<std::string> lists = m_sim.RecordLines("trade repo-list id=2009");
  ASSERT_FALSE(lists.empty());
  // The seeded deals are the first contract numbers: 205003 is 1, 205004 is 2.
  auto Pair = [](const char* code, const char* deal) {
    return std::string("reqctrl=5113\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=") + code +
           "\r\nctrlid_1=36672\r\nctrlvalue_1=x\r\nctrlid_2=36673\r\nctrlvalue_2=" + deal + "\r\n";
  };
  Send("id=2006\r\n" + Pair("205004", "2"), 3026);
  EXPECT_EQ(m_app.texts.back().text, "预约撤销已受理");
  EXPECT_EQ(ListRows(2006), "0");
  Send("id=2005\r\n" + Pair("205003", "1"), 3025);
  EXPECT_EQ(m_app.texts.back().text, "预约提前购回已受理");
  Send("id=2005\r\n" + Pair("205003", "1"), 3025);
  EXPECT_EQ(m_app.texts.back().text, "该产品已预约提前购回");
  Send(
      "id=2007\r\nreqctrl=5113\r\nctrlcount=4\r\nctrlid_0=2102\r\nctrlvalue_0=205003\r\nctrlid_1=2141\r\n"
      "ctrlvalue_1=x\r\nctrlid_2=2139\r\nctrlvalue_2=x\r\nctrlid_3=2130\r\nctrlvalue_3=1\r\n",
      3023);
  EXPECT_EQ(m_app.texts.back().text, "终止自动续约已受理");
  EXPECT_EQ(ListRows(2007), "0");
  Send("id=2004\r\n" + Pair("205004", "2"), 3024);
  EXPECT_EQ(m_app.texts.back().id, 3004);
  EXPECT_EQ(ListRows(2009), "1") << "repurchased early";
  Send("id=2000\r\n");
  EXPECT_EQ(m_app.controls.back()[36667], "300002.46") << "50000.00 and a day's early yield of 1.800 %";
}

TEST_F(QuoteRepoSimTest, TheFundsKeepTheirNotDueListOnTheirOwnPages) {
  LogIn();
  Send("id=2009\r\n", 2642);
  EXPECT_TRUE(m_sim.RecordLines("trade repo-list id=2009").empty()) << "the open-end funds answered";
  ListRows(2009, 3031);
  EXPECT_EQ(m_sim.RecordLines("trade repo-list id=2009").size(), 1u);
}

}  // namespace

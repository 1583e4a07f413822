// The credit account's ledger on the simulated broker, over the real communication manager after a real
// trading and credit login: a direct return of stock lowers the lending debt on every list, a direct
// repayment lowers both the financing debt and its interest, and an order moves cash and debts only once
// it fills (a resting order holds them, a filled one moves them); the open-end funds refuse a purchase
// below the fund's minimum and a dividend setting already in force, and a 申购 of a day gone by is no
// longer cancellable.
#include <gtest/gtest.h>

#include <QDate>

#include <QString>

#include <map>
#include <string>
#include <vector>

#include "comm/answer_structs.h"
#include "kit/vz_decimal.h"
#include "page_checks.h"
#include "sim_comm_fixture.h"
#include "support/qt_loop.h"
#include "trade/kit/trade_request.h"
#include "trade/session/trade_login_packet.h"
#include "trade_logins.h"

namespace {

constexpr int kLedgerLoginInstance = 50;
constexpr int kLedgerInstance = 51;

// A table's cells by column id, as the component got them.
using Columns = std::map<int, std::vector<std::string>>;

class MarginLedgerAnswers : public vztest::ComponentAnswers<kLedgerInstance> {
 public:
  int SetComptData(unsigned short instance, CVZStuffBaseStruct* answer, int offline) override {
    if (answer && answer->IsTableData() && instance == kLedgerInstance) {
      auto* table = static_cast<CVZStuffTableStruct*>(answer);
      Columns columns;
      for (int c = 0; table->GetColIndex() && c < table->GetColIndex()->GetSize(); ++c) {
        const int id = table->GetColIndex()->GetAt(c) & 0xffff;
        CVZArrayPtr<CVZString16>* cells = table->GetBodyText() ? table->GetBodyText()->FindObj(id) : nullptr;
        for (int r = 0; cells && r < cells->GetSize(); ++r)
          columns[id].push_back(cells->GetAt(r) ? vztest::Utf8(*cells->GetAt(r)) : std::string());
      }
      lists.push_back(columns);
    }
    return ComponentAnswers::SetComptData(instance, answer, offline);
  }
  std::vector<Columns> lists;
};

// Yuan with two decimals as fen.
long long Fen(const std::string& text) {
  const QString wide = QString::fromStdString(text);
  const std::optional<VZDecimal> value = VZDecimal::Parse(wide);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? value->Units() / 100 : 0;
}

class MarginLedgerSimTest : public vztest::TradeSimTest<MarginLedgerAnswers> {
 protected:
  void SetUp() override {
    TradeSimTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartSimAndConnect(vztest::TradeAccounts(
        "credit=1",
        "trade-fund 880001 holding=002012:5000.00:1.2000:1 order=003023:申购:800.00:20200105\n" + Clock())));
    ASSERT_NO_FATAL_FAILURE(LogInAs880001(kLedgerLoginInstance));
    Send(
        "id=1989\r\nreqctrl=2020\r\nctrlcount=2\r\nctrlid_0=36701\r\nctrlvalue_0=880001\r\nctrlid_1=36702\r\n"
        "ctrlvalue_1=246810\r\n");
    ASSERT_EQ(m_app.texts.back().id, 3044) << m_app.texts.back().text;
  }

  // vz-sim's clock line: none, the harness's open day.
  virtual std::string Clock() const { return std::string(); }

  void Send(const std::string& body, int pageId = 2650) {
    const size_t before = Answers();
    TradeRequest request;
    request.pageId = pageId;
    request.instanceId = kLedgerInstance;
    request.text = QString::fromStdString("[" + std::to_string(kLedgerInstance) + "]\r\n" + body);
    ASSERT_EQ(VZSendTradeRequest(request), 1);
    ASSERT_TRUE(vztest::PumpUntil([&] { return Answers() > before; }));
  }
  size_t Answers() const { return m_app.texts.size() + m_app.controls.size() + m_app.lists.size(); }

  Columns List(int requestId) {
    const size_t before = m_app.lists.size();
    Send("id=" + std::to_string(requestId) + "\r\n");
    EXPECT_GT(m_app.lists.size(), before) << "request " << requestId;
    return m_app.lists.size() > before ? m_app.lists.back() : Columns();
  }
  vztest::Controls Controls(const std::string& body) {
    const size_t before = m_app.controls.size();
    Send(body);
    EXPECT_GT(m_app.controls.size(), before) << body;
    return m_app.controls.size() > before ? m_app.controls.back() : vztest::Controls();
  }
  // The credit assets' items by name.
  std::map<std::string, std::string> Assets() {
    const Columns items = List(1974);
    std::map<std::string, std::string> byName;
    for (size_t i = 0; i < items.at(98).size(); ++i) byName[items.at(98)[i]] = items.at(99)[i];
    return byName;
  }
  // The funds of the order forms (20111): available cash and the debts.
  vztest::Controls Funds() { return Controls("id=20111\r\n"); }
  // The submit of a margin order (limit price) and its confirm; the booking's record line.
  std::string Order(long orderId, long confirmId, bool buy, const std::string& code, const std::string& price,
                    int amount) {
    Send("id=" + std::to_string(orderId) +
         "\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=" + code +
         "\r\nctrlid_1=2127\r\nctrlvalue_1=" + price + "\r\nctrlid_2=" + (buy ? "36615" : "36621") +
         "\r\nctrlvalue_2=" + std::to_string(amount) + "\r\n");
    EXPECT_EQ(m_app.texts.back().id, buy ? 3016 : 3020) << m_app.texts.back().text;
    Send("id=" + std::to_string(confirmId) + "\r\n");
    const std::vector<std::string> booked =
        m_sim.RecordLines("trade margin-confirm request=" + std::to_string(confirmId));
    return booked.empty() ? std::string() : booked.back();
  }
};

TEST_F(MarginLedgerSimTest, ADirectReturnLowersTheLendingDebtEverywhere) {
  const Columns lending = List(1978);
  ASSERT_FALSE(lending.at(2102).empty());
  const std::string code = lending.at(2102)[0];
  const long long owed = std::stoll(lending.at(2125)[0]);
  const long long debt = Fen(lending.at(3643)[0]);
  ASSERT_GT(owed, 100);
  EXPECT_EQ(lending.at(3850)[0], "0");
  const std::map<std::string, std::string> before = Assets();
  const vztest::Controls form =
      Controls("id=1968\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=" + code + "\r\n");
  EXPECT_EQ(form.at(36638), std::to_string(owed));

  Send("id=1968\r\nreqctrl=5113\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=" + code +
       "\r\nctrlid_1=2111\r\nctrlvalue_1=100\r\n");
  EXPECT_EQ(m_app.texts.back().id, 3020);
  Send("id=1969\r\n");
  EXPECT_EQ(m_app.texts.back().text, "还券成功");

  const vztest::Controls after =
      Controls("id=1968\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=" + code + "\r\n");
  EXPECT_EQ(after.at(36638), std::to_string(owed - 100)) << "the return form's debt";
  const Columns lent = List(1978);
  EXPECT_EQ(lent.at(2125)[0], std::to_string(owed - 100)) << "the debt list's shares";
  EXPECT_EQ(lent.at(3850)[0], "100");
  const long long lower = debt - Fen(lent.at(3643)[0]);
  EXPECT_EQ(lower, debt / owed * 100) << "a hundred shares at the price";
  const std::map<std::string, std::string> assets = Assets();
  EXPECT_EQ(Fen(before.at("融券负债")) - Fen(assets.at("融券负债")), lower) << "the assets' lending debt";
  EXPECT_EQ(Funds().at(36696), assets.at("总负债")) << "the forms' debts are the assets' total";
}

TEST_F(MarginLedgerSimTest, ADirectRepaymentLowersTheFinancingDebtAndItsInterest) {
  const vztest::Controls before = Controls("id=1966\r\nreqctrl=5118\r\n");
  const long long debt = Fen(before.at(36696)), interest = Fen(before.at(36700)),
                  cash = Fen(before.at(36643));
  ASSERT_GT(interest, 0);
  EXPECT_EQ(Fen(before.at(36697)), debt + interest);
  Send("id=1966\r\nreqctrl=5113\r\nctrlcount=1\r\nctrlid_0=36645\r\nctrlvalue_0=1000.50\r\n");
  EXPECT_EQ(m_app.texts.back().id, 3016);
  Send("id=1967\r\n");
  EXPECT_EQ(m_app.texts.back().text, "还款成功");

  const vztest::Controls after = Controls("id=1966\r\nreqctrl=5118\r\n");
  EXPECT_LT(Fen(after.at(36696)), debt) << "融资负债";
  EXPECT_LT(Fen(after.at(36700)), interest) << "负债利息";
  EXPECT_EQ(debt + interest - Fen(after.at(36697)), 100050);
  EXPECT_EQ(cash - Fen(after.at(36643)), 100050);
  const std::map<std::string, std::string> assets = Assets();
  EXPECT_EQ(assets.at("融资负债"), after.at(36696));
  EXPECT_EQ(assets.at("融资利息"), after.at(36700));
  EXPECT_EQ(assets.at("可用资金"), after.at(36643));
  // Repaying more than is owed is refused.
  Send("id=1966\r\nreqctrl=5113\r\nctrlcount=1\r\nctrlid_0=36645\r\nctrlvalue_0=" +
       std::to_string(debt + interest) + "\r\n");
  EXPECT_NE(m_app.texts.back().id, 3016);
}

TEST_F(MarginLedgerSimTest, CashAndDebtsMoveOnTheFillNotTheOrder) {
  const Columns collateral = List(2010);
  ASSERT_FALSE(collateral.at(2102).empty());
  std::string code;
  for (size_t i = 0; i < collateral.at(2102).size() && code.empty(); ++i)
    if (std::stoll(collateral.at(2121)[i]) >= 200) code = collateral.at(2102)[i];
  ASSERT_FALSE(code.empty());
  const vztest::Controls limits =
      Controls("id=1994\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=" + code + "\r\n");
  const std::string upper = limits.at(36616), lower = limits.at(36617);
  const vztest::Controls before = Funds();
  const std::map<std::string, std::string> assetsBefore = Assets();

  // A sell at the upper limit rests: no cash yet; a 卖券还款 there leaves the debts as they are.
  EXPECT_NE(Order(1994, 1995, false, code, upper, 100).find(" resting"), std::string::npos);
  EXPECT_NE(Order(1954, 1958, false, code, upper, 100).find(" resting"), std::string::npos);
  vztest::Controls resting = Funds();
  EXPECT_EQ(resting.at(36646), before.at(36646)) << "an 已报 担保品卖出 credits nothing";
  EXPECT_EQ(resting.at(36696), before.at(36696)) << "an 已报 卖券还款 repays nothing";
  const Columns orders = List(2015);
  ASSERT_GE(orders.at(2105).size(), 2u);
  EXPECT_EQ(orders.at(2105).back(), "已报");
  // vz-sim's clock, pinned by the harness at minute point 90 of an open day and without push ticks.
  const std::string now = "10:59:00";
  EXPECT_EQ(orders.at(2140).back(), now) << "timed by the clock";

  // A sell at the lower limit fills at once: the cash comes in, and the day's trades list it.
  const size_t tradesBefore = List(2014).at(2102).size();
  EXPECT_NE(Order(1994, 1995, false, code, lower, 100).find(" filled"), std::string::npos);
  const vztest::Controls filled = Funds();
  EXPECT_EQ(Fen(filled.at(36646)) - Fen(before.at(36646)), Fen(lower) * 100);
  const Columns trades = List(2014);
  EXPECT_EQ(trades.at(2102).size(), tradesBefore + 1);
  EXPECT_EQ(trades.at(2142).back(), now);
  EXPECT_EQ(Assets().at("可用资金"), filled.at(36646));
  EXPECT_EQ(assetsBefore.at("总负债"), before.at(36696));
}

TEST_F(MarginLedgerSimTest, TheFundsRefuseWhatAFundCompanyWouldNotTake) {
  auto Purchase = [&](const std::string& amount) {
    Send(
        "id=2024\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=001034\r\nctrlid_1=36677\r\n"
        "ctrlvalue_1=" +
            amount + "\r\n",
        2634);
    return m_app.texts.empty() ? std::string() : m_app.texts.back().text;
  };
  EXPECT_EQ(Purchase("10.00"), "申购金额低于最低金额1000.00");
  EXPECT_EQ(Purchase("999.99"), "申购金额低于最低金额1000.00");
  Purchase("1000.00");
  EXPECT_NE(m_app.texts.back().text.find("申购金额:1000.00"), std::string::npos)
      << "the minimum itself is taken";

  auto Dividend = [&](int mode) {
    Send(
        "id=2034\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=002012\r\nctrlid_1=36693\r\n"
        "ctrlvalue_1=" +
            std::to_string(mode) + "\r\n",
        2641);
    return m_app.texts.back();
  };
  EXPECT_EQ(Dividend(1).text, "该基金的分红方式已是红利再投资");
  EXPECT_EQ(Dividend(0).id, 3016) << "the other mode is confirmed";

  // A fund above the account's risk level asks first; the question comes with the fund's labels, so the
  // form shows the fund whatever the answer.
  const vztest::Controls asked = Controls(
      "id=2021\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=001045\r\nctrlid_1=36677\r\n"
      "ctrlvalue_1=1000.00\r\n");
  EXPECT_FALSE(asked.at(36713).empty()) << "the question";
  EXPECT_EQ(asked.at(36676), "001045");
  EXPECT_FALSE(asked.at(36686).empty()) << "the fund's name";
  EXPECT_FALSE(asked.at(36680).empty()) << "its net value";

  Send("id=2031\r\n", 2637);
  EXPECT_FALSE(m_sim.RecordLines("trade fund-orders kind=cancellable account=880001 rows=0").empty())
      << "the 申购 of 20200105 is confirmed";
}

// On a Monday after a weekend and before Christmas' trading days: the credit history of the month has its
// deals on trading days only.
class MarginLedgerMondayTest : public MarginLedgerSimTest {
  std::string Clock() const override { return "clock 20261228 10:00:00\n"; }
};

TEST_F(MarginLedgerMondayTest, HistoryDealsFallOnTradingDaysOnly) {
  const size_t before = m_app.lists.size();
  Send(
      "id=2014\r\nreqctrl=2011\r\nctrlcount=2\r\nctrlid_0=36633\r\nctrlvalue_0=20261201\r\nctrlid_1=36634\r\n"
      "ctrlvalue_1=20261228\r\n");
  ASSERT_GT(m_app.lists.size(), before);
  const Columns deals = m_app.lists.back();
  ASSERT_TRUE(deals.count(2141));
  ASSERT_FALSE(deals.at(2141).empty());
  for (const std::string& date : deals.at(2141)) {
    const QDate day = QDate::fromString(QString::fromStdString(date), "yyyyMMdd");
    ASSERT_TRUE(day.isValid()) << date;
    EXPECT_LE(day.dayOfWeek(), 5) << date;
    EXPECT_LE(date, "20261228");
  }
}

}  // namespace

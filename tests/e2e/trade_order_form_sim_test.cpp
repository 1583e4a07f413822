// The stock order form's businesses of the simulated broker over the real communication manager after a
// real trading login: the code lookup, the price change and the refresh of both directions answered from
// the market model and the account's ledger (name, price, quantity, limits, book texts, market code), a
// bond's full price and interest, a code the model lacks, the strategies text, and no session; and the
// orders: submit, confirm, fills against the book, resting orders, refusals, the risk warning.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

const std::string kTradeOrderFormSimLedger =
    vztest::TradeAccounts("credit=1 fund=880001 position=600000:1000:9.85", "trade-risk-code 600036\n");
constexpr int kTradeOrderFormSimLoginInstance = 40;
constexpr int kTradeOrderFormSimFormInstance = 41;

using TradeOrderFormSimControls = vztest::Controls;
using TradeOrderFormSimAnswerLog = vztest::ComponentAnswers<kTradeOrderFormSimFormInstance>;

class TradeOrderFormSimTest : public vztest::TradeSimTest<TradeOrderFormSimAnswerLog> {
 protected:
  void SetUp() override {
    TradeSimTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartSimAndConnect(kTradeOrderFormSimLedger, PushIntervalMs()));
  }

  // vz-sim's push ticks (0: none, the market stays at its first minute).
  virtual int PushIntervalMs() const { return 0; }

  void LogIn() { LogInAs880001(kTradeOrderFormSimLoginInstance); }

  // Sends the form's text and waits for an answer to the form.
  void Send(const std::string& body) {
    const size_t before = m_app.texts.size() + m_app.controls.size();
    TradeRequest request;
    request.pageId = 2604;
    request.instanceId = kTradeOrderFormSimFormInstance;
    request.text =
        QString::fromStdString("[" + std::to_string(kTradeOrderFormSimFormInstance) + "]\r\n" + body);
    ASSERT_EQ(VZSendTradeRequest(request), 1);
    ASSERT_TRUE(vztest::PumpUntil([&] { return m_app.texts.size() + m_app.controls.size() > before; }));
  }

  static std::string Lookup(int id, const char* code, int reqctrl) {
    return "id=" + std::to_string(id) +
           "\r\nreqtype=262144\r\n\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=" + code +
           "\r\n\r\nreqctrl=" + std::to_string(reqctrl) + "\r\n";
  }
  // The decrypted payloads vz-sim recorded, as text.
  std::vector<std::string> Payloads() const {
    std::vector<std::string> out;
    for (const std::string& line : m_sim.RecordLines("plain ")) {
      const size_t at = line.find(" payload=");
      if (at == std::string::npos) continue;
      const QByteArray bytes = QByteArray::fromHex(
          QByteArray::fromStdString(line.substr(at + 9, line.find(' ', at + 9) - at - 9)));
      // The text travels in UTF-16 or, with the 8-bit flag, as bytes.
      out.push_back(bytes.toStdString());
      out.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
                        .toStdString());
    }
    return out;
  }
};

// The n-th text of a book table row (row 0 is the first level).
std::vector<std::string> BookRow(const std::string& text, int row) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : text) {
    if (c == '\n' || c == '\t') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // Counts first, then per cell its text and colour.
  std::vector<std::string> cells;
  for (size_t i = 2 + static_cast<size_t>(row) * 6; i + 1 < fields.size() && cells.size() < 3; i += 2)
    cells.push_back(fields[i]);
  return cells;
}

TEST_F(TradeOrderFormSimTest, ALookupAnswersTheFormFromTheMarketAndTheLedger) {
  LogIn();
  const std::string lookup = Lookup(1804, "600000", 4491);
  Send(lookup);
  // The text reached the broker as the form wrote it.
  bool recorded = false;
  for (const std::string& payload : Payloads())
    recorded = recorded || payload.find("[41]\r\n" + lookup) != std::string::npos;
  EXPECT_TRUE(recorded);
  ASSERT_EQ(m_app.controls.size(), 1u);
  TradeOrderFormSimControls c = m_app.controls.back();
  EXPECT_EQ(c[2103], "浦发银行");
  EXPECT_EQ(m_app.kinds[2127], 2u);
  EXPECT_EQ(m_app.kinds[36618], 4u);
  const double price = std::stod(c[2127]);
  ASSERT_GT(price, 0);
  const long long able = std::stoll(c[36614].substr(0, c[36614].find('\n')));
  EXPECT_EQ(able, static_cast<long long>(25000000 / std::llround(price * 100)) / 100 * 100);
  EXPECT_NE(c[36614].find('\n'), std::string::npos);
  const double upper = std::stod(c[36616]), lower = std::stod(c[36617]);
  EXPECT_NEAR(upper / 1.1, lower / 0.9, 0.02);
  EXPECT_EQ(c[36616].size() - c[36616].find('.'), 3u);
  EXPECT_EQ(c[36646], "SH");
  EXPECT_EQ(c[36618].rfind("5\n3\n", 0), 0u);
  EXPECT_EQ(BookRow(c[36618], 0)[0], "卖1");
  EXPECT_EQ(BookRow(c[36619], 4)[0], "买5");
  EXPECT_EQ(c.count(36656), 0u);
  EXPECT_EQ(m_sim.RecordLines("trade buy-lookup code=600000").size(), 1u);

  // Selling: the free shares; a price change keeps the code and answers at the asked price.
  Send(Lookup(1805, "600000", 4514));
  EXPECT_EQ(m_app.controls.back()[36620], "1000\n可卖");
  Send(
      "id=1805\r\nreqtype=262144\r\n\r\nctrlcount=1\r\nctrlid_0=2127\r\nctrlvalue_0=9.50\r\n\r\nreqctrl="
      "4515\r\n");
  EXPECT_EQ(m_app.controls.back()[2127], "9.50");
  EXPECT_EQ(m_app.controls.back()[2103], "浦发银行");
  // The refresh names code, price and amount.
  Send(
      "id=1804\r\n\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=000001\r\nctrlid_1=2127\r\nctrlvalue_1=10."
      "00\r\n"
      "ctrlid_2=36615\r\nctrlvalue_2=100\r\n");
  EXPECT_EQ(m_app.controls.back()[2103], "平安银行");
  EXPECT_EQ(m_app.controls.back()[36614], "25000\n可买");
  EXPECT_EQ(m_app.controls.back()[36646], "SZ");
}

TEST_F(TradeOrderFormSimTest, BondsUnknownCodesStrategiesAndNoSession) {
  Send(Lookup(1804, "600000", 4491));
  ASSERT_FALSE(m_app.texts.empty());
  EXPECT_EQ(m_app.texts.back().id, 3000);

  LogIn();
  Send(Lookup(1804, "204001", 4491));
  TradeOrderFormSimControls bond = m_app.controls.back();
  EXPECT_EQ(bond[36657], "0.61");
  EXPECT_NEAR(std::stod(bond[36656]) - std::stod(bond[2127]), 0.61, 0.001);

  Send(Lookup(1804, "999999", 4491));
  EXPECT_EQ(m_app.texts.back().type & 0xF0, 16u);
  EXPECT_NE(m_app.texts.back().text.find("999999"), std::string::npos);

  Send("id=20501\r\n");
  EXPECT_EQ(m_app.texts.back().type & 0xF0, 0u);
  EXPECT_EQ(m_app.texts.back().text.rfind("SH$1#a|", 0), 0u);
  EXPECT_NE(m_app.texts.back().text.find(";SZ$1#"), std::string::npos);
}

// ---- Orders

std::string Order(int id, int reqctrl, const std::string& code, const std::string& price, int amountCtrl,
                  const std::string& amount, const std::string& strategy = std::string()) {
  std::string text = "id=" + std::to_string(id) + "\r\n\r\nreqctrl=" + std::to_string(reqctrl) +
                     "\r\nctrlcount=" + (strategy.empty() ? "3" : "4") +
                     "\r\nctrlid_0=2102\r\nctrlvalue_0=" + code +
                     "\r\nctrlid_1=2127\r\nctrlvalue_1=" + price +
                     "\r\nctrlid_2=" + std::to_string(amountCtrl) + "\r\nctrlvalue_2=" + amount + "\r\n";
  if (!strategy.empty()) text += "ctrlid_3=36647\r\nctrlvalue_3=" + strategy + "\r\n";
  return text;
}

const char kBuyConfirm[] = "id=1820\r\nreqctrl=2001\r\nctrlcount=1\r\nctrlid_0=36641\r\nctrlvalue_0=1\r\n";
const char kSellConfirm[] = "id=1821\r\nreqctrl=2002\r\n";

int64_t FenOf(const std::string& yuan) {
  return std::llround(std::stod(yuan) * 100);
}

std::string YuanOf(int64_t fen) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(fen / 100),
                static_cast<long long>(fen % 100));
  return text;
}

TEST_F(TradeOrderFormSimTest, ABuyAtSellOneFillsAtOnceAndTheLedgerMoves) {
  LogIn();
  Send(Lookup(1804, "600000", 4491));
  const std::string sellOne = BookRow(m_app.controls.back()[36618], 0)[1];
  const std::string buyOne = BookRow(m_app.controls.back()[36619], 0)[1];
  Send(Order(1804, 2001, "600000", sellOne, 36615, "100"));
  // The confirmation goes to the panel only: a type the client does not show as a tip.
  ASSERT_FALSE(m_app.texts.empty());
  EXPECT_EQ(m_app.texts.back().id, 3016);
  EXPECT_NE(m_app.texts.back().type & 0xF0, 16u);
  EXPECT_NE(m_app.texts.back().text.find("价格：" + sellOne + "\n"), std::string::npos);
  EXPECT_NE(m_app.texts.back().text.find("数量：100"), std::string::npos);
  EXPECT_TRUE(m_sim.RecordLines("trade buy-order").empty());

  Send(kBuyConfirm);
  EXPECT_EQ(m_app.texts.back().id, 3004);
  EXPECT_EQ(m_app.texts.back().type & 0xF0, 16u);
  EXPECT_EQ(m_app.texts.back().text.rfind("委托已受理", 0), 0u);
  const std::vector<std::string> booked = m_sim.RecordLines("trade buy-confirm");
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(vztest::RecordField(booked[0], "confirm"), "1");
  EXPECT_EQ(vztest::RecordField(booked[0], "status"), "filled");
  EXPECT_EQ(vztest::RecordField(booked[0], "fill"), sellOne);
  // 100 shares at sell-1 and the least commission, 5 yuan; nothing stays frozen.
  const int64_t cash = 25000000 - FenOf(sellOne) * 100 - 500;
  EXPECT_EQ(FenOf(vztest::RecordField(booked[0], "cash")), cash);
  EXPECT_EQ(vztest::RecordField(booked[0], "frozen"), "0.00");
  // A shares settle T+1: the 100 just bought are held but not yet sellable.
  Send(Lookup(1805, "600000", 4514));
  EXPECT_EQ(m_app.controls.back()[36620], "1000\n可卖");

  // A second confirm has nothing to book.
  Send(kBuyConfirm);
  EXPECT_EQ(m_app.texts.back().id, 3005);

  // Today's shares cannot be sold yet; a sell of the rest at buy-1 fills at buy-1: commission and stamp
  // duty come off.
  Send(Order(1805, 2002, "600000", buyOne, 36621, "1100"));
  EXPECT_NE(m_app.texts.back().id, 3020);
  Send(Order(1805, 2002, "600000", buyOne, 36621, "1000"));
  EXPECT_EQ(m_app.texts.back().id, 3020);
  Send(kSellConfirm);
  EXPECT_EQ(m_app.texts.back().id, 3006);
  const std::vector<std::string> sold = m_sim.RecordLines("trade sell-confirm");
  ASSERT_EQ(sold.size(), 1u);
  const int64_t value = FenOf(buyOne) * 1000;
  const int64_t commission = std::max<int64_t>(500, (value * 3 + 5000) / 10000);
  EXPECT_EQ(FenOf(vztest::RecordField(sold[0], "cash")), cash + value - commission - (value + 500) / 1000);
  Send(Lookup(1805, "600000", 4514));
  EXPECT_EQ(m_app.controls.back()[36620], "0\n可卖");
}

// The profit of a position counts what its shares cost in all, not the average rounded to the fen: 1000
// at 9.85 and 100 at sell-1 with 5 yuan commission average to a cost that is off by a few yuan when
// multiplied back.
TEST_F(TradeOrderFormSimTest, TheProfitCountsTheExactCostOfTheShares) {
  LogIn();
  Send(Lookup(1804, "600000", 4491));
  const std::string sellOne = BookRow(m_app.controls.back()[36618], 0)[1];
  Send(Order(1804, 2001, "600000", sellOne, 36615, "100"));
  Send(kBuyConfirm);
  ASSERT_EQ(m_sim.RecordLines("trade buy-confirm").size(), 1u);
  for (const char* id : {"1807", "1808"}) {
    TradeRequest request;
    request.pageId = 2605;
    request.instanceId = kTradeOrderFormSimFormInstance;
    request.text = QString::fromStdString("[" + std::to_string(kTradeOrderFormSimFormInstance) +
                                          "]\r\nid=" + id + "\r\nreqctrl=0\r\n");
    ASSERT_EQ(VZSendTradeRequest(request), 1);
  }
  ASSERT_TRUE(vztest::PumpUntil([&] {
    return !m_sim.RecordLines("trade funds").empty() && !m_sim.RecordLines("trade positions").empty();
  }));
  const std::string positions = m_sim.RecordLines("trade positions").back();
  const std::string row = vztest::RecordField(positions, "600000");
  // SHARES@LAST:PROFIT
  const size_t at = row.find('@'), colon = row.find(':');
  ASSERT_TRUE(at != std::string::npos && colon != std::string::npos) << positions;
  const int64_t last = FenOf(row.substr(at + 1, colon - at - 1));
  const int64_t exact = last * 1100 - (1000 * 985 + FenOf(sellOne) * 100 + 500);
  EXPECT_EQ(FenOf(row.substr(colon + 1)), exact) << positions;
  EXPECT_EQ(FenOf(vztest::RecordField(m_sim.RecordLines("trade funds").back(), "profit")), exact);
}

TEST_F(TradeOrderFormSimTest, RefusalsRestingOrdersMarketPriceAndTheRiskWarning) {
  LogIn();
  Send(Lookup(1804, "600000", 4491));
  TradeOrderFormSimControls c = m_app.controls.back();
  const std::string upper = c[36616], lower = c[36617];
  const std::string above = YuanOf(FenOf(upper) + 1);
  struct Case {
    std::string text;
    int id;
  } refusals[] = {
      {Order(1804, 2001, "999999", "1.00", 36615, "100"), 3017},
      {Order(1804, 2001, "600000", above, 36615, "100"), 3018},
      {Order(1804, 2001, "600000", lower, 36615, "150"), 3019},
      {Order(1804, 2001, "600000", upper, 36615, "99999900"), 3019},
      {Order(1805, 2002, "999999", "1.00", 36621, "100"), 3021},
      {Order(1805, 2002, "600000", above, 36621, "100"), 3022},
      {Order(1805, 2002, "600000", lower, 36621, "1001"), 3023},
  };
  for (const Case& r : refusals) {
    Send(r.text);
    EXPECT_EQ(m_app.texts.back().id, r.id) << r.text;
    EXPECT_EQ(m_app.texts.back().type & 0xF0, 16u);
  }
  Send(kSellConfirm);
  EXPECT_EQ(m_app.texts.back().id, 3007);

  // A buy at the lower limit rests with its cash frozen: the quantity the form offers drops.
  Send(Order(1804, 2001, "600000", lower, 36615, "1000"));
  Send(kBuyConfirm);
  const std::vector<std::string> resting = m_sim.RecordLines("trade buy-confirm");
  ASSERT_EQ(resting.size(), 1u);
  EXPECT_EQ(vztest::RecordField(resting[0], "status"), "resting");
  const int64_t frozen =
      FenOf(lower) * 1000 + std::max<int64_t>(500, (FenOf(lower) * 1000 * 3 + 5000) / 10000);
  EXPECT_EQ(FenOf(vztest::RecordField(resting[0], "frozen")), frozen);
  EXPECT_EQ(vztest::RecordField(resting[0], "cash"), "250000.00");
  // Resting sells hold their shares.
  Send(Order(1805, 2002, "600000", upper, 36621, "400"));
  Send(kSellConfirm);
  Send(Lookup(1805, "600000", 4514));
  EXPECT_EQ(m_app.controls.back()[36620], "600\n可卖");

  // Market price: the strategy instead of a price; it fills at sell-1.
  Send(Order(1804, 2001, "600000", "", 36615, "100", "a"));
  EXPECT_EQ(m_app.texts.back().id, 3056);
  EXPECT_NE(m_app.texts.back().text.find("价格：市价\n"), std::string::npos);
  Send(kBuyConfirm);
  EXPECT_EQ(m_app.texts.back().id, 3004);
  EXPECT_EQ(vztest::RecordField(m_sim.RecordLines("trade buy-confirm").back(), "status"), "filled");

  // A code of the risk list is warned of first; the acknowledgement brings the confirmation.
  Send(Lookup(1804, "600036", 4491));
  const std::string riskSellOne = BookRow(m_app.controls.back()[36618], 0)[1];
  Send(Order(1804, 2001, "600036", riskSellOne, 36615, "100"));
  EXPECT_EQ(m_app.texts.back().id, 3047);
  EXPECT_NE(m_app.texts.back().type & 0xF0, 16u);
  Send(kBuyConfirm);
  EXPECT_EQ(m_app.texts.back().id, 3005);
  Send("id=1835\r\n");
  EXPECT_EQ(m_app.texts.back().id, 3016);
  EXPECT_EQ(m_sim.RecordLines("trade risk-ack code=600036").size(), 1u);
  Send(kBuyConfirm);
  EXPECT_EQ(m_app.texts.back().id, 3004);
}

// A fund's price takes three decimals, a stock's two: the exchanges' price steps, 0.001 and 0.01 yuan.
TEST_F(TradeOrderFormSimTest, AFundTakesThreeDecimalsAStockTwo) {
  LogIn();
  struct Case {
    const char* code;
    const char* price;
    int id;
    // The price the confirmation names: a fund's with three decimals.
    const char* shown;
  } cases[] = {
      {"510050", "1.995", 3016, "1.995"},
      {"510050", "1.99", 3016, "1.990"},
      {"600000", "7.855", 3018, ""},
      {"600000", "7.85", 3016, "7.85"},
  };
  for (const Case& c : cases) {
    Send(Order(1804, 2001, c.code, c.price, 36615, "100"));
    EXPECT_EQ(m_app.texts.back().id, c.id) << c.code << " at " << c.price;
    if (c.id == 3016)
      EXPECT_NE(m_app.texts.back().text.find(std::string("价格：") + c.shown + "\n"), std::string::npos)
          << m_app.texts.back().text;
    else
      EXPECT_EQ(m_app.texts.back().text, "委托价格格式错误");
  }
}

// The price look-up reads the typed price at the market's places and answers it as typed: a fund's 1.995
// stays 1.995 (the quantity bought at it), a stock's 7.85 stays 7.85.
TEST_F(TradeOrderFormSimTest, ThePriceLookUpEchoesAFundsThreeDecimals) {
  LogIn();
  struct Case {
    const char* code;
    const char* price;
    long long able;
  } cases[] = {
      // 250000.00 yuan over the price, in lots of 100.
      {"510050", "1.995", 125300},
      {"510050", "2.001", 124900},
      {"600000", "7.85", 31800},
  };
  for (const Case& c : cases) {
    Send(Lookup(1804, c.code, 4491));
    Send("id=1804\r\nreqtype=262144\r\n\r\nctrlcount=1\r\nctrlid_0=2127\r\nctrlvalue_0=" +
         std::string(c.price) + "\r\n\r\nreqctrl=4492\r\n");
    ASSERT_FALSE(m_app.controls.empty());
    EXPECT_EQ(m_app.controls.back()[2127], c.price) << c.code;
    EXPECT_EQ(m_app.controls.back()[36614], std::to_string(c.able) + "\n可买") << c.code << " at " << c.price;
  }
}

// With push ticks the market moves on: resting orders fill at their own price on the tick that reaches them.
class TradeOrderTickTest : public TradeOrderFormSimTest {
 protected:
  int PushIntervalMs() const override { return 20; }
};

TEST_F(TradeOrderTickTest, RestingOrdersFillOnTheTickThatReachesThem) {
  LogIn();
  Send(Lookup(1804, "600000", 4491));
  const std::string sellOne = BookRow(m_app.controls.back()[36618], 0)[1];
  const std::string buyOne = BookRow(m_app.controls.back()[36619], 0)[1];
  // Two ticks under the best ask a buy rests, two over the best bid a sell rests; the day reaches one.
  const std::string low = YuanOf(FenOf(buyOne) - 2), high = YuanOf(FenOf(sellOne) + 2);
  Send(Order(1804, 2001, "600000", low, 36615, "100"));
  Send(kBuyConfirm);
  Send(Order(1805, 2002, "600000", high, 36621, "100"));
  Send(kSellConfirm);
  const std::vector<std::string> booked = m_sim.RecordLines("trade ", "-confirm");
  ASSERT_EQ(booked.size(), 2u);
  int resting = 0;
  for (const std::string& line : booked) resting += vztest::RecordField(line, "status") == "resting" ? 1 : 0;
  ASSERT_GE(resting, 1);
  // The day runs out after its 242 minutes of ticks.
  ASSERT_TRUE(vztest::PumpUntil(
      [&] {
        return !m_sim.RecordLines("trade buy-order").empty() ||
               !m_sim.RecordLines("trade sell-order").empty();
      },
      8000));
  std::vector<std::string> fills = m_sim.RecordLines("trade buy-order");
  for (const std::string& line : m_sim.RecordLines("trade sell-order")) fills.push_back(line);
  for (const std::string& line : fills) {
    EXPECT_EQ(vztest::RecordField(line, "status"), "filled") << line;
    // At the order's own price.
    EXPECT_EQ(vztest::RecordField(line, "fill"), vztest::RecordField(line, "price")) << line;
  }
}

// vz-sim's clock pinned at a moment of the test's own: no deal outside the continuous sessions, where an
// order waits (已报) with the time it was placed, and no order at all on a day the exchanges are closed or
// outside a trading day's order hours (09:15-15:00).
class TradeOrderClockTest : public TradeOrderFormSimTest {
 protected:
  void SetUp() override {
    vztest::TradeSimTest<TradeOrderFormSimAnswerLog>::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartSimAndConnect(kTradeOrderFormSimLedger + "clock " + Moment() + "\n", 20));
  }
  virtual std::string Moment() const = 0;
};

class TradeOrderLunchTest : public TradeOrderClockTest {
  std::string Moment() const override { return "20261228 12:10:00"; }
};

struct ClosedMoment {
  const char* moment;
  const char* text;  // what the refusal says
};

class TradeOrderClosedTest : public TradeOrderClockTest, public testing::WithParamInterface<ClosedMoment> {
  std::string Moment() const override { return GetParam().moment; }
};

TEST_F(TradeOrderLunchTest, ABuyAtSellOneRestsWithTheTimeItWasPlaced) {
  LogIn();
  Send(Lookup(1804, "600000", 4491));
  const std::string sellOne = BookRow(m_app.controls.back()[36618], 0)[1];
  Send(Order(1804, 2001, "600000", sellOne, 36615, "100"));
  Send(kBuyConfirm);
  EXPECT_EQ(m_app.texts.back().id, 3004);
  const std::vector<std::string> booked = m_sim.RecordLines("trade buy-confirm");
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(vztest::RecordField(booked[0], "status"), "resting");
  EXPECT_EQ(vztest::RecordField(booked[0], "time"), "12:10:00");
  // The ticks go on, the lunch break stands: a later lookup finds the order still unfilled.
  Send(Lookup(1804, "600000", 4491));
  EXPECT_TRUE(m_sim.RecordLines("trade buy-order").empty());
}

// A fund's buy at 1.995 holds exactly 100 × 1.995 yuan and the least commission, in whole fen.
TEST_F(TradeOrderLunchTest, AFundsBuyHoldsItsExactCash) {
  LogIn();
  Send(Order(1804, 2001, "510050", "1.995", 36615, "100"));
  Send(kBuyConfirm);
  EXPECT_EQ(m_app.texts.back().id, 3004);
  const std::vector<std::string> booked = m_sim.RecordLines("trade buy-confirm");
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(vztest::RecordField(booked[0], "price"), "1.995");
  EXPECT_EQ(vztest::RecordField(booked[0], "status"), "resting");
  EXPECT_EQ(vztest::RecordField(booked[0], "frozen"), "204.50");
  EXPECT_EQ(vztest::RecordField(booked[0], "cash"), "250000.00");
}

TEST_P(TradeOrderClosedTest, NoOrderIsTakenThatCouldNotBeDealtThatDay) {
  LogIn();
  Send(Lookup(1804, "600000", 4491));
  const std::string sellOne = BookRow(m_app.controls.back()[36618], 0)[1];
  Send(Order(1804, 2001, "600000", sellOne, 36615, "100"));
  EXPECT_EQ(m_app.texts.back().id, 3019);
  EXPECT_NE(m_app.texts.back().text.find(GetParam().text), std::string::npos) << m_app.texts.back().text;
  Send(Order(1805, 2002, "600000", sellOne, 36621, "100"));
  EXPECT_EQ(m_app.texts.back().id, 3023);
  EXPECT_NE(m_app.texts.back().text.find(GetParam().text), std::string::npos) << m_app.texts.back().text;
  EXPECT_TRUE(m_sim.RecordLines("trade buy-confirm").empty());
  EXPECT_TRUE(m_sim.RecordLines("trade sell-confirm").empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, TradeOrderClosedTest,
                         testing::Values(ClosedMoment{"20261227 21:02:00", "非交易日"},
                                         ClosedMoment{"20261228 15:00:01", "非交易时间"},
                                         ClosedMoment{"20261228 21:30:00", "非交易时间"},
                                         ClosedMoment{"20261229 08:50:00", "非交易时间"}));

}  // namespace

// The margin order form of the real program against vz-sim's credit account, reached by taps: 交易 →
// trading login → 更多 → 融资融券 → credit login → the margin menu 2650 → 融资买入. Typing 600000 shows
// the drop-down, then the name, stops, book and 可买量; +0.01 and 1000 shares, 融资买入 asks (1951), the
// panel's 确定 confirms (1955, answered 3004), and the order, over the book's best ask, fills at once: the
// account figures (20111) follow it, the menu's 当日委托 lists it and 委托撤单 no longer; 当日成交 and
// 信用证券 list the day's trades and the credit account's securities with it. On 卖券还款 a tap on the
// collateral grid fills the form. VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"
#include "trade_logins.h"

namespace {

const std::string kOrderLedger = vztest::TradeLedger("credit=1 fund=880001", "answer 1211 file order-book\n");

// Points of the 320 x 480 window: the 交易 tab and the login form, the credit login dialog and its
// answer; on the form (below the 64-point bars) the code field, +0.01, the amount, the submit button and
// the panel's 确定.
const std::string kOrderLogins = vztest::kTradeLogin + vztest::kCreditLogin;

struct MarginRun : vztest::StepsRun {
  MarginRun() : StepsRun("margin_order") {}
  void Go(const std::string& steps, const QStringList& more = {}) {
    StepsRun::Go(kOrderLedger, steps, 220, more);
  }
};

int64_t Fen(const std::string& text) {
  const size_t point = text.find('.');
  if (text.empty() || point == std::string::npos) return -1;
  return std::stoll(text.substr(0, point)) * 100 + std::stoll(text.substr(point + 1));
}

TEST(MarginOrderTest, FinancingBuyFromTheMarginMenu) {
  MarginRun run;
  ASSERT_NO_FATAL_FAILURE(
      run.Go(kOrderLogins + run.Shot("menu") + "tap-text 融资买入\nsettle\n" + run.Shot("form0") +
             "tap 60 85\nsettle\ntype 600\nsettle\n" + run.Shot("dropdown") + "type 000\nsettle\n" +
             run.Shot("form1") + "tap 144 122\nsettle\n" + "tap 85 199\nsettle\ntype 1000\nsettle\n" +
             run.Shot("form2") + "tap 287 251\nsettle\ntap 62 255\nsettle\n" + run.Shot("panel") +
             "tap 95 320\nsettle\n" + run.Shot("done") + "tap 160 261\nsettle\ntap 30 43\nsettle\n" +
             vztest::MenuRowBelow("委托撤单") + "settle\n" + run.Shot("orders") +
             // The day's orders and trades and the credit account's securities, each from the menu.
             "tap 30 43\nsettle\n" + vztest::MenuRowAbove("当日委托") + "settle\n" + run.Shot("dayorders") +
             "tap 30 43\nsettle\n" + vztest::MenuRowBelow("当日成交") + "settle\n" + run.Shot("daytrades") +
             "tap 30 43\nsettle\n" + vztest::MenuRowBelow("信用证券") + "settle\n" + run.Shot("stocks") +
             // 卖券还款: a tap on the collateral grid under the form hands its code over.
             "tap 30 43\nsettle\n" + vztest::MenuRowAbove("卖券还款") + "settle\n" + run.Shot("repay0") +
             "tap 40 378\nsettle\n" + run.Shot("repay1")));

  EXPECT_FALSE(run.sim.RecordLines("trade margin-lookup request=1951 code=600000").empty());
  const std::vector<std::string> orders = run.sim.RecordLines("trade margin-order request=1951 code=600000");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(vztest::RecordField(orders[0], "amount"), "1000");
  EXPECT_EQ(vztest::RecordField(orders[0], "result"), "confirm");
  const int64_t priceFen = Fen(vztest::RecordField(orders[0], "price"));
  // The price the lookup proposed, one step up.
  const std::vector<std::string> lookups =
      run.sim.RecordLines("trade margin-lookup request=1951 code=600000");
  EXPECT_EQ(priceFen, Fen(vztest::RecordField(lookups.back(), "price")) + 1) << orders[0];
  const std::vector<std::string> confirms = run.sim.RecordLines("trade margin-confirm request=1955");
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_EQ(vztest::RecordField(confirms[0], "reqctrl"), "-1");
  EXPECT_EQ(vztest::RecordField(confirms[0], "result"), "booked");
  // The figures before and after the order.
  const std::vector<std::string> funds = run.sim.RecordLines("trade margin-funds");
  ASSERT_GE(funds.size(), 2u);
  EXPECT_EQ(Fen(vztest::RecordField(funds.back(), "liabilities")) -
                Fen(vztest::RecordField(funds.front(), "liabilities")),
            priceFen * 1000);
  EXPECT_EQ(Fen(vztest::RecordField(funds.front(), "safe")) - Fen(vztest::RecordField(funds.back(), "safe")),
            priceFen * 1000);
  EXPECT_NE(confirms[0].find(" filled"), std::string::npos) << confirms[0];
  // The cancel list of the menu lists the day's open orders: three of the six seeded ones are filled, and
  // so is the new one.
  const std::vector<std::string> lists = run.sim.RecordLines("trade margin request=2012");
  ASSERT_FALSE(lists.empty());
  EXPECT_NE(lists.back().find("total=3"), std::string::npos) << lists.back();
  // The day lists from the menu: the orders with the new one, the trades, the credit securities (before
  // the grid under 卖券还款 asks them again).
  const std::vector<std::string> dayOrders = run.sim.RecordLines("trade margin request=2015");
  ASSERT_EQ(dayOrders.size(), 1u);
  EXPECT_EQ(vztest::RecordField(dayOrders[0], "total"), "7") << dayOrders[0];
  EXPECT_FALSE(run.sim.RecordLines("trade margin request=2014 first=0 rows=4 total=4").empty())
      << "the three seeded trades and the new one";
  EXPECT_GE(run.sim.RecordLines("trade margin request=2010 first=0 rows=9 total=9").size(), 2u)
      << "the eight collateral holdings and the 600000 bought";
  EXPECT_FALSE(QImage(QString::fromStdString(run.shots[2])).isNull());
  // The grid under 卖券还款 lists the collateral; a row's code is looked up under 1954.
  EXPECT_FALSE(run.sim.RecordLines("trade margin request=2010").empty());
  const std::vector<std::string> repay = run.sim.RecordLines("trade margin-lookup request=1954 code=");
  ASSERT_FALSE(repay.empty());
  EXPECT_NE(vztest::RecordField(repay.back(), "able"), "0")
      << "the collateral's available shares: " << repay.back();
}

// The drop-down offers the app's whole seed list, the codes made up around the known ones too: a tap on
// 600003 (星辉影视, none of the well-known list) has the trading server look it up and answer its name,
// not "证券代码600003不存在".
TEST(MarginOrderTest, ACodeTheDropDownOffersIsOneTheTradingServerKnows) {
  MarginRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(kOrderLogins + "tap-text 融资买入\nsettle\n" +
                                     "tap 60 85\nsettle\ntype 60000\nsettle\n" + run.Shot("offered") +
                                     "tap-text 星辉影视\nsettle\n" + run.Shot("chosen"),
                                 run.Texts()));
  const std::vector<std::string> lookups =
      run.sim.RecordLines("trade margin-lookup request=1951 code=600003");
  ASSERT_EQ(lookups.size(), 1u) << "the chosen code is looked up once";
  bool named = false;
  for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(run.shots[1] + ".txt"))) {
    named = named || t.text == QStringLiteral("星辉影视");
    EXPECT_FALSE(t.text.contains(QStringLiteral("不存在"))) << t.text.toStdString();
  }
  EXPECT_TRUE(named) << "the form names the stock the server answered";
}

// The market-price box: the switch, the strategy button and its picker (the credit market types of the
// menu's answer, market 0's three), its second row picked by a tap and 确定; the order names the
// strategy's key, and the confirm books it.
TEST(MarginOrderTest, AMarketPriceOrderTakesTheStrategyPickedOnThePicker) {
  MarginRun run;
  ASSERT_NO_FATAL_FAILURE(
      run.Go(kOrderLogins + "tap-text 融资买入\nsettle\n" + "tap 60 85\nsettle\ntype 600000\nsettle\n" +
                 run.Shot("looked") + "tap 22 283\nsettle\ntap 138 283\nsettle\n" + run.Shot("picker") +
                 "tap 160 349\nsettle\ntap 246 446\nsettle\n" + run.Shot("picked") +
                 "tap 85 199\nsettle\ntype 1000\nsettle\n" + run.Shot("typed") +
                 "tap 287 251\nsettle\ntap 62 255\nsettle\n" + run.Shot("panel") + "tap 95 320\nsettle\n",
             run.Texts()));
  const std::vector<std::string> orders = run.sim.RecordLines("trade margin-order request=");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(vztest::RecordField(orders[0], "strategy"), "1") << orders[0];
  const std::vector<std::string> confirms = run.sim.RecordLines("trade margin-confirm request=");
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_EQ(vztest::RecordField(confirms[0], "result"), "booked") << confirms[0];
  // The wheel showed market 0's three strategies; the button kept the pick while the amount's answer came.
  bool offered = false;
  for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(run.dir.File("picker.png.txt"))))
    offered = offered || t.text == QStringLiteral("本方最优价格");
  EXPECT_TRUE(offered);
  bool kept = false;
  for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(run.dir.File("typed.png.txt"))))
    kept = kept || t.text == QStringLiteral("对手方最优价格");
  EXPECT_TRUE(kept) << "the strategy button's title after the amount";
}

}  // namespace

// Direct repayment in the real program against vz-sim: after the trading login and the credit login from
// 更多 → 融资融券, the menu 2650 → 直接还款 shows the balance and the debt; the total-owed button copies
// the total (more than the balance, so the broker refuses it); 1000 → 直接还款 → "直接还款确认" → 确定
// repays it and the page asks again, owing 1000 less; then 委托撤单 (2655): a tapped order row goes to
// the server, whose confirmation's 确定 sends the cancel; a second cancel of the visit asks in one dialog
// as the first did. VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "trade_logins.h"

namespace {

const std::string kRepayLedger = vztest::TradeLedger("credit=1 fund=880001 position=600000:1000:9.50");

// Points of the 320 x 480 window: the 交易 tab and the login form; the trading home's 更多 tab, its row
// 融资融券, the credit login dialog and its answer, which opens the margin menu.
const std::string kRepayLogins = vztest::kTradeLogin + vztest::kCreditLogin;
constexpr char kRepaySettle[] = "settle\n";

using vztest::Has;

TEST(MarginRepayTest, ARepaymentLowersTheDebtAndAnOrderRowIsCancelledOnTheServersConfirm) {
  vztest::StepsRun run("margin");
  // The total-owed button, the amount field and the 直接还款 button of the form.
  ASSERT_NO_FATAL_FAILURE(run.Go(
      kRepayLedger,
      kRepayLogins + vztest::MenuRowBelow("直接还款") + kRepaySettle + run.Shot("repay") +
          "tap 202 176\nsettle\n" + run.Shot("repay_filled") + "tap 160 247\n" + kRepaySettle +
          "tap-text 确定\n" + kRepaySettle +
          "tap 230 207\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
          "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
          "type 1000\nsettle\ntap 287 251\nsettle\ntap 160 240\n" +
          kRepaySettle + "tap-text 确定\n" + kRepaySettle + "tap-text 确定\n" + kRepaySettle +
          run.Shot("repaid") +
          // Back to the menu, 委托撤单: the first order row, the server's confirm, its 确定 and the result's.
          "tap 30 42\n" + kRepaySettle + vztest::MenuRowAbove("委托撤单") + kRepaySettle +
          run.Shot("orders") + "tap 40 124\n" + kRepaySettle + run.Shot("asked") + "tap-text 确定\n" +
          kRepaySettle + "tap-text 确定\n" + kRepaySettle +
          // The next order row, cancelled the same way.
          "tap 40 124\n" + kRepaySettle + run.Shot("asked_again") + "tap-text 确定\n" + kRepaySettle +
          "tap-text 确定\n" + kRepaySettle,
      150, {"--shot-texts", QString::fromStdString(run.dir.File("end.txt"))}));
  const vztest::SimProcess& sim = run.sim;

  const std::vector<std::string> balances = sim.RecordLines("trade repay-balance ");
  ASSERT_GE(balances.size(), 2u) << "the page asks again after the repayment";
  const std::string owed = balances.front().substr(balances.front().find("owed=") + 5);
  const std::string total = owed.substr(0, owed.find(' '));
  const std::vector<std::string> submits = sim.RecordLines("trade repay-submit ");
  EXPECT_TRUE(Has(submits, "amount=" + total)) << "the copied total goes out";
  EXPECT_TRUE(Has(submits, "amount=1000\n") || Has(submits, "amount=1000"));
  EXPECT_TRUE(Has(sim.RecordLines("trade repay-confirm "), "fen=100000"));
  // The order cancel: the tapped row goes to the server at once, its confirm sends 2013.
  EXPECT_TRUE(Has(sim.RecordLines("trade margin "), "request=2012 first=0"));
  EXPECT_TRUE(Has(sim.RecordLines("trade margin-cancel "), "index=0"));
  // The first open order of the day: the list holds none that is filled or cancelled.
  const std::vector<std::string> cancels = sim.RecordLines("trade margin-cancel-confirm ");
  EXPECT_TRUE(Has(cancels, "number=50000"));
  EXPECT_EQ(cancels.size(), 2u);
  // Each cancel's question in one dialog: once, with no "信息提示" alert over it.
  for (const char* shot : {"asked.png.txt", "asked_again.png.txt"}) {
    const std::string drawn = vztest::ReadWholeFile(run.dir.File(shot));
    EXPECT_EQ(vztest::CountOf(drawn, "确认撤单"), 1) << shot << "\n" << drawn;
    EXPECT_EQ(drawn.find("信息提示"), std::string::npos) << shot << "\n" << drawn;
  }
}

}  // namespace

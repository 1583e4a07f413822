// The quote-repo pages of the real program against vz-sim's ledger, reached by taps from the trading tab:
// after a login, 更多 → 报价回购 opens the menu 3020. 报价回购买入: a product row of the grid fills the form
// (2001 lookup), an amount and 买入 ask (2001, reqctrl 5113), the "报价委托确认" alert's 确定 commits
// (2003, answered 3004) and the page asks again; 当日委托 lists the order; 撤单 → the row → its confirm
// → 确定 cancels it and the list leaves it out; 历史委托 asks for yesterday to today.
#include <gtest/gtest.h>

#include <QDate>

#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

const std::string kQuoteRepoLedger = vztest::TradeLedger();

// Points of the 320 x 480 window: the trading tab, the login form, the trading home's 更多 tab; the more
// page's 报价回购 row and the menu's rows by their titles (the menu's second group after a drag to its
// end, the first after a drag back); the form's fields, a list's first row, the bar's back button.
const std::string kQuoteRepoLogIn = vztest::kTradeLogin + vztest::kTradeMoreTab;
constexpr char kQuoteRepoSettle[] = "settle\n";
constexpr char kQuoteRepoBack[] = "tap 30 43\nsettle\n";

std::string QuoteRepoMenuRow(const std::string& title, bool secondGroup) {
  return std::string(secondGroup ? "drag 160 360 160 100 300\n" : "drag 160 100 160 360 300\n") +
         "settle\ntap-text " + title + "\n" + kQuoteRepoSettle;
}

struct RepoRun : vztest::StepsRun {
  RepoRun() : StepsRun("repo") {}
  void Go(const std::string& steps) { StepsRun::Go(kQuoteRepoLedger, steps, 200); }
};

TEST(QuoteRepoTest, BuyFromTheProductListThenDayOrdersThenCancel) {
  RepoRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(
      std::string(kQuoteRepoLogIn) + vztest::MoreMenuEndRow("报价回购") + run.Shot("menu") +
      QuoteRepoMenuRow("报价回购买入", false) + run.Shot("product") +
      // The first product (auto-renewal offered: the date overlay opens; its 确 定 keeps the date).
      "tap 160 341\n" + kQuoteRepoSettle + run.Shot("filled") + "tap 265 193\nsettle\n" +
      run.Shot("renewal") + "tap 143 151\ntype 10000\ntap 287 251\nsettle\ntap 160 257\n" + kQuoteRepoSettle +
      run.Shot("confirm") + "tap-text 确定\n" + kQuoteRepoSettle + run.Shot("done") +
      "tap-text 确定\nsettle\n" + kQuoteRepoBack + QuoteRepoMenuRow("当日委托", true) +
      run.Shot("day_orders") + kQuoteRepoBack + QuoteRepoMenuRow("撤单", false) + "tap 160 122\n" +
      kQuoteRepoSettle + run.Shot("cancel_confirm") + "tap-text 确定\n" + kQuoteRepoSettle +
      run.Shot("cancelled") + "tap-text 确定\n" + kQuoteRepoSettle + kQuoteRepoBack +
      QuoteRepoMenuRow("历史委托", true) + run.Shot("history")));
  const QDate today = QDate::currentDate();
  const std::string end = today.addYears(1).addDays(-1).toString("yyyyMMdd").toStdString();
  auto one = [&run](const std::string& line) { EXPECT_EQ(run.sim.RecordLines(line).size(), 1u) << line; };
  EXPECT_FALSE(run.sim.RecordLines("trade repo-lookup code=205001").empty());
  one("trade repo-buy code=205001 amount=10000 auto=1 end=" + end);
  one("trade repo-commit code=205001 amount=10000.00 contract=");
  EXPECT_FALSE(run.sim.RecordLines("trade repo-list id=2008 rows=1").empty()) << "当日委托 lists the order";
  one("trade repo-cancel code=205001 contract=");
  const std::vector<std::string> cancellable = run.sim.RecordLines("trade repo-list id=2038");
  ASSERT_GE(cancellable.size(), 2u);
  EXPECT_NE(cancellable.front().find("rows=1"), std::string::npos) << cancellable.front();
  EXPECT_NE(cancellable.back().find("rows=0"), std::string::npos) << "the cancelled order leaves the list";
  const std::string range = " from=" + today.addDays(-1).toString("yyyyMMdd").toStdString() +
                            " to=" + today.toString("yyyyMMdd").toStdString();
  EXPECT_FALSE(run.sim.RecordLines("trade repo-list id=2040 rows=2" + range).empty())
      << "历史委托: yesterday's order and today's";
}

}  // namespace

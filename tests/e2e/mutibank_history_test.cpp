// The multi-bank histories and account funds in the real program against vz-sim's ledger: after the
// trading login, 更多 → 多银行资金管理 → 银证转账流水 shows today's transfers of the first fund account; the
// start date goes a month back on the date wheel, the second account is taken on the account wheel and
// the search brings that account's rows; an end before the start gives the tip and sends nothing. Shown
// again, an untouched search lists today's 25 transfers 20 at a time and a pull asks the next page by
// reqctrl 5100. 帐户资金汇总 ends its grid with the totals row.
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>

#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "trade_logins.h"

namespace {

const std::string kMutibankHistoryLedger = vztest::TradeLedger(
    "fund=880001",
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
    "trade-fund-account 880001 880001 人民币 main\n"
    "trade-fund-account 880001 880001-1 人民币 bank=建设银行 balance=5000.50 available=4500.25\n"
    "trade-fund-account 880001 880001-2 港币 balance=20000.00 available=20000.00\n"
    "trade-fund-records 880001 yzzz 25\n"
    "trade-fund-records 880001 yzzz 4 days=20 fund=1\n");

// Points of the 320 x 480 window.
const std::string& kMutibankHistoryLogin = vztest::kTradeLogin;
const std::string kMutibankHistoryMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("多银行资金管理");
// Back from a multi-bank page lands on the 更多 page (the pages share the menu's stack level).
constexpr char kMutibankHistoryBack[] = "tap 30 42\nsettle\n";
const std::string kMenuAgain = vztest::MoreMenuEndRow("多银行资金管理");
constexpr char kStart[] = "tap 106 88\nsettle\n";
constexpr char kEnd[] = "tap 250 88\nsettle\n";
constexpr char kAccount[] = "tap 130 128\nsettle\n";
constexpr char kSearch[] = "tap 266 128\nsettle\n";
constexpr char kTipOk[] = "tap-text 确定\nsettle\n";
constexpr char kOk[] = "tap 265 193\nsettle\n";
// The wheels' middle rows: a notch away from the user turns the month (or the account row) one back,
// one towards the user one on.
constexpr char kMonthBack[] = "wheel 175 323 120\nsettle\n";
constexpr char kYearBack[] = "wheel 80 323 120\nsettle\n";
constexpr char kNextAccount[] = "wheel 160 323 -120\nsettle\n";
// Slow drags of the fixed column, inside the rows, to the last of the 20, then a pull past them.
constexpr char kMutibankHistoryPull[] =
    "drag 40 395 40 200 400\ndrag 40 395 40 200 400\ndrag 40 395 40 200 400\ndrag 40 395 40 200 400\n"
    "settle\ndrag 40 395 40 200 1000\nsettle\ndrag 40 395 40 200 1500\nsettle\n";

std::string Step(const std::string& text) {
  return vztest::MoreMenuTopRow(text);
}

int Count(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) ++n;
  return n;
}

std::string Day(const QDate& date) {
  return date.toString("yyyyMMdd").toStdString();
}

TEST(MutiBankHistoryTest, TodaysRowsThenAMonthOfTheSecondAccountThenPagesAndTotals) {
  vztest::StepsRun run("mutibank_history");
  const QDate today = QDate::currentDate();
  // The month wheel alone stays in the year: in January the year goes back too.
  const QDate monthBack = today.addMonths(-1);
  const std::string back = std::string(kMonthBack) + (today.month() == 1 ? kYearBack : "");
  const std::string steps = std::string(kMutibankHistoryLogin) + kMutibankHistoryMenu + Step("银证转账流水") +
                            run.Shot("today") +
                            // A month back on the start, the second account, search.
                            kStart + back + run.Shot("dates") + kOk + kAccount + kNextAccount +
                            run.Shot("accounts") + kOk + kSearch + run.Shot("found") +
                            // The end a year back, before the start: refused.
                            kEnd + kYearBack + kOk + kSearch + run.Shot("refused") + kTipOk +
                            // Shown again: an untouched search, then a pull for the next page.
                            kMutibankHistoryBack + kMenuAgain + Step("银证转账流水") + kSearch +
                            kMutibankHistoryPull + run.Shot("pulled") + kMutibankHistoryBack + kMenuAgain +
                            vztest::MoreMenuEndRow("帐户资金汇总") + run.Shot("totals");
  ASSERT_NO_FATAL_FAILURE(run.Go(kMutibankHistoryLedger, steps, 280));

  const std::vector<std::string> lines = run.sim.RecordLines("trade mutibank-");
  const std::string t = Day(today);
  // The grid's own list on each showing and the untouched search: today's rows of the first account.
  EXPECT_EQ(Count(lines, "trade mutibank-records id=20015 total=25 first=0 rows=20 from=" + t + " to=" + t +
                             " fund=0"),
            3);
  EXPECT_GE(Count(lines, "trade mutibank-accounts id=20014 accounts=3"), 2);
  // The search: a month of the second account.
  EXPECT_EQ(Count(lines, "trade mutibank-records id=20015 total=4 first=0 rows=20 from=" + Day(monthBack) +
                             " to=" + t + " fund=1"),
            1);
  // The untouched search's next page by the pull.
  EXPECT_EQ(Count(lines, "trade mutibank-records id=20015 total=25 first=20 rows=20 turn"), 1);
  EXPECT_EQ(Count(lines, "id=20015"), 5) << "the refused range sent nothing";
  EXPECT_EQ(Count(lines, "trade mutibank-funds rows=3"), 1);
  run.sim.Stop();

  // The refusal's tip box ("查询日期不合法") in the window's middle.
  const QImage refused = run.Picture("refused");
  ASSERT_FALSE(refused.isNull());
  auto navy = [](const QColor& c) { return c.blue() > c.red() + 20 && c.red() < 70; };
  EXPECT_GT(vztest::CountPixelsWhere(refused, QRect(40, 200, 240, 20), navy), 2000);
  EXPECT_LT(vztest::CountPixelsWhere(run.Picture("found"), QRect(40, 200, 240, 20), navy), 200);
  for (const char* shot : {"today", "dates", "accounts", "pulled", "totals"})
    EXPECT_FALSE(run.Picture(shot).isNull()) << shot;
}

}  // namespace

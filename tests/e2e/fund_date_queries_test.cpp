// The fund menu's date-range pages in the real program against vz-sim: after the trading login, 更多 →
// 开放式基金 → 明细查询 (2649) and 历史成交 (2640) ask for this month on appearing and on 查询.
// VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

const std::string kFundDateQueriesLedger =
    vztest::TradeLedger("credit=1 fund=880001",
                        "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
                        "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n");

constexpr char kFundDateQueriesSettle[] = "settle\n";

// The fund menu's date-range pages: 明细查询 (2649) and 历史成交 (2640) ask for this month at once and
// again on 查询.
TEST(FundDateQueriesTest, TheFundMenusHistoryAndDetailAskTheirMonth) {
  vztest::StepsRun run("fund");
  const std::string steps =
      vztest::kTradeLogin + vztest::kTradeMoreTab + vztest::MoreMenuTopRow("开放式基金") +
      vztest::MenuRowBelow("明细查询") + kFundDateQueriesSettle + "tap-text 查询\n" + kFundDateQueriesSettle +
      run.Shot("detail") + "tap-text 返回\n" + kFundDateQueriesSettle + vztest::MenuRowBelow("历史成交") +
      kFundDateQueriesSettle + "tap-text 查询\n" + kFundDateQueriesSettle + run.Shot("trades");
  ASSERT_NO_FATAL_FAILURE(run.Go(kFundDateQueriesLedger, steps, 90));
  const vztest::SimProcess& sim = run.sim;

  // The grid's own request on appearing, then the page's on 查询.
  EXPECT_GE(sim.RecordLines("trade fund-history-detail").size(), 2u);
  const std::vector<std::string> month = sim.RecordLines("trade fund-trades ");
  ASSERT_GE(month.size(), 2u);
  EXPECT_NE(month.back().find("01 to="), std::string::npos)
      << month.back() << ": from the first of the month";
}

}  // namespace

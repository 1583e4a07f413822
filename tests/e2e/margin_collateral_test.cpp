// The margin menu of the real program against vz-sim: after the trading login and the credit login from
// 更多 → 融资融券, the menu 2650 → 担保品转入: a tapped grid row fills the form, 100 → 担保品转入 →
// "担保品转入确认" → 确定 books the transfer; 担保品划转撤单 (2670) lists it, a tap → its confirm → 确定
// cancels it (1965) and the list is empty again; 退出登录 logs out to 2602. VZ_TRADE_SHOTS keeps the
// pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

constexpr char kLedger[] =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "trade-branch 0 \"上海浦东营业部\"\n"
    "trade-account-type 0 \"资金账号\"\n"
    "trade-account 880001 branch=0 type=0 password=246810 credit=1 mobile=13800000000 fund=880001 "
    "cash=250000.00 position=600000:1000:9.50\n";

// Points of the 320 x 480 window: the 交易 tab and the login form; the trading home's 更多 tab, its row
// 融资融券, the credit login dialog and its answer, which opens the margin menu.
const std::string kLogins =
    std::string(
        "tap 224 455\nsettle\nwait 500\nsettle\n"
        "tap 200 160\ntype 880001\ntap 200 203\ntype 246810\ntap 160 310\nsettle\nwait 1500\nsettle\n") +
    vztest::kTradeMoreTab + vztest::MoreMenuEndRow("融资融券") +
    "tap 190 120\ntype 880001\ntap 190 155\ntype 246810\ntap 49 185\ntap 220 220\nsettle\nwait 1500\nsettle\n"
    "tap 160 275\nsettle\nwait 1000\nsettle\n";
constexpr char kSettle[] = "settle\nwait 1200\nsettle\n";
// The margin menu dragged to its end, where the collateral and repayment rows stand below the order rows.
constexpr char kMenuEnd[] = "drag 160 400 160 80 300\nsettle\nwait 600\nsettle\n";

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

TEST(MarginCollateralTest, ATransferInIsListedCancelledAndTheLogoutLeavesTrading) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(kLedger));
  ASSERT_TRUE(ports);
  const std::string menu = dir.File("menu.png"), form = dir.File("form.png"), filled = dir.File("filled.png"),
                    done = dir.File("done.png"), listed = dir.File("listed.png"),
                    emptied = dir.File("emptied.png"), out = dir.File("out.png");
  const std::string steps =
      kLogins + "shot " + menu + "\n" + std::string(kMenuEnd) + "tap-text 担保品转入\n" + kSettle + "shot " +
      form +
      // The first row of the grid under the form, then the quantity.
      "\ntap 40 289\n" + kSettle + "tap 130 123\ntype 100\nsettle\nshot " + filled + "\ntap 160 217\n" +
      kSettle + "tap-text 确定\n" + kSettle + "wait 1500\nsettle\nshot " + done +
      // The result's tip, then back to the menu.
      "\ntap-text 确定\n" + kSettle + "tap 30 42\n" + kSettle + kMenuEnd +
      std::string("tap-text 担保品划转撤单\n") + kSettle + "shot " + listed + "\ntap 40 124\n" + kSettle +
      "tap-text 确定\n" + kSettle + "wait 1500\nsettle\ntap-text 确定\n" + kSettle + "shot " + emptied +
      "\ntap 30 42\n" + kSettle + "tap 45 42\n" + kSettle + "shot " + out + "\n";
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  QDir().mkpath(QString::fromStdString(dir.File("app")));
  vztest::ProgramProcess app(dir.File("app"), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "160", "--shot", "2790", QString::fromStdString(dir.File("end.png")),
                         "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(app.WaitForEnd(220000));
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {menu, form, filled, done, listed, emptied, out})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/collateral_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();

  EXPECT_TRUE(Has(sim.RecordLines("trade credit-login "), "result=accepted"));
  EXPECT_FALSE(sim.RecordLines("trade margin-market-types").empty())
      << "the menu asks for the market-order types";
  const std::vector<std::string> lists = sim.RecordLines("trade margin ");
  EXPECT_TRUE(Has(lists, "request=20110 first=0 rows=1 total=1")) << "the ordinary positions under the form";
  EXPECT_TRUE(Has(sim.RecordLines("trade collateral-lookup "), "in code=600000 movable=1000"));
  EXPECT_TRUE(Has(sim.RecordLines("trade collateral-submit "), "in code=600000 shares=100"));
  EXPECT_TRUE(Has(sim.RecordLines("trade collateral-confirm "), "in code=600000 shares=100 contract=70001"));
  EXPECT_TRUE(Has(lists, "request=1963 first=0 rows=1 total=1")) << "2670 lists the transfer";
  EXPECT_TRUE(
      Has(sim.RecordLines("trade collateral-cancel "), "contract=70001 code=600000 result=cancelled"));
  EXPECT_TRUE(Has(lists, "request=1963 first=0 rows=0 total=0")) << "the cancelled transfer is gone";
  EXPECT_FALSE(sim.RecordLines("trade logout ").empty()) << "退出登录 sends the logout";
  EXPECT_NE(app.Said().indexOf("GoToPageWithId 2602"), -1) << app.Said().toStdString();
  EXPECT_FALSE(QImage(QString::fromStdString(listed)).isNull());
}

}  // namespace

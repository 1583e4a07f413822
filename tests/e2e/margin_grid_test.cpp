// The margin grid of the real program against vz-sim's credit accounts: after the trading login and the
// credit login from 更多 → 融资融券, 融资标的 (2652) lists the first 20 financing targets; a pull past the
// last row asks for rows 21-40 (36694=20); a sideways drag comes to rest; a row tap opens 2651 with that
// row's code; the list page 2667 lists the credit account's collateral. VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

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
    "cash=250000.00\n";

// Points of the 320 x 480 window: the 交易 tab and the login form; the trading home's 更多 tab, its row
// 融资融券, the credit login dialog and its answer.
const std::string kLogins =
    std::string("tap 224 455\nsettle\nwait 500\nsettle\n"
                "tap 200 160\ntype 880001\ntap 200 203\ntype 246810\ntap 160 310\nsettle\nwait 1500\nsettle\n") +
    vztest::kTradeMoreTab + vztest::MoreMenuEndRow("融资融券") +
    "tap 190 120\ntype 880001\ntap 190 155\ntype 246810\ntap 49 185\ntap 220 220\nsettle\nwait 1500\nsettle\n"
    // The 确定 of the credit login's text.
    "tap 160 275\nsettle\nwait 500\nsettle\n";
constexpr char kOpenTargets[] = "open 2652\nsettle\nwait 1500\nsettle\n";
// Slow drags up to the last of the 20 rows, then a pull past them.
constexpr char kPullPastTheEnd[] =
    "drag 40 390 40 130 400\ndrag 40 390 40 130 400\ndrag 40 390 40 130 400\nwait 500\n"
    "drag 40 390 40 110 1000\nsettle\nwait 1500\nsettle\n";

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

TEST(MarginGridTest, TargetsPageTurnSlideAndATapOpensTheOrderPageWithTheCode) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(kLedger));
  ASSERT_TRUE(ports);
  const std::string first = dir.File("first.png"), paged = dir.File("paged.png"), side = dir.File("side.png"),
                    tapped = dir.File("tapped.png"), list = dir.File("list.png");
  vztest::WriteSteps(dir.File("steps.txt"),
                     kLogins + kOpenTargets + "shot " + first + "\n" + kPullPastTheEnd +
                         "shot " + paged + "\ndrag 250 250 60 250 600\nsettle\nwait 800\nsettle\nshot " +
                         side + "\ntap 40 200\nsettle\nwait 1000\nsettle\nshot " + tapped +
                         "\nopen 2667\nsettle\nwait 1500\nsettle\nshot " + list + "\n");
  QDir().mkpath(QString::fromStdString(dir.File("app")));
  vztest::ProgramProcess app(dir.File("app"), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "90", "--shot", "2790", QString::fromStdString(dir.File("end.png")),
                         "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(app.WaitForEnd(150000));
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {first, paged, side, tapped, list})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/margin_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));

  EXPECT_TRUE(Has(sim.RecordLines("trade credit-login "), "result=accepted"));
  const std::vector<std::string> lists = sim.RecordLines("trade margin ");
  EXPECT_TRUE(Has(lists, "request=1986 first=0 rows=20 total=45")) << "the first page after the credit login";
  EXPECT_TRUE(Has(lists, "request=1986 first=20 rows=20 total=45")) << "the pull asked for the next page";
  EXPECT_FALSE(Has(lists, "result=no-credit-login"));
  // The list page of stocks to sell on lending asks its whole list.
  EXPECT_TRUE(Has(lists, "request=2010 first=0 rows=8 total=8")) << "the list page 2667";
  const QString said = app.Said();
  const QRegularExpression opened(QStringLiteral("GoToPageWithId 2651 \\{\"RZRQ_FUNDCODE\":\"(\\d{6})\"\\}"));
  const QRegularExpressionMatch match = opened.match(said);
  ASSERT_TRUE(match.hasMatch()) << said.toStdString();
  EXPECT_FALSE(QImage(QString::fromStdString(paged)).isNull());
}

}  // namespace

// The new-share allotments of the real program against vz-sim's ledger: after the trading login from the
// 交易 tab, 查询 → 新股配号 lists the account's first 40 subscriptions in columns as wide as their texts; a
// pull past the last row asks for rows 41-80; a sideways drag comes to rest on a column; a row tap sends
// nothing; once the broker dropped the session the next page turn blanks the grid with two tips, and the
// trading login page opens 2.0 s later; it logs in again and 中签查询 lists the won lots. VZ_TRADE_SHOTS
// keeps the pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

const std::string kNewShareGridLedger = vztest::TradeLedger("fund=880001");

// Points of the 320 x 480 window: the 交易 tab, the account and password fields, 登录.
const std::string& kNewShareGridLogin = vztest::kTradeLogin;
// The trading home's 查询 tab, then its row 新股配号.
constexpr char kOpenAllotments[] = "tap 240 85\nsettle\ntap 160 331\nsettle\n";
// The 确定 of the two tips, one over the other.
constexpr char kCloseTwoTips[] = "tap 160 261\nsettle\ntap 160 261\nsettle\n";
// The same tab, then its row 中签查询.
constexpr char kOpenWins[] = "tap 240 85\nsettle\ntap 160 375\nsettle\n";
// Five slow drags up to the last rows of the 40, then a pull past them.
constexpr char kNewShareGridPullPastTheEnd[] =
    "drag 40 390 40 130 400\ndrag 40 390 40 130 400\ndrag 40 390 40 130 400\ndrag 40 390 40 130 400\n"
    "drag 40 390 40 130 400\nsettle\ndrag 40 390 40 110 1000\nsettle\n";

using vztest::Has;

int Dark(const QImage& image, const QRect& area) {
  return vztest::CountPixelsWhere(image, area, [](const QColor& c) { return c.lightness() < 90; });
}

TEST(NewShareGridTest, AllotmentsPageTurnSnapAndTheLostSession) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(kNewShareGridLedger));
  ASSERT_TRUE(ports);
  const std::string rest = dir.File("rest.png"), paged = dir.File("paged.png"), side = dir.File("side.png"),
                    lost = dir.File("lost.png"), login = dir.File("login.png"), wins = dir.File("wins.png"),
                    tapped = dir.File("tapped.png"), dropped = dir.File("dropped");
  // After the tap the steps wait while the test drops the session; then a pull back to the first page.
  vztest::WriteSteps(dir.File("steps.txt"), std::string(kNewShareGridLogin) + kOpenAllotments + "shot " +
                                                rest + "\n" + kNewShareGridPullPastTheEnd + "shot " + paged +
                                                "\ndrag 250 250 60 250 600\nsettle\nshot " + side +
                                                "\ntap 160 200\nsettle\nshot " + tapped +
                                                "\n"
                                                // The test drops the session from outside meanwhile: the
                                                // app sees nothing of it until the pull, so the steps
                                                // wait for the file the test makes once it has.
                                                "wait-file 60000 " +
                                                dropped +
                                                "\n"
                                                "drag 40 130 40 390 1000\nsettle\nshot " +
                                                lost + "\nsettle\nshot " + login + "\n" + kCloseTwoTips +
                                                kOpenWins + "shot " + wins + "\n");
  QDir().mkpath(QString::fromStdString(dir.File("app")));
  vztest::ProgramProcess app(dir.File("app"), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "150", "--shot", "2790", QString::fromStdString(dir.File("end.png")),
                         "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(
      vztest::PumpUntil([&] { return !sim.RecordLines("trade new-shares ", "first=40").empty(); }, 90000))
      << "no second page";
  // The sideways drag and the tap come first: the picture after the tap's settle.
  ASSERT_TRUE(vztest::PumpUntil([&] { return QFileInfo::exists(QString::fromStdString(tapped)); }, 60000))
      << "no tap";
  const std::vector<std::string> beforeDrop = sim.RecordLines("trade new-shares ");
  ASSERT_TRUE(sim.Control("trade-drop 880001"));
  vztest::WriteWholeFile(dropped, "");
  ASSERT_TRUE(app.WaitForEnd(180000));
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();

  ASSERT_EQ(beforeDrop.size(), 2u) << "the first page, the second; the tap asked for nothing";
  EXPECT_TRUE(Has(beforeDrop, "request=20504 first=0 rows=40 total=95"));
  EXPECT_TRUE(Has(beforeDrop, "request=20504 first=40 rows=40 total=95"));
  // The login page logged in again by itself; 中签查询 then lists the winning lots.
  const std::vector<std::string> shares = sim.RecordLines("trade new-shares ");
  ASSERT_EQ(shares.size(), 3u);
  EXPECT_NE(shares[2].find("request=20505 first=0 rows="), std::string::npos) << shares[2];
  EXPECT_TRUE(Has(sim.RecordLines("trade no-session "), "request=20504")) << "the pull after the drop";
  // Two tips (the grid's own and the server's text), then the login page.
  const QString said = app.Said();
  const qsizetype drop = said.indexOf("ui: ShowTip", said.lastIndexOf("GoToPageWithId 2613"));
  ASSERT_GE(drop, 0) << said.toStdString();
  const qsizetype second = said.indexOf("ui: ShowTip", drop + 1);
  ASSERT_GT(second, drop) << "two tips";
  EXPECT_GT(said.indexOf("GoToPageWithId 2602", second), second) << "the login page after the tips";
  sim.Stop();

  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {rest, paged, side, lost, login, wins})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/new_share_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  const QImage restImage(QString::fromStdString(rest)), pagedImage(QString::fromStdString(paged)),
      sideImage(QString::fromStdString(side)), lostImage(QString::fromStdString(lost));
  ASSERT_FALSE(restImage.isNull());
  ASSERT_FALSE(pagedImage.isNull());
  ASSERT_FALSE(sideImage.isNull());
  ASSERT_FALSE(lostImage.isNull());
  const QRect body(0, 104, 320, 280), titles(0, 64, 320, 40);
  EXPECT_GT(Dark(restImage, body), 2000) << "rows show";
  EXPECT_GT(Dark(restImage, titles), 300) << "titles show";
  EXPECT_NE(pagedImage.copy(body), restImage.copy(body)) << "rows 41-80 in place of 1-40";
  EXPECT_NE(sideImage.copy(QRect(90, 64, 230, 320)), pagedImage.copy(QRect(90, 64, 230, 320)))
      << "the columns moved";
  EXPECT_EQ(sideImage.copy(QRect(0, 104, 60, 280)), pagedImage.copy(QRect(0, 104, 60, 280)))
      << "the first column stays";
  // Under the tips' shade: the rows below the no-rows notice (y 104-144) hold no text.
  auto text = [](const QColor& c) { return c.lightness() < 40; };
  EXPECT_LT(vztest::CountPixelsWhere(lostImage, QRect(0, 148, 320, 30), text), 20)
      << "the lost session blanked the rows";
  EXPECT_GT(vztest::CountPixelsWhere(lostImage, QRect(60, 104, 200, 40), text), 100) << "the no-rows notice";
  const QImage winsImage(QString::fromStdString(wins));
  ASSERT_FALSE(winsImage.isNull());
  auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
  EXPECT_GT(vztest::CountPixelsWhere(winsImage, QRect(0, 104, 320, 280), red), 0) << "no red won lots";
}

}  // namespace

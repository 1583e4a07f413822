// The trading login page of the real program against vz-sim's ledger, reached by a tap on the 交易 tab:
// the server's branch fills the branch row, the demo account and its password typed into the form log in
// with the page's 9-field block and the trading home opens on its positions page; a wrong password gets
// vz-sim's refusal shown and the form stays; with "保存账号" on, the next start offers the account; the
// broker's tips after a login open their pop-up over the trading home; a session the broker lost brings
// the login page back, which logs in again by itself once; a dropped connection logs in again by itself
// without a page switch.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <map>

#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "text_fit.h"
#include "trade_logins.h"

namespace {

// A registered app user whose account is a mobile number (no binding asked), and the trading ledger.
constexpr char kTradeLoginPageLedger[] =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "trade-branch 0 \"上海浦东营业部\"\n"
    "trade-branch 1 \"深圳福田营业部\"\n"
    "trade-account-type 0 \"资金账号\"\n"
    "trade-account-type 1 \"上海A股\"\n"
    "trade-account 880001 branch=0 type=0 password=246810 mobile=13800000000 fund=880001 cash=250000.00\n";

// Points of the 320 x 480 window: the trading tab, the account and trade-password fields (each typed on
// the app's keyboard and closed by its Done key), the login button.
using vztest::kTradeTab;
constexpr char kAccountField[] = "tap 200 160\nsettle\n";
const std::string kAccount = vztest::KeyboardTyped(200, 160, "880001");
std::string Password(const std::string& digits) {
  return vztest::KeyboardTyped(200, 203, digits);
}
constexpr char kLoginButton[] = "tap 160 310\nsettle\n";

// The drops below must come once the program holds the dynamic session vz-sim issued after the login: its
// answer is a moment behind the record, which the pause covers.
bool WaitForDynamicSession(vztest::SimProcess& sim) {
  if (!vztest::PumpUntil([&] { return !sim.RecordLines("trade dynamic-session account=880001").empty(); },
                         60000))
    return false;
  vztest::Pump(1000);
  return true;
}

struct LoginRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  std::string form = dir.File("form.png");
  std::string typing = dir.File("typing.png");
  std::string after = dir.File("after.png");
};

// The keyboard's grey board over the window's lowest 216 points.
int KeyboardBoard(const QImage& image) {
  return vztest::CountPixelsWhere(image, QRect(0, vztest::kKeyboardTop, 320, 216), [](const QColor& c) {
    return std::abs(c.red() - 206) < 3 && std::abs(c.green() - 210) < 3 && std::abs(c.blue() - 217) < 3;
  });
}

// The login by taps alone: the account typed on the app's keyboard (pictured while it is up), its Done
// key, the password the same way, and 登录.
void LogIn(LoginRun& run, const std::string& password) {
  vztest::WriteSteps(run.dir.File("steps.txt"), std::string(kTradeTab) + "shot " + run.form + "\n" +
                                                    kAccountField + vztest::KeyboardDigits("880001") +
                                                    "shot " + run.typing + "\n" + vztest::kKeyboardDone +
                                                    Password(password) + kLoginButton + "shot " + run.after +
                                                    "\n");
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(run.dir, run.sim, kTradeLoginPageLedger,
                          {"--shot", "2790", QString::fromStdString(run.dir.File("end.png")), "--shot-steps",
                           QString::fromStdString(run.dir.File("steps.txt"))}));
  // VZ_TRADE_SHOTS keeps the pictures for a look.
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {run.form, run.typing, run.after})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/trade_%2_%3")
                    .arg(keep, password.c_str(), QFileInfo(QString::fromStdString(shot)).fileName()));
}

// The positions page's fund panel ground (244, 245, 247) over the page's top.
int PanelGround(const QImage& image) {
  return vztest::CountPixelsWhere(image, QRect(0, 110, 320, 130), [](const QColor& c) {
    return std::abs(c.red() - 244) < 2 && std::abs(c.green() - 245) < 2 && std::abs(c.blue() - 247) < 2;
  });
}

TEST(TradeLoginPageTest, TheDemoAccountLogsInFromTheTradingTabAndOpensTheTradingHome) {
  LoginRun run;
  ASSERT_NO_FATAL_FAILURE(LogIn(run, "246810"));
  // The page asked for its data and the branch lookup came from the tab's page.
  EXPECT_FALSE(run.sim.RecordLines("recv", "id=1818\\r\\nmobile=").empty()) << "no page data request";
  const std::vector<std::string> logins = run.sim.RecordLines("trade login ");
  ASSERT_EQ(logins.size(), 1u) << "one typed login";
  EXPECT_NE(logins.front().find("fields=9 page=2602 account=880001 result=accepted"), std::string::npos)
      << logins.front();
  run.sim.Stop();

  const QImage form(QString::fromStdString(run.form));
  const QImage after(QString::fromStdString(run.after));
  ASSERT_FALSE(form.isNull());
  ASSERT_FALSE(after.isNull());
  EXPECT_LT(PanelGround(form), 500) << "the login form shows no fund panel";
  EXPECT_LT(KeyboardBoard(form), 1000) << "no keyboard before a field is tapped";
  EXPECT_GT(KeyboardBoard(QImage(QString::fromStdString(run.typing))), 15000) << "no keyboard while typing";
  EXPECT_GT(PanelGround(after), 20000) << "the trading home's positions page did not open";
}

TEST(TradeLoginPageTest, AWrongPasswordShowsTheRefusalAndTheFormStays) {
  LoginRun run;
  ASSERT_NO_FATAL_FAILURE(LogIn(run, "111111"));
  const std::vector<std::string> logins = run.sim.RecordLines("trade login ");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_NE(logins.front().find("fields=9 page=2602 account=880001 result=refused"), std::string::npos)
      << logins.front();
  run.sim.Stop();
  const QImage image(QString::fromStdString(run.after));
  ASSERT_FALSE(image.isNull());
  EXPECT_LT(PanelGround(image), 500) << "the form stays";
  // The refusal's alert: a dark blue panel over the form.
  EXPECT_GT(vztest::CountPixelsWhere(
                image, QRect(20, 185, 280, 110),
                [](const QColor& c) { return c.blue() > c.red() + 20 && c.lightness() < 128; }),
            5000)
      << "no refusal shown";
}

// The form dragged and flung while the account row is edited: the row scrolls off and its editing ends
// (the form grows back) in the middle of the drag; the form stays whole and logs in with what was typed.
TEST(TradeLoginPageTest, TheFormDragsAndGlidesWhileARowIsEdited) {
  LoginRun run;
  vztest::WriteSteps(run.dir.File("steps.txt"),
                     std::string(kTradeTab) + kAccountField + vztest::KeyboardDigits("880001") +
                         "drag 15 220 15 60 400\nsettle\n" + kAccountField +
                         "drag 15 220 15 20 60\nsettle\n" + "drag 15 100 15 420 300\nsettle\n" +
                         Password("246810") + kLoginButton + "shot " + run.after + "\n");
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(run.dir, run.sim, kTradeLoginPageLedger,
                          {"--shot", "2790", QString::fromStdString(run.dir.File("end.png")), "--shot-steps",
                           QString::fromStdString(run.dir.File("steps.txt"))}));
  const std::vector<std::string> logins = run.sim.RecordLines("trade login ");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_NE(logins.front().find("account=880001 result=accepted"), std::string::npos) << logins.front();
  run.sim.Stop();
  EXPECT_GT(PanelGround(QImage(QString::fromStdString(run.after))), 20000) << "the trading home opened";
}

// The red login button under the form, where the taps of the runs find it.
bool LoginButtonInPlace(const QImage& image) {
  return vztest::CountPixelsWhere(image, QRect(40, 296, 240, 28), [](const QColor& c) {
           return c.red() > 150 && c.green() < 90 && c.blue() < 90;
         }) > 3000;
}

// The widget the page tool said held the keys at a picture ("none" or its class and name).
std::string FocusAt(const QString& said, const std::string& shot) {
  const QString mark = QString::fromStdString("focus at " + shot + ": ");
  const qsizetype at = said.indexOf(mark);
  if (at < 0) return "<not said>";
  const qsizetype end = said.indexOf('\n', at);
  return said.mid(at + mark.size(), end < 0 ? -1 : end - at - mark.size()).toStdString();
}

// The texts a shot drew inside the form (under the navigation bar, above the tab bar), by text.
std::map<QString, QRectF> FormTexts(const std::string& shot) {
  std::map<QString, QRectF> boxes;
  for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(shot + ".txt")))
    if (vztest::Shown(t) && t.box.top() >= 64 && t.box.bottom() <= 431) boxes[t.text] = t.box;
  return boxes;
}

// While a row is edited the app's keyboard covers the form's lower part; its Done key closes it. Once the
// refusal's alert is closed no field holds the keys (the user gave none back) and the form lies as it lay
// before: the branch row, the fields, 登录, 保存账号, 连心锁 and 券商设置 in their places. A drag of it comes
// back there too.
TEST(TradeLoginPageTest, AfterTheRefusalAndADragTheFormLiesAsBefore) {
  LoginRun run;
  const std::string dragged = run.dir.File("dragged.png");
  vztest::WriteSteps(run.dir.File("steps.txt"),
                     std::string(kTradeTab) + "shot " + run.form + "\n" + kAccountField +
                         vztest::KeyboardDigits("880001") + "settle\nshot " + run.typing + "\n" +
                         vztest::kKeyboardDone + Password("111111") + kLoginButton +
                         "tap-text 确定\nsettle\n" + "shot " + run.after + "\n" +
                         "drag 15 380 15 150 400\nsettle\nshot " + dragged + "\n");
  QString said;
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(run.dir, run.sim, kTradeLoginPageLedger,
                          {"--shot", "2790", QString::fromStdString(run.dir.File("end.png")), "--shot-steps",
                           QString::fromStdString(run.dir.File("steps.txt")), "--shot-texts",
                           QString::fromStdString(run.dir.File("end.txt"))},
                          60, &said));
  ASSERT_EQ(run.sim.RecordLines("trade login ").size(), 1u);
  run.sim.Stop();
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {run.form, run.typing, run.after, dragged})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/trade_refused_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));
  EXPECT_EQ(FocusAt(said, run.typing).rfind("VZTextField", 0), 0u) << FocusAt(said, run.typing);
  EXPECT_EQ(FocusAt(said, run.after), "none");
  EXPECT_GT(KeyboardBoard(QImage(QString::fromStdString(run.typing))), 15000) << "no keyboard while typing";
  const std::map<QString, QRectF> form = FormTexts(run.form);
  for (const char* text : {"上海浦东营业部", "保存账号", "连心锁", "券商设置"})
    EXPECT_TRUE(form.count(QString::fromUtf8(text))) << text << " not on the form";
  for (const std::string& shot : {run.after, dragged}) {
    SCOPED_TRACE(shot);
    EXPECT_TRUE(LoginButtonInPlace(QImage(QString::fromStdString(shot))));
    EXPECT_LT(KeyboardBoard(QImage(QString::fromStdString(shot))), 1000) << "the keyboard stayed";
    const std::map<QString, QRectF> now = FormTexts(shot);
    for (const char* text : {"上海浦东营业部", "保存账号", "连心锁", "券商设置"})
      EXPECT_TRUE(now.count(QString::fromUtf8(text))) << text << " gone";
    // The typed fields show their texts in place of the placeholders; everything else lies where it lay.
    for (const auto& [text, box] : form)
      if (now.count(text)) EXPECT_EQ(now.at(text), box) << text.toStdString() << " moved";
  }
}

TEST(TradeLoginPageTest, ASavedAccountIsOfferedAfterARestart) {
  LoginRun run;
  // The check box "保存账号" under the login button, then the demo login.
  vztest::WriteSteps(run.dir.File("steps.txt"), std::string(kTradeTab) + "tap 20 352\nsettle\n" + kAccount +
                                                    Password("246810") + kLoginButton);
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(run.dir, run.sim, kTradeLoginPageLedger,
                          {"--shot", "2790", QString::fromStdString(run.dir.File("end.png")), "--shot-steps",
                           QString::fromStdString(run.dir.File("steps.txt"))}));
  const std::vector<std::string> first = run.sim.RecordLines("trade login ");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_NE(first.front().find("account=880001 result=accepted"), std::string::npos) << first.front();
  run.sim.Stop();

  // The next start (a fresh bundle copy over the same user folder): only the password is typed; the
  // account comes from the saved branch and type.
  vztest::TempDir next;
  const QDir user(QString::fromStdString(run.dir.File("documents")));
  QDir().mkpath(QString::fromStdString(next.File("documents")));
  ASSERT_TRUE(user.exists("wtAccountInfo.plist"));
  ASSERT_TRUE(user.exists("wtYybZJInfo.plist"));
  // The two plists and the user defaults ("wtAccSave") are what a restart finds.
  for (const QString& file : user.entryList({"*.plist", "*.ini"}, QDir::Files))
    ASSERT_TRUE(QFile::copy(user.filePath(file), QString::fromStdString(next.File("documents/")) + file))
        << file.toStdString();
  vztest::SimProcess again{next.File("sim")};
  vztest::WriteSteps(next.File("steps.txt"), std::string(kTradeTab) + Password("246810") + kLoginButton);
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(next, again, kTradeLoginPageLedger,
                          {"--shot", "2790", QString::fromStdString(next.File("end.png")), "--shot-steps",
                           QString::fromStdString(next.File("steps.txt"))}));
  const std::vector<std::string> logins = again.RecordLines("trade login ");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_NE(logins.front().find("account=880001 result=accepted"), std::string::npos) << logins.front();
  again.Stop();
}

TEST(TradeLoginPageTest, TheBrokersTipsOpenTheirPopUpAfterALogin) {
  LoginRun run;
  const std::string ledger =
      std::string(kTradeLoginPageLedger) + "trade-tips \"<p>今日<b>交易</b>提示</p>\"\n";
  vztest::WriteSteps(run.dir.File("steps.txt"), std::string(kTradeTab) + kAccount + Password("246810") +
                                                    kLoginButton + "settle\nshot " + run.after + "\n");
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(run.dir, run.sim, ledger,
                          {"--shot", "2790", QString::fromStdString(run.dir.File("end.png")), "--shot-steps",
                           QString::fromStdString(run.dir.File("steps.txt"))}));
  EXPECT_EQ(run.sim.RecordLines("trade tips account=880001").size(), 1u);
  run.sim.Stop();
  const QImage image(QString::fromStdString(run.after));
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_TRADE_SHOTS")) image.save(QString("%1/trade_tips.png").arg(keep));
  // The panel's white page over the trading home, and its red close button under it.
  EXPECT_GT(vztest::CountPixelsWhere(image, QRect(40, 140, 240, 180),
                                     [](const QColor& c) { return c.lightness() > 240; }),
            20000)
      << "no tips panel";
  EXPECT_GT(vztest::CountPixelsWhere(
                image, QRect(40, 300, 240, 120),
                [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }),
            1500)
      << "no close button";
}

// The broker loses the session while the trading home shows: the next trading request is answered 3000,
// which brings the login page back; showing it while the login is still valid logs in once by itself, with
// the 14 fields of the dynamic session the login's 1836 answer gave.
TEST(TradeLoginPageTest, ALostSessionBringsTheLoginPageWhichLogsInAgainOnce) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(kTradeLoginPageLedger));
  ASSERT_TRUE(ports);
  // After the drop the 买入 form looks a typed code up, which the broker answers 3000.
  // The test drops the session from outside, which the app sees only at its next request: the steps wait
  // for the file the test makes once it has dropped it.
  const std::string dropped = dir.File("dropped");
  vztest::WriteSteps(dir.File("steps.txt"), std::string(kTradeTab) + kAccount + Password("246810") +
                                                kLoginButton + "wait-file 30000 " + dropped +
                                                "\nsettle\ntap 23 85\nsettle\ntap 60 121\ntype 600000\n"
                                                "settle\nshot " +
                                                dir.File("again.png") + "\n");
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "60", "--shot", "2790", QString::fromStdString(dir.File("end.png")),
                         "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  // The drop comes once the dynamic session is in.
  ASSERT_TRUE(
      vztest::PumpUntil([&] { return !sim.RecordLines("trade login ", "result=accepted").empty(); }, 60000))
      << "no login to drop";
  ASSERT_TRUE(WaitForDynamicSession(sim)) << "no dynamic session asked";
  ASSERT_TRUE(sim.Control("trade-drop 880001"));
  vztest::WriteWholeFile(dropped, "");
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  EXPECT_FALSE(sim.RecordLines("trade no-session ").empty()) << "no request after the drop";
  const std::vector<std::string> logins = sim.RecordLines("trade login ");
  ASSERT_EQ(logins.size(), 2u) << "the typed login and one re-login";
  EXPECT_NE(logins[0].find("kind=page fields=9 page=2602"), std::string::npos) << logins[0];
  EXPECT_NE(logins[1].find("kind=auto-dyn fields=14 page=2602 account=880001 result=accepted"),
            std::string::npos)
      << logins[1];
  sim.Stop();
  // The trading home again, without a second typed login.
  const QImage again(QString::fromStdString(dir.File("again.png")));
  ASSERT_FALSE(again.isNull());
  if (const char* keep = getenv("VZ_TRADE_SHOTS")) again.save(QString("%1/trade_relogin.png").arg(keep));
}

// The network drops the connection while the trading home shows: the next request (a code typed into the
// 买入 form) opens a new session, whose opening logs the trading account in again with the 14 fields of
// the dynamic session; the login page never comes back.
TEST(TradeLoginPageTest, ADroppedConnectionLogsInAgainWithoutAPageSwitch) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(kTradeLoginPageLedger));
  ASSERT_TRUE(ports);
  const std::string after = dir.File("after.png");
  vztest::WriteSteps(dir.File("steps.txt"), std::string(kTradeTab) + kAccount + Password("246810") +
                                                kLoginButton +
                                                "settle\ntap 23 85\nsettle\n"
                                                "tap 60 121\ntype 600000\nsettle\nshot " +
                                                after + "\n");
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  ASSERT_TRUE(app.Start({"--quit-after", "60", "--shot", "2790", QString::fromStdString(dir.File("end.png")),
                         "--shot-steps", QString::fromStdString(dir.File("steps.txt"))}));
  ASSERT_TRUE(
      vztest::PumpUntil([&] { return !sim.RecordLines("trade login ", "result=accepted").empty(); }, 60000))
      << "no login";
  ASSERT_TRUE(WaitForDynamicSession(sim)) << "no dynamic session asked";
  const int switches = app.Said().count("GoToPageWithId 2602");
  ASSERT_TRUE(sim.Control("link-drop"));
  ASSERT_TRUE(vztest::PumpUntil([&] { return sim.RecordLines("trade login ").size() >= 2; }, 30000))
      << "no re-login after the drop";
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  EXPECT_FALSE(sim.RecordLines("link-drop conn=").empty());
  const std::vector<std::string> logins = sim.RecordLines("trade login ");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_NE(logins[1].find("kind=auto-dyn fields=14 page=2602 account=880001 result=accepted"),
            std::string::npos)
      << logins[1];
  EXPECT_EQ(app.Said().count("GoToPageWithId 2602"), switches) << "the login page came back";
  sim.Stop();
  const QImage image(QString::fromStdString(after));
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_TRADE_SHOTS")) image.save(QString("%1/trade_link_drop.png").arg(keep));
  EXPECT_LT(vztest::CountPixelsWhere(image, QRect(20, 180, 280, 30),
                                     [](const QColor& c) { return c.lightness() > 240; }),
            5000)
      << "the login form shows";
}

}  // namespace

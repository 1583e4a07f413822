// The trading "more" page of the real program against vz-sim's one ledger, reached by taps from the
// trading tab after a login: the trading password changed (vz-sim opens the sealed 1814 text and keeps the
// new password), 退出登录 (1817 sent, the login page shown) and a login with the new password; 融资融券 with
// the credit account through the dialog (2650 opens); an account that must change its communication
// password lands on 2630, gives the login up with the back button, is led back to the login by the forced
// change and logs in with the new password;
// 保持在线 set to 30 writes the file the re-login reads.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "support/timeouts.h"
#include "trade_logins.h"

namespace {

// A registered app user whose account is a mobile number (no binding asked), and the ledger: 880001 with
// its credit account, 880003 that must change its communication password first.
const std::string kTradeSettingsLedger = vztest::TradeLedger(
    "credit=1 fund=880001",
    "trade-account 880003 branch=0 type=0 password=112233 force-tx=1 mobile=13800000000 cash=1000.00\n");

// Points of the 320 x 480 window: the trading tab and the login form; in the trading home its 更多 tab;
// on the "more" page its rows.
using vztest::kTradeTab;
constexpr const char* kMoreTab = vztest::kTradeMoreTab;

std::string TradeSettingsLogIn(const std::string& account, const std::string& password,
                               const std::string& tx = "") {
  return vztest::TradeLoginTyped(account, password, tx) + "settle\n";
}

// The rows of the "more" menu this run taps.
const std::string kTradePassword = vztest::MoreMenuTopRow("修改交易密码");
const std::string kKeepOnline = vztest::MoreMenuTopRow("保持在线");
const std::string kMargin = vztest::MoreMenuEndRow("融资融券");
const std::string kLogout = vztest::MoreMenuEndRow("退出登录");

// The password run logs in twice, with a change and a logout between: more than the page tool's default.
constexpr int kTradeSettingsRunSeconds = 100;

struct TradeSettingsSettingsRun : vztest::StepsRun {
  TradeSettingsSettingsRun() : StepsRun("settings") {}
  void Go(const std::string& steps, const QStringList& more = {}) {
    StepsRun::Go(kTradeSettingsLedger, steps, kTradeSettingsRunSeconds, more);
  }
};

// The bytes of a record's hex payload.
std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The texts vz-sim opened from sealed requests (their payloads as bytes).
std::vector<std::string> OpenedTexts(const vztest::SimProcess& sim) {
  std::vector<std::string> texts;
  for (const std::string& line : sim.RecordLines("plain "))
    texts.push_back(Unhex(vztest::RecordField(line, "payload")));
  return texts;
}

// The trading login page's red login button under the form.
bool LoginPageShown(const QImage& image) {
  return vztest::CountPixelsWhere(image, QRect(40, 296, 240, 28), [](const QColor& c) {
           return c.red() > 150 && c.green() < 90 && c.blue() < 90;
         }) > 3000;
}

// The dark blue panel of an alert over the page.
bool AlertShown(const QImage& image) {
  return vztest::CountPixelsWhere(image, QRect(20, 150, 280, 180), [](const QColor& c) {
           return c.blue() > c.red() + 20 && c.lightness() < 128;
         }) > 5000;
}

// Whether a file under folder holds text, as bytes or as UTF-16.
bool AnyFileHolds(const QString& folder, const std::string& text) {
  QByteArray wide;
  for (char c : text) wide.append(c).append('\0');
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    if (bytes.contains(text.c_str()) || bytes.contains(wide)) return true;
  }
  return false;
}

TEST(TradeSettingsTest, TheTradingPasswordChangesThenTheLogoutAndALoginWithTheNewOne) {
  TradeSettingsSettingsRun run;
  ASSERT_NO_FATAL_FAILURE(
      run.Go(std::string(kTradeTab) + TradeSettingsLogIn("880001", "246810") + kMoreTab + run.Shot("more") +
             kTradePassword + run.Shot("form") +
             // The return key walks old → new → new again → keyboard closed.
             "tap 200 97\ntype 246810\nkey Return\ntype 135791\nkey Return\ntype 135791\n" +
             run.Shot("typed") + "key Return\nsettle\ntap 160 234\nsettle\n" + run.Shot("changed") +
             "tap 160 260\nsettle\ntap 44 43\nsettle\n" + kLogout + "settle\n" + run.Shot("loggedout") +
             TradeSettingsLogIn("880001", "135791") + run.Shot("again")));
  const std::vector<std::string> changes = run.sim.RecordLines("trade password-change ");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NE(changes[0].find("kind=trade account=880001 result=changed"), std::string::npos) << changes[0];
  // vz-sim opened the sealed text: the three pairs in order, reqctrl after them, the device line last; its
  // record keeps the passwords out.
  const std::regex text(
      R"(\r\n\[\d+\]\r\nid=1814\r\nctrlcount=3\r\nctrlid_0=36630\r\nctrlvalue_0=\*\*\*\r\nctrlid_1=36631\r\n)"
      R"(ctrlvalue_1=\*\*\*\r\nctrlid_2=36632\r\nctrlvalue_2=\*\*\*\r\nreqctrl=4554\r\nHDInfo=MAC:[^\r\n]*,UDID:[^\r\n]*,IP:[^\r\n]*\r\n\0*$)");
  const std::vector<std::string> opened = OpenedTexts(run.sim);
  EXPECT_EQ(std::count_if(opened.begin(), opened.end(),
                          [&](const std::string& t) { return std::regex_search(t, text); }),
            1)
      << [&] {
           std::string seen;
           for (const std::string& t : opened)
             if (t.find("id=1814") != std::string::npos)
               seen += QByteArray::fromStdString(t).toPercentEncoding().toStdString() + "\n";
           return "no 1814 text of that form; seen:\n" + seen;
         }();
  // On the wire it was sealed.
  for (const std::string& line : run.sim.RecordLines("recv ", " page=2627 ")) {
    EXPECT_EQ(line.find(vztest::Utf16Hex("246810")), std::string::npos);
    EXPECT_EQ(line.find("3234363831"), std::string::npos);
  }
  EXPECT_EQ(run.sim.RecordLines("trade logout account=880001").size(), 1u);
  const std::vector<std::string> logins = run.sim.RecordLines("trade login ");
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_NE(logins[1].find("account=880001 result=accepted"), std::string::npos) << logins[1];
  run.sim.Stop();
  EXPECT_FALSE(LoginPageShown(run.Picture("more"))) << "the more page";
  EXPECT_TRUE(LoginPageShown(run.Picture("loggedout"))) << "the logout shows the trading login page";
  EXPECT_FALSE(LoginPageShown(run.Picture("again"))) << "the new password logs in";
}

// The return key's walk holds for a second change on the same page: each typed password lands in its own
// field, and the second change goes out from the first one's new password.
TEST(TradeSettingsTest, ASecondChangeOnThePageWalksTheFieldsAgain) {
  TradeSettingsSettingsRun run;
  const auto change = [](const std::string& from, const std::string& to) {
    return "tap 200 97\ntype " + from + "\nkey Return\ntype " + to + "\nkey Return\ntype " + to +
           "\nkey Return\nsettle\ntap 160 234\nsettle\n";
  };
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kTradeTab) + TradeSettingsLogIn("880001", "246810") + kMoreTab +
                                 kTradePassword + change("246810", "135791") + run.Shot("first") +
                                 "tap 160 260\nsettle\n" + change("135791", "112358") + run.Shot("second")));
  const std::vector<std::string> changes = run.sim.RecordLines("trade password-change ");
  ASSERT_EQ(changes.size(), 2u);
  // vz-sim records the passwords masked; it takes a change only when the old password is the account's and
  // the new one is typed alike twice, so two accepted changes show each field got its own text.
  for (const std::string& line : changes)
    EXPECT_NE(line.find("kind=trade account=880001 result=changed"), std::string::npos) << line;
  run.sim.Stop();
  EXPECT_TRUE(AlertShown(run.Picture("second"))) << "the second change was answered";
}

TEST(TradeSettingsTest, TheMarginEntryLogsInToTheCreditAccountAndOpensTheMarginMenu) {
  TradeSettingsSettingsRun run;
  ASSERT_NO_FATAL_FAILURE(
      run.Go(std::string(kTradeTab) + TradeSettingsLogIn("880001", "246810") + kMoreTab + kMargin +
             run.Shot("dialog") +
             "tap 190 120\ntype 880001\ntap 190 155\ntype 246810\ntap 49 185\ntap 220 220\n"
             "settle\n" +
             run.Shot("credit")));
  const std::vector<std::string> credit = run.sim.RecordLines("trade credit-login ");
  ASSERT_EQ(credit.size(), 1u);
  EXPECT_NE(credit[0].find("account=880001 credit=880001 result=accepted"), std::string::npos) << credit[0];
  const std::vector<std::string> opened = OpenedTexts(run.sim);
  EXPECT_TRUE(std::any_of(opened.begin(), opened.end(), [](const std::string& t) {
    return t.find(
               "\r\nid=1989\r\nreqctrl=2020\r\nctrlcount=2\r\nctrlid_0=36698\r\nctrlvalue_0=880001\r\nctrlid_"
               "1=36699\r\n"
               "ctrlvalue_1=***\r\n") != std::string::npos;
  }));
  run.sim.Stop();
  EXPECT_FALSE(AlertShown(run.Picture("dialog")));
  EXPECT_TRUE(AlertShown(run.Picture("credit"))) << "the credit login's text";
  // The remembered credit password stays in memory: no file of the program holds it.
  EXPECT_FALSE(AnyFileHolds(QString::fromStdString(run.dir.File("documents")), "246810"));
}

// The answer time-out, shorter than the customer's typing on the login page: a wait the page leaves open
// would ask for its data again while they type. Every answer of vz-sim comes well within it.
int ForcedRunAnswerTimeOutMs() {
  return vztest::ScaledMs(4000);
}

TEST(TradeSettingsTest, AnAccountThatMustChangeItsPasswordLandsOnTheForcedPageAndLogsInAfterTheChange) {
  TradeSettingsSettingsRun run;
  const std::string mustChange =
      "wait-text 8000 您必须修改通讯密码后才能继续登陆\ntap 160 260\nsettle\nfront 2630 tab=3\n";
  // Each login page is typed on as soon as it shows: its data is in by then and stays so.
  ASSERT_NO_FATAL_FAILURE(run.Go(
      std::string(kTradeTab) + TradeSettingsLogIn("880003", "112233") + mustChange + run.Shot("forced") +
          "tap 44 43\nsettle\nfront 2602 tab=3\n" + run.Shot("gaveup") +
          TradeSettingsLogIn("880003", "112233") + mustChange +
          "tap 200 147\ntype 9999\nkey Return\ntype 5678\nkey Return\ntype 5678\n" + run.Shot("keyboard") +
          "key Return\nsettle\ntap 160 284\nsettle\nwait-text 8000 通讯密码修改成功\n" +
          run.Shot("forcedchanged") + "tap 160 260\nsettle\nfront 2602 tab=3\n" + run.Shot("relogin") +
          TradeSettingsLogIn("880003", "112233", "5678") + "front 2605\n" + run.Shot("home"),
      {"--shot-setting", QStringLiteral("AnswerTimeOut=%1").arg(ForcedRunAnswerTimeOutMs())}));
  const std::vector<std::string> logins = run.sim.RecordLines("trade login ");
  ASSERT_EQ(logins.size(), 3u);
  EXPECT_NE(logins[0].find("account=880003 result=must-change"), std::string::npos) << logins[0];
  EXPECT_NE(logins[1].find("account=880003 result=must-change"), std::string::npos) << logins[1];
  EXPECT_NE(logins[2].find("account=880003 result=accepted"), std::string::npos) << logins[2];
  const std::vector<std::string> changes = run.sim.RecordLines("trade password-change ");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NE(changes[0].find("kind=forced-tx account=880003 result=changed"), std::string::npos) << changes[0];
  // The login page asked for its data once each time it showed: no wait was left to ask again.
  EXPECT_EQ(run.sim.RecordLines("trade page-data ").size(), 3u);
  run.sim.Stop();
  EXPECT_FALSE(LoginPageShown(run.Picture("forced"))) << "the forced page";
  EXPECT_TRUE(LoginPageShown(run.Picture("gaveup"))) << "back gives the login up";
  EXPECT_TRUE(LoginPageShown(run.Picture("relogin"))) << "the changed password asks for a new login";
  EXPECT_FALSE(LoginPageShown(run.Picture("home"))) << "the login goes on";
}

TEST(TradeSettingsTest, KeepOnlineSetToThirtyWritesTheFileTheReloginReads) {
  TradeSettingsSettingsRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kTradeTab) + TradeSettingsLogIn("880001", "246810") + kMoreTab +
                                 kKeepOnline + run.Shot("dial") + "drag 76 157 100 157 1\nsettle\n" +
                                 run.Shot("thirty") + "tap 160 197\nsettle\n"));
  run.sim.Stop();
  QFile file(QString::fromStdString(run.dir.File("documents/weituojiaoyikeeponlinetime.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "30");
}

}  // namespace

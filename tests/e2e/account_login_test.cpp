// The app account's pages in the real program against vz-sim, used by taps from the home tab: an
// unregistered user taps the home page's login button, logs in on the web page 2001 with a typed name and
// password (sealed on the wire, never in vz-sim's record), and the session reply that follows renames the
// home button; a wrong password on the native page 2002, reached from the web page's link, brings the
// server's verdict in an alert; a registration on the form 2017 (through 2003) adds an account that then
// logs in; every button of the SMS registration page 2016 and the close button of the password help page
// 2059 answers its tap.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <optional>
#include <string>

#include "page_checks.h"
#include "page_run.h"
#include "platform/plist.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// Accounts of the simulated account service; the run's own session is an unregistered user's.
const std::string kAccounts =
    "session passport-text \"account=mt_guest0001\\r\\nuserid=0\\r\\nnick=guest\\r\\nlevel=0\\r\\n\"\n"
    "account 13812340000 a1b2c3 30001 13812340000 u@example.cn\n";

// A 320 x 480 window: status bar 20, navigation bar 44, then the page. An unregistered user's first login
// opens the login page by itself; the page tool brings its home page back in front before the steps.
const char kLeaveFirstLogin[] = "settle\nfront 2790\n";
const char kTapHomeLogin[] = "tap 66 42\nsettle\n";
// The web page's password form: name row, password row, login button; its links below.
const char kWebName[] = "tap 200 145\nsettle\n";
const char kWebPassword[] = "tap 200 189\nsettle\n";
const char kWebNativeLink[] = "tap 45 321\nsettle\n";
const char kWebRegisterLink[] = "tap 166 321\nsettle\n";
// The web page's 验证码登录 tab, its mobile row and the row's 获取验证码 button; the areas of the button,
// of the typed number and of the message line under the form.
const char kWebCodeTab[] = "tap 160 87\nsettle\n";
const char kWebMobile[] = "tap 150 145\nsettle\n";
const char kWebCodeButton[] = "tap 262 145\nsettle\n";
const QRect kWebCodeButtonArea(214, 130, 100, 30);
const QRect kWebMobileArea(20, 130, 190, 30);
const QRect kWebMessageArea(10, 274, 300, 30);
// The native page's name row (header 24, rows of 55); Return there moves to the password, whose Return logs
// in.
const char kNativeName[] = "tap 200 115\nsettle\n";
// The registration choice's form button, then the form's rows (rows of 50 from 64) and its button.
const char kChoiceForm[] = "tap 160 236\nsettle\n";
// The register button, then the "确定" of the verdict's alert.
const char kFormRegister[] = "tap 160 376\nsettle\ntap 160 275\nsettle\n";
const QRect kNameArea(45, 26, 125, 32);

struct AccountRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QImage image;
  QString said;
  QString documents;
};

bool RunAccount(AccountRun& run, const QString& steps) {
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kAccounts));
  if (!ports) return false;
  vztest::ProgramProcess app(run.dir.path(), ports->quote, ports->http);
  vztest::WriteSteps(run.dir.File("steps.txt"), steps.toStdString());
  const QString png = QString::fromStdString(run.dir.File("home.png"));
  if (!app.Start({"--quit-after", "80", "--shot", "2790", png, "--shot-steps",
                  QString::fromStdString(run.dir.File("steps.txt"))}))
    return false;
  if (!app.WaitForEnd(120000) || !app.NormalExit() || app.ExitCode() != 0) {
    ADD_FAILURE() << app.Said().toStdString();
    return false;
  }
  run.said = app.Said();
  run.documents = app.DocumentFolder();
  run.image = QImage(png);
  if (const char* keep = getenv("VZ_ACCOUNT_SHOTS")) {
    const QString name =
        QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir dir(QString::fromStdString(run.dir.File("")));
    for (const QString& file : dir.entryList({"*.png"}, QDir::Files))
      QFile::copy(dir.filePath(file), QString("%1/e2e_%2_%3").arg(keep, name, file));
  }
  return !run.image.isNull();
}

bool NoLineHolds(const vztest::SimProcess& sim, const std::string& text) {
  for (const std::string& line : sim.RecordLines(""))
    if (line.find(text) != std::string::npos) return false;
  return true;
}

TEST(AccountLoginTest, TheHomeLoginButtonLogsInOnTheWebPageAndTheButtonTakesTheName) {
  AccountRun run;
  const QString shot = QString::fromStdString(run.dir.File("web.png"));
  ASSERT_TRUE(RunAccount(run, QString(kLeaveFirstLogin) + kTapHomeLogin + "shot " + shot + "\n" + kWebName +
                                  "type 13812340000\n" + kWebPassword + "type a1b2c3\nkey Return\nsettle\n"));
  run.sim.Stop();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2001")) << run.said.toStdString();
  EXPECT_FALSE(run.sim.RecordLines("account login", "name=13812340000 password=*** result=0").empty());
  // The request travelled sealed; the password is in no line of the record.
  EXPECT_FALSE(run.sim.RecordLines("account login", " sealed newkey=").empty());
  EXPECT_FALSE(run.sim.RecordLines("account login", "ctrlvalue_1=***").empty());
  EXPECT_TRUE(NoLineHolds(run.sim, "a1b2c3"));
  // The session reply renamed the button: "1381*****00" runs far wider than "登录".
  EXPECT_GT(vztest::LightTextSpan(run.image, kNameArea), 55);
  const QVariantMap last = VZReadPlistFile(run.documents + "/lastAccount.txt").toMap();
  EXPECT_EQ(last.value("userInputName").toString(), "13812340000");
  EXPECT_EQ(last.value("userLoginName").toString(), "13812340000");
}

TEST(AccountLoginTest, AWrongPasswordOnTheNativePageShowsTheServersVerdict) {
  AccountRun run;
  const QString shot = QString::fromStdString(run.dir.File("native.png"));
  const QString web = QString::fromStdString(run.dir.File("web.png"));
  ASSERT_TRUE(RunAccount(
      run, QString(kLeaveFirstLogin) + kTapHomeLogin + "shot " + web + "\n" + kWebNativeLink + kNativeName +
               "type 13812340000\nkey Return\ntype wrong1\nkey Return\nsettle\n" + "shot " + shot + "\n"));
  run.sim.Stop();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2002")) << run.said.toStdString();
  EXPECT_FALSE(run.sim.RecordLines("account login", "name=13812340000 password=*** result=-1").empty());
  EXPECT_TRUE(run.said.contains("ui: ShowAlert"));
  EXPECT_TRUE(NoLineHolds(run.sim, "wrong1"));
  // No session reply followed: the name typed is not the login name.
  const QVariantMap last = VZReadPlistFile(run.documents + "/lastAccount.txt").toMap();
  EXPECT_NE(last.value("userLoginName").toString(), "13812340000");
}

TEST(AccountLoginTest, ARegistrationOnTheFormAddsAnAccountThatThenLogsIn) {
  AccountRun run;
  const QString shot = QString::fromStdString(run.dir.File("form.png"));
  const QString typed = QString::fromStdString(run.dir.File("typed.png"));
  const QString steps = QString(kLeaveFirstLogin) + kTapHomeLogin + kWebRegisterLink + kChoiceForm +
                        "tap 200 99\nsettle\ntype 13955550000\ntap 200 199\nsettle\ntype q9w8e7\n"
                        "tap 200 299\nsettle\ntype q9w8e7\nshot " +
                        typed + "\nkey Return\nsettle\nshot " + shot + "\n" + kFormRegister +
                        "open 2002\nsettle\n" + kNativeName +
                        "type 13955550000\nkey Return\n"
                        "type q9w8e7\nkey Return\nsettle\n";
  ASSERT_TRUE(RunAccount(run, steps));
  run.sim.Stop();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2003")) << run.said.toStdString();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2017"));
  EXPECT_FALSE(run.sim.RecordLines("account register", "name=13955550000 password=*** confirm=***").empty());
  EXPECT_FALSE(run.sim.RecordLines("account register", "result=0").empty());
  EXPECT_FALSE(run.sim.RecordLines("account login", "name=13955550000 password=*** result=0").empty());
  EXPECT_TRUE(NoLineHolds(run.sim, "q9w8e7"));
}

// The texts a step's picture drew (the page tool writes them beside it with --shot-texts).
QString DrawnTexts(const std::string& shot) {
  QFile file(QString::fromStdString(shot + ".png.txt"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(AccountLoginTest, TheSmsRegistrationAndPasswordHelpButtonsAnswerTheirTaps) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(kAccounts));
  ASSERT_TRUE(ports);
  std::string steps = std::string(kLeaveFirstLogin) + "open 2016\nsettle\n";
  for (const char* carrier : {"移动", "联通", "电信"})
    steps += std::string("tap-text ") + carrier + "\nsettle\nshot " +
             dir.File(std::string(carrier) + ".png") + "\ntap-text 不，谢谢！\nsettle\n";
  // 确定 shows the message to send in a sheet; its 发送 sends it (into the device's outbox).
  steps += "tap-text 移动\nsettle\ntap-text 确定\nsettle\nshot " + dir.File("sheet.png") +
           "\ntap-text 发送\nsettle\nshot " + dir.File("sent.png") + "\n";
  steps += "tap-text 关闭\nsettle\nshot " + dir.File("sms_closed.png") + "\n" + "open 2059\nsettle\nshot " +
           dir.File("help.png") + "\ntap-text 关闭\nsettle\n" + "settle\nshot " +
           dir.File("help_closed.png") + "\n";
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  ASSERT_NO_FATAL_FAILURE(vztest::RunProgram(dir.path(), *ports,
                                             {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                              "--shot-texts", QString::fromStdString(dir.File("end.txt")),
                                              "--shot-steps", QString::fromStdString(dir.File("steps.txt"))},
                                             90));
  sim.Stop();
  for (const char* carrier : {"移动", "联通", "电信"})
    EXPECT_TRUE(DrawnTexts(dir.File(carrier)).contains("您确认发送短信")) << carrier << ": no question asked";
  const QString sheet = DrawnTexts(dir.File("sheet"));
  EXPECT_TRUE(sheet.contains("收件人：") && sheet.contains("发送"))
      << "确定 showed no message: " << sheet.toStdString();
  EXPECT_FALSE(DrawnTexts(dir.File("sent")).contains("收件人：")) << "发送 left the sheet up";
  QStringList sent;
  for (QDirIterator it(QString::fromStdString(dir.path()), {"*.txt"}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    if (path.contains("/smsOutbox/")) sent << path;
  }
  EXPECT_EQ(sent.size(), 1) << "one message sent by one 发送";
  EXPECT_FALSE(DrawnTexts(dir.File("sms_closed")).contains("编辑短信")) << "关闭 left the SMS page up";
  EXPECT_TRUE(DrawnTexts(dir.File("help")).contains("短信找回密码"));
  EXPECT_FALSE(DrawnTexts(dir.File("help_closed")).contains("短信找回密码")) << "关闭 left the help page up";
}

// The web page's 获取验证码 on its 验证码登录 form: one tap sends one code request (a second within the
// minute sends nothing), the button counts the seconds down, and the server's message shows under the
// form.
TEST(AccountLoginTest, TheWebCodeButtonAsksOnceCountsDownAndShowsTheServersMessage) {
  AccountRun run;
  const std::string asked = run.dir.File("asked.png"), later = run.dir.File("later.png");
  // The first tap on the fresh web view only focuses it: the tab is tapped twice.
  const std::string steps = std::string(kLeaveFirstLogin) + kTapHomeLogin + kWebCodeTab + kWebCodeTab +
                            kWebMobile + "type 13812340000\n" + kWebCodeButton + "shot " + asked + "\n" +
                            kWebCodeButton + "wait 2000\nshot " + later + "\n";
  ASSERT_TRUE(RunAccount(run, QString::fromStdString(steps)));
  run.sim.Stop();
  EXPECT_EQ(run.sim.RecordLines("account sms-code", "mobile=13812340000 result=0").size(), 1u)
      << "one request for two taps within the minute";
  const QImage first(QString::fromStdString(asked)), second(QString::fromStdString(later));
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // The button's count moved on between the pictures; the rest of its row did not.
  EXPECT_NE(first.copy(kWebCodeButtonArea), second.copy(kWebCodeButtonArea)) << "no countdown";
  EXPECT_EQ(first.copy(kWebMobileArea), second.copy(kWebMobileArea));
  // "验证码已发送" in the page's red under the form.
  EXPECT_GT(vztest::CountPixelsWhere(first, kWebMessageArea,
                                     [](const QColor& c) { return c.red() > 150 && c.green() < 110; }),
            40)
      << "no message";
}

}  // namespace

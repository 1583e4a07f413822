// What a trading session leaves on this machine, run by taps against vz-sim under an umask that would let
// every local user read everything: the trading login from the 交易 tab, 银行转证券 (the bank that asks no
// bank password, the fund password typed), 返回 to the "more" page, 退出登录, the end of the program. Then
// every folder under the document folder (which also holds the user defaults in these runs) is 0700 and
// every file 0600, the key store is 0700/0600 and holds no trading session value, and no file holds the
// passwords typed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <string>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "platform/key_store.h"
#include "trade_logins.h"

namespace {

const std::string kLedger =
    vztest::TradeLedger("fund=880001",
                        "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
                        "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n");

// Points of the 320 x 480 window: the trading home's 更多 tab and its row 银行转证券; the bank wheel turned
// to 建设银行; the fund password and amount rows and 转账; the tip of the confirmation text, the panel's
// OK, the tip of the booking; the navigation bar's 返回.
const std::string kBankToSecurities =
    std::string(vztest::kTradeMoreTab) + vztest::MoreMenuTopRow("银行转证券");
constexpr char kSecondBank[] =
    "tap 160 90\nsettle\nwait 500\nsettle\ntap 60 350\nsettle\nwait 500\nsettle\ntap 245 445\nsettle\nwait "
    "500\nsettle\n";
constexpr char kTransfer[] =
    "tap 200 160\ntype 246810\ntap 200 205\ntype 1000.00\ntap 160 247\nsettle\nwait 800\n"
    "settle\n";
constexpr char kConfirm[] =
    "tap 160 271\nsettle\nwait 300\nsettle\ntap 95 312\nsettle\nwait 1000\nsettle\ntap 160 261\nsettle\nwait "
    "300\nsettle\n";
constexpr char kBack[] = "tap 44 43\nsettle\nwait 800\nsettle\n";
const std::string kLogout = vztest::MoreMenuEndRow("退出登录") + "wait 1000\nsettle\n";

// The umask of a careless start, put back after the run.
struct OpenUmask {
  mode_t old = ::umask(0);
  ~OpenUmask() { ::umask(old); }
};

mode_t ModeOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode;
}

// The entries of folder (itself included) whose permission bits are not owner-only; links are left out.
QStringList NotOwnerOnly(const QString& folder) {
  QStringList wrong;
  auto check = [&wrong](const QString& path) {
    const mode_t mode = ModeOf(path);
    if (S_ISLNK(mode)) return;
    const mode_t wanted = S_ISDIR(mode) ? 0700 : 0600;
    if ((mode & 07777) != wanted) wrong << QString("%1 %2").arg(path).arg(mode & 07777, 0, 8);
  };
  check(folder);
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) check(it.next());
  return wrong;
}

// The trading login page's red login button under the form.
bool LoginPageShown(const QImage& image) {
  return vztest::CountPixelsWhere(image, QRect(40, 296, 240, 28), [](const QColor& c) {
           return c.red() > 150 && c.green() < 90 && c.blue() < 90;
         }) > 3000;
}

TEST(PrivateFilesTest, ATradingSessionLeavesOwnerOnlyFilesAndNoSessionValueBehind) {
  vztest::StepsRun run("private");
  {
    OpenUmask careless;
    ASSERT_NO_FATAL_FAILURE(run.Go(kLedger,
                                   vztest::kTradeLogin + kBankToSecurities + kSecondBank + kTransfer +
                                       kConfirm + run.Shot("booked") + kBack + run.Shot("back") + kLogout +
                                       run.Shot("loggedout"),
                                   150));
  }
  EXPECT_TRUE(
      vztest::Has(run.sim.RecordLines("trade bank-"),
                  "trade bank-confirm kind=b2q bank=1 amount=1000.00 bank-balance=19000.00 cash=251000.00"))
      << "the transfer was booked";
  EXPECT_FALSE(run.sim.RecordLines("trade dynamic-session account=880001").empty())
      << "the login was handed a dynamic session";
  EXPECT_EQ(run.sim.RecordLines("trade logout account=880001").size(), 1u);
  run.sim.Stop();
  EXPECT_FALSE(LoginPageShown(run.Picture("back"))) << "返回 shows the more page";
  EXPECT_TRUE(LoginPageShown(run.Picture("loggedout"))) << "the logout shows the trading login page";

  const QString documents = QString::fromStdString(run.dir.File("documents"));
  ASSERT_TRUE(QFile::exists(documents + "/vztolva.ini"));
  EXPECT_EQ(NotOwnerOnly(documents), QStringList());

  const QString keyFolder = QString::fromStdString(run.dir.File("home/config/vzclient"));
  EXPECT_EQ(NotOwnerOnly(keyFolder), QStringList());
  CVZFileKeyStore keys(keyFolder.toStdString());
  std::string value;
  EXPECT_EQ(keys.ReadSecret("wtdynsid", value), 0) << "the dynamic session id outlived the logout";
  EXPECT_EQ(keys.ReadSecret("wtzjzh", value), 0) << "the fund account outlived the logout";

  const QString home = QString::fromStdString(run.dir.File("home"));
  for (const QString& folder : {documents, home})
    EXPECT_EQ(vztest::FilesHolding(folder, "246810"), QStringList()) << "the typed password";
}

}  // namespace

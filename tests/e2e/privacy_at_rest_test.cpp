// What the real program leaves on the machine: after a trading login from the 交易 tab (with its
// dynamic session), a bank transfer through the confirmation panel, 退出登录 and the program's end, under
// a umask that lets others read, every file under the document folder (which also holds the user
// defaults) is its owner's alone, and the key store no longer holds the trading session's values it held
// while logged in.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

// The bank transfer test's three banks; the second asks no bank password.
const std::string kPrivacyAtRestLedger =
    vztest::TradeLedger("fund=880001",
                        "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
                        "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
                        "trade-bank 880001 招商银行 password=333333 balance=5000.00 query=bank\n");

// The trading session's values in the key store: "<name> <hex>" lines.
bool KeyStoreHoldsSessionValue(const QString& storeFile) {
  QFile file(storeFile);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = file.readAll();
  return text.contains("\nwtdynsid ") || text.contains("\nwtzjzh ");
}

// Every entry under folder (the folder included) that others may read, write or enter, as "path mode".
std::vector<std::string> OpenToOthers(const QString& folder) {
  std::vector<std::string> open;
  auto check = [&open](const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    const mode_t bits = st.st_mode & 07777;
    const bool ok = S_ISDIR(st.st_mode) ? bits == 0700 : (bits & 077) == 0;
    if (!ok) open.push_back(path.toStdString() + " " + QString::number(bits, 8).toStdString());
  };
  check(folder);
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) check(it.next());
  return open;
}

TEST(PrivacyAtRestTest, AfterALoginATransferAndTheLogoutNothingIsLeftForOthersToRead) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(kPrivacyAtRestLedger));
  ASSERT_TRUE(ports);
  const std::string steps = std::string(vztest::kTradeLogin) + "settle\n" + vztest::kMoreBankToSecurities +
                            vztest::kSecondBank + vztest::KeyboardTyped(200, 160, "246810") +
                            vztest::KeyboardTyped(200, 205, "1000.00") + "tap 160 247\nsettle\n" +
                            vztest::kTransferConfirmed + "tap 44 43\nsettle\n" +
                            vztest::MoreMenuEndRow("退出登录") + "settle\n";
  vztest::WriteSteps(dir.File("steps.txt"), steps);

  // The program starts with the umask most desktops give.
  const mode_t oldMask = ::umask(022);
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  const bool started =
      app.Start({"--quit-after", "120", "--shot", "2790", QString::fromStdString(dir.File("end.png")),
                 "--shot-steps", QString::fromStdString(dir.File("steps.txt"))});
  ::umask(oldMask);
  ASSERT_TRUE(started);
  const QString store = app.HomeFolder() + "/config/vzclient/keystore";
  // While logged in the key store holds the dynamic session for the automatic re-login.
  EXPECT_TRUE(vztest::PumpUntil([&] { return KeyStoreHoldsSessionValue(store); }, 90000))
      << "no dynamic session kept while logged in";
  ASSERT_TRUE(app.WaitForEnd(180000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();

  EXPECT_FALSE(sim.RecordLines("trade dynamic-session account=880001").empty());
  EXPECT_TRUE(vztest::Has(sim.RecordLines("trade bank-"),
                          "trade bank-confirm kind=b2q bank=1 amount=1000.00 bank-balance=19000.00 "
                          "cash=251000.00"))
      << "the transfer was booked";
  EXPECT_EQ(sim.RecordLines("trade logout account=880001").size(), 1u);
  sim.Stop();

  EXPECT_FALSE(KeyStoreHoldsSessionValue(store)) << "the logout left the trading session in the key store";
  EXPECT_TRUE(OpenToOthers(QFileInfo(store).absolutePath()).empty());

  // The files the run wrote are there to be checked.
  const QString documents = app.DocumentFolder();
  for (const char* name : {"tolva.db", "cbas.db"})
    EXPECT_TRUE(QFileInfo::exists(documents + '/' + name)) << name;
  EXPECT_FALSE(QDir(documents).entryList({"*.ini"}, QDir::Files).isEmpty()) << "no user defaults";
  const std::vector<std::string> open = OpenToOthers(documents);
  std::string list;
  for (const std::string& entry : open) list += entry + "\n";
  EXPECT_TRUE(open.empty()) << "readable by others:\n" << list;
}

}  // namespace

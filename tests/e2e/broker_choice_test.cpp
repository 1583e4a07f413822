// The broker choice and the account-lock service in the real program against vz-sim: from the trading
// tab's login page through its settings button to the saved branches, 添加, the broker list searched by
// its initials, the area and branch pages, back on the login page whose branch list now starts with the
// added branch; the branch deleted on the settings page (one upload when it is left); and, for an account
// under the lock service, the login page opening the service's page, whose clock synchronisation sends
// both codes and shows vz-sim's tip. The back items of the broker list and of the reserved message's
// change read their openers' titles.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "keyboard_taps.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"
#include "trade_logins.h"

namespace {

const std::string kBrokerChoiceLedger =
    vztest::TradeLedger("fund=880001",
                        "trade-account 880002 branch=0 type=0 password=135790 lock=1 lock-state=1 "
                        "lock-info=澄川证券|预留信息：春风 "
                        "mobile=13900000000\n");

// Points of the 320 x 480 window.
using vztest::kTradeTab;
constexpr char kBarRight[] = "tap 290 42\nsettle\n";
// The login page's 券商设置 button under the form.
constexpr char kBrokerSettings[] = "tap 265 372\nsettle\n";
constexpr char kBrokerChoiceBarLeft[] = "tap 30 42\nsettle\n";
constexpr char kBrokerChoiceFirstRow[] = "tap 160 86\nsettle\n";

void KeepShots(const vztest::TempDir& dir, const std::vector<std::string>& shots) {
  // VZ_TRADE_SHOTS keeps the pictures for a look.
  const char* keep = getenv("VZ_TRADE_SHOTS");
  if (!keep) return;
  for (const std::string& shot : shots)
    QImage(QString::fromStdString(dir.File(shot))).save(QString("%1/broker_%2").arg(keep, shot.c_str()));
}

void BrokerChoiceRunSteps(const vztest::TempDir& dir, vztest::SimProcess& sim, const std::string& steps) {
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, kBrokerChoiceLedger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))}));
}

std::string Shot(const vztest::TempDir& dir, const char* name) {
  return std::string("shot ") + dir.File(name) + "\n";
}

TEST(BrokerChoiceTest, ABranchAddedThroughTheThreePagesHeadsTheLoginListAndIsDeletedOnTheSettingsPage) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string steps =
      std::string(kTradeTab) + kBrokerSettings + Shot(dir, "settings.png") + kBarRight + "settle\n" +
      Shot(dir, "brokers.png") +
      // The broker list's back item reads its opener's title and leads to it.
      "front 2012\ntap-text 券商设置\nsettle\nfront 2015\n" + kBarRight + "settle\nfront 2012\n" +
      // The search bar, the initials of 澄川证券, its one row.
      "tap 140 86\nsettle\ntype cczq\nsettle\n" + Shot(dir, "search.png") + "tap 160 130\nsettle\n" +
      Shot(dir, "areas.png") + kBrokerChoiceFirstRow + "settle\n" + Shot(dir, "branches.png") +
      kBrokerChoiceFirstRow + "settle\n" + Shot(dir, "login.png") +
      // The tip away; the branch row opens the picker.
      "tap 160 261\nsettle\ntap 160 95\nsettle\n" + Shot(dir, "picker.png");
  ASSERT_NO_FATAL_FAILURE(BrokerChoiceRunSteps(dir, sim, steps));
  KeepShots(dir, {"settings.png", "brokers.png", "search.png", "areas.png", "branches.png", "login.png",
                  "picker.png"});

  EXPECT_FALSE(sim.RecordLines("trade broker-list rows=30").empty()) << "no broker list asked";
  EXPECT_EQ(sim.RecordLines("trade broker-areas qs_name=澄川证券").size(), 1u);
  EXPECT_EQ(sim.RecordLines("trade broker-branches qs_name=澄川证券 area_name=上海").size(), 1u);
  const std::vector<std::string> uploads = sim.RecordLines("trade branch-upload ");
  ASSERT_EQ(uploads.size(), 1u) << "one upload after the add";
  EXPECT_NE(uploads[0].find("yyblist=100200#1002#!#"), std::string::npos) << uploads[0];
  // The login page asked for its data again after the add: the added branch heads its list.
  const std::vector<std::string> pageData = sim.RecordLines("trade page-data ");
  ASSERT_GE(pageData.size(), 2u);
  EXPECT_NE(pageData.back().find("first-branch=澄川证券上海浦东营业部"), std::string::npos)
      << pageData.back();
  sim.Stop();
  // The picker's first row is the added branch: its ground is the picker's light column, not the form.
  ASSERT_FALSE(QImage(QString::fromStdString(dir.File("picker.png"))).isNull());
  // The branch column (the left half): each name drawn whole or ending with "…", inside the column's
  // 10-point margins, never cut at its edge.
  // A row's pieces (an elided name and its "…" are read out apart) joined in their order.
  std::vector<vztest::Text> rows;
  for (const vztest::Text& text : vztest::ReadTexts(QString::fromStdString(dir.File("picker.png.txt")))) {
    if (text.box.top() < 197 || text.box.top() > 413 || text.box.left() > 160) continue;
    EXPECT_LE(text.box.right(), 149) << vztest::Describe(text).toStdString();
    if (!rows.empty() && vztest::SameLine(rows.back().box, text.box)) {
      rows.back().text += text.text;
    } else {
      rows.push_back(text);
    }
  }
  QStringList branches;
  for (const vztest::Text& row : rows) branches << row.text;
  ASSERT_GE(branches.size(), 2) << branches.join(',').toStdString();
  EXPECT_TRUE(branches.contains(QStringLiteral("上海浦东营业部"))) << branches.join(',').toStdString();
  EXPECT_TRUE(std::any_of(branches.begin(), branches.end(), [](const QString& b) {
    return b.startsWith(QStringLiteral("澄川证券")) && b.endsWith(QStringLiteral("…"));
  })) << branches.join(',').toStdString();

  // The next start over the same documents: the saved branch on the settings page, deleted with its
  // minus and 删除, and the list uploaded once when the page is left.
  vztest::TempDir next;
  const QDir user(QString::fromStdString(dir.File("documents")));
  QDir().mkpath(QString::fromStdString(next.File("documents")));
  for (const QString& file : user.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(user.filePath(file), QString::fromStdString(next.File("documents/")) + file));
  vztest::SimProcess again{next.File("sim")};
  const std::string deleting = std::string(kTradeTab) + kBrokerSettings + Shot(next, "saved.png") +
                               "tap 18 86\nsettle\n" + Shot(next, "deleting.png") + "tap 270 86\nsettle\n" +
                               Shot(next, "deleted.png") + kBrokerChoiceBarLeft + "settle\n";
  ASSERT_NO_FATAL_FAILURE(BrokerChoiceRunSteps(next, again, deleting));
  KeepShots(next, {"saved.png", "deleting.png", "deleted.png"});
  const std::vector<std::string> after = again.RecordLines("trade branch-upload ");
  ASSERT_EQ(after.size(), 1u) << "one branch upload, when the settings page was left";
  EXPECT_EQ(after[0].find('#'), std::string::npos) << "the deleted branch is gone: " << after[0];
  again.Stop();
}

TEST(BrokerChoiceTest, ALockedAccountsLoginPageOpensTheLockServiceWhoseSyncShowsTheTip) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string steps =
      std::string(kTradeTab) + vztest::TradeLoginTyped("880002", "135790") + "settle\n" +
      Shot(dir, "refused.png") +
      // The refusal's alert away: the lock service's page is already open, without leaving the tab.
      "tap 160 290\nsettle\n" + Shot(dir, "lock_menu.png") + "tap 160 258\nsettle\n" +
      vztest::KeyboardTyped(200, 112, "123456") +
      // The second code typed on the keyboard, which leaves 同步 above it: tapped while it is up.
      "tap 200 162\nsettle\n" + vztest::KeyboardDigits("654321") + Shot(dir, "lock_sync.png") +
      "tap 160 226\nsettle\n" + Shot(dir, "lock_tip.png") +
      // The tip away, back to the service's page, its reserved message.
      "tap 160 261\nsettle\n" + kBrokerChoiceBarLeft + "tap 160 312\nsettle\n" + Shot(dir, "lock_info.png");
  ASSERT_NO_FATAL_FAILURE(BrokerChoiceRunSteps(dir, sim, steps));
  KeepShots(dir, {"refused.png", "lock_menu.png", "lock_sync.png", "lock_tip.png", "lock_info.png"});

  const std::vector<std::string> state = sim.RecordLines("trade lock-info account=880002 state=1");
  EXPECT_EQ(state.size(), 1u) << "the lock state went out once";
  const std::vector<std::string> sync = sim.RecordLines("trade lock request=20302 account=880002");
  ASSERT_EQ(sync.size(), 1u);
  EXPECT_NE(sync[0].find("codes=good"), std::string::npos) << sync[0];
  EXPECT_EQ(sim.RecordLines("trade lock-info-text request=20305 account=880002").size(), 1u);
  sim.Stop();
}

// The shown texts of a step's picture (its FILE.txt).
std::vector<vztest::Text> ShotTexts(const vztest::TempDir& dir, const char* name) {
  return vztest::ReadTexts(QString::fromStdString(dir.File(name) + ".txt"));
}

const vztest::Text* FindText(const std::vector<vztest::Text>& texts, const char* text) {
  for (const vztest::Text& t : texts)
    if (vztest::Shown(t) && t.text == QString::fromUtf8(text)) return &t;
  return nullptr;
}

// The keyboard's grey board over the window's lowest 216 points.
int KeyboardBoard(const vztest::TempDir& dir, const char* name) {
  const QImage image(QString::fromStdString(dir.File(name)));
  return vztest::CountPixelsWhere(image, QRect(0, vztest::kKeyboardTop, 320, 216), [](const QColor& c) {
    return std::abs(c.red() - 206) < 3 && std::abs(c.green() - 210) < 3 && std::abs(c.blue() - 217) < 3;
  });
}

// The lock pages by taps from the lock service's page: each code field brings the app's keyboard, the
// codes are typed on it and the page's button, above it, is tapped while it is up; the reserved message's
// change page the same with its text view.
TEST(BrokerChoiceTest, TheLockPagesCodesAreTypedOnTheKeyboardAboveTheirButtons) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string settle = "settle\n";
  const std::string steps =
      std::string(kTradeTab) + vztest::TradeLoginTyped("880002", "135790") + "settle\n" +
      "tap 160 290\nsettle\nfront 3001\n" +
      // 开启连心锁, its code and 开启 while the keyboard is up; the tip away.
      "tap 160 150\nsettle\nfront 3002\ntap 200 112\nsettle\n" + vztest::KeyboardDigits("123456") +
      Shot(dir, "kbd_lock_on.png") + "tap 160 176\n" + settle + "tap 160 261\nsettle\n" +
      kBrokerChoiceBarLeft +
      // 关闭连心锁, its code and 关闭 while the keyboard is up; the tip away.
      "front 3001\ntap 160 204\nsettle\nfront 3003\ntap 200 112\nsettle\n" +
      vztest::KeyboardDigits("123456") + Shot(dir, "kbd_lock_off.png") + "tap 160 176\n" + settle +
      "tap 160 261\nsettle\n" + kBrokerChoiceBarLeft +
      // The reserved message's change page: its text view, two letters and 提交 while the keyboard is up.
      "front 3001\ntap 160 312\nsettle\nfront 3006\nsettle\n" +
      "tap-text 修改预留信息\nsettle\nfront 3005\nsettle\ntap 160 150\nsettle\n" +
      "tap 32 350\ntap 192 404\n" + Shot(dir, "kbd_lock_change.png") + "tap 160 242\n" + settle;
  // The lock's state lets both buttons work.
  const std::string ledger =
      vztest::TradeLedger("fund=880001",
                          "trade-account 880002 branch=0 type=0 password=135790 lock=1 lock-state=0 "
                          "lock-info=澄川证券|预留信息：春风 mobile=13900000000\n");
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, ledger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))}));
  KeepShots(dir, {"kbd_lock_on.png", "kbd_lock_off.png", "kbd_lock_change.png"});
  EXPECT_EQ(sim.RecordLines("trade lock request=20304 account=880002 codes=good").size(), 1u)
      << "开启 was not tapped once";
  EXPECT_EQ(sim.RecordLines("trade lock request=20303 account=880002 codes=good").size(), 1u)
      << "关闭 was not tapped once";
  EXPECT_EQ(sim.RecordLines("trade lock-info-modify account=880002 info=ab").size(), 1u)
      << "提交 was not tapped once with the typed letters";
  sim.Stop();
  // Each page pictured with the keyboard up and its red button whole above it (the taps above went to it).
  for (const char* shot : {"kbd_lock_on.png", "kbd_lock_off.png", "kbd_lock_change.png"}) {
    SCOPED_TRACE(shot);
    EXPECT_GT(KeyboardBoard(dir, shot), 15000) << "no keyboard";
    const QImage image(QString::fromStdString(dir.File(shot)));
    EXPECT_GT(vztest::CountPixelsWhere(
                  image, QRect(0, 64, 320, vztest::kKeyboardTop - 64),
                  [](const QColor& c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }),
              5000)
        << "no button above the keyboard";
  }
}

// A branch chosen on the login page stays when the page comes again: from the lock service's page, which
// a locked account's login opens, 返回 shows the form with the chosen branch, not the server's default.
TEST(BrokerChoiceTest, TheChosenBranchStaysAfterTheLockServiceAndBack) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string ledger =
      vztest::TradeLedger("fund=880001",
                          "trade-branch 1 \"深圳福田营业部\"\n"
                          "trade-account 880002 branch=1 type=0 password=135790 lock=1 lock-state=1 "
                          "mobile=13900000000\n");
  // The branch row, the picker's second branch and 确定.
  const std::string steps = std::string(kTradeTab) + "tap 160 96\nsettle\n" +
                            "tap 80 350\nsettle\ntap 245 445\nsettle\n" + Shot(dir, "chosen.png") +
                            vztest::TradeLoginTyped("880002", "135790") +
                            "settle\ntap 160 290\nsettle\nfront 3001\n" + kBrokerChoiceBarLeft +
                            "front 2602\nsettle\n" + Shot(dir, "back.png");
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, ledger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))}));
  KeepShots(dir, {"chosen.png", "back.png"});
  const std::vector<std::string> logins = sim.RecordLines("trade login ");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_NE(logins[0].find("account=880002"), std::string::npos) << logins[0];
  sim.Stop();
  for (const char* shot : {"chosen.png", "back.png"}) {
    SCOPED_TRACE(shot);
    const std::vector<vztest::Text> texts = ShotTexts(dir, shot);
    EXPECT_NE(FindText(texts, "深圳福田营业部"), nullptr);
    EXPECT_EQ(FindText(texts, "上海浦东营业部"), nullptr);
  }
}

// The reserved message's 修改预留信息 opens the change page, whose back item reads the message page's title
// and leads to it.
TEST(BrokerChoiceTest, TheReservedMessagesChangePageLeadsBackToTheMessage) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string steps = std::string(kTradeTab) + vztest::TradeLoginTyped("880002", "135790") +
                            "settle\ntap 160 290\nsettle\nfront 3001\n" +
                            "tap 160 312\nsettle\nfront 3006\nsettle\n" +
                            "tap-text 修改预留信息\nsettle\nfront 3005\nsettle\n" +
                            Shot(dir, "lock_change.png") + "tap-text 预留信息\nsettle\nfront 3006\n";
  ASSERT_NO_FATAL_FAILURE(BrokerChoiceRunSteps(dir, sim, steps));
  KeepShots(dir, {"lock_change.png"});
  sim.Stop();
}

}  // namespace

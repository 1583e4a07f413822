// The menu walk: one run of the real program against vz-sim per menu, tapping each of its rows in turn;
// each tap must bring the row's page in front (not a plain page that shows only its number), and the
// page's back item must bring the menu back. The rows come from the configuration where the
// configuration holds them (the trading menus of "qsconfig.plist").
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "page_run.h"
#include "support/test_paths.h"
#include "trade_logins.h"

namespace vztest {

struct WalkRow {
  std::string title;
  int page = 0;
  // The steps that tap the row where its text cannot be sought (a row drawn under another view); empty:
  // the list goes to its top and the row is sought by its text.
  std::string reach = {};
};

// Part part (0 based) of rows cut into parts of nearly equal length: a long menu walks in several runs,
// which run side by side.
inline std::vector<WalkRow> WalkRowsPart(const std::vector<WalkRow>& rows, size_t part, size_t parts) {
  const size_t from = rows.size() * part / parts, to = rows.size() * (part + 1) / parts;
  return std::vector<WalkRow>(rows.begin() + from, rows.begin() + to);
}

// Menu rows at or above this id are commands (退出登录), no pages.
inline constexpr int kWalkFirstCommandId = 10000;

// The rows of one section of the bundle's trading menus, in the file's order: every dictionary with a
// "Title" and a "GoToPageId" under the section's key.
inline std::vector<WalkRow> ConfigMenuRows(const std::string& section) {
  std::vector<WalkRow> rows;
  QFile file(QString(vztest::BundleDir()) + "/qsconfig.plist");
  if (!file.open(QIODevice::ReadOnly)) return rows;
  QXmlStreamReader xml(&file);
  // The root dictionary's keys sit at depth 3 (plist, dict, key).
  constexpr int kSectionKeyDepth = 3;
  int depth = 0;
  bool inSection = false;
  QString lastKey;
  WalkRow row;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      if (inSection && xml.name() == QLatin1String("dict") && !row.title.empty() && row.page > 0)
        rows.push_back(row);
      if (xml.name() == QLatin1String("dict")) row = WalkRow();
      --depth;
      continue;
    }
    if (!xml.isStartElement()) continue;
    ++depth;
    const QString name = xml.name().toString();
    if (name != QLatin1String("key") && name != QLatin1String("string") && name != QLatin1String("integer"))
      continue;
    // The element's text ends it.
    const QString text = xml.readElementText();
    --depth;
    if (name == QLatin1String("key")) {
      if (depth + 1 == kSectionKeyDepth) inSection = text == QString::fromStdString(section);
      lastKey = text;
    } else if (inSection && lastKey == QLatin1String("Title")) {
      row.title = text.toStdString();
    } else if (inSection && lastKey == QLatin1String("GoToPageId")) {
      row.page = text.toInt();
    }
  }
  return rows;
}

// Points of the 320 x 480 window: the navigation bar's back item and the home tab; a front step after
// either waits for the page it brings.
inline constexpr char kWalkBack[] = "tap 30 42\nsettle\n";
inline constexpr char kWalkHomeTab[] = "tap 32 455\nsettle\n";

// With VZ_WALK_SHOTS=DIR a walk keeps a picture of each page it opened, DIR/walk_MENU_PAGE.png, taken
// before the page is checked.
inline std::string WalkShot(int menu, int page) {
  const char* keep = std::getenv("VZ_WALK_SHOTS");
  if (!keep) return {};
  return "shot " + std::string(keep) + "/walk_" + std::to_string(menu) + "_" + std::to_string(page) +
         ".png\n";
}

// The steps of one row of a menu on page menu: the list dragged to its top, the row sought downwards and
// tapped, its page awaited (front waits for it and its answers), back, the menu awaited.
inline std::string WalkRowSteps(int menu, const WalkRow& row) {
  const std::string toTop = "drag 160 150 160 430 200\nsettle\n";
  // The list stops before the tap: on a busy machine a row found while it still moved lay a row off.
  const std::string tap = !row.reach.empty() ? row.reach
                                             : toTop + toTop + "seek-text 160 380 160 200 " + row.title +
                                                   "\nsettle\ntap-text " + row.title + "\n";
  return "# " + row.title + "\n" + tap + "settle\n" + WalkShot(menu, row.page) + "front " +
         std::to_string(row.page) + "\n" + kWalkBack + "front " + std::to_string(menu) + "\n";
}

// The steps over every row of a menu but those whose page is under way and the commands; skipped: pages
// this menu's walk leaves to another test, each with its why.
inline std::string WalkMenuSteps(int menu, const std::vector<WalkRow>& rows,
                                 const std::map<int, const char*>& skipped = {}) {
  std::string steps = WalkShot(menu, menu) + "front " + std::to_string(menu) + "\n";
  for (const WalkRow& row : rows) {
    if (row.page >= kWalkFirstCommandId || skipped.count(row.page)) continue;
    steps += WalkRowSteps(menu, row);
  }
  return steps;
}

// One run: the steps that reach the menu, then the walk; a failed step names its line of the steps
// file, and the row before it is the one that failed.
inline void WalkMenu(const std::string& name, const std::string& answers, const std::string& toMenu,
                     const std::string& walk, int seconds) {
  StepsRun run("walk_" + name);
  run.Go(answers, toMenu + walk, seconds);
  if (::testing::Test::HasFailure()) ADD_FAILURE() << "steps of " << name << ":\n" << toMenu + walk;
}

// A walk's run ends by itself after this long (a long menu's rows take a few seconds each).
inline constexpr int kWalkSeconds = 400;

// A business menu of the trading 更多 menu: its row there, its configuration section and its page.
struct BusinessMenu {
  const char* name;
  const char* moreRow;
  const char* section;
  int page;
};

// The trading runs' ledger: 880001 (credit when asked) with one bank and two fund accounts, so that the
// transfer pages open on a form rather than on the alert of an account without banks.
inline std::string WalkLedger(const std::string& words = "") {
  return TradeLedger(words.empty() ? "fund=880001" : words + " fund=880001",
                     "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
                     "trade-fund-account 880001 880001 人民币 main\n"
                     "trade-fund-account 880001 880001-1 美元 balance=5000.00 available=4500.00\n");
}

// Pages whose answers for the walks' ledger raise an alert over them, which the back tap would meet.
inline const std::map<int, const char*> kWalkAlertedPages = {
    {2961, "no share-transfer positions: an alert covers the query page"},
};

// One run: the trading login, the 更多 tab and the menu's row, then the walk over the menu's rows.
inline void WalkBusinessMenu(const BusinessMenu& menu) {
  WalkMenu(menu.name, WalkLedger(), kTradeLogin + kTradeMoreTab + MenuRowBelow(menu.moreRow),
           WalkMenuSteps(menu.page, ConfigMenuRows(menu.section), kWalkAlertedPages), kWalkSeconds);
}

}  // namespace vztest

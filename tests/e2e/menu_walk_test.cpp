// The home page's buttons and the settings menu walked by taps against vz-sim: each button or row brings
// its page in front; back (or, for a button that switches tab, the home tab) brings the opener again
// (menu_walk.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_walk.h"
#include "trade_logins.h"

namespace {

using vztest::WalkRow;

constexpr int kHomePage = 2790;

// A home button by its place on the first screen (320 x 480 window), the page it opens, and whether it
// switches to another tab (then the home tab brings the home page back) or stays in the home tab's stack.
struct HomeButton {
  const char* name;
  int x;
  int y;
  int page;
  bool switchesTab;
};

const std::vector<HomeButton> kHomeButtons = {
    {"行情", 40, 142, 2202, true},        {"排行", 120, 142, 2203, true},
    {"板块", 200, 142, 2204, true},       {"全球市场", 280, 142, 2271, true},
    {"Level-2", 40, 212, 2784, false},    {"选股模型", 120, 212, 2782, false},
    {"决策", 200, 212, 2786, false},      {"资讯", 280, 212, 2703, true},
    {"消息", 40, 282, 2722, false},       {"预警", 120, 282, 2105, false},
    {"交易", 200, 282, 2602, true},       {"持仓", 280, 282, 2252, false},
    {"投资者保护", 40, 352, 2749, false}, {"理财产品", 120, 352, 2752, false},
    {"我的空间", 280, 352, 2009, false},
};

TEST(MenuWalkTest, TheHomeButtonsOpenTheirPagesAndTheWayBackShowsTheHomePage) {
  std::string steps = "front " + std::to_string(kHomePage) + "\n";
  for (const HomeButton& button : kHomeButtons) {
    steps += std::string("# ") + button.name + "\ntap " + std::to_string(button.x) + " " +
             std::to_string(button.y) + "\nsettle\n" + vztest::WalkShot(kHomePage, button.page) + "front " +
             std::to_string(button.page) + "\n" +
             (button.switchesTab ? vztest::kWalkHomeTab : vztest::kWalkBack) + "front " +
             std::to_string(kHomePage) + "\n";
  }
  vztest::WalkMenu("home", vztest::kTradeUser, "settle\n", steps, vztest::kWalkSeconds);
}

// The settings table's rows lie under their cells' own views, so they are tapped at their places: near
// the top after drags there, near the end after drags there (320 x 480 window).
std::string SettingsRowAt(bool top, int y) {
  const std::string drag = top ? "drag 160 150 160 430 200\nsettle\n" : "drag 160 430 160 150 200\nsettle\n";
  return drag + drag + "tap 160 " + std::to_string(y) + "\n";
}

// The settings rows that open a page (the cache clearing, the switches and the hidden update check open
// none); 指标设置 opens its pop-up, whose left item closes it.
const std::vector<WalkRow> kSettingsRows = {
    {"推荐应用", 2033, SettingsRowAt(true, 131)},  {"服务器站点", 2034, SettingsRowAt(true, 220)},
    {"关于券商", 2035, SettingsRowAt(true, 264)},  {"指标设置", 6000, SettingsRowAt(true, 364)},
    {"版本信息", 2031, SettingsRowAt(false, 77)},  {"帮助", 2008, SettingsRowAt(false, 122)},
    {"热门推荐", 2033, SettingsRowAt(false, 408)},
};

TEST(MenuWalkTest, TheSettingsRowsOpenTheirPagesAndBackReturnsToTheSettings) {
  // The home page's settings button.
  vztest::WalkMenu("settings", vztest::kTradeUser, "settle\ntap 261 42\nsettle\n",
                   vztest::WalkMenuSteps(2030, kSettingsRows), vztest::kWalkSeconds);
}

}  // namespace

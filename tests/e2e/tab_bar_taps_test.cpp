// The tab bar's taps from the self-selected list (2201) of the real program against vz-sim. The list lays
// its first-use guides over the whole window, tab bar included (the rotation guide on its first showing,
// the swipe guide on its fourth): a guide takes the tap that lands on it, wherever it lands, and goes, the
// list staying in front. With no guide up one tap on a tab shows that tab.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <string>

#include "page_run.h"

namespace tab_bar_taps {

// A user whose account is registered: no login page comes over the home page after the login.
const std::string kTabBarTapsUser =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";

constexpr int kSelfTab = 2;
constexpr int kSelfPage = 2201;
// The cells of the tab bar, 64 points wide, and the middle of the list (where no tap acts but the guide's).
std::string TapTab(int tab) {
  return "tap " + std::to_string(32 + 64 * tab) + " 455\n";
}
const char kTapListMiddle[] = "tap 160 240\nsettle\n";
const QRect kTabBar(0, 432, 320, 48);

std::string Front(int page, int tab) {
  return "front " + std::to_string(page) + " tab=" + std::to_string(tab) + "\n";
}

int Brightness(const QImage& image, const QRect& area) {
  int sum = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2) sum += qGray(image.pixel(x, y));
  return sum;
}

TEST(TabBarTapsTest, TheListsGuideTakesOneTapAndWithoutItOneTapShowsEachOtherTab) {
  vztest::StepsRun run("tab_bar_taps");
  // The first showing: the rotation guide over the window; a tap on 行情 takes it away, the list stays.
  std::string steps = "settle\n" + TapTab(kSelfTab) + Front(kSelfPage, kSelfTab) + run.Shot("guide") +
                      TapTab(1) + "settle\n" + Front(kSelfPage, kSelfTab) + run.Shot("clear");
  // The other tabs, each by one tap from the list; the list's fourth showing brings its swipe guide.
  struct Way {
    int tab, page;
    bool guideBefore;
  };
  const Way ways[] = {{0, 2790, false}, {1, 2202, false}, {3, 2602, false}, {4, 2701, true}};
  for (const Way& way : ways) {
    if (way.guideBefore) steps += run.Shot("swipe_guide") + kTapListMiddle + Front(kSelfPage, kSelfTab);
    steps += TapTab(way.tab) + Front(way.page, way.tab);
    if (way.tab != 4) steps += TapTab(kSelfTab) + Front(kSelfPage, kSelfTab);
  }
  ASSERT_NO_FATAL_FAILURE(run.Go(kTabBarTapsUser, steps, 120));
  // The guides dim the tab bar too: it lies under them.
  const int clear = Brightness(run.Picture("clear"), kTabBar);
  EXPECT_LT(Brightness(run.Picture("guide"), kTabBar), clear / 2);
  EXPECT_LT(Brightness(run.Picture("swipe_guide"), kTabBar), clear / 2);
}

}  // namespace tab_bar_taps

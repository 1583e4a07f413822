// The margin menu's second half (its queries and lists) walked by taps against vz-sim after the trading
// and the credit login; each row's page comes in front and back brings the menu again (menu_walk.h).
#include <gtest/gtest.h>

#include "menu_walk.h"
#include "trade_logins.h"

namespace {

TEST(MarginListsMenuWalkTest, EachRowOfTheSecondHalfOpensItsPageAndBackReturnsToTheMenu) {
  vztest::WalkMenu("margin_lists", vztest::WalkLedger("credit=1"), vztest::kTradeLogin + vztest::kCreditLogin,
                   vztest::WalkMenuSteps(2650, vztest::WalkRowsPart(vztest::ConfigMenuRows("RZRQ"), 1, 2)),
                   vztest::kWalkSeconds);
}

}  // namespace

// The margin menu's first half walked by taps against vz-sim after the trading and the credit login; each
// row's page comes in front and back brings the menu again (menu_walk.h). The second half walks in
// margin_lists_menu_walk_test.cpp, beside it.
#include <gtest/gtest.h>

#include "menu_walk.h"
#include "trade_logins.h"

namespace {

TEST(MarginMenuWalkTest, EachRowOfTheFirstHalfOpensItsPageAndBackReturnsToTheMenu) {
  vztest::WalkMenu("margin", vztest::WalkLedger("credit=1"), vztest::kTradeLogin + vztest::kCreditLogin,
                   vztest::WalkMenuSteps(2650, vztest::WalkRowsPart(vztest::ConfigMenuRows("RZRQ"), 0, 2)),
                   vztest::kWalkSeconds);
}

}  // namespace

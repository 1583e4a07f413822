// The margin menu walked by taps against vz-sim after the trading and the credit login; each row's page
// comes in front and back brings the menu again (menu_walk.h).
#include <gtest/gtest.h>

#include "menu_walk.h"
#include "trade_logins.h"

namespace {

TEST(MarginMenuWalkTest, EachRowOpensItsPageAndBackReturnsToTheMenu) {
  vztest::WalkMenu("margin", vztest::WalkLedger("credit=1"), vztest::kTradeLogin + vztest::kCreditLogin,
                   vztest::WalkMenuSteps(2650, vztest::ConfigMenuRows("RZRQ")), vztest::kWalkSeconds);
}

}  // namespace

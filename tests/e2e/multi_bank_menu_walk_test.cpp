// The multi-bank funds menu behind the trading 更多 menu walked by taps against vz-sim; each row's page comes
// in front and back brings the menu again (menu_walk.h). Each business menu walks in a test of its own, so
// the three run side by side.
#include <gtest/gtest.h>

#include "menu_walk.h"

namespace {

TEST(MultiBankMenuWalkTest, EachRowOpensItsPageAndBackReturnsToTheMenu) {
  vztest::WalkBusinessMenu({"multi_bank", "多银行资金管理", "MutiBank", 2900});
}

}  // namespace

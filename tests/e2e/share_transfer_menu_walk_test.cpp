// The share transfer menu behind the trading 更多 menu walked by taps against vz-sim; each row's page comes
// in front and back brings the menu again (menu_walk.h). Each business menu walks in a test of its own, so
// the three run side by side.
#include <gtest/gtest.h>

#include "menu_walk.h"

namespace {

TEST(ShareTransferMenuWalkTest, EachRowOpensItsPageAndBackReturnsToTheMenu) {
  vztest::WalkBusinessMenu({"share_transfer", "股份转让", "ThreeBan", 2950});
}

}  // namespace

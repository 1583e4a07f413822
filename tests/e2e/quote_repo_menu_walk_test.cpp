// The quote repo menu behind the trading 更多 menu walked by taps against vz-sim; each row's page comes in
// front and back brings the menu again (menu_walk.h). Each business menu walks in a test of its own, so
// the three run side by side.
#include <gtest/gtest.h>

#include "menu_walk.h"

namespace {

TEST(QuoteRepoMenuWalkTest, EachRowOpensItsPageAndBackReturnsToTheMenu) {
  vztest::WalkBusinessMenu({"quote_repo", "报价回购", "BuyBack", 3020});
}

}  // namespace

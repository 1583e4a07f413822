#include "kit/vz_color.h"

#include <gtest/gtest.h>

namespace {

TEST(Color, ComponentsPackIntoRrGgBb) {
  struct Case {
    int r, g, b;
    uint32_t packed;
  };
  const Case cases[] = {
      {200, 100, 50, 0xC86432u},
      {0, 0, 200, 0x0000C8u},
      {255, 255, 255, 0xFFFFFFu},
      {257, -1, 0, 0x01FF00u},  // each component taken mod 256
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    CVZColor color(c.r, c.g, c.b);
    EXPECT_EQ(color.GetVzColor(), c.packed);
    EXPECT_EQ(color.GetRed(), c.r);  // kept as given
  }
}

TEST(Color, PackedValueSplitsIntoComponentsAndComparesOnLow24Bits) {
  CVZColor packed(0xC86432ul);
  EXPECT_EQ(packed.GetRed(), 200);
  EXPECT_EQ(packed.GetGreen(), 100);
  EXPECT_EQ(packed.GetBlue(), 50);
  EXPECT_EQ(packed.BEqual(CVZColor(200, 100, 50)), 1);
  EXPECT_EQ(CVZColor(0, 0, 200).BEqual(CVZColor(0xC8ul)), 1);

  CVZColor withHighBits(0xFFC86432ul);
  EXPECT_EQ(withHighBits.GetVzColor(), 0xFFC86432u);
  EXPECT_EQ(withHighBits.GetRed(), 200);
  EXPECT_EQ(withHighBits.BEqual(packed), 1);
  EXPECT_EQ(packed.BEqual(CVZColor(200, 100, 51)), 0);
}

TEST(Color, UiColorScalesComponentsToUnitRange) {
  VZUIColor ui = CVZColor(255, 51, 0).GetUIColor();
  EXPECT_DOUBLE_EQ(ui.r, 1.0);
  EXPECT_DOUBLE_EQ(ui.g, 0.2);
  EXPECT_DOUBLE_EQ(ui.b, 0.0);
  EXPECT_DOUBLE_EQ(ui.a, 1.0);
}

}  // namespace

/*
 * Holds one shared rectangle, 320 by 480 until set, and calls it tall only at height 568.
 */
#include "platform/ui/screen.h"

#include <cfloat>
#include <cmath>

namespace {
QRectF g_bounds(0, 0, kVZScreenWidth, kVZScreenHeight);
}

QRectF VZMainScreen::bounds() {
  return g_bounds;
}

void VZMainScreen::setBounds(const QRectF& bounds) {
  g_bounds = bounds;
}

bool VZMainScreen::isTall() {
  return std::fabs(g_bounds.height() - kVZTallScreenHeight) < DBL_EPSILON;
}

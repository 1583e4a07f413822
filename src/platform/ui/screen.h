// The main screen as the app's views see it: 320 by 480 points, or 320 by 568 on tall screens. The app
// sets it from the window it made; tests set it to try the tall rules.
#pragma once

#include <QRectF>

class VZMainScreen {
 public:
  static QRectF bounds();
  static void setBounds(const QRectF& bounds);
  // The bounds' height is 568 points.
  static bool isTall();
};

inline constexpr double kVZScreenWidth = 320;
inline constexpr double kVZScreenHeight = 480;
inline constexpr double kVZTallScreenHeight = 568;
// The status bar strip at the top of the window.
inline constexpr double kVZStatusBarHeight = 20;

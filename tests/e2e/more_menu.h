// Steps to the trading "more" page's rows by their titles. The page holds more rows than a screen: a row
// of the first screen is tapped after a drag back to the top, any later one after a drag to the end, so
// a row added to the menu moves no test's taps.
#pragma once

#include <string>

namespace vztest {

// The trading home's 更多 tab (320 x 480 window, after a trading login), its menu 2608 awaited.
inline constexpr char kTradeMoreTab[] = "tap 297 85\nsettle\nfront 2608\n";

inline std::string MoreMenuTopRow(const std::string& title) {
  return "drag 160 200 160 420 300\nsettle\ntap-text " + title + "\nsettle\n";
}

inline std::string MoreMenuEndRow(const std::string& title) {
  return "drag 160 420 160 60 300\nsettle\ntap-text " + title + "\nsettle\n";
}

// A row of a longer menu: slow drags the list's way until the row is in view (up for a later row, down
// for an earlier one), then the tap.
inline std::string MenuRowBelow(const std::string& title) {
  return "seek-text 160 380 160 200 " + title + "\ntap-text " + title + "\nsettle\n";
}

inline std::string MenuRowAbove(const std::string& title) {
  return "seek-text 160 200 160 380 " + title + "\ntap-text " + title + "\nsettle\n";
}

}  // namespace vztest

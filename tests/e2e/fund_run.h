// The fund order runs' shared parts: the ledger, the steps to the fund menu and the scripted run that
// keeps its pictures (VZ_TRADE_SHOTS) also when it fails.
#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace fundrun {

inline const std::string kLedger = vztest::TradeLedger(
    "", "trade-fund 880001 holding=001001:10000.00:1.0500 holding=002012:5000.00:1.2000:1\n");

// Points of the 320 x 480 window: the trading tab, the login form, the trading home's 更多 tab; the form's
// code and amount fields (the page starts at y 64).
inline const std::string kLogIn = vztest::kTradeLogin + vztest::kTradeMoreTab;
inline const std::string kFundMenu = vztest::MoreMenuTopRow("开放式基金") + "settle\n";
// The fund menu dragged up to its queries (基金列表 … 未到期查询), and to its end (the list and risk pages).
inline constexpr char kMenuQueries[] = "drag 160 400 160 250 800\nsettle\n";
inline constexpr char kMenuEnd[] = "drag 160 420 160 60 300\nsettle\ndrag 160 420 160 60 300\nsettle\n";
inline constexpr char kSettle[] = "settle\n";
// The hide key above the keyboard's right edge: the keyboard covers the forms' submit buttons.
inline constexpr char kHideKey[] = "tap 287 251\nsettle\n";

inline std::string Tap(const std::string& text) {
  return "tap-text " + text + "\n" + kSettle;
}

struct OrderRun : vztest::StepsRun {
  OrderRun() : StepsRun("fundorder") {}
  void Go(const std::string& steps) { StepsRun::Go(kLedger, steps, 120); }
};

// Dark text in the form's band of rows (y from the window's top).
inline int DarkText(const QImage& image, int y, int height) {
  return vztest::CountPixelsWhere(image, QRect(0, y, 320, height),
                                  [](const QColor& c) { return c.lightness() < 120; });
}

}  // namespace fundrun

// What the trading runs share: the ledger of the usual account 880001 (password 246810) under the
// passport user, and the page tool's steps of its trading login and of the credit login behind it.
#pragma once

#include <string>

#include "keyboard_taps.h"
#include "more_menu.h"

namespace vztest {

// The passport user the page tool's runs are logged in as.
inline constexpr char kTradeUser[] =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";

// The broker's one branch and account type, and 880001 with 250000.00 in cash; words: more KEY=VALUE
// words of its line (credit=1, fund=880001, position=...), more: further ledger lines.
inline std::string TradeAccounts(const std::string& words = "", const std::string& more = "") {
  return "trade-branch 0 \"上海浦东营业部\"\n"
         "trade-account-type 0 \"资金账号\"\n"
         "trade-account 880001 branch=0 type=0 password=246810 mobile=13800000000 cash=250000.00" +
         (words.empty() ? std::string() : " " + words) + "\n" + more;
}

// The same under the page tool's passport user.
inline std::string TradeLedger(const std::string& words = "", const std::string& more = "") {
  return kTradeUser + TradeAccounts(words, more);
}

// Points of the 320 x 480 window: the 交易 tab, its login page awaited.
inline constexpr char kTradeTab[] = "tap 224 455\nsettle\nfront 2602\n";
// The 交易 tab, then the login form's account and password, each typed on the app's keyboard and closed
// by its Done key, and its button: the trading home 2605, which the login's answer opens.
inline std::string TradeLoginTyped(const std::string& account, const std::string& password,
                                   const std::string& txPassword = "") {
  return KeyboardTyped(200, 160, account) + KeyboardTyped(200, 203, password) +
         (txPassword.empty() ? "" : KeyboardTyped(200, 246, txPassword)) + "tap 160 310\nsettle\n";
}
inline const std::string kTradeLogin =
    std::string(kTradeTab) + TradeLoginTyped("880001", "246810") + "front 2605\n";
// After the trading login: the home's 更多 tab, its row 融资融券, the credit login dialog (account,
// password, its box and button) and the 确定 of its answer, which opens the margin menu 2650.
inline const std::string kCreditLogin =
    kTradeMoreTab + MoreMenuEndRow("融资融券") +
    "tap 190 120\ntype 880001\ntap 190 155\ntype 246810\ntap 49 185\ntap 220 220\nsettle\n"
    "tap 160 275\nsettle\n";

// The bank transfers' steps after the trading login: the home's 更多 tab and its first row 银行转证券;
// the title row's bank wheel, its second bank (建设银行, which asks no bank password) and 确定; the tip of
// the confirmation text, the panel's OK and the tip of the booking.
inline constexpr char kMoreBankToSecurities[] = "tap 297 85\nsettle\ntap 160 145\nsettle\n";
inline constexpr char kSecondBank[] = "tap 160 90\nsettle\ntap 60 350\nsettle\ntap 245 445\nsettle\n";
inline constexpr char kTransferConfirmed[] = "tap 160 271\nsettle\ntap 95 312\nsettle\ntap 160 261\nsettle\n";

}  // namespace vztest

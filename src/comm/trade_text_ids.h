// The text ids of the trading server's text answers: what a text tells its page beyond the words shown
// (a session lost, an order accepted, a confirmation to show). The trading layers and vz-sim name them
// from here. An id means what its business makes of it; a name follows the common use.
#pragma once

// The shared handler's: the login page, for 2000 and 2004; with its search text cleared, and nothing shown,
// for 2003 and 3026.
inline constexpr int kTradeTextLoginPage = 2000;
inline constexpr int kTradeTextLoginClearSearch = 2003;
inline constexpr int kTradeTextLoginPageToo = 2004;
inline constexpr int kTradeTextLoginClearSearchToo = 3026;

inline constexpr int kTradeTextSessionLost = 3000;
inline constexpr int kTradeTextLoginAgain = 3002;  // the login ended: the shared handler clears the logins
inline constexpr int kTradeTextLoginAgainToo = 3042;
inline constexpr int kTradeTextBuyAccepted = 3004;   // an order or move accepted; a list asks again
inline constexpr int kTradeTextSellAccepted = 3006;  // the same for a sell
inline constexpr int kTradeTextCancelled = 3008;
inline constexpr int kTradeTextCancelFailed = 3009;
inline constexpr int kTradeTextBankInDone = 3010;  // a bank-to-securities transfer done (either id)
inline constexpr int kTradeTextBankInDoneToo = 3011;
inline constexpr int kTradeTextBankOutDone = 3012;  // a securities-to-bank transfer done (either id)
inline constexpr int kTradeTextBankOutDoneToo = 3013;
inline constexpr int kTradeTextBankInConfirm = 3014;
inline constexpr int kTradeTextBankOutConfirm = 3015;
inline constexpr int kTradeTextBuyConfirm = 3016;  // the confirmation of a buy (and of most forms' submits)
inline constexpr int kTradeTextSellConfirm = 3020;
inline constexpr int kTradeTextCancelConfirm = 3024;  // the confirmation naming the order a cancel takes
inline constexpr int kTradeTextCreditLoggedIn = 3044;
inline constexpr int kTradeTextMultiBankInConfirm = 3045;   // (the shared handler: the account locked)
inline constexpr int kTradeTextMultiBankOutConfirm = 3046;  // (the shared handler: the broker's tip)
inline constexpr int kTradeTextRiskWarning = 3047;
inline constexpr int kTradeTextRepoConfirm = 3048;   // a quote-repo order's confirmation
inline constexpr int kTradeTextCreditTarget = 3049;  // the credit login made: its page, without a tip
inline constexpr int kTradeTextQuiet = 3050;         // never shown
inline constexpr int kTradeTextCreditSessionLost = 3051;
inline constexpr int kTradeTextCreditRefused = 3052;     // the credit login refused: asked again
inline constexpr int kTradeTextSilent = 3055;            // never shown on the positions and lock pages
inline constexpr int kTradeTextMarketConfirm = 3056;     // a market-price order's confirmation
inline constexpr int kTradeTextCreditTargetTip = 3058;   // the same as 3049, with its tip
inline constexpr int kTradeTextLockState = 3081;         // the account lock's state 0; 3082 and 3083: 1 and 2
inline constexpr int kTradeTextLockInfoModified = 3088;  // the reserved security message changed
inline constexpr int kTradeTextLockInfo = 3089;          // the reserved security message

// An order refused: by the broker, or for its code, its price or its amount.
inline constexpr int kTradeTextBuyRefused = 3005;
inline constexpr int kTradeTextSellRefused = 3007;
inline constexpr int kTradeTextBuyBadCode = 3017;
inline constexpr int kTradeTextBuyBadPrice = 3018;
inline constexpr int kTradeTextBuyBadAmount = 3019;
inline constexpr int kTradeTextSellBadCode = 3021;
inline constexpr int kTradeTextSellBadPrice = 3022;
inline constexpr int kTradeTextSellBadAmount = 3023;
inline constexpr int kTradeTextBuyRefusals[] = {kTradeTextBuyBadCode, kTradeTextBuyBadPrice,
                                                kTradeTextBuyBadAmount};
inline constexpr int kTradeTextSellRefusals[] = {kTradeTextSellBadCode, kTradeTextSellBadPrice,
                                                 kTradeTextSellBadAmount};
// Every refusal an order form takes back its submit for.
inline constexpr int kTradeTextRefusals[] = {
    kTradeTextBuyRefused,   kTradeTextSellRefused, kTradeTextBuyBadCode,   kTradeTextBuyBadPrice,
    kTradeTextBuyBadAmount, kTradeTextSellBadCode, kTradeTextSellBadPrice, kTradeTextSellBadAmount};

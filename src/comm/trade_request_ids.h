// The trading requests' "reqctrl" and "reqtype" values: what a request asks of its business beyond its
// request id. The trading layers, the account pages and vz-sim name them from here. A value means what its
// business makes of it; a name follows the common use, its comment the others.
#pragma once

// reqctrl: the order submits, and the order and transfer confirms.
inline constexpr int kTradeReqCtrlBuy = 2001;  // a buy's submit and its confirm
inline constexpr int kTradeReqCtrlSell = 2002;
inline constexpr int kTradeReqCtrlCancelConfirm = 2015;
inline constexpr int kTradeReqCtrlBankToSecuritiesConfirm = 6013;
inline constexpr int kTradeReqCtrlSecuritiesToBankConfirm = 6014;
inline constexpr int kTradeReqCtrlMarketOrder = 5122;  // a margin order at the market price

// reqctrl: the order form's code lookup and price change, buying and selling.
inline constexpr int kTradeReqCtrlBuyLookup = 4491;
inline constexpr int kTradeReqCtrlBuyPriceChange = 4492;
inline constexpr int kTradeReqCtrlSellLookup = 4514;
inline constexpr int kTradeReqCtrlSellPriceChange = 4515;

// reqctrl: lists and form businesses.
inline constexpr int kTradeReqCtrlFilterByCode = 5100;  // a data grid filtered by a code
inline constexpr int kTradeReqCtrlRefresh = 5113;       // a data grid's refresh, and most forms' submit
inline constexpr int kTradeReqCtrlBalanceQuery = 5114;  // a transfer's balance query (a collateral's: cancel)
inline constexpr int kTradeReqCtrlCreditBalance = 5118;  // the credit account's balance for a repayment
inline constexpr int kTradeReqCtrlFundSubmit = 2026;     // a fund form's submit, and the history queries
inline constexpr int kTradeReqCtrlFundLookup = 2027;     // the fund list and a fund's lookup
inline constexpr int kTradeReqCtrlFundFormOpen = 2028;   // a fund form's first request

// reqctrl: the session.
inline constexpr int kTradeReqCtrlBranchLookup = 4483;  // the login page's branch list
inline constexpr int kTradeReqCtrlCreditLogin = 2020;
inline constexpr int kTradeReqCtrlLogout = 2021;
inline constexpr int kTradeReqCtrlChangePassword = 4554;    // the trading password's change
inline constexpr int kTradeReqCtrlChangeTxPassword = 4558;  // the communication password's change
inline constexpr int kTradeReqCtrlForcedTxPassword = 3810;  // the change a login waits for

// reqctrl: the bank transfers.
inline constexpr int kTradeReqCtrlBankToSecurities = 6011;
inline constexpr int kTradeReqCtrlSecuritiesToBank = 6012;
inline constexpr int kTradeReqCtrlBankBalance = 6015;  // a bank's balance query
inline constexpr int kTradeReqCtrlConfirm = -1;        // a multi-bank move's or a margin order's confirm
// The multi-bank lists turn their pages with kTradeReqCtrlFilterByCode.

// reqctrl: the share transfer, on the values the fund forms use for their own steps.
inline constexpr int kTradeReqCtrlShareLookup = 2026;  // a code's or a price's lookup
inline constexpr int kTradeReqCtrlShareOrder = 2027;
inline constexpr int kTradeReqCtrlShareConfirm = 2028;
inline constexpr int kTradeReqCtrlShareTransferCancel = 4630;  // an open order's cancel, confirmed

// reqctrl: the stock orders.
inline constexpr int kTradeReqCtrlStockHistoryDeals = 2011;  // the date-range query of past deals
inline constexpr int kTradeReqCtrlStockHistoryOrders = 2025;

// reqtype.
inline constexpr int kTradeReqTypeValueChanged = 0x40000;  // 262144: a control's value changed (a lookup)
inline constexpr int kTradeReqTypeKeyDown = 0x30000;       // 196608: a list's key press

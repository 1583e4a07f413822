// Field ids of the trading answers and control ids of the trading requests: the column data ids of the
// trading tables (positions, orders, deals, flows, funds) and of the holdings grid. A form's control
// carries the same id where it holds the same field (2102 is the code of a lookup as of a list row). The
// trading layers, the holdings pages and vz-sim name them from here. An id means what its table makes of
// it; a name follows the common meaning, its comment the exceptions.
#pragma once

// Securities and positions.
inline constexpr int kTradeFieldCode = 2102;  // security, fund or product code
inline constexpr int kTradeFieldName = 2103;
inline constexpr int kTradeFieldShares = 2117;        // shares held
inline constexpr int kTradeFieldUsableShares = 2121;  // shares that may be sold or moved
inline constexpr int kTradeFieldCostPrice = 2122;
inline constexpr int kTradeFieldProfitRatio = 2124;  // floating profit over cost, in percent
inline constexpr int kTradeFieldMarketValue = 2125;
inline constexpr int kTradeFieldProfit = 2147;         // floating profit
inline constexpr int kTradeFieldProfitPercent = 3616;  // the positions lists' profit percent

// Orders and deals.
inline constexpr int kTradeFieldState = 2105;       // an order's state (已报, 已成 …)
inline constexpr int kTradeFieldOperation = 2109;   // buy or sell, or the business of a flow row
inline constexpr int kTradeFieldMoneyMoved = 2110;  // the money a flow or transfer row moved
inline constexpr int kTradeFieldCashBalance = 2119;
inline constexpr int kTradeFieldUsableCash = 2116;  // the cash an order may spend
inline constexpr int kTradeFieldOrderAmount = 2126;
inline constexpr int kTradeFieldOrderPrice = 2127;
inline constexpr int kTradeFieldDealAmount = 2128;  // shares dealt (a fund deal's: its money)
inline constexpr int kTradeFieldDealPrice = 2129;
inline constexpr int kTradeFieldDealValue = 2131;  // a deal's money (a fund deal's: its net value)
inline constexpr int kTradeFieldContract = 2135;
inline constexpr int kTradeFieldOrderTime = 2140;  // an order's time or date (a transfer row's time)
inline constexpr int kTradeFieldDate = 2141;       // a row's date: a deal's, an order history's order's
inline constexpr int kTradeFieldDealNumber = 2142;
inline constexpr int kTradeFieldFee = 2134;
inline constexpr int kTradeFieldBank = 2138;         // a transfer row's bank
inline constexpr int kTradeFieldTransferKind = 999;  // a transfer row's kind (银行转证券 …)
inline constexpr int kTradeFieldOrderNumber = 2139;  // an order's number (a repo list's: its date)
inline constexpr int kTradeFieldDealUnits = 2132;    // a fund deal's units

// Margin debts and the credit account's items.
inline constexpr int kTradeFieldOpenDate = 2112;  // a debt's opening date
inline constexpr int kTradeFieldDebt = 3723;
inline constexpr int kTradeFieldDebtRepaid = 3849;
inline constexpr int kTradeFieldDebtOwed = 3730;
inline constexpr int kTradeFieldDebtContract = 2196;
inline constexpr int kTradeFieldItem = 98;  // an item-and-value list's item, and its value
inline constexpr int kTradeFieldItemValue = 99;

// Open-end funds: holdings, orders and deals.
inline constexpr int kTradeFieldFundCode = 2606;
inline constexpr int kTradeFieldFundName = 2607;
inline constexpr int kTradeFieldFundUnits = 2616;        // units held
inline constexpr int kTradeFieldFundUsableUnits = 2626;  // units that may be redeemed or converted
inline constexpr int kTradeFieldFundNav = 2618;  // a holding's net value (a listed-fund holding's: its value)
inline constexpr int kTradeFieldFundCostNav = 2634;
inline constexpr int kTradeFieldFundDividendMode = 2633;
inline constexpr int kTradeFieldFundOperation = 2201;  // 认购, 申购, 赎回 …
inline constexpr int kTradeFieldFundOrderMoney = 2624;
inline constexpr int kTradeFieldFundOrderUnits = 2625;

// The catalogue of open-end funds.
inline constexpr int kTradeFieldFundListNav = 2615;
inline constexpr int kTradeFieldFundStatus = 2612;
inline constexpr int kTradeFieldFundType = 2613;
inline constexpr int kTradeFieldFundCompany = 2623;
inline constexpr int kTradeFieldFundCompanyCode = 2631;
inline constexpr int kTradeFieldFundMinimum = 2619;  // the least purchase
inline constexpr int kTradeFieldFundCharge = 2632;   // front or back-end charge
inline constexpr int kTradeFieldFundRisk = 2637;

// Subscriptions not yet due.
inline constexpr int kTradeFieldDueDate = 2278;
inline constexpr int kTradeFieldSubscribedMoney = 2276;
inline constexpr int kTradeFieldExpectedUnits = 2277;
inline constexpr int kTradeFieldDueState = 2130;

// Request controls shared by several forms and lists; a business's own controls follow in its section.
inline constexpr int kTradeCtrlBuyAmount = 36615;
inline constexpr int kTradeCtrlSellAmount = 36621;
inline constexpr int kTradeCtrlOrderConfirmFlag = 36641;  // 1 with the buy page's order confirm
inline constexpr int kTradeCtrlStrategy = 36647;  // an order's market strategy; a grid refresh's list kind
inline constexpr int kTradeCtrlFirstRow = 36694;  // a data-grid page's first row, from 0
inline constexpr int kTradeCtrlRowCount = 36695;  // a data-grid page's rows
// 1 in grid refreshes; a multi-bank move's account out.
inline constexpr int kTradeCtrlRefreshFlag = 36720;
inline constexpr int kTradeCtrlStartDate = 36633;
inline constexpr int kTradeCtrlEndDate = 36634;
inline constexpr int kTradeCtrlBranch = 36609;        // the login page's branch row
inline constexpr int kTradeCtrlFundCode = 36676;      // a fund request's code
inline constexpr int kTradeCtrlFundCompany = 36685;   // the fund list's company filter
inline constexpr int kTradeCtrlBankFirstRow = 36722;  // the multi-bank lists' first row
inline constexpr int kTradeCtrlBankRowCount = 36723;
inline constexpr int kTradeCtrlBankInRow = 116;   // the chosen bank row, bank to securities
inline constexpr int kTradeCtrlBankOutRow = 118;  // and securities to bank

// The fund businesses' controls and fields. The money-fund list takes the labels' ids as its columns.
inline constexpr int kTradeCtrlFundAmount = 36677;   // an open-end fund order's money, a redemption's units
inline constexpr int kTradeCtrlFundMinimum = 36678;  // the least purchase
// The money or units a fund order may use (the money-fund list's column: the seven-day yield).
inline constexpr int kTradeCtrlFundUsable = 36679;
inline constexpr int kTradeCtrlFundNav = 36680;
inline constexpr int kTradeCtrlFundStatus = 36681;
inline constexpr int kTradeCtrlFundType = 36682;
inline constexpr int kTradeCtrlFundRisk = 36683;     // vz-sim's risk level; the forms show nothing of it
inline constexpr int kTradeCtrlFundCharges = 36684;  // the charge types on offer, one a line
inline constexpr int kTradeCtrlFundName = 36686;
inline constexpr int kTradeCtrlFundDeferred = 36687;  // a redemption or conversion deferred: 1, else 0
inline constexpr int kTradeCtrlFundOutCode = 36688;   // a conversion's fund out and fund in
inline constexpr int kTradeCtrlFundOutName = 36689;
inline constexpr int kTradeCtrlFundInCode = 36690;
inline constexpr int kTradeCtrlFundInName = 36691;
inline constexpr int kTradeCtrlFundTransformUnits = 36692;
// The dividend modes on offer, one a line; in the submit the chosen mode's row, from 0.
inline constexpr int kTradeCtrlFundDividendModes = 36693;
inline constexpr int kTradeCtrlFundDividendSetting = 36711;  // a fund's current dividend mode, as a text
inline constexpr int kTradeCtrlFundQuestion = 36713;         // the server's question to the customer
inline constexpr int kTradeCtrlFundYesNo = 36712;            // present: the question is answered yes or no
// A listed fund's units that may be redeemed or converted (the sell form's too).
inline constexpr int kTradeCtrlFundUsableShares = 36620;

// The session's controls.
inline constexpr int kTradeCtrlAccountTypes = 36610;    // the login page's account-type list
inline constexpr int kTradeCtrlDefaultAccount = 36611;  // the login page's default account
inline constexpr int kTradeCtrlCreditFlag = 36642;      // the login page's credit-account flag
inline constexpr int kTradeCtrlFundAccount = 36643;     // a login's fund account (a repayment's balance)
inline constexpr int kTradeCtrlDynamicSession = 36644;  // a login's dynamic session id
inline constexpr int kTradeCtrlOldPassword = 36630;     // a password change's three fields
inline constexpr int kTradeCtrlNewPassword = 36631;
inline constexpr int kTradeCtrlNewPasswordAgain = 36632;
inline constexpr int kTradeCtrlCreditAccount = 36698;  // the credit login's account and password
inline constexpr int kTradeCtrlCreditPassword = 36699;
inline constexpr int kTradeCtrlLockCode = 36901;  // the account lock's current and next codes
inline constexpr int kTradeCtrlLockNextCode = 36902;
inline constexpr int kTradeCtrlLockMessage = 36910;  // the reserved security message

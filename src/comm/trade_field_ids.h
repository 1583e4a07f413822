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

// The stock orders' controls.
// The order form's answer: what the account may trade, the limits, the book's halves and a bond's texts.
inline constexpr int kTradeCtrlOrderBuyAble = 36614;  // the quantity the account can buy
inline constexpr int kTradeCtrlOrderSellAble = 36620;
inline constexpr int kTradeCtrlOrderUpperLimit = 36616;
inline constexpr int kTradeCtrlOrderLowerLimit = 36617;
inline constexpr int kTradeCtrlOrderBookAsks = 36618;  // the book's sell half, shown at the right
inline constexpr int kTradeCtrlOrderBookBids = 36619;  // its buy half, at the left
inline constexpr int kTradeCtrlOrderMarket = 36646;    // the security's market, the key of its strategies
inline constexpr int kTradeCtrlOrderBondFullPrice = 36656;
inline constexpr int kTradeCtrlOrderBondInterest = 36657;
// The positions page's fund figures, one answer column each, in this order.
inline constexpr int kTradeFieldAccountBalance = 36622;
inline constexpr int kTradeFieldAccountWithdrawable = 36623;
inline constexpr int kTradeFieldAccountFrozen = 36624;
inline constexpr int kTradeFieldAccountAvailable = 36625;
inline constexpr int kTradeFieldAccountMarketValue = 36626;
inline constexpr int kTradeFieldAccountCurrency = 36627;
inline constexpr int kTradeFieldAccountTotal = 36628;
inline constexpr int kTradeFieldAccountProfit = 36629;
// The new-share lists: the allotment numbers and the winning lots.
inline constexpr int kTradeFieldAllotFirstNumber = 2150;
inline constexpr int kTradeFieldAllotNumbers = 2151;
inline constexpr int kTradeFieldWonShares = 2152;
inline constexpr int kTradeFieldWonMoney = 2153;
// The stock deals lists read three shared ids their own way: kTradeFieldDealNumber (2142) is a deal's
// time, kTradeFieldShares (2117) its money and kTradeFieldDealValue (2131) its contract.

// The repo business's controls and fields.
inline constexpr int kTradeFieldRepoTerm = 2143;  // a product's term in days
inline constexpr int kTradeFieldRepoMinimum = 2144;
inline constexpr int kTradeFieldRepoQuota = 2145;
inline constexpr int kTradeFieldRepoAutoRenewal = 2146;  // 是 or 否
inline constexpr int kTradeFieldRepoDueDate = 2195;
inline constexpr int kTradeCtrlRepoAmount = 36666;  // a buy's money
inline constexpr int kTradeCtrlRepoUsableCash = 36667;
inline constexpr int kTradeCtrlRepoMinimum = 36668;
inline constexpr int kTradeCtrlRepoQuota = 36669;
inline constexpr int kTradeCtrlRepoAutoRenewal = 36670;  // 1: the product renews when due
inline constexpr int kTradeCtrlRepoTradeDate =
    36672;  // a row business's trade date (the row's kTradeFieldDate)
inline constexpr int kTradeCtrlRepoDealNumber = 36673;  // and its deal number (the row's kTradeFieldDueState)
inline constexpr int kTradeCtrlRepoStartDate = 3619;    // the history queries' range
inline constexpr int kTradeCtrlRepoEndDate = 3620;
// The repo lists and forms read some shared ids their own way: kTradeFieldSubscribedMoney (2276) is a
// yield to maturity, kTradeFieldExpectedUnits (2277) the early-termination yield, kTradeFieldDueState
// (2130) a deal number, kTradeFieldDebtContract (2196) a reservation date, kTradeFieldFundOrderMoney (2624)
// the money repurchased, kTradeFieldDueDate (2278) a buy's end date; the collateral list's
// kTradeFieldShares (2117) and kTradeFieldMarketValue (2125) are the pledged shares and their value.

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
inline constexpr int kTradeFieldOrderNumber = 2139;  // an order's number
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

// The bank transfers' controls.
// The single-bank forms: bank to securities (list kTradeCtrlBankInRow) and securities to bank (list
// kTradeCtrlBankOutRow). A control hides its row with bit 27 and carries the typed value back.
inline constexpr int kTradeCtrlBankInBankPassword = 96;
inline constexpr int kTradeCtrlBankInFundPassword = 97;
inline constexpr int kTradeCtrlBankInAmount = 98;
inline constexpr int kTradeCtrlBankInQueryBankPassword = 103;  // the balance query's passwords
inline constexpr int kTradeCtrlBankInQueryFundPassword = 120;
inline constexpr int kTradeCtrlBankInBalance = 104;  // the balance query's answer
inline constexpr int kTradeCtrlBankOutBankPassword = 99;
inline constexpr int kTradeCtrlBankOutFundPassword = 100;
inline constexpr int kTradeCtrlBankOutAmount = 101;  // also hides the multi-bank securities-to-bank amount
inline constexpr int kTradeCtrlBankOutTransferable = 102;
// The multi-bank forms and lists: the chosen bank or fund account row goes with every request.
// The banks or fund accounts, a line each.
inline constexpr int kTradeCtrlAccountList = 36714;
inline constexpr int kTradeCtrlAccountRow = 36717;
inline constexpr int kTradeCtrlBankPasswordFlag = 36715;  // bit 27: no bank password asked
inline constexpr int kTradeCtrlFundPasswordFlag = 36716;  // bit 27: no fund password asked
inline constexpr int kTradeCtrlBankPassword = 36718;
inline constexpr int kTradeCtrlFundPassword = 36719;
inline constexpr int kTradeCtrlInAccount = 36721;              // a move's account in
inline constexpr int kTradeCtrlMutiBankAmount = 36725;         // bank to securities; the other way sends 2624
inline constexpr int kTradeCtrlQueryBankPasswordFlag = 36726;  // the balance query's passwords, bit 27
inline constexpr int kTradeCtrlQueryFundPasswordFlag = 36727;
inline constexpr int kTradeCtrlBankBalance = 36728;      // the bank balance, a label line then the amount
inline constexpr int kTradeCtrlBankBalanceText = 36665;  // the bank balance as a bare amount
inline constexpr int kTradeCtrlHistoryStartDate = 3619;  // the bank and repo histories' dates (empty: today)
inline constexpr int kTradeCtrlHistoryEndDate = 3620;
inline constexpr int kTradeCtrlHistoryPaging = 36732;  // 1 in a history's page turns
// The multi-bank lists' columns. They give shared ids their own meanings: 2105 a record's bank, 2109 its
// amount, 2110 a currency, fund account or cash to take (and the forms' transferable funds), 2112 a
// balance, 2138 the main account's mark, 2142 a record's date; a move's amount goes as 2624 too.
inline constexpr int kTradeFieldFundAccount = 2908;  // a fund account's name
inline constexpr int kTradeFieldCurrency = 2173;
inline constexpr int kTradeFieldBusiness = 2104;     // a transfer record's business
inline constexpr int kTradeFieldFlowSummary = 2143;  // a fund flow's business
inline constexpr int kTradeFieldRecordState = 2160;  // a transfer record's state (a fund flow's: currency)
inline constexpr int kTradeFieldOutAccount = 3757;   // an internal transfer's account out
inline constexpr int kTradeFieldInAccount = 3617;
inline constexpr int kTradeFieldInnerAmount = 3758;
inline constexpr int kTradeFieldInnerCurrency = 3618;

// The share transfer's controls (ids the multi-bank forms use for other things); its positions' 2124 is
// the price.
inline constexpr int kTradeCtrlShareCode = 36714;
inline constexpr int kTradeCtrlSharePrice = 36716;
inline constexpr int kTradeCtrlShareAmount = 36719;
inline constexpr int kTradeCtrlShareAgreement = 36720;  // an agreed order's agreement number
inline constexpr int kTradeCtrlShareSeat = 36721;       // and the counterparty's seat

// The margin account's controls and fields. The margin lists and forms read 2124 as the latest price,
// 2125 as shares (a lending debt's: shares owed), 2117 as market value, 2142 as a deal's time and 3616 as
// a collateral or margin ratio; 36647 (kTradeCtrlStrategy) asks a debt list's open (0) or repaid (1)
// debts; a collateral move sends its shareholder account as 36641 (kTradeCtrlOrderConfirmFlag) and a fund
// cancel its order number as 2141 (kTradeFieldDate). Three of its controls are other sections' ids read
// its own way: 36728 (a bank balance there), 36643 (a login's fund account) and 36646 (an order's market).
inline constexpr int kTradeFieldLendingReturned = 3850;  // a lending debt's shares returned
inline constexpr int kTradeFieldLendingDebt = 3643;      // a lending debt's money
inline constexpr int kTradeFieldLendingInterest = 3642;
inline constexpr int kTradeFieldFinancingInterest = 2642;
inline constexpr int kTradeFieldMaturityDate = 2195;    // a debt's or a repo's
inline constexpr int kTradeCtrlMarginInfo = 2108;       // a collateral lookup's information text
inline constexpr int kTradeCtrlMoveShares = 2111;       // the shares a collateral move or return sends
inline constexpr int kTradeCtrlSeat = 36640;            // a collateral move's seat
inline constexpr int kTradeCtrlLentSharesOwed = 36638;  // a lent security's shares still owed
inline constexpr int kTradeCtrlMovableShares = 36728;   // the shares that may move or be returned
inline constexpr int kTradeCtrlRepayBalance = 36643;    // the cash a repayment may use
inline constexpr int kTradeCtrlRepayAmount = 36645;
inline constexpr int kTradeCtrlMarginUsableCash = 36646;  // the order form's usable cash
inline constexpr int kTradeCtrlCollateralRatio = 36648;   // in percent
inline constexpr int kTradeCtrlMarginAvailable = 36650;   // the guarantee money still free (保证金可用)
inline constexpr int kTradeCtrlFinancingDebt = 36696;     // the total financing debt
inline constexpr int kTradeCtrlDebtOwed = 36697;          // the total still owed
inline constexpr int kTradeCtrlDebtInterest = 36700;      // the total debt interest
inline constexpr int kTradeCtrlMarketIndex = 2167;        // the order form's market, by index
inline constexpr int kTradeCtrlMarketStrategy = 2213;     // a market-price order's strategy code
// The credit account's bank transfer form and password change (kTradeReqCtrlFundLookup sends the change).
inline constexpr int kTradeCtrlCreditBanks = 36701;
inline constexpr int kTradeCtrlCreditBankPassword = 36702;  // a transfer's first pair: the bank's row
inline constexpr int kTradeCtrlCreditFundPassword = 36703;
inline constexpr int kTradeCtrlCreditTransferAmount = 36704;
inline constexpr int kTradeCtrlCreditTransferable = 36705;
inline constexpr int kTradeCtrlCreditQueryBankPassword = 36706;  // a query's first pair: the bank's row
inline constexpr int kTradeCtrlCreditQueryFundPassword = 36707;
inline constexpr int kTradeCtrlCreditOldPassword = 36708;
inline constexpr int kTradeCtrlCreditNewPassword = 36709;
inline constexpr int kTradeCtrlCreditPasswordKind = 36710;  // one of the two kinds below
inline constexpr int kTradeCreditPasswordTrading = 1558;
inline constexpr int kTradeCreditPasswordFund = 1560;

// The stock orders' controls.
// The order form's answer: what the account may trade, the limits, the book's halves and a bond's texts.
inline constexpr int kTradeCtrlOrderBuyAble = 36614;   // the quantity the account can buy
inline constexpr int kTradeCtrlOrderSellAble = 36620;  // a listed fund's: the units it may redeem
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
// A product's term in days (kTradeFieldFlowSummary elsewhere).
inline constexpr int kTradeFieldRepoTerm = 2143;
inline constexpr int kTradeFieldRepoMinimum = 2144;
inline constexpr int kTradeFieldRepoQuota = 2145;
inline constexpr int kTradeFieldRepoAutoRenewal = 2146;  // 是 or 否
inline constexpr int kTradeCtrlRepoAmount = 36666;       // a buy's money
inline constexpr int kTradeCtrlRepoUsableCash = 36667;
inline constexpr int kTradeCtrlRepoMinimum = 36668;
inline constexpr int kTradeCtrlRepoQuota = 36669;
inline constexpr int kTradeCtrlRepoAutoRenewal = 36670;  // 1: the product renews when due
// A row business's trade date (the row's kTradeFieldDate) and deal number (its kTradeFieldRepoDealNumber).
inline constexpr int kTradeCtrlRepoTradeDate = 36672;
inline constexpr int kTradeCtrlRepoDealNumber = 36673;
// The repo lists' own readings of ids other tables give other meanings.
inline constexpr int kTradeFieldRepoYield = 2276;       // the yield to maturity
inline constexpr int kTradeFieldRepoEarlyYield = 2277;  // the early-termination yield
inline constexpr int kTradeFieldRepoDealNumber = 2130;
inline constexpr int kTradeFieldRepoReservationDate = 2196;
inline constexpr int kTradeFieldRepoMoney = 2624;      // the money repurchased
inline constexpr int kTradeFieldRepoOrderDate = 2139;  // an order's date
inline constexpr int kTradeFieldRepoEndDate = 2278;    // a buy's end date
// The collateral list's kTradeFieldShares (2117) and kTradeFieldMarketValue (2125) are the pledged shares
// and their value.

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

// The session's controls.
inline constexpr int kTradeCtrlAccountTypes = 36610;    // the login page's account-type list
inline constexpr int kTradeCtrlDefaultAccount = 36611;  // the login page's default account
inline constexpr int kTradeCtrlCreditFlag = 36642;      // the login page's credit-account flag
inline constexpr int kTradeCtrlFundAccount = 36643;     // a login's fund account
inline constexpr int kTradeCtrlDynamicSession = 36644;  // a login's dynamic session id
inline constexpr int kTradeCtrlOldPassword = 36630;     // a password change's three fields
inline constexpr int kTradeCtrlNewPassword = 36631;
inline constexpr int kTradeCtrlNewPasswordAgain = 36632;
inline constexpr int kTradeCtrlCreditAccount = 36698;  // the credit login's account and password
inline constexpr int kTradeCtrlCreditPassword = 36699;
inline constexpr int kTradeCtrlLockCode = 36901;  // the account lock's current and next codes
inline constexpr int kTradeCtrlLockNextCode = 36902;
inline constexpr int kTradeCtrlLockMessage = 36910;  // the reserved security message

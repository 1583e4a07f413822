// The request ids: the "id=" of a request text, which tells its server what is asked and comes back on the
// answer. A quote or account request means the same under every page; a trading request's id names its
// business (its "reqctrl" and "reqtype" values are in comm/trade_request_ids.h). The pages, the services and
// vz-sim name an id from here, and the fixed component instances the answers come back to.
#pragma once

// The quote server: a security's quote and charts.
inline constexpr int kRequestIdStockHead = 1280;  // the quote head of a stock (the warning page's too)
inline constexpr int kRequestIdIndexHead = 1281;
inline constexpr int kRequestIdStockDetail = 1236;
inline constexpr int kRequestIdIndexDetail = 1253;
inline constexpr int kRequestIdOrderBook = 1211;
inline constexpr int kRequestIdTenLevel = 1275;
inline constexpr int kRequestIdOrderQueue = 1276;
inline constexpr int kRequestIdVolumeStatistics = 1277;
inline constexpr int kRequestIdTradeDetails = 1214;
inline constexpr int kRequestIdSectorStrip = 1213;
inline constexpr int kRequestIdIntraday = 1249;
inline constexpr int kRequestIdKLine = 1251;

// The quote server: lists.
inline constexpr int kRequestIdIndexBar = 1201;  // the index quotes of the index bar and the self-stock strip
inline constexpr int kRequestIdSelfStockList = 1202;
inline constexpr int kRequestIdSelfStockCodes = 1254;  // the self-stock codes kept on the server
inline constexpr int kRequestIdIndexList = 1206;
inline constexpr int kRequestIdMarketRank = 1208;
inline constexpr int kRequestIdSectorRank = 1209;
inline constexpr int kRequestIdSectorHead = 1243;
inline constexpr int kRequestIdSectorStocks = 1244;
inline constexpr int kRequestIdSmartSelection = 1258;
inline constexpr int kRequestIdGridRestore = 1264;
inline constexpr int kRequestIdDDEStocks = 1286;
inline constexpr int kRequestIdDDESectors = 1287;
inline constexpr int kRequestIdDDEInstant = 1288;
inline constexpr int kRequestIdGridSectorStocks = 1290;
inline constexpr int kRequestIdWaveSelection = 1291;
inline constexpr int kRequestIdCloudSearch = 1298;
inline constexpr int kRequestIdOpenFunds = 1300;
inline constexpr int kRequestIdCountryFutures = 1302;
inline constexpr int kRequestIdForex = 1303;
inline constexpr int kRequestIdHKStocks = 1304;
inline constexpr int kRequestIdUSAStocks = 1305;
inline constexpr int kRequestIdForeignFutures = 1306;
// The quote lists' "reqctrl" values: which market a list request asks for.
inline constexpr int kQuoteReqCtrlOpenFunds = 3002;
inline constexpr int kQuoteReqCtrlForex = 3700;
inline constexpr int kQuoteReqCtrlForeignFutures = 3702;
inline constexpr int kQuoteReqCtrlHKStocks = 3703;
inline constexpr int kQuoteReqCtrlCountryFutures = 3704;
inline constexpr int kQuoteReqCtrlUSAStocks = 3706;

// The quote server: the holdings exchange and the price warnings.
inline constexpr int kRequestIdHoldingsQuotes = 1307;
inline constexpr int kRequestIdHoldingsRelay = 1310;  // a request text relayed to the holdings service
inline constexpr int kRequestIdWarningAdd = 1311;
inline constexpr int kRequestIdWarningList = 1313;

// The account service.
inline constexpr int kRequestIdSmsCode = 739;
inline constexpr int kRequestIdAccountLogin = 1001;
inline constexpr int kRequestIdUpdateLog = 1005;
inline constexpr int kRequestIdAccountRegister = 1007;
inline constexpr int kRequestIdUserData = 1101;
inline constexpr int kRequestIdAccountQuery = 2016;  // the user's name, mobile and binding
inline constexpr int kRequestIdStockListUpdate = 8000;

// The broker service: the brokers, their areas and branches.
inline constexpr int kRequestIdBrokerList = 1019;
inline constexpr int kRequestIdBrokerAreas = 1020;
inline constexpr int kRequestIdBrokerSettings = 1022;
inline constexpr int kRequestIdBrokerAll = 2016;
inline constexpr int kRequestIdBranchUpload = 2017;
inline constexpr int kRequestIdBranchList = 2018;
inline constexpr int kRequestIdBranchById = 2019;  // a branch by its id (a broker added directly)

// The trading server: the businesses more than one page sends, or that the app and vz-sim both name.
inline constexpr int kRequestIdTradeBranchLookup = 1803;  // the login page's branch list
inline constexpr int kRequestIdTradeFunds = 1807;         // the account's money
inline constexpr int kRequestIdTradePositions = 1808;
inline constexpr int kRequestIdTradeMenu = 1809;  // the trading search menu
inline constexpr int kRequestIdTradeLogout = 1817;
inline constexpr int kRequestIdTradeLoginPage = 1818;
inline constexpr int kRequestIdBankToSecurities = 1826;
inline constexpr int kRequestIdSecuritiesToBank = 1828;
inline constexpr int kRequestIdBankHistory = 1829;
inline constexpr int kRequestIdBankConfirmIn = 1830;
inline constexpr int kRequestIdBankConfirmOut = 1831;
inline constexpr int kRequestIdTradeRiskAck = 1835;
inline constexpr int kRequestIdDynamicSession = 1836;
inline constexpr int kRequestIdCollateralCancel = 1965;
inline constexpr int kRequestIdCreditAssets = 1974;
inline constexpr int kRequestIdCreditLogin = 1989;
inline constexpr int kRequestIdCreditBankToCredit = 1996;
inline constexpr int kRequestIdCreditToBank = 1998;
inline constexpr int kRequestIdRepoOpen = 2000;
inline constexpr int kRequestIdRepoLookup = 2001;
// The credit transfers' records; asked with paging pairs, the lending targets.
inline constexpr int kRequestIdCreditRecords = 2011;
inline constexpr int kRequestIdCreditOrderCancel = 2012;
inline constexpr int kRequestIdCreditOrderCancelConfirm = 2013;
inline constexpr int kRequestIdCreditPassword = 2016;
inline constexpr int kRequestIdCreditMarketTypes = 2020;
inline constexpr int kRequestIdFundList = 2027;
inline constexpr int kRequestIdFundCancellable = 2031;
inline constexpr int kRequestIdFundAccess = 2037;
inline constexpr int kRequestIdMultiBankToSecurities = 20000;  // the form's accounts
inline constexpr int kRequestIdMultiBankToSecuritiesMove = 20001;
inline constexpr int kRequestIdMultiBankToSecuritiesConfirm = 20002;
inline constexpr int kRequestIdMultiBankBalance = 20003;
inline constexpr int kRequestIdMultiBankToBank = 20004;
inline constexpr int kRequestIdMultiBankToBankMove = 20005;
inline constexpr int kRequestIdMultiBankToBankConfirm = 20006;
inline constexpr int kRequestIdInnerTransferLookup = 20007;
inline constexpr int kRequestIdInnerTransfer = 20008;
inline constexpr int kRequestIdInnerTransferConfirm = 20009;
inline constexpr int kRequestIdMultiBankCollectList = 20010;
inline constexpr int kRequestIdMultiBankCollect = 20011;
inline constexpr int kRequestIdMultiBankCollectConfirm = 20012;
inline constexpr int kRequestIdMultiBankFunds = 20013;
inline constexpr int kRequestIdMultiBankToSecuritiesChange = 20021;  // another account chosen
inline constexpr int kRequestIdMultiBankToBankChange = 20022;
inline constexpr int kRequestIdInnerTransferChange = 20023;
inline constexpr int kRequestIdXSBDayOrders = 20100;
inline constexpr int kRequestIdXSBPositions = 20101;
inline constexpr int kRequestIdXSBIntentionBuy = 20102;  // the share transfer's order kinds, in this order
inline constexpr int kRequestIdXSBIntentionSell = 20103;
inline constexpr int kRequestIdXSBMakerBuy = 20104;
inline constexpr int kRequestIdXSBMakerSell = 20105;
inline constexpr int kRequestIdXSBAgreedBuy = 20106;
inline constexpr int kRequestIdXSBAgreedSell = 20107;
inline constexpr int kRequestIdXSBIntentions = 20108;
inline constexpr int kRequestIdXSBCancels = 20109;
inline constexpr int kRequestIdMarginFunds = 20111;
inline constexpr int kRequestIdLockSync = 20302;
inline constexpr int kRequestIdLockOff = 20303;
inline constexpr int kRequestIdLockOn = 20304;
inline constexpr int kRequestIdReservedInfo = 20305;  // the reserved security message
inline constexpr int kRequestIdLockInfoModify = 20306;
inline constexpr int kRequestIdLockInfo = 20307;
inline constexpr int kRequestIdLockInfoChanged = 20308;
inline constexpr int kRequestIdMoneyFundList = 20404;
inline constexpr int kRequestIdTradeStrategies = 20501;
inline constexpr int kRequestIdLOFHoldings = 20503;
inline constexpr int kRequestIdNewShareAllotments = 20504;
inline constexpr int kRequestIdNewShareWins = 20505;
inline constexpr int kRequestIdFundRiskAsk = 20514;
inline constexpr int kRequestIdFundRiskLevel = 20515;

// The trading server: the stock orders and their lists.
inline constexpr int kRequestIdTradeBuy = 1804;
inline constexpr int kRequestIdTradeSell = 1805;
inline constexpr int kRequestIdTradeCancelList = 1806;  // today's orders that may be cancelled
inline constexpr int kRequestIdTradeTodayDeals = 1810;
inline constexpr int kRequestIdTradeTodayOrders = 1811;
inline constexpr int kRequestIdTradeHistoryDealPages = 1812;  // a history's later pages (a key down)
inline constexpr int kRequestIdTradeHistoryOrderPages = 1813;
inline constexpr int kRequestIdTradeChangePassword = 1814;
inline constexpr int kRequestIdTradeChangeTxPassword = 1815;
inline constexpr int kRequestIdTradeBuyConfirm = 1820;
inline constexpr int kRequestIdTradeSellConfirm = 1821;
inline constexpr int kRequestIdTradeCancel = 1822;  // an order's cancel, confirmed
inline constexpr int kRequestIdTradeHistoryDeals = 1824;
inline constexpr int kRequestIdTradeHistoryOrders = 1825;
inline constexpr int kRequestIdTradeForcedTxPassword = 1833;

// The trading server: margin orders, each with its confirm and (where there is one) its market-price order.
inline constexpr int kRequestIdMarginFinancingBuy = 1951;  // 融资买入
inline constexpr int kRequestIdMarginShortSell = 1952;     // 融券卖出
inline constexpr int kRequestIdMarginBuyToReturn = 1953;   // 买券还券
inline constexpr int kRequestIdMarginSellToRepay = 1954;   // 卖券还款
inline constexpr int kRequestIdMarginFinancingBuyConfirm = 1955;
inline constexpr int kRequestIdMarginShortSellConfirm = 1956;
inline constexpr int kRequestIdMarginBuyToReturnConfirm = 1957;
inline constexpr int kRequestIdMarginSellToRepayConfirm = 1958;
inline constexpr int kRequestIdMarginBuyToReturnMarket = 1964;
inline constexpr int kRequestIdMarginSellToRepayMarket = 1976;
inline constexpr int kRequestIdCollateralBuyMarket = 1983;
inline constexpr int kRequestIdCollateralSellMarket = 1984;
inline constexpr int kRequestIdMarginFinancingBuyMarket = 1985;
inline constexpr int kRequestIdCollateralBuy = 1992;  // 担保品买入
inline constexpr int kRequestIdCollateralBuyConfirm = 1993;
inline constexpr int kRequestIdCollateralSell = 1994;  // 担保品卖出
inline constexpr int kRequestIdCollateralSellConfirm = 1995;
inline constexpr int kRequestIdCreditBankToCreditConfirm = 1997;
inline constexpr int kRequestIdCreditToBankConfirm = 1999;

// The trading server: margin lists and the credit account's moves.
inline constexpr int kRequestIdCollateralIn = 1959;
inline constexpr int kRequestIdCollateralInConfirm = 1960;
inline constexpr int kRequestIdCollateralOut = 1961;
inline constexpr int kRequestIdCollateralOutConfirm = 1962;
inline constexpr int kRequestIdCollateralTransfers = 1963;  // the collateral moves that may be cancelled
inline constexpr int kRequestIdDirectRepay = 1966;          // 直接还款
inline constexpr int kRequestIdDirectRepayConfirm = 1967;
inline constexpr int kRequestIdDirectReturn = 1968;  // 直接还券
inline constexpr int kRequestIdDirectReturnConfirm = 1969;
inline constexpr int kRequestIdFinancingDebts = 1975;
inline constexpr int kRequestIdLendingDebts = 1978;
inline constexpr int kRequestIdMarginFinancingTargets = 1986;
inline constexpr int kRequestIdMarginStocks = 2010;  // the credit account's stocks
inline constexpr int kRequestIdMarginTrades = 2014;
inline constexpr int kRequestIdMarginOrders = 2015;
inline constexpr int kRequestIdCollateralInList = 20110;
inline constexpr int kRequestIdMarginFundDetail = 20113;
inline constexpr int kRequestIdMarginCashFlow = 20114;
inline constexpr int kRequestIdMarginDeliveryNotes = 20115;
inline constexpr int kRequestIdFundHistoryDetail = 20117;

// The trading server: the quote repo (and the fund subscriptions not yet due, which share its list).
inline constexpr int kRequestIdRepoProducts = 2002;
inline constexpr int kRequestIdRepoCommit = 2003;
inline constexpr int kRequestIdRepoEarly = 2004;  // an early repurchase
inline constexpr int kRequestIdRepoReserve = 2005;
inline constexpr int kRequestIdRepoReserveCancel = 2006;
inline constexpr int kRequestIdRepoStopRenewal = 2007;
inline constexpr int kRequestIdRepoDayOrders = 2008;
inline constexpr int kRequestIdNotDue = 2009;  // the repos, or the fund subscriptions, not yet due
inline constexpr int kRequestIdRepoCancel = 2038;
inline constexpr int kRequestIdRepoCollateral = 2039;
inline constexpr int kRequestIdRepoHistoryOrders = 2040;
inline constexpr int kRequestIdRepoDayTrades = 2041;
inline constexpr int kRequestIdRepoHistoryTrades = 2042;

// The trading server: the open-end funds' orders and lists.
inline constexpr int kRequestIdFundSubscribe = 2021;
inline constexpr int kRequestIdFundSubscribeConfirm = 2022;
inline constexpr int kRequestIdFundCompaniesSubscribe = 2023;  // the fund companies, by the list they fill
inline constexpr int kRequestIdFundPurchase = 2024;
inline constexpr int kRequestIdFundPurchaseConfirm = 2025;
inline constexpr int kRequestIdFundCompaniesPurchase = 2026;
inline constexpr int kRequestIdFundRedeemConfirm = 2028;  // a redemption goes as kRequestIdFundList
inline constexpr int kRequestIdFundTransform = 2029;
inline constexpr int kRequestIdFundTransformConfirm = 2030;
inline constexpr int kRequestIdFundDayOrders = 2032;
inline constexpr int kRequestIdFundTrades = 2033;
inline constexpr int kRequestIdFundDividend = 2034;
inline constexpr int kRequestIdFundDividendConfirm = 2035;
inline constexpr int kRequestIdFundCompaniesList = 2036;

// The trading server: the money funds and the exchange-listed funds.
inline constexpr int kRequestIdMoneyFundBuyLookup = 20401;
inline constexpr int kRequestIdMoneyFundBuy = 20402;
inline constexpr int kRequestIdMoneyFundBuyConfirm = 20403;
inline constexpr int kRequestIdMoneyFundSellLookup = 20405;
inline constexpr int kRequestIdMoneyFundSell = 20406;
inline constexpr int kRequestIdMoneyFundSellConfirm = 20407;
inline constexpr int kRequestIdLOFLookup = 20601;
inline constexpr int kRequestIdLOFBuy = 20602;
inline constexpr int kRequestIdLOFBuyConfirm = 20603;
inline constexpr int kRequestIdLOFSubscribe = 20604;
inline constexpr int kRequestIdLOFSubscribeConfirm = 20605;
inline constexpr int kRequestIdLOFSell = 20606;
inline constexpr int kRequestIdLOFSellConfirm = 20607;
inline constexpr int kRequestIdLOFTransform = 20608;
inline constexpr int kRequestIdLOFTransformConfirm = 20609;
inline constexpr int kRequestIdLOFOpening = 20610;  // a fund's lookup on a form that subscribes or buys

// The trading server: the multi-bank histories (a date range) and their records.
inline constexpr int kRequestIdMultiBankTransferHistory = 20014;
inline constexpr int kRequestIdMultiBankTransferRecords = 20015;
inline constexpr int kRequestIdInnerTransferHistory = 20016;
inline constexpr int kRequestIdInnerTransferRecords = 20017;
inline constexpr int kRequestIdFundFlowHistory = 20018;
inline constexpr int kRequestIdFundFlowRecords = 20019;
inline constexpr int kRequestIdFundFlowSearch = 20020;

// Fixed component instances the answers come back to: the account service's XML answers by instance,
// the self-stock codes and their changes, the index bar, the trading logout and automatic logins, the stock
// list and the trading switches.
inline constexpr int kInstanceSelfStockCodes = 1;  // an answer that updated the list is announced
inline constexpr int kInstanceIndexBar = 2;
inline constexpr int kInstanceAccountQuery = 3;  // the start's account query and the binding's re-send
inline constexpr int kInstancePcSelfTitles = 4;
inline constexpr int kInstanceTradeLogout = 5;
inline constexpr int kInstanceKLineQuery = 7;
inline constexpr int kInstanceKLineSave = 8;  // its answer carries nothing
inline constexpr int kInstanceBroker = 11;    // every broker-service request and its answer
inline constexpr int kInstanceTradeAutoLogin = 12;
inline constexpr int kInstanceCreditAutoLogin = 13;
inline constexpr int kInstanceUserName = 2050;  // the main page's account query: the user's name
inline constexpr int kInstanceStockList = 8000;
inline constexpr int kInstanceSelfStockChange = 8001;  // a code added or deleted
inline constexpr int kInstanceDynamicSession = 8002;
inline constexpr int kInstanceStrategies = 8003;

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
inline constexpr int kRequestIdInnerTransferLookup = 20007;
inline constexpr int kRequestIdInnerTransfer = 20008;
inline constexpr int kRequestIdMultiBankCollect = 20011;
inline constexpr int kRequestIdMultiBankFunds = 20013;
inline constexpr int kRequestIdInnerTransferChange = 20023;
inline constexpr int kRequestIdXSBDayOrders = 20100;
inline constexpr int kRequestIdXSBPositions = 20101;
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

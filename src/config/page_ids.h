/*
 * Gives compile-time names to the page numbers, so that code can compare, switch on and send them
 * without bare literals. There is no logic and no state here. Being inline constexpr, the names
 * can be used as case labels, and the header can be included in many sources without duplicate
 * definitions. The values rise strictly from the first line to the last, so no two names share a
 * number. Keep it that way: a repeated value would make two pages indistinguishable and would not
 * compile as two labels in one switch.
 */
#pragma once
// The page ids: the bundle's pages (docs/pages.md maps each to its nib and classes) and the protocol pages
// requests are sent under. Each id has one name here; code names a page by it, never by its number.
// A name is the nib's without "Page"; ids without a nib are named by what they serve.

// Account services the requests go under (no page of the bundle).
inline constexpr int kPageAccountService = 1002;
inline constexpr int kPageAccountBinding = 1003;

// The smart selection catalogue the stock picker opens.
inline constexpr int kPageSmartSelectCatalogue = 1258;

// Login, registration, settings and the personal centre.
inline constexpr int kPageLogin = 2001;
// Login and native login are separate ids, so a check against kPageLogin alone does not match
// 2002.
inline constexpr int kPageNativeLogin = 2002;
inline constexpr int kPageRegisterChoice = 2003;
inline constexpr int kPageSystemSettings = 2007;
inline constexpr int kPageSystemConfigWeb = 2008;
inline constexpr int kPageCacheIdWeb = 2009;
// Names with Broker are spread over several groups: 2012 to 2015 here, then 2035, 2102, 2107 to
// 2109 and 2743. No single numeric range picks them out, so list the names that are meant.
inline constexpr int kPageBrokerChoice = 2012;
inline constexpr int kPageBrokerArea = 2013;
inline constexpr int kPageBrokerBranch = 2014;
inline constexpr int kPageBrokerSettings = 2015;
inline constexpr int kPageSmsRegister = 2016;
inline constexpr int kPageRegisterForm = 2017;
// The password help ids are not all neighbours: 2019 and 2020 stand here and kPagePasswordHelp is
// 2059. Compare with each one by name.
inline constexpr int kPageSmsPasswordHelp = 2019;
inline constexpr int kPageEmailPasswordHelp = 2020;
inline constexpr int kPageFeedback = 2022;
// Easy to confuse with kPageSystemSettings (2007). The two are different ids, and the compiler
// accepts either where an int is wanted.
inline constexpr int kPageSetting = 2030;
inline constexpr int kPageAbout = 2031;
inline constexpr int kPageLettersList = 2032;
inline constexpr int kPageHotRecommend = 2033;
inline constexpr int kPageServerChoice = 2034;
inline constexpr int kPageBrokerAbout = 2035;
inline constexpr int kPagePersonalCentre = 2050;
inline constexpr int kPageMyZone = 2051;
inline constexpr int kPagePasswordHelp = 2059;

// Account requests, the broker service and the price warnings.
inline constexpr int kPagePcSelfTitles = 2100;
inline constexpr int kPageKLineSetting = 2101;
inline constexpr int kPageBrokerService = 2102;
inline constexpr int kPagePriceWarning = 2104;
// The list and kPagePriceWarning are 2105 and 2104, while kPageWarningService lies far off at
// 2746.
inline constexpr int kPageWarningList = 2105;
inline constexpr int kPageBrokerUpload = 2107;
inline constexpr int kPageBrokerByWtid = 2108;
inline constexpr int kPageBrokerAll = 2109;

// Self-selected stocks, market lists and the quote and chart pages.
inline constexpr int kPageSelfStockList = 2201;
inline constexpr int kPageIndexList = 2202;
inline constexpr int kPageMarketRank = 2203;
inline constexpr int kPageSectorList = 2204;
inline constexpr int kPageStockQuote = 2205;
// Not the index counterpart of kPageStockTrend in the numbering; that place is held by
// kPageIndexTrendChart (2223).
inline constexpr int kPageIndexTrend = 2210;
inline constexpr int kPageStockTrend = 2214;
inline constexpr int kPageLandscapeTrend = 2215;
inline constexpr int kPageStockKLine = 2216;
inline constexpr int kPageLandscapeKLine = 2217;
inline constexpr int kPageStockDetailQuoteDialog = 2219;
inline constexpr int kPageSector = 2221;
// The four index chart ids from here on equal the stock ones plus 9: 2214 gives 2223, 2215 gives
// 2224, 2216 gives 2225 and 2217 gives 2226. The rule stops there, as the quote dialogs are 2219
// and 2227, only 8 apart. Choose between stock and index by name, not by adding an offset.
inline constexpr int kPageIndexTrendChart = 2223;
inline constexpr int kPageIndexLandscapeTrend = 2224;
inline constexpr int kPageIndexKLine = 2225;
inline constexpr int kPageIndexLandscapeKLine = 2226;
inline constexpr int kPageIndexDetailQuoteDialog = 2227;
// Ids of the self-stock family do not form a run: 2201, 2228, 2238, 2267 and 2279, with the news
// at 2703.
inline constexpr int kPageSelfStockEdit = 2228;

// Company information and the stock news.
inline constexpr int kPageCompInfo = 2231;
inline constexpr int kPageNewsWeb = 2232;
inline constexpr int kPageStockNews = 2233;
inline constexpr int kPageIndustryNews = 2234;
inline constexpr int kPageIndustryNewsMore = 2235;

// Smart selection and the self-selected stocks in landscape.
inline constexpr int kPageSmartSelect = 2236;
inline constexpr int kPageSelfStockLandscape = 2238;

// The quote page opened on one of its panels.
inline constexpr int kPageStockQuoteDetails = 2243;
// The panel ids 2243 to 2245 differ from kPageStockQuote (2205), so code that must act on the
// quote page however it was opened has to test for these as well.
inline constexpr int kPageStockQuoteTenLevel = 2244;
inline constexpr int kPageStockQuoteStatistics = 2245;

// DDE rankings, the holdings and the red-wave selection.
inline constexpr int kPageDDEStockRank = 2246;
// For the plain rankings the grid id is the rank id plus 2: 2246 goes with 2248 and 2247 with
// 2249. The instant pair below differs by 1 (2256 and 2257), so the step cannot be used for all
// DDE pages.
inline constexpr int kPageDDESectorRank = 2247;
inline constexpr int kPageDDEStockGrid = 2248;
inline constexpr int kPageDDESectorGrid = 2249;
inline constexpr int kPageHoldingsHelp = 2250;
// Sits inside the run of holdings ids 2250 to 2254, so a range test over that run takes it in too.
// kPageHoldingsNoAccount (2266) falls outside the run.
inline constexpr int kPageProfitCompare = 2251;
inline constexpr int kPageHoldings = 2252;
inline constexpr int kPageHoldingsEdit = 2253;
inline constexpr int kPageHoldingsAccount = 2254;
inline constexpr int kPageRedWaveSelect = 2255;
inline constexpr int kPageDDEInstantRank = 2256;
inline constexpr int kPageDDEInstantGrid = 2257;

// Market grids, the green-wave selection, global markets and the stock search.
inline constexpr int kPageMarketRankGrid = 2258;
// The red-wave id is 2255, four below this one, with the two DDE instant ids and a market grid
// between them.
inline constexpr int kPageGreenWaveSelect = 2259;
inline constexpr int kPageSectorStocksGrid = 2260;
// A different id from kPageCompInfo (2231); a test for one does not cover the other.
inline constexpr int kPageCompInfoWeb = 2262;
inline constexpr int kPageCompNotice = 2263;
inline constexpr int kPageNoticeReader = 2265;
inline constexpr int kPageHoldingsNoAccount = 2266;
inline constexpr int kPageSelfStockGrid = 2267;
inline constexpr int kPageGlobalMarket = 2271;
inline constexpr int kPageOpenFund = 2272;
inline constexpr int kPageCountryFutures = 2274;
inline constexpr int kPageForex = 2275;
inline constexpr int kPageHKStock = 2276;
inline constexpr int kPageUSAStock = 2277;
inline constexpr int kPageForeignFutures = 2278;
// The self-stock list's index strip chart asks under it (no page of the bundle).
inline constexpr int kPageSelfStockStripChart = 2279;
// This id and the next are two of three stock search ids; the third, kPageStockSearch, is 2800.
// They also straddle a hundred, so id / 100 gives 24 for this one and 25 for its neighbour.
inline constexpr int kPageStockSearchHoldings = 2499;
inline constexpr int kPageStockSearchAdd = 2500;

// Trading: login, orders, queries, bank transfers and their confirmations.
inline constexpr int kPageTradeHomeTabber = 2600;
// Four fund ids lie among the trading ones: 2601, 2603, 2615 and 2620. A test for the range 2631
// to 2649 therefore does not find every fund page.
inline constexpr int kPageFundCancelList = 2601;
inline constexpr int kPageTradeLogin = 2602;
inline constexpr int kPageFundMonthTrades = 2603;
inline constexpr int kPageTradeBuy = 2604;
inline constexpr int kPageTradePositions = 2605;
inline constexpr int kPageTradeCancel = 2606;
inline constexpr int kPageTradeQueryMenu = 2607;
// Lies outside the margin range 2650 to 2699, so a range test for margin trading does not include
// this login.
inline constexpr int kPageCreditLogin = 2608;
// Trades come before orders here, for the day (2609, 2610) and for the history (2611, 2612). The
// BJHG group has them the other way round.
inline constexpr int kPageTradeDayTrades = 2609;
inline constexpr int kPageTradeDayOrders = 2610;
inline constexpr int kPageTradeHistoryTrades = 2611;
inline constexpr int kPageTradeHistoryOrders = 2612;
inline constexpr int kPageTradeAllotment = 2613;
inline constexpr int kPageTradeLottery = 2614;
inline constexpr int kPageFundRedeemList = 2615;
inline constexpr int kPageTradeLoginData = 2616;
// The confirmations run buy, sell, cancel, but the pages they go with are 2604, 2626 and 2606.
// Nothing can be computed from one to the other; each pair must be written out.
inline constexpr int kPageTradeConfirmBuy = 2617;
inline constexpr int kPageTradeConfirmSell = 2618;
inline constexpr int kPageTradeConfirmCancel = 2619;
inline constexpr int kPageFundSharesList = 2620;
inline constexpr int kPageBankToSec = 2621;
// The two transfer directions are mirrored around their confirmations: 2621 is followed by its
// confirmation 2622, while 2624 is preceded by its own, 2623. Adding 1 to kPageSecToBank would
// give 2625, the transfer history.
inline constexpr int kPageConfirmBankToSec = 2622;
inline constexpr int kPageConfirmSecToBank = 2623;
inline constexpr int kPageSecToBank = 2624;
inline constexpr int kPageBankTransHistory = 2625;
inline constexpr int kPageTradeSell = 2626;
inline constexpr int kPageTradePassword = 2627;
inline constexpr int kPageTradeTxPassword = 2628;
inline constexpr int kPageTradeKeepOnline = 2629;
inline constexpr int kPageTradeLocked = 2630;

// Open-end funds.
inline constexpr int kPageFundMenu = 2631;
// A fund action and its list have no fixed distance: subscribe is 2632 with list 2645, purchase
// 2634 with 2646, redeem 2635 with 2615, and cancel 2637 with 2601.
inline constexpr int kPageFundSubscribe = 2632;
inline constexpr int kPageFundDayOrders = 2633;
inline constexpr int kPageFundPurchase = 2634;
inline constexpr int kPageFundRedeem = 2635;
inline constexpr int kPageFundTransform = 2636;
inline constexpr int kPageFundCancel = 2637;
inline constexpr int kPageFundHoldings = 2638;
inline constexpr int kPageFundOrderQuery = 2639;
inline constexpr int kPageFundHistory = 2640;
inline constexpr int kPageFundDividend = 2641;
inline constexpr int kPageFundNotDue = 2642;
inline constexpr int kPageFundRiskLevel = 2643;
inline constexpr int kPageFundRiskAsk = 2644;
inline constexpr int kPageFundSubscribeList = 2645;
inline constexpr int kPageFundPurchaseList = 2646;
inline constexpr int kPageFundList = 2647;
// Compare with kPageFundOrderQuery (2639), and the next name with kPageFundHistory (2640). The
// names are close but the ids are distinct.
inline constexpr int kPageFundQuery = 2648;
inline constexpr int kPageFundHistoryQuery = 2649;

// Margin trading.
inline constexpr int kPageMarginMenu = 2650;
// Every number from 2650 to 2699 is taken in this group, and the numbers on both sides are used
// too. A further margin page needs a number from elsewhere, which would then lie outside any test
// for this range.
inline constexpr int kPageMarginFinancingBuy = 2651;
inline constexpr int kPageMarginFinancingTargets = 2652;
inline constexpr int kPageMarginSellToRepay = 2653;
inline constexpr int kPageMarginRepayList = 2654;
inline constexpr int kPageMarginTrustCancel = 2655;
inline constexpr int kPageMarginLendingTargets = 2656;
inline constexpr int kPageMarginFinancingDebts = 2657;
// The names with and without Debt are separate ids: buying to return is 2664 and this one is 2658,
// while selling to repay is 2653 and 2659.
inline constexpr int kPageMarginBuyToReturnDebt = 2658;
inline constexpr int kPageMarginSellToRepayDebt = 2659;
inline constexpr int kPageMarginDayTrust = 2660;
inline constexpr int kPageMarginDebt = 2661;
inline constexpr int kPageMarginShortSell = 2662;
// Belongs to the margin range although its name lacks the Margin prefix, so a search by prefix
// passes over it. kPageMarginAssets is another id, 2684.
inline constexpr int kPageCreditAsset = 2663;
inline constexpr int kPageMarginBuyToReturn = 2664;
inline constexpr int kPageMarginReturnList = 2665;
inline constexpr int kPageMarginContracts = 2666;
inline constexpr int kPageMarginLendingSellList = 2667;
inline constexpr int kPageMarginCancelList = 2668;
// One letter separates this name from kPageMarginDayTrade (2686). Both compile anywhere an id is
// expected, so check which one is meant.
inline constexpr int kPageMarginDayTrades = 2669;
inline constexpr int kPageMarginCollateralCancel = 2670;
inline constexpr int kPageMarginCollateralBuy = 2671;
inline constexpr int kPageMarginCollateralSell = 2672;
// In and out are 2673 and 2675, with the collateral assets between them; they are not consecutive
// as buy and sell are.
inline constexpr int kPageMarginCollateralIn = 2673;
inline constexpr int kPageMarginCollateralAssets = 2674;
inline constexpr int kPageMarginCollateralOut = 2675;
inline constexpr int kPageMarginFinancingDetail = 2676;
inline constexpr int kPageMarginLendingDetail = 2677;
inline constexpr int kPageMarginDirectRepay = 2678;
inline constexpr int kPageMarginCashAssets = 2679;
inline constexpr int kPageMarginDirectReturn = 2680;
inline constexpr int kPageMarginCashFlow = 2681;
inline constexpr int kPageMarginHistoryTrades = 2682;
inline constexpr int kPageMarginHistoryOrders = 2683;
inline constexpr int kPageMarginAssets = 2684;
inline constexpr int kPageMarginDebtAssets = 2685;
inline constexpr int kPageMarginDayTrade = 2686;
inline constexpr int kPageMarginDayTradeMore = 2687;
inline constexpr int kPageMarginLendingDebts = 2688;
inline constexpr int kPageMarginCreditStock = 2689;
inline constexpr int kPageMarginFinancingRepaid = 2690;
inline constexpr int kPageMarginLendingRepaid = 2691;
inline constexpr int kPageMarginDeliveryNote = 2692;
// One of three pairs of bank transfer ids. The others are 2621 and 2624 for trading and 2901 and
// 2902 in the multi-bank group.
inline constexpr int kPageMarginBankToCredit = 2693;
inline constexpr int kPageMarginCreditToBank = 2694;
inline constexpr int kPageMarginTransferRecords = 2695;
inline constexpr int kPageMarginFundDetail = 2696;
inline constexpr int kPageMarginFundDetailMore = 2697;
inline constexpr int kPageMarginTradePassword = 2698;
inline constexpr int kPageMarginFundPassword = 2699;

// News, stock pools and the message centre.
inline constexpr int kPageNewsGroup = 2700;
inline constexpr int kPageNewsList = 2701;
inline constexpr int kPageSelfStockNews = 2703;
inline constexpr int kPageNewsColumn = 2706;
inline constexpr int kPageNewsArticleReader = 2707;
inline constexpr int kPageSingleArticle = 2708;
inline constexpr int kPageFortuneTips = 2710;
inline constexpr int kPageNewsCommentary = 2713;
inline constexpr int kPageHeadline = 2714;
inline constexpr int kPageStockPool = 2715;
inline constexpr int kPageCloudTable = 2716;
inline constexpr int kPageSelectStock = 2717;
inline constexpr int kPageSearchService = 2718;
inline constexpr int kPageNewsColumnsNavi = 2719;
// The tabber and kPageMessageCenter (2795) are different ids, as are kPageMessageDetail (2726) and
// kPageMsgDetail (2796).
inline constexpr int kPageMessageCenterTabber = 2720;
// The five columns are consecutive, so column k is this id plus k for k from 0 to 4; column 3 is
// 2724. With k = 5 the sum is 2726, the message detail, so bound k before adding.
inline constexpr int kPageMessageColumn0 = 2721;
inline constexpr int kPageMessageColumn1 = 2722;
inline constexpr int kPageMessageColumn2 = 2723;
inline constexpr int kPageMessageColumn3 = 2724;
inline constexpr int kPageMessageColumn4 = 2725;
inline constexpr int kPageMessageDetail = 2726;
inline constexpr int kPageDetailContent = 2727;
inline constexpr int kPagePushNews = 2728;

// The broker's videos, products and protection pages.
inline constexpr int kPageVideoCategory = 2740;
inline constexpr int kPageVideoList = 2741;
inline constexpr int kPageVideoPlay = 2742;
inline constexpr int kPageBrokerProducts = 2743;
inline constexpr int kPageProductList = 2744;
// In this group a body id is its list id plus 1: 2744 and 2745, 2747 and 2748, 2750 and 2751.
inline constexpr int kPageProductBody = 2745;
inline constexpr int kPageWarningService = 2746;
inline constexpr int kPageProtectionList = 2747;
inline constexpr int kPageProtectionBody = 2748;
inline constexpr int kPageProtectionCategories = 2749;
inline constexpr int kPageProtectionItemList = 2750;
inline constexpr int kPageProtectionItemBody = 2751;
// Stands apart from the other product ids, 2743 to 2745, with the warning service and the
// protection pages between.
inline constexpr int kPageProductCategory = 2752;

// Home, its feature menus, the message centre and the stock search.
inline constexpr int kPageSmartSelectPicker = 2781;
inline constexpr int kPageWaveSelectMenu = 2782;
inline constexpr int kPageLevel2Menu = 2784;
inline constexpr int kPageFeatureTables = 2786;
inline constexpr int kPageHome = 2790;
inline constexpr int kPageMessageCenter = 2795;
inline constexpr int kPageMsgDetail = 2796;
inline constexpr int kPageStockSearch = 2800;

// Pages that keep the stack id they were made with (a range).
inline constexpr int kPageOwnStackFirst = 2815;
// With both ends included the range holds ten ids, 2815 to 2824. The single id below is not joined
// to it, since 2825 lies between, so a check for this behaviour needs the range and kPageOwnStack.
inline constexpr int kPageOwnStackLast = 2824;
inline constexpr int kPageOwnStack = 2826;

// Multi-bank transfers.
inline constexpr int kPageMutiBankMenu = 2900;
inline constexpr int kPageDYHBankToSec = 2901;
inline constexpr int kPageDYHSecToBank = 2902;
inline constexpr int kPageMutiBankFunds = 2903;
inline constexpr int kPageMutiBankInnerTransfer = 2904;
inline constexpr int kPageMutiBankFundsSum = 2905;
// The three history ids and their records or flows keep a distance of 4: 2906 and 2910, 2907 and
// 2911, 2908 and 2912.
inline constexpr int kPageMutiBankTransferHistory = 2906;
inline constexpr int kPageMutiBankInnerHistory = 2907;
inline constexpr int kPageMutiBankFlowHistory = 2908;
inline constexpr int kPageMutiBankTransferRecords = 2910;
inline constexpr int kPageMutiBankInnerRecords = 2911;
inline constexpr int kPageMutiBankFlows = 2912;
inline constexpr int kPageMutiBankCollection = 2913;

// The share transfer system (XSB).
inline constexpr int kPageXSBMenu = 2950;
inline constexpr int kPageXSBInfo = 2951;
inline constexpr int kPageXSBIntentBuy = 2952;
inline constexpr int kPageXSBIntentSell = 2953;
inline constexpr int kPageXSBMakeBuy = 2954;
inline constexpr int kPageXSBMakeSell = 2955;
// Here sell comes before buy, unlike the two pairs above it. Adding 2 to kPageXSBMakeBuy (2954)
// gives the confirmation of a sale, not of a purchase.
inline constexpr int kPageXSBConfirmSell = 2956;
inline constexpr int kPageXSBConfirmBuy = 2957;
inline constexpr int kPageXSBIntentions = 2958;
inline constexpr int kPageXSBPositions = 2959;
inline constexpr int kPageXSBCancel = 2960;
inline constexpr int kPageXSBQueryTabber = 2961;
inline constexpr int kPageXSBPositionsList = 2962;
inline constexpr int kPageXSBDayOrders = 2963;
inline constexpr int kPageXSBQueryIntentions = 2964;

// Trading lock.
inline constexpr int kPageLockInfo = 3001;
inline constexpr int kPageLockOn = 3002;
inline constexpr int kPageLockOff = 3003;
inline constexpr int kPageLockSync = 3004;
inline constexpr int kPageLockInfoModify = 3005;
inline constexpr int kPageLockReservedInfo = 3006;

// Money funds and LOFs.
inline constexpr int kPageMoneyFundMenu = 3010;
inline constexpr int kPageMoneyFundPurchase = 3011;
// The list lies between purchase (3011) and redeem (3013), whereas the LOF purchase and redeem are
// neighbours, 3016 and 3017.
inline constexpr int kPageMoneyFundList = 3012;
inline constexpr int kPageMoneyFundRedeem = 3013;
inline constexpr int kPageLOFMenu = 3014;
inline constexpr int kPageLOFSubscription = 3015;
inline constexpr int kPageLOFPurchase = 3016;
inline constexpr int kPageLOFRedeem = 3017;
inline constexpr int kPageLOFTransform = 3018;

// Quoted repurchase (BJHG).
inline constexpr int kPageBJHGMenu = 3020;
inline constexpr int kPageBJHGIntro = 3021;
inline constexpr int kPageBJHGProduct = 3022;
inline constexpr int kPageBJHGStopRenewal = 3023;
inline constexpr int kPageBJHGEarlyRepurchase = 3024;
inline constexpr int kPageBJHGReservation = 3025;
// Cancelling a reservation and kPageBJHGCancel (3027) are two ids.
inline constexpr int kPageBJHGReservationCancel = 3026;
inline constexpr int kPageBJHGCancel = 3027;
inline constexpr int kPageBJHGDayOrders = 3028;
inline constexpr int kPageBJHGDayTrades = 3029;
inline constexpr int kPageBJHGCollateral = 3030;
inline constexpr int kPageBJHGNotDue = 3031;
inline constexpr int kPageBJHGHistoryOrders = 3032;
inline constexpr int kPageBJHGHistoryTrades = 3033;

// The market tabber.
inline constexpr int kPageMarketTabber = 3200;

// Chart indicators and their parameters.
inline constexpr int kPageMyIndicators = 6000;
inline constexpr int kPageAddIndicator = 6001;
inline constexpr int kPageCCIParam = 6002;
inline constexpr int kPageWRParam = 6003;
inline constexpr int kPageVRParam = 6004;
inline constexpr int kPageRSIParam = 6006;
inline constexpr int kPageDMAParam = 6007;
inline constexpr int kPageBOLLParam = 6008;
inline constexpr int kPageBIASParam = 6009;
inline constexpr int kPageVolumeMAParam = 6010;
inline constexpr int kPageKLineMAParam = 6011;
inline constexpr int kPageKDJParam = 6012;
// The note sits between two parameter pages, and 6005 has no name, so a loop from 6002 to 6014
// would not meet parameter pages only.
inline constexpr int kPageIndicatorNote = 6013;
inline constexpr int kPageMACDParam = 6014;

// Pushed and polled protocol pages.
inline constexpr int kPagePersonalMail = 8888;
// Not to be taken for kPageSelfStockList (2201), which has its own id.
inline constexpr int kPageStockList = 9000;
inline constexpr int kPageIndexBar = 9001;

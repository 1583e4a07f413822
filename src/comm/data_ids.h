// Data ids: the numbers of the fields of quote, table and curve answers, used as the column keys of tables,
// the answer-level extras and the chart data columns. Every layer from comm up, the answer encoders and
// vz-sim name them from here; ids not listed are carried through under their numbers.
#pragma once

#include <cstdint>

// Fields the decoders and the chart data code act on.
constexpr uint16_t kDataIdTime = 1;        // bar time (data column) or ex-rights dates (x-data)
constexpr uint16_t kDataIdCode = 4;        // stock code
constexpr uint16_t kDataIdSearchCode = 5;  // the codes of a cloud search answer; kept by code-only decoding
constexpr uint16_t kDataIdOpen = 7;
constexpr uint16_t kDataIdHigh = 8;
constexpr uint16_t kDataIdLow = 9;
constexpr uint16_t kDataIdClose = 11;
constexpr uint16_t kDataIdBonusRatio = 454;   // ex-rights factor D
constexpr uint16_t kDataIdRightsRatio = 455;  // ex-rights factor C
constexpr uint16_t kDataIdRightsPrice = 456;  // ex-rights factor A
constexpr uint16_t kDataIdDividend = 463;     // ex-rights factor B
constexpr uint16_t kDataIdExRightsState = 10002;
constexpr uint16_t kDataIdPeriod = 0x8001;
constexpr uint16_t kDataIdPeriodArray = 0x8002;  // x-data: the periods (a minute chart's trading sessions)
constexpr uint16_t kDataIdColumnList = 0x8008;   // table: the transposing column id list
constexpr uint16_t kDataIdCurveText = 0x8202;    // curve: a text that keeps merges from growing backwards
constexpr uint16_t kDataIdCurveNumber = 0x8306;

// Quote fields read by more than one component, and the head item of an indicator's name.
constexpr uint16_t kDataIdName = 55;  // kept by code-only decoding
constexpr uint16_t kDataIdPreClose = 6;
constexpr uint16_t kDataIdPrice = 10;   // the latest price
constexpr uint16_t kDataIdVolume = 13;  // in hands
constexpr uint16_t kDataIdAmount = 19;  // turnover amount
constexpr uint16_t kDataIdAmplitude = 50;
constexpr uint16_t kDataIdPriceChange = 34315;  // quote head
constexpr uint16_t kDataIdRisePercent = 34318;  // quote head
constexpr uint16_t kDataIdVolumeRatio = 34311;
constexpr uint16_t kDataIdTurnoverRate = 34312;
constexpr uint16_t kDataIdDynamicPE = 34304;
constexpr uint16_t kDataIdFloatMarketValue = 34306;
constexpr uint16_t kDataIdTotalMarketValue = 34307;
constexpr uint16_t kDataIdRise = 34818;    // quote lists: rise percent
constexpr uint16_t kDataIdChange = 34821;  // quote lists: price change
constexpr uint16_t kDataIdTechName = 33282;
constexpr uint16_t kDataIdCirculatingShares = 407;
constexpr uint16_t kDataIdPriceDecimals = 32773;  // x-data of K-line answers

// A security's detail fields (the stock and index detail quotes) beyond the quote head's.
constexpr uint16_t kDataIdOuterVolume = 14;  // 外盘
constexpr uint16_t kDataIdInnerVolume = 15;  // 内盘
constexpr uint16_t kDataIdBidVolume = 22;    // 委买: the volume waiting to buy
constexpr uint16_t kDataIdAskVolume = 23;    // 委卖
constexpr uint16_t kDataIdFlatCount = 37;    // an index's members: flat, rising, falling
constexpr uint16_t kDataIdRisingCount = 38;
constexpr uint16_t kDataIdFallingCount = 39;
constexpr uint16_t kDataIdOrderRatio = 53;       // 委比
constexpr uint16_t kDataIdAveragePrice = 54;     // 均价
constexpr uint16_t kDataIdLimitUp = 69;          // 涨停
constexpr uint16_t kDataIdLimitDown = 70;        // 跌停
constexpr uint16_t kDataIdIndexFloatValue = 90;  // an index's floating market value
constexpr uint16_t kDataIdIndexTotalValue = 92;
constexpr uint16_t kDataIdTotalShares = 402;
constexpr uint16_t kDataIdIndexPE = 661;  // an index's dynamic price-earnings ratio

// Quote list and ranking fields.
constexpr uint16_t kDataIdRiseSpeed = 48;          // 涨速
constexpr uint16_t kDataIdCurrentHand = 49;        // 现手: the last deal's volume
constexpr uint16_t kDataIdStarLevel = 1110;        // 星级
constexpr uint16_t kDataIdPriceBookRatio = 34305;  // 市净率
constexpr uint16_t kDataIdListAmplitude = 34819;   // the rankings' amplitude
constexpr uint16_t kDataIdSectorRise = 34313;  // sector and Hong Kong lists: rise percent (shown as 34818)
constexpr uint16_t kDataIdHKChange = 34387;    // Hong Kong lists: price change (shown as 34821)

// Money flow (DDE) fields.
constexpr uint16_t kDataIdDDENetVolume = 34370;        // big-order net volume
constexpr uint16_t kDataIdDDENetVolume5Days = 34371;   // its sum over 5 days
constexpr uint16_t kDataIdDDENetVolume10Days = 34372;  // its sum over 10 days
constexpr uint16_t kDataIdDDERedDays5 = 34373;         // days of net buying in the last 5
constexpr uint16_t kDataIdDDERedDays10 = 34374;        // days of net buying in the last 10
constexpr uint16_t kDataIdDDERedRun = 34375;           // days of net buying in a row
constexpr uint16_t kDataIdDDEInstitutionFlow = 34379;  // 机构动向
constexpr uint16_t kDataIdDDESectorNetVolume = 34385;  // a sector's members' big-order net volume
constexpr uint16_t kDataIdInstantVolumeRatio = 3240;   // 即时量比
constexpr uint16_t kDataIdMove1Minute = 3241;          // price move over the last minute
constexpr uint16_t kDataIdMove3Minutes = 3243;
constexpr uint16_t kDataIdMove5Minutes = 3244;

// Stock selection statistics over the last 5, 10, 30, 60, 100 and 250 trading days: the rise (or fall)
// and the turnover; further period statistics only the DDE lists' colouring names.
constexpr uint16_t kDataIdPeriodRise[] = {35292, 35273, 35283, 35277, 35295, 35281};
constexpr uint16_t kDataIdPeriodTurnover[] = {35274, 35284, 35294, 35288, 35278, 35285};
constexpr uint16_t kDataIdPeriodOther[] = {35280, 35282, 35276, 35275, 35289};

// The minute chart's answer: x-data (one value an answer) and its data columns beyond price and volume.
constexpr uint16_t kDataIdLead = 40;                // the lead line (领先)
constexpr uint16_t kDataIdTrend = 41;               // the average price line
constexpr uint16_t kDataIdFiveDayVolume = 45;       // x-data: the five-day volume, for the volume ratio
constexpr uint16_t kDataIdNewVolumeColour = 33023;  // x-data: the colour of the last deal's volume (49)
constexpr uint16_t kDataIdCurData = 32772;          // x-data: the data id the next request names
constexpr uint16_t kDataIdTradeTime = 34320;        // x-data: the time of the last deal
constexpr uint16_t kDataIdMinuteNetVolume = 33007;  // the minute chart's big-order net volume
constexpr uint16_t kDataIdMinuteBigAmount = 33015;  // the minute chart's big-order amount (DDE)
constexpr uint16_t kDataIdMinuteBbd = 32991;

// The K-line answer: its x-data and the indicator columns the server computes.
constexpr uint16_t kDataIdNoVolume = 33541;  // x-data: the security has no volume (an index of indexes)
constexpr uint16_t kDataIdExRightsBlock = 0x8100;
constexpr uint16_t kDataIdBarometer = 33011;
constexpr uint16_t kDataIdWaveSignal = 33012;
constexpr uint16_t kDataIdBigOrderAmount = 33009;     // DDJE
constexpr uint16_t kDataIdBigOrderNetVolume = 34380;  // DDJL, and a stock's "BBD"
constexpr uint16_t kDataIdBbdBuyA = 32969;
constexpr uint16_t kDataIdBbdBuyB = 32975;  // also the K-line's BBD line
constexpr uint16_t kDataIdBbdSellA = 32970;
constexpr uint16_t kDataIdBbdSellB = 32976;
constexpr uint16_t kDataIdZlmm[] = {34381, 34382, 34383, 34384};  // the four ZLMM lines
constexpr uint16_t kDataIdServerSar = 34354;

// The other markets' lists (funds, futures, forex, US stocks) and the foreign futures' groups.
constexpr uint16_t kDataIdForeignName = 59;    // a foreign future's name (shown as 55)
constexpr uint16_t kDataIdExchangeGroup = 73;  // a foreign future's exchange
constexpr uint16_t kDataIdFundName = 34563;
constexpr uint16_t kDataIdFundNetValue = 34564;
constexpr uint16_t kDataIdFundChange = 34567;
constexpr uint16_t kDataIdFundRise = 34568;
constexpr uint16_t kDataIdOuterChange = 34820;  // forex, US stocks, foreign futures: the price change
constexpr uint16_t kDataIdFuturesRise = 34822;
constexpr uint16_t kDataIdFuturesChange = 34823;

// The order queue of a price level (买卖队列).
constexpr uint16_t kDataIdQueueVolume = 34103;  // the side's queue volume, on its last row
constexpr uint16_t kDataIdQueueOrders = 34104;  // the side's order count, on its last row
constexpr uint16_t kDataIdQueueOrderVolume = 34105;
constexpr uint16_t kDataIdQueueAttributes = 34106;

// The volume statistics by order size: a row's colour, name, volume and share.
constexpr uint16_t kDataIdVolumeColour = 3265;
constexpr uint16_t kDataIdVolumeName = 3266;
constexpr uint16_t kDataIdVolumeNumber = 3267;
constexpr uint16_t kDataIdVolumeRate = 3268;

// The broker list: a broker's name, pinyin initials, direct-add flag, id and area.
constexpr int kDataIdBrokerName = 34328;
constexpr int kDataIdBrokerInitials = 34329;
constexpr int kDataIdBrokerFlag = 34339;
constexpr int kDataIdBrokerId = 34340;
constexpr int kDataIdBrokerArea = 34336;

// The stock list update: its cell columns and its extra integers.
constexpr int kDataIdListPinyin = 34064;
constexpr int kDataIdListOperation = 34065;  // "+" insert, "-" delete, anything else: skipped
constexpr int kDataIdListMarket = 2;
constexpr int kDataIdListVersion = 34066;
constexpr int kDataIdListMarketOf = 34067;

// Answer-level integers of tables.
constexpr int kDataIdTotalRows = 34056;
constexpr int kDataIdStartRow = 34055;
constexpr int kDataIdSortColumn = 33283;
constexpr int kDataIdSortOrder = 33280;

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
constexpr uint16_t kDataIdPeriodArray = 0x8002;
constexpr uint16_t kDataIdColumnList = 0x8008;  // table: the transposing column id list
constexpr uint16_t kDataIdCurveText = 0x8202;   // curve: a text that keeps merges from growing backwards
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

// Answer-level integers of tables.
constexpr int kDataIdTotalRows = 34056;
constexpr int kDataIdStartRow = 34055;
constexpr int kDataIdSortColumn = 33283;
constexpr int kDataIdSortOrder = 33280;

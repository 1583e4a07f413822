// Numbers shared by the chart kit: the no-value markers, the record show types, the data ids the
// indicator arithmetic reads from bar data, and the chart colours the descriptors use.
#pragma once

#include <cfloat>
#include <cstdint>

#include "comm/data_ids.h"
#include "ui/look.h"

// A value array point without value, and the marker the DMA lines write where their window is too short.
constexpr double kChartNoValue = -FLT_MAX;
constexpr double kChartDmaNoValue = FLT_MAX;

// How a record is drawn (CurveData::showType, CurveObject's curve type).
enum ECurveShowType : int32_t {
  kShowValueOnly = 0,    // not drawn; its value only shows in the label line
  kShowCandles = 1,      // open, high, low, close
  kShowBarometer = 2,    // market-barometer columns
  kShowColumns = 3,      // columns from the bottom
  kShowLine = 4,         // line
  kShowPriceLine = 5,    // price line of a time-sharing chart
  kShowBaseColumns = 6,  // columns from the horizontal base line
  kShowSpectrum = 7,     // spectrum columns of the wave-signal indicator
  kShowPriceBars = 8,    // price bars behind BOLL and SAR
  kShowSarDots = 9,      // SAR marks
};

// Arrays of a candle or price-bar record, in this order.
constexpr int kBarOpen = 0;
constexpr int kBarHigh = 1;
constexpr int kBarLow = 2;
constexpr int kBarClose = 3;
constexpr int kBarArrayCount = 4;

// Pane tech types beyond the indicator settings' numbering (ECurveTechType holds 1 to 22 and 25 to 29).
constexpr int kTechFenShiStockPrice = 23;
constexpr int kTechFenShiIndexPrice = 24;
constexpr int kTechFenShiVolume = 25;
constexpr int kTechNamedPane = 30;
constexpr int kTechLastIndicator = 22;
constexpr int kTechLastPane = 30;

// Data ids of bar data read by the indicator arithmetic.
namespace chartdata {
constexpr unsigned short kOpen = kDataIdOpen;
constexpr unsigned short kHigh = kDataIdHigh;
constexpr unsigned short kLow = kDataIdLow;
constexpr unsigned short kClose = kDataIdClose;
constexpr unsigned short kVolume = kDataIdVolume;
constexpr unsigned short kShareCapital = kDataIdCirculatingShares;
constexpr unsigned short kBarometer = kDataIdBarometer;
constexpr unsigned short kWaveSignal = kDataIdWaveSignal;
constexpr unsigned short kLargeOrderAmount = kDataIdBigOrderAmount;
constexpr unsigned short kLargeOrderNetVolume = kDataIdBigOrderNetVolume;
constexpr unsigned short kBbdBuyA = kDataIdBbdBuyA;
constexpr unsigned short kBbdBuyB = kDataIdBbdBuyB;
constexpr unsigned short kBbdSellA = kDataIdBbdSellA;
constexpr unsigned short kBbdSellB = kDataIdBbdSellB;
constexpr unsigned short kZlmm1 = kDataIdZlmm[0];
constexpr unsigned short kZlmm2 = kDataIdZlmm[1];
constexpr unsigned short kZlmm3 = kDataIdZlmm[2];
constexpr unsigned short kZlmm4 = kDataIdZlmm[3];
constexpr unsigned short kServerSar = kDataIdServerSar;
}  // namespace chartdata

// Chart colours, laid out 0xAABBGGRR (red in the low byte).
namespace chartcolor {
constexpr int32_t kBlue = static_cast<int32_t>(0xfffa3200u);
constexpr int32_t kDarkGrey = static_cast<int32_t>(0xff505050u);
constexpr int32_t kDarkBlue = static_cast<int32_t>(0xff993300u);
constexpr int32_t kPurple = static_cast<int32_t>(0xffff0099u);
constexpr int32_t kRed = kVZRiseColour;
constexpr int32_t kGreen = kVZFallColour;
constexpr int32_t kGold = static_cast<int32_t>(0xff40c6efu);
constexpr int32_t kBrightRed = static_cast<int32_t>(0xff0000ffu);
constexpr int32_t kMaroon = static_cast<int32_t>(0xff000080u);
constexpr int32_t kMidGreen = static_cast<int32_t>(0xff008000u);
constexpr int32_t kBrightGreen = static_cast<int32_t>(0xff00ff00u);
constexpr int32_t kGrey = static_cast<int32_t>(0xff808080u);
constexpr int32_t kBlack = static_cast<int32_t>(0xff000000u);
constexpr int32_t kTransparent = 0;

// Moving-average lines 0 to 5 take these in order; any later one is opaque white (-1).
constexpr uint32_t kMovingAverage[] = {0xff6a6a6a, 0xffff0099, 0xff00aeff,
                                       0xff9c0808, 0xff003399, 0xff689900};
constexpr int32_t kMovingAverageBeyond = -1;
constexpr int32_t MovingAverage(int n) {
  return n >= 0 && n < static_cast<int>(sizeof(kMovingAverage) / sizeof(kMovingAverage[0]))
             ? static_cast<int32_t>(kMovingAverage[n])
             : kMovingAverageBeyond;
}
}  // namespace chartcolor

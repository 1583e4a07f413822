#include "wire_encode/kline_answer.h"

#include "comm/answer_format.h"
#include "comm/data_ids.h"

namespace {

constexpr int kTechDecimals = 2;

}  // namespace

std::vector<uint8_t> VZBuildKLineAnswer(const VZKLineAnswer& a) {
  CVZCurveFileBuilder b;
  const bool prices = a.techName.empty() || !a.bTechOnly;
  const int time = b.AddField(kFieldTypeInt32 | kDataIdTime, 4);
  int open = -1, high = -1, low = -1, close = -1, volume = -1, amount = -1;
  if (prices) {
    open = b.AddField(kFieldTypeJWLONG | kDataIdOpen, 4);
    high = b.AddField(kFieldTypeJWLONG | kDataIdHigh, 4);
    low = b.AddField(kFieldTypeJWLONG | kDataIdLow, 4);
    close = b.AddField(kFieldTypeJWLONG | kDataIdClose, 4);
    volume = b.AddField(kFieldTypeJWLONG | kDataIdVolume, 4);
    amount = b.AddField(kFieldTypeJWLONG | kDataIdAmount, 4);
  }
  const int shares =
      prices && a.dCirculatingShares > 0 ? b.AddField(kFieldTypeJWLONG | kDataIdCirculatingShares, 4) : -1;
  std::vector<int> tech;
  for (uint16_t id : a.techIds) tech.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeJWLONG | id), 4));

  b.AddHeadString(kDataIdCode, a.code);
  if (!a.name.empty()) b.AddHeadString(kDataIdName, a.name);
  b.AddHeadInt(kDataIdPeriod, a.nPeriod);
  b.AddHeadInt(kDataIdPriceDecimals, a.nDecimals);
  if (a.bNoVolume) b.AddHeadInt(kDataIdNoVolume, 1);
  if (!a.exRights.aDates.empty()) b.AddExRightsBlock(kDataIdExRightsBlock, a.exRights);
  if (!a.techName.empty()) b.AddHeadString(kDataIdTechName, a.techName);

  b.SetRecordCount(static_cast<uint32_t>(a.bars.size()));
  for (const VZKLineBar& bar : a.bars) {
    b.AddValue(time, bar.nTime);
    if (prices) {
      b.AddValue(open, VZJWLONGFromValue(bar.dOpen, a.nDecimals));
      b.AddValue(high, VZJWLONGFromValue(bar.dHigh, a.nDecimals));
      b.AddValue(low, VZJWLONGFromValue(bar.dLow, a.nDecimals));
      b.AddValue(close, VZJWLONGFromValue(bar.dClose, a.nDecimals));
      b.AddValue(volume, VZJWLONGFromValue(bar.dVolume, 0));
      b.AddValue(amount, VZJWLONGFromValue(bar.dAmount, 0));
    }
    if (shares >= 0) b.AddValue(shares, VZJWLONGFromValue(a.dCirculatingShares, 0));
    for (size_t k = 0; k < tech.size(); ++k) {
      const double v = k < bar.aTech.size() ? bar.aTech[k] : 0;
      b.AddValue(tech[k], VZJWLONGFromValue(v, kTechDecimals));
    }
  }
  return b.Build();
}

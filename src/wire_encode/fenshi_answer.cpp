#include "wire_encode/fenshi_answer.h"

#include "comm/answer_format.h"
#include "comm/curve_data.h"
#include "comm/data_ids.h"
#include "wire_encode/answer_builder.h"

namespace {

constexpr double kDecimalYearBase = 1990;

}  // namespace

uint32_t VZFenShiTime(int year, int month, int day, int minuteOfDay) {
  const double decimal =
      (year - kDecimalYearBase) * 1e8 + month * 1e6 + day * 1e4 + (minuteOfDay / 60) * 100 + minuteOfDay % 60;
  return ConvertOldFormatToNewTime(decimal);
}

std::vector<uint8_t> VZBuildFenShiAnswer(const VZFenShiAnswer& a) {
  CVZCurveFileBuilder b;
  const int time = b.AddField(kFieldTypeInt32 | kDataIdTime, 4);
  const int price = b.AddField(kFieldTypeJWLONG | kDataIdPrice, 4);
  const int volume = b.AddField(kFieldTypeJWLONG | kDataIdVolume, 4);
  const int amount = b.AddField(kFieldTypeJWLONG | kDataIdAmount, 4);
  const int lead = a.bIndex ? b.AddField(kFieldTypeJWLONG | kDataIdLead, 4) : -1;
  const int trend = a.bIndex ? b.AddField(kFieldTypeJWLONG | kDataIdTrend, 4) : -1;
  const bool second = !a.techName.empty();
  const int tech = second ? b.AddField(static_cast<uint16_t>(kFieldTypeJWLONG | a.nTechId), 4) : -1;
  b.AddHeadString(kDataIdCode, a.code);
  b.AddHeadJWLONG(kDataIdPreClose, VZJWLONGFromValue(a.dPreClose, 3));
  b.AddHeadJWLONG(kDataIdFiveDayVolume, VZJWLONGFromValue(a.dFiveDayVolume, 0));
  if (!a.sessions.empty()) b.AddHeadArray(kDataIdPeriodArray, a.sessions);
  b.AddHeadInt(kDataIdCurData, a.nDataId);
  if (a.nTradeTime) b.AddHeadArray(kDataIdTradeTime, {a.nTradeTime});
  if (second) b.AddHeadString(kDataIdTechName, a.techName);
  if (a.nNewVolume) {
    b.AddHeadInt(kDataIdCurrentHand, a.nNewVolume);
    b.AddHeadInt(kDataIdNewVolumeColour, a.nNewVolumeColour);
  }
  b.SetRecordCount(static_cast<uint32_t>(a.minutes.size()));
  b.SetFirstIndex(a.nFirstIndex);
  for (const VZFenShiMinute& m : a.minutes) {
    b.AddValue(time, m.nTime);
    b.AddValue(price, m.bNoPrice ? kJWLONGNull : VZJWLONGFromValue(m.dPrice, 3));
    b.AddValue(volume, VZJWLONGFromValue(m.dVolume, 0));
    b.AddValue(amount, VZJWLONGFromValue(m.dAmount, 0));
    if (lead >= 0) b.AddValue(lead, VZJWLONGFromValue(m.dLead, 0));
    if (trend >= 0) b.AddValue(trend, VZJWLONGFromValue(m.dTrend, 0));
    if (tech >= 0) b.AddValue(tech, VZJWLONGFromValue(m.dTech, 2));
  }
  return b.Build();
}

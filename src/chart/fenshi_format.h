// Numbers and names of the time-sharing chart's request and answer: the request id, the data ids it reads,
// its pane types and their colours, its setting variables, notifications and stored-answer key.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "comm/data_ids.h"
#include "ui/look.h"

namespace fenshi {

inline constexpr char16_t kNoReplyText[] = u"请求无应答，请重试！";
// The day's stored answer: "fenshi_<code>" under the request id, described by "yyyy-MM-dd".
inline constexpr const char* kStoreKeyFormat = "fenshi_%1";
constexpr int kStoreKeyLimit = 32;
inline constexpr const char* kStoreDateFormat = "yyyy-MM-dd";
inline constexpr const char* kOnceCurDataId = "RequestCurdataid";

// Answer columns: x-data (set 0, one value per answer) and data (set 1, one value per minute).
constexpr unsigned short kXCode = kDataIdCode;
constexpr unsigned short kXPreClose = kDataIdPreClose;
constexpr unsigned short kXFiveDayVolume = kDataIdFiveDayVolume;
constexpr unsigned short kXNewVolume = kDataIdCurrentHand;
constexpr unsigned short kXNewVolumeColour = kDataIdNewVolumeColour;
constexpr unsigned short kXSessions = kDataIdPeriodArray;
constexpr unsigned short kXDataId = kDataIdCurData;
constexpr unsigned short kXTradeTime = kDataIdTradeTime;
constexpr unsigned short kXTechName = kDataIdTechName;
constexpr unsigned short kTime = kDataIdTime;
constexpr unsigned short kPrice = kDataIdPrice;
constexpr unsigned short kVolume = kDataIdVolume;
constexpr unsigned short kAmount = kDataIdAmount;
constexpr unsigned short kLead = kDataIdLead;
constexpr unsigned short kTrend = kDataIdTrend;
constexpr unsigned short kNetVolume = kDataIdMinuteNetVolume;
constexpr unsigned short kBigAmount = kDataIdMinuteBigAmount;
constexpr unsigned short kBbd = kDataIdMinuteBbd;

// The same-day test: days counted from 2011-01-01 00:00 in UTC+8.
constexpr long kDayZero = 1293811200L;
constexpr long kSecondsPerDay = 86400L;

// The default session table: 09:30-11:30 and 13:00-15:00, the end one past the last point.
constexpr int kDefaultSessions[] = {570, 691, 780, 901};
constexpr int kDefaultTotalCount = 242;

// Pane types.
constexpr int kTypeStock = 23;
constexpr int kTypeIndex = 24;
constexpr int kTypeVolume = 25;
constexpr int kTypeVolumeRatio = 26;
constexpr int kTypeNetVolume = 27;
constexpr int kTypeBigAmount = 28;
constexpr int kTypeBbd = 29;

// Colours, 0xAABBGGRR.
constexpr int32_t kGridColour = static_cast<int32_t>(0xffb4b4b4u);
constexpr int32_t kRise = kVZRiseColour;
constexpr int32_t kFall = kVZFallColour;
constexpr int32_t kNeutral = kVZFlatColour;
constexpr int32_t kTrendUp = static_cast<int32_t>(0xff1919feu);
constexpr int32_t kTrendDown = static_cast<int32_t>(0xff21b22eu);
constexpr int32_t kVolumeFlat = static_cast<int32_t>(0xff00e4ffu);
constexpr int32_t kVolumeFell = static_cast<int32_t>(0xffffc000u);

// Value rules of the chart's texts: the no-value markers, and the colour of a change (rise red, fall
// green, black within kNear of zero) and of a price against the previous close (0 is no price: black).
constexpr double kNear = 1e-06;
inline bool IsMissing(double v) {
  return std::isnan(v) || v == FLT_MAX || v == -FLT_MAX;
}
inline int32_t SignColour(double v) {
  if (std::fabs(v) < kNear) return kNeutral;
  return v < 0 ? kFall : kRise;
}
inline int32_t ColourAgainstClose(double v, double close) {
  if (std::fabs(v - close) < kNear || v == 0) return kNeutral;
  return v < close ? kFall : kRise;
}

// Setting variables (segment "default") and notifications.
inline constexpr const char* kSegment = "default";
inline constexpr const char* kVarStockTech = "TechForFenShiGG";
inline constexpr const char* kVarIndexTech = "TechForFenShiDP";
inline constexpr const char* kVarFirstDisplay = "2214_FirstDisp";
inline constexpr const char* kRecordLandscape = "bSettingLandscape";
inline constexpr const char* kOnceRotateTip = "CurveFenShiGeGu_TipCount";
inline constexpr const char* kVarNewsStock = "NewsStockNameDown";
inline constexpr const char* kNotifyBbd = "changeFenshiBBD";
inline constexpr const char* kNotifyDde = "changeFenshiDDE";

// Layout.
constexpr int kRowHeight = 20;
constexpr float kTechButtonWidth = 40.0f;
constexpr int kTechButtonGap = 5;
constexpr float kRoundCornerFromWidth = 300.0f;
constexpr float kCornerRadius = 10.0f;
constexpr int kTopBarHeight = kVZBarHeight;
constexpr double kShortTapSeconds = 0.7;
constexpr int kHideCrossDelayMs = 100;

}  // namespace fenshi

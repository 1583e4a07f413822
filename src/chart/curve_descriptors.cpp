/*
 * Holds the constant tables of default records and turns one of them into the CurveData records of
 * a pane. BuildCurveRecords looks the table up by type, makes one record per row and then hands
 * the list to ApplyCustomParams, which rewrites periods and labels in place or, for the two
 * moving-average types, rebuilds the list from a period list of any length. Those rules address
 * records by index, so moving a row in a table means changing its rule as well. Percent signs in
 * table labels are unescaped once, either by printf formatting or by PlainLabel.
 */
#include "chart/curve_descriptors.h"

#include <cstdarg>

#include "chart/curve_menager.h"
#include "services/curve_setting_manager.h"

namespace {

using namespace chartcolor;

// Records of the tech types, in pane order. Labels are printf formats: "%%@" becomes the "%@" placeholder.
constexpr CurveRecordLayout kKLine[] = {
    {kShowCandles, 1, kBlue, "%%@"}, {kShowLine, 5, 0, "MA5:%%@", 0}, {kShowLine, 10, 0, "10:%%@", 1},
    {kShowLine, 20, 0, "20:%%@", 2}, {kShowLine, 30, 0, "30:%%@", 3},
};
// The last row must stay last: a custom period list replaces the two average rows, and
// RebuildMovingAverages then appends the rows from index size - 1 = 3 on. Its label "%%@%%%%"
// becomes "%@%%", so the percent sign after the value is still doubled when the record is done.
constexpr CurveRecordLayout kDescriptorsVolume[] = {
    {kShowColumns, 1, kDarkGrey, "总手:%%@"},
    {kShowLine, 5, 0, "MA5:%%@", 0},
    {kShowLine, 10, 0, "10:%%@", 1},
    {kShowValueOnly, 1, kDarkGrey, "换手:%%@%%%%"},
};
// The columns come first but hold the third number of the usual (12,26,9) list; the two lines hold
// the first and second. ApplyCustomParams follows this shifted order.
constexpr CurveRecordLayout kMacd[] = {
    {kShowBaseColumns, 9, kDarkGrey, "MACD(12,26,9):%%@"},
    {kShowLine, 12, kDarkGrey, "D:%%@"},
    {kShowLine, 26, kDarkBlue, "M:%%@"},
};
// Same rows and periods as kMacd, but the first label carries no numbers, and it stays that way
// when a custom list is applied.
constexpr CurveRecordLayout kMacdCloud[] = {
    {kShowBaseColumns, 9, kDarkGrey, "MACD:%%@"},
    {kShowLine, 12, kDarkGrey, "DIFF:%%@"},
    {kShowLine, 26, kDarkBlue, "DEA:%%@"},
};
constexpr CurveRecordLayout kKdj[] = {
    {kShowLine, 9, kDarkGrey, "KDJ(9,3,3):%%@"},
    {kShowLine, 3, kDarkBlue, "D:%%@"},
    {kShowLine, 3, kPurple, "J:%%@"},
};
constexpr CurveRecordLayout kKdjCloud[] = {
    {kShowLine, 9, kDarkGrey, "KDJ:%%@"},
    {kShowLine, 3, kDarkBlue, "D:%%@"},
    {kShowLine, 3, kPurple, "J:%%@"},
};
constexpr CurveRecordLayout kRsi[] = {
    {kShowLine, 6, kDarkGrey, "RSI(6,12,24)RSI6:%%@"},
    {kShowLine, 12, kDarkBlue, "RSI12:%%@"},
    {kShowLine, 24, kPurple, "RSI24:%%@"},
};
constexpr CurveRecordLayout kWr[] = {{kShowLine, 10, kDarkGrey, "WR(10):%%@"}};
constexpr CurveRecordLayout kVr[] = {{kShowLine, 26, kDarkGrey, "VR:%%@"}};
constexpr CurveRecordLayout kBoll[] = {
    {kShowPriceBars, 1, kDarkGrey, "BOLL(20,2):%%@"},
    {kShowLine, 20, kRed, "UPPER:%%@"},
    {kShowLine, 20, kDarkBlue, "MID:%%@"},
    {kShowLine, 20, kGreen, "LOWER:%%@"},
};
constexpr CurveRecordLayout kBias[] = {
    {kShowLine, 6, kRed, "BIAS1:%%@"},
    {kShowLine, 12, kDarkBlue, "BIAS2:%%@"},
    {kShowLine, 24, kGreen, "BIAS3:%%@"},
};
// The third row has no label and the transparent colour, yet it is needed: its param is where the
// middle number of the list, 50 by default, is kept.
constexpr CurveRecordLayout kDma[] = {
    {kShowLine, 10, kRed, "DMANEW(10,50,10)DDD:%%@"},
    {kShowLine, 10, kDarkBlue, "AMA:%%@"},
    {kShowLine, 50, kTransparent, nullptr},
};
constexpr CurveRecordLayout kCci[] = {{kShowLine, 14, kDarkGrey, "CCI(%d) CCI:%%@"}};
constexpr CurveRecordLayout kSar[] = {
    {kShowPriceBars, 1, kDarkBlue, nullptr},
    {kShowSarDots, 4, kRed, "SAR:%%@"},
};
constexpr CurveRecordLayout kDescriptorsBarometer[] = {{kShowBarometer, 1, kDarkGrey, "大盘晴雨表"}};
constexpr CurveRecordLayout kBbd[] = {
    {kShowBaseColumns, 1, kDarkGrey, "净:%%@"},
    {kShowLine, 3, kDarkGrey, "SUM3:%%@"},
    {kShowLine, 5, kDarkBlue, "SUM5:%%@"},
    {kShowLine, 10, kPurple, "SUM10:%%@"},
};
constexpr CurveRecordLayout kWave[] = {{kShowSpectrum, 1, kDarkBlue, "澜汐谱线"}};
constexpr CurveRecordLayout kNetVolume[] = {
    {kShowBaseColumns, 1, kDarkGrey, "净:%%@"},
    {kShowLine, 5, kDarkGrey, "MA5:%%@"},
    {kShowLine, 10, kDarkBlue, "MA10:%%@"},
    {kShowLine, 20, kPurple, "MA20:%%@"},
};
constexpr CurveRecordLayout kLargeOrders[] = {{kShowLine, 1, kRed, "大单金额:%%@"}};
constexpr CurveRecordLayout kZlmm[] = {
    {kShowLine, 1, kDarkBlue, "净:%%@"},    {kShowValueOnly, 1, kMaroon, "占:%%@%%%%"},
    {kShowColumns, 1, kMaroon, "买:%%@"},   {kShowColumns, 1, kMidGreen, "卖:%%@"},
    {kShowColumns, 1, kBrightRed, nullptr}, {kShowColumns, 1, kBrightGreen, nullptr},
};
constexpr CurveRecordLayout kFenShiStock[] = {
    {kShowLine, 1, kGold, "均价:%%@"},
    {kShowPriceLine, 1, kBrightRed, "最新:%%@"},
    {kShowValueOnly, 1, kMaroon, "%%@"},
    {kShowValueOnly, 1, kMaroon, "%%@%%%%"},
};
// The -1 in the last row is spelt out only to reach the field after it. This is the one default
// record with inRange false.
constexpr CurveRecordLayout kFenShiIndex[] = {
    {kShowLine, 1, kGold, "领先:%%@"},
    {kShowLine, 1, kBlack, "最新:%%@"},
    {kShowValueOnly, 1, kMaroon, "%%@"},
    {kShowValueOnly, 1, kMaroon, "%%@%%%%"},
    {kShowBaseColumns, 1, kGrey, nullptr, -1, false},
};
constexpr CurveRecordLayout kFenShiVolume[] = {{kShowColumns, 1, kGrey, "量:%%@"}};
constexpr CurveRecordLayout kFenShiRatio[] = {{kShowLine, 1, kBlack, "量比:%%@"}};
constexpr CurveRecordLayout kFenShiNetVolume[] = {{kShowLine, 1, kBlack, "净量:%%@"}};
constexpr CurveRecordLayout kFenShiLargeOrders[] = {{kShowLine, 1, kBlack, "大单:%%@"}};
constexpr CurveRecordLayout kFenShiNetDifference[] = {{kShowLine, 1, kBlack, "净差:%%@"}};
// Title only, no values: the name comes from the custom list.
constexpr CurveRecordLayout kNamedPane[] = {{kShowBaseColumns, 0, kDarkGrey, nullptr}};

// The attribute lets the compiler check each call's arguments against its format; 1 and 2 are the
// positions of the format and of the first variable argument.
QString FormatLabel(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A null format gives a null string. FormatLabel("MA%d:%%@", 5) gives "MA5:%@": the number goes in
// now, the placeholder for the value stays.
QString FormatLabel(const char* format, ...) {
  if (!format) return QString();
  va_list args;
  va_start(args, format);
  QString label = QString::vasprintf(format, args);
  va_end(args);
  return label;
}

// Labels made from a table text with no numbers in it: only the doubled percent signs change.
QString PlainLabel(const char* format) {
  // The replacement moves on past what it has replaced, so four percent signs become two, just as
  // printf would make them. A "%d" is left as it stands, where printf would read an argument that
  // was never passed.
  return format ? QString::fromUtf8(format).replace(QStringLiteral("%%"), QStringLiteral("%")) : QString();
}

// Candle and price-bar records get kBarArrayCount arrays, the others one. Both counts are in place
// before initMemory is called, so anything else that decides a size belongs above that call.
CurveData MakeRecord(const CurveRecordLayout& layout, int pointCount) {
  CurveData record;
  record.initMember();
  const bool bars = layout.showType == kShowCandles || layout.showType == kShowPriceBars;
  record.arrayCount = bars ? kBarArrayCount : 1;
  record.pointCount = pointCount;
  record.initMemory();
  record.showType = layout.showType;
  record.param = layout.param;
  // Index 0 is a real moving-average colour, hence the test for 0 or more; the rows with an index
  // carry colour 0 merely as a filler.
  record.color = layout.maColor >= 0 ? CurveMenager::getCurveColor(layout.maColor) : layout.color;
  record.label = PlainLabel(layout.label);
  record.inRange = layout.inRange;
  return record;
}

// The k-th (from 1) moving average of a custom period list.
CurveData MakeMovingAverage(int k, int period, int pointCount) {
  // The label is passed as null because it depends on the period and is set just below. Position k
  // counts from 1, the colour index from 0.
  CurveData record = MakeRecord({kShowLine, period, 0, nullptr, k - 1}, pointCount);
  // Only the first average names its kind: periods 5 and 10 give "MA5:%@" and "10:%@".
  record.label = k == 1 ? FormatLabel("MA%d:%%@", period) : FormatLabel("%d:%%@", period);
  return record;
}

int Param(const QVariantList& list, int k) {
  return static_cast<int>(list.at(k).toDouble());
}

// Rebuilds a moving-average pane from the period list: the first default record, one line per period, then
// the default records from keepFrom on.
void RebuildMovingAverages(std::vector<CurveData>& records, std::span<const CurveRecordLayout> layouts,
                           size_t keepFrom, const QVariantList& periods, int pointCount) {
  // The default records have already been through initMemory, so each gets cleanMemory before the
  // vector drops it.
  for (CurveData& record : records) record.cleanMemory();
  records.clear();
  records.push_back(MakeRecord(layouts[0], pointCount));
  // The list may have any length. For a volume pane {5, 10, 20} gives the columns, three lines and
  // the kept last row, five records in all; an empty list leaves the pane without averages.
  for (int k = 1; k <= periods.size(); ++k)
    records.push_back(MakeMovingAverage(k, Param(periods, k - 1), pointCount));
  for (size_t s = keepFrom; s < layouts.size(); ++s) records.push_back(MakeRecord(layouts[s], pointCount));
}

// A list whose length does not suit the type is ignored as a whole and the defaults stay.
void ApplyCustomParams(std::vector<CurveData>& records, int techType, const QVariantList* custom,
                       int pointCount) {
  // Without a list the count is -1, which equals no expected length, so the checks below also keep
  // p from reading through a null pointer.
  const qsizetype count = custom ? custom->size() : -1;
  auto p = [custom](int k) { return Param(*custom, k); };
  switch (techType) {
    case ECurveTech_KLINE:
      if (custom) RebuildMovingAverages(records, kKLine, std::size(kKLine), *custom, pointCount);
      break;
    case ECurveTech_VOL:
      if (custom)
        RebuildMovingAverages(records, kDescriptorsVolume, std::size(kDescriptorsVolume) - 1, *custom,
                              pointCount);
      break;
    case ECurveTech_MACD:
    case ECurveTech_MACD_CLOUD:
      if (count != 3) break;
      // The list comes as first line, second line, columns: {12, 26, 9} puts 9 into record 0, 12
      // into record 1 and 26 into record 2.
      records[0].label = techType == ECurveTech_MACD ? FormatLabel("MACD(%d,%d,%d):%%@", p(0), p(1), p(2))
                                                     : PlainLabel("MACD:%%@");
      records[0].param = p(2);
      records[1].param = p(0);
      records[2].param = p(1);
      break;
    case ECurveTech_KDJ:
    case ECurveTech_KDJ_CLOUD:
      if (count != 3) break;
      records[0].label = techType == ECurveTech_KDJ ? FormatLabel("KDJ(%d,%d,%d):%%@", p(0), p(1), p(2))
                                                    : PlainLabel("KDJ:%%@");
      for (int k = 0; k < 3; ++k) records[k].param = p(k);
      break;
    case ECurveTech_RSI:
    case ECurveTech_RSI_CLOUD:
      if (count != 3) break;
      // The first label holds the whole list and then its own period: {6, 12, 24} gives
      // "RSI(6,12,24)RSI6:%@". Both RSI types get these labels, unlike the cloud types of MACD and
      // KDJ.
      records[0].label = FormatLabel("RSI(%d,%d,%d)RSI%d:%%@", p(0), p(1), p(2), p(0));
      records[1].label = FormatLabel("RSI%d:%%@", p(1));
      records[2].label = FormatLabel("RSI%d:%%@", p(2));
      for (int k = 0; k < 3; ++k) records[k].param = p(k);
      break;
    case ECurveTech_WR:
    case ECurveTech_WR_CLOUD:
      if (count != 1) break;
      records[0].param = p(0);
      records[0].label = PlainLabel("WR:%%@");
      break;
    case ECurveTech_VR:
      if (count != 1) break;
      records[0].param = p(0);
      records[0].label = PlainLabel("VR:%%@");
      break;
    case ECurveTech_BOLL:
      if (count != 2) break;
      records[0].param = p(1);
      records[0].label = FormatLabel("BOLL(%d,%d):%%@", p(0), p(1));
      for (int k = 1; k <= 3; ++k) records[k].param = p(0);
      break;
    case ECurveTech_BIAS:
      if (count != 3) break;
      // The labels number the lines by position and not by period, so they stay right for any
      // list.
      for (int k = 0; k < 3; ++k) records[k].param = p(k);
      break;
    case ECurveTech_DMA:
      if (count != 3) break;
      records[0].param = p(0);
      records[0].label = FormatLabel("DMANEW(%d,%d,%d)DDD:%%@", p(0), p(1), p(2));
      // The list's third number belongs to the second record and its second number to the
      // unlabelled third one: {10, 50, 10} stores 10, 10, 50.
      records[1].param = p(2);
      records[2].param = p(1);
      break;
    case ECurveTech_CCI:
      if (count == 1) records[0].param = p(0);
      // Runs with or without a custom list, because the table label still holds a "%d" that
      // PlainLabel left in place. With the default period it becomes "CCI(14) CCI:%@".
      records[0].label = FormatLabel("CCI(%d) CCI:%%@", records[0].param);
      break;
    case kTechNamedPane:
      // The placeholder has a single percent sign here because this text passes through neither
      // FormatLabel nor PlainLabel.
      if (count > 0) records[0].label = custom->at(0).toString() + QStringLiteral(":%@");
      break;
    default:  // no rule (SAR's three values rebuild the same records)
      break;
  }
}

}  // namespace

// The spans point into constant arrays that live as long as the program, so callers may keep them.
std::span<const CurveRecordLayout> CurveRecordLayouts(int techType) {
  switch (techType) {
    case ECurveTech_KLINE:
      return kKLine;
    case ECurveTech_VOL:
      return kDescriptorsVolume;
    case ECurveTech_MACD:
      return kMacd;
    case ECurveTech_MACD_CLOUD:
      return kMacdCloud;
    case ECurveTech_KDJ:
      return kKdj;
    case ECurveTech_KDJ_CLOUD:
      return kKdjCloud;
    case ECurveTech_RSI:
    case ECurveTech_RSI_CLOUD:
      return kRsi;
    case ECurveTech_WR:
    case ECurveTech_WR_CLOUD:
      return kWr;
    case ECurveTech_VR:
      return kVr;
    case ECurveTech_BOLL:
      return kBoll;
    case ECurveTech_BIAS:
      return kBias;
    case ECurveTech_DMA:
      return kDma;
    case ECurveTech_CCI:
      return kCci;
    case ECurveTech_SAR:
      return kSar;
    case ECurveTech_DPQYB:
      return kDescriptorsBarometer;
    case ECurveTech_BBD:
      return kBbd;
    case ECurveTech_KWTR:
      return kWave;
    case ECurveTech_DDJL:
      return kNetVolume;
    case ECurveTech_DDJE:
      return kLargeOrders;
    case ECurveTech_ZLMM:
      return kZlmm;
    case kTechFenShiStockPrice:
      return kFenShiStock;
    case kTechFenShiIndexPrice:
      return kFenShiIndex;
    case ECurveTech_FS_VOL:
      return kFenShiVolume;
    case ECurveTech_FS_LB:
      return kFenShiRatio;
    case ECurveTech_FS_DDJL:
      return kFenShiNetVolume;
    case ECurveTech_FS_DDJE:
      return kFenShiLargeOrders;
    case ECurveTech_FS_BBD:
      return kFenShiNetDifference;
    case kTechNamedPane:
      return kNamedPane;
    default:
      return {};
  }
}

// A second switch over the types: a new type whose range must hold 0 needs an entry here as well
// as a table above.
bool CurveTypeHasZeroBase(int techType) {
  switch (techType) {
    case ECurveTech_VOL:
    case ECurveTech_MACD:
    case ECurveTech_MACD_CLOUD:
    case ECurveTech_BBD:
    case ECurveTech_KWTR:
    case ECurveTech_DDJL:
    case ECurveTech_ZLMM:
      return true;
    default:
      return false;
  }
}

// The pane must arrive without records. New ones are appended, while the custom rules count from
// index 0 and would otherwise change old records. A type without a table adds nothing and meets no
// rule that indexes the empty list.
void BuildCurveRecords(CurveMenager* pane, int pointCount, int techType, const QVariantList* customParams) {
  const std::span<const CurveRecordLayout> layouts = CurveRecordLayouts(techType);
  std::vector<CurveData>& records = pane->records();
  records.reserve(layouts.size());
  const int recordPoints = techType == kTechNamedPane ? 0 : pointCount;
  for (const CurveRecordLayout& layout : layouts) records.push_back(MakeRecord(layout, recordPoints));
  // MakeRecord gives each record that is not a bar type one array, so the count is put back to 0
  // afterwards for the pane that shows only a title.
  if (techType == kTechNamedPane) records[0].arrayCount = 0;
  ApplyCustomParams(records, techType, customParams, pointCount);
  if (CurveTypeHasZeroBase(techType)) pane->setValueBase(0);
}

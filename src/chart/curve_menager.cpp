/*
 * Holds a pane's curve records, works out the value range they span and turns values into display
 * text. createDataArray drops the old records and has BuildCurveRecords fill in the new ones; once
 * the arithmetic has written their values, calculateValueLimit scans them and stores the range and
 * its indices in the pane. The limit getters scan afresh by show type and leave that stored range
 * alone. CurveObject separately holds the screen points of one record.
 */
#include "chart/curve_menager.h"

#include <cmath>

#include "chart/curve_descriptors.h"
#include "services/curve_setting_manager.h"

namespace {

// Exact comparison works because FLT_MAX widens to double without rounding, so a marker stored as
// float or as double matches alike.
bool IsEitherNoValue(double v) {
  return v == static_cast<double>(FLT_MAX) || v == -static_cast<double>(FLT_MAX);
}

// The empty markers of chart answer data, as the range check sees them.
bool IsAnswerEmptyMarker(float v) {
  return v == 2147483648.0f || v == 4294967296.0f;
}

constexpr double kFlatRange = 0.000001;
constexpr double kTenThousand = 10000.0;
constexpr double kHundredThousand = 100000.0;
constexpr double kMillion = 1000000.0;
constexpr double kHundredMillion = 100000000.0;

}  // namespace

void CurveData::initMember() {
  showType = kShowValueOnly;
  param = -1;
  color = 0;
  label = QString();
  m_values.clear();
  arrayCount = 0;
  pointCount = 0;
  inRange = true;
}

// Both counts must be set first. With 2 arrays of 240 points the block holds 480 values and array
// 1 starts at 240.
void CurveData::initMemory() {
  if (arrayCount <= 0 || pointCount <= 0) return;
  m_values.assign(static_cast<size_t>(arrayCount) * pointCount, kChartNoValue);
}

void CurveData::cleanMemory() {
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  // The counts stay as they were, so hasValues() tells whether there is anything to read.
  std::vector<double>().swap(m_values);
  label = QString();
}

// The magnitude is taken before scaling and picks both divisor and suffix, so the two agree.
// Exactly 100000 is still printed unscaled.
QString CurveMenager::ChangeValueFormat(double value, int decimalBit, bool carryBit) {
  if (IsEitherNoValue(value)) return QStringLiteral("--");
  const double magnitude = std::fabs(value);
  if (magnitude > kHundredThousand) value /= magnitude > kHundredMillion ? kHundredMillion : kTenThousand;
  // Taking off half a unit of the last decimal turns printf's rounding into a cut: 12.3456 with 2
  // decimals becomes 12.3406 and prints 12.34 instead of 12.35.
  if (!carryBit) value -= 0.5 / std::pow(10.0, decimalBit);
  QString text = QString::asprintf("%.*f", decimalBit, value);
  if (magnitude > kHundredMillion) return text + QStringLiteral("亿");
  if (magnitude > kHundredThousand) return text + QStringLiteral("万");
  return text;
}

// The tier is chosen before rounding, so 999.999 prints as 1000.00. Unlike ChangeValueFormat,
// exactly 100000 is already scaled, to 10.0万; 1234567 gives 123万.
QString CurveMenager::ChangeValueFormatAuto(double value) {
  if (IsEitherNoValue(value)) return QStringLiteral("--");
  const double magnitude = std::fabs(value);
  if (magnitude < 1000) return QString::asprintf("%.*f", 2, value);
  if (magnitude < kHundredThousand) return QString::asprintf("%.*f", 0, value);
  if (magnitude < kMillion) return QString::asprintf("%.*f", 1, value / kTenThousand) + QStringLiteral("万");
  if (magnitude < kHundredMillion) {
    return QString::asprintf("%.*f", 0, value / kTenThousand) + QStringLiteral("万");
  }
  return QString::asprintf("%.*f", 0, value / kHundredMillion) + QStringLiteral("亿");
}

int32_t CurveMenager::getCurveColor(int n) {
  return chartcolor::MovingAverage(n);
}

void CurveMenager::clearRecords() {
  for (CurveData& record : m_records) record.cleanMemory();
  m_records.clear();
}

// The old records go before the arguments are checked, so pointers from getDataArray() are dead
// even when the call builds nothing.
void CurveMenager::createDataArray(int pointCount, int techType, const QVariantList* customParams) {
  clearRecords();
  if (pointCount < 0) return;
  m_techType = techType;
  if (techType < 1 || techType > kTechLastPane) return;
  BuildCurveRecords(this, pointCount, techType, customParams);
}

// The order matters: scan, base value, pane rules, then the flat check on the result. The indices
// come from the scan alone and do not follow later changes to the range.
void CurveMenager::calculateValueLimit() {
  for (const CurveData& record : m_records) {
    if (record.showType == kShowValueOnly || !record.inRange || !record.hasValues()) continue;
    for (int k = 0; k < record.arrayCount; ++k) {
      const double* values = record.values(k);
      for (int i = 0; i < record.pointCount; ++i) {
        const double v = values[i];
        if (IsEitherNoValue(v)) continue;
        if (v > m_valueMax) {
          m_valueMax = static_cast<float>(v);
          m_indexMax = i;
        }
        // Not an else branch: the range starts inverted, so the first value has to set both ends.
        if (v < m_valueMin) {
          m_valueMin = static_cast<float>(v);
          m_indexMin = i;
        }
      }
    }
  }
  // An unset base is -FLT_MAX and must be skipped, or it would become the minimum.
  if (!IsEitherNoValue(m_valueBase)) {
    if (m_valueBase > m_valueMax) m_valueMax = m_valueBase;
    if (m_valueBase < m_valueMin) m_valueMin = m_valueBase;
  }
  if (m_techType == ECurveTech_ZLMM) {
    // Makes the range symmetric about zero by mirroring the end farther from it: -3 to 8 becomes
    // -8 to 8, and -6 to 2 becomes -6 to 6.
    if (m_valueMax + m_valueMin > 0) {
      m_valueMin = -m_valueMax;
    } else {
      m_valueMax = -m_valueMin;
    }
  }
  if (m_techType == ECurveTech_KWTR) {
    m_valueMax = 1;
    m_valueMin = -1;
  }
  if (m_techType == kTechFenShiVolume) m_valueMin = 0;
  if (m_techType >= 0 && m_techType <= kTechLastIndicator && !IsAnswerEmptyMarker(m_valueMax) &&
      !IsAnswerEmptyMarker(m_valueMin)) {
    // Subtracting in double keeps a pane without values, still at -FLT_MAX and FLT_MAX, from
    // overflowing; its hugely negative range does not count as flat. A flat line at 10 is opened
    // to 9 to 11.
    const double range = static_cast<double>(m_valueMax) - static_cast<double>(m_valueMin);
    if (range > -kFlatRange && range < kFlatRange) {
      const double v = m_valueMax;
      m_valueMax = static_cast<float>(v * 1.1);
      m_valueMin = static_cast<float>(v * 0.9);
    }
  }
}

// Filters by show type only, so records with inRange false count here, unlike in
// calculateValueLimit. Starting from the opposite marker lets the first ordinary value win.
void CurveMenager::scanExtreme(int showType, bool isMax, float* value, int* index) const {
  *value = isMax ? -FLT_MAX : FLT_MAX;
  *index = -1;
  for (const CurveData& record : m_records) {
    if (record.showType != showType || !record.hasValues()) continue;
    for (int k = 0; k < record.arrayCount; ++k) {
      const double* values = record.values(k);
      for (int i = 0; i < record.pointCount; ++i) {
        const double v = values[i];
        if (IsEitherNoValue(v)) continue;
        if (isMax ? v > *value : v < *value) {
          *value = static_cast<float>(v);
          *index = i;
        }
      }
    }
  }
}

int CurveMenager::getLimitIndex(int showType, bool isMax) const {
  float value = 0;
  int index = -1;
  scanExtreme(showType, isMax, &value, &index);
  return index;
}

float CurveMenager::getLimitValue(int showType, bool isMax) const {
  float value = 0;
  int index = -1;
  scanExtreme(showType, isMax, &value, &index);
  return value;
}

int CurveObject::columnsForShowType(int showType) {
  switch (showType) {
    case kShowCandles:
    case kShowPriceBars:
      return 4;
    case kShowBarometer:
    case kShowColumns:
    case kShowSpectrum:
      return 2;
    default:
      return 1;
  }
}

void CurveObject::setSize(int showType, int count) {
  if (count < 1) return;
  clearMemory();
  m_count = count;
  m_showType = showType;
  m_column = columnsForShowType(showType);
  // Points lie array by array, not item by item: 50 candles take 200 points, and array 2 starts at
  // 100.
  m_points.assign(static_cast<size_t>(m_column) * count, QPointF(-FLT_MAX, -FLT_MAX));
  m_fills.assign(count, 0);
  m_colors.assign(count, 0);
}

// m_count and m_column keep their old numbers, so null from the array getters, not the count,
// shows that nothing is held.
void CurveObject::clearMemory() {
  std::vector<QPointF>().swap(m_points);
  std::vector<int32_t>().swap(m_colors);
  std::vector<uint8_t>().swap(m_fills);
}

std::unique_ptr<TipsObject> TipsObject::tipsWithType(int type, const QRectF& rect) {
  auto tips = std::make_unique<TipsObject>();
  tips->setData(type, rect);
  return tips;
}

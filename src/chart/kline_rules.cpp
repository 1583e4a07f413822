/*
 * Turns chart values into positions, sizes, texts and colours. Each function works from its
 * arguments alone and keeps no state, so calls may come in any order. Larger y means lower on the
 * pane, and a value of plus or minus FLT_MAX stands for "no value" in the range test, the time box
 * and the legends. Number texts go through CurveMenager or a fixed two-decimal percentage; legend
 * labels are then filled through LegendText.
 */
#include "chart/kline_rules.h"

#include <cfloat>
#include <cmath>

#include "chart/curve_menager.h"
#include "chart/kline_format.h"
#include "config/page_ids.h"

namespace klinedraw {

namespace {

constexpr double kKlineRulesNear = 0.000001;
constexpr double kPackedTimeFloor = 100000000.0;
constexpr int kPackedDayBase = 19900000;
constexpr int kWideMarkPageBarWidth = 12;
constexpr int kNarrowMarkPageBarWidth = 8;
constexpr int kSmallMark = 4;
constexpr int kLargeMark = 6;
constexpr double kBarometerHalfColumn = 3.0;
constexpr double kThousand = 1000.0;
constexpr double kKlineRulesTenThousand = 10000.0;
inline constexpr char16_t kNoValueLegend[] = u" -- ";

bool KlineRulesIsMarker(double v) {
  return v == FLT_MAX || v == -FLT_MAX;
}

}  // namespace

// FLT_MAX is finite as a double, so isfinite alone would let the no-value markers through. Equal
// ends are refused because ValueY divides by their difference.
bool UsableRange(double max, double min) {
  if (!std::isfinite(max) || !std::isfinite(min) || KlineRulesIsMarker(max) || KlineRulesIsMarker(min))
    return false;
  return max != min;
}

// The max lands on the rect's top edge and the min on its bottom edge. In a rect at y 10 with
// height 100 and a range of 20 to 10, the value 15 gives 10 + 100 * 5 / 10 = 60. Nothing is
// clamped: a value outside the range lands outside the rect.
std::optional<double> ValueY(const QRectF& rect, double max, double min, double v) {
  if (!UsableRange(max, min)) return std::nullopt;
  return rect.y() + rect.height() * (max - v) / (max - min);
}

// A plain yyyymmdd has eight digits and stays below the floor, so it passes through. A packed time
// counts its years from 1990: 2501021030 loses its last four digits (hhmm) to become 250102, and
// adding 19900000 gives 20150102.
int DayNumber(double time) {
  if (time > kPackedTimeFloor) return static_cast<int>(time / 10000) + kPackedDayBase;
  return static_cast<int>(time);
}

// The limit is half the page's bar width, 6 on the two landscape pages and 4 elsewhere, and the
// limit itself still counts as small. A column 5 wide gets side 4 in landscape and 6 on other
// pages.
int MarkSize(int pageId, double columnWidth) {
  const bool wide = pageId == kPageLandscapeKLine || pageId == kPageIndexLandscapeKLine;
  const int b = wide ? kWideMarkPageBarWidth : kNarrowMarkPageBarWidth;
  return columnWidth <= b / 2 ? kSmallMark : kLargeMark;
}

// Band 1 is the top third. The column is 6 high around its band's middle: in a rect at y 0 with
// height 90, value 2 has its middle at 45 and spans 42 to 48.
BandSpan BarometerSpan(const QRectF& rect, double v) {
  const double band = rect.height() / 3;
  for (int k = 1; k <= 3; ++k) {
    if (v != k) continue;
    const double middle = rect.y() + (k - 1) * band + band / 2;
    return {middle - kBarometerHalfColumn, middle + kBarometerHalfColumn};
  }
  return {rect.y(), rect.y()};
}

// TurnsFrom compares bottoms by exact equality, so this must share BarometerSpan's arithmetic; a
// separately rounded formula could miss by a last digit.
double BarometerBottom(const QRectF& rect, int band) {
  return BarometerSpan(rect, band).bottom;
}

int32_t DiffColour(double diff) {
  if (diff >= kKlineRulesNear) return kRise;
  if (diff <= -kKlineRulesNear) return kFall;
  return kNeutral;
}

int HeadFontSize(double high) {
  if (high >= kKlineRulesTenThousand) return 11;
  if (high >= kThousand) return 13;
  return 14;
}

QString DecimalsText(double v, int decimals) {
  if (decimals == -1) return CurveMenager::ChangeValueFormatAuto(v);
  return CurveMenager::ChangeValueFormat(v, decimals, true);
}

QString PriceText(double v, bool singleStock, int decimals) {
  if (!singleStock) return CurveMenager::ChangeValueFormat(v, 0, true);
  return DecimalsText(v, decimals);
}

// A change within a millionth of zero is printed from a constant 0.0, so it carries no sign. A
// rise gets its " +" here, while a fall brings its minus from the number: 11 against 10 gives "
// +10.00%".
std::optional<ColouredText> HeadChangeText(double close, double previous) {
  if (std::fabs(previous) < kKlineRulesNear) return std::nullopt;
  const double pct = (close - previous) / previous * 100;
  if (std::fabs(pct) < kKlineRulesNear) return ColouredText{QString::asprintf("%.2f%%", 0.0), kNeutral};
  const QString number = QString::asprintf("%.2f%%", pct);
  if (pct > 0) return ColouredText{QStringLiteral(" +") + number, kRise};
  return ColouredText{number, kFall};
}

ColouredText TimeBoxChangeText(std::optional<double> close, std::optional<double> previous) {
  // A previous close at 0 would divide by (nearly) zero: no change is known.
  if (!close || !previous || std::fabs(*previous) < 1e-6 || KlineRulesIsMarker(*close) ||
      KlineRulesIsMarker(*previous)) {
    return {QStringLiteral("--"), kNeutral};
  }
  const double pct = (*close - *previous) / *previous * 100;
  return {QString::asprintf("%.2f%%", pct), DiffColour(pct)};
}

// "%%" is reduced before the value goes in, so percent signs inside the value text stay as they
// are.
QString LegendText(const QString& label, const QString& valueText) {
  return QString(label).replace("%%", "%").replace("%@", valueText);
}

// The cut keeps the two characters of "%@" so that the dashes can still replace them: "VOL:%@ x"
// becomes "VOL: -- ". A label without "%@" is kept whole.
QString BottomLegendText(const QString& label, double v, bool volumeColumns) {
  if (KlineRulesIsMarker(v)) {
    const qsizetype at = label.indexOf(QStringLiteral("%@"));
    const QString cut = at < 0 ? label : label.left(at + 2);
    return LegendText(cut, QString::fromUtf16(kNoValueLegend));
  }
  const QString value =
      volumeColumns ? CurveMenager::ChangeValueFormat(v, 0, false) : CurveMenager::ChangeValueFormatAuto(v);
  return LegendText(label, value);
}

// Unlike the bottom pane, the label's text behind "%@" stays when there is no value.
QString TopLegendText(const QString& label, double v, int decimals) {
  if (KlineRulesIsMarker(v)) return LegendText(label, QString::fromUtf16(kNoValueLegend));
  return LegendText(label, DecimalsText(v, decimals));
}

// The walk back from item i - 1 over cloudy columns: whether it ends on the wanted band's bottom.
bool TurnsFrom(const QPointF* bottoms, int i, double wanted, double other) {
  // The test of j comes first so that bottoms is not read before item 0; with i at 0 the loop does
  // not run and the answer is false.
  int j = i - 1;
  while (j >= 0 && bottoms[j].y() != wanted && bottoms[j].y() != other) --j;
  return j >= 0 && bottoms[j].y() == wanted;
}

// With the top at y 0, a high at 40 puts the icon at 18 and a high at 20 puts it at 8, touching
// the bar. A high at 10 leaves no room, so the icon goes 10 under the low.
QRectF RainIconRect(double x, double width, double hy, double ly, const QRectF& top) {
  if (hy - 15 > top.y() + 6 || hy - 20 < top.y() + 1) {
    if (hy - 22 > top.y() + 13) return QRectF(x, hy - 22, width, 12);
    if (hy - 15 > top.y() + 1) return QRectF(x, hy - 12, width, 12);
    return QRectF(x, ly + 10, width, 12);
  }
  return QRectF(x, hy - 15, width, 5);
}

// With the pane's bottom at 100, a low at 70 puts the icon at 80, and a low at 85 gives the
// 5-point icon at 92. A low at 95 moves it above the bar, 22 over the high.
QRectF SunIconRect(double x, double width, double hy, double ly, const QRectF& top) {
  const double bottom = top.y() + top.height();
  if (ly + 12 > bottom || ly + 17 < bottom - 1) {
    if (ly + 22 <= bottom - 1) return QRectF(x, ly + 10, width, 12);
    return QRectF(x, hy - 22, width, 12);
  }
  return QRectF(x, ly + 7, width, 5);
}

// Only exactly twelve digits are split: "202401050930" becomes "20240105 09:30".
QString BarTimeLabel(const QString& widenedTime) {
  constexpr int kMinuteTimeDigits = 12;
  constexpr int kDateDigits = 8;
  if (widenedTime.size() != kMinuteTimeDigits) return widenedTime;
  for (QChar c : widenedTime)
    if (!c.isDigit()) return widenedTime;
  return widenedTime.left(kDateDigits) + u' ' + widenedTime.mid(kDateDigits, 2) + u':' +
         widenedTime.mid(kDateDigits + 2);
}

// The first row the mark overlaps in height decides, since the rows share one right edge. With
// scaleRight 40 and clearance 2, a mark at x 30 moves to 42 and one at 50 stays. Edges that merely
// touch do not count as overlap.
double MarkClearOfScale(const QRectF& mark, const QList<QRectF>& scaleRows, double scaleRight,
                        double clearance) {
  for (const QRectF& row : scaleRows) {
    if (mark.top() < row.bottom() && row.top() < mark.bottom() && mark.left() < scaleRight + clearance)
      return scaleRight + clearance;
  }
  return mark.x();
}

}  // namespace klinedraw

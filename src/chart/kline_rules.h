// The small rules of the K-line chart's drawing: where a value lands on a pane, the day of a bar time, the
// size of a buy or sell mark, the barometer bands, and the texts and colours of its labels. Pure functions,
// so the tables of the tests can pin each one.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

#include "ui/look.h"

namespace klinedraw {

// Chart colours, laid out 0xAABBGGRR.
constexpr int32_t kRise = kVZRiseColour;
constexpr int32_t kFall = kVZFallColour;
constexpr int32_t kNeutral = kVZFlatColour;
constexpr int32_t kGrid = static_cast<int32_t>(0xffb4b4b4u);

// Tips types of the chart's marks.
constexpr int kTipsExRights = 1;
constexpr int kTipsSettings = 2;
constexpr int kTipsBuyBelow = 4;
constexpr int kTipsBuyAbove = 5;
constexpr int kTipsSellBelow = 6;
constexpr int kTipsSellAbove = 7;

// The y of value v in a pane's rect; nullopt for a flat or unset range, which has no points.
std::optional<double> ValueY(const QRectF& rect, double max, double min, double v);
// Whether a pane's range can place values: both ends finite and apart.
bool UsableRange(double max, double min);

// A bar time as a day yyyymmdd: packed minute times (above 100000000) become their day.
int DayNumber(double time);

// Side s of a buy or sell mark (its rect is 2s x 3s) at a bar width on a page.
int MarkSize(int pageId, double columnWidth);

// The top and bottom of a barometer column of value v (1, 2, 3; anything else is flat at the top).
struct BandSpan {
  double top = 0;
  double bottom = 0;
};
BandSpan BarometerSpan(const QRectF& rect, double v);
// The bottom of band k (1 to 3), as BarometerSpan gives it.
double BarometerBottom(const QRectF& rect, int band);

// The barometer's turn marks. The walk back from item i - 1 over the columns whose bottom (y) is neither
// wanted nor other: whether it ends on wanted (a turn worth marking) rather than on other or before item 0.
bool TurnsFrom(const QPointF* bottoms, int i, double wanted, double other);
// Where the turn marks go by the bar's high and low y and the top graph: the rain drop above the bar where
// there is room, else below it; the sun below the bar where there is room, else above it; squeezed to 5
// points in the narrow cases.
QRectF RainIconRect(double x, double width, double hy, double ly, const QRectF& top);
QRectF SunIconRect(double x, double width, double hy, double ly, const QRectF& top);

// Rising, falling or neutral colour of a difference.
int32_t DiffColour(double diff);

// Font size of the head line by the bar's high.
int HeadFontSize(double high);

// A chart value with the chart's decimals (-1: chosen by magnitude; else fixed, rounded).
QString DecimalsText(double v, int decimals);
// A price of the scale: whole numbers on index pages.
QString PriceText(double v, bool singleStock, int decimals);

// The change of the head line against a previous close p; nullopt when p is 0 (no percentage shown).
struct ColouredText {
  QString text;
  int32_t colour = kNeutral;
};
std::optional<ColouredText> HeadChangeText(double close, double previous);
// The change of the time box: "--" in black without a previous close or against a close of 0.
ColouredText TimeBoxChangeText(std::optional<double> close, std::optional<double> previous);

// A legend label used as a format with one value text.
QString LegendText(const QString& label, const QString& valueText);
// A value-line text of the bottom pane: VOL columns cut to whole numbers, others automatic; no value
// shows " -- " after the label cut behind its first "%@".
QString BottomLegendText(const QString& label, double v, bool volumeColumns);
// A value-line text of the top pane.
QString TopLegendText(const QString& label, double v, int decimals);

// A bar time as the date row and the cursor box write it: a minute time with its year in full
// (yyyymmddhhmm) as "yyyymmdd hh:mm", so the date and the clock read apart; other texts unchanged.
QString BarTimeLabel(const QString& widenedTime);

// The x of a high or low mark moved right of the price scale's labels it would lie over: the labels are
// right-aligned in rows ending at scaleRight, and the mark keeps clearance from them.
double MarkClearOfScale(const QRectF& mark, const QList<QRectF>& scaleRows, double scaleRight,
                        double clearance);

}  // namespace klinedraw

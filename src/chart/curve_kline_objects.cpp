// The K-line chart's drawing objects: the screen points of every record of both panes, the buy and sell
// marks of the cloud indicators and the ex-rights marks under the bars. Computed once per calculation; the
// paint only walks them.
#include <algorithm>
#include <cfloat>

#include "chart/curve_kline.h"
#include "chart/kline_rules.h"
#include "comm/curve_data.h"
#include "kit/vz_trace.h"

namespace {

// A missing value of a line becomes this point instead of being left out, so that the index of a
// point stays the index of its bar.
const QPointF kNoPoint(-FLT_MAX, -FLT_MAX);
constexpr unsigned short kXExRightsDays = 1;
constexpr int kMarkGap = 2;

// Exact comparison is right here: FLT_MAX converts to double without loss, and a marker is a
// stored value, not a computed one.
bool KlineObjectsIsMarker(double v) {
  return v == FLT_MAX || v == -FLT_MAX;
}

// The geometry of one pane as the conversion reads it.
struct PaneGeometry {
  QRectF rect;
  double max = 0;
  double min = 0;
  double base = 0;
  bool usable = false;

  explicit PaneGeometry(const CurveMenager& pane)
      : rect(pane.getRect()), max(pane.getValueMax()), min(pane.getValueMin()), base(pane.getValueBase()) {
    usable = klinedraw::UsableRange(max, min);
    // Panes without a base line stand their columns on the bottom.
    if (KlineObjectsIsMarker(base)) base = min;
  }
  // Call it only when usable is true: a flat range has no y, and the result of ValueY is
  // dereferenced unchecked.
  double y(double v) const { return *klinedraw::ValueY(rect, max, min, v); }
};

// Show types whose points come from the value range.
bool NeedsRange(int showType) {
  // The barometer takes its spans from the rectangle and the value alone, so it is drawn even when
  // the range is flat.
  return showType != kShowBarometer;
}

}  // namespace

// Turns each record of a pane into one object whose point i belongs to bar _columnStart + i. The
// top pane has to be converted before the bottom one, because volume columns copy the colours of
// the candles found at the head of _curveObjectArray.
void CurveKline::convertDataToObject(CurveMenager* pane) {
  if (!pane || !pane->getDataArray() || pane->getDataArrayCount() < 1) return;
  const PaneGeometry g(*pane);
  const double x0 = g.rect.x();
  const double w = _columnWidth;
  const double wp = w < 0 ? 1 : w;
  for (CurveData& record : pane->records()) {
    if (!record.hasValues() || record.pointCount < 1) continue;
    const int type = record.showType;
    if (type < kShowCandles || type > kShowSarDots || type == kShowPriceLine) continue;
    // A flat range has no y for any value: the pane gets no points.
    if (NeedsRange(type) && !g.usable) continue;
    const int n = record.pointCount;
    auto object = std::make_unique<CurveObject>();
    object->setSize(type, n);
    int32_t* colours = object->getColorArray();
    uint8_t* fills = object->getFillArray();
    const double* v = record.values(0);
    switch (type) {
      case kShowCandles:
      case kShowPriceBars: {
        // This continue leaves the switch and moves on to the next record; the half-built object
        // is discarded, as it joins _curveObjectArray only after the switch.
        if (record.arrayCount < kBarArrayCount) continue;
        const double* open = record.values(kBarOpen);
        const double* high = record.values(kBarHigh);
        const double* low = record.values(kBarLow);
        const double* close = record.values(kBarClose);
        for (int i = 0; i < n; ++i) {
          // One missing price leaves out the whole bar, since a candle needs all four.
          if (KlineObjectsIsMarker(open[i]) || KlineObjectsIsMarker(high[i]) ||
              KlineObjectsIsMarker(low[i]) || KlineObjectsIsMarker(close[i]))
            continue;
          // With x0 = 0, a width of 6 and i = 2, the open lies at x 13, high and low at 15 and the
          // close at 17, which leaves one pixel free on either side of the body.
          object->getPointArray(kBarOpen)[i] = QPointF(x0 + 1 + i * w, g.y(open[i]));
          object->getPointArray(kBarHigh)[i] = QPointF(x0 + w / 2 + i * w, g.y(high[i]));
          object->getPointArray(kBarLow)[i] = QPointF(x0 + w / 2 + i * w, g.y(low[i]));
          object->getPointArray(kBarClose)[i] = QPointF(x0 + w - 1 + i * w, g.y(close[i]));
          if (type != kShowCandles) continue;
          const bool rising = calculateKlineColor(i, record);
          colours[i] = rising ? klinedraw::kRise : klinedraw::kFall;
          fills[i] = rising ? 0 : 1;
        }
        if (type == kShowCandles) {
          std::vector<std::unique_ptr<TipsObject>> buys, sells;
          // Buys and sells are pushed as a pair in this order, even when both lists are empty, so
          // their places in _curveBuySellArray do not depend on the marks found.
          appendCandleMarks(pane, record, *object, buys, sells);
          _curveBuySellArray.push_back(std::move(buys));
          _curveBuySellArray.push_back(std::move(sells));
        }
        break;
      }
      case kShowBarometer:
        for (int i = 0; i < n; ++i) {
          const klinedraw::BandSpan span = klinedraw::BarometerSpan(g.rect, v[i]);
          object->getPointArray(0)[i] = QPointF(x0 + i * wp, span.top);
          object->getPointArray(1)[i] = QPointF(x0 + wp + i * wp, span.bottom);
        }
        break;
      case kShowColumns:
      case kShowSpectrum: {
        const CurveObject* candles = nullptr;
        if (!_curveObjectArray.empty() && _curveObjectArray[0]->getCurveType() == kShowCandles)
          candles = _curveObjectArray[0].get();
        const bool volume = pane->getTechType() == kline::kTechVol;
        const double yBase = g.y(g.base);
        for (int i = 0; i < n; ++i) {
          // A missing value puts the top on the base line, so the column has no height but keeps
          // its place.
          object->getPointArray(0)[i] =
              QPointF(x0 + 1 + i * wp, KlineObjectsIsMarker(v[i]) ? yBase : g.y(v[i]));
          object->getPointArray(1)[i] = QPointF(x0 + wp - 1 + i * wp, yBase);
          if (!volume) {
            colours[i] = record.color;
            fills[i] = 1;
          } else if (candles && i < candles->getCount()) {
            // Each volume column wears the colour and fill of its candle.
            colours[i] = const_cast<CurveObject*>(candles)->getColorArray()[i];
            fills[i] = const_cast<CurveObject*>(candles)->getFillArray()[i];
          }
        }
        break;
      }
      case kShowLine:
        for (int i = 0; i < n; ++i)
          object->getPointArray(0)[i] =
              KlineObjectsIsMarker(v[i]) ? kNoPoint : QPointF(x0 + wp / 2 + i * wp, g.y(v[i]));
        // A line has a single colour, kept in the first slot.
        colours[0] = record.color;
        break;
      case kShowBaseColumns: {
        const double yBase = g.y(g.base);
        object->setHoriPointY(static_cast<float>(yBase));
        const int tech = pane->getTechType();
        const uint8_t fill = tech == kline::kTechMacd || tech == kline::kTechMacdCloud ? 0 : 1;
        for (int i = 0; i < n; ++i) {
          fills[i] = fill;
          if (KlineObjectsIsMarker(v[i])) continue;
          const double y = g.y(v[i]);
          object->getPointArray(0)[i] = QPointF(x0 + wp / 2 + i * wp, y);
          // Screen y grows downwards, so a y at or under the base line means a value not above the
          // base. A value equal to the base therefore takes the falling colour.
          colours[i] = yBase <= y ? klinedraw::kFall : klinedraw::kRise;
        }
        break;
      }
      case kShowSarDots:
        for (int i = 0; i < n; ++i) {
          if (KlineObjectsIsMarker(v[i])) continue;
          object->getPointArray(0)[i] = QPointF(x0 + 1 + i * wp, v[i] == 0.0 ? 0.0 : g.y(v[i]));
        }
        break;
      default:
        continue;
    }
    _curveObjectArray.push_back(std::move(object));
  }
}

// Places the marks of the current cloud indicator, on the day chart only, since the entries are
// looked up by the day number of a bar. An entry of 1 is a buy and -1 a sell; other values are
// passed over.
void CurveKline::appendCandleMarks(CurveMenager* pane, const CurveData& record, CurveObject& candles,
                                   std::vector<std::unique_ptr<TipsObject>>& buys,
                                   std::vector<std::unique_ptr<TipsObject>>& sells) {
  CVZCurveDataItem* times = _stuffData ? _stuffData->GetCurveDataItemWithID(kline::kTime, 1) : nullptr;
  if (!times || !isCloudParamsTech() || !getCurrentTechData() || _klinePeriod != kline::kPeriodDay) return;
  const QVariantMap marks = getBuyAndSell();
  const double* time = times->GetCurveData();
  const int held = times->GetDataItemLength();
  const QRectF r = pane->getRect();
  const double x0 = r.x();
  const double w = _columnWidth;
  const int s = klinedraw::MarkSize(getPageId(), w);
  for (int i = 0; i < record.pointCount; ++i) {
    const int bar = _columnStart + i;
    // No bar time past the end of the time column.
    if (!time || bar < 0 || bar >= held) break;
    const auto mark = marks.find(QString::number(klinedraw::DayNumber(time[bar])));
    if (mark == marks.end()) continue;
    const int m = mark->toInt();
    if (m != 1 && m != -1) continue;
    const QPointF high = candles.getPointArray(kBarHigh)[i];
    const QPointF low = candles.getPointArray(kBarLow)[i];
    if (high.y() == -FLT_MAX || low.y() == -FLT_MAX) continue;
    // Centres the mark, 2 * s wide, on its bar. With a width of 10 and s = 4 it starts 2 pixels
    // into the bar's slot; a mark wider than the bar makes the last term negative and hangs over
    // on both sides.
    const double x = x0 + 1 + i * w + (w - 2 * s) / 2;
    const double below = low.y() + kMarkGap;
    // The y is the top edge, so the height of the mark comes off as well: a high at 50 with s = 4
    // gives 36, and the mark ends at 48, two pixels above the bar.
    const double above = high.y() - kMarkGap - 3 * s;
    auto place = [&](int type, double y) {
      return TipsObject::tipsWithType(type, QRectF(x, y, 2 * s, 3 * s));
    };
    if (m == 1) {
      // A buy belongs under its bar and a sell over it. When that side would leave the pane, the
      // mark changes to the other side and to the type made for it.
      const bool fitsBelow = below + 3 * s <= r.y() + r.height();
      buys.push_back(fitsBelow ? place(klinedraw::kTipsBuyBelow, below)
                               : place(klinedraw::kTipsBuyAbove, above));
    } else {
      const bool fitsAbove = r.y() <= above;
      sells.push_back(fitsAbove ? place(klinedraw::kTipsSellAbove, above)
                                : place(klinedraw::kTipsSellBelow, below));
    }
  }
}

// Puts an ex-rights mark under each visible bar that an ex-rights day falls on. It needs both
// panes built, so calculateCurveData calls it last.
void CurveKline::createTipsObject() {
  if (!_stuffData || _stuffCol <= 0 || !_topCurve || !_bottomCurve) return;
  if (_columnStart < 0 || _stuffCol <= _columnStart) {
    VZ_ASSERT_FAIL();
    return;
  }
  CVZCurveDataItem* times = _stuffData->GetCurveDataItemWithID(kline::kTime, 1);
  const double* time = times ? times->GetCurveData() : nullptr;
  const int held = times ? times->GetDataItemLength() : 0;
  if (!time || held < 1 || held <= _columnStart) {
    VZ_ASSERT_FAIL();
    return;
  }
  CVZCurveDataItem* days = _stuffData->GetCurveDataItemWithID(kXExRightsDays, 0);
  const int k = days && days->GetCurveData() ? days->GetDataItemLength() : 0;
  if (k < 1) return;
  const double* exDays = days->GetCurveData();
  auto day = [&](int bar) { return klinedraw::DayNumber(time[bar]); };
  const int first = day(_columnStart);
  const QRectF b = _topCurve->getBorder();
  const double w = _columnWidth;
  const int fh = _defaultFontHeight;
  const int end = std::min(_columnStart + _columnCount, held);
  for (int e = k - 1; e >= 0; --e) {
    const int exDay = static_cast<int>(exDays[e]);
    // The days are walked from the last to the first and taken as ascending, so the first one
    // before the window ends the search.
    if (exDay < first) break;
    for (int j = _columnStart; j < end; ++j) {
      const int t = day(j);
      // A day without trading marks the next bar.
      const bool match = exDay == t || (j >= 1 && day(j - 1) < exDay && exDay < t);
      if (!match) continue;
      // Centres the square mark on the middle of the bar: with a border at 0, a width of 8, a font
      // height of 12 and the third visible bar, 8 * 2.5 - 6 = 14, so it spans 14 to 26 around 20.
      const int x = static_cast<int>(b.x() + w * ((j + 0.5) - _columnStart) - fh / 2);
      _curveTipsArray.push_back(
          TipsObject::tipsWithType(klinedraw::kTipsExRights, QRectF(x, b.bottom() - fh, fh, fh)));
    }
  }
}

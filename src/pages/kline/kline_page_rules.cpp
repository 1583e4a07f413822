/*
 * Computes the rects, texts, colours and touch decisions of the two K-line charts from plain
 * arguments, keeping no state between calls. Missing prices arrive as plus or minus FLT_MAX, so
 * the text and colour rules sort these markers out before doing arithmetic. Differences under
 * kNear count as no change, which also keeps a previous close of 0 from being used as a divisor.
 */
#include "pages/kline/kline_page_rules.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "chart/curve_menager.h"
#include "platform/ui/screen.h"

namespace klinepage {

namespace {

// Exact comparison works because FLT_MAX converts to double without loss. A marker that has been
// through arithmetic is no longer recognised, so test the raw value.
bool PageRulesIsMarker(double v) {
  return v == FLT_MAX || v == -FLT_MAX;
}

QString PriceText(double v, int decimals) {
  return decimals == -1 ? CurveMenager::ChangeValueFormatAuto(v)
                        : CurveMenager::ChangeValueFormat(v, decimals, true);
}

}  // namespace

// Neighbouring doubles near 568 lie further apart than epsilon, so this is in effect an equality
// test: 568.5 is not tall.
bool IsTallScreen(double screenHeight) {
  return std::fabs(screenHeight - kVZTallScreenHeight) < std::numeric_limits<double>::epsilon();
}

PortraitLayout PortraitLayoutOf(const QRectF& f, bool tall) {
  PortraitLayout l;
  const QRectF r(f.x(), f.y() + kPortraitStrip, f.width(), f.height() - kPortraitStrip);
  const double rowWidth = f.width() - 50 - kPortraitRightDiff;
  l.baseValue = QRectF(f.x(), f.y(), f.width(), kPortraitStrip);
  l.topGraph = tall ? QRectF(36, 73, 276, 244) : QRectF(36, 65, 276, 188);
  l.bottomGraph = tall ? QRectF(36, 353, 276, 72) : QRectF(36, 280, 276, 56);
  l.topValue = QRectF(50, tall ? 52 : 44, rowWidth, kPortraitTextHeight);
  // The row sits 7 points under the upper graph's height: 60 + 22 + 244 + 7 = 333 on a tall
  // screen, 44 + 22 + 188 + 7 = 261 otherwise.
  l.bottomValue = QRectF(50, (tall ? 60 : 44) + l.topValue.height() + l.topGraph.height() + 7, rowWidth,
                         kPortraitTextHeight);
  // The strip cancels out of r, so the axis starts 22 points above the frame's bottom. A frame
  // from 0 to 300 gives 278, or 368 when tall.
  l.bottomScaleTime = QRectF(kPortraitScaleWidth, r.y() + r.height() - kPortraitTextHeight + (tall ? 90 : 0),
                             f.width() - kPortraitScaleWidth - kPortraitRightDiff, kPortraitTextHeight);
  l.periodButtonY = tall ? 47 : 39;
  l.techButtonY = tall ? 328 : 256;
  return l;
}

LandscapeLayout LandscapeLayoutOf(const QRectF& frame, double screenHeight) {
  LandscapeLayout l;
  QRectF f = frame;
  // The width test keeps a frame that already has the full 568 points from being widened again.
  if (IsTallScreen(screenHeight) && f.width() < kVZTallScreenHeight) f.setWidth(f.width() + 88);
  l.frame = f;
  l.topBar = QRectF(f.x(), f.y(), f.width(), kTopBarHeight);
  l.baseValue = QRectF(f.x(), f.y() + kTopBarHeight, f.width(), 20);
  const QRectF r(f.x(), f.y() + 64, f.width(), f.height() - 64);
  const int text = 20;
  l.topValue = QRectF(r.x(), r.y(), r.width(), text);
  l.bottomValue = QRectF(r.x(), r.y(), r.width(), text);
  l.bottomScaleTime = QRectF(kLandscapeScaleWidth, r.bottom() - text, r.width() - kLandscapeScaleWidth, text);
  const int w = static_cast<int>(r.width() - kLandscapeScaleWidth - 5);
  // With a frame 320 high at y 0, r is 256 high and the graph gets (256 - 60) * 0.67, cut to 131,
  // from 84 to 215. The lower value row then ends at 235 and the lower graph takes the remaining
  // 65 points, down to the time axis at 300.
  l.topGraph = QRectF(kLandscapeScaleWidth, static_cast<int>(l.topValue.bottom()), w,
                      static_cast<int>((r.height() - 3.0 * text) * 0.67));
  // This row can only be placed once the upper graph's height is known, and the lower graph in
  // turn starts at its bottom.
  l.bottomValue.moveTop(l.topGraph.bottom());
  l.bottomGraph = QRectF(kLandscapeScaleWidth, static_cast<int>(l.bottomValue.bottom()), w,
                         static_cast<int>(r.height() - l.topGraph.height() - 3.0 * text));
  l.scrollBar = QRectF(l.bottomGraph.x(), l.bottomGraph.bottom() - 6, l.bottomGraph.width(), 6);
  return l;
}

std::optional<TopBarTexts> TopBarTextsOf(double last, std::optional<double> previous, int decimals) {
  if (last == -FLT_MAX) return std::nullopt;
  TopBarTexts t;
  if (last == kUnknownClose) {
    t.price = t.percent = t.change = QStringLiteral("--");
    return t;
  }
  t.price = PriceText(last, decimals);
  // With no usable previous close only the price is filled, in the default black.
  if (!previous || PageRulesIsMarker(*previous) || *previous == kUnknownClose) return t;
  const double change = last - *previous;
  t.change = PriceText(change, decimals);
  if (std::fabs(change) < kNear) {
    t.colour = kBlack;
  } else {
    t.colour = change > 0 ? kRed : kGreen;
  }
  // A previous close at 0 has no percentage.
  if (std::fabs(*previous) < kNear) {
    t.percent = QStringLiteral("--");
    return t;
  }
  // A close of 10.5 after 10 gives a change of 0.5 and "+5.00%" in red. A fall needs no sign
  // added, as the format writes the minus itself.
  const double percent = change / *previous * 100;
  if (std::fabs(change) < kNear) {
    t.percent = QString::asprintf("%.2f%%", percent);
  } else if (change > 0) {
    t.percent = QString::asprintf("+%.2f%%", percent);
  } else {
    t.percent = QString::asprintf("%.2f%%", percent);
  }
  return t;
}

std::optional<double> TurnoverPercent(double volume, double circulating) {
  if (PageRulesIsMarker(volume) || PageRulesIsMarker(circulating) || std::fabs(circulating) < kNear)
    return std::nullopt;
  // Both figures are divided by 100, so the ratio is unchanged: 5000 shares of 1000000 give 50 /
  // 10000 * 100 = 0.5.
  const double lots = volume / 100;
  return lots / (circulating / 100) * 100;
}

int32_t StripColour(double value, std::optional<double> previousClose) {
  if (!previousClose || PageRulesIsMarker(*previousClose)) return kBlack;
  if (value - *previousClose >= kNear) return kRed;
  if (value - *previousClose <= -kNear) return kGreen;
  return kBlack;
}

std::vector<StripItem> StripItems(const StripBar& bar, int decimals) {
  auto valueItem = [&](double v, bool gap) {
    if (PageRulesIsMarker(v)) return StripItem{QStringLiteral("--"), kBlack, gap};
    return StripItem{PriceText(v, decimals), StripColour(v, bar.previousPoint), gap};
  };
  std::vector<StripItem> items{valueItem(bar.close, false)};
  const std::optional<double> previous = bar.previousHeld;
  // This guard protects the division below; when it fails the change item is left out altogether.
  if (!PageRulesIsMarker(bar.close) && previous && !PageRulesIsMarker(*previous) &&
      std::fabs(*previous) >= kNear) {
    const double p = (bar.close - *previous) / *previous * 100;
    StripItem change{QString::asprintf("%.2f%%", p), kBlack, true};
    if (p >= kNear) {
      change.colour = kRed;
      change.text = QStringLiteral(" +") + change.text;
    } else if (p <= -kNear) {
      change.colour = kGreen;
    }
    items.push_back(change);
  }
  const std::pair<const char16_t*, double> rest[] = {
      {u"高 ", bar.high}, {u"低 ", bar.low}, {u"开 ", bar.open}};
  for (const auto& [caption, v] : rest) {
    items.push_back({QString::fromUtf16(caption), kBlack, true});
    items.push_back(valueItem(v, false));
  }
  return items;
}

int StripFontSize(double high) {
  if (high >= 10000) return 11;
  if (high >= 1000) return 13;
  return 14;
}

MoveKind ClassifyMove(int dx, qint64 elapsedMs) {
  // A touch stays undecided only while it is both short and early: 50 points after 100 ms waits,
  // 100 points is a drag at once, and 5 points after 200 ms is the cursor. Pass dx as an absolute
  // distance, since a negative one can never become a drag.
  if (elapsedMs < kMoveDecideMs && dx < kMoveDecideDistance) return MoveKind::Undecided;
  return dx <= kCursorMaxDistance ? MoveKind::Cursor : MoveKind::Drag;
}

}  // namespace klinepage

// The small rules of the two K-line page components: their layouts per frame and screen, the landscape
// top bar's texts, the turnover figure, the portrait strip's colours, the classification of a one-finger
// move. Pure functions, so tables of tests can pin each one.
#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/look.h"

namespace klinepage {

// Chart colours, laid out 0xAABBGGRR.
constexpr int32_t kBlack = kVZFlatColour;
constexpr int32_t kRed = kVZRiseColour;
constexpr int32_t kGreen = kVZFallColour;
// Differences closer to 0 than this count as none.
constexpr double kNear = 1e-6;
// A close the server marks as unknown (an all-ones 32-bit value).
constexpr double kUnknownClose = 4294967295.0;

// Exactly 568 points high: the tall layout.
bool IsTallScreen(double screenHeight);

// The portrait rects of a frame: fixed graph rects per screen height, value rows and the time axis
// following the frame's width.
struct PortraitLayout {
  QRectF baseValue, topValue, bottomValue, topGraph, bottomGraph, bottomScaleTime;
  double periodButtonY = 0;
  double techButtonY = 0;
};
constexpr int kPortraitStrip = 34;
constexpr int kPortraitScaleWidth = 36;
constexpr int kPortraitRightDiff = 5;
constexpr int kPortraitTextHeight = 22;
constexpr double kPortraitButtonX = 7;
constexpr double kButtonHeight = 22;
PortraitLayout PortraitLayoutOf(const QRectF& frame, bool tall);

// The landscape rects of a frame, widened from 480 to 568 on a tall screen.
struct LandscapeLayout {
  QRectF frame, topBar, baseValue, topValue, bottomValue, topGraph, bottomGraph, bottomScaleTime, scrollBar;
};
constexpr int kTopBarHeight = kVZBarHeight;
constexpr int kLandscapeScaleWidth = 50;
LandscapeLayout LandscapeLayoutOf(const QRectF& frame, double screenHeight);

// The top bar's three texts of the newest close against the one before it (nullopt: a single bar).
// nullopt when nothing is drawn past the background (no close).
struct TopBarTexts {
  QString price;
  // Both empty when there is no change (a single bar).
  QString percent;
  QString change;
  int32_t colour = kBlack;
};
std::optional<TopBarTexts> TopBarTextsOf(double last, std::optional<double> previous, int decimals);

// Turnover in per cent of a volume (data id 13, in shares) over the circulating shares (data id 407);
// nullopt without shares or with a marker.
std::optional<double> TurnoverPercent(double volume, double circulating);

// The portrait strip's colour of a value against the close before it (none at the first point).
int32_t StripColour(double value, std::optional<double> previousClose);

// The portrait strip's texts in order, each after a gap or not: the close, its change against the close
// of the bar before (left out when that close is unknown or below 1e-6), then "高 ", "低 ", "开 " each
// followed at once by its value. A value carrying the no-value marker shows "--" in black.
struct StripItem {
  QString text;
  int32_t colour = kBlack;
  bool gapBefore = false;
};
struct StripBar {
  double open = 0, high = 0, low = 0, close = 0;
  // The close of the previous point of the candle record (for the colours) and of the previous held bar
  // (for the change): the same bar, except that the first shown point has no previous point.
  std::optional<double> previousPoint;
  std::optional<double> previousHeld;
};
std::vector<StripItem> StripItems(const StripBar& bar, int decimals);
// The strip's font size by the high: 14, 13 from 1000, 11 from 10000.
int StripFontSize(double high);

// What a one-finger move is, by its horizontal distance and the time since the touch began.
enum class MoveKind { Undecided = 0, Drag = 1, Cursor = 2 };
constexpr int kMoveDecideMs = 200;
constexpr int kMoveDecideDistance = 100;
constexpr int kCursorMaxDistance = 10;
MoveKind ClassifyMove(int dx, qint64 elapsedMs);

}  // namespace klinepage

// The look the pages and the charts share: rises red and falls green, in the shades each kind of view has
// always used; the 44-point bar at the top of a screen; the landscape test; a server's colour as a pen
// that reads on its ground.
#pragma once

#include <QColor>
#include <QFont>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/look.h"

// Charts, their scales and readouts, laid out 0xAABBGGRR (red in the low byte): a rise (200, 0, 0), a fall
// (0, 104, 0), no change black.
inline constexpr int32_t kVZRiseColour = static_cast<int32_t>(0xff0000c8u);
inline constexpr int32_t kVZFallColour = static_cast<int32_t>(0xff006800u);
inline constexpr int32_t kVZFlatColour = static_cast<int32_t>(0xff000000u);

// A chart colour above as a QColor.
constexpr QColor VZLookColour(int32_t abgr) {
  const auto v = static_cast<uint32_t>(abgr);
  return QColor(int(v & 0xffu), int((v >> 8) & 0xffu), int((v >> 16) & 0xffu), int(v >> 24));
}

// The quote lists: the latest price of a row below its previous close.
inline constexpr QColor kVZListFallColour(0, 153, 0);
// The holdings' figures: a gain red, a loss dark blue.
inline constexpr QColor kVZHoldingsGainColour(255, 0, 0);
inline constexpr QColor kVZHoldingsLossColour(0, 51, 153);
// The price warning's unit beside a rise or a fall condition.
inline constexpr QColor kVZWarningRiseColour(255, 0, 0);
inline constexpr QColor kVZWarningFallColour(54, 134, 0);

// The trading lists and the order form: a gain and an upper limit red, a loss and a lower limit blue.
inline constexpr QColor kVZTradeRiseColour(255, 0, 0);
inline constexpr QColor kVZTradeFallColour(0, 0, 255);
// The volume statistics' bars: bought at the ask red, sold at the bid green.
inline constexpr QColor kVZActiveBuyColour(255, 0, 0);
inline constexpr QColor kVZActiveSellColour(76, 153, 1);

// Grounds: a page's (the tabbers, the lists, the detail panels, the settings pages), a trading list
// cell's, a pressed notice row's, a picker's bar and its dark wheel frame, the dim behind a picker.
inline constexpr QColor kVZPageGround(235, 231, 228);
inline constexpr QColor kVZTradeCellGround(222, 218, 214);
inline constexpr QColor kVZPressedRowGround(230, 230, 230);
inline constexpr QColor kVZPickerBarGround(0xf7, 0xf7, 0xf7);
inline constexpr QColor kVZPickerFrameGround(60, 66, 78);
inline constexpr QColor kVZPickerDim(0, 0, 0, 76);
// Lines: the rules between a panel's rows and under a chart's strip.
inline constexpr QColor kVZRuleLine(180, 180, 180);
// Text: a row's title, a read title in the lists and letters, a read headline, a faint title (an
// add row, a disabled key, a warning's unset value), the chosen title of a tabber, a title tapped.
inline constexpr QColor kVZTitleText(50, 50, 50);
inline constexpr QColor kVZReadText(140, 140, 140);
inline constexpr QColor kVZReadHeadlineText(109, 109, 109);
inline constexpr QColor kVZFaintText(170, 170, 170);
inline constexpr QColor kVZChosenText(204, 31, 13);
inline constexpr QColor kVZTappedText(44, 105, 231);
// Button titles: the account pages' phone and their buttons, the order form's side buttons, the price
// warning's buttons; the blue ones that open something (the holdings' agreement, the margin repayment's
// owed total, the trading settings' choice).
inline constexpr QColor kVZAccountPhoneTitle(0x33, 0x33, 0x33);
inline constexpr QColor kVZAccountButtonTitle(0x22, 0x22, 0x22);
inline constexpr QColor kVZFormButtonTitle(0x33, 0x3a, 0x44);
inline constexpr QColor kVZWarningButtonTitle(40, 44, 52);
inline constexpr QColor kVZAgreementLinkTitle(0x2a, 0x5c, 0xaa);
inline constexpr QColor kVZRepayLinkTitle(0x1a, 0x4f, 0x9c);
inline constexpr QColor kVZChoiceLinkTitle(0, 122, 255);
// The sort mark's title on the grids' cream mark image.
inline constexpr QColor kVZSortMarkTitle(255, 0, 0);
// The order queue's sides, as the chart kit packs colours (0x00RRGGBB): bid green and ask red, and their
// paler bars; the volume statistics' disc.
inline constexpr long kVZQueueBidColour = 0x3D7B00;
inline constexpr long kVZQueueAskColour = 0xC00000;
inline constexpr long kVZQueueBidBarColour = 0x89AA64;
inline constexpr long kVZQueueAskBarColour = 0xD36564;
inline constexpr long kVZVolumeDiscColour = 0x444444;

// The bar at the top of a screen: the tabbers' title bar, the landscape charts' top bar, the pickers' bars.
inline constexpr int kVZBarHeight = 44;
// A list's row, one finger high: the platform's table row, for the lists, cells and pickers the pages build.
inline constexpr int kVZRowHeight = static_cast<int>(vzlook::kRowHeight);

// Font sizes in pixels (one point is one pixel at the app's scale), by role.
// Lists and forms: a small note (a hint, a caption, a small button), a row's detail (times, amounts), a
// grid's cells and its small buttons, a row's body text, a headline (a letter's title, an empty list's tip),
// a form field's text, a form's labels and values, the title of a panel's or a form's big button.
inline constexpr int kVZNoteFontSize = 12;
inline constexpr int kVZDetailFontSize = 13;
inline constexpr int kVZCellFontSize = 14;
inline constexpr int kVZBodyFontSize = 15;
inline constexpr int kVZHeadlineFontSize = 16;
inline constexpr int kVZFieldFontSize = 17;
inline constexpr int kVZLabelFontSize = 18;
inline constexpr int kVZButtonFontSize = 20;
// A ranking row's or a quote head's stock name, and its code.
inline constexpr int kVZStockNameFontSize = 20;
inline constexpr int kVZStockCodeFontSize = 18;
// The broker lists' names, and the big add mark of the indicator lines.
inline constexpr int kVZBrokerFontSize = 22;
inline constexpr int kVZAddMarkFontSize = 26;
// Charts and quote panels: their smallest figures (a K-line frame's, the volume bars'), the scales and
// tags, a caption over a small chart, the readouts and values, and the landscape charts' big price.
inline constexpr int kVZChartFigureFontSize = 10;
inline constexpr int kVZChartScaleFontSize = 12;
inline constexpr int kVZChartCaptionFontSize = 13;
inline constexpr int kVZChartTextFontSize = 14;
inline constexpr int kVZChartPriceFontSize = 24;

// Device and page orientations 3 and 4 (landscape left and right) are landscape, 480 x 320 points; every
// other value is portrait.
constexpr bool VZIsLandscapeOrientation(int orientation) {
  return orientation == 3 || orientation == 4;
}

// A server's colours index the configuration's palette, made for the quote pages' dark grounds (its first
// colour is white): on a light form the same figure would vanish. A pen whose contrast with its ground
// is below this ratio (relative luminances, 1 for the same colour, 21 for black on white) cannot be read.
inline constexpr double kVZMinPenContrast = 1.6;

// Figures drawn over a coloured bar read at this contrast with it, the least for text on any ground.
inline constexpr double kVZMinFigureContrast = 3.0;

// The relative luminance of a colour, 0 for black to 1 for white.
inline double VZLuminance(const QColor& colour) {
  auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

inline double VZContrast(const QColor& a, const QColor& b) {
  const double la = VZLuminance(a), lb = VZLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pen as it is when it reads on the ground, else black on a light ground and white on a dark one: no
// figure is drawn in its ground's colour. An unknown ground (invalid) keeps the pen.
inline QColor VZReadablePen(const QColor& pen, const QColor& ground) {
  if (!pen.isValid() || !ground.isValid() || ground.alpha() == 0) return pen;
  if (VZContrast(pen, ground) >= kVZMinPenContrast) return pen;
  return VZContrast(Qt::black, ground) >= VZContrast(Qt::white, ground) ? QColor(Qt::black)
                                                                        : QColor(Qt::white);
}

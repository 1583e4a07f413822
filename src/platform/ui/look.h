// Colours, fonts and sizes of the platform's own controls (table cells, text fields, picker wheels), in
// one place so that every control draws alike.
#pragma once

#include <QColor>
#include <QFont>

namespace vzlook {

inline const QColor kCellBackground{0xFF, 0xFF, 0xFF};
inline const QColor kCellSelected{0x05, 0x8C, 0xF5};
inline const QColor kCellSeparator{0xE0, 0xE0, 0xE0};
inline const QColor kGroupBorder{0xAB, 0xAB, 0xAB};
inline const QColor kGroupedBackground{0xC5, 0xCC, 0xD4};
inline const QColor kText{0x00, 0x00, 0x00};
inline const QColor kDetailValue{0x38, 0x54, 0x87};
inline const QColor kDetailGrey{0x80, 0x80, 0x80};
inline const QColor kHeaderText{0x4C, 0x56, 0x6C};
// A plain table's section header strip, dark enough for its white title to read (3.5:1).
inline const QColor kPlainHeader{0x80, 0x8B, 0x94};
inline const QColor kAccessory{0x80, 0x80, 0x80};
inline const QColor kAccessoryBlue{0x32, 0x7F, 0xE0};
inline const QColor kDeleteRed{0xD0, 0x1E, 0x1E};
inline const QColor kPlaceholder{0xB3, 0xB3, 0xB3};
inline const QColor kFieldBorder{0x9A, 0x9A, 0x9A};
inline const QColor kPickerFrame{0x2B, 0x31, 0x3F};
inline const QColor kPickerBand{0x9E, 0xA9, 0xD2, 0x90};
// The picker wheel's shade, dark at its edges and light towards its middle, and the lines of its band.
inline const QColor kPickerWheelEdge{0x60, 0x60, 0x68};
inline const QColor kPickerWheelFace{0xF4, 0xF4, 0xF4};
inline const QColor kPickerBandLine{0x6A, 0x74, 0x94};
// A table's index column letters; the search bar's ground, top to bottom; the navigation bar's own ground.
inline const QColor kIndexText{90, 98, 110};
inline const QColor kSearchGroundTop{196, 204, 212};
inline const QColor kSearchGroundBottom{160, 170, 182};
inline const QColor kNavigationBarGround{0xa0, 0x10, 0x10};

inline constexpr double kRowHeight = 44;
inline constexpr double kGroupInset = 10;
inline constexpr double kGroupRadius = 8;
inline constexpr double kCellMargin = 10;
inline constexpr double kAccessoryWidth = 20;
inline constexpr double kEditIndent = 32;
inline constexpr double kDeleteButtonWidth = 64;
inline constexpr double kReorderWidth = 32;
inline constexpr double kPickerHeight = 216;
inline constexpr double kPickerRowHeight = 44;

// Font sizes by role: a table's index letters and the tab bar's titles, a bar button's title, a table's
// plain header and a cell's delete button, a text field's text and a grouped table's header.
inline constexpr int kIndexFontSize = 11;
inline constexpr int kBarButtonFontSize = 14;
inline constexpr int kCellTitleFontSize = 15;
inline constexpr int kFieldFontSize = 17;

// A font of the given size in points (one point is one pixel at the app's scale).
inline QFont Font(double points, bool bold = false) {
  QFont font;
  font.setPixelSize(static_cast<int>(points));
  font.setBold(bold);
  return font;
}

}  // namespace vzlook

// The arithmetic of the landscape data grid, apart from its views so that it can be checked on its own:
// column and content sizes, the title row, the label pool's tags, the rest positions of sideways
// scrolling, the row under a touch and the page-range notices of the pull-to-turn control.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

constexpr double kVZGridCellHeight = 40;
constexpr double kVZGridCellWidth = 80;
constexpr double kVZGridLeftCellWidth = 90;
// The sort mark over a scrolling title sits this far right of its column.
constexpr double kVZGridSortMarkShift = 10;
// The tall phone screen lays the grid out this much wider.
constexpr double kVZGridTallScreenExtra = 88;
constexpr int kVZGridLabelTagBase = 1000;

// All columns; never less than the component's width minus nothing (a narrow grid fills the width).
double VZGridContentWidth(int titles, double cellWidth, double leftCellWidth, double width);
// The sideways columns' width: columns that would leave part of the width empty (the turned window)
// share it out, so the grid has no empty band at its right; wider ones keep cellWidth and scroll.
double VZGridFilledCellWidth(int titles, double cellWidth, double leftCellWidth, double width);
// The rows' content after a direct answer: one point taller than the body when the rows do not fill it,
// so that the body can always be pulled.
double VZGridContentHeight(int rows, double cellHeight, double height);
// The width the layout uses: 88 wider on the 568-point screen when the frame is narrower than that.
double VZGridLayoutWidth(double frameWidth, double screenHeight);

// The title buttons' frames in column order: column 0 in the fixed title cell, the others in the title
// strip from x 0; the first scrolling title is as wide as the fixed column.
QList<QRectF> VZGridTitleFrames(int titles, double leftCellWidth, double cellWidth, double cellHeight);
// Tag of the label of row r and column c.
int VZGridLabelTag(int row, int column, double cellHeight);

// Where the scrolling columns come to rest from offset o: the nearest title edge (0, leftCellWidth,
// leftCellWidth + k × cellWidth), more than half a column on moving on, clamped at the right end.
double VZGridSnapAtRest(double offset, double leftCellWidth, double cellWidth, double contentWidth,
                        double frameWidth);
// The snap when the page goes while the columns still glide: multiples of cellWidth.
double VZGridSnapOnDisappear(double offset, double cellWidth);
// The row of a touch at y in the body's content; -1 above it.
int VZGridRowAt(double y, double cellHeight);

// Pull-to-turn state of one page of rows.
struct VZGridPaging {
  bool previous = false;
  bool next = false;
  QString previousNotice;
  QString nextNotice;
};
// The page shown starts at startRow (asked) and recRow (answered); total from the answer.
VZGridPaging VZGridPagingOf(int startRow, int recRow, int rows, int total);

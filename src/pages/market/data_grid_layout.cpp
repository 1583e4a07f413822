/*
 * Computes sizes, frames, tags, rest offsets and page notices for a titled grid from plain
 * numbers, without keeping state. A fixed first column and the scrolling ones are measured apart,
 * so the sizing, title and snapping code treats the first width separately. Paging first clamps
 * the answer's numbers and then derives both directions from them.
 */
#include "pages/market/data_grid_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pages/market/table_base_view.h"
#include "platform/ui/screen.h"

double VZGridContentWidth(int titles, double cellWidth, double leftCellWidth, double width) {
  const double all = cellWidth * (titles - 1) + leftCellWidth;
  return all + leftCellWidth < width ? width : all;
}

// With 3 titles, widths 80 and 90 and a width of 568, the two scrolling columns get (568 - 90) / 2
// = 239 each. Fewer than 2 titles return early, which also avoids dividing by zero.
double VZGridFilledCellWidth(int titles, double cellWidth, double leftCellWidth, double width) {
  if (titles < 2 || cellWidth * (titles - 1) + leftCellWidth >= width) return cellWidth;
  return (width - leftCellWidth) / (titles - 1);
}

// The height includes the title row: 5 rows of 40 in 320 leave a body of 280, so 200 becomes 281.
double VZGridContentHeight(int rows, double cellHeight, double height) {
  const double body = height - cellHeight;
  const double all = rows * cellHeight;
  return all > body ? all : body + 1;
}

double VZGridLayoutWidth(double frameWidth, double screenHeight) {
  const bool tall = std::abs(screenHeight - kVZTallScreenHeight) < 1e-9;
  return tall && frameWidth < kVZTallScreenHeight ? frameWidth + kVZGridTallScreenExtra : frameWidth;
}

QList<QRectF> VZGridTitleFrames(int titles, double leftCellWidth, double cellWidth, double cellHeight) {
  QList<QRectF> frames;
  double x = 0;
  for (int c = 0; c < titles; ++c) {
    const double width = x == 0 ? leftCellWidth : cellWidth;
    frames.append(QRectF(x, 0, width, cellHeight + 4));
    // The fixed column's title lives in its own cell: the strip starts again at 0.
    if (c > 0) x += width;
  }
  return frames;
}

// Tags stay unique only while there are fewer columns than cellHeight: at height 40, row 2 column
// 3 gives 1083.
int VZGridLabelTag(int row, int column, double cellHeight) {
  return static_cast<int>(row * cellHeight + column + kVZGridLabelTagBase);
}

double VZGridSnapAtRest(double offset, double leftCellWidth, double cellWidth, double contentWidth,
                        double frameWidth) {
  int d = 0;
  bool forward = false;
  // With widths 90 and 80, offset 215 is 45 past an edge, over half of 80, so it moves on 35 to
  // 250.
  if (offset >= leftCellWidth) {
    const int step = static_cast<int>(cellWidth);
    d = step > 0 ? static_cast<int>(offset - leftCellWidth) % step : 0;
    if (d > cellWidth / 2) {
      d = static_cast<int>(cellWidth - d);
      forward = true;
    }
  } else {
    d = static_cast<int>(offset);
    if (d > leftCellWidth / 2) {
      d = static_cast<int>(leftCellWidth - d);
      forward = true;
    }
  }
  if (d == 0) return offset;
  double target = forward ? offset + d : offset - d;
  if (target + frameWidth > contentWidth) target = contentWidth - frameWidth;
  return target;
}

double VZGridSnapOnDisappear(double offset, double cellWidth) {
  const int step = static_cast<int>(cellWidth);
  const int d = step > 0 ? static_cast<int>(offset) % step : 0;
  if (d == 0) return offset;
  return d > cellWidth / 2 ? offset + static_cast<int>(cellWidth - d) : offset - d;
}

// No upper bound is applied, so callers must compare the result with their row count.
int VZGridRowAt(double y, double cellHeight) {
  if (cellHeight <= 0 || y < 0) return -1;
  return static_cast<int>(y / cellHeight);
}

VZGridPaging VZGridPagingOf(int startRowIn, int recRowIn, int rowsIn, int totalIn) {
  VZGridPaging paging;
  // In 64 bits over the table's range: rows from an answer may be anything.
  const int64_t total = VZClampTableTotal(totalIn);
  const int64_t startRow = VZClampTableFirst(startRowIn, total);
  const int64_t recRow = VZClampTableFirst(recRowIn, total);
  const int64_t rows = std::clamp<int64_t>(rowsIn, 0, kVZTableMaxRows);
  if (recRow + rows < total) {
    paging.next = true;
    // With total 50, 20 rows and both starts at 20, the next notice covers 41 to 50 and the
    // previous one 1 to 20.
    const int64_t last = 2 * rows + recRow < total ? startRow + 2 * rows : total;
    paging.nextNotice =
        VZPageNotice(static_cast<int>(startRow + rows + 1), static_cast<int>(last), static_cast<int>(total));
  }
  if (startRow != 0) {
    paging.previous = true;
    paging.previousNotice = VZPageNotice(static_cast<int>(startRow - rows + 1), static_cast<int>(startRow),
                                         static_cast<int>(total));
  }
  return paging;
}

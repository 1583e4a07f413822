// TradeFixedDataGrid: the trading grid with columns of one width, the layout the fund grid and the
// multi-bank grid share. Row height and column width come from the nib's labels (0 < h < 100,
// 0 < w < 240, else 40 and 80); the first answer's columns stay for the grid's life; the server's sort
// echo (33283/33280) shows in the sort marks while a title tap does nothing; server texts go into the
// "信息提示" alert. A grid narrower than its columns scrolls; a wider one either widens its content
// (the fund grid) or widens its columns to fill it (the multi-bank grid).
#pragma once

#include "trade/kit/trade_data_grid.h"

class QLabel;

inline constexpr int kTradeFixedGridCellWidth = 80;

enum class TradeFixedGridFill {
  // Columns keep their width; a grid wider than the columns by more than one column is filled across.
  WidenContent,
  // Columns narrower in all than the grid each get its width / n, rounded to the nearest point.
  SpreadColumns,
};

struct TradeFixedGridSizes {
  double cellHeight = kTradeGridDefaultCellHeight;
  double cellWidth = kTradeFixedGridCellWidth;
  double contentWidth = 0;
};

// The integer at the start of a label's text, as the platform reads label values: 0 without digits.
int VZTradeGridLabelInt(const QLabel* label);
// Sizes from the labels' values for n columns in a grid of the given width.
TradeFixedGridSizes VZTradeFixedGridSizes(int heightValue, int widthValue, int columns, double width,
                                          TradeFixedGridFill fill);
// Arrow alphas from where the columns lie: the left lit once they are moved at all, the right while
// some lie beyond the visible edge.
VZTradeGridArrows VZTradeFixedGridArrowsAt(double offset, double visibleWidth, double contentWidth);

class TradeFixedDataGrid : public TradeDataGridComponent {
  Q_OBJECT
 public:
  TradeFixedDataGrid(TradeFixedGridFill fill, QWidget* parent);
  TradeFixedDataGrid(TradeFixedGridFill fill, VZNibDecoding, QWidget* parent);

  // The sizes for the columns set up (or for none yet).
  TradeFixedGridSizes fixedSizes() const;

 protected:
  TradeTipStyle tipStyle() const override { return TradeTipStyle::Alert; }
  bool keepsColumns() const override { return true; }
  void calcCellWidth(const QHash<int, QStringList>& texts) override;
  double getViewContentWidth() const override;
  double replyContentHeight(int rows) const override;
  void creatLabelAndShow(const QStringList& titles, int rows) override;
  // The echoed sort column (-1 without one) and order (kept without one).
  void takeSortEcho(CVZStuffTableStruct* table);

 private:
  TradeFixedGridFill m_fill;
};

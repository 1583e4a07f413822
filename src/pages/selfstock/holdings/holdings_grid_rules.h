// The holdings grid's arithmetic without views: rows from a stocklist, the recomputation of each row from
// its quote, the account totals, the quote request text. Money is exact (see holdings_money.h); the
// texts are the grid's own ("%.2f" amounts, "%.3f" change, "%.2f%%" ratio).
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "pages/selfstock/holdings/holdings_money.h"
#include "pages/selfstock/holdings/holdings_texts.h"

// Column positions the recomputation writes.
constexpr int kVZHoldColName = 0;
constexpr int kVZHoldColProfit = 1;
constexpr int kVZHoldColRatio = 2;
constexpr int kVZHoldColRise = 3;
constexpr int kVZHoldColPrice = 4;
constexpr int kVZHoldColChange = 5;
constexpr int kVZHoldColCost = 6;
constexpr int kVZHoldColMount = 7;
constexpr int kVZHoldColValue = 8;
inline constexpr const char* kVZHoldNoValue = "--";

// The grid rows of stocklist rows: name at 0, cost at 6, quantity at 7, "--" elsewhere, over columns.
QList<QStringList> VZHoldingsGridRows(const QList<VZHoldingRow>& rows, int columns);

// One row recomputed from its quote row (latest price or previous close, previous close, rise, change):
// price, value, profit, ratio and change; the row's colour. False (row unchanged) when the shapes differ.
bool VZHoldingsRecomputeRow(QStringList& row, const QStringList& quote, int quoteIds, int columnIds,
                            QColor& colour);
// The no-trade rule: a latest price of "--" takes the previous close (quote id 6 at position 1).
void VZHoldingsPriceAtPreClose(QStringList& quote, const QStringList& quoteIds);

struct VZHoldingsTotals {
  QStringList names;
  QStringList values;
  VZDecimal marketValue;
  VZDecimal profit;
  VZDecimal todayProfit;
  VZDecimal cost;
  // total profit / total cost, rounded as a row's ratio (VZHoldingsRatio); 0 without cost.
  VZDecimal rate;
};
// The totals of the rows as their cells read (so the shown, rounded values add up); nothing summed when
// the column ids lack one of 2125, 2117, 2122, 2147, 2124, 34821.
VZHoldingsTotals VZHoldingsSum(const QList<QStringList>& rows, const QStringList& columnIds);

// The 1307 quote request of the codes in row order.
QString VZHoldingsQuoteText(int instanceId, const QStringList& codes);
// The rows back as a stocklist, codes by row; empty when the column ids lack 2103, 2117 or 2122.
QString VZHoldingsGridStockList(const QList<QStringList>& rows, const QStringList& codes,
                                const QStringList& columnIds);

/*
 * Turns holdings into grid rows, reprices them and adds them up, working on cell texts. A row
 * starts with name, cost and quantity; VZHoldingsRecomputeRow fills the other cells from a quote,
 * and VZHoldingsSum reads the finished cells back, so it needs repriced rows. Text that is no
 * number counts as 0 wherever a number is read. Building and repricing use fixed column positions,
 * while the totals and the stocklist look columns up by id.
 */
#include "pages/selfstock/holdings/holdings_grid_rules.h"

#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/trade_field_ids.h"
#include "ui/look.h"

namespace {

constexpr int kQuoteValues = 4;
constexpr VZDecimal kGainAbove = VZDecimal::FromUnits(10);  // 0.001 yuan

QString No() {
  return QString::fromLatin1(kVZHoldNoValue);
}

VZDecimal GridRulesNumber(const QString& text) {
  return VZHoldingsNumber(text);
}

int64_t Shares(const QString& text) {
  return VZParseShares(text).value_or(0);
}

QString Amount(VZDecimal value) {
  return value.Format2();
}

}  // namespace

QList<QStringList> VZHoldingsGridRows(const QList<VZHoldingRow>& rows, int columns) {
  QList<QStringList> grid;
  for (const VZHoldingRow& r : rows) {
    QStringList cells;
    for (int c = 0; c < columns; ++c) {
      QString v;
      if (c == kVZHoldColName) v = r.name;
      if (c == kVZHoldColCost) v = r.cost;
      if (c == kVZHoldColMount) v = r.mount;
      cells.append(v.isEmpty() ? No() : v);
    }
    grid.append(cells);
  }
  return grid;
}

// Has to run before VZHoldingsRecomputeRow, which would read a price of "--" as 0 and show the
// whole cost as a loss.
void VZHoldingsPriceAtPreClose(QStringList& quote, const QStringList& quoteIds) {
  if (quote.size() > 1 && quoteIds.size() > 1 && quoteIds[1] == QLatin1String("6") && quote[0] == No())
    quote[0] = quote[1];
}

bool VZHoldingsRecomputeRow(QStringList& row, const QStringList& quote, int quoteIds, int columnIds,
                            QColor& colour) {
  // The shape checks come before the first write, so a refused row keeps its old cells and colour.
  if (quote.size() < kQuoteValues || quote.size() != quoteIds || row.size() != columnIds ||
      row.size() <= kVZHoldColValue)
    return false;
  const VZDecimal price = GridRulesNumber(quote[0]);
  const int64_t mount = Shares(row[kVZHoldColMount]);
  const VZDecimal cost = GridRulesNumber(row[kVZHoldColCost]);
  // With 200 shares at 10.50 and a cost of 10.00, value is 2100.00, profit 100.00 and the ratio
  // 0.50 / 10.00 = 0.05, written "5.00%".
  const VZDecimal value = VZHoldingsTimes(mount, price);
  const VZDecimal profit = VZHoldingsTimes(mount, price - cost);
  row[kVZHoldColValue] = Amount(value);
  row[kVZHoldColProfit] = Amount(profit);
  row[kVZHoldColRatio] = VZHoldingsRatioText(VZHoldingsRatio(price - cost, cost)) + '%';
  row[kVZHoldColChange] = GridRulesNumber(quote[3]).Format(3);
  row[kVZHoldColRise] = quote[2];
  row[kVZHoldColPrice] = Amount(price);
  // A profit of zero, or of exactly 0.001, still takes the loss colour.
  colour = profit > kGainAbove ? kVZHoldingsGainColour : kVZHoldingsLossColour;
  return true;
}

VZHoldingsTotals VZHoldingsSum(const QList<QStringList>& rows, const QStringList& ids) {
  VZHoldingsTotals t;
  const auto at = [&ids](int id) { return static_cast<int>(ids.indexOf(QString::number(id))); };
  const int name = at(kTradeFieldName), value = at(kTradeFieldMarketValue), mount = at(kTradeFieldShares),
            cost = at(kTradeFieldCostPrice), profit = at(kTradeFieldProfit),
            ratio = at(kTradeFieldProfitRatio), change = at(kDataIdChange);
  if (value < 0 || mount < 0 || cost < 0 || profit < 0 || ratio < 0 || change < 0) return t;
  for (const QStringList& row : rows) {
    // The name column is not among the required ids; without it each name is an empty text, and
    // names and values keep equal lengths.
    const auto cell = [&row](int i) { return i >= 0 && i < row.size() ? row[i] : QString(); };
    t.names.append(cell(name));
    t.values.append(cell(value));
    t.marketValue += GridRulesNumber(cell(value));
    t.profit += GridRulesNumber(cell(profit));
    t.todayProfit += VZHoldingsTimes(Shares(cell(mount)), GridRulesNumber(cell(change)));
    t.cost += VZHoldingsTimes(Shares(cell(mount)), GridRulesNumber(cell(cost)));
  }
  // Taken from the sums, not averaged over row ratios: profits of 100 and 0 on costs of 1000 and
  // 3000 give 0.025.
  t.rate = VZHoldingsRatio(t.profit, t.cost);
  return t;
}

QString VZHoldingsQuoteText(int instanceId, const QStringList& codes) {
  return VZRequestText(instanceId, kRequestIdHoldingsQuotes)
      .line("stocklist", codes.join('|'))
      .line("rowcount", static_cast<int64_t>(codes.size()))
      .text()
      .value_or(QString());
}

QString VZHoldingsGridStockList(const QList<QStringList>& rows, const QStringList& codes,
                                const QStringList& ids) {
  const int name = static_cast<int>(ids.indexOf(QString::number(kTradeFieldName)));
  const int mount = static_cast<int>(ids.indexOf(QString::number(kTradeFieldShares)));
  const int cost = static_cast<int>(ids.indexOf(QString::number(kTradeFieldCostPrice)));
  if (name < 0 || mount < 0 || cost < 0) return QString();
  QList<VZHoldingRow> out;
  // Rows and codes pair up by index; a row past the end of codes gets an empty code.
  for (int i = 0; i < rows.size(); ++i)
    out.append({rows[i].value(name), codes.value(i), rows[i].value(mount), rows[i].value(cost)});
  return VZHoldingsStockListText(out);
}

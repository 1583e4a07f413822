// XSBPositionTable: the share-transfer positions (request 20101), a typed list of one type with nine
// columns; the cell shows values 1–8, the percentage gets a "%" and colours the row (blue below
// 0, else red). A tapped row hands its code and usable amount to the order form ("xsb_chicangdata"),
// and the form asks it for a code's usable amount.
#pragma once

#include <QLabel>
#include <QPointer>
#include <array>

#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view_cell.h"
#include "trade/kit/trade_typed_table.h"
#include "ui/look.h"

inline constexpr const char* kXSBPositionCellNib = "XSBPositionTableCell";
inline constexpr const char* kXSBPositionCellId = "XSBTableCellID";
inline constexpr const char* kXSBNoResults = "没有符合条件的结果";
inline constexpr const char* kXSBCancelTitle = "撤单确认";
inline constexpr double kXSBPositionRowHeight = kVZRowHeight;
inline constexpr int kXSBPercentColumn = 4;
inline constexpr int kXSBUsableColumn = 6;
// The data ids of the nine columns; the last is the price.
inline constexpr int XSB_KeyID_For_Data[9] = {
    kTradeFieldCode,         kTradeFieldName,          kTradeFieldMarketValue,
    kTradeFieldProfit,       kTradeFieldProfitPercent, kTradeFieldShares,
    kTradeFieldUsableShares, kTradeFieldCostPrice,     kTradeFieldProfitRatio};

class XSBPositionTableCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit XSBPositionTableCell(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  // Label i shows value i + 1, all in the colour; the code (value 0) is not shown.
  void setText(const QStringList& values, const QColor& colour);
  QLabel* label(int i) const { return i >= 0 && i < 8 ? _labels[size_t(i)] : nullptr; }

 private:
  void initLabelArray();
  std::array<QPointer<QLabel>, 8> _labels;
};

class XSBPositionTable : public TradeTypedTable {
  Q_OBJECT
 public:
  explicit XSBPositionTable(QWidget* parent = nullptr);
  XSBPositionTable(VZNibDecoding decoding, QWidget* parent);

  // The usable amount of the first row holding exactly that code; "0" for none.
  QString getUseableAmount(const QString& code) const;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kXSBPositionRowHeight; }
  // The row's values with "%" added to the percentage, and its colour.
  static QStringList shownValues(const QStringList& values);
  static QColor rowColour(const QStringList& values);

 protected:
  QStringList tableTypeNames() const override;
  const std::vector<std::vector<int>>& columnIds() const override;
  int getProtocalId() const override { return kRequestIdXSBPositions; }
  QString tipText() const override;
  VZTableViewCell* cellForValues(VZTableView* table, const QStringList& values,
                                 const QColor& colour) override;
  QColor tbViewCellColor(int tableType, const QStringList& values) const override;
  void rowTapped(int r) override;
  std::vector<TradeTextRow> textRows() override;
  QString pageTitle() const override;
};

void VZRegisterXSBPositionNibClasses();

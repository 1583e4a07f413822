// The list cell of the margin and fund lists: eight labels as four columns of two lines (label 2k the
// upper, 2k+1 the lower line of column k). A layout table gives per table type and column whether the
// column shows two values (2) or one over the full height (1). KFSJJTableCell (fund types 0-6; type 0
// keeps the nib's x positions) and RZRQTableCell (margin types 0-13) are its two members, each laid out
// in a nib of its own name.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <array>
#include <vector>

#include <QLabel>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/look.h"

inline constexpr int kTradeListCellLabels = 8;
inline constexpr double kTradeListCellColumnWidth = 80;
inline constexpr double kTradeListCellLineHeight = 22;
inline constexpr double kTradeListCellFullHeight = kVZRowHeight;
inline constexpr const char* kKFSJJTableCellNib = "KFSJJTableCell";
inline constexpr const char* kRZRQTableCellNib = "RZRQTableCell";

using TradeListLayout = std::vector<std::array<int, 4>>;
// The two layout tables, one row per table type.
const TradeListLayout& VZKFSJJTableConfig();
const TradeListLayout& VZRZRQTableConfig();

class TradeListCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT

 public:
  void awakeFromNib(const VZNib& nib) override;

  // Fills the cell for one row; a type outside the layout table leaves it unchanged.
  void setText(int tableType, const QStringList& values, const QColor& colour);
  // Builds the label list once: label0 … label7, up to the first missing outlet.
  void initLabelArray();
  // Places label i at x = (i div 2) × 80, 80 wide; y and height kept.
  void initTBCellLayout(int tableType);

  QLabel* label(int i) const { return i >= 0 && i < kTradeListCellLabels ? m_outlets[size_t(i)] : nullptr; }
  void setLabel(int i, QLabel* label);
  const QList<QPointer<QLabel>>& labels() const { return _labels; }

 protected:
  TradeListCell(const TradeListLayout& layout, bool placesTypeZero, QWidget* parent);

 private:
  const TradeListLayout& m_layout;
  bool m_bPlacesTypeZero;
  std::array<QPointer<QLabel>, kTradeListCellLabels> m_outlets;
  QList<QPointer<QLabel>> _labels;
  bool m_bLabelsBuilt = false;
};

class KFSJJTableCell : public TradeListCell {
  Q_OBJECT
 public:
  explicit KFSJJTableCell(QWidget* parent = nullptr);
};

class RZRQTableCell : public TradeListCell {
  Q_OBJECT
 public:
  explicit RZRQTableCell(QWidget* parent = nullptr);
};

// The titles over a type's cells: each of the four columns names the values it shows, on one or two
// lines as the cells lay them (titles: the type's column titles in column order). Null for a type
// outside the layout or when no title is known.
inline constexpr double kTradeListHeaderHeight = 30;
QWidget* VZTradeListHeader(const TradeListLayout& layout, int tableType, const QStringList& titles);

// A free cell of the reuse id (the nib's name) or the nib's cell; null, after a logged assertion, when the
// nib is missing or holds another class.
KFSJJTableCell* VZKFSJJTableCell(VZTableView* table);
RZRQTableCell* VZRZRQTableCell(VZTableView* table);

void VZRegisterTradeListCellNibClasses();

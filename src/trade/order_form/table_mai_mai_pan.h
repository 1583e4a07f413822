// TableMaiMaiPan: one of the order form's two small book tables, five rows of three columns whose whole
// content is one server text: the row count and the column count, each ended by a line feed, then per
// cell its text ended by a line feed and its colour id in hexadecimal ended by a tab ("null" is an empty
// cell, 255 black, other ids the configuration's colours). A table asked for a row it has no data for
// hides itself until its next text.
//
// TableCellMaiMaiPan: the row cell of the nib "TableCell_MaiMaiPan" (index, price and amount labels).
#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"

class CVZString16;

inline constexpr const char* kTradeBookCellNib = "TableCell_MaiMaiPan";
inline constexpr const char* kTradeBookCellId = "Cell_MaiMaiPan";

class TableCellMaiMaiPan : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TableCellMaiMaiPan(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  void setTableCellDelegate(QObject* delegate) { m_delegate = delegate; }
  QObject* tableCellDelegate() const { return m_delegate; }

  QPointer<QLabel> LabelIndex, LabelPrice, LabelAmount;

 private:
  QPointer<QObject> m_delegate;
};

class TableMaiMaiPan : public CompView,
                       public IVZNibAwaking,
                       public IVZTableViewDataSource,
                       public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit TableMaiMaiPan(QWidget* parent = nullptr);
  TableMaiMaiPan(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;

  // Replaces the rows with those of the text; a null text leaves the table empty without reloading.
  void setAryData(const CVZString16* text);
  void setAryData(const QString& text);
  // Replaces the rows with these texts and colours, a row's cells in the table's columns.
  void setRows(const QList<QStringList>& rows, const QList<QList<QColor>>& colours);
  void clearData();

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return rowHeight; }

  void setTableView(VZTableView* table);
  VZTableView* tableView() const { return m_tableView; }
  const QList<QStringList>& dataRows() const { return m_pDataAry; }
  const QList<QList<QColor>>& colourRows() const { return m_pClrAry; }

 private:
  void parse(QString text);
  void fillCell(TableCellMaiMaiPan* cell, int row) const;

  QPointer<VZTableView> m_tableView;
  int rowNumber = 5;
  int rowHeight = 20;
  QList<QStringList> m_pDataAry;
  QList<QList<QColor>> m_pClrAry;
};

// The colour of a book table's colour id: 255 black, others the configuration's (black without one).
QColor VZTradeBookColour(int colourId);

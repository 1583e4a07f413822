// GroupedTable: a table template for page nibs that fills itself with static grouped rows read from a
// property list of the app bundle; a hidden label of the nib (outlet "_groupPageFileName") names the
// file. The table is its own data source and delegate; selecting a row does nothing.
//
// The file's root dictionary holds "groupContexts", an array of groups, each with a "groupTitle" (the
// section header) and "rowItems" (the row texts in order).
#pragma once

#include <QLabel>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

inline constexpr const char* kVZGroupedTableReuseId = "groupedTable";

class GroupedTable : public VZTableView,
                     public IVZTableViewDataSource,
                     public IVZTableViewDelegate,
                     public IVZNibAwaking {
  Q_OBJECT

 public:
  // Made in code: fills itself only when setData is called.
  explicit GroupedTable(QWidget* parent = nullptr);
  // Decoded from a nib: setData runs on the next turn of the main loop, once the label is connected.
  GroupedTable(VZNibDecoding, QWidget* parent);
  ~GroupedTable() override;

  // Reads the file the label names and reloads; does nothing without the label.
  void setData();

  QLabel* groupPageFileName() const { return _groupPageFileName; }
  void setGroupPageFileName(QLabel* label) { _groupPageFileName = label; }
  const QVariantMap& customDataSource() const { return _customDataSource; }
  void setCustomDataSource(const QVariantMap& source) { _customDataSource = source; }

  void awakeFromNib(const VZNib& nib) override;

  // The table's own questions keep their names beside the data source's.
  using VZTableView::cellForRowAtIndexPath;
  using VZTableView::numberOfRowsInSection;
  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  QString titleForHeaderInSection(VZTableView* table, int section) override;

 private:
  QStringList rowItems(int section) const;

  QPointer<QLabel> _groupPageFileName;
  QVariantMap _customDataSource;
  QVariantList _groupArray;
};

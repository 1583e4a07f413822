// A trading menu page component: a grouped table of the trading menu configuration's groups ("GroupTitle"
// over the items of "GroupMenu", each a "Title" and a "GoToPageId"). The settings page (2608, "MoreMenu")
// and the query search page are its configurations; each decides what a tapped item does.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

inline constexpr double kTradeMenuHeaderHeight = 24;

// Reading the groups; every step of the way may be missing or of the wrong kind.
int VZTradeMenuGroupCount(const QVariantList& groups);
int VZTradeMenuRowCount(const QVariantList& groups, int section);
QString VZTradeMenuGroupTitle(const QVariantList& groups, int section);
QString VZTradeMenuItemTitle(const QVariantList& groups, const VZIndexPath& indexPath);
// The item's "GoToPageId" as an integer; 0 when anything on the way is missing.
int VZTradeMenuPageId(const QVariantList& groups, const VZIndexPath& indexPath);

class TradeMenuTable : public CompView,
                       public IVZNibAwaking,
                       public IVZTableViewDataSource,
                       public IVZTableViewDelegate {
  Q_OBJECT

 public:
  TradeMenuTable(const QString& cellId, QWidget* parent);
  TradeMenuTable(const QString& cellId, VZNibDecoding decoding, QWidget* parent);
  ~TradeMenuTable() override;

  // The first table view among the component's children.
  void awakeFromNib(const VZNib& nib) override;
  void setGroups(const QVariantList& groups) { m_groups = groups; }
  const QVariantList& groups() const { return m_groups; }
  VZTableView* menuTable() const { return m_table; }
  // A table made in code (tests).
  void setMenuTable(VZTableView* table);

  int numberOfSectionsInTableView(VZTableView*) override;
  int numberOfRowsInSection(VZTableView*, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForHeaderInSection(VZTableView*, int section) override;
  QWidget* viewForHeaderInSection(VZTableView*, int section) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  QString getTextForHeader(int section) const { return VZTradeMenuGroupTitle(m_groups, section); }

  // What a tapped item does: by default its page opens.
  virtual void menuItemSelected(int pageId);

 private:
  QString m_cellId;
  QVariantList m_groups;
  QPointer<VZTableView> m_table;
};

// KFSJJMenu: the open-end fund menu (page 2631), a grouped list of the "OpenFund" configuration's
// "Menu": an array of sections, each an array of rows with a "Title" and a "GoToPageId". A tapped row
// opens its page with "DetailViewTitle" = its title. The configuration is read again on every list query.
// The other business menus derive from it with their own configuration section and reuse id.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

inline constexpr const char* kKFSJJMenuCellId = "KFSJJMenuTableCellIdentifier";
inline constexpr const char* kKFSJJMenuKey = "Menu";
inline constexpr double kKFSJJMenuHeight = 370;
inline constexpr double kKFSJJMenuTallHeight = 458;

// The sections of a business dictionary's "Menu"; empty when missing or of the wrong kind.
QVariantList VZBusinessMenuSections(const QVariantMap& business);
int VZBusinessMenuRowCount(const QVariantList& sections, int section);
// The row's dictionary; empty outside the sections or rows.
QVariantMap VZBusinessMenuRow(const QVariantList& sections, const VZIndexPath& indexPath);
// The trading menu configuration's dictionary of that key ("OpenFund", "MutiBank", …); empty for others.
QVariantMap VZBusinessDictionary(const QString& sectionName);

class KFSJJMenu : public CompView, public IVZTableViewDataSource, public IVZTableViewDelegate {
  Q_OBJECT

 public:
  explicit KFSJJMenu(QWidget* parent = nullptr);
  KFSJJMenu(VZNibDecoding decoding, QWidget* parent);
  ~KFSJJMenu() override;

  void onFinishInflate() override;
  void didDisappear() override;

  int numberOfSectionsInTableView(VZTableView*) override;
  int numberOfRowsInSection(VZTableView*, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  VZTableView* menuTable() const { return m_tableViewMenu; }
  const QString& sectionName() const { return m_sectionName; }
  const QString& cellIdentifier() const { return m_cellId; }

 protected:
  // A derived menu: its configuration section and its cells' reuse id.
  KFSJJMenu(const QString& sectionName, const QString& cellId, QWidget* parent);
  KFSJJMenu(const QString& sectionName, const QString& cellId, VZNibDecoding decoding, QWidget* parent);
  // The configuration dictionary the menu lists; by default the section named at construction.
  virtual QVariantMap businessDictionary() const;
  // What a tapped row does: by default its page opens with the row's title as "DetailViewTitle" (none
  // for a row without a title).
  virtual void menuRowSelected(const QVariantMap& row);
  // A derived menu's table from its nib, used in place of the one the menu would make.
  void adoptMenuTable(VZTableView* table);
  void resizeEvent(QResizeEvent* event) override;
  // The lowest the list the menu made may reach in the component: by default its height.
  virtual double ownTableLimit() const;

 private:
  QVariantList sections() const;
  // The list the menu made: 370 (458) points high, at most the component's height.
  void placeOwnTable();

  QString m_sectionName;
  QString m_cellId;
  QPointer<VZTableView> m_tableViewMenu;
  bool m_bOwnTable = false;
};

// The rest of the broker choice: the area page (2013, request 1020) lists the chosen broker's areas, the
// branch page (2014, request 2018) that broker's branches in the chosen area and adds the chosen one to
// the saved list, and the settings page (2015, the login page's configuration button) shows the saved
// branches, deletes them (one upload to the branch service when the page is left) and leads to 2012.
#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

class VZBarButtonItem;

inline constexpr int kBrokerMaxSaved = 12;

// The three pages' shared table handling: the nib's "_tableView", rows of one label each.
class BrokerListPageBase : public CompView,
                           public IVZNibAwaking,
                           public IVZTableViewDataSource,
                           public IVZTableViewDelegate {
  Q_OBJECT

 public:
  explicit BrokerListPageBase(QWidget* parent = nullptr);
  BrokerListPageBase(VZNibDecoding decoding, QWidget* parent);
  ~BrokerListPageBase() override;

  void awakeFromNib(const VZNib& nib) override;
  void willAppear() override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  void setTableView(VZTableView* table);
  VZTableView* tableView() const { return _tableView; }
  void reloadTable();
  // The page parameter, or a null text.
  QString param(const char* key) const;
  QString getBrokerName() const;

 protected:
  virtual int rowCount() const = 0;
  virtual QString rowText(int row) const = 0;
  // The label's frame and whether it shrinks its font to fit.
  virtual QRect labelFrame() const { return QRect(35, 0, 200, 44); }
  virtual bool shrinks() const { return false; }
  void setPageTitle(const QString& title);

  QPointer<VZTableView> _tableView;
};

class TableBrokerArea : public BrokerListPageBase {
  Q_OBJECT

 public:
  using BrokerListPageBase::BrokerListPageBase;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // Area names with their row numbers.
  const QList<QPair<QString, QString>>& areas() const { return _areas; }
  void takeAreas(const QStringList& column);
  bool isGotoServiceHall() const { return _isGotoServiceHall; }

 protected:
  int rowCount() const override { return int(_areas.size()); }
  QString rowText(int row) const override { return _areas.value(row).first; }

 private:
  QList<QPair<QString, QString>> _areas;
  bool _isGotoServiceHall = false;
};

class TableBrokerServiceHall : public BrokerListPageBase {
  Q_OBJECT

 public:
  using BrokerListPageBase::BrokerListPageBase;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  QString getBrokerArea() const;
  void takeXml(const QString& text);
  // The branches in answer order and the ones the table shows (the last answer with a successful "ret").
  const QList<QVariantMap>& branches() const { return _branches; }
  const QList<QVariantMap>& shownBranches() const { return _shown; }

 protected:
  int rowCount() const override { return int(_shown.size()); }
  QString rowText(int row) const override;
  QRect labelFrame() const override { return QRect(35, 0, 260, 44); }
  bool shrinks() const override { return true; }

 private:
  QList<QVariantMap> _branches;
  QList<QVariantMap> _shown;
  bool _bSuccess = false;
};

class TableServiceHallSetting : public BrokerListPageBase {
  Q_OBJECT

 public:
  using BrokerListPageBase::BrokerListPageBase;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void commitEditingStyle(VZTableView* table, VZTableViewCellEditingStyle style,
                          const VZIndexPath& indexPath) override;
  bool canEditRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override {
    return indexPath.section == 0;
  }
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath&) override {}
  // With no saved branch, what to do: a new user would otherwise meet an empty page.
  QString titleForHeaderInSection(VZTableView* table, int section) override;

  void setBrokerData();
  void AddBroker(int tag);
  void leftBarButtonClick(int tag);
  const QList<QVariantMap>& entries() const { return _entries; }
  bool deletedBrokerInfo() const { return _bDeleteBrokerInfo; }

 protected:
  int rowCount() const override { return int(_entries.size()); }
  QString rowText(int row) const override;
  QRect labelFrame() const override { return QRect(25, 2, 200, 40); }
  bool shrinks() const override { return true; }

 private:
  struct BarItem {
    QString title;
    int tag = 0;
    QPointer<VZBarButtonItem> connected;
  };
  void placeBarItems();

  QList<QVariantMap> _entries;
  BarItem _leftItem, _addItem;
  bool _bDeleteBrokerInfo = false;
  bool _built = false;
};

// The settings page's row text of a saved branch.
QString VZBrokerDisplayName(const QVariantMap& entry);
void VZRegisterBrokerChoiceNibClasses();

// MyCurveIndex: the my-indicators page (6000). It lists the candle pane's moving averages, the indicators
// the lower pane of the K-line chart cycles through and a row that opens the add-indicator page; an edit
// mode deletes indicators into the hidden group and reorders them. Every change is stored at once.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>

#include "platform/notification_center.h"
#include "platform/strings_table.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

inline constexpr const char* kMyCurveCellId = "MyCurveCell";
inline constexpr const char* kMyCurveRequiredMark = "(必选)";
inline constexpr const char* kMyCurveFromSettingsKey = "MyCueveIndexForm_Set";

class MyCurveIndex : public CompView,
                     public IVZNibAwaking,
                     public IVZTableViewDataSource,
                     public IVZTableViewDelegate {
  Q_OBJECT

 public:
  MyCurveIndex(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}
  explicit MyCurveIndex(QWidget* parent = nullptr) : CompView(parent) {}
  ~MyCurveIndex() override;

  // The table "tableView", the bar buttons (left: close, right: set, "_saveButton" beside them on the
  // page's navigation item) and the two synchronisation labels.
  void awakeFromNib(const VZNib& nib) override;
  void willAppear() override;
  void willDisappear() override;

  void clickSetBtn();
  void clickSaveBtn();
  void clickCloseBtn();
  void updateParam();
  static bool isCanDelFrowShowList(const QString& key);

  VZTableView* tableView() const { return _tableView; }
  void setTableView(VZTableView* table);
  VZBarButtonItem* setButton() const { return _setButton; }
  VZBarButtonItem* saveButton() const { return _saveButton; }
  VZBarButtonItem* closeButton() const { return _closeButton; }
  QLabel* labelSynchronization1() const { return _labelSynchronization1; }
  QLabel* labelSynchronization2() const { return _labelSynchronization2; }
  bool isEditing() const { return _bEditing; }
  bool isEdited() const { return _bEdited; }
  const QList<int>& colours() const { return _colorAry; }

  int numberOfSectionsInTableView(VZTableView*) override { return _bEditing ? 1 : 3; }
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  bool canEditRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return _bEditing; }
  bool canMoveRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return _bEditing; }
  VZTableViewCellEditingStyle editingStyleForRowAtIndexPath(VZTableView*, const VZIndexPath&) override {
    return _bEditing ? VZTableViewCellEditingStyle::Delete : VZTableViewCellEditingStyle::None;
  }
  void commitEditingStyle(VZTableView* table, VZTableViewCellEditingStyle style,
                          const VZIndexPath& indexPath) override;
  void moveRowAtIndexPath(VZTableView* table, const VZIndexPath& from, const VZIndexPath& to) override;

 private:
  void fillNormalCell(VZTableViewCell* cell, const VZIndexPath& indexPath);
  void fillEditingCell(VZTableViewCell* cell, int row);
  void reloadTables();
  void resetColours();
  void showTable();

  QPointer<VZTableView> _tableView;
  QPointer<VZBarButtonItem> _setButton;
  QPointer<VZBarButtonItem> _saveButton;
  QPointer<VZBarButtonItem> _closeButton;
  QPointer<QLabel> _labelSynchronization1;
  QPointer<QLabel> _labelSynchronization2;
  bool _bEditing = false;
  bool _bEdited = false;
  // One flag per shown key: 1 once the user tried to delete that required indicator.
  QList<int> _colorAry;
  // The parameters' updates while shown.
  VZObservations m_updateNotice{this};
};

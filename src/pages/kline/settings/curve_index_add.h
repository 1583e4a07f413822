// CurveIndexAdd: the add-indicator page (6001). It lists the indicators the user removed from the K-line
// chart's lower pane (the hidden group) with a tick per row; leaving the page moves the ticked ones to the
// end of the shown group, in hidden order, and stores both groups.
#pragma once

#include <QStringList>
#include <optional>

#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

inline constexpr const char* kAddCurveCellId = "AddCurveCell";
inline constexpr const char* kAddCurveTick = "√";

class CurveIndexAdd : public CompView, public IVZTableViewDataSource, public IVZTableViewDelegate {
  Q_OBJECT

 public:
  CurveIndexAdd(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}
  explicit CurveIndexAdd(QWidget* parent = nullptr) : CompView(parent) {}
  ~CurveIndexAdd() override;

  void onFinishInflate() override;
  void willAppear() override;
  // Stores the choice; the base hook is not needed.
  void willDisappear() override { onFinishCommit(); }

  void reloadData();
  void RefreshSelectIndexAry();
  void willRefreshShowlist();
  void onFinishCommit();
  void removeTableContent() { _CurveIndexName.clear(); }

  const QStringList& keys() const { return _CurveIndexName; }
  // The tick flags; none once the choice was stored.
  const std::optional<QList<int>>& ticks() const { return _selectIndexAry; }
  // The first table view among the subviews, or null.
  VZTableView* tableView() const;

  int numberOfRowsInSection(VZTableView*, int) override { return static_cast<int>(_CurveIndexName.size()); }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  bool canEditRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return false; }
  bool canMoveRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return false; }
  void commitEditingStyle(VZTableView* table, VZTableViewCellEditingStyle, const VZIndexPath&) override {
    table->reloadData();
  }
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  VZTableViewCellEditingStyle editingStyleForRowAtIndexPath(VZTableView*, const VZIndexPath&) override {
    return VZTableViewCellEditingStyle::None;
  }

 private:
  QList<VZTableView*> tableViews() const;

  QStringList _CurveIndexName;
  std::optional<QList<int>> _selectIndexAry;
};

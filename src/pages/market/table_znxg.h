// TableZNXG: the smart stock selection list of page 2236. The stocks the quote server picks by one
// criterion (risers, fallers, turnover or new highs over a period, or an indicator's pick), 40 rows a
// page, each with its name, latest price and the criterion's statistic, which the row button switches to
// the rise. The criterion comes from the setting variables the navigation item's picker writes, read at
// every request; a changed criterion starts again at the first row with fresh column titles. It reuses
// the paged table's pull paging, pull display and page-turn time-out, and reads the columns aligned.
#pragma once

#include <QPointer>

#include "pages/market/table_base_view.h"
#include "pages/market/xuangu_catalogue.h"

class VZButton;

class TableZNXG : public TableBaseView {
  Q_OBJECT
 public:
  explicit TableZNXG(QWidget* parent = nullptr);
  TableZNXG(VZNibDecoding decoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  // Asks when the page is on screen, not before.
  void willAppear() override;
  void didAppear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void reloadData() override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // The column titles of the current criterion.
  void setTitle();
  // The navigation title and subtitle of the stored indices.
  void setPageTitle(int typeIndex, int secondIndex);
  void initOkAndCancelBtnStyle();

  int marketid() const { return _firstRoller; }
  int sortid() const { return _secondRoller; }
  int sortorder() const { return _sortorder; }
  bool criterionChanged() const { return _bPageturn; }
  int statisticId() const { return VZXuangguStatisticId(_firstRoller, _secondRoller); }

 private:
  void initFields();

  int _firstRoller = kVZXuangguRise;
  int _secondRoller = kVZXuangguFirstPeriod;
  int _sortorder = 0;
  bool _bPageturn = false;
  QPointer<VZButton> _okBtn;
  QPointer<VZButton> _cancelBtn;
};

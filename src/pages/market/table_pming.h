// TablePming: the portrait ranking of one market's securities by one quote quantity in one direction,
// paged like every TableBaseView list. The market, sort and direction come from the setting variables the
// navigation bar's picker writes; the server reports the sort it applied in the extras 33283 and 33280
// (the inverse of the requested direction), which name the titles. A plain re-appearance starts again at
// the first page; a page turn or a row tap keeps the page.
#pragma once

#include "comm/data_ids.h"
#include "pages/market/table_base_view.h"

class TablePming : public TableBaseView {
  Q_OBJECT
 public:
  using TableBaseView::TableBaseView;

  void onFinishInflate() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void reloadData() override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // The sort fields from the extras (null flips the direction) and the titles they name.
  void setTitle(const CVZHashTable<long>* extras);
  // The value button: plain gets the neutral background and the value as it is.
  void setButtonImg(bool plain, const QString& value, TableBaseCellView* cell);

  int marketId() const { return _marketid; }
  int sortId() const { return _sortid; }
  int sortOrder() const { return _sortorder; }

 private:
  QString requestText() const;
  void disablePaging();

  int _marketid = 0;
  int _sortid = kDataIdRise;
  int _sortorder = 0;
  bool _bPageUpdate = false;
  bool _bNeedRefresh = true;
};

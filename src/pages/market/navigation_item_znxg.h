// NavigationItemZNXG: the navigation item of the smart stock selection page. Its picker chooses the
// criterion, a type in the first wheel and a period (or, for the indicator type, an indicator) in the
// second, and stores the two rows in "XuangguType" and "XuangguSecond"; the page then requests again and
// the list reads them. Cancel stores nothing. Main thread only.
#pragma once

#include <QStringList>

#include "ui/navigation_items.h"

class NavigationItemZNXG : public NavigationItemSortPicker {
  Q_OBJECT
 public:
  using NavigationItemSortPicker::NavigationItemSortPicker;

  void initMarketTopPickView();
  // The rows of both wheels from the stored variables.
  void refreshPickView();
  void leftItemClicked(QWidget* sender);
  void RightItemClicked(QWidget* sender);
  void marketTopOrderItemClicked(QWidget* sender);

  int numberOfRowsInComponent(VZPickerView* picker, int component) override;
  QString titleForRow(VZPickerView* picker, int row, int component) override;
  void didSelectRow(VZPickerView* picker, int row, int component) override;
  void pickDone(VZPickerView* picker) override;

  bool listsBuilt() const { return _isViewMarketTopInit; }

 public slots:
  void leftItemClicked() { leftItemClicked(senderWidget()); }
  void RightItemClicked() { RightItemClicked(senderWidget()); }
  void marketTopOrderItemClicked() { marketTopOrderItemClicked(senderWidget()); }

 protected:
  QList<double> wheelWidths() const override { return {140, 180}; }

 private:
  void openPicker();
  bool showsIndicators() const { return _marketFirstSelRow > 3; }

  QStringList _arrayMarketName;
  QStringList _arraySortName;
  QStringList _arrayTechName;
  QStringList _arrayMarketId;
  QStringList _arraySortId;
  QStringList _arrayTech;
  bool _isViewMarketTopInit = false;
};

// The navigation items that market and ranking pages take from their nibs: NavigationItemEx with the
// actions of their bar buttons, and two items whose sort button opens a sort picker and stores the
// choice in the setting variables the ranking pages read when they request (NavigationItemExDDE for the
// DDE money-flow rankings, NavigationItemExMarket for the market rankings). CustomTitleView shows a
// main title and a subtitle on one line, centred together. Main thread only.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>

#include "platform/ui/navigation_item.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view.h"
#include "ui/custom_picker_view.h"
#include "ui/page_view.h"

// The setting variables (integers, segment "default") the ranking pages read when they request: the
// criterion's data id and the order (0 descending, 1 ascending) of each DDE ranking, and the market id,
// criterion and order of the market ranking.
inline constexpr const char* kVZSortVarSegment = "default";
inline constexpr const char* kVZVarDDEGGSort = "DDEGGSort";
inline constexpr const char* kVZVarDDEGGSortOrder = "DDEGGSortOrder";
inline constexpr const char* kVZVarDDEJSSort = "DDEJSSort";
inline constexpr const char* kVZVarDDEJSSortOrder = "DDEJSSortOrder";
inline constexpr const char* kVZVarDDEBKSort = "DDEBKSort";
inline constexpr const char* kVZVarDDEBKSortOrder = "DDEBKSortOrder";
inline constexpr const char* kVZVarMarketId = "marketId";
inline constexpr const char* kVZVarMarketSort = "marketSort";
inline constexpr const char* kVZVarMarketSortOrder = "marketSortOrder";

// The bar actions of market pages. Each slot takes the tapped control as its sender (its tag goes into
// the usage record); the methods with a sender argument do the same for callers in code.
class NavigationItemEx : public VZNavigationItem {
  Q_OBJECT
 public:
  using VZNavigationItem::VZNavigationItem;

  void leftItemClicked(QWidget* sender);
  void RightItemClicked(QWidget* sender);
  void searchCancelClicked(QWidget* sender);
  void searchButtonClicked(QWidget* sender);

 public slots:
  void leftItemClicked() { leftItemClicked(senderWidget()); }
  void RightItemClicked() { RightItemClicked(senderWidget()); }
  void searchCancelClicked() { searchCancelClicked(senderWidget()); }
  void searchButtonClicked() { searchButtonClicked(senderWidget()); }

 protected:
  // The control whose signal runs the slot, or null when called directly.
  QWidget* senderWidget() const { return qobject_cast<QWidget*>(sender()); }
  // Writes the usage record of a tap on the control.
  static void RecordUsage(QWidget* control);
  // Opens a new picker panel whose wheel the item answers, with selected[c] preselected in column c;
  // the screen holds the panel until it has closed.
  static void ShowSortPicker(IVZPickerViewDataSource* rows, IVZPickerViewDelegate* titles,
                             CustomPickerViewDelegate* answers, const QList<int>& selected);
};

// An item whose button opens a picker it answers: wheels of fixed widths and rows of one height, the
// rows chosen so far preselected when it opens, nothing stored on Cancel.
class NavigationItemSortPicker : public NavigationItemEx,
                                 public IVZPickerViewDataSource,
                                 public IVZPickerViewDelegate,
                                 public CustomPickerViewDelegate {
  Q_OBJECT
 public:
  using NavigationItemEx::NavigationItemEx;

  void showPicker();

  int numberOfComponentsInPickerView(VZPickerView* picker) override;
  double widthForComponent(VZPickerView* picker, int component) override;
  double rowHeightForComponent(VZPickerView* picker, int component) override;
  void pickCancel(VZPickerView* picker) override;

  int firstSelRow() const { return _marketFirstSelRow; }
  int secondSelRow() const { return _marketSecondSelRow; }

 protected:
  // The widths of the wheels, left to right.
  virtual QList<double> wheelWidths() const = 0;
  // The rows chosen in the wheels, left to right.
  virtual QList<int> selectedRows() const { return {_marketFirstSelRow, _marketSecondSelRow}; }

  int _marketFirstSelRow = 0;
  int _marketSecondSelRow = 0;
};

// The sort picker of the DDE rankings: criterion and order. The ranking's type follows from the item's
// title when the lists are built.
class NavigationItemExDDE : public NavigationItemSortPicker {
  Q_OBJECT
 public:
  using NavigationItemSortPicker::NavigationItemSortPicker;

  // Builds the lists once: the type from the title, its criteria and the two orders.
  void initDDEPickViewAndShow();
  void ddeOrderItemClicked(QWidget* sender);

  // Picker data source and delegate.
  int numberOfRowsInComponent(VZPickerView* picker, int component) override;
  QString titleForRow(VZPickerView* picker, int row, int component) override;
  void didSelectRow(VZPickerView* picker, int row, int component) override;
  // OK of the picker (after it closed): stores the choice and has the ranking request.
  void pickDone(VZPickerView* picker) override;

  int ddeType() const { return _ddeType; }

 public slots:
  void ddeOrderItemClicked() { ddeOrderItemClicked(senderWidget()); }

 protected:
  QList<double> wheelWidths() const override;

 private:
  int _ddeType = -1;
  QStringList _arraySortName;
  QStringList _arraySortId;
  QStringList _arraySortOrderName;
  bool _isViewDDEInit = false;
};

// The sort picker of the market rankings: market, criterion and order. Market rows 0 and 1 stand for the
// index and sector lists and have a single fixed criterion and order row.
class NavigationItemExMarket : public NavigationItemSortPicker {
  Q_OBJECT
 public:
  using NavigationItemSortPicker::NavigationItemSortPicker;

  void initMarketTopPickView();
  void marketTopOrderItemClicked(QWidget* sender);
  // The item is titled by the market the stored choice names (the ranking's wide form shows that title).
  void awakeFromNib(const VZNib& nib) override;

  int numberOfRowsInComponent(VZPickerView* picker, int component) override;
  QString titleForRow(VZPickerView* picker, int row, int component) override;
  void didSelectRow(VZPickerView* picker, int row, int component) override;
  void pickDone(VZPickerView* picker) override;

  int thirdSelRow() const { return _marketthirdSelRow; }

 public slots:
  void marketTopOrderItemClicked() { marketTopOrderItemClicked(senderWidget()); }

 protected:
  QList<double> wheelWidths() const override;
  QList<int> selectedRows() const override {
    return {_marketFirstSelRow, _marketSecondSelRow, _marketthirdSelRow};
  }

 private:
  // The rows of the stored ranking choice (the market id, criterion and order the ranking reads).
  void takeRankingRows();
  // Rows 0 and 1 of the market column.
  bool isListRow() const { return _marketFirstSelRow == 0 || _marketFirstSelRow == 1; }
  // The text of a row of the criterion or order column while a list row is chosen.
  QString listRowTitle(int row, int component) const;

  QStringList _arrayMarketName;
  QStringList _arrayMarketId;
  QStringList _arraySortName;
  QStringList _arraySortId;
  QStringList _arraySortOrderName;
  bool _isViewMarketTopInit = false;
  int _marketthirdSelRow = 0;
};

// A main title and a "-"-prefixed subtitle side by side, centred together in the view. The labels are
// the nib's outlets "_mailTitle" and "_subTitle".
class CustomTitleView : public VZView, public IVZTitleView, public IVZNibAwaking {
  Q_OBJECT
 public:
  using VZView::VZView;

  void awakeFromNib(const VZNib& nib) override;
  // A null title, or a missing label, changes nothing; a null or empty subtitle keeps the sub label's text.
  void setTitle(const QString& title, const QString& subTitle) override;

  QLabel* mailTitle() const { return _mailTitle; }
  QLabel* subTitle() const { return _subTitle; }
  void setMailTitle(QLabel* label) { _mailTitle = label; }
  void setSubTitle(QLabel* label) { _subTitle = label; }

 private:
  QPointer<QLabel> _mailTitle;
  QPointer<QLabel> _subTitle;
};

// Registers the four classes for nibs; safe to call again.
void VZRegisterNavigationItemNibClasses();

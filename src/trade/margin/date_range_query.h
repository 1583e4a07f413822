// DateRangeQuery: the date-range query pages of the credit account and the open-end funds, one class over
// `HistorySearch` driven by a member table. A member names its nib class, its default start date, its
// query text (or split text) and where the query goes: a named notification the grid beside it takes
// (the margin grid "RZRQ_ZZLSCX_Notification", the fund grid "KFSJJ_REQUEST_Notification"), or, with no
// notification, the grid's own request through the business delegate. Small variants are flags: the
// open/closed choice, the request id from a hidden label, the dates handed to the margin grid, the fund
// pages' appearing and leaving, a query on every appearance.
//
// The table is open: other trading folders register members of their own (VZRegisterDateRangeMember).
#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <vector>

#include "platform/ui/date_picker.h"
#include "trade/kit/history_search.h"
#include "trade/kit/login_form_widgets.h"
#include "trade/kit/trade_picker.h"

class QLabel;
class VZBarButtonItem;

inline constexpr const char* kDateRangeMarginNotification = "RZRQ_ZZLSCX_Notification";
inline constexpr const char* kDateRangeFundNotification = "KFSJJ_REQUEST_Notification";
inline constexpr const char* kDateRangeLeftPartKey = "leftPartText";
inline constexpr const char* kDateRangeRightPartKey = "rightPartText";
inline constexpr const char* kDateRangeOpen = "未平仓";
inline constexpr const char* kDateRangeClosed = "已平仓";
inline constexpr const char* kDateRangeDateFormat = "yyyy-MM-dd";

enum class DateRangeStart { Today, MonthFirst, Yesterday };

enum DateRangeFlag : unsigned {
  kDateRangeChoice = 1u << 0,      // the open/closed choice under the dates
  kDateRangeLabelId = 1u << 1,     // the request id is the text of the hidden "propertyProtocalId" label
  kDateRangeHandsDates = 1u << 2,  // the margin grid beside gets the dates before the post
  kDateRangeFund = 1u << 3,  // fund titles; no reset on appearing, dates and back button reset on leaving
  kDateRangeTitleWhenSet = 1u << 4,     // the title is set only when the configured one is not empty
  kDateRangeQueriesOnAppear = 1u << 5,  // searches on every appearance and on the page's re-request
  kDateRangeRepo = 1u << 6              // quote-repo titles
};

// What a member's query is built from; the dates are the eight digits yyyyMMdd.
struct DateRangeQueryInput {
  QString start;
  QString end;
  int choice = 0;
  QString labelId;
  // The grid's instance id, for members whose query is the grid's own request.
  int gridInstanceId = 0;
};

struct DateRangeMember {
  const char* className;
  DateRangeStart start;
  // Null: the query is the grid's own request text, sent under the grid's instance id.
  const char* notification;
  QRectF searchFrame;
  unsigned flags;
  // A text, or a map of the two split parts.
  QVariant (*query)(const DateRangeQueryInput&);
};

// The credit account's nine members and the funds' two, in the order of the table.
const std::vector<DateRangeMember>& VZDateRangeMembers();
// Makes the member's class constructible by its name from nibs; the member must outlive the program.
void VZRegisterDateRangeMember(const DateRangeMember* member);
void VZRegisterDateRangeNibClasses();

// "yyyy-MM-dd" as the eight digits: every "-" removed, white space and line ends trimmed.
QString VZDateRangeDigits(const QString& shown);

class DateRangeQuery : public HistorySearch, public TradePickerOwner {
  Q_OBJECT
 public:
  DateRangeQuery(const DateRangeMember* member, VZNibDecoding, QWidget* parent);
  DateRangeQuery(const DateRangeMember* member, QWidget* parent = nullptr);

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool wait) override;
  void dataGridRequest(bool wait) override;

  void clearData() override;
  void onClickSearchBtn() override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void onClickSubmit();
  void onClickCancel();
  void showFundPicker();
  void setPickerSelected(const QString& value, ChoicePicker* picker) override;

  // The query the member would post now; null when the range is refused.
  DateRangeQueryInput queryInput() const;
  const DateRangeMember& member() const { return *m_member; }
  VZView* pickerPanel() const { return pickerView; }
  VZDatePicker* datePicker() const;
  VZButton* submitButton() const { return submitBtn; }
  VZButton* cancelButton() const { return cancelBtn; }
  ChoicePicker* choicePicker() const { return _choicePicker; }
  TableCellWtButton* choiceButton() const { return _choiceBtn; }
  QString choiceTitle() const;
  void setStartDate(const QString& date) { _startDate = date; }
  void setEndDate(const QString& date) { _endDate = date; }

 private:
  bool has(unsigned flag) const { return (m_member->flags & flag) != 0; }
  QString defaultStart() const;
  void resetDates();
  void reloadRows();
  void takePanel();
  void buildPanel();
  void styleSearchButton();
  void buildChoice();
  void setChoiceTitle(const QString& title);
  void handDatesToGrid(const QString& start, const QString& end);

  const DateRangeMember* m_member;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  QPointer<ChoicePicker> _choicePicker;
  QPointer<TableCellWtButton> _choiceBtn;
  QPointer<QLabel> propertyProtocalId;
};

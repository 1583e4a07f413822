// DYHHistory: the query form of the multi-bank histories by date range, beside the multi-bank grid on
// its page. A hidden "histype=" label says which history: "yzzz" bank–securities transfers, "nbhz"
// internal transfers, "zjls" the fund flow. Each showing starts from today on both dates and the first
// fund account, and asks for the fund accounts (20014, 20016, 20018). The choice panel holds a date
// wheel (tag 1000 the start, 1001 the end) and an account wheel. The search checks the range and sends
// the first page of the history (20015, 20017, 20020) under the grid's instance id, so the rows land in
// the grid, which is put in history mode to turn the later pages itself.
#pragma once

#include <QPointer>
#include <QStringList>

#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view.h"
#include "trade/bank/dyh_comp_view.h"
#include "trade/bank/dyh_data_grid.h"

inline constexpr const char* kDYHHistoryTypeKey = "histype=";
inline constexpr const char* kDYHHistoryBadRange = "查询日期不合法";
inline constexpr const char* kDYHHistoryDateFormat = "yyyy-MM-dd";
inline constexpr int kDYHHistoryStartTag = 1000;
inline constexpr int kDYHHistoryEndTag = 1001;
inline constexpr int kDYHHistoryRows = 20;

enum DYHHistoryType { kDYHHistoryTransfers = 0, kDYHHistoryInner = 1, kDYHHistoryFlow = 2 };

// The history type of a "histype=" value, or -1 for any other.
int VZDYHHistoryTypeOf(const QString& value);
// Account lookup id of a type; -1 for any other.
int VZDYHHistoryLookupId(int type);
// "yyyyMMdd" texts: -1 one missing, 1 the end before the start, 2 the start after today, 0 else.
int VZDYHCheckDateRange(const QString& from, const QString& to, const QString& today);

class DYHHistory : public DYHCompViewEx,
                   public IVZNibAwaking,
                   public IVZPickerViewDataSource,
                   public IVZPickerViewDelegate {
  Q_OBJECT

 public:
  explicit DYHHistory(QWidget* parent = nullptr);
  DYHHistory(VZNibDecoding decoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;

  int getProtocalId() const { return VZDYHHistoryLookupId(m_type); }
  int checkValidDateRange(const QString& from, const QString& to) const;

  void didSelectDate(QObject* sender);
  void didSelectType();
  void didOk(QObject* sender);
  void didCancel();
  void didSearch();

  int numberOfComponentsInPickerView(VZPickerView*) override { return 1; }
  int numberOfRowsInComponent(VZPickerView*, int component) override;
  QString titleForRow(VZPickerView*, int row, int component) override;

  int historyType() const { return m_type; }
  int accountIndex() const { return _accIndex; }
  const QStringList& accounts() const { return _accStr; }
  VZButton* startButton() const { return _startTimeLabel; }
  VZButton* endButton() const { return _endTimeLabel; }
  VZButton* accountButton() const { return _accbtn; }
  VZButton* searchButton() const { return _confbtn; }
  VZButton* okButton() const { return _btnok; }
  VZButton* cancelButton() const { return _btncancel; }
  VZView* choicePanel() const { return _dpView; }
  VZDatePicker* dateWheel() const { return _pickerDate; }
  VZPickerView* accountWheel() const { return _picker; }

 private:
  void takeOutlets(const VZNib* nib);
  void readType();
  void wire();
  // The grid among the page's direct subviews.
  DYHDataGridComponent* siblingGrid() const;

  int m_type = kDYHHistoryTransfers;
  bool m_typeRead = false;
  QPointer<VZButton> _startTimeLabel;
  QPointer<VZButton> _endTimeLabel;
  QPointer<VZButton> _accbtn;
  QPointer<VZButton> _confbtn;
  QPointer<VZView> _dpView;
  QPointer<VZDatePicker> _pickerDate;
  QPointer<VZPickerView> _picker;
  QPointer<VZButton> _btnok;
  QPointer<VZButton> _btncancel;
  QStringList _accStr;
  int _accIndex = 0;
  QPointer<DYHDataGridComponent> _tableDYH;
};

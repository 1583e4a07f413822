// VZDatePicker: a date wheel picker on VZPickerView: year, month and day columns. The day column follows
// the month and year shown (28 to 31 rows), and a day beyond the new month's end comes back to its last
// day. Dates outside the year range are brought into it. With a latest date the wheels offer no later
// year, month or day.
#pragma once

#include <QDate>

#include "platform/ui/picker_view.h"

class VZDatePicker : public VZPickerView, public IVZPickerViewDataSource, public IVZPickerViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kFirstYear = 1990;
  static constexpr int kLastYear = 2099;

  explicit VZDatePicker(QWidget* parent = nullptr);
  ~VZDatePicker() override;

  QDate date() const;
  void setDate(const QDate& date, bool animated = false);
  // The latest date offered (none when invalid); the date shown is brought back to it.
  void setMaximumDate(const QDate& latest);

  int numberOfComponentsInPickerView(VZPickerView*) override { return 3; }
  int numberOfRowsInComponent(VZPickerView*, int component) override;
  QString titleForRow(VZPickerView*, int row, int component) override;
  double widthForComponent(VZPickerView*, int component) override;
  void didSelectRow(VZPickerView*, int row, int component) override;

 private:
  int m_nYear = kFirstYear;
  int m_nMonth = 1;
  int m_nDay = 1;
  QDate m_latest;

  int lastYear() const;
  int monthsIn(int year) const;
  int daysIn(int year, int month) const;
  // Keeps the month and day within what the wheels offer and shows them.
  void settle(bool animated);
};

/*
 * Serves as its own data source and delegate: the wheels ask it for rows and titles and report
 * selections back to it. The date is held as three numbers. A change of year or month, by a wheel
 * or a caller, goes through settle(), which brings the numbers into range and moves the wheels to
 * match.
 */
#include "platform/ui/date_picker.h"

#include <algorithm>

VZDatePicker::VZDatePicker(QWidget* parent) : VZPickerView(parent) {
  setDataSource(this);
  setDelegate(this);
  setDate(QDate::currentDate());
}

VZDatePicker::~VZDatePicker() {
  // When the base destructor runs, the overrides of this class are already gone, so the base must
  // not still point at them.
  setDataSource(nullptr);
  setDelegate(nullptr);
}

QDate VZDatePicker::date() const {
  return QDate(m_nYear, m_nMonth, m_nDay);
}

void VZDatePicker::setDate(const QDate& date, bool animated) {
  QDate valid = date.isValid() ? date : QDate::currentDate();
  if (m_latest.isValid() && valid > m_latest) valid = m_latest;
  // Only the year is clamped here; 29 February 1988 becomes February 1990 with day 29, and
  // settle() then lowers the day to 28.
  m_nYear = std::clamp(valid.year(), kFirstYear, lastYear());
  m_nMonth = valid.month();
  m_nDay = valid.day();
  reloadAllComponents();
  settle(animated);
}

void VZDatePicker::setMaximumDate(const QDate& latest) {
  // Keeping the latest date within the year range also keeps lastYear() from falling below
  // kFirstYear, which std::clamp needs of its bounds.
  m_latest =
      latest.isValid() ? std::clamp(latest, QDate(kFirstYear, 1, 1), QDate(kLastYear, 12, 31)) : QDate();
  setDate(date());
}

int VZDatePicker::lastYear() const {
  return m_latest.isValid() ? m_latest.year() : kLastYear;
}

int VZDatePicker::monthsIn(int year) const {
  // With a latest date in May 2020, the year 2020 offers 5 months and 2019 all 12.
  return m_latest.isValid() && year >= m_latest.year() ? m_latest.month() : 12;
}

int VZDatePicker::daysIn(int year, int month) const {
  const int days = QDate(year, month, 1).daysInMonth();
  const bool latestMonth = m_latest.isValid() && year >= m_latest.year() && month >= m_latest.month();
  return latestMonth ? std::min(days, m_latest.day()) : days;
}

void VZDatePicker::settle(bool animated) {
  // The order is fixed: the month's limit depends on the year, and the day's on both. 31 January
  // moved to February 2023 becomes the 28th.
  m_nYear = std::clamp(m_nYear, kFirstYear, lastYear());
  m_nMonth = std::clamp(m_nMonth, 1, monthsIn(m_nYear));
  m_nDay = std::clamp(m_nDay, 1, daysIn(m_nYear, m_nMonth));
  // The year column is not reloaded, since its rows depend only on the latest date.
  reloadComponent(1);
  reloadComponent(2);
  selectRow(m_nYear - kFirstYear, 0, animated);
  selectRow(m_nMonth - 1, 1, animated);
  selectRow(m_nDay - 1, 2, animated);
}

int VZDatePicker::numberOfRowsInComponent(VZPickerView*, int component) {
  switch (component) {
    case 0:
      return lastYear() - kFirstYear + 1;
    case 1:
      return monthsIn(m_nYear);
    case 2:
      return daysIn(m_nYear, m_nMonth);
    default:
      return 0;
  }
}

QString VZDatePicker::titleForRow(VZPickerView*, int row, int component) {
  switch (component) {
    case 0:
      return QStringLiteral("%1年").arg(kFirstYear + row);
    case 1:
      return QStringLiteral("%1月").arg(row + 1);
    case 2:
      return QStringLiteral("%1日").arg(row + 1);
    default:
      return QString();
  }
}

double VZDatePicker::widthForComponent(VZPickerView*, int component) {
  return component == 0 ? 110 : 80;
}

void VZDatePicker::didSelectRow(VZPickerView*, int row, int component) {
  // No other column depends on the day, so it is only stored.
  if (component == 2) {
    m_nDay = row + 1;
    return;
  }
  if (component == 0) m_nYear = kFirstYear + row;
  if (component == 1) m_nMonth = row + 1;
  // The day column follows the month; a day past its end (or past the latest) comes back to the last day.
  settle(false);
}

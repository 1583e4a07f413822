#include "platform/ui/date_picker.h"

#include <algorithm>

VZDatePicker::VZDatePicker(QWidget* parent) : VZPickerView(parent) {
  setDataSource(this);
  setDelegate(this);
  setDate(QDate::currentDate());
}

VZDatePicker::~VZDatePicker() {
  setDataSource(nullptr);
  setDelegate(nullptr);
}

QDate VZDatePicker::date() const {
  return QDate(m_nYear, m_nMonth, m_nDay);
}

void VZDatePicker::setDate(const QDate& date, bool animated) {
  const QDate valid = date.isValid() ? date : QDate::currentDate();
  m_nYear = std::clamp(valid.year(), kFirstYear, kLastYear);
  m_nMonth = valid.month();
  m_nDay = std::min(valid.day(), QDate(m_nYear, m_nMonth, 1).daysInMonth());
  reloadAllComponents();
  selectRow(m_nYear - kFirstYear, 0, animated);
  selectRow(m_nMonth - 1, 1, animated);
  selectRow(m_nDay - 1, 2, animated);
}

int VZDatePicker::numberOfRowsInComponent(VZPickerView*, int component) {
  switch (component) {
    case 0:
      return kLastYear - kFirstYear + 1;
    case 1:
      return 12;
    case 2:
      return QDate(m_nYear, m_nMonth, 1).daysInMonth();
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
  if (component == 2) {
    m_nDay = row + 1;
    return;
  }
  if (component == 0) m_nYear = kFirstYear + row;
  if (component == 1) m_nMonth = row + 1;
  // The day column follows the month; a day past its end comes back to the last day.
  const int days = QDate(m_nYear, m_nMonth, 1).daysInMonth();
  m_nDay = std::min(m_nDay, days);
  reloadComponent(2);
  selectRow(m_nDay - 1, 2, false);
}

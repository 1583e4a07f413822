/*
 * Turns a list of names into the newline-separated text from which the base picker makes its rows,
 * and passes a chosen row's text on to the owner, if one is set.
 */
#include "trade/kit/rzrq_single_picker.h"

#include "kit/vz_string.h"

RZRQSinglePicker::RZRQSinglePicker(QWidget* parent) : TradePickerBase(Configuration{false, false}, parent) {}

void RZRQSinglePicker::setData(int column, const QStringList& contentArray) {
  QStringList names;
  for (const QString& name : contentArray) {
    if (!name.isEmpty()) names << name;
  }
  // The base keeps rows as the lines of one text.
  const QString joined = names.join(QLatin1Char('\n'));
  // The text is built from joined's own buffer, so joined must stay alive until the base call
  // returns.
  CVZString16 text(reinterpret_cast<const unsigned short*>(joined.utf16()), static_cast<int>(joined.size()));
  TradePickerBase::setData(column, &text);
  m_bTouches = !contentArray.isEmpty();
  setAttribute(Qt::WA_TransparentForMouseEvents, !m_bTouches);
}

void RZRQSinglePicker::tellOwner(const QString& text) {
  if (delegate()) delegate()->setPickerSelected(text);
}

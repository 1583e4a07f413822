/*
 * Drives a wheel panel of one or two columns from row texts kept in the base class. The current
 * row has two sources: the wheels while the panel is up, and the stored row indices once it is
 * closed or closing. Turning a wheel writes its row into the stored index, and OK copies the
 * wheels once more before the owner is told, so a text read back by the owner matches what was on
 * screen.
 */
#include "trade/order_form/rzrq_single_picker.h"

#include "platform/ui/picker_view.h"

RZRQSinglePicker::RZRQSinglePicker(QWidget* parent) : TradePickerBase(Configuration{false, false}, parent) {}

void RZRQSinglePicker::setData(int column, const QStringList& contentArray) {
  QStringList rows;
  for (const QString& row : contentArray) {
    if (!row.isNull()) rows << row;
  }
  appendRows(column, rows);
  m_bTouches = !contentArray.isEmpty();
  if (CustomPickerView* panel = openPanel()) panel->picker()->setEnabled(m_bTouches);
}

void RZRQSinglePicker::setData(CVZStuffBaseStruct*) {
  reloadAllComponents();
}

QString RZRQSinglePicker::columnText(int column, int row) const {
  if (row < 0 || row >= rowCount(column)) return QString();
  return getValueOfSelRowInx(column, row);
}

CustomPickerView* RZRQSinglePicker::openPanel() const {
  CustomPickerView* panel = pickerView();
  return panel && panel->isShown() && !panel->isClosing() ? panel : nullptr;
}

void RZRQSinglePicker::tellBoth(const QString& first, const QString& second) {
  if (auto* pair = dynamic_cast<TradePickerPairOwner*>(delegate())) pair->setPickerSelected(first, second);
}

void RZRQSinglePicker::reloadAllComponents() {
  if (CustomPickerView* panel = openPanel()) {
    panel->reloadPicker();
    // The qualified call matters: this class's own getSelRowIdx would read the row off the wheel
    // just reloaded, and the remembered row would be lost.
    for (int c = 0; c < numOfComps(); ++c) panel->selectRow(TradePickerBase::getSelRowIdx(c), c, true);
  }
  if (numOfComps() < 1) return;
  const QString first = columnText(0, TradePickerBase::getSelRowIdx(0));
  if (numOfComps() == 1) {
    if (delegate()) delegate()->setPickerSelected(first);
    return;
  }
  tellBoth(first, columnText(1, getSelRowIdx(1)));
}

int RZRQSinglePicker::getSelRowIdx(int column) const {
  CustomPickerView* panel = openPanel();
  if (panel && column >= 0 && column < panel->picker()->numberOfComponents())
    return panel->picker()->selectedRowInComponent(column);
  return TradePickerBase::getSelRowIdx(column);
}

void RZRQSinglePicker::setHidden(bool hidden) {
  TradePickerBase::setHidden(hidden);
  // setData reaches only a panel that is already open, so the touch state is applied again when
  // one is shown.
  if (CustomPickerView* panel = hidden ? nullptr : pickerView()) panel->picker()->setEnabled(m_bTouches);
}

void RZRQSinglePicker::request(bool) {
  if (auto* owner = dynamic_cast<TradePickerRequestOwner*>(delegate())) owner->pickerRequest(false);
}

void RZRQSinglePicker::didSelectRow(VZPickerView*, int row, int component) {
  // Every column keeps its pick at once; the picker asks nothing when a row turns.
  setSelRowIdx(component, row);
}

void RZRQSinglePicker::pickDone(VZPickerView* picker) {
  const int columns = picker ? picker->numberOfComponents() : 0;
  const int row0 = columns > 0 ? picker->selectedRowInComponent(0) : -1;
  // With no picker, no columns or a first row outside the stored ones, the owner hears nothing,
  // but the panel still closes below.
  if (row0 >= 0 && row0 < storedRowCount()) {
    // The owner reads the chosen rows back while it hears them, as the panel showed them.
    for (int c = 0; c < columns; ++c) setSelRowIdx(c, picker->selectedRowInComponent(c));
    const QString first = getValueOfSelRowInx(0, row0);
    if (columns < 2)
      tellOwner(first);
    else
      tellBoth(first, columnText(1, picker->selectedRowInComponent(1)));
  }
  // Goes straight to CompView, so neither this class's setHidden nor TradePickerBase's runs on
  // closing.
  CompView::setHidden(true);
}

void RZRQSinglePicker::tellOwner(const QString& text) {
  if (delegate()) delegate()->setPickerSelected(text);
}

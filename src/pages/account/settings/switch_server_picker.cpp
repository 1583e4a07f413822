/*
 * Keeps the rows of all columns end to end in one string list and finds a row by adding the row
 * counts of the columns before it. The column count has to be set before onFinishInflate sizes the
 * arrays, and columns are loaded in ascending order after clearData, since loading appends.
 * Showing hands the stored rows to the panel; OK turns the panel's rows into one text for the
 * delegate and stores them, while a turn of column 0 is stored at once and sends the follow-up
 * request.
 */
#include "pages/account/settings/switch_server_picker.h"

#include "app/public_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "pages/account/settings/settings_rules.h"

SwitchServerPicker::SwitchServerPicker(QWidget* parent) : CompView(parent) {}

SwitchServerPicker::~SwitchServerPicker() {
  _delegate = nullptr;
  if (_pickerView) _pickerView->setDelegate(nullptr);
}

void SwitchServerPicker::onFinishInflate() {
  // Below one column both arrays stay empty, so rows stored later are ignored and loaded columns
  // get no row count.
  if (_numOfComps < 1) return;
  _aryOfRowCount.assign(static_cast<size_t>(_numOfComps), 0);
  _aryOfSelRowIdx.assign(static_cast<size_t>(_numOfComps), 0);
  arryPickerData.clear();
}

// The pieces go to the end of the shared list whatever the column number: A, B, C for column 0 and
// then X, Y for column 1 give A B C X Y with counts 3 and 2. A null text adds nothing and sets the
// count to 0.
void SwitchServerPicker::loadColumn(int column, const CVZString16* text, int maxRow) {
  const QStringList pieces = text ? VZPickerRowsOf(CopyVZStringToNsString(text), maxRow) : QStringList();
  arryPickerData.append(pieces);
  if (column >= 0 && column < static_cast<int>(_aryOfRowCount.size()))
    _aryOfRowCount[static_cast<size_t>(column)] = static_cast<int>(pieces.size());
}

void SwitchServerPicker::setData(int column, const CVZString16* text) {
  loadColumn(column, text, -1);
}

void SwitchServerPicker::setData(int column, const CVZString16* text, int maxRow) {
  loadColumn(column, text, maxRow);
  if (_pickerView && _pickerView->picker()) _pickerView->picker()->reloadComponent(column);
}

void SwitchServerPicker::clearData() {
  arryPickerData.clear();
}

void SwitchServerPicker::setSelRowIdx(int column, int row) {
  if (column < 0 || column >= static_cast<int>(_aryOfSelRowIdx.size())) return;
  _aryOfSelRowIdx[static_cast<size_t>(column)] = row;
}

int SwitchServerPicker::getSelRowIdx(int column) const {
  if (column < 0 || column >= static_cast<int>(_aryOfSelRowIdx.size())) return 0;
  return _aryOfSelRowIdx[static_cast<size_t>(column)];
}

// With counts 3 and 2, row 1 of column 1 is 1 + 3 = 4, the last of five. The bound is the end of
// the whole list, not of the column: row 3 of column 0 gives 3, column 1's first row, so
// choiceText compares the row with its column's count first.
int SwitchServerPicker::positionOf(int column, int row) const {
  if (column < 0 || column >= static_cast<int>(_aryOfRowCount.size()) || row < 0) return -1;
  int position = row;
  for (int c = 0; c < column; ++c) position += _aryOfRowCount[static_cast<size_t>(c)];
  return position < arryPickerData.size() ? position : -1;
}

QString SwitchServerPicker::getValueOfSelRowInx(int column, int row) const {
  const int position = positionOf(column, row);
  return position < 0 ? QString() : arryPickerData[position];
}

void SwitchServerPicker::setRowInxByValue(int column, const QString& value) {
  // The panel keeps its own selection; finding the row changes nothing shown.
  Q_UNUSED(column);
  Q_UNUSED(value);
}

void SwitchServerPicker::setData(CVZStuffBaseStruct*) {
  reloadAllComponents();
}

std::optional<QString> SwitchServerPicker::choiceText(int r0, std::optional<int> r1) const {
  if (r0 < 0 || r0 >= (_aryOfRowCount.empty() ? 0 : _aryOfRowCount[0])) return std::nullopt;
  const QString first = getValueOfSelRowInx(0, r0);
  if (positionOf(0, r0) < 0) return std::nullopt;
  std::optional<QString> second;
  // A second row outside its column does not fail the choice; the text is then made from column 0
  // alone.
  if (r1 && *r1 < (_aryOfRowCount.size() > 1 ? _aryOfRowCount[1] : 0) && positionOf(1, *r1) >= 0)
    second = getValueOfSelRowInx(1, *r1);
  return VZPickerChoiceText(first, second);
}

void SwitchServerPicker::tell(const QString& text) {
  if (_delegate) _delegate->setPickerSelected(text);
}

void SwitchServerPicker::reloadAllComponents() {
  const std::optional<int> r1 = _numOfComps >= 2 ? std::optional<int>(getSelRowIdx(1)) : std::nullopt;
  tell(choiceText(getSelRowIdx(0), r1).value_or(QString()));
}

void SwitchServerPicker::setPickerHidden(bool hidden) {
  if (hidden) {
    VZSetHidden(this, true);
    return;
  }
  // The screen frees a closed panel, so each show makes its own.
  if (!_pickerView) {
    _pickerView = new CustomPickerView(this);
    _pickerView->setDelegate(this);
  }
  for (int c = 0; c < _numOfComps; ++c) _pickerView->setSelcetRow(getSelRowIdx(c), c);
  _pickerView->show();
  VZSetHidden(this, false);
}

int SwitchServerPicker::numberOfRowsInComponent(VZPickerView*, int component) {
  if (component < 0 || component >= static_cast<int>(_aryOfRowCount.size())) return 0;
  return _aryOfRowCount[static_cast<size_t>(component)];
}

QString SwitchServerPicker::titleForRow(VZPickerView*, int row, int component) {
  return getValueOfSelRowInx(component, row);
}

void SwitchServerPicker::didSelectRow(VZPickerView*, int row, int component) {
  if (component != 0) return;
  // request reads the stored row, so the new one has to be stored before the call; it stays stored
  // even if Cancel follows.
  setSelRowIdx(0, row);
  request(false);
}

std::optional<QString> SwitchServerPicker::request(bool wait) {
  // The delegate's type is not related to CompView, hence the run-time cast; a delegate that is no
  // view leaves page and instance at 0.
  auto* owner = dynamic_cast<CompView*>(_delegate);
  const int instance = owner ? owner->getInstanceId() : 0;
  const int page = owner ? owner->getPageidWithGj() : 0;
  int type = 0;
  const std::optional<QString> text = VZSwitchServerRequest(page, instance, getSelRowIdx(0), &type);
  // Other pages have nothing to ask.
  if (!text) return std::nullopt;
  // units owns the UTF-16 text that data points into, so it has to live until the call returns;
  // length counts 16-bit units, not characters.
  std::u16string units = text->toStdU16String();
  auto* data = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  if (wait)
    QX_Middle_Public_Proxy::RequestWithWaitMode(type, 0, page, instance, data, length, nullptr, 0);
  else
    QX_Middle_Public_Proxy::RequestWithImmediate(type, 0, page, instance, data, length, nullptr, 0, 1);
  return text;
}

void SwitchServerPicker::pickDone(VZPickerView* picker) {
  if (_numOfComps >= 2 && picker) {
    const int r0 = picker->selectedRowInComponent(0);
    const int r1 = picker->selectedRowInComponent(1);
    // The sum is column 1's position in the shared list. An empty column 1 passes too, and the
    // choice is then column 0's text.
    const bool inRows =
        _aryOfRowCount.size() < 2 || _aryOfRowCount[1] == 0 || r1 + _aryOfRowCount[0] < arryPickerData.size();
    if (const std::optional<QString> text = inRows ? choiceText(r0, r1) : std::nullopt) {
      // The delegate is told before the rows are stored, so getSelRowIdx still gives the old rows
      // during its call.
      tell(*text);
      for (int c = 0; c < _numOfComps; ++c) setSelRowIdx(c, picker->selectedRowInComponent(c));
    }
  } else if (_numOfComps == 1 && picker) {
    const int r0 = picker->selectedRowInComponent(0);
    if (const std::optional<QString> text = choiceText(r0, std::nullopt)) {
      tell(*text);
      setSelRowIdx(0, r0);
    }
  }
  VZSetHidden(this, true);
}

void SwitchServerPicker::pickCancel(VZPickerView*) {
  VZSetHidden(this, true);
}

/*
 * Holds the rows of a picker's columns end to end in one flat list, with a count per column to
 * find where each begins, and turns the chosen rows into the owner's text. The column count must
 * be set before onFinishInflate, which sizes the counts and the selection. Refilling means
 * clearData and then each column in order from 0. Unhiding opens a panel that reads its rows from
 * here; Done hands the text to the owner through tellOwner and stores the rows, while a move of
 * the first column is stored and requested straight away.
 */
#include "trade/kit/trade_picker.h"

#include <algorithm>

#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "trade/kit/trade_request.h"

namespace {

constexpr unsigned short kLineFeed[] = {u'\n'};
constexpr char kTypeCaption[] = "帐户类型(%1)";

// The picked row of a lookup, with or without the device-info line at the end; the login's lookup names
// its reqctrl after the pair.
VZRequestText LookupRequest(int instance, int requestId, int ctrl, int row, std::optional<int> reqctrl,
                            bool deviceLine) {
  VZRequestText text(instance, requestId);
  text.reqtype(kTradeReqTypeValueChanged).controls({{ctrl, QString::number(row)}});
  if (reqctrl) text.reqctrl(*reqctrl);
  if (deviceLine) text.lines(VZTradeDeviceLine());
  return text;
}

QStringList Lines(const CVZString16& text) {
  CVZArrayPtr<CVZString16> parts;
  text.SplitString(parts, kLineFeed, 1, kTradePickerMaxSplit);
  QStringList lines;
  for (int i = 0; i < parts.GetSize(); ++i) {
    const CVZString16* part = parts.GetAt(i);
    const QString line = part ? CopyVZStringToNsString(part) : QString();
    // Empty pieces are skipped, so "A\n\nB" gives two rows and row numbers count only the lines
    // kept.
    if (!line.isEmpty()) lines << line;
  }
  // The array holds pointers, so the pieces are released only after their text has been copied
  // into lines.
  parts.DestroyAll();
  return lines;
}

}  // namespace

TradePickerBase::TradePickerBase(Configuration configuration, QWidget* parent)
    : CompView(parent), m_configuration(configuration) {}

void TradePickerBase::onFinishInflate() {
  arryPickerData.clear();
  _aryOfRowCount.clear();
  _aryOfSelRowIdx.clear();
  if (_numOfComps >= 1) {
    // Each column starts with no rows and with row 0 selected.
    _aryOfRowCount.fill(0, _numOfComps);
    _aryOfSelRowIdx.fill(0, _numOfComps);
  }
}

void TradePickerBase::clearData() {
  // Only the rows go; the counts and the selection keep their old values until they are set again.
  arryPickerData.clear();
}

void TradePickerBase::setData(int column, const CVZString16* text, int maxRow) {
  QStringList lines = text ? Lines(*text) : QStringList();
  // A negative maxRow means no cap.
  if (maxRow >= 0 && lines.size() > maxRow) lines = lines.mid(0, maxRow);
  // The rows go to the end whatever column says, and column only picks the count to update.
  // Filling column 1 before column 0 would therefore make columnStart point at the wrong rows.
  arryPickerData << lines;
  if (hasArrays() && column >= 0 && column < _numOfComps)
    _aryOfRowCount[column] = static_cast<int>(lines.size());
  if (_pickerView) _pickerView->reloadPickerComponent(column);
}

void TradePickerBase::setData(int column, const CVZString16* text) {
  // A null text still counts as an empty column, which resets its count to 0. Unlike the overload
  // with maxRow, this one does not reload an open panel.
  QStringList lines = text ? Lines(*text) : QStringList();
  arryPickerData << lines;
  if (hasArrays() && column >= 0 && column < _numOfComps)
    _aryOfRowCount[column] = static_cast<int>(lines.size());
}

void TradePickerBase::appendRows(int column, const QStringList& rows) {
  arryPickerData << rows;
  if (hasArrays() && column >= 0 && column < _numOfComps)
    _aryOfRowCount[column] = static_cast<int>(rows.size());
}

void TradePickerBase::setData(CVZStuffBaseStruct*) {
  // The structure is not read; the call only sends the owner the text of the current selection.
  reloadAllComponents();
}

int TradePickerBase::rowCount(int column) const {
  return hasArrays() && column >= 0 && column < _numOfComps ? _aryOfRowCount[column] : 0;
}

int TradePickerBase::columnStart(int column) const {
  int start = 0;
  // With counts 3 and 2, column 1 starts at 3.
  for (int c = 0; c < column && c < _aryOfRowCount.size(); ++c) start += _aryOfRowCount[c];
  return start;
}

QString TradePickerBase::getValueOfSelRowInx(int column, int row) const {
  if (!hasArrays() || column < 0 || row < 0) return QString();
  // The bound below is the whole list's, not the column's, so a row past its column's end can land
  // in the next column; selectionText checks rowCount first for that reason.
  const int at = columnStart(column) + row;
  return at < arryPickerData.size() ? arryPickerData[at] : QString();
}

QString TradePickerBase::selectionText(int row0, int row1) const {
  if (row0 < 0 || row0 >= rowCount(0)) return QString();
  QString text = getValueOfSelRowInx(0, row0);
  // A bad first row empties the whole text, but a bad second row only leaves out the type. From a
  // type row "1AB" the caption takes "AB".
  if (_numOfComps == 2 && row1 >= 0 && row1 < rowCount(1)) {
    const QString type = getValueOfSelRowInx(1, row1);
    // The type's title less its first character (its row mark); a one-character title whole.
    if (!type.isEmpty())
      text += QString::fromUtf8(kTradePickerTypeMark) +
              QString::fromUtf8(kTypeCaption).arg(type.size() > 1 ? type.mid(1) : type);
  }
  return text;
}

void TradePickerBase::reloadAllComponents() {
  if (!_delegate) return;
  // The -1 stands for no second column and makes selectionText skip the type.
  const int row1 = _numOfComps == 2 ? getSelRowIdx(1) : -1;
  _delegate->setPickerSelected(selectionText(getSelRowIdx(0), row1));
}

void TradePickerBase::setSelRowIdx(int column, int row) {
  if (hasArrays() && column >= 0 && column < _numOfComps) _aryOfSelRowIdx[column] = row;
}

int TradePickerBase::getSelRowIdx(int column) const {
  return hasArrays() && column >= 0 && column < _numOfComps ? _aryOfSelRowIdx[column] : 0;
}

void TradePickerBase::setRowInxByValue(int column, const QString& title) {
  if (!hasArrays() || column < 0 || column >= _numOfComps) return;
  const qsizetype at = arryPickerData.indexOf(title);
  if (at < 0) return;
  // The match is a place in the flat list, and taking off the column's start makes it a row: with
  // counts 3 and 2, place 4 is row 1 of column 1.
  selectRow(static_cast<int>(at) - columnStart(column), column, true);
}

void TradePickerBase::selectRow(int row, int column, bool animated) {
  if (_pickerView) _pickerView->selectRow(row, column, animated);
}

void TradePickerBase::setHidden(bool hidden) {
  if (!hidden) {
    // The screen holds the panel while it is up and frees it once it has closed.
    auto* panel = new CustomPickerView(this);
    panel->setDelegate(this);
    // Each opening makes a new panel, so the stored rows are put back on its wheels before it
    // shows.
    for (int c = 0; c < _numOfComps && hasArrays(); ++c) panel->setSelcetRow(_aryOfSelRowIdx[c], c);
    _pickerView = panel;
    panel->show();
  }
  CompView::setHidden(hidden);
}

void TradePickerBase::request(bool wait) {
  auto* owner = dynamic_cast<CompView*>(_delegate);
  // A delegate that is null or no CompView leaves both the instance and the page at 0.
  const int instance = owner ? owner->getInstanceId() : 0;
  const int pageId = owner ? owner->getPageidWithGj() : 0;
  const int row = getSelRowIdx(0);
  const bool line = m_configuration.bDeviceLine;
  if (pageId == kPageTradeLogin) {
    VZSendTradeText(kTradeRequestPlain, pageId, instance, wait,
                    LookupRequest(instance, kRequestIdTradeBranchLookup, kTradeCtrlBranch, row,
                                  kTradeReqCtrlBranchLookup, line));
    return;
  }
  // Besides the login, only the two transfer pages look anything up; on other pages a pick sends
  // nothing.
  if (pageId != kPageBankToSec && pageId != kPageSecToBank) return;
  const bool toSecurities = pageId == kPageBankToSec;
  const int id = toSecurities ? kRequestIdBankToSecurities : kRequestIdSecuritiesToBank;
  const int ctrl = toSecurities ? kTradeCtrlBankInRow : kTradeCtrlBankOutRow;
  VZSendTradeText(kTradeRequestBusiness, pageId, instance, wait,
                  LookupRequest(instance, id, ctrl, row, std::nullopt, line));
}

int TradePickerBase::numberOfComponentsInPickerView(VZPickerView*) {
  return _numOfComps;
}

int TradePickerBase::numberOfRowsInComponent(VZPickerView*, int component) {
  return rowCount(component);
}

QString TradePickerBase::titleForRow(VZPickerView*, int row, int component) {
  return getValueOfSelRowInx(component, row);
}

void TradePickerBase::didSelectRow(VZPickerView*, int row, int component) {
  // Only the first column commits at once: its rows decide the others'.
  if (component != 0) return;
  setSelRowIdx(0, row);
  request(false);
}

void TradePickerBase::pickDone(VZPickerView* picker) {
  if (!picker) return;
  const int row0 = picker->numberOfComponents() > 0 ? picker->selectedRowInComponent(0) : -1;
  bool inData = false;
  QString text;
  if (_numOfComps == 2 && picker->numberOfComponents() > 1) {
    const int row1 = picker->selectedRowInComponent(1);
    // The second column begins after the first one's rows: with counts 3 and 2, row 1 is place 3 +
    // 1 = 4, which is below 5 and so accepted.
    inData = row0 >= 0 && row1 >= 0 && rowCount(0) + row1 < arryPickerData.size();
    if (inData) text = selectionText(row0, row1);
  } else if (_numOfComps == 1) {
    inData = row0 >= 0 && row0 < arryPickerData.size();
    if (inData) text = arryPickerData[row0];
  }
  if (inData) {
    // The owner is told before the rows are stored, so a getSelRowIdx call made from within
    // setPickerSelected can still return the former row.
    tellOwner(text);
    // The panel and this picker may differ in columns, so only those both have are copied.
    const int shared = std::min(picker->numberOfComponents(), _numOfComps);
    for (int c = 0; c < shared; ++c) setSelRowIdx(c, picker->selectedRowInComponent(c));
  }
  CompView::setHidden(true);
}

void TradePickerBase::pickCancel(VZPickerView*) {
  // Cancelling does not bring back the former first-column row, which didSelectRow has already
  // stored and requested.
  CompView::setHidden(true);
}

SinglePicker::SinglePicker(QWidget* parent) : TradePickerBase(Configuration{true, true}, parent) {}

void SinglePicker::tellOwner(const QString& text) {
  if (delegate()) delegate()->setPickerSelected(text);
}

ChoicePicker::ChoicePicker(QWidget* parent) : TradePickerBase(Configuration{false, false}, parent) {}

// Does nothing, so this picker's wheels cannot be moved from code this way.
void ChoicePicker::selectRow(int, int, bool) {}

void ChoicePicker::tellOwner(const QString& text) {
  // The picker passes itself along, so an owner with several of them can tell which one answered.
  if (delegate()) delegate()->setPickerSelected(text, this);
}

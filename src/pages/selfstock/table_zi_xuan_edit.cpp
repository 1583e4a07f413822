/*
 * Lets the user reorder and delete stocks locally and sends the result as one whole list. The
 * received names and codes stay as they came, while order and marked in m_list hold indexes into
 * them, so a move or deletion changes only indexes. An appearance requests the list, setData loads
 * it, and table callbacks edit it. onFinishCommit, reached by the delete button, by done and by
 * leaving the page, turns the order into text and sends it once the entire list is known.
 */
#include "pages/selfstock/table_zi_xuan_edit.h"

#include <QLabel>

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "pages/selfstock/table_zi_xuan.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "ui/look.h"
#include "ui/page_view.h"

namespace {

constexpr const char* kTableZiXuanEditSegment = "default";
constexpr double kCellWidth = 320;
// Added to the table's height on screens of at least kVZTallScreenHeight.
constexpr double kTallScreenExtra = 88;
const QColor kDeleteOffTitle(Qt::darkGray);

// present tells a missing column from one with no rows. A null entry becomes an empty string
// instead of being skipped, so that names and codes keep matching by position.
QStringList Column(CVZStuffTableStruct* table, int dataId, bool* present) {
  QStringList out;
  *present = false;
  auto* texts = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(dataId) : nullptr;
  if (!column) return out;
  *present = true;
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZString16* s = column->GetAt(i);
    out << (s && s->Ptr() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength())
                          : QString(""));
  }
  return out;
}

QLabel* TableZiXuanEditCellLabel(QWidget* parent, const QRectF& frame) {
  auto* label = new QLabel(parent);
  label->setGeometry(frame.toRect());
  label->setStyleSheet(QStringLiteral("color: black; font-size: 15px; background: transparent;"));
  return label;
}

}  // namespace

// Gives an empty string if the text can't be built, and send() then sends nothing.
QString VZZiXuanEditRequestText(int instanceId, int rowCount) {
  return VZRequestText(instanceId, kRequestIdSelfStockCodes)
      .line("startrow", 0)
      .line("rowcount", rowCount)
      .text()
      .value_or(QString());
}

// An emptied list is expressed by leaving out the selfstock line, so listText's single blank isn't
// used in that case.
QString VZZiXuanCommitText(int instanceId, const QString& listText, bool empty) {
  VZRequestText text = VZRequestText(instanceId, kRequestIdSelfStockCodes).reqctrl(kVZSelfStockCommitCtrl);
  if (!empty) text.line("selfstock", listText);
  return text.text().value_or(QString());
}

// ---- VZZiXuanEditList

void VZZiXuanEditList::load(const QStringList& newNames, const QStringList& newCodes) {
  // Starts with order 0, 1, 2 and so on, the state that orderChanged compares with; marks of the
  // former list are dropped because their indexes would point at other stocks.
  names = newNames;
  codes = newCodes;
  order.clear();
  for (int i = 0; i < names.size(); ++i) order << i;
  marked.clear();
}

void VZZiXuanEditList::clear() {
  names.clear();
  codes.clear();
  order.clear();
  marked.clear();
}

// to is the position after the removal: moving 0 to 2 in order 0, 1, 2 gives 1, 2, 0. Positions
// out of range leave the list as it is.
void VZZiXuanEditList::move(int from, int to) {
  if (from == to || from < 0 || from >= order.size() || to < 0 || to >= order.size()) return;
  const int moved = order.at(from);
  order.removeAt(from);
  order.insert(to, moved);
  // Marks belong to stocks, not to positions, so a moved stock stays marked; the list is only
  // rebuilt to follow the new order.
  QList<int> kept;
  for (int s : order)
    if (marked.contains(s)) kept << s;
  marked = kept;
}

// Takes a position in the shown order but stores the stock's index. Returns the new state, and
// false as well for a position out of range.
bool VZZiXuanEditList::toggle(int position) {
  if (position < 0 || position >= order.size()) return false;
  const int s = order.at(position);
  if (marked.contains(s)) {
    marked.removeAll(s);
    return false;
  }
  marked << s;
  return true;
}

// Only order shrinks; names and codes keep their entries, as removing them would shift what the
// remaining indexes refer to.
void VZZiXuanEditList::removeMarked() {
  for (int s : marked) order.removeAll(s);
  marked.clear();
}

// Finds moves and gaps, but not stocks cut from the end: order 0, 1 left from 0, 1, 2 counts as
// unchanged. Deletions therefore need _bSelfCodeChanged set separately.
bool VZZiXuanEditList::orderChanged() const {
  for (int p = 0; p < order.size(); ++p)
    if (order.at(p) != p) return true;
  return false;
}

// Each code is followed by a bar, the last one too: codes 000001 and 600000 in order 1, 0 give
// 600000|000001|.
QString VZZiXuanEditList::listText() const {
  QString text;
  for (int s : order)
    if (s >= 0 && s < codes.size()) text += codes.at(s) + QLatin1Char('|');
  return text.isEmpty() ? QStringLiteral(" ") : text;
}

// ---- TableCellZixuanEdit

TableCellZixuanEdit::TableCellZixuanEdit(QWidget* parent) : VZTableViewCell(parent) {
  setReuseIdentifier(QString::fromLatin1(kVZZiXuanEditCellId));
  setFrame(QRectF(0, 0, kCellWidth, kVZRowHeight));
  QWidget* host = contentView() ? static_cast<QWidget*>(contentView()) : this;
  m_stockName = TableZiXuanEditCellLabel(host, QRectF(45, 10, 85, 21));
  m_stockCode = TableZiXuanEditCellLabel(host, QRectF(160, 10, 60, 21));
}

void TableCellZixuanEdit::setForDeleting(bool marked) {
  m_bSelected = marked;
  // The mark view is made on first use and then kept with the cell, so a reused cell only changes
  // its picture.
  if (!m_mark) {
    QWidget* host = contentView() ? static_cast<QWidget*>(contentView()) : this;
    m_mark = new VZImageView(host);
    m_mark->setTag(kVZZiXuanEditMarkTag);
    m_mark->setFrame(QRectF(10, 10, 27, 27));
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt doesn't show a child added to a parent that is already visible, so it has to be shown
    // explicitly.
    m_mark->show();
  }
  m_mark->setImage(UIImagePlus::imageNamed(QString::fromLatin1(marked ? "selected.png" : "notselected.png")));
  m_mark->raise();
}

// ---- TableZiXuanEdit

TableZiXuanEdit::TableZiXuanEdit(QWidget* parent) : CompView(parent) {}

TableZiXuanEdit::TableZiXuanEdit(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

// Child widgets are deleted by the QWidget base destructor, after this class's part is gone;
// detaching keeps the table from calling back into it.
TableZiXuanEdit::~TableZiXuanEdit() {
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
}

// Outlets already set are kept, the others are looked up by name, and the table falls back to the
// first one among the children. Without a table or button the matching wiring is skipped.
void TableZiXuanEdit::awakeFromNib(const VZNib& nib) {
  if (!_propertyLabel) _propertyLabel = nib.Find<QLabel>(QStringLiteral("_propertyLabel"));
  if (!_tableView) _tableView = nib.Find<VZTableView>(QStringLiteral("_tableView"));
  if (!_deleteButton) _deleteButton = nib.Find<VZButton>(QStringLiteral("_deleteButton"));
  if (!_tableView) _tableView = findChild<VZTableView*>();
  if (_tableView) {
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
  }
  if (_deleteButton) connect(_deleteButton, &VZButton::clicked, this, &TableZiXuanEdit::deleteStock);
}

// The row count comes from the label's tag, then from its text, then from 40: tag 0 with text 60
// gives 60. This should run once per view, as each run on a tall screen enlarges the table again.
void TableZiXuanEdit::onFinishInflate() {
  _rows = _propertyLabel ? VZTag(_propertyLabel) : 0;
  if (_rows < 1 && _propertyLabel) _rows = _propertyLabel->text().toInt();
  if (_rows < 1) _rows = 40;
  setUpDeleteButton();
  if (VZMainScreen::bounds().height() >= kVZTallScreenHeight && _tableView) {
    QRectF f = _tableView->frame();
    f.setHeight(f.height() + kTallScreenExtra);
    _tableView->setFrame(f);
  }
}

void TableZiXuanEdit::setUpDeleteButton() {
  if (!_deleteButton) return;
  _deleteButton->raise();
  changeDeleteBtnStatus();
}

// Has to be called after each change of marked, since the button follows it only through this
// method. Half the picture's size is used as the caps, so 20 by 10 gives 10 and 5.
void TableZiXuanEdit::changeDeleteBtnStatus() {
  if (!_deleteButton) return;
  const bool on = !m_list.marked.isEmpty();
  const VZImage image =
      UIImagePlus::imageNamed(QString::fromLatin1(on ? "btn_delete_abled.png" : "btn_delete_disabled.png"));
  const QSizeF size = image.size();
  _deleteButton->setBackgroundImage(image.stretchableImage(int(size.width() / 2), int(size.height() / 2)),
                                    VZControlState::Normal);
  _deleteButton->setTitleColor(on ? QColor(Qt::white) : kDeleteOffTitle, VZControlState::Normal);
  _deleteButton->setEnabled(on);
}

// The id is fixed, and the same constant is used for sending and for unregistering, so these must
// change together.
unsigned short TableZiXuanEdit::getInstanceId() {
  _instanceId = kInstanceSelfStockCodes;
  return _instanceId;
}

// The length is in 16-bit units, not bytes. wait picks the request mode: the first fetch of an
// appearance waits, while commits and the fetch of the rest don't.
void TableZiXuanEdit::send(const QString& text, bool wait) {
  if (text.isEmpty()) return;
  std::u16string units = text.toStdU16String();
  auto* data = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  if (wait) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, getPageId(), kInstanceSelfStockCodes, data, length,
                                                nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, getPageId(), kInstanceSelfStockCodes, data, length,
                                                 nullptr, 0, 1);
  }
}

void TableZiXuanEdit::requestData(bool wait) {
  // Remembered so that setData can tell whether the total exceeds what was asked for.
  m_nAsked = _rows;
  send(VZZiXuanEditRequestText(kInstanceSelfStockCodes, _rows), wait);
}

void TableZiXuanEdit::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTableData()) {
    reloadData();
    return;
  }
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  bool hasNames = false, hasCodes = false;
  const QStringList names = Column(table, kDataIdName, &hasNames);
  const QStringList codes = Column(table, kDataIdCode, &hasCodes);
  // Codes without names can't be shown, so the list held so far stays and is only redrawn.
  if (hasCodes && !hasNames) {
    reloadData();
    return;
  }
  // A new list is the new starting point: local changes no longer count, and the same commit text
  // may be sent again.
  _bSelfCodeChanged = false;
  _bRowFromIndexAry = false;
  m_sentCommit.clear();
  _totalRow = static_cast<int>(names.size());
  if (auto* extras = table->GetExIntText())
    if (const long* total = extras->FindObj(kDataIdTotalRows)) _totalRow = static_cast<int>(*total);
  m_list.load(names, codes);
  changeDeleteBtnStatus();
  reloadData();
  // A commit stores a whole order: a list longer than the page asked for is fetched whole first.
  if (!isWhole() && _totalRow > m_nAsked) {
    m_nAsked = _totalRow;
    send(VZZiXuanEditRequestText(kInstanceSelfStockCodes, _totalRow), false);
  }
}

void TableZiXuanEdit::checkRowIndexAry() {
  if (m_list.orderChanged()) _bSelfCodeChanged = true;
}

// Returns true only if this call sent something. Marks left over are cleared in any case, so
// marking without pressing delete removes nothing.
bool TableZiXuanEdit::onFinishCommit() {
  checkRowIndexAry();
  bool sent = false;
  if (_bSelfCodeChanged) {
    const QString text =
        VZZiXuanCommitText(kInstanceSelfStockCodes, m_list.listText(), m_list.order.isEmpty());
    if (!isWhole()) {
      // The rest of the list has not come: an order of part of it would drop the others on the server.
      Fun_Vz_Trace_ToFile("self-selected editor: %d of %d stocks known, the order is not sent",
                          static_cast<int>(m_list.names.size()), _totalRow);
    } else if (text != m_sentCommit) {
      // Tells TableZiXuan::didAppear to start again at the first row.
      QX_Setting_Vars_Proxy::SetVariableValue(kVZChangedSelfStock, 1, kTableZiXuanEditSegment);
      send(text, false);
      m_sentCommit = text;
      sent = true;
    }
    _bSelfCodeChanged = false;
  }
  if (!m_list.marked.isEmpty()) {
    m_list.marked.clear();
    changeDeleteBtnStatus();
  }
  return sent;
}

// Editing mode brings the rows' moving, and selection has to be allowed in it explicitly, as
// marking relies on taps.
void TableZiXuanEdit::reloadData() {
  for (VZTableView* table : findChildren<VZTableView*>()) {
    table->reloadData();
    table->setAllowsSelectionDuringEditing(true);
    table->setEditing(true);
  }
}

void TableZiXuanEdit::willAppear() {
  for (VZTableView* table : findChildren<VZTableView*>()) table->setContentOffset(QPointF(0, 0), false);
  requestData(true);
}

// Leaving by any way commits, so a reorder is sent even if done was not pressed.
void TableZiXuanEdit::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(kInstanceSelfStockCodes);
  onFinishCommit();
}

// onFinishCommit has cleared the marks by now; this redraws the rows without them.
void TableZiXuanEdit::didDisappear() {
  reloadData();
}

// Count and cell lookup both follow _bRowFromIndexAry. Until the first move or deletion the rows
// are the received ones.
int TableZiXuanEdit::numberOfRowsInSection(VZTableView*, int) {
  return static_cast<int>(_bRowFromIndexAry ? m_list.order.size() : m_list.names.size());
}

VZTableViewCell* TableZiXuanEdit::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  auto* cell = qobject_cast<TableCellZixuanEdit*>(
      table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZZiXuanEditCellId)));
  if (!cell) cell = new TableCellZixuanEdit;
  const int p = indexPath.row;
  const bool inOrder = p >= 0 && p < m_list.order.size();
  // s is the stock behind row p. After moving the first of three stocks to the end, order is 1, 2,
  // 0 and row 0 shows the stock with index 1.
  const int s = inOrder ? m_list.order.at(p) : p;
  cell->setForDeleting(inOrder && m_list.isMarked(s));
  const int shown = _bRowFromIndexAry && inOrder ? s : p;
  if (shown >= 0 && shown < m_list.names.size() && shown < m_list.codes.size()) {
    cell->setTag(shown);
    cell->stockName()->setText(m_list.names.at(shown));
    cell->stockCode()->setText(m_list.codes.at(shown));
  } else {
    cell->stockName()->clear();
    cell->stockCode()->clear();
  }
  return cell;
}

// Rows get no editing control of their own, because deletion runs through the marks and the delete
// button.
VZTableViewCellEditingStyle TableZiXuanEdit::editingStyleForRowAtIndexPath(VZTableView*, const VZIndexPath&) {
  return VZTableViewCellEditingStyle::None;
}

void TableZiXuanEdit::moveRowAtIndexPath(VZTableView*, const VZIndexPath& from, const VZIndexPath& to) {
  if (from.row == to.row) return;
  m_list.move(from.row, to.row);
  _bRowFromIndexAry = true;
}

void TableZiXuanEdit::commitEditingStyle(VZTableView* table, VZTableViewCellEditingStyle,
                                         const VZIndexPath& at) {
  if (at.row < 0 || at.row >= m_list.order.size()) return;
  const int s = m_list.order.at(at.row);
  m_list.order.removeAt(at.row);
  m_list.marked.removeAll(s);
  // Set here because orderChanged can't see the removal of a last row.
  _bSelfCodeChanged = true;
  _bRowFromIndexAry = true;
  if (table) table->reloadData();
}

void TableZiXuanEdit::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int p = indexPath.row;
  if (p < 0 || p >= m_list.order.size()) return;
  const bool marked = m_list.toggle(p);
  if (auto* cell =
          table ? qobject_cast<TableCellZixuanEdit*>(table->cellForRowAtIndexPath(indexPath)) : nullptr)
    cell->setForDeleting(marked);
  // The mark picture shows the state, so the table's own selection is dropped.
  if (table) table->deselectRowAtIndexPath(indexPath);
  changeDeleteBtnStatus();
  // Raised while marking, since deleteStock relies on it to commit a deletion at the end of the
  // list. Taking the mark off again doesn't lower it.
  if (!m_list.marked.isEmpty()) _bSelfCodeChanged = true;
}

// The marked stocks must leave the order before onFinishCommit builds the text from it.
void TableZiXuanEdit::deleteStock() {
  m_list.removeMarked();
  _bRowFromIndexAry = true;
  onFinishCommit();
  // Needed here because removeMarked has already emptied the marks, so onFinishCommit skips its
  // own button update.
  changeDeleteBtnStatus();
  reloadData();
}

// Commits before any page is closed. Without page data the editor counts as not being a pop-up and
// goes back one page.
void TableZiXuanEdit::done() {
  QX_Middle_Public_Proxy::AddActionObj(sender() ? sender()->property("tag").toInt() : 0);
  onFinishCommit();
  // Opened in the tab's own stack (not as a pop-up) the editor is left by going back.
  const bool popUp =
      _pageData && _pageData->value(QString::fromLatin1(kVZPageParamPopUp)).toString() == "YES";
  QX_UI_Public_Proxy::ClosePopPages();
  if (!popUp) QX_UI_Public_Proxy::GoBack();
}

// back_pageid names the list page, not this editor.
void TableZiXuanEdit::add() {
  QX_Middle_Public_Proxy::AddActionObj(sender() ? sender()->property("tag").toInt() : 0);
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(
      kPageStockSearchAdd, {{QStringLiteral("back_pageid"), QString::number(kPageSelfStockList)}});
}

/*
 * Keeps a page of numeric parameters in step with a table and a store. setDefaults holds the
 * untouched lists; loadParam copies them into _sections and _rows and lays the stored values over
 * them, and the table reads both lists through the data source methods. An edit goes from the text
 * field through valueChange into _rows, which willDisappear hands to the store. The section counts
 * must add up to the length of _rows, because realRow uses them to turn a table position into an
 * index.
 */
#include "pages/kline/settings/table_curve_param.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "kit/vz_trace.h"
#include "pages/kline/settings/curve_param_cell.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "ui/look.h"

namespace {

const QColor kPageBackground(kVZPageGround);
const QColor kSectionText(76, 86, 108);
constexpr double kRoundedRadius = 10.0;

// saveParam uses this to tell a number from a missing or non-numeric entry, which QVariant::toInt
// would turn into a plain 0.
bool IsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The mask is cut for the view's present size and does not follow a later resize, so a view that
// grows needs another call.
void VZRoundCorners(QWidget* view, double radius) {
  if (!view) return;
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(view->size())), radius, radius);
  view->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

QVariantMap VZParamSection(const QString& header, int count, const QString& footer) {
  return {{kParamHeader, header}, {kParamCount, count}, {kParamFooter, footer}};
}

QVariantMap VZParamRow(const QString& name, int value, const QString& units, int min, int max) {
  return {{kParamName, name}, {kParamValue, value}, {kParamUnits, units}, {kParamMin, min}, {kParamMax, max}};
}

TableCurveParam::TableCurveParam(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}
TableCurveParam::TableCurveParam(QWidget* parent) : CompView(parent) {}

// Detaches a table that may outlive the page, so that it keeps no pointer to a destroyed data
// source or delegate.
TableCurveParam::~TableCurveParam() {
  setTable(nullptr);
}

void TableCurveParam::awakeFromNib(const VZNib& nib) {
  setTable(nib.Find<VZTableView>(QStringLiteral("table")));
  VZBarButtonItem* button = nib.Find<VZBarButtonItem>(QStringLiteral("rightButton"));
  if (!button) button = nib.Find<VZBarButtonItem>(QStringLiteral("rightBarButtonItem"));
  if (!button)
    if (auto* item = nib.Find<VZNavigationItem>(QStringLiteral("_titleItem")))
      button = item->rightBarButtonItem();
  setRightButton(button);
}

// The old table is detached before the new one is attached, so a replaced table no longer asks
// this page for rows.
void TableCurveParam::setTable(VZTableView* table) {
  if (_table == table) return;
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
  _table = table;
  if (_table) {
    _table->setDataSource(this);
    _table->setDelegate(this);
  }
}

// Dropping the old connection first keeps a button that is set twice from firing twice. The lambda
// calls the virtual setDefaultParam, so a subclass's override runs.
void TableCurveParam::setRightButton(VZBarButtonItem* button) {
  if (_rightButton) disconnect(_rightButton, nullptr, this, nullptr);
  _rightButton = button;
  if (_rightButton) connect(_rightButton, &VZBarButtonItem::triggered, this, [this] { setDefaultParam(); });
}

bool TableCurveParam::isRestoreEnabled() const {
  return _rightButton && !_rightButton->testAttribute(Qt::WA_Disabled);
}

void TableCurveParam::setRightButtonEnabled(bool on) {
  if (_rightButton) _rightButton->setEnabled(on);
}

void TableCurveParam::setDefaults(int techType, const QVariantList& sections, const QVariantList& rows) {
  _techType = techType;
  _sectionsDefault = sections;
  _rowsDefault = rows;
}

void TableCurveParam::onFinishInflate() {
  setDefaults(0, {VZParamSection(QStringLiteral("表头"), 1, QStringLiteral("表尾"))},
              {VZParamRow(QStringLiteral("long"), 5, QStringLiteral("tao"), 1, 10)});
}

// loadParam has to run before reloadData, because the table takes its counts and values from the
// lists it fills.
void TableCurveParam::willAppear() {
  CompView::willAppear();
  setRightButtonEnabled(loadParam());
  adjustStyle();
  if (_table) _table->reloadData();
  if (VZScrollView* scroll = scrollSuperview()) scroll->setContentOffset(QPointF(0, 0), false);
}

void TableCurveParam::willDisappear() {
  CompView::willDisappear();
  // Typed text must reach _rows before saveParam reads them, or an edit still open in a field
  // would be missing from the save.
  readTextValue();
  saveParam();
}

QList<int> TableCurveParam::values() const {
  QList<int> values;
  for (const QVariant& row : _rows) values.append(row.toMap().value(kParamValue).toInt());
  return values;
}

VZScrollView* TableCurveParam::scrollSuperview() const {
  return qobject_cast<VZScrollView*>(parentWidget());
}

// Starts from fresh copies of the defaults, so edits from an earlier showing do not linger. When
// the counts match, values go to rows by index: defaults 5, 10 and stored 5, 12 change the second
// row and give true. With nothing stored the defaults stay and the result is false.
bool TableCurveParam::loadParam() {
  _sections = _sectionsDefault;
  _rows = _rowsDefault;
  const std::optional<QList<int>> stored =
      QX_Middle_Public_Proxy::GetCurveParams(static_cast<ECurveTechType>(_techType));
  if (!stored) return false;
  if (stored->size() == _rows.size()) {
    bool changed = false;
    for (int i = 0; i < _rows.size(); ++i) {
      QVariantMap row = _rows[i].toMap();
      if (row.value(kParamValue).toInt() == stored->at(i)) continue;
      row.insert(kParamValue, stored->at(i));
      _rows[i] = row;
      changed = true;
    }
    return changed;
  }
  // Only a page of one section (the line pages) takes another number of values.
  if (_sectionsDefault.size() != 1) return false;
  // The first default row lends its name, units and range to each stored value. Defaults 5, 10 and
  // stored 5, 10, 20 give a count of 3 and three rows; an empty stored list gives a count of 0 and
  // no rows.
  QVariantMap section = _sectionsDefault.first().toMap();
  section.insert(kParamCount, static_cast<int>(stored->size()));
  _sections = {section};
  _rows.clear();
  const QVariantMap first = _rowsDefault.value(0).toMap();
  for (int value : *stored) {
    QVariantMap row = first;
    row.insert(kParamValue, value);
    _rows.append(row);
  }
  return true;
}

// A skipped entry leaves the list shorter than _rows, and the function returns before calling the
// store. Loading matches values to rows by position, so a gap would shift the later values onto
// the wrong rows.
bool TableCurveParam::saveParam() {
  QVariantList list;
  for (const QVariant& entry : _rows) {
    if (entry.typeId() != QMetaType::QVariantMap) continue;
    const QVariant value = entry.toMap().value(kParamValue);
    if (IsNumber(value)) list.append(value.toInt());
  }
  if (list.size() < _rows.size()) return false;
  if (QX_Middle_Public_Proxy::SaveCurveParam(static_cast<ECurveTechType>(_techType), list)) return true;
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kCurveParamNotSavedTip));
  return false;
}

// Changes the shown lists but not the store, which gets the values when willDisappear saves.
void TableCurveParam::setDefaultParam() {
  // Ends the editing first, so that a typed value commits before the defaults come back.
  if (QWidget* focus = focusWidget())
    if (auto* field = qobject_cast<VZTextField*>(focus)) field->resignFirstResponder();
  dismissKeyboard();
  QX_UI_Public_Proxy::TipClose();
  _sections = _sectionsDefault;
  _rows = _rowsDefault;
  // Comes after the editing has ended, since a value committed above goes through valueChange and
  // may switch the button on.
  setRightButtonEnabled(false);
  if (_table) _table->reloadData();
}

// Climbs from the field to the cell that contains it. A cell without a valid position in the table
// gives row -1 and is ignored.
void TableCurveParam::valueChange(VZTextField* sender) {
  if (!sender || !_table) return;
  CurveParamCell* cell = nullptr;
  for (QWidget* w = sender->parentWidget(); w && !cell; w = w->parentWidget())
    cell = qobject_cast<CurveParamCell*>(w);
  if (!cell) return;
  const int row = realRow(_table->indexPathForCell(cell));
  if (row < 0 || row >= _rows.size()) return;
  QVariantMap entry = _rows[row].toMap();
  entry.insert(kParamValue, VZCurveParamIntValue(sender->text()));
  _rows[row] = entry;
  // The whole lists are compared, so typing a default value back switches the button off once no
  // other row differs.
  setRightButtonEnabled(_rows != _rowsDefault);
}

void TableCurveParam::readTextValue() {
  for (QWidget* child : VZSubviews(this)) {
    auto* table = qobject_cast<VZTableView*>(child);
    if (!table) continue;
    for (QWidget* sub : VZSubviews(table))
      if (auto* cell = qobject_cast<CurveParamCell*>(sub)) cell->editChange(cell->_paramValue());
  }
}

void TableCurveParam::dismissKeyboard() {
  if (!_table) return;
  for (VZTableViewCell* cell : _table->visibleCells())
    if (auto* param = qobject_cast<CurveParamCell*>(cell)) param->_paramValue()->resignFirstResponder();
}

void TableCurveParam::adjustStyle() {
  VZScrollView* scroll = scrollSuperview();
  if (!scroll) return;
  scroll->setBackgroundColor(kPageBackground);
  const QList<QWidget*> subviews = VZSubviews(scroll);
  if (subviews.size() < 2) return;
  if (_table) {
    _table->setBackgroundColor(kPageBackground);
    _table->setAllowsSelection(false);
    _table->setScrollEnabled(false);
  }
  for (QWidget* view : subviews) {
    if (VZTag(view) != roundedTag()) continue;
    VZRoundCorners(view, kRoundedRadius);
  }
}

// The view is returned without a parent. In landscape the label starts at -10, which moves the
// middle of its 35 high box from 17.5 to 7.5.
QWidget* TableCurveParam::viewWithStringForSection(const QString& text) const {
  auto* view = new VZView;
  view->setFrame(QRectF(10, 0, 300, kParamSectionTextHeight));
  auto* label = new QLabel(text, view);
  QFont font = label->font();
  font.setPixelSize(kVZCellFontSize);
  font.setBold(true);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3); background: transparent;")
                           .arg(kSectionText.red())
                           .arg(kSectionText.green())
                           .arg(kSectionText.blue()));
  const int orientation = QX_UI_Public_Proxy::GetPagesOrientation();
  const bool landscape = VZIsLandscapeOrientation(orientation);
  label->setGeometry(landscape ? QRect(30, -10, 300, 35) : QRect(10, 0, 300, 35));
  return view;
}

// Adds the row counts of the sections before this one: with counts 3 and 2, row 1 of section 1 is
// 3 + 1 = 4. valueChange and setCellContent check the result against _rows.
int TableCurveParam::realRow(const VZIndexPath& indexPath) const {
  if (!indexPath.isValid()) return -1;
  int row = indexPath.row;
  for (int s = 0; s < indexPath.section && s < _sections.size(); ++s)
    row += _sections[s].toMap().value(kParamCount).toInt();
  return row;
}

void TableCurveParam::setCellContent(CurveParamCell* cell, const VZIndexPath& indexPath) {
  const int row = realRow(indexPath);
  if (!cell || row < 0 || row >= _rows.size()) return;
  const QVariantMap entry = _rows[row].toMap();
  cell->setText(entry.value(kParamName).toString(), entry.value(kParamUnits).toString());
  cell->setValue(entry.value(kParamValue).toInt(), entry.value(kParamMin).toInt(),
                 entry.value(kParamMax).toInt());
}

// An index out of range gives an empty text, which the header and footer methods treat like a
// section without one: height 0 and no view.
QString TableCurveParam::sectionText(int section, const char* key) const {
  if (section < 0 || section >= _sections.size()) return QString();
  return _sections[section].toMap().value(key).toString();
}

int TableCurveParam::numberOfSectionsInTableView(VZTableView*) {
  return static_cast<int>(_sections.size());
}

int TableCurveParam::numberOfRowsInSection(VZTableView*, int section) {
  if (section < 0 || section >= _sections.size()) return 0;
  return _sections[section].toMap().value(kParamCount).toInt();
}

VZTableViewCell* TableCurveParam::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  auto* cell = qobject_cast<CurveParamCell*>(table->dequeueReusableCellWithIdentifier(kCurveParamCellId));
  if (!cell) cell = CurveParamCell::initWithXibCode(QString::fromLatin1(kCurveParamCellId));
  if (!cell) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  cell->setDelegate(this);
  setCellContent(cell, indexPath);
  return cell;
}

double TableCurveParam::heightForHeaderInSection(VZTableView*, int section) {
  return sectionText(section, kParamHeader).isEmpty() ? 0 : kParamSectionTextHeight;
}

double TableCurveParam::heightForFooterInSection(VZTableView*, int section) {
  return sectionText(section, kParamFooter).isEmpty() ? 0 : kParamSectionTextHeight;
}

QWidget* TableCurveParam::viewForHeaderInSection(VZTableView*, int section) {
  const QString text = sectionText(section, kParamHeader);
  return text.isEmpty() ? nullptr : viewWithStringForSection(text);
}

QWidget* TableCurveParam::viewForFooterInSection(VZTableView*, int section) {
  const QString text = sectionText(section, kParamFooter);
  return text.isEmpty() ? nullptr : viewWithStringForSection(text);
}

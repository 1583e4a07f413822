/*
 * Lets the user add, edit and delete moving-average periods and fits the page's layout to their
 * number. The look given at construction supplies the default periods, the line limit and the
 * layout numbers, while the working rows stay in the base class's lists. addCell and deleteCell
 * change _rows, copy the new length into the section count and then call reloadCtrlHeight, which
 * lays out the page and reloads both tables. One object serves the row table and the add table, so
 * the table methods tell them apart by pointer.
 */
#include "pages/kline/settings/table_param_lines.h"

#include "kit/vz_trace.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/view_animation.h"
#include "services/curve_setting_manager.h"
#include "ui/look.h"

namespace {

const QString kLineUnits = QStringLiteral("日均线");
const QColor kAddMarkBlue = QColor::fromRgbF(0.196f, 0.31f, 0.522f);
const QColor kAddTitle(116, 111, 118);

QFont BoldFont(const char* family, int pixels) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(true);
  return font;
}

}  // namespace

const VZParamLinesLook& TableParam_Kline::Look() {
  static const VZParamLinesLook look{ECurveTech_KLINE, {5, 10, 20, 30},  250, 6,
                                     210 + 10,         QPointF(10, 210), 410};
  return look;
}

const VZParamLinesLook& TableParam_VOL::Look() {
  static const VZParamLinesLook look{ECurveTech_VOL, {5, 10}, 200, 5, 360 + 10, QPointF(10, 150), 710};
  return look;
}

TableParamLines::TableParamLines(const VZParamLinesLook& look, VZNibDecoding decoding, QWidget* parent)
    : TableCurveParam(decoding, parent), m_look(look) {}

TableParamLines::TableParamLines(const VZParamLinesLook& look, QWidget* parent)
    : TableCurveParam(parent), m_look(look) {}

void TableParamLines::awakeFromNib(const VZNib& nib) {
  TableCurveParam::awakeFromNib(nib);
  setTableAdd(nib.Find<VZTableView>(QStringLiteral("tableAdd")));
}

void TableParamLines::setTableAdd(VZTableView* table) {
  if (_tableAddCelll) {
    _tableAddCelll->setDataSource(nullptr);
    _tableAddCelll->setDelegate(nullptr);
  }
  _tableAddCelll = table;
  if (_tableAddCelll) {
    _tableAddCelll->setDataSource(this);
    _tableAddCelll->setDelegate(this);
  }
}

// The value 0 lies below the minimum of 1 and stands for a period not typed yet;
// ParamCellWithDeleteBtn::setValue shows it as an empty field.
QVariantMap TableParamLines::newLine() const {
  return VZParamRow(QString(), 0, kLineUnits, 1, m_look.maxValue);
}

void TableParamLines::onFinishInflate() {
  QVariantList rows;
  for (int period : m_look.defaults) {
    QVariantMap row = newLine();
    row.insert(kParamValue, period);
    rows.append(row);
  }
  setDefaults(m_look.techType, {VZParamSection(QString(), static_cast<int>(rows.size()), QString())}, rows);
  _defaultIntroduceOrigin = m_look.introduceOrigin;
  _defaultContentBottom = m_look.contentBottom;
  if (_tableAddCelll) _tableAddCelll->setScrollEnabled(false);
}

// The stored list may hold another number of lines than the defaults, so the layout is computed
// after the base has loaded it.
void TableParamLines::willAppear() {
  TableCurveParam::willAppear();
  reloadCtrlHeight();
}

// The row table takes its length from this count, not from _rows, so the count has to be updated
// before the reload whenever a line comes or goes.
void TableParamLines::setSectionCount(int count) {
  if (_sections.isEmpty()) _sections.append(VZParamSection(QString(), 0, QString()));
  QVariantMap section = _sections.first().toMap();
  section.insert(kParamCount, count);
  _sections[0] = section;
}

// The heights build on each other: row table, add table under it, page around both, then the other
// views under the page. Those read the page's frame at their turn in the loop, so the page has to
// come before them in the subview order. Outside a scroll view the tables are just reloaded.
void TableParamLines::reloadCtrlHeight() {
  const int rows = static_cast<int>(_rows.size());
  const double h = kParamLineRowHeight * rows + (rows > 0 ? kParamLinesMargin : 0);
  if (VZScrollView* scroll = scrollSuperview()) {
    // Frames in the scroll view move with its offset; the inset is in content points.
    const double offsetY = scroll->contentOffset().y();
    for (QWidget* view : VZSubviews(scroll)) {
      if (view == this) {
        if (_table) {
          QRectF frame = VZFrame(_table);
          frame.setHeight(h);
          _table->setFrame(frame);
        }
        QRectF page = frame();
        if (_tableAddCelll) {
          QRectF add = VZFrame(_tableAddCelll);
          add.moveTop(_table ? VZFrame(_table).bottom() : 0);
          _tableAddCelll->setFrame(add);
          page.setHeight(add.bottom());
          const bool full = rows >= m_look.limit;
          VZSetHidden(_tableAddCelll, full);
          // A hidden add table must not leave a blank strip, so the page ends at the bottom of the
          // row table again.
          if (full) page.setHeight(page.height() - add.height());
        } else if (_table) {
          page.setHeight(VZFrame(_table).bottom());
        }
        setFrame(page);
        QMarginsF inset = scroll->contentInset();
        // The page's bottom moves with the scrolling, so the offset is added to get content
        // points: bottom 300 at offset 50 with an extraBottom of 220 gives 300 + 50 + 220 = 570.
        inset.setBottom(page.bottom() + offsetY + m_look.extraBottom);
        scroll->setContentInset(inset);
      } else {
        QRectF other = VZFrame(view);
        other.moveTop(frame().bottom() + kParamLinesGap);
        VZSetFrame(view, other);
      }
    }
  }
  if (_table) _table->reloadData();
  if (_tableAddCelll) _tableAddCelll->reloadData();
}

void TableParamLines::addCell() {
  _rows.append(newLine());
  setSectionCount(static_cast<int>(_rows.size()));
  setRightButtonEnabled(true);
  reloadCtrlHeight();
  if (!_table) return;
  // The new row's cell is looked up after reloadCtrlHeight, because the table learns of the row in
  // that reload.
  const VZIndexPath last{0, static_cast<int>(_rows.size()) - 1};
  if (auto* cell = qobject_cast<CurveParamCell*>(_table->cellForRowAtIndexPath(last)))
    cell->_paramValue()->becomeFirstResponder();
}

// The order matters: the line leaves _rows, then the keyboard closes, then the table reloads.
// Closing the keyboard may commit a field while the table still has the old rows, and valueChange
// drops that commit.
void TableParamLines::deleteCell(int index) {
  if (index < 0 || index >= _rows.size()) return;
  _rows.removeAt(index);
  setSectionCount(static_cast<int>(_rows.size()));
  setRightButtonEnabled(true);
  dismissKeyboard();
  reloadCtrlHeight();
}

// The origin is in content points while frames move with the scrolling, so the offset is
// subtracted: 210 at offset 50 gives a top of 160. The layout runs last because the restored rows
// may differ in number from those shown.
void TableParamLines::setDefaultParam() {
  if (VZScrollView* scroll = scrollSuperview()) {
    const double offsetY = scroll->contentOffset().y();
    for (QWidget* view : VZSubviews(scroll)) {
      if (view == this) {
        QMarginsF inset = scroll->contentInset();
        inset.setBottom(_defaultContentBottom);
        scroll->setContentInset(inset);
      } else {
        QRectF other = VZFrame(view);
        other.moveTopLeft(_defaultIntroduceOrigin - QPointF(0, offsetY));
        VZSetFrame(view, other);
      }
    }
  }
  TableCurveParam::setDefaultParam();
  reloadCtrlHeight();
}

// Table positions do not match _rows during a deletion. With 5, 10, 20, 30 and the 10 removed, the
// cell of 20 still sits at index 2, where _rows now holds 30, and its commit would overwrite that.
void TableParamLines::valueChange(VZTextField* sender) {
  // A deletion under way: the table still shows the removed row.
  if (_table && _rows.size() < _table->numberOfRowsInSection(0)) return;
  TableCurveParam::valueChange(sender);
}

int TableParamLines::numberOfSectionsInTableView(VZTableView* table) {
  if (table == _tableAddCelll) return 1;
  return TableCurveParam::numberOfSectionsInTableView(table);
}

int TableParamLines::numberOfRowsInSection(VZTableView* table, int section) {
  if (table == _tableAddCelll) return 1;
  if (table == _table) return TableCurveParam::numberOfRowsInSection(table, section);
  return 0;
}

VZTableViewCell* TableParamLines::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (table == _tableAddCelll) {
    auto* cell = qobject_cast<AddItemCell*>(table->dequeueReusableCellWithIdentifier(kAddItemCellId));
    if (!cell) cell = AddItemCell::initWithXibCode(QString::fromLatin1(kAddItemCellId));
    if (!cell) {
      VZ_ASSERT_FAIL();
      return nullptr;
    }
    cell->setDelegate(this);
    return cell;
  }
  auto* cell = qobject_cast<ParamCellWithDeleteBtn*>(
      table->dequeueReusableCellWithIdentifier(kParamCellWithDeleteBtnId));
  if (!cell) cell = new ParamCellWithDeleteBtn(QString::fromLatin1(kParamCellWithDeleteBtnId));
  cell->setDelegate(this);
  cell->setIndex(indexPath);
  setCellContent(cell, indexPath);
  cell->initCell();
  return cell;
}

void TableParamLines::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath&) {
  if (table == _tableAddCelll) addCell();
}

// ---- The row with the delete button

ParamCellWithDeleteBtn::~ParamCellWithDeleteBtn() {
  if (deleteBtn) deleteBtn->deleteLater();
}

TableParamLines* ParamCellWithDeleteBtn::linesPage() const {
  return qobject_cast<TableParamLines*>(delegate());
}

// The deleteBtn check keeps a repeated call from adding a second button. The button starts 10 past
// the slider's middle: a slider at 100 that is 160 wide gives 100 + 80 + 10 = 190.
bool ParamCellWithDeleteBtn::textFieldShouldBeginEditing(VZTextField* field) {
  if (linesPage() && !deleteBtn) {
    const QRectF slider = VZFrame(_paramSlider());
    auto* button = new VZButton;
    button->setFrame(QRectF(slider.x() + slider.width() / 2 + 10, slider.y(), 47, 29));
    button->setTitle(QStringLiteral("删除"), VZControlState::Normal);
    button->setTitleFont(BoldFont("Helvetica", kVZCellFontSize));
    button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("deleteBtn.png")),
                               VZControlState::Normal);
    connect(button, &VZButton::clicked, this, [this] { deleteButtonPressed(); });
    VZAddSubview(contentView(), button);
    button->show();
    deleteBtn = button;
    for (QWidget* view : {static_cast<QWidget*>(_paramSlider()), static_cast<QWidget*>(_paramMin()),
                          static_cast<QWidget*>(_paramMax())})
      VZSetHidden(view, true);
  }
  return CurveParamCell::textFieldShouldBeginEditing(field);
}

// May run twice for one edit, from the should-end and did-end callbacks; the second call finds
// deleteBtn null and returns. The button is hidden before it loses its parent, since a widget
// without one counts as a window.
void ParamCellWithDeleteBtn::removeDeleteButton() {
  if (!deleteBtn) return;
  for (QWidget* view : {static_cast<QWidget*>(_paramSlider()), static_cast<QWidget*>(_paramMin()),
                        static_cast<QWidget*>(_paramMax())})
    VZSetHidden(view, false);
  // Later: the button's own tap may be what ends the editing.
  VZSetHidden(deleteBtn, true);
  deleteBtn->setParent(nullptr);
  deleteBtn->deleteLater();
  deleteBtn = nullptr;
}

bool ParamCellWithDeleteBtn::textFieldShouldEndEditing(VZTextField* field) {
  removeDeleteButton();
  return CurveParamCell::textFieldShouldEndEditing(field);
}

void ParamCellWithDeleteBtn::textFieldDidEndEditing(VZTextField* field) {
  // Focus moving away ends the editing without asking first.
  removeDeleteButton();
  CurveParamCell::textFieldDidEndEditing(field);
}

// Text of a row under deletion must not be committed, since its index already belongs to the line
// after it.
void ParamCellWithDeleteBtn::editChange(VZTextField* sender) {
  if (isDeleting) return;
  CurveParamCell::editChange(sender);
}

void ParamCellWithDeleteBtn::setValue(int value, int minValue, int maxValue) {
  CurveParamCell::setValue(value, minValue, maxValue);
  if (value <= 0) _paramValue()->setText(QString());
}

// The flag is set first, because deleteCell closes the keyboard, which can make this field commit
// its text. rowIndex is the position given by the last setIndex call.
void ParamCellWithDeleteBtn::deleteButtonPressed() {
  isDeleting = true;
  if (TableParamLines* page = linesPage()) page->deleteCell(rowIndex);
}

// ---- The add item

AddItemCell::AddItemCell(const QString& identifier, QWidget* parent)
    : VZTableViewCell(VZTableViewCellStyle::Default, identifier, parent) {
  setFrame(QRectF(0, 0, 320, 44));
  setBackgroundColor(Qt::white);
  m_add = new VZButton;
  m_add->setFrame(QRectF(28, 7, 29, 29));
  // The platform's contact-add button: a plus in a ring.
  m_add->setTitle(QStringLiteral("⊕"), VZControlState::Normal);
  m_add->setTitleFont(BoldFont("Helvetica", kVZAddMarkFontSize));
  m_add->setTitleColor(kAddMarkBlue, VZControlState::Normal);
  m_add->setTitleColor(Qt::white, VZControlState::Highlighted);
  connect(m_add, &VZButton::clicked, this, [this] { AddItemCellPressed(); });
  m_title = new QLabel(QStringLiteral("添加均线"));
  m_title->setGeometry(86, 11, 76, 22);
  m_title->setFont(BoldFont("Helvetica", kVZLabelFontSize));
  m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kAddTitle.name()));
  // Lets a tap on the title pass through to the cell instead of stopping at the label.
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
  VZAddSubview(this, m_add);
  VZAddSubview(this, m_title);
}

// Does nothing until a delegate is set. The cell keeps a plain pointer to it, so the delegate has
// to stay alive while the button can be tapped.
void AddItemCell::AddItemCellPressed() {
  if (_delegate) _delegate->addCell();
}

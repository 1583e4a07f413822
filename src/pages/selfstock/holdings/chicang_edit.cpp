/*
 * Edits the spare cash and the stocks of a holdings account in a table, and converts them to and
 * from one form text. The stocks live in m_rows as parallel lists, with order naming the list
 * indexes to send; the cash is in _strMoney. applyPageData fills both from the page data. Typing
 * is screened by VZChicangInputAccepted, checked again in fieldTextChanged and stored by
 * textChanged under the cell's tag. done() passes the store to VZChicangDoneOf and acts on its
 * verdict. While a field is edited the table is shortened, and setKeyboardHidden gives the height
 * back.
 */
#include "pages/selfstock/holdings/chicang_edit.h"

#include <QDateTime>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "pages/selfstock/holdings/holdings_records.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/view_animation.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

// The value limits are exclusive: a quantity of 9999999 passes and 10000000 does not. The position
// limits bound where an edit starts, not how long the text is.
constexpr int kMountLimit = 10000000;
constexpr int kMountPositions = 8;
constexpr VZDecimal kCostLimit = VZDecimal::FromInt(1000);
constexpr int kCostPositions = 7;
constexpr int kCostPlaces = 3;
constexpr VZDecimal kCashLimit = VZDecimal::FromInt(100000000);
constexpr int kCashPositions = 11;
constexpr int kCashPlaces = 2;
// Marks a cost that has not been entered; the cell shows it as an empty field.
constexpr const char* kNoCost = "-";
// A quantity of 0.001 or less is none.
constexpr VZDecimal kLeastMount = VZDecimal::FromUnits(10);
const QColor kSectionGround(0xd8, 0xd4, 0xd0);
const QColor kSectionText(0x40, 0x40, 0x40);

QString Key(const char* key) {
  return QString::fromLatin1(key);
}

// An empty text passes, which is what lets a deletion, typed as an empty string, through.
bool AllOf(const QString& text, bool point) {
  for (QChar c : text)
    if (!(c.isDigit() || (point && c == '.'))) return false;
  return true;
}

// The number of a field's text; an empty text or a lone "." is 0.
VZDecimal Number(const QString& text) {
  if (text.isEmpty() || text == QLatin1String(".")) return VZDecimal();
  return VZHoldingsNumber(text);
}

// Places after the "." (0 without one).
int Places(const QString& text) {
  // For "12.345" the point is at 2 and the size is 6, so the answer is 6 - 2 - 1 = 3.
  const qsizetype dot = text.indexOf('.');
  return dot < 0 ? 0 : static_cast<int>(text.size() - dot - 1);
}

template <typename T>
T* FirstOfNib(const char* name) {
  // The nib is destroyed on return, so the object is taken out of it first. An empty nib or an
  // object of another type gives null.
  std::unique_ptr<VZNib> nib = QXUIFrameWork::loadNib(QString::fromLatin1(name));
  if (!nib || nib->count() < 1) return nullptr;
  auto* object = qobject_cast<T*>(nib->object(0));
  if (!object) return nullptr;
  nib->Take(0);
  return object;
}

void PrepareField(VZTextField* field, ChicangCellBase* cell) {
  if (!field) return;
  field->setDelegate(cell);
  // The nib's kinds give the pads (whole shares, prices, money); the cost takes three places.
  field->setPlaces(kCostPlaces);
  field->setShowsSoftKeyboard(true);
}

void ShowTipOfKey(const char* key) {
  CVZString16 title;
  CVZString16 text;
  CopyNSStringToVZString(VZNormalName(Key(key)), text);
  QX_UI_Public_Proxy::ShowTip(title, text, 1);
}

// A table that got its height back shows no empty space under its last row.
void KeepRowsInView(VZTableView* table) {
  // With 500 of content in a table 400 high the last offset is 100, so an offset of 180 moves back
  // to 100. Content shorter than the table gives 0.
  const double last = std::max(0.0, table->contentSize().height() - table->frame().height());
  if (table->contentOffset().y() > last)
    table->setContentOffset(QPointF(table->contentOffset().x(), last), true);
}

}  // namespace

// ---- rules

bool VZChicangInputAccepted(int tag, const QString& oldText, VZTextRange range, const QString& typed) {
  // The range is clamped into the old text and the edit is played through on a copy, so the rules
  // judge the text as it would become: "12" with "5" typed at position 1 is tested as "152".
  const int from = std::clamp(range.location, 0, static_cast<int>(oldText.size()));
  const int length = std::clamp(range.length, 0, static_cast<int>(oldText.size()) - from);
  const QString next = QString(oldText).replace(from, length, typed);
  const int position = from;
  const qsizetype dot = next.indexOf('.');
  switch (tag) {
    case kVZChicangMountTag:
      // The size test keeps the text short enough for toLongLong. Adding "8" to "1234567" passes
      // the position test at 7 but fails on the value 12345678.
      return AllOf(typed, false) && next.size() <= 9 && next.toLongLong() < kMountLimit &&
             position < kMountPositions;
    case kVZChicangCostTag:
      // Digits and points are checked before Number reads the text. Without a point the edit must
      // start below position 7; with one the places decide, so "12.345" passes and "12.3456" does
      // not.
      if (!AllOf(typed, true) || next.count('.') > 1 || Number(next) >= kCostLimit) return false;
      return dot < 0 ? position < kCostPositions : Places(next) <= kCostPlaces;
    case kVZChicangCashTag:
      if (!AllOf(typed, true) || next.count('.') > 1) return false;
      // Unlike for the cost, the position counts with or without a point. The longest amount,
      // "99999999.99", has 11 characters, and its last one is typed at position 10.
      if (position >= kCashPositions || Number(next) >= kCashLimit) return false;
      return dot < 0 || Places(next) <= kCashPlaces;
    default:
      return true;
  }
}

// Judges a whole text after the edit, more strictly than VZChicangInputAccepted: a lone "." typed
// into the cost gets through there, but fails here for its leading point, and fieldTextChanged
// then empties the field.
bool VZChicangFieldValid(int tag, const QString& text) {
  if (text.isEmpty()) return true;
  if (tag == kVZChicangMountTag && text.contains('.')) return false;
  return AllOf(text, true) && text.count('.') <= 1 && !text.startsWith('.');
}

// Moving down puts the entry behind the target, moving up puts it before. From 0 to 2, [0,1,2,3]
// becomes [1,2,0,3]; from 3 to 1 it becomes [0,3,1,2]. Indexes outside the list return the order
// unchanged.
QList<int> VZChicangMoveOrder(const QList<int>& order, int from, int to) {
  if (from == to || from < 0 || from >= order.size() || to < 0 || to >= order.size()) return order;
  const int moved = order[from];
  QList<int> result;
  for (int i = 0; i < order.size(); ++i) {
    if (i == from) continue;
    if (i == to && to < from) result.append(moved);
    result.append(order[i]);
    if (i == to && to > from) result.append(moved);
  }
  return result;
}

// Decides without touching the page. Neither cash nor stocks means delete; stocks without cash
// give a tip. Cash without stocks is accepted and gives a form with an empty stock list, while a
// cash of 0 counts as entered.
VZChicangDone VZChicangDoneOf(const VZChicangRows& rows, const std::optional<QString>& cash,
                              const QString& userId, const QString& hblx, const QString& wtid,
                              const QString& time) {
  const bool noCash = !cash || cash->isEmpty();
  if (noCash && rows.order.isEmpty()) return {VZChicangDone::Delete, nullptr, {}};
  if (noCash) return {VZChicangDone::Tip, "chicangformat3", {}};
  // The first incomplete row in display order decides the tip, and its quantity is tested before
  // its cost.
  for (int i : rows.order) {
    const QString mount = i < rows.mount.size() ? rows.mount[i] : QString();
    if (mount.isEmpty() || Number(mount) <= kLeastMount) return {VZChicangDone::Tip, "chicangformat1", {}};
    const QString cost = i < rows.cost.size() ? rows.cost[i] : QString();
    if (cost.isEmpty() || Number(cost) <= VZDecimal()) return {VZChicangDone::Tip, "chicangformat2", {}};
  }
  // One arg call fills the five places in a single pass, so a "%1" inside a value is not replaced
  // in turn.
  QString form = QStringLiteral("usrid=%1&zjye=%2&zjzh=-1&hblx=%3&wtid=%4&sjtbsj=%5&zhlx=3&")
                     .arg(userId, Number(*cash).Format2(), hblx, wtid, time);
  form += QStringLiteral("stocklist=");
  QStringList list;
  // Follows order and not the lists: with order [2,0] row 2 is sent first, then row 0, and row 1
  // is left out. The separators "|" and "#" are the ones parserData splits on, so both must change
  // together.
  for (int i : rows.order) {
    if (i < 0 || i >= rows.name.size() || i >= rows.code.size() || i >= rows.mount.size() ||
        i >= rows.cost.size())
      continue;
    list.append(
        QStringList{rows.name[i], rows.code[i], rows.mount[i], Number(rows.cost[i]).Format(3)}.join('|'));
  }
  form += list.join('#');
  return {VZChicangDone::Form, nullptr, form};
}

// ---- cells

ChicangCellBase::ChicangCellBase(QWidget* parent) : VZTableViewCell(parent) {}

void ChicangCellBase::takeField(VZTextField* field) {
  PrepareField(field, this);
  if (!field) return;
  // textEdited fires for the user's edits and not for setText, so filling a cell or clearing a bad
  // text does not come back here.
  connect(field, &QLineEdit::textEdited, this, [this, field] { fieldTextChanged(field); });
}

bool ChicangCellBase::textFieldShouldBeginEditing(VZTextField* field) {
  if (_delegate) _delegate->setTextField(field);
  return true;
}

bool ChicangCellBase::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                                    const QString& typed) {
  return field && VZChicangInputAccepted(field->tag(), field->text(), range, typed);
}

void ChicangCellBase::fieldTextChanged(VZTextField* field) {
  if (!field) return;
  const int tag = field->tag();
  // The cash is reported even after a bad text was cleared, which also clears _strMoney. A bad
  // quantity or cost is cleared without a report, so the stored value stays.
  if (tag == kVZChicangCashTag) {
    if (!VZChicangFieldValid(tag, field->text())) field->setText(QString());
    if (_delegate) _delegate->textChanged(field, VZTag(this));
    return;
  }
  if (!VZChicangFieldValid(tag, field->text())) {
    field->setText(QString());
  } else if (_delegate) {
    _delegate->textChanged(field, VZTag(this));
  }
}

bool ChicangCellBase::textFieldShouldReturn(VZTextField* field) {
  if (field) field->resignFirstResponder();
  // The height is added to the current frame, so this may run just once per shortening; the shown
  // flag, cleared below, sees to that.
  if (_delegate && _delegate->isKeyboardShown()) {
    if (VZTableView* table = _delegate->getMainView()) {
      QRectF frame = table->frame();
      frame.setHeight(frame.height() + kVZChicangKeyboardShortening);
      table->setFrame(frame);
      KeepRowsInView(table);
    }
    _delegate->setKeyboardShown(false);
  }
  return true;
}

void ChicangCellBase::textFieldDidEndEditing(VZTextField* field) {
  if (!field || field->tag() != kVZChicangCashTag) return;
  if (field->text().isEmpty()) field->setText(QString());
  if (_delegate) _delegate->textChanged(field, VZTag(this));
}

TableCell_ChicangEdit::TableCell_ChicangEdit(QWidget* parent) : ChicangCellBase(parent) {}

void TableCell_ChicangEdit::awakeFromNib(const VZNib& nib) {
  m_stockName = nib.Find<QLabel>(QStringLiteral("stockName"));
  m_stockCode = nib.Find<QLabel>(QStringLiteral("stockCode"));
  m_stockMount = nib.Find<VZTextField>(QStringLiteral("stockMount"));
  m_stockCost = nib.Find<VZTextField>(QStringLiteral("stockCost"));
  takeField(m_stockMount);
  takeField(m_stockCost);
}

TableCell_ChicangEdit* TableCell_ChicangEdit::FromNib() {
  return FirstOfNib<TableCell_ChicangEdit>(kVZChicangEditCellNib);
}

TableCell_Chicang::TableCell_Chicang(QWidget* parent) : ChicangCellBase(parent) {}

void TableCell_Chicang::awakeFromNib(const VZNib& nib) {
  m_stockName = nib.Find<QLabel>(QStringLiteral("stockName"));
  m_stockMount = nib.Find<VZTextField>(QStringLiteral("stockMount"));
  takeField(m_stockMount);
}

TableCell_Chicang* TableCell_Chicang::FromNib() {
  return FirstOfNib<TableCell_Chicang>(kVZChicangCashCellNib);
}

// ---- the page

TableChicangEdit::TableChicangEdit(QWidget* parent) : CompView(parent) {}

TableChicangEdit::TableChicangEdit(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void TableChicangEdit::awakeFromNib(const VZNib& nib) {
  _propertyLabel = nib.Find<QLabel>(QStringLiteral("_propertyLabel"));
  if (auto* add = nib.Find<VZButton>(QStringLiteral("addButton")))
    connect(add, &VZButton::clicked, this, &TableChicangEdit::add);
  if (auto* done = nib.Find<VZButton>(QStringLiteral("doneButton")))
    connect(done, &VZButton::clicked, this, &TableChicangEdit::done);
}

void TableChicangEdit::onFinishInflate() {
  _isSelfScroll = false;
  _strMoney.reset();
  _textField = nullptr;
  _strUserId.reset();
  _strWtId.reset();
  _strHblx.reset();
  if (_propertyLabel) {
    _rows = VZTag(_propertyLabel);
    _propertyLabel->hide();
  }
  for (QStringList* list : {&m_rows.name, &m_rows.code, &m_rows.mount, &m_rows.cost}) list->reserve(_rows);
  if (VZTableView* table = getMainView()) {
    table->setDataSource(this);
    table->setDelegate(this);
    // The full-height frame, kept before a keyboard changes it. setTableShortened always starts
    // from it, so repeated shortening does not add up.
    m_tableFrame = table->frame();
  }
}

VZTableView* TableChicangEdit::getMainView() {
  for (QWidget* view : VZSubviews(this))
    if (auto* table = qobject_cast<VZTableView*>(view)) return table;
  return nullptr;
}

// Runs on each appearance, also on the way back from the stock search; applyPageData removes the
// keys it has used so that they are not applied twice.
void TableChicangEdit::didAppear() {
  applyPageData();
  reloadData();
}

void TableChicangEdit::addStock(const QString& code, const QString& name) {
  // Deleted rows leave order but stay in the lists, so a stock can be known and yet not shown.
  // Adding it again resets it to 100 shares without a cost and puts its index back into order.
  const int at = static_cast<int>(m_rows.code.indexOf(code));
  if (at >= 0) {
    m_rows.code[at] = code;
    m_rows.name[at] = name;
    m_rows.mount[at] = QStringLiteral("100");
    m_rows.cost[at] = Key(kNoCost);
    if (!m_rows.order.contains(at)) m_rows.order.append(at);
    return;
  }
  m_rows.code.append(code);
  m_rows.name.append(name);
  m_rows.cost.append(Key(kNoCost));
  m_rows.mount.append(QStringLiteral("100"));
  m_rows.order.append(static_cast<int>(m_rows.code.size()) - 1);
}

void TableChicangEdit::applyPageData() {
  QVariantMap* data = _pageData.get();
  if (!data) return;
  if (data->contains(Key("stockCode")) && data->contains(Key("stockName"))) {
    addStock(data->value(Key("stockCode")).toString(), data->value(Key("stockName")).toString());
    data->remove(Key("stockCode"));
    data->remove(Key("stockName"));
  }
  if (data->contains(Key("chicang"))) {
    parserData(data->value(Key("chicang")).toString());
    data->remove(Key("chicang"));
  }
  // Handled last, so it also empties what the two blocks above have just filled in.
  if (data->value(Key("ClearData")).toString() == QLatin1String("YES")) {
    removeTableContent();
    _strMoney.reset();
    data->remove(Key("ClearData"));
  }
}

// Reads the form that VZChicangDoneOf writes. Pieces that are not exactly one key and one value
// are skipped, and so are unknown keys. A stock list of six characters or fewer, such as an empty
// one, leaves the present rows alone.
void TableChicangEdit::parserData(const QString& formText) {
  for (const QString& piece : formText.split('&')) {
    const QStringList pair = piece.split('=');
    if (pair.size() != 2) continue;
    const QString& key = pair[0];
    const QString& value = pair[1];
    if (key == QLatin1String("stocklist")) {
      if (value.size() <= 6) continue;
      removeTableContent();
      for (const QString& row : value.split('#')) {
        const QStringList cells = row.split('|');
        // value() gives an empty string for a missing column, so the lists keep equal lengths even
        // for a short row.
        m_rows.name.append(cells.value(0));
        m_rows.code.append(cells.value(1));
        m_rows.mount.append(cells.value(2));
        m_rows.cost.append(cells.value(3));
        // Counts 0, 1, 2 and so on, which matches the list indexes because the table was emptied
        // just before.
        m_rows.order.append(static_cast<int>(m_rows.order.size()));
      }
    } else if (key == QLatin1String("usrid")) {
      _strUserId = value;
    } else if (key == QLatin1String("zjye")) {
      _strMoney = value;
    } else if (key == QLatin1String("wtid")) {
      _strWtId = value;
    } else if (key == QLatin1String("hblx")) {
      _strHblx = value;
    }
  }
}

void TableChicangEdit::reloadData() {
  for (QWidget* view : VZSubviews(this)) {
    auto* table = qobject_cast<VZTableView*>(view);
    if (!table) continue;
    table->reloadData();
    table->setAllowsSelectionDuringEditing(true);
    table->setEditing(true);
  }
}

void TableChicangEdit::removeTableContent() {
  m_rows = VZChicangRows();
}

void TableChicangEdit::willDisappear() {
  setKeyboardHidden();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TableChicangEdit::add() {
  setKeyboardHidden();
  QX_UI_Public_Proxy::GogoPageWithId(kPageStockSearchHoldings, QString());
}

void TableChicangEdit::done() {
  // The holdings records' user (the passport's, as the id convertor holds it).
  const QString user = VZHoldingsUserId();
  // Comes before the store is read, so that cash reported when the field ends its edit is still
  // included.
  setKeyboardHidden();
  // Ids read from a loaded form win; without them the current user and "0" are sent.
  const VZChicangDone result =
      VZChicangDoneOf(m_rows, _strMoney, _strUserId.value_or(user), _strHblx.value_or(QStringLiteral("0")),
                      _strWtId.value_or(QStringLiteral("0")),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm")));
  switch (result.kind) {
    case VZChicangDone::Delete:
      VZWriteHoldingsRecord(kVZHoldingsKeyDelUserId, user);
      QX_UI_Public_Proxy::GogoPageWithId(kPageHoldings, QString());
      return;
    case VZChicangDone::Tip:
      ShowTipOfKey(result.tipKey);
      return;
    case VZChicangDone::Form:
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageHoldingsNoAccount, {{Key("chicang"), result.form}});
      _strUserId.reset();
      return;
  }
}

// ---- fields and keyboard

void TableChicangEdit::setTextField(VZTextField* field) {
  _textField = field;
  // The row moves to where the shortened table shows it before the table shrinks: a table that shrank
  // first would put the field's row out of view, and the field would lose its focus with its cell.
  VZTableView* table = getMainView();
  // The row is looked up through the field's direct parent, so a field nested deeper in its cell
  // is not scrolled to.
  auto* cell = field ? qobject_cast<VZTableViewCell*>(field->parentWidget()) : nullptr;
  const VZIndexPath path = table && cell ? table->indexPathForCell(cell) : VZIndexPath();
  if (table && path.row >= 0) scrollRowAboveKeyboard(table, path);
  // Going from one field to the next keeps the flag set, so the table is shortened once.
  if (!_keyboardShown) setTableShortened(true);
  _keyboardShown = true;
}

// The row within the height the shortened table ends at.
void TableChicangEdit::scrollRowAboveKeyboard(VZTableView* table, const VZIndexPath& path) {
  const QRectF row = table->rectForRowAtIndexPath(path);
  if (row.isNull()) return;
  const QRectF full = m_tableFrame.isValid() ? m_tableFrame : table->frame();
  const double shown = std::max(0.0, full.height() - kVZChicangKeyboardShortening);
  // Moves as little as possible. With 200 shown, an offset of 0 and a row from 240 to 284, the new
  // offset is 284 - 200 = 84; a row already within view leaves it unchanged.
  double y = table->contentOffset().y();
  if (row.top() < y)
    y = row.top();
  else if (row.bottom() > y + shown)
    y = row.bottom() - shown;
  y = std::clamp(y, 0.0, std::max(0.0, table->contentSize().height() - shown));
  table->setContentOffset(QPointF(table->contentOffset().x(), y));
}

void TableChicangEdit::setTableShortened(bool shortened) {
  VZTableView* table = getMainView();
  if (!table) return;
  QRectF frame = m_tableFrame.isValid() ? m_tableFrame : table->frame();
  if (shortened) frame.setHeight(std::max(0.0, frame.height() - kVZChicangKeyboardShortening));
  VZViewAnimation::beginAnimations(QStringLiteral("chicangKeyboard"));
  VZViewAnimation::setAnimationDuration(0.25);
  table->setFrame(frame);
  VZViewAnimation::commitAnimations();
  if (!shortened) KeepRowsInView(table);
}

void TableChicangEdit::setKeyboardHidden() {
  if (!_textField || !_keyboardShown) return;
  _textField->resignFirstResponder();
  // Cleared after the resign, because a cash report at the end of the edit goes through
  // textChanged, which sets _textField again.
  _textField = nullptr;
  setTableShortened(false);
  _keyboardShown = false;
}

// For quantity and cost, cellTag is the index into the lists and not the row on screen, so it
// stays right after rows were deleted or moved.
void TableChicangEdit::textChanged(VZTextField* field, int cellTag) {
  if (!field) return;
  _textField = field;
  const QString text = field->text();
  switch (field->tag()) {
    case kVZChicangMountTag:
      // The number is normalised: "007" is stored as "7", and an emptied field as "0", which
      // done() answers with a tip.
      if (cellTag >= 0 && cellTag < m_rows.mount.size())
        m_rows.mount[cellTag] = QString::number(text.toLongLong());
      break;
    case kVZChicangCostTag:
      if (cellTag >= 0 && cellTag < m_rows.cost.size()) m_rows.cost[cellTag] = Number(text).Format(3);
      break;
    case kVZChicangCashTag:
      // An emptied field means no cash, which VZChicangDoneOf treats differently from an entered
      // 0.
      if (text.isEmpty()) {
        _strMoney.reset();
      } else {
        _strMoney = Number(text).Format2();
      }
      break;
    default:
      break;
  }
}

void TableChicangEdit::scrollViewWillBeginDragging(VZScrollView*) {
  _isSelfScroll = true;
  setKeyboardHidden();
}

VZIndexPath TableChicangEdit::willSelectRowAtIndexPath(VZTableView*, const VZIndexPath&) {
  setKeyboardHidden();
  return VZIndexPath();
}

bool TableChicangEdit::touchesBegan(const QPointF& point) {
  setKeyboardHidden();
  return CompView::touchesBegan(point);
}

void TableChicangEdit::scrollViewDidScroll(VZScrollView*) {
  if (_isSelfScroll) setKeyboardHidden();
}

// ---- table

bool TableChicangEdit::hasHoldings() const {
  // After the last shown row is deleted the lists still hold it, so once order drives the table,
  // order has to be asked too.
  return !m_rows.code.isEmpty() && !(_bRowFromIndexAry && m_rows.order.isEmpty());
}

// Until the first delete or move, table row and list index are the same. After that order
// translates: with [2,0,1], table row 1 is list index 0. A row outside order gives -1.
int TableChicangEdit::dataRowAt(int tableRow) const {
  if (!_bRowFromIndexAry) return tableRow;
  return tableRow >= 0 && tableRow < m_rows.order.size() ? m_rows.order[tableRow] : -1;
}

int TableChicangEdit::numberOfRowsInSection(VZTableView*, int section) {
  if (section == 0) return 1;
  // At least one row, so that an empty list still has room for the placeholder cell.
  const qsizetype rows = _bRowFromIndexAry ? m_rows.order.size() : m_rows.code.size();
  return static_cast<int>(std::max<qsizetype>(rows, 1));
}

QString TableChicangEdit::headerText(int section) const {
  if (section == 0) return QStringLiteral("剩余资金");
  return hasHoldings() ? QString::fromUtf8(kVZChicangColumnsHeader) : QStringLiteral("持仓设置");
}

QWidget* TableChicangEdit::viewForHeaderInSection(VZTableView*, int section) {
  auto* label = new QLabel(QStringLiteral("  ") + headerText(section));
  label->setStyleSheet(QStringLiteral("background: %1; color: %2; font-size: 13px;")
                           .arg(kSectionGround.name(), kSectionText.name()));
  return label;
}

VZTableViewCell* TableChicangEdit::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto* cell = qobject_cast<TableCell_Chicang*>(
        table ? table->dequeueReusableCellWithIdentifier(Key(kVZChicangCashCellNib)) : nullptr);
    if (!cell) cell = TableCell_Chicang::FromNib();
    if (!cell) return new VZTableViewCell(VZTableViewCellStyle::Default, QString());
    cell->setReuseIdentifier(Key(kVZChicangCashCellNib));
    cell->setDelegate(this);
    VZSetTag(cell, 0);
    if (cell->stockName()) cell->stockName()->setText(QStringLiteral("剩余资金"));
    if (cell->stockMount()) cell->stockMount()->setText(_strMoney.value_or(QString()));
    return cell;
  }
  if (!hasHoldings()) {
    auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString());
    if (QLabel* text = cell->textLabel()) {
      text->setText(QStringLiteral("空"));
      text->setAlignment(Qt::AlignCenter);
      QFont font = text->font();
      font.setPixelSize(kVZCellFontSize);
      text->setFont(font);
    }
    cell->setEnabled(false);
    return cell;
  }
  auto* cell = qobject_cast<TableCell_ChicangEdit*>(
      table ? table->dequeueReusableCellWithIdentifier(Key(kVZChicangEditCellNib)) : nullptr);
  if (!cell) cell = TableCell_ChicangEdit::FromNib();
  if (!cell) return new VZTableViewCell(VZTableViewCellStyle::Default, QString());
  cell->setReuseIdentifier(Key(kVZChicangEditCellNib));
  cell->setDelegate(this);
  const int i = dataRowAt(indexPath.row);
  // The tag is how textChanged finds the entry, and it is set before the range check: a cell
  // without an entry then carries an index that textChanged ignores.
  VZSetTag(cell, i);
  if (i < 0 || i >= m_rows.code.size()) return cell;
  if (cell->stockName()) cell->stockName()->setText(m_rows.name.value(i));
  if (cell->stockCode()) cell->stockCode()->setText(m_rows.code.value(i));
  const QString cost = m_rows.cost.value(i);
  if (cell->stockCost())
    cell->stockCost()->setText(cost == QLatin1String(kNoCost) ? QString()
                               : cost.isEmpty()               ? QStringLiteral("10.000")
                                                              : cost);
  const QString mount = m_rows.mount.value(i);
  if (cell->stockMount()) cell->stockMount()->setText(mount.isEmpty() ? QStringLiteral("100") : mount);
  return cell;
}

bool TableChicangEdit::canEditRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  return indexPath.section == 1 && hasHoldings();
}

// Takes the row out of order alone. From [0,1,2], deleting table row 1 leaves [0,2], and list
// index 2 still names the same stock, so the other indexes stay valid.
void TableChicangEdit::commitEditingStyle(VZTableView*, VZTableViewCellEditingStyle, const VZIndexPath& at) {
  if (at.row >= 0 && at.row < m_rows.order.size()) m_rows.order.removeAt(at.row);
  _bRowFromIndexAry = true;
  reloadData();
}

// No reload is needed for the tags: they hold list indexes, which a move does not change.
void TableChicangEdit::moveRowAtIndexPath(VZTableView*, const VZIndexPath& from, const VZIndexPath& to) {
  if (from.row == to.row) return;
  m_rows.order = VZChicangMoveOrder(m_rows.order, from.row, to.row);
  _bRowFromIndexAry = true;
}

VZIndexPath TableChicangEdit::targetIndexPathForMoveFromRowAtIndexPath(VZTableView*, const VZIndexPath& from,
                                                                       const VZIndexPath& proposed) {
  // A drop outside the starting section goes back to where it began, so a stock cannot land in the
  // cash section.
  return proposed.section == from.section ? proposed : from;
}
